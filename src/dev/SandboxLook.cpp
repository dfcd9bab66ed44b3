/*
 * Dresses a street that has already been built, finding its parts by object name, so it has to run
 * after the build and those names must stay in step. The buildings' own colliders give the row's
 * extent along z, and the road, the far buildings, the parked cars and the portal are all placed
 * from it. Random choices come from local generators seeded by the layout, so one layout gives the
 * same scenery each time. A named part that is not found is skipped or replaced by a default.
 */
#include "dev/SandboxLook.h"

#include <algorithm>
#include <functional>
#include <string>

#include "hud/Hud.h"
#include "level/QuesMark.h"
#include "look/AnimatorPose.h"
#include "look/SpiderFigure.h"
#include "look/SpiderLook.h"
#include "look/SpiderOutfits.h"
#include "look/StrandLine.h"
#include "look/StreetLook.h"
#include "look/TemplateLook.h"
#include "menu/CustomChar.h"
#include "platform/engine/Random.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/Camera.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/SpriteRenderer.h"
#include "player/Spider.h"
#include "scenes/TemplateNames.h"

namespace sky {
namespace {

GameObject& Child(GameObject& parent, const char* name, const Vec3& pos, const Vec3& scale) {
    GameObject& o = parent.engine().CreateObject(name, &parent);
    o.transform.SetLocalPosition(pos);
    o.transform.SetLocalScale(scale);
    return o;
}

// The size becomes the object's scale, because the box mesh is shared; anything parented to this
// object would be stretched with it.
MeshRenderer& Box(GameObject& parent, const char* name, const Vec3& pos, const Vec3& size,
                  ShaderKind shader, const Vec4& color) {
    GameObject& o = Child(parent, name, pos, size);
    return o.AddComponent<MeshRenderer>(Mesh::Shared(Mesh::Shape::Box),
                                        Material::Make(name, shader, color));
}

// --- The street ----------------------------------------------------------------------

struct Extent {
    float z0, z1;
};

// Where the row of buildings (dressed as they were built) begins and ends.
Extent RowExtent(GameObject& street) {
    // Starts inside out, so the first building found sets both ends.
    Extent e{1e9f, -1e9f};
    for (int i = 0; i < street.childCount(); ++i) {
        GameObject* b = street.GetChild(i);
        GameObject* ceiling = b ? b->FindChild("Elevator") : nullptr;
        auto* box = ceiling ? ceiling->GetComponent<BoxCollider>() : nullptr;
        // Children without a boxed ceiling are not buildings of the row and must not widen it.
        if (!box) continue;
        const float z = b->transform.position().z, depth = box->size.z;
        // A building at z 20 with a ceiling 12 deep covers 14 to 26.
        e.z0 = std::min(e.z0, z - 0.5f * depth);
        e.z1 = std::max(e.z1, z + 0.5f * depth);
    }
    // Still inside out means no building was found; a default stretch keeps the loops that use it
    // bounded.
    if (e.z0 > e.z1) e = {0.0f, 100.0f};
    return e;
}

// Lower buildings across the road, and one far row behind them; the tall row on the left
// hides everything behind it, so nothing is built there.
void DressFarSide(Engine& engine, GameObject& parent, const Extent& e, uint32_t seed) {
    Random rnd(seed);
    // Here z is the near edge of the next building, not its centre, hence the half depth added
    // when placing it. A depth of 15 and a gap of 4 move the next edge on by 19.
    for (float z = e.z0 - 20.0f; z < e.z1 + 40.0f;) {
        const float w = rnd.Range(8.0f, 12.0f), d = rnd.Range(10.0f, 20.0f);
        const float h = rnd.Range(14.0f, 34.0f);
        StreetLook::AddBuilding(engine, &parent, Vec3(11.0f + 0.5f * w, 0.0f, z + 0.5f * d),
                                Vec3(w, h, d), StreetLook::BuildingColor(rnd.NextU32()), "Across");
        z += d + rnd.Range(2.0f, 6.0f);
    }
    for (float z = e.z0 - 60.0f; z < e.z1 + 200.0f;) {
        const float w = rnd.Range(12.0f, 18.0f), d = rnd.Range(16.0f, 28.0f);
        const float h = rnd.Range(45.0f, 95.0f);
        GameObject& b = engine.CreateObject("Far", &parent);
        // Half the width is added so that the side facing the road stays at x 34 or beyond,
        // whatever the width drawn.
        b.transform.SetLocalPosition(Vec3(34.0f + 0.5f * w + rnd.Range(0.0f, 10.0f), 0, z + 0.5f * d));
        // Raised by half its height so that the body stands on the ground instead of being sunk
        // halfway into it.
        Box(b, "FarBody", Vec3(0.0f, 0.5f * h, 0.0f), Vec3(w, h, d), ShaderKind::Lit,
            StreetLook::BackColor(rnd.NextU32()));
        z += d + rnd.Range(4.0f, 14.0f);
    }
}

}  // namespace

void SandboxLook::DressTemplates(Engine& engine) {
    TemplateLook::Dress(engine);
}

void SandboxLook::DressStreet(Engine& engine, const SandboxLayout& layout) {
    StreetLook::AddLighting(engine, Vec4(0.68f, 0.8f, 0.93f, 1.0f));
    if (GameObject* sun = engine.FindObject("Sun"))
        if (auto* fog = sun->GetComponent<RenderSettings>()) {
            fog->fogStartDistance = 60.0f;
            fog->fogEndDistance = 300.0f;
        }

    // Used only when there is no street object to measure.
    Extent e{layout.startZ, layout.startZ + 100.0f};
    if (GameObject* street = engine.FindObject("Street")) e = RowExtent(*street);
    GameObject& look = engine.CreateObject("StreetLook");
    GameObject& road = engine.CreateObject("RoadSide", &look);
    road.transform.SetLocalPosition(Vec3(0.5f, 0.0f, 0.0f));
    StreetLook::AddRoad(engine, &road, e.z0 - 60.0f, e.z1 + 60.0f, 10.0f);
    // Scrambling the seed gives the scenery its own sequence, apart from the one that shaped the
    // street; the unsigned product simply wraps.
    DressFarSide(engine, look, e, layout.seed * 2654435761u + 1u);

    // Parked cars by the far kerb.
    Random cars(layout.seed + 17u);
    // The first car stands at the row's start, and each gap is drawn after the car's paint. On a
    // row from 0 to 100, gaps of 40 and 50 put cars at 0, 40 and 90.
    for (float z = e.z0; z < e.z1; z += cars.Range(30.0f, 70.0f)) {
        GameObject& car = engine.CreateObject("Car", &look);
        car.transform.SetLocalPosition(Vec3(3.9f, 0.0f, z));
        StreetLook::DressCar(car, StreetLook::CarPaint(cars.NextU32()));
    }

    // Taking centre and size from the collider keeps the visible ledge equal to the one the spider
    // stands on.
    if (GameObject* ledge = engine.FindObject("StartLedge"))
        if (auto* box = ledge->GetComponent<BoxCollider>())
            Box(*ledge, "LedgeLook", box->center, box->size, ShaderKind::Lit, Rgb(150, 150, 158));

    // The street's end: the portal's ring, where a level would finish.
    if (const Template* portal = engine.templates().Find(templates::kPortal))
        engine.Spawn(*portal, Vec3(0.0f, layout.spiderStartY + 4.0f, e.z1 + 20.0f),
                     Quat(1, 0, 0, 0));

    // The HUD tilts and shows the spider's web-angle marker while the button charges (the
    // level session hands it over in a story level).
    GameObject* player = engine.FindObject("PlayerSpider");
    // The player may be missing here, so it is tested before its spider is asked for.
    if (Hud* hud = engine.FindObjectOfType<Hud>())
        if (Spider* s = player ? player->GetComponent<Spider>() : nullptr)
            hud->webAngleO = s->webAngleObj;

    // The play camera follows the player's spider.
    StreetLook::AddPlayCamera(engine, engine.CreateObject("Main Camera"), player);
}

}  // namespace sky
