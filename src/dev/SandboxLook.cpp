#include "dev/SandboxLook.h"

#include <algorithm>
#include <functional>
#include <string>

#include "hud/Hud.h"
#include "level/CameraSize.h"
#include "level/FollowTarget.h"
#include "level/QuesMark.h"
#include "look/AnimatorPose.h"
#include "look/SpiderFigure.h"
#include "look/SpiderLook.h"
#include "look/SpiderOutfits.h"
#include "look/StrandLine.h"
#include "look/StreetLook.h"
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

// A ring that widens and goes: the air jump's shock wave.
class Shockwave : public Component {
  public:
    float grow = 9.0f;  // world units of size per second
    float life = 0.35f;
    void OnUpdate() override {
        age_ += engine().time.deltaTime;
        if (auto* s = gameObject().GetComponent<SpriteRenderer>()) {
            s->size += Vec2(grow * engine().time.deltaTime);
            if (age_ >= life) s->SetEnabled(false);
        }
    }

  private:
    float age_ = 0.0f;
};

GameObject& Child(GameObject& parent, const char* name, const Vec3& pos, const Vec3& scale) {
    GameObject& o = parent.engine().CreateObject(name, &parent);
    o.transform.SetLocalPosition(pos);
    o.transform.SetLocalScale(scale);
    return o;
}

MeshRenderer& Box(GameObject& parent, const char* name, const Vec3& pos, const Vec3& size,
                  ShaderKind shader, const Vec4& color) {
    GameObject& o = Child(parent, name, pos, size);
    return o.AddComponent<MeshRenderer>(Mesh::Shared(Mesh::Shape::Box),
                                        Material::Make(name, shader, color));
}

void Wrap(TemplateLibrary& lib, const char* name, std::function<void(GameObject&)> dress) {
    const Template* t = lib.Find(name);
    if (!t) return;
    auto bare = t->build;
    lib.Define(name, [bare, dress](GameObject& root) {
        if (bare) bare(root);
        dress(root);
    });
}

// `character` picks the outfit the figure wears until the worn one is put on (0 police,
// 1 ghost, 2 light, 3 the rival's own suit).
void DressSpider(GameObject& root, int character) {
    Spider* s = root.GetComponent<Spider>();
    auto& outfits = root.AddComponent<CustomChar>();
    SpiderOutfits::Fill(outfits);
    MaterialRef body, joint;
    switch (character) {
        case 0:
            body = outfits.polisAM[0], joint = outfits.polisJM[0];
            break;
        case 1:
            body = outfits.ghostAM[0], joint = outfits.ghostJM[0];
            break;
        case 2:
            body = outfits.lightAM[0], joint = outfits.lightJM[0];
            break;
        default:
            body = Material::Make("RivalSuit", ShaderKind::Lit, Rgb(40, 40, 48));
            joint = Material::Make("RivalJoint", ShaderKind::Lit, Rgb(60, 220, 90));
            break;
    }
    SpiderFigure::Parts parts = SpiderFigure::Build(root, body, joint);
    if (s) {
        s->alpha = parts.alpha;
        s->joint = parts.joint;
        s->customChar = &outfits;
        s->flyTrail = parts.flyTrail;
        s->webAngleObj = parts.webAngleObj;  // the HUD shows and tilts the visible marker
    }
    auto& pose = root.AddComponent<AnimatorPose>();
    pose.animator = root.GetComponent<Animator>();
    pose.poser = parts.poser;
    auto& look = root.AddComponent<SpiderLook>();
    look.parts = parts;
    look.figure =
        parts.bones[SpiderFigure::Hips] ? parts.bones[SpiderFigure::Hips]->parent() : nullptr;
    look.spider = s;
}

void DressStrand(GameObject& root) {
    auto& line = root.AddComponent<StrandLine>();
    line.tip = root.FindChild("fixPos");
}

void DressShot(GameObject& root) {
    auto& ps = root.AddComponent<ParticleSystem>();
    ps.playOnAwake = true;
    ps.burstCount = 14;
    ps.lifetime = 0.35f;
    ps.startSpeed = 3.0f;
    ps.startSize = 0.22f;
    ps.gravity = Vec3(0.0f);
    ps.startColor = Vec4(0.9f, 1.0f, 1.0f, 1.0f);
    ps.endColor = Vec4(0.3f, 0.7f, 1.0f, 0.0f);
}

