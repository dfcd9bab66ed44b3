#include "scenes/StoryScene.h"

#include <algorithm>
#include <string>

#include "ai/AISpider.h"
#include "core/GameManager.h"
#include "hud/Hud.h"
#include "level/AudioManager.h"
#include "level/BackBuildingsManager.h"
#include "level/CameraSize.h"
#include "level/CarEndTrigger.h"
#include "level/CarManager.h"
#include "level/FollowTarget.h"
#include "level/MoveCar.h"
#include "level/PlayManager.h"
#include "level/Triggerer.h"
#include "look/SoundBank.h"
#include "look/StreetLook.h"
#include "look/TemplateLook.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/Log.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/RenderSettings.h"
#include "platform/ui/UiFactory.h"
#include "platform/ui/UiSystem.h"
#include "player/Spider.h"
#include "scenes/GameHud.h"
#include "scenes/GameManagerData.h"
#include "scenes/LevelFile.h"
#include "scenes/RivalTemplate.h"
#include "scenes/SpiderTemplates.h"
#include "scenes/TemplateNames.h"

namespace sky {

namespace {

constexpr int kCarTemplates = 3;
constexpr int kSkylineTemplates = 4;

GameObject& MeshChild(GameObject& parent, const char* name, Mesh::Shape shape, ShaderKind shader,
                      const Vec4& color, const Vec3& at, const Vec3& scale) {
    GameObject& o = parent.engine().CreateObject(name, &parent);
    o.transform.SetLocalPosition(at);
    o.transform.SetLocalScale(scale);
    o.AddComponent<MeshRenderer>(Mesh::Shared(shape), Material::Make(name, shader, color));
    return o;
}

}  // namespace

// Cars (nose along their own -x, the way MoveCar drives them), each a hazard to a spider
// that drops to the street; and the skyline's buildings, sunk into the ground by the
// builder's random height so that only their upper floors show.
void DefineStreetTemplates(Engine& engine) {
    TemplateLibrary& lib = engine.templates();
    for (int i = 0; i < kCarTemplates; ++i) {
        lib.Define("Car" + std::to_string(i), [i](GameObject& car) {
            StreetLook::DressCar(car, StreetLook::CarPaint(static_cast<uint32_t>(i)), true);
            auto& body = car.AddComponent<Rigidbody>();
            body.isKinematic = true;
            body.useGravity = false;
            auto& box = car.AddComponent<BoxCollider>();
            box.isTrigger = true;
            box.size = Vec3(4.4f, 1.7f, 2.0f);
            box.center = Vec3(0.0f, 0.85f, 0.0f);
            car.AddComponent<Triggerer>().trigNum = 0;
            auto& move = car.AddComponent<MoveCar>();
            for (uint32_t n = 0; n < 8; ++n) move.colors.push_back(StreetLook::CarPaint(n));
        });
    }
    for (int i = 0; i < kSkylineTemplates; ++i) {
        lib.Define("Skyline" + std::to_string(i), [i](GameObject& b) {
            const float w = 40.0f + 12.0f * static_cast<float>(i);
            const float h = 150.0f + 30.0f * static_cast<float>(i % 3);
            StreetLook::AddBuilding(b.engine(), &b, Vec3(0.0f), Vec3(w, h, 50.0f + 8.0f * i),
                                    StreetLook::BackColor(static_cast<uint32_t>(i) * 5u + 1u),
                                    "Body");
        });
    }
}

namespace {

// Floor (the solid ground and the road that stretch with the level) and the sky's cloud
// band; both are given their length by the level session.
struct Ground {
    GameObject* floor = nullptr;
    GameObject* floorT = nullptr;
    GameObject* skyT = nullptr;
};

Ground BuildGround(Engine& engine, const LevelData* level) {
    Ground g;
    GameObject& floor = engine.CreateObject("Floor");
    g.floor = &floor;
    // The session stretches floorT's second scale component along the street: a unit
    // plane turned so that its local y runs along z.
    GameObject& floorT = engine.CreateObject("FloorT", &floor);
    floorT.transform.SetEulerAngles(Vec3(90.0f, 0.0f, 0.0f));
    MeshChild(floorT, "Ground", Mesh::Shape::Box, ShaderKind::Lit, Rgb(72, 74, 70),
              Vec3(0.0f, 0.0f, 0.02f), Vec3(3.0f, 1.0f, 0.01f));
    g.floorT = &floorT;
    const float z0 = level ? level->startZ - 200.0f : -200.0f;
    const float z1 = level ? level->finishZ + 300.0f : 1300.0f;
    // The solid road: a spider that drops stands on it (and meets the traffic).
    GameObject& road = engine.CreateObject("Road", &floor);
    road.transform.SetPosition(Vec3(0.0f, -0.5f, 0.5f * (z0 + z1)));
    road.AddComponent<BoxCollider>().size = Vec3(40.0f, 1.0f, z1 - z0);
    StreetLook::AddRoad(engine, &floor, z0, z1, 2.0f * StreetShape::kFaceX - 4.0f);

    GameObject& skyT = engine.CreateObject("SkyT");
    skyT.transform.SetPosition(Vec3(0.0f, 240.0f, 0.0f));
    MeshChild(skyT, "Clouds", Mesh::Shape::Box, ShaderKind::Glow, Vec4(1.0f, 1.0f, 1.0f, 0.12f),
              Vec3(0.0f), Vec3(12.0f, 1.0f, 1.0f));
    g.skyT = &skyT;
    return g;
}

FollowTarget& BuildFinishCamera(Engine& engine, const Vec4& sky) {
    GameObject& camObj = engine.CreateObject("Finish Camera");
    auto& cam = camObj.AddComponent<Camera>();
    cam.backgroundColor = sky;
    cam.fieldOfView = 50.0f;
    cam.depth = 1.0f;
    auto& follow = camObj.AddComponent<FollowTarget>();
    // Confetti over the dance.
    for (float x : {-2.5f, 2.5f}) {
        GameObject& burst = engine.CreateObject("Confetti", &camObj);
        burst.transform.SetLocalPosition(Vec3(x, 1.5f, 4.0f));
        auto& ps = burst.AddComponent<ParticleSystem>();
        ps.burstCount = 40;
        ps.lifetime = 1.6f;
        ps.startSpeed = 4.0f;
        ps.startSize = 0.15f;
        ps.gravity = Vec3(0.0f, -3.0f, 0.0f);
        ps.startColor = Vec4(1.0f, 0.85f, 0.2f, 1.0f);
        ps.endColor = Vec4(1.0f, 0.3f, 0.6f, 0.0f);
        follow.fin2Partics.emplace_back(&ps);
    }
    camObj.AddComponent<CameraSize>();
    camObj.SetActive(false);
    return follow;
}

}  // namespace

CarManager& BuildTraffic(Engine& engine, GameObject* parent) {
    GameObject& obj = engine.CreateObject("CarManager", parent);
    auto& cars = obj.AddComponent<CarManager>();
    auto end = [&](const char* name) -> Ref<GameObject> {
        // Across all four lanes, shallow along the street.
        GameObject& t = engine.CreateObject(name, &obj);
        auto& box = t.AddComponent<BoxCollider>();
        box.isTrigger = true;
        box.size = Vec3(16.0f, 6.0f, 2.0f);
        t.AddComponent<CarEndTrigger>();
        return &t;
    };
    cars.carEndTriggerBorn = end("CarEndBorn");
    cars.carEndTriggerDeadFrontCars = end("CarEndFront");
    cars.carEndTriggerDeadBackCars = end("CarEndBack");
    for (int i = 0; i < kCarTemplates; ++i)
        cars.cars.push_back(engine.templates().Find("Car" + std::to_string(i)));
    cars.carHeight = 0.0f;
    auto lane = [&](const char* name, float x) -> Ref<GameObject> {
        GameObject& l = engine.CreateObject(name, &obj);
        l.transform.SetLocalPosition(Vec3(x, 0.0f, 0.0f));
        return &l;
    };
    cars.one = lane("LaneOne", StoryLanes::kOne);
    cars.two = lane("LaneTwo", StoryLanes::kTwo);
    cars.three = lane("LaneThree", StoryLanes::kThree);
    cars.four = lane("LaneFour", StoryLanes::kFour);
    return cars;
}

BackBuildingsManager& BuildSkyline(Engine& engine, const Vec4& fog, GameObject* parent) {
    GameObject& obj = engine.CreateObject("BackBuildings", parent);
    auto& back = obj.AddComponent<BackBuildingsManager>();
    for (int i = 0; i < kSkylineTemplates; ++i)
        back.buildingsPrefabs.push_back(engine.templates().Find("Skyline" + std::to_string(i)));
    // The backdrop: a plane far behind the rows, facing the street, its local y along z
    // (the manager stretches that) and its local x upward.
    GameObject& found = engine.CreateObject("Backdrop", &obj);
    found.transform.SetPosition(Vec3(-1750.0f, 0.0f, 0.0f));
    found.transform.SetEulerAngles(Vec3(90.0f, 0.0f, 90.0f));
    MeshChild(found, "Haze", Mesh::Shape::Box, ShaderKind::Unlit, fog * 0.9f + Vec4(0, 0, 0, 0.1f),
              Vec3(0.5f, 0.0f, 0.0f), Vec3(1.0f, 1.0f, 1.0f));
    back.found = &found;
    return back;
}

// The play camera with the street's framing; the level session (or the endless run) hands
// it the spider.
FollowTarget& BuildPlayCamera(Engine& engine, const Vec4& sky) {
    GameObject& camObj = engine.CreateObject("Main Camera");
    StreetLook::AddPlayCamera(engine, camObj, nullptr).backgroundColor = sky;
    return *camObj.GetComponent<FollowTarget>();
}

void ChosenLevel::OnCreate() {
    OnStart();
}

void ChosenLevel::OnStart() {
    // After the game manager's own start (which picks the furthest level unlocked) and
    // right before the session's set-up, which opens `levelName`.
    if (GameManager* gm = GameManager::manager.get()) gm->selectedLevel = level;
    if (auto* pm = gameObject().GetComponent<PlayManager>()) pm->levelName = level;
}

int StoryLevelToPlay(const StoryChoices& choices) {
    if (choices.level) return *choices.level;
    const GameManager* gm = GameManager::manager.get();
    return gm ? gm->selectedLevel : 0;
}

void BuildStoryScene(Engine& engine, const StoryChoices& choices) {
    DefineSpiderTemplates(engine);
    TemplateLook::Dress(engine);
    DefineStreetTemplates(engine);
    DefineRivalTemplates(engine);

    // The game manager, when the story is the first scene (a developer's start); one that
    // came from the menu stays the only one.
    if (!GameManager::manager) AddGameManager(engine);
    const int played = StoryLevelToPlay(choices);

    // The played level from its file; a file with faults leaves an empty street (the
    // program checks the file before it opens the scene, so this is a developer's slip).
    const std::string dir = choices.levelsDir.empty() ? DefaultLevelDirectory() : choices.levelsDir;
    LevelRead read = ReadLevelFile(LevelFilePath(dir, played));
    for (const std::string& fault : read.errors) LogError(fault);
    const LevelData* level = read.level ? &*read.level : nullptr;

    StreetLook::AddLighting(engine, ToVec4(StoryColors::kFog[0]));
    BuildGameHud(engine);
    AddMusicPlayer(engine);
    const Vec4 sky0 = ToVec4(StoryColors::kBackground[0]);
    FollowTarget& mainCam = BuildPlayCamera(engine, sky0);
    FollowTarget& finishCam = BuildFinishCamera(engine, sky0);
    const Ground ground = BuildGround(engine, level);
    CarManager& cars = BuildTraffic(engine);
    BackBuildingsManager& skyline = BuildSkyline(engine, ToVec4(StoryColors::kFog[0]));

    GameObject& levels = engine.CreateObject("Levels");
    for (int i = 0; i < kStoryLevels; ++i) {
        if (i == played && level)
            BuildLevel(engine, levels, *level);
        else
            BuildLevelPlaceholder(engine, levels, i);
    }

    GameObject& pmObj = engine.CreateObject("PlayManager");
    if (choices.level) pmObj.AddComponent<ChosenLevel>(*choices.level);
    auto& pm = pmObj.AddComponent<PlayManager>();
    pm.levels = &levels;
    pm.floor = ground.floor;
    pm.floorT = ground.floorT;
    pm.skyT = ground.skyT;
    pm.mainCam = &mainCam;
    pm.tDCam = &finishCam;
    pm.spiderPrefabs = {engine.templates().Find(templates::kSpiderPolice),
                        engine.templates().Find(templates::kSpiderGhost),
                        engine.templates().Find(templates::kSpiderLight)};
    pm.aiSpiderPrefab = engine.templates().Find(kRivalRacer);
    for (int b = 0; b < 3; ++b) {
        pm.fogColors[static_cast<size_t>(b)] = ToVec4(StoryColors::kFog[b]);
        pm.cameraBackgroundColors[static_cast<size_t>(b)] = ToVec4(StoryColors::kBackground[b]);
    }
    pm.carManager = &cars;
    pm.backBuildings = &skyline;
    pm.portalP = engine.templates().Find(templates::kPortal);
}

}  // namespace sky
