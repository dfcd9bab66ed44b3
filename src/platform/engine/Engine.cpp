/*
 * Creates objects and components, calls them in a fixed order each frame, and takes them out
 * again. RunFrame leads that order, from due starts to removals and a scene change. Spawn and
 * Construct hold OnCreate back until a recipe is complete, then Birth runs it. Per-frame calls
 * walk tables of component pointers with one flag byte beside each, and Retick must follow every
 * change to the live, started or parked state. Removal leaves null holes in the tables so that
 * walks keep their places, and CompactRegistry closes them later.
 */
#include "platform/engine/Engine.h"

#include <algorithm>
#include <atomic>
#include <cassert>
#include <cmath>

#include "platform/engine/FlagRuns.h"
#include "platform/engine/Log.h"
#include "platform/engine/RoutineSlot.h"

namespace sky {

namespace {
// Bounds on work that callbacks can keep re-queueing within one flush.
constexpr int kMaxFlushRounds = 16;
// Slack for sums of frame times, which drift: something due at 0.5 still fires when the clock
// reads 0.4999999.
constexpr double kTimeEpsilon = 1e-6;

// Lists a parent before its children, depth first. Birth relies on this order, because a child's
// active state is worked out from its parent's.
void CollectSubtree(GameObject& root, std::vector<GameObject*>& out) {
    out.push_back(&root);
    for (int i = 0; i < root.childCount(); ++i) CollectSubtree(*root.GetChild(i), out);
}
}  // namespace

Engine::Engine(uint64_t seed) : random_(seed), seed_(seed) {}

// The condition that the bytes in ticking_ cache. A component that is live but has not had OnStart
// gets no per-frame calls yet.
bool Engine::Ticks(const Component* c) {
    return c && c->live_ && c->started_ && !c->parked();
}

void Engine::RunCalls(int list, void (Component::*call)()) {
    // Components that join the list during the walk wait for the next one: their OnStart
    // comes first. The list may grow meanwhile, so it is read by place, not by pointer.
    const std::vector<Component*>& calls = tickers_[list];
    const std::vector<uint8_t>& ticking = ticking_[list];
    const size_t n = calls.size();
    for (size_t i = 0; i < n; ++i) {
        // Past runs of components that get no call (a long street's parked ones lie
        // together): nothing is called meanwhile, so nothing changes.
        const size_t next = PastClearEights(ticking.data(), i, n);
        // With asserts compiled out, this loop still has to carry i up to next.
        for (; i < next; ++i) assert(!Ticks(calls[i]) && "a change missed Retick");
        if (i >= n) break;
        assert(static_cast<bool>(ticking[i]) == Ticks(calls[i]) && "a change missed Retick");
        // A hole has its byte cleared along with its pointer, so a null entry is not called.
        if (ticking[i]) (calls[i]->*call)();
    }
}

// Brings the cached byte up to date in each list the component belongs to. With ticks_ at 5
// (physics and late), lists 0 and 2 are touched and the update list is left alone.
void Engine::Retick(const Component& c) {
    const uint8_t now = Ticks(&c) ? 1 : 0;
    for (int list = 0; list < kCallLists; ++list)
        if (c.ticks_ & (1 << list)) {
            uint8_t& flag = ticking_[list][c.tickIndex_[list]];
            if (flag != now) flag = now;  // an unchanged page stays shared with a fork's parent
        }
}

// Blanks the entries instead of erasing them, so the places stored in other components stay right
// and a walk in progress is not shifted. The tables hold raw pointers, so this must run once for a
// component before it is destroyed.
void Engine::DropFromTables(Component& c) {
    registry_[c.registryIndex_] = nullptr;
    for (int list = 0; list < kCallLists; ++list)
        if (c.ticks_ & (1 << list)) {
            tickers_[list][c.tickIndex_[list]] = nullptr;
            ticking_[list][c.tickIndex_[list]] = 0;
        }
    ++registryHoles_;
}

Engine::~Engine() {
    // Components hear OnDisable/OnRemove while subsystems (physics, audio) still exist.
    pendingScene_ = -1;
    while (!roots_.empty()) RemoveNow(*roots_.back());
    while (!persistent_.empty()) RemoveNow(*persistent_.back());
    invokes_.clear();
    subsystems_.clear();
}

// --- Objects -------------------------------------------------------------------------------

GameObject& Engine::CreateObject(std::string name, GameObject* parent) {
    return CreateObject(std::move(name), parent, arena::Region::General);
}

GameObject& Engine::CreateFollower(std::string name, GameObject* parent) {
    GameObject& obj = CreateObject(std::move(name), parent, arena::Region::Followers);
    obj.componentRegion_ = arena::Region::Followers;
    return obj;
}

GameObject& Engine::CreateObject(std::string name, GameObject* parent, arena::Region region) {
    std::unique_ptr<GameObject> owned(new (region) GameObject(*this, std::move(name)));
    GameObject& obj = *owned;
    obj.parent_ = parent;
    obj.activeInHierarchy_ = parent ? parent->activeInHierarchy_ : true;
    // A child made under a parked parent starts parked, as SetParked would have made it.
    if (parent && parent->parked()) parkFlags_.Set(obj.parkSlot_, true);
    // An object made during construction, or under a parent not yet born, stays unborn so that
    // Birth can find it once the recipe is complete.
    obj.born_ = !constructing() && (!parent || parent->born_);
    if (parent) {
        parent->children_.push_back(std::move(owned));
    } else {
        roots_.push_back(std::move(owned));
    }
    return obj;
}

GameObject& Engine::Spawn(const Template& recipe, const Vec3& position, const Quat& rotation,
                          GameObject* parent) {
    ++constructDepth_;
    GameObject& root = CreateObject(recipe.name, parent, arena::Region::Moving);
    if (recipe.build) recipe.build(root);
    // Placed after the recipe has run and before Birth, so OnCreate already sees the final
    // position and rotation.
    root.transform.SetPosition(position);
    root.transform.SetRotation(rotation);
    --constructDepth_;
    // Only the outermost construction gives birth. A recipe that spawns another raises the depth
    // from 1 to 2, and on the way back it is still 1, so the inner tree waits for the outer one.
    if (!constructing()) Birth(root);
    return root;
}

// Leaves the root's transform as the recipe set it.
GameObject& Engine::Spawn(const Template& recipe, GameObject* parent) {
    ++constructDepth_;
    GameObject& root = CreateObject(recipe.name, parent, arena::Region::Moving);
    if (recipe.build) recipe.build(root);
    --constructDepth_;
    if (!constructing()) Birth(root);
    return root;
}

void Engine::Construct(const std::function<void()>& fill) {
    ++constructDepth_;
    fill();
    --constructDepth_;
    if (constructing()) return;
    // Roots made inside `fill`, and anything unborn under older roots.
    std::vector<Ref<GameObject>> toBirth;
    // Held as weak references, because OnCreate in one tree may remove or reparent another root
    // before its turn.
    for (auto& r : roots_) toBirth.emplace_back(r.get());
    for (auto& r : toBirth)
        if (r) Birth(*r);
}

// Runs OnCreate on the unborn objects of a tree, parents first. The list is fixed before the first
// callback, and its references go empty if a callback destroys an object still waiting.
void Engine::Birth(GameObject& root) {
    std::vector<Ref<GameObject>> order;
    std::vector<GameObject*> all;
    CollectSubtree(root, all);
    for (GameObject* o : all)
        if (!o->born_) order.emplace_back(o);
    for (auto& ref : order) {
        GameObject* o = ref.get();
        if (!o || o->born_) continue;
        o->born_ = true;
        // Worked out afresh, since the recipe may have switched this object or a parent off after
        // it was created. An inactive object counts as born, but its components wait for
        // SetActiveInHierarchy to create them.
        o->activeInHierarchy_ =
            (o->parent_ ? o->parent_->activeInHierarchy_ : true) && o->activeSelf_;
        if (!o->activeInHierarchy_) continue;
        // The size is read again on each turn because OnCreate may add components, and the loop
        // ends if a callback deactivates the object.
        for (size_t i = 0; i < o->components_.size() && o->activeInHierarchy_; ++i) {
            Component& c = *o->components_[i];
            if (!c.created_) CreateComponent(c);
        }
    }
}

void Engine::RegisterComponent(Component& c) {
    // Code here tests membership with 1 << list, so the tick bits and the list numbers have to
    // stay in step.
    static_assert(kTickPhysics == 1 << kPhysicsCalls && kTickUpdate == 1 << kUpdateCalls &&
                  kTickLate == 1 << kLateCalls);
    // A new epoch marks each arrival or departure of a component, so an answer kept from an
    // earlier one can be recognised as stale.
    c.object_->componentStamp_ = ++componentEpoch_;
    c.registryIndex_ = registry_.size();
    registry_.push_back(&c);
    for (int list = 0; list < kCallLists; ++list)
        if (c.ticks_ & (1 << list)) {
            c.tickIndex_[list] = tickers_[list].size();
            tickers_[list].push_back(&c);
            ticking_[list].push_back(0);  // not started yet
        }
}

void Engine::CreateComponent(Component& c) {
    // Set before the call, so that an OnCreate which toggles its object's activity does not get
    // created a second time.
    c.created_ = true;
    c.OnCreate();
    // OnCreate may have enabled the component itself, which already ran OnEnable; the test of
    // live_ prevents a second one.
    if (c.enabled_ && !c.live_ && !c.removing_ && c.object_->activeInHierarchy_) {
        c.live_ = true;
        Retick(c);
        c.OnEnable();
        OnComponentLive(c);
    }
}

// A component switched off and on before its first start is queued twice. FlushStarts skips the
// second entry because started_ is set by then.
void Engine::OnComponentLive(Component& c) {
    if (!c.started_) pendingStarts_.emplace_back(&c);
}

// Handles this one object and does not descend to its children. The flag is written first, so
// callbacks that ask about the object get the new state.
void Engine::SetActiveInHierarchy(GameObject& obj, bool active) {
    obj.activeInHierarchy_ = active;
    for (size_t i = 0; i < obj.components_.size(); ++i) {
        Component& c = *obj.components_[i];
        if (c.removing_) continue;
        if (active) {
            if (!obj.activeInHierarchy_) break;  // an earlier callback switched it off again
            if (!c.created_) {
                CreateComponent(c);
            } else if (c.enabled_ && !c.live_) {
                c.live_ = true;
                Retick(c);
                c.OnEnable();
                OnComponentLive(c);
            }
        } else if (c.live_) {
            // Cleared before OnDisable, so that the component already reads as inactive inside its
            // own callback.
            c.live_ = false;
            Retick(c);
            c.OnDisable();
        }
    }
}

// Takes the object out of whichever list owns it and passes ownership to the caller; dropping the
// result destroys the whole subtree. Returns null if the object is not in the list its parent_ and
// persistent_ point to.
std::unique_ptr<GameObject> Engine::Detach(GameObject& obj) {
    auto& list = obj.parent_ ? obj.parent_->children_ : (obj.persistent_ ? persistent_ : roots_);
    auto it = std::find_if(list.begin(), list.end(), [&](auto& p) { return p.get() == &obj; });
    if (it == list.end()) return nullptr;
    std::unique_ptr<GameObject> owned = std::move(*it);
    list.erase(it);
    obj.parent_ = nullptr;
    return owned;
}

void Engine::AdoptRoot(std::unique_ptr<GameObject> obj, bool persistent) {
    (persistent ? persistent_ : roots_).push_back(std::move(obj));
}

// The place within the object's own root list, ordinary or persistent, and -1 for an object that
// is not a root.
int Engine::RootIndex(const GameObject& obj) const {
    auto& list = obj.persistent_ ? persistent_ : roots_;
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].get() == &obj) return static_cast<int>(i);
    return -1;
}

