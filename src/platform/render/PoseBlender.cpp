/*
 * Evaluate() starts from the rest pose and folds the layers in by index, asking LayerPose() for
 * each one's cross-faded pose. Order matters, because each blend acts on the result of those
 * before it.
 */
#include "platform/render/PoseBlender.h"

namespace sky {

const PoseClip* PoseBlender::Find(const std::string& name) const {
    auto it = clips_.find(name);
    return it == clips_.end() ? nullptr : &it->second;
}

bool PoseBlender::LayerPose(const PoseLayer& layer, Pose& out) const {
    const PoseClip* to = layer.clip.empty() ? nullptr : Find(layer.clip);
    const PoseClip* from = layer.fromClip.empty() ? nullptr : Find(layer.fromClip);
    if (!to && !from) return false;
    if (!from || layer.blend >= 1.0f) {
        out = to ? to->Sample(layer.time, boneCount_) : from->Sample(layer.fromTime, boneCount_);
        return true;
    }
    out = from->Sample(layer.fromTime, boneCount_);
    // Into an unknown clip the fade goes to the rest pose.
    out.BlendToward(to ? to->Sample(layer.time, boneCount_) : Pose(boneCount_), layer.blend);
    return true;
}

Pose PoseBlender::Evaluate(const std::vector<PoseLayer>& layers) const {
    Pose pose(boneCount_);
    Pose layerPose(boneCount_);
    for (size_t i = 0; i < layers.size(); ++i) {
        // Full weight lets layer 0 replace the rest pose entirely; a later layer at 0.25 moves the
        // result a quarter of the way toward its own pose.
        const float weight = i == 0 ? 1.0f : layers[i].weight;
        if (weight <= 0.0f) continue;
        // A layer with no known clip leaves the pose so far untouched.
        if (!LayerPose(layers[i], layerPose)) continue;
        pose.BlendToward(layerPose, weight);
    }
    return pose;
}

}  // namespace sky
