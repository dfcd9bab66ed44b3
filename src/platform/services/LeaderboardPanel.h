// The look of the local leaderboard screen: a panel over everything else with the board's
// places, scores and dates, the signed-in player's name and a close button.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/Ref.h"

namespace sky {

class Button;
struct LeaderboardEntry;

namespace leaderboard_panel {

inline constexpr int kOrder = 950;

struct Parts {
    Ref<GameObject> root;  // persistent; remove it to close the screen
    Ref<Button> close;
};

Parts Build(Engine& engine, const std::vector<LeaderboardEntry>& board, const std::string& player,
            std::function<void()> onClose);

}  // namespace leaderboard_panel
}  // namespace sky
