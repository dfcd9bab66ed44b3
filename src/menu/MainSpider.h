// MainSpider: the spider that stands in the main menu, in one of three poses by the panel
// that is open (the shop's pose beside the shop, the greeting pose elsewhere).
#pragma once

#include "platform/anim/Animator.h"
#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

namespace sky {

class MainSpider : public Component {
  public:
    Ref<Animator> animator;
    int pos = 0;  // 1 the shop, 2 the shop's trigger where it stands, else the greeting

    void OnCreate() override;
    void OnEnable() override { RandomPose(); }
    void RandomPose();
};

}  // namespace sky