// A delay counts game time: asked for at 10 with a delay of 2, the object goes at the end of the
// first frame whose clock reaches 12. With no delay, or a negative one, it is marked now and goes
// at the next flush.
void Engine::Remove(GameObject& obj, float delaySeconds) {
    if (delaySeconds > 0.0f) {
        delayedRemovals_.push_back({time.time + delaySeconds, Ref<GameObject>(&obj)});
        return;
    }
    obj.removing_ = true;
    removals_.emplace_back(&obj);
}

void Engine::Remove(Component& c) {
    componentRemovals_.emplace_back(&c);
}

void Engine::SetParked(GameObject& root, bool parked) {
    std::vector<GameObject*> subtree;
    CollectSubtree(root, subtree);
    // A component reads its object's flag rather than keeping its own, and the flags stand
    // side by side in the engine's table: parking a piece writes a few bytes of it, and
    // leaves the pages of the objects and their components shared with a forked copy of the
    // game.
    for (GameObject* o : subtree) {
        // The flag has to change before Retick, which reads it through Ticks.
        parkFlags_.Set(o->parkSlot_, parked);
        for (auto& c : o->components_) Retick(*c);
    }
}

void Engine::MarkPersistent(GameObject& obj) {
    if (obj.persistent_ && !obj.parent_) return;
    if (obj.parent_) obj.SetParent(nullptr, true);
    std::unique_ptr<GameObject> owned = Detach(obj);
    if (!owned) return;
    // Set only after Detach, which uses this flag to choose the list to search; set earlier, it
    // would look among the persistent roots and find nothing.
    obj.persistent_ = true;
    persistent_.push_back(std::move(owned));
}

