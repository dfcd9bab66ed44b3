#include "dev/RenderGallery.h"

#include <cmath>

#include "dev/SandboxControls.h"
#include "look/SpiderOutfits.h"
#include "look/StreetLook.h"
#include "platform/engine/Random.h"
#include "platform/render/Camera.h"

namespace sky {
namespace {

// Swings the gallery's player spider from strand to strand down the street, and flies the
// rival above it: enough motion for every kind of renderer to show.
class GalleryDemo : public Component {
  public:
    SpiderFigure::Parts player, rival;
    Ref<GameObject> strand;
    Vec3 start{0.0f};
    float time = 0.0f;

    void OnStart() override {
        for (auto& t : rival.flyTrail)
            if (t) t->SetEnabled(true);
    }

    void OnUpdate() override {
        time += engine().time.deltaTime;
        const float period = 1.4f, L = 9.0f, reach = 45.0f * kDeg2Rad;
        const float span = 2.0f * L * std::sin(reach);
        const float k = std::floor(time / period), p = time / period - k;
        const float theta = -reach + 2.0f * reach * p;
        const Vec3 anchor = start + Vec3(0.0f, L + 1.0f, span * (k + 0.5f));
        const Vec3 pos = anchor + Vec3(0.0f, -L * std::cos(theta), L * std::sin(theta));
        GameObject& me = gameObject();
        me.transform.SetPosition(pos);
        me.transform.SetEulerAngles(Vec3(-theta * kRad2Deg * 0.6f, 0, 0));

        const bool left = static_cast<int>(k) % 2 == 0;
        const std::string clip =
            std::string(left ? "S1" : "S2") + std::to_string(static_cast<int>(k) % 3);
        if (FigurePoser* poser = player.poser.get()) {
            poser->layers.assign(3, PoseLayer{});
            poser->layers[0] = {"Idle", time, "", 0, 1, 1};
            poser->layers[left ? 1 : 2] = {clip, p * period, "", 0, 1, 1};
        }
        // The strand runs from the throwing hand to the anchor.
        GameObject* hand = (left ? player.armL : player.armR).get();
        if (GameObject* s = strand.get(); s && hand) {
            const Vec3 h = hand->transform.position();
            const Vec3 d = anchor - h;
            s->transform.SetPosition(h);
            s->transform.SetEulerAngles(Vec3(std::atan2(d.z, d.y) * kRad2Deg, 0, 0));
            s->transform.SetLocalScale(Vec3(1.0f, glm::length(d), 1.0f));
        }

        if (GameObject* r = rival.bones[0].get()) {
            GameObject* root = r->parent() ? r->parent()->parent() : nullptr;
            if (root)
                root->transform.SetPosition(
                    start + Vec3(3.0f, 8.0f + std::sin(time * 2.0f), 14.0f + 11.0f * time));
        }
        if (FigurePoser* poser = rival.poser.get()) {
            poser->layers.assign(4, PoseLayer{});
            poser->layers[0] = {"Idle", time, "", 0, 1, 1};
            poser->layers[3] = {"fly", time, "", 0, 1, 1};
        }
    }
};

}  // namespace

GallerySize RenderGallery::StoryLevelSize() {
    GallerySize s;
    s.length = 1500.0f;
    s.levelBuildings = 400;
    s.backBuildings = 1000;
    s.cars = 120;
    s.pickups = 300;
    return s;
}

GalleryScene RenderGallery::Build(Engine& engine, const GallerySize& size) {
    GalleryScene scene;
    Random rnd(7);  // the gallery's own layout, never the game's generator
    StreetLook::AddLighting(engine, Vec4(0.68f, 0.8f, 0.93f, 1.0f));

    GameObject& street = engine.CreateObject("Street");
    StreetLook::AddRoad(engine, &street, -40.0f, size.length);

    // Level buildings: a row on each side, each as wide as it likes, leaving small gaps.
    const int perSide = size.levelBuildings / 2;
    for (int side = 0; side < 2; ++side) {
        float z = -30.0f;
        const float s = side == 0 ? -1.0f : 1.0f;
        const float step = (size.length + 30.0f) / static_cast<float>(std::max(1, perSide));
        for (int i = 0; i < perSide; ++i) {
            const float w = rnd.Range(8.0f, 14.0f),
                        d = std::max(3.0f, step - rnd.Range(0.5f, 2.0f));
            const float h = rnd.Range(16.0f, 46.0f);
            StreetLook::AddBuilding(engine, &street,
                                    Vec3(s * (12.5f + 0.5f * w), 0.0f, z + 0.5f * step),
                                    Vec3(w, h, d), StreetLook::BuildingColor(rnd.NextU32()));
            z += step;
        }
    }
    // Background buildings stand in sixteen rows, eight a side, from 512 before the start to
    // 1024 past the end, as the background builder lays them out.
    GameObject& back = engine.CreateObject("BackBuildings");
    const int perRow = std::max(1, size.backBuildings / 16);
    const float z0 = -512.0f, z1 = size.length + 1024.0f,
                gap = (z1 - z0) / static_cast<float>(perRow);
    for (int i = 0; i < size.backBuildings; ++i) {
        const int row = (i / perRow) % 16;
        const float s = row % 2 == 0 ? -1.0f : 1.0f;
        const Vec3 at(s * (38.0f + 14.0f * static_cast<float>(row / 2)), 0.0f,
                      z0 + gap * (static_cast<float>(i % perRow) + rnd.Range(0.0f, 0.5f)));
        StreetLook::AddBuilding(
            engine, &back, at,
            Vec3(rnd.Range(9.0f, 13.0f), rnd.Range(25.0f, 85.0f), rnd.Range(0.4f, 0.8f) * gap),
            StreetLook::BackColor(rnd.NextU32()), "BackBuilding");
    }
    GameObject& cars = engine.CreateObject("Cars");
    for (int i = 0; i < size.cars; ++i) {
        GameObject& car = engine.CreateObject("Car", &cars);
        const float lane =
            std::array<float, 4>{-4.6f, -2.0f, 2.0f, 4.6f}[static_cast<size_t>(rnd.Range(0, 4))];
        car.transform.SetLocalPosition(Vec3(lane, 0.0f, rnd.Range(-20.0f, size.length)));
        if (lane < 0) car.transform.SetLocalEulerAngles(Vec3(0, 180, 0));
        StreetLook::DressCar(car, StreetLook::CarPaint(rnd.NextU32()));
    }
    GameObject& pickups = engine.CreateObject("Pickups");
    for (int i = 0; i < size.pickups; ++i) {
        GameObject& p = engine.CreateObject("Pickup", &pickups);
        const float z = 12.0f + (size.length - 40.0f) * static_cast<float>(i) /
                                    static_cast<float>(size.pickups);
        p.transform.SetLocalPosition(Vec3(rnd.Range(-1.5f, 1.5f), rnd.Range(4.0f, 9.0f), z));
        switch (i % 10) {
            case 3:
                StreetLook::DressPizza(p);
                break;
            case 5:
                StreetLook::DressCoilSpring(p);
                break;
            case 7:
                StreetLook::DressFlyCapsule(p);
                break;
            case 9:
                StreetLook::DressQuestionMark(p);
                break;
            default:
                StreetLook::DressCoin(p);
                break;
        }
    }
    GameObject& portal = engine.CreateObject("Portal");
    portal.transform.SetLocalPosition(Vec3(0, 7, size.length - 20.0f));
    StreetLook::DressPortal(portal);

    // The spiders in their first outfits: the player as police, the rival as light.
    CustomChar outfits;
    SpiderOutfits::Fill(outfits);
    GameObject& player = engine.CreateObject("Spider");
    scene.player = SpiderFigure::Build(player, outfits.polisAM[0], outfits.polisJM[0]);
    GameObject& rival = engine.CreateObject("Rival");
    scene.rival = SpiderFigure::Build(rival, outfits.lightAM[0], outfits.lightJM[0]);
    GameObject& strand = engine.CreateObject("Web");
    StreetLook::DressStrand(strand);
    auto& demo = player.AddComponent<GalleryDemo>();
    demo.player = scene.player;
    demo.rival = scene.rival;
    demo.strand = &strand;
    demo.start = Vec3(0.0f, 1.0f, 8.0f);
    scene.playerRoot = &player;
    scene.rivalRoot = &rival;

    GameObject& camObj = engine.CreateObject("Main Camera");
    StreetLook::AddPlayCamera(engine, camObj, &player);
    auto& controls = camObj.AddComponent<SandboxControls>();
    Engine* e = &engine;
    controls.restart = [e] { e->LoadScene(kRenderGalleryScene); };
    scene.camera = &camObj;
    return scene;
}

void RenderGallery::Register(Engine& engine) {
    engine.RegisterScene(kRenderGalleryScene, [](Engine& e) { Build(e, GallerySize{}); });
}

}  // namespace sky
