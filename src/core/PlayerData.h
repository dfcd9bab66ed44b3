// PlayerData: the stored part of the player's progress, as one record of the save file.
//
// The members and their order are the file's: changing either breaks every save in the
// field and the files' compatibility with the .NET BinaryFormatter. A default record is all
// zeros and absent arrays, as a freshly made .NET object would be.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "core/DateTime.h"

namespace sky {

struct PlayerData {
    int32_t lastLevel = 0;
    int32_t totalLevelNum = 0;
    int32_t selectedChar = 0;
    int32_t coins = 0;
    int32_t highScore = 0;
    int32_t polisOutfit = 0;
    int32_t ghostOutfit = 0;
    int32_t lightOutfit = 0;
    int32_t userAge = 0;

    bool fightTutoShowed = false;
    bool jumpTutoShowed = false;
    bool firstTimeGeted = false;
    bool comeBackGeted = false;
    bool isRated = false;
    bool ageGeted = false;
    bool fxOn = false;
    bool musicOn = false;
    bool lockG = false;
    bool lockL = false;
    bool noAds = false;
    bool flyTaken = false;
    bool shieldTaken = false;
    bool coinTaken = false;
    bool coilSTaken = false;
    bool pizzaTaken = false;

    std::optional<std::vector<int32_t>> coinStars;
    std::optional<std::vector<int32_t>> policePowers;
    std::optional<std::vector<int32_t>> ghostPowers;
    std::optional<std::vector<int32_t>> lightPowers;

    std::optional<std::vector<bool>> ups;
    std::optional<std::vector<bool>> polisOuts;
    std::optional<std::vector<bool>> ghostOuts;
    std::optional<std::vector<bool>> lightOuts;

    DateTime firstOpenTime;

    friend bool operator==(const PlayerData&, const PlayerData&) = default;
};

}  // namespace sky
