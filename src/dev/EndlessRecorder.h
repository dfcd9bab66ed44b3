// EndlessRecorder: follows the endless run through its runs (a retry starts a new one) and
// gathers the figures for the summary line: the current run's score, multiplier, part and
// sections moved, the best run's score and part, how many runs were played, how the last one
// stands (playing, fallen under the failure panel, or over), and a hash of the spider's path
// over every physics step, so that two runs with one seed can be compared.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "dev/TrajectoryHash.h"
#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

namespace sky {

class ArcadeManager;
class RunSummary;
class Spider;

class EndlessRecorder : public Component {
  public:
    int runs = 0;
    int32_t bestScore = 0;
    int32_t bestPart = 1;   // the part number as the player counts: 1 to 6
    int sectionsMoved = 0;  // over all runs
    int64_t steps = 0;
    uint64_t hash = kTrajectoryHashStart;  // FNV-1a over the path's bits

    void OnPhysicsStep() override;
    void OnLateUpdate() override;

    /// Once a minute of game time: objects alive, bodies in the physics world and the
    /// engine's tables, to show that a long run keeps its memory flat.
    struct Sample {
        int objects, bodies;
        size_t components, invokes, routines;
    };
    std::vector<Sample> samples;

  private:
    Ref<Spider> spider_;
    double nextSample_ = 60.0;
    int movesBefore_ = 0;  // sections moved in the runs before this one
};

/// The part as the player counts it (part 1 is `partNum` 101).
int PartCount(int32_t partNum);

/// Puts the recorder into an endless scene. False if the scene has no endless run.
bool StartEndlessRecorder(Engine& engine);
/// Adds the endless run's figures to the summary (nothing if it is not the endless scene).
void AddEndlessSummary(Engine& engine, RunSummary& summary);

}  // namespace sky
