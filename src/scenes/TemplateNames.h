// Names of the game's templates (Engine::templates().Find(name)).
#pragma once

namespace sky::templates {

inline constexpr const char* kSpiderPolice = "SpiderPolice";
inline constexpr const char* kSpiderGhost = "SpiderGhost";
inline constexpr const char* kSpiderLight = "SpiderLight";
inline constexpr const char* kRivalSpider = "RivalSpider";
inline constexpr const char* kWeb = "Web";
inline constexpr const char* kWeb1 = "Web1";
inline constexpr const char* kWebAnchor = "WebAnchor";
inline constexpr const char* kWebWeight = "WebWeight";
inline constexpr const char* kAirJumpEffect = "AirJumpEffect";
inline constexpr const char* kShotEffect = "ShotEffect";
inline constexpr const char* kPortal = "Portal";
inline constexpr const char* kQuesMark = "QuesMark";

/// The player's spider template for a character index (0 or less police, 1 ghost, any
/// other light).
inline const char* SpiderFor(int selectedChar) {
    return selectedChar <= 0 ? kSpiderPolice : selectedChar == 1 ? kSpiderGhost : kSpiderLight;
}

}  // namespace sky::templates
