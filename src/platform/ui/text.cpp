/*
 * Turns a label's marked-up string into stretches of uniformly styled text. ParseRichText scans
 * for tags, gathers ordinary characters in a pending buffer, and closes that buffer into a run
 * just before a tag changes the style. With richText on, Runs and PlainText parse afresh on each
 * call, so edits to the public fields take effect without a refresh step.
 */
#include "platform/ui/text.h"

#include <cctype>
#include <charconv>

namespace bb {
namespace {

struct NamedColor {
    std::string_view name;
    unsigned rgb;
};
constexpr NamedColor kNamedColors[] = {
    {"aqua", 0x00ffff},    {"black", 0x000000},    {"blue", 0x0000ff},      {"brown", 0xa52a2a},
    {"cyan", 0x00ffff},    {"darkblue", 0x0000a0}, {"fuchsia", 0xff00ff},   {"green", 0x008000},
    {"grey", 0x808080},    {"gray", 0x808080},     {"lightblue", 0xadd8e6}, {"lime", 0x00ff00},
    {"magenta", 0xff00ff}, {"maroon", 0x800000},   {"navy", 0x000080},      {"olive", 0x808000},
    {"orange", 0xffa500},  {"purple", 0x800080},   {"red", 0xff0000},       {"silver", 0xc0c0c0},
    {"teal", 0x008080},    {"white", 0xffffff},    {"yellow", 0xffff00},
};

std::string Lower(std::string_view s) {
    std::string out(s);
    // The cast to unsigned char matters: std::tolower is undefined for negative values, which
    // plain char can hold for non-ASCII bytes.
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

std::optional<unsigned> ParseHex(std::string_view digits) {
    unsigned value = 0;
    auto [ptr, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value, 16);
    // Both checks are needed: from_chars stops quietly at the first character that is not a digit,
    // so the end pointer shows whether everything was consumed.
    if (ec != std::errc() || ptr != digits.data() + digits.size())
        return std::nullopt;
    return value;
}

// Takes the 8 bits starting at shift and scales them to 0–1: for 0xffa500, shift 8 picks 0xa5,
// which is 165 / 255, about 0.647.
float Channel(unsigned v, int shift) {
    return static_cast<float>((v >> shift) & 0xffu) / 255.f;
}

std::optional<int> ParseSize(std::string_view digits) {
    int value = 0;
    auto [ptr, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    // Zero and negative sizes are refused as well as overflow and trailing characters, so "12px"
    // is no size and its tag stays visible as text.
    if (ec != std::errc() || ptr != digits.data() + digits.size() || value <= 0)
        return std::nullopt;
    return value;
}

struct Style {
    Color color;
    int size;
    // Depth counters rather than flags: after two opening b tags, one closing tag leaves the text
    // bold.
    int bold = 0;
    int italic = 0;
};

}  // namespace

std::optional<Color> ParseColor(std::string_view name) {
    if (!name.empty() && name.front() == '#') {
        std::string_view digits = name.substr(1);
        // The length decides the layout: six digits are red, green and blue with full opacity,
        // eight carry alpha in the lowest byte.
        if (digits.size() != 6 && digits.size() != 8)
            return std::nullopt;
        for (char c : digits)
            if (!std::isxdigit(static_cast<unsigned char>(c)))
                return std::nullopt;
        std::optional<unsigned> v = ParseHex(digits);
        if (!v)
            return std::nullopt;
        if (digits.size() == 6)
            return Color{Channel(*v, 16), Channel(*v, 8), Channel(*v, 0), 1.f};
        return Color{Channel(*v, 24), Channel(*v, 16), Channel(*v, 8), Channel(*v, 0)};
    }
    // Table names are lower case, so lowering the input makes the lookup ignore case.
    const std::string lower = Lower(name);
    for (const NamedColor& c : kNamedColors)
        if (c.name == lower)
            return Color{Channel(c.rgb, 16), Channel(c.rgb, 8), Channel(c.rgb, 0), 1.f};
    return std::nullopt;
}

std::vector<TextRun> ParseRichText(std::string_view text, const Color& baseColor, int baseSize) {
    std::vector<TextRun> runs;
    std::vector<Color> colors;
    std::vector<int> sizes;
    Style style{baseColor, baseSize};
    std::string pending;
    // The innermost open colour and size win; the base style applies when their stack is empty.
    // Bold and italic are tracked apart from these, so different kinds of tag may close in any
    // order.
    auto current = [&]() {
        return TextRun{{},
                       colors.empty() ? style.color : colors.back(),
                       sizes.empty() ? style.size : sizes.back(),
                       style.bold > 0,
                       style.italic > 0};
    };
    // Must run before any style change, since the pending characters belong to the style in force
    // when they were read. Neighbouring runs of equal style are joined, so an empty bold pair in
    // the middle of a word does not split it.
    auto flush = [&]() {
        if (pending.empty())
            return;
        TextRun run = current();
        run.text = std::move(pending);
        // A moved-from string has unspecified contents, so it is emptied explicitly before reuse.
        pending.clear();
        if (!runs.empty()) {
            TextRun& last = runs.back();
            if (last.color == run.color && last.fontSize == run.fontSize && last.bold == run.bold &&
                last.italic == run.italic) {
                last.text += run.text;
                return;
            }
        }
        runs.push_back(std::move(run));
    };
    // Applies a tag; false when it is not one (it is then shown as text).
    auto apply = [&](std::string_view tag) -> bool {
        const std::string lower = Lower(tag);
        if (lower == "b" || lower == "i") {
            flush();
            (lower == "b" ? style.bold : style.italic)++;
            return true;
        }
        if (lower == "/b" || lower == "/i") {
            int& depth = lower == "/b" ? style.bold : style.italic;
            // Refused before flushing, so a stray closing tag changes nothing and the depth stays
            // at zero or above.
            if (depth == 0)
                return false;
            flush();
            --depth;
            return true;
        }
        if (lower == "/color") {
            if (colors.empty())
                return false;
            flush();
            colors.pop_back();
            return true;
        }
        if (lower == "/size") {
            if (sizes.empty())
                return false;
            flush();
            sizes.pop_back();
            return true;
        }
        if (lower.rfind("color=", 0) == 0) {
            // Cut from the original tag; 6 is the length of "color=". One pair of matching single
            // or double quotes around the value is dropped next.
            std::string_view value = tag.substr(6);
            if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
                value.back() == value.front())
                value = value.substr(1, value.size() - 2);
            std::optional<Color> c = ParseColor(value);
            // The value is checked before flush and push, so a rejected tag leaves both the style
            // and the runs untouched.
            if (!c)
                return false;
            flush();
            colors.push_back(*c);
            return true;
        }
        if (lower.rfind("size=", 0) == 0) {
            std::optional<int> s = ParseSize(tag.substr(5));
            if (!s)
                return false;
            flush();
            sizes.push_back(*s);
            return true;
        }
        return false;
    };
    size_t i = 0;
    while (i < text.size()) {
        if (text[i] == '<') {
            const size_t close = text.find('>', i + 1);
            // When the tag is refused, just the '<' becomes text and scanning resumes at the next
            // character. In "<x<b>", the stretch "x<b" is no tag, so "<x" is shown and the bold
            // tag after it still applies.
            if (close != std::string_view::npos && apply(text.substr(i + 1, close - i - 1))) {
                i = close + 1;
                continue;
            }
        }
        pending += text[i];
        ++i;
    }
    // Emits the text after the last tag; tags left open simply hold to the end.
    flush();
    return runs;
}

std::string Text::PlainText() const {
    if (!richText)
        return text;
    std::string out;
    for (const TextRun& run : ParseRichText(text, color, fontSize)) out += run.text;
    return out;
}

std::vector<TextRun> Text::Runs() const {
    if (!richText) {
        if (text.empty())
            return {};
        return {TextRun{text, color, fontSize, false, false}};
    }
    return ParseRichText(text, color, fontSize);
}

}  // namespace bb
