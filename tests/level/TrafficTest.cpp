// The street's traffic and the skyline beside it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "level/BackBuildingsManager.h"
#include "level/CarEndTrigger.h"
#include "level/CarManager.h"
#include "level/MoveCar.h"
#include "platform/engine/Engine.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/MeshRenderer.h"

namespace sky::test {

namespace {

// An engine of its own with one CarManager, three end volumes and four lanes. The constructor
// already fills the street, so a test can read the cars before it runs a single frame.
struct TrafficScene {
    Engine engine;
    CarManager* cars = nullptr;
    // The Car template keeps a raw pointer into this vector and copies three colours from it for
    // each car it builds, so the vector must keep its storage and at least three entries while
    // cars can still be made.
    std::vector<Vec4> paints{{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}};

    // `nested`: the street under a parent of its own, which has its cars drive every frame.
    TrafficScene(float bornZ, float finishZ, bool nested = false) {
        PhysicsWorld::Of(engine);
        const Vec4* palette = paints.data();
        engine.templates().Define("Car", [palette](GameObject& root) {
            auto& rb = root.AddComponent<Rigidbody>();
            // A kinematic body without gravity is not moved by forces, so a car's place comes from
            // its driving alone.
            rb.isKinematic = true;
            rb.useGravity = false;
            auto& box = root.AddComponent<BoxCollider>();
            box.isTrigger = true;
            box.size = Vec3(4, 1.5f, 2);
            root.AddComponent<MeshRenderer>(nullptr,
                                            Material::Make("car", ShaderKind::Lit, Vec4(1)));
            root.AddComponent<MoveCar>().colors.assign(palette, palette + 3);
        });
        // Without a parent the manager stands at the root of the scene, the case in which far cars
        // may hold their moves back.
        GameObject* up = nested ? &engine.CreateObject("Street") : nullptr;
        GameObject& mgr = engine.CreateObject("Traffic", up);
        cars = &mgr.AddComponent<CarManager>();
        cars->cars = {engine.templates().Find("Car")};
        cars->carHeight = 0.8f;
        // Makes one end volume, 40 wide so that it spans all four lanes (x -6 to 6) and 1 thick
        // along z. Its position is left for the manager to set.
        auto end = [&](const char* name) {
            GameObject& o = engine.CreateObject(name);
            auto& box = o.AddComponent<BoxCollider>();
            box.isTrigger = true;
            box.size = Vec3(40, 4, 1);
            o.AddComponent<CarEndTrigger>();
            return &o;
        };
        cars->carEndTriggerBorn = end("Born");
        cars->carEndTriggerDeadFrontCars = end("Front");
        cars->carEndTriggerDeadBackCars = end("Back");
        // The lanes stand at x -6, -2, 2 and 6. Lane() finds cars by these numbers, and the tests
        // rely on the first and third driving toward the finish.
        float x = -6.0f;
        for (Ref<GameObject>* lane : {&cars->one, &cars->two, &cars->three, &cars->four}) {
            GameObject& l = engine.CreateObject("Lane", &mgr);
            l.transform.SetLocalPosition(Vec3(x, 0, 0));
            *lane = &l;
            x += 4.0f;
        }
        // Comes last, because it places the volumes and spawns the cars from the template, height
        // and lanes assigned above.
        cars->FindStartandFinishPos(bornZ, finishZ);
    }

