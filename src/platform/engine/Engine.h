// Engine: the scene, time, scheduling and frame loop that every game component runs on.
//
// One frame (RunFrame), in order:
//   1. pending first activations (OnStart);
//   2. physics: while the accumulated game time covers a step, and at most
//      Time::maxStepsPerFrame times: each component's OnPhysicsStep, then each subsystem's
//      PhysicsStep (the physics world steps and reports trigger entries there);
//   3. input: each subsystem's ProcessInput (pointer events to the interface);
//   4. each component's OnUpdate;
//   5. timed routines whose wait is over, then delayed calls that are due (game time);
//   6. each component's OnLateUpdate;
//   7. each subsystem's Render;
//   8. end of frame: removals take effect, then a requested scene change.
// Lists are never changed while they are walked: objects created during a phase join the
// walks once their OnStart has run, and removals wait for step 8. The per-frame walks
// (steps 2, 4 and 6) visit only components whose type overrides that call, and skip
// parked ones (SetParked), so idle and far-away components cost nothing.
//
// State: the scene's root objects, the persistent set, the component registry in creation
// order, pending starts, delayed calls, routine slots, removal and scene-change requests,
// the time record and the random source.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/MathTypes.h"
#include "platform/engine/Random.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Template.h"

namespace sky {

class RoutineSlot;

/// Game time and frame time. Game time is frame time multiplied by the time scale.
struct Time {
    float timeScale = 1.0f;
    float fixedDeltaTime = 0.02f;  // physics step length
    int maxStepsPerFrame = 8;      // catch-up bound
    float maxFrameTime = 0.25f;    // longer frames are clamped to this

    float unscaledDeltaTime = 0.0f;  // this frame's (clamped) real time
    float deltaTime = 0.0f;          // this frame's game time
    double time = 0.0;               // game time since start
    double unscaledTime = 0.0;       // frame time since start
    double fixedTime = 0.0;          // game time covered by physics steps
    int64_t frameCount = 0;          // frames run (rendered)
    int stepsThisFrame = 0;
    bool inPhysicsStep = false;
};

/// A part of the engine with work at fixed points of the frame: the physics world, the
/// interface's input, the renderer, services. Owned by the engine, which outlives none of
/// its objects: subsystems are destroyed after every object has been removed.
class Subsystem {
  public:
    virtual ~Subsystem() = default;
    virtual void PhysicsStep(float /*dt*/) {}
    virtual void ProcessInput() {}
    virtual void Render() {}
    /// Called at the end of the frame after removals and any scene change.
    virtual void EndFrame() {}
};

using SceneBuilder = std::function<void(Engine&)>;

class Engine {
  public:
    explicit Engine(uint64_t seed = 1);
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    Time time;
    Random& random() { return random_; }
    /// The seed the run was started with, for a part that keeps a random stream of its own.
    uint64_t seed() const { return seed_; }
    TemplateLibrary& templates() { return templates_; }

    // --- Objects -----------------------------------------------------------------------
    /// A new empty object at the origin, under `parent` or at the scene root.
    GameObject& CreateObject(std::string name, GameObject* parent = nullptr);
    /// A new empty object, like CreateObject, that will move every frame for as long as the
    /// level lasts (a ceiling volume keeping over the spider): it and the components added
    /// to it come from the arena's region for such objects (ObjectArena.h).
    GameObject& CreateFollower(std::string name, GameObject* parent = nullptr);
    /// Builds a fresh copy of `recipe` at a world position and rotation, under `parent` or at
    /// the root. If the copy is active, every component's OnCreate has run when this returns.
    GameObject& Spawn(const Template& recipe, const Vec3& position, const Quat& rotation,
                      GameObject* parent = nullptr);
    /// As above, keeping the recipe's own local transform under `parent`.
    GameObject& Spawn(const Template& recipe, GameObject* parent = nullptr);
    /// Removes the object and its descendants at the end of this frame, or at the end of
    /// the first frame at which `delaySeconds` of game time have passed.
    void Remove(GameObject& object, float delaySeconds = 0.0f);
    /// Removes one component at the end of this frame.
    void Remove(Component& component);
    /// Parks an object and its descendants, or brings them back. The components of a
    /// parked object get no OnPhysicsStep, OnUpdate or OnLateUpdate; the rest goes on as
    /// usual (activation, OnStart, delayed calls, timed routines, removal). Objects made
    /// under a parked object start parked. The physics world's near zone parks far level
    /// pieces this way (PhysicsWorld::AddPiece), and takes their colliders out of the world.
    void SetParked(GameObject& object, bool parked);
    /// Removals leave holes in the per-frame tables, closed once they are many. A copy of
    /// the game that lives a few seconds (a forked look-ahead) can keep them instead: closing
    /// them writes pages it would otherwise go on sharing with the process it came from.
    /// The holes are skipped either way; nothing the frames do changes.
    void KeepTableHoles(bool keep) { keepTableHoles_ = keep; }
    /// Whether this is such a short-lived copy: a subsystem's own tables may then keep what
    /// it learns apart, instead of writing it over tables shared with the parent.
    bool keepsTableHoles() const { return keepTableHoles_; }
    /// Keeps the object (moved to the root if it is not there) through scene loads.
    void MarkPersistent(GameObject& object);

