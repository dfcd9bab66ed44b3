#include "dev/SandboxHud.h"

#include "look/HudLook.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiFactory.h"
#include "platform/ui/UiSystem.h"
#include "player/FlyControlBut.h"
#include "player/PowerButton.h"

namespace sky {

namespace {

const Vec4 kPanel{0.12f, 0.16f, 0.26f, 0.85f};
const Vec4 kPower{0.90f, 0.27f, 0.25f, 1.0f};
const Vec4 kJump{0.20f, 0.55f, 0.95f, 1.0f};
const Vec4 kGauge{1.0f, 0.85f, 0.1f, 1.0f};

// A round toggle: a dark disc with the icon, which the HUD shows while the switch is on, and
// the icon struck through, shown while it is off.
Image& Toggle(GameObject& parent, const char* name, const Vec2& at, UiSprite onIcon,
              UiSprite offIcon, Button*& button) {
    const float size = SandboxHudLayout::kToggleSize;
    button = &ui::CreateButton(parent, name, {1.0f, 1.0f}, at, {size, size}, kPanel, {},
                               UiSprite::Circle);
    RectTransform& offRect = ui::CreateStretched(button->gameObject(), "Off", 28.0f);
    Image& off = ui::AddImage(offRect.gameObject(), offIcon, Vec4(1.0f, 0.82f, 0.8f, 0.9f));
    off.raycastTarget = false;
    RectTransform& onRect = ui::CreateStretched(button->gameObject(), "On", 28.0f);
    Image& mark = ui::AddImage(onRect.gameObject(), onIcon, Vec4(1.0f));
    mark.raycastTarget = false;
    auto& look = button->gameObject().AddComponent<ToggleLook>();
    look.on = &mark;
    look.off = &off;
    return mark;
}

}  // namespace

void BuildSandboxHud(Engine& engine, Hud& hud) {
    GameObject& canvas = ui::CreateCanvas(engine, "HudCanvas", 10, &hud.gameObject()).gameObject();
    Ref<Hud> hudRef = &hud;

    // The power button, big and under the right thumb; its ring marks the charge gauge.
    using L = SandboxHudLayout;
    GameObject& power =
        ui::CreateRect(canvas, "PowerButton", {1.0f, 0.0f},
                       {-L::kPowerFromRight, L::kPowerFromBottom}, {L::kPowerSize, L::kPowerSize})
            .gameObject();
    Image& ring = ui::AddImage(power, UiSprite::Ring, Vec4(1.0f, 1.0f, 1.0f, 0.9f));
    RectTransform& face = ui::CreateStretched(power, "Face", L::kPowerRing);
    Image& faceImg = ui::AddImage(face.gameObject(), UiSprite::Circle, kPower);
    faceImg.raycastTarget = false;
    // The red rising back up the greyed face while a throw keeps the button shut.
    Image& refill = ui::AddImage(ui::CreateStretched(face.gameObject(), "Refill").gameObject(),
                                 UiSprite::Circle, kPower);
    refill.raycastTarget = false;
    refill.type = ImageType::Filled;
    refill.fillMethod = FillMethod::Vertical;
    refill.SetEnabled(false);
    Text& label =
        ui::AddText(ui::CreateStretched(face.gameObject(), "Text").gameObject(), "SWING",
                    L::kPowerLabelSize, Vec4(1.0f), TextAnchor::MiddleCenter, UiFontFace::Bold);
    label.raycastTarget = false;
    hud.powerButton = &power.AddComponent<PowerButton>();
    auto& look = power.AddComponent<PowerButtonLook>();
    look.button = hud.powerButton;
    look.hud = &hud;
    look.ring = &ring;
    look.face = &faceImg;
    look.refill = &refill;
    look.label = &label;
    look.faceObject = &face.gameObject();
    look.readyColor = kPower;

    // The power gauge beside it, shown while the button is held.
    Slider& gauge = ui::CreateSlider(canvas, "PowerSlider", {1.0f, 0.0f}, {-450.0f, 230.0f},
                                     {48.0f, 300.0f}, kPanel, kGauge, SliderDirection::BottomToTop);
    gauge.SetMinValue(PowerButton::kFloor);
    gauge.SetMaxValue(PowerButton::kFullCharge);
    gauge.gameObject().SetActive(false);
    hud.pSlider = &gauge;

    // The jump button under the left thumb, tinted while an air jump is ready.
    Button& jump = ui::CreateButton(canvas, "JumpButton", {0.0f, 0.0f}, {200.0f, 200.0f},
                                    {250.0f, 250.0f}, kJump, "JUMP", UiSprite::Circle);
    jump.AddListener([hudRef] {
        if (hudRef) hudRef->JumpButton();
    });
    hud.swingImg = jump.gameObject().GetComponent<Image>();
    hud.jumpBW = Vec4(0.55f, 0.6f, 0.7f, 1.0f);
    hud.jumpBR = kJump;
    hud.swingImg->color = hud.jumpBW;
    jump.gameObject().SetActive(false);
    hud.jumpB = &jump.gameObject();

    // The fly panel: up and down, held while the spider flies.
    GameObject& fly =
        ui::CreateRect(canvas, "FlyPanel", {0.0f, 0.5f}, {150.0f, 0.0f}, {220.0f, 520.0f})
            .gameObject();
    const UiSprite arrow = UiSprite::Arrow;
    for (int i = 0; i < 2; ++i) {
        Button& b = ui::CreateButton(fly, i == 0 ? "Up" : "Down", {0.5f, i == 0 ? 1.0f : 0.0f},
                                     {0.0f, i == 0 ? -110.0f : 110.0f}, {200.0f, 200.0f}, kPanel);
        RectTransform& icon = ui::CreateStretched(b.gameObject(), "Arrow", 45.0f);
        icon.gameObject().transform.SetLocalEulerAngles({0.0f, 0.0f, i == 0 ? 90.0f : -90.0f});
        ui::AddImage(icon.gameObject(), arrow, Vec4(1.0f)).raycastTarget = false;
        auto& control = b.gameObject().AddComponent<FlyControlBut>();
        control.butNum = i;
        hud.flyControl[static_cast<size_t>(i)] = &control;
    }
    // The fly-time gauge between the two arrows.
    Slider& flyTime =
        ui::CreateSlider(fly, "FlyTimeSlider", {0.5f, 0.5f}, {0.0f, 0.0f}, {44.0f, 100.0f}, kPanel,
                         Vec4(0.4f, 0.9f, 0.5f, 1.0f), SliderDirection::BottomToTop);
    hud.flyTimeSli = &flyTime;
    fly.SetActive(false);
    hud.flyPanel = &fly;

    // The start panel: shown when the spider reports, closed by its button.
    GameObject& start =
        ui::CreateRect(canvas, "StartLevel", {0.5f, 0.5f}, {0.0f, -60.0f}, {560.0f, 240.0f})
            .gameObject();
    ui::AddImage(start, UiSprite::RoundedPanel, kPanel).cornerRadius = 40.0f;
    Button& go = ui::CreateButton(start, "Start", {0.5f, 0.5f}, {0.0f, 0.0f}, {420.0f, 150.0f},
                                  Vec4(0.25f, 0.75f, 0.35f, 1.0f), "START");
    Ref<GameObject> startRef = &start;
    go.AddListener([hudRef, startRef] {
        if (startRef) startRef->SetActive(false);
        if (hudRef) hudRef->StartLevel();
    });
    start.SetActive(false);
    hud.startLevel = &start;

    // The sound and music toggles, top right.
    Button* sound = nullptr;
    Button* music = nullptr;
    hud.soundImg = &Toggle(canvas, "SoundToggle", {-L::kSoundFromRight, -L::kTogglesFromTop},
                           UiSprite::SoundOn, UiSprite::SoundOff, sound);
    hud.musicImg = &Toggle(canvas, "MusicToggle", {-L::kMusicFromRight, -L::kTogglesFromTop},
                           UiSprite::MusicOn, UiSprite::MusicOff, music);
    sound->AddListener([hudRef] {
        if (hudRef) hudRef->FxCheckBox();
    });
    music->AddListener([hudRef] {
        if (hudRef) hudRef->MusicCheckBox();
    });

    if (UiSystem* ui = engine.GetSubsystem<UiSystem>()) {
        ui->BindKey(UiKey::Space, power);
        ui->BindKey(UiKey::J, jump.gameObject());
    }
}

}  // namespace sky