    // Cars hang directly under the manager beside the lane objects, so a lane is picked out by
    // world x, and the MoveCar check drops the lane object itself. The result keeps child order,
    // which the spacing check below takes as the order from the start.
    std::vector<GameObject*> Lane(float x) const {
        std::vector<GameObject*> out;
        GameObject& mgr = cars->gameObject();
        for (int i = 0; i < mgr.childCount(); ++i) {
            GameObject* c = mgr.GetChild(i);
            if (c->GetComponent<MoveCar>() && std::abs(c->transform.position().x - x) < 1e-3f)
                out.push_back(c);
        }
        return out;
    }
    // Child order again, so two streets built alike can be compared index by index.
    std::vector<GameObject*> Cars() const {
        std::vector<GameObject*> out;
        GameObject& mgr = cars->gameObject();
        for (int i = 0; i < mgr.childCount(); ++i)
            if (mgr.GetChild(i)->GetComponent<MoveCar>()) out.push_back(mgr.GetChild(i));
        return out;
    }
    // Steps of 0.02 s, 50 to the second: 2 seconds are 100 frames, and a fraction of a frame is
    // dropped.
    void Run(float seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 50); ++i) engine.RunFrame(0.02f);
    }
};

}  // namespace

// With the start at 0 and the finish at 1000, the street begins 128 before the start, and 1000 +
// 128 = 1128 gives 28 cars a lane once the division by 40 drops its fraction.
TEST(CarManager, PlacesTheEndVolumesAndFillsFourLanes) {
    TrafficScene s(0.0f, 1000.0f);
    EXPECT_EQ(s.cars->carEndTriggerBorn->transform.position(), Vec3(0, 0.8f, -128));
    EXPECT_EQ(s.cars->carEndTriggerDeadFrontCars->transform.position(), Vec3(0, 0.8f, 1000));
    EXPECT_EQ(s.cars->carEndTriggerDeadBackCars->transform.position(), Vec3(0, 0.8f, 1128));
    EXPECT_EQ(s.cars->tempCarCount, 28);  // 1128 / 40
    for (float x : {-6.0f, -2.0f, 2.0f, 6.0f}) {
        const auto lane = s.Lane(x);
        ASSERT_EQ(lane.size(), 28u) << "lane at x " << x;
        const bool towardFinish = x == -6.0f || x == 2.0f;
        // Cars bound for the finish return behind the start, the others return at the finish
        // itself and not at the volume 128 past it.
        const float backAt = towardFinish ? -128.0f : 1000.0f;
        for (GameObject* car : lane) {
            EXPECT_FLOAT_EQ(car->GetComponent<MoveCar>()->bornAgainPosZ, backAt);
            EXPECT_FLOAT_EQ(car->transform.position().y, 0.8f);
            // The car's front is its local -x axis, so turning that axis by the car's rotation
            // gives the way it faces.
            const Vec3 heading = car->transform.rotation() * Vec3(-1, 0, 0);
            EXPECT_NEAR(heading.z, towardFinish ? 1.0f : -1.0f, 1e-5f);
        }
        // Spaced 35 to 39 units from the lane's first car, each car by its own draw.
        for (size_t j = 1; j < lane.size(); ++j) {
            // Car j stands at -128 plus j times its own draw, so dividing by j recovers the draw:
            // a second car at z -54 gives 74 / 2 = 37. Gaps between neighbours may therefore fall
            // outside 35 to 39.
            const float step = (lane[j]->transform.position().z + 128.0f) / static_cast<float>(j);
            EXPECT_GE(step, 35.0f);
            EXPECT_LE(step, 39.0f);
        }
    }
    // Every car takes a paint of its own from the palette.
    const Vec4 paint = s.Lane(-6.0f)[3]->GetComponent<MeshRenderer>()->material().color();
    EXPECT_NE(std::find(s.paints.begin(), s.paints.end(), paint), s.paints.end());
}

TEST(CarManager, AFinishTooCloseGivesNoCars) {
    // The stretch is -100 + 128 = 28 units, less than one 40-unit share, so the count comes to 0.
    TrafficScene s(0.0f, -100.0f);
    EXPECT_EQ(s.cars->tempCarCount, 0);
    EXPECT_TRUE(s.Lane(-6.0f).empty());
    // -10.7 - 128 is -138.7; rounding down would give -139.
    TrafficScene t(-10.7f, 500.0f);
    EXPECT_EQ(t.cars->currentBornPos, -138) << "the spawn z is truncated toward zero";
}

