#include "scenes/EndlessScene.h"

#include <string>
#include <vector>

#include "core/GameManager.h"
#include "endless/ArcadeManager.h"
#include "endless/EndlessColors.h"
#include "endless/EndlessPart.h"
#include "hud/Hud.h"
#include "level/BackBuildingsManager.h"
#include "level/CarManager.h"
#include "level/FollowTarget.h"
#include "level/MoveCar.h"
#include "level/Triggerer.h"
#include "look/SoundBank.h"
#include "look/StreetLook.h"
#include "look/TemplateLook.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/SphereCollider.h"
#include "platform/render/RenderSettings.h"
#include "scenes/GameHud.h"
#include "scenes/GameManagerData.h"
#include "scenes/LevelPieces.h"
#include "scenes/SpiderTemplates.h"
#include "scenes/StoryScene.h"
#include "scenes/TemplateNames.h"

namespace sky {

namespace {

constexpr int kBuildingKinds = 4;
constexpr float kStreetTop = 1.5f;  // the street's failure volume reaches this high

// A pickup: a trigger ball with its code, the look on the root itself, so that the section
// places it by its local position.
void DefinePickup(TemplateLibrary& lib, const char* name, int code, float radius, bool dressed,
                  void (*dress)(GameObject&)) {
    lib.Define(name, [=](GameObject& root) {
        auto& ball = root.AddComponent<SphereCollider>();
        ball.isTrigger = true;
        ball.radius = radius;
        root.AddComponent<Triggerer>().trigNum = code;
        if (dressed) dress(root);
    });
}

// A section's traffic drives and is recycled inside the section, so it moves along when
// the run moves the section ahead; but a car comes back at a world z that it was given
// when it was placed. Each time the section is shown again (always right after a move),
// this shifts those return points by the distance the section went.
class SectionTraffic : public Component {
  public:
    float placedZ = 0.0f;  // the section's z when the return points were last right

