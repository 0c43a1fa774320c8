/*
 * Turns the current runtime's interface into coloured triangles in a UiDrawList. Paint works out
 * the scale from Screen pixels to target pixels, draws the floating texts, then walks the objects
 * of each root canvas depth first, so what is appended later covers what came before. Images
 * become an atlas picture or a shape chosen from the sprite's name; texts are planned, broken into
 * lines and drawn as glyph quads. The widget methods read the scale that Paint stored in
 * toTarget_, so they depend on Paint having run for the same target.
 */
#include "platform/render/ui_painter.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>

#include <stb_image.h>

#include "platform/core/game_object.h"
#include "platform/core/log.h"
#include "platform/core/runtime.h"
#include "platform/core/time.h"
#include "platform/render/camera.h"
#include "platform/render/screen.h"
#include "platform/ui/canvas.h"
#include "platform/ui/floating_text.h"
#include "platform/ui/image.h"
#include "platform/ui/joystick.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/slider.h"
#include "platform/ui/sprite.h"
#include "platform/ui/toggle.h"
#include "platform/ui/ui_material.h"

namespace bb {
namespace {

constexpr const char* kRegularFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr const char* kBoldFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

Color Mul(const Color& a, const Color& b) {
    return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
}
// The bytes from high to low are red, green and blue: 0x6fd14f gives 111/255, 209/255 and 79/255,
// about 0.44, 0.82 and 0.31.
Color Hex(unsigned rgb, float a = 1.f) {
    return {static_cast<float>((rgb >> 16) & 0xff) / 255.f,
            static_cast<float>((rgb >> 8) & 0xff) / 255.f, static_cast<float>(rgb & 0xff) / 255.f,
            a};
}
Color Faded(Color c, float alpha) {
    c.a *= alpha;
    return c;
}

// Decodes UTF-8; malformed bytes read as U+FFFD.
std::u32string Decode(std::string_view s) {
    std::u32string out;
    for (std::size_t i = 0; i < s.size();) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        // The leading byte's high bits give the sequence length; 0 marks a byte that cannot start
        // a character. For C3 A9 the length is 2, the first byte leaves 3, and 3 * 64 + 41 = 233,
        // which is U+00E9.
        int len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        if (len == 0 || i + len > s.size()) {
            out.push_back(U'\uFFFD');
            ++i;
            continue;
        }
        char32_t cp = len == 1 ? c : len == 2 ? (c & 0x1f) : len == 3 ? (c & 0x0f) : (c & 0x07);
        bool ok = true;
        for (int k = 1; k < len; ++k) {
            unsigned char cc = static_cast<unsigned char>(s[i + k]);
            if ((cc >> 6) != 2)
                ok = false;
            cp = (cp << 6) | (cc & 0x3f);
        }
        out.push_back(ok ? cp : U'\uFFFD');
        // After a bad sequence only its first byte is skipped, so a valid character starting
        // inside the supposed sequence is still read.
        i += ok ? len : 1;
    }
    return out;
}

// The words of a sprite name, lower case: "PauseButton", "pause_button" and "pause-button" all
// give {"pause", "button"}.
std::vector<std::string> Words(std::string_view name) {
    // Starts with one empty word so that back() is valid from the first character on. A word left
    // empty at the end is removed, so an empty name gives an empty list.
    std::vector<std::string> words(1);
    for (std::size_t i = 0; i < name.size(); ++i) {
        const unsigned char ch = static_cast<unsigned char>(name[i]);
        if (!std::isalnum(ch)) {
            if (!words.back().empty())
                words.emplace_back();
            continue;
        }
        const bool upper = std::isupper(ch) != 0;
        // Only a capital right after a lower-case letter starts a word. A run of capitals
        // therefore stays joined to what follows: "HUDPanel" gives the single word "hudpanel",
        // which does not match "panel". Digits do not split either, so "Button2" gives "button2".
        if (upper && i > 0 && std::islower(static_cast<unsigned char>(name[i - 1])) &&
            !words.back().empty())
            words.emplace_back();
        words.back().push_back(static_cast<char>(std::tolower(ch)));
    }
    if (words.back().empty())
        words.pop_back();
    return words;
}

// Whether any word of the name is one of `keys` (or its plural).
bool Has(const std::vector<std::string>& words, std::initializer_list<const char*> keys) {
    for (const std::string& w : words)
        for (const char* k : keys)
            if (w == k || w == std::string(k) + "s")
                return true;
    return false;
}

}  // namespace

UiPainter::UiPainter() : regularFont_(kRegularFont), boldFont_(kBoldFont) {
    const char* content = std::getenv("BB_CONTENT_DIR");
    // An unset or empty variable falls back to a folder relative to the working directory.
    contentDir_ = content && *content ? content : "content";
}
UiPainter::~UiPainter() = default;

void UiPainter::SetFonts(std::string regular, std::string bold) {
    regularFont_ = std::move(regular);
    boldFont_ = std::move(bold);
    // The new paths are read at the next fontsReady call, not here.
    fontsTried_ = false;
}

// Loads the fonts when a text first needs them. The flag is set before the attempt, so a failure
// is logged once and not on each frame, and is retried only after SetFonts.
bool UiPainter::fontsReady() {
    if (!fontsTried_) {
        fontsTried_ = true;
        std::string error;
        if (!atlas_.Load(regularFont_, boldFont_, &error))
            Log::Error("interface: texts are not drawn: " + error + " (install fonts-dejavu-core)");
    }
    return atlas_.loaded();
}

