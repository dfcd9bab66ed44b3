// The sandbox street played by the auto-swing driver: the same seed gives the same path,
// and the swing carries the spider down the street without touching the floor.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "EntryPaths.h"
#include "dev/SandboxLook.h"
#include "dev/SandboxStreet.h"
#include "platform/app/RunSummary.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "scenes/Program.h"
#include "scenes/SceneIndex.h"

namespace sky::test {

namespace {

struct SandboxResult {
    uint64_t hash;
    float distance, lowest;
    int floorContacts, shot, fixed, broken, missed;
};

SandboxResult Sandbox(uint64_t seed, float seconds) {
    // Assembled as skyswing --headless --sandbox --autoswing assembles it.
    Options options;
    options.seed = seed;
    options.sandbox = true;
    options.autoswing = true;
    options.dataDir = ::testing::TempDir() + "sandbox-run-no-save";
    Engine engine(seed);
    AssembleGame(engine, RunMode::Headless, options);
    std::string error;
    EXPECT_TRUE(StartFirstScene(engine, options, error)) << error;
    while (engine.time.time < seconds) engine.RunFrame(1.0f / 60.0f);
    auto* rec = engine.FindObjectOfType<SwingRecorder>();
    auto* floor = engine.FindObjectOfType<FloorSensor>();
    return {rec->hash,        rec->lastZ - rec->startZ, rec->lowestY,       floor->contacts,
            rec->strandsShot, rec->strandsFixed,        rec->strandsBroken, rec->strandsMissed};
}

// The sandbox as the game builds it, look and all, with or without its near zone; every
// object with a collider (strands too, as they come) logs the entries it hears.
ZoneRun SandboxWithZone(bool zone, float seconds) {
    Engine engine(1);
    engine.RegisterScene(kSandboxScene, [zone](Engine& e) {
        SandboxLayout layout;
        layout.nearZone = zone;
        BuildSandboxStreet(e, layout, SandboxLook::DressTemplates);
        SandboxLook::DressStreet(e, layout);
    });
    engine.LoadSceneNow(kSandboxScene);
    EXPECT_TRUE(StartAutoSwing(engine));
    ZoneRun run;
    PhysicsWorld& physics = PhysicsWorld::Of(engine);
    while (engine.time.time < seconds) {
        LogEveryEntry(engine, run.entries, run.loggedEpoch);
        engine.RunFrame(1.0f / 60.0f);
        run.mostParked = std::max(run.mostParked, physics.parkedPieceCount());
    }
    run.hash = engine.FindObjectOfType<SwingRecorder>()->hash;
    return run;
}

}  // namespace

// Far buildings wait out of physics and without frame updates; the run must not notice.
TEST(SandboxRun, NearZoneGivesTheSameRunAsTheWholeStreet) {
    const ZoneRun whole = SandboxWithZone(false, 30.0f);
    const ZoneRun near = SandboxWithZone(true, 30.0f);
    EXPECT_EQ(whole.mostParked, 0);
    EXPECT_GT(near.mostParked, 90) << "most of the 111 pieces are far at any time";
    EXPECT_EQ(near.hash, whole.hash);
    EXPECT_GT(whole.entries.size(), 50u);
    EXPECT_TRUE(near.entries == whole.entries) << FirstDifference(near.entries, whole.entries);
}

TEST(SandboxRun, SameSeedSameTrajectory) {
    const SandboxResult a = Sandbox(1, 12.0f);
    const SandboxResult b = Sandbox(1, 12.0f);
    EXPECT_EQ(a.hash, b.hash);
    EXPECT_EQ(a.distance, b.distance);
}

// Twenty seconds take the spider through the breaker stretch: one throw is lost there,
// every other strand fixes, and the floor is never touched.
TEST(SandboxRun, SwingsDownTheStreetAndEveryUnbrokenStrandFixes) {
    const SandboxResult r = Sandbox(1, 20.0f);
    EXPECT_GT(r.distance, 300.0f);
    EXPECT_EQ(r.floorContacts, 0);
    EXPECT_GT(r.lowest, 5.0f);
    EXPECT_GE(r.broken, 1) << "the marked stretch takes a throw";
    EXPECT_EQ(r.missed, 0);
    EXPECT_GE(r.fixed + r.broken + 1, r.shot) << "all but the one still in the air";
}

}  // namespace sky::test
