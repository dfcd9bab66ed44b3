// FigurePoser: puts a rigged figure's bones into the pose its animation layers describe,
// every frame after everything has moved, when the engine has a renderer (a RenderWorld)
// to show them; headless, the source is not read and the bones keep their rest pose.
//
// `source` fills in the layers each frame (an adapter reads them from the animation
// controller); the poser keeps the bones' rest rotations and the root bone's rest position
// from its creation and writes rest x pose onto the bones.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"
#include "platform/render/PoseBlender.h"

namespace sky {

class FigurePoser : public Component {
  public:
    std::shared_ptr<const PoseBlender> clips;
    std::vector<Ref<GameObject>> bones;  // bone 0 is the root bone
    std::function<void(std::vector<PoseLayer>&)> source;
    std::vector<PoseLayer> layers;  // the last layers read (or set directly when no source)

    /// Takes the bones' current local rotations (and the root's position) as their rest.
    void CaptureRest();
    /// Evaluates the layers and writes the pose onto the bones.
    void Apply();

    void OnCreate() override { CaptureRest(); }
    void OnLateUpdate() override;

  private:
    std::vector<Quat> rest_;
    Vec3 rootRest_{0.0f};
};

}  // namespace sky