// Maps a rectangle from Screen pixels to target pixels. The axes scale separately, so a target of
// another aspect ratio stretches rectangles, while text and round shapes use the smaller of the
// two factors to keep their proportions.
Rect UiPainter::ToTarget(const Rect& r) const {
    return {r.x * toTarget_.x, r.y * toTarget_.y, r.width * toTarget_.x, r.height * toTarget_.y};
}

// ---- Scene walk --------------------------------------------------------------------------------

void UiPainter::Paint(UiDrawList& out, int width, int height) {
    out.Clear();
    if (!Runtime::HasCurrent() || width <= 0 || height <= 0)
        return;
    // max(1, ...) guards the division. A 1080 by 1920 screen drawn to a 540 by 960 target gives
    // 0.5 on both axes.
    toTarget_ = {static_cast<float>(width) / static_cast<float>(std::max(1, Screen::width())),
                 static_cast<float>(height) / static_cast<float>(std::max(1, Screen::height()))};
    // Floating texts have no canvas to take a scale from, so theirs comes from a 1080 by 1920
    // reference: a 540 by 1920 target gives min(0.5, 1) = 0.5. The canvas loop below overwrites
    // the value, so the floating texts must be painted before it.
    unitsToPixels_ =
        std::min(static_cast<float>(width) / 1080.f, static_cast<float>(height) / 1920.f);
    SceneManager& scenes = Runtime::Current().scenes();

    // Floating texts first: panels and the HUD stay on top of them.
    for (const FloatingTextDisplay* d : scenes.FindObjectsOfType<FloatingTextDisplay>())
        if (d->isActiveAndEnabled())
            PaintFloatingTexts(out, *d);

    std::vector<const Canvas*> canvases;
    // Only root canvases are listed. A nested canvas is reached by PaintObject while it walks the
    // root's children, and listing it here as well would draw it twice.
    for (const Canvas* c : scenes.FindObjectsOfType<Canvas>())
        if (c->isActiveAndEnabled() && Canvas::RootOf(*c->gameObject()) == c)
            canvases.push_back(c);
    // Lower orders are painted first and end up underneath. The stable sort leaves canvases of
    // equal order in the sequence in which they were found, so they do not swap places through the
    // sort.
    std::stable_sort(canvases.begin(), canvases.end(), [](const Canvas* a, const Canvas* b) {
        return a->sortingOrder < b->sortingOrder;
    });
    for (const Canvas* c : canvases) {
        unitsToPixels_ = c->scaleFactor() * std::min(toTarget_.x, toTarget_.y);
        PaintObject(out, *c->gameObject());
    }
    // Taken after all painting, because a text may have loaded the fonts and an image may have
    // handed a picture to the atlas on the way, and the version must match the pixels the quads
    // refer to.
    out.atlas = &atlas_.image();
    out.atlasVersion = atlas_.version();
}

// Paints an object's own components in their stored order, then its children, so children lie on
// top. An inactive or destroyed object hides its whole subtree.
void UiPainter::PaintObject(UiDrawList& out, const GameObject& go) {
    if (go.isDestroyed() || !go.activeInHierarchy())
        return;
    // Remembers where this object's vertices begin, so that the press effect at the end can reach
    // them and those of all descendants, but nothing painted earlier.
    const std::size_t first = out.vertices.size();
    const Selectable* pressed = nullptr;
    for (const auto& c : go.components()) {
        if (c->isDestroyed())
            continue;
        const Component* comp = c.get();
        if (auto* s = dynamic_cast<const Selectable*>(comp); s && s->isPressed())
            pressed = s;
        // A disabled behaviour is skipped by itself; the object's other components and its
        // children are still painted.
        if (auto* b = dynamic_cast<const Behaviour*>(comp); b && !b->enabled())
            continue;
        if (auto* image = dynamic_cast<const Image*>(comp)) {
            PaintImage(out, *image);
        } else if (auto* text = dynamic_cast<const Text*>(comp)) {
            PaintText(out, *text);
        } else if (auto* slider = dynamic_cast<const Slider*>(comp)) {
            PaintSlider(out, *slider);
        } else if (auto* toggle = dynamic_cast<const Toggle*>(comp)) {
            PaintToggle(out, *toggle);
        } else if (auto* stick = dynamic_cast<const Joystick*>(comp)) {
            PaintJoystick(out, *stick);
        }
    }
    for (const Transform* child : go.transform()->children())
        PaintObject(out, *child->gameObject());
    // A held button (and what it holds) sinks a little.
    if (pressed && dynamic_cast<const Slider*>(pressed) == nullptr) {
        // Everything shrinks about the pressed control's own centre, so a button 100 pixels wide
        // is drawn 94 wide in the same place and its label moves with it. Sliders are excluded and
        // keep their size while held.
        if (const RectTransform* rt = pressed->rectTransform())
            out.ScaleFrom(first, ToTarget(rt->ScreenRect()).center(), 0.94f);
    }
}

// ---- Widgets -----------------------------------------------------------------------------------

