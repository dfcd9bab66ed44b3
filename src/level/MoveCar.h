// MoveCar: one car of the street's traffic. It takes a random paint from `colors` when it
// is made, drives along its own -x at 5 units per second of game time, and when it meets
// a CarEndTrigger it is moved back to `bornAgainPosZ` in its own lane and drives on, deaf
// to end volumes for a second so the one at its return point does not send it back again.
//
// Its template carries the box (a trigger, with the hazard code so that a spider on the
// street is hit) and a kinematic rigid body: volumes only meet where one side has a body.
#pragma once

#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/MathTypes.h"
#include "platform/engine/Ref.h"

namespace sky {

class BoxCollider;
class MeshRenderer;

class MoveCar : public Component {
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

  private:
    Ref<MeshRenderer> meshRenderer;
    Ref<BoxCollider> boxCollider;
};

}  // namespace sky
