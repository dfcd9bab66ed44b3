// GameManager: the one persistent holder of the player's progress and settings.
//
// Every other part reads and changes the public fields directly through the single instance
// GameManager::manager. The first manager to be created survives all scene loads; any later
// one (the main menu built again) removes itself at once, so progress is never split. On
// creation it keeps the screen awake and loads the save file; at its first activation it
// picks the level to play, applies the sound switches to the mixer and spawns the ad
// manager. The fields' first-run values come from scene data (scenes/GameManagerData.h).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/DateTime.h"
#include "core/PlayerData.h"
#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Template.h"

namespace sky {

class AudioMixer;

class GameManager : public Component {
  public:
    /// The one live manager; empty until the first manager is created, and again once its
    /// object is gone.
    static inline Ref<GameManager> manager;

    const Template* admobP = nullptr;  // the ad manager's template, spawned once
    AudioMixer* mixer = nullptr;       // exposes "musVol" and "fxVol" in decibels
    int32_t selectedLevel = 0;
    int32_t lastLevel = 0;
    int32_t totalLevelNum = 0;
    int32_t selectedChar = 0;
    int32_t coins = 0;
    int32_t highScore = 0;
    int32_t polisOutfit = 0;
    int32_t ghostOutfit = 0;
    int32_t lightOutfit = 0;
    int32_t lastMusic = 0;
    int32_t userAge = 0;
    bool firstTimeGeted = false;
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
    bool comeBackGeted = false;
    bool jumpTutoShowed = false;
    bool fightTutoShowed = false;
    std::vector<int32_t> coinStars;
    std::vector<int32_t> policePowers;
    std::vector<int32_t> ghostPowers;
    std::vector<int32_t> lightPowers;
    std::vector<bool> ups;
    std::vector<bool> polisOuts;
    std::vector<bool> ghostOuts;
    std::vector<bool> lightOuts;
    DateTime firstOpenTime;

    /// Mixer values in decibels.
    static constexpr float kStartOnDb = 1.0f;   // a switch that is on at start-up
    static constexpr float kSwitchOnDb = 3.0f;  // a switch the player turns on
    static constexpr float kOffDb = -80.0f;

    void OnCreate() override;
    void OnStart() override;

    /// Spawns a copy of admobP (nothing if there is none).
    void CreateAdMob();
    /// The music switch: sets musicOn, "musVol" to 3 dB or -80 dB, then saves.
    void IsMusicOn(bool isOn);
    /// The sound-effects switch: sets fxOn, "fxVol" to 3 dB or -80 dB, then saves.
    void IsFxOn(bool isOn);

    /// Writes the stored fields to the save file, atomically: there is a whole save file on
    /// disk at every moment. An unreadable file found by Load is first kept beside it under
    /// a fresh name. False (and a warning) if the write failed: the previous file is then
    /// left as it was. Also false, without writing, when this run does not save: another
    /// copy of the game holds the data directory, or Load found a file it could not open.
    /// The fields never change.
    bool Save();
    /// Reads the save file into the stored fields, or the newer complete file a save cut
    /// short by a crash left beside it. True if there was no file or it was read; false
    /// (one warning naming the file and the reason, every field unchanged) if it could not
    /// be read. A file that is there but cannot be opened or read (permissions, an I/O
    /// error) is not damage: it is never replaced, and this run does not save. Arrays
    /// shorter than the ones held before the load are padded with those values, so indexes
    /// the game uses stay valid.
    bool Load();

    /// The save file's path, or "" when the engine has no Storage.
    std::string SavePath() const;
    /// Why the last Load failed; empty after a good one.
    const std::string& loadError() const { return loadError_; }

  private:
    void SaveGame(PlayerData& data) const;
    void LoadGame(PlayerData& data);
    void SetMixer(const char* parameter, float decibels);
    // Takes the data directory's lock if it is free (creating the directory if `create`).
    // False, and saves off for good, if another copy of the game holds it.
    bool TakeLock(bool create);

    std::string loadError_;
    // The file found at Load could not be read: the next Save keeps it aside first.
    bool keepUnreadable_ = false;
    // Why this run does not save (empty: it does).
    std::string savesOff_;
};

}  // namespace sky
