// AISpider: steers the rival's spider body (a Spider with `isAI` set) from the second
// story level on. The level session spawns the rival 1 unit behind the start and calls
// StartGame when the race begins.
//
// For now the rival only waits at the start: StartGame marks the race as begun but does
// not launch the body. Its steering (building sensor, swings and jumps) comes with the
// rival's own work.
#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

namespace sky {

class Spider;

class AISpider : public Component {
  public:
    Ref<Spider> spider;  // scene data: the rival's own spider component
    float timer = 0.0f;
    float jumpEnableTimer = 0.0f;

    void StartGame();
    bool playing() const { return playing_; }

  private:
    bool playing_ = false;
};

}  // namespace sky
