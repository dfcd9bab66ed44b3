#include "platform/render/FigurePoser.h"

#include "platform/render/RenderWorld.h"

namespace sky {

void FigurePoser::CaptureRest() {
    rest_.clear();
    for (auto& b : bones) rest_.push_back(b ? b->transform.localRotation() : Quat(1, 0, 0, 0));
    rootRest_ = !bones.empty() && bones[0] ? bones[0]->transform.localPosition() : Vec3(0.0f);
}

void FigurePoser::Apply() {
    if (!clips) return;
    if (rest_.size() != bones.size()) CaptureRest();
    const Pose pose = clips->Evaluate(layers);
    for (size_t i = 0; i < bones.size() && i < pose.rotations.size(); ++i)
        if (GameObject* b = bones[i].get())
            b->transform.SetLocalRotation(rest_[i] * pose.rotations[i]);
    if (!bones.empty() && bones[0])
        bones[0]->transform.SetLocalPosition(rootRest_ + pose.rootOffset);
}

void FigurePoser::OnLateUpdate() {
    // The figure is posed only for a renderer. Only what is drawn looks at the bones and
    // the layers (no body, strand or trigger hangs on a bone), so a headless run plays
    // exactly the same unposed.
    if (!RenderWorld::Of(engine())) return;
    if (source) source(layers);
    Apply();
}

}  // namespace sky