// A car that reaches its end comes back at the other end of its lane and drives on; the
// volume at its return point does not send it straight back.
TEST(MoveCar, RecycledAtTheEndsAndDrivesOn) {
    TrafficScene s(0.0f, 100.0f);              // 5 cars a lane, from z -128
    GameObject* ahead = s.Lane(-6.0f).back();  // toward the finish
    GameObject* back = s.Lane(-2.0f).back();   // toward the start
    // Runs until the car jumps back along its lane; where it landed.
    auto untilReturned = [&](GameObject* car, float seconds) {
        float last = car->transform.position().z;
        // At the 5 units a second checked below, 60 seconds cover 300 units, more than the 228
        // between the two return points. If no jump comes, the last position is returned and the
        // caller's comparison reports it.
        for (int i = 0; i < static_cast<int>(seconds * 50); ++i) {
            s.engine.RunFrame(0.02f);
            const float z = car->transform.position().z;
            // Driving covers about 0.1 units in a frame, so a step of more than 20 can only be the
            // return.
            if (std::abs(z - last) > 20.0f) return z;
            last = z;
        }
        return last;
    };
    EXPECT_NEAR(untilReturned(ahead, 60), -128.0f, 0.2f) << "back behind the start";
    EXPECT_FLOAT_EQ(ahead->transform.position().x, -6.0f);
    EXPECT_FLOAT_EQ(ahead->transform.position().y, 0.8f);
    s.Run(2.0f);
    EXPECT_NEAR(ahead->transform.position().z, -128.0f + 10.0f, 0.3f) << "and drives on";

    // This car kept driving during the waits above and may have returned already; what counts is
    // its next jump.
    EXPECT_NEAR(untilReturned(back, 60), 100.0f, 0.2f) << "back at the finish";
    EXPECT_FLOAT_EQ(back->transform.position().x, -2.0f);
}

TEST(MoveCar, StandsStillWhileTimeStandsStill) {
    TrafficScene s(0.0f, 1000.0f);
    GameObject* car = s.Lane(2.0f)[5];
    const Vec3 at = car->transform.position();
    s.engine.time.timeScale = 0.0f;
    // Frames still run, 100 of them, but with no scaled time passing the position must stay
    // exactly equal, without any drift.
    s.Run(2.0f);
    EXPECT_EQ(car->transform.position(), at);
}

