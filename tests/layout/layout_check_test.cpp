// The layout check itself: a small screen broken on purpose in each way it looks for.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "layout/layout_check.h"
#include "platform/core/runtime.h"
#include "platform/render/screen.h"
#include "platform/render/ui_painter.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/intended_overlap.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"

namespace {

using bb::Vector2;

// Gives each test a 1080 x 1920 screen with one bare canvas, where a canvas unit is a pixel. The
// members are built before the constructor body runs, so the runtime exists by the time the canvas
// is created in its scene; being declared first, it also outlives the painter.
class LayoutCheckTest : public ::testing::Test {
protected:
    LayoutCheckTest() {
        bb::Screen::SetSize(1080, 1920);
        canvas = bb::ActiveScene().CreateGameObject("Canvas");
        bb::Canvas* c = canvas->AddComponent<bb::Canvas>();
        c->screenMatchMode = bb::ScreenMatchMode::Expand;
    }
    ~LayoutCheckTest() override {
        // The screen's settings are global and outlast the fixture, so a density left at 3 would
        // change the point sizes in the next test.
        bb::Screen::SetSize(1080, 1920);
        bb::Screen::SetSafeInsets({});
        bb::Screen::SetDensity(1.f);
    }
    // A widget of `size` canvas units centred at `at` (fractions of its parent).
    bb::GameObject* Widget(const char* name, Vector2 at, Vector2 size,
                           bb::GameObject* parent = nullptr) {
        bb::GameObject* go =
            bb::ActiveScene().CreateGameObject(name, (parent ? parent : canvas)->transform());
        auto* r = go->AddComponent<bb::RectTransform>();
        // With both anchors on one point, sizeDelta is the widget's whole size.
        r->anchorMin = r->anchorMax = at;
        r->sizeDelta = size;
        go->AddComponent<bb::Image>();
        return go;
    }
    // The label is a child stretched over the button, so it is checked as a widget of its own
    // under "name/Label". An empty label shows no letters and is not collected.
    bb::GameObject* Button(const char* name, Vector2 at, Vector2 size, const char* label) {
        bb::GameObject* go = Widget(name, at, size);
        go->AddComponent<bb::Button>();
        bb::GameObject* l = bb::ActiveScene().CreateGameObject("Label", go->transform());
        l->AddComponent<bb::RectTransform>()->Stretch();
        auto* t = l->AddComponent<bb::Text>();
        t->text = label;
        t->fontSize = 60;
        return go;
    }
    std::vector<std::string> Faults() { return CheckLayout(painter); }
    // Both words must stand in the same fault line. They match as substrings, so "Canvas/Play" is
    // also found in "Canvas/Play/Label".
    static bool Mentions(const std::vector<std::string>& faults, const std::string& a,
                         const std::string& b) {
        for (const std::string& f : faults)
            if (f.find(a) != std::string::npos && f.find(b) != std::string::npos)
                return true;
        return false;
    }

