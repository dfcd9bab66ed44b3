// uigallery: draws every interface widget and sprite into a PNG, to look at the toolkit's
// output without a window (an offscreen GL ES context).
//
//   uigallery [OUT.png] [WIDTH HEIGHT]     (docs/ui-gallery.png, 1920 x 1080 by default)
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/OffscreenGl.h"
#include "platform/ui/UiFactory.h"
#include "platform/ui/UiGlPass.h"
#include "platform/ui/UiSystem.h"
#include "player/PowerButton.h"

using namespace sky;

namespace {

// Each colour is red, green, blue and opacity. The panel colour is slightly see-through, so what
// lies behind it shows in the picture.
const Vec4 kWhite(1.0f), kPanel(0.10f, 0.14f, 0.24f, 0.92f), kGold(1.0f, 0.92f, 0.02f, 1.0f);
const Vec4 kRed(0.92f, 0.22f, 0.22f, 1.0f), kGreen(0.25f, 0.78f, 0.35f, 1.0f);
const Vec4 kBlue(0.2f, 0.5f, 0.95f, 1.0f);

// Adds a child rectangle with white text in it. The Text is returned so that a caller can change
// what has no parameter here, such as shadow, wrapping or colour.
Text& Label(GameObject& parent, const std::string& name, const Vec2& anchor, const Vec2& pos,
            const Vec2& size, const std::string& text, float fontSize,
            TextAnchor align = TextAnchor::MiddleCenter, UiFontFace face = UiFontFace::Regular) {
    RectTransform& r = ui::CreateRect(parent, name, anchor, pos, size);
    return ui::AddText(r.gameObject(), text, fontSize, kWhite, align, face);
}

// Lays out a fixed scene on two canvases, with made-up values and no actions behind the buttons.
// Positions are offsets from the anchor, which runs from (0, 0) at the bottom left to (1, 1) at
// the top right, so things hung from the top have a negative y and things hung from the right a
// negative x.
void BuildGallery(Engine& engine) {
    GameObject& hud = ui::CreateCanvas(engine, "Hud", 0).gameObject();

    // Top bar: level label, coins, pause button.
    Text& level = Label(hud, "LevelText", Vec2(0, 1), Vec2(220, -70), Vec2(400, 90), "Level 5", 64,
                        TextAnchor::MiddleLeft, UiFontFace::Bold);
    level.shadowColor = Vec4(0, 0, 0, 0.6f);
    // With the pivot in the middle, the 400 wide box at x 220 spans 20 to 420 from the left edge.
    level.gameObject().GetComponent<RectTransform>()->pivot = Vec2(0.5f);
    RectTransform& coinBox =
        ui::CreateRect(hud, "Coins", Vec2(1, 1), Vec2(-330, -70), Vec2(300, 90));
    // The radius is half the box's height of 90, which makes both ends fully round.
    ui::AddImage(coinBox.gameObject(), UiSprite::RoundedPanel, kPanel).cornerRadius = 45;
    RectTransform& coin =
        ui::CreateRect(coinBox.gameObject(), "Coin", Vec2(0, 0.5f), Vec2(50, 0), Vec2(70, 70));
    ui::AddImage(coin.gameObject(), UiSprite::Coin, kGold);
    Label(coinBox.gameObject(), "CoinText", Vec2(0.5f), Vec2(30, 0), Vec2(200, 80), "1234", 52,
          TextAnchor::MiddleCenter, UiFontFace::Bold);
    // The button's own label is empty; the pause icon is added as a child instead.
    Button& pause = ui::CreateButton(hud, "Pause", Vec2(1, 1), Vec2(-90, -70), Vec2(110, 110),
                                     kPanel, "", UiSprite::Circle);
    RectTransform& pauseIcon = ui::CreateStretched(pause.gameObject(), "Icon", 30);
    ui::AddImage(pauseIcon.gameObject(), UiSprite::Pause, kWhite);

    // Play controls: the power button under the right thumb, the gauge, jump and fly buttons.
    Button& power =
        ui::CreateButton(hud, "PowerButton", Vec2(1, 0), Vec2(-200, 200), Vec2(300, 300),
                         Vec4(0.95f, 0.3f, 0.25f, 0.9f), "", UiSprite::Circle);
    RectTransform& ring = ui::CreateStretched(power.gameObject(), "Ring", -12);
    ui::AddImage(ring.gameObject(), UiSprite::Ring, kWhite);
    // The caption is a label of its own, not the button's text, so that its size and bold face can
    // be chosen here.
    Label(power.gameObject(), "Caption", Vec2(0.5f), Vec2(0), Vec2(280, 80), "SWING", 54,
          TextAnchor::MiddleCenter, UiFontFace::Bold);
    Slider& gauge = ui::CreateSlider(hud, "PowerSlider", Vec2(1, 0), Vec2(-200, 420), Vec2(320, 44),
                                     Vec4(0, 0, 0, 0.5f), kGold);
    // The ends of the range come from PowerButton, so the share that the fixed 8.8 fills moves
    // when those constants change. They are set first, so that the value is placed in the final
    // range.
    gauge.SetMinValue(PowerButton::kFloor);
    gauge.SetMaxValue(PowerButton::kFullCharge);
    gauge.SetValue(8.8f);
    // Nothing more is set on this button, so the reference is only cast to void to keep the
    // compiler from warning about it.
    Button& jump = ui::CreateButton(hud, "JumpButton", Vec2(0, 0), Vec2(180, 180), Vec2(240, 240),
                                    Vec4(0.2f, 0.55f, 1.0f, 0.9f), "JUMP", UiSprite::Circle);
    (void)jump;
    // The first pass makes the upper button and the second the lower one. Their centres are 180
    // apart and each is 150 high, which leaves a gap of 30.
    for (int i = 0; i < 2; ++i) {
        Button& fly = ui::CreateButton(hud, i == 0 ? "FlyUp" : "FlyDown", Vec2(0, 0),
                                       Vec2(430, i == 0 ? 290 : 110), Vec2(150, 150), kPanel, "",
                                       UiSprite::RoundedPanel);
        RectTransform& arrow = ui::CreateStretched(fly.gameObject(), "Arrow", 28);
        // One arrow sprite serves both directions. Only the icon is turned, a quarter turn either
        // way, and the button under it stays upright.
        arrow.gameObject().transform.SetLocalEulerAngles(Vec3(0, 0, i == 0 ? 90.0f : -90.0f));
        ui::AddImage(arrow.gameObject(), UiSprite::Arrow, kWhite);
    }
    // The upright gauge: the box is taller than wide to suit the bottom-to-top direction. Only the
    // maximum is set, so the minimum stays at the slider's default.
    Slider& flyTime = ui::CreateSlider(hud, "FlyTime", Vec2(0, 0), Vec2(580, 200), Vec2(40, 300),
                                       Vec4(0, 0, 0, 0.5f), kGreen, SliderDirection::BottomToTop);
    flyTime.SetMaxValue(3);
    flyTime.SetValue(2);

    // A panel on a canvas of its own above the HUD: the level-complete look.
    GameObject& top = ui::CreateCanvas(engine, "Panels", 10).gameObject();
    RectTransform& panel =
        ui::CreateRect(top, "NextPanel", Vec2(0.5f), Vec2(0, 60), Vec2(760, 560));
    ui::AddImage(panel.gameObject(), UiSprite::RoundedPanel, kPanel).cornerRadius = 48;
    Label(panel.gameObject(), "Title", Vec2(0.5f, 1), Vec2(0, -70), Vec2(700, 90),
          "Level Complete!", 62, TextAnchor::MiddleCenter, UiFontFace::Bold);
    // The middle star is larger and sits 15 lower. Measured from the centres the tops line up,
    // since -200 + 75 and -185 + 60 are both -125. The third star is grey, for the look of one not
    // won.
    for (int i = 0; i < 3; ++i) {
        RectTransform& star = ui::CreateRect(panel.gameObject(), "Star", Vec2(0.5f, 1),
                                             Vec2(-150 + 150 * i, i == 1 ? -200 : -185),
                                             Vec2(i == 1 ? 150 : 120, i == 1 ? 150 : 120));
        ui::AddImage(star.gameObject(), UiSprite::Star,
                     i < 2 ? kGold : Vec4(0.5f, 0.5f, 0.5f, 1.0f));
    }
    // The text mixes accented Latin, Cyrillic and Greek letters with a tick and a euro sign, so a
    // glyph missing from the font shows up in the picture.
    Text& body =
        Label(panel.gameObject(), "Body", Vec2(0.5f), Vec2(0, -40), Vec2(660, 110),
              "You took 48 coins and both star coins. Déjà vu? Ünïcödé ✓ €100 — Привет, Γειά!", 34);
    body.wrap = true;
    // The three buttons are 200, 220 and 200 wide with centres 230 apart, which leaves 20 between
    // neighbours.
    ui::CreateButton(panel.gameObject(), "Retry", Vec2(0.5f, 0), Vec2(-230, 90), Vec2(200, 100),
                     kBlue, "Retry");
    ui::CreateButton(panel.gameObject(), "Next", Vec2(0.5f, 0), Vec2(0, 90), Vec2(220, 100), kGreen,
                     "Next");
    Button& locked = ui::CreateButton(panel.gameObject(), "Locked", Vec2(0.5f, 0), Vec2(230, 90),
                                      Vec2(200, 100), kRed, "Shop");
    // Switched off so that the disabled look can be compared with the two live buttons beside it.
    locked.interactable = false;

    // The sprite sheet in the right column, each with its name.
    const char* names[] = {"None",     "Panel", "Circle", "Ring",    "Star",     "Lock",
                           "Coin",     "Heart", "Arrow",  "SoundOn", "SoundOff", "MusicOn",
                           "MusicOff", "Pause", "Play",   "Check",   "Cross"};
    // The names and tints are both indexed by the sprite's enum value. A new sprite needs an entry
    // at the same place in each, or the loop reads past their ends.
    const int count = static_cast<int>(UiSprite::Count);
    const Vec4 tints[] = {kWhite, kBlue,  kRed,   kWhite, kGold,  kWhite, kGold,  kRed, kWhite,
                          kWhite, kWhite, kWhite, kWhite, kWhite, kGreen, kGreen, kRed};
    for (int i = 0; i < count; ++i) {
        // Five cells to a row. Sprite 7 falls in column 2 of row 1, at x -530 + 220 = -310 and y
        // -190 - 115 = -305.
        const Vec2 at(-530.0f + (i % 5) * 110.0f, -190.0f - (i / 5) * 115.0f);
        RectTransform& cell = ui::CreateRect(hud, names[i], Vec2(1, 1), at, Vec2(80, 80));
        Image& img = ui::AddImage(cell.gameObject(), static_cast<UiSprite>(i), tints[i]);
        if (i == 0) img.color = Vec4(1, 1, 1, 0.5f);
        // The name goes just under its 80 high cell; the row step of 115 leaves room for it above
        // the next row.
        Label(hud, std::string(names[i]) + "Name", Vec2(1, 1), at + Vec2(0, -52), Vec2(108, 26),
              names[i], 17);
    }
    // Fills and gauges along the bottom.
    for (int i = 0; i < 4; ++i) {
        RectTransform& r =
            ui::CreateRect(hud, "Fill", Vec2(0.5f, 0), Vec2(-300 + i * 130, 90), Vec2(110, 70));
        // The first two use the panel and the last two the heart. The method alternates, so each
        // sprite is seen filled both ways, at 0.35, 0.55, 0.75 and 0.95.
        Image& img =
            ui::AddImage(r.gameObject(), i < 2 ? UiSprite::RoundedPanel : UiSprite::Heart, kRed);
        img.type = ImageType::Filled;
        img.fillAmount = 0.35f + 0.2f * i;
        img.fillMethod = i % 2 ? FillMethod::Vertical : FillMethod::Horizontal;
        img.preserveAspect = true;
    }
    Slider& mini = ui::CreateSlider(hud, "MiniMap", Vec2(0.5f, 0), Vec2(400, 90), Vec2(380, 36),
                                    Vec4(1, 1, 1, 0.35f), kBlue);
    mini.SetMinValue(0);
    mini.SetMaxValue(400);
    mini.SetValue(130);

    // Settings toggles and small print down the left side.
    for (int i = 0; i < 4; ++i) {
        RectTransform& r =
            ui::CreateRect(hud, "Toggle", Vec2(0, 1), Vec2(80 + i * 120, -190), Vec2(100, 100));
        ui::AddImage(r.gameObject(), UiSprite::Circle, kPanel);
        RectTransform& icon = ui::CreateStretched(r.gameObject(), "Icon", 20);
        // Counts on from SoundOn, so the four sound and music sprites must stay next to each other
        // in the enum.
        ui::AddImage(icon.gameObject(),
                     static_cast<UiSprite>(static_cast<int>(UiSprite::SoundOn) + i), kWhite);
    }
    for (int i = 0; i < 5; ++i) {
        // Sizes 14, 20, 26, 32 and 38, each line stating its own size.
        const float size = 14.0f + i * 6.0f;
        Label(hud, "Size", Vec2(0, 1), Vec2(300, -290 - i * 42.0f), Vec2(560, 44),
              std::to_string(static_cast<int>(size)) + " px: Quick brown fox 0123", size,
              TextAnchor::MiddleLeft);
    }
    // Text that is not valid UTF-8: 0xff can never occur in it, and e2 82 is a three-byte
    // character without its last byte. The bracket after each also ends the hex escape, which
    // would swallow a following hex digit.
    Label(hud, "Bad", Vec2(0, 1), Vec2(300, -520), Vec2(560, 44),
          "Bad byte: [\xff] cut: [\xe2\x82]", 28, TextAnchor::MiddleLeft);
    Text& turned = Label(hud, "Turned", Vec2(0, 1), Vec2(140, -660), Vec2(300, 60), "Turned text",
                         36, TextAnchor::MiddleCenter, UiFontFace::Bold);
    // A slant of 20 degrees shows how glyphs look when their quads are not aligned with the
    // pixels.
    turned.gameObject().transform.SetLocalEulerAngles(Vec3(0, 0, 20));
    turned.color = kGold;
}

}  // namespace

