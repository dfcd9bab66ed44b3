// StreetLook: how the street and the things on it look. Scene builders call these to give
// their objects renderers (the objects' game components are theirs); nothing here changes
// behaviour, so a headless run of a dressed scene plays exactly like an undressed one.
//
// Colours are chosen for a small screen: a dark road with white lane marks, pale pavements,
// buildings in varied warm and cool tones with lit windows, cars in bright paints, and pickups
// that differ in shape as well as colour.
#pragma once

#include <cstdint>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/render/Material.h"

namespace sky {

class Camera;

class StreetLook {
  public:
    /// The sun, the ambient light and the fog of a scene; `sky` is also the camera background.
    static void AddLighting(Engine& engine, const Vec4& fog);
    /// The play camera on `cameraObject`: the framing below, following `target` (placed at
    /// once, so the first frame already shows it), fitted to 16:9, and keeping whatever it
    /// follows in sight (a target handed to its FollowTarget later included): what comes
    /// between the two is drawn faded.
    static Camera& AddPlayCamera(Engine& engine, GameObject& cameraObject, GameObject* target);

    /// The road from z0 to z1 (centred on x = 0, `width` wide), its lane marks and pavements.
    static void AddRoad(Engine& engine, GameObject* parent, float z0, float z1,
                        float width = 14.0f);
    /// A building standing on `base` (the middle of its footprint) of `size`, with windows.
    static GameObject& AddBuilding(Engine& engine, GameObject* parent, const Vec3& base,
                                   const Vec3& size, const Vec4& color,
                                   const char* name = "Building");
    /// A pleasant facade colour from the street's palette, picked by `n`.
    static Vec4 BuildingColor(uint32_t n);
    /// A far-off building colour (bluer and darker, so fog carries it away).
    static Vec4 BackColor(uint32_t n);
    /// A car's paint from the palette, picked by `n`.
    static Vec4 CarPaint(uint32_t n);

    /// A car: body, cabin, windows and wheels under `car`, its body renderer (on `car`
    /// itself) painted `paint`; nose along +z, or along -x for traffic that drives that way.
    static void DressCar(GameObject& car, const Vec4& paint, bool frontAlongMinusX = false);

    // Pickups. Each takes the pickup's object; the picture a taken pickup hides is its first
    // sprite renderer, and every pickup that shows a burst when taken gets a particle system.
    static void DressCoin(GameObject& coin);
    static void DressPizza(GameObject& pizza);
    static void DressCoilSpring(GameObject& coil);
    static void DressFlyCapsule(GameObject& capsule);
    /// The question mark's `ques` visual.
    static void DressQuestionMark(GameObject& ques);
    /// The finish portal: a glowing ring facing down the street.
    static void DressPortal(GameObject& portal);
    /// A web strand that grows along its local +y from its origin: a thin bright line.
    static void DressStrand(GameObject& strand);

    /// The sky: the play camera's background.
    static constexpr float kSky[4] = {0.52f, 0.74f, 0.95f, 1.0f};

    /// The play camera's framing. A strand fixes 12 to 16 units above the spider and swings it
    /// through some 50 degrees, so the camera stands back, low and beside the tall row (the
    /// street's left), turned across the street and up: the spider sits low in the picture,
    /// the anchor high, the arc runs across the view rather than along it, and the street
    /// ahead opens on the left. The street is 14 units wide, which bounds the side offset.
    static constexpr float kPlayOffset[3] = {-5.5f, 1.0f, -14.0f};
    /// Pitch and yaw in degrees (a negative pitch looks up; a positive yaw turns toward +x).
    static constexpr float kPlayPitch = -21.0f;
    static constexpr float kPlayYaw = 32.0f;
    static constexpr float kPlayFieldOfView = 72.0f;
    static constexpr float kPlayNearClip = 1.0f;
};

}  // namespace sky
