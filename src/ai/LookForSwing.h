// LookForSwing: the rival's building sensor. Thrown by the rival along its aim, it reports
// once: a building found when it enters a rival's ceiling volume, or nothing found when it
// is 2 s old. It is removed as it reports. A sensor whose rival is gone reports to nobody.
#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

namespace sky {

class AISpider;

class LookForSwing : public Component {
  public:
    void FindAISpider(AISpider& rival) { aISpider = &rival; }

    void OnUpdate() override;
    void OnTriggerEnter(Collider& other) override;
    /// Only the rival's ceiling volumes matter to a sensor.
    bool HearsTriggerFrom(const GameObject& other) const override;

  private:
    Ref<AISpider> aISpider;
    bool isFinded = false;
    bool reported_ = false;  // removal waits for the frame's end; no second report meanwhile
    float timer = 0.0f;
};

}  // namespace sky
