// TutorialSc: a tutorial overlay, spawned by the HUD for tutorial `num` (1 fly, 2 coin,
// 3 shield, 4 coil spring, 5 pizza, 6 jump; 0, the swing tutorial, starts on its own) and
// advanced a step by its next control or by the spider crossing a tutorial marker.
//
// So far it keeps which tutorial runs and at which step; the steps' tips, pauses and ends
// come with the tutorials themselves.
#pragma once

#include <cstdint>

#include "platform/engine/Component.h"

namespace sky {

class TutorialSc : public Component {
  public:
    int32_t tutoNum = 0;       // the step shown
    int32_t selectedTuto = 0;  // the tutorial running

    /// Starts tutorial `num` (1 to 6) at its current step; any other number does nothing.
    void StartTutorial(int32_t num) {
        if (num >= 1 && num <= 6) selectedTuto = num;
    }
    /// Shows the next step.
    void NextBClick() { ++tutoNum; }
};

}  // namespace sky
