/*
 * Builds the in-game interface around one Hud object: controls and counters on one canvas, modal
 * panels on a second canvas above it, and two templates, the tutorial and the rating panel, for
 * spawning later. BuildGameHud runs the helpers in order; they create the pieces and store them in
 * the Hud's fields, while the buttons call back into the Hud through Refs. Two small components
 * answer animation events by method name, so the strings in the animation controllers and in
 * RegisterMethod must agree. The sandbox HUD has to come first, because later helpers fetch its
 * canvas and move some of its controls.
 */
#include "scenes/GameHud.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "core/GameManager.h"
#include "dev/SandboxHud.h"
#include "hud/TutorialSc.h"
#include "level/AudioManager.h"
#include "level/PlayManager.h"
#include "look/InterfaceColors.h"
#include "look/SoundBank.h"
#include "menu/RateUs.h"
#include "platform/anim/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/services/AppSettings.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiFactory.h"
#include "platform/ui/UiSystem.h"
#include "scenes/HudServices.h"

namespace sky {

namespace {

using L = GameHudLayout;

using namespace ui_colors;
// Shared by the modal panels and the rating panel, so that both darken the picture alike; the
// tutorial's shade is lighter, at 0.3.
const Vec4 kDim(0.0f, 0.0f, 0.0f, 0.45f);

// The Next button of the level-complete panel comes in with a short pop when the HUD's
// animation reaches "showNext".
class NextReveal : public Component {
  public:
    // The NEXT button, hidden until the reveal. With no target both the reveal and the pop do
    // nothing.
    Ref<GameObject> target;

    // The ShowNext clip in HudAnimation calls this method by its name, so renaming one side alone
    // would leave the button hidden. Setting popped_ to 0 is what starts OnUpdate's work; a second
    // call during a pop starts it over.
    NextReveal() {
        RegisterMethod("RevealNext", [this] {
            if (!target) return;
            target->SetActive(true);
            popped_ = 0.0f;
        });
    }
    void OnUpdate() override {
        if (popped_ < 0.0f || !target) return;
        // Real time: the pop plays the same whatever the game's pace.
        popped_ = std::min(kPop, popped_ + engine().time.unscaledDeltaTime);
        const float t = popped_ / kPop;
        // A straight rise from 0.6 to 1 with half a sine wave on top for the overshoot. At 0.15 s
        // t is 0.5 and the scale is 0.6 + 0.2 + 0.25 = 1.05; it peaks near 1.08 at about two
        // thirds of the way and comes back to 1.
        const float s = 0.6f + 0.4f * t + 0.25f * std::sin(t * 3.14159265f);
        target->transform.SetLocalScale(Vec3(s, s, 1.0f));
        // The min above lets the last step land exactly on kPop, so the scale is set for t = 1
        // before the pop stops. Without it a long frame could leave the button at a wrong size.
        if (popped_ >= kPop) popped_ = -1.0f;
    }

  private:
    static constexpr float kPop = 0.3f;
    // Seconds into the pop, from 0 to kPop; negative while none is running.
    float popped_ = -1.0f;
};

// The tutorial overlay's look around TutorialSc's steps: a greeting while no tip is up (the
// swing tutorial's first look), the pointer at SWING that "swing1" brings, and the quiet
// overlay that "empty" leaves once the swing tutorial is done.
class TutorialLook : public Component {
  public:
    // The intro is a child of box, so hiding box hides the greeting too, even while OnLateUpdate
    // keeps the intro itself active. The shade and the pointer hang from the tutorial's root and
    // have to be switched on their own.
    Ref<GameObject> intro, swingPointer, box, shade;
    Ref<TutorialSc> tutorial;

