// FontAtlas: glyphs of the interface fonts as signed distance fields packed into one image (so
// text stays sharp at every size), plus room for small sprite pictures.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

#include "platform/core/math.h"
#include "platform/render/bitmap.h"

namespace bb {

enum class FontStyle { Regular = 0, Bold = 1 };

// A glyph at the atlas's bake size, in pixels, y up from the baseline.
struct GlyphInfo {
    float advance = 0.f;
    Vector2 min{0.f};   // lower-left of the quad relative to the pen on the baseline
    Vector2 max{0.f};   // upper-right
    Vector4 uv{0.f};    // u0, v0 (top), u1, v1 (bottom) in the atlas
    bool empty = true;  // nothing to draw (a space)
};

class FontAtlas {
public:
    static constexpr float kBakeSize = 44.f;  // glyph height the fields are made at, in pixels
    static constexpr int kSpread = 6;         // pixels of distance either side of an outline
    static constexpr int kSize = 1024;        // atlas side

    FontAtlas();
    ~FontAtlas();

    // Reads the regular and bold faces (TrueType files); false with the reason when either
    // cannot be read.
    bool Load(const std::string& regularPath, const std::string& boldPath, std::string* error);
    bool loaded() const;

    // The glyph of a codepoint (baked on first use); a missing character shows as '?'.
    const GlyphInfo& Glyph(char32_t codepoint, FontStyle style);
    float Kerning(char32_t left, char32_t right, FontStyle style) const;
    float ascent() const { return ascent_; }    // above the baseline, at the bake size
    float descent() const { return descent_; }  // below it (negative)
    float lineGap() const { return lineGap_; }

    // Packs a picture (RGBA, rows from the top) once per key; the atlas rectangle as uv, or
    // nothing when it does not fit.
    const Vector4* Picture(const std::string& key, const Bitmap& picture);

    const Bitmap& image() const { return image_; }
    // Changes whenever pixels were added or the atlas was cleared.
    std::uint64_t version() const { return version_; }

private:
    struct Face;
    // Finds room for a w × h block (with a pixel of margin); false when the atlas is full.
    bool Allocate(int w, int h, int& x, int& y);
    void Reset();

    std::unique_ptr<Face> faces_[2];
    std::unordered_map<std::uint64_t, GlyphInfo> glyphs_;
    std::unordered_map<std::string, Vector4> pictures_;
    Bitmap image_;
    std::uint64_t version_ = 1;
    int shelfX_ = 0, shelfY_ = 0, shelfHeight_ = 0;
    float ascent_ = 0.f, descent_ = 0.f, lineGap_ = 0.f;
};

}  // namespace bb
