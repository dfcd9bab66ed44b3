#include "platform/ui/UiFont.h"

#include <stb_truetype.h>

#include "platform/storage/Storage.h"

namespace sky {

struct UiFont::Face {
    std::vector<unsigned char> data;
    stbtt_fontinfo info{};
};

UiFont::UiFont() = default;
UiFont::~UiFont() = default;

bool UiFont::Load(const std::string& path, std::string& error) {
    face_.reset();
    auto face = std::make_unique<Face>();
    // In one read (a byte at a time through a stream iterator cost more than everything else
    // a start does with the font); a file larger than any face we ship is refused unread.
    constexpr size_t kMostFontBytes = 32u << 20;
    if (std::string why; !Storage::ReadFile(path, face->data, why, kMostFontBytes)) {
        error = "font file: " + why;
        return false;
    }
    // stb_truetype reads the tables without bounds checks: refuse anything too small to hold
    // a table directory before handing it over.
    if (face->data.size() < 12) {
        error = "font file " + path + " is too short to be a TrueType font";
        return false;
    }
    const int offset = stbtt_GetFontOffsetForIndex(face->data.data(), 0);
    if (offset < 0 || !stbtt_InitFont(&face->info, face->data.data(), offset)) {
        error = "font file " + path + " is not a TrueType font";
        return false;
    }
    face_ = std::move(face);
    return true;
}

bool UiFont::loaded() const {
    return face_ != nullptr;
}

float UiFont::ScaleForEm(float pixels) const {
    return face_ ? stbtt_ScaleForMappingEmToPixels(&face_->info, pixels) : 0.0f;
}

void UiFont::VerticalMetrics(int& ascent, int& descent, int& lineGap) const {
    ascent = descent = lineGap = 0;
    if (face_) stbtt_GetFontVMetrics(&face_->info, &ascent, &descent, &lineGap);
}

int UiFont::GlyphIndex(char32_t codepoint) const {
    return face_ ? stbtt_FindGlyphIndex(&face_->info, static_cast<int>(codepoint)) : 0;
}

int UiFont::Advance(int glyph) const {
    int advance = 0, lsb = 0;
    if (face_) stbtt_GetGlyphHMetrics(&face_->info, glyph, &advance, &lsb);
    return advance;
}

int UiFont::Kerning(int glyph1, int glyph2) const {
    return face_ ? stbtt_GetGlyphKernAdvance(&face_->info, glyph1, glyph2) : 0;
}

void UiFont::Rasterize(int glyph, float scale, std::vector<uint8_t>& bitmap, int& w, int& h,
                       int& xoff, int& yoff) const {
    w = h = xoff = yoff = 0;
    bitmap.clear();
    if (!face_ || stbtt_IsGlyphEmpty(&face_->info, glyph)) return;
    int x0, y0, x1, y1;
    stbtt_GetGlyphBitmapBox(&face_->info, glyph, scale, scale, &x0, &y0, &x1, &y1);
    if (x1 <= x0 || y1 <= y0) return;
    w = x1 - x0;
    h = y1 - y0;
    xoff = x0;
    yoff = y0;
    bitmap.assign(static_cast<size_t>(w) * h, 0);
    stbtt_MakeGlyphBitmap(&face_->info, bitmap.data(), w, h, w, scale, scale, glyph);
}

}  // namespace sky
