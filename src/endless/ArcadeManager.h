// ArcadeManager: the endless run. It spawns the player's spider at `born`, keeps two street
// sections leapfrogging ahead of it (each refilled at random by its EndlessPart), and counts
// the score as the running time in whole seconds times the multiplier `carpan`. The spider
// reports through trigger codes: a pizza adds 1 to `carpan`, a section trigger moves the
// other section ahead (EndContinue), and a part boundary levels the run up (LevelUp), which
// multiplies `carpan` by the part's number and recolours sky and fog. A run lasts until the
// player gives up after a fall (the HUD's game over); a retry starts a new one.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Template.h"

namespace sky {

class EndlessColors;
class FollowTarget;
class Hud;
class Spider;

class ArcadeManager : public Component {
  public:
    ArcadeManager();

    // Scene data.
    std::vector<const Template*> spiderPrefabs;  // by the game manager's `selectedChar`
    Ref<GameObject> born;                        // the spawn; part 1 starts at its z
    Ref<GameObject> end1, end2;                  // the two sections (EndlessPart)
    Ref<EndlessColors> endlessColors;
    std::vector<Ref<GameObject>> points;  // the far ends of parts 1 to 5, along z
    Ref<Hud> hud;
    Ref<FollowTarget> cam;  // the main camera's follow component

    int32_t partNum = 101;  // 101 during part 1, then 2 to 6
    int32_t carpan = 1;     // the score multiplier
    int32_t score = 0;

    /// Starts a new run: a new spider at `born`, score, part and multiplier reset, the first
    /// section filled at the origin.
    void StartArcade();
    /// Enters part `num` (2 to 6): the multiplier is multiplied by it.
    void LevelUp(int32_t num);
    /// Moves a section ahead (the second one when `firstOne`); ignored for 2 s after a move.
    void EndContinue(bool firstOne);
    void EnableWaitPass() { waitForMidPass = false; }

    Spider* spider() const { return spider_.get(); }
    float time() const { return time_; }
    /// Sections moved in this run.
    int sectionMoves() const { return sectionMoves_; }

    void OnStart() override;
    void OnLateUpdate() override;

  private:
    void PointDistance(int32_t num);

    float time_ = 0.0f;
    bool waitForMidPass = false;
    Ref<Spider> spider_;
    Ref<GameObject> tempspider;
    int sectionMoves_ = 0;
};

/// The score of `seconds` of running time at multiplier `carpan`: the time rounded to a
/// whole number, halves to the even one.
int32_t ArcadeScore(float seconds, int32_t carpan);

}  // namespace sky
