// The physics step with a story level's worth of colliders: 400 ceiling volumes that
// resize every frame (200 buildings, each with the player's and the rival's), 300 pickup
// triggers, 120 moving car triggers, and one spider swinging down the street with its
// strands, played by the auto-swing driver. One frame of 0.02 s is one physics step.
//
// BM_PhysicsStep times the physics world's step alone (following the scene, Bullet's
// step, poses back, joints, trigger entries); BM_WholeFrame the frame around it too.
// nearZone:1 makes every building and pickup a near-zone piece around the spider (40
// behind, 120 ahead), as a level does, and every car a roamer (it drives on everywhere, in
// the world only near the spider). cars:0 leaves the traffic out, to show what it costs.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <vector>

#include "dev/SandboxHud.h"
#include "hud/Hud.h"
#include "level/AudioManager.h"
#include "level/Elevator.h"
#include "level/Elevator1.h"
#include "level/Triggerer.h"
#include "platform/audio/AudioSource.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/ui/UiSystem.h"
#include "player/AutoSwing.h"
#include "player/Spider.h"
#include "scenes/LevelPieces.h"
#include "scenes/SpiderTemplates.h"
#include "scenes/TemplateNames.h"

namespace sky {
namespace {

// The world, timing its own steps.
class TimedWorld : public PhysicsWorld {
  public:
    using PhysicsWorld::PhysicsWorld;
    double seconds = 0.0;
    void PhysicsStep(float dt) override {
        const auto t0 = std::chrono::steady_clock::now();
        PhysicsWorld::PhysicsStep(dt);
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    }
};

// A car driving down its lane, moved by code every frame.
class Drive : public Component {
  public:
    float speed = 8.0f;
    void OnUpdate() override {
        Vec3 p = transform().position();
        p.z += speed * engine().time.deltaTime;
        if (p.z > 4000.0f) p.z = 0.0f;
        transform().SetPosition(p);
    }
};

struct Level {
    Engine engine{1};
    TimedWorld& world = engine.AddSubsystem(std::make_unique<TimedWorld>(engine));

    Level(bool nearZone, int cars) {
        std::vector<GameObject*> pieces, roamers;
        engine.time.fixedDeltaTime = 0.02f;
        engine.AddSubsystem(std::make_unique<UiSystem>(engine));  // the driver presses through it
        DefineSpiderTemplates(engine);
        GameObject& hud = engine.CreateObject("Hud");
        auto& src = hud.AddComponent<AudioSource>();
        auto& am = hud.AddComponent<AudioManager>();
        am.audioSource = &src;
        am.clips.assign(8, nullptr);  // headless: silent
        BuildSandboxHud(engine, hud.AddComponent<Hud>());

        Random shape(11);
        float z = 0.0f;
        for (int i = 0; i < 200; ++i) {
            const float depth = shape.Range(10.0f, 18.0f), height = shape.Range(48.0f, 80.0f);
            BuildingDef def;
            def.z = z;
            def.depth = depth;
            def.height = height;
            def.dressed = false;
            pieces.push_back(&AddBuilding(engine, nullptr, def));
            z += depth + shape.Range(2.0f, 6.0f);
        }
        GameObject& floor = engine.CreateObject("Floor");
        floor.transform.SetPosition(Vec3(0, -0.5f, z / 2));
        floor.AddComponent<BoxCollider>().size = Vec3(40, 1, z + 60);
        for (int i = 0; i < 300; ++i) {
            pieces.push_back(&AddCoin(
                engine, nullptr,
                {Vec3(shape.Range(-3.0f, 3.0f), shape.Range(8.0f, 40.0f), shape.Range(0.0f, z)),
                 false}));
        }
        for (int i = 0; i < cars; ++i) {
            GameObject& car = engine.CreateObject("Car");
            car.transform.SetPosition(Vec3(i % 2 ? 4.0f : -4.0f, 1.0f, shape.Range(0.0f, z)));
            auto& rb = car.AddComponent<Rigidbody>();
            rb.isKinematic = true;
            rb.useGravity = false;
            auto& box = car.AddComponent<BoxCollider>();
            box.isTrigger = true;
            box.size = Vec3(2, 1.5f, 4);
            car.AddComponent<Triggerer>().trigNum = 0;
            car.AddComponent<Drive>().speed = shape.Range(6.0f, 12.0f);
            roamers.push_back(&car);
        }
        GameObject& spider = engine.Spawn(*engine.templates().Find(templates::kSpiderPolice),
                                          Vec3(0, 22, -8), Quat(1, 0, 0, 0));
        for (auto* e : engine.FindObjectsOfType<Elevator>()) e->FindSpider(spider);
        for (auto* e : engine.FindObjectsOfType<Elevator1>()) e->FindSpider(spider);
        if (nearZone) {
            for (GameObject* p : pieces) world.AddPiece(*p);
            for (GameObject* r : roamers) world.AddRoamer(*r);
            world.AddFocus(spider);
        }
        engine.CreateObject("AutoSwing").AddComponent<AutoSwing>();
        // Into the swinging: past the start and the first throws.
        for (int i = 0; i < 250; ++i) engine.RunFrame(0.02f);
    }
};

void BM_PhysicsStep(benchmark::State& state) {
    Level level(state.range(0) != 0, static_cast<int>(state.range(1)));
    for (auto _ : state) {
        const double before = level.world.seconds;
        level.engine.RunFrame(0.02f);
        state.SetIterationTime(level.world.seconds - before);
    }
    state.counters["objects"] = level.world.worldObjectCount();
    state.counters["parked"] = level.world.parkedPieceCount();
    state.counters["away"] = level.world.awayRoamerCount();
}
BENCHMARK(BM_PhysicsStep)
    ->ArgNames({"nearZone", "cars"})
    ->ArgsProduct({{0, 1}, {0, 120}})
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(3000);

void BM_WholeFrame(benchmark::State& state) {
    Level level(state.range(0) != 0, static_cast<int>(state.range(1)));
    for (auto _ : state) level.engine.RunFrame(0.02f);
}
BENCHMARK(BM_WholeFrame)
    ->ArgNames({"nearZone", "cars"})
    ->ArgsProduct({{0, 1}, {0, 120}})
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(3000);

}  // namespace
}  // namespace sky

BENCHMARK_MAIN();