    // --- Scenes --------------------------------------------------------------------------
    void RegisterScene(int buildIndex, SceneBuilder builder);
    bool HasScene(int buildIndex) const { return scenes_.count(buildIndex) != 0; }
    /// Replaces the scene at the end of this frame.
    void LoadScene(int buildIndex);
    /// Replaces the scene at once; for start-up and tests, never from inside a frame.
    void LoadSceneNow(int buildIndex);
    int activeScene() const { return activeScene_; }
    /// Builds objects in one go: components added inside `fill` wait for the end of it to
    /// start their lifecycle, as a scene's or a template's do.
    void Construct(const std::function<void()>& fill);

    // --- Searches ------------------------------------------------------------------------
    /// The first component of type T on an active object, in creation order, or nullptr.
    /// Each type's components are remembered as the registry is searched, so a search
    /// made every frame looks at that type's components only.
    template <class T>
    T* FindObjectOfType() const {
        for (const TypeHit& h : HitsOf<T>().hits)
            if (Component* c = registry_[h.index])
                if (!c->removing_ && c->object_->activeInHierarchy())
                    return static_cast<T*>(h.cast);
        return nullptr;
    }
    template <class T>
    std::vector<T*> FindObjectsOfType() const {
        std::vector<T*> out;
        for (const TypeHit& h : HitsOf<T>().hits)
            if (Component* c = registry_[h.index])
                if (!c->removing_ && c->object_->activeInHierarchy())
                    out.push_back(static_cast<T*>(h.cast));
        return out;
    }
    /// Whether `test(T&)` holds for one of the components FindObjectsOfType would list,
    /// asked in the same order up to the first that passes, without making the list and
    /// without writing to the components (a forked look-ahead copies every page written).
    template <class T, class F>
    bool AnyObjectOfType(F&& test) const {
        const size_t slot = TypeSlot<T>();
        HitsOf<T>();
        // By place: a search inside `test` may grow the tables.
        for (size_t i = 0; i < typeHits_[slot].hits.size(); ++i) {
            const TypeHit h = typeHits_[slot].hits[i];
            if (Component* c = registry_[h.index])
                if (!c->removing_ && c->object_->activeInHierarchy() &&
                    test(*static_cast<T*>(h.cast)))
                    return true;
        }
        return false;
    }
    /// A caller's own shorter list of the components of type T, in the order
    /// FindObjectsOfType lists them: those `keep(T&)` took when Refine first met them (so
    /// what `keep` asks must not change after a component is made). Each Refine looks only
    /// at the components of T that came since the last, and starts over after the engine
    /// closed the holes in its tables.
    struct NoNote {};
    template <class T, class Note = NoNote>
    class Subset {
      public:
        struct Entry {
            size_t index;  // the component's place in the engine's registry
            T* component;
            Note note;  // the caller's, to keep what it worked out about the component
        };

