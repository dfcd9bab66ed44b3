// RivalRecorder: follows the rival of a story level through its lives and gathers its
// figures for the summary line: when it crossed the finish line (game time since the race
// began, the same clock as the player's finish time), how often it fell to a hazard and was
// replaced, how far it got, and how it steered (webs shot).
#pragma once

#include <cstdint>

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

namespace sky {

class AISpider;
class RunSummary;

class RivalRecorder : public Component {
  public:
    double startedAt = -1.0, finishedAt = -1.0;
    int replacements = 0;
    float furthestZ = -1e9f;
    int webs = 0;

    void OnStart() override;
    void OnUpdate() override;

  private:
    Ref<AISpider> rival_;
    float finishZ_ = 1e9f;
    bool trace_ = false;  // a line a second on standard error (SKY_RIVAL_TRACE set)
    double nextTrace_ = 0.0;
    bool hadWeb_ = false;
};

/// Adds the rival's figures to the summary (nothing if no rival raced).
void AddRivalSummary(Engine& engine, RunSummary& summary);

}  // namespace sky