// Walks all objects, ordinary roots before persistent ones, and returns the first active match, so
// with duplicate names the order of the trees decides.
GameObject* Engine::FindObject(std::string_view name) const {
    std::vector<GameObject*> all;
    for (auto& r : roots_) CollectSubtree(*r, all);
    for (auto& r : persistent_) CollectSubtree(*r, all);
    for (GameObject* o : all)
        if (o->activeInHierarchy_ && o->name == name) return o;
    return nullptr;
}

// --- Removal -------------------------------------------------------------------------------

void Engine::RemoveNow(GameObject& root) {
    std::vector<GameObject*> subtree;
    CollectSubtree(root, subtree);
    // Deactivation first, for the whole tree, then removal: OnRemove may still look at
    // siblings that are going too.
    for (GameObject* o : subtree) {
        o->removing_ = true;
        for (size_t i = 0; i < o->components_.size(); ++i) {
            Component& c = *o->components_[i];
            if (c.live_) {
                c.live_ = false;
                Retick(c);
                c.OnDisable();
            }
        }
    }
    for (GameObject* o : subtree)
        for (size_t i = 0; i < o->components_.size(); ++i) {
            Component& c = *o->components_[i];
            // Already removed by an earlier call, so it must not hear OnRemove twice.
            if (c.removing_) continue;
            c.removing_ = true;
            o->componentStamp_ = ++componentEpoch_;
            if (c.created_) c.OnRemove();
        }
    // A third pass, once every OnRemove has run: the tables are cleared and the routines dropped
    // while the objects they refer to still exist.
    for (GameObject* o : subtree)
        for (auto& c : o->components_) {
            DropFromTables(*c);
            c->routines_.clear();
        }
    // Parents own their children, so releasing the root frees the whole subtree.
    std::unique_ptr<GameObject> owned = Detach(root);
    owned.reset();
}

