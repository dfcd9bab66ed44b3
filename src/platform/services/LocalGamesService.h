// LocalGamesService: the games service that lives on this device. Its player ("You") is
// always signed in. Each board keeps its best 10 scores with the local date each was made,
// in one JSON file in the data directory ("leaderboards.json"), written atomically after
// every change. A file that cannot be read as a board is kept aside
// ("leaderboards.damaged.json", then ".1", ".2": the newest three) before the first write
// over it, and a new, empty board is started, with a warning. The leaderboard screen is a panel of
// the game's interface over everything else, closed by its button or the back key.
//
// File format: {"version": 1, "boards": {"<id>": [{"score": 123, "date": "2026-12-24 18:05"},
// ...]}}, each board best first.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Ref.h"
#include "platform/services/GamesService.h"

namespace sky {

class Button;

struct LeaderboardEntry {
    int64_t score = 0;
    std::string date;  // local date and time, "YYYY-MM-DD HH:MM"
};

/// The boards, by leaderboard id, each best first.
using Leaderboards = std::map<std::string, std::vector<LeaderboardEntry>>;

class LocalGamesService : public GamesService {
  public:
    static constexpr int kBoardSize = 10;
    static constexpr const char* kFileName = "leaderboards.json";
    static constexpr const char* kDamagedName = "leaderboards.damaged.json";
    static constexpr size_t kDamagedKept = 3;  // unreadable files kept, the newest
    static constexpr size_t kMaxFileBytes = 256 * 1024;

    /// `defaultBoard` is the board the leaderboard screen shows.
    LocalGamesService(Engine& engine, std::string defaultBoard);

    bool IsAuthenticated() const override { return true; }
    std::string LocalUserName() const override { return "You"; }
    void ReportScore(int64_t score, const std::string& leaderboardId,
                     std::function<void(bool)> onComplete) override;
    void ShowLeaderboardUI() override;
    void ProcessInput() override;

    /// The board `id` as it stands (read from the file on first use).
    const std::vector<LeaderboardEntry>& Board(const std::string& id);
    /// The leaderboard screen, while it is open.
    GameObject* panel() const { return panel_.get(); }
    Button* panelCloseButton() const { return close_.get(); }
    void CloseLeaderboardUI();

    /// Puts `entry` into `board` if it is among the best kBoardSize (a tie goes below the
    /// scores it ties with). Returns its 0-based place, or -1 if it did not make the board.
    static int Insert(std::vector<LeaderboardEntry>& board, const LeaderboardEntry& entry);
    /// Reads a boards file. False with `error` saying where and why if it is not one.
    static bool Parse(std::string_view text, Leaderboards& out, std::string& error);
    static std::string Serialize(const Leaderboards& boards);

  private:
    void EnsureLoaded();
    bool Write(std::string& error);
    std::string Path(const char* name) const;

    Engine& engine_;
    std::string defaultBoard_;
    Leaderboards boards_;
    bool loaded_ = false;
    bool keepDamaged_ = false;  // the next write first keeps the unreadable file aside
    Ref<GameObject> panel_;
    Ref<Button> close_;
};

}  // namespace sky
