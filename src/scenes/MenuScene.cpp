/*
 * Builds the whole main menu in code: backdrop, spider, home screen, city choice, level carousels,
 * shop and the panels above them. The builders create the widgets and store references to them in
 * MainMenu, Levels, City, Upgrades and ComebackTimer, and button listeners pass taps on to those
 * components. Screens are shown and hidden through one shared Screens record, which the listeners
 * read at the moment of a tap. BuildMenuScene fixes the order: outfits are filled before the
 * spider and shop read them, and the cities are built before the carousels that add to their
 * Levels. Along the way the builders gather the closing buttons in one list, panels ahead of
 * screens, and the menu receives it at the end.
 */
#include "scenes/MenuScene.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ads/AdMobAds.h"
#include "core/GameManager.h"
#include "level/AudioManager.h"
#include "look/AnimatorPose.h"
#include "look/InterfaceColors.h"
#include "look/SoundBank.h"
#include "look/SpiderFigure.h"
#include "look/SpiderOutfits.h"
#include "look/StreetLook.h"
#include "menu/City.h"
#include "menu/ComebackTimer.h"
#include "menu/CustomButtons.h"
#include "menu/CustomChar.h"
#include "menu/Levels.h"
#include "menu/MainMenu.h"
#include "menu/MainSpider.h"
#include "menu/Upgrades.h"
#include "platform/anim/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/Log.h"
#include "platform/render/Camera.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "platform/services/AppSettings.h"
#include "platform/ui/UiFactory.h"
#include "scenes/GameHud.h"
#include "scenes/GameManagerData.h"
#include "scenes/LevelFile.h"
#include "scenes/SceneIndex.h"

