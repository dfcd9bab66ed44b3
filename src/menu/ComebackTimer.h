// ComebackTimer: 50 coins, once, for a player still playing a day after the first launch,
// with a countdown panel in the main menu until then. The very first launch records its
// moment, saves and goes straight into the first story level. The clock is the device's
// local clock, so tests (and --clock-offset) can move it.
#pragma once

#include "core/DateTime.h"
#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/ui/Text.h"

namespace sky {

class GameObject;
class MainMenu;

class ComebackTimer : public Component {
  public:
    static constexpr int kReward = 50;
    static constexpr float kPeriod = 86400.0f;

    Ref<Text> remainingTimeT;
    Ref<GameObject> comeBackTimerPanel;
    Ref<MainMenu> mainMenu;  // loads the first level on the very first launch
    DateTime saveDate;
    float seconds = 0.0f;
    int hours = 0, mins = 0;
    bool calculate = false;

    void OnStart() override;
    void OnUpdate() override;

    /// The countdown's text after `seconds` whole elapsed seconds.
    static std::string Countdown(float seconds);
};

}  // namespace sky
