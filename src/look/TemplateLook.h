// TemplateLook: how the spider family's templates look. The player's three characters and
// the rival's body get the rigged figure in their outfits, driven by their animator, with
// fly trails; the strands a line from the hand to the tip; the anchor a knot; the shot and
// air-jump effects bursts; the portal its glowing ring and the question mark its badge and
// takes. Run right after the templates are defined and before anything is spawned from
// them; only renderers and figures are added, so a dressed spider plays like a bare one.
#pragma once

#include "platform/engine/Engine.h"

namespace sky {

class TemplateLook {
  public:
    static void Dress(Engine& engine);
};

}  // namespace sky
