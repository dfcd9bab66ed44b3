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
    /// A camera that shows the spider with the ceilings ahead in view (see kPlayOffset).
    static Camera& AddPlayCamera(Engine& engine, GameObject& cameraObject, const Vec4& sky);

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

    /// Play camera offset from the spider: behind, a little above and to the side.
    static constexpr float kPlayOffset[3] = {-1.2f, 2.2f, -8.5f};
    /// Its pitch in degrees (negative looks up, toward the ceilings ahead).
    static constexpr float kPlayPitch = -7.0f;
};

}  // namespace sky
