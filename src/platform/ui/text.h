// Text: a label on the interface, with colour, bold, italic and size markup kept in the string.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/graphic.h"

namespace bb {

enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight,
};

// A stretch of text drawn in one style.
struct TextRun {
    std::string text;
    Color color;
    int fontSize = 0;
    bool bold = false;
    bool italic = false;
    friend bool operator==(const TextRun&, const TextRun&) = default;
};

class Text : public Graphic {
public:
    std::string text;
    int fontSize = 36;
    TextAnchor alignment = TextAnchor::MiddleCenter;
    // When set, markup in the text is applied; when not, it is shown as typed.
    bool richText = true;
    // A dark edge around the letters, in canvas units (0: none), so text reads on any ground.
    float outline = 0.f;
    Color outlineColor{0.f, 0.f, 0.f, 0.75f};

    void SetText(std::string value) { text = std::move(value); }
    // The text as the player reads it (markup removed when richText is on).
    std::string PlainText() const;
    // The styled stretches to draw.
    std::vector<TextRun> Runs() const;
};

// Splits marked-up text into runs. Known tags: <color=NAME> or <color=#RRGGBB[AA]> … </color>,
// <b> … </b>, <i> … </i>, <size=N> … </size>; they nest. Anything else between angle brackets,
// and a closing tag without its opening one, is ordinary text.
std::vector<TextRun> ParseRichText(std::string_view text, const Color& baseColor, int baseSize);
// "red", "orange", "#ff8800", "#ff880080" …; nothing for names it does not know.
std::optional<Color> ParseColor(std::string_view name);

}  // namespace bb