void UiPainter::PaintImage(UiDrawList& out, const Image& image) {
    const RectTransform* rt = image.rectTransform();
    if (!rt)
        return;
    Rect r = ToTarget(rt->ScreenRect());
    const Color color = image.drawColor();
    if (color.a <= 0.001f || r.width <= 0.f || r.height <= 0.f)
        return;
    const Sprite* sprite = image.sprite;
    if (sprite && image.preserveAspect && sprite->size.x > 0.f && sprite->size.y > 0.f) {
        float aspect = sprite->size.x / sprite->size.y;
        Vector2 c = r.center();
        // Only the side that is too long is cut, then the result is centred again. A square sprite
        // in a 200 by 100 rectangle becomes 100 by 100 with 50 pixels free on either side.
        if (r.width / r.height > aspect)
            r.width = r.height * aspect;
        else
            r.height = r.width / aspect;
        r.x = c.x - r.width * 0.5f;
        r.y = c.y - r.height * 0.5f;
    }
    int sweepStart = 0;  // radial fills: 1 + the origin, negative anticlockwise
    float fill = 1.f;
    if (image.type == ImageType::Filled) {
        const float f = image.fillAmount();
        if (f <= 0.f)
            return;
        // Straight fills shrink the rectangle itself. With f = 0.25 and a width of 200 the drawn
        // width is 50, and origin 1 moves the left edge by 150 so that the right edge stays put.
        if (image.fillMethod == FillMethod::Horizontal) {
            float w = r.width * f;
            if (image.fillOrigin == 1)
                r.x += r.width - w;
            r.width = w;
        } else if (image.fillMethod == FillMethod::Vertical) {
            float h = r.height * f;
            if (image.fillOrigin == 1)
                r.y += r.height - h;
            r.height = h;
        } else if (f < 1.f) {
            // Adding 1 keeps origin 0 apart from "no cut" and lets it carry a sign: origin 2 gives
            // 3 clockwise and -3 anticlockwise. A full radial fill never gets here and is drawn
            // without a cut.
            sweepStart = (std::clamp(image.fillOrigin, 0, 3) + 1) * (image.fillClockwise ? 1 : -1);
            fill = f;
        }
    }
    const std::size_t first = out.vertices.size();
    // The liquid material takes precedence over the sprite, whose picture is then not drawn.
    if (image.material && image.material->shader == "liquid") {
        // The image's colour is the empty part; the material's colour the liquid.
        const float radius = std::min(r.width, r.height) * 0.5f;
        out.AddQuad(r.center(), r.size(), color, UiShape::Rect, radius);
        const float level = std::clamp(image.material->GetFloat("_Progress"), 0.f, 1.f);
        const float phase = Time::realtimeSinceStartup();
        Color liquid = image.material->color;
        // The liquid takes on the image's alpha as well, so fading the image fades both layers
        // together.
        liquid.a *= color.a;
        // The pair is repeated in both halves of the uv rectangle, so that level and phase stay
        // the same across the quad instead of running from corner to corner.
        out.AddQuad(r.center(), r.size(), liquid, UiShape::Liquid, radius, 0.f,
                    Vector4(level, phase, level, phase));
    } else if (!sprite) {
        out.AddQuad(r.center(), r.size(), color, UiShape::Rect);
    } else if (const Vector4* uv = sprite->texture.empty() ? nullptr : PictureOf(sprite->texture)) {
        out.AddQuad(r.center(), r.size(), color, UiShape::Image, 0.f, 0.f, *uv);
    } else {
        DrawSprite(out, sprite->name(), r, color);
    }
    if (sweepStart != 0) {
        // The cut turns about the image's centre, whatever quads make up the picture.
        const Vector2 c = r.center();
        // A picture drawn by name may consist of several quads. Measuring each vertex from the one
        // shared centre makes the cut run through all of them as a single pie.
        for (std::size_t i = first; i < out.vertices.size(); ++i) {
            UiVertex& v = out.vertices[i];
            v.sweep = {fill, v.position.x - c.x, v.position.y - c.y,
                       static_cast<float>(sweepStart)};
        }
    }
}

// Returns the picture's place in the atlas, or null when it cannot be used. A path that failed is
// remembered, so it is warned about once and its file is not tried again on later frames.
const Vector4* UiPainter::PictureOf(const std::string& path) {
    if (missingPictures_.count(path))
        return nullptr;
    const std::string full = path.front() == '/' ? path : contentDir_ + "/" + path;
    Bitmap picture;
    int w = 0, h = 0, n = 0;
    // The last argument asks for four channels whatever the file holds, which is why the copy
    // below takes w * h * 4 bytes. The buffer belongs to stb_image and is released with its own
    // function once copied.
    unsigned char* px = stbi_load(full.c_str(), &w, &h, &n, 4);
    if (px) {
        picture.width = w;
        picture.height = h;
        picture.rgba.assign(px, px + static_cast<std::size_t>(w) * h * 4);
        stbi_image_free(px);
    }
    const Vector4* uv = picture.empty() ? nullptr : atlas_.Picture(path, picture);
    if (!uv) {
        Log::Warning("interface: sprite picture " + full +
                     (picture.empty() ? " cannot be read" : " does not fit the atlas") +
                     "; drawing it by name");
        missingPictures_[path] = true;
    }
    return uv;
}

void UiPainter::PaintText(UiDrawList& out, const Text& text) {
    if (text.text.empty() || !text.rectTransform())
        return;
    const TextPlan plan = PlanText(text);
    DrawText(out, plan.runs, plan.rect, plan.style);
}

