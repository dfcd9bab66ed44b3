// CeilingVolume: an invisible box that web strands fasten to, kept a fixed height above
// one spider: every frame it reaches from 12 units above the spider up to its building's
// top (the parent's child "Top"), or spans only the last unit below the top once the
// spider is closer than that. Elevator serves the player's spider, Elevator1 the rival.
//
// The box is expected on an object with no scale or rotation of its own, so that its
// sizes are world units.
#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"
#include "platform/physics/BoxCollider.h"

namespace sky {

class CeilingVolume : public Component {
  public:
    float playerY = 0.0f;
    float topY = 0.0f;
    float zPos = 0.0f;
    float topDot = 0.0f;

    /// Hands over the spider whose height the ceiling follows.
    void FindSpider(GameObject& followed) { spider_ = &followed; }

    void OnStart() override;
    void OnUpdate() override;

  private:
    Ref<GameObject> spider_;
    Ref<GameObject> top_;
    Ref<BoxCollider> box_;
};

}  // namespace sky
