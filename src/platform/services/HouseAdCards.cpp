/*
 * Builds the full-screen ad cards and the banner strip out of interface objects, and updates them
 * as time passes. BuildFullScreen and BuildBanner pick a row of kCards and put it on a persistent
 * canvas from OverlayCanvas. A full-screen card hands back references to its changing parts, and
 * the two countdown setters write to those. The banner hands back its root alone, so SizeBanner
 * finds the pieces again by child name. No timing or ad state is kept here: the caller supplies
 * the seconds left and the screen size.
 */
#include "platform/services/HouseAdCards.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/engine/GameObject.h"
#include "platform/ui/UiFactory.h"

namespace sky::house_cards {

namespace {

// The full-screen card uses title, body and tag, the strip uses banner, and both use icon and
// color.
struct Card {
    const char* title;
    const char* body;
    const char* tag;
    const char* banner;
    UiSprite icon;
    Vec4 color;
};

// Needs kCount rows: raising kCount without adding one still compiles and leaves a row of null
// texts. The space after each \xB7 matters too, since a hex escape takes in any hex digits that
// follow it.
const Card kCards[kCount] = {
    {"ENDLESS MODE",
     "How far can you swing? Chain pizzas for a bigger multiplier and climb the leaderboard.",
     "PLAY ENDLESS", "ENDLESS MODE \xC2\xB7 How far can you swing?", UiSprite::Star,
     Vec4(0.12f, 0.22f, 0.50f, 1.0f)},
    {"NEW HEROES IN THE SHOP",
     "Swing as the ghost or the light spider, and dress your hero in outfits bought with coins.",
     "VISIT THE SHOP", "THE SHOP \xC2\xB7 New heroes and outfits", UiSprite::Coin,
     Vec4(0.36f, 0.15f, 0.46f, 1.0f)},
    {"THE NEXT CITY AWAITS",
     "New streets, a new skyline and a faster rival. Finish this city to open the next one.",
     "KEEP SWINGING", "NEXT CITY \xC2\xB7 New streets to swing through", UiSprite::Arrow,
     Vec4(0.06f, 0.36f, 0.36f, 1.0f)},
};

const Vec4 kWhite{1.0f, 1.0f, 1.0f, 1.0f};
const Vec4 kSoft{0.86f, 0.90f, 1.0f, 1.0f};
const Vec4 kGold{1.0f, 0.80f, 0.16f, 1.0f};
const Vec4 kInk{0.10f, 0.10f, 0.14f, 1.0f};
const Vec4 kControl{0.16f, 0.18f, 0.24f, 0.95f};

// Accepts any int. C++ keeps the sign of the dividend, so -1 % 3 is -1; adding 3 and reducing
// again gives card 2, while card 4 gives 1.
const Card& CardAt(int card) {
    return kCards[static_cast<size_t>(((card % kCount) + kCount) % kCount)];
}

Canvas& OverlayCanvas(Engine& engine, const char* name, int order) {
    Canvas& canvas = ui::CreateCanvas(engine, name, order);
    canvas.area = CanvasArea::Screen;  // bars beside the picture included
    // The banner's owner reserves its height as the bottom inset; a strip that obeyed it would be
    // pushed up by its own height.
    canvas.ignoresBottomInset = true;
    engine.MarkPersistent(canvas.gameObject());
    return canvas;
}

Text& Label(GameObject& parent, const char* name, const Vec2& anchor, const Vec2& at,
            const Vec2& size, std::string text, float fontSize, const Vec4& color,
            UiFontFace face = UiFontFace::Regular, TextAnchor align = TextAnchor::MiddleCenter) {
    RectTransform& rect = ui::CreateRect(parent, name, anchor, at, size);
    return ui::AddText(rect.gameObject(), std::move(text), fontSize, color, align, face);
}

// The "AD" mark every ad carries.
void Badge(GameObject& parent, const Vec2& anchor, const Vec2& at, const Vec2& size, float font) {
    RectTransform& rect = ui::CreateRect(parent, "AdBadge", anchor, at, size);
    Image& back = ui::AddImage(rect.gameObject(), UiSprite::RoundedPanel, kGold);
    back.cornerRadius = size.y * 0.3f;
    back.raycastTarget = false;
    ui::AddText(ui::CreateStretched(rect.gameObject(), "Text").gameObject(), "AD", font, kInk,
                TextAnchor::MiddleCenter, UiFontFace::Bold);
}

}  // namespace

// Leaves the countdown empty and the close button as created; the caller must run the matching
// countdown setter before the card is first seen. Only a rewarded card fills parts.progress.
FullScreen BuildFullScreen(Engine& engine, int card, bool rewarded, std::function<void()> onClose) {
    const Card& c = CardAt(card);
    FullScreen parts;
    GameObject& root = OverlayCanvas(engine, rewarded ? "HouseRewardedAd" : "HouseInterstitialAd",
                                     kFullScreenOrder)
                           .gameObject();
    parts.root = &root;

    // The backdrop takes every touch, so nothing of the game beneath reacts.
    GameObject& backdrop = ui::CreateStretched(root, "Backdrop").gameObject();
    ui::AddImage(backdrop, UiSprite::None, Vec4(0.03f, 0.04f, 0.08f, 0.94f));

    GameObject& face =
        ui::CreateRect(backdrop, "Card", {0.5f, 0.5f}, {0.0f, -30.0f}, {1320.0f, 780.0f})
            .gameObject();
    ui::AddImage(face, UiSprite::RoundedPanel, c.color).cornerRadius = 56.0f;
    RectTransform& icon =
        ui::CreateRect(face, "Icon", {0.5f, 1.0f}, {0.0f, -150.0f}, {200.0f, 200.0f});
    ui::AddImage(icon.gameObject(), c.icon, kGold).raycastTarget = false;
    Label(face, "Title", {0.5f, 1.0f}, {0.0f, -330.0f}, {1240.0f, 110.0f}, c.title, 78.0f, kWhite,
          UiFontFace::Bold);
    Text& body =
        Label(face, "Body", {0.5f, 1.0f}, {0.0f, -470.0f}, {1080.0f, 160.0f}, c.body, 46.0f, kSoft);
    body.wrap = true;
    body.lineSpacing = 1.1f;
    RectTransform& tag =
        ui::CreateRect(face, "Tag", {0.5f, 0.0f}, {0.0f, 100.0f}, {640.0f, 110.0f});
    ui::AddImage(tag.gameObject(), UiSprite::RoundedPanel, kGold).cornerRadius = 55.0f;
    ui::AddText(ui::CreateStretched(tag.gameObject(), "Text").gameObject(), c.tag, 52.0f, kInk,
                TextAnchor::MiddleCenter, UiFontFace::Bold);

    // Top left: the mark and the countdown; top right: the close control.
    Badge(backdrop, {0.0f, 1.0f}, {110.0f, -80.0f}, {120.0f, 70.0f}, 44.0f);
    parts.countdown = &Label(backdrop, "Countdown", {0.0f, 1.0f}, {580.0f, -80.0f}, {740.0f, 80.0f},
                             "", 48.0f, kWhite, UiFontFace::Bold, TextAnchor::MiddleLeft);
    Button& close = ui::CreateButton(backdrop, "Close", {1.0f, 1.0f}, {-200.0f, -90.0f},
                                     {320.0f, 120.0f}, kControl, rewarded ? "SKIP" : "CLOSE");
    close.disabledColor = Vec4(0.6f, 0.6f, 0.6f, 1.0f);  // opaque: the game stays hidden
    close.AddListener(std::move(onClose));
    parts.close = &close.gameObject();
    parts.closeButton = &close;
    // The caption is looked up by name. Without it closeLabel stays empty, and the setters pass
    // over it.
    if (GameObject* caption = close.gameObject().FindChild("Text"))
        parts.closeLabel = caption->GetComponent<Text>();

    if (rewarded) {
        RectTransform& bar = ui::CreateRect(backdrop, "Watched", {0.0f, 0.0f}, {0.0f, 0.0f},
                                            {0.0f, 18.0f}, {0.0f, 0.0f});
        // Anchors at both bottom corners with a width delta of 0 make the bar as wide as its
        // parent at whatever screen size.
        bar.anchorMax = Vec2(1.0f, 0.0f);
        Image& fill = ui::AddImage(bar.gameObject(), UiSprite::None, kGold);
        fill.type = ImageType::Filled;
        fill.fillAmount = 0.0f;
        fill.raycastTarget = false;
        parts.progress = &fill;
    }
    return parts;
}

// Rounds up, so 2.3 seconds left reads "Close in 3" and the number 0 is not shown. The small
// tolerance absorbs the error of summed frame times; from there the text goes and the button takes
// clicks.
void SetInterstitialCountdown(const FullScreen& parts, float secondsLeft) {
    const bool live = secondsLeft <= 1e-4f;
    if (Text* t = parts.countdown.get())
        t->text =
            live ? "" : "Close in " + std::to_string(static_cast<int>(std::ceil(secondsLeft)));
    if (Button* b = parts.closeButton.get()) b->interactable = live;
    // The caption dims with the control, so a close that is not live does not look it.
    if (Text* t = parts.closeLabel.get()) t->color.w = live ? 1.0f : 0.35f;
}

// Leaves interactable alone, since a rewarded ad may be skipped before its end; the button's
// caption changes instead. With 22.5 seconds left and 0.25 watched it reads "Reward in 23 s" over
// a quarter-filled bar.
void SetRewardedCountdown(const FullScreen& parts, float secondsLeft, float watched) {
    const bool earned = secondsLeft <= 1e-4f;
    if (Text* t = parts.countdown.get())
        t->text =
            earned ? "Reward earned!"
                   : "Reward in " + std::to_string(static_cast<int>(std::ceil(secondsLeft))) + " s";
    if (Text* t = parts.closeLabel.get()) t->text = earned ? "CLOSE" : "SKIP";
    if (Image* p = parts.progress.get()) p->fillAmount = std::clamp(watched, 0.0f, 1.0f);
}

// The child names Strip, AdBadge, Icon and Text are what SizeBanner searches for; a renamed child
// would keep its starting size.
Ref<GameObject> BuildBanner(Engine& engine, int card) {
    const Card& c = CardAt(card);
    GameObject& root = OverlayCanvas(engine, "HouseBanner", kBannerOrder).gameObject();
    RectTransform& strip =
        ui::CreateRect(root, "Strip", {0.0f, 0.0f}, {0.0f, 0.0f}, {0.0f, 100.0f}, {0.5f, 0.0f});
    strip.anchorMax = Vec2(1.0f, 0.0f);
    ui::AddImage(strip.gameObject(), UiSprite::None, Vec4(0.05f, 0.06f, 0.10f, 0.96f));
    // A thin line in the card's colour along the top edge.
    RectTransform& edge = ui::CreateRect(strip.gameObject(), "Edge", {0.0f, 1.0f}, {0.0f, 0.0f},
                                         {0.0f, 6.0f}, {0.5f, 1.0f});
    edge.anchorMax = Vec2(1.0f, 1.0f);
    ui::AddImage(edge.gameObject(), UiSprite::None, c.color).raycastTarget = false;
    // Placed again by SizeBanner; these are their shapes.
    Badge(strip.gameObject(), {0.0f, 0.5f}, {80.0f, 0.0f}, {90.0f, 54.0f}, 34.0f);
    RectTransform& icon =
        ui::CreateRect(strip.gameObject(), "Icon", {0.0f, 0.5f}, {180.0f, 0.0f}, {64.0f, 64.0f});
    ui::AddImage(icon.gameObject(), c.icon, kGold).raycastTarget = false;
    Label(strip.gameObject(), "Text", {0.5f, 0.5f}, {0.0f, 0.0f}, {1300.0f, 90.0f}, c.banner, 44.0f,
          kWhite, UiFontFace::Bold);
    return &root;
}

// Takes the object BuildBanner returned, which holds the Canvas, not its Strip child. The sizes
// are worked out from constants rather than from the current ones, so calling it each frame does
// not add up.
void SizeBanner(GameObject& root, float heightPixels, const Vec2& screen) {
    const Canvas* canvas = root.GetComponent<Canvas>();
    GameObject* strip = root.FindChild("Strip");
    if (!canvas || !strip) return;
    const float scale = canvas->ScaleFactor(screen);
    // Divides pixels by the canvas scale: 60 pixels at a scale of 0.5 are 120 units, so k is 1.2
    // and the 44-unit text becomes 52.8. The floor on the scale prevents a division by zero.
    const float h = heightPixels / std::max(scale, 1e-6f);  // in reference units
    if (auto* rect = strip->GetComponent<RectTransform>()) rect->sizeDelta.y = h;
    const float k = h / 100.0f;  // the shapes above are drawn for a strip 100 units high
    if (GameObject* badge = strip->FindChild("AdBadge")) {
        auto* r = badge->GetComponent<RectTransform>();
        r->anchoredPosition.x = 80.0f * k;
        r->sizeDelta = Vec2(90.0f, 54.0f) * k;
        if (GameObject* t = badge->FindChild("Text")) t->GetComponent<Text>()->fontSize = 34.0f * k;
    }
    if (GameObject* icon = strip->FindChild("Icon")) {
        auto* r = icon->GetComponent<RectTransform>();
        r->anchoredPosition.x = 180.0f * k;
        r->sizeDelta = Vec2(64.0f) * k;
    }
    if (GameObject* text = strip->FindChild("Text")) {
        text->GetComponent<RectTransform>()->sizeDelta.y = 90.0f * k;
        text->GetComponent<Text>()->fontSize = 44.0f * k;
    }
}

}  // namespace sky::house_cards
