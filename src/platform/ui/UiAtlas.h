// UiAtlas: the interface's one texture, on the CPU: the code-drawn sprites in a band at the
// top and the glyphs of the texts drawn so far packed below them.
//
// Two channels per texel: luminance (R) and coverage (G). The shader multiplies a quad's
// colour by the luminance and its alpha by the coverage, so one white shape serves every
// tint and darker inner details survive it. The GL pass uploads the rows that changed
// since its last upload (TakeDirtyRows). Glyphs are added as texts need them; when the
// glyph area is full it is emptied (ResetGlyphs) and the texts of the frame add theirs again.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/engine/MathTypes.h"
#include "platform/ui/UiSprite.h"

namespace sky {

class UiAtlas {
  public:
    static constexpr int kSize = 2048;
    static constexpr int kSpriteCell = 256;  // sprite texels
    static constexpr int kSpritePad = 16;    // empty texels around each sprite, for mipmaps
    /// Texels of a RoundedPanel's corner in its sprite (its nine-slice border).
    static constexpr int kPanelBorder = 96;

    UiAtlas();

    /// Draws up to `count` more of the sprites that every atlas starts from (they are drawn
    /// once per process, by the first atlas made if not before), so that a page can spread
    /// the drawing over frames. Returns how many are left to draw.
    static int PrepareSprites(int count);

    int width() const { return kSize; }
    int height() const { return kSize; }
    /// Row-major RG texels, two bytes each, top row first.
    const uint8_t* pixels() const { return texels_.data(); }

    /// Atlas coordinates of a sprite's cell: top left and bottom right.
    void SpriteUv(UiSprite sprite, Vec2& uvMin, Vec2& uvMax) const;

    /// Copies a w x h coverage bitmap into the glyph area. False when it is full.
    bool AddGlyph(int w, int h, const uint8_t* coverage, int stride, Vec2& uvMin, Vec2& uvMax);
    /// Empties the glyph area.
    void ResetGlyphs();
    /// Bumped by every ResetGlyphs: a glyph's coordinates from an older generation are stale.
    uint32_t glyphGeneration() const { return generation_; }

    /// The rows changed since the last call (y0 inclusive, y1 exclusive); false if none.
    bool TakeDirtyRows(int& y0, int& y1);

  private:
    void MarkDirty(int y0, int y1);

    std::vector<uint8_t> texels_;
    int glyphTop_ = 0;  // first row of the glyph area
    int shelfX_ = 0, shelfY_ = 0, shelfH_ = 0;
    uint32_t generation_ = 0;
    int dirty0_ = 0, dirty1_ = 0;
};

/// Draws `sprite` into a size x size cell of RG texels (row stride in bytes), y down.
void DrawSpriteArt(UiSprite sprite, uint8_t* cell, int stride, int size);

}  // namespace sky
