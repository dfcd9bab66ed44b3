// UiFactory: short ways for scene builders to make interface objects with their usual parts.
//
// Every function makes plain objects and components that could be made by hand; they only
// save the repetition. Positions and sizes are in reference units (see RectTransform.h).
#pragma once

#include <string>

#include "platform/engine/Engine.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"

namespace sky::ui {

/// A root canvas (on an object of its own at the scene root, or under `parent` as a nested
/// layer covering its parent).
Canvas& CreateCanvas(Engine& engine, std::string name, int sortOrder, GameObject* parent = nullptr);

/// An object with a RectTransform under `parent`, anchored at one point of it.
RectTransform& CreateRect(GameObject& parent, std::string name, const Vec2& anchor,
                          const Vec2& anchoredPosition, const Vec2& size,
                          const Vec2& pivot = Vec2(0.5f));
/// An object that covers its parent (less `inset` on every side).
RectTransform& CreateStretched(GameObject& parent, std::string name, float inset = 0.0f);

Image& AddImage(GameObject& object, UiSprite sprite, const Vec4& color);
Text& AddText(GameObject& object, std::string text, float fontSize, const Vec4& color,
              TextAnchor alignment = TextAnchor::MiddleCenter,
              UiFontFace font = UiFontFace::Regular);

/// A button: a rounded panel (or `sprite`) with a centred bold caption child named "Text"
/// when `caption` is not empty.
Button& CreateButton(GameObject& parent, std::string name, const Vec2& anchor,
                     const Vec2& anchoredPosition, const Vec2& size, const Vec4& color,
                     std::string caption = {}, UiSprite sprite = UiSprite::RoundedPanel);

/// A gauge: a rounded background with a "Fill Area"/"Fill" child that the slider moves.
Slider& CreateSlider(GameObject& parent, std::string name, const Vec2& anchor,
                     const Vec2& anchoredPosition, const Vec2& size, const Vec4& background,
                     const Vec4& fill, SliderDirection direction = SliderDirection::LeftToRight);

}  // namespace sky::ui