namespace sky {

namespace {

constexpr float kMin = GameHudLayout::kMinControl;
// The panels' canvas takes the higher order, so notices lie above every menu screen.
constexpr int kMenuOrder = 10, kPanelOrder = 20;

using namespace ui_colors;
const Vec4 kMenuDim(0.0f, 0.0f, 0.0f, 0.55f);
const Vec4 kPurple(0.55f, 0.35f, 0.85f, 1.0f);
const Vec4 kSky(StreetLook::kSky[0], StreetLook::kSky[1], StreetLook::kSky[2], StreetLook::kSky[3]);
// The cities' colours, after the story's day, night and evening skies.
const Vec4 kCityColors[4] = {Vec4(0.25f, 0.6f, 0.9f, 1.0f), Vec4(0.3f, 0.25f, 0.6f, 1.0f),
                             Vec4(0.9f, 0.5f, 0.35f, 1.0f), Vec4(0.55f, 0.35f, 0.85f, 1.0f)};
// Zero-based index of each city's first level. Each entry is the sum of the counts before it (0,
// 9, 9 + 14 = 23), and the last city ends at 23 + 10 = 33 levels, so the two tables and the level
// hints on the city cards must change together.
constexpr int kCityFirst[3] = {0, 9, 23};
constexpr int kCityCount[3] = {9, 14, 10};

// The index 0 to 3 means the same power in the names, the short names, the ranges and the shop's
// slider lists.
const char* kPowerNames[4] = {"SWING POWER", "WEB ANGLE", "FLY TIME", "FLY SPEED"};
const char* kPowerShort[4] = {"SWING", "ANGLE", "FLY TIME", "FLY SPEED"};
// Slider ranges: every character's figures fit, the weakest level a short bar.
const float kPowerRange[4][2] = {{0.7f, 1.7f}, {42.0f, 56.0f}, {1.5f, 10.5f}, {0.6f, 1.25f}};
const char* kCharNames[3] = {"POLICE", "GHOST", "LIGHT"};
// Object names, in the same character order as the captions; the outfit pages are named from them
// too, as in "PoliceOutfits".
const char* kCharObjects[3] = {"Police", "Ghost", "Light"};
// One row per character, one column per outfit. The first outfit of each costs nothing.
const int kOutfitPrice[3][6] = {
    {0, 20, 40, 60, 80, 100}, {0, 30, 60, 90, 120, 150}, {0, 50, 100, 150, 200, 250}};
// The position in this list is the number passed to BuyUp and the index into the shop's price
// table, so the names, hints and prices must keep one order.
const char* kBoosterNames[6] = {"SHIELD START", "SPRING START", "COIN RUSH",
                                "FLY BONUS",    "PIZZA PARTY",  "SHORT STRETCH"};
const char* kBoosterHints[6] = {
    "A shield at the start of every level",     "A coil spring at the start of every level",
    "One more coin in every endless stretch",   "A coin for every fly capsule you take",
    "Two more pizzas in every endless stretch", "Endless stretches ask two fewer takes"};

// The struck-through icon of a toggle shows only while its "on" icon is hidden.
class MenuToggleLook : public Component {
  public:
    Ref<GameObject> on, off;
    // Only the "on" icon is switched from outside; this copies the opposite state to the other
    // one. Running late in the frame lets it pick up a change made by an update of the same frame.
    void OnLateUpdate() override {
        if (on && off) off->SetActive(!on->activeSelf());
    }
};

// Shows its lock while the endless run is still closed (every story level not yet won).
class EndlessLockLook : public Component {
  public:
    Ref<GameObject> lock;
    void OnLateUpdate() override {
        const GameManager* gm = GameManager::manager.get();
        // Levels are counted from 0, so 32 is the last of the 33 story levels: the lock still
        // shows at 32 and goes at 33. Without a game manager it is left as it was.
        if (lock && gm) lock->SetActive(gm->lastLevel <= 32);
    }
};

// Shows the player's coins wherever the menu puts a counter.
class CoinLabel : public Component {
  public:
    Ref<Text> text;
    // The count is read afresh each frame, so a purchase or reward needs no call here. Until a
    // game manager exists the label keeps the text it was built with.
    void OnUpdate() override {
        const GameManager* gm = GameManager::manager.get();
        if (text && gm) text->text = std::to_string(gm->coins);
    }
};

Text& MenuLabel(GameObject& parent, const std::string& name, const Vec2& anchor, const Vec2& at,
                const Vec2& size, std::string text, float fontSize, const Vec4& color,
                UiFontFace face = UiFontFace::Bold) {
    GameObject& o = ui::CreateRect(parent, name, anchor, at, size).gameObject();
    Text& t = ui::AddText(o, std::move(text), fontSize, color, TextAnchor::MiddleCenter, face);
    // Labels often sit on buttons; if they took touches, they would take them from the button
    // beneath.
    t.raycastTarget = false;
    t.shadowColor = Vec4(0.0f, 0.0f, 0.0f, 0.45f);
    return t;
}

GameObject& Icon(GameObject& parent, const std::string& name, const Vec2& anchor, const Vec2& at,
                 const Vec2& size, UiSprite sprite, const Vec4& color) {
    GameObject& o = ui::CreateRect(parent, name, anchor, at, size).gameObject();
    ui::AddImage(o, sprite, color).raycastTarget = false;
    return o;
}

Button& Btn(GameObject& parent, const std::string& name, const Vec2& anchor, const Vec2& at,
            const Vec2& size, const Vec4& color, const std::string& caption,
            std::function<void()> act) {
    Button& b = ui::CreateButton(parent, name, anchor, at, size, color, caption);
    // An empty function adds no listener, so a button can be built first and given its action
    // elsewhere.
    if (act) b.AddListener(std::move(act));
    // The caption size follows the button's height: 54 from the minimum control size up, 44 below
    // it. A caller wanting another size has to set it after this call, as the shop tabs do.
    if (GameObject* t = b.gameObject().FindChild("Text"))
        if (Text* text = t->GetComponent<Text>()) text->fontSize = size.y >= kMin ? 54.0f : 44.0f;
    return b;
}

// An arrow button; `turn` in degrees (0 points right).
Button& ArrowBtn(GameObject& parent, const std::string& name, const Vec2& anchor, const Vec2& at,
                 float turn, std::function<void()> act) {
    // The caption is left empty, since the arrow image stands in for it.
    Button& b = Btn(parent, name, anchor, at, {kMin + 10.0f, kMin + 10.0f},
                    Vec4(0.12f, 0.16f, 0.26f, 0.9f), {}, std::move(act));
    GameObject& arrow = ui::CreateStretched(b.gameObject(), "Icon", 34.0f).gameObject();
    // Only the icon is turned, so the button's own frame and touch area stay upright.
    arrow.transform.SetLocalEulerAngles({0.0f, 0.0f, turn});
    ui::AddImage(arrow, UiSprite::Arrow, kWhite).raycastTarget = false;
    return b;
}

void SetShown(const Ref<GameObject>& o, bool on) {
    // Listeners can outlive what they point to, so an empty reference is passed over quietly.
    if (o) o->SetActive(on);
}

// A panel that holds the screen: a dim cover that takes every touch the panel's own buttons
// do not (reaching past its parent, so it covers the whole picture), and a box in the middle.
struct Modal {
    GameObject* panel;
    Text* message;
    Button* ok;
};
Modal MakeModal(GameObject& parent, const std::string& name, const std::string& title,
                const std::string& message, const Vec4& tint, const std::string& okCaption = "OK",
                const Vec4& okColor = kGo, const Vec2& box = {1000.0f, 560.0f}) {
    GameObject& p = ui::CreateStretched(parent, name, -3000.0f).gameObject();
    // This image keeps taking touches, unlike most images here; that is what stops a tap from
    // reaching the screen below.
    ui::AddImage(p, UiSprite::None, kMenuDim);
    GameObject& b = ui::CreateRect(p, "Box", {0.5f, 0.5f}, {0.0f, 0.0f}, box).gameObject();
    Image& img = ui::AddImage(b, UiSprite::RoundedPanel, kBox);
    img.cornerRadius = 44.0f;
    // A touch on the box falls through to the dim cover, which swallows it, so the box needs no
    // handling of its own.
    img.raycastTarget = false;
    // The title, message and button are children of the full panel, not of the box, and are placed
    // from the shared centre. For the default height of 560 the title stands at 280 - 85 = 195 and
    // the button at -280 + 110 = -170.
    MenuLabel(p, "Title", {0.5f, 0.5f}, {0.0f, box.y * 0.5f - 85.0f}, {box.x - 60.0f, 100.0f},
              title, 64.0f, tint);
    Text& msg = MenuLabel(p, "Message", {0.5f, 0.5f}, {0.0f, 30.0f}, {box.x - 100.0f, 180.0f},
                          message, 42.0f, Vec4(0.88f, 0.9f, 0.96f, 1.0f), UiFontFace::Regular);
    msg.wrap = true;
    // The listener holds a checked reference, not a bare pointer, so it stays harmless if the
    // panel is gone.
    Ref<GameObject> self = &p;
    Button& ok = Btn(p, "Ok", {0.5f, 0.5f}, {0.0f, -box.y * 0.5f + 110.0f}, {360.0f, kMin + 10.0f},
                     okColor, okCaption, [self] { SetShown(self, false); });
    // A panel starts hidden; whoever receives it shows it, and its own button hides it again.
    p.SetActive(false);
    // The pointers refer to objects the scene owns. Callers copy them into references and must not
    // delete them.
    return {&p, &msg, &ok};
}

// --- The 3D backdrop -----------------------------------------------------------------------

void BuildBackdrop(Engine& engine) {
    StreetLook::AddLighting(engine, Vec4(0.7f, 0.82f, 0.95f, 1.0f));
    GameObject& camObj = engine.CreateObject("Main Camera");
    camObj.transform.SetPosition(Vec3(0.6f, 0.35f, -14.6f));
    auto& cam = camObj.AddComponent<Camera>();
    cam.backgroundColor = kSky;
    cam.fieldOfView = 40.0f;
    GameObject& set = engine.CreateObject("Backdrop");
    GameObject& ground = engine.CreateObject("Ground", &set);
    // The box is 1 high, so its upper face lies at -1.4 + 0.5 = -0.9, the same y the skyline
    // buildings are given below. Moving one without the other leaves a gap or sinks the buildings.
    ground.transform.SetPosition(Vec3(0.0f, -1.4f, 20.0f));
    ground.transform.SetLocalScale(Vec3(200.0f, 1.0f, 80.0f));
    ground.AddComponent<MeshRenderer>(
        Mesh::Shared(Mesh::Shape::Box),
        Material::Make("MenuGround", ShaderKind::Lit, Rgb(72, 74, 70)));
    for (int i = 0; i < 9; ++i) {
        // Nine buildings 11 apart run from x -44 to 44; at 9 wide they leave gaps of 2.
        const float x = -44.0f + 11.0f * static_cast<float>(i);
        // The remainder steps through 0, 1, 2, 3, so the heights repeat as 18, 27, 36, 45.
        // Together with the alternating depth this breaks up the row without any randomness.
        const float h = 18.0f + 9.0f * static_cast<float>((i * 5) % 4);
        StreetLook::AddBuilding(
            engine, &set, Vec3(x, -0.9f, 44.0f + 6.0f * static_cast<float>(i % 2)),
            Vec3(9.0f, h, 9.0f), StreetLook::BuildingColor(static_cast<uint32_t>(i)), "Skyline");
    }
}

std::shared_ptr<const AnimController> MenuSpiderAnimation() {
    auto c = std::make_shared<AnimController>();
    c->name = "MenuSpider";
    AnimLayerDef layer;
    layer.name = "Base";
    // The layer starts in state "0". States are matched by name, so the names here, in the clips
    // and in the transitions have to agree.
    layer.defaultState = "0";
    layer.states = {AnimClip{"0", 2.0f, true, {}}, AnimClip{"3", 1.0f, false, {}}};
    layer.transitions = {AnimTransition{"", "0", "0", 0.25f}, AnimTransition{"", "3", "3", 0.25f}};
    c->layers.push_back(layer);
    return c;
}

void BuildMenuSpider(Engine& engine, MainMenu& menu, CustomChar& outfits) {
    GameObject& spider = engine.CreateObject("MenuSpider");
    auto& anim = spider.AddComponent<Animator>();
    anim.controller = MenuSpiderAnimation();
    // The first police materials are read without a check, so the outfits must be filled before
    // this function runs.
    SpiderFigure::Parts parts = SpiderFigure::Build(spider, outfits.polisAM[0], outfits.polisJM[0]);
    auto& pose = spider.AddComponent<AnimatorPose>();
    pose.animator = &anim;
    pose.poser = parts.poser;
    spider.AddComponent<MainSpider>().pos = 0;
    // The menu keeps the spider and its two meshes. The Play button on the home screen hides the
    // spider through this same reference.
    menu.mainSpider = &spider;
    menu.baseMesh = parts.alpha;
    menu.joMesh = parts.joint;
}

// --- Home ----------------------------------------------------------------------------------

struct Screens {
    // These start empty and are filled as each screen is built, which is why listeners look them
    // up when tapped and do not copy them.
    Ref<GameObject> home, cities, shop;
    std::vector<Ref<GameObject>> carousels;
};

// Holds the screens' record for the listeners that switch between them.
struct ScreenSet : Component {
    // The record is held through a pointer so that its address stays fixed: listeners keep a bare
    // pointer to it. It lives on the menu's root object, above the buttons that use it.
    std::unique_ptr<Screens> screens = std::make_unique<Screens>();
};

void BuildHome(GameObject& root, MainMenu& menu, ComebackTimer& timer, Screens& s) {
    // Listeners capture this reference and test it before each call, so a tap after the menu is
    // gone does nothing.
    Ref<MainMenu> m = &menu;
    GameObject& home = ui::CreateStretched(root, MenuNames::kHome).gameObject();
    s.home = &home;
    MenuLabel(home, "Title", {0.5f, 1.0f}, {0.0f, -120.0f}, {900.0f, 140.0f}, "SKY SWING", 110.0f,
              kWhite);

    // Sound and music, top right; the "on" icon covers the struck-through one while on.
    auto toggle = [&](const char* name, float x, UiSprite on, UiSprite off,
                      std::function<void()> act) -> GameObject& {
        Button& b = Btn(home, name, {1.0f, 1.0f}, {x, -110.0f}, {kMin + 10.0f, kMin + 10.0f},
                        Vec4(0.12f, 0.16f, 0.26f, 0.85f), {}, std::move(act));
        // The "off" icon is created first so that the "on" icon is drawn over it.
        GameObject& offIcon = ui::CreateStretched(b.gameObject(), "Off", 36.0f).gameObject();
        ui::AddImage(offIcon, off, Vec4(1.0f, 0.6f, 0.6f, 1.0f)).raycastTarget = false;
        GameObject& onIcon = ui::CreateStretched(b.gameObject(), "On", 36.0f).gameObject();
        ui::AddImage(onIcon, on, kWhite).raycastTarget = false;
        auto& look = b.gameObject().AddComponent<MenuToggleLook>();
        look.on = &onIcon;
        look.off = &offIcon;
        // The "on" icon is what the menu needs: it shows or hides that one, and MenuToggleLook
        // makes the other follow.
        return onIcon;
    };
    menu.soundImg = &toggle("SoundToggle", -110.0f, UiSprite::SoundOn, UiSprite::SoundOff, [m] {
        if (m) m->FxCheckBox();
    });
    menu.musicImg = &toggle("MusicToggle", -290.0f, UiSprite::MusicOn, UiSprite::MusicOff, [m] {
        if (m) m->MusicCheckBox();
    });

    Ref<GameObject> homeRef = &home;
    // The cities and the shop do not exist yet at this point. Capturing the record's address lets
    // the listeners find them later, where a copy of its fields would stay empty for good.
    Screens* screens = &s;
    // Leaving for the cities also hides the 3D spider, which the Back button there asks for again.
    Btn(home, "Play", {1.0f, 0.5f}, {-380.0f, 150.0f}, {560.0f, 190.0f}, kGo, "PLAY", [=] {
        SetShown(homeRef, false);
        SetShown(screens->cities, true);
        if (m && m->mainSpider) m->mainSpider->SetActive(false);
    });
    // The spider is left standing here, since the shop's box takes only the right side of the
    // screen.
    Btn(home, "ShopButton", {1.0f, 0.5f}, {-380.0f, -50.0f}, {560.0f, 160.0f}, kCalm, "SHOP", [=] {
        SetShown(homeRef, false);
        SetShown(screens->shop, true);
    });
    // The button is not disabled while the run is closed: the tap goes to the menu either way, and
    // the lock is only a picture.
    Button& endless = Btn(home, "Endless", {1.0f, 0.5f}, {-380.0f, -230.0f}, {560.0f, 160.0f},
                          kPurple, "ENDLESS", [m] {
                              if (m) m->LoadLevel(kEndlessScene);
                          });
    // A small lock while the endless run is still closed (the button then says why).
    endless.gameObject().AddComponent<EndlessLockLook>().lock =
        &Icon(endless.gameObject(), "Lock", {1.0f, 0.5f}, {-70.0f, 0.0f}, {80.0f, 80.0f},
              UiSprite::Lock, Vec4(1.0f, 1.0f, 1.0f, 0.85f));

    // The caption is left empty because the button gets a coin icon and its own shifted label
    // below.
    Button& ad = Btn(home, "FreeCoins", {0.0f, 0.0f}, {230.0f, 110.0f}, {380.0f, kMin + 10.0f}, kAd,
                     "", [m] {
                         if (m) m->AdsButtons(1);
                     });
    Icon(ad.gameObject(), "Coin", {0.0f, 0.5f}, {70.0f, 0.0f}, {80.0f, 80.0f}, UiSprite::Coin,
         kGold);
    MenuLabel(ad.gameObject(), "Text", {0.5f, 0.5f}, {40.0f, 0.0f}, {280.0f, 100.0f}, "+4 FREE",
              50.0f, kWhite);
    Btn(home, "Videos", {0.0f, 0.0f}, {630.0f, 110.0f}, {360.0f, kMin + 10.0f}, kQuiet, "VIDEOS",
        [m] {
            if (m) m->Youtube();
        });

    // The come-back timer, under the coins.
    GameObject& panel =
        ui::CreateRect(home, "ComeBack", {0.0f, 1.0f}, {400.0f, -285.0f}, {640.0f, 130.0f})
            .gameObject();
    ui::AddImage(panel, UiSprite::RoundedPanel, Vec4(0.1f, 0.12f, 0.2f, 0.85f)).raycastTarget =
        false;
    Icon(panel, "Coin", {0.0f, 0.5f}, {70.0f, 0.0f}, {80.0f, 80.0f}, UiSprite::Coin, kGold);
    MenuLabel(panel, "Caption", {0.0f, 0.5f}, {290.0f, 28.0f}, {380.0f, 56.0f}, "50 FREE COINS IN",
              36.0f, kGold);
    // The time shown here is a placeholder until the timer writes its own. The timer gets both the
    // label and the panel, so this builder must run for it to have anything to show.
    timer.remainingTimeT = &MenuLabel(panel, "Remaining", {0.0f, 0.5f}, {290.0f, -26.0f},
                                      {380.0f, 64.0f}, "23:59:59", 52.0f, kWhite);
    timer.comeBackTimerPanel = &panel;
}

// --- City selection and carousels ----------------------------------------------------------

// A level's panel: child 0 its face (number and slots, then the star marks: a tick for a
// finished level and one star per star coin won), child 3 its lock.
GameObject& LevelPanel(GameObject& carousel, int level, const Vec4& color) {
    // The level comes zero-based and is shown one-based: index 0 makes "Level1" with the number 1.
    GameObject& p = ui::CreateRect(carousel, "Level" + std::to_string(level + 1), {0.5f, 0.5f},
                                   {0.0f, 0.0f}, {550.0f, 400.0f})
                        .gameObject();
    ui::AddImage(p, UiSprite::RoundedPanel, color).cornerRadius = 40.0f;
    GameObject& face = ui::CreateStretched(p, "Face").gameObject();
    GameObject& back = ui::CreateStretched(face, "Back").gameObject();
    MenuLabel(back, "Number", {0.5f, 0.5f}, {0.0f, 20.0f}, {400.0f, 150.0f},
              std::to_string(level + 1), 120.0f, kWhite);
    GameObject& stars =
        ui::CreateRect(face, "Stars", {0.5f, 0.0f}, {0.0f, 60.0f}, {360.0f, 100.0f}).gameObject();
    // A dark slot lies under each mark, at the same place, so a star not yet won still shows as an
    // empty shape. The slots and marks stand at x -120, 0 and 120; change both loops together.
    const Vec4 slot(0.0f, 0.0f, 0.0f, 0.3f);
    for (int i = 0; i < 3; ++i)
        Icon(back, "Slot" + std::to_string(i), {0.5f, 0.0f}, {-120.0f + 120.0f * i, 60.0f},
             {96.0f, 96.0f}, i == 0 ? UiSprite::Check : UiSprite::Star, slot);
    for (int i = 0; i < 3; ++i) {
        GameObject& mark = Icon(stars, "Star" + std::to_string(i), {0.5f, 0.5f},
                                {-120.0f + 120.0f * i, 0.0f}, {96.0f, 96.0f},
                                i == 0 ? UiSprite::Check : UiSprite::Star, i == 0 ? kWhite : kGold);
        // Inside the marks' container the tick is on from the start and the two stars are off
        // until they are switched on.
        mark.SetActive(i == 0);
    }
    MenuLabel(p, "Caption", {0.5f, 1.0f}, {0.0f, -40.0f}, {400.0f, 50.0f}, "LEVEL", 36.0f,
              Vec4(1.0f, 1.0f, 1.0f, 0.8f));
    // This empty child only holds an index: face 0, caption 1, spacer 2, lock 3. Without it the
    // lock would move to child 2 and code reading children by number would miss it.
    ui::CreateStretched(p, "Spacer");
    GameObject& lock = ui::CreateStretched(p, "Lock").gameObject();
    // The lock's shade lets touches through to the panel below it.
    ui::AddImage(lock, UiSprite::RoundedPanel, Vec4(0.05f, 0.05f, 0.08f, 0.72f)).raycastTarget =
        false;
    Icon(lock, "Icon", {0.5f, 0.5f}, {0.0f, 20.0f}, {150.0f, 150.0f}, UiSprite::Lock, kWhite);
    lock.SetActive(false);
    // Panels are all created at the same central spot, so they stay hidden until one is to be
    // shown.
    p.SetActive(false);
    return p;
}

GameObject& EdgePanel(GameObject& carousel, const char* name) {
    GameObject& p =
        ui::CreateRect(carousel, name, {0.5f, 0.5f}, {0.0f, 0.0f}, {425.0f, 300.0f}).gameObject();
    // An edge panel is a pale blank without a number or a lock; it stands beyond the first and
    // last level of a city.
    ui::AddImage(p, UiSprite::RoundedPanel, Vec4(1.0f, 1.0f, 1.0f, 0.25f)).cornerRadius = 40.0f;
    p.SetActive(false);
    return p;
}

void BuildCarousels(GameObject& root, MainMenu& menu, Levels& levels, Screens& s,
                    std::vector<Ref<Button>>& backs) {
    for (int c = 0; c < 3; ++c) {
        GameObject& car = ui::CreateStretched(root, "Carousel" + std::to_string(c)).gameObject();
        // Clear, but it catches the touches of a swipe anywhere on the screen.
        ui::AddImage(car, UiSprite::None, Vec4(0.0f, 0.0f, 0.0f, 0.18f));
        auto& city = car.AddComponent<City>();
        city.cityNum = c;
        city.mainMenu = &menu;
        // The middle place and the two side places are symmetric, 650 to the left and right at the
        // same height. A level panel is 550 wide, so neighbours do not overlap the one in the
        // middle.
        city.middleOnePos = Vec3(0.0f, 30.0f, 0.0f);
        city.leftOnePos = Vec2(-650.0f, 30.0f);
        city.rightOnePos = Vec2(650.0f, 30.0f);
        city.selectedOneC = kCityColors[c];
        // The side panels use the city's colour at 60 percent brightness and slightly see-through,
        // so the chosen level stands out.
        city.sidesC = kCityColors[c] * Vec4(0.6f, 0.6f, 0.6f, 0.85f);
        MenuLabel(car, "Title", {0.5f, 1.0f}, {0.0f, -110.0f}, {900.0f, 120.0f}, kCityNames[c],
                  80.0f, kWhite);
        // The edge panel takes index 0, so every real level has a neighbour on both sides and a
        // city's first level is entry 1 of its list.
        city.levels.emplace_back(&EdgePanel(car, "EdgeStart"));
        for (int i = 0; i < kCityCount[c]; ++i) {
            GameObject& p = LevelPanel(car, kCityFirst[c] + i, kCityColors[c]);
            city.levels.emplace_back(&p);
            // This second list has no edge panels and runs on through all three cities, so its
            // index is the story level itself. The first level of the second city is entry 9 here
            // but entry 1 in its city's list. The loops must therefore go in level order.
            levels.indLevels.emplace_back(&p);
        }
        city.levels.emplace_back(&EdgePanel(car, "EdgeEnd"));
        Ref<City> cr = &city;
        ArrowBtn(car, "Left", {0.5f, 0.0f}, {-330.0f, 140.0f}, 180.0f, [cr] {
            if (cr) cr->LeftButton();
        });
        ArrowBtn(car, "Right", {0.5f, 0.0f}, {330.0f, 140.0f}, 0.0f, [cr] {
            if (cr) cr->RightButton();
        });
        // The button is also handed to the city, so the city can reach it as well as be called by
        // it.
        city.nexButton =
            &Btn(car, "Play", {0.5f, 0.0f}, {0.0f, 140.0f}, {400.0f, kMin + 20.0f}, kGo, "PLAY",
                 [cr] {
                     if (cr) cr->GoButton();
                 })
                 .gameObject();
        Ref<GameObject> carRef = &car;
        // Back returns to the city choice, not to home, so the spider that Play hid is not asked
        // for here.
        backs.emplace_back(&Btn(car, "Back", {0.0f, 1.0f}, {120.0f, -110.0f},
                                {kMin + 30.0f, kMin + 10.0f}, kQuiet, "<", [carRef, s = &s] {
                                    SetShown(carRef, false);
                                    SetShown(s->cities, true);
                                }));
        car.SetActive(false);
        // Both lists are filled in city order, so a city's number is its index in each. The
        // cities' Go button goes through the second one to see whether a carousel has opened.
        levels.cityPanels.emplace_back(&car);
        s.carousels.emplace_back(&car);
    }
}

Levels& BuildCities(GameObject& root, MainMenu& menu, Screens& s, std::vector<Ref<Button>>& backs) {
    GameObject& cities = ui::CreateStretched(root, MenuNames::kCities).gameObject();
    s.cities = &cities;
    // The component is created here but completed by BuildCarousels, which adds the level panels
    // and the carousels; that is why this function returns it.
    auto& levels = cities.AddComponent<Levels>();
    levels.mainMenu = &menu;
    MenuLabel(cities, "Title", {0.5f, 1.0f}, {0.0f, -110.0f}, {900.0f, 120.0f}, "CHOOSE A CITY",
              80.0f, kWhite);
    const char* names[4] = {kCityNames[0], kCityNames[1], kCityNames[2], "ENDLESS"};
    const char* hints[4] = {"LEVELS 1 - 9", "LEVELS 10 - 23", "LEVELS 24 - 33", "RUN FOREVER"};
    const char* objects[4] = {"City1", "City2", "City3", "EndlessRun"};
    Ref<Levels> lv = &levels;
    for (int e = 0; e < 4; ++e) {
        // Four cards 440 apart are centred on the screen, at x -660, -220, 220 and 660; at 400
        // wide they leave gaps of 40.
        const float x = -660.0f + 440.0f * static_cast<float>(e);
        // A tap on an entry selects it, as the arrows would.
        Button& card = Btn(cities, objects[e], {0.5f, 0.5f}, {x, 50.0f}, {400.0f, 460.0f},
                           kCityColors[e], "", [lv, e] {
                               // The selection is moved one step at a time through the same method
                               // as the arrow, so everything that method does on a change also
                               // happens for a tap. The limit of four steps ends the loop even if
                               // the wanted entry is never reached.
                               for (int i = 0; lv && i < 4 && lv->selectedCity != e; ++i)
                                   lv->CitySelectionRightButton();
                           });
        MenuLabel(card.gameObject(), "Name", {0.5f, 0.5f}, {0.0f, 60.0f}, {380.0f, 160.0f},
                  names[e], 58.0f, kWhite)
            .wrap = true;
        MenuLabel(card.gameObject(), "Hint", {0.5f, 0.5f}, {0.0f, -110.0f}, {380.0f, 60.0f},
                  hints[e], 36.0f, Vec4(1.0f, 1.0f, 1.0f, 0.85f), UiFontFace::Regular);
        // The first city is open from the start, so it gets no lock; the other three each go to
        // their own field below.
        if (e > 0) {
            GameObject& lock = ui::CreateStretched(card.gameObject(), "Lock").gameObject();
            // The shade lets touches through, so a locked card can still be selected.
            ui::AddImage(lock, UiSprite::RoundedPanel, Vec4(0.05f, 0.05f, 0.08f, 0.7f))
                .raycastTarget = false;
            Icon(lock, "Icon", {0.5f, 0.5f}, {0.0f, 0.0f}, {170.0f, 170.0f}, UiSprite::Lock,
                 kWhite);
            (e == 1   ? levels.newYork2Lock
             : e == 2 ? levels.newYork3Lock
                      : levels.endlessLock) = &lock;
        }
        // One marker is built per entry and all start hidden. They are stored in entry order, so
        // the selected entry's number finds its marker. The card ends at y -180, which leaves the
        // marker just under it.
        GameObject& marker = Icon(cities, "Marker" + std::to_string(e), {0.5f, 0.5f}, {x, -250.0f},
                                  {110.0f, 110.0f}, UiSprite::Arrow, kGold);
        marker.transform.SetLocalEulerAngles({0.0f, 0.0f, 90.0f});
        marker.SetActive(false);
        levels.citySelectionArrowImgs.emplace_back(&marker);
    }
    ArrowBtn(cities, "Left", {0.5f, 0.0f}, {-330.0f, 140.0f}, 180.0f, [lv] {
        if (lv) lv->CitySelectionLeftButton();
    });
    ArrowBtn(cities, "Right", {0.5f, 0.0f}, {330.0f, 140.0f}, 0.0f, [lv] {
        if (lv) lv->CitySelectionRightButton();
    });
    Ref<GameObject> citiesRef = &cities;
    levels.nextButton =
        &Btn(cities, "Go", {0.5f, 0.0f}, {0.0f, 140.0f}, {400.0f, kMin + 20.0f}, kGo, "GO",
             [lv, citiesRef, s = &s] {
                 if (!lv) return;
                 // Going on may be refused or may lead to something other than a carousel. The
                 // city screen is therefore hidden only once a carousel is really active;
                 // otherwise the player would be left with an empty screen.
                 lv->CitySelectionPanelGoButton();
                 for (const Ref<GameObject>& c : s->carousels)
                     if (c && c->activeSelf()) SetShown(citiesRef, false);
             })
             .gameObject();
    Ref<MainMenu> m = &menu;
    // This undoes what Play on the home screen did: the screens change back and the menu is asked
    // for the spider again.
    backs.emplace_back(&Btn(cities, "Back", {0.0f, 1.0f}, {120.0f, -110.0f},
                            {kMin + 30.0f, kMin + 10.0f}, kQuiet, "<", [citiesRef, m, s = &s] {
                                SetShown(citiesRef, false);
                                SetShown(s->home, true);
                                if (m) m->GetMainSpider(0);
                            }));
    cities.SetActive(false);
    return levels;
}

// --- Shop ----------------------------------------------------------------------------------

Slider& Bar(GameObject& parent, const std::string& name, const Vec2& at, const Vec2& size, int k,
            const Vec4& back, const Vec4& fill) {
    // The limits come from the power and not from the character, so bars for the same power can be
    // compared between cards. A swing power of 1.2 fills half of the range 0.7 to 1.7.
    Slider& s = ui::CreateSlider(parent, name, {0.5f, 0.5f}, at, size, back, fill);
    s.SetMinValue(kPowerRange[k][0]);
    s.SetMaxValue(kPowerRange[k][1]);
    return s;
}

void BuildPowersTab(GameObject& window, Upgrades& shop, std::vector<Ref<Button>>& backs) {
    Ref<Upgrades> u = &shop;
    for (int k = 0; k < 4; ++k) {
        // The four rows stand at y 285, 140, -5 and -150, which leaves room for the cost row at
        // -300.
        const float y = 285.0f - 145.0f * static_cast<float>(k);
        MenuLabel(window, std::string("Name") + std::to_string(k), {0.5f, 0.5f}, {-375.0f, y},
                  {310.0f, 80.0f}, kPowerNames[k], 40.0f, kWhite);
        // Two sliders share one place. This lower one has the solid background and a green fill
        // for the pending value.
        shop.addPwrSli.emplace_back(&Bar(window, "Pending" + std::to_string(k), {15.0f, y},
                                         {360.0f, 56.0f}, k, Vec4(0.12f, 0.16f, 0.26f, 1.0f),
                                         Vec4(0.45f, 0.95f, 0.5f, 1.0f)));
        // The bought value is drawn over the pending one with a fully clear background, so green
        // shows only where the pending value goes beyond the blue. Creating them in the other
        // order would hide the blue bar.
        shop.realPwrSli.emplace_back(&Bar(window, "Bought" + std::to_string(k), {15.0f, y},
                                          {360.0f, 56.0f}, k, Vec4(0.0f),
                                          Vec4(0.35f, 0.6f, 1.0f, 1.0f)));
        // Buttons are stored in pairs, minus at 2k and plus at 2k + 1, the same numbers PowerUpBut
        // receives: for fly time, k is 2 and the buttons are 4 and 5.
        shop.pwrButtons.emplace_back(&Btn(window, "Minus" + std::to_string(k), {0.5f, 0.5f},
                                          {290.0f, y}, {kMin, kMin}, kQuiet, "-",
                                          [u, k] {
                                              if (u) u->PowerUpBut(2 * k);
                                          })
                                          .gameObject());
        shop.pwrButtons.emplace_back(&Btn(window, "Plus" + std::to_string(k), {0.5f, 0.5f},
                                          {440.0f, y}, {kMin, kMin}, kGo, "+",
                                          [u, k] {
                                              if (u) u->PowerUpBut(2 * k + 1);
                                          })
                                          .gameObject());
        // The label is centred at 365, midway between the two buttons at 290 and 440, so it takes
        // their place when it is shown.
        GameObject& max = MenuLabel(window, "Max" + std::to_string(k), {0.5f, 0.5f}, {365.0f, y},
                                    {300.0f, 80.0f}, "MAX", 48.0f, kGold)
                              .gameObject();
        max.SetActive(false);
        shop.pwrMaxT.emplace_back(&max);
    }
    GameObject& cost =
        ui::CreateRect(window, "Cost", {0.5f, 0.5f}, {100.0f, -300.0f}, {760.0f, kMin + 10.0f})
            .gameObject();
    Icon(cost, "Coin", {0.5f, 0.5f}, {-300.0f, 0.0f}, {80.0f, 80.0f}, UiSprite::Coin, kGold);
    shop.pwrCostT = &MenuLabel(cost, "Amount", {0.5f, 0.5f}, {-150.0f, 0.0f}, {200.0f, 100.0f}, "0",
                               60.0f, kWhite);
    Btn(cost, "Buy", {0.5f, 0.5f}, {200.0f, 0.0f}, {320.0f, kMin + 10.0f}, kGo, "BUY", [u] {
        if (u) u->PwrOkBut();
    });
    // The cost row, with its Buy button, starts hidden; the shop gets the whole row so that it can
    // show it as one.
    cost.SetActive(false);
    shop.pwrValueP = &cost;
    Modal cant = MakeModal(window, "PowersNoCoin", "NOT ENOUGH COINS",
                           "Win levels to earn more coins.", Vec4(1.0f, 0.5f, 0.4f, 1.0f));
    shop.pwrCant = cant.panel;
    // Panel buttons go to the front of the list, ahead of the shop's own Back, so whoever goes
    // through it in order meets an open panel before the screen under it.
    backs.insert(backs.begin(), cant.ok);
}

void BuildCharactersTab(GameObject& window, Upgrades& shop) {
    Ref<Upgrades> u = &shop;
    // The table lets one loop fill three separate lists; its order must match the character
    // numbers.
    std::vector<Ref<Slider>>* rows[3] = {&shop.policeSli, &shop.ghostSli, &shop.lightSli};
    // The police card's caption is empty because that character is never locked.
    const char* open[3] = {"", "OPENS AT LEVEL 27", "OPENS AT 250000 POINTS"};
    for (int c = 0; c < 3; ++c) {
        const float x = -355.0f + 355.0f * static_cast<float>(c);
        GameObject& card =
            ui::CreateRect(window, kCharObjects[c], {0.5f, 0.5f}, {x, -50.0f}, {340.0f, 640.0f})
                .gameObject();
        ui::AddImage(card, UiSprite::RoundedPanel, Vec4(0.16f, 0.2f, 0.32f, 0.95f)).raycastTarget =
            false;
        shop.charNames.emplace_back(&MenuLabel(card, "Name", {0.5f, 1.0f}, {0.0f, -55.0f},
                                               {340.0f, 80.0f}, kCharNames[c], 56.0f, kWhite));
        Text& caption =
            MenuLabel(card, "Caption", {0.5f, 1.0f}, {0.0f, -115.0f}, {340.0f, 50.0f}, open[c],
                      24.0f, Vec4(0.85f, 0.88f, 0.95f, 1.0f), UiFontFace::Regular);
        for (int k = 0; k < 4; ++k) {
            const float y = 145.0f - 80.0f * static_cast<float>(k);
            MenuLabel(card, std::string("Label") + std::to_string(k), {0.5f, 0.5f},
                      {0.0f, y + 22.0f}, {320.0f, 40.0f}, kPowerShort[k], 28.0f,
                      Vec4(0.8f, 0.84f, 0.92f, 1.0f), UiFontFace::Regular);
            // These bars only display a figure. They use the same ranges as the Powers tab, so a
            // length means the same in both.
            rows[c]->emplace_back(&Bar(card, "Power" + std::to_string(k), {0.0f, y - 16.0f},
                                       {280.0f, 30.0f}, k, Vec4(0.08f, 0.1f, 0.16f, 1.0f),
                                       Vec4(0.35f, 0.6f, 1.0f, 1.0f)));
        }
        Btn(card, "Select", {0.5f, 0.0f}, {0.0f, 90.0f}, {300.0f, kMin + 10.0f}, kCalm, "SELECT",
            [u, c] {
                if (!u) return;
                // The character is chosen first and put on second, so that one tap does both
                // steps.
                u->SelectCharBut(c);
                u->WearButton();
            });
        // Everything below builds the lock, which the first character does not have.
        if (c == 0) continue;
        GameObject& lock = ui::CreateStretched(card, "Lock").gameObject();
        // Unlike the locks in the city screens, this shade keeps taking touches, so the Select
        // button under it cannot be reached while the lock is shown.
        ui::AddImage(lock, UiSprite::RoundedPanel, Vec4(0.03f, 0.03f, 0.06f, 0.78f));
        Icon(lock, "Icon", {0.5f, 0.5f}, {0.0f, 60.0f}, {150.0f, 150.0f}, UiSprite::Lock, kWhite);
        // Buy has the same place and size as Select but belongs to the lock, so hiding the lock
        // brings Select out in its place.
        Button& buy =
            Btn(lock, "Buy", {0.5f, 0.0f}, {0.0f, 90.0f}, {300.0f, kMin + 10.0f}, kAd, "", [u, c] {
                // The purchase numbers leave out the free character: card 1 buys number 0 and card
                // 2 buys number 1.
                if (u) u->BuyChars(c == 1 ? 0 : 1);
            });
        Icon(buy.gameObject(), "Coin", {0.0f, 0.5f}, {60.0f, 0.0f}, {70.0f, 70.0f}, UiSprite::Coin,
             kGold);
        MenuLabel(buy.gameObject(), "Text", {0.5f, 0.5f}, {35.0f, 0.0f}, {200.0f, 100.0f},
                  std::to_string(c == 1 ? Upgrades::kGhostPrice : Upgrades::kLightPrice), 52.0f,
                  kWhite);
        if (c == 1) {
            // The caption is passed on with the lock and its button, so the shop can also change
            // the opening condition shown on the card.
            shop.lockG = &lock, shop.lockGBut = &buy.gameObject(), shop.lockGT = &caption;
        } else {
            shop.lockL = &lock, shop.lockLBut = &buy.gameObject(), shop.lockLT = &caption;
        }
    }
}

void BuildOutfitsTab(GameObject& window, Upgrades& shop, CustomChar& outfits,
                     std::vector<Ref<Button>>& backs) {
    Ref<Upgrades> u = &shop;
    // Pointers avoid copying the material lists; both tables follow the character order, so one
    // index picks matching bodies and joints.
    const std::vector<MaterialRef>* bodies[3] = {&outfits.polisAM, &outfits.ghostAM,
                                                 &outfits.lightAM};
    const std::vector<MaterialRef>* joints[3] = {&outfits.polisJM, &outfits.ghostJM,
                                                 &outfits.lightJM};
    for (int c = 0; c < 3; ++c) {
        GameObject& page =
            ui::CreateStretched(window, std::string(kCharObjects[c]) + "Outfits").gameObject();
        GameObject& grid = ui::CreateStretched(page, "Grid").gameObject();
        // The confirmation and the not-enough-coins panels, found by the buttons by name.
        Modal sure = MakeModal(page, "Sure", "BUY THIS OUTFIT?", "It is yours for good.", kGold,
                               "NO", kQuiet);
        Ref<GameObject> sureRef = sure.panel;
        // The panel's standard closing button serves as NO: it is moved left at its usual height
        // of -170 to make room for YES. Two buttons of 360 at -210 and 210 leave a gap of 60.
        sure.ok->gameObject().GetComponent<RectTransform>()->anchoredPosition =
            Vec2(-210.0f, -170.0f);
        Btn(*sure.panel, "Yes", {0.5f, 0.5f}, {210.0f, -170.0f}, {360.0f, kMin + 10.0f}, kGo, "YES",
            [u, sureRef] {
                // The purchase is tried before the question is hidden. NO only hides it, so
                // nothing is bought that way.
                if (u) u->BuyCustom();
                SetShown(sureRef, false);
            });
        Modal noCoin = MakeModal(page, "NoCoin", "NOT ENOUGH COINS",
                                 "Win levels to earn more coins.", Vec4(1.0f, 0.5f, 0.4f, 1.0f));
        // Both closing buttons go in front, for each of the three characters, including those
        // whose page is hidden.
        backs.insert(backs.begin(), sure.ok);
        backs.insert(backs.begin(), noCoin.ok);
        for (int o = 0; o < kOutfitsPerCharacter; ++o) {
            // Three columns and two rows: outfit 4 has remainder 1 and lands in the middle column
            // of the lower row, at 0 and -180.
            const Vec2 at(-350.0f + 350.0f * static_cast<float>(o % 3), o < 3 ? 140.0f : -180.0f);
            const size_t oi = static_cast<size_t>(o);
            // The button shows the outfit's real colour. A list that is too short or an empty
            // entry gives a neutral colour instead; the size is tested first, so nothing is read
            // past the end.
            const Vec4 suit =
                oi < bodies[c]->size() && (*bodies[c])[oi] ? (*bodies[c])[oi]->color() : kQuiet;
            const Vec4 trim =
                oi < joints[c]->size() && (*joints[c])[oi] ? (*joints[c])[oi]->color() : kWhite;
            // No listener is added here; the CustomButtons component put on the same object
            // carries the character, outfit and price.
            Button& b = ui::CreateButton(grid, "Outfit" + std::to_string(o), {0.5f, 0.5f}, at,
                                         {320.0f, 280.0f}, suit);
            Icon(b.gameObject(), "Trim", {0.5f, 0.5f}, {0.0f, 40.0f}, {130.0f, 130.0f},
                 UiSprite::Circle, trim);
            auto& cb = b.gameObject().AddComponent<CustomButtons>();
            cb.charNum = c;
            cb.outfitNum = o;
            // The price table has six columns, so the number of outfits per character must not
            // grow past six without new prices.
            cb.price = kOutfitPrice[c][o];
            cb.equipText = &MenuLabel(b.gameObject(), "Equip", {0.5f, 0.0f}, {0.0f, 55.0f},
                                      {300.0f, 70.0f}, "WEAR", 46.0f, kWhite);
            // The price tag stands in the same place as the WEAR label, so only one of the two
            // should be visible at a time.
            GameObject& price = ui::CreateRect(b.gameObject(), "Price", {0.5f, 0.0f}, {0.0f, 55.0f},
                                               {260.0f, 80.0f})
                                    .gameObject();
            ui::AddImage(price, UiSprite::RoundedPanel, Vec4(0.05f, 0.05f, 0.08f, 0.8f))
                .raycastTarget = false;
            Icon(price, "Coin", {0.0f, 0.5f}, {45.0f, 0.0f}, {56.0f, 56.0f}, UiSprite::Coin, kGold);
            MenuLabel(price, "Text", {0.5f, 0.5f}, {30.0f, 0.0f}, {170.0f, 70.0f}, "0", 44.0f,
                      kWhite);
            cb.priceP = &price;
            // The list runs through all outfits of one character before the next, so an entry's
            // index is the character number times the outfits per character, plus the outfit
            // number.
            shop.customButtons.emplace_back(&cb);
        }
        // Only the first character's page starts open; the pages share the same area and would
        // otherwise lie over each other.
        page.SetActive(c == 0);
        shop.customs.emplace_back(&page);
    }
}

void BuildBoostersTab(GameObject& window, Upgrades& shop, std::vector<Ref<Button>>& backs) {
    Ref<Upgrades> u = &shop;
    for (int i = 0; i < 6; ++i) {
        const Vec2 at(-355.0f + 355.0f * static_cast<float>(i % 3), i < 3 ? 160.0f : -195.0f);
        GameObject& entry = ui::CreateRect(window, "Booster" + std::to_string(i), {0.5f, 0.5f}, at,
                                           {340.0f, 340.0f})
                                .gameObject();
        ui::AddImage(entry, UiSprite::RoundedPanel, Vec4(0.16f, 0.2f, 0.32f, 0.95f)).raycastTarget =
            false;
        MenuLabel(entry, "Name", {0.5f, 1.0f}, {0.0f, -45.0f}, {330.0f, 60.0f}, kBoosterNames[i],
                  36.0f, kGold);
        MenuLabel(entry, "Hint", {0.5f, 0.5f}, {0.0f, 50.0f}, {310.0f, 100.0f}, kBoosterHints[i],
                  28.0f, kWhite, UiFontFace::Regular)
            .wrap = true;
        // The booster's number is captured by value, so each button keeps its own after the loop
        // has moved on.
        Button& buy = Btn(entry, "B", {0.5f, 0.0f}, {0.0f, 80.0f}, {280.0f, kMin}, kAd, "", [u, i] {
            if (u) u->BuyUp(i);
        });
        Icon(buy.gameObject(), "Coin", {0.0f, 0.5f}, {55.0f, 0.0f}, {64.0f, 64.0f}, UiSprite::Coin,
             kGold);
        MenuLabel(buy.gameObject(), "Text", {0.5f, 0.5f}, {30.0f, 0.0f}, {180.0f, 90.0f},
                  std::to_string(Upgrades::kUpPrices[i]), 50.0f, kWhite);
        // The OWNED sign stands where the buy button is and starts hidden, to replace the button
        // once the booster is bought.
        GameObject& owned =
            ui::CreateRect(entry, "E", {0.5f, 0.0f}, {0.0f, 80.0f}, {280.0f, 110.0f}).gameObject();
        Icon(owned, "Check", {0.0f, 0.5f}, {45.0f, 0.0f}, {70.0f, 70.0f}, UiSprite::Check, kGo);
        MenuLabel(owned, "Text", {0.5f, 0.5f}, {30.0f, 0.0f}, {200.0f, 90.0f}, "OWNED", 46.0f, kGo);
        owned.SetActive(false);
        shop.ups.emplace_back(&entry);
    }
    Modal cant = MakeModal(window, "BoostersNoCoin", "NOT ENOUGH COINS",
                           "Win levels to earn more coins.", Vec4(1.0f, 0.5f, 0.4f, 1.0f));
    // This tab has its own panel for missing coins, because one placed under another tab's page
    // would be hidden along with that page.
    shop.upsCant = cant.panel;
    backs.insert(backs.begin(), cant.ok);
}

void BuildShop(Engine& engine, GameObject& root, MainMenu& menu, CustomChar& outfits, Screens& s,
               std::vector<Ref<Button>>& backs) {
    GameObject& shopObj = ui::CreateStretched(root, MenuNames::kShop).gameObject();
    s.shop = &shopObj;
    // The shop's own sound player: bought, booster and failure sounds.
    GameObject& sounds = engine.CreateObject("ShopSounds", &shopObj);
    auto& fx = sounds.AddComponent<AudioSource>();
    auto& player = sounds.AddComponent<AudioManager>();
    player.audioSource = &fx;
    player.clips = SoundEffects(engine);

    auto& shop = shopObj.AddComponent<Upgrades>();
    shop.audioManager = &player;
    Ref<Upgrades> u = &shop;
    Ref<MainMenu> m = &menu;
    Ref<GameObject> shopRef = &shopObj;
    backs.emplace_back(&Btn(shopObj, "Back", {0.0f, 1.0f}, {120.0f, -110.0f},
                            {kMin + 30.0f, kMin + 10.0f}, kQuiet, "<", [shopRef, m, s = &s] {
                                // What was bought here reaches the save file now.
                                if (m) m->SaveSettings();
                                SetShown(shopRef, false);
                                SetShown(s->home, true);
                                if (m) m->GetMainSpider(0);
                            }));
    // The box is tied to the right edge: its centre is 570 in and half its width is 550, so a
    // margin of 20 remains and the left side is free for the spider.
    GameObject& box =
        ui::CreateRect(shopObj, "Box", {1.0f, 0.5f}, {-570.0f, -70.0f}, {1100.0f, 920.0f})
            .gameObject();
    ui::AddImage(box, UiSprite::RoundedPanel, kBox).cornerRadius = 44.0f;
    const char* tabs[4] = {"POWERS", "HEROES", "OUTFITS", "BOOSTERS"};
    const char* tabObjects[4] = {"PowersTab", "HeroesTab", "OutfitsTab", "BoostersTab"};
    for (int t = 0; t < 4; ++t) {
        Button& b = Btn(box, tabObjects[t], {0.5f, 1.0f}, {-405.0f + 270.0f * t, -90.0f},
                        {260.0f, kMin}, Vec4(0.16f, 0.2f, 0.32f, 1.0f), tabs[t], [u, t] {
                            if (!u) return;
                            // The tab is opened first and its figures are fetched after that, on
                            // every tap, so coins or locks that changed in another tab are shown
                            // correctly.
                            u->OpenTab(t);
                            if (t == 0) u->GetPowers();
                            if (t == 1) u->GetChars();
                            if (t == 2) u->GetCustom();
                            if (t == 3) u->GetUps();
                        });
        // The caption child is used without a check, so this relies on a button with a caption
        // having a child named "Text".
        Text* title = b.gameObject().FindChild("Text")->GetComponent<Text>();
        title->fontSize = 44.0f;
        shop.titles.emplace_back(title);
    }
    // The pages fill the box below the tabs; their panels reach over the whole screen.
    auto page = [&](const char* name) -> GameObject& {
        GameObject& w =
            ui::CreateRect(box, name, {0.5f, 0.5f}, {0.0f, -80.0f}, {1100.0f, 760.0f}).gameObject();
        // A page's place in this list is its tab number. The four calls below must therefore stay
        // in the order of the tab names, or a tab would open the wrong page.
        shop.windows.emplace_back(&w);
        return w;
    };
    BuildPowersTab(page("Powers"), shop, backs);
    BuildCharactersTab(page("Heroes"), shop);
    BuildOutfitsTab(page("Outfits"), shop, outfits, backs);
    BuildBoostersTab(page("Boosters"), shop, backs);
    // The shop is hidden once it is complete, which is why the coin label further on has to search
    // among inactive objects too.
    shopObj.SetActive(false);
}

}  // namespace

void BuildMenuScene(Engine& engine, const StoryChoices& story) {
    AddGameManager(engine);
    BuildBackdrop(engine);
    AddMusicPlayer(engine);

    GameObject& root = ui::CreateCanvas(engine, MenuNames::kRoot, kMenuOrder).gameObject();
    auto& outfits = root.AddComponent<CustomChar>();
    // The spider and the outfit buttons read these materials while they are being built, so this
    // has to come before both.
    SpiderOutfits::Fill(outfits);
    auto& menu = root.AddComponent<MainMenu>();
    const AppSettings& settings = SettingsOf(engine);
    menu.storePage = settings.storePage;
    menu.videoChannel = settings.videoChannel;
    // The free coins come from a rewarded ad; the ad manager pays them (and saves).
    menu.showRewardedAd = [](int num) {
        // The ad manager is looked up at the time of the tap, not now; if there is none, the
        // request does nothing.
        if (AdMobAds* ads = AdMobAds::ads.get()) ads->ShowRewardedAd(num);
    };
    // An empty folder in the story choices means the standard one.
    const std::string dir = story.levelsDir.empty() ? DefaultLevelDirectory() : story.levelsDir;
    const std::optional<int> forced = story.level;
    // The folder and the forced level are captured by value, since this runs long after the
    // function has returned and its argument may be gone.
    menu.levelReady = [dir, forced](int level, std::string& why) {
        // A forced level replaces whichever one was tapped, so the check looks at the file that
        // will be played. With 4 forced, tapping level 1 checks level04.json and a failure is
        // reported as level 5.
        const int played = forced ? *forced : level;
        // The whole file is read just to see whether it gives a level, so a broken file is caught
        // in the menu and not after the scene change. The faults go to the log and the player gets
        // a plain sentence.
        const LevelRead read = ReadLevelFile(LevelFilePath(dir, played));
        if (read.level) return true;
        for (const std::string& fault : read.errors) LogWarning(fault);
        why = "Level " + std::to_string(played + 1) +
              " is not ready yet. Pick another level, or come back after an update!";
        return false;
    };
    BuildMenuSpider(engine, menu, outfits);

    // The timer's label and panel are filled in by BuildHome, so it has to exist before that call.
    auto& timer = root.AddComponent<ComebackTimer>();
    timer.mainMenu = &menu;

    // Screens, in drawing order; the coin counter sits over them all, top left. The
    // screens' buttons switch between them through one record that lives with the scene.
    Screens& screens = *root.AddComponent<ScreenSet>().screens;
    std::vector<Ref<Button>> backs;
    BuildHome(root, menu, timer, screens);
    // This must precede the carousels, which add their panels to the Levels it returns.
    Levels& levels = BuildCities(root, menu, screens, backs);
    BuildCarousels(root, menu, levels, screens, backs);
    BuildShop(engine, root, menu, outfits, screens, backs);

    GameObject& coins =
        ui::CreateRect(root, "Coins", {0.0f, 1.0f}, {420.0f, -110.0f}, {360.0f, 120.0f})
            .gameObject();
    ui::AddImage(coins, UiSprite::RoundedPanel, Vec4(0.1f, 0.12f, 0.2f, 0.85f)).raycastTarget =
        false;
    Icon(coins, "Coin", {0.0f, 0.5f}, {65.0f, 0.0f}, {80.0f, 80.0f}, UiSprite::Coin, kGold);
    auto& coinLabel = coins.AddComponent<CoinLabel>();
    coinLabel.text = &MenuLabel(coins, "Amount", {0.5f, 0.5f}, {40.0f, 0.0f}, {240.0f, 100.0f}, "0",
                                60.0f, kWhite);
    // The search includes inactive objects because the shop is already hidden; without that it
    // would find nothing and the result is used unchecked. The shop then shares the one coin
    // counter.
    root.GetComponentInChildren<Upgrades>(true)->coinText = coinLabel.text;

    // Panels over everything.
    GameObject& layer = ui::CreateCanvas(engine, "MenuPanels", kPanelOrder, &root).gameObject();
    Modal endless = MakeModal(layer, "EndlessClose", "ENDLESS IS LOCKED",
                              "Win all 33 story levels to open the endless run.", kGold);
    menu.endlessClose = endless.panel;
    // The message is left empty because the menu writes the reason into it, and so receives the
    // text as well as the panel.
    Modal notice = MakeModal(layer, "Notice", "SORRY", "", Vec4(1.0f, 0.6f, 0.4f, 1.0f));
    menu.noticeP = notice.panel;
    menu.noticeT = notice.message;
    // These two go in last and at the front, so the notice comes first in the finished list, then
    // the endless panel, then the shop's panels and at the end the screens' Back buttons.
    backs.insert(backs.begin(), endless.ok);
    backs.insert(backs.begin(), notice.ok);
    // The menu receives the list only after all buttons are in it; anything added to the local
    // list later would not reach the menu.
    menu.backButtons = backs;
    // The waiting cover is created last in the top layer, so it lies over the notices too. It
    // starts hidden and the menu holds the reference.
    GameObject& wait = ui::CreateStretched(layer, "Wait").gameObject();
    ui::AddImage(wait, UiSprite::None, kSky);
    MenuLabel(wait, "Title", {0.5f, 0.5f}, {0.0f, 0.0f}, {1200.0f, 200.0f}, "SKY SWING", 140.0f,
              kWhite);
    wait.SetActive(false);
    menu.waitPanel = &wait;
}

}  // namespace sky
