// The near zone: pieces far from every focus wait out of the world and without frame
// updates, and come back as a focus nears.
#include <gtest/gtest.h>

#include "platform/physics/PhysicsTestKit.h"

namespace sky::test {
namespace {

class Ticks : public Component {
  public:
    int updates = 0, steps = 0, invoked = 0;
    Ticks() {
        RegisterMethod("Later", [this] { ++invoked; });
    }
    void OnUpdate() override { ++updates; }
    void OnPhysicsStep() override { ++steps; }
};

TEST(PhysicsZone, FarPiecesWaitAndComeBackAsTheFocusNears) {
    PhysicsScene s;
    s.world.SetNearZone({10.0f, 50.0f});
    GameObject& spider = s.Object("spider", Vec3(0, 0, 0));
    s.Body(spider, 1.0f, false);
    s.Sphere(spider, 0.5f);
    // A piece 200 ahead: a building whose child carries a trigger and some behaviour.
    GameObject& piece = s.engine.CreateObject("piece");
    piece.transform.SetPosition(Vec3(0, 0, 200));
    GameObject& gate = s.Object("gate", Vec3(0, 0, 200));
    gate.SetParent(&piece);
    s.Box(gate, Vec3(4, 4, 4), true);
    Ticks& ticks = gate.AddComponent<Ticks>();
    s.Step(1);
    const int everything = s.world.worldObjectCount();

    s.world.AddPiece(piece);
    s.world.AddFocus(spider);
    EXPECT_EQ(s.world.parkedPieceCount(), 1);
    ticks.Invoke("Later", 0.05f);
    const int updatesBefore = ticks.updates, stepsBefore = ticks.steps;
    s.Step(5);
    EXPECT_EQ(s.world.worldObjectCount(), everything - 1) << "out of the world";
    EXPECT_EQ(ticks.updates, updatesBefore);
    EXPECT_EQ(ticks.steps, stepsBefore);
    EXPECT_EQ(ticks.invoked, 1) << "delayed calls go on while parked";

    // Within 50 ahead of the piece's near end (198): it takes part again.
    spider.transform.SetPosition(Vec3(0, 0, 150));
    s.Step(1);
    EXPECT_EQ(s.world.parkedPieceCount(), 0);
    EXPECT_EQ(s.world.worldObjectCount(), everything);
    s.Step(1);
    EXPECT_GT(ticks.updates, updatesBefore);
    spider.transform.SetPosition(Vec3(0, 0, 200));
    s.Step(1);
    EXPECT_EQ(PhysicsScene::Log(spider).Count("gate"), 1);

    // Past it by more than 10 behind (its far end is 202): parked again. A focus that
    // goes leaves no focus, and then every piece takes part.
    spider.transform.SetPosition(Vec3(0, 0, 213));
    s.Step(1);
    EXPECT_EQ(s.world.parkedPieceCount(), 1);
    s.engine.Remove(spider);
    s.Step(2);
    EXPECT_EQ(s.world.parkedPieceCount(), 0);
    s.engine.Remove(piece);
    s.Step(1);
    EXPECT_EQ(s.world.parkedPieceCount(), 0);
}

}  // namespace
}  // namespace sky::test
