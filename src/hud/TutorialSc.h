// TutorialSc: a tutorial overlay, spawned by the HUD for tutorial `num` (1 fly, 2 coin,
// 3 shield, 4 coil spring, 5 pizza, 6 jump; 0, the swing tutorial, starts as the overlay is
// made) and advanced a step by its next control or by the spider crossing a tutorial marker.
//
// Every tutorial but the swing one freezes the game while its tips are up and, after its last
// tip, sets its progress flag, saves, removes its overlay and lets the game run again. The
// swing tutorial walks through its tips as the spider crosses the markers of the first level
// without ever pausing, then steps behind the rest of the interface and stays.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"

namespace sky {

class Animator;
class Canvas;

class TutorialSc : public Component {
  public:
    enum Tutorial : int32_t {
        Swing = 0,
        Fly = 1,
        Coin = 2,
        Shield = 3,
        Coil = 4,
        Pizza = 5,
        Jump = 6
    };

    int32_t tutoNum = 0;       // the step shown
    int32_t selectedTuto = 0;  // the tutorial running

    // Scene data.
    Ref<GameObject> maryP;        // the presenter
    Ref<GameObject> jumpTutoTri;  // the pointer at the jump button
    std::vector<Ref<GameObject>> flyTipTexts, jumpTipTexts, swingTipTexts, pizzaTipTexts,
        shieldTipTexts, coilTipTexts, coinTipTexts;

    /// Starts tutorial `num` (1 to 6) at its current step; any other number does nothing.
    void StartTutorial(int32_t num);
    /// Shows the next step.
    void NextBClick();

    void SwingTut();
    void FlyTuto();
    void CoinTuto();
    void ShieldTuto();
    void CoilSTuto();
    void PizzaTuto();
    void JumpButtonTuto();

    void OnStart() override;

  private:
    void Step(int32_t tutorial);
    /// Tips `from` off and `to` on; out-of-range or negative indexes are skipped.
    static void Swap(std::vector<Ref<GameObject>>& tips, int from, int to);
    /// Freezes the game for the tips.
    void Freeze();
    /// The last tip: sets `flag`, saves, removes the overlay and lets the game run again.
    void End(bool& flag);

    Ref<Animator> anim_;
    Ref<Canvas> tutoCanvas_;
};

}  // namespace sky
