/*
 * Puts a game manager into the state of a first run and creates the scene object that carries it.
 * AddGameManager creates the object and hands its GameManager component to ConfigureGameManager,
 * both inside one Engine::Construct call, then returns the object.
 */
#include "scenes/GameManagerData.h"

#include "menu/CustomChar.h"
#include "platform/audio/AudioMixer.h"

namespace sky {

void ConfigureGameManager(GameManager& manager, Engine& engine) {
    manager.admobP = engine.templates().Find(kAdManagerTemplate);
    manager.mixer = engine.GetSubsystem<AudioMixer>();
    manager.selectedLevel = 0;
    manager.lastLevel = 0;
    manager.totalLevelNum = kStoryLevels;
    manager.selectedChar = 0;
    manager.coins = 0;
    manager.highScore = 0;
    manager.polisOutfit = 0;
    manager.ghostOutfit = 0;
    manager.lightOutfit = 0;
    manager.lastMusic = 0;
    manager.userAge = 0;
    manager.firstTimeGeted = false;
    manager.isRated = false;
    manager.ageGeted = false;
    manager.fxOn = true;
    manager.musicOn = true;
    manager.lockG = true;
    manager.lockL = true;
    manager.noAds = false;
    manager.flyTaken = false;
    manager.shieldTaken = false;
    manager.coinTaken = false;
    manager.coilSTaken = false;
    manager.pizzaTaken = false;
    manager.comeBackGeted = false;
    manager.jumpTutoShowed = false;
    manager.fightTutoShowed = false;
    // One entry per story level, so indexes 0 to 32 are valid from the start; assign also drops
    // whatever the list held before.
    manager.coinStars.assign(kStoryLevels, 0);
    manager.policePowers.assign(4, 0);
    manager.ghostPowers.assign(4, 0);
    manager.lightPowers.assign(4, 0);
    manager.ups.assign(6, false);
    for (auto* outs : {&manager.polisOuts, &manager.ghostOuts, &manager.lightOuts}) {
        outs->assign(kOutfitsPerCharacter, false);
        (*outs)[0] = true;  // outfit 0 is owned (and worn: the outfit indexes above are 0)
    }
    manager.firstOpenTime = DateTime{};
}

GameObject& AddGameManager(Engine& engine) {
    // Built in one go, so that the fields are set before the manager's OnCreate loads over them.
    GameObject* object = nullptr;
    // The pointer is set inside the lambda, so Construct must have run it by the time it returns;
    // otherwise the return below would dereference null.
    engine.Construct([&] {
        object = &engine.CreateObject("GameManager");
        ConfigureGameManager(object->AddComponent<GameManager>(), engine);
    });
    return *object;
}

}  // namespace sky
