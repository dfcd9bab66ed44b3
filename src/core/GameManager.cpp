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

// Manager to record: arrays are handed over whole.
template <class T>
void Store(T& out, const T& field) {
    out = field;
}
template <class T>
void Store(std::optional<std::vector<T>>& out, const std::vector<T>& field) {
    out = field;
}

// Record to manager. The arrays come over whole, with their stored lengths; a shorter or
// absent one is completed from what the manager held, so no index the game relies on falls
// outside.
template <class T>
void Take(T& field, T& stored) {
    field = stored;
}
template <class T>
void Take(std::vector<T>& field, std::optional<std::vector<T>>& stored) {
    std::vector<T> loaded = stored ? std::move(*stored) : std::vector<T>{};
    for (size_t i = loaded.size(); i < field.size(); ++i) loaded.push_back(field[i]);
    field = std::move(loaded);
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

bool GameManager::TakeLock(bool create) {
    Storage* storage = engine().GetSubsystem<Storage>();
    if (!storage || storage->locked()) return true;
    std::string error;
    if (storage->LockDirectory(create, error) != Storage::LockResult::Busy) return true;
    // The other copy's saves and ours would undo each other: it keeps the directory.
    savesOff_ = "the game is already running with the data directory " + storage->dataPath();
    LogWarning("The game is already running with the data directory ", storage->dataPath(),
               ": this copy plays on without saving its progress");
    return false;
}

bool GameManager::Save() {
    std::string path = SavePath();
    if (path.empty()) {
        LogWarning("Progress not saved: no data directory");
        return false;
    }
    if (savesOff_.empty()) TakeLock(true);
    if (!savesOff_.empty()) {
        LogDebug("Progress not saved: ", savesOff_);
        return false;
    }
    std::string error;
    if (keepUnreadable_) {
        // A link (or a copy) beside it: the bad file stays in place until the new one
        // replaces it, and an older kept one is never in the way.
        std::string keptAs;
        if (!Storage::KeepAside(path, std::string(SaveFile::kUnreadableName),
                                SaveFile::kKeepUnreadable, keptAs, error)) {
            LogWarning("Progress not saved: the unreadable save file could not be kept (", error,
                       ")");
            return false;
        }
        keepUnreadable_ = false;
        if (!keptAs.empty()) LogDebug("The unreadable save file is kept as ", keptAs);
    }
    PlayerData data;
    SaveGame(data);
    if (!Storage::WriteFileAtomic(path, SaveFile::Encode(data), error)) {
        LogWarning("Progress not saved: ", error);
        return false;
    }
    // Ours is in place, and no other copy writes here: what is left is from a crash.
    for (const std::string& temp : Storage::LeftoverTemporaries(path, false)) Storage::Remove(temp);
    return true;
}

bool GameManager::Load() {
    std::string path = SavePath();
    if (path.empty()) return true;
    // Only a directory that is there is locked now: loading writes nothing.
    TakeLock(false);
    std::vector<uint8_t> bytes;
    PlayerData data;
    std::string error;
    Storage::ReadFault fault{};
    bool read = Storage::ReadFile(path, bytes, error, SaveFile::kMaxFileBytes, &fault);
    if (!read && fault == Storage::ReadFault::Unavailable) {
        // Not damage: the player's progress may well be in there. Never replace it.
        loadError_ = error;
        savesOff_ = "the save file " + path + " could not be read";
        LogWarning("The save file ", path, " could not be read (", error,
                   "): playing on first-run values; it will not be overwritten, and this "
                   "run's progress will not be saved");
        return false;
    }
    bool good = read && SaveFile::Decode(bytes, data, error);
    bool missing = !read && fault == Storage::ReadFault::Missing;
    // A crash after a new file was written and before it was renamed in leaves it complete
    // beside the old one: the newest complete one holds the progress.
    std::string recoveredFrom;
    for (const std::string& temp : Storage::LeftoverTemporaries(path, good)) {
        std::vector<uint8_t> tempBytes;
        std::string ignored;
        PlayerData newer;
        if (Storage::ReadFile(temp, tempBytes, ignored, SaveFile::kMaxFileBytes) &&
            SaveFile::Decode(tempBytes, newer, ignored)) {
            data = std::move(newer);
            recoveredFrom = temp;
            break;
        }
    }
    if (!good && !missing) {
        // Damaged, not ours, too large or not a file at all: kept aside at the next save.
        keepUnreadable_ = true;
        if (recoveredFrom.empty()) {
            loadError_ = error;
            LogWarning("The save file ", path, " could not be read (", error,
                       "): playing on first-run values; it will be kept beside it as ",
                       SaveFile::kUnreadableName, " when progress is next saved");
            return false;
        }
        LogWarning("The save file ", path, " could not be read (", error,
                   "); progress recovered from ", recoveredFrom,
                   ", and the file will be kept beside it as ", SaveFile::kUnreadableName);
    } else if (!recoveredFrom.empty()) {
        LogDebug("Progress recovered from ", recoveredFrom, ", left by a save cut short");
    } else if (missing) {
        return true;
    }
    loadError_.clear();
    LoadGame(data);
    return true;
}

void GameManager::SaveGame(PlayerData& data) const {
#define SKY_STORE(name) Store(data.name, name);
    SKY_PLAYER_DATA_MEMBERS(SKY_STORE)
#undef SKY_STORE
}

void GameManager::LoadGame(PlayerData& data) {
#define SKY_TAKE(name) Take(name, data.name);
    SKY_PLAYER_DATA_MEMBERS(SKY_TAKE)
#undef SKY_TAKE
}

}  // namespace sky
