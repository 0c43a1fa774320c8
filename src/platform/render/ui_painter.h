// UiPainter: draws the interface (canvases, texts, images, sliders, buttons, the joystick,
// floating texts) into a UiDrawList over the world, scaled from the canvas to the target.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/core/math.h"
#include "platform/render/font_atlas.h"
#include "platform/render/ui_draw_list.h"
#include "platform/ui/rect.h"
#include "platform/ui/text.h"

namespace bb {

class GameObject;
class Image;
class Joystick;
class Slider;
class Toggle;
class FloatingTextDisplay;

// A picture drawn from a few shapes in a unit square (centre at 0, side 1, y up); the game
// registers its icons as such recipes.
class UiPicture {
public:
    UiPicture(UiDrawList& out, const Rect& rect, const Color& tint);
    // A shape at `at` (unit square coordinates) of `size`, colour 0xRRGGBB times the tint.
    void Quad(Vector2 at, Vector2 size, unsigned rgb, UiShape shape, float radius = 0.f,
              float degrees = 0.f, float alpha = 1.f);

private:
    UiDrawList& out_;
    Vector2 centre_;
    float side_;
    Color tint_;
};
using UiPictureRecipe = std::function<void(UiPicture&)>;

// Images without a picture file are drawn from the words of their sprite's name
// ("PauseButton", "pause_button"): a container word (panel, background, bg, frame, bar, fill,
// slot, card, window, popup, banner, board, track, gauge) gives a rounded rectangle filling the
// image; otherwise the first registered picture one of whose words the name has (plurals count
// too), then ring (outline) and circle (round, dot, knob, ball, bubble); any other name is a
// rounded rectangle. The image's colour tints the picture.
class UiPainter {
public:
    // Adds a picture for sprite names with any of `words` (lower case), after those registered
    // before it. For the whole process; registering the same first word again replaces it.
    static void RegisterPicture(std::vector<std::string> words, UiPictureRecipe recipe);

    UiPainter();
    ~UiPainter();

    // The interface fonts (DejaVu Sans and Sans Bold unless set before the first paint).
    void SetFonts(std::string regular, std::string bold);
    // Folder that sprite picture paths are relative to (default: $BB_CONTENT_DIR, else
    // "content").
    void SetContentDirectory(std::string folder) { contentDir_ = std::move(folder); }

    // Fills `out` with every active canvas of the loaded scenes (lower sorting order first) and
    // the live floating texts, for a target of width × height pixels.
    void Paint(UiDrawList& out, int width, int height);

    // Lays out and draws marked-up text in a pixel rectangle (also used for floating texts).
    struct TextStyle {
        float pixelsPerUnit = 1.f;  // font sizes are in canvas units
        TextAnchor alignment = TextAnchor::MiddleCenter;
        bool wrap = true;
        float outline = 0.f;  // pixels
        Color outlineColor{0.f, 0.f, 0.f, 0.8f};
    };
    void DrawText(UiDrawList& out, const std::vector<TextRun>& runs, const Rect& rect,
                  const TextStyle& style);
    // The size in pixels the runs take on one line (no wrapping).
    Vector2 MeasureText(const std::vector<TextRun>& runs, float pixelsPerUnit);
    // The pixels a text widget's words take when drawn in its rectangle (wrapped at its width):
    // the widest line (wider than the rectangle when a word alone does not fit) and the height
    // of the block of lines.
    Vector2 TextExtent(const Text& text);
    // The pixel width of the widest word of the runs (a stretch without spaces or breaks).
    float WidestWord(const std::vector<TextRun>& runs, float pixelsPerUnit);

    // How a text widget is drawn: its runs, its style and its rectangle in target pixels. A
    // word (a number, a price) never breaks across lines: a word wider than the rectangle shrinks
    // the whole text until it fits (`shrink` < 1).
    struct TextPlan {
        std::vector<TextRun> runs;
        TextStyle style;
        Rect rect;
        float shrink = 1.f;
    };
    TextPlan PlanText(const Text& text);
    // The lines a text widget takes as drawn.
    int DrawnLineCount(const Text& text);

    // Draws the named picture into a pixel rectangle.
    void DrawSprite(UiDrawList& out, std::string_view name, const Rect& rect, const Color& tint);

    FontAtlas& atlas() { return atlas_; }
    bool fontsReady();

private:
    void PaintObject(UiDrawList& out, const GameObject& go);
    void PaintImage(UiDrawList& out, const Image& image);
    void PaintText(UiDrawList& out, const Text& text);
    void PaintSlider(UiDrawList& out, const Slider& slider);
    void PaintToggle(UiDrawList& out, const Toggle& toggle);
    void PaintJoystick(UiDrawList& out, const Joystick& joystick);
    void PaintFloatingTexts(UiDrawList& out, const FloatingTextDisplay& display);
    // A rectangle of the UI module's screen space in target pixels.
    Rect ToTarget(const Rect& screenRect) const;
    const Vector4* PictureOf(const std::string& path);

    FontAtlas atlas_;
    std::string regularFont_, boldFont_, contentDir_;
    bool fontsTried_ = false;
    std::unordered_map<std::string, bool> missingPictures_;
    Vector2 toTarget_{1.f};      // UI screen pixels → target pixels
    float unitsToPixels_ = 1.f;  // reference units → target pixels, for floating texts
};

}  // namespace bb