void Engine::FlushRemovals() {
    // Callbacks may ask for further removals, and each round takes what the last one added. After
    // 16 rounds the rest waits for the next flush.
    for (int round = 0; round < kMaxFlushRounds; ++round) {
        for (auto it = delayedRemovals_.begin(); it != delayedRemovals_.end();) {
            if (!it->object) {
                it = delayedRemovals_.erase(it);
            } else if (it->due <= time.time + kTimeEpsilon) {
                removals_.push_back(it->object);
                it = delayedRemovals_.erase(it);
            } else {
                ++it;
            }
        }
        if (removals_.empty() && componentRemovals_.empty()) break;
        std::vector<Ref<GameObject>> objects;
        // Swapped out, because the callbacks below may append to removals_ while this batch is
        // being walked.
        objects.swap(removals_);
        // The reference is empty if an earlier entry, such as the object's parent, already took it
        // along.
        for (auto& ref : objects)
            if (GameObject* o = ref.get()) RemoveNow(*o);

        std::vector<Ref<Component>> comps;
        comps.swap(componentRemovals_);
        for (auto& ref : comps) {
            Component* c = ref.get();
            if (!c || c->removing_) continue;
            if (c->live_) {
                c->live_ = false;
                Retick(*c);
                c->OnDisable();
            }
            c->removing_ = true;
            c->object_->componentStamp_ = ++componentEpoch_;
            if (c->created_) c->OnRemove();
            DropFromTables(*c);
            // Looked up after the callbacks, which may have changed the object's component list.
            // Erasing the entry destroys the component, so c is not used afterwards.
            auto& list = c->object_->components_;
            auto it = std::find_if(list.begin(), list.end(), [&](auto& p) { return p.get() == c; });
            if (it != list.end()) list.erase(it);
        }
    }
    CompactRegistry();
}