void DressAirJump(GameObject& root) {
    auto& ps = root.AddComponent<ParticleSystem>();
    ps.playOnAwake = true;
    ps.burstCount = 28;
    ps.lifetime = 0.6f;
    ps.startSpeed = 5.0f;
    ps.startSize = 0.35f;
    ps.gravity = Vec3(0.0f, -3.0f, 0.0f);
    ps.startColor = Vec4(1.0f, 0.95f, 0.5f, 1.0f);
    ps.endColor = Vec4(1.0f, 0.45f, 0.1f, 0.0f);
    auto& ring = root.AddComponent<SpriteRenderer>();
    ring.sprite = SpriteShape::Ring;
    ring.color = Vec4(1.0f, 0.9f, 0.5f, 1.0f);
    ring.size = Vec2(0.6f);
    root.AddComponent<Shockwave>();
}

void DressAnchor(GameObject& root) {
    GameObject& knot = Child(root, "Knot", Vec3(0.0f), Vec3(0.3f));
    knot.AddComponent<MeshRenderer>(
        Mesh::Shared(Mesh::Shape::Sphere),
        Material::Make("Knot", ShaderKind::Glow, Vec4(0.85f, 0.95f, 1.0f, 1.0f)));
}

void DressQuesMark(GameObject& root) {
    auto* q = root.GetComponent<QuesMark>();
    if (!q) return;
    if (GameObject* ques = q->ques.get()) StreetLook::DressQuestionMark(*ques);
    for (Ref<GameObject>& take : q->takes) {
        GameObject* t = take.get();
        if (!t) continue;
        if (t->name == "Fly") {
            StreetLook::DressFlyCapsule(*t);
        } else if (t->name == "Coin") {
            StreetLook::DressCoin(*t);
        } else if (t->name == "Coil") {
            StreetLook::DressCoilSpring(*t);
        } else {
            auto& shield = t->AddComponent<SpriteRenderer>();
            shield.sprite = SpriteShape::Ring;
            shield.color = Rgb(80, 220, 255);
            shield.size = Vec2(1.4f);
        }
    }
}

// --- The street ----------------------------------------------------------------------

struct Extent {
    float z0, z1;
};

// The physics buildings: each gets a facade box of its depth and its "Top"'s height.
Extent DressRow(GameObject& street) {
    Extent e{1e9f, -1e9f};
    for (int i = 0; i < street.childCount(); ++i) {
        GameObject* b = street.GetChild(i);
        GameObject* top = b ? b->FindChild("Top") : nullptr;
        GameObject* ceiling = b ? b->FindChild("Elevator") : nullptr;
        auto* box = ceiling ? ceiling->GetComponent<BoxCollider>() : nullptr;
        if (!top || !box) continue;
        const float height = top->transform.localPosition().y, depth = box->size.z;
        StreetLook::AddBuilding(
            b->engine(), b, Vec3(0.0f), Vec3(SandboxLook::kRowWidth, height, depth),
            StreetLook::BuildingColor(static_cast<uint32_t>(i) * 7u + 3u), "Look");
        const float z = b->transform.position().z;
        e.z0 = std::min(e.z0, z - 0.5f * depth);
        e.z1 = std::max(e.z1, z + 0.5f * depth);
    }
    if (e.z0 > e.z1) e = {0.0f, 100.0f};
    return e;
}

// Lower buildings across the road, and one far row behind them; the tall row on the left
// hides everything behind it, so nothing is built there.
void DressFarSide(Engine& engine, GameObject& parent, const Extent& e, uint32_t seed) {
    Random rnd(seed);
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
        b.transform.SetLocalPosition(
            Vec3(34.0f + 0.5f * w + rnd.Range(0.0f, 10.0f), 0, z + 0.5f * d));
        Box(b, "FarBody", Vec3(0.0f, 0.5f * h, 0.0f), Vec3(w, h, d), ShaderKind::Lit,
            StreetLook::BackColor(rnd.NextU32()));
        z += d + rnd.Range(4.0f, 14.0f);
    }
}

