#include "scenes/Program.h"

#include <memory>
#include <vector>

#include "core/GameManager.h"
#include "dev/AdPreview.h"
#include "dev/AutoPlay.h"
#include "dev/EndlessRecorder.h"
#include "dev/RivalRecorder.h"
#include "dev/SandboxStreet.h"
#include "hud/Hud.h"
#include "look/SoundBank.h"
#include "menu/ComebackTimer.h"
#include "menu/MainMenu.h"
#include "platform/app/AppServices.h"
#include "platform/app/InputScript.h"
#include "platform/audio/AudioMixer.h"
#ifndef SKY_HEADLESS_PROGRAM
#include "platform/audio/AudioSystem.h"
#endif
#include "platform/services/Device.h"
#include "platform/storage/Storage.h"
#include "platform/ui/UiSystem.h"
#include "player/AutoSwing.h"
#include "scenes/LevelFile.h"
#include "scenes/SceneIndex.h"
#include "scenes/Scenes.h"

namespace sky {

namespace {

// The sound device's back end; true when what it plays is heard (a real driver, not SDL's
// dummy one). A program built to run headless only (the level tools) has none, so that no
// SDL library is loaded into it: it would play a window's run silently.
bool AddAudioDevice([[maybe_unused]] Engine& engine) {
#ifndef SKY_HEADLESS_PROGRAM
    const AudioSystem& audio = AddAudioSystem(engine);
    return audio.open() && audio.driver() != "dummy";
#else
    return false;
#endif
}

std::string DataDirectory(const Options& options) {
    return options.dataDir.empty() ? Storage::DefaultDataDirectory() : options.dataDir;
}

// The progress as the run found it, so that the summary can name what the run changed.
class RunProgress : public Subsystem {
  public:
    struct Figures {
        int64_t lastLevel = 0, selectedLevel = 0, coins = 0, highScore = 0;
        std::vector<int32_t> coinStars;
        bool flyTaken = false, coinTaken = false, coilSTaken = false, pizzaTaken = false,
             jumpTutoShowed = false;
    };
    static Figures Of(const GameManager& gm) {
        return {gm.lastLevel, gm.selectedLevel, gm.coins,      gm.highScore,  gm.coinStars,
                gm.flyTaken,  gm.coinTaken,     gm.coilSTaken, gm.pizzaTaken, gm.jumpTutoShowed};
    }
    Figures start;
};

// Input scripts and recordings: the script's file is read before the first scene opens,
// the recorder hooks the interface once it is there.
bool StartInput(Engine& engine, const Options& options, std::string& error) {
    if (auto* script = engine.GetSubsystem<InputScript>()) {
        if (!script->Load(options.input, error)) return false;
        script->panelShown = [&engine] {
            if (Hud* hud = engine.FindObjectOfType<Hud>()) return hud->PanelShown();
            const MainMenu* menu = engine.FindObjectOfType<MainMenu>();
            return menu ? menu->PanelShown() : std::string();
        };
    }
    if (!options.record.empty()) {
        UiSystem* ui = engine.GetSubsystem<UiSystem>();
        if (!ui) {
            error = "this run has no interface to record";
            return false;
        }
        auto& recorder = engine.AddSubsystem(std::make_unique<InputRecorder>());
        if (!recorder.Open(engine, options.record, error)) return false;
        recorder.Attach(*ui);
    }
    return true;
}

void AddProgressFigures(Engine& engine, RunSummary& summary) {
    const RunProgress* progress = engine.GetSubsystem<RunProgress>();
    const GameManager* gm = GameManager::manager.get();
    if (Hud* hud = engine.FindObjectOfType<Hud>()) {
        const std::string panel = hud->PanelShown();
        summary.Add("panel", panel.empty() ? std::string("none") : panel);
    } else if (const MainMenu* menu = engine.FindObjectOfType<MainMenu>()) {
        summary.Add("panel", menu->PanelShown());
        if (const ComebackTimer* timer = engine.FindObjectOfType<ComebackTimer>()) {
            // Whether the countdown is up (on the home screen), wherever the player is now.
            const bool shown = timer->comeBackTimerPanel && timer->comeBackTimerPanel->activeSelf();
            summary.Add("comeBackTimer", std::string(shown ? "shown" : "hidden"));
        }
    }
    if (!progress || !gm) return;
    const RunProgress::Figures& a = progress->start;
    const RunProgress::Figures b = RunProgress::Of(*gm);
    auto num = [&](const char* key, int64_t was, int64_t now) {
        if (was != now) summary.Add(key, now);
    };
    num("lastLevel", a.lastLevel, b.lastLevel);
    num("selectedLevel", a.selectedLevel, b.selectedLevel);
    num("coins", a.coins, b.coins);
    if (a.coins != b.coins) summary.Add("coinsChange", b.coins - a.coins);
    num("highScore", a.highScore, b.highScore);
    for (size_t i = 0; i < b.coinStars.size(); ++i) {
        const int32_t was = i < a.coinStars.size() ? a.coinStars[i] : 0;
        if (was != b.coinStars[i])
            summary.Add("coinStars[" + std::to_string(i) + "]",
                        static_cast<int64_t>(b.coinStars[i]));
    }
    auto flag = [&](const char* key, bool was, bool now) {
        if (was != now) summary.Add(key, now);
    };
    flag("flyTaken", a.flyTaken, b.flyTaken);
    flag("coinTaken", a.coinTaken, b.coinTaken);
    flag("coilSTaken", a.coilSTaken, b.coilSTaken);
    flag("pizzaTaken", a.pizzaTaken, b.pizzaTaken);
    flag("jumpTutoShowed", a.jumpTutoShowed, b.jumpTutoShowed);
}

}  // namespace

void AssembleGame(Engine& engine, RunMode mode, const Options& options) {
    // Ahead of the interface, so that a script's events reach it in the frame they are due.
    if (!options.input.empty()) engine.AddSubsystem(std::make_unique<InputScript>(engine));
    switch (mode) {
        case RunMode::Window: {
            engine.AddSubsystem(std::make_unique<AudioMixer>());
            // The music is made beside the first frames; a track starts once it is filled.
            // With nothing to hear it on (no sound device: the dummy driver) it is never made:
            // a few hundred milliseconds of start-up and some tens of megabytes nobody uses.
            const auto music = AddAudioDevice(engine) ? SoundBank::MusicTiming::Background
                                                      : SoundBank::MusicTiming::Later;
            engine.AddSubsystem(std::make_unique<SoundBank>(music));
            engine.AddSubsystem(std::make_unique<Storage>(DataDirectory(options)));
            break;
        }
        case RunMode::Headless:
            engine.AddSubsystem(std::make_unique<Device>());
            engine.AddSubsystem(std::make_unique<AudioMixer>());
            engine.AddSubsystem(std::make_unique<UiSystem>(engine));
            engine.AddSubsystem(std::make_unique<Storage>(DataDirectory(options)));
            break;
        case RunMode::Web:
            engine.AddSubsystem(std::make_unique<AudioMixer>());
            AddAudioDevice(engine);
            // The page makes the effects in a step of its own, the music after the frames.
            engine.AddSubsystem(std::make_unique<SoundBank>(SoundBank::MusicTiming::Later, true));
            break;
    }
    AddAppServices(engine, options);
    StoryChoices story;
    story.level = options.level;
    story.levelsDir = options.levelsDir;
    RegisterScenes(engine, story);
}

bool StartFirstScene(Engine& engine, const Options& options, std::string& error) {
    const int scene = options.sandbox ? kSandboxScene : options.scene;
    if (Device* device = engine.GetSubsystem<Device>()) device->SetClockOffset(options.clockOffset);
    if (!engine.HasScene(scene)) {
        error = "there is no scene " + std::to_string(scene);
        return false;
    }
    // A story level's file is read before its scene opens, so that every fault in it is
    // reported and the run stops instead of playing an empty street.
    if (scene == kStoryScene) {
        StoryChoices story;
        story.level = options.level;
        const std::string dir =
            options.levelsDir.empty() ? DefaultLevelDirectory() : options.levelsDir;
        const LevelRead read = ReadLevelFile(LevelFilePath(dir, StoryLevelToPlay(story)));
        if (!read.level) {
            error.clear();
            for (const std::string& fault : read.errors)
                error += (error.empty() ? "" : "\n") + fault;
            return false;
        }
    }
    if (!StartInput(engine, options, error)) return false;
    engine.LoadSceneNow(scene);
    StartAdPreview(engine, options.showAd, options.showLeaderboard);
    if (GameManager* gm = GameManager::manager.get())
        engine.AddSubsystem(std::make_unique<RunProgress>()).start = RunProgress::Of(*gm);
    if (scene == kStoryScene) {
        const auto mode = options.autoplay ? AutoPlay::Mode::Play : AutoPlay::Mode::Rhythm;
        if (!StartStoryDriver(engine, options.autoplay || options.autoswing, mode,
                              options.hold.value_or(10))) {
            error = "the story scene has no level session";
            return false;
        }
        return true;
    }
    if (scene == kEndlessScene) {
        if (!StartEndlessRecorder(engine)) {
            error = "the endless scene has no run";
            return false;
        }
        if (options.autoplay || options.autoswing) {
            auto& player = engine.CreateObject("EndlessPlayer").AddComponent<AutoPlay>();
            player.mode = options.autoplay ? AutoPlay::Mode::Play : AutoPlay::Mode::Rhythm;
            player.holdFrames = options.hold.value_or(10);
        }
        return true;
    }
    if (options.autoplay) {
        error = "--autoplay plays a story level or the endless run: give --scene 1 or 2";
        return false;
    }
    // A sandbox played by hand or by an input script is recorded for the summary too.
    if (scene == kSandboxScene && !options.autoswing) RecordSandbox(engine);
    if (options.autoswing) {
        if (!StartAutoSwing(engine)) {
            error = "scene " + std::to_string(scene) + " has no spider to swing";
            return false;
        }
        if (options.hold)
            if (auto* driver = engine.FindObjectOfType<AutoSwing>())
                driver->holdFrames = *options.hold;
    }
    return true;
}

void AddRunFigures(Engine& engine, const Options& options, RunSummary& summary) {
    summary.Add("seed", static_cast<int64_t>(options.seed));
    AddSandboxSummary(engine, summary);
    AddStorySummary(engine, summary);
    AddRivalSummary(engine, summary);
    AddEndlessSummary(engine, summary);
    AddAdSummary(engine, summary);
    AddProgressFigures(engine, summary);
}

const std::string* InputFailure(const Engine& engine) {
    const InputScript* script = engine.GetSubsystem<InputScript>();
    return script && !script->failure().empty() ? &script->failure() : nullptr;
}

}  // namespace sky
