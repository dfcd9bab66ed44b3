// Button: a control that runs its click listeners when it is pressed and released.
//
// A click is a pointer down and a pointer up by the same pointer on the same button (see
// PointerHandler.h); sliding off before the release cancels it. A button that is not
// interactable still catches the touch (it stays the target, so nothing behind it reacts)
// but ignores it and shows disabledColor. The target graphic (the first Graphic on the
// button's object unless set) is tinted pressedColor while a pointer holds the button.
#pragma once

#include <functional>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/PointerHandler.h"

namespace sky {

class Button : public Component, public PointerHandler {
  public:
    bool interactable = true;
    Ref<Graphic> targetGraphic;
    Vec4 normalColor{1.0f, 1.0f, 1.0f, 1.0f};
    Vec4 pressedColor{0.75f, 0.75f, 0.75f, 1.0f};
    Vec4 disabledColor{0.6f, 0.6f, 0.6f, 0.6f};

    /// Listeners run in the order they were added. One added during a click runs from the
    /// next click on.
    void AddListener(std::function<void()> listener);
    void RemoveAllListeners();
    int listenerCount() const { return static_cast<int>(listeners_.size()); }
    /// Runs the listeners as a click does, if interactable.
    void Click();

    /// Pointers holding the button now.
    int pressCount() const { return presses_; }

    void OnCreate() override;
    void OnDisable() override;
    void OnLateUpdate() override;
    void OnPointerDown(const PointerEvent& event) override;
    void OnPointerUp(const PointerEvent& event) override;
    void OnPointerClick(const PointerEvent& event) override;

  private:
    void UpdateTint();

    std::vector<std::function<void()>> listeners_;
    int presses_ = 0;
};

}  // namespace sky
