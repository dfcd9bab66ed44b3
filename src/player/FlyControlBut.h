// FlyControlBut: one of the two fly-mode buttons. While held it raises the spider's upFly
// (butNum 0) or downFly (any other butNum); the fly-mode physics step turns them into motion.
#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/ui/PointerHandler.h"

namespace sky {

class Spider;

class FlyControlBut : public Component, public PointerHandler {
public:
    int butNum = 0;  // scene data

    void FindSpider(Spider& sp);
    void OnPointerDown(const PointerEvent& event) override;
    void OnPointerUp(const PointerEvent& event) override;

private:
    void SetFlag(bool on);
    Ref<Spider> spider_;
};

}  // namespace sky
