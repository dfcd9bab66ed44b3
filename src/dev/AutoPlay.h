// The game's own players of a story level, both playing through the interface as a person
// does: touches on the screen where the controls are (START, the power button held and let
// go, the jump button, the fly buttons, the panels' buttons), never the spider's methods.
//
// - Rhythm (--autoswing --hold N): taps START, and whenever a swing is allowed holds the power
//   button N frames; it never jumps and never steers.
// - Play (--autoplay): watches the street ahead. It picks each throw's charge by the ceiling
//   above, throws again early when its swing would carry it into a hazard, jumps over one it
//   is about to meet, steers a flight clear of hazards at a cruising height, and after a fall
//   taps RETRY.
// Both play the endless run as well, where after a fall they end the run (END RUN) and start
// the next (RETRY).
//
// StoryRecorder follows the player's spider of every life and gathers the run's figures for
// the summary line: the outcome, the finish time, coins, failures, the dance and a hash of the
// path.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "dev/TrajectoryHash.h"
#include "platform/engine/Component.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Ref.h"
#include "platform/ui/PointerHandler.h"

namespace sky {

class BoxCollider;
class Elevator;
class GameObject;
class Hud;
class PlayManager;
class RunSummary;
class Spider;
class Triggerer;
class UiSystem;

class AutoPlay : public Component {
  public:
    // Passive: taps START and the panels' buttons, and never the power or jump button (the
    // level checker's proof that a level is not finished by doing nothing).
    enum class Mode { Rhythm, Play, Passive };
    Mode mode = Mode::Play;
    int holdFrames = 10;  // Rhythm: frames the power button is held
    // Play: when set, asked at every throw with the hold this player would choose (the power
    // button is already down); the hold it returns is the one played (never below the
    // shortest). A checker that searches hold lengths sets it; unset, the player is its own.
    std::function<int(int chosen)> holdChooser;
    // Play: when set, asked each time this player would tap the jump button; false holds the
    // thumb back this frame. A checker that searches jump moments sets it.
    std::function<bool()> jumpChooser;
    // The inputs a person can make: a hold lasts at least this many frames, and a touch of
    // the power or jump button comes at least this long after the one before.
    static constexpr int kShortestHold = 3;
    static constexpr double kPressSpacing = 0.15;

    // What it did.
    int swings = 0, jumps = 0, retries = 0;

    void OnUpdate() override;

    /// What the player sees ahead of `s`: a hazard (above the traffic, within 60 units
    /// along the street) that its fall on its present velocity brings within `radius`
    /// in the next `seconds`; a ceiling volume from 2 to 9 units ahead.
    bool HazardAhead(const Spider& s, float seconds, float radius) const;
    bool CeilingAhead(const Spider& s) const;

  private:
    // A touch on the control's middle, held until Release.
    bool Press(GameObject* control, PointerId id);
    void Release(GameObject* control, PointerId id);
    void Tap(GameObject* control, PointerId id);
    void PlayStep(Hud& hud, Spider& s);
    void FlyStep(Hud& hud, Spider& s);
    int ChooseHold(const Spider& s) const;

    // The volumes the looks ahead scan, each list brought up to date by the components
    // that came since the last look: the hazards among the trigger volumes (not the
    // hundreds of coins), and the ceiling volumes, each with its box as last found (looked
    // up again only once a component came or went on its object). Whether each is active,
    // and where it stands, is still read at every look.
    struct CeilingBox {
        const BoxCollider* box = nullptr;
        uint64_t foundAt = UINT64_MAX;  // the object's componentStamp then
    };
    mutable Engine::Subset<Triggerer> hazards_;
    mutable Engine::Subset<Elevator, CeilingBox> ceilings_;

    Ref<Spider> spider_;  // the spider of the life being played
    bool holding_ = false;
    int held_ = 0;
    int holdFor_ = 10;
    double thrownAt_ = 0.0;
    double pressedAt_ = -1.0;  // the last touch of the power or jump button
    int tapWait_ = 0;          // frames before the next tap on a panel
    bool upHeld_ = false, downHeld_ = false;
    Ref<GameObject> tapped_;  // a control touched last frame, let go this frame
    PointerId tappedId_ = 0;
};

class StoryRecorder : public Component {
  public:
    std::string outcome = "timeout";
    double startedAt = -1.0, finishedAt = -1.0;
    int coinsTaken = 0;
    int coinsInLevel = 0;
    int failures = 0;
    int danceNum = -1;
    int lives = 0;
    int64_t steps = 0;
    uint64_t hash = kTrajectoryHashStart;  // FNV-1a over the path's bits

    void OnStart() override;
    void OnPhysicsStep() override;
    void OnUpdate() override;

  private:
    Ref<Spider> spider_;
    bool trace_ = false;  // a line every 10 steps on standard error (SKY_STORY_TRACE set)
    bool wasRunning_ = false;
    int coinsThisLife_ = 0;
};

/// Puts the recorder (and, with `mode`, a player) into a story scene. False if the scene has
/// no level session.
bool StartStoryDriver(Engine& engine, bool withPlayer, AutoPlay::Mode mode, int holdFrames);
/// Adds the story run's figures to the summary (nothing if it is not a story scene).
void AddStorySummary(Engine& engine, RunSummary& summary);

}  // namespace sky
