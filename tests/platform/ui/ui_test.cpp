// Interface widgets: layout, the joystick, pointer routing, sliders, toggles, texts, floating
// texts.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/core/log.h"
#include "platform/core/runtime.h"
#include "platform/input/input_system.h"
#include "platform/render/screen.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/floating_text.h"
#include "platform/ui/image.h"
#include "platform/ui/joystick.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "platform/ui/toggle.h"
#include "platform/ui/ui_input.h"

namespace bb {
namespace {

// Drives the interface widgets with synthetic input and reads their state back. The fixture joins
// an input system, a pointer router and a canvas to one Runtime; a test builds widgets under the
// canvas, queues touches, mouse moves or keys on the feed, then ticks so that the router can hand
// them to a widget. Layout, slider and rich text checks mostly call the objects directly and need
// no tick. Screen size and time scale are set through static calls, so a test that changes them
// has to put them back. The tests outside the fixture create a Runtime of their own before they
// use the active scene.
constexpr float kEps = 1e-4f;

// Tolerates 1e-3 per component, looser than kEps, because coordinates run into the thousands,
// where a float's own rounding is already about 1e-4.
void ExpectRect(const Rect& got, const Rect& want) {
    EXPECT_NEAR(got.x, want.x, 1e-3f);
    EXPECT_NEAR(got.y, want.y, 1e-3f);
    EXPECT_NEAR(got.width, want.width, 1e-3f);
    EXPECT_NEAR(got.height, want.height, 1e-3f);
}

// A runtime with input and interface routing, and a canvas at the reference resolution.
class UiTest : public ::testing::Test {
protected:
    // Input is added ahead of the interface router that is built on it. The canvas goes into the
    // active scene, which the Runtime member has to be alive for.
    UiTest() {
        rt.AddSystem(&input);
        rt.AddSystem(&ui);
        canvasObject = ActiveScene().CreateGameObject("Canvas");
        canvas = canvasObject->AddComponent<Canvas>();
    }
    // The screen size outlives the fixture, so a test that ran at 540 x 960 would otherwise shift
    // the coordinates of the next one. The systems leave the runtime in the reverse order of
    // joining.
    ~UiTest() override {
        Screen::SetSize(1080, 1920);
        rt.RemoveSystem(&ui);
        rt.RemoveSystem(&input);
    }
    // Anchors are fractions of the parent, with (0, 0) at its lower-left corner. The size is added
    // to the span between the anchors, so it is the plain size when both anchors are equal and a
    // margin when they differ. The position offsets the pivot from the anchor point.
    RectTransform* Element(const std::string& name, Transform* parent, Vector2 anchorMin,
                           Vector2 anchorMax, Vector2 pivot, Vector2 size, Vector2 position) {
        GameObject* go = ActiveScene().CreateGameObject(name, parent);
        auto* r = go->AddComponent<RectTransform>();
        r->anchorMin = anchorMin;
        r->anchorMax = anchorMax;
        r->pivot = pivot;
        r->sizeDelta = size;
        r->SetAnchoredPosition(position);
        return r;
    }
    // Directly under the canvas at 1080 x 1920, position (0, 0) puts the centre at (540, 960); the
    // pixel coordinates used in the tests below rely on that.
    RectTransform* Centered(const std::string& name, Transform* parent, Vector2 size,
                            Vector2 position = {0.f, 0.f}) {
        return Element(name, parent, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, size, position);
    }
    // A full-screen floating joystick with a 200-unit background and a handle.
    Joystick* MakeJoystick() {
        RectTransform* zone = Element("Joystick", canvasObject->transform(), {0.f, 0.f}, {1.f, 1.f},
                                      {0.5f, 0.5f}, {0.f, 0.f}, {0.f, 0.f});
        RectTransform* bg = Centered("Background", zone->transform(), {200.f, 200.f});
        RectTransform* handle = Centered("Handle", bg->transform(), {80.f, 80.f});
        auto* stick = zone->gameObject()->AddComponent<Joystick>();
        // Half the background's width is the drag radius, so at the reference resolution 100
        // pixels of drag is full deflection.
        stick->background = bg;
        stick->handle = handle;
        return stick;
    }
    // A 300 x 120 button centred at (540, 160) on the screen, drawn after (above) the joystick.
    Button* MakeButton(int* clicks) {
        // The button covers x 390 to 690 and y 100 to 220; the press and release points in the
        // tests are chosen against these edges.
        RectTransform* r = Element("Button", canvasObject->transform(), {0.5f, 0.f}, {0.5f, 0.f},
                                   {0.5f, 0.5f}, {300.f, 120.f}, {0.f, 160.f});
        r->gameObject()->AddComponent<Image>();
        auto* b = r->gameObject()->AddComponent<Button>();
        // The listener keeps the pointer, so the caller's counter has to outlive every click on
        // this button.
        b->onClick.AddListener([clicks] { ++*clicks; });
        return b;
    }
    // Advances 0.02 s. Tests call it after each step of a gesture, so a press, a move and a
    // release are seen in separate frames.
    void Frame() { rt.Tick(0.02f); }

