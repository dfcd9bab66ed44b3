// A developer's way to see the house ads and the leaderboard screen: --show-ad KIND shows an
// interstitial, a rewarded ad or the banner as soon as the ad manager has one loaded (or
// asks anyway after 3 s, so that a run without fill shows what the player sees then), and
// --show-leaderboard opens the leaderboard screen. Shown once per run.
#pragma once

#include <string>

#include "platform/engine/Engine.h"

namespace sky {

/// Adds the driver for `adKind` ("interstitial", "rewarded", "banner" or "" for none) and, if
/// `leaderboard`, opens the leaderboard screen at the first frame.
void StartAdPreview(Engine& engine, const std::string& adKind, bool leaderboard);

}  // namespace sky
