// QuesMark: the question-mark pickup. Taken, it shows one of its takes at random (the
// take's index is what the spider gets: 0 fly, 1 coin, 2 shield, 3 coil spring), hides
// its question mark, and deactivates itself a second later; whenever it is deactivated
// the question mark shows again, ready for the next activation, and an activation cancels
// a retiring still pending from an earlier take.
#pragma once

#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"

namespace sky {

class QuesMark : public Component {
  public:
    QuesMark();

    Ref<GameObject> ques;
    std::vector<Ref<GameObject>> takes;

    int QuesTake();
    void OnEnable() override;
    void OnDisable() override;

  private:
    void Deactivate() { gameObject().SetActive(false); }
    int rnd = 0;
};

}  // namespace sky