// Works out the runs, target rectangle and scale of a text. PaintText and DrawnLineCount share it,
// so the count is based on the same shrunken scale that is drawn. Without a RectTransform the plan
// has no runs.
UiPainter::TextPlan UiPainter::PlanText(const Text& text) {
    TextPlan plan;
    const RectTransform* rt = text.rectTransform();
    if (!rt)
        return plan;
    const Rect local = rt->rect();
    const Rect screen = rt->ScreenRect();
    TextStyle& style = plan.style;
    const Canvas* canvas = rt->canvas();
    // Comparing the width on screen with the local width includes whatever scaling lies between
    // them: 200 units shown over 400 pixels give 2 pixels per unit. A rectangle without width
    // cannot tell, so the canvas's factor is used, or 1 without a canvas.
    float perUnit =
        local.width > 0.f ? screen.width / local.width : (canvas ? canvas->scaleFactor() : 1.f);
    style.pixelsPerUnit = perUnit * std::min(toTarget_.x, toTarget_.y);
    style.alignment = text.alignment;
    plan.rect = ToTarget(screen);
    plan.runs = text.richText
                    ? ParseRichText(text.text, text.drawColor(), text.fontSize)
                    : std::vector<TextRun>{TextRun{text.text, text.drawColor(), text.fontSize}};
    if (!plan.runs.empty() && plan.rect.width > 0.f && fontsReady()) {
        // Wrapping happens between words, so a word wider than the rectangle would be broken
        // inside. The whole text is shrunk until it fits: a 300 pixel word in 200 pixels gives 200
        // / 300 * 0.999, about 0.666. The 0.999 leaves a little room for rounding.
        const float widest = WidestWord(plan.runs, style.pixelsPerUnit);
        if (widest > plan.rect.width) {
            plan.shrink = plan.rect.width / widest * 0.999f;
            style.pixelsPerUnit *= plan.shrink;
        }
    }
    if (text.outline > 0.f) {
        // Computed after the shrink, so the outline gets thinner in step with the letters. Its
        // alpha follows the text's, so both fade together.
        style.outline = text.outline * style.pixelsPerUnit;
        style.outlineColor = text.outlineColor;
        style.outlineColor.a *= text.drawColor().a;
    }
    return plan;
}

void UiPainter::PaintSlider(UiDrawList& out, const Slider& slider) {
    const RectTransform* rt = slider.rectTransform();
    if (!rt)
        return;
    const Rect r = ToTarget(rt->ScreenRect());
    if (r.width <= 0.f || r.height <= 0.f)
        return;
    const bool vertical = slider.direction == SliderDirection::BottomToTop ||
                          slider.direction == SliderDirection::TopToBottom;
    // Serves as a fraction of the length from the start end, both for the filled part and for the
    // knob.
    const float t = slider.normalizedValue();
    const Color tint = slider.currentTint();
    const float thick = vertical ? r.width : r.height;
    const float radius = thick * 0.5f;
    // Track, then the filled part from the start end, then a knob where the value is. A slider
    // with a fill picture of its own shows that instead (the slider sizes it to the value).
    if (!slider.fillRect) {
        out.AddQuad(r.center(), r.size(), Mul(Hex(0x2b2f3a, 0.55f), tint), UiShape::Rect, radius);
        // The inset leaves an even rim of track around the fill, at least one pixel on thin
        // sliders. A 40 pixel track has an inset of 4.8, and the fill's radius drops from 20 to
        // 15.2 so that both curves stay concentric.
        const float inset = std::max(1.f, thick * 0.12f);
        Rect fill{r.x + inset, r.y + inset, r.width - 2 * inset, r.height - 2 * inset};
        if (vertical) {
            float h = fill.height * t;
            // The fill grows from the start end, so for the reversed directions its near edge
            // moves while the far edge stays fixed. At t = 0 the quad is left out altogether.
            if (slider.direction == SliderDirection::TopToBottom)
                fill.y += fill.height - h;
            fill.height = h;
        } else {
            float w = fill.width * t;
            if (slider.direction == SliderDirection::RightToLeft)
                fill.x += fill.width - w;
            fill.width = w;
        }
        if (t > 0.f)
            out.AddQuad(fill.center(), fill.size(), Mul(Hex(0x6fd14f), tint), UiShape::Rect,
                        radius - inset);
    }
    // A slider that cannot be moved gets no knob and looks like a progress bar.
    if (slider.interactable) {
        Vector2 at = r.center();
        if (vertical)
            at.y = slider.direction == SliderDirection::TopToBottom ? r.max().y - r.height * t
                                                                    : r.y + r.height * t;
        else
            at.x = slider.direction == SliderDirection::RightToLeft ? r.max().x - r.width * t
                                                                    : r.x + r.width * t;
        float knob = thick * 1.5f;
        // The shadow comes before the knob and slightly lower, since y grows upwards.
        out.AddQuad(at + Vector2(0.f, -thick * 0.08f), Vector2(knob), Hex(0x000000, 0.25f),
                    UiShape::Ellipse);
        out.AddQuad(at, Vector2(knob), Mul(Color::White(), tint), UiShape::Ellipse);
    }
}

void UiPainter::PaintToggle(UiDrawList& out, const Toggle& toggle) {
    if (toggle.GetComponent<Graphic>())
        return;  // designers drew it themselves
    const RectTransform* rt = toggle.rectTransform();
    if (!rt)
        return;
    const Rect r = ToTarget(rt->ScreenRect());
    // The pill is twice as wide as it is high and must fit the rectangle both ways. A 100 by 60
    // rectangle gives h = 50, so the pill is 100 by 50, the knob's centre sits 25 to either side,
    // and its 41 pixel disc leaves a rim of 4.5.
    const float h = std::min(r.height, r.width * 0.5f);
    const Vector2 size{h * 2.f, h};
    const Color tint = toggle.currentTint();
    out.AddQuad(r.center(), size, Mul(toggle.isOn() ? Hex(0x6fd14f) : Hex(0x9aa0a8), tint),
                UiShape::Rect, h * 0.5f);
    const float x = r.center().x + (toggle.isOn() ? h * 0.5f : -h * 0.5f);
    out.AddQuad({x, r.center().y}, Vector2(h * 0.82f), Mul(Color::White(), tint), UiShape::Ellipse);
}

