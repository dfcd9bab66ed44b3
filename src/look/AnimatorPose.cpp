#include "look/AnimatorPose.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Engine.h"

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

void AnimatorPose::ReadWithMotion(std::vector<PoseLayer>& out, float verticalSpeed, float dt) {
    Read(*animator, *poser->clips, out);
    if (out.empty()) return;
    // Only the steady air state is the body's to pose: not the start's fade into it, and not
    // while a throw, a hang, a flight or a dance shows on a layer above.
    bool free = out[0].clip == "Air" && out[0].fromClip.empty();
    for (size_t i = 1; i < out.size(); ++i) free &= out[i].weight <= 0.0f;
    still_ = std::abs(verticalSpeed) < 0.3f ? still_ + dt : 0.0f;
    const float fallTo = free && verticalSpeed < -fallSpeed ? 1.0f : 0.0f;
    const float standTo = free && still_ >= standAfter ? 1.0f : 0.0f;
    const float step = std::min(1.0f, fadeRate * dt);
    fall_ += (fallTo - fall_) * step;
    stand_ += (standTo - stand_) * step;
    clock_ += dt;
    out.insert(out.begin() + 1, {PoseLayer{"Fall", clock_, "", 0.0f, 1.0f, fall_},
                                 PoseLayer{"Idle", clock_, "", 0.0f, 1.0f, stand_}});
}

void AnimatorPose::OnCreate() {
    FigurePoser* p = poser.get();
    if (!p) return;
    Ref<AnimatorPose> self = this;
    p->source = [self](std::vector<PoseLayer>& layers) {
        AnimatorPose* me = self.get();
        if (!me || !me->animator || !me->poser || !me->poser->clips) return;
        if (const Rigidbody* b = me->body.get())
            me->ReadWithMotion(layers, b->velocity().y, me->engine().time.deltaTime);
        else
            Read(*me->animator, *me->poser->clips, layers);
    };
}

}  // namespace sky