// Components are counted without holes, while the routine count includes emptied places until
// RunRoutines next closes them.
Engine::TableSizes Engine::tableSizes() const {
    TableSizes t;
    for (const Component* c : registry_) t.components += c ? 1 : 0;
    t.invokes = invokes_.size();
    t.routines = routines_.size();
    t.removals = removals_.size() + componentRemovals_.size() + delayedRemovals_.size();
    return t;
}

// The counter is shared by all engines in the process, and being atomic it gives each caller a
// different number, starting at 0.
size_t Engine::NewTypeSlot() {
    static std::atomic<size_t> next{0};
    return next++;
}

// Closes the holes once there are enough: a registry of 1,000 places waits for 256 of them, one of
// 40,000 for 5,000. It moves entries, so it must not run while RunCalls is walking a list.
void Engine::CompactRegistry() {
    // Every walk of the tables skips holes, and closing them keeps the order: a few are
    // left until they are worth a pass over tens of thousands of components (a level
    // removes a strand or a coin most frames).
    if (keepTableHoles_ || registryHoles_ == 0 ||
        registryHoles_ < std::max<size_t>(256, registry_.size() / 8))
        return;
    // survivors[i]: how many live components stand before place i, their new places.
    std::vector<size_t>& survivors = compactScratch_;
    // One extra place, so that the entry after the last can be looked up too. For a registry of A,
    // hole, B the table becomes 0, 1, 1, 2: A stays at 0 and B moves to 1.
    survivors.resize(registry_.size() + 1);
    size_t out = 0;
    for (size_t i = 0; i < registry_.size(); ++i) {
        // A place that stays is not written: a forked look-ahead process copies every page
        // it writes, and the level's own components stand before the gaps (the scratch
        // holds the last pass's places, the same up to its first gap).
        if (survivors[i] != out) survivors[i] = out;
        if (Component* c = registry_[i]) {
            if (c->registryIndex_ != out) c->registryIndex_ = out;
            if (out != i) registry_[out] = c;
            ++out;
        }
    }
    survivors[registry_.size()] = out;
    for (TypeHits& t : typeHits_) {
        size_t kept = 0;
        for (size_t k = 0; k < t.hits.size(); ++k) {
            const TypeHit h = t.hits[k];
            // Two equal neighbours mean that nothing lived at that place.
            if (survivors[h.index + 1] == survivors[h.index]) continue;  // it went
            if (kept != k || survivors[h.index] != h.index)
                t.hits[kept] = {survivors[h.index], h.cast};
            ++kept;
        }
        t.hits.resize(kept);
        t.scanned = survivors[t.scanned];
    }
    registry_.resize(out);
    ++compactions_;
    // The call lists have holes and places of their own, so they are closed separately, each flag
    // byte moving with its pointer.
    for (int list = 0; list < kCallLists; ++list) {
        std::vector<Component*>& calls = tickers_[list];
        std::vector<uint8_t>& ticking = ticking_[list];
        out = 0;
        for (size_t i = 0; i < calls.size(); ++i)
            if (Component* c = calls[i]) {
                if (c->tickIndex_[list] != out) c->tickIndex_[list] = out;
                if (out != i) {
                    calls[out] = c;
                    ticking[out] = ticking[i];
                }
                ++out;
            }
        calls.resize(out);
        ticking.resize(out);
    }
    registryHoles_ = 0;
}