    bb::Runtime rt;
    bb::UiPainter painter;
    bb::GameObject* canvas = nullptr;
};

// Starts from a screen with no faults, then adds one broken widget at a time, expects its report,
// and takes it away again.
TEST_F(LayoutCheckTest, ASoundScreenPassesAndEachBreakageIsNamed) {
    Button("Play", {0.5f, 0.5f}, {440, 150}, "Play");
    Button("Shop", {0.5f, 0.3f}, {440, 150}, "Shop");
    bb::GameObject* bar = Widget("Bar", {0.5f, 0.9f}, {1080, 200});
    // Named without partners, the declaration has to cover the badge, which lies wholly inside the
    // bar.
    bar->AddComponent<bb::IntendedOverlap>();  // a strip behind the row
    Widget("Badge", {0.5f, 0.9f}, {100, 100});
    ASSERT_EQ(Faults(), std::vector<std::string>{});

    struct Case {
        const char* name;
        std::function<void()> breakIt;
        const char* fault;  // words the report must hold
        const char* also;
    };
    const Case cases[] = {
        {"two buttons on one spot",
         [&] {
             // Centred at x 594, this spans 374 to 814 and Play spans 320 to 760, so they share
             // 386 pixels across and about 112 in height.
             Button("Again", {0.55f, 0.52f}, {440, 150}, "Again");
         },
         "Canvas/Play", "Canvas/Again"},
        {"off the edge",
         [&] {
             // The centre is at x 1058.4, so the right edge reaches 1158.4, well past 1080 plus
             // the slack.
             Button("Home", {0.98f, 0.1f}, {200, 150}, "Home");
         },
         "Canvas/Home", "safe area"},
        {"a word wider than its box",
         [&] {
             Button("Narrow", {0.5f, 0.7f}, {150, 150}, "Somersault");
         },
         "Narrow/Label", "needs"},
        {"lines taller than their box",
         [&] {
             // A height of 40 is also under the 44 point touch limit, so the report holds more
             // than the expected line; any matching line satisfies the case.
             Button("Low", {0.5f, 0.7f}, {700, 40}, "Tall");
         },
         "Low/Label", "needs"},
        {"letters too small to read",
         [&] {
             bb::GameObject* fine = Button("Fine", {0.5f, 0.7f}, {440, 150}, "Print");
             // The label is the button's only child, so the front one is the text to shrink.
             fine->transform()
                 ->children()
                 .front()
                 ->gameObject()
                 ->GetComponent<bb::Text>()
                 ->fontSize = 8;  // points at one pixel a point and one canvas unit a pixel
         },
         "Fine/Label", "too small to read"},
        {"a control too small to touch",
         [&] {
             // 100 pixels at density 3 are 33.3 points, under 44. Play and Shop still pass at that
             // density, with 150 / 3 = 50 points and letters of 60 / 3 = 20.
             Button("Tiny", {0.2f, 0.7f}, {100, 100}, "");
             bb::Screen::SetDensity(3.f);
         },
         "Canvas/Tiny", "too small"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bb::GameObject* before = canvas;
        // Remembered so that the undo can remove children from the back until only the sound
        // screen's own remain. Destruction has to be immediate, as the loop waits for the list to
        // shrink.
        const std::size_t children = before->transform()->children().size();
        c.breakIt();
        const std::vector<std::string> faults = Faults();
        EXPECT_TRUE(Mentions(faults, c.fault, c.also)) << ::testing::PrintToString(faults);
        // Undo: drop what the case added and the insets.
        while (before->transform()->children().size() > children)
            rt.DestroyImmediate(before->transform()->children().back()->gameObject());
        bb::Screen::SetDensity(1.f);
        // Shows that the undo was complete, so the next case is judged on its own breakage.
        EXPECT_EQ(Faults(), std::vector<std::string>{});
    }
}

TEST_F(LayoutCheckTest, APanelOverTheScreenHidesWhatIsBelowItAndADeclarationNamesItsPartner) {
    Button("Play", {0.5f, 0.5f}, {440, 150}, "Play");
    // Created between Play and Close, so it is drawn over the first and under the second, although
    // both buttons share one spot.
    bb::GameObject* dim = Widget("Dim", {0.5f, 0.5f}, {0, 0});
    dim->GetComponent<bb::RectTransform>()->Stretch();
    Button("Close", {0.5f, 0.5f}, {440, 150}, "Close");
    EXPECT_EQ(Faults(), std::vector<std::string>{}) << "the play button is behind the panel";

    // Dim still covers the canvas and so takes part in no overlap, but it is no longer modal: Play
    // returns to the list and collides with Close.
    dim->GetComponent<bb::Image>()->raycastTarget = false;  // a tint the player taps through
    EXPECT_TRUE(Mentions(Faults(), "Canvas/Play", "Canvas/Close"));
    dim->SetActive(false);

    bb::GameObject* ring = Widget("Ring", {0.5f, 0.5f}, {200, 200});
    // The ring lies inside both buttons' boxes but names only Play. The first check below also
    // needs Play's label to be covered, since its path contains "Canvas/Play".
    ring->AddComponent<bb::IntendedOverlap>()->with.push_back(
        bb::Ref<bb::GameObject>(bb::FindGameObject("Canvas/Play")));
    std::vector<std::string> faults = Faults();
    EXPECT_FALSE(Mentions(faults, "Canvas/Play", "Canvas/Ring"));
    EXPECT_TRUE(Mentions(faults, "Canvas/Ring", "Canvas/Close"))
        << "declared over Play, not over Close";
}

TEST_F(LayoutCheckTest, TouchTargetsAreReckonedInPoints) {
    Button("Settings", {0.1f, 0.9f}, {132, 132}, "");
    // 1080 x 1920 pixels at 3 pixels per point: the canvas unit is a pixel, 132 units 44 points.
    bb::Screen::SetDensity(3.f);
    // 132 / 3 is exactly 44 points, which passes; at 3.2 the same button is 41.25 points and
    // fails.
    EXPECT_EQ(Faults(), std::vector<std::string>{});
    bb::Screen::SetDensity(3.2f);
    EXPECT_TRUE(Mentions(Faults(), "Canvas/Settings", "too small"));
}

}  // namespace
