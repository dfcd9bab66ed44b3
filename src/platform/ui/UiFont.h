// UiFont: one TrueType face read from a file, for measuring and rasterizing glyphs.
//
// A thin layer over stb_truetype, kept out of this header so that only UiFont.cpp sees it.
// Metrics are in font units; multiply by ScaleForEm(pixels) for pixels.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace sky {

class UiFont {
  public:
    UiFont();
    ~UiFont();
    UiFont(const UiFont&) = delete;
    UiFont& operator=(const UiFont&) = delete;

    /// Reads the face. False, with `error` saying why, if the file is missing or is not a
    /// font; the face then stays unloaded.
    bool Load(const std::string& path, std::string& error);
    bool loaded() const;

    /// The scale that makes the em square `pixels` tall.
    float ScaleForEm(float pixels) const;
    void VerticalMetrics(int& ascent, int& descent, int& lineGap) const;
    /// 0 (the face's "missing" box) when the face has no glyph for `codepoint`.
    int GlyphIndex(char32_t codepoint) const;
    int Advance(int glyph) const;
    int Kerning(int glyph1, int glyph2) const;
    /// A coverage bitmap of `glyph` at `scale`: w x h bytes, its top left xoff, yoff pixels
    /// from the pen on the baseline (y down). Empty for glyphs with no outline (space).
    void Rasterize(int glyph, float scale, std::vector<uint8_t>& bitmap, int& w, int& h, int& xoff,
                   int& yoff) const;

  private:
    struct Face;
    std::unique_ptr<Face> face_;
};

}  // namespace sky
