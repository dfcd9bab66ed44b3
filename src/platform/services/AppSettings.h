// AppSettings: the values the build supplies to the game (the ad units, the leaderboard,
// the store page and the video channel), read from one settings file, "settings.json" in the
// program's assets folder (the build copies assets/settings.json there). Every value has a
// default; a missing file gives the defaults quietly, and a bad file or a bad value gives a
// clear error and the default for what was bad.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Engine.h"

namespace sky {

struct AppSettings {
    std::string bannerUnitId = "placeholder-banner-unit";
    std::string interstitialUnitId = "placeholder-interstitial-unit";
    std::string rewardedUnitId = "placeholder-rewarded-unit";
    std::string leaderboardId = "placeholder-endless-leaderboard";
    std::string storePage = "https://example.com/skyswing";
    std::string videoChannel = "https://example.com/skyswing/videos";

    /// Reads settings from `text` over the defaults. Each problem (not JSON, an unknown key,
    /// a value that is not a non-empty string) adds one line to `errors` and leaves that
    /// value at its default. Returns the settings either way.
    static AppSettings Parse(std::string_view text, std::vector<std::string>& errors);
    /// Reads the file at `path`; a missing file is no error.
    static AppSettings Load(const std::string& path, std::vector<std::string>& errors);
    /// "assets/settings.json" beside the running program, or in the working directory.
    static std::string DefaultPath();
};

/// The settings as a subsystem, where the game's services and components find them.
class SettingsStore : public Subsystem {
  public:
    explicit SettingsStore(AppSettings values) : values_(std::move(values)) {}
    const AppSettings& values() const { return values_; }

  private:
    AppSettings values_;
};

/// The engine's settings, or the defaults when it has none.
const AppSettings& SettingsOf(const Engine& engine);

}  // namespace sky
