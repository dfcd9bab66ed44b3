// MoveCar: one car of the street's traffic. It takes a random paint from `colors` when it
// is made, drives along its own -x at 5 units per second of game time, and when it meets
// a CarEndTrigger it is moved back to `bornAgainPosZ` in its own lane and drives on, deaf
// to end volumes for a second so the one at its return point does not send it back again.
//
// Far from every spider nothing sees a car, and a headless run spends much of its frames on
// such traffic: a car nobody watches holds its moves back (Transform::HoldMoves) and makes
// them good, one by one as they were due, when anything reads or moves it. Held, a frame
// costs it one entry in its street's clock (TrafficClock), and a forked look-ahead
// copies no page of a car it never reads.
//
// Its template carries the box (a trigger, with the hazard code so that a spider on the
// street is hit) and a kinematic rigid body: volumes only meet where one side has a body.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/MathTypes.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Transform.h"

namespace sky {

class BoxCollider;
class MeshRenderer;
struct TrafficClock;

class MoveCar : public Component, private HeldMoves {
  public:
    MoveCar();

    std::vector<Vec4> colors;  // scene data: the paints to choose from
    float bornAgainPosZ = 0.0f;

    void EnableCollider();

    void OnCreate() override;
    void OnLateUpdate() override;
    void OnTriggerEnter(Collider& other) override;
    /// Only the traffic's end volumes matter to a car.
    bool HearsTriggerFrom(const GameObject& other) const override;
    void OnRemove() override;
    ~MoveCar() override;

  private:
    // One frame's move along the car's own -x, in world axes.
    Vec3 Step(float dt) const;
    bool MayHold();
    void ApplyHeldMoves() override;
    void HeldRange(int axis, float& lo, float& hi) const override;

    Ref<MeshRenderer> meshRenderer;
    Ref<BoxCollider> boxCollider;
    // The hold: its street's clock and its place there, its first frame and the game time
    // noted before it, where the car stood then and its way (its own -x in world axes).
    std::shared_ptr<TrafficClock> clock_;
    int32_t slot_ = -1;
    bool holding_ = false;
    bool levelHold_ = false;  // its height stays as it is through the hold
    int64_t heldSince_ = 0;
    double heldElapsed_ = 0.0;
    Vec3 heldFrom_{0.0f};
    Vec3 heldAlong_{0.0f};
};

}  // namespace sky
