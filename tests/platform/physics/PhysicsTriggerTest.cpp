// Trigger entries: once per overlap, afresh after a switch-off, between triggers, and for
// shapes that code moves or resizes.
#include <gtest/gtest.h>

#include <utility>

#include "platform/physics/PhysicsTestKit.h"

namespace sky::test {

// A ball falling through a trigger slab reports one entry to each side, and none once
// it has left.
TEST(PhysicsTrigger, FallingBodyEntersOnceAndBothSidesHearIt) {
    PhysicsScene s;
    GameObject& ball = s.Object("ball", Vec3(0, 3, 0));
    s.Body(ball);
    s.Sphere(ball, 0.5f);
    GameObject& slab = s.Object("slab", Vec3(0, 0, 0));
    s.Box(slab, Vec3(4, 1, 4), true);
    s.Step(150);
    EXPECT_EQ(PhysicsScene::Log(slab).entries, std::vector<std::string>{"ball"});
    EXPECT_EQ(PhysicsScene::Log(ball).entries, std::vector<std::string>{"slab"});
    EXPECT_LT(ball.transform.position().y, -5.0f) << "a trigger must not hold a body up";
}

// Switching a collider off ends the overlap: switched on again, still inside, it enters
// again. Deactivating and reactivating the object does the same.
TEST(PhysicsTrigger, SwitchedOffAndOnAgainInsideCountsAsNewEntry) {
    PhysicsScene s;
    GameObject& probe = s.Object("probe", Vec3(0, 0, 0));
    s.Body(probe, 1.0f, false);
    s.Sphere(probe, 0.3f);
    GameObject& zone = s.Object("zone", Vec3(0, 0, 0));
    BoxCollider& box = s.Box(zone, Vec3(2, 2, 2), true);
    s.Step(3);
    ASSERT_EQ(PhysicsScene::Log(probe).Count("zone"), 1);
    s.Step(3);
    EXPECT_EQ(PhysicsScene::Log(probe).Count("zone"), 1) << "staying inside is no new entry";

    box.SetEnabled(false);
    s.Step(2);
    EXPECT_EQ(PhysicsScene::Log(probe).Count("zone"), 1) << "an off collider reports nothing";
    box.SetEnabled(true);
    s.Step(2);
    EXPECT_EQ(PhysicsScene::Log(probe).Count("zone"), 2);

    // Off and on within one frame, between two steps, is a new entry too.
    box.SetEnabled(false);
    box.SetEnabled(true);
    s.Step(1);
    EXPECT_EQ(PhysicsScene::Log(probe).Count("zone"), 3);

    probe.SetActive(false);
    s.Step(2);
    probe.SetActive(true);
    s.Step(2);
    EXPECT_EQ(PhysicsScene::Log(probe).Count("zone"), 4);
    EXPECT_EQ(PhysicsScene::Log(zone).Count("probe"), 4);
}

// Pairs need a trigger and a rigid body: trigger against trigger counts when one rides a
// body, two static triggers never meet, nor do two solid shapes report anything.
TEST(PhysicsTrigger, TriggerAgainstTriggerNeedsOneBody) {
    PhysicsScene s;
    GameObject& mover = s.Object("mover", Vec3(0, 0, 0));
    Rigidbody& rb = s.Body(mover, 1.0f, false);
    rb.isKinematic = true;
    s.Box(mover, Vec3(1, 1, 1), true);
    GameObject& pickup = s.Object("pickup", Vec3(0, 0, 0));
    s.Box(pickup, Vec3(1, 1, 1), true);
    GameObject& other = s.Object("other", Vec3(0.2f, 0, 0));
    s.Box(other, Vec3(1, 1, 1), true);
    GameObject& wall = s.Object("wall", Vec3(0, 0, 0.3f));
    s.Box(wall, Vec3(1, 1, 1), false);
    s.Step(2);
    EXPECT_EQ(PhysicsScene::Log(mover).Count("pickup"), 1);
    EXPECT_EQ(PhysicsScene::Log(pickup).Count("mover"), 1);
    EXPECT_EQ(PhysicsScene::Log(pickup).Count("other"), 0) << "two static triggers";
    EXPECT_EQ(PhysicsScene::Log(mover).Count("wall"), 1) << "a body's trigger meets a solid shape";
    EXPECT_EQ(PhysicsScene::Log(wall).Count("pickup"), 0);
}

// A box that code moves or resizes is where the physics world looks at the next step.
TEST(PhysicsTrigger, MovedOrResizedBoxIsSeenAtTheNextStep) {
    PhysicsScene s;
    GameObject& spider = s.Object("spider", Vec3(0, 0, 0));
    s.Body(spider, 1.0f, false);
    s.Sphere(spider, 0.25f);
    GameObject& ceiling = s.Object("ceiling", Vec3(0, 10, 0));
    BoxCollider& box = s.Box(ceiling, Vec3(2, 1, 2), true);
    GameObject& grower = s.Object("grower", Vec3(0, -6, 0));
    BoxCollider& grow = s.Box(grower, Vec3(1, 1, 1), true);
    s.Step(3);
    ASSERT_TRUE(PhysicsScene::Log(spider).entries.empty());

    ceiling.transform.SetPosition(Vec3(0, 0.5f, 0));  // moved onto the spider
    s.Step(1);
    EXPECT_EQ(PhysicsScene::Log(spider).Count("ceiling"), 1);

    grow.size = Vec3(1, 12.5f, 1);  // reaches up over the spider
    s.Step(1);
    EXPECT_EQ(PhysicsScene::Log(spider).Count("grower"), 1);

    // Shrinking away and growing back is a new overlap.
    box.size = Vec3(2, 0.1f, 2);
    box.center = Vec3(0, 3, 0);
    s.Step(1);
    box.center = Vec3(0, 0, 0);
    box.size = Vec3(2, 2, 2);
    s.Step(1);
    EXPECT_EQ(PhysicsScene::Log(spider).Count("ceiling"), 2);
}

// The world follows moves it is told of, not a comparison of poses: a move that comes
// through an ancestor, or one made while the collider was off, must still be seen.
TEST(PhysicsTrigger, MovesThroughAParentOrWhileOffAreSeen) {
    PhysicsScene s;
    GameObject& spider = s.Object("spider", Vec3(0, 0, 0));
    s.Body(spider, 1.0f, false);
    s.Sphere(spider, 0.25f);
    GameObject& rig = s.engine.CreateObject("rig");
    rig.transform.SetPosition(Vec3(0, 20, 0));
    GameObject& hung = s.Object("hung", Vec3(0, 0, 0));
    hung.SetParent(&rig, /*keepWorld=*/false);  // at the rig, 20 up
    s.Box(hung, Vec3(2, 2, 2), true);
    GameObject& later = s.Object("later", Vec3(0, -20, 0));
    BoxCollider& off = s.Box(later, Vec3(2, 2, 2), true);
    s.Step(2);
    ASSERT_TRUE(PhysicsScene::Log(spider).entries.empty());

    rig.transform.SetPosition(Vec3(0, 0, 0));
    s.Step(1);
    EXPECT_EQ(PhysicsScene::Log(spider).Count("hung"), 1);

    off.SetEnabled(false);
    s.Step(1);
    later.transform.SetPosition(Vec3(0, 0, 0));
    s.Step(1);
    EXPECT_EQ(PhysicsScene::Log(spider).Count("later"), 0) << "off";
    off.SetEnabled(true);
    s.Step(1);
    EXPECT_EQ(PhysicsScene::Log(spider).Count("later"), 1) << "on again, where it was moved";
}

// Scale counts: a unit box under a scaled object is that many units long.
TEST(PhysicsTrigger, ObjectScaleStretchesItsColliders) {
    PhysicsScene s;
    GameObject& strand = s.Object("strand", Vec3(0, 0, 0));
    Rigidbody& rb = s.Body(strand, 1.0f, false);
    rb.isKinematic = true;
    BoxCollider& tip = s.Box(strand, Vec3(0.2f, 0.1f, 0.2f), true);
    tip.center = Vec3(0, 0.95f, 0);
    GameObject& ceiling = s.Object("ceiling", Vec3(0, 10, 0));
    s.Box(ceiling, Vec3(4, 2, 4), true);
    s.Step(2);
    ASSERT_EQ(PhysicsScene::Log(strand).Count("ceiling"), 0);
    strand.transform.SetLocalScale(Vec3(1, 10, 1));  // tip now at 9 .. 10
    s.Step(1);
    EXPECT_EQ(PhysicsScene::Log(strand).Count("ceiling"), 1);
}

// Removing an object during its own report, and reports to a removed object's peer.
TEST(PhysicsTrigger, ObjectRemovedOnEntryLeavesTheWorldCleanly) {
    struct SelfRemover : Component {
        void OnTriggerEnter(Collider&) override { engine().Remove(gameObject()); }
    };
    PhysicsScene s;
    GameObject& shot = s.Object("shot", Vec3(0, 0, 0));
    s.Body(shot, 1.0f, false);
    s.Sphere(shot, 0.2f, true);
    shot.AddComponent<SelfRemover>();
    GameObject& breaker = s.Object("breaker", Vec3(0, 0, 0));
    s.Box(breaker, Vec3(1, 1, 1), true);
    s.Step(3);
    EXPECT_EQ(PhysicsScene::Log(breaker).Count("shot"), 1);
    EXPECT_EQ(s.world.worldObjectCount(), 1) << "the body and its trigger are gone";
}

namespace {
// Acts only on entries with objects of one name, and says so.
class Picky : public Component {
  public:
    std::string wanted;
    std::vector<std::string> heard;
    void OnTriggerEnter(Collider& other) override { heard.push_back(other.gameObject().name); }
    bool HearsTriggerFrom(const GameObject& other) const override { return other.name == wanted; }
};
}  // namespace

// An overlap that no component would act on is not looked at: the picky car hears the end
// volume, never the ceiling. Once the ceiling gets a listener, the overlap going on is a
// fresh entry to both sides. The same holds in a short-lived copy of the game (one that keeps
// its tables' holes, from the start or from when the listener comes), which keeps its
// answers apart from the table it inherited.
TEST(PhysicsTrigger, OverlapsNobodyWouldActOnAreHeardOnlyOnceSomeoneListens) {
    for (const auto& [copyFromStart, copyFromListener] :
         {std::pair{false, false}, std::pair{true, true}, std::pair{false, true}}) {
        SCOPED_TRACE(copyFromStart      ? "short-lived copy"
                     : copyFromListener ? "copy from the listener"
                                        : "");
        PhysicsScene s;
        s.engine.KeepTableHoles(copyFromStart);
        GameObject& car = s.engine.CreateObject("car");
        s.Body(car, 1.0f, false).isKinematic = true;
        s.Box(car, Vec3(1, 1, 1), true);
        auto& picky = car.AddComponent<Picky>();
        picky.wanted = "end";
        GameObject& end = s.engine.CreateObject("end");
        s.Box(end, Vec3(2, 2, 2), true);
        GameObject& ceiling = s.engine.CreateObject("ceiling");
        s.Box(ceiling, Vec3(2, 2, 2), true);
        s.Step(3);
        EXPECT_EQ(picky.heard, std::vector<std::string>{"end"});

        s.engine.KeepTableHoles(copyFromListener);
        ceiling.AddComponent<EntryLog>();
        s.Step(3);
        EXPECT_EQ(PhysicsScene::Log(ceiling).entries, std::vector<std::string>{"car"});
        EXPECT_EQ(picky.heard, (std::vector<std::string>{"end", "ceiling"}));

        // The listener goes: the ceiling's overlaps are not looked at again, so leaving and
        // coming back is no entry to the picky car.
        s.engine.Remove(*ceiling.GetComponent<EntryLog>());
        ceiling.transform.SetPosition(Vec3(0, 50, 0));
        s.Step(2);
        ceiling.transform.SetPosition(Vec3(0, 0, 0));
        s.Step(2);
        EXPECT_EQ(picky.heard, (std::vector<std::string>{"end", "ceiling"}));
    }
}

TEST(PhysicsTrigger2D, BoxesEnterOnceWhenOneIsATrigger) {
    PhysicsScene s;
    GameObject& zone = s.Object("zone", Vec3(0, 0, 0));
    auto& z = zone.AddComponent<BoxCollider2D>();
    z.isTrigger = true;
    z.size = Vec2(2, 2);
    GameObject& coin = s.Object("coin", Vec3(5, 0, 0));
    coin.AddComponent<BoxCollider2D>();
    GameObject& ghost = s.Object("ghost", Vec3(20, 0, 40));  // z plays no part in 2D
    auto& g = ghost.AddComponent<BoxCollider2D>();
    g.isTrigger = true;
    s.Step(2);
    EXPECT_EQ(PhysicsScene::Log(zone).entries.size(), 0u);
    coin.transform.SetPosition(Vec3(1.2f, 0.5f, 0));
    s.Step(3);
    EXPECT_EQ(PhysicsScene::Log(zone).Count("2d:coin"), 1);
    EXPECT_EQ(PhysicsScene::Log(coin).Count("2d:zone"), 1);
    EXPECT_EQ(PhysicsScene::Log(coin).Count("2d:ghost"), 0);
    ghost.transform.SetPosition(Vec3(1, 0, 0));
    s.Step(1);
    EXPECT_EQ(PhysicsScene::Log(zone).Count("2d:ghost"), 1)
        << "trigger against trigger counts in 2D";
}

}  // namespace sky::test
