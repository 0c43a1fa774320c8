/*
 * Turns the live canvases into a flat, back-to-front list of visible boxes and tests that list for
 * faults. Root canvases are sorted by sorting order and walked depth first, so a widget's place in
 * the list tells what it is drawn over. Everything before the last modal backdrop is dropped; the
 * remaining widgets are measured one by one, and those that do not fill the canvas are also paired
 * with later ones. Boxes are compared in screen pixels and the limits are given in points, so the
 * screen's size and density must be set before the call.
 */
#include "layout/layout_check.h"

#include <algorithm>
#include <cstdio>

#include "platform/core/game_object.h"
#include "platform/core/runtime.h"
#include "platform/core/transform.h"
#include "platform/render/screen.h"
#include "platform/render/ui_painter.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/ui/image.h"
#include "platform/ui/intended_overlap.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/selectable.h"
#include "platform/ui/text.h"

namespace {

// One visible object. The pointer is borrowed from the scene, so an entry is good only while that
// object lives.
struct Widget {
    const bb::GameObject* go;
    bb::Rect rect;    // screen pixels
    bool fullCanvas;  // a background or a panel's backdrop: lies under what follows it
    bool modal;       // a full-canvas image that catches presses: hides what came before it
};

// Climbs from the object and puts each parent's name in front, so a label inside Play comes out as
// "Canvas/Play/Label".
std::string PathOf(const bb::GameObject& go) {
    std::string path = go.name();
    for (const bb::Transform* t = go.transform()->parent(); t; t = t->parent())
        path = t->gameObject()->name() + "/" + path;
    return path;
}

// Rounds to whole pixels for the message alone; the checks use the unrounded box.
std::string Describe(const bb::Rect& r) {
    char text[96];
    std::snprintf(text, sizeof text, "(%.0f, %.0f, %.0f x %.0f)", r.x, r.y, r.width, r.height);
    return text;
}

// Starts at b's parent, so an object is not its own ancestor. The caller asks in both directions,
// which lets a label lie on the button that holds it.
bool IsAncestor(const bb::GameObject& a, const bb::GameObject& b) {
    for (const bb::Transform* t = b.transform()->parent(); t; t = t->parent())
        if (t->gameObject() == &a)
            return true;
    return false;
}

// Looks for declarations on a's side only; the caller asks again with the two swapped, since
// either partner may carry one.
bool Declared(const bb::GameObject& a, const bb::GameObject& b) {
    // A declaration on a widget or on anything it sits inside covers it.
    for (const bb::Transform* t = a.transform(); t; t = t->parent())
        if (const auto* d = t->gameObject()->GetComponent<bb::IntendedOverlap>())
            if (d->Covers(b))
                return true;
    return false;
}

// Whether the object draws something the player sees: an enabled graphic that is not clear,
// and for a text, some letters.
bool Shows(const bb::GameObject& go) {
    // One visible graphic is enough: a disabled, clear or blank one only moves the search on to
    // the next.
    for (const bb::Graphic* g : go.GetComponents<bb::Graphic>()) {
        if (!g->enabled() || g->drawColor().a < 0.02f)
            continue;
        if (const auto* text = dynamic_cast<const bb::Text*>(g)) {
            if (text->PlainText().find_first_not_of(" \n") == std::string::npos)
                continue;
        }
        return true;
    }
    return false;
}

// The interface objects in drawing order: canvases by sorting order, each depth first.
void Collect(const bb::GameObject& go, const bb::Rect& canvasRect, std::vector<Widget>& out) {
    // An inactive object ends the walk and takes its whole subtree with it, while an active one
    // that draws nothing still has its children visited.
    if (!go.activeInHierarchy())
        return;
    if (const bb::RectTransform* rt = go.GetComponent<bb::RectTransform>();
        rt && !go.GetComponent<bb::Canvas>() && Shows(go)) {
        const bb::Rect r = rt->ScreenRect();
        if (r.width > 0.5f && r.height > 0.5f) {
            const bb::Image* image = go.GetComponent<bb::Image>();
            const bool blocks = image && image->enabled() && image->raycastTarget;
            // One pixel of give at each edge absorbs rounding: on a canvas from 0 to 1080, a box
            // from 1 to 1079 still spans the width.
            const bool covers = r.x <= canvasRect.x + 1.f && r.y <= canvasRect.y + 1.f &&
                                r.max().x >= canvasRect.max().x - 1.f &&
                                r.max().y >= canvasRect.max().y - 1.f;
            // The parent is entered before its children, which gives the drawing order. Catching
            // presses is not enough to be modal; the image must cover the canvas too, so an
            // ordinary button hides nothing.
            out.push_back({&go, r, covers, blocks && covers});
        }
    }
    for (const bb::Transform* child : go.transform()->children())
        Collect(*child->gameObject(), canvasRect, out);
}

bool Overlap(const bb::Rect& a, const bb::Rect& b, float slack) {
    // Both spans come out negative when the boxes are apart. Boxes at x 0 to 100 and 99 to 200
    // share 1 pixel, which a slack of 1.5 lets pass.
    const float w = std::min(a.max().x, b.max().x) - std::max(a.x, b.x);
    const float h = std::min(a.max().y, b.max().y) - std::max(a.y, b.y);
    return w > slack && h > slack;
}

}  // namespace