void DressBreakers(GameObject& breaker) {
    auto* box = breaker.GetComponent<BoxCollider>();
    if (!box) return;
    const Vec3 size = box->size;
    GameObject& look = breaker.engine().CreateObject("BreakerLook");
    look.transform.SetPosition(breaker.transform.position() - Vec3(0.0f, 0.5f * size.y, 0.0f));
    const float h = std::min(size.y, 90.0f);
    // A faint red haze over the stretch, and red and white barrier bars across both of its
    // ends, with glowing red lamps on the bars.
    Box(look, "Haze", Vec3(0.0f, 0.5f * h, 0.0f), Vec3(size.x, h, size.z), ShaderKind::Glow,
        Vec4(1.0f, 0.05f, 0.03f, 0.12f));
    for (float side : {-0.5f, 0.5f})
        for (int k = 0; k * 6.0f < h; ++k) {
            const float y = 3.0f + 6.0f * static_cast<float>(k);
            Box(look, "Bar", Vec3(0.0f, y, side * size.z), Vec3(size.x, 0.5f, 0.4f),
                ShaderKind::Unlit, k % 2 == 0 ? Rgb(220, 30, 25) : Rgb(245, 245, 240));
            Box(look, "Lamp", Vec3(0.0f, y + 0.45f, side * size.z), Vec3(0.5f, 0.4f, 0.5f),
                ShaderKind::Glow, Vec4(1.0f, 0.2f, 0.1f, 1.0f));
        }
    // Stripes on the road under it.
    for (float z = -0.5f * size.z; z < 0.5f * size.z; z += 3.0f)
        Box(look, "Stripe", Vec3(0.0f, 0.03f, z + 0.75f), Vec3(size.x, 0.02f, 1.5f),
            ShaderKind::Unlit, Rgb(200, 40, 30));
}

}  // namespace

void SandboxLook::DressTemplates(Engine& engine) {
    TemplateLibrary& lib = engine.templates();
    Wrap(lib, templates::kSpiderPolice, [](GameObject& r) { DressSpider(r, 0); });
    Wrap(lib, templates::kSpiderGhost, [](GameObject& r) { DressSpider(r, 1); });
    Wrap(lib, templates::kSpiderLight, [](GameObject& r) { DressSpider(r, 2); });
    Wrap(lib, templates::kRivalSpider, [](GameObject& r) { DressSpider(r, 3); });
    Wrap(lib, templates::kWeb, DressStrand);
    Wrap(lib, templates::kWeb1, DressStrand);
    Wrap(lib, templates::kWebAnchor, DressAnchor);
    Wrap(lib, templates::kShotEffect, DressShot);
    Wrap(lib, templates::kAirJumpEffect, DressAirJump);
    Wrap(lib, templates::kPortal, [](GameObject& r) { StreetLook::DressPortal(r); });
    Wrap(lib, templates::kQuesMark, DressQuesMark);
}

void SandboxLook::DressStreet(Engine& engine, const SandboxLayout& layout) {
    const Vec4 sky(kSky[0], kSky[1], kSky[2], kSky[3]);
    StreetLook::AddLighting(engine, Vec4(0.68f, 0.8f, 0.93f, 1.0f));
    if (GameObject* sun = engine.FindObject("Sun"))
        if (auto* fog = sun->GetComponent<RenderSettings>()) {
            fog->fogStartDistance = 60.0f;
            fog->fogEndDistance = 300.0f;
        }

    Extent e{layout.startZ, layout.startZ + 100.0f};
    if (GameObject* street = engine.FindObject("Street")) e = DressRow(*street);
    GameObject& look = engine.CreateObject("StreetLook");
    GameObject& road = engine.CreateObject("RoadSide", &look);
    road.transform.SetLocalPosition(Vec3(0.5f, 0.0f, 0.0f));
    StreetLook::AddRoad(engine, &road, e.z0 - 60.0f, e.z1 + 60.0f, 10.0f);
    DressFarSide(engine, look, e, layout.seed * 2654435761u + 1u);

    // Parked cars by the far kerb.
    Random cars(layout.seed + 17u);
    for (float z = e.z0; z < e.z1; z += cars.Range(30.0f, 70.0f)) {
        GameObject& car = engine.CreateObject("Car", &look);
        car.transform.SetLocalPosition(Vec3(3.9f, 0.0f, z));
        StreetLook::DressCar(car, StreetLook::CarPaint(cars.NextU32()));
    }

    if (GameObject* breaker = engine.FindObject("WebBreaker")) DressBreakers(*breaker);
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
    if (Hud* hud = engine.FindObjectOfType<Hud>())
        if (Spider* s = player ? player->GetComponent<Spider>() : nullptr)
            hud->webAngleO = s->webAngleObj;

    // The play camera follows the player's spider.
    GameObject& camObj = engine.CreateObject("Main Camera");
    StreetLook::AddPlayCamera(engine, camObj, sky);
    camObj.transform.SetEulerAngles(Vec3(kPlayPitch, 0.0f, 0.0f));
    camObj.GetComponent<Camera>()->fieldOfView = kPlayFieldOfView;
    auto& follow = camObj.AddComponent<FollowTarget>();
    follow.isMain = true;
    follow.target = player;
    follow.offset = Vec3(kPlayOffset[0], kPlayOffset[1], kPlayOffset[2]);
    if (GameObject* t = follow.target.get())
        camObj.transform.SetPosition(t->transform.position() + follow.offset);
    camObj.AddComponent<CameraSize>();
}

}  // namespace sky