void UiPainter::PaintJoystick(UiDrawList& out, const Joystick& joystick) {
    // Parts the designers left without pictures get the usual look: a soft ring under the thumb
    // and a knob that follows it. A stick with no parts at all is drawn from its state, fading
    // out after the thumb lets go.
    const RectTransform* bg = joystick.background.get();
    if (!bg && !joystick.handle && joystick.visibility() > 0.f) {
        const float a = joystick.visibility();
        const Vector2 scale = toTarget_;
        const Vector2 c = joystick.screenCentre() * scale;
        // The smaller factor keeps the ring round on a stretched target, whereas positions and the
        // knob's offset follow each axis.
        const float d = 2.f * joystick.screenRadius() * std::min(scale.x, scale.y);
        out.AddQuad(c, Vector2(d), Hex(0x1c2a1c, 0.22f * a), UiShape::Ellipse);
        out.AddQuad(c, Vector2(d), Hex(0xffffff, 0.8f * a), UiShape::Ring, d * 0.035f);
        const Vector2 k = c + joystick.knobOffset() * scale;
        const float kd = d * 0.42f;
        out.AddQuad(k + Vector2(0.f, -kd * 0.06f), Vector2(kd), Hex(0x000000, 0.25f * a),
                    UiShape::Ellipse);
        out.AddQuad(k, Vector2(kd), Hex(0xffffff, 0.92f * a), UiShape::Ellipse);
        return;
    }
    // A part with a Graphic of its own is left to the object walk. Background and handle are
    // tested separately, so a stick may have a picture for one and the usual look for the other.
    if (bg && bg->gameObject()->activeInHierarchy() && !bg->GetComponent<Graphic>()) {
        const Rect r = ToTarget(bg->ScreenRect());
        const float d = std::min(r.width, r.height);
        out.AddQuad(r.center(), Vector2(d), Hex(0xffffff, 0.18f), UiShape::Ellipse);
        out.AddQuad(r.center(), Vector2(d), Hex(0xffffff, 0.55f), UiShape::Ring, d * 0.04f);
    }
    const RectTransform* handle = joystick.handle.get();
    if (handle && handle->gameObject()->activeInHierarchy() && !handle->GetComponent<Graphic>()) {
        const Rect r = ToTarget(handle->ScreenRect());
        const float d = std::min(r.width, r.height);
        out.AddQuad(r.center() + Vector2(0.f, -d * 0.06f), Vector2(d), Hex(0x000000, 0.2f),
                    UiShape::Ellipse);
        out.AddQuad(r.center(), Vector2(d), Hex(0xffffff, 0.9f), UiShape::Ellipse);
    }
}

// Projects each text's world position to the screen and centres the text on it. Without a main
// camera there is nothing to project with, so none are drawn.
void UiPainter::PaintFloatingTexts(UiDrawList& out, const FloatingTextDisplay& display) {
    const Camera* camera = Camera::main();
    if (!camera || display.pops().empty())
        return;
    for (const FloatingText& pop : display.pops()) {
        Vector3 v = camera->WorldToViewportPoint(pop.position);
        if (v.z <= 0.f)
            continue;  // behind the camera
        // Viewport coordinates are fractions of the screen: 0.5 on a 1080 wide screen with a
        // target factor of 0.5 lands at 270 target pixels.
        Vector2 at{v.x * static_cast<float>(Screen::width()) * toTarget_.x,
                   v.y * static_cast<float>(Screen::height()) * toTarget_.y};
        TextStyle style;
        style.pixelsPerUnit = unitsToPixels_ * pop.scale;
        // The rectangle passed to DrawText is only as wide as the measured text, so the slightest
        // difference between measuring and laying out would break the line if wrapping were on.
        style.wrap = false;
        // Seven percent of the letter height, but at least 1.5 pixels so that small texts keep a
        // visible edge: size 40 at one pixel per unit gives 2.8.
        style.outline = std::max(1.5f, pop.fontSize * style.pixelsPerUnit * 0.07f);
        const float alpha = pop.alpha();
        style.outlineColor = Hex(0x1c1a24, 0.85f * alpha);
        std::vector<TextRun> runs = ParseRichText(pop.text, Faded(pop.color, alpha), pop.fontSize);
        Vector2 size = MeasureText(runs, style.pixelsPerUnit);
        DrawText(out, runs, {at.x - size.x * 0.5f, at.y - size.y * 0.5f, size.x, size.y}, style);
    }
}

// ---- Text --------------------------------------------------------------------------------------

namespace {

// One character of the laid out text. It keeps the index of its run, because a single line may mix
// colours, sizes and styles.
struct Placed {
    char32_t cp;
    int run;
    float advance;  // including kerning with the next character
};
// A line's ascent and height stay 0 until the last step of LayOut, which also takes trailing
// spaces out of the width. While lines are being filled, the width still counts them.
struct Line {
    std::vector<Placed> glyphs;
    float width = 0.f;
    float ascent = 0.f;
    float height = 0.f;
};

}  // namespace

