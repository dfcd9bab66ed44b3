// GamesService: the game's view of a games service with leaderboards, whichever back end
// serves it: is a player signed in, report a score with a completion callback, and show the
// service's own leaderboard screen. The local back end (LocalGamesService) keeps the boards
// on this device; a network service plugs in behind the same calls.
//
// Callbacks are delivered on the main thread, in the subsystem's input phase of a later
// frame, never inside the call that asked for them.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "platform/engine/Engine.h"
#include "platform/services/MainThreadQueue.h"

namespace sky {

class GamesService : public Subsystem {
  public:
    /// A player is signed in to the service.
    virtual bool IsAuthenticated() const = 0;
    /// The signed-in player's name ("" when nobody is).
    virtual std::string LocalUserName() const = 0;
    /// Reports `score` to the board `leaderboardId`; `onComplete(true)` once it is recorded
    /// (whether or not it made the board), false if it could not be.
    virtual void ReportScore(int64_t score, const std::string& leaderboardId,
                             std::function<void(bool success)> onComplete) = 0;
    /// Opens the service's leaderboard screen over the game (all boards, or the default one).
    virtual void ShowLeaderboardUI() = 0;

    void ProcessInput() override { callbacks_.Run(); }

  protected:
    void Post(std::function<void()> callback) { callbacks_.Post(std::move(callback)); }

  private:
    MainThreadQueue callbacks_;
};

}  // namespace sky
