#include "scenes/Scenes.h"

#include <memory>

#include "dev/RenderGallery.h"
#include "dev/SandboxLook.h"
#include "dev/SandboxStreet.h"
#include "platform/audio/AudioMixer.h"
#include "scenes/AdManagerTemplate.h"
#include "scenes/GameManagerData.h"
#include "scenes/SceneIndex.h"
#include "scenes/StoryScene.h"

namespace sky {

namespace {

void BuildMainMenu(Engine& engine) {
    engine.CreateObject("Main Menu");
    AddGameManager(engine);
}

}  // namespace

void RegisterScenes(Engine& engine, const StoryChoices& story) {
    if (auto* mixer = engine.GetSubsystem<AudioMixer>()) {
        mixer->Expose("musVol", 0.0f);
        mixer->Expose("fxVol", 0.0f);
    }
    DefineAdManagerTemplate(engine);
    engine.RegisterScene(kMenuScene, BuildMainMenu);
    // A level given on the command line is the first story load's; later loads (the next
    // level, a retry, a return from the menu) play the game manager's choice, as the player
    // made it.
    auto choices = std::make_shared<StoryChoices>(story);
    engine.RegisterScene(kStoryScene, [choices](Engine& e) {
        BuildStoryScene(e, *choices);
        choices->level.reset();
    });
    RenderGallery::Register(engine);
    engine.RegisterScene(kSandboxScene, [](Engine& e) {
        const SandboxLayout layout;
        BuildSandboxStreet(e, layout, SandboxLook::DressTemplates);
        SandboxLook::DressStreet(e, layout);
    });
}

}  // namespace sky
