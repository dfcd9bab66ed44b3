#include "platform/app/UiOverlay.h"

#include "platform/render/GlRenderer.h"
#include "platform/ui/UiGlPass.h"
#include "platform/ui/UiSystem.h"

namespace sky {

UiOverlay::UiOverlay(UiSystem& ui, GlRenderer& renderer)
    : ui_(ui), renderer_(renderer), pass_(std::make_unique<UiGlPass>()) {}

UiOverlay::~UiOverlay() = default;

bool UiOverlay::Init(std::string& error) {
    return pass_->Init(error);
}

void UiOverlay::Shutdown() {
    pass_->Shutdown();
}

void UiOverlay::Render() {
    if (!pass_->ready()) return;
    pass_->Draw(ui_.BuildDrawList(), ui_.atlas(), renderer_.screenWidth(),
                renderer_.screenHeight());
}

}  // namespace sky