    TutorialLook() {
        // Called by name from the Swing1 clip in TutorialAnimation. The pointer then stays up
        // until Quiet hides it.
        RegisterMethod("PointAtSwing", [this] {
            if (swingPointer) swingPointer->SetActive(true);
        });
        // Called by name from the Empty clip. It leaves the shade alone, since OnLateUpdate sets
        // that again from selectedTuto.
        RegisterMethod("Quiet", [this] {
            if (box) box->SetActive(false);
            if (swingPointer) swingPointer->SetActive(false);
        });
    }
    // Works out the shade and the greeting afresh from TutorialSc's present state, after the
    // frame's updates, so the tutorial's steps need not report their changes here.
    void OnLateUpdate() override {
        if (!intro || !tutorial) return;
        // A tip that holds the game takes every touch but its NEXT: a control pressed
        // under a frozen game (or the pause menu's RESUME) would run it on.
        if (shade) shade->SetActive(tutorial->selectedTuto != TutorialSc::Swing);
        // The greeting gives way as soon as one tip in these seven lists is active, because tips
        // and greeting share the same place in the strip. A new list of tips must be added here as
        // well as in Tips(), or its texts would lie over the greeting.
        bool anyTip = false;
        for (auto* tips :
             {&tutorial->flyTipTexts, &tutorial->jumpTipTexts, &tutorial->swingTipTexts,
              &tutorial->pizzaTipTexts, &tutorial->shieldTipTexts, &tutorial->coilTipTexts,
              &tutorial->coinTipTexts})
            for (const Ref<GameObject>& t : *tips) anyTip = anyTip || (t && t->activeSelf());
        intro->SetActive(!anyTip);
    }
};

// Rests in Idle until "showNext" brings ShowNext, whose event at time 0 calls NextReveal. The pop
// is timed by NextReveal::kPop, not by this clip, so a change to the clip's 0.3 s does not change
// the pop.
std::shared_ptr<const AnimController> HudAnimation() {
    auto c = std::make_shared<AnimController>();
    c->name = "Hud";
    AnimLayerDef layer;
    layer.name = "Panels";
    layer.defaultState = "Idle";
    layer.states = {AnimClip{"Idle", 1.0f, true, {}},
                    AnimClip{"ShowNext", 0.3f, false, {AnimEvent{0.0f, "RevealNext"}}}};
    layer.transitions = {AnimTransition{"", "ShowNext", "showNext", 0.0f}};
    c->layers.push_back(layer);
    return c;
}

// Intro carries no event: the greeting comes from TutorialLook::OnLateUpdate. The other two states
// do their work through the events at time 0, whose names must match the methods TutorialLook
// registers.
std::shared_ptr<const AnimController> TutorialAnimation() {
    auto c = std::make_shared<AnimController>();
    c->name = "Tutorial";
    AnimLayerDef layer;
    layer.name = "Tips";
    layer.defaultState = "Intro";
    layer.states = {AnimClip{"Intro", 1.0f, true, {}},
                    AnimClip{"Swing1", 1.0f, true, {AnimEvent{0.0f, "PointAtSwing"}}},
                    AnimClip{"Empty", 1.0f, true, {AnimEvent{0.0f, "Quiet"}}}};
    layer.transitions = {AnimTransition{"", "Swing1", "swing1", 0.0f},
                         AnimTransition{"", "Empty", "empty", 0.0f}};
    c->layers.push_back(layer);
    return c;
}

// Centred, shadowed text in a rectangle of its own. It takes no touch, so a label lying on a
// button or a cover leaves the press to what is under it. Pass `out` when the text itself is
// needed later, as for a score the Hud keeps; the returned object is the label's holder.
GameObject& Label(GameObject& parent, const char* name, const Vec2& anchor, const Vec2& at,
                  const Vec2& size, std::string text, float fontSize, const Vec4& color,
                  Text** out = nullptr, UiFontFace face = UiFontFace::Bold) {
    GameObject& o = ui::CreateRect(parent, name, anchor, at, size).gameObject();
    Text& t = ui::AddText(o, std::move(text), fontSize, color, TextAnchor::MiddleCenter, face);
    t.raycastTarget = false;
    t.shadowColor = Vec4(0.0f, 0.0f, 0.0f, 0.5f);
    if (out) *out = &t;
    return o;
}

// A panel that holds the screen: a dim layer over the whole picture that takes every touch
// the panel's own buttons do not, and a box in the middle. Buttons are the panel's own
// children, placed from its middle.
GameObject& ModalPanel(GameObject& layer, const char* name, const char* title, const Vec4& tint,
                       const Vec2& box = {980.0f, 600.0f}) {
    // The box refuses touches while the dim layer keeps its default, so a press on an empty part
    // of the box is caught by the dim layer and does not reach the game's controls.
    GameObject& p = ui::CreateStretched(layer, name).gameObject();
    ui::AddImage(p, UiSprite::None, kDim);
    GameObject& b = ui::CreateRect(p, "Box", {0.5f, 0.5f}, {0.0f, 0.0f}, box).gameObject();
    Image& img = ui::AddImage(b, UiSprite::RoundedPanel, kBox);
    img.cornerRadius = 44.0f;
    img.raycastTarget = false;
    // The title hangs from the panel, not the box, but both share the same middle, so half the
    // box's height gives its top edge. For a box 600 high the title stands at 300 - 85 = 215, and
    // a taller box carries it up.
    Label(p, "Title", {0.5f, 0.5f}, {0.0f, box.y * 0.5f - 85.0f}, {box.x - 60.0f, 100.0f}, title,
          68.0f, tint);
    // Panels are built hidden; the caller stores the returned panel in the Hud so that it can be
    // shown later.
    p.SetActive(false);
    return p;
}

// Ties a button to an action on the Hud. The listener holds its own copies of the Ref and the
// action, because the press comes long after this call has returned, and it tests the Ref first,
// so a press with no Hud behind it does nothing.
Button& PanelButton(GameObject& panel, const char* name, const Vec2& at, const char* caption,
                    const Vec4& color, Ref<Hud> hud, std::function<void(Hud&)> act,
                    const Vec2& size = {360.0f, 150.0f}) {
    Button& b = ui::CreateButton(panel, name, {0.5f, 0.5f}, at, size, color, caption);
    b.AddListener([hud, act] {
        if (hud) act(*hud);
    });
    return b;
}

// Over a continue button once the attempt's continue is spent: it takes the touch, so the
// button under it cannot be pressed.
GameObject& SpentCover(GameObject& panel, const Button& under, const char* name) {
    // Copies the button's position and size, but the anchor is fixed at the panel's middle. That
    // fits buttons made by PanelButton on the same panel; one with another anchor or parent would
    // be covered in the wrong place.
    const RectTransform* r = under.gameObject().GetComponent<RectTransform>();
    GameObject& c =
        ui::CreateRect(panel, name, {0.5f, 0.5f}, r->anchoredPosition, r->sizeDelta).gameObject();
    ui::AddImage(c, UiSprite::RoundedPanel, Vec4(0.18f, 0.18f, 0.2f, 0.96f)).cornerRadius = 28.0f;
    Label(c, "Text", {0.5f, 0.5f}, {0.0f, 0.0f}, r->sizeDelta, "USED", 52.0f,
          Vec4(0.6f, 0.6f, 0.62f, 1.0f));
    c.SetActive(false);
    return c;
}

// Expects the sandbox HUD's controls to be on the canvas already, since it takes the two sound
// toggles from there.
void BuildPausePanels(Engine& engine, Hud& hud, GameObject& canvas, GameObject& layer) {
    Ref<Hud> h = &hud;
    // The pause button, top right.
    Button& pause = ui::CreateButton(canvas, "PauseButton", {1.0f, 1.0f}, {-110.0f, -110.0f},
                                     {L::kMinControl + 10.0f, L::kMinControl + 10.0f},
                                     Vec4(0.12f, 0.16f, 0.26f, 0.85f), {}, UiSprite::Circle);
    // The icon refuses touches so that a press on it still reaches the round button beneath.
    GameObject& pauseIcon = ui::CreateStretched(pause.gameObject(), "Icon", 40.0f).gameObject();
    ui::AddImage(pauseIcon, UiSprite::Pause, kWhite).raycastTarget = false;
    // Under the name settingsB the Hud holds the pause button.
    hud.settingsB = &pause.gameObject();

    GameObject& menu = ModalPanel(layer, "PauseMenu", "PAUSED", kWhite, {1100.0f, 640.0f});
    Ref<GameObject> menuRef = &menu;
    // Added after the menu exists, since the listener needs its Ref. With no menu the game is not
    // paused either, as there would be no RESUME to start it again.
    pause.AddListener([h, menuRef] {
        if (!menuRef || !h) return;
        menuRef->SetActive(true);
        h->PausePlay(0);
    });
    // Undoes the pause button's two steps: the menu is hidden here and PausePlay(1) answers the
    // PausePlay(0) given on opening.
    PanelButton(menu, "Resume", {0.0f, 40.0f}, "RESUME", kGo, h,
                [menuRef](Hud& x) {
                    if (menuRef) menuRef->SetActive(false);
                    x.PausePlay(1);
                },
                {480.0f, 160.0f});
    PanelButton(menu, "Restart", {-260.0f, -190.0f}, "RESTART", kCalm, h,
                [](Hud& x) { x.RestartButton(); });
    PanelButton(menu, "Menu", {260.0f, -190.0f}, "MENU", kQuiet, h, [](Hud& x) { x.ExitToMenu(); });
    // The sound and music toggles move into the menu, either side of RESUME.
    const char* toggles[2] = {"MusicToggle", "SoundToggle"};
    // Index 0, the music toggle, goes left and index 1, the sound toggle, goes right. RESUME is
    // 480 wide and reaches 240 from the middle, so toggles at 410 stand clear of it while they are
    // narrower than 340. A toggle that is not found is skipped.
    for (int i = 0; i < 2; ++i) {
        GameObject* t = canvas.FindChild(toggles[i]);
        if (!t) continue;
        t->SetParent(&menu, false);
        RectTransform* r = t->GetComponent<RectTransform>();
        // The toggles keep the anchor they had on the canvas until it is set here; the position
        // below counts from the panel's middle and would land elsewhere without this.
        r->SetAnchor({0.5f, 0.5f});
        r->anchoredPosition = Vec2(i == 0 ? -410.0f : 410.0f, 40.0f);
        r->sizeDelta = Vec2(L::kMinControl + 30.0f, L::kMinControl + 30.0f);
    }
    hud.pauseMenu = &menu;
    (void)engine;
}

// Builds the panels of both modes, story and endless, and hands each to its field in the Hud.
// Choosing which one to show is left to the Hud.
void BuildEndPanels(Hud& hud, GameObject& layer) {
    Ref<Hud> h = &hud;
    // The two choices of a fail panel, wide enough for CONTINUE.
    const Vec2 kChoice(400.0f, 150.0f);
    // A fall in a story level: try again, or go on from here once per attempt for an ad.
    GameObject& fail = ModalPanel(layer, "LevelFail", "OUCH!", Vec4(1.0f, 0.45f, 0.4f, 1.0f));
    Label(fail, "Hint", {0.5f, 0.5f}, {0.0f, 50.0f}, {900.0f, 80.0f},
          "Watch an ad to fly on from here, once a try", 40.0f, Vec4(0.85f, 0.88f, 0.95f, 1.0f),
          nullptr, UiFontFace::Regular);
    PanelButton(
        fail, "Retry", {-230.0f, -150.0f}, "RETRY", kGo, h, [](Hud& x) { x.StartGame(); }, kChoice);
    // The number tells the Hud which continue is asked for: 3 here in a story level, 4 on the
    // endless run's panel.
    Button& cont = PanelButton(
        fail, "Continue", {230.0f, -150.0f}, "CONTINUE", kAd, h, [](Hud& x) { x.AdsButtons(3); },
        kChoice);
    hud.levelFail = &fail;
    // Made after the button it covers, so that it lies over it, and from that button's own
    // rectangle, so that moving CONTINUE moves its cover too.
    hud.levelFailCntBDis = &SpentCover(fail, cont, "ContinueUsed");

    GameObject& next = ModalPanel(layer, "NextPanel", "LEVEL COMPLETE", kGold, {1100.0f, 660.0f});
    for (int i = 0; i < 2; ++i) {
        // The unlit star coin under each, so a missed one reads as missed.
        const Vec2 at(i ? 90.0f : -90.0f, 110.0f);
        GameObject& slot =
            ui::CreateRect(next, i ? "StarSlot2" : "StarSlot1", {0.5f, 0.5f}, at, {150.0f, 150.0f})
                .gameObject();
        ui::AddImage(slot, UiSprite::Star, Vec4(0.3f, 0.3f, 0.34f, 1.0f)).raycastTarget = false;
        // The gold star has the same place and size as its unlit slot and is made after it, so
        // showing it hides the slot completely. Only the gold ones are given to the Hud.
        GameObject& star =
            ui::CreateRect(next, i ? "StarCoin2" : "StarCoin1", {0.5f, 0.5f}, at, {150.0f, 150.0f})
                .gameObject();
        ui::AddImage(star, UiSprite::Star, kGold).raycastTarget = false;
        star.SetActive(false);
        (i ? hud.starCoin2 : hud.starCoin1) = &star;
    }
    GameObject& coin =
        ui::CreateRect(next, "CoinIcon", {0.5f, 0.5f}, {-70.0f, -30.0f}, {80.0f, 80.0f})
            .gameObject();
    ui::AddImage(coin, UiSprite::Coin, kGold).raycastTarget = false;
    Text* reward = nullptr;
    Label(next, "CoinReward", {0.5f, 0.5f}, {50.0f, -30.0f}, {180.0f, 90.0f}, "+5", 60.0f, kWhite,
          &reward);
    // The Hud gets the text itself, so the "+5" above is just what stands there until it is
    // changed.
    hud.coinRewardT = reward;
    // Three buttons 300 wide at -350, 0 and 350 leave gaps of 50 between them and end at 500
    // either side, inside the box's 550. The game-over panel uses the same row.
    PanelButton(next, "Menu", {-350.0f, -205.0f}, "MENU", kQuiet, h, [](Hud& x) { x.ExitToMenu(); },
                {300.0f, 150.0f});
    // The panel has already moved the level to play on to the next one; AGAIN plays the
    // level just finished once more.
    PanelButton(next, "Again", {0.0f, -205.0f}, "AGAIN", kCalm, h,
                [](Hud& x) {
                    // The selection must be put back before RestartButton, since the restart is
                    // meant to pick it up. If the manager or the play manager is missing, the
                    // level restarts with the selection as it stands.
                    GameManager* gm = GameManager::manager.get();
                    if (gm && x.playManager()) gm->selectedLevel = x.playManager()->levelName;
                    x.RestartButton();
                },
                {300.0f, 150.0f});
    Button& go = PanelButton(next, "Next", {350.0f, -205.0f}, "NEXT", kGo, h,
                             [](Hud& x) { x.NextLevelBut(); }, {300.0f, 150.0f});
    go.gameObject().SetActive(false);  // the "showNext" animation brings it in
    hud.nextPanel = &next;
    // This sits on the Hud's own object, beside the Animator that BuildGameHud adds there, and not
    // on the hidden button it has to wake.
    hud.gameObject().AddComponent<NextReveal>().target = &go.gameObject();

    GameObject& lose = ModalPanel(layer, "YouLose", "THE RIVAL WON", Vec4(0.6f, 0.8f, 1.0f, 1.0f));
    Label(lose, "Hint", {0.5f, 0.5f}, {0.0f, 50.0f}, {900.0f, 80.0f}, "So close! Race again?",
          44.0f, Vec4(0.85f, 0.88f, 0.95f, 1.0f), nullptr, UiFontFace::Regular);
    PanelButton(lose, "Menu", {-210.0f, -150.0f}, "MENU", kQuiet, h,
                [](Hud& x) { x.ExitToMenu(); });
    PanelButton(lose, "Retry", {210.0f, -150.0f}, "RETRY", kGo, h,
                [](Hud& x) { x.RestartButton(); });
    hud.youLoseP = &lose;

    // The endless run's fall: continue once for an ad, or end the run.
    GameObject& arcFail = ModalPanel(layer, "ArcFail", "OUCH!", Vec4(1.0f, 0.45f, 0.4f, 1.0f));
    // Turning down the continue does not leave the scene: ShowEndOver leads on to the end of the
    // run.
    PanelButton(
        arcFail, "NoThanks", {-230.0f, -150.0f}, "END RUN", kQuiet, h,
        [](Hud& x) { x.ShowEndOver(); }, kChoice);
    Button& arcCont = PanelButton(
        arcFail, "Continue", {230.0f, -150.0f}, "CONTINUE", kAd, h, [](Hud& x) { x.AdsButtons(4); },
        kChoice);
    hud.arcFail = &arcFail;
    hud.arcFailCntBDis = &SpentCover(arcFail, arcCont, "ContinueUsed");

    GameObject& over = ModalPanel(layer, "ArcOver", "GAME OVER", kGold, {1100.0f, 660.0f});
    Text* fin = nullptr;
    Text* high = nullptr;
    Label(over, "FinalScore", {0.5f, 0.5f}, {0.0f, 110.0f}, {900.0f, 90.0f}, "Score : 0", 56.0f,
          kWhite, &fin);
    Label(over, "HighScore", {0.5f, 0.5f}, {0.0f, 20.0f}, {900.0f, 80.0f}, "High Score : 0", 46.0f,
          kGold, &high, UiFontFace::Regular);
    hud.finalScoreText = fin;
    hud.highScoreT = high;
    Ref<GameObject> overRef = &over;
    PanelButton(over, "Menu", {-350.0f, -205.0f}, "MENU", kQuiet, h, [](Hud& x) { x.ExitToMenu(); },
                {300.0f, 150.0f});
    PanelButton(over, "Leaderboard", {0.0f, -205.0f}, "SCORES", kCalm, h,
                [](Hud& x) { x.ShowLeader(); }, {300.0f, 150.0f});
    // Restarts the run from within the scene's Hud, so the panel is put away first; the Ref is
    // captured because this lambda outlives the function's locals.
    PanelButton(over, "Retry", {350.0f, -205.0f}, "RETRY", kGo, h,
                [overRef](Hud& x) {
                    if (overRef) overRef->SetActive(false);
                    x.StartGame();
                },
                {300.0f, 150.0f});
    hud.arcOver = &over;
}

// The endless run's panel, top middle: score, multiplier, five progress stars and the bar
// along the street. The story levels never show it.
void BuildEndlessPanel(Hud& hud, GameObject& canvas) {
    // Hidden at the start, in both modes, until the Hud brings it up through arcPan.
    GameObject& pan =
        ui::CreateRect(canvas, "ArcPan", {0.5f, 1.0f}, {0.0f, -120.0f}, {900.0f, 200.0f})
            .gameObject();
    Text* score = nullptr;
    Text* carpan = nullptr;
    Label(pan, "Score", {0.5f, 1.0f}, {-120.0f, -45.0f}, {420.0f, 80.0f}, "0", 64.0f, kWhite,
          &score);
    Label(pan, "Carpan", {0.5f, 1.0f}, {190.0f, -45.0f}, {200.0f, 80.0f}, "x1", 56.0f, kGold,
          &carpan);
    hud.scoreText = score;
    hud.carpanText = carpan;
    // Stars go into hud.stars from left to right, so index 0 is the leftmost. Their centres run
    // from -160 to 160 in steps of 80, which leaves 16 between stars 64 wide. They start grey.
    for (int i = 0; i < 5; ++i) {
        GameObject& s =
            ui::CreateRect(pan, "Star" + std::to_string(i), {0.5f, 1.0f},
                           {-160.0f + 80.0f * static_cast<float>(i), -120.0f}, {64.0f, 64.0f})
                .gameObject();
        Image& img = ui::AddImage(s, UiSprite::Star, Vec4(0.5f, 0.5f, 0.5f, 1.0f));
        img.raycastTarget = false;
        hud.stars.emplace_back(&img);
    }
    Slider& map = ui::CreateSlider(pan, "MiniMap", {0.5f, 0.0f}, {0.0f, 10.0f}, {700.0f, 24.0f},
                                   Vec4(0.12f, 0.16f, 0.26f, 0.85f), Vec4(0.4f, 0.9f, 0.5f, 1.0f));
    hud.miniMap = &map;
    pan.SetActive(false);
    hud.arcPan = &pan;
}

void BuildInventoryAndLabel(Hud& hud, GameObject& canvas) {
    // Shields and coil springs, top left, with their counts.
    GameObject& inv =
        ui::CreateRect(canvas, "Inventory", {0.0f, 1.0f}, {210.0f, -100.0f}, {340.0f, 130.0f})
            .gameObject();
    // Makes one counter and writes its object and its text straight into the Hud fields passed by
    // reference. At -85 and 85, with a width of 160, the two stand 10 apart and fill 330 of the
    // row's 340.
    auto slot = [&](const char* name, float x, UiSprite icon, const Vec4& color,
                    Ref<GameObject>& obj, Ref<Text>& text) {
        GameObject& s =
            ui::CreateRect(inv, name, {0.5f, 0.5f}, {x, 0.0f}, {160.0f, 120.0f}).gameObject();
        ui::AddImage(s, UiSprite::RoundedPanel, color).cornerRadius = 30.0f;
        GameObject& i =
            ui::CreateRect(s, "Icon", {0.0f, 0.5f}, {45.0f, 0.0f}, {60.0f, 60.0f}).gameObject();
        ui::AddImage(i, icon, kWhite).raycastTarget = false;
        Text* t = nullptr;
        Label(s, "Count", {1.0f, 0.5f}, {-45.0f, 0.0f}, {80.0f, 100.0f}, "0", 56.0f, kWhite, &t);
        text = t;
        obj = &s;
        // Both this slot and the row around it start hidden, so a count is seen once the two have
        // been switched on.
        s.SetActive(false);
    };
    slot("Shields", -85.0f, UiSprite::Heart, Vec4(0.2f, 0.55f, 0.9f, 0.92f), hud.shieldP,
         hud.shieldT);
    slot("Coils", 85.0f, UiSprite::Ring, Vec4(0.2f, 0.7f, 0.35f, 0.92f), hud.coilP, hud.coilT);
    inv.SetActive(false);
    hud.inv = &inv;

    Text* level = nullptr;
    Label(canvas, "LevelText", {0.5f, 1.0f}, {0.0f, -70.0f}, {500.0f, 90.0f}, "", 52.0f, kWhite,
          &level);
    // Left empty here; the text is filled in later through the Hud.
    hud.levelText = level;
}

// The tips, short and naming the control on screen they speak of.
struct TipSet {
    // Points at a list inside TutorialSc rather than at a list of its own, which lets one loop in
    // DefineTutorial fill all seven lists.
    std::vector<Ref<GameObject>> TutorialSc::*tips;
    const char* name;
    std::vector<const char*> texts;
};

// Built on the first call and kept for the program's life. The order of the texts within a set
// becomes the order of that list in TutorialSc, so moving a line here changes the sequence of the
// steps.
const std::vector<TipSet>& Tips() {
    static const std::vector<TipSet> tips = {
        {&TutorialSc::swingTipTexts,
         "Swing",
         {"Hold SWING, bottom right, to charge a throw.",
          "Let go of SWING to shoot a web at the rooftops.",
          "You let go at the top of the swing: throw again!", "Grab the coins on the way.",
          "Keep swinging and don't drop to the street!"}},
        {&TutorialSc::flyTipTexts,
         "Fly",
         {"A fly capsule! Now you can fly.", "Hold the UP arrow, left, to climb.",
          "Hold the DOWN arrow to dive.", "The green bar shows the flight left."}},
        {&TutorialSc::coinTipTexts,
         "Coin",
         {"A coin! Grab all you can.", "Finish a level for coins, more with fewer falls.",
          "Spend coins in the shop on powers and outfits."}},
        {&TutorialSc::shieldTipTexts,
         "Shield",
         {"A shield! It shows top left.", "The number beside it counts the shields you hold."}},
        {&TutorialSc::coilTipTexts,
         "Coil",
         {"A coil spring! It shows top left.", "Hit a hazard and the spring bounces you off."}},
        {&TutorialSc::pizzaTipTexts,
         "Pizza",
         {"A pizza! Tasty.", "Each pizza adds 1 to your score multiplier.",
          "The multiplier is the x number at the top."}},
        {&TutorialSc::jumpTipTexts,
         "Jump",
         {"This is JUMP, bottom left.", "Tap JUMP in the air for one extra jump."}},
    };
    return tips;
}

void DefineTutorial(Engine& engine) {
    // The body runs when the template is built into a root, not now, so it captures nothing from
    // this function and finds all it needs through root.
    engine.templates().Define(kTutorialTemplate, [](GameObject& root) {
        root.AddComponent<RectTransform>().Stretch();
        Canvas& canvas = root.AddComponent<Canvas>();
        canvas.sortOrder = L::kTutorialOrder;
        // Animator and TutorialLook share the root, where the clips' events look for PointAtSwing
        // and Quiet.
        auto& anim = root.AddComponent<Animator>();
        anim.controller = TutorialAnimation();
        auto& tuto = root.AddComponent<TutorialSc>();
        auto& look = root.AddComponent<TutorialLook>();
        look.tutorial = &tuto;

        GameObject& shade = ui::CreateStretched(root, "Shade").gameObject();
        ui::AddImage(shade, UiSprite::None, Vec4(0.0f, 0.0f, 0.0f, 0.3f));
        // Starts off; TutorialLook turns it on when the selected tutorial is another than Swing,
        // so the swing lesson leaves the play controls free.
        shade.SetActive(false);
        look.shade = &shade;

        // The tip strip across the top, clear of the pause button and the thumbs.
        GameObject& box =
            ui::CreateRect(root, "TipBox", {0.5f, 1.0f}, {-60.0f, -255.0f}, {1380.0f, 230.0f})
                .gameObject();
        Image& back = ui::AddImage(box, UiSprite::RoundedPanel, Vec4(0.1f, 0.12f, 0.2f, 0.94f));
        back.cornerRadius = 44.0f;
        // With the strip itself refusing touches, a press beside NEXT goes on to the shade when
        // that is up, and otherwise to the game.
        back.raycastTarget = false;
        look.box = &box;

        // The presenter: a friendly face at the strip's left end.
        GameObject& mary =
            ui::CreateRect(box, "Presenter", {0.0f, 0.5f}, {120.0f, 0.0f}, {170.0f, 170.0f})
                .gameObject();
        ui::AddImage(mary, UiSprite::Circle, Vec4(0.95f, 0.45f, 0.55f, 1.0f)).raycastTarget = false;
        GameObject& face = ui::CreateStretched(mary, "Face", 42.0f).gameObject();
        ui::AddImage(face, UiSprite::Heart, kWhite).raycastTarget = false;
        tuto.maryP = &mary;

        // Measured from the middle of a strip 1380 wide, the text runs from -430 to 390. The
        // presenter ends at -485 and NEXT begins at 420, so a wider text would run under one of
        // them.
        const Vec2 textAt(-20.0f, 0.0f), textSize(820.0f, 200.0f);
        auto tipText = [&](GameObject& parent, const std::string& name,
                           const char* text) -> GameObject& {
            GameObject& t =
                ui::CreateRect(parent, name, {0.5f, 0.5f}, textAt, textSize).gameObject();
            Text& tx =
                ui::AddText(t, text, 50.0f, kWhite, TextAnchor::MiddleCenter, UiFontFace::Bold);
            tx.wrap = true;
            tx.raycastTarget = false;
            return t;
        };
        // The greeting is the one text left active at the start; the tips made below are switched
        // off one by one.
        look.intro = &tipText(box, "Intro", "Hi! Swing along and I'll show you how.");
        for (const TipSet& set : Tips()) {
            for (size_t i = 0; i < set.texts.size(); ++i) {
                // Names join the set and the index, as in "SwingTip0". The tips lie on top of one
                // another, so no more than one should be active at a time.
                GameObject& t =
                    tipText(box, std::string(set.name) + "Tip" + std::to_string(i), set.texts[i]);
                t.SetActive(false);
                (tuto.*set.tips).emplace_back(&t);
            }
        }

        Button& next = ui::CreateButton(box, "Next", {1.0f, 0.5f}, {-150.0f, 0.0f},
                                        {240.0f, 150.0f}, kGo, "NEXT");
        Ref<TutorialSc> tRef = &tuto;
        next.AddListener([tRef] {
            if (tRef) tRef->NextBClick();
        });

        // The pointer at the jump button (bottom left) and the one at SWING (bottom right).
        GameObject& jumpPtr =
            ui::CreateRect(root, "JumpPointer", {0.0f, 0.0f}, {200.0f, 420.0f}, {140.0f, 140.0f})
                .gameObject();
        jumpPtr.transform.SetLocalEulerAngles({0.0f, 0.0f, -90.0f});
        ui::AddImage(jumpPtr, UiSprite::Arrow, kGold).raycastTarget = false;
        jumpPtr.SetActive(false);
        // The two pointers have different owners: the jump pointer is given to TutorialSc, the
        // SWING pointer to TutorialLook, which shows and hides it from the animation events.
        tuto.jumpTutoTri = &jumpPtr;
        GameObject& swingPtr =
            ui::CreateRect(root, "SwingPointer", {1.0f, 0.0f}, {-230.0f, 500.0f}, {140.0f, 140.0f})
                .gameObject();
        swingPtr.transform.SetLocalEulerAngles({0.0f, 0.0f, -90.0f});
        ui::AddImage(swingPtr, UiSprite::Arrow, kGold).raycastTarget = false;
        swingPtr.SetActive(false);
        look.swingPointer = &swingPtr;
    });
}

// Asked for after the third level until the player has rated.
void DefineRatePanel(Engine& engine) {
    engine.templates().Define(kRatePanelTemplate, [](GameObject& root) {
        root.AddComponent<RectTransform>().Stretch();
        root.AddComponent<Canvas>().sortOrder = L::kRateOrder;
        GameObject& p = ui::CreateStretched(root, "Rate").gameObject();
        ui::AddImage(p, UiSprite::None, kDim);
        GameObject& b =
            ui::CreateRect(p, "Box", {0.5f, 0.5f}, {0.0f, 0.0f}, {980.0f, 520.0f}).gameObject();
        ui::AddImage(b, UiSprite::RoundedPanel, kBox).cornerRadius = 44.0f;
        Label(p, "Title", {0.5f, 0.5f}, {0.0f, 150.0f}, {900.0f, 100.0f}, "ENJOYING THE GAME?",
              60.0f, kGold);
        Label(p, "Hint", {0.5f, 0.5f}, {0.0f, 50.0f}, {900.0f, 80.0f}, "A rating helps a lot!",
              44.0f, kWhite, nullptr, UiFontFace::Regular);
        // Each answer removes this whole root, with canvas, dim layer and RateUs, so a later
        // request needs a fresh spawn of the template.
        Ref<GameObject> self = &root;
        // The answers are the menu's RateUs: each is saved, and RATE opens the store page.
        auto& answers = root.AddComponent<RateUs>();
        // Set while the panel is being built, so the address is in place before RATE can be
        // pressed.
        answers.storePage = SettingsOf(root.engine()).storePage;
        Ref<RateUs> a = &answers;
        // Three answers: never ask again, ask again later, rate now.
        Button& never = ui::CreateButton(p, "NoThanks", {0.5f, 0.5f}, {-320.0f, -130.0f},
                                         {290.0f, 150.0f}, kQuiet, "NO THANKS");
        // The answer is given before the root is removed, because RateUs lives on that root; the
        // other order could lose the answer. LATER and RATE keep the same order, with codes 1 and
        // 2.
        never.AddListener([self, a] {
            if (a) a->RateButtons(0);
            if (self) self->engine().Remove(*self);
        });
        Button& later = ui::CreateButton(p, "Later", {0.5f, 0.5f}, {0.0f, -130.0f},
                                         {290.0f, 150.0f}, kQuiet, "LATER");
        later.AddListener([self, a] {
            if (a) a->RateButtons(1);
            if (self) self->engine().Remove(*self);
        });
        Button& rate = ui::CreateButton(p, "Rate", {0.5f, 0.5f}, {320.0f, -130.0f},
                                        {290.0f, 150.0f}, kGo, "RATE");
        // One caption size for the three, small enough for the longest.
        for (Button* b : {&never, &later, &rate})
            if (GameObject* t = b->gameObject().FindChild("Text"))
                if (auto* caption = t->GetComponent<Text>()) caption->fontSize = 40.0f;
        // Same steps as the other two answers; 2 is the code that leads to the store.
        rate.AddListener([self, a] {
            if (a) a->RateButtons(2);
            if (self) self->engine().Remove(*self);
        });
    });
}

}  // namespace

// Builds the HUD for either mode. The endless scene sets isEndless after this returns, so nothing
// in here can depend on it; that is why both modes' panels are made.
Hud& BuildGameHud(Engine& engine) {
    DefineTutorial(engine);
    DefineRatePanel(engine);

    GameObject& hudObj = engine.CreateObject("Hud");
    auto& fx = hudObj.AddComponent<AudioSource>();
    auto& sounds = hudObj.AddComponent<AudioManager>();
    sounds.audioSource = &fx;
    sounds.clips = SoundEffects(engine);
    hudObj.AddComponent<Animator>().controller = HudAnimation();
    Hud& hud = hudObj.AddComponent<Hud>();
    // Find can give these templates because the two Define calls above have already run.
    hud.tutoPrefab = engine.templates().Find(kTutorialTemplate);
    hud.rateUsPAndroid = engine.templates().Find(kRatePanelTemplate);
    BuildSandboxHud(engine, hud);

    // BuildSandboxHud must have made a child called HudCanvas by now: the result is used without a
    // test, and the helpers below put their pieces on it.
    GameObject& canvas = *hudObj.FindChild("HudCanvas");
    // The fly panel sits above the jump button's reach so the two never share a thumb spot.
    if (GameObject* fly = canvas.FindChild("FlyPanel"))
        fly->GetComponent<RectTransform>()->anchoredPosition = Vec2(150.0f, 90.0f);

    BuildInventoryAndLabel(hud, canvas);
    BuildEndlessPanel(hud, canvas);
    // The panels draw on a layer of their own, above every control of play.
    GameObject& layer = ui::CreateCanvas(engine, "HudPanels", L::kPanelOrder, &hudObj).gameObject();
    BuildPausePanels(engine, hud, canvas, layer);
    BuildEndPanels(hud, layer);
    // Comes last, when the Hud's panels, texts and buttons are in place for the services to use.
    ConnectHudServices(engine, hud);
    return hud;
}

}  // namespace sky