// Measures runs without wrapping and adds up plain advances, leaving kerning out, so the width can
// differ a little from that of LayOut. It gives zero while no font is loaded, so callers see an
// empty size and not an error.
Vector2 UiPainter::MeasureText(const std::vector<TextRun>& runs, float pixelsPerUnit) {
    if (!fontsReady())
        return Vector2(0.f);
    Vector2 size(0.f);
    float lineWidth = 0.f, lineHeight = 0.f;
    for (const TextRun& run : runs) {
        // Atlas metrics are in pixels at the bake size; this factor turns them into target pixels
        // for the run's font size.
        const float s = static_cast<float>(run.fontSize) * pixelsPerUnit / FontAtlas::kBakeSize;
        const FontStyle fs = run.bold ? FontStyle::Bold : FontStyle::Regular;
        // Grows to the tallest run met so far and is not reset at a line break.
        lineHeight = std::max(lineHeight, (atlas_.ascent() - atlas_.descent()) * s);
        for (char32_t cp : Decode(run.text)) {
            if (cp == U'\n') {
                size.x = std::max(size.x, lineWidth);
                size.y += lineHeight;
                lineWidth = 0.f;
                continue;
            }
            lineWidth += atlas_.Glyph(cp, fs).advance * s;
        }
    }
    size.x = std::max(size.x, lineWidth);
    // The last line has no break after it, so its height is added here: "a\nb" counts one height
    // in the loop and one now.
    size.y += lineHeight;
    return size;
}

namespace {

struct TextLayout {
    std::vector<Line> lines;
    float blockHeight = 0.f;
};

// Breaks the runs into lines no wider than maxWidth pixels (a word alone may be wider).
TextLayout LayOut(FontAtlas& atlas_, const std::vector<TextRun>& runs, float maxWidth,
                  float pixelsPerUnit) {
    TextLayout layout;
    auto scaleOf = [&](const TextRun& run) {
        // Font sizes below 1 count as 1, so a zero or negative size cannot make glyphs vanish or
        // turn over. DrawText repeats this formula, and the two must agree or glyphs would not
        // match their advances.
        return static_cast<float>(std::max(1, run.fontSize)) * pixelsPerUnit / FontAtlas::kBakeSize;
    };
    auto styleOf = [](const TextRun& run) {
        return run.bold ? FontStyle::Bold : FontStyle::Regular;
    };

    // Characters with their advances.
    std::vector<Placed> all;
    for (std::size_t r = 0; r < runs.size(); ++r) {
        for (char32_t cp : Decode(runs[r].text)) {
            const float s = scaleOf(runs[r]);
            all.push_back(
                {cp, static_cast<int>(r), atlas_.Glyph(cp, styleOf(runs[r])).advance * s});
        }
    }
    // Kerning goes into the advance of the first character of a pair before lines are broken, so
    // wrapping sees the final widths. Pairs across two runs are skipped, because style or size may
    // differ. Writing i + 1 < size also keeps an empty text from wrapping below zero.
    for (std::size_t i = 0; i + 1 < all.size(); ++i)
        if (all[i].run == all[i + 1].run)
            all[i].advance += atlas_.Kerning(all[i].cp, all[i + 1].cp, styleOf(runs[all[i].run])) *
                              scaleOf(runs[all[i].run]);

    // Lines: explicit breaks, and word wrap at the given width.
    std::vector<Line>& lines = layout.lines;
    // There is at least one line even without characters, and each line break opens another, so a
    // text ending in a break has an empty last line.
    lines.emplace_back();
    for (const Placed& p : all) {
        Line* line = &lines.back();
        if (p.cp == U'\n') {
            lines.emplace_back();
            continue;
        }
        // A space never starts a new line; it may hang over the edge and is taken off the width
        // later. A line must hold something before it breaks, so a glyph wider than maxWidth still
        // gets placed instead of producing empty lines.
        if (line->width + p.advance > maxWidth && !line->glyphs.empty() && p.cp != U' ') {
            // Break after the last space of the line, or here when the word fills the line.
            auto space = std::find_if(line->glyphs.rbegin(), line->glyphs.rend(),
                                      [](const Placed& q) { return q.cp == U' '; });
            Line next;
            if (space != line->glyphs.rend()) {
                auto cut = space.base();  // first glyph after the space
                // Copied before the erase, which would invalidate the iterators. In "ab cd" with d
                // too wide, "c" moves to the new line, "c" and the space before it leave the old
                // one, and d is then added after "c".
                next.glyphs.assign(cut, line->glyphs.end());
                line->glyphs.erase(cut - 1, line->glyphs.end());
            }
            // Glyphs have moved between the lines, so both widths are summed afresh.
            line->width = 0.f;
            for (const Placed& q : line->glyphs) line->width += q.advance;
            for (const Placed& q : next.glyphs) next.width += q.advance;
            lines.push_back(std::move(next));
            // push_back may move the vector's storage, so the old pointer can no longer be used.
            line = &lines.back();
        }
        line->glyphs.push_back(p);
        line->width += p.advance;
    }
    // Needs at least one run; the callers return early when there are none. The first run's scale
    // is the minimum for each line, which gives empty lines a height.
    const float baseScale = scaleOf(runs.front());
    for (Line& line : lines) {
        float s = baseScale;
        // The largest run on a line sets its ascent and height, so mixed sizes share one baseline
        // without running into the line above.
        for (const Placed& p : line.glyphs) s = std::max(s, scaleOf(runs[p.run]));
        line.ascent = atlas_.ascent() * s;
        line.height = (atlas_.ascent() - atlas_.descent() + atlas_.lineGap()) * s;
        // Trailing spaces take no room when aligning.
        float w = line.width;
        for (auto it = line.glyphs.rbegin(); it != line.glyphs.rend() && it->cp == U' '; ++it)
            w -= it->advance;
        line.width = w;
        layout.blockHeight += line.height;
    }
    if (!lines.empty())
        layout.blockHeight -= atlas_.lineGap() * baseScale;
    return layout;
}

}  // namespace

