#include "scenes/Program.h"

#include <memory>

#include "dev/AutoPlay.h"
#include "dev/RivalRecorder.h"
#include "dev/SandboxStreet.h"
#include "look/SoundBank.h"
#include "platform/audio/AudioMixer.h"
#include "platform/audio/AudioSystem.h"
#include "platform/services/Device.h"
#include "platform/storage/Storage.h"
#include "platform/ui/UiSystem.h"
#include "player/AutoSwing.h"
#include "scenes/LevelFile.h"
#include "scenes/SceneIndex.h"
#include "scenes/Scenes.h"

namespace sky {

namespace {

std::string DataDirectory(const Options& options) {
    return options.dataDir.empty() ? Storage::DefaultDataDirectory() : options.dataDir;
}

}  // namespace

void AssembleGame(Engine& engine, RunMode mode, const Options& options) {
    switch (mode) {
        case RunMode::Window:
            engine.AddSubsystem(std::make_unique<AudioMixer>());
            AddAudioSystem(engine);
            engine.AddSubsystem(std::make_unique<SoundBank>());
            engine.AddSubsystem(std::make_unique<Storage>(DataDirectory(options)));
            break;
        case RunMode::Headless:
            engine.AddSubsystem(std::make_unique<Device>());
            engine.AddSubsystem(std::make_unique<AudioMixer>());
            engine.AddSubsystem(std::make_unique<UiSystem>(engine));
            engine.AddSubsystem(std::make_unique<Storage>(DataDirectory(options)));
            break;
        case RunMode::Web:
            engine.AddSubsystem(std::make_unique<AudioMixer>());
            AddAudioSystem(engine);
            engine.AddSubsystem(std::make_unique<SoundBank>(SoundBank::MusicTiming::Later));
            break;
    }
    StoryChoices story;
    story.level = options.level;
    story.levelsDir = options.levelsDir;
    RegisterScenes(engine, story);
}

bool StartFirstScene(Engine& engine, const Options& options, std::string& error) {
    const int scene = options.sandbox ? kSandboxScene : options.scene;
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
    engine.LoadSceneNow(scene);
    if (scene == kStoryScene) {
        const auto mode = options.autoplay ? AutoPlay::Mode::Play : AutoPlay::Mode::Rhythm;
        if (!StartStoryDriver(engine, options.autoplay || options.autoswing, mode,
                              options.hold.value_or(10))) {
            error = "the story scene has no level session";
            return false;
        }
        return true;
    }
    if (options.autoplay) {
        error = "--autoplay plays a story level: give --scene 1";
        return false;
    }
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
}

}  // namespace sky
