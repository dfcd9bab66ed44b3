// A few PlayerData records that cover the format's corners: all defaults with absent arrays,
// a full record with a local time, and extremes (limits, long and empty arrays, UTC time).
#pragma once

#include <limits>
#include <vector>

#include "core/PlayerData.h"

namespace sky::test {

// Builds the records anew on each call and returns them in a fixed order: fresh, full, edge.
// Callers rely on that order, as the save tests take index 1 as the full record and derive
// variants from it. A field that a block does not set keeps its PlayerData default, so an
// unassigned array stays absent.
inline std::vector<PlayerData> SampleRecords() {
    std::vector<PlayerData> out;
    out.emplace_back();  // a fresh record: zeros, absent arrays

    PlayerData full;
    full.lastLevel = 12;
    full.totalLevelNum = 33;
    full.selectedChar = 1;
    full.coins = 4250;
    full.highScore = 187345;
    full.polisOutfit = 2;
    full.ghostOutfit = 1;
    full.lightOutfit = 5;
    full.userAge = 19;
    full.fightTutoShowed = true;
    full.jumpTutoShowed = true;
    full.firstTimeGeted = true;
    full.isRated = true;
    full.fxOn = true;
    full.musicOn = true;
    full.lockL = true;
    full.flyTaken = true;
    full.coinTaken = true;
    full.pizzaTaken = true;
    full.coinStars = std::vector<int32_t>(33, 0);
    // Entries 0 to 11 cycle through 0, 1, 2 and the other 21 stay 0; the optional must hold its
    // array before this dereference.
    for (int i = 0; i < 12; ++i) (*full.coinStars)[static_cast<size_t>(i)] = i % 3;
    full.policePowers = std::vector<int32_t>{2, 1, 0, 2};
    full.ghostPowers = std::vector<int32_t>{0, 0, 1, 0};
    full.lightPowers = std::vector<int32_t>{0, 0, 0, 0};
    // The odd-boolean test overwrites element 1 with byte 7 and expects true, so keep at least two
    // elements and a false here.
    full.ups = std::vector<bool>{true, false, false, true, false, true};
    full.polisOuts = std::vector<bool>{true, true, false, true, false, false};
    full.ghostOuts = std::vector<bool>{true, false, false, false, false, false};
    full.lightOuts = std::vector<bool>{true, false, false, false, false, true};
    full.firstOpenTime = {638451255670000000, DateTime::Local};
    out.push_back(full);

    PlayerData edge;
    edge.lastLevel = std::numeric_limits<int32_t>::max();
    edge.totalLevelNum = std::numeric_limits<int32_t>::min();
    edge.selectedChar = -1;
    edge.coins = -5;
    edge.highScore = 250001;
    edge.ageGeted = true;
    edge.comeBackGeted = true;
    edge.lockG = true;
    edge.noAds = true;
    edge.shieldTaken = true;
    edge.coilSTaken = true;
    edge.coinStars = std::vector<int32_t>(1000, 2);
    // Present but empty, which must stay distinct from absent: this dumps as [], the unset
    // ghostPowers as null.
    edge.policePowers = std::vector<int32_t>{};
    edge.lightPowers = std::vector<int32_t>{1, 2};
    edge.ups = std::vector<bool>{};
    edge.ghostOuts = std::vector<bool>(40, true);
    edge.firstOpenTime = {DateTime::kMaxTicks, DateTime::Utc};
    out.push_back(edge);
    return out;
}

}  // namespace sky::test
