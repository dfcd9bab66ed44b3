// The services the game calls beyond the engine, assembled for a run: the settings file, the
// advertising back end and the games service.
#pragma once

#include <string>

#include "platform/engine/Engine.h"
#include "platform/services/HouseAds.h"

namespace sky {

struct ServiceOptions {
    HouseAdsSettings ads;
    /// The settings file (AppSettings::DefaultPath() when empty).
    std::string settingsPath;
};

/// Adds a SettingsStore (read from the settings file; each problem in it is logged as an
/// error and the default used), the house ads and the local games service.
void AddGameServices(Engine& engine, const ServiceOptions& options);

}  // namespace sky
