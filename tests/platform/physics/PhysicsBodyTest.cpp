// Rigid bodies: gravity, drag, impulses, the kinematic switch, resting and friction,
// moves by code, the same run twice, and bodies that pass through their alike.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/physics/PhysicsTestKit.h"

namespace sky::test {

TEST(PhysicsBody, ImpulseAtCentreChangesVelocityByImpulseOverMass) {
    PhysicsScene s;
    GameObject& o = s.Object("o", Vec3(0));
    Rigidbody& rb = s.Body(o, 4.0f, false);
    s.Sphere(o, 0.5f);
    s.Step(1);
    rb.AddImpulse(Vec3(0, 8, 20));
    EXPECT_NEAR(rb.velocity().y, 2.0f, 1e-5f);
    EXPECT_NEAR(rb.velocity().z, 5.0f, 1e-5f);
    s.Step(50);  // one second
    EXPECT_NEAR(o.transform.position().z, 5.0f, 1e-3f);
    EXPECT_NEAR(o.transform.position().y, 2.0f, 1e-3f);
}

TEST(PhysicsBody, ImpulseOffCentreAlsoTurnsTheBody) {
    // Pushed once it is in the world, and pushed in the frame it was made (a thrown
    // object): both move and turn alike.
    for (bool beforeFirstStep : {false, true}) {
        SCOPED_TRACE(beforeFirstStep ? "pushed before its first step" : "pushed in the world");
        PhysicsScene s;
        GameObject& o = s.Object("o", Vec3(0));
        Rigidbody& rb = s.Body(o, 1.0f, false);
        s.Box(o, Vec3(1, 1, 1), false);
        if (!beforeFirstStep) s.Step(1);
        rb.AddImpulseAtPosition(Vec3(0, 0, 1), Vec3(0, 0.5f, 0));
        if (beforeFirstStep) s.Step(1);
        EXPECT_NEAR(rb.velocity().z, 1.0f, 1e-5f);
        // r x J = (0, .5, 0) x (0, 0, 1) = (.5, 0, 0): turns about +x.
        EXPECT_GT(rb.angularVelocity().x, 0.1f);
        EXPECT_NEAR(rb.angularVelocity().y, 0.0f, 1e-6f);
    }
}

TEST(PhysicsBody, GravitySwitchDragAndFreezes) {
    PhysicsScene s;
    GameObject& faller = s.Object("faller", Vec3(0, 100, 0));
    s.Body(faller);
    GameObject& floater = s.Object("floater", Vec3(5, 100, 0));
    Rigidbody& fl = s.Body(floater, 1.0f, false);
    s.Step(50);
    EXPECT_NEAR(faller.transform.position().y, 100.0f - 0.5f * 9.81f, 0.15f);
    EXPECT_FLOAT_EQ(floater.transform.position().y, 100.0f);

    // Drag: velocity divided by (1 + drag dt) each step.
    fl.drag = 2.0f;
    fl.SetVelocity(Vec3(0, 0, 10));
    s.Step(1);
    EXPECT_NEAR(fl.velocity().z, 10.0f / (1.0f + 2.0f * 0.02f), 1e-3f);

    fl.freezePositionX = true;
    s.Step(1);
    fl.AddImpulse(Vec3(3, 0, 0));
    s.Step(5);
    EXPECT_NEAR(floater.transform.position().x, 5.0f, 1e-6f);
}

TEST(PhysicsBody, KinematicSwitchStopsAndReleasesTheBody) {
    PhysicsScene s;
    GameObject& o = s.Object("o", Vec3(0, 50, 0));
    Rigidbody& rb = s.Body(o);
    s.Sphere(o, 0.5f);
    rb.isKinematic = true;
    s.Step(20);
    EXPECT_FLOAT_EQ(o.transform.position().y, 50.0f) << "kinematic bodies do not fall";
    rb.AddImpulse(Vec3(0, 100, 0));
    s.Step(5);
    EXPECT_FLOAT_EQ(o.transform.position().y, 50.0f) << "nor take pushes";

    // Code moves a kinematic body; a dynamic body on its path is pushed away.
    GameObject& ball = s.Object("ball", Vec3(0, 40, 0));
    s.Body(ball, 1.0f, false);
    s.Sphere(ball, 0.5f);
    for (int i = 0; i < 40; ++i) {
        o.transform.SetPosition(o.transform.position() - Vec3(0, 0.5f, 0));
        s.Step(1);
    }
    EXPECT_NEAR(o.transform.position().y, 30.0f, 1e-4f);
    EXPECT_LT(ball.transform.position().y, 30.0f) << "the moving kinematic body shoved it";

    rb.isKinematic = false;
    s.Step(25);
    EXPECT_LT(o.transform.position().y, 29.0f) << "dynamic again: falls";
    rb.isKinematic = true;
    s.Step(1);
    const float y = o.transform.position().y;
    s.Step(10);
    EXPECT_FLOAT_EQ(o.transform.position().y, y);
}

// A collider belongs to its object's body from the step after the body comes, and stands
// on its own again once the body is switched off or removed.
TEST(PhysicsBody, ColliderFollowsItsObjectsBodyComingAndGoing) {
    PhysicsScene s;
    GameObject& o = s.Object("o", Vec3(0, 50, 0));
    s.Sphere(o, 0.5f);
    s.Step(10);
    EXPECT_FLOAT_EQ(o.transform.position().y, 50.0f) << "a lone collider stands still";
    Rigidbody& rb = s.Body(o);
    s.Step(10);
    const float fell = o.transform.position().y;
    EXPECT_LT(fell, 50.0f) << "the new body carries it";
    rb.SetEnabled(false);
    s.Step(10);
    EXPECT_FLOAT_EQ(o.transform.position().y, fell) << "body off: it stands again";
    rb.SetEnabled(true);
    s.Step(10);
    EXPECT_LT(o.transform.position().y, fell);
    s.engine.Remove(rb);
    s.Step(1);  // removed at the end of that frame
    const float last = o.transform.position().y;
    s.Step(10);
    EXPECT_FLOAT_EQ(o.transform.position().y, last) << "body gone: it stands again";
    EXPECT_EQ(s.world.worldObjectCount(), 1);
}

// A kinematic body without solid parts stays out of the world (a car); moved while out, it
// comes back where it is then.
TEST(PhysicsBody, KinematicBodyOutOfTheWorldComesBackWhereItIsNow) {
    PhysicsScene s;
    GameObject& car = s.Object("car", Vec3(0, 0, 0));
    Rigidbody& rb = s.Body(car, 1.0f, false);
    rb.isKinematic = true;
    BoxCollider& part = s.Box(car, Vec3(1, 1, 1), false);
    s.Step(2);
    EXPECT_TRUE(rb.inWorld());
    s.engine.Remove(part);
    s.Step(1);
    s.Step(1);
    EXPECT_FALSE(rb.inWorld()) << "no solid part: out";
    for (int i = 1; i <= 10; ++i) {
        car.transform.SetPosition(Vec3(0, 0, 2.0f * static_cast<float>(i)));
        s.Step(1);
    }
    GameObject& gate = s.Object("gate", Vec3(0, 0, 20));
    s.Box(gate, Vec3(1, 1, 1), true);
    s.Box(car, Vec3(1, 1, 1), false);
    s.Step(1);
    EXPECT_TRUE(rb.inWorld());
    EXPECT_EQ(PhysicsScene::Log(gate).Count("car"), 1) << "in the world at 20, not at 0";
}

// A body rests on what is under it, not on a wall beside it or a trigger; its friction
// decides whether it slides on.
TEST(PhysicsBody, GroundedOnWhatIsUnderItAndSlidesByItsFriction) {
    struct Case {
        const char* name;
        Vec3 at, gravity;  // where the ball starts, and which way it is pushed each step
        bool solid;        // the box is solid (else a trigger)
        bool grounded;
    };
    const Case cases[] = {
        {"on the floor", Vec3(0, 0.5f, 0), Vec3(0, -5, 0), true, true},
        {"above it", Vec3(0, 3, 0), Vec3(0), true, false},
        {"against a wall", Vec3(1.5f, 0.5f, 0), Vec3(-5, 0, 0), true, false},
        {"in a trigger", Vec3(0, 0.5f, 0), Vec3(0, -5, 0), false, false},
    };
    for (const Case& c : cases) {
        PhysicsScene s;
        GameObject& box = s.Object("box", Vec3(0, -0.5f, 0));
        s.Box(box, Vec3(2, 1, 2), !c.solid);
        GameObject& ball = s.Object("ball", c.at);
        Rigidbody& rb = s.Body(ball, 1.0f, false);
        s.Sphere(ball, 0.5f);
        for (int i = 0; i < 10; ++i) {
            rb.AddImpulse(c.gravity * 0.02f);
            s.Step(1);
        }
        EXPECT_EQ(rb.grounded(), c.grounded) << c.name;
    }
    for (const float friction : {0.0f, 0.5f}) {
        PhysicsScene s;
        GameObject& floor = s.Object("floor", Vec3(0, -0.5f, 0));
        s.Box(floor, Vec3(100, 1, 100), false);
        GameObject& ball = s.Object("ball", Vec3(0, 0.5f, 0));
        Rigidbody& rb = s.Body(ball, 1.0f, true);
        rb.friction = friction;
        rb.freezeRotation = true;  // it slides, it does not roll
        s.Box(ball, Vec3(1), false);
        s.Step(5);
        rb.SetVelocity(Vec3(0, 0, 5));
        s.Step(25);
        EXPECT_TRUE(rb.grounded());
        if (friction == 0.0f)
            EXPECT_NEAR(rb.velocity().z, 5.0f, 1e-3f);
        else  // 0.5 x 0.5 of the weight: 2.45 units a second less every second
            EXPECT_NEAR(rb.velocity().z, 5.0f - 0.25f * 9.81f * 0.5f, 0.2f);
    }
}

TEST(PhysicsBody, MovingADynamicBodyByCodeKeepsItsVelocity) {
    PhysicsScene s;
    GameObject& o = s.Object("o", Vec3(0));
    Rigidbody& rb = s.Body(o, 1.0f, false);
    s.Sphere(o, 0.5f);
    s.Step(1);
    rb.SetVelocity(Vec3(0, 0, 5));
    o.transform.SetPosition(Vec3(0, 10, 0));
    s.Step(1);
    EXPECT_NEAR(o.transform.position().y, 10.0f, 1e-5f);
    EXPECT_NEAR(o.transform.position().z, 0.1f, 1e-5f);
    EXPECT_NEAR(rb.velocity().z, 5.0f, 1e-5f);
}

// Two runs of the same scene end bit for bit in the same place.
TEST(PhysicsBody, SameInputsGiveTheSameRun) {
    auto run = [] {
        PhysicsScene s;
        GameObject& floor = s.Object("floor", Vec3(0, -1, 0));
        s.Box(floor, Vec3(50, 2, 50), false);
        std::vector<GameObject*> balls;
        for (int i = 0; i < 10; ++i) {
            GameObject& b = s.Object("b", Vec3(i * 0.3f, 2.0f + i, 0.1f * i));
            s.Body(b);
            s.Sphere(b, 0.5f);
            balls.push_back(&b);
        }
        s.Step(200);
        std::vector<float> out;
        for (auto* b : balls) {
            const Vec3 p = b->transform.position();
            out.insert(out.end(), {p.x, p.y, p.z});
        }
        return out;
    };
    EXPECT_EQ(run(), run());
}

// Bodies that both pass through their alike do so, and still land on what is under them;
// a body that does not meets them.
TEST(PhysicsBody, BodiesPassThroughTheirAlikeOnly) {
    struct Case {
        bool upperAlike, lowerAlike, passes;
    };
    for (Case c : {Case{true, true, true}, Case{true, false, false}, Case{false, true, false},
                   Case{false, false, false}}) {
        PhysicsScene s;
        GameObject& floor = s.Object("floor", Vec3(0, -1, 0));
        s.Box(floor, Vec3(20, 2, 20), false);
        GameObject& lower = s.Object("lower", Vec3(0, 0.5f, 0));
        GameObject& upper = s.Object("upper", Vec3(0, 3, 0));
        s.Body(lower).passThroughAlike = c.lowerAlike;
        s.Body(upper).passThroughAlike = c.upperAlike;
        s.Box(lower, Vec3(1, 1, 1), false);
        s.Box(upper, Vec3(1, 1, 1), false);
        s.Step(150);
        const float upperY = upper.transform.position().y;
        SCOPED_TRACE(std::to_string(c.upperAlike) + std::to_string(c.lowerAlike));
        EXPECT_NEAR(lower.transform.position().y, 0.5f, 0.05f) << "on the floor";
        if (c.passes)
            EXPECT_NEAR(upperY, 0.5f, 0.05f) << "through the lower one onto the floor";
        else
            EXPECT_NEAR(upperY, 1.5f, 0.05f) << "resting on the lower one";
    }
}

}  // namespace sky::test
