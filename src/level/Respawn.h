// Respawn: a 2D trigger that sends whatever enters it back to its respawn point.
#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"

namespace sky {

class Respawn : public Component {
  public:
    Ref<GameObject> RespawnNode;

    void OnTriggerEnter2D(Collider2D& other) override;
};

}  // namespace sky
