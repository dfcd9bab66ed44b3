// Portal: the finish portal. Once handed the spider, it draws it toward its centre every
// frame, taking the same share of the remaining distance per second of game time.
#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"

namespace sky {

class Portal : public Component {
  public:
    void SuckSpider(GameObject& spider);
    void OnUpdate() override;

  private:
    Ref<GameObject> spiderT;
    bool suck = false;
};

}  // namespace sky
