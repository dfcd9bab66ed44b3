/*
 * Turns an image into one to nine textured pieces, and a text into one quad per visible glyph, and
 * appends them to the draw list in painting order. Image pieces stay in the local frame until Emit
 * maps their corners to the screen. Text is measured and broken into lines in screen pixels along
 * the object's axes, then mapped back through the same placement. Glyphs come from the cache,
 * which may fill the atlas; the text pass then stops, and the caller has to empty the atlas and
 * draw again.
 */
#include "platform/ui/UiPainter.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiAtlas.h"
#include "platform/ui/UiGlyphCache.h"
#include "platform/ui/Utf8.h"

namespace sky {

namespace {

// Clips a piece to [lo, hi] along one axis, cutting its atlas coordinates in proportion.
bool ClipAxis(Vec2& min, Vec2& max, Vec2& uvMin, Vec2& uvMax, int axis, float lo, float hi) {
    const float a = std::max(min[axis], lo), b = std::min(max[axis], hi);
    if (b <= a) return false;
    const float len = max[axis] - min[axis];
    if (len > 0.0f) {
        // A piece from 0 to 100 clipped to 0..25 gets ta = 0 and tb = 0.25, so it shows the first
        // quarter of its texels instead of squeezing all of them in.
        const float ta = (a - min[axis]) / len, tb = (b - min[axis]) / len;
        const float u0 = uvMin[axis], u1 = uvMax[axis];
        if (axis == 0) {
            uvMin.x = u0 + (u1 - u0) * ta;
            uvMax.x = u0 + (u1 - u0) * tb;
        } else {
            // Local y runs up, atlas v runs down: the bottom of the piece is uvMax.y.
            uvMax.y = u1 + (u0 - u1) * ta;
            uvMin.y = u1 + (u0 - u1) * tb;
        }
    }
    min[axis] = a;
    max[axis] = b;
    return true;
}

}  // namespace

void UiPainter::Emit(const Piece& p, const UiPlacement& where, const Vec4& color) {
    // Drops empty pieces, such as the middle slices of a panel whose border takes up half its
    // height.
    if (p.max.x <= p.min.x || p.max.y <= p.min.y) return;
    UiQuad q;
    q.pos[0] = where.toScreen.Apply(Vec2(p.min.x, p.max.y));  // top left
    q.pos[1] = where.toScreen.Apply(p.max);                   // top right
    q.pos[2] = where.toScreen.Apply(Vec2(p.max.x, p.min.y));  // bottom right
    q.pos[3] = where.toScreen.Apply(p.min);                   // bottom left
    q.uv[0] = p.uvMin;
    q.uv[1] = Vec2(p.uvMax.x, p.uvMin.y);
    q.uv[2] = p.uvMax;
    q.uv[3] = Vec2(p.uvMin.x, p.uvMax.y);
    q.color = color;
    q.kind = UiQuadKind::Sprite;
    out_.quads.push_back(q);
}

void UiPainter::DrawImage(const Image& image, const UiPlacement& where) {
    const Vec4 color = image.drawColor();
    if (color.a <= 0.0f) return;
    Vec2 lo = where.rectMin, hi = where.rectMax;
    if (hi.x <= lo.x || hi.y <= lo.y) return;
    Vec2 uvMin, uvMax;
    atlas_.SpriteUv(image.sprite, uvMin, uvMax);

    const bool panel = image.sprite == UiSprite::RoundedPanel;
    if (image.preserveAspect && !panel && image.sprite != UiSprite::None) {
        // Sprites are square: fit the largest square in the middle.
        const float side = std::min(hi.x - lo.x, hi.y - lo.y);
        const Vec2 mid = (lo + hi) * 0.5f;
        lo = mid - Vec2(side * 0.5f);
        hi = mid + Vec2(side * 0.5f);
    }

    Piece pieces[9];
    int count = 0;
    if (panel) {
        // Limited to half the shorter side so that opposite corners never overlap: a 100 by 30
        // panel asking for a radius of 20 gets 15, and its middle row vanishes.
        const float border = std::clamp(image.cornerRadius * where.canvasScale, 0.0f,
                                        std::min(hi.x - lo.x, hi.y - lo.y) * 0.5f);
        // The border's width in atlas coordinates. It is fixed, while the border on the screen
        // varies, so the corner texels are scaled to the wanted radius and the middle slices
        // stretch.
        const float ub = static_cast<float>(UiAtlas::kPanelBorder) / UiAtlas::kSize;
        const float xs[4] = {lo.x, lo.x + border, hi.x - border, hi.x};
        const float ys[4] = {hi.y, hi.y - border, lo.y + border, lo.y};  // top to bottom
        const float us[4] = {uvMin.x, uvMin.x + ub, uvMax.x - ub, uvMax.x};
        const float vs[4] = {uvMin.y, uvMin.y + ub, uvMax.y - ub, uvMax.y};
        for (int row = 0; row < 3; ++row)
            for (int col = 0; col < 3; ++col)
                pieces[count++] = {Vec2(xs[col], ys[row + 1]), Vec2(xs[col + 1], ys[row]),
                                   Vec2(us[col], vs[row]), Vec2(us[col + 1], vs[row + 1])};
    } else {
        pieces[count++] = {lo, hi, uvMin, uvMax};
    }

    if (image.type == ImageType::Filled) {
        // std::clamp lets NaN through, so NaN is turned into an empty fill first.
        const float fill =
            std::clamp(std::isnan(image.fillAmount) ? 0.0f : image.fillAmount, 0.0f, 1.0f);
        const int axis = image.fillMethod == FillMethod::Horizontal ? 0 : 1;
        const float len = hi[axis] - lo[axis];
        // For a span of 0 to 200 and a fill of 0.25, Start keeps 0..50 and the other origin keeps
        // 150..200.
        const float from = image.fillOrigin == FillOrigin::Start ? lo[axis] : hi[axis] - len * fill;
        const float to = image.fillOrigin == FillOrigin::Start ? lo[axis] + len * fill : hi[axis];
        // The finished slices are cut, not the rectangle they are made from, so a partly filled
        // panel keeps its corner shape and ends in a straight edge.
        for (int i = 0; i < count; ++i) {
            Piece& p = pieces[i];
            if (ClipAxis(p.min, p.max, p.uvMin, p.uvMax, axis, from, to)) Emit(p, where, color);
        }
        return;
    }
    for (int i = 0; i < count; ++i) Emit(pieces[i], where, color);
}

void UiPainter::DrawText(const Text& text, const UiPlacement& where) {
    if (text.text.empty()) return;
    const Vec4 color = text.drawColor();
    if (text.shadowColor.a > 0.0f && color.a > 0.0f) {
        Vec4 shadow = text.shadowColor;
        // The shadow fades together with the text's tint.
        shadow.a *= text.tint.a;
        DrawTextPass(text, where, shadow, text.shadowOffset * where.canvasScale);
    }
    if (color.a > 0.0f) DrawTextPass(text, where, color, Vec2(0.0f));
}

void UiPainter::DrawTextPass(const Text& text, const UiPlacement& where, const Vec4& color,
                             const Vec2& offsetPixels) {
    const UiAffine& a = where.toScreen;
    // The lengths of the mapped axes are the total scale from all ancestors. Layout below works in
    // lengths multiplied by them, which are true screen pixels even when the object is turned.
    const float kx = glm::length(a.x), ky = glm::length(a.y);
    if (!(kx > 0.0f && ky > 0.0f)) return;
    const float em = text.fontSize * where.canvasScale * ky;  // screen pixels
    // The negated test also catches a NaN size; text under half a pixel is not drawn.
    if (!(em >= 0.5f) || !std::isfinite(em)) return;
    // Glyphs are rasterized to the nearest half pixel of em size and drawn texel for texel
    // (a size off by at most a quarter pixel, edges crisp); only text larger than the
    // largest raster is drawn scaled up.
    const bool huge = em > UiGlyphCache::kMaxRasterEm;
    // An em of 23.3 becomes round(46.6) / 2 = 23.5.
    const float raster =
        huge ? UiGlyphCache::kMaxRasterEm : std::max(0.5f, std::round(em * 2.0f) * 0.5f);
    // An em of 512 uses the 256 raster with up = 2; metrics, offsets and advances must all be
    // multiplied by it.
    const float up = huge ? em / raster : 1.0f;
    const UiFont* font = glyphs_.Face(text.font);
    if (!font) return;

    const float scale = font->ScaleForEm(raster) * up;
    int ascI, descI, gapI;
    font->VerticalMetrics(ascI, descI, gapI);
    const float asc = ascI * scale, desc = descI * scale;
    const float lineH = (asc - desc + gapI * scale) * text.lineSpacing;

    // The rectangle in screen pixels along the object's own axes (y up).
    const float rx0 = where.rectMin.x * kx, rx1 = where.rectMax.x * kx;
    const float ry0 = where.rectMin.y * ky, ry1 = where.rectMax.y * ky;

    const std::u32string cps = DecodeUtf8(text.text);
    std::vector<const UiGlyphCache::Glyph*> glyphs(cps.size(), nullptr);
    // Every glyph is fetched before any quad is pushed, so a full atlas leaves no half-drawn text
    // from this pass. The entries stay null for newlines, and later loops skip them.
    for (size_t i = 0; i < cps.size(); ++i) {
        if (cps[i] == U'\n') continue;
        glyphs[i] = glyphs_.Get(text.font, raster, cps[i], atlas_);
        if (!glyphs[i] && glyphs_.atlasFull()) return;  // the caller empties the atlas and retries
    }
    // Must add kerning and advances exactly as the drawing loop does, or centred and right-aligned
    // lines would be off.
    const auto width = [&](size_t from, size_t to) {
        float w = 0.0f;
        const UiGlyphCache::Glyph* prev = nullptr;
        for (size_t i = from; i < to; ++i) {
            const UiGlyphCache::Glyph* g = glyphs[i];
            if (!g) continue;
            if (prev) w += font->Kerning(prev->index, g->index) * scale;
            w += g->advance * up;
            prev = g;
        }
        return w;
    };

    // Lines: [start, end) ranges of code points.
    std::vector<std::pair<size_t, size_t>> lines;
    const float maxW = rx1 - rx0;
    size_t start = 0;
    // Runs one step past the last code point, so the end of the text closes the last line just as
    // a newline does.
    for (size_t i = 0; i <= cps.size(); ++i) {
        if (i < cps.size() && cps[i] != U'\n') {
            // Spaces never cause a break themselves, so trailing ones may hang over the edge.
            if (text.wrap && cps[i] != U' ' && width(start, i + 1) > maxW) {
                // Break at the last space of the line, if it has one.
                size_t space = i;
                while (space > start && cps[space] != U' ') --space;
                // A word with no space before it on its line is left to overflow. Otherwise the
                // line ends before the space, and the next one starts after it, so the space is in
                // neither.
                if (space > start) {
                    lines.emplace_back(start, space);
                    start = space + 1;
                }
            }
            continue;
        }
        lines.emplace_back(start, i);
        start = i + 1;
    }

    // One glyph height plus a step for each further line: three lines take asc - desc + 2 * lineH,
    // so line spacing adds nothing below the last line.
    const float total = (asc - desc) + (static_cast<float>(lines.size()) - 1.0f) * lineH;
    float top = ry1;
    switch (text.alignment) {
        case TextAnchor::MiddleLeft:
        case TextAnchor::MiddleCenter:
        case TextAnchor::MiddleRight:
            top = (ry0 + ry1) * 0.5f + total * 0.5f;
            break;
        case TextAnchor::LowerLeft:
        case TextAnchor::LowerCenter:
        case TextAnchor::LowerRight:
            top = ry0 + total;
            break;
        default:
            break;
    }
    // Depends on TextAnchor listing left, centre and right in that order within each row.
    const int column = static_cast<int>(text.alignment) % 3;  // 0 left, 1 centre, 2 right

    // Upright text on an unturned object is placed on whole pixels, texel for texel.
    const bool snap = a.AxisAligned() && a.x.x > 0.0f && a.y.y < 0.0f;
    const auto toScreen = [&](float dx, float dy) { return a.Apply(Vec2(dx / kx, dy / ky)); };

    float baseline = top - asc;
    for (const auto& [from, to] : lines) {
        const float w = width(from, to);
        float pen = column == 0 ? rx0 : column == 1 ? (rx0 + rx1 - w) * 0.5f : rx1 - w;
        pen += offsetPixels.x;
        const float base = baseline + offsetPixels.y;
        const UiGlyphCache::Glyph* prev = nullptr;
        for (size_t i = from; i < to; ++i) {
            const UiGlyphCache::Glyph* g = glyphs[i];
            if (!g) continue;
            if (prev) pen += font->Kerning(prev->index, g->index) * scale;
            if (g->w > 0) {
                UiQuad q;
                const float gw = g->w * up, gh = g->h * up;
                if (snap) {
                    // Only the drawn origin is rounded; the pen keeps its fraction, so rounding
                    // errors do not add up along the line.
                    const Vec2 o = glm::round(toScreen(pen, base));
                    const Vec2 tl = o + Vec2(g->xoff * up, g->yoff * up);
                    q.pos[0] = tl;
                    q.pos[1] = tl + Vec2(gw, 0.0f);
                    q.pos[2] = tl + Vec2(gw, gh);
                    q.pos[3] = tl + Vec2(0.0f, gh);
                } else {
                    // yoff counts downwards from the baseline, as the snapped path shows, so it is
                    // subtracted here where y runs up.
                    const float x0 = pen + g->xoff * up, y0 = base - g->yoff * up;
                    q.pos[0] = toScreen(x0, y0);
                    q.pos[1] = toScreen(x0 + gw, y0);
                    q.pos[2] = toScreen(x0 + gw, y0 - gh);
                    q.pos[3] = toScreen(x0, y0 - gh);
                }
                q.uv[0] = g->uvMin;
                q.uv[1] = Vec2(g->uvMax.x, g->uvMin.y);
                q.uv[2] = g->uvMax;
                q.uv[3] = Vec2(g->uvMin.x, g->uvMax.y);
                q.color = color;
                q.kind = UiQuadKind::Glyph;
                out_.quads.push_back(q);
            }
            pen += g->advance * up;
            prev = g;
        }
        baseline -= lineH;
    }
}

}  // namespace sky
