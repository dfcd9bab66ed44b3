// SpiderLook: the visible side of a spider made from the physics template: its rigged figure
// (SpiderFigure's parts), and the lean of that figure along the strand it hangs from.
//
// The physics body never turns (its rotation is frozen) and its hands are fixed points; the
// figure is what the player sees. While the spider hangs, the figure leans so that its body
// lines up with the strand from the anchor; in the air it settles back upright. Strands find
// the visible hands here (StrandLine). Nothing here touches the body or the game's flags.
#pragma once

#include "look/SpiderFigure.h"
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"

namespace sky {

class Spider;

class SpiderLook : public Component {
  public:
    SpiderFigure::Parts parts;
    Ref<GameObject> figure;  // the object the lean turns (the bones' parent)
    Ref<Spider> spider;
    /// How fast the lean follows, per second (a share of what is left).
    float leanRate = 10.0f;

    float lean() const { return lean_; }
    /// The visible hand nearest to a point: a strand's base picks the hand that threw it.
    GameObject* HandNear(const Vec3& world) const;

    void OnLateUpdate() override;

  private:
    float lean_ = 0.0f;  // degrees about x; positive leans the head forward (+y toward +z)
};

}  // namespace sky
