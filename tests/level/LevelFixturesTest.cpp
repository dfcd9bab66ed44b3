// Ceiling volumes, the question mark, the portal and the 2D respawn trigger.
#include <gtest/gtest.h>

#include "level/Elevator.h"
#include "level/Portal.h"
#include "level/QuesMark.h"
#include "level/Respawn.h"
#include "platform/engine/Engine.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/BoxCollider2D.h"
#include "platform/physics/PhysicsWorld.h"
#include "scenes/LevelPieces.h"

namespace sky::test {

namespace {

// The front face is at z 44 and the depth is 12, so the ceiling's centre lies at 44 + 12 / 2 = 50,
// the zPos expected below.
BuildingDef CeilingBuilding(float top) {
    BuildingDef def;
    def.z = 44.0f;
    def.depth = 12.0f;
    def.height = top;
    def.rivalCeiling = false;
    def.dressed = false;
    return def;
}

// Members initialise in declaration order: the engine must exist before the building, and the
// ceiling, box and elevator are looked up through the references above them, so reordering them
// would read unset references.
struct CeilingScene {
    Engine engine;
    GameObject& building;
    GameObject& ceiling = *building.FindChild("Elevator");
    GameObject& spider = engine.CreateObject("Spider");
    BoxCollider& box = *ceiling.GetComponent<BoxCollider>();
    Elevator& el = *ceiling.GetComponent<Elevator>();

