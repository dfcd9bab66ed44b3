/*
 * Raw events wait in `queue_` until ProcessInput turns them into handler calls, and `presses_`
 * remembers which object each held pointer went down on, so that HandleUp can find it again. Hit
 * testing and drawing share one walk: CollectNodes flattens the enabled canvases into `nodes_`
 * from back to front, Raycast reads that list from its end and BuildDrawList from its start. Both
 * refill `nodes_`, so neither may be called while the other is looping over it. Layout is worked
 * out anew on each walk, so a changed screen size or inset takes effect at the next one.
 */
#include "platform/ui/UiSystem.h"

#include <algorithm>

#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiAtlas.h"
#include "platform/ui/UiGlyphCache.h"
#include "platform/ui/UiPainter.h"

namespace sky {

namespace {

using HandlerCall = void (PointerHandler::*)(const PointerEvent&);

// Disabled handlers do not count, so a press on a control whose handlers are all off passes on to
// an ancestor.
bool HasHandler(const GameObject& object) {
    for (const auto& c : object.components())
        if (c->isActiveAndEnabled() && dynamic_cast<PointerHandler*>(c.get())) return true;
    return false;
}

// The search starts at `from` itself: a label inside a button leads to the button, and a null
// `from` gives null.
GameObject* HandlerObject(GameObject* from) {
    for (GameObject* o = from; o; o = o->parent())
        if (HasHandler(*o)) return o;
    return nullptr;
}

// Calls `call` on every active, enabled handler of `object`. The list is taken first: a
// handler may add components, or hide the object, while the event is delivered.
void Send(GameObject& object, HandlerCall call, const PointerEvent& event) {
    std::vector<std::pair<Component*, PointerHandler*>> handlers;
    for (const auto& c : object.components())
        if (auto* h = dynamic_cast<PointerHandler*>(c.get())) handlers.emplace_back(c.get(), h);
    // The state is tested at delivery, so a handler that an earlier one in the list has just
    // disabled is skipped.
    for (auto& [component, handler] : handlers)
        if (component->isActiveAndEnabled()) (handler->*call)(event);
}

// False when a canvas above `object` (or on it) is disabled: its tree is hidden.
bool CanvasesEnabled(const GameObject& object) {
    for (const GameObject* o = &object; o; o = o->parent())
        if (const Canvas* c = o->GetComponent<Canvas>(); c && !c->enabled()) return false;
    return true;
}

}  // namespace

UiSystem::UiSystem(Engine& engine) : engine_(engine), glyphs_(std::make_unique<UiGlyphCache>()) {}

UiSystem::~UiSystem() = default;

void UiSystem::SetScreenSize(int width, int height) {
    // An empty size is ignored and the last one kept, so layout has a real area to work with.
    if (width > 0 && height > 0)
        screen_ = Vec2(static_cast<float>(width), static_cast<float>(height));
}

void UiSystem::PointerDown(PointerId id, const Vec2& pos) {
    queue_.push_back({EventType::Down, id, pos, UiKey::Unknown});
}
void UiSystem::PointerMove(PointerId id, const Vec2& pos) {
    queue_.push_back({EventType::Move, id, pos, UiKey::Unknown});
}
void UiSystem::PointerUp(PointerId id, const Vec2& pos) {
    queue_.push_back({EventType::Up, id, pos, UiKey::Unknown});
}
void UiSystem::CancelAllPointers() {
    // Queued like the rest to keep its place in the order: it ends presses queued before it and
    // leaves later ones alone.
    queue_.push_back({EventType::Cancel, 0, Vec2(0.0f), UiKey::Unknown});
}
void UiSystem::KeyDown(UiKey key) {
    // Count is the length of the key arrays, so it would index one past their end. Filtering here
    // lets ProcessInput index without a check.
    if (key != UiKey::Unknown && key != UiKey::Count)
        queue_.push_back({EventType::KeyDown, KeyPointerId(key), Vec2(0.0f), key});
}
void UiSystem::KeyUp(UiKey key) {
    if (key != UiKey::Unknown && key != UiKey::Count)
        queue_.push_back({EventType::KeyUp, KeyPointerId(key), Vec2(0.0f), key});
}

void UiSystem::BindKey(UiKey key, GameObject& target) {
    if (key != UiKey::Unknown && key != UiKey::Count) bindings_[static_cast<size_t>(key)] = &target;
}
void UiSystem::UnbindKey(UiKey key) {
    // A press already under way keeps its own target in `presses_`, so the key's release still
    // reaches it.
    if (key != UiKey::Unknown && key != UiKey::Count) bindings_[static_cast<size_t>(key)].reset();
}
bool UiSystem::keyHeld(UiKey key) const {
    return key != UiKey::Unknown && key != UiKey::Count && keysHeld_[static_cast<size_t>(key)];
}

UiSystem::Press* UiSystem::FindPress(PointerId id) {
    for (Press& p : presses_)
        if (p.id == id) return &p;
    return nullptr;
}

void UiSystem::ProcessInput() {
    // Events queued by a handler wait for the next frame.
    processing_.clear();
    // The swap keeps the loop below valid: a handler that queues an event grows `queue_`, not the
    // vector being read.
    std::swap(processing_, queue_);
    for (const RawEvent& e : processing_) {
        switch (e.type) {
            case EventType::Down:
                // The hit test runs at delivery, so it sees what handlers of earlier events in
                // this batch have shown or hidden.
                HandleDown(e.id, e.pos, Raycast(e.pos), false);
                break;
            case EventType::Move:
                // No handler hears a move. It only refreshes the position kept with the press, and
                // one from an unpressed pointer is dropped.
                if (Press* p = FindPress(e.id)) p->pos = e.pos;
                break;
            case EventType::Up:
                HandleUp(e.id, e.pos, true, false);
                break;
            case EventType::Cancel: {
                // HandleUp erases the press before it calls anything, so each pass shortens the
                // list and the loop ends.
                while (!presses_.empty())
                    HandleUp(presses_.front().id, presses_.front().pos, false, false);
                keysHeld_.fill(false);
                break;
            }
            case EventType::KeyDown: {
                bool& held = keysHeld_[static_cast<size_t>(e.key)];
                if (held) break;  // the key's own repeats
                // Set before the checks below, so keyHeld also covers unbound and blocked keys,
                // and lifting the block in the middle of a hold does not start a late press.
                held = true;
                GameObject* target = bindings_[static_cast<size_t>(e.key)].get();
                if (!target || !target->activeInHierarchy() || keysBlocked_) break;
                UiPlacement where;
                const Vec2 at = Placement(*target, where) ? where.ScreenCenter() : Vec2(0.0f);
                HandleDown(e.id, at, target, true);
                break;
            }
            case EventType::KeyUp: {
                keysHeld_[static_cast<size_t>(e.key)] = false;
                const Press* p = FindPress(e.id);
                // A key that pressed nothing has no entry, and HandleUp then returns without
                // calling anyone.
                HandleUp(e.id, p ? p->pos : Vec2(0.0f), true, true);
                break;
            }
        }
    }
    processing_.clear();
}

void UiSystem::HandleDown(PointerId id, const Vec2& pos, GameObject* hit, bool fromKey) {
    // A down on a pointer that is already down means its up was lost: end that press first.
    if (Press* old = FindPress(id)) HandleUp(id, old->pos, false, fromKey);
    GameObject* target = HandlerObject(hit);
    if (onPress) onPress({true, id, pos, target, fromKey});
    // With no target no press is kept, so this pointer's later moves and up are ignored and
    // `onPress` gets no release for it.
    if (!target) return;
    presses_.push_back({id, target, pos});
    Send(*target, &PointerHandler::OnPointerDown, PointerEvent{id, pos, fromKey});
}

void UiSystem::HandleUp(PointerId id, const Vec2& pos, bool allowClick, bool fromKey) {
    auto it =
        std::find_if(presses_.begin(), presses_.end(), [id](const Press& p) { return p.id == id; });
    if (it == presses_.end()) return;
    // Copied out because the erase destroys the entry that holds it.
    const Ref<GameObject> target = it->target;
    presses_.erase(it);
    GameObject* t = target.get();
    if (onPress) onPress({false, id, pos, t, fromKey});
    // An object hidden or removed since the down gets neither up nor click, though the release has
    // been reported.
    if (!t || !t->activeInHierarchy()) return;
    const PointerEvent event{id, pos, fromKey};
    Send(*t, &PointerHandler::OnPointerUp, event);
    // Checked again because an OnPointerUp handler may have hidden the object, which withholds the
    // click.
    if (!allowClick || !t->activeInHierarchy()) return;
    // A key clicks what it pressed; a pointer only if it was released over the same object.
    if (fromKey || HandlerObject(Raycast(pos)) == t)
        Send(*t, &PointerHandler::OnPointerClick, event);
}

// Adds the object before its children, and the children by index, so a child draws over its parent
// and a later sibling over an earlier one. The caller has already made sure that `object` is
// active.
void UiSystem::Visit(GameObject& object, const UiPlacement& placement,
                     std::vector<Node>& out) const {
    out.push_back({&object, placement});
    for (int i = 0; i < object.childCount(); ++i) {
        GameObject* child = object.GetChild(i);
        if (!child || !child->activeInHierarchy()) continue;
        if (child->GetComponent<Canvas>()) continue;  // a layer of its own (or hidden)
        Visit(*child, ChildPlacement(placement, child->GetComponent<RectTransform>(), *child), out);
    }
}

void UiSystem::CollectNodes(std::vector<Node>& out) const {
    out.clear();
    std::vector<Canvas*> canvases = engine_.FindObjectsOfType<Canvas>();
    canvases.erase(std::remove_if(canvases.begin(), canvases.end(),
                                  [](Canvas* c) {
                                      return !c->isActiveAndEnabled() ||
                                             !CanvasesEnabled(c->gameObject());
                                  }),
                   canvases.end());
    // Stable, so canvases of equal sortOrder keep the order they were found in: orders 5, 0, 5
    // become 0, then the first 5, then the second.
    std::stable_sort(canvases.begin(), canvases.end(),
                     [](const Canvas* a, const Canvas* b) { return a->sortOrder < b->sortOrder; });
    for (Canvas* c : canvases) {
        UiPlacement where;
        if (CanvasPlacement(c->gameObject(), where)) Visit(c->gameObject(), where, out);
    }
}

bool UiSystem::CanvasPlacement(const GameObject& object, UiPlacement& out) const {
    // The path from the topmost canvas down to the object.
    std::vector<const GameObject*> path;
    size_t root = SIZE_MAX;
    for (const GameObject* o = &object; o; o = o->parent()) {
        path.push_back(o);
        // Overwritten on the way up, so the topmost canvas wins. A nested canvas is placed as a
        // child of it, and its own area, inset flag and scale are not read.
        if (o->GetComponent<Canvas>()) root = path.size() - 1;
    }
    if (root == SIZE_MAX) return false;
    const Canvas* canvas = path[root]->GetComponent<Canvas>();
    Vec2 topLeft, size;
    Canvas::AreaRect(canvas->area, screen_, topLeft, size);
    if (!canvas->ignoresBottomInset) {
        // A banner along the bottom of the screen takes what it overlaps of the area, and the
        // layout is scaled so that all of it still fits above.
        const float inset = std::min(bottomInset_, screen_.y * 0.5f);
        // On a 1080 pixel high screen with an inset of 100, a full-screen area overlaps by 0 +
        // 1080 - 980 = 100 and shrinks to 980. One that ends at 900 gives -80 and stays whole.
        const float over = topLeft.y + size.y - (screen_.y - inset);
        if (over > 0.0f) size.y -= over;
    }
    UiPlacement p = RootPlacement(topLeft, size, canvas->ScaleFactor(size));
    // For canvas, panel, button the path is [button, panel, canvas] and `root` is 2, so the loop
    // applies the panel at 1, then the button at 0.
    for (size_t i = root; i-- > 0;)
        p = ChildPlacement(p, path[i]->GetComponent<RectTransform>(), *path[i]);
    out = p;
    return true;
}

// Adds the visibility checks that CanvasPlacement leaves to its callers. `out` is untouched when
// the result is false.
bool UiSystem::Placement(const GameObject& object, UiPlacement& out) const {
    if (!object.activeInHierarchy() || !CanvasesEnabled(object)) return false;
    return CanvasPlacement(object, out);
}

// The last node drawn is tested first. The result is the graphic's own object, which need not
// carry a handler, so a plain raycast target still shields what lies beneath it.
GameObject* UiSystem::Raycast(const Vec2& screenPos) const {
    CollectNodes(nodes_);
    for (size_t i = nodes_.size(); i-- > 0;) {
        const Node& n = nodes_[i];
        for (const auto& c : n.object->components()) {
            const auto* g = dynamic_cast<const Graphic*>(c.get());
            if (g && g->isActiveAndEnabled() && g->raycastTarget && n.placement.Contains(screenPos))
                return n.object;
        }
    }
    return nullptr;
}

UiAtlas& UiSystem::atlas() {
    if (!atlas_) atlas_ = std::make_unique<UiAtlas>();
    return *atlas_;
}

void UiSystem::SetFontDirectory(std::string dir) {
    glyphs_->SetFontDirectory(std::move(dir));
    if (atlas_) atlas_->ResetGlyphs();
}

// Makes at most two passes. If the glyphs do not fit in the first, the glyph area is emptied and
// the whole list rebuilt, since quads already made refer to the old contents; if the second
// overflows too, its list is returned as it is.
const UiDrawList& UiSystem::BuildDrawList() {
    UiAtlas& a = atlas();
    for (int attempt = 0; attempt < 2; ++attempt) {
        drawList_.Clear();
        drawList_.screenSize = screen_;
        // Cleared for each pass, so that atlasFull below speaks of this pass alone.
        glyphs_->ClearFull();
        CollectNodes(nodes_);
        UiPainter painter(a, *glyphs_, drawList_);
        for (const Node& n : nodes_) {
            for (const auto& c : n.object->components()) {
                if (!c->isActiveAndEnabled()) continue;
                if (const auto* image = dynamic_cast<const Image*>(c.get()))
                    painter.DrawImage(*image, n.placement);
                else if (const auto* text = dynamic_cast<const Text*>(c.get()))
                    painter.DrawText(*text, n.placement);
            }
        }
        if (!glyphs_->atlasFull()) break;
        if (attempt == 1) {
            LogWarning(
                "interface atlas: this frame's texts need more glyphs than fit; some are left out");
            break;
        }
        // The glyph area is full of older texts' glyphs: start it afresh with this frame's.
        a.ResetGlyphs();
        glyphs_->Forget();
    }
    return drawList_;
}

}  // namespace sky
