/*
 * Builds hazards, barriers and markers out of primitive shapes, sized from the numbers the caller
 * passes. Each dressing function works out positions in the piece's local space, has `Part` make a
 * child object there, and gives that child a renderer, mostly through `Mesh_`. No state is kept
 * between calls, so dressing the same piece twice stacks a second set of parts on the first.
 */
#include "look/PieceLook.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Engine.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/SpriteRenderer.h"

namespace sky {
namespace {

// The child's transform is local to `parent`, so the part follows the piece when it moves or
// turns. `euler` is in degrees.
GameObject& Part(GameObject& parent, const char* name, const Vec3& pos, const Vec3& scale,
                 const Vec3& euler = Vec3(0.0f)) {
    GameObject& o = parent.engine().CreateObject(name, &parent);
    o.transform.SetLocalPosition(pos);
    o.transform.SetLocalScale(scale);
    o.transform.SetLocalEulerAngles(euler);
    return o;
}

// The trailing underscore keeps the name from clashing with the `Mesh` class, which the parameters
// and body use.
void Mesh_(GameObject& o, Mesh::Shape shape, ShaderKind shader, const Vec4& color,
           const char* material) {
    o.AddComponent<MeshRenderer>(Mesh::Shared(shape), Material::Make(material, shader, color));
}

// The turn that takes +y onto the unit vector `d`.
Quat TurnUpTo(const Vec3& d) {
    const Vec3 up(0.0f, 1.0f, 0.0f);
    const float c = glm::dot(up, d);
    // Near +y or -y the cross product below shrinks to zero and normalising it would give NaN, so
    // both ends are answered directly: no turn for +y, a half turn about x for -y.
    if (c > 0.9999f) return Quat(1.0f, 0.0f, 0.0f, 0.0f);
    if (c < -0.9999f) return glm::angleAxis(3.14159265f, Vec3(1.0f, 0.0f, 0.0f));
    // For `d` = +x, c is 0, the angle 90 degrees and the axis -z, which swings +y onto +x. `d`
    // must have unit length, or `c` is not the cosine of the angle.
    return glm::angleAxis(std::acos(c), glm::normalize(glm::cross(up, d)));
}

const Vec4 kDangerRed = Rgb(225, 30, 25);
const Vec4 kStripeYellow = Rgb(250, 205, 20);
const Vec4 kStripeBlack = Rgb(25, 25, 28);

}  // namespace

void PieceLook::DressSpikeBar(GameObject& bar, float span, float thickness) {
    // Stripes along the beam, then spikes up and down at every other stripe.
    const int stripes = std::max(2, static_cast<int>(span / 1.5f));
    // The stripe count is rounded down and the width then stretched to fill the span exactly: a
    // span of 10 gives 6 stripes of 1.67, not 6 of 1.5. Spans under 3 still get two, so both
    // colours show.
    const float w = span / static_cast<float>(stripes);
    for (int i = 0; i < stripes; ++i) {
        const float x = -0.5f * span + (static_cast<float>(i) + 0.5f) * w;
        GameObject& s = Part(bar, "Stripe", Vec3(x, 0.0f, 0.0f), Vec3(w, thickness, thickness));
        Mesh_(s, Mesh::Shape::Box, ShaderKind::Lit, i % 2 ? kStripeBlack : kStripeYellow,
              i % 2 ? "HazardBlack" : "HazardYellow");
        // Only even stripes, the yellow ones, go on to get spikes.
        if (i % 2) continue;
        // The cone points along +y unturned, so the lower spike is turned 180 degrees about x to
        // point down.
        for (float up : {1.0f, -1.0f}) {
            GameObject& spike = Part(bar, "Spike", Vec3(x, up * thickness, 0.0f),
                                     Vec3(0.45f * thickness, 1.1f * thickness, 0.45f * thickness),
                                     Vec3(up > 0.0f ? 0.0f : 180.0f, 0.0f, 0.0f));
            Mesh_(spike, Mesh::Shape::Cone, ShaderKind::Lit, kDangerRed, "Spike");
        }
    }
}

void PieceLook::DressSaw(GameObject& saw, GameObject& blade, float radius) {
    GameObject& disc = Part(blade, "Disc", Vec3(0.0f), Vec3(radius * 2.0f, radius * 2.0f, 0.2f),
                            Vec3(90.0f, 0.0f, 0.0f));
    Mesh_(disc, Mesh::Shape::Cylinder, ShaderKind::Lit, Rgb(190, 195, 205), "SawSteel");
    constexpr int kTeeth = 12;
    for (int i = 0; i < kTeeth; ++i) {
        const float a = 6.2831853f * static_cast<float>(i) / kTeeth;
        // The angle is turned into degrees, less 90 because the cone's tip starts at +y. Tooth 0
        // sits at (radius, 0) and turns -90 to point along +x; tooth 3 sits at the top and needs
        // no turn.
        GameObject& tooth =
            Part(blade, "Tooth", Vec3(std::cos(a) * radius, std::sin(a) * radius, 0.0f),
                 Vec3(0.35f, 0.7f, 0.15f), Vec3(0.0f, 0.0f, a * 57.29578f - 90.0f));
        Mesh_(tooth, Mesh::Shape::Cone, ShaderKind::Lit, Rgb(150, 155, 165), "SawTooth");
    }
    GameObject& hub = Part(blade, "Hub", Vec3(0.0f), Vec3(radius * 0.5f, radius * 0.5f, 0.4f),
                           Vec3(90.0f, 0.0f, 0.0f));
    Mesh_(hub, Mesh::Shape::Cylinder, ShaderKind::Lit, kDangerRed, "SawHub");
    // The glow goes on the saw itself and not on `blade`, whose children are the parts that spin.
    auto& glow = saw.AddComponent<SpriteRenderer>();
    glow.sprite = SpriteShape::Circle;
    glow.color = Vec4(1.0f, 0.15f, 0.1f, 0.45f);
    glow.size = Vec2(radius * 3.0f);
}

void PieceLook::DressMine(GameObject& mine, float radius) {
    GameObject& ball = Part(mine, "Ball", Vec3(0.0f), Vec3(radius * 2.0f));
    Mesh_(ball, Mesh::Shape::Sphere, ShaderKind::Lit, Rgb(120, 20, 22), "MineShell");
    // Spikes along the axes and the cube's diagonals, and lamps between them.
    const Vec3 dirs[] = {{1, 0, 0},  {-1, 0, 0},  {0, 1, 0},   {0, -1, 0},  {0, 0, 1},
                         {0, 0, -1}, {1, 1, 1},   {-1, 1, 1},  {1, -1, 1},  {-1, -1, 1},
                         {1, 1, -1}, {-1, 1, -1}, {1, -1, -1}, {-1, -1, -1}};
    for (const Vec3& d0 : dirs) {
        // The diagonals have length 1.73 as written; normalising puts all the spikes at the same
        // distance from the centre and meets the unit length that `TurnUpTo` needs.
        const Vec3 d = glm::normalize(d0);
        GameObject& spike =
            Part(mine, "Spike", d * (radius * 1.15f), Vec3(0.3f, 0.8f, 0.3f) * radius);
        spike.transform.SetLocalRotation(TurnUpTo(d));
        Mesh_(spike, Mesh::Shape::Cone, ShaderKind::Lit, kStripeBlack, "MineSpike");
    }
    for (const Vec3& d : {Vec3(0, 0, -1), Vec3(0.7f, 0.7f, 0), Vec3(-0.7f, 0.7f, 0)}) {
        GameObject& lamp = Part(mine, "Lamp", d * radius, Vec3(0.35f * radius));
        Mesh_(lamp, Mesh::Shape::Sphere, ShaderKind::Glow, Vec4(1.0f, 0.2f, 0.1f, 1.0f),
              "MineLamp");
    }
}

void PieceLook::DressBreakerStretch(GameObject& look, const Vec3& size) {
    // The cap bounds the number of bars as well as the haze: at 90 each end gets 15, from y = 3 to
    // y = 87.
    const float h = std::min(size.y, 90.0f);
    GameObject& haze = Part(look, "Haze", Vec3(0.0f, 0.5f * h, 0.0f), Vec3(size.x, h, size.z));
    Mesh_(haze, Mesh::Shape::Box, ShaderKind::Glow, Vec4(1.0f, 0.05f, 0.03f, 0.12f), "Haze");
    // The two sides are the ends of the stretch along z, at half its length either way from the
    // middle.
    for (float side : {-0.5f, 0.5f})
        for (int k = 0; k * 6.0f < h; ++k) {
            const float y = 3.0f + 6.0f * static_cast<float>(k);
            GameObject& bar =
                Part(look, "Bar", Vec3(0.0f, y, side * size.z), Vec3(size.x, 0.5f, 0.4f));
            Mesh_(bar, Mesh::Shape::Box, ShaderKind::Unlit,
                  k % 2 == 0 ? Rgb(220, 30, 25) : Rgb(245, 245, 240), "Bar");
            // The lamp rests on its bar: 0.45 is half the bar's height (0.25) plus half the lamp's
            // (0.2).
            GameObject& lamp =
                Part(look, "Lamp", Vec3(0.0f, y + 0.45f, side * size.z), Vec3(0.5f, 0.4f, 0.5f));
            Mesh_(lamp, Mesh::Shape::Box, ShaderKind::Glow, Vec4(1.0f, 0.2f, 0.1f, 1.0f), "Lamp");
        }
    // Each stripe is 1.5 long in a step of 3, and the 0.75 puts its near edge at `z`. A stretch 12
    // long gets four, centred at -5.25, -2.25, 0.75 and 3.75. They lie just above y = 0 so that
    // they don't flicker against a road surface there.
    for (float z = -0.5f * size.z; z < 0.5f * size.z; z += 3.0f) {
        GameObject& stripe =
            Part(look, "Stripe", Vec3(0.0f, 0.03f, z + 0.75f), Vec3(size.x, 0.02f, 1.5f));
        Mesh_(stripe, Mesh::Shape::Box, ShaderKind::Unlit, Rgb(200, 40, 30), "Stripe");
    }
}

void PieceLook::DressFinishLine(GameObject& gate, float height) {
    // Posts and banner both hang on the capped height, so a taller gate keeps its banner at 48,
    // level with the post tops.
    const float h = std::min(height, 48.0f);
    for (float side : {-1.0f, 1.0f}) {
        GameObject& post =
            Part(gate, "Post", Vec3(side * 7.2f, 0.5f * h, 0.0f), Vec3(0.6f, h, 0.6f));
        Mesh_(post, Mesh::Shape::Box, ShaderKind::Lit, Rgb(235, 235, 240), "FinishPost");
    }
    // A chequered banner across the top, two squares high, and a glowing line on the road.
    constexpr int kSquares = 14;
    for (int row = 0; row < 2; ++row)
        for (int i = 0; i < kSquares; ++i) {
            // Fourteen unit squares run from x = -7 to 7, with centres from -6.5 to 6.5. The
            // posts' inner faces are at 6.9, so the banner's ends run 0.1 into them and leave no
            // gap.
            const float x = -7.0f + (static_cast<float>(i) + 0.5f);
            GameObject& sq = Part(gate, "Check", Vec3(x, h - 0.5f - static_cast<float>(row), 0.0f),
                                  Vec3(1.0f, 1.0f, 0.2f));
            // Adding the row shifts the pattern by one square, so squares above each other differ
            // in colour.
            const bool dark = (i + row) % 2 == 1;
            Mesh_(sq, Mesh::Shape::Box, ShaderKind::Unlit,
                  dark ? Rgb(20, 20, 24) : Rgb(250, 250, 250), dark ? "CheckDark" : "CheckLight");
        }
    GameObject& line = Part(gate, "Line", Vec3(0.0f, 0.04f, 0.0f), Vec3(14.0f, 0.02f, 1.0f));
    Mesh_(line, Mesh::Shape::Box, ShaderKind::Glow, Vec4(1.0f, 1.0f, 1.0f, 0.9f), "FinishLine");
}

void PieceLook::DressTutorialMarker(GameObject& marker) {
    // The sprite goes on a child, so its height over the street is set without moving the marker
    // itself.
    GameObject& arrow = Part(marker, "Arrow", Vec3(0.0f, 14.0f, 0.0f), Vec3(1.0f));
    auto& s = arrow.AddComponent<SpriteRenderer>();
    s.sprite = SpriteShape::Arrow;
    s.color = Rgb(120, 200, 255, 200);
    s.size = Vec2(2.0f);
}

void PieceLook::DressDanceSpot(GameObject& spot) {
    // The ring's centre is 0.05 above the spot's origin, so the spot has to be placed at road
    // height.
    GameObject& ring = Part(spot, "Ring", Vec3(0.0f, 0.05f, 0.0f), Vec3(6.0f, 0.3f, 6.0f),
                            Vec3(90.0f, 0.0f, 0.0f));
    Mesh_(ring, Mesh::Shape::Torus, ShaderKind::Glow, Vec4(1.0f, 0.85f, 0.3f, 0.8f), "DanceRing");
}

}  // namespace sky
