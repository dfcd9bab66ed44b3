// FixWeb: a follower of the strand family: once given a target it moves toward it at a
// bounded speed every physics step and shrinks to half size.
#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"

namespace sky {

class FixWeb : public Component {
  public:
    bool isActive = false;
    Ref<GameObject> webTopTra;

    void SetTarget(GameObject& fixPosTra);
    void OnPhysicsStep() override;
};

}  // namespace sky
