// The sandbox street: a developer's tuning ground for the swing. A floor, a start ledge,
// a straight row of buildings of varied height, depth and gap, each with its "Top" and
// its two ceiling volumes (Elevator for the player, Elevator1 for the rival), one marked
// stretch of web breakers (trigger code 100) where a throw is lost, the HUD with its
// sound player, and the player's spider at the start, handed to every Elevator.
//
// With --autoswing an AutoSwing driver plays it, and a SwingRecorder on the spider
// gathers the run's figures for the summary line.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "dev/TrajectoryHash.h"
#include "platform/engine/Component.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Ref.h"

namespace sky {

class RunSummary;
class Spider;
class WebStrand;

struct SandboxLayout {
    int buildings = 110;
    float startZ = 0.0f;          // front of the first building
    float spiderStartY = 22.0f;   // the ledge the spider starts on
    float breakerFromZ = 420.0f;  // the marked stretch with web breakers
    float breakerToZ = 450.0f;
    uint32_t seed = 7;  // the street's own shape; independent of --seed
    // Only the buildings and the breaker stretch near the spider take part in physics and
    // get their frame updates (ceiling volumes included); off, the whole street does.
    bool nearZone = true;
    float nearBehind = 40.0f;  // behind the spider, along z
    float nearAhead = 120.0f;  // ahead of it: well beyond the longest strand's reach
};

/// Builds the sandbox scene into the engine's current (empty) scene. `dressTemplates`, if
/// given, runs right after the spider family's templates are defined and before anything is
/// spawned from them (the look wraps them there).
void BuildSandboxStreet(Engine& engine, const SandboxLayout& layout = {},
                        const std::function<void(Engine&)>& dressTemplates = {});

/// Counts the spider's floor contacts: sits on the floor's thin sensor volume.
class FloorSensor : public Component {
  public:
    int contacts = 0;
    void OnTriggerEnter(Collider& other) override;
};

/// Writes down what the spider does, every physics step: its path (and a hash of it),
/// strands shot, fixed, lost to breakers or to time, releases.
class SwingRecorder : public Component {
  public:
    Ref<Spider> spider;
    float startZ = 0.0f;
    float lowestY = 0.0f, highestY = 0.0f;
    float lastZ = 0.0f;
    int steps = 0;
    int strandsShot = 0, strandsFixed = 0, strandsBroken = 0, strandsMissed = 0;
    int releases = 0;
    int swings = 0;        // times the spider began to hang from a strand
    int hangingSteps = 0;  // physics steps spent hanging
    float releaseSpeedMin = 0.0f, releaseSpeedMax = 0.0f;  // speed just after each release
    double releaseSpeedSum = 0.0;
    uint64_t hash = kTrajectoryHashStart;  // FNV-1a over the positions' bits
    bool trace = false;  // a line per step on standard error (SKY_SWING_TRACE set)

    void OnStart() override;
    void OnPhysicsStep() override;

  private:
    Ref<WebStrand> strand_;
    bool tracking_ = false;
    bool strandFixed_ = false;
    double strandBorn_ = 0.0;
    bool wasHanging_ = false;
};

/// Puts a recorder on the sandbox's spider (once; it is kept if there is one already), for
/// the summary line of a run played by hand. False if the scene has no player spider.
bool RecordSandbox(Engine& engine);
/// Puts an AutoSwing driver in the sandbox (and a recorder on its spider); it plays the
/// HUD's controls through the interface system, which it adds if the engine has none.
bool StartAutoSwing(Engine& engine);
/// Adds the sandbox run's figures to the summary line (nothing if it is not a sandbox).
void AddSandboxSummary(Engine& engine, RunSummary& summary);

}  // namespace sky
