/*
 * Builds the interface's draw list and draws it through a GL pass, timing the two halves
 * separately. Nothing is drawn or timed until the pass is ready.
 */
#include "platform/app/UiOverlay.h"

#include <chrono>

#include "platform/render/GlRenderer.h"
#include "platform/ui/UiGlPass.h"
#include "platform/ui/UiSystem.h"

namespace sky {

UiOverlay::UiOverlay(UiSystem& ui, GlRenderer& renderer)
    : ui_(ui), renderer_(renderer), pass_(std::make_unique<UiGlPass>()) {}

// Defined here, where UiGlPass is complete, because unique_ptr needs the full type to delete it.
UiOverlay::~UiOverlay() = default;

bool UiOverlay::Init(std::string& error) {
    return pass_->Init(error);
}

void UiOverlay::Shutdown() {
    pass_->Shutdown();
}

void UiOverlay::Render() {
    if (!pass_->ready()) return;
    using Clock = std::chrono::steady_clock;
    const auto t0 = Clock::now();
    const UiDrawList& list = ui_.BuildDrawList();
    const auto t1 = Clock::now();
    pass_->Draw(list, ui_.atlas(), renderer_.screenWidth(), renderer_.screenHeight());
    buildMs_ = std::chrono::duration<double, std::milli>(t1 - t0).count();
    // Time spent issuing the calls; the GPU may finish later.
    drawMs_ = std::chrono::duration<double, std::milli>(Clock::now() - t1).count();
}

}  // namespace sky
