// StrandLine: draws a web strand as a thin bright line from the spider's visible hand to the
// strand's tip, and after the release from the strand's own base to its tip.
//
// The physics strand starts at a fixed point of the body, not at the posed hand; the line
// starts where the player sees the hand. It lives as a separate object at the scene's root
// (a child of the strand would be stretched by the strand's growing scale), made when the
// strand starts and removed with it. It follows the strand only for a renderer (a
// RenderWorld): headless, it stays where it was made.
#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"
#include "platform/render/Material.h"

namespace sky {

class StrandLine : public Component {
  public:
    Ref<GameObject> tip;  // the strand's fixPos
    float width = 0.09f;
    MaterialRef material;

    GameObject* line() const { return line_.get(); }
    GameObject* hand() const { return hand_.get(); }
    /// Where the line starts and ends now.
    Vec3 from() const { return from_; }
    Vec3 to() const { return to_; }

    void OnStart() override;
    void OnLateUpdate() override;
    void OnRemove() override;

  private:
    void Place();
    Ref<GameObject> line_, hand_;
    Vec3 from_{0.0f}, to_{0.0f};
};

}  // namespace sky