// The size a text needs at its intended font size. It works in Screen pixels, without toTarget_
// and without PlanText's shrink, so a width beyond the rectangle's shows that the text does not
// fit.
Vector2 UiPainter::TextExtent(const Text& text) {
    const RectTransform* rt = text.rectTransform();
    if (!rt || text.text.empty() || !fontsReady())
        return Vector2(0.f);
    const Rect local = rt->rect();
    const Rect screen = rt->ScreenRect();
    const Canvas* canvas = rt->canvas();
    const float perUnit =
        local.width > 0.f ? screen.width / local.width : (canvas ? canvas->scaleFactor() : 1.f);
    const std::vector<TextRun> runs =
        text.richText ? ParseRichText(text.text, text.drawColor(), text.fontSize)
                      : std::vector<TextRun>{TextRun{text.text, text.drawColor(), text.fontSize}};
    if (runs.empty())
        return Vector2(0.f);
    const TextLayout layout =
        LayOut(atlas_, runs, screen.width > 0.f ? screen.width : 1e30f, perUnit);
    float widest = 0.f;
    for (const Line& line : layout.lines) widest = std::max(widest, line.width);
    // A word broken across lines does not fit either: its whole width is what it needs.
    widest = std::max(widest, WidestWord(runs, perUnit));
    return {widest, layout.blockHeight};
}

// Counts lines after the shrink, using the target scale that Paint last stored. It gives 0 for an
// empty text or when the fonts cannot be loaded.
int UiPainter::DrawnLineCount(const Text& text) {
    if (text.text.empty() || !fontsReady())
        return 0;
    const TextPlan plan = PlanText(text);
    if (plan.runs.empty())
        return 0;
    return static_cast<int>(LayOut(atlas_, plan.runs,
                                   plan.rect.width > 0.f ? plan.rect.width : 1e30f,
                                   plan.style.pixelsPerUnit)
                                .lines.size());
}

// The width of the longest stretch between spaces and line breaks, looked for within each run
// separately. Searching bytes cannot split a UTF-8 character, because the bytes of longer
// sequences are all 0x80 or above.
float UiPainter::WidestWord(const std::vector<TextRun>& runs, float pixelsPerUnit) {
    float widest = 0.f;
    for (const TextRun& run : runs) {
        std::size_t start = 0;
        while (start < run.text.size()) {
            std::size_t end = run.text.find_first_of(" \n", start);
            if (end == std::string::npos)
                end = run.text.size();
            if (end > start) {
                TextRun word = run;
                word.text = run.text.substr(start, end - start);
                widest = std::max(widest, MeasureText({word}, pixelsPerUnit).x);
            }
            // Steps over the separator. When none was found, end is the size, so start passes it
            // and the loop ends.
            start = end + 1;
        }
    }
    return widest;
}

void UiPainter::DrawText(UiDrawList& out, const std::vector<TextRun>& runs, const Rect& rect,
                         const TextStyle& style) {
    if (runs.empty() || !fontsReady())
        return;
    auto scaleOf = [&](const TextRun& run) {
        return static_cast<float>(std::max(1, run.fontSize)) * style.pixelsPerUnit /
               FontAtlas::kBakeSize;
    };
    auto styleOf = [](const TextRun& run) {
        return run.bold ? FontStyle::Bold : FontStyle::Regular;
    };
    const TextLayout layout = LayOut(
        atlas_, runs, style.wrap && rect.width > 0.f ? rect.width : 1e30f, style.pixelsPerUnit);
    const std::vector<Line>& lines = layout.lines;
    const float blockHeight = layout.blockHeight;

    // The alignment's value counts columns first, then rows: 5 gives column 2 and row 1, right and
    // middle.
    const int a = static_cast<int>(style.alignment);
    const int column = a % 3, row = a / 3;  // 0 left/upper, 1 centre/middle, 2 right/lower
    // The upper edge of the text block, with y growing upwards. For a rectangle from y = 100 to
    // 300 and a block of 50 this is 300 for upper, 225 for middle and 150 for lower.
    float top = row == 0   ? rect.max().y
                : row == 1 ? rect.center().y + blockHeight * 0.5f
                           : rect.y + blockHeight;

    // All outlines are drawn before all letters. In a single pass the outline of one letter would
    // cover the edge of the letter before it. Without an outline the loop starts at the second
    // pass.
    for (int pass = style.outline > 0.f ? 0 : 1; pass < 2; ++pass) {
        float y = top;
        for (const Line& line : lines) {
            float x = column == 0   ? rect.x
                      : column == 1 ? rect.center().x - line.width * 0.5f
                                    : rect.max().x - line.width;
            const float baseline = y - line.ascent;
            for (const Placed& p : line.glyphs) {
                const TextRun& run = runs[p.run];
                const float s = scaleOf(run);
                const GlyphInfo& g = atlas_.Glyph(p.cp, styleOf(run));
                // Glyphs with nothing to draw, such as spaces, and invisible runs add no quad but
                // still move x on below.
                if (!g.empty && run.color.a > 0.001f) {
                    Vector2 lo{x + g.min.x * s, baseline + g.min.y * s};
                    Vector2 hi{x + g.max.x * s, baseline + g.max.y * s};
                    // Italics are upright glyphs with sheared corners. A corner 10 pixels above
                    // the baseline moves right by 2 and one below it moves left, so the letters
                    // keep their place on the baseline.
                    const float slant = run.italic ? 0.2f : 0.f;
                    const float sl0 = (lo.y - baseline) * slant, sl1 = (hi.y - baseline) * slant;
                    const Vector2 corners[4] = {{lo.x + sl0, lo.y},
                                                {hi.x + sl0, lo.y},
                                                {hi.x + sl1, hi.y},
                                                {lo.x + sl1, hi.y}};
                    const Vector2 half = (hi - lo) * 0.5f;
                    if (pass == 0) {
                        // Distance units per bake pixel: 128 / spread over 255.
                        float grow = style.outline / s * (128.f / FontAtlas::kSpread) / 255.f;
                        Color oc = style.outlineColor;
                        oc.a *= run.color.a;
                        out.AddCorners(corners, half, oc, UiShape::Glyph, std::min(grow, 0.45f),
                                       g.uv);
                    } else {
                        out.AddCorners(corners, half, run.color, UiShape::Glyph, 0.f, g.uv);
                    }
                }
                x += p.advance;
            }
            y -= line.height;
        }
    }
}

