#include "scenes/AdManagerTemplate.h"

#include "ads/AdMobAds.h"
#include "platform/engine/GameObject.h"
#include "platform/services/AppSettings.h"
#include "platform/ui/UiFactory.h"
#include "scenes/GameManagerData.h"

namespace sky {

namespace {

// Above the game's panels, under the full-screen ads and the leaderboard screen.
constexpr int kToastOrder = 800;

}  // namespace

void DefineAdManagerTemplate(Engine& engine) {
    Engine* e = &engine;
    engine.templates().Define(kAdManagerTemplate, [e](GameObject& root) {
        auto& ads = root.AddComponent<AdMobAds>();
        const AppSettings& settings = SettingsOf(*e);
        ads.bannerId = settings.bannerUnitId;
        ads.interstitialId = settings.interstitialUnitId;
        ads.rewardedId = settings.rewardedUnitId;

        // A short note low in the middle of the screen: below the panels' messages and
        // buttons, between the thumb controls at the two bottom corners. It takes no touch.
        GameObject& canvas = ui::CreateCanvas(*e, "AdToast", kToastOrder, &root).gameObject();
        RectTransform& box =
            ui::CreateRect(canvas, "Toast", {0.5f, 0.0f}, {0.0f, 105.0f}, {1100.0f, 110.0f});
        Image& back = ui::AddImage(box.gameObject(), UiSprite::RoundedPanel,
                                   Vec4(0.08f, 0.09f, 0.14f, 0.92f));
        back.cornerRadius = 55.0f;
        back.raycastTarget = false;
        ui::AddText(ui::CreateStretched(box.gameObject(), "Text", 20.0f).gameObject(),
                    "No ad is ready yet. Try again in a moment.", 42.0f, Vec4(1.0f),
                    TextAnchor::MiddleCenter, UiFontFace::Bold);
        box.gameObject().SetActive(false);
        ads.noAdToast = &box.gameObject();
    });
}

}  // namespace sky
