#include "platform/app/TurnPhonePrompt.h"

#include <cmath>

#include "platform/ui/UiFactory.h"
#include "platform/ui/UiSystem.h"

namespace sky {

namespace {

const Vec4 kBackdrop{0.05f, 0.07f, 0.13f, 1.0f};
const Vec4 kPhone{0.92f, 0.94f, 0.98f, 1.0f};
const Vec4 kPhoneScreen{0.45f, 0.7f, 0.95f, 1.0f};
const Vec4 kWhite{1.0f, 1.0f, 1.0f, 1.0f};
const Vec4 kSoft{0.75f, 0.8f, 0.9f, 1.0f};

// One turn every kCycle seconds: upright for a while, a smooth quarter turn, on its side for
// a while.
constexpr double kCycle = 2.6, kStill = 0.7, kTurn = 0.8;

float PhoneAngle(double seconds) {
    const double t = std::fmod(seconds, kCycle);
    if (t < kStill) return 0.0f;
    const double u = std::fmin((t - kStill) / kTurn, 1.0);
    return static_cast<float>(-90.0 * u * u * (3.0 - 2.0 * u));
}

}  // namespace

void TurnPhonePrompt::Build() {
    // Over everything, on the whole screen (the 16:9 picture is what it stands in for), laid
    // out for an upright screen so that its type is large there.
    Canvas& canvas = ui::CreateCanvas(engine_, "TurnPhonePrompt", 30000);
    canvas.area = CanvasArea::Screen;
    canvas.referenceResolution = Vec2(1080.0f, 1920.0f);
    GameObject& root = canvas.gameObject();
    engine_.MarkPersistent(root);

    // The backdrop catches every touch, so nothing of the game below can be pressed.
    GameObject& back = ui::CreateStretched(root, "Backdrop").gameObject();
    ui::AddImage(back, UiSprite::None, kBackdrop).raycastTarget = true;

    GameObject& phone =
        ui::CreateRect(back, "Phone", {0.5f, 0.5f}, {0.0f, 260.0f}, {300.0f, 540.0f}).gameObject();
    ui::AddImage(phone, UiSprite::RoundedPanel, kPhone).cornerRadius = 56.0f;
    RectTransform& screen =
        ui::CreateRect(phone, "Screen", {0.5f, 0.5f}, {0.0f, 10.0f}, {250.0f, 420.0f});
    ui::AddImage(screen.gameObject(), UiSprite::RoundedPanel, kPhoneScreen).cornerRadius = 18.0f;
    RectTransform& button =
        ui::CreateRect(phone, "Button", {0.5f, 0.0f}, {0.0f, 26.0f}, {44.0f, 44.0f});
    ui::AddImage(button.gameObject(), UiSprite::Circle, kBackdrop);

    GameObject& title =
        ui::CreateRect(back, "Title", {0.5f, 0.5f}, {0.0f, -230.0f}, {1040.0f, 160.0f})
            .gameObject();
    ui::AddText(title, kTitle, 100.0f, kWhite, TextAnchor::MiddleCenter, UiFontFace::Bold);
    GameObject& line =
        ui::CreateRect(back, "Line", {0.5f, 0.5f}, {0.0f, -420.0f}, {980.0f, 200.0f}).gameObject();
    Text& lineText = ui::AddText(line, kLine, 64.0f, kSoft, TextAnchor::UpperCenter);
    lineText.wrap = true;

    root_ = &root;
    phone_ = &phone;
}

bool TurnPhonePrompt::Update(int screenWidth, int screenHeight, double seconds) {
    const bool upright = screenHeight > screenWidth;
    if (upright && !root_) Build();
    if (upright != shown_) {
        shown_ = upright;
        if (root_) root_->SetActive(upright);
        // A finger held while the phone turned never comes up where it went down.
        if (UiSystem* ui = engine_.GetSubsystem<UiSystem>()) ui->CancelAllPointers();
    }
    if (shown_ && phone_) phone_->transform.SetLocalEulerAngles({0.0f, 0.0f, PhoneAngle(seconds)});
    return shown_;
}

}  // namespace sky
