// AnimatorPose: feeds a rigged figure's FigurePoser from the Animator that plays the game's
// animation controller, so the pose seen is the state the game's triggers put the layers in.
//
// Layer for layer, the animator's clip, time, cross-fade and weight become the poser's. A
// state the figure has no pose for (an empty state that switches a layer off) is read as the
// layer fading out or in: a fade from a posed clip into it lowers the layer's weight with the
// fade, a fade out of it raises the weight, so a layer never snaps to the rest pose.
#pragma once

#include <vector>

#include "platform/anim/Animator.h"
#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/render/FigurePoser.h"
#include "platform/render/PoseBlender.h"

namespace sky {

class AnimatorPose : public Component {
  public:
    Ref<Animator> animator;
    Ref<FigurePoser> poser;

    /// The pose layers for `animator` as `clips` knows them.
    static void Read(const Animator& animator, const PoseBlender& clips,
                     std::vector<PoseLayer>& out);

    /// Makes this component the poser's source.
    void OnCreate() override;
};

}  // namespace sky
