// ArcadeManager: the endless run. The spider reports to it through trigger codes: a pizza
// adds 1 to the multiplier `carpan`, a section trigger moves the other street section
// ahead (EndContinue), a part boundary levels the run up (LevelUp).
//
// So far it holds the run's multiplier and part and takes the spider's reports; the run
// itself (spawning, sections, score, colours, the HUD's progress) comes with the endless
// mode.
#pragma once

#include <cstdint>

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

namespace sky {

class Hud;

class ArcadeManager : public Component {
  public:
    ArcadeManager();

    int32_t partNum = 101;  // 101 during part 1, then 2 to 6
    int32_t carpan = 1;     // the score multiplier
    int32_t score = 0;
    Ref<Hud> hud;

    /// Enters part `num` (2 to 6): the multiplier is multiplied by it.
    void LevelUp(int32_t num);
    /// Moves a section ahead (the second one when `firstOne`); ignored for 2 s after a move.
    void EndContinue(bool firstOne);
    void EnableWaitPass() { waitForMidPass = false; }
    /// Sections moved since the run began (the sections themselves come with the run).
    int sectionMoves() const { return sectionMoves_; }

  private:
    bool waitForMidPass = false;
    int sectionMoves_ = 0;
};

}  // namespace sky
