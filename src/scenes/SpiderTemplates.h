// The spider family's templates: the three player spiders, the rival's body, the two
// strands with their anchor and weight, the air-jump and shot effects, the portal and
// the question mark; and the spider's animation controller. Object names inside the
// templates are stable (armR, armL, djSpot, webAngleObj, fixPos, ques, ...) so that the
// renderer can dress them.
#pragma once

#include <memory>

#include "platform/anim/AnimController.h"
#include "platform/engine/Engine.h"

namespace sky {

/// Defines every template of the family (the strands before the spiders that use them).
void DefineSpiderTemplates(Engine& engine);

/// The spider's animation controller, shared by every spider.
std::shared_ptr<const AnimController> SpiderAnimController();

/// Tuning of the spider's body, chosen for the swing's feel (see the sandbox).
struct SpiderBodyTuning {
    float mass = 20.0f;
    float drag = 0.1f;
    float strandMass = 1.0f;
    float throwEventTime = 0.1f;  // CreateWeb, into the throw clip
};
SpiderBodyTuning DefaultSpiderTuning();

}  // namespace sky
