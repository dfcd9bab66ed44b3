// PlayerData: the stored part of the player's progress, as one record of the save file.
//
// The members and their order are the file's: changing either breaks every save in the
// field and the files' compatibility with the .NET BinaryFormatter. A default record is all
// zeros and absent arrays, as a freshly made .NET object would be.
//
// SKY_PLAYER_DATA_MEMBERS is the one list of the members, in the file's order: the file's
// layout, the game manager's save and load and their tests all walk it, so no member can be
// left out of one of them alone. X(member) is called once per member.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "core/DateTime.h"

// clang-format off
#define SKY_PLAYER_DATA_MEMBERS(X)                                                    \
    X(lastLevel) X(totalLevelNum) X(selectedChar) X(coins) X(highScore)               \
    X(polisOutfit) X(ghostOutfit) X(lightOutfit) X(userAge)                           \
    X(fightTutoShowed) X(jumpTutoShowed) X(firstTimeGeted) X(comeBackGeted)           \
    X(isRated) X(ageGeted) X(fxOn) X(musicOn) X(lockG) X(lockL) X(noAds)              \
    X(flyTaken) X(shieldTaken) X(coinTaken) X(coilSTaken) X(pizzaTaken)               \
    X(coinStars) X(policePowers) X(ghostPowers) X(lightPowers)                        \
    X(ups) X(polisOuts) X(ghostOuts) X(lightOuts)                                     \
    X(firstOpenTime)
// clang-format on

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

namespace player_data_detail {
#define SKY_COUNT_MEMBER(name) +1
inline constexpr int kListed = 0 SKY_PLAYER_DATA_MEMBERS(SKY_COUNT_MEMBER);
#undef SKY_COUNT_MEMBER
// Compiles only while PlayerData has exactly 34 members, all public.
inline void HasThe34Members(const PlayerData& d) {
    [[maybe_unused]] const auto& [a01, a02, a03, a04, a05, a06, a07, a08, a09, a10, a11, a12, a13,
                                  a14, a15, a16, a17, a18, a19, a20, a21, a22, a23, a24, a25, a26,
                                  a27, a28, a29, a30, a31, a32, a33, a34] = d;
}
}  // namespace player_data_detail
static_assert(player_data_detail::kListed == 34,
              "SKY_PLAYER_DATA_MEMBERS must list each of PlayerData's 34 members once");

}  // namespace sky