    // Declaration order matters: ui and feed are both initialised from input, so input comes
    // first. Members are destroyed in reverse, so the runtime goes before the systems it was
    // given.
    InputSystem input;
    UiInput ui{input};
    Runtime rt;
    InputFeed& feed = input.feed();
    GameObject* canvasObject = nullptr;
    Canvas* canvas = nullptr;
};

// A match of 0 takes the width ratio, 1 the height ratio, and 0.5 their geometric mean. For 1080 x
// 2400 the ratios are 1 and 1.25, giving sqrt(1.25). For 2160 x 960 they are 2 and 0.5, which
// cancel to 1, where a plain average would give 1.25.
TEST_F(UiTest, CanvasScaleFollowsTheScreen) {
    struct Case {
        int w, h;
        float match;
        float scale;
    };
    const Case cases[] = {
        {1080, 1920, 0.5f, 1.f},
        {540, 960, 0.5f, 0.5f},
        {1080, 2400, 0.f, 1.f},
        {1080, 2400, 1.f, 1.25f},
        {1080, 2400, 0.5f, std::sqrt(1.25f)},
        {2160, 960, 0.5f, 1.f},  // twice as wide, half as high
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        Screen::SetSize(c.w, c.h);
        canvas->matchWidthOrHeight = c.match;
        EXPECT_NEAR(canvas->scaleFactor(), c.scale, kEps);
        // The canvas size is in units, not pixels: 540 pixels at scale 0.5 are still 1080 units
        // wide.
        EXPECT_NEAR(canvas->size().x, static_cast<float>(c.w) / c.scale, 1e-2f);
    }
}

TEST_F(UiTest, RectTransformPlacesByAnchorsPivotAndSize) {
    struct Case {
        const char* name;
        Vector2 anchorMin, anchorMax, pivot, size, position;
        Rect canvasRect;
    };
    // In the corner case the anchor is (1080, 1920), the offset puts the pivot at (1070, 1900),
    // and taking off the size of 200 x 100 leaves (870, 1800). In the stretched case the anchors
    // span 1080 x 1920 and the size of -40 shrinks that to 1040 x 1880, centred.
    const Case cases[] = {
        {"centred",
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {100, 50},
         {0, 0},
         {490, 935, 100, 50}},
        {"top-right corner, pivot at its corner",
         {1, 1},
         {1, 1},
         {1, 1},
         {200, 100},
         {-10, -20},
         {870, 1800, 200, 100}},
        {"stretched with a margin",
         {0, 0},
         {1, 1},
         {0.5f, 0.5f},
         {-40, -40},
         {0, 0},
         {20, 20, 1040, 1880}},
        {"bottom strip", {0, 0}, {1, 0}, {0.5f, 0}, {0, 300}, {0, 50}, {0, 50, 1080, 300}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RectTransform* r = Element(c.name, canvasObject->transform(), c.anchorMin, c.anchorMax,
                                   c.pivot, c.size, c.position);
        ExpectRect(r->CanvasRect(), c.canvasRect);
        Screen::SetSize(540, 960);  // half the reference: the same layout at half the pixels
        const Rect& w = c.canvasRect;
        ExpectRect(r->ScreenRect(), {w.x / 2, w.y / 2, w.width / 2, w.height / 2});
        // The rect in canvas units must not change with the pixel size; only the screen rect is
        // scaled.
        ExpectRect(r->CanvasRect(), c.canvasRect);
        // Back to the reference size, since the next case checks its canvas rect before setting a
        // size.
        Screen::SetSize(1080, 1920);
    }
}

TEST_F(UiTest, NestedRectsFollowTheParentsScaleAndPosition) {
    RectTransform* panel = Centered("Panel", canvasObject->transform(), {400, 400}, {100, 0});
    panel->transform()->SetLocalScale({2.f, 2.f, 1.f});
    RectTransform* child =
        Element("Child", panel->transform(), {0, 0}, {0, 0}, {0, 0}, {50, 50}, {10, 10});
    // The panel spans 240…1040 x 560…1360 when scaled about its centre (640, 960).
    ExpectRect(panel->CanvasRect(), {240, 560, 800, 800});
    // The parent's scale applies to both offset and size: 240 + 10 * 2 = 260, 560 + 10 * 2 = 580,
    // and 50 * 2 = 100.
    ExpectRect(child->CanvasRect(), {260, 580, 100, 100});
    EXPECT_TRUE(child->Contains({300, 600}));
    // x = 250 lies inside the panel but left of the child, which starts at 260, so the hit area is
    // the child's own rect.
    EXPECT_FALSE(child->Contains({250, 600}));
    child->SetScreenPosition({700, 900});  // moves its pivot (its lower-left corner) there
    ExpectRect(child->CanvasRect(), {700, 900, 100, 100});
    // The point is 50 pixels right of the pivot at 700, and the panel's scale of 2 halves that to
    // 25 local units.
    EXPECT_NEAR(child->ScreenToLocal({750, 950}).x, 25.f, kEps);
}

TEST_F(UiTest, JoystickDeflectionIsClampedAndDeadZoned) {
    struct Case {
        const char* name;
        float deadZone;
        JoystickAxes axes;
        Vector2 drag;  // from the press point, screen pixels (radius 100)
        Vector2 expected;
    };
    // The rim clamps the length, not each axis: (-300, 400) is 500 long and becomes (-0.6, 0.8),
    // where clamping per axis would give (-1, 1). The dead zone is only a cut-off and the rest is
    // not rescaled, so 25 pixels with a zone of 0.2 still reads 0.25.
    const Case cases[] = {
        {"half way", 0.f, JoystickAxes::Both, {50, 0}, {0.5f, 0}},
        {"beyond the rim", 0.f, JoystickAxes::Both, {300, 0}, {1, 0}},
        {"diagonal beyond the rim keeps its direction",
         0.f,
         JoystickAxes::Both,
         {-300, 400},
         {-0.6f, 0.8f}},
        {"inside the dead zone", 0.2f, JoystickAxes::Both, {15, 0}, {0, 0}},
        {"past the dead zone", 0.2f, JoystickAxes::Both, {25, 0}, {0.25f, 0}},
        {"horizontal only", 0.f, JoystickAxes::Horizontal, {30, -40}, {0.3f, 0}},
        {"vertical only", 0.f, JoystickAxes::Vertical, {30, -40}, {0, -0.4f}},
    };
    Joystick* stick = MakeJoystick();
    // Keys can also move the stick, so they are switched off to leave the drag as the one source.
    stick->keyboardInput = false;
    Frame();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        stick->deadZone = c.deadZone;
        stick->axisOptions = c.axes;
        const Vector2 start{600.f, 900.f};
        feed.TouchDown(0, start);
        Frame();
        // A floating stick takes the press point as its centre, so a press without a move is no
        // deflection.
        EXPECT_EQ(stick->Direction(), Vector2(0.f));
        feed.TouchMove(0, start + c.drag);
        Frame();
        EXPECT_NEAR(stick->Horizontal(), c.expected.x, kEps);
        EXPECT_NEAR(stick->Vertical(), c.expected.y, kEps);
        EXPECT_LE(glm::length(stick->Direction()), 1.f + kEps);
        feed.TouchUp(0, start + c.drag);
        Frame();
        // Release has to return the stick to zero, which also lets the next case start from rest
        // with new settings.
        EXPECT_EQ(stick->Direction(), Vector2(0.f));
    }
}

TEST_F(UiTest, FloatingJoystickAppearsUnderTheThumb) {
    Joystick* stick = MakeJoystick();
    stick->keyboardInput = false;
    RectTransform* bg = stick->background.get();
    Frame();
    EXPECT_FALSE(bg->gameObject()->activeSelf()) << "hidden until pressed";
    // Touch id 4 is used without any lower id being down, so the stick must follow the id it was
    // pressed with and not assume 0.
    feed.TouchDown(4, {300.f, 700.f});
    Frame();
    EXPECT_TRUE(bg->gameObject()->activeSelf());
    EXPECT_NEAR(bg->screenPosition().x, 300.f, kEps);
    EXPECT_NEAR(bg->screenPosition().y, 700.f, kEps);
    feed.TouchMove(4, {300.f, 760.f});
    Frame();
    // A drag of 60 pixels over the radius of 100 gives 0.6.
    EXPECT_NEAR(stick->Vertical(), 0.6f, kEps);
    EXPECT_NEAR(stick->handle->anchoredPosition().y, 60.f, kEps) << "the handle follows";
    feed.TouchUp(4, {300.f, 760.f});
    Frame();
    EXPECT_FALSE(bg->gameObject()->activeSelf());
    EXPECT_EQ(stick->handle->anchoredPosition(), Vector2(0.f));

    // A fixed stick measures from its background's centre, wherever the press lands.
    stick->floating = false;
    // The release above hid the background and the press had moved it, so both are undone by hand
    // before the fixed stick is tried.
    bg->gameObject()->SetActive(true);
    bg->SetAnchoredPosition({0.f, 0.f});  // centred on the screen
    // The press is 50 pixels right of the centre at 540, so a fixed stick deflects by 0.5 at once,
    // with no move needed.
    feed.TouchDown(4, {590.f, 960.f});
    Frame();
    EXPECT_NEAR(stick->Horizontal(), 0.5f, kEps);
}

TEST_F(UiTest, ScaledScreenMeasuresDeflectionInBackgroundRadii) {
    Screen::SetSize(540, 960);  // the 200-unit background is 100 pixels wide
    Joystick* stick = MakeJoystick();
    stick->keyboardInput = false;
    Frame();
    feed.MouseDown(0, {200.f, 300.f});
    Frame();
    // 25 pixels over a radius of 50 pixels gives 0.5; measured in canvas units without the scale
    // it would read 0.25.
    feed.MouseMove({225.f, 300.f});
    Frame();
    EXPECT_NEAR(stick->Horizontal(), 0.5f, kEps);
}

TEST_F(UiTest, ButtonPressBeatsTheJoystick) {
    Joystick* stick = MakeJoystick();
    stick->keyboardInput = false;
    int clicks = 0;
    // The button is created after the stick and so lies on top of it; the full-screen stick also
    // covers this point, and creation order decides who gets the press.
    Button* button = MakeButton(&clicks);
    Frame();

    // On the button: the button is held and clicks on release; the stick stays at rest.
    feed.TouchDown(0, {540.f, 160.f});
    Frame();
    EXPECT_TRUE(button->isPressed());
    EXPECT_TRUE(ui.IsPointerOverUi(0));
    // Still inside the button, so the release counts as a click. If the move leaked to the stick,
    // it would read about 0.6 to the right.
    feed.TouchMove(0, {600.f, 180.f});
    Frame();
    EXPECT_EQ(stick->Direction(), Vector2(0.f));
    EXPECT_FALSE(stick->isPressed());
    feed.TouchUp(0, {600.f, 180.f});
    Frame();
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(button->isPressed());

    // Elsewhere: the stick moves and the button is not clicked.
    feed.TouchDown(1, {540.f, 1000.f});
    Frame();
    feed.TouchMove(1, {590.f, 1000.f});
    Frame();
    EXPECT_NEAR(stick->Horizontal(), 0.5f, kEps);
    EXPECT_FALSE(button->isPressed());
    feed.TouchUp(1, {590.f, 1000.f});
    Frame();
    EXPECT_EQ(clicks, 1);
}

TEST_F(UiTest, ButtonClicksOnlyWhenReleasedOverItAndUsable) {
    Joystick* stick = MakeJoystick();
    int clicks = 0;
    Button* button = MakeButton(&clicks);
    Frame();
    // Dragged off before letting go: no click.
    feed.MouseDown(0, {540.f, 160.f});
    Frame();
    // The release carries its own position, y = 600, far above the button's top edge at 220, so no
    // move event is needed to leave it.
    feed.MouseUp(0, {540.f, 600.f});
    Frame();
    EXPECT_EQ(clicks, 0);
    // A cancelled touch: no click.
    feed.TouchDown(2, {540.f, 160.f});
    Frame();
    feed.TouchCancel(2);
    Frame();
    EXPECT_EQ(clicks, 0);
    // Not interactable: no click, and the press still does not reach the stick.
    button->SetInteractable(false);
    feed.TouchDown(3, {540.f, 160.f});
    Frame();
    feed.TouchMove(3, {600.f, 160.f});
    Frame();
    EXPECT_FALSE(stick->isPressed());
    feed.TouchUp(3, {600.f, 160.f});
    Frame();
    EXPECT_EQ(clicks, 0);
    // Click reports whether it went through, and it refuses from a script just as it does from a
    // pointer.
    EXPECT_FALSE(button->Click());
    button->SetInteractable(true);
    EXPECT_TRUE(button->Click());
    EXPECT_EQ(clicks, 1);
    // A hidden button lets the press through to the stick.
    button->gameObject()->SetActive(false);
    feed.TouchDown(4, {540.f, 160.f});
    Frame();
    EXPECT_TRUE(stick->isPressed());
    EXPECT_FALSE(button->Click());
}

TEST_F(UiTest, PressesOutsideTheInterfaceAreLeftToTheWorld) {
    // The strip spans the full width from y = 0 to 200, so the touch at y = 100 hits it and the
    // one at y = 1000 meets nothing but the bare canvas.
    Element("Panel", canvasObject->transform(), {0, 0}, {1, 0}, {0.5f, 0}, {0, 200}, {0, 0})
        ->gameObject()
        ->AddComponent<Image>();
    Frame();
    feed.TouchDown(0, {500.f, 100.f});
    feed.TouchDown(1, {500.f, 1000.f});
    Frame();
    EXPECT_TRUE(ui.IsPointerOverUi(0)) << "an image swallows the press";
    EXPECT_FALSE(ui.IsPointerOverUi(1));
    canvas->SetEnabled(false);
    // HitTest is asked directly, with no tick in between, so disabling the canvas has to take
    // effect at once.
    EXPECT_EQ(ui.HitTest({500.f, 100.f}), nullptr) << "a disabled canvas takes nothing";
}

// Priority is thumb, then script, then keys. The lower sources are kept and not cleared, so each
// shows again when the one above it lets go.
TEST_F(UiTest, KeyboardAndScriptDriveTheStickWhenNoThumbDoes) {
    Joystick* stick = MakeJoystick();
    Frame();
    // The two keys come from different sets, letters and arrows, and combine to (1, 1), which is
    // scaled to length 1 and so reads sqrt(0.5) on each axis. They stay held to the end of the
    // test.
    feed.PressKey(Key::D);
    feed.PressKey(Key::UpArrow);
    Frame();
    EXPECT_NEAR(stick->Horizontal(), std::sqrt(0.5f), kEps);
    EXPECT_NEAR(stick->Vertical(), std::sqrt(0.5f), kEps);
    // The script's pair replaces the keys on both axes: vertical reads 0 although the up arrow is
    // still held.
    stick->SetAxes(-3.f, 0.f);  // a script wins over the keys, clamped like a drag
    EXPECT_EQ(stick->Direction(), Vector2(-1.f, 0.f));
    feed.TouchDown(0, {500.f, 500.f});
    Frame();
    feed.TouchMove(0, {500.f, 450.f});
    Frame();
    EXPECT_NEAR(stick->Vertical(), -0.5f, kEps) << "a thumb wins over both";
    feed.TouchUp(0, {500.f, 450.f});
    Frame();
    // The script's axes were set once and survive the drag, so releasing the thumb brings them
    // back without another call.
    EXPECT_EQ(stick->Direction(), Vector2(-1.f, 0.f));
    // Zero axes mean that the script gives up control, not that it holds the stick at rest.
    stick->SetAxes(0.f, 0.f);
    EXPECT_NEAR(stick->Horizontal(), std::sqrt(0.5f), kEps) << "back to the keys";
    stick->SetEnabled(false);
    // Disabling beats held keys too: both are still down here.
    EXPECT_EQ(stick->Direction(), Vector2(0.f));
}

TEST_F(UiTest, SliderClampsRoundsAndNotifiesChanges) {
    struct Case {
        const char* name;
        float min, max;
        bool whole;
        float set;
        float expected;
    };
    // Halves go to the even neighbour, so 2.5 becomes 2 and not 3. The NaN case uses a minimum of
    // 1 so that falling back to the minimum can be told from falling back to zero.
    const Case cases[] = {
        {"inside", 0, 10, false, 2.5f, 2.5f},
        {"above", 0, 10, false, 12, 10},
        {"below", 0, 10, false, -1, 0},
        {"whole numbers round", 0, 10, true, 2.6f, 3},
        {"whole numbers round halves to even", 0, 10, true, 2.5f, 2},
        {"whole numbers still clamp", 0, 10, true, 10.6f, 10},
        {"NaN reads as the minimum", 1, 5, false, NAN, 1},
    };
    GameObject* go = ActiveScene().CreateGameObject("Slider", canvasObject->transform());
    auto* slider = go->AddComponent<Slider>();
    std::vector<float> heard;
    slider->onValueChanged.AddListener([&](const float& v) { heard.push_back(v); });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The limits are written as plain fields, which does not clamp or notify as SetMaxValue
        // does; the quiet reset below then brings the value into the new range.
        slider->minValue = c.min;
        slider->maxValue = c.max;
        slider->wholeNumbers = c.whole;
        slider->SetValueWithoutNotify(c.min);
        heard.clear();
        slider->SetValue(c.set);
        EXPECT_EQ(slider->value(), c.expected);
        // Each case starts at its minimum, so one that ends there has changed nothing and must
        // stay silent; the others notify exactly once, with the clamped and rounded value rather
        // than the one passed in.
        EXPECT_EQ(heard,
                  c.expected == c.min ? std::vector<float>{} : std::vector<float>{c.expected});
    }
    // The same value again tells no one; narrowing the range clamps and tells.
    slider->minValue = 0;
    slider->maxValue = 10;
    slider->wholeNumbers = false;
    slider->SetValue(8);
    heard.clear();
    slider->SetValue(8);
    EXPECT_TRUE(heard.empty());
    // 8 no longer fits a maximum of 5, so the value drops to 5 and listeners hear of it although
    // SetValue was not called.
    slider->SetMaxValue(5);
    EXPECT_EQ(slider->value(), 5);
    EXPECT_EQ(heard, std::vector<float>{5});
    EXPECT_NEAR(slider->normalizedValue(), 1.f, kEps);
    // A value stored quietly before its range (as a loader may do) reads clamped.
    slider->SetValueWithoutNotify(40);
    // The stored 40 survives while the maximum is 5 and shows once the range reaches 50; clamping
    // at the time of storing would have lost it and left 5.
    slider->SetMaxValue(50);
    EXPECT_EQ(slider->value(), 40);
}

TEST_F(UiTest, SliderFollowsADrag) {
    RectTransform* r = Centered("Bar", canvasObject->transform(), {400, 40});  // x 340…740
    auto* slider = r->gameObject()->AddComponent<Slider>();
    slider->maxValue = 100;
    Frame();
    // The press alone sets the value: (440 - 340) / 400 is a quarter of the bar, hence 25 of 100.
    feed.MouseDown(0, {440.f, 960.f});
    Frame();
    EXPECT_NEAR(slider->value(), 25.f, 1e-3f);
    // 900 is beyond the bar's right end at 740, yet the slider keeps following the pointer it was
    // pressed with and clamps to 100.
    feed.MouseMove({900.f, 960.f});
    Frame();
    EXPECT_NEAR(slider->value(), 100.f, 1e-3f);
    feed.MouseUp(0, {900.f, 960.f});
    Frame();
    slider->interactable = false;
    // A press at the left end would set the value to 0, so staying at 100 shows that it was
    // ignored.
    feed.MouseDown(0, {340.f, 960.f});
    Frame();
    EXPECT_NEAR(slider->value(), 100.f, 1e-3f);
}

TEST_F(UiTest, ToggleFlipsOnClick) {
    RectTransform* r = Centered("Toggle", canvasObject->transform(), {100, 100});
    auto* toggle = r->gameObject()->AddComponent<Toggle>();
    std::vector<bool> heard;
    toggle->onValueChanged.AddListener([&](const bool& v) { heard.push_back(v); });
    Frame();
    feed.TouchDown(0, {540.f, 960.f});
    Frame();
    feed.TouchUp(0, {540.f, 960.f});
    Frame();
    EXPECT_FALSE(toggle->isOn());
    // The click already turned the toggle off, so setting it to false again must not notify. That
    // is why two entries are heard, not three.
    toggle->SetIsOn(false);
    toggle->Click();
    EXPECT_EQ(heard, (std::vector<bool>{false, true}));
}

TEST(RichText, SplitsIntoStyledRuns) {
    const Color white = Color::White();
    const Color red{1, 0, 0, 1};
    // The colour name green stands for a half-bright 128, not 255, and the runs are compared
    // exactly.
    const Color green{0, 128.f / 255.f, 0, 1};
    struct Case {
        const char* markup;
        std::vector<TextRun> runs;
    };
    // White and 20 are the base style outside any tag. Nested tags add up, so the italic part is
    // still bold. An unclosed tag holds to the end of the text, while unknown or unmatched tags
    // stay as literal text and do not split the run.
    const std::vector<Case> cases = {
        {"plain", {{"plain", white, 20}}},
        {"<color=red>Failed</color> to load", {{"Failed", red, 20}, {" to load", white, 20}}},
        {"<color=#ff0000>x</color><color=green>y</color>", {{"x", red, 20}, {"y", green, 20}}},
        {"<b>bold <i>both</i></b>", {{"bold ", white, 20, true}, {"both", white, 20, true, true}}},
        {"<size=40>big</size>", {{"big", white, 40}}},
        {"a < b > c", {{"a < b > c", white, 20}}},
        {"</color>stray <color=nope>x", {{"</color>stray <color=nope>x", white, 20}}},
        {"<color=red>open", {{"open", red, 20}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.markup);
        EXPECT_EQ(ParseRichText(c.markup, white, 20), c.runs);
    }
    Runtime rt;
    auto* text = ActiveScene().CreateGameObject("Label")->AddComponent<Text>();
    text->SetText("<color=green>Signed in</color> as Sam");
    EXPECT_EQ(text->PlainText(), "Signed in as Sam");
    // Turning markup off shows the tags again, so the label has to keep its source text and not
    // just the parsed runs.
    text->richText = false;
    EXPECT_EQ(text->PlainText(), "<color=green>Signed in</color> as Sam");
    // The last two digits are alpha: hex 80 is 128.
    EXPECT_EQ(ParseColor("#00ff0080")->a, 128.f / 255.f);
}

TEST(ImageFill, IsClampedToTheUnitRange) {
    Runtime rt;
    auto* image = ActiveScene().CreateGameObject("Bar")->AddComponent<Image>();
    // NaN needs its own rule, as every comparison with it is false and an ordinary clamp would let
    // it through; here it becomes 0.
    for (auto [set, expected] : std::vector<std::pair<float, float>>{
             {0.25f, 0.25f}, {-1.f, 0.f}, {3.f, 1.f}, {NAN, 0.f}}) {
        image->SetFillAmount(set);
        EXPECT_EQ(image->fillAmount(), expected);
    }
    EXPECT_EQ(image->spriteName(), "");
}

TEST(FloatingTexts, RiseAndVanishAfterTheirLifetime) {
    Runtime rt;
    GameObject* go = ActiveScene().CreateGameObject("Damage");
    auto* display = go->AddComponent<FloatingTextDisplay>();
    GameObject* anchor = ActiveScene().CreateGameObject("Anchor");
    anchor->transform()->SetPosition({5.f, 0.f, 5.f});
    display->Show("-1", Vector3{1.f, 2.f, 3.f});
    display->Show("+1", *anchor->transform(), "critical");
    ASSERT_EQ(display->popCount(), 2);
    EXPECT_EQ(display->pops()[1].style, "critical");
    // The speed is read from the style, so retuning the default style does not break the height
    // check below.
    const float rise = display->FindStyle("default")->riseSpeed;

    for (int i = 0; i < 25; ++i) rt.Tick(0.02f);  // 0.5 s
    anchor->transform()->SetPosition({6.f, 0.f, 5.f});
    // The 26th tick lets the pop pick up the moved anchor and brings its age to 0.52 s, the figure
    // used in the height check.
    rt.Tick(0.02f);
    ASSERT_EQ(display->popCount(), 2);
    EXPECT_NEAR(display->pops()[0].position.y, 2.f + rise * 0.52f, 1e-3f);
    EXPECT_NEAR(display->pops()[1].position.x, 6.f, kEps) << "anchored pops follow";
    // The anchored pop outlives its target, so it must fall back on the last position it saw and
    // not reach for the destroyed transform.
    rt.Destroy(anchor);
    for (int i = 0; i < 25; ++i) rt.Tick(0.02f);  // 1.02 s: the default pop (1 s) is gone
    ASSERT_EQ(display->popCount(), 1);
    // With the default pop removed, the anchored one moves from index 1 to index 0.
    EXPECT_EQ(display->pops()[0].text, "+1");
    EXPECT_NEAR(display->pops()[0].position.x, 6.f, kEps) << "stays where its anchor was";
    // These ticks bring the total to 61, or 1.22 s; the critical style lasts longer than the
    // default one, so it needs the extra time.
    for (int i = 0; i < 10; ++i) rt.Tick(0.02f);  // past 1.2 s
    EXPECT_EQ(display->popCount(), 0);

    LogCapture log;
    // An unknown style still shows the text, in the default style, and leaves a message in the
    // log.
    display->Show("?", Vector3{0.f}, "giant");
    EXPECT_EQ(display->pops()[0].style, "default");
    EXPECT_TRUE(log.Contains("no style 'giant'"));
}

TEST(FloatingTexts, StandStillWhileGameTimeIsPaused) {
    Runtime rt;
    auto* display = ActiveScene().CreateGameObject("Damage")->AddComponent<FloatingTextDisplay>();
    display->Show("+1", Vector3{0.f});
    Time::SetTimeScale(0.f);
    // 100 ticks make 2 s of unscaled time, twice the default lifetime, so a pop that aged by real
    // time would be gone.
    for (int i = 0; i < 100; ++i) rt.Tick(0.02f);
    EXPECT_EQ(display->popCount(), 1);
    Time::SetTimeScale(1.f);
    // 51 ticks make 1.02 s. The full lifetime is still to run, because none of it was used up
    // during the pause.
    for (int i = 0; i < 51; ++i) rt.Tick(0.02f);
    EXPECT_EQ(display->popCount(), 0);
}

}  // namespace
}  // namespace bb
