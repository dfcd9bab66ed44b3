// UiPainter: turns Images and Texts at their placements into quads of a draw list.
//
// Used by UiSystem::BuildDrawList; it touches the atlas and the fonts (through the glyph
// cache) but no GL, so it runs in tests and headless tools alike.
#pragma once

#include "platform/ui/UiDrawList.h"
#include "platform/ui/UiLayout.h"

namespace sky {

class Image;
class Text;
class UiAtlas;
class UiGlyphCache;

class UiPainter {
  public:
    UiPainter(UiAtlas& atlas, UiGlyphCache& glyphs, UiDrawList& out)
        : atlas_(atlas), glyphs_(glyphs), out_(out) {}

    void DrawImage(const Image& image, const UiPlacement& where);
    void DrawText(const Text& text, const UiPlacement& where);

  private:
    /// One axis-aligned piece of the local frame with its atlas coordinates (uvMin is the
    /// atlas's top left, which is the local frame's top left).
    struct Piece {
        Vec2 min, max, uvMin, uvMax;
    };
    void Emit(const Piece& piece, const UiPlacement& where, const Vec4& color);
    void DrawTextPass(const Text& text, const UiPlacement& where, const Vec4& color,
                      const Vec2& offsetPixels);

    UiAtlas& atlas_;
    UiGlyphCache& glyphs_;
    UiDrawList& out_;
};

}  // namespace sky
