/*
 * Builds the street's picture from shared unit shapes, as child objects with a position, a scale
 * and a renderer, or as renderers put straight on the given object. Nothing is remembered between
 * calls except a few meshes and palettes built on first use. Dressing adds parts without looking
 * for earlier ones, so an object dressed twice carries two sets. The camera setup alone leaves its
 * own component running: it copies the follower's target into the camera in each late update.
 */
#include "look/StreetLook.h"

#include <array>
#include <glm/gtc/matrix_transform.hpp>

#include "level/CameraSize.h"
#include "level/FollowTarget.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/SpriteRenderer.h"

namespace sky {
namespace {

MeshRef Shape(Mesh::Shape s) {
    return Mesh::Shared(s);
}

// A unit shape moved and scaled once, shared by every object that uses it.
MeshRef Placed(Mesh::Shape s, const Vec3& pos, const Vec3& scale, const char* name) {
    // The matrix product scales about the origin first and then moves: the car body, 0.75 high and
    // centred on 0.6, spans y from 0.225 to 0.975. The other order would scale the offset too.
    Mesh m;
    m.name = name;
    m.Append(*Mesh::Shared(s), glm::translate(Mat4(1.0f), pos) * glm::scale(Mat4(1.0f), scale));
    m.subMeshes.clear();
    return std::make_shared<const Mesh>(std::move(m));
}

MeshRef CarBodyMesh() {
    static const MeshRef m = Placed(Mesh::Shape::Box, {0, 0.6f, 0}, {2.0f, 0.75f, 4.4f}, "CarBody");
    return m;
}

GameObject& Child(GameObject& parent, const char* name, const Vec3& pos, const Vec3& scale,
                  const Vec3& euler = Vec3(0.0f)) {
    GameObject& o = parent.engine().CreateObject(name, &parent);
    o.transform.SetLocalPosition(pos);
    o.transform.SetLocalScale(scale);
    o.transform.SetLocalEulerAngles(euler);
    return o;
}

void AddMesh(GameObject& o, MeshRef mesh, ShaderKind shader, const Vec4& color, const char* name) {
    o.AddComponent<MeshRenderer>(std::move(mesh), Material::Make(name, shader, color));
}

// Keeps in sight whatever the camera follows: the level session hands the spider over after
// the camera is built, and again for every new life.
class SightOnTarget : public Component {
  public:
    Ref<Camera> camera;
    Ref<FollowTarget> follow;
    void OnLateUpdate() override {
        // A null target is copied too, so the camera lets go of its object when the follower loses
        // its own.
        if (camera && follow) camera->keepInSight = follow->target;
    }
};

// The callers end on alpha 0, so the particles fade out. Settings not named here, playOnAwake
// among them, keep their defaults.
void AddBurst(GameObject& o, const Vec4& from, const Vec4& to) {
    auto& ps = o.AddComponent<ParticleSystem>();
    ps.burstCount = 18;
    ps.startColor = from;
    ps.endColor = to;
}

}  // namespace

void StreetLook::AddLighting(Engine& engine, const Vec4& fog) {
    GameObject& sun = engine.CreateObject("Sun");
    sun.transform.SetEulerAngles(Vec3(50.0f, 35.0f, 0.0f));
    auto& light = sun.AddComponent<Light>();
    light.color = Vec4(1.0f, 0.96f, 0.88f, 1.0f);
    light.intensity = 0.85f;
    auto& settings = sun.AddComponent<RenderSettings>();
    settings.fogColor = fog;
    settings.ambientLight = Vec4(0.52f, 0.55f, 0.62f, 1.0f);
}

Camera& StreetLook::AddPlayCamera(Engine&, GameObject& cameraObject, GameObject* target) {
    cameraObject.transform.SetEulerAngles(Vec3(kPlayPitch, kPlayYaw, 0.0f));
    auto& cam = cameraObject.AddComponent<Camera>();
    cam.backgroundColor = Vec4(kSky[0], kSky[1], kSky[2], kSky[3]);
    cam.fieldOfView = kPlayFieldOfView;
    // Nothing solid comes nearer than this (what would is faded), and the depth buffer's
    // precision grows with the near distance: a far roof's edge stays apart from its front.
    cam.nearClipPlane = kPlayNearClip;
    // Covers the time until SightOnTarget first runs; from then on the follower's target decides.
    cam.keepInSight = target;
    auto& follow = cameraObject.AddComponent<FollowTarget>();
    follow.isMain = true;
    follow.target = target;
    follow.offset = Vec3(kPlayOffset[0], kPlayOffset[1], kPlayOffset[2]);
    // Without a target the camera object keeps the position it came with.
    if (target) cameraObject.transform.SetPosition(target->transform.position() + follow.offset);
    cameraObject.AddComponent<CameraSize>();
    auto& sight = cameraObject.AddComponent<SightOnTarget>();
    sight.camera = &cam;
    sight.follow = &follow;
    return cam;
}

// The parts are laid out around the middle of the stretch: z0 = 0 and z1 = 100 give a length of
// 100 about z = 50. z1 must be the larger, since the length goes straight into the parts' scales.
void StreetLook::AddRoad(Engine& engine, GameObject* parent, float z0, float z1, float width) {
    GameObject& road = engine.CreateObject("Road", parent);
    const float len = z1 - z0, mid = 0.5f * (z0 + z1);
    road.transform.SetLocalPosition(Vec3(0, 0, mid));
    GameObject& asphalt = Child(road, "Asphalt", {0, 0, 0}, {width, 1, len});
    AddMesh(asphalt, Shape(Mesh::Shape::Quad), ShaderKind::Lit, Rgb(58, 60, 66), "Asphalt");
    // Edge lines and dashed lane marks, a touch above the asphalt.
    for (float side : {-1.0f, 1.0f}) {
        // At width 14 the lines lie at x = -6.6 and 6.6. Being 0.02 thick and centred on 0.02,
        // they start 0.01 above the asphalt, so the surfaces don't flicker through each other.
        GameObject& edge =
            Child(road, "Edge", {side * (0.5f * width - 0.4f), 0.02f, 0}, {0.18f, 0.02f, len});
        AddMesh(edge, Shape(Mesh::Shape::Box), ShaderKind::Unlit, Rgb(225, 225, 215), "Line");
        GameObject& pave =
            Child(road, "Pavement", {side * (0.5f * width + 2.5f), 0.15f, 0}, {5.0f, 0.3f, len});
        AddMesh(pave, Shape(Mesh::Shape::Box), ShaderKind::Lit, Rgb(170, 168, 160), "Pavement");
        // A touch longer than the pavement, so their ends never share a face.
        GameObject& kerb = Child(road, "Kerb", {side * (0.5f * width + 0.1f), 0.17f, 0},
                                 {0.25f, 0.34f, len + 0.1f});
        // The kerb covers the seam between road and pavement: at width 14 it spans 6.975 to 7.225
        // from the centre, and its top stands 0.04 above the pavement's.
        AddMesh(kerb, Shape(Mesh::Shape::Box), ShaderKind::Lit, Rgb(205, 200, 190), "Kerb");
    }
    // A sixth of the width on each side of the centre makes three equal lanes.
    const float laneX = width / 6.0f;
    // Dashes 3 long every 9 units leave gaps of 6. A length of 100 gives rows from -48 to 42,
    // eleven in all; a road of 2 units or less gets none.
    for (float z = -0.5f * len + 2.0f; z < 0.5f * len; z += 9.0f)
        for (float x : {-laneX, laneX}) {
            GameObject& dash = Child(road, "Dash", {x, 0.02f, z}, {0.16f, 0.02f, 3.0f});
            AddMesh(dash, Shape(Mesh::Shape::Box), ShaderKind::Unlit, Rgb(235, 235, 225), "Dash");
        }
}

GameObject& StreetLook::AddBuilding(Engine& engine, GameObject* parent, const Vec3& base,
                                    const Vec3& size, const Vec4& color, const char* name) {
    // This object carries no scale; the facade below it does. So the roof can be sized in plain
    // units beside the facade, and `base` can mean the building's foot although the box is centred
    // on its own middle.
    GameObject& b = engine.CreateObject(name, parent);
    b.transform.SetLocalPosition(base);
    GameObject& body = Child(b, "Facade", {0, 0.5f * size.y, 0}, size);
    AddMesh(body, Shape(Mesh::Shape::Box), ShaderKind::Facade, color, "Facade");
    GameObject& cap = Child(b, "Roof", {0, size.y + 0.2f, 0}, {size.x + 0.4f, 0.4f, size.z + 0.4f});
    // Darkens the colour to 70 percent; the added 0.3 brings an alpha of 1 back to 1, so the roof
    // stays opaque.
    AddMesh(cap, Shape(Mesh::Shape::Box), ShaderKind::Lit, color * 0.7f + Vec4(0, 0, 0, 0.3f),
            "Roof");
    return b;
}

Vec4 StreetLook::BuildingColor(uint32_t n) {
    static const std::array<Vec4, 10> palette = {
        Rgb(196, 120, 96),  Rgb(214, 190, 150), Rgb(120, 150, 170), Rgb(160, 160, 165),
        Rgb(225, 215, 195), Rgb(150, 95, 85),   Rgb(95, 130, 125),  Rgb(200, 160, 110),
        Rgb(130, 125, 150), Rgb(230, 200, 170)};
    // The remainder accepts any number, so a running count will do: 12 gives entry 2.
    return palette[n % palette.size()];
}

Vec4 StreetLook::BackColor(uint32_t n) {
    static const std::array<Vec4, 4> palette = {Rgb(105, 120, 145), Rgb(120, 130, 150),
                                                Rgb(90, 105, 130), Rgb(135, 140, 155)};
    return palette[n % palette.size()];
}

Vec4 StreetLook::CarPaint(uint32_t n) {
    static const std::array<Vec4, 8> palette = {
        Rgb(220, 40, 40), Rgb(250, 200, 30), Rgb(40, 110, 220), Rgb(240, 240, 240),
        Rgb(30, 170, 90), Rgb(250, 130, 20), Rgb(40, 40, 45),   Rgb(150, 60, 200)};
    return palette[n % palette.size()];
}

void StreetLook::DressCar(GameObject& car, const Vec4& paint, bool frontAlongMinusX) {
    // The car is drawn nose along +z; a car that drives along its own -x turns every part
    // a quarter round: (x, y, z) to (-z, y, x).
    const auto at = [frontAlongMinusX](float x, float y, float z) {
        // A true quarter turn, not a mirror image: the nose direction (0, 0, 1) becomes (-1, 0,
        // 0).
        return frontAlongMinusX ? Vec3(-z, y, x) : Vec3(x, y, z);
    };
    const auto size = [frontAlongMinusX](float x, float y, float z) {
        // Sizes swap x and z without the sign, since a negative scale would mirror the part.
        return frontAlongMinusX ? Vec3(z, y, x) : Vec3(x, y, z);
    };
    // The body renderer sits on the car itself, which is not rotated here, so the turned body
    // needs a mesh of its own.
    static const MeshRef sideways =
        Placed(Mesh::Shape::Box, {0, 0.6f, 0}, {4.4f, 0.75f, 2.0f}, "CarBodyX");
    auto& body =
        car.AddComponent<MeshRenderer>(frontAlongMinusX ? sideways : CarBodyMesh(),
                                       Material::Make("CarPaint", ShaderKind::Lit, Vec4(1)));
    body.material().SetColor("_BaseColor", paint);
    GameObject& cabin = Child(car, "Cabin", at(0, 1.25f, -0.3f), size(1.7f, 0.6f, 2.3f));
    AddMesh(cabin, Shape(Mesh::Shape::Box), ShaderKind::Lit, Rgb(40, 55, 75), "Glass");
    // The cylinder stands along its local y. A quarter turn about z lays it along x, the axle of a
    // car facing z; a turn about x lays it along z for the other case.
    const Vec3 axle = frontAlongMinusX ? Vec3(90, 0, 0) : Vec3(0, 0, 90);
    for (float x : {-0.95f, 0.95f})
        for (float z : {-1.4f, 1.4f}) {
            // The scale applies in the cylinder's own axes, before the turn, so it does not go
            // through size(). A diameter of 0.7 centred at 0.35 just reaches y = 0.
            GameObject& w = Child(car, "Wheel", at(x, 0.35f, z), {0.7f, 0.3f, 0.7f}, axle);
            AddMesh(w, Shape(Mesh::Shape::Cylinder), ShaderKind::Lit, Rgb(25, 25, 28), "Tyre");
        }
    for (float x : {-0.65f, 0.65f}) {
        // The lamp spans 2.19 to 2.23, sunk 0.01 into the body's end at 2.2 and standing 0.03
        // proud of it.
        GameObject& head = Child(car, "Headlight", at(x, 0.7f, 2.21f), size(0.4f, 0.18f, 0.04f));
        AddMesh(head, Shape(Mesh::Shape::Box), ShaderKind::Glow, Vec4(1.0f, 0.95f, 0.7f, 0.9f),
                "Headlight");
        GameObject& tail = Child(car, "Taillight", at(x, 0.7f, -2.21f), size(0.4f, 0.15f, 0.04f));
        AddMesh(tail, Shape(Mesh::Shape::Box), ShaderKind::Glow, Vec4(1.0f, 0.1f, 0.05f, 0.9f),
                "Taillight");
    }
}

void StreetLook::DressCoin(GameObject& coin) {
    auto& s = coin.AddComponent<SpriteRenderer>();
    s.sprite = SpriteShape::Coin;
    s.color = Rgb(255, 196, 20);
    s.size = Vec2(1.0f);
    AddBurst(coin, Vec4(1.0f, 0.9f, 0.3f, 1.0f), Vec4(1.0f, 0.6f, 0.0f, 0.0f));
}

void StreetLook::DressPizza(GameObject& pizza) {
    auto& s = pizza.AddComponent<SpriteRenderer>();
    s.sprite = SpriteShape::Pizza;
    s.color = Rgb(255, 200, 70);
    s.size = Vec2(1.3f);
    AddBurst(pizza, Vec4(1.0f, 0.6f, 0.2f, 1.0f), Vec4(0.9f, 0.2f, 0.1f, 0.0f));
}

void StreetLook::DressCoilSpring(GameObject& coil) {
    auto& s = coil.AddComponent<SpriteRenderer>();
    // The helix is a mesh, but it goes through a sprite renderer, so a taken spring can be hidden
    // like the other pickups.
    s.mesh = Shape(Mesh::Shape::Helix);
    s.color = Rgb(60, 230, 110);
    s.size = Vec2(1.0f, 1.3f);
    AddBurst(coil, Vec4(0.4f, 1.0f, 0.5f, 1.0f), Vec4(0.1f, 0.8f, 0.3f, 0.0f));
}

void StreetLook::DressFlyCapsule(GameObject& capsule) {
    GameObject& body = Child(capsule, "Capsule", {0, 0, 0}, {0.55f, 0.55f, 0.55f}, {0, 0, 35});
    auto& r = body.AddComponent<MeshRenderer>(
        Shape(Mesh::Shape::Capsule), Material::Make("Capsule", ShaderKind::Lit, Rgb(235, 50, 60)));
    r.sharedMaterial->SetColor("_EmissionColor", Vec4(0.25f, 0.05f, 0.05f, 0));
    // Hung under the tilted body, the band leans with it and takes its scale: 1.08 times 0.55 is
    // 0.594, just wider than the capsule.
    GameObject& band = Child(body, "Band", {0, 0, 0}, {1.08f, 0.25f, 1.08f});
    AddMesh(band, Shape(Mesh::Shape::Cylinder), ShaderKind::Glow, Vec4(1.0f, 0.9f, 0.5f, 1.0f),
            "Band");
    GameObject& halo = Child(capsule, "Halo", {0, 0, 0.05f}, {1.7f, 1.7f, 1.7f});
    AddMesh(halo, Shape(Mesh::Shape::Torus), ShaderKind::Glow, Vec4(1.0f, 0.5f, 0.3f, 0.7f),
            "Halo");
}

void StreetLook::DressQuestionMark(GameObject& ques) {
    auto& s = ques.AddComponent<SpriteRenderer>();
    s.sprite = SpriteShape::Question;
    s.color = Rgb(150, 70, 235);
    s.size = Vec2(1.3f);
}

void StreetLook::DressPortal(GameObject& portal) {
    GameObject& ring = Child(portal, "Ring", {0, 0, 0}, Vec3(5.0f));
    AddMesh(ring, Shape(Mesh::Shape::Torus), ShaderKind::Glow, Vec4(0.35f, 0.85f, 1.0f, 1.0f),
            "PortalRing");
    GameObject& outer = Child(portal, "Outer", {0, 0, 0}, Vec3(5.6f));
    AddMesh(outer, Shape(Mesh::Shape::Torus), ShaderKind::Glow, Vec4(0.7f, 0.3f, 1.0f, 0.5f),
            "PortalOuter");
    GameObject& veil = Child(portal, "Veil", {0, 0, 0}, Vec3(4.6f));
    AddMesh(veil, Shape(Mesh::Shape::Disc), ShaderKind::Glow, Vec4(0.45f, 0.25f, 0.9f, 0.35f),
            "PortalVeil");
}

void StreetLook::DressStrand(GameObject& strand) {
    // Centred half a unit up, the cylinder spans y from 0 to 1, so a strand scaled to 12 along y
    // reaches from 0 to 12 with its foot still at the origin.
    GameObject& line = Child(strand, "Line", {0, 0.5f, 0}, {0.07f, 1.0f, 0.07f});
    AddMesh(line, Shape(Mesh::Shape::Cylinder), ShaderKind::Glow, Vec4(1.0f, 1.0f, 1.0f, 1.0f),
            "Strand");
}

}  // namespace sky
