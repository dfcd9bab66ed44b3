// AnimatorPose: feeds a rigged figure's FigurePoser from the Animator that plays the game's
// animation controller, so the pose seen is the state the game's triggers put the layers in.
//
// Layer for layer, the animator's clip, time, cross-fade and weight become the poser's. A
// state the figure has no pose for (an empty state that switches a layer off) is read as the
// layer fading out or in: a fade from a posed clip into it lowers the layer's weight with the
// fade, a fade out of it raises the weight, so a layer never snaps to the rest pose.
//
// The controller has one state for everything between throws ("Air"); there the body's
// motion picks the pose: drifting, falling fast (arms up, legs kicking) or standing on
// whatever it came down on. Those two are faded in over the base, under the throw layers,
// and faded out as soon as a throw or anything else takes over.
#pragma once

#include <vector>

#include "platform/anim/Animator.h"
#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/FigurePoser.h"
#include "platform/render/PoseBlender.h"

namespace sky {

class AnimatorPose : public Component {
  public:
    Ref<Animator> animator;
    Ref<FigurePoser> poser;
    /// The body whose motion picks the pose in the air state; none: the state's own pose.
    Ref<Rigidbody> body;
    float fallSpeed = 7.0f;    // downward speed, units per second, from which it falls
    float standAfter = 0.25f;  // seconds without vertical motion that mean it stands
    float fadeRate = 6.0f;     // share of a fade done per second

    /// The pose layers for `animator` as `clips` knows them.
    static void Read(const Animator& animator, const PoseBlender& clips,
                     std::vector<PoseLayer>& out);
    /// Read, then the falling and standing layers after the base for a body moving
    /// vertically at `verticalSpeed`, `dt` seconds after the last call.
    void ReadWithMotion(std::vector<PoseLayer>& out, float verticalSpeed, float dt);

    float falling() const { return fall_; }
    float standing() const { return stand_; }

    /// Makes this component the poser's source.
    void OnCreate() override;

  private:
    float fall_ = 0.0f, stand_ = 0.0f, still_ = 0.0f, clock_ = 0.0f;
};

}  // namespace sky
