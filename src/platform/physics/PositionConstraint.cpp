/*
 * Sums source positions times weight in one pass, then divides by the weight actually counted.
 */
#include "platform/physics/PositionConstraint.h"

namespace sky {

int PositionConstraint::AddSource(const ConstraintSource& source) {
    sources_.push_back(source);
    return static_cast<int>(sources_.size()) - 1;
}

void PositionConstraint::Apply() {
    if (!constraintActive) return;
    Vec3 sum(0.0f);
    float weight = 0.0f;
    for (const ConstraintSource& s : sources_) {
        if (!s.sourceTransform || s.weight <= 0.0f) continue;
        sum += s.sourceTransform->transform.position() * s.weight;
        weight += s.weight;
    }
    if (weight <= 0.0f) return;
    // Weights need not total 1: x = 0 at weight 1 and x = 4 at weight 3 give 12 / 4 = 3.
    transform().SetPosition(sum / weight + translationOffset);
}

}  // namespace sky
