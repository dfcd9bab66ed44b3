/*
 * Builds the texel grid that the interface draws from: code-drawn sprites in fixed cells at the
 * top, glyph bitmaps packed in shelves below. The sprite art lives in one mutex-guarded band
 * shared by the process, and the constructor copies that band into each atlas before opening the
 * glyph area under it. Every write to an atlas widens a single range of dirty rows, which
 * TakeDirtyRows hands over and clears.
 */
#include "platform/ui/UiAtlas.h"

#include <algorithm>
#include <cstring>
#include <mutex>

namespace sky {

namespace {
// 256 texels of art plus 16 empty ones on each side give a pitch of 288, so a 2048-texel row holds
// 7 cells.
constexpr int kPitch = UiAtlas::kSpriteCell + 2 * UiAtlas::kSpritePad;
constexpr int kPerRow = UiAtlas::kSize / kPitch;
constexpr int kGlyphPad = 2;

// Cells fill row by row: index 8 lies in column 1 of row 1, so its art starts at (304, 304), just
// inside the padding.
void CellOrigin(int index, int& x, int& y) {
    x = (index % kPerRow) * kPitch + UiAtlas::kSpritePad;
    y = (index / kPerRow) * kPitch + UiAtlas::kSpritePad;
}
}  // namespace

namespace {
constexpr int kSpriteCount = static_cast<int>(UiSprite::Count);
// Rounds up to whole rows of cells: 8 sprites would need 2 rows, or 576 texels.
constexpr int kSpriteRows = ((kSpriteCount + kPerRow - 1) / kPerRow) * kPitch;

// The sprite band, drawn once per process (every atlas starts from a copy of it), a few
// sprites at a time if PrepareSprites asks for them before the first atlas.
struct SpriteBandState {
    std::mutex mutex;
    std::vector<uint8_t> texels;
    int drawn = 0;
};

SpriteBandState& BandState() {
    static SpriteBandState band;
    return band;
}

// Draws sprites until `upTo` of them are in the band; the band's lock is held.
void DrawSprites(SpriteBandState& band, int upTo) {
    if (band.texels.empty()) {
        band.texels.assign(static_cast<size_t>(UiAtlas::kSize) * kSpriteRows * 2, 0);
        // Luminance 1 everywhere, coverage 0: filtering next to a shape's edge then blends
        // toward white-transparent, never toward black.
        for (size_t i = 0; i < band.texels.size(); i += 2) band.texels[i] = 255;
    }
    // `drawn` persists between calls, so each call resumes where the last one stopped and none
    // draws a sprite twice.
    for (; band.drawn < std::min(upTo, kSpriteCount); ++band.drawn) {
        int x, y;
        CellOrigin(band.drawn, x, y);
        DrawSpriteArt(static_cast<UiSprite>(band.drawn),
                      &band.texels[(static_cast<size_t>(y) * UiAtlas::kSize + x) * 2],
                      UiAtlas::kSize * 2, UiAtlas::kSpriteCell);
    }
}

const std::vector<uint8_t>& SpriteBand() {
    SpriteBandState& band = BandState();
    std::lock_guard<std::mutex> lock(band.mutex);
    DrawSprites(band, kSpriteCount);
    // The reference is used after the lock is released; that works because every sprite is drawn
    // by now and later calls leave the texels alone.
    return band.texels;
}
}  // namespace

int UiAtlas::PrepareSprites(int count) {
    SpriteBandState& band = BandState();
    std::lock_guard<std::mutex> lock(band.mutex);
    DrawSprites(band, band.drawn + std::max(0, count));
    return kSpriteCount - band.drawn;
}

UiAtlas::UiAtlas() : texels_(static_cast<size_t>(kSize) * kSize * 2, 0) {
    const std::vector<uint8_t>& band = SpriteBand();
    std::copy(band.begin(), band.end(), texels_.begin());
    for (size_t i = band.size(); i < texels_.size(); i += 2) texels_[i] = 255;
    glyphTop_ = kSpriteRows;
    ResetGlyphs();
    // ResetGlyphs has just counted one generation; a new atlas starts again from 0.
    generation_ = 0;
    MarkDirty(0, kSize);
}

void UiAtlas::SpriteUv(UiSprite sprite, Vec2& uvMin, Vec2& uvMax) const {
    int x, y;
    CellOrigin(static_cast<int>(sprite), x, y);
    const float inv = 1.0f / kSize;
    uvMin = Vec2(x * inv, y * inv);
    uvMax = Vec2((x + kSpriteCell) * inv, (y + kSpriteCell) * inv);
    if (sprite == UiSprite::None) {
        // The middle of the white cell: no edge is ever sampled.
        const Vec2 mid = (uvMin + uvMax) * 0.5f;
        uvMin = uvMax = mid;
    }
}

bool UiAtlas::AddGlyph(int w, int h, const uint8_t* coverage, int stride, Vec2& uvMin,
                       Vec2& uvMax) {
    const int pw = w + 2 * kGlyphPad, ph = h + 2 * kGlyphPad;
    // Too big even for an emptied glyph area, so ResetGlyphs would not make this glyph fit.
    if (pw > kSize || ph > kSize - glyphTop_) return false;
    // Starts a new shelf below the tallest glyph of the current one; the space left at the right
    // end is given up.
    if (shelfX_ + pw > kSize) {
        shelfY_ += shelfH_;
        shelfX_ = 0;
        shelfH_ = 0;
    }
    if (shelfY_ + ph > kSize) return false;
    const int x0 = shelfX_ + kGlyphPad, y0 = shelfY_ + kGlyphPad;
    for (int row = 0; row < h; ++row) {
        uint8_t* dst = &texels_[(static_cast<size_t>(y0 + row) * kSize + x0) * 2];
        const uint8_t* src = coverage + static_cast<size_t>(row) * stride;
        for (int col = 0; col < w; ++col) {
            dst[col * 2] = 255;
            dst[col * 2 + 1] = src[col];
        }
    }
    MarkDirty(y0, y0 + h);
    const float inv = 1.0f / kSize;
    uvMin = Vec2(x0 * inv, y0 * inv);
    uvMax = Vec2((x0 + w) * inv, (y0 + h) * inv);
    shelfX_ += pw;
    shelfH_ = std::max(shelfH_, ph);
    return true;
}

void UiAtlas::ResetGlyphs() {
    const int usedTo = std::min(kSize, shelfY_ + shelfH_);
    // Old coverage has to go, since AddGlyph writes only the w x h texels and relies on the
    // padding around them being empty.
    for (int y = glyphTop_; y < usedTo; ++y) {
        uint8_t* row = &texels_[static_cast<size_t>(y) * kSize * 2];
        for (int x = 0; x < kSize; ++x) {
            row[x * 2] = 255;
            row[x * 2 + 1] = 0;
        }
    }
    if (usedTo > glyphTop_) MarkDirty(glyphTop_, usedTo);
    shelfX_ = 0;
    shelfY_ = glyphTop_;
    shelfH_ = 0;
    ++generation_;
}

void UiAtlas::MarkDirty(int y0, int y1) {
    // An empty range is replaced, otherwise the two are merged: rows 600-630 and 900-910 become
    // 600-910, including the unchanged rows between.
    if (dirty1_ <= dirty0_) {
        dirty0_ = y0;
        dirty1_ = y1;
    } else {
        dirty0_ = std::min(dirty0_, y0);
        dirty1_ = std::max(dirty1_, y1);
    }
}

bool UiAtlas::TakeDirtyRows(int& y0, int& y1) {
    if (dirty1_ <= dirty0_) return false;
    y0 = dirty0_;
    y1 = dirty1_;
    dirty0_ = dirty1_ = 0;
    return true;
}

}  // namespace sky
