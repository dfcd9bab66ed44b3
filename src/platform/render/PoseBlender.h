// PoseBlender: a figure's clips by name, and the pose that an animation controller's layers
// make of them.
//
// Layer 0 is the base; every further layer with a weight above 0 overrides what lies below it
// by its weight. Within a layer, a cross-fade mixes the clip it comes from with the clip it goes
// to by `blend` (0 all the old clip, 1 all the new). A layer whose clip the library does not
// know contributes nothing.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/render/PoseClip.h"

namespace sky {

/// One layer of an animation controller as a pose needs it.
struct PoseLayer {
    std::string clip;
    float time = 0.0f;
    std::string fromClip;
    float fromTime = 0.0f;
    float blend = 1.0f;
    float weight = 0.0f;  // ignored for layer 0, which always counts fully
};

class PoseBlender {
  public:
    explicit PoseBlender(size_t boneCount) : boneCount_(boneCount) {}

    size_t boneCount() const { return boneCount_; }
    void Add(PoseClip clip) { clips_[clip.name] = std::move(clip); }
    const PoseClip* Find(const std::string& name) const;

    /// The pose of one layer on its own, or false if neither of its clips is known.
    bool LayerPose(const PoseLayer& layer, Pose& out) const;
    /// The pose of all layers together.
    Pose Evaluate(const std::vector<PoseLayer>& layers) const;

  private:
    size_t boneCount_;
    std::map<std::string, PoseClip, std::less<>> clips_;
};

}  // namespace sky