// ---- Procedural pictures
// -------------------------------------------------------------------------

namespace {

struct Picture {
    std::vector<std::string> words;
    UiPictureRecipe recipe;
};
// The list is a local static, so it exists from the first registration on, even one made while
// other globals are being set up. All painters share it.
std::vector<Picture>& Pictures() {
    static std::vector<Picture> pictures;
    return pictures;
}

bool HasAny(const std::vector<std::string>& name, const std::vector<std::string>& keys) {
    for (const std::string& w : name)
        for (const std::string& k : keys)
            if (w == k || w == k + "s")
                return true;
    return false;
}

}  // namespace

// Recipes draw in a square centred in the rectangle, as wide as its shorter side, so a picture
// keeps its proportions in a long button.
UiPicture::UiPicture(UiDrawList& out, const Rect& rect, const Color& tint)
    : out_(out), centre_(rect.center()), side_(std::min(rect.width, rect.height)), tint_(tint) {}

// Positions, sizes and radii are fractions of the square's side, measured from its centre. With a
// side of 80, an offset of (0.25, 0) is 20 pixels to the right and a size of 0.5 is 40 pixels, so
// one recipe serves all sizes.
void UiPicture::Quad(Vector2 at, Vector2 size, unsigned rgb, UiShape shape, float radius,
                     float degrees, float alpha) {
    out_.AddQuad(centre_ + at * side_, size * side_, Mul(Hex(rgb, alpha), tint_), shape,
                 radius * side_, degrees);
}

// Adds a recipe, or replaces the one with the same first word in its old position. The position
// matters, since DrawSprite takes the first match. A recipe must not register pictures while it
// draws, because DrawSprite is then iterating over this list.
void UiPainter::RegisterPicture(std::vector<std::string> words, UiPictureRecipe recipe) {
    std::vector<Picture>& all = Pictures();
    for (Picture& p : all)
        if (!p.words.empty() && !words.empty() && p.words.front() == words.front()) {
            p = {std::move(words), std::move(recipe)};
            return;
        }
    all.push_back({std::move(words), std::move(recipe)});
}

void UiPainter::DrawSprite(UiDrawList& out, std::string_view rawName, const Rect& rect,
                           const Color& tint) {
    const std::vector<std::string> name = Words(rawName);
    const Vector2 c = rect.center();
    const float d = std::min(rect.width, rect.height);  // the picture fits a square of this side
    // Containers are tested before the registered pictures, so "coin_panel" is drawn as a panel
    // even when a recipe for "coin" exists.
    if (Has(name, {"panel", "background", "bg", "frame", "bar", "fill", "slot", "card", "window",
                   "popup", "banner", "board", "track", "gauge"})) {
        // Containers: a rounded rectangle filling the whole rectangle (pills for bars).
        const float radius = Has(name, {"bar", "fill", "track", "gauge"}) ? 0.5f : 0.18f;
        out.AddQuad(c, rect.size(), tint, UiShape::Rect, d * radius);
        return;
    }
    UiPicture picture(out, rect, tint);
    for (const Picture& p : Pictures())
        if (HasAny(name, p.words)) {
            p.recipe(picture);
            return;
        }
    // Tested before the circle words, so "circle_outline" gives a ring. The shapes are white and
    // take their colour from the tint.
    if (Has(name, {"ring", "outline"})) {
        picture.Quad({0.f, 0.f}, Vector2(1.f), 0xffffff, UiShape::Ring, 0.1f);
    } else if (Has(name, {"circle", "round", "dot", "knob", "ball", "bubble"})) {
        picture.Quad({0.f, 0.f}, Vector2(1.f), 0xffffff, UiShape::Ellipse);
    } else {
        // Anything else (a button, an unknown name): a rounded rectangle.
        out.AddQuad(c, rect.size(), tint, UiShape::Rect, d * 0.18f);
    }
}

}  // namespace bb
