// AISpider: steers the rival's spider body (a Spider with `isAI` set) from the second story
// level on. It cannot see the street: to learn whether a building stands ahead it throws a
// small physics sensor (LookForSwing) along its aim and waits for the report. A building
// found leads to a web shot of a random strength (or, one time in three, another look); an
// empty street leads to another look or, after the first seconds, an air jump.
//
// The level session spawns the rival 1 unit behind the start and calls StartGame when the
// race begins; until then it waits.
#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Random.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Template.h"

namespace sky {

class Spider;

class AISpider : public Component {
  public:
    Ref<Spider> spider;            // scene data: the rival's own spider component
    float timer = 0.0f;            // since the last periodic look; -0.5 after a look or a swing
    float jumpEnableTimer = 0.0f;  // since the start, up to 5
    const Template* lookForSwingP = nullptr;  // scene data: the sensor
    Ref<GameObject> lookForSwingAngleT;       // scene data: where the sensor is thrown toward
    Ref<GameObject> lookForSwingAngleStartT;  // scene data: where it is thrown from

    /// Launches the rival and starts its steering.
    void StartGame();
    /// The sensor's reports.
    void BuildingFinded();
    void BuildingNotFinded();

    bool playing() const { return playing_; }
    /// The last sensor thrown (empty once it has reported).
    GameObject* lastSensor() const { return tempLookForSwing.get(); }

    void OnUpdate() override;

  private:
    void LookForSwing();
    void NewSwing();

    bool playing_ = false;
    Random random_;
    Ref<GameObject> tempLookForSwing;
};

}  // namespace sky
