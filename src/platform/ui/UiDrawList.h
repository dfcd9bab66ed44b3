// UiDrawList: what the interface draws this frame, as textured quads in draw order.
//
// Every quad samples the one interface atlas (UiAtlas: sprites and glyphs together), so a
// whole list draws in one call. Corners are screen pixels (origin top left, y down), already
// turned by any rotation; colours are not premultiplied. The list is rebuilt each frame by
// UiSystem::BuildDrawList and read by UiGlPass (or a test).
#pragma once

#include <cstdint>
#include <vector>

#include "platform/engine/MathTypes.h"

namespace sky {

enum class UiQuadKind : uint8_t { Sprite, Glyph };

struct UiQuad {
    /// Corners in order around the quad (two triangles: 0-1-2 and 0-2-3).
    Vec2 pos[4];
    /// Atlas coordinates 0..1 of each corner.
    Vec2 uv[4];
    Vec4 color{1.0f};
    UiQuadKind kind = UiQuadKind::Sprite;
};

struct UiDrawList {
    std::vector<UiQuad> quads;
    Vec2 screenSize{0.0f};

    void Clear() { quads.clear(); }
};

}  // namespace sky