    explicit CeilingScene(float top)
        : building(AddBuilding(engine, nullptr, CeilingBuilding(top))) {
        // One frame runs before any spider is handed over, so each test starts from a ceiling that
        // has already updated once.
        engine.RunFrame(1.0f / 60.0f);
    }
};

}  // namespace

// With the building's top at T, the box reaches from 12 above the spider to T, or spans
// the last unit below T once the spider is within 12 of it.
TEST(CeilingVolume, ReachesFromTwelveAboveTheSpiderToTheTop) {
    struct Case {
        float belowTop;
        float bottom, height;  // relative to T
    };
    const float T = 60.0f;
    // With T = 60, a spider 20 below stands at 40, so the box runs from 52 to 60. Exactly 12 below
    // still follows the first rule and gives an empty box at T; 5 below, or 3 above the top, gives
    // the fixed span from 59 to 60.
    for (Case c : {Case{20, -8, 8}, Case{12.5f, -0.5f, 0.5f}, Case{5, -1, 1}, Case{12, 0, 0},
                   Case{-3, -1, 1}}) {
        CeilingScene s(T);
        s.el.FindSpider(s.spider);
        // The move comes after FindSpider, so the box has to follow the spider's position during
        // the frame, not the one it had when handed over.
        s.spider.transform.SetPosition(Vec3(0, T - c.belowTop, 40));
        s.engine.RunFrame(1.0f / 60.0f);
        const float y = s.ceiling.transform.position().y;
        EXPECT_NEAR(y, T + c.bottom, 1e-4f) << "spider " << c.belowTop << " below the top";
        EXPECT_NEAR(s.box.size.y, c.height, 1e-4f);
        // The object sits at the box's bottom and the centre is half the height above it: 52 + 4 +
        // 4 = 60 in the first case.
        EXPECT_NEAR(y + s.box.center.y + s.box.size.y / 2, T, 1e-4f) << "the box ends at the top";
        EXPECT_FLOAT_EQ(s.box.size.x, 14.0f);
        EXPECT_FLOAT_EQ(s.box.size.z, 12.0f);
        EXPECT_FLOAT_EQ(s.el.zPos, 50.0f);
        EXPECT_FLOAT_EQ(s.el.topDot, T);
    }
}

// A spider object exists here but is never passed to FindSpider, so the box keeps the full height
// from 0 to 60, centred at 30.
TEST(CeilingVolume, WithoutASpiderKeepsItsPlacement) {
    CeilingScene s(60);
    s.engine.RunFrame(1.0f / 60.0f);
    EXPECT_FLOAT_EQ(s.ceiling.transform.position().y, 0.0f);
    EXPECT_FLOAT_EQ(s.box.size.y, 60.0f);
    EXPECT_FLOAT_EQ(s.box.center.y, 30.0f);
}

TEST(QuesMark, RevealsATakeHidesItsMarkAndComesBackReady) {
    // The fixed seed makes the draws repeatable, so the counts at the end cannot vary from run to
    // run.
    Engine engine(3);
    GameObject& root = engine.CreateObject("QuesMark");
    auto& q = root.AddComponent<QuesMark>();
    q.ques = &engine.CreateObject("ques", &root);
    for (int i = 0; i < 4; ++i) {
        GameObject& t = engine.CreateObject("take", &root);
        t.SetActive(false);
        q.takes.emplace_back(&t);
    }
    int seen[4] = {};
    for (int round = 0; round < 400; ++round) {
        root.SetActive(true);
        engine.RunFrame(0.02f);
        const int r = q.QuesTake();
        ASSERT_GE(r, 0);
        ASSERT_LT(r, 4);
        ++seen[r];
        EXPECT_TRUE(q.takes[static_cast<size_t>(r)]->activeSelf());
        EXPECT_FALSE(q.ques->activeSelf());
        // 60 frames of 0.02 s make 1.2 s, just past the one-second delay.
        for (int f = 0; f < 60; ++f) engine.RunFrame(0.02f);
        EXPECT_FALSE(root.activeSelf()) << "deactivated a second later";
        EXPECT_TRUE(q.ques->activeSelf()) << "the mark is back for the next activation";
        EXPECT_TRUE(q.takes[static_cast<size_t>(r)]->activeSelf())
            << "the take is not hidden again";
        // Hidden by hand, so that an active take in the next round proves a new reveal.
        q.takes[static_cast<size_t>(r)]->SetActive(false);
    }
    // 400 rounds over four outcomes average 100 each; 60 leaves room for chance.
    for (int n : seen) EXPECT_GT(n, 60) << "each outcome about a quarter of the time";
}

TEST(Portal, DrawsTheSpiderInOnGameTime) {
    Engine engine;
    GameObject& portal = engine.CreateObject("Portal");
    portal.transform.SetPosition(Vec3(0, 10, 100));
    auto& p = portal.AddComponent<Portal>();
    GameObject& spider = engine.CreateObject("Spider");
    p.SuckSpider(spider);
    engine.RunFrame(0.1f);
    // One frame of 0.1 s: a 0.075 share of the way.
    EXPECT_NEAR(spider.transform.position().z, 7.5f, 1e-4f);
    // Frames still run at time scale 0 but game time stands still, hence the exact comparison.
    engine.time.timeScale = 0.0f;
    const Vec3 at = spider.transform.position();
    engine.RunFrame(0.1f);
    EXPECT_EQ(spider.transform.position(), at) << "still while the game is paused";
    engine.time.timeScale = 1.0f;
    // 20 s of game time; the distance also covers the portal's height of 10.
    for (int i = 0; i < 400; ++i) engine.RunFrame(0.05f);
    EXPECT_NEAR(glm::length(spider.transform.position() - portal.transform.position()), 0.0f,
                0.01f);
}

TEST(Respawn, SendsWhatEntersBackToTheRespawnPoint) {
    Engine engine;
    PhysicsWorld::Of(engine);
    GameObject& zone = engine.CreateObject("Respawn");
    auto& box = zone.AddComponent<BoxCollider2D>();
    box.isTrigger = true;
    box.size = Vec2(10, 1);
    GameObject& node = engine.CreateObject("Node");
    node.transform.SetPosition(Vec3(0, 20, 0));
    zone.AddComponent<Respawn>().RespawnNode = &node;
    GameObject& leaf = engine.CreateObject("Leaf");
    leaf.transform.SetPosition(Vec3(2, 5, 0));
    leaf.AddComponent<BoxCollider2D>();
    // Matches the frame length, so physics keeps pace with the leaf's steps of 0.25, each smaller
    // than the zone's thickness of 1.
    engine.time.fixedDeltaTime = 0.02f;
    for (int i = 0; i < 40 && leaf.transform.position().y > 0.5f - 20; ++i) {
        leaf.transform.TranslateWorld(Vec3(0, -0.25f, 0));
        engine.RunFrame(0.02f);
        // Stops at once after the jump to y 20, since another step down would spoil the exact
        // comparison below.
        if (leaf.transform.position().y > 15.0f) break;
    }
    // x goes from 2 to 0 as well: the whole position comes from the node, not just the height.
    EXPECT_EQ(leaf.transform.position(), Vec3(0, 20, 0));
}

}  // namespace sky::test
