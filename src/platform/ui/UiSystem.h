// UiSystem: the interface's input and drawing, as an engine subsystem.
//
// Input. The window back end (or the web page, or a test) queues raw events as they come:
// pointer down, move and up with a pointer id and a screen position in pixels (origin top
// left, y down), and key down and up. ProcessInput, the engine's input phase, turns them
// into PointerHandler calls in the order they were queued:
//   - a pointer down hits the topmost raycast target under it (canvases by sortOrder, then
//     drawing order; objects that are inactive, disabled or not raycast targets are not
//     hit), and goes to the first object from there up through its ancestors that carries
//     an active, enabled PointerHandler; every such handler on that object hears it;
//   - the pointer up of that id goes to the same object wherever it is released, and a
//     click follows if the release is over that object too;
//   - several pointers (fingers) are followed at once, each by its own id;
//   - a key bound to an object (BindKey) acts as a pointer of its own pressing the middle
//     of that object: key down is a pointer down on it, key up a pointer up and a click.
//     Keys act on controls that are active in the hierarchy, whatever covers them.
//
// Drawing. BuildDrawList lays out every active canvas for the current screen size and
// returns the quads to draw this frame; UiGlPass draws them. It reads the fonts and draws
// the sprite atlas on first use, so a headless run that never draws costs neither.
//
// Pointers and handles in events are valid during the call only.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/Ref.h"
#include "platform/ui/PointerHandler.h"
#include "platform/ui/UiDrawList.h"
#include "platform/ui/UiKey.h"
#include "platform/ui/UiLayout.h"

namespace sky {

class Canvas;
class UiAtlas;
class UiGlyphCache;

/// The pointer id that a bound key presses with.
constexpr PointerId KeyPointerId(UiKey key) {
    return -1000 - static_cast<PointerId>(key);
}

class UiSystem : public Subsystem {
  public:
    explicit UiSystem(Engine& engine);
    ~UiSystem() override;

    // --- Screen --------------------------------------------------------------------------
    /// The drawable size in pixels (1920x1080 until set). Set it whenever the window changes.
    void SetScreenSize(int width, int height);
    Vec2 screenSize() const { return screen_; }
    /// Pixels along the bottom of the screen that something else (an ad banner) takes: every
    /// canvas but those that ignore it (Canvas::ignoresBottomInset) is laid out above them.
    void SetBottomInset(float pixels) { bottomInset_ = pixels > 0.0f ? pixels : 0.0f; }
    float bottomInset() const { return bottomInset_; }

    // --- Raw input, queued for the next ProcessInput --------------------------------------
    void PointerDown(PointerId id, const Vec2& screenPos);
    void PointerMove(PointerId id, const Vec2& screenPos);
    void PointerUp(PointerId id, const Vec2& screenPos);
    /// Ends every pointer and key press at once (the window lost focus): each gets its up,
    /// with no click.
    void CancelAllPointers();
    void KeyDown(UiKey key);
    void KeyUp(UiKey key);

    /// Makes `key` press `target` (replacing any earlier binding of the key). The binding
    /// ends when the object is removed.
    void BindKey(UiKey key, GameObject& target);
    void UnbindKey(UiKey key);
    bool keyHeld(UiKey key) const;
    /// While set, bound keys press nothing: something covers the whole interface (a
    /// full-screen ad). Keys held when it is set are let go at the next CancelAllPointers.
    void SetKeysBlocked(bool blocked) { keysBlocked_ = blocked; }
    /// Pointers (and bound keys) pressed now.
    int pressedPointers() const { return static_cast<int>(presses_.size()); }

    void ProcessInput() override;

    /// Told of every press and release as it is delivered: the pointer, where, the object
    /// whose handlers took it (nullptr: the touch hit no control) and whether a bound key
    /// made it. For recording play; handles are valid during the call only.
    struct PressReport {
        bool down;
        PointerId id;
        Vec2 pos;
        GameObject* target;
        bool fromKey;
    };
    std::function<void(const PressReport&)> onPress;

    // --- Queries -------------------------------------------------------------------------
    /// The topmost raycast target at a screen position, or nullptr.
    GameObject* Raycast(const Vec2& screenPos) const;
    /// Where `object` lies on the screen now; false if it is not on an active canvas.
    bool Placement(const GameObject& object, UiPlacement& out) const;

    // --- Drawing -------------------------------------------------------------------------
    /// The quads of every active canvas, in sortOrder, for the current screen. Valid until
    /// the next call.
    const UiDrawList& BuildDrawList();
    /// The atlas the draw list samples (created by the first BuildDrawList).
    UiAtlas& atlas();
    /// Where the fonts are read from (see UiGlyphCache).
    void SetFontDirectory(std::string dir);

  private:
    enum class EventType { Down, Move, Up, Cancel, KeyDown, KeyUp };
    struct RawEvent {
        EventType type;
        PointerId id;
        Vec2 pos;
        UiKey key;
    };
    struct Press {
        PointerId id;
        Ref<GameObject> target;  // the object whose handlers got the down
        Vec2 pos;
    };
    struct Node {
        GameObject* object;
        UiPlacement placement;
    };

    void HandleDown(PointerId id, const Vec2& pos, GameObject* hit, bool fromKey);
    void HandleUp(PointerId id, const Vec2& pos, bool allowClick, bool fromKey);
    /// Every object on active canvases, in drawing order.
    void CollectNodes(std::vector<Node>& out) const;
    void Visit(GameObject& object, const UiPlacement& placement, std::vector<Node>& out) const;
    bool CanvasPlacement(const GameObject& object, UiPlacement& out) const;
    Press* FindPress(PointerId id);

    Engine& engine_;
    Vec2 screen_{1920.0f, 1080.0f};
    float bottomInset_ = 0.0f;
    bool keysBlocked_ = false;
    std::vector<RawEvent> queue_;
    std::vector<RawEvent> processing_;
    std::vector<Press> presses_;
    std::array<Ref<GameObject>, static_cast<size_t>(UiKey::Count)> bindings_;
    std::array<bool, static_cast<size_t>(UiKey::Count)> keysHeld_{};
    mutable std::vector<Node> nodes_;

    std::unique_ptr<UiAtlas> atlas_;
    std::unique_ptr<UiGlyphCache> glyphs_;
    UiDrawList drawList_;
};

}  // namespace sky
