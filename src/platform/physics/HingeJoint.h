// HingeJoint: joins its object's rigid body to a connected body (or to the world) so that
// they turn about one axis.
//
// Added at run time like any component; the world makes the joint at its next step, from
// the poses at that moment:
//   - `axis` is in this object's local frame, x by default;
//   - the pivot is the connected body's position unless `anchor` is set (local to this
//     object); with no connected body, this object's position;
//   - `angle()` is the turn in degrees since the joint was made, positive when this
//     object's +y turns toward +z about +x (for the default axis).
// The spring, when `useSpring` is on, pulls the angle toward `spring.targetPosition`
// (degrees) with a torque of strength x (target - angle in radians) - damper x relative
// angular speed. The joint breaks at the first step whose load is above `breakForce`;
// a broken joint is removed (at the end of the frame) and reads broken() at once. When the
// connected body is removed, the joint is removed with it.
//
// `massScale` and `connectedMassScale` are kept as the game sets them, but Bullet's solver
// has no per-joint mass scaling: the bodies' own masses decide (the templates choose them
// with the scales in mind).
#pragma once

#include <limits>
#include <memory>
#include <optional>

#include "platform/engine/Component.h"
#include "platform/engine/MathTypes.h"
#include "platform/engine/Ref.h"

namespace sky {

class PhysicsWorld;
class Rigidbody;

struct JointSpring {
    float spring = 0.0f;
    float damper = 0.0f;
    float targetPosition = 0.0f;
};

class HingeJoint : public Component {
  public:
    HingeJoint();
    ~HingeJoint() override;

    Ref<Rigidbody> connectedBody;
    Vec3 axis{1.0f, 0.0f, 0.0f};
    std::optional<Vec3> anchor;
    float massScale = 1.0f;
    float connectedMassScale = 1.0f;
    bool useSpring = false;
    JointSpring spring;
    float breakForce = std::numeric_limits<float>::infinity();
    /// While set, the arm from this object to the pivot may shorten, as a rope's slack is
    /// taken up: this object may slide through the pivot along its own y axis (toward +y),
    /// so the joint pulls but does not push. What is taken up stays taken up; cleared, the
    /// joint is rigid again at the length the arm came to. The turn, its angle, the spring
    /// and the break limit are those of the hinge throughout.
    bool slack = false;

    /// Makes the joint again at the world's next step, from the poses of that moment, as
    /// if it had just been added: its angle counts from there, a slack arm's length is the
    /// arm it finds.
    void Remake();

    /// Current angle in degrees (0 until the joint has been made).
    float angle() const;
    /// The joint has been made in the world and has not broken.
    bool isMade() const;
    /// It broke (or lost its connected body); it is being removed.
    bool broken() const;

    /// A joint that exists and has not broken: what "a live hinge joint" means to the game.
    static bool IsLive(const Ref<HingeJoint>& joint) { return joint && !joint->broken(); }

    void OnCreate() override;

    struct Native;
    Native* native() const { return native_.get(); }

  private:
    PhysicsWorld* world_ = nullptr;
    std::unique_ptr<Native> native_;
};

}  // namespace sky
