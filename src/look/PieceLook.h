// PieceLook: how the level pieces that warn or mark look. Danger reads at a glance by shape
// first (spikes, teeth, a spiked ball) and colour second (red, and black-and-yellow
// stripes); markers are light and calm. Each call only adds renderers under the piece.
#pragma once

#include "platform/engine/GameObject.h"

namespace sky {

class PieceLook {
  public:
    /// A beam `span` long across x, `thickness` thick, striped black and yellow, with red
    /// spikes standing out above and below.
    static void DressSpikeBar(GameObject& bar, float span, float thickness);
    /// A toothed steel blade of `radius` in the x-y plane, with a red hub and a red glow;
    /// `blade` is the object that spins.
    static void DressSaw(GameObject& saw, GameObject& blade, float radius);
    /// A dark red ball with spikes all round and glowing red lamps.
    static void DressMine(GameObject& mine, float radius);
    /// A red haze over the stretch, red-and-white barrier bars with lamps at both ends and
    /// stripes on the road; `size` is the stretch's box, standing on the road.
    static void DressBreakerStretch(GameObject& look, const Vec3& size);
    /// A chequered gate across the street `height` high.
    static void DressFinishLine(GameObject& gate, float height);
    /// A pale blue arrow low over the street.
    static void DressTutorialMarker(GameObject& marker);
    /// A glowing ring on the road where the dance begins.
    static void DressDanceSpot(GameObject& spot);
};

}  // namespace sky
