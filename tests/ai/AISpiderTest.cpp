// The rival's steering: its building sensor's two reports, the draws that follow them, the
// jump held back in the first seconds, the fall jump, and a sensor whose rival is gone.
#include <gtest/gtest.h>

#include "ai/AISpider.h"
#include "ai/LookForSwing.h"
#include "level/Elevator1.h"
#include "platform/engine/Engine.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "player/Spider.h"
#include "scenes/LevelPieces.h"
#include "scenes/RivalTemplate.h"
#include "scenes/SpiderTemplates.h"

namespace sky::test {

namespace {

// The rival from its real template, hanging still in the air (gravity off) at height `y`,
// over one long building with the rival's ceilings or over an empty street.
struct RivalScene {
    Engine engine;
    AISpider* ai = nullptr;
    Spider* spider = nullptr;

    RivalScene(bool building, float y = 20.0f, uint64_t seed = 1) : engine(seed) {
        engine.time.fixedDeltaTime = 0.02f;
        PhysicsWorld::Of(engine);
        DefineSpiderTemplates(engine);
        DefineRivalTemplates(engine);
        if (building) {
            BuildingDef def;
            def.z = -20.0f;
            def.depth = 400.0f;
            def.height = 80.0f;
            def.playerCeiling = false;
            def.dressed = false;
            AddBuilding(engine, nullptr, def);
        }
        GameObject& rival = engine.Spawn(*engine.templates().Find(kRivalRacer), Vec3(0.0f, y, 0.0f),
                                         Quat(1, 0, 0, 0));
        ai = rival.GetComponent<AISpider>();
        spider = rival.GetComponent<Spider>();
        spider->rigid->useGravity = false;
        for (auto* e : engine.FindObjectsOfType<Elevator1>()) e->FindSpider(rival);
        Frames(1);
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine.RunFrame(1.0f / 60.0f);
    }
    // Runs until the rival has a sensor in flight; false if none within `seconds`.
    bool UntilSensor(float seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 60.0f); ++i) {
            if (ai->lastSensor()) return true;
            Frames(1);
        }
        return false;
    }
    size_t Sensors() const { return engine.FindObjectsOfType<LookForSwing>().size(); }
};

}  // namespace

TEST(AISpider, WaitsUntilStarted) {
    RivalScene s(true);
    s.Frames(120);
    EXPECT_FALSE(s.ai->playing());
    EXPECT_EQ(s.Sensors(), 0u);
    EXPECT_FALSE(s.spider->isStart);
}

// The first look comes a second after the start; over a building the sensor meets the
// ceiling within a fraction of a second, long before its 2 s are up.
TEST(AISpider, ASensorOverABuildingReportsItFoundAndIsGone) {
    RivalScene s(true);
    s.ai->StartGame();
    s.Frames(50);
    EXPECT_EQ(s.Sensors(), 0u) << "no look in the first second";
    ASSERT_TRUE(s.UntilSensor(0.5f));
    Ref<GameObject> first = s.ai->lastSensor();
    s.Frames(30);
    EXPECT_FALSE(first) << "found within half a second and removed";
    // Found: a shot (the swing lock) or, one time in three, another look.
    EXPECT_TRUE(!s.spider->canSwing || s.ai->lastSensor() != nullptr);
}

TEST(AISpider, ASensorOverAnEmptyStreetGivesUpAfterTwoSeconds) {
    RivalScene s(false);
    s.ai->StartGame();
    ASSERT_TRUE(s.UntilSensor(1.5f));
    Ref<GameObject> first = s.ai->lastSensor();
    s.Frames(110);
    EXPECT_TRUE(first) << "still looking at 1.8 s";
    s.Frames(20);
    EXPECT_FALSE(first) << "removed once 2 s old";
}

// Reports over many draws: a found building shoots two times in three and looks again
// otherwise; nothing found looks again three times in four, and otherwise jumps, but only
// once the rival has raced for 4 s.
TEST(AISpider, ReportsLeadToShotsLooksAndJumpsInTheirShares) {
    struct Case {
        bool found;
        float raced;
        double looks, shots, jumps;  // expected shares
    };
    for (const Case& c : {Case{true, 0.0f, 1.0 / 3, 2.0 / 3, 0.0},
                          Case{false, 0.0f, 0.75, 0.0, 0.0}, Case{false, 4.5f, 0.75, 0.0, 0.25}}) {
        RivalScene s(true);
        const int n = 600;
        int looks = 0, shots = 0, jumps = 0;
        for (int i = 0; i < n; ++i) {
            s.spider->canSwing = true;
            s.spider->isJumped = false;
            s.ai->jumpEnableTimer = c.raced;
            GameObject* before = s.ai->lastSensor();
            c.found ? s.ai->BuildingFinded() : s.ai->BuildingNotFinded();
            looks += s.ai->lastSensor() != before ? 1 : 0;
            shots += s.spider->canSwing ? 0 : 1;
            jumps += s.spider->isJumped ? 1 : 0;
        }
        SCOPED_TRACE(testing::Message() << "found " << c.found << ", raced " << c.raced);
        EXPECT_NEAR(looks / double(n), c.looks, 0.07);
        EXPECT_NEAR(shots / double(n), c.shots, 0.07);
        EXPECT_NEAR(jumps / double(n), c.jumps, 0.07);
    }
}

// Below height 3 the rival tries its air jump every frame, and the periodic look never
// comes, since each try sets the look's timer back.
TEST(AISpider, LowOverTheStreetItJumpsAndDoesNotLook) {
    RivalScene s(true, 2.0f);
    s.ai->StartGame();
    s.spider->rigid->isKinematic = true;  // held low, away from the launch hop
    s.Frames(150);
    EXPECT_TRUE(s.spider->isJumped);
    EXPECT_EQ(s.Sensors(), 0u);
    EXPECT_FLOAT_EQ(s.ai->timer, 0.0f);
}

TEST(AISpider, ASensorWhoseRivalIsGoneIsStillRemoved) {
    RivalScene s(false);
    s.ai->StartGame();
    ASSERT_TRUE(s.UntilSensor(1.5f));
    Ref<GameObject> sensor = s.ai->lastSensor();
    s.engine.Remove(s.ai->gameObject());
    s.Frames(150);
    EXPECT_FALSE(sensor);
}

}  // namespace sky::test
