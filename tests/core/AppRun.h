// The game manager's tests' harness: one run of the app (an engine with the services the
// manager uses, a main menu that holds the manager, a level scene to go to and come back
// from), the record of a manager's stored fields, and a fixture that collects warnings.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/GameManager.h"
#include "core/SaveFile.h"
#include "core/TempDir.h"
#include "platform/audio/AudioMixer.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/services/Device.h"
#include "platform/storage/Storage.h"
#include "scenes/GameManagerData.h"

namespace sky::test {

// Stands in for the ad manager, which keeps itself through scene loads as the game manager does.
struct AdProbe : Component {
    void OnCreate() override { engine().MarkPersistent(gameObject()); }
};

class AppRun {
  public:
    explicit AppRun(const std::string& dataDir) {
        device = &engine.AddSubsystem(std::make_unique<Device>());
        mixer = &engine.AddSubsystem(std::make_unique<AudioMixer>());
        mixer->Expose("musVol", 0.0f);
        mixer->Expose("fxVol", 0.0f);
        engine.AddSubsystem(std::make_unique<Storage>(dataDir));
        engine.templates().Define(kAdManagerTemplate,
                                  [](GameObject& root) { root.AddComponent<AdProbe>(); });
        engine.RegisterScene(0, [](Engine& e) {
            AddGameManager(e);
            e.CreateObject("Main Menu");
        });
        engine.RegisterScene(1, [](Engine& e) { e.CreateObject("Level"); });
    }
    GameManager& Start() {
        engine.LoadSceneNow(0);
        engine.RunFrame(0.02f);
        return *GameManager::manager;
    }
    float Volume(const char* name) const {
        float db = 0;
        EXPECT_TRUE(mixer->GetFloat(name, db));
        return db;
    }
    int AdManagers() const { return static_cast<int>(engine.FindObjectsOfType<AdProbe>().size()); }

    Engine engine;
    Device* device;
    AudioMixer* mixer;
};

template <class T>
void Copy(T& out, const T& field) {
    out = field;
}
template <class T>
void Copy(std::optional<std::vector<T>>& out, const std::vector<T>& field) {
    out = field;
}

// The manager's stored fields as a record, member by member through the one list.
inline PlayerData RecordOf(const GameManager& m) {
    PlayerData d;
#define SKY_COPY(name) Copy(d.name, m.name);
    SKY_PLAYER_DATA_MEMBERS(SKY_COPY)
#undef SKY_COPY
    return d;
}

inline PlayerData FirstRun() {
    Engine engine;
    GameManager m;
    ConfigureGameManager(m, engine);
    return RecordOf(m);
}

inline PlayerData ReadSave(const std::string& path) {
    PlayerData d;
    std::string error;
    EXPECT_TRUE(SaveFile::Decode(ReadBytes(path), d, error)) << error;
    return d;
}

class GameManagerTest : public testing::Test {
  protected:
    void SetUp() override {
        SetLogSink([this](LogLevel level, const std::string& line) {
            if (level == LogLevel::Warning) warnings.push_back(line);
        });
    }
    void TearDown() override { SetLogSink({}); }
    std::string SavePath() const { return dir / "playerInfo.dat"; }

    TempDir dir;
    std::vector<std::string> warnings;
};

}  // namespace sky::test
