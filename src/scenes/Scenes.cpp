#include "scenes/Scenes.h"

#include <memory>

#include "dev/RenderGallery.h"
#include "dev/SandboxLook.h"
#include "dev/SandboxStreet.h"
#include "platform/audio/AudioMixer.h"
#include "scenes/AdManagerTemplate.h"
#include "scenes/EndlessScene.h"
#include "scenes/MenuScene.h"
#include "scenes/SceneIndex.h"
#include "scenes/StoryScene.h"

namespace sky {

void RegisterScenes(Engine& engine, const StoryChoices& story) {
    if (auto* mixer = engine.GetSubsystem<AudioMixer>()) {
        mixer->Expose("musVol", 0.0f);
        mixer->Expose("fxVol", 0.0f);
    }
    DefineAdManagerTemplate(engine);
    // The level the command line chose is the first one played; from then on the story
    // scene opens the game manager's choice, so NEXT goes on to the next level. The menu
    // checks the file of the level the story scene will open.
    auto firstLoad = std::make_shared<bool>(true);
    engine.RegisterScene(kMenuScene, [story, firstLoad](Engine& e) {
        StoryChoices now = story;
        if (!*firstLoad) now.level.reset();
        BuildMenuScene(e, now);
    });
    engine.RegisterScene(kStoryScene, [story, firstLoad](Engine& e) {
        StoryChoices now = story;
        if (!*firstLoad) now.level.reset();
        *firstLoad = false;
        BuildStoryScene(e, now);
    });
    engine.RegisterScene(kEndlessScene, BuildEndlessScene);
    RenderGallery::Register(engine);
    engine.RegisterScene(kSandboxScene, [](Engine& e) {
        const SandboxLayout layout;
        BuildSandboxStreet(e, layout, SandboxLook::DressTemplates);
        SandboxLook::DressStreet(e, layout);
    });
}

}  // namespace sky
