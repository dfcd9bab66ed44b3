// Animator: plays an AnimController on its object, on game time.
//
// Triggers are named flags: SetTrigger raises one, a transition that uses it lowers it
// again (a trigger no transition wants stays raised until ResetTrigger). Each frame, each
// layer in turn: takes the first transition whose trigger is raised (from its state or
// from any state), advances its clip by the frame's game time, calls the clip's events
// that fall in that time, and at the end of a non-looping clip takes an end transition or
// holds the last pose. Layer weights are the game's to set (layer 0 starts at its
// definition's weight, the others as defined).
//
// The pose side (the visible rig) reads layerState(): the clip and time of each layer,
// and during a cross-fade the clip being left, its time and the blend (0..1, the weight
// of `clip` against `fromClip`).
#pragma once

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/anim/AnimController.h"
#include "platform/engine/Component.h"

namespace sky {

struct AnimLayerState {
    std::string clip;
    float time = 0.0f;
    std::string fromClip;
    float fromTime = 0.0f;
    float blend = 1.0f;
    float weight = 0.0f;
};

class Animator : public Component {
  public:
    std::shared_ptr<const AnimController> controller;

    void SetTrigger(const std::string& name);
    void ResetTrigger(const std::string& name);
    bool IsTriggerSet(const std::string& name) const { return triggers_.count(name) != 0; }
    /// Out-of-range layers are ignored.
    void SetLayerWeight(int layer, float w);
    float GetLayerWeight(int layer) const;
    int layerCount() const { return static_cast<int>(layers_.size()); }
    /// The state of `layer` (0 .. layerCount()-1); valid until the animator is removed.
    const AnimLayerState& layerState(int layer) const {
        return layers_[static_cast<size_t>(layer)].state;
    }

    /// Runs `dt` seconds of animation (OnUpdate does this with the frame's game time).
    void Advance(float dt);

    void OnCreate() override { Reset(); }
    void OnUpdate() override;

  private:
    struct Layer {
        AnimLayerState state;
        const AnimClip* clip = nullptr;
        const AnimClip* from = nullptr;
        float fadeDuration = 0.0f;
        float fadeElapsed = 0.0f;
    };

    void Reset();
    void Enter(Layer& layer, const AnimClip& clip, float duration);
    void FireEvents(const AnimClip& clip, float t0, float t1);

    std::vector<Layer> layers_;
    std::set<std::string> triggers_;
};

}  // namespace sky
