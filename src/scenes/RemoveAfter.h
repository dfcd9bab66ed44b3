// RemoveAfter: scene-data helper that removes its object a while after creation (short
// effects that nothing else cleans up).
#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"

namespace sky {

class RemoveAfter : public Component {
  public:
    float seconds = 1.0f;
    void OnCreate() override { engine().Remove(gameObject(), seconds); }
};

}  // namespace sky
