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

// The frames whose moves the street's cars hold back, kept once for them all: each frame's
// game time, and per car the last frame whose move it holds. A held frame writes one entry
// here, so a forked look-ahead copies one page for the whole traffic, not a page per car.
struct TrafficClock {
    struct Run {
        int64_t from;  // the first of a run of noted frames with the same game time
        float dt;
    };
    std::vector<Run> runs;
    int64_t lastFrame = -1;      // the last frame noted
    double elapsed = 0.0;        // the game time of the frames noted, up to lastFrame
    double elapsedBefore = 0.0;  // the same without lastFrame
    std::vector<int64_t> till;   // per car: the last frame whose move it holds

    /// Notes a frame and its game time (again and again within the frame, by each car).
    void Note(int64_t frame, float dt) {
        if (frame != lastFrame) NoteNew(frame, dt);
    }
    /// The game time noted up to `frame`, for the last frame noted or, if it was noted, the
    /// one before; a negative number for any other.
    double ElapsedAt(int64_t frame) const {
        if (frame == lastFrame) return elapsed;
        return frame == lastFrame - 1 ? elapsedBefore : -1.0;
    }

  private:
    void NoteNew(int64_t frame, float dt);
};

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

    /// What the street's cars that hold their moves back (see MoveCar) share.
    std::shared_ptr<TrafficClock> clock = std::make_shared<TrafficClock>();

    int32_t currentBornPos = 0;
    int tempCarCount = 0;

  private:
    float rotationNum = 0.0f;
    Ref<GameObject> tempCar;
    Vec3 tempStartPos{0.0f};
};

}  // namespace sky
