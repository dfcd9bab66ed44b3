// The near zone: pieces far from every focus wait out of the world and without frame
// updates, and come back as a focus nears; roamers drive on everywhere, in the world only
// near a focus or a stop.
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

TEST(PhysicsZone, PiecesOfEveryLengthFollowAFocusThatJumps) {
    PhysicsScene s;
    s.world.SetNearZone({10.0f, 50.0f});
    GameObject& spider = s.Object("spider", Vec3(0, 0, 0));
    s.Body(spider, 1.0f, false);
    s.Sphere(spider, 0.5f);
    struct Span {
        GameObject* piece;
        float z0, z1;
    };
    std::vector<Span> spans;
    for (int i = 0; i < 40; ++i) {
        // Lengths 1 to 61: a long one reaches far back from where it begins.
        const float length = static_cast<float>(1 + (i * 7) % 61),
                    z = 10.0f * static_cast<float>(i);
        GameObject& piece = s.Object("piece", Vec3(0, 0, z + 0.5f * length));
        s.Box(piece, Vec3(1, 1, length), true);
        s.world.AddPiece(piece);
        spans.push_back({&piece, z, z + length});
    }
    s.world.AddFocus(spider);
    for (float at : {0.0f, 55.0f, 60.0f, 330.0f, 120.0f, -80.0f, 200.0f, 205.0f}) {
        spider.transform.SetPosition(Vec3(0, 0, at));
        s.Step(1);
        for (const Span& p : spans)
            EXPECT_EQ(p.piece->parked(), !(p.z1 >= at - 10.0f && p.z0 <= at + 50.0f))
                << "focus at " << at << ", piece " << p.z0 << " to " << p.z1;
    }
}

// Drives its object toward -z at a steady speed, as a car does.
class Drive : public Component {
  public:
    float speed = 30.0f;
    void OnUpdate() override {
        transform().TranslateWorld(Vec3(0.0f, 0.0f, -speed * engine().time.deltaTime));
    }
};

// A focus at 0 and a car driving at it from 200, through a gate (an end volume) at 120: in
// a world with the roaming rule or without it.
struct Street {
    PhysicsScene s;
    GameObject& spider = s.Object("spider", Vec3(0, 0, 0));
    GameObject& gate = s.Object("gate", Vec3(0, 0, 120));
    GameObject& car = s.Object("car", Vec3(0, 0, 200));

    explicit Street(bool roam) {
        s.world.SetNearZone({10.0f, 50.0f});
        s.Body(spider, 1.0f, false);
        s.Sphere(spider, 0.5f);
        s.Box(gate, Vec3(16, 6, 2), true);
        s.Body(car, 1.0f, false).isKinematic = true;
        s.Box(car, Vec3(2, 1.5f, 4.4f), true);
        car.AddComponent<Drive>();
        if (roam) {
            s.world.AddRoamer(car);
            s.world.AddRoamStop(gate);
        }
        s.world.AddFocus(spider);
    }
    // The steps at which the car entered the gate and the spider met the car.
    int gateAt = -1, spiderAt = -1;
    void Step(int i) {
        s.Step(1);
        if (gateAt < 0 && PhysicsScene::Log(car).Count("gate")) gateAt = i;
        if (spiderAt < 0 && PhysicsScene::Log(spider).Count("car")) spiderAt = i;
    }
};

TEST(PhysicsZone, RoamerIsOutWhileFarAndHeardAtTheSameStepsAsWithoutTheRule) {
    Street roam(true), plain(false);
    EXPECT_EQ(roam.s.world.awayRoamerCount(), 1);
    roam.s.Step(1);
    plain.s.Step(1);
    EXPECT_EQ(roam.s.world.worldObjectCount(), plain.s.world.worldObjectCount() - 1)
        << "far from the focus and the gate: no Bullet object";
    bool cameBack = false;
    for (int i = 0; i < 400; ++i) {
        roam.Step(i);
        plain.Step(i);
        cameBack |= roam.s.world.awayRoamerCount() == 0 && roam.car.transform.position().z > 124;
    }
    EXPECT_TRUE(cameBack) << "in the world before it reaches the gate";
    EXPECT_GE(roam.gateAt, 0);
    EXPECT_GE(roam.spiderAt, 0);
    EXPECT_EQ(roam.gateAt, plain.gateAt);
    EXPECT_EQ(roam.spiderAt, plain.spiderAt);
    EXPECT_EQ(roam.car.transform.position(), plain.car.transform.position());
    // Far behind the focus now: out again. A roamer that goes leaves the world's list.
    EXPECT_EQ(roam.s.world.awayRoamerCount(), 1);
    roam.s.engine.Remove(roam.car);
    roam.s.Step(1);
    EXPECT_EQ(roam.s.world.awayRoamerCount(), 0);
}

TEST(PhysicsZone, RoamerAddedBeforeItsCollidersAreMadeTakesThemAlwaysAndGoesCleanly) {
    PhysicsScene s;
    GameObject& spider = s.Object("spider", Vec3(0, 0, 0));
    s.Body(spider, 1.0f, false);
    s.Sphere(spider, 0.5f);
    s.world.AddFocus(spider);
    // Built inactive (as a section waiting to be shown): its box is not made yet.
    GameObject& car = s.engine.CreateObject("car");
    car.SetActive(false);
    car.transform.SetPosition(Vec3(0, 0, 500));
    s.Box(car, Vec3(2, 1.5f, 4.4f), true);
    s.world.AddRoamer(car);
    s.Step(1);
    const int before = s.world.worldObjectCount();
    car.SetActive(true);
    s.Step(1);
    EXPECT_EQ(s.world.worldObjectCount(), before + 1) << "a collider made later is always in";
    s.engine.Remove(car);
    s.Step(2);
    EXPECT_EQ(s.world.worldObjectCount(), before);
}

}  // namespace
}  // namespace sky::test
