// CarManager: the street's traffic. Given the level's start and finish, it places the
// three end volumes (128 behind the start, at the finish, 128 past it) and fills four
// lanes with cars about 35 to 40 units apart, two lanes driving toward the finish and two
// toward the start. Cars are never made again after that: they are recycled at the ends.
//
// The end volumes must span all four lanes and be shallow along the street: a car comes
// back inside the volume at its return point and drives 5 units in the second it ignores
// end volumes, so it must be out of that volume by then.
//
// Cars are the physics world's roamers and the end volumes its roam stops: a car far from
// every spider and end volume drives on with no collider in the world.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/MathTypes.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Template.h"

namespace sky {

class CarManager : public Component {
  public:
    // Scene data.
    Ref<GameObject> carEndTriggerBorn;           // behind the start
    Ref<GameObject> carEndTriggerDeadFrontCars;  // at the finish
    Ref<GameObject> carEndTriggerDeadBackCars;   // 128 past the finish
    std::vector<const Template*> cars;           // each carries a MoveCar, mesh and box
    float carHeight = 0.0f;
    Ref<GameObject> one, two, three, four;  // the lanes: only their local x is used

    /// Places the end volumes and spawns every car, from the world z of the spawn point
    /// and of the finish.
    void FindStartandFinishPos(float bornPosZ, float finishPosZ);

    /// Per car that holds its moves back (see MoveCar), the last frame whose move it holds:
    /// one table for the street, so that a held frame writes one entry here, not a page of
    /// each car.
    std::shared_ptr<std::vector<int64_t>> heldTill = std::make_shared<std::vector<int64_t>>();

    int32_t currentBornPos = 0;
    int tempCarCount = 0;

  private:
    float rotationNum = 0.0f;
    Ref<GameObject> tempCar;
    Vec3 tempStartPos{0.0f};
};

}  // namespace sky