      private:
        friend class Engine;
        size_t scanned_ = 0;  // how much of the engine's list of T has been looked at
        uint64_t layout_ = UINT64_MAX;
        std::vector<Entry> entries_;
    };
    template <class T, class Note, class Keep>
    void Refine(Subset<T, Note>& subset, Keep&& keep) const {
        if (subset.layout_ != compactions_) {
            subset.layout_ = compactions_;
            subset.scanned_ = 0;
            subset.entries_.clear();
        }
        const TypeHits& all = HitsOf<T>();
        for (; subset.scanned_ < all.hits.size(); ++subset.scanned_) {
            const TypeHit h = all.hits[subset.scanned_];
            if (Component* c = registry_[h.index])
                if (!c->removing_ && keep(*static_cast<T*>(h.cast)))
                    subset.entries_.push_back({h.index, static_cast<T*>(h.cast), Note{}});
        }
    }
    /// AnyObjectOfType over a refined subset: `test(T&, Entry&)` is asked for the active
    /// ones not being removed, in order, up to the first that passes.
    template <class T, class Note, class F>
    bool AnyInSubset(Subset<T, Note>& subset, F&& test) const {
        for (auto& e : subset.entries_)
            if (Component* c = registry_[e.index])
                if (!c->removing_ && c->object_->activeInHierarchy() && test(*e.component, e))
                    return true;
        return false;
    }
    /// The first active root-level or nested object called `name`, or nullptr.
    GameObject* FindObject(std::string_view name) const;
    const std::vector<std::unique_ptr<GameObject>>& roots() const { return roots_; }
    const std::vector<std::unique_ptr<GameObject>>& persistentRoots() const { return persistent_; }
    /// Objects alive now (scene and persistent set, all depths).
    int objectCount() const { return objectCount_; }
    /// The lengths of the engine's own tables, for long runs that check nothing grows:
    /// live components, delayed calls waiting, timed routines, removals waiting.
    struct TableSizes {
        size_t components = 0, invokes = 0, routines = 0, removals = 0;
    };
    TableSizes tableSizes() const;
    /// Changes whenever a component is added or begins to be removed anywhere: what was
    /// worked out from the components objects carry holds while it stays the same.
    uint64_t componentEpoch() const { return componentEpoch_; }

    // --- Subsystems ----------------------------------------------------------------------
    template <class T>
    T& AddSubsystem(std::unique_ptr<T> system) {
        T& ref = *system;
        subsystems_.push_back(std::move(system));
        return ref;
    }
    /// The first subsystem of type T, or nullptr. The answer for each type is kept until a
    /// subsystem is added (none is taken away before the engine goes), so components may ask
    /// every frame.
    template <class T>
    T* GetSubsystem() const {
        const size_t slot = TypeSlot<T>();
        if (slot >= subsystemHits_.size()) subsystemHits_.resize(slot + 1);
        SubsystemHit& hit = subsystemHits_[slot];
        if (hit.forCount != subsystems_.size()) {
            hit.system = nullptr;
            for (auto& s : subsystems_)
                if (T* t = dynamic_cast<T*>(s.get())) {
                    hit.system = t;
                    break;
                }
            hit.forCount = subsystems_.size();
        }
        return static_cast<T*>(hit.system);
    }

    // --- The frame -----------------------------------------------------------------------
    /// Runs one whole frame of `frameSeconds` of real time (clamped to Time::maxFrameTime).
    void RunFrame(float frameSeconds);
    /// Calls OnTriggerEnter on the components of `object` (the physics world uses it). As
    /// with collisions, a component that is merely disabled still hears it; one whose object
    /// is inactive or that is being removed does not.
    void DispatchTriggerEnter(GameObject& object, Collider& other);
    void DispatchTriggerEnter2D(GameObject& object, Collider2D& other);

    // --- Internal to the engine's own classes (GameObject, Component, routines). -------
    void RegisterComponent(Component& c);
    void CreateComponent(Component& c);
    void OnComponentLive(Component& c);
    /// Brings the per-frame lists' record of whether `c` gets its calls now up to date;
    /// called after every change of its live, started or parked state.
    void Retick(const Component& c);
    void SetActiveInHierarchy(GameObject& object, bool active);
    std::unique_ptr<GameObject> Detach(GameObject& object);
    void AdoptRoot(std::unique_ptr<GameObject> object, bool persistent);
    int RootIndex(const GameObject& object) const;
    void ScheduleInvoke(Component& c, std::string_view method, float delay);
    void CancelInvokes(const Component& c, std::string_view method, bool all);
    bool HasInvoke(const Component& c, std::string_view method) const;
    void AddRoutineSlot(RoutineSlot& slot);
    void DropRoutineSlot(RoutineSlot& slot);
    bool constructing() const { return constructDepth_ > 0; }
    void ObjectCreated() { ++objectCount_; }
    void ObjectDestroyed() { --objectCount_; }
    ParkFlags& parkFlags() { return parkFlags_; }

