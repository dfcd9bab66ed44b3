// One run of the game opening on the main menu, headless: the game's own scenes over a save
// folder and a level folder of the test's own, a phone-sized screen, and a local clock the
// test sets. Runs made one after another over the same folder are restarts of the app.
#pragma once

#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include <unistd.h>

#include "core/DateTime.h"
#include "core/GameManager.h"
#include "menu/City.h"
#include "menu/ComebackTimer.h"
#include "menu/Levels.h"
#include "menu/MainMenu.h"
#include "menu/Upgrades.h"
#include "platform/app/InputScript.h"
#include "platform/audio/AudioMixer.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/services/Device.h"
#include "platform/storage/Storage.h"
#include "platform/ui/Button.h"
#include "platform/ui/UiSystem.h"
#include "scenes/LevelFile.h"
#include "scenes/MenuScene.h"
#include "scenes/SceneIndex.h"
#include "scenes/Scenes.h"

namespace sky::test {

// The device with a clock the test holds: seconds since 1970 read as a local date and time.
class TestClock : public Device {
  public:
    std::time_t now = 1772355600;  // 1 March 2026, 09:00
    LocalDateTime LocalNow() const override {
        std::tm t{};
        gmtime_r(&now, &t);
        return {t.tm_year + 1900, t.tm_mon + 1, t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec};
    }
};

// Folders of this test process (ctest runs test processes side by side).
struct MenuFolders {
    std::string save, levels;
    explicit MenuFolders(const std::string& name) {
        const std::string own =
            ::testing::TempDir() + "menu-" + name + "-" + std::to_string(getpid());
        save = own + "-save";
        levels = own + "-levels";
        std::filesystem::remove_all(save);
        std::filesystem::remove_all(levels);
        std::filesystem::create_directories(levels);
        // Level 0 only, as a build whose other levels are not written yet.
        std::filesystem::copy_file(LevelFilePath(SKY_LEVELS_DIR, 0), LevelFilePath(levels, 0));
    }
    ~MenuFolders() {
        std::error_code ec;
        std::filesystem::remove_all(save, ec);
        std::filesystem::remove_all(levels, ec);
    }
};

class MenuRun {
  public:
    /// A run over `folders`, its clock at `now` (seconds since 1970).
    explicit MenuRun(const MenuFolders& folders, std::time_t now = 1772355600) {
        clock = &engine.AddSubsystem(std::make_unique<TestClock>());
        clock->now = now;
        engine.AddSubsystem(std::make_unique<AudioMixer>());
        ui = &engine.AddSubsystem(std::make_unique<UiSystem>(engine));
        ui->SetScreenSize(844, 390);
        engine.AddSubsystem(std::make_unique<Storage>(folders.save));
        StoryChoices story;
        story.levelsDir = folders.levels;
        RegisterScenes(engine, story);
    }
    ~MenuRun() {
        // The next run is a fresh start of the app.
        GameManager::manager = nullptr;
    }

    /// Opens the menu and lets its first second pass. `progress` changes what the save
    /// gave before anything in the menu has started, as earlier play would have; by default
    /// the first launch is long past and its reward paid, so the menu stays.
    void Open(const std::function<void(GameManager&)>& progress = Returning) {
        engine.LoadSceneNow(kMenuScene);
        if (progress) progress(gm());
        Frames(70);
    }
    static void Returning(GameManager& g) { g.firstTimeGeted = g.comeBackGeted = true; }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine.RunFrame(1.0f / 60.0f);
    }
    GameManager& gm() { return *GameManager::manager; }
    MainMenu& menu() { return *engine.FindObjectOfType<MainMenu>(); }

    /// The object at a script path ("Menu/Home/Play"), or a failure.
    GameObject& At(const std::string& path) {
        GameObject* o = FindControl(path);
        EXPECT_NE(o, nullptr) << path;
        return *o;
    }
    GameObject* FindControl(const std::string& path) { return sky::FindControl(engine, path); }
    bool Shown(const std::string& path) {
        GameObject* o = FindControl(path);
        return o && o->activeInHierarchy();
    }
    /// A finger's tap on the middle of a control; false if something else takes it (or it is
    /// not on screen).
    bool Tap(const std::string& path) {
        GameObject* o = FindControl(path);
        UiPlacement at;
        if (!o || !ui->Placement(*o, at)) return false;
        GameObject* hit = ui->Raycast(at.ScreenCenter());
        while (hit && hit != o) hit = hit->parent();
        if (!hit) return false;
        ui->PointerDown(1, at.ScreenCenter());
        ui->PointerUp(1, at.ScreenCenter());
        Frames(1);
        return true;
    }
    void Back() {
        clock->SetBackPressed(true);
        Frames(1);
    }

    Engine engine;
    TestClock* clock = nullptr;
    UiSystem* ui = nullptr;
};

}  // namespace sky::test