std::vector<std::string> CheckLayout(bb::UiPainter& painter, const LayoutCheckOptions& o) {
    std::vector<const bb::Canvas*> canvases;
    // Nested canvases are left out because the walk reaches them from their root; listing them as
    // well would enter their widgets twice.
    for (const bb::Canvas* c : bb::FindObjectsOfType<bb::Canvas>())
        if (c->isActiveAndEnabled() && bb::Canvas::RootOf(*c->gameObject()) == c)
            canvases.push_back(c);
    // Stable, so canvases with equal sorting order keep the order they were found in.
    std::stable_sort(
        canvases.begin(), canvases.end(),
        [](const bb::Canvas* a, const bb::Canvas* b) { return a->sortingOrder < b->sortingOrder; });
    std::vector<Widget> all;
    for (const bb::Canvas* c : canvases) {
        const bb::Vector2 origin = c->screenOrigin();
        const bb::Vector2 size = c->size() * c->scaleFactor();
        Collect(*c->gameObject(), {origin.x, origin.y, size.x, size.y}, all);
    }
    // What a modal backdrop hides is out of the player's reach.
    std::size_t first = 0;
    // The last modal wins and stays in the list itself: with Play, Dim (modal) and Close, first
    // becomes 1, leaving Dim and Close. With no modal it stays 0 and everything is kept.
    for (std::size_t i = 0; i < all.size(); ++i)
        if (all[i].modal)
            first = i;
    const std::vector<Widget> shown(all.begin() + static_cast<std::ptrdiff_t>(first), all.end());

    std::vector<std::string> faults;
    const bb::Rect safe = bb::Screen::safeArea();
    // The slack in pixels: 1.5 points at density 3 allow 4.5 pixels.
    const float s = o.slackPoints * bb::Screen::density();
    for (std::size_t i = 0; i < shown.size(); ++i) {
        const Widget& w = shown[i];
        const std::string name = PathOf(*w.go);
        if (w.rect.x < safe.x - s || w.rect.y < safe.y - s || w.rect.max().x > safe.max().x + s ||
            w.rect.max().y > safe.max().y + s)
            faults.push_back(name + " " + Describe(w.rect) + " leaves the safe area " +
                             Describe(safe));
        if (const bb::Text* text = w.go->GetComponent<bb::Text>()) {
            // The smallest letters of the text, in points on this screen.
            if (const bb::Canvas* canvas = bb::Canvas::RootOf(*w.go)) {
                // Starting from the component's own size means a run can lower the result but not
                // raise it.
                int smallest = text->fontSize;
                for (const bb::TextRun& run : text->Runs())
                    if (run.text.find_first_not_of(" \n") != std::string::npos)
                        smallest = std::min(smallest, run.fontSize);
                // Canvas units become pixels, then points: size 30 at scale 1 and density 3 is 10
                // points. The 0.01 below keeps float rounding from failing text that sits exactly
                // on the limit.
                const float points = smallest * canvas->scaleFactor() / bb::Screen::density();
                if (points < o.minTextPoints - 0.01f) {
                    char size[48];
                    std::snprintf(size, sizeof size, "%.1f points", points);
                    faults.push_back(name + " \"" + text->PlainText() + "\" is " + size +
                                     " high, too small to read");
                }
            }
            const bb::Vector2 extent = painter.TextExtent(*text);
            if (extent.x > w.rect.width + s || extent.y > w.rect.height + s) {
                char size[64];
                std::snprintf(size, sizeof size, "%.0f x %.0f", extent.x, extent.y);
                faults.push_back(name + " \"" + text->PlainText() + "\" needs " + size +
                                 " pixels but has " + Describe(w.rect));
            }
        }
        for (const bb::Selectable* control : w.go->GetComponents<bb::Selectable>()) {
            if (!control->enabled() || !control->interactable)
                continue;
            const float points = std::min(w.rect.width, w.rect.height) / bb::Screen::density();
            if (points < o.minTouchPoints - 0.01f) {
                char size[48];
                std::snprintf(size, sizeof size, "%.1f points", points);
                faults.push_back(name + " is " + size + " across, too small to touch");
            }
            // Selectables on one object share its box, so a second would only repeat the same
            // line.
            break;
        }
        // A full-canvas widget has been through the tests above and is only kept out of the
        // pairing, here as the lower widget and in the loop below as the upper one.
        if (w.fullCanvas)
            continue;
        // Starting after i meets each pair once, so no overlap is reported twice.
        for (std::size_t j = i + 1; j < shown.size(); ++j) {
            const Widget& v = shown[j];
            if (v.fullCanvas || IsAncestor(*w.go, *v.go) || IsAncestor(*v.go, *w.go) ||
                !Overlap(w.rect, v.rect, s) || Declared(*w.go, *v.go) || Declared(*v.go, *w.go))
                continue;
            faults.push_back(name + " " + Describe(w.rect) + " and " + PathOf(*v.go) + " " +
                             Describe(v.rect) + " overlap");
        }
    }
    return faults;
}
