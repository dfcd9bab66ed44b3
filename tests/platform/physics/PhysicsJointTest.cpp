// Hinge joints: the angle's sign, springs, breaking, the loss of a connected body, and
// the order of the solve.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "platform/physics/PhysicsTestKit.h"
#include "platform/physics/PositionConstraint.h"

namespace sky::test {

namespace {

// A bob hanging 5 units under a kinematic anchor on a hinge about x.
struct Pendulum {
    PhysicsScene s;
    GameObject& anchor = s.Object("anchor", Vec3(0, 10, 0));
    GameObject& bob = s.Object("bob", Vec3(0, 5, 0));
    Rigidbody& anchorBody = s.Body(anchor, 1.0f, false);
    Rigidbody& bobBody = s.Body(bob, 1.0f, true);
    HingeJoint* hinge = nullptr;

    explicit Pendulum(bool gravity = true) {
        anchorBody.isKinematic = true;
        bobBody.useGravity = gravity;
        s.Sphere(bob, 0.3f);
        hinge = &bob.AddComponent<HingeJoint>();
        hinge->connectedBody = &anchorBody;
    }
};

}  // namespace

// The angle is positive when the body's +y turns toward +z about +x: a bob under its
// pivot that swings toward -z turns that way.
TEST(PhysicsHinge, AngleIsPositiveWhenYTurnsTowardZ) {
    struct Case {
        float push;
        float sign;
    };
    for (Case c : {Case{-2.0f, 1.0f}, Case{2.0f, -1.0f}}) {
        Pendulum p(false);
        p.s.Step(1);
        ASSERT_TRUE(p.hinge->isMade());
        EXPECT_FLOAT_EQ(p.hinge->angle(), 0.0f);
        p.bobBody.AddImpulse(Vec3(0, 0, c.push));
        p.s.Step(20);  // 0.4 s at 2 units/s on a 5-unit arm: about 9 degrees
        EXPECT_GT(p.hinge->angle() * c.sign, 5.0f) << "push " << c.push;
        EXPECT_LT(p.hinge->angle() * c.sign, 12.0f) << "push " << c.push;
        // The pivot holds: the bob stays on its circle about the anchor.
        EXPECT_NEAR(glm::length(p.bob.transform.position() - Vec3(0, 10, 0)), 5.0f, 0.05f);
        EXPECT_NEAR(p.bob.transform.position().x, 0.0f, 1e-4f);
    }
}

// A slack joint pulls and does not push: the bob may come up toward its pivot, and what it
// took up stays taken up, slack or rigid again; its angle runs on through the changes.
TEST(PhysicsHinge, SlackArmShortensAndKeepsWhatItTookUp) {
    Pendulum p(false);
    auto dist = [&] { return glm::length(p.bob.transform.position() - Vec3(0, 10, 0)); };
    p.s.Step(1);
    p.hinge->slack = true;
    p.bobBody.AddImpulse(Vec3(0, 2, 0));  // up toward the pivot, 2 units a second
    p.s.Step(25);
    EXPECT_NEAR(dist(), 4.0f, 0.05f) << "a rigid arm would have held it at 5";
    EXPECT_NEAR(p.bobBody.velocity().y, 2.0f, 0.05f) << "nothing pushed back";
    p.bobBody.SetVelocity(Vec3(0, -2, 0));  // and back down: held at the new length
    p.s.Step(10);
    EXPECT_NEAR(dist(), 4.0f, 0.05f);
    EXPECT_NEAR(p.bobBody.velocity().y, 0.0f, 0.05f);

    p.hinge->slack = false;  // rigid again, at 4
    p.bobBody.AddImpulse(Vec3(0, 2, 0));
    p.s.Step(10);
    EXPECT_NEAR(dist(), 4.0f, 0.05f);

    // It still swings about the same pivot, and the angle reads the same either way.
    p.bobBody.SetVelocity(Vec3(0, 0, -2));
    p.s.Step(15);
    const float rigid = p.hinge->angle();
    EXPECT_GT(rigid, 5.0f);
    p.hinge->slack = true;
    p.s.Step(1);
    EXPECT_NEAR(p.hinge->angle(), rigid, 2.0f);
    EXPECT_GT(p.hinge->angle(), rigid);
}

// A joint made on a tilted body measures from that tilt.
TEST(PhysicsHinge, AngleCountsFromTheOrientationAtCreation) {
    PhysicsScene s;
    GameObject& anchor = s.Object("anchor", Vec3(0, 10, 5));
    Rigidbody& ab = s.Body(anchor, 1.0f, false);
    ab.isKinematic = true;
    GameObject& strand = s.Object("strand", Vec3(0, 0, 0));
    strand.transform.SetEulerAngles(Vec3(30, 0, 0));
    Rigidbody& sb = s.Body(strand, 1.0f, false);
    s.Sphere(strand, 0.2f);
    auto& h = strand.AddComponent<HingeJoint>();
    h.connectedBody = &ab;
    s.Step(1);
    EXPECT_NEAR(h.angle(), 0.0f, 1e-3f);
    sb.AddImpulse(Vec3(0, 0, 3));  // the base swings forward, +y turns toward -z
    s.Step(10);
    EXPECT_LT(h.angle(), -2.0f);
}

// Made again, a joint counts its angle from the pose of that moment, and a slack arm that
// comes back rigid there holds the length it was remade at.
TEST(PhysicsHinge, RemadeJointCountsFromTheNewPoseAtTheNewLength) {
    Pendulum p(false);
    auto dist = [&] { return glm::length(p.bob.transform.position() - Vec3(0, 10, 0)); };
    p.s.Step(1);
    p.hinge->slack = true;
    p.bobBody.AddImpulse(Vec3(0, 2, -2));  // in toward the pivot and round
    p.s.Step(25);
    const float before = p.hinge->angle();
    const float arm = dist();
    ASSERT_GT(before, 5.0f);
    ASSERT_LT(arm, 4.8f);
    p.hinge->slack = false;
    p.hinge->Remake();
    p.bobBody.SetVelocity(Vec3(0, 0, -2));
    p.s.Step(1);
    EXPECT_NEAR(p.hinge->angle(), 0.0f, 1.0f) << "was " << before;
    p.s.Step(15);
    EXPECT_GT(p.hinge->angle(), 3.0f) << "and turns on from there";
    EXPECT_LT(p.hinge->angle(), before) << "not from where it was first made";
    EXPECT_NEAR(dist(), arm, 0.05f);
}

// The break force is a limit on the load: it holds while the load is below and goes
// at the first step above, and the body is free from then on.
TEST(PhysicsHinge, BreaksAtTheFirstLoadAboveItsBreakForce) {
    Pendulum p;
    p.hinge->breakForce = 15.0f;  // the bob weighs 9.81
    p.s.Step(30);
    ASSERT_FALSE(p.hinge->broken());
    ASSERT_NEAR(p.bob.transform.position().y, 5.0f, 0.02f);

    Ref<HingeJoint> ref = p.hinge;
    p.hinge->breakForce = 1.0f;
    p.s.engine.RunFrame(0.02f);
    EXPECT_TRUE(p.hinge->broken() || !ref) << "broken in the first step under load";
    EXPECT_FALSE(HingeJoint::IsLive(ref));
    p.s.Step(2);
    EXPECT_FALSE(ref) << "a broken joint is removed";
    EXPECT_EQ(p.bob.GetComponent<HingeJoint>(), nullptr);
    p.s.Step(25);
    EXPECT_LT(p.bob.transform.position().y, 4.0f) << "free: it falls";
}

TEST(PhysicsHinge, SpringPullsBackTowardItsTarget) {
    struct Case {
        bool useSpring;
        float target;
    };
    for (Case c : {Case{true, 0.0f}, Case{true, 20.0f}, Case{false, 0.0f}}) {
        Pendulum p(false);
        p.hinge->useSpring = c.useSpring;
        p.hinge->spring = JointSpring{200.0f, 40.0f, c.target};
        p.s.Step(1);
        p.bobBody.AddImpulse(Vec3(0, 0, 3));
        p.s.Step(250);
        if (c.useSpring) {
            EXPECT_NEAR(p.hinge->angle(), c.target, 1.0f) << "target " << c.target;
        } else {
            EXPECT_LT(p.hinge->angle(), -60.0f) << "with no spring it keeps turning";
        }
    }
}

// The spring can be switched on later.
TEST(PhysicsHinge, SpringSwitchTakesEffectAtTheNextStep) {
    Pendulum p(false);
    p.s.Step(1);
    p.bobBody.AddImpulse(Vec3(0, 0, 1));
    p.s.Step(20);
    const float swung = p.hinge->angle();
    ASSERT_LT(swung, -2.0f);
    p.hinge->spring.spring = 300.0f;
    p.hinge->spring.damper = 50.0f;
    p.hinge->useSpring = true;
    p.s.Step(250);
    EXPECT_NEAR(p.hinge->angle(), 0.0f, 1.0f);
}

// Losing the connected body removes the joint: the bob falls instead of hanging from a
// point in the air.
TEST(PhysicsHinge, JointGoesWithItsConnectedBody) {
    Pendulum p;
    Ref<HingeJoint> ref = p.hinge;
    p.s.Step(10);
    ASSERT_TRUE(p.hinge->isMade());
    p.s.engine.Remove(p.anchor);
    p.s.Step(3);
    EXPECT_FALSE(ref);
    p.s.Step(25);
    EXPECT_LT(p.bob.transform.position().y, 4.0f);
}

// A joint with no connected body holds its object to the world at its own position.
TEST(PhysicsHinge, NoConnectedBodyJoinsTheWorld) {
    PhysicsScene s;
    GameObject& bar = s.Object("bar", Vec3(0, 5, 0));
    s.Body(bar);
    s.Box(bar, Vec3(0.2f, 2, 0.2f), false);
    auto& h = bar.AddComponent<HingeJoint>();
    h.anchor = Vec3(0, 1, 0);  // the bar's top
    s.Step(100);
    EXPECT_NEAR(bar.transform.TransformPoint(Vec3(0, 1, 0)).y, 6.0f, 0.02f);
}

TEST(PositionConstraint, FollowsTheWeightedSourcesUntilSwitchedOff) {
    PhysicsScene s;
    GameObject& left = s.Object("left", Vec3(0, 0, 0));
    GameObject& right = s.Object("right", Vec3(4, 0, 0));
    GameObject& base = s.Object("base", Vec3(9, 9, 9));
    auto& pc = base.AddComponent<PositionConstraint>();
    s.Step(1);
    EXPECT_EQ(base.transform.position(), Vec3(9, 9, 9)) << "no source: stays";
    pc.AddSource({&left, 1.0f});
    pc.AddSource({&right, 3.0f});
    s.Step(1);
    EXPECT_NEAR(base.transform.position().x, 3.0f, 1e-6f);
    right.transform.SetPosition(Vec3(4, 8, 0));
    s.Step(1);
    EXPECT_NEAR(base.transform.position().y, 6.0f, 1e-6f);
    s.engine.Remove(right);
    s.Step(2);
    EXPECT_NEAR(base.transform.position().x, 0.0f, 1e-6f) << "a gone source is skipped";
    pc.constraintActive = false;
    left.transform.SetPosition(Vec3(-5, 0, 0));
    s.Step(1);
    EXPECT_NEAR(base.transform.position().x, 0.0f, 1e-6f);
}

// Joints made and removed far away leave the solve of a chain they never touch alone: its
// path is the same bit for bit as in a world where they never were.
TEST(PhysicsHinge, JointsComingAndGoingElsewhereLeaveAChainsPathAlone) {
    auto run = [](bool elsewhere) {
        PhysicsScene s;
        // Made first, so that its joint sits before the chain's in the world.
        GameObject* farBob = nullptr;
        if (elsewhere) {
            GameObject& farAnchor = s.Object("farAnchor", Vec3(30, 10, 0));
            s.Body(farAnchor, 1.0f, false).isKinematic = true;
            farBob = &s.Object("farBob", Vec3(30, 5, 0));
            s.Body(*farBob);
            s.Sphere(*farBob, 0.3f);
            farBob->AddComponent<HingeJoint>().connectedBody = farAnchor.GetComponent<Rigidbody>();
        }
        GameObject& anchor = s.Object("anchor", Vec3(0, 10, 0));
        s.Body(anchor, 1.0f, false).isKinematic = true;
        GameObject& upper = s.Object("upper", Vec3(0, 7, 0));
        GameObject& lower = s.Object("lower", Vec3(0, 4, 0));
        for (GameObject* link : {&upper, &lower}) {
            s.Body(*link);
            s.Sphere(*link, 0.3f);
        }
        upper.AddComponent<HingeJoint>().connectedBody = anchor.GetComponent<Rigidbody>();
        lower.AddComponent<HingeJoint>().connectedBody = upper.GetComponent<Rigidbody>();
        s.Step(1);
        lower.GetComponent<Rigidbody>()->AddImpulse(Vec3(0, 0, 3));
        std::vector<float> path;
        for (int i = 0; i < 120; ++i) {
            if (farBob && i == 20) s.engine.Remove(*farBob->GetComponent<HingeJoint>());
            if (farBob && i == 50) {  // and a new one there, after the chain's
                farBob->AddComponent<HingeJoint>().connectedBody =
                    s.engine.FindObject("farAnchor")->GetComponent<Rigidbody>();
            }
            s.Step(1);
            for (GameObject* link : {&upper, &lower}) {
                const Vec3 p = link->transform.position();
                path.insert(path.end(), {p.y, p.z});
            }
        }
        return path;
    };
    const std::vector<float> alone = run(false);
    EXPECT_EQ(run(true), alone);
    float furthest = 0.0f;
    for (size_t i = 1; i < alone.size(); i += 2) furthest = std::max(furthest, alone[i]);
    EXPECT_GT(furthest, 0.5f) << "the chain swung";
}

}  // namespace sky::test
