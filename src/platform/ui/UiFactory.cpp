/*
 * Assembles interface objects out of a RectTransform plus the components that draw or react.
 * CreateRect and CreateStretched make the object and place it, AddImage and AddText put graphics
 * on an existing object, and the button and slider builders combine these. Each function returns a
 * reference to the component it added last, through which the caller can adjust what the
 * parameters do not cover.
 */
#include "platform/ui/UiFactory.h"

#include <algorithm>

#include "platform/engine/GameObject.h"

namespace sky::ui {

Canvas& CreateCanvas(Engine& engine, std::string name, int sortOrder, GameObject* parent) {
    GameObject& object = engine.CreateObject(std::move(name), parent);
    object.AddComponent<RectTransform>().Stretch();
    Canvas& canvas = object.AddComponent<Canvas>();
    canvas.sortOrder = sortOrder;
    return canvas;
}

RectTransform& CreateRect(GameObject& parent, std::string name, const Vec2& anchor,
                          const Vec2& anchoredPosition, const Vec2& size, const Vec2& pivot) {
    GameObject& object = parent.engine().CreateObject(std::move(name), &parent);
    RectTransform& rect = object.AddComponent<RectTransform>();
    // With a single anchor point sizeDelta is the size itself, whereas in CreateStretched it is
    // the difference from the parent's size.
    rect.SetAnchor(anchor);
    rect.anchoredPosition = anchoredPosition;
    rect.sizeDelta = size;
    rect.pivot = pivot;
    return rect;
}

RectTransform& CreateStretched(GameObject& parent, std::string name, float inset) {
    GameObject& object = parent.engine().CreateObject(std::move(name), &parent);
    RectTransform& rect = object.AddComponent<RectTransform>();
    rect.Stretch();
    // The inset is taken off both sides of each axis: an inset of 8 makes the rectangle 16 units
    // narrower and 16 lower than its parent.
    rect.sizeDelta = Vec2(-2.0f * inset);
    return rect;
}

Image& AddImage(GameObject& object, UiSprite sprite, const Vec4& color) {
    Image& image = object.AddComponent<Image>();
    image.sprite = sprite;
    image.color = color;
    return image;
}

Text& AddText(GameObject& object, std::string text, float fontSize, const Vec4& color,
              TextAnchor alignment, UiFontFace font) {
    Text& label = object.AddComponent<Text>();
    label.text = std::move(text);
    label.fontSize = fontSize;
    label.color = color;
    label.alignment = alignment;
    label.font = font;
    return label;
}

Button& CreateButton(GameObject& parent, std::string name, const Vec2& anchor,
                     const Vec2& anchoredPosition, const Vec2& size, const Vec4& color,
                     std::string caption, UiSprite sprite) {
    RectTransform& rect = CreateRect(parent, std::move(name), anchor, anchoredPosition, size);
    GameObject& object = rect.gameObject();
    AddImage(object, sprite, color);
    if (!caption.empty()) {
        RectTransform& label = CreateStretched(object, "Text", 8.0f);
        // The caption follows the button's height up to a limit: 100 units give a font size of 45,
        // while 200 would give 90 and is held at 64.
        AddText(label.gameObject(), std::move(caption), std::min(size.y * 0.45f, 64.0f), Vec4(1.0f),
                TextAnchor::MiddleCenter, UiFontFace::Bold);
    }
    return object.AddComponent<Button>();
}

Slider& CreateSlider(GameObject& parent, std::string name, const Vec2& anchor,
                     const Vec2& anchoredPosition, const Vec2& size, const Vec4& background,
                     const Vec4& fill, SliderDirection direction) {
    RectTransform& rect = CreateRect(parent, std::move(name), anchor, anchoredPosition, size);
    GameObject& object = rect.gameObject();
    Image& back = AddImage(object, UiSprite::RoundedPanel, background);
    // Half the shorter side rounds the ends fully: a 300 x 40 gauge gets a radius of 20, an inset
    // of 4.8 and a fill radius of 15.2, which keeps both outlines concentric.
    back.cornerRadius = std::min(size.x, size.y) * 0.5f;
    const float inset = std::min(size.x, size.y) * 0.12f;
    RectTransform& area = CreateStretched(object, "Fill Area", inset);
    // The slider anchors the fill within its parent, so this area in between keeps a full gauge
    // inside the background's rim.
    RectTransform& fillRect = CreateStretched(area.gameObject(), "Fill");
    Image& fillImage = AddImage(fillRect.gameObject(), UiSprite::RoundedPanel, fill);
    fillImage.cornerRadius = std::min(size.x, size.y) * 0.5f - inset;
    Slider& slider = object.AddComponent<Slider>();
    slider.direction = direction;
    slider.fillRect = &fillRect;
    // Comes after direction and fillRect are assigned, because both still had their defaults while
    // AddComponent ran.
    slider.SetValue(slider.value());
    return slider;
}

}  // namespace sky::ui
