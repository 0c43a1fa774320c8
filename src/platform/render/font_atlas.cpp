/*
 * Bakes font glyphs as signed distance fields, and copies in caller-supplied pictures, into one
 * square RGBA image that text and plain quads sample. Load must succeed before Glyph or Kerning
 * give real results; after that, glyphs are rasterised on first request and cached by character
 * and style. Glyphs and pictures share the same shelf allocator, so either can use up the room.
 * Changes to the pixels raise version_, and a Reset drops every cached position.
 */
#include "platform/render/font_atlas.h"

#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

#include <stb_truetype.h>

namespace bb {

// The font info keeps pointers into data, so the bytes must live as long as info and stay
// unmodified.
struct FontAtlas::Face {
    std::vector<unsigned char> data;
    stbtt_fontinfo info{};
    float scale = 1.f;  // font units → pixels at the bake size
};

namespace {

bool ReadFile(const std::string& path, std::vector<unsigned char>& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !out.empty();
}

// The low bit holds the style and the rest the character: 'A' (65) gives 130 with style 0 and 131
// with style 1. A style value above 1 would collide with other characters.
std::uint64_t GlyphKey(char32_t cp, FontStyle style) {
    return (static_cast<std::uint64_t>(cp) << 1) | static_cast<std::uint64_t>(style);
}

}  // namespace

FontAtlas::FontAtlas() {
    Reset();
}
FontAtlas::~FontAtlas() = default;

void FontAtlas::Reset() {
    image_.width = image_.height = kSize;
    image_.rgba.assign(static_cast<std::size_t>(kSize) * kSize * 4, 0);
    // White everywhere: glyphs carry their distance in alpha. A solid white block at the corner
    // lets plain quads sample full coverage.
    for (std::size_t i = 0; i < image_.rgba.size(); i += 4)
        image_.rgba[i] = image_.rgba[i + 1] = image_.rgba[i + 2] = 255;
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            image_.rgba[(static_cast<std::size_t>(y) * kSize + x) * 4 + 3] = 255;
    // The first shelf starts to the right of the 4×4 white block, and its height of 6 keeps later
    // shelves below the block.
    shelfX_ = 6;
    shelfY_ = 0;
    shelfHeight_ = 6;
    glyphs_.clear();
    pictures_.clear();
    ++version_;
}

bool FontAtlas::Load(const std::string& regularPath, const std::string& boldPath,
                     std::string* error) {
    const std::string paths[2] = {regularPath, boldPath};
    for (int i = 0; i < 2; ++i) {
        auto face = std::make_unique<Face>();
        if (!ReadFile(paths[i], face->data)) {
            if (error)
                *error = paths[i] + ": the font cannot be read";
            return false;
        }
        int offset = stbtt_GetFontOffsetForIndex(face->data.data(), 0);
        if (offset < 0 || !stbtt_InitFont(&face->info, face->data.data(), offset)) {
            if (error)
                *error = paths[i] + ": not a TrueType font";
            return false;
        }
        face->scale = stbtt_ScaleForPixelHeight(&face->info, kBakeSize);
        faces_[i] = std::move(face);
    }
    // Line metrics come from the regular face alone and serve both styles.
    int ascent = 0, descent = 0, gap = 0;
    stbtt_GetFontVMetrics(&faces_[0]->info, &ascent, &descent, &gap);
    ascent_ = static_cast<float>(ascent) * faces_[0]->scale;
    descent_ = static_cast<float>(descent) * faces_[0]->scale;
    lineGap_ = static_cast<float>(gap) * faces_[0]->scale;
    // Drops glyphs baked from previously loaded faces, which would otherwise still be found in the
    // cache.
    Reset();
    return true;
}

bool FontAtlas::loaded() const {
    return faces_[0] && faces_[1];
}

// Fills shelves left to right, leaving a free pixel right of and below each item so neighbours
// don't bleed when sampled. After a Reset, a 10×12 item lands at (6, 0), the next starts at x =
// 17, and the next shelf at y = 13.
bool FontAtlas::Allocate(int w, int h, int& x, int& y) {
    if (w + 1 > kSize || h + 1 > kSize)
        return false;
    if (shelfX_ + w + 1 > kSize) {
        shelfY_ += shelfHeight_ + 1;
        shelfX_ = 0;
        shelfHeight_ = 0;
    }
    if (shelfY_ + h + 1 > kSize)
        return false;
    x = shelfX_;
    y = shelfY_;
    shelfX_ += w + 1;
    shelfHeight_ = std::max(shelfHeight_, h);
    return true;
}

// The returned reference points into the cache, so a later call that fills the atlas and resets it
// invalidates the reference.
const GlyphInfo& FontAtlas::Glyph(char32_t codepoint, FontStyle style) {
    static const GlyphInfo none;
    if (!loaded())
        return none;
    auto found = glyphs_.find(GlyphKey(codepoint, style));
    if (found != glyphs_.end())
        return found->second;

    Face& face = *faces_[static_cast<int>(style)];
    int index = stbtt_FindGlyphIndex(&face.info, static_cast<int>(codepoint));
    // A character the face lacks borrows the '?' entry; excluding '?' itself stops endless
    // recursion when that is missing too.
    if (index == 0 && codepoint != U'?')
        return Glyph(U'?', style);
    GlyphInfo g;
    int advance = 0, bearing = 0;
    stbtt_GetGlyphHMetrics(&face.info, index, &advance, &bearing);
    g.advance = static_cast<float>(advance) * face.scale;
    int w = 0, h = 0, xoff = 0, yoff = 0;
    // The outline sits at 128 and the value falls to 0 at kSpread pixels outside it.
    unsigned char* sdf = stbtt_GetGlyphSDF(&face.info, face.scale, index, kSpread, 128,
                                           128.f / kSpread, &w, &h, &xoff, &yoff);
    if (sdf && w > 0 && h > 0) {
        int x = 0, y = 0;
        if (!Allocate(w, h, x, y)) {
            // Full: start again with what the coming frames ask for.
            stbtt_FreeSDF(sdf, nullptr);
            Reset();
            return Glyph(codepoint, style);
        }
        for (int row = 0; row < h; ++row)
            for (int col = 0; col < w; ++col)
                image_.rgba[(static_cast<std::size_t>(y + row) * kSize + x + col) * 4 + 3] =
                    sdf[row * w + col];
        g.empty = false;
        // Offsets from stb_truetype grow downwards, while these bounds grow upwards: yoff = -20
        // with h = 24 gives min.y = -4 and max.y = 20.
        g.min = {static_cast<float>(xoff), -static_cast<float>(yoff + h)};
        g.max = {static_cast<float>(xoff + w), -static_cast<float>(yoff)};
        const float s = 1.f / kSize;
        g.uv = {x * s, y * s, (x + w) * s, (y + h) * s};
        ++version_;
    }
    if (sdf)
        stbtt_FreeSDF(sdf, nullptr);
    // Glyphs without an outline, such as a space, are cached too, with their advance but no atlas
    // area.
    return glyphs_[GlyphKey(codepoint, style)] = g;
}

float FontAtlas::Kerning(char32_t left, char32_t right, FontStyle style) const {
    if (!loaded())
        return 0.f;
    const Face& face = *faces_[static_cast<int>(style)];
    return static_cast<float>(stbtt_GetCodepointKernAdvance(&face.info, static_cast<int>(left),
                                                            static_cast<int>(right))) *
           face.scale;
}

// A known key returns its stored rectangle without looking at the picture passed in. The pointer
// is good only until the next Reset, which a Glyph call can trigger.
const Vector4* FontAtlas::Picture(const std::string& key, const Bitmap& picture) {
    auto found = pictures_.find(key);
    if (found != pictures_.end())
        return &found->second;
    if (picture.empty())
        return nullptr;
    int x = 0, y = 0;
    // Unlike Glyph, a full atlas is not restarted here; the caller gets nullptr.
    if (!Allocate(picture.width, picture.height, x, y))
        return nullptr;
    for (int row = 0; row < picture.height; ++row)
        std::memcpy(&image_.rgba[(static_cast<std::size_t>(y + row) * kSize + x) * 4],
                    &picture.rgba[static_cast<std::size_t>(row) * picture.width * 4],
                    static_cast<std::size_t>(picture.width) * 4);
    ++version_;
    const float s = 1.f / kSize;
    return &(pictures_[key] =
                 Vector4(x * s, y * s, (x + picture.width) * s, (y + picture.height) * s));
}

}  // namespace bb
