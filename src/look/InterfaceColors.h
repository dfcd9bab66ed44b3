// The interface's colours, shared by the in-game HUD and the menus so that a button means the
// same thing on every screen: green to go on, orange for an ad, blue for a calm choice.
#pragma once

#include "platform/engine/MathTypes.h"

namespace sky::ui_colors {

inline const Vec4 kWhite(1.0f);
inline const Vec4 kBox(0.08f, 0.1f, 0.16f, 0.92f);  // a panel's backing
inline const Vec4 kGo(0.25f, 0.75f, 0.35f, 1.0f);
inline const Vec4 kAd(0.95f, 0.6f, 0.12f, 1.0f);
inline const Vec4 kCalm(0.3f, 0.5f, 0.9f, 1.0f);
inline const Vec4 kQuiet(0.35f, 0.38f, 0.46f, 1.0f);
inline const Vec4 kGold(1.0f, 0.82f, 0.2f, 1.0f);

}  // namespace sky::ui_colors