// --- Scenes --------------------------------------------------------------------------------

void Engine::RegisterScene(int buildIndex, SceneBuilder builder) {
    scenes_[buildIndex] = std::move(builder);
}

void Engine::LoadScene(int buildIndex) {
    if (!HasScene(buildIndex)) {
        LogError("no scene with build index ", buildIndex, "; the load is ignored");
        return;
    }
    // Only noted here; the change happens at the end of the frame. Of several requests in one
    // frame, the last wins.
    pendingScene_ = buildIndex;
}

// Tears down the ordinary roots inside this call, running their OnDisable and OnRemove, and keeps
// the persistent ones. A component of the current scene that calls this is destroyed before it
// returns.
void Engine::LoadSceneNow(int buildIndex) {
    if (!HasScene(buildIndex)) {
        LogError("no scene with build index ", buildIndex, "; the load is ignored");
        return;
    }
    while (!roots_.empty()) RemoveNow(*roots_.back());
    FlushRemovals();
    BuildScene(buildIndex);
}

// The lookup throws for an unknown index, so callers check HasScene first. Building inside
// Construct means that OnCreate runs only when the whole scene is in place.
void Engine::BuildScene(int buildIndex) {
    activeScene_ = buildIndex;
    const SceneBuilder& builder = scenes_.at(buildIndex);
    Construct([&] { builder(*this); });
}

// --- Scheduling ----------------------------------------------------------------------------

void Engine::ScheduleInvoke(Component& c, std::string_view method, float delay) {
    if (c.removing_) return;
    // Logged but still queued, so a method registered before the call falls due is run.
    if (!c.HasMethod(method))
        LogError("Invoke of \"", method, "\" on \"", c.object_->name,
                 "\": no such method is registered");
    invokes_.push_back({time.time + std::max(0.0f, delay), invokeSeq_++, Ref<Component>(&c),
                        std::string(method), false});
}

// Looks in dueNow_ as well, so a call can cancel another that is due later in the same pass.
// Entries are marked rather than erased, since RunInvokes may be walking that list.
void Engine::CancelInvokes(const Component& c, std::string_view method, bool all) {
    for (auto* list : {&invokes_, &dueNow_})
        for (auto& inv : *list)
            if (inv.target.get() == &c && (all || inv.method == method)) inv.cancelled = true;
}

bool Engine::HasInvoke(const Component& c, std::string_view method) const {
    for (auto* list : {&invokes_, &dueNow_})
        for (auto& inv : *list)
            if (!inv.cancelled && inv.target.get() == &c &&
                (method.empty() || inv.method == method))
                return true;
    return false;
}

void Engine::RunInvokes() {
    // Calls scheduled during this pass wait for the next one, even with no delay.
    uint64_t seqLimit = invokeSeq_;
    dueNow_.clear();
    // Calls that must wait stay in front in their old order; the due ones gather behind split and
    // move to dueNow_.
    auto split =
        std::stable_partition(invokes_.begin(), invokes_.end(), [&](const Invocation& inv) {
            return !(inv.seq < seqLimit && inv.due <= time.time + kTimeEpsilon);
        });
    std::move(split, invokes_.end(), std::back_inserter(dueNow_));
    invokes_.erase(split, invokes_.end());
    // One frame can cover several due times: calls due at 1.2 and 1.1 run as 1.1, then 1.2, and
    // equal times keep the order of scheduling.
    std::sort(dueNow_.begin(), dueNow_.end(), [](const Invocation& a, const Invocation& b) {
        return a.due != b.due ? a.due < b.due : a.seq < b.seq;
    });
    for (size_t i = 0; i < dueNow_.size(); ++i) {
        if (dueNow_[i].cancelled) continue;
        Component* c = dueNow_[i].target.get();
        if (!c || c->removing_) continue;
        std::string method = dueNow_[i].method;
        c->CallMethod(method);
    }
    dueNow_.clear();
    // Drop calls whose component is gone.
    invokes_.erase(
        std::remove_if(invokes_.begin(), invokes_.end(),
                       [](const Invocation& inv) { return inv.cancelled || !inv.target; }),
        invokes_.end());
}

