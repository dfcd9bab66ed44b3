// PositionConstraint: keeps its object at the weighted average of its sources' positions
// plus `translationOffset` (a strand's base follows the throwing hand).
//
// Applied before every physics step (so a body on the object is moved there at that step)
// and after every frame's updates (so what is drawn follows). Sources whose object is gone
// are skipped; with no source, or a total weight of 0, the object is left where it is.
#pragma once

#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/MathTypes.h"
#include "platform/engine/Ref.h"

namespace sky {

struct ConstraintSource {
    Ref<GameObject> sourceTransform;
    float weight = 1.0f;
};

class PositionConstraint : public Component {
  public:
    /// The on switch.
    bool constraintActive = true;
    Vec3 translationOffset{0.0f};

    int AddSource(const ConstraintSource& source);
    int sourceCount() const { return static_cast<int>(sources_.size()); }
    const ConstraintSource& GetSource(int index) const {
        return sources_[static_cast<size_t>(index)];
    }

    /// Puts the object where the sources say, if active and any source is there.
    void Apply();

    void OnPhysicsStep() override { Apply(); }
    void OnLateUpdate() override { Apply(); }

  private:
    std::vector<ConstraintSource> sources_;
};

}  // namespace sky
