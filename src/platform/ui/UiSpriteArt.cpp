// The sprites, drawn as signed distance fields: each shape is a distance function in a
// cell spanning -1..1 (y up), and its coverage at a texel is the distance in texels run
// through a one-texel ramp, which gives clean anti-aliased edges at any resolution.
#include <algorithm>
#include <cmath>
#include <functional>

#include "platform/ui/UiAtlas.h"

namespace sky {

namespace {

using V = glm::vec2;

float Dot2(V v) {
    return glm::dot(v, v);
}
float Sign(float x) {
    return x < 0.0f ? -1.0f : 1.0f;
}

float Circle(V p, float r) {
    return glm::length(p) - r;
}

// `halfSize` reaches the outer edge with the rounding included. For half size 1 and radius 0.25,
// the point (1, 0) gives q = (0.25, -0.75) and a distance of 0.25 - 0.25 = 0, on the edge.
float Box(V p, V halfSize, float radius) {
    const V q = glm::abs(p) - halfSize + V(radius);
    return glm::length(glm::max(q, V(0.0f))) + std::min(std::max(q.x, q.y), 0.0f) - radius;
}

float Segment(V p, V a, V b, float halfWidth) {
    const V pa = p - a, ba = b - a;
    // Clamping to the segment's ends gives it round caps. The ends must differ, since their
    // squared distance is the divisor.
    const float h = std::clamp(glm::dot(pa, ba) / glm::dot(ba, ba), 0.0f, 1.0f);
    return glm::length(pa - ba * h) - halfWidth;
}

float Triangle(V p, V p0, V p1, V p2) {
    const V e0 = p1 - p0, e1 = p2 - p1, e2 = p0 - p2;
    const V v0 = p - p0, v1 = p - p1, v2 = p - p2;
    const V pq0 = v0 - e0 * std::clamp(glm::dot(v0, e0) / glm::dot(e0, e0), 0.0f, 1.0f);
    const V pq1 = v1 - e1 * std::clamp(glm::dot(v1, e1) / glm::dot(e1, e1), 0.0f, 1.0f);
    const V pq2 = v2 - e2 * std::clamp(glm::dot(v2, e2) / glm::dot(e2, e2), 0.0f, 1.0f);
    // The winding's sign, which lets the corners be given in either order.
    const float s = Sign(e0.x * e2.y - e0.y * e2.x);
    // x collects the smallest squared distance to an edge; y stays positive only if the point is
    // on the inner side of all three edges.
    const V d = glm::min(glm::min(V(Dot2(pq0), s * (v0.x * e0.y - v0.y * e0.x)),
                                  V(Dot2(pq1), s * (v1.x * e1.y - v1.y * e1.x))),
                         V(Dot2(pq2), s * (v2.x * e2.y - v2.y * e2.x)));
    return -std::sqrt(d.x) * Sign(d.y);
}

// A five-pointed star with one point up; r the outer radius, rf the inner-to-outer ratio.
float Star5(V p, float r, float rf) {
    const V k1(0.809016994375f, -0.587785252292f);
    const V k2(-k1.x, k1.y);
    p.x = std::fabs(p.x);
    // Reflecting across two mirror lines, after the fold at x = 0, brings every point of the star
    // to the same half of one tip, so a single edge is enough to measure.
    p -= 2.0f * std::max(glm::dot(k1, p), 0.0f) * k1;
    p -= 2.0f * std::max(glm::dot(k2, p), 0.0f) * k2;
    p.x = std::fabs(p.x);
    p.y -= r;
    const V ba = rf * V(-k1.y, k1.x) - V(0.0f, 1.0f);
    // `ba` is the edge from tip to inner corner for an outer radius of 1, so the parameter runs up
    // to r, not 1.
    const float h = std::clamp(glm::dot(p, ba) / glm::dot(ba, ba), 0.0f, r);
    return glm::length(p - ba * h) * Sign(p.y * ba.x - p.x * ba.y);
}

// A heart with its point at the origin and its top near y = 1.
float Heart(V p) {
    p.x = std::fabs(p.x);
    // Beyond the line x + y = 1 the outline is a circle around (0.25, 0.75) with radius about
    // 0.354.
    if (p.y + p.x > 1.0f) return std::sqrt(Dot2(p - V(0.25f, 0.75f))) - std::sqrt(2.0f) / 4.0f;
    // Elsewhere the nearest outline is either the notch at (0, 1) or the diagonal x = y, onto
    // which the point is projected. Points above the diagonal are inside, hence the sign.
    return std::sqrt(
               std::min(Dot2(p - V(0.0f, 1.0f)), Dot2(p - 0.5f * std::max(p.x + p.y, 0.0f)))) *
           Sign(p.x - p.y);
}

// An arc of a ring around c, the part within `halfAngle` radians of the +x direction.
float Arc(V p, V c, float r, float halfWidth, float halfAngle) {
    V q = p - c;
    // The arc is symmetric about +x, so the lower half is folded onto the upper and one end is
    // tested instead of two.
    q.y = std::fabs(q.y);
    const V dir(std::cos(halfAngle), std::sin(halfAngle));
    // Past the end of the arc: distance to its rounded end.
    if (dir.y * q.x - dir.x * q.y < 0.0f) return glm::length(q - dir * r) - halfWidth;
    return std::fabs(glm::length(q) - r) - halfWidth;
}

float Union(float a, float b) {
    return std::min(a, b);
}
float Cut(float a, float b) {
    // Negating b swaps its inside and outside, so what remains is the part of a that lies outside
    // b.
    return std::max(a, -b);
}

float Speaker(V p) {
    const float body = Box(p - V(-0.52f, 0.0f), V(0.2f, 0.24f), 0.04f);
    // Two triangles sharing a diagonal make the flared cone; subtracting 0.02 below grows it by
    // that much and rounds its corners.
    const float cone = Union(Triangle(p, V(-0.42f, 0.24f), V(0.02f, 0.62f), V(0.02f, -0.62f)),
                             Triangle(p, V(-0.42f, 0.24f), V(0.02f, -0.62f), V(-0.42f, -0.24f)));
    return Union(body, cone - 0.02f);
}

float Note(V p) {
    const auto head = [](V q, V c) {
        // A tilted ellipse.
        q -= c;
        const float a = 0.35f;
        const V r(std::cos(a) * q.x + std::sin(a) * q.y, -std::sin(a) * q.x + std::cos(a) * q.y);
        // Measures in a space where the ellipse is a unit circle, then scales back by the short
        // radius. The outline is exact, but distances are too small towards the long ends, so the
        // edge there is slightly softer.
        return (glm::length(r / V(0.25f, 0.17f)) - 1.0f) * 0.17f;
    };
    const V h1(-0.42f, -0.52f), h2(0.48f, -0.38f);
    float d = Union(head(p, h1), head(p, h2));
    d = Union(d, Segment(p, V(-0.22f, -0.46f), V(-0.22f, 0.58f), 0.055f));
    d = Union(d, Segment(p, V(0.68f, -0.32f), V(0.68f, 0.72f), 0.055f));
    d = Union(d, Segment(p, V(-0.22f, 0.56f), V(0.68f, 0.70f), 0.1f));
    return d;
}

float StrikeThrough(float shape, V p) {
    const float slash = Segment(p, V(-0.78f, -0.78f), V(0.78f, 0.78f), 0.075f);
    // Cutting with the slash widened by 0.08 leaves a clear gap on both sides of it, so the line
    // stays visible against a shape of the same white.
    return Union(Cut(shape, slash - 0.08f), slash);
}

float CrossShape(V p, V c, float s, float w) {
    return Union(Segment(p, c + V(-s, -s), c + V(s, s), w),
                 Segment(p, c + V(-s, s), c + V(s, -s), w));
}

// Layers of a sprite, painted in order: a distance function and a luminance. A negative
// luminance erases (knocks the shape out) instead of painting.
struct Layer {
    std::function<float(V)> shape;
    float luminance;
};

std::vector<Layer> LayersOf(UiSprite sprite) {
    switch (sprite) {
        case UiSprite::None:
            // A constant well inside value covers every texel of the cell.
            return {{[](V) { return -1.0f; }, 1.0f}};
        case UiSprite::RoundedPanel:
            // The corner radius is kPanelBorder texels expressed in cell units, the same constant
            // UiPainter uses to place its slice lines. The two must agree, or the curve would run
            // into the stretched slices.
            return {{[](V p) {
                         return Box(p, V(1.0f),
                                    float(UiAtlas::kPanelBorder) / (UiAtlas::kSpriteCell / 2));
                     },
                     1.0f}};
        case UiSprite::Circle:
            return {{[](V p) { return Circle(p, 0.96f); }, 1.0f}};
        case UiSprite::Ring:
            // The absolute value turns a disc's edge into a band: 0.86 with half width 0.09 covers
            // radii 0.77 to 0.95.
            return {{[](V p) { return std::fabs(Circle(p, 0.86f)) - 0.09f; }, 1.0f}};
        case UiSprite::Star:
            // Subtracting 0.04 from the distance rounds the tips.
            return {{[](V p) { return Star5(p - V(0.0f, -0.06f), 0.9f, 0.45f) - 0.04f; }, 1.0f}};
        case UiSprite::Lock:
            return {{[](V p) {
                         const float body = Box(p - V(0.0f, -0.38f), V(0.62f, 0.5f), 0.14f);
                         V q = p - V(0.0f, 0.22f);
                         // The upper half of a ring, with straight legs down into the body.
                         float loop = q.y > 0.0f ? std::fabs(glm::length(q) - 0.38f) - 0.1f
                                                 : std::fabs(std::fabs(q.x) - 0.38f) - 0.1f;
                         // Ends the legs at p.y = 0.22 - 0.3 = -0.08, below the body's top at
                         // 0.12, so they join without a gap.
                         if (q.y < -0.3f) loop = std::max(loop, -0.3f - q.y);
                         return Union(body, loop);
                     },
                     1.0f},
                    {[](V p) {
                         // The keyhole, painted over the body in a darker tone that still takes
                         // the image's tint.
                         return Union(Circle(p - V(0.0f, -0.28f), 0.13f),
                                      Box(p - V(0.0f, -0.5f), V(0.06f, 0.18f), 0.04f));
                     },
                     0.3f}};
        case UiSprite::Coin:
            // The rim and the star are darker layers over the full disc, so they must come after
            // it.
            return {{[](V p) { return Circle(p, 0.96f); }, 1.0f},
                    {[](V p) { return std::fabs(Circle(p, 0.76f)) - 0.05f; }, 0.72f},
                    {[](V p) { return Star5(p - V(0.0f, -0.04f), 0.5f, 0.45f) - 0.02f; }, 0.78f}};
        case UiSprite::Heart:
            // Dividing the point by 1.52 enlarges the heart; multiplying the result by 1.52 turns
            // it back into cell units, without which the edge ramp would be wider than one texel.
            return {
                {[](V p) { return Heart((p - V(0.0f, -0.86f)) * 1.0f / 1.52f) * 1.52f; }, 1.0f}};
        case UiSprite::Arrow:
            return {{[](V p) {
                         return Union(
                             Box(p - V(-0.4f, 0.0f), V(0.48f, 0.17f), 0.04f),
                             Triangle(p, V(-0.05f, 0.68f), V(0.9f, 0.0f), V(-0.05f, -0.68f)) -
                                 0.03f);
                     },
                     1.0f}};
        case UiSprite::SoundOn:
            return {{[](V p) {
                         float d = Speaker(p - V(-0.08f, 0.0f));
                         // Two waves at radii 0.42 and 0.74, each reaching 0.85 radians to either
                         // side of +x.
                         d = Union(d, Arc(p, V(0.0f, 0.0f), 0.42f, 0.07f, 0.85f));
                         d = Union(d, Arc(p, V(0.0f, 0.0f), 0.74f, 0.07f, 0.85f));
                         return d;
                     },
                     1.0f}};
        case UiSprite::SoundOff:
            return {{[](V p) {
                         return Union(Speaker(p - V(-0.08f, 0.0f)),
                                      CrossShape(p, V(0.56f, 0.0f), 0.26f, 0.075f));
                     },
                     1.0f}};
        case UiSprite::MusicOn:
            return {{[](V p) { return Note(p); }, 1.0f}};
        case UiSprite::MusicOff:
            return {{[](V p) { return StrikeThrough(Note(p), p); }, 1.0f}};
        case UiSprite::Pause:
            return {{[](V p) {
                         return Union(Box(p - V(-0.36f, 0.0f), V(0.2f, 0.78f), 0.08f),
                                      Box(p - V(0.36f, 0.0f), V(0.2f, 0.78f), 0.08f));
                     },
                     1.0f}};
        case UiSprite::Play:
            return {{[](V p) {
                         return Triangle(p, V(-0.55f, 0.78f), V(0.85f, 0.0f), V(-0.55f, -0.78f)) -
                                0.08f;
                     },
                     1.0f}};
        case UiSprite::Check:
            return {{[](V p) {
                         return Union(Segment(p, V(-0.72f, 0.02f), V(-0.22f, -0.5f), 0.14f),
                                      Segment(p, V(-0.22f, -0.5f), V(0.74f, 0.6f), 0.14f));
                     },
                     1.0f}};
        case UiSprite::Cross:
            return {{[](V p) { return CrossShape(p, V(0.0f), 0.62f, 0.14f); }, 1.0f}};
        case UiSprite::Count:
            break;
    }
    // No layers means the cell comes out fully transparent.
    return {};
}

}  // namespace

// Writes two bytes per texel, luminance then alpha, over a size by size cell. `stride` is in
// bytes, so the cell can be a window into a wider image.
void DrawSpriteArt(UiSprite sprite, uint8_t* cell, int stride, int size) {
    const std::vector<Layer> layers = LayersOf(sprite);
    const float texel = 2.0f / size;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            // Samples at texel centres, and flips y because rows run downwards while the shapes
            // have y up. With size 64 a texel is 0.03125, and the first one is sampled at (-0.984,
            // 0.984).
            const V p((x + 0.5f) * texel - 1.0f, 1.0f - (y + 0.5f) * texel);
            float lum = 1.0f, alpha = 0.0f;
            for (const Layer& layer : layers) {
                // Coverage is 0.5 exactly on the outline, 1 from half a texel inside and 0 from
                // half a texel outside.
                const float a = std::clamp(0.5f - layer.shape(p) / texel, 0.0f, 1.0f);
                if (a <= 0.0f) continue;
                if (layer.luminance < 0.0f) {
                    alpha *= 1.0f - a;
                    continue;
                }
                const float out = a + alpha * (1.0f - a);
                // Puts the layer over what is already there and divides by the new alpha, so the
                // stored luminance is not darkened at soft edges. `out` is above zero because
                // layers with no coverage were skipped.
                lum = (layer.luminance * a + lum * alpha * (1.0f - a)) / out;
                alpha = out;
            }
            uint8_t* t = cell + static_cast<size_t>(y) * stride + static_cast<size_t>(x) * 2;
            t[0] = static_cast<uint8_t>(std::lround(std::clamp(lum, 0.0f, 1.0f) * 255.0f));
            t[1] = static_cast<uint8_t>(std::lround(alpha * 255.0f));
        }
    }
}

}  // namespace sky
