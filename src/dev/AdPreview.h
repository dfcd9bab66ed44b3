// A developer's way to see the house ads and the leaderboard screen: --show-ad KIND shows an
// interstitial, a rewarded ad or the banner as soon as the ad manager has one loaded (or
// asks anyway after 3 s, so that a run without fill shows what the player sees then), and
// --show-leaderboard opens the leaderboard screen. Shown once per run.
//
// The run's ad figures for the summary line come from here too: what the house ads showed
// and paid, and how often the ad manager told the player that no ad was ready.
#pragma once

#include <string>

#include "platform/engine/Engine.h"

namespace sky {

class RunSummary;

/// Adds the driver for `adKind` ("interstitial", "rewarded", "banner" or "" for none) and, if
/// `leaderboard`, opens the leaderboard screen at the first frame.
/// Also starts counting the "no ad ready" toasts for AddAdSummary.
void StartAdPreview(Engine& engine, const std::string& adKind, bool leaderboard);

/// Adds the run's ad figures (interstitialsShown, rewardedShown, rewardsEarned,
/// adShowFailures, noAdToasts) to the summary, when any ad was shown or asked for in vain.
void AddAdSummary(Engine& engine, RunSummary& summary);

}  // namespace sky
