/*
 * Loads the settings, logs the problems found, then adds the settings store, the house ads and the
 * local games service to the engine in that order.
 */
#include "platform/services/GameServices.h"

#include <memory>

#include "platform/engine/Log.h"
#include "platform/services/AppSettings.h"
#include "platform/services/LocalGamesService.h"

namespace sky {

void AddGameServices(Engine& engine, const ServiceOptions& options) {
    const std::string path =
        options.settingsPath.empty() ? AppSettings::DefaultPath() : options.settingsPath;
    std::vector<std::string> errors;
    AppSettings settings = AppSettings::Load(path, errors);
    for (const std::string& e : errors) LogError("settings: ", e);
    // Copied before the move on the next line, which leaves settings unspecified; the games
    // service still needs the id.
    const std::string board = settings.leaderboardId;
    engine.AddSubsystem(std::make_unique<SettingsStore>(std::move(settings)));
    engine.AddSubsystem(std::make_unique<HouseAds>(engine, options.ads));
    engine.AddSubsystem(std::make_unique<LocalGamesService>(engine, board));
}

}  // namespace sky
