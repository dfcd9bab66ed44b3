#include "core/GameManager.h"

#include "core/SaveFile.h"
#include "platform/audio/AudioMixer.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/services/Device.h"
#include "platform/storage/Storage.h"

namespace sky {
namespace {

template <class T>
void PadFrom(std::vector<T>& loaded, const std::vector<T>& before) {
    for (size_t i = loaded.size(); i < before.size(); ++i) loaded.push_back(before[i]);
}

template <class T>
std::vector<T> Take(std::optional<std::vector<T>>& stored) {
    return stored ? std::move(*stored) : std::vector<T>{};
}

}  // namespace

void GameManager::OnCreate() {
    if (!manager) {
        engine().MarkPersistent(gameObject());
        manager = this;
    } else {
        // A manager lives already (the main menu was loaded again): it alone serves, and
        // this one must not read or write the save.
        engine().Remove(gameObject());
        return;
    }
    if (Device* device = engine().GetSubsystem<Device>()) device->SetNeverSleep();
    Load();
}

void GameManager::OnStart() {
    // The removed duplicate still reaches its first activation before the end of the frame.
    if (manager.get() != this) return;
    selectedLevel = lastLevel;
    SetMixer("musVol", musicOn ? kStartOnDb : kOffDb);
    SetMixer("fxVol", fxOn ? kStartOnDb : kOffDb);
    CreateAdMob();
}

void GameManager::CreateAdMob() {
    if (admobP) engine().Spawn(*admobP);
}

void GameManager::IsMusicOn(bool isOn) {
    musicOn = isOn;
    SetMixer("musVol", isOn ? kSwitchOnDb : kOffDb);
    Save();
}

void GameManager::IsFxOn(bool isOn) {
    fxOn = isOn;
    SetMixer("fxVol", isOn ? kSwitchOnDb : kOffDb);
    Save();
}

void GameManager::SetMixer(const char* parameter, float decibels) {
    if (mixer) mixer->SetFloat(parameter, decibels);
}

std::string GameManager::SavePath() const {
    const Storage* storage = engine().GetSubsystem<Storage>();
    return storage ? storage->dataPath() + "/" + std::string(SaveFile::kFileName) : std::string();
}

bool GameManager::Save() {
    std::string path = SavePath();
    if (path.empty()) {
        LogWarning("Progress not saved: no data directory");
        return false;
    }
    PlayerData data;
    SaveGame(data);
    std::vector<uint8_t> bytes = SaveFile::Encode(data);
    std::string aside;
    if (keepUnreadable_) {
        const Storage* storage = engine().GetSubsystem<Storage>();
        aside = storage->dataPath() + "/" + std::string(SaveFile::kUnreadableName);
    }
    std::string error;
    if (!Storage::WriteFileAtomic(path, bytes, error, aside)) {
        LogWarning("Progress not saved: ", error);
        return false;
    }
    if (keepUnreadable_) {
        keepUnreadable_ = false;
        LogWarning("The save file could not be read (", loadError_, "); it is kept as ", aside);
    }
    return true;
}

bool GameManager::Load() {
    std::string path = SavePath();
    if (path.empty() || !Storage::Exists(path)) return true;
    std::vector<uint8_t> bytes;
    PlayerData data;
    std::string error;
    if (!Storage::ReadFile(path, bytes, error, SaveFile::kMaxFileBytes) ||
        !SaveFile::Decode(bytes, data, error)) {
        loadError_ = error;
        keepUnreadable_ = true;
        return false;
    }
    loadError_.clear();
    keepUnreadable_ = false;
    LoadGame(data);
    return true;
}

void GameManager::SaveGame(PlayerData& data) const {
    data.lastLevel = lastLevel;
    data.totalLevelNum = totalLevelNum;
    data.selectedChar = selectedChar;
    data.coins = coins;
    data.highScore = highScore;
    data.polisOutfit = polisOutfit;
    data.ghostOutfit = ghostOutfit;
    data.lightOutfit = lightOutfit;
    data.userAge = userAge;
    data.fightTutoShowed = fightTutoShowed;
    data.jumpTutoShowed = jumpTutoShowed;
    data.firstTimeGeted = firstTimeGeted;
    data.comeBackGeted = comeBackGeted;
    data.isRated = isRated;
    data.ageGeted = ageGeted;
    data.fxOn = fxOn;
    data.musicOn = musicOn;
    data.lockG = lockG;
    data.lockL = lockL;
    data.noAds = noAds;
    data.flyTaken = flyTaken;
    data.shieldTaken = shieldTaken;
    data.coinTaken = coinTaken;
    data.coilSTaken = coilSTaken;
    data.pizzaTaken = pizzaTaken;
    data.coinStars = coinStars;
    data.policePowers = policePowers;
    data.ghostPowers = ghostPowers;
    data.lightPowers = lightPowers;
    data.ups = ups;
    data.polisOuts = polisOuts;
    data.ghostOuts = ghostOuts;
    data.lightOuts = lightOuts;
    data.firstOpenTime = firstOpenTime;
}

void GameManager::LoadGame(PlayerData& data) {
    lastLevel = data.lastLevel;
    totalLevelNum = data.totalLevelNum;
    selectedChar = data.selectedChar;
    coins = data.coins;
    highScore = data.highScore;
    polisOutfit = data.polisOutfit;
    ghostOutfit = data.ghostOutfit;
    lightOutfit = data.lightOutfit;
    userAge = data.userAge;
    fightTutoShowed = data.fightTutoShowed;
    jumpTutoShowed = data.jumpTutoShowed;
    firstTimeGeted = data.firstTimeGeted;
    comeBackGeted = data.comeBackGeted;
    isRated = data.isRated;
    ageGeted = data.ageGeted;
    fxOn = data.fxOn;
    musicOn = data.musicOn;
    lockG = data.lockG;
    lockL = data.lockL;
    noAds = data.noAds;
    flyTaken = data.flyTaken;
    shieldTaken = data.shieldTaken;
    coinTaken = data.coinTaken;
    coilSTaken = data.coilSTaken;
    pizzaTaken = data.pizzaTaken;
    firstOpenTime = data.firstOpenTime;

    // The arrays come over whole, with their stored lengths; a shorter or absent one is
    // completed from what the manager held, so no index the game relies on falls outside.
    auto take = [](auto& field, auto& stored) {
        auto loaded = Take(stored);
        PadFrom(loaded, field);
        field = std::move(loaded);
    };
    take(coinStars, data.coinStars);
    take(policePowers, data.policePowers);
    take(ghostPowers, data.ghostPowers);
    take(lightPowers, data.lightPowers);
    take(ups, data.ups);
    take(polisOuts, data.polisOuts);
    take(ghostOuts, data.ghostOuts);
    take(lightOuts, data.lightOuts);
}

}  // namespace sky