  private:
    // A spawn's root goes to the arena's region of moving objects (see ObjectArena.h).
    GameObject& CreateObject(std::string name, GameObject* parent, arena::Region region);
    struct Invocation {
        double due;
        uint64_t seq;
        Ref<Component> target;
        std::string method;
        bool cancelled;
    };
    struct DelayedRemoval {
        double due;
        Ref<GameObject> object;
    };

    // The lists of per-frame calls in `tickers_`; list k holds the components whose
    // `ticks_` has bit 1 << k.
    enum : int { kPhysicsCalls = 0, kUpdateCalls = 1, kLateCalls = 2, kCallLists = 3 };
    // Whether a component in a list of per-frame calls gets its call now.
    static bool Ticks(const Component* c);
    // Makes one per-frame call on every component of that call's list that ticks now.
    void RunCalls(int list, void (Component::*call)());
    // Takes a removed component out of the registry and the per-frame lists (a hole each).
    void DropFromTables(Component& c);
    void Birth(GameObject& root);
    void FlushStarts();
    void RunPhysics();
    void RunRoutines();
    void RunInvokes();
    void FlushRemovals();
    void RemoveNow(GameObject& object);
    void Unload(std::vector<std::unique_ptr<GameObject>>& roots);
    void BuildScene(int buildIndex);
    void CompactRegistry();

    // The registry's components of one searched type, in registry order: the place of
    // each and the component cast to that type. `scanned` is how much of the registry
    // has been looked at; the compaction keeps the lists in step.
    struct TypeHit {
        size_t index;
        void* cast;
    };
    struct TypeHits {
        size_t scanned = 0;
        std::vector<TypeHit> hits;
    };
    // The answer of GetSubsystem for one type (by TypeSlot) while the engine had
    // `forCount` subsystems: the subsystem cast to that type, or nullptr.
    struct SubsystemHit {
        size_t forCount = SIZE_MAX;
        void* system = nullptr;
    };
    static size_t NewTypeSlot();
    template <class T>
    static size_t TypeSlot() {
        static const size_t slot = NewTypeSlot();
        return slot;
    }
    template <class T>
    const TypeHits& HitsOf() const {
        const size_t slot = TypeSlot<T>();
        if (slot >= typeHits_.size()) typeHits_.resize(slot + 1);
        TypeHits& h = typeHits_[slot];
        for (; h.scanned < registry_.size(); ++h.scanned)
            if (Component* c = registry_[h.scanned])
                if (T* t = dynamic_cast<T*>(c)) h.hits.push_back({h.scanned, t});
        return h;
    }

    // Before every object and after them all: each object has its slot in it.
    ParkFlags parkFlags_;
    Random random_;
    uint64_t seed_ = 1;
    TemplateLibrary templates_;
    std::map<int, SceneBuilder> scenes_;
    int activeScene_ = -1;
    int pendingScene_ = -1;

    std::vector<std::unique_ptr<GameObject>> roots_;
    std::vector<std::unique_ptr<GameObject>> persistent_;
    std::vector<Component*> registry_;
    // The registry's components that override each per-frame call, in registry order, one
    // list per call: a walk visits only the components that have that call. Beside each
    // list, whether the component at that place gets its call now (Ticks), kept up to date
    // by Retick: a walk reads one byte per place instead of each component's own flags, so
    // the many parked ones of a long street cost next to nothing.
    std::vector<Component*> tickers_[kCallLists];
    std::vector<uint8_t> ticking_[kCallLists];
    bool keepTableHoles_ = false;
    size_t registryHoles_ = 0;  // removed components still standing as nulls in the tables
    uint64_t compactions_ = 0;  // how often the holes were closed: what a Subset was made for
    mutable std::vector<TypeHits> typeHits_;  // by TypeSlot
    std::vector<size_t> compactScratch_;
    std::vector<Ref<Component>> pendingStarts_;
    std::vector<Invocation> invokes_;
    std::vector<Invocation> dueNow_;  // the invokes being run by this frame's pass
    uint64_t invokeSeq_ = 0;
    std::vector<RoutineSlot*> routines_;
    std::vector<Ref<GameObject>> removals_;
    std::vector<Ref<Component>> componentRemovals_;
    std::vector<DelayedRemoval> delayedRemovals_;
    std::vector<std::unique_ptr<Subsystem>> subsystems_;
    mutable std::vector<SubsystemHit> subsystemHits_;  // by TypeSlot
    int constructDepth_ = 0;
    int objectCount_ = 0;
    uint64_t componentEpoch_ = 0;
    double physicsAccumulator_ = 0.0;
};

}  // namespace sky