    void OnEnable() override {
        const float z = transform().position().z;
        if (z == placedZ) return;
        std::vector<MoveCar*> cars;
        gameObject().GetComponentsInChildren<MoveCar>(cars, true);
        for (MoveCar* car : cars) car->bornAgainPosZ += z - placedZ;
        placedZ = z;
    }
};

// The story street's traffic and skyline along one section, built while the section stands
// at the origin. The cars turn back at the section's two ends, where the neighbouring
// section's ends stand too, so the lanes run on across the joins; the skyline's rows reach
// well past both ends, so that the two sections' rows overlap whichever one is ahead.
void AddSectionStreet(Engine& engine, GameObject& section) {
    const float z0 = EndlessPart::kCursorZ, z1 = z0 + EndlessLayout::kSectionLength;
    CarManager& cars = BuildTraffic(engine, &section);
    // No far volume past the end: it would stand inside the next section and turn its cars.
    engine.Remove(*cars.carEndTriggerDeadBackCars);
    cars.carEndTriggerDeadBackCars.reset();
    // The start-side volume stands 128 before the z handed over.
    cars.FindStartandFinishPos(z0 + 128.0f, z1);
    BackBuildingsManager& skyline = BuildSkyline(engine, ToVec4(EndlessPalette::kFog[0]), &section);
    skyline.FindStartAndEndPos(z0, z1);
    section.AddComponent<SectionTraffic>().placedZ = section.transform.position().z;
}

}  // namespace

void DefineEndlessTemplates(Engine& engine, bool dressed) {
    TemplateLibrary& lib = engine.templates();
    for (int i = 0; i < kBuildingKinds; ++i) {
        lib.Define(kEndlessBuilding + std::to_string(i), [=, &engine](GameObject& root) {
            // The template is spawned at the section's cursor, which stands 4 units left of
            // the middle line: the building goes in beside the street so that its ceilings
            // reach over the middle line, its start-side face at the cursor.
            BuildingDef def;
            def.depth = EndlessLayout::kDepths[i];
            def.height = EndlessLayout::kHeights[i];
            def.side = i % 2 == 0 ? -1 : 1;
            def.rivalCeiling = false;
            def.paint = static_cast<uint32_t>(i * 3 + 1);
            def.dressed = dressed;
            auto place = [&](const BuildingDef& d) {
                GameObject& b = AddBuilding(engine, &root, d);
                const float x = static_cast<float>(d.side) * (d.faceX + 0.5f * d.width);
                b.transform.SetLocalPosition(Vec3(x - EndlessPart::kCursorX, 0.0f, 0.5f * d.depth));
            };
            place(def);
            // Its neighbour across the street, for the look only: no ceilings.
            BuildingDef across = def;
            across.side = -def.side;
            across.height = EndlessLayout::kHeights[(i + 2) % kBuildingKinds] - 8.0f;
            across.playerCeiling = false;
            across.paint = def.paint + 5u;
            across.name = "Across";
            if (dressed) place(across);
        });
    }
    DefinePickup(lib, kEndlessPizza, 7, 1.0f, dressed, StreetLook::DressPizza);
    DefinePickup(lib, kEndlessCoin, 5, 0.8f, dressed, StreetLook::DressCoin);
    DefinePickup(lib, kEndlessFly, 1, 1.0f, dressed, StreetLook::DressFlyCapsule);
}

GameObject& BuildEndlessSection(Engine& engine, const char* name, int triggerCode, bool dressed) {
    GameObject& section = engine.CreateObject(name);
    // The first child: where the next section attaches.
    engine.CreateObject("Next", &section)
        .transform.SetLocalPosition(Vec3(0.0f, 0.0f, EndlessLayout::kSectionLength));
    auto child = [&](const char* n, const Vec3& at) -> GameObject& {
        GameObject& o = engine.CreateObject(n, &section);
        o.transform.SetLocalPosition(at);
        return o;
    };
    auto& part = section.AddComponent<EndlessPart>();
    part.endPos = &child("EndPos", Vec3(0.0f, 0.0f, EndlessLayout::kEndZ));
    part.build1Pos = &child("Build1Pos", Vec3(EndlessPart::kCursorX, 0.0f, EndlessPart::kCursorZ));
    part.builds = &child("Builds", Vec3(0.0f));
    part.takes = &child("Takes", Vec3(0.0f));
    // Pickups are placed 21 units out along the containers' x: these stand so that they
    // land on the middle line, over the section's middle.
    const float midZ = EndlessPart::kCursorZ + 0.5f * EndlessLayout::kSectionLength;
    part.pizzas = &child("Pizzas", Vec3(-21.0f, 0.0f, midZ));
    part.coins = &child("Coins", Vec3(-21.0f, 0.0f, midZ));
    part.flies = &child("Flies", Vec3(-21.0f, 0.0f, midZ));
    for (int i = 0; i < kBuildingKinds; ++i)
        part.buildsPre.push_back(engine.templates().Find(kEndlessBuilding + std::to_string(i)));
    part.pizzaPre = engine.templates().Find(kEndlessPizza);
    part.coinPre = engine.templates().Find(kEndlessCoin);
    part.flyPre = engine.templates().Find(kEndlessFly);

    // The road under the whole section, solid, and the street just above it: a spider that
    // drops to the street ends its run there.
    const float z0 = EndlessPart::kCursorZ, z1 = z0 + EndlessLayout::kSectionLength;
    GameObject& road = child("Street", Vec3(0.0f, 0.0f, 0.5f * (z0 + z1)));
    GameObject& solid = engine.CreateObject("Solid", &road);
    solid.transform.SetLocalPosition(Vec3(0.0f, -0.5f, 0.0f));
    solid.AddComponent<BoxCollider>().size = Vec3(40.0f, 1.0f, z1 - z0);
    GameObject& fall = engine.CreateObject("Fall", &road);
    fall.transform.SetLocalPosition(Vec3(0.0f, 0.5f * kStreetTop, 0.0f));
    auto& box = fall.AddComponent<BoxCollider>();
    box.isTrigger = true;
    box.size = Vec3(2.0f * StreetShape::kFaceX, kStreetTop, z1 - z0);
    fall.AddComponent<Triggerer>().trigNum = 0;
    if (dressed) StreetLook::AddRoad(engine, &section, z0, z1, 2.0f * StreetShape::kFaceX - 4.0f);

    GameObject& trigger =
        AddTriggerBox(engine, &section, "SectionTrigger", Vec3(0.0f),
                      Vec3(StreetShape::kCeilingWidth, 400.0f, 2.0f), triggerCode);
    trigger.transform.SetLocalPosition(Vec3(0.0f, 200.0f, EndlessLayout::kTriggerZ));
    section.SetActive(false);
    return section;
}

void BuildEndlessScene(Engine& engine) {
    DefineSpiderTemplates(engine);
    TemplateLook::Dress(engine);
    DefineEndlessTemplates(engine);
    DefineStreetTemplates(engine);
    if (!GameManager::manager) AddGameManager(engine);

    StreetLook::AddLighting(engine, ToVec4(EndlessPalette::kFog[0]));
    Hud& hud = BuildGameHud(engine);
    hud.isEndless = true;
    AddMusicPlayer(engine);
    FollowTarget& cam = BuildPlayCamera(engine, ToVec4(EndlessPalette::kSky[0]));

    GameObject& colorsObj = engine.CreateObject("EndlessColors");
    auto& colors = colorsObj.AddComponent<EndlessColors>();
    for (int k = 0; k < 5; ++k) {
        colors.camColors.push_back(ToVec4(EndlessPalette::kSky[k]));
        colors.fogColors.push_back(ToVec4(EndlessPalette::kFog[k]));
    }

    GameObject& runObj = engine.CreateObject("ArcadeManager");
    GameObject& end1 = BuildEndlessSection(engine, "End1", 8);
    GameObject& end2 = BuildEndlessSection(engine, "End2", 9);
    AddSectionStreet(engine, end1);
    AddSectionStreet(engine, end2);
    GameObject& born = engine.CreateObject("Born");
    born.transform.SetPosition(Vec3(0.0f, EndlessLayout::kBornY, EndlessLayout::kBornZ));
    AddStartLedge(engine, &born, {born.transform.position()});
    GameObject& gates = engine.CreateObject("Gates");
    std::vector<Ref<GameObject>> points;
    for (int i = 0; i < 5; ++i) {
        const float z = EndlessLayout::kPoints[i];
        GameObject& gate = AddTriggerBox(engine, &gates, "PartGate", Vec3(0.0f, 200.0f, z),
                                         Vec3(StreetShape::kCeilingWidth, 400.0f, 2.0f), 11 + i);
        points.emplace_back(&gate);
    }

    auto& run = runObj.AddComponent<ArcadeManager>();
    run.spiderPrefabs = {engine.templates().Find(templates::kSpiderPolice),
                         engine.templates().Find(templates::kSpiderGhost),
                         engine.templates().Find(templates::kSpiderLight)};
    run.born = &born;
    run.end1 = &end1;
    run.end2 = &end2;
    run.endlessColors = &colors;
    run.points = points;
    run.hud = &hud;
    run.cam = &cam;
    for (GameObject* s : {&end1, &end2}) s->GetComponent<EndlessPart>()->arcadeManager = &run;
}

}  // namespace sky