// The component owns the slot; the scheduler keeps a bare pointer and tells the slot its place.
void Engine::AddRoutineSlot(RoutineSlot& slot) {
    slot.schedulerIndex = routines_.size();
    routines_.push_back(&slot);
}

// The pointer is compared because a slot that finished inside StartRoutine was never added. The
// place is blanked, not erased, since RunRoutines may be in the middle of its walk.
void Engine::DropRoutineSlot(RoutineSlot& slot) {
    if (slot.schedulerIndex < routines_.size() && routines_[slot.schedulerIndex] == &slot)
        routines_[slot.schedulerIndex] = nullptr;
}

void Engine::RunRoutines() {
    // Fixed up front, so routines started during this pass are first resumed in the next one.
    size_t n = routines_.size();
    for (size_t i = 0; i < n; ++i) {
        RoutineSlot* s = routines_[i];
        if (!s || s->done() || s->killed() || s->owner.removing_) continue;
        if (!s->Ready(time.time)) continue;
        s->Resume();
        // Still routines_[i]? Resume may have stopped every routine of the owner.
        if (routines_[i] == s && (s->done() || s->killed())) {
            auto& owned = s->owner.routines_;
            auto it =
                std::find_if(owned.begin(), owned.end(), [&](auto& p) { return p.get() == s; });
            if (it != owned.end()) owned.erase(it);  // destroys the slot, clearing routines_[i]
        }
    }
    // Killed slots that finished suspending, and holes, go now.
    size_t out = 0;
    for (size_t i = 0; i < routines_.size(); ++i) {
        RoutineSlot* s = routines_[i];
        if (!s) continue;
        if (s->killed() && !s->running()) {
            auto& owned = s->owner.routines_;
            routines_[i] = nullptr;
            auto it =
                std::find_if(owned.begin(), owned.end(), [&](auto& p) { return p.get() == s; });
            if (it != owned.end()) owned.erase(it);
            continue;
        }
        // Must follow the move, or DropRoutineSlot would later look in the wrong place and leave a
        // dangling pointer.
        s->schedulerIndex = out;
        routines_[out++] = s;
    }
    routines_.resize(out);
}

// --- The frame -----------------------------------------------------------------------------

void Engine::FlushStarts() {
    // OnStart may bring other components to life, and they start in the next round. Whatever
    // remains after 16 rounds stays queued.
    for (int round = 0; round < kMaxFlushRounds && !pendingStarts_.empty(); ++round) {
        std::vector<Ref<Component>> batch;
        batch.swap(pendingStarts_);
        for (auto& ref : batch) {
            Component* c = ref.get();
            // A component that is off now is dropped from the queue, not lost: OnComponentLive
            // queues it again when it is next enabled.
            if (!c || c->started_ || !c->live_ || c->removing_) continue;
            // Set together with the tick flag before OnStart, so the component is included in the
            // walk that follows this flush.
            c->started_ = true;
            Retick(*c);
            c->OnStart();
        }
    }
}

