// One frame of a story level, headless, two ways: the game's own story scene playing a
// level file (BM_StorySceneFrame), and a longer street built here (BM_StoryFrame): the level
// session, the spider swinging to a fixed rhythm (thrown straight at it: this measures the frame,
// not a player), both spiders' ceiling volumes, 800 units of street with buildings on both sides,
// coins, coil springs, capsules, question marks and moving hazards, four lanes of traffic with
// their end volumes, and sixteen rows of skyline; physics with every trigger. A failed or finished
// attempt starts again, so every frame is a frame of play.
#include <benchmark/benchmark.h>

#include "level/BackBuildingsManager.h"
#include "level/CarEndTrigger.h"
#include "level/CarManager.h"
#include "level/MoveCar.h"
#include "level/StoryScene.h"
#include "look/StreetLook.h"
#include "platform/physics/Rigidbody.h"
#include "scenes/Program.h"

namespace {

using namespace sky;
using sky::test::StoryScene;

constexpr float kLength = 800.0f;

void FillStreet(StoryScene& s) {
    Engine& e = s.engine;
    GameObject& level = *s.pm->levels->GetChild(1);
    GameObject& builds = *s.levelBuilds[1];
    GameObject& takes = *s.levelTakes[1];
    level.GetChild(3)->transform.SetPosition(Vec3(0, 0, kLength));
    for (int side : {-1, 1}) {
        for (float z = 380.0f; z < kLength + 40.0f; z += 24.0f) {
            BuildingDef def;
            def.z = z;
            def.depth = 20.0f;
            def.height = 55.0f + static_cast<float>(static_cast<int>(z) % 17);
            def.side = side;
            AddBuilding(e, &builds, def);
        }
    }
    for (float z = 20.0f; z < kLength - 40.0f; z += 30.0f) {
        CoinArcDef arc;
        arc.from = Vec3(0, 24, z);
        arc.to = Vec3(0, 24, z + 20);
        AddCoinArc(e, &takes, arc);
    }
    for (float z = 60.0f; z < kLength - 40.0f; z += 90.0f) {
        PickupDef p;
        p.at = Vec3(0, 30, z);
        AddCoilSpring(e, &takes, p);
        p.at.z += 30.0f;
        AddFlyCapsule(e, &takes, p);
        QuestionMarkDef q;
        q.at = p.at + Vec3(0, 0, 60);
        AddQuestionMark(e, &takes, q);
        HazardDef h;
        h.kind = HazardKind::Saw;
        h.at = Vec3(0, 14, z + 15.0f);
        AddHazard(e, &builds, h);
        h.kind = HazardKind::Mine;
        h.at = Vec3(0, 40, z + 45.0f);
        h.travel = Vec3(0, 0, 4);
        AddHazard(e, &builds, h);
    }
    AddFinishLine(e, &builds, {kLength, 120.0f, true});
    AddDanceSpot(e, &builds, {kLength + 12.0f, 200.0f, 4.0f, true});

    // Traffic.
    e.templates().Define("Car", [](GameObject& root) {
        auto& rb = root.AddComponent<Rigidbody>();
        rb.isKinematic = true;
        rb.useGravity = false;
        auto& box = root.AddComponent<BoxCollider>();
        box.isTrigger = true;
        box.size = Vec3(4.2f, 1.6f, 1.9f);
        root.AddComponent<Triggerer>().trigNum = 0;
        root.AddComponent<MoveCar>().colors = {StreetLook::CarPaint(0), StreetLook::CarPaint(1),
                                               StreetLook::CarPaint(2)};
        StreetLook::DressCar(root, StreetLook::CarPaint(0));
    });
    GameObject& traffic = e.CreateObject("Traffic");
    auto& cars = traffic.AddComponent<CarManager>();
    cars.cars = {e.templates().Find("Car")};
    cars.carHeight = 0.8f;
    auto end = [&](const char* name) {
        GameObject& o = e.CreateObject(name);
        auto& box = o.AddComponent<BoxCollider>();
        box.isTrigger = true;
        box.size = Vec3(30, 4, 1);
        o.AddComponent<CarEndTrigger>();
        return &o;
    };
    cars.carEndTriggerBorn = end("CarsBorn");
    cars.carEndTriggerDeadFrontCars = end("CarsFront");
    cars.carEndTriggerDeadBackCars = end("CarsBack");
    float x = -4.5f;
    for (Ref<GameObject>* lane : {&cars.one, &cars.two, &cars.three, &cars.four}) {
        GameObject& l = e.CreateObject("Lane", &traffic);
        l.transform.SetLocalPosition(Vec3(x, 0, 0));
        *lane = &l;
        x += 3.0f;
    }
    s.pm->carManager = &cars;

    // Skyline.
    e.templates().Define("Tower", [](GameObject& root) {
        BuildingDef def;
        def.playerCeiling = def.rivalCeiling = false;
        AddBuilding(root.engine(), &root, def);
    });
    auto& skyline = e.CreateObject("Skyline").AddComponent<BackBuildingsManager>();
    skyline.buildingsPrefabs = {e.templates().Find("Tower")};
    skyline.found = &e.CreateObject("Backdrop");
    s.pm->backBuildings = &skyline;
}

// Throws whenever the spider may and holds no strand, and starts each new spider.
void Play(StoryScene& s) {
    Spider* sp = s.pm->spider.get();
    if (!sp) return;
    if (!sp->isStart) sp->StartLevel();
    if (sp->canSwing && !sp->currentWeb && !sp->flyMod) sp->Swing(8.4f);
}

void BM_StoryFrame(benchmark::State& state) {
    StoryScene s(1, 1, {}, FillStreet);
    for (int i = 0; i < 120; ++i) {
        Play(s);
        s.engine.RunFrame(1.0f / 60.0f);
    }
    int64_t attempts = 1;
    for (auto _ : state) {
        Play(s);
        s.engine.RunFrame(1.0f / 60.0f);
        // A failure (or the end) would freeze the level: play on with a new attempt.
        if (s.hud->levelFail->activeSelf() || s.hud->nextPanel->activeSelf() ||
            s.hud->youLoseP->activeSelf()) {
            state.PauseTiming();
            s.hud->StartGame();
            s.hud->youLoseP->SetActive(false);
            s.pm->levelFinished = false;
            ++attempts;
            state.ResumeTiming();
        }
    }
    state.counters["objects"] = s.engine.objectCount();
    state.counters["attempts"] = static_cast<double>(attempts);
}
BENCHMARK(BM_StoryFrame)->Unit(benchmark::kMicrosecond);

// The story scene as the program builds it for --scene 1 --level N.
void BM_StorySceneFrame(benchmark::State& state) {
    Options options;
    options.headless = true;
    options.scene = 1;
    options.level = static_cast<int>(state.range(0));
    options.levelsDir = SKY_LEVELS_DIR;
    options.dataDir = "/nonexistent/bench-story-no-save";
    Engine engine(1);
    AssembleGame(engine, RunMode::Headless, options);
    std::string error;
    if (!StartFirstScene(engine, options, error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    engine.RunFrame(1.0f / 60.0f);
    Hud* hud = engine.FindObjectOfType<Hud>();
    PlayManager* pm = engine.FindObjectOfType<PlayManager>();
    int64_t attempts = 0;
    Spider* last = nullptr;
    for (auto _ : state) {
        Spider* sp = pm->spider.get();
        if (sp != last) {
            last = sp;
            hud->StartLevel();
            ++attempts;
        }
        if (sp && sp->isStart && sp->canSwing && !sp->currentWeb && !sp->flyMod) sp->Swing(8.4f);
        engine.RunFrame(1.0f / 60.0f);
        if (hud->levelFail->activeSelf() || hud->nextPanel->activeSelf()) {
            state.PauseTiming();
            hud->StartGame();
            pm->levelFinished = false;
            state.ResumeTiming();
        }
    }
    state.counters["objects"] = engine.objectCount();
    state.counters["attempts"] = static_cast<double>(attempts);
}
BENCHMARK(BM_StorySceneFrame)->Arg(0)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
