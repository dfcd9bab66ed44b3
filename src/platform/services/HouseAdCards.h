// The look of the house ads: the full-screen cards and the banner strip, made with the
// interface toolkit on canvases above everything else. Each card promotes one part of the
// game (the endless mode, the shop's heroes and outfits, the next city).
#pragma once

#include <functional>

#include "platform/engine/Engine.h"
#include "platform/engine/Ref.h"

namespace sky {

class Button;
class Image;
class Text;

namespace house_cards {

inline constexpr int kCount = 3;
/// Above every game canvas; the banner sits just under the full-screen cards.
inline constexpr int kFullScreenOrder = 1000;
inline constexpr int kBannerOrder = 900;

struct FullScreen {
    Ref<GameObject> root;   // persistent; remove it to take the card down
    Ref<GameObject> close;  // the close (or skip) control
    Ref<Button> closeButton;
    Ref<Text> closeLabel;
    Ref<Text> countdown;
    Ref<Image> progress;  // rewarded only: the watched share along the bottom
};

/// Card `card` (0 to kCount - 1) on a backdrop that takes every touch; `onClose` runs when
/// the close control is clicked while it is live.
FullScreen BuildFullScreen(Engine& engine, int card, bool rewarded, std::function<void()> onClose);
/// An interstitial `secondsLeft` before it may be closed (0 or less: it may).
void SetInterstitialCountdown(const FullScreen& parts, float secondsLeft);
/// A rewarded ad `secondsLeft` before the reward, `watched` (0..1) of the way through.
void SetRewardedCountdown(const FullScreen& parts, float secondsLeft, float watched);

/// The banner strip for card `card`, a persistent object along the bottom of the screen.
Ref<GameObject> BuildBanner(Engine& engine, int card);
/// Gives the strip `heightPixels` of the screen's height.
void SizeBanner(GameObject& strip, float heightPixels, const Vec2& screen);

}  // namespace house_cards
}  // namespace sky