// Far from the focus a car holds its moves back. Whenever it is read it must stand where one
// driven every frame stands, to the bit, and before that inside the bounds it gives; and it
// must come into the physics world at the same steps. Frame times change often (more often
// than the street's clock keeps), time stands still for a while and then runs slow.
TEST(MoveCar, AHeldCarIsReadWhereADrivenOneIs) {
    // Equal bounds give both streets the same cars, 18 a lane since 728 / 40 is 18.2. Only the
    // parent differs, which makes the second street the reference for the first.
    TrafficScene held(0.0f, 600.0f), driven(0.0f, 600.0f, /*nested=*/true);
    GameObject* focus[2];
    int k = 0;
    for (TrafficScene* s : {&held, &driven}) {
        focus[k] = &s->engine.CreateObject("Focus");
        PhysicsWorld::Of(s->engine).AddFocus(*focus[k++]);
    }
    const auto heldCars = held.Cars(), drivenCars = driven.Cars();
    ASSERT_EQ(heldCars.size(), drivenCars.size());
    size_t mostHeld = 0;
    for (int frame = 0; frame < 3000; ++frame) {
        // Frame 3 takes 0.031 s, frame 1 takes 0.02 s, and where both patterns meet, as at frame
        // 31, the longer one wins.
        const float dt = frame % 7 == 3 ? 0.031f : frame % 5 == 1 ? 0.02f : 1.0f / 60.0f;
        const float scale = frame >= 1200 && frame < 1300 ? 0.0f : frame < 1600 ? 1.0f : 0.5f;
        k = 0;
        for (TrafficScene* s : {&held, &driven}) {
            s->engine.time.timeScale = scale;
            // The focus travels from z -150 to about 750, past the whole street, so cars change
            // between far and near during the run.
            focus[k++]->transform.SetPosition(
                Vec3(0, 0, -150.0f + 0.3f * static_cast<float>(frame)));
            s->engine.RunFrame(dt);
        }
        ASSERT_EQ(PhysicsWorld::Of(held.engine).awayRoamerCount(),
                  PhysicsWorld::Of(driven.engine).awayRoamerCount())
            << "frame " << frame;
        // Positions are compared on every 97th frame only, which leaves the cars time to build up
        // held moves between reads.
        if (frame % 97 != 0) continue;
        size_t nowHeld = 0;
        for (size_t i = 0; i < heldCars.size(); ++i) {
            const Vec3 truth = drivenCars[i]->transform.position();
            // Both stay unset unless HeldRange returns true, so they are used only inside that
            // branch.
            float lo, hi;
            for (int axis = 0; axis < 3; ++axis)
                if (heldCars[i]->transform.HeldRange(axis, lo, hi)) {
                    EXPECT_LE(lo, truth[axis]) << "car " << i << " at frame " << frame;
                    EXPECT_GE(hi, truth[axis]) << "car " << i << " at frame " << frame;
                }
            // The flag and the bounds are taken before position() is called, while nobody has yet
            // asked this car where it stands.
            nowHeld += heldCars[i]->transform.movesHeld();
            const Vec3 read = heldCars[i]->transform.position();
            // Comparing bytes is stricter than ==, which would accept 0 and -0 as equal.
            ASSERT_EQ(std::memcmp(&read, &truth, sizeof read), 0)
                << "car " << i << " at frame " << frame;
        }
        mostHeld = std::max(mostHeld, nowHeld);
    }
    // Without this the test would also pass if no car ever held a move.
    EXPECT_GT(mostHeld, heldCars.size() / 2) << "far cars hold their moves";
    // Confirms that the reference street really was driven every frame.
    for (GameObject* c : drivenCars) EXPECT_FALSE(c->transform.movesHeld());
}

TEST(BackBuildingsManager, SixteenRowsFromBeforeTheStartToPastTheFinish) {
    // A fixed seed makes the random heights and spacings the same on each run.
    Engine engine(5);
    engine.templates().Define("Tower", [](GameObject&) {});
    GameObject& obj = engine.CreateObject("Skyline");
    auto& bb = obj.AddComponent<BackBuildingsManager>();
    bb.buildingsPrefabs = {engine.templates().Find("Tower")};
    bb.found = &engine.CreateObject("Backdrop");
    bb.FindStartAndEndPos(0.0f, 1000.0f);
    // The rows start 512 before the start and end 1024 past the finish.
    EXPECT_EQ(bb.startPosZ, -512);
    EXPECT_EQ(bb.endPosZ, 2024);
    EXPECT_EQ(bb.tempBuildingCount, 21);
    EXPECT_EQ(bb.found->transform.localScale(), Vec3(1000, 3036, 0));
    ASSERT_EQ(obj.childCount(), 16 * 21);
    for (int i = 0; i < obj.childCount(); ++i) {
        const Vec3 p = obj.GetChild(i)->transform.position();
        // Towers are created row after row: child 45 is row 2, tower 3, at x -300.
        const int row = i / 21, j = i % 21;
        EXPECT_FLOAT_EQ(p.x, -100.0f * static_cast<float>(row + 1));
        EXPECT_GE(p.y, -100.0f);
        EXPECT_LT(p.y, -30.0f);
        if (j > 0) {
            // As with the cars, each tower has its own draw counted from the row's beginning:
            // tower 3 at z -212 gives 300 / 3 = 100.
            const float step = (p.z + 512.0f) / static_cast<float>(j);
            EXPECT_GE(step, 80.0f);
            EXPECT_LE(step, 119.0f);
        }
    }
}

}  // namespace sky::test
