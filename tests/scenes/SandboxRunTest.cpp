// The sandbox street played by the auto-swing driver: the same seed gives the same path,
// and the swing carries the spider down the street without touching the floor.
#include <gtest/gtest.h>

#include "dev/SandboxStreet.h"
#include "platform/app/RunSummary.h"
#include "platform/physics/PhysicsWorld.h"
#include "scenes/Program.h"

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

}  // namespace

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
