#include "scenes/Scenes.h"

#include "dev/RenderGallery.h"
#include "dev/SandboxLook.h"
#include "dev/SandboxStreet.h"
#include "platform/audio/AudioMixer.h"
#include "scenes/AdManagerTemplate.h"
#include "scenes/EndlessScene.h"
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
    engine.RegisterScene(kStoryScene, [story](Engine& e) { BuildStoryScene(e, story); });
    engine.RegisterScene(kEndlessScene, BuildEndlessScene);
    RenderGallery::Register(engine);
    engine.RegisterScene(kSandboxScene, [](Engine& e) {
        const SandboxLayout layout;
        BuildSandboxStreet(e, layout, SandboxLook::DressTemplates);
        SandboxLook::DressStreet(e, layout);
    });
}

}  // namespace sky