// Opens the offscreen context, builds the scene, steps one frame, draws it and saves the pixels. A
// bad size exits with 2, and a failure of GL or of writing the picture with 1.
int main(int argc, char** argv) {
    // The default path is relative, so it depends on the directory the tool is started from.
    const std::string out = argc > 1 ? argv[1] : "docs/ui-gallery.png";
    // The size counts only when both numbers are given; a width alone leaves both at their
    // defaults.
    const int width = argc > 3 ? std::atoi(argv[2]) : 1920;
    const int height = argc > 3 ? std::atoi(argv[3]) : 1080;
    // Text that is not a number comes out of atoi as 0 and is refused here as well.
    if (width <= 0 || height <= 0 || width > 8192 || height > 8192) {
        std::fprintf(stderr, "uigallery: the size must be 1..8192 pixels each way\n");
        return 2;
    }
    OffscreenGl gl;
    std::string error;
    if (!gl.Open(width, height, error)) {
        std::fprintf(stderr, "uigallery: %s\n", error.c_str());
        return 1;
    }
    Engine engine;
    UiSystem& ui = engine.AddSubsystem(std::make_unique<UiSystem>(engine));
    // The same width and height go to the GL surface, the interface and the draw pass, and must
    // agree for the layout to fit the picture.
    ui.SetScreenSize(width, height);
    engine.Construct([&] { BuildGallery(engine); });
    engine.RunFrame(1.0f / 60.0f);

    UiGlPass pass;
    if (!pass.Init(error)) {
        std::fprintf(stderr, "uigallery: %s\n", error.c_str());
        return 1;
    }
    gl.Clear(0.45f, 0.68f, 0.92f, 1.0f);
    const UiDrawList& list = ui.BuildDrawList();
    pass.Draw(list, ui.atlas(), width, height);
    // The pixels are read after the draw and while the context is still open; the PNG is then
    // written from this copy.
    const auto pixels = gl.ReadPixels();
    pass.Shutdown();
    if (!OffscreenGl::WritePng(out, width, height, pixels, error)) {
        std::fprintf(stderr, "uigallery: %s\n", error.c_str());
        return 1;
    }
    std::printf("uigallery: %zu quads in %d draw call(s) -> %s\n", list.quads.size(),
                pass.drawCallsLastFrame(), out.c_str());
    return 0;
}
