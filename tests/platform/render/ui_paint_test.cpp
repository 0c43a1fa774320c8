// Drawing the interface: canvas layout scaled to the target, texts with colour markup, partial
// fills, press feedback, floating texts, and pictures chosen by sprite name. The drawn cases
// render offscreen and are skipped with the reason when this machine has no EGL device.
#include <gtest/gtest.h>

#include "platform/core/runtime.h"
#include "platform/render/camera.h"
#include "platform/render/render_system.h"
#include "platform/render/screen.h"
#include "platform/render/ui_painter.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/floating_text.h"
#include "platform/ui/image.h"
#include "platform/ui/joystick.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"

namespace bb {
namespace {

// Draws canvases offscreen and checks single pixels of the result. The fixture sets a 1080 × 1920
// screen, a black camera and a canvas; tests add rectangles with Element and take a picture with
// Draw. The picture is half the screen's size, so a canvas or screen coordinate is halved to find
// its pixel, and y counts upwards in both. Pointer events use screen pixels, not picture pixels.
// The last test needs no device: it inspects the vertices that a UiPainter puts in a list.
constexpr int kW = 540, kH = 960;  // half the 1080 × 1920 reference
const Color kBackground{0.f, 0.f, 0.f, 1.f};

// The limit of 0.02 is about 5 steps of 255, which lets rounding pass but not a faint shape. Alpha
// is ignored.
bool IsBackground(const Color& c) {
    return c.r < 0.02f && c.g < 0.02f && c.b < 0.02f;
}

class UiPaintTest : public ::testing::Test {
protected:
    UiPaintTest() {
        Screen::SetSize(1080, 1920);
        GameObject* cam = ActiveScene().CreateGameObject("Camera");
        cam->transform()->SetPosition({0, 0, -10});
        camera = cam->AddComponent<Camera>();
        camera->SetBackgroundColor(kBackground);
        canvas = ActiveScene().CreateGameObject("Canvas");
        canvas->AddComponent<Canvas>();
    }
    // A rectangle with its lower-left corner at `corner` (canvas units from the lower-left).
    RectTransform* Element(const Vector2& corner, const Vector2& size) {
        // The new object is a child of the canvas, which makes it part of the canvas's layout.
        GameObject* go = ActiveScene().CreateGameObject("element", canvas->transform());
        auto* r = go->AddComponent<RectTransform>();
        // With both anchors on one point the parent's size adds nothing, so sizeDelta is the size
        // itself. With the pivot in the lower-left corner, the anchored position is that corner.
        r->anchorMin = r->anchorMax = {0.f, 0.f};
        r->pivot = {0.f, 0.f};
        r->sizeDelta = size;
        r->SetAnchoredPosition(corner);
        return r;
    }
    // Returns an empty bitmap and keeps the reason when nothing could be rendered. The tests must
    // do the skipping themselves, because GTEST_SKIP only returns from the function it stands in.
    Bitmap Draw() {
        std::string error;
        Bitmap image = render.Capture(kW, kH, &error);
        if (image.empty())
            skipReason = error;
        return image;
    }
    Runtime rt;
    RenderSystem render;
    Camera* camera = nullptr;
    GameObject* canvas = nullptr;
    std::string skipReason;
};

TEST_F(UiPaintTest, ImagesLandOnTheirRectsScaledFromTheReferenceResolution) {
    // Canvas 100 to 300 on both axes becomes pixels 50 to 150. The samples below stay two or three
    // pixels away from the edges, so the exact treatment of an edge pixel doesn't matter.
    Element({100, 100}, {200, 200})->gameObject()->AddComponent<Image>()->color = {1, 0, 0, 1};
    Bitmap image = Draw();
    if (image.empty())
        GTEST_SKIP() << skipReason;
    EXPECT_GT(image.PixelAt(100, 100).r, 0.98f) << "canvas (200, 200) is pixel (100, 100)";
    EXPECT_GT(image.PixelAt(52, 148).r, 0.98f) << "just inside the corners";
    EXPECT_TRUE(IsBackground(image.PixelAt(47, 100))) << "left of canvas x 100";
    EXPECT_TRUE(IsBackground(image.PixelAt(100, 153))) << "above canvas y 300";
}

TEST_F(UiPaintTest, TextDrawsItsGlyphsInTheMarkupColours) {
    RectTransform* r = Element({40, 800}, {1000, 300});
    auto* text = r->gameObject()->AddComponent<Text>();
    // The spaces push the two pairs of letters apart, so that each lies in its own half of the
    // picture. The tags must not be drawn or take up room.
    text->text = "<color=#ff0000>HH</color>    HH";
    text->fontSize = 200;
    text->color = Color::White();
    Bitmap image = Draw();
    if (image.empty())
        GTEST_SKIP() << skipReason;
    int red = 0, white = 0, outside = 0;
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            Color c = image.PixelAt(x, y);
            // The text's rectangle in picture pixels: canvas x 40 to 1040 and y 800 to 1100,
            // halved.
            bool inRect = x >= 20 && x < 520 && y >= 400 && y < 550;
            // Only nearly pure colours are counted. Pixels on the edge of a glyph blend with the
            // black background and fall in neither group; inside the rectangle they are let
            // through.
            if (c.r > 0.9f && c.g < 0.1f)
                (x < kW / 2 ? red : outside) += 1;
            // A white pixel in the left half counts as an error, just as a red one in the right
            // half does: the colour must change exactly where the tag closes.
            if (c.r > 0.9f && c.g > 0.9f && c.b > 0.9f)
                (x >= kW / 2 ? white : outside) += 1;
            if (!inRect && !IsBackground(c))
                ++outside;
        }
    EXPECT_GT(red, 800) << "the red letters on the left";
    EXPECT_GT(white, 800) << "the white letters on the right";
    EXPECT_EQ(outside, 0) << "nothing outside the text's rectangle or in the wrong colour";
}

TEST_F(UiPaintTest, FilledImagesAndSlidersShowTheirFraction) {
    auto* bar = Element({100, 100}, {800, 100})->gameObject()->AddComponent<Image>();
    bar->color = {0, 0, 1, 1};
    bar->type = ImageType::Filled;
    bar->fillMethod = FillMethod::Horizontal;
    bar->SetFillAmount(0.25f);
    auto* slider = Element({100, 400}, {800, 60})->gameObject()->AddComponent<Slider>();
    slider->SetValueWithoutNotify(0.25f);
    slider->interactable = false;
    Bitmap image = Draw();
    if (image.empty())
        GTEST_SKIP() << skipReason;
    // Pixel x = canvas x / 2: the bar spans 50–450, its fill 50–150.
    EXPECT_GT(image.PixelAt(100, 75).b, 0.98f);
    EXPECT_TRUE(IsBackground(image.PixelAt(300, 75)));
    // The slider covers y 200 to 230, so 215 is its middle row. A quarter of its 400 pixels ends
    // the fill at x 150: 90 is well inside and 300 well past it.
    Color filled = image.PixelAt(90, 215), empty = image.PixelAt(300, 215);
    EXPECT_GT(filled.g, filled.r + 0.15f) << "the slider's fill is green";
    EXPECT_FALSE(IsBackground(empty)) << "the track shows past the value";
    EXPECT_LT(empty.g, filled.g);
}

// A slider with a fill picture of its own (the usual HUD bar: a background image, a child
// image stretched over it) shows the value through that picture's width, in every direction.
TEST_F(UiPaintTest, ASliderSizesItsFillPictureToTheValue) {
    struct Case {
        SliderDirection direction;
        float value;            // of 0–3
        int firstLit, lastLit;  // pixel columns the red fill spans (the bar spans 50–450)
    };
    // Half of 3 lights 200 of the bar's 400 columns: 50 to 249 from the left, or 250 to 449 from
    // the right. For the value 0 no column is red, and -1 is what the scan below starts with. All
    // cases run on the same slider, so the fill must also come back after having been empty.
    const Case cases[] = {{SliderDirection::LeftToRight, 3.f, 50, 449},
                          {SliderDirection::LeftToRight, 1.5f, 50, 249},
                          {SliderDirection::LeftToRight, 0.f, -1, -1},
                          {SliderDirection::RightToLeft, 1.5f, 250, 449}};
    RectTransform* barRect = Element({100, 100}, {800, 100});
    barRect->gameObject()->AddComponent<Image>()->color = {0, 0, 1, 1};
    auto* slider = barRect->gameObject()->AddComponent<Slider>();
    slider->interactable = false;
    slider->maxValue = 3.f;
    GameObject* fill = ActiveScene().CreateGameObject("Fill", barRect->transform());
    auto* fillRect = fill->AddComponent<RectTransform>();
    // The fill starts out covering the whole bar. Any narrower red span seen later is therefore
    // the slider's doing.
    fillRect->Stretch();
    fill->AddComponent<Image>()->color = {1, 0, 0, 1};
    slider->fillRect = fillRect;
    for (const Case& c : cases) {
        slider->direction = c.direction;
        slider->SetValue(c.value);
        Bitmap image = Draw();
        if (image.empty())
            GTEST_SKIP() << skipReason;
        // Row 75 is the middle of the bar, which covers y 50 to 100. One scan finds the first and
        // last red column and counts the blue ones.
        int first = -1, last = -1, blue = 0;
        for (int x = 0; x < kW; ++x) {
            const Color px = image.PixelAt(x, 75);
            if (px.r > 0.9f && px.b < 0.1f) {
                if (first < 0)
                    first = x;
                last = x;
            }
            // The condition adds 1 or 0.
            blue += px.b > 0.3f && px.r < 0.1f;  // dimmed by the idle slider's tint
        }
        EXPECT_NEAR(first, c.firstLit, 1) << "value " << c.value;
        EXPECT_NEAR(last, c.lastLit, 1) << "value " << c.value;
        // Both ends are included, so 50 to 249 is 200 columns, which leaves 200 blue ones. This
        // also shows that the background is not resized along with the fill.
        const int red = first < 0 ? 0 : last - first + 1;
        EXPECT_NEAR(blue, 400 - red, 2) << "the bar's own background past the fill";
    }
}

// The floating stick with no pictures of its own: a ring where the thumb went down and a knob at
// the deflection, fading out once the thumb lets go.
TEST_F(UiPaintTest, TheJoystickIsDrawnUnderTheThumbAndFadesAfterRelease) {
    RectTransform* zone = Element({0, 0}, {1080, 1000});
    auto* stick = zone->gameObject()->AddComponent<Joystick>();
    stick->radius = 150.f;  // 75 pixels here
    // One frame passes before the touch, so the new component has been ticked once when its first
    // event comes.
    rt.Tick(1.f / 60.f);
    PointerEvent e;
    e.pointerId = 0;
    e.position = e.pressPosition = {540, 600};  // screen pixels of the 1080 × 1920 screen
    stick->OnPointerDown(e);
    // Only the position moves; pressPosition stays where the thumb went down. The distance of 150
    // equals the radius, so the knob reaches the ring.
    e.position = {540 + 150, 600};  // full deflection to the right
    stick->OnDrag(e);
    rt.Tick(1.f / 60.f);
    Bitmap held = Draw();
    if (held.empty())
        GTEST_SKIP() << skipReason;
    // Screen (540, 600) is pixel (270, 300); the knob sits 75 pixels to its right.
    auto bright = [](const Color& c) { return c.r > 0.8f && c.g > 0.8f && c.b > 0.8f; };
    EXPECT_TRUE(bright(held.PixelAt(270 + 75, 300))) << "the knob at the deflection";
    EXPECT_FALSE(bright(held.PixelAt(270, 300))) << "the centre is the faint base";
    EXPECT_FALSE(IsBackground(held.PixelAt(270, 300))) << "the base shows under the thumb";
    // The ring's outer edge is 75 pixels from the centre, so 74 samples just inside it. The far
    // side is used because the knob covers the near one.
    EXPECT_TRUE(bright(held.PixelAt(270 - 74, 300))) << "the ring on the far side";
    EXPECT_TRUE(IsBackground(held.PixelAt(100, 300))) << "nothing away from the stick";

    stick->OnPointerUp(e);
    rt.Tick(1.f / 60.f);
    Bitmap fading = Draw();
    EXPECT_FALSE(IsBackground(fading.PixelAt(270 - 74, 300))) << "still fading just after release";
    // Thirty steps of 1/60 are half a second. The fade advances with the ticks, not with the
    // drawing.
    for (int i = 0; i < 30; ++i) rt.Tick(1.f / 60.f);
    Bitmap gone = Draw();
    // Every pixel has the same colour, which covers the base, the ring and the knob at once.
    EXPECT_TRUE(gone.IsUniform()) << "nothing left half a second after release";
}

TEST_F(UiPaintTest, AHeldButtonSinksAndDarkens) {
    RectTransform* r = Element({200, 200}, {400, 400});
    auto* image = r->gameObject()->AddComponent<Image>();
    auto* button = r->gameObject()->AddComponent<Button>();
    Bitmap before = Draw();
    if (before.empty())
        GTEST_SKIP() << skipReason;
    // The button spans pixels 100 to 300 on both axes.
    EXPECT_GT(before.PixelAt(102, 200).r, 0.98f);  // just inside the left edge (canvas 200)
    PointerEvent press;
    press.pointerId = 0;
    // The centre of the rectangle in screen pixels, which is the space pointer events use.
    press.position = press.pressPosition = r->ScreenRect().center();
    button->OnPointerDown(press);
    ASSERT_TRUE(button->isPressed());
    Bitmap after = render.Capture(kW, kH);
    // The centre is at 200 and the edge 100 away, so column 102 is uncovered once the scale drops
    // below 0.98.
    EXPECT_TRUE(IsBackground(after.PixelAt(102, 200))) << "the button shrinks about its centre";
    Color centre = after.PixelAt(200, 200);
    // The pressed colour multiplies the image's own colour. The tolerance is two steps of an 8-bit
    // channel.
    EXPECT_NEAR(centre.r, button->pressedColor.r * image->color.r, 2.f / 255.f) << "pressed tint";
}

TEST_F(UiPaintTest, FloatingTextsPopWhereTheWorldPointIsOnScreen) {
    auto* pops = ActiveScene().CreateGameObject("pops")->AddComponent<FloatingTextDisplay>();
    const Vector3 world{2.f, 1.f, 0.f};
    pops->Show("+1", world);
    Bitmap image = Draw();
    if (image.empty())
        GTEST_SKIP() << skipReason;
    // The camera now projects into the picture's 540 × 960 pixels, so the point can be used as a
    // pixel position without halving.
    camera->SetPixelSize(kW, kH);
    Vector3 s = camera->WorldToScreenPoint(world);
    int lit = 0;
    // A window of 60 × 40 pixels around the point. The loops do not clamp it, so the world point
    // must be chosen well inside the view.
    for (int y = int(s.y) - 20; y < int(s.y) + 20; ++y)
        for (int x = int(s.x) - 30; x < int(s.x) + 30; ++x) lit += image.PixelAt(x, y).r > 0.9f;
    EXPECT_GT(lit, 40) << "white glyphs around the projected point";
    // The same point mirrored left to right must be empty, which would catch a flipped x axis.
    EXPECT_TRUE(IsBackground(image.PixelAt(kW - 1 - int(s.x), int(s.y))));
}

// Which picture a sprite name gives is decided by its words, not by letters inside them.
TEST(SpritePictureTest, NamesAreReadWordByWord) {
    // Registration is static: the pictures belong to no painter, and the one created below finds
    // them.
    UiPainter::RegisterPicture({"star"}, [](UiPicture& p) {
        p.Quad({0.f, 0.f}, Vector2(1.f), 0xffd23f, UiShape::Star);
        p.Quad({0.f, 0.f}, Vector2(0.5f), 0xffffff, UiShape::Star);
    });
    UiPainter::RegisterPicture({"heart", "life"}, [](UiPicture& p) {
        p.Quad({0.f, 0.f}, Vector2(1.f), 0xe8434f, UiShape::Heart);
    });
    struct Case {
        const char* name;
        UiShape firstShape;
        std::size_t quads;
    };
    // Capitals, underscores and hyphens separate words, so StarIcon contains the word star while
    // starlight does not. A plural still matches, as hearts shows. In star_panel the word panel
    // wins over star and gives a plain rectangle, which is also what an unknown name gets.
    const Case cases[] = {
        {"StarIcon", UiShape::Star, 2},    {"star_panel", UiShape::Rect, 1},
        {"panel", UiShape::Rect, 1},       {"hearts", UiShape::Heart, 1},
        {"extra-life", UiShape::Heart, 1}, {"starlight", UiShape::Rect, 1},
        {"KnobDot", UiShape::Ellipse, 1},  {"whatever", UiShape::Rect, 1},
    };
    UiPainter painter;
    for (const Case& c : cases) {
        // A new list for each case, so vertex 0 belongs to the first quad of this picture.
        UiDrawList list;
        painter.DrawSprite(list, c.name, {0, 0, 100, 100}, Color::White());
        ASSERT_FALSE(list.vertices.empty()) << c.name;
        // Each vertex carries its shape's number as a float in the w component of shape.
        EXPECT_EQ(static_cast<UiShape>(static_cast<int>(list.vertices[0].shape.w)), c.firstShape)
            << c.name;
        // A quad is two triangles with no shared vertices, so 6 each: the star's two quads make
        // 12.
        EXPECT_EQ(list.vertices.size(), c.quads * 6) << c.name;
    }
}

}  // namespace
}  // namespace bb
