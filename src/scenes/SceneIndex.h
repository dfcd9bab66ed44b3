// Build indexes of the scenes. 0 to 2 are the game's; the sandbox is a developer's street.
#pragma once

namespace sky {

inline constexpr int kMenuScene = 0;
inline constexpr int kStoryScene = 1;
inline constexpr int kEndlessScene = 2;
inline constexpr int kSandboxScene = 9;

}  // namespace sky
