#include "platform/ui/Button.h"

#include "platform/engine/GameObject.h"

namespace sky {

void Button::AddListener(std::function<void()> listener) {
    if (listener) listeners_.push_back(std::move(listener));
}

void Button::RemoveAllListeners() {
    listeners_.clear();
}

void Button::Click() {
    if (!interactable) return;
    // A listener may add or remove listeners (or remove the button): walk a copy.
    const auto listeners = listeners_;
    for (const auto& l : listeners) l();
}

void Button::OnCreate() {
    if (!targetGraphic) targetGraphic = gameObject().GetComponent<Graphic>();
    UpdateTint();
}

void Button::OnDisable() {
    // A hidden button forgets its presses: their releases will not reach it.
    presses_ = 0;
    UpdateTint();
}

void Button::OnLateUpdate() {
    UpdateTint();
}

void Button::OnPointerDown(const PointerEvent&) {
    if (!interactable) return;
    ++presses_;
    UpdateTint();
}

void Button::OnPointerUp(const PointerEvent&) {
    if (presses_ > 0) --presses_;
    UpdateTint();
}

void Button::OnPointerClick(const PointerEvent&) {
    Click();
}

void Button::UpdateTint() {
    Graphic* g = targetGraphic.get();
    if (!g) return;
    g->tint = !interactable ? disabledColor : presses_ > 0 ? pressedColor : normalColor;
}

}  // namespace sky
