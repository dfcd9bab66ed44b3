#include "look/AnimatorPose.h"

namespace sky {

void AnimatorPose::Read(const Animator& animator, const PoseBlender& clips,
                        std::vector<PoseLayer>& out) {
    out.resize(static_cast<size_t>(animator.layerCount()));
    for (int i = 0; i < animator.layerCount(); ++i) {
        const AnimLayerState& s = animator.layerState(i);
        PoseLayer& l = out[static_cast<size_t>(i)];
        l = PoseLayer{s.clip, s.time, s.fromClip, s.fromTime, s.blend, s.weight};
        const bool known = clips.Find(s.clip) != nullptr;
        const bool fromKnown = !s.fromClip.empty() && clips.Find(s.fromClip) != nullptr;
        if (!known && fromKnown) {
            // Fading into a switched-off state: the old clip, fading away.
            l = PoseLayer{s.fromClip, s.fromTime, "", 0.0f, 1.0f, s.weight * (1.0f - s.blend)};
        } else if (known && !fromKnown && !s.fromClip.empty()) {
            // Fading in from a switched-off state.
            l.fromClip.clear();
            l.fromTime = 0.0f;
            l.weight = s.weight * s.blend;
            l.blend = 1.0f;
        }
        if (i == 0 && !known && !fromKnown) l.clip = "Idle";  // the base always has a pose
    }
}

void AnimatorPose::OnCreate() {
    FigurePoser* p = poser.get();
    if (!p) return;
    Ref<AnimatorPose> self = this;
    p->source = [self](std::vector<PoseLayer>& layers) {
        const AnimatorPose* me = self.get();
        if (!me || !me->animator || !me->poser || !me->poser->clips) return;
        Read(*me->animator, *me->poser->clips, layers);
    };
}

}  // namespace sky