// Turns uneven frames into fixed steps and carries the remainder over. With a step of 0.02, a
// frame of 0.05 runs two steps and keeps 0.01; if the step limit leaves 0.07, the final fmod cuts
// that to 0.01.
void Engine::RunPhysics() {
    physicsAccumulator_ += time.deltaTime;
    const double step = time.fixedDeltaTime;
    time.stepsThisFrame = 0;
    while (physicsAccumulator_ + kTimeEpsilon >= step &&
           time.stepsThisFrame < time.maxStepsPerFrame) {
        // Repeated before each step, so that a component created in one step has had OnStart
        // before the next reaches it.
        FlushStarts();
        time.inPhysicsStep = true;
        RunCalls(kPhysicsCalls, &Component::OnPhysicsStep);
        for (size_t i = 0; i < subsystems_.size(); ++i)
            subsystems_[i]->PhysicsStep(time.fixedDeltaTime);
        time.inPhysicsStep = false;
        physicsAccumulator_ -= step;
        time.fixedTime += step;
        ++time.stepsThisFrame;
    }
    // A frame that fell far behind does not pay the debt back later.
    if (physicsAccumulator_ >= step) physicsAccumulator_ = std::fmod(physicsAccumulator_, step);
}

void Engine::RunFrame(float frameSeconds) {
    // A long stall is cut to maxFrameTime and a negative time becomes 0. With a limit of 0.1, a
    // frame of 0.5 seconds moves the game by 0.1.
    float dt = std::clamp(frameSeconds, 0.0f, time.maxFrameTime);
    time.unscaledDeltaTime = dt;
    // A time scale of 0 stops game time, and with it physics steps, routines and delayed calls,
    // but OnUpdate and OnLateUpdate still run.
    time.deltaTime = dt * std::max(0.0f, time.timeScale);
    time.time += time.deltaTime;
    time.unscaledTime += dt;

    {  // 1. first activations that are due
        FlushStarts();
    }
    {  // 2. physics steps on game time
        RunPhysics();
    }
    {  // 3. input events to the interface
        for (size_t i = 0; i < subsystems_.size(); ++i) subsystems_[i]->ProcessInput();
    }
    {  // 4. frame update
        // Catches components that physics or input brought to life, so they start before their
        // first OnUpdate.
        FlushStarts();
        RunCalls(kUpdateCalls, &Component::OnUpdate);
    }
    {  // 5. timed routines, then delayed calls: both stand still while game time does
        if (time.deltaTime > 0.0f) {
            RunRoutines();
            RunInvokes();
        }
    }
    {  // 6. late update
        // No starts are flushed here, so a component created during the update gets its first
        // OnLateUpdate in the next frame.
        RunCalls(kLateCalls, &Component::OnLateUpdate);
    }
    {  // 7. render
        for (size_t i = 0; i < subsystems_.size(); ++i) subsystems_[i]->Render();
        ++time.frameCount;
    }
    {  // 8. end of frame: removals, then a scene change
        FlushRemovals();
        if (pendingScene_ >= 0) {
            int next = pendingScene_;
            // Cleared before the old scene goes, so a LoadScene made while the new one is being
            // built is kept for the next frame.
            pendingScene_ = -1;
            while (!roots_.empty()) RemoveNow(*roots_.back());
            FlushRemovals();
            BuildScene(next);
        }
        for (size_t i = 0; i < subsystems_.size(); ++i) subsystems_[i]->EndFrame();
    }
}

// Disabled components hear the trigger too, as the test is for created and not removing, not for
// live.
void Engine::DispatchTriggerEnter(GameObject& obj, Collider& other) {
    if (!obj.activeInHierarchy_ || obj.removing_) return;
    for (size_t i = 0; i < obj.components_.size(); ++i) {
        Component& c = *obj.components_[i];
        if (c.created_ && !c.removing_) c.OnTriggerEnter(other);
    }
}

// Follows the same rules as DispatchTriggerEnter, for 2D colliders.
void Engine::DispatchTriggerEnter2D(GameObject& obj, Collider2D& other) {
    if (!obj.activeInHierarchy_ || obj.removing_) return;
    for (size_t i = 0; i < obj.components_.size(); ++i) {
        Component& c = *obj.components_[i];
        if (c.created_ && !c.removing_) c.OnTriggerEnter2D(other);
    }
}

}  // namespace sky
