// SandboxLook: how the physics sandbox street and the spider family's templates look.
//
// DressTemplates gives the spider templates (police, ghost, light and the rival's body) the
// rigged figure in their outfits, driven by their animator, with fly trails; the strands a
// line from the hand to the tip; the anchor a knot; the shot and air-jump effects bursts; the
// portal its glowing ring and the question mark its badge and takes. DressStreet gives the
// built street (whose buildings and breaker stretch were dressed as they were built) its
// road, the buildings across the road and behind them, sky, fog, light and the play camera
// that follows the player's spider.
//
// Only renderers, figures and cameras are added: no collider, body or game flag changes, and
// no draw from the game's random numbers, so a dressed sandbox plays exactly like a bare one.
#pragma once

#include "dev/SandboxStreet.h"
#include "platform/engine/Engine.h"

namespace sky {

class SandboxLook {
  public:
    /// Wraps the family's templates (after DefineSpiderTemplates) with their looks.
    static void DressTemplates(Engine& engine);
    /// Dresses the street that BuildSandboxStreet made with `layout`.
    static void DressStreet(Engine& engine, const SandboxLayout& layout);
};

}  // namespace sky
