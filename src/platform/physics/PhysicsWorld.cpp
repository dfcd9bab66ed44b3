#include "platform/physics/PhysicsWorld.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <tuple>

#include "platform/engine/Engine.h"
#include "platform/engine/FlagRuns.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Collider2D.h"
#include "platform/physics/PhysicsNative.h"
#include "platform/physics/SphereCollider.h"

namespace sky {

namespace {

// The smallest box side and sphere radius we hand to Bullet: below this its margins
// would turn the shape inside out.
constexpr float kMinExtent = 0.004f;
constexpr float kBoxMargin = 0.001f;
// A slack joint's limit sits this far inside the arm's length, so that Bullet holds it
// from the first step (a limit just reached is not yet in force).
constexpr float kRopeHold = 1e-4f;

Vec3 Abs(const Vec3& s) {
    return Vec3(std::fabs(s.x), std::fabs(s.y), std::fabs(s.z));
}

btTransform MakeTransform(const Vec3& p, const Quat& q) {
    return btTransform(ToBt(q), ToBt(p));
}

// One overlapping pair, ordered by serial so that reports come out in a fixed order.
struct Pair {
    uint64_t a, b;
    Component* ca;
    Component* cb;
    bool operator<(const Pair& o) const { return std::tie(a, b) < std::tie(o.a, o.b); }
    bool operator==(const Pair& o) const { return a == o.a && b == o.b; }
};

Pair MakePair(Component* x, uint64_t sx, Component* y, uint64_t sy) {
    return sx < sy ? Pair{sx, sy, x, y} : Pair{sy, sx, y, x};
}

// The registration serial behind a Bullet object (0 for one of Bullet's own).
uint64_t SerialOf(const btCollisionObject* o) {
    if (o->getUserIndex() == kNativeCollider)
        return static_cast<const Collider::Native*>(o->getUserPointer())->serial;
    if (o->getUserIndex() == kNativeBody)
        return static_cast<const Rigidbody::Native*>(o->getUserPointer())->serial;
    return 0;
}

// The object whose components hear a Bullet object's trigger entries (nullptr for one of
// Bullet's own).
const GameObject* ObjectOf(const btCollisionObject* o) {
    if (o->getUserIndex() == kNativeCollider)
        return &static_cast<const Collider::Native*>(o->getUserPointer())->owner.gameObject();
    if (o->getUserIndex() == kNativeBody)
        return &static_cast<const Rigidbody::Native*>(o->getUserPointer())->owner.gameObject();
    return nullptr;
}

// Whether a trigger pair's entries would be heard, worked out once per pair of objects
// and kept while neither object gains or starts to lose a component
// (GameObject::HearsTriggerFrom asks each component). It is asked for every pair with a
// trigger at every step, so it is an open-addressed table rather than a node map; entries
// of objects that are gone stay until the table is full and is emptied.
//
// A copy of the game that lives a few seconds (a forked look-ahead, which keeps its engine
// tables' holes) meets pairs the process it came from has not met yet, and each would be
// written to a slot of its own somewhere in the table, a page copied for each. Such a copy
// only reads the table, and keeps what it works out in a small table of its own.
class HearingCache {
  public:
    explicit HearingCache(size_t firstSize = kFirstSize) : firstSize_(firstSize) {}

    bool Heard(const Engine& engine, const GameObject& a, const GameObject& b) {
        const GameObject* lo = &a < &b ? &a : &b;
        const GameObject* hi = &a < &b ? &b : &a;
        const uint64_t since = std::max(a.componentStamp(), b.componentStamp());
        if (!engine.keepsTableHoles()) return Lookup(engine, lo, hi, since);
        if (const Slot* s = Find(lo, hi); s && s->at >= since) return s->heard;
        if (!copy_) copy_ = std::make_unique<HearingCache>(kCopySize);
        return copy_->Lookup(engine, lo, hi, since);
    }

  private:
    struct Slot {
        const GameObject* lo = nullptr;
        const GameObject* hi = nullptr;
        uint64_t at = 0;  // the component epoch the answer was worked out at
        bool heard = false;
    };
    static constexpr size_t kFirstSize = 1024;
    static constexpr size_t kCopySize = 64;  // two pages: a look-ahead meets tens of pairs
    static constexpr size_t kMostSize = size_t{1} << 16;

    bool Lookup(const Engine& engine, const GameObject* lo, const GameObject* hi, uint64_t since) {
        if (slots_.empty()) slots_.resize(firstSize_);
        const size_t mask = slots_.size() - 1;
        for (size_t i = Hash(lo, hi) & mask;; i = (i + 1) & mask) {
            Slot& s = slots_[i];
            if (s.lo == lo && s.hi == hi) {
                if (s.at < since) Work(engine, s);
                return s.heard;
            }
            if (!s.lo) {
                if (used_ * 2 >= slots_.size()) {  // full enough: start afresh, larger
                    Empty(slots_.size() * 2);
                    return Lookup(engine, lo, hi, since);
                }
                ++used_;
                s.lo = lo;
                s.hi = hi;
                Work(engine, s);
                return s.heard;
            }
        }
    }
    // The pair's slot, without adding one.
    const Slot* Find(const GameObject* lo, const GameObject* hi) const {
        if (slots_.empty()) return nullptr;
        const size_t mask = slots_.size() - 1;
        for (size_t i = Hash(lo, hi) & mask;; i = (i + 1) & mask) {
            const Slot& s = slots_[i];
            if (s.lo == lo && s.hi == hi) return &s;
            if (!s.lo) return nullptr;
        }
    }
    static size_t Hash(const GameObject* lo, const GameObject* hi) {
        const uint64_t x = reinterpret_cast<uintptr_t>(lo) * 0x9E3779B97F4A7C15ull ^
                           reinterpret_cast<uintptr_t>(hi) * 0xC2B2AE3D27D4EB4Full;
        return static_cast<size_t>(x ^ (x >> 29));
    }
    static void Work(const Engine& engine, Slot& s) {
        s.at = engine.componentEpoch();
        s.heard = s.lo->HearsTriggerFrom(*s.hi) || s.hi->HearsTriggerFrom(*s.lo);
    }
    void Empty(size_t size) {
        slots_.assign(std::min(size, kMostSize), Slot{});
        used_ = 0;
    }

    size_t firstSize_;
    std::vector<Slot> slots_;
    size_t used_ = 0;
    std::unique_ptr<HearingCache> copy_;  // a short-lived copy's own answers
};

// The dispatcher, skipping Bullet's test of a pair whose bounds overlap where its only use
// would be trigger entries nobody hears: a pair with a trigger in it (so nothing is pushed)
// where neither object has a component that would act on the other, such as a car passing
// through ceiling volumes or resting on the road. A skipped pair keeps no contacts, so it
// counts as not overlapping: an object that begins to hear the other while such an overlap
// goes on hears it as a fresh entry.
class HearingDispatcher final : public btCollisionDispatcher {
  public:
    HearingDispatcher(btCollisionConfiguration* config, const Engine& engine)
        : btCollisionDispatcher(config), engine_(engine) {
        setNearCallback(&NearCallback);
    }

  private:
    static void NearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher,
                             const btDispatcherInfo& info) {
        auto& self = static_cast<HearingDispatcher&>(dispatcher);
        const auto* a = static_cast<const btCollisionObject*>(pair.m_pProxy0->m_clientObject);
        const auto* b = static_cast<const btCollisionObject*>(pair.m_pProxy1->m_clientObject);
        if (!a->hasContactResponse() || !b->hasContactResponse()) {
            const GameObject* oa = ObjectOf(a);
            const GameObject* ob = ObjectOf(b);
            if (oa && ob && !self.hearing_.Heard(self.engine_, *oa, *ob)) {
                if (pair.m_algorithm) {
                    pair.m_algorithm->~btCollisionAlgorithm();
                    dispatcher.freeCollisionAlgorithm(pair.m_algorithm);
                    pair.m_algorithm = nullptr;
                }
                return;
            }
        }
        btCollisionDispatcher::defaultNearCallback(pair, dispatcher, info);
    }

    const Engine& engine_;
    HearingCache hearing_;
};

// The island a joint is solved in, as Bullet reckons it.
int IslandOf(const btTypedConstraint* c) {
    const int a = c->getRigidBodyA().getIslandTag();
    return a >= 0 ? a : c->getRigidBodyB().getIslandTag();
}

// Bullet's sort of equal keys: the order it gives the joints of one island.
struct NoOrder {
    bool operator()(const btTypedConstraint*, const btTypedConstraint*) const { return false; }
};

// The solver, handed each group's contacts and joints in an order that does not depend on
// where objects sit in Bullet's arrays: that follows the world's history, which differs
// when far pieces have been out of the world or when another racer's strands came and went.
// Contacts go by the colliders' serials; the joints of each island go by the order they
// joined the world in, shuffled as Bullet's sort of equal keys shuffles one island's list,
// rather than by island numbers or list places. Both are array positions, and Bullet fills
// the hole a removed joint leaves with the last one, so a joint elsewhere coming or going
// would reorder the solve of an island it never touches.
class OrderedSolver final : public btSequentialImpulseConstraintSolver {
  public:
    btScalar solveGroup(btCollisionObject** bodies, int numBodies, btPersistentManifold** manifolds,
                        int numManifolds, btTypedConstraint** constraints, int numConstraints,
                        const btContactSolverInfo& info, btIDebugDraw* draw,
                        btDispatcher* dispatcher) override {
        auto key = [](const btPersistentManifold* m) {
            const uint64_t a = SerialOf(m->getBody0()), b = SerialOf(m->getBody1());
            return std::pair(std::min(a, b), std::max(a, b));
        };
        std::stable_sort(manifolds, manifolds + numManifolds,
                         [&](const btPersistentManifold* x, const btPersistentManifold* y) {
                             return key(x) < key(y);
                         });
        // Each island's joints come in one run, numbered by when they joined the world.
        for (int i = 0; i < numConstraints;) {
            int end = i + 1;
            while (end < numConstraints && IslandOf(constraints[end]) == IslandOf(constraints[i]))
                ++end;
            run_.resize(0);
            for (int k = i; k < end; ++k) run_.push_back(constraints[k]);
            run_.quickSort([](const btTypedConstraint* x, const btTypedConstraint* y) {
                return static_cast<uint32_t>(x->getUserConstraintId()) <
                       static_cast<uint32_t>(y->getUserConstraintId());
            });
            run_.quickSort(NoOrder{});
            for (int k = i; k < end; ++k) constraints[k] = run_[k - i];
            i = end;
        }
        return btSequentialImpulseConstraintSolver::solveGroup(
            bodies, numBodies, manifolds, numManifolds, constraints, numConstraints, info, draw,
            dispatcher);
    }

  private:
    btAlignedObjectArray<btTypedConstraint*> run_;
};

// Marks the root of a near-zone piece, and takes the piece off the zone's list as the
// object goes.
class NearZonePiece final : public Component {
  public:
    PhysicsWorld::Impl* world = nullptr;
    ~NearZonePiece() override;
};

// A box or capsule collider's shape as a box in its object's frame, before the object's
// scale: its centre and half sides.
void LocalBox(Collider& c, Vec3& center, Vec3& half) {
    if (c.shape() == ColliderShape::Box) {
        auto& b = static_cast<BoxCollider&>(c);
        center = b.center;
        half = 0.5f * glm::abs(b.size);
        return;
    }
    auto& cp = static_cast<CapsuleCollider&>(c);
    center = cp.center;
    half = Vec3(std::fabs(cp.radius));
    half[std::clamp(cp.direction, 0, 2)] = std::max(0.5f * std::fabs(cp.height), half.x);
}

Vec3 Corner(const Vec3& half, int k) {
    return Vec3(k & 1 ? half.x : -half.x, k & 2 ? half.y : -half.y, k & 4 ? half.z : -half.z);
}

// A sphere collider's centre in the world and its radius there.
void WorldBall(SphereCollider& sp, Vec3& center, float& radius) {
    const Transform& t = sp.transform();
    const Vec3 s = glm::abs(t.lossyScale());
    radius = std::fabs(sp.radius) * std::max({s.x, s.y, s.z});
    center = t.TransformPoint(sp.center);
}

// The z span of a collider's shape in the world, as it is now.
void ColliderSpan(Collider& c, float& lo, float& hi) {
    const Transform& t = c.transform();
    if (c.shape() == ColliderShape::Sphere) {
        Vec3 center;
        float r;
        WorldBall(static_cast<SphereCollider&>(c), center, r);
        lo = center.z - r;
        hi = center.z + r;
        return;
    }
    Vec3 center, half;
    LocalBox(c, center, half);
    lo = hi = t.TransformPoint(center).z;
    for (int k = 0; k < 8; ++k) {
        const float z = t.TransformPoint(center + Corner(half, k)).z;
        lo = std::min(lo, z);
        hi = std::max(hi, z);
    }
}

// How far from `at` a collider's shape reaches, as it is now: the farthest corner of a
// box (which a capsule fits in), the far side of a ball.
float ColliderReach(Collider& c, const Vec3& at) {
    if (c.shape() == ColliderShape::Sphere) {
        Vec3 center;
        float r;
        WorldBall(static_cast<SphereCollider&>(c), center, r);
        return glm::length(center - at) + r;
    }
    const Transform& t = c.transform();
    Vec3 center, half;
    LocalBox(c, center, half);
    float reach = 0.0f;
    for (int k = 0; k < 8; ++k)
        reach = std::max(reach, glm::length(t.TransformPoint(center + Corner(half, k)) - at));
    return reach;
}

// The z span of every collider on `root` and below, as they are now; `lo` and `hi` stay as
// they are when there is none.
void CollidersSpan(GameObject& root, float& lo, float& hi) {
    std::vector<Collider*> cs;
    root.GetComponentsInChildren<Collider>(cs, true);
    for (size_t i = 0; i < cs.size(); ++i) {
        float a, b;
        ColliderSpan(*cs[i], a, b);
        lo = i ? std::min(lo, a) : a;
        hi = i ? std::max(hi, b) : b;
    }
}

}  // namespace

// Marks the root of a roamer and keeps what the world knows of it; takes the roamer off
// the world's list as the object goes.
class NearZoneRoamer final : public Component {
  public:
    PhysicsWorld::Impl* world = nullptr;
    float reach = 0.0f;  // around its position, without the margin
    bool away = false;   // its colliders are out of the world
    std::vector<Collider*> colliders;
    ~NearZoneRoamer() override;
};

// Bullet's pools for contact manifolds and pair algorithms, made up front: a street keeps a
// few dozen manifolds and a few hundred pairs at a time (any more come from the arena). The
// default 4096 each is 3.5 MB written at start, whose page tables every forked look-ahead
// copies and tears down again.
btDefaultCollisionConstructionInfo PoolSizes() {
    btDefaultCollisionConstructionInfo info;
    info.m_defaultMaxPersistentManifoldPoolSize = 512;
    info.m_defaultMaxCollisionAlgorithmPoolSize = 512;
    return info;
}

struct PhysicsWorld::Impl {
    explicit Impl(Engine& engine)
        : engine(engine),
          config(PoolSizes()),
          dispatcher(&config, engine),
          world(&dispatcher, &broadphase, &solver, &config) {
        world.setGravity(btVector3(0, -9.81f, 0));
        // Bullet refreshes the bounds of what moves on its own (bodies, riders); static
        // shapes sleep and have theirs refreshed here when they are moved or resized, so
        // the hundreds that stand still cost nothing per step.
        world.setForceUpdateAllAabbs(false);
        // Leaves that move are fattened along their motion, so that the hundreds of
        // ceiling volumes that follow the spider every step rarely reshape the tree.
        broadphase.m_prediction = 0.5f;
    }

    Engine& engine;
    const bool bulletInArena = (UseArenaForBullet(), true);  // before any Bullet member
    btDefaultCollisionConfiguration config;
    HearingDispatcher dispatcher;
    btDbvtBroadphase broadphase;
    OrderedSolver solver;
    btDiscreteDynamicsWorld world;

    std::vector<Rigidbody*> bodies;
    // Those of `bodies` the write-back must visit this step, in their order: each one synced
    // into the world, and each kept out still holding a grounded flag to clear. The cars
    // kept out are in neither. Stands for all of `bodies` when `bodies` changed meanwhile.
    std::vector<Rigidbody*> writeBacks;
    bool bodiesChanged = false;
    std::vector<Collider*> colliders;
    std::vector<uint8_t> looks;  // beside `colliders`: each one's NeedsLook
    std::vector<HingeJoint*> joints;
    std::vector<Collider2D*> colliders2d;
    std::vector<Pair> pairs;    // 3D overlaps as of the last step
    std::vector<Pair> pairs2d;  // 2D overlaps as of the last step
    uint64_t nextSerial = 1;
    uint32_t nextJointOrder = 0;  // the order joints joined the world in (OrderedSolver)
    long steps = 0;

    // --- the near zone ------------------------------------------------------------------
    struct Piece {
        NearZonePiece* marker;
        float z0, z1;
        bool parked;
    };
    NearZone zone;
    std::vector<Ref<GameObject>> foci;
    std::vector<Piece> pieces;  // in order of their near ends (z0)
    float longestPiece = 0.0f;
    // Which pieces the last walk looked at (index ranges); all of them at the next walk
    // when pieces came or went, the zone changed or there was no focus.
    std::vector<std::pair<ptrdiff_t, ptrdiff_t>> windows, lastWindows;
    bool walkAllPieces = true;
    std::vector<float> focusZ;  // scratch

    struct Stop {
        Ref<GameObject> object;
        float lo, hi;  // its z span, from its position
    };
    std::vector<NearZoneRoamer*> roamers;
    std::vector<Stop> stops;
    std::vector<std::pair<float, float>> roamRanges;  // scratch: where roamers take part

    // Parks a piece or brings it back; what it holds is looked at again at the next sync.
    void Park(Piece& p, bool parked) {
        GameObject& root = p.marker->gameObject();
        engine.SetParked(root, parked);
        p.parked = parked;
        std::vector<Collider*> cs;
        root.GetComponentsInChildren<Collider>(cs, true);
        for (Collider* c : cs) c->native()->MarkStale();
        std::vector<Rigidbody*> bs;
        root.GetComponentsInChildren<Rigidbody>(bs, true);
        for (Rigidbody* b : bs) b->native()->stale = true;
    }

    void ReadFoci() {
        focusZ.clear();
        foci.erase(std::remove_if(foci.begin(), foci.end(), [](auto& f) { return !f; }),
                   foci.end());
        for (auto& f : foci) focusZ.push_back(f->transform.position().z);
    }

    void FollowFoci() {
        if (pieces.empty() && roamers.empty()) return;
        ReadFoci();
        if (!roamers.empty()) {
            ReadRoamRanges();
            for (NearZoneRoamer* r : roamers) Roam(*r);
        }
        FollowPieces();
    }

    // Pieces are kept in order of their near ends, so that a step looks only at those that
    // may change: the ones whose near end lies within a focus's zone widened by the longest
    // piece, at this step or the last. Every other piece was far at the last step and is
    // far now, so it stays parked.
    void FollowPieces() {
        auto follow = [this](Piece& p) {
            bool near = focusZ.empty();
            for (float z : focusZ)
                if (p.z1 >= z - zone.behind && p.z0 <= z + zone.ahead) {
                    near = true;
                    break;
                }
            if (near == p.parked) Park(p, !near);
        };
        windows.clear();
        for (float z : focusZ) {
            // One unit more: the near ends are compared with sums rounded otherwise.
            const float from = z - zone.behind - longestPiece - 1.0f, to = z + zone.ahead + 1.0f;
            auto begin = std::lower_bound(pieces.begin(), pieces.end(), from,
                                          [](const Piece& p, float v) { return p.z0 < v; });
            auto end = std::upper_bound(begin, pieces.end(), to,
                                        [](float v, const Piece& p) { return v < p.z0; });
            windows.emplace_back(begin - pieces.begin(), end - pieces.begin());
        }
        if (walkAllPieces || focusZ.empty()) {
            for (Piece& p : pieces) follow(p);
            walkAllPieces = focusZ.empty();
        } else {
            // This step's windows and the last's, each piece once.
            lastWindows.insert(lastWindows.end(), windows.begin(), windows.end());
            std::sort(lastWindows.begin(), lastWindows.end());
            ptrdiff_t done = 0;
            for (auto [begin, end] : lastWindows) {
                for (ptrdiff_t i = std::max(begin, done); i < end; ++i)
                    follow(pieces[static_cast<size_t>(i)]);
                done = std::max(done, end);
            }
        }
        lastWindows = windows;
    }

    void AddPiece(GameObject& root) {
        if (root.GetComponent<NearZonePiece>()) return;  // a piece already
        auto& marker = root.AddComponent<NearZonePiece>();
        marker.world = this;
        float lo = root.transform.position().z, hi = lo;
        CollidersSpan(root, lo, hi);
        // The poses a sync reads, worked out here, once, by the process that builds the
        // level: a forked look-ahead that brings the piece in later reads them instead of
        // writing them to the transforms' caches (every page it writes is copied). The cache
        // holds the very numbers it would work out.
        std::vector<Collider*> cs;
        root.GetComponentsInChildren<Collider>(cs, true);
        for (Collider* c : cs) PoseOf(c->transform());
        const auto at = std::upper_bound(pieces.begin(), pieces.end(), lo,
                                         [](float v, const Piece& p) { return v < p.z0; });
        pieces.insert(at, Piece{&marker, lo, hi, false});
        longestPiece = std::max(longestPiece, hi - lo);
        walkAllPieces = true;
        FollowFoci();
    }

    // --- roamers -------------------------------------------------------------------------
    // The z ranges that roamers must be in the world near this step: each focus's zone and
    // each stop's span, sorted and merged where they overlap.
    void ReadRoamRanges() {
        roamRanges.clear();
        for (float z : focusZ) roamRanges.emplace_back(z - zone.behind, z + zone.ahead);
        stops.erase(std::remove_if(stops.begin(), stops.end(), [](auto& s) { return !s.object; }),
                    stops.end());
        for (const Stop& s : stops) {
            const float z = s.object->transform.position().z;
            roamRanges.emplace_back(z + s.lo, z + s.hi);
        }
        std::sort(roamRanges.begin(), roamRanges.end());
        size_t n = 0;
        for (const auto& range : roamRanges) {
            if (n && range.first <= roamRanges[n - 1].second)
                roamRanges[n - 1].second = std::max(roamRanges[n - 1].second, range.second);
            else
                roamRanges[n++] = range;
        }
        roamRanges.resize(n);
    }

    // Whether [lo, hi] meets one of the roam ranges.
    bool MeetsRoamRange(float lo, float hi) const {
        for (const auto& [from, to] : roamRanges) {
            if (hi < from) return false;  // and so short of every later one
            if (lo <= to) return true;
        }
        return false;
    }

    // Takes a roamer's colliders out of the world or brings them back; what they are is
    // looked at again at the next sync (this step's).
    void Roam(NearZoneRoamer& r) {
        bool near = focusZ.empty();
        if (!near) {
            const Transform& t = r.gameObject().transform;
            const float reach = r.reach + zone.roamMargin;
            // One holding its moves back (a far car) stays far while everywhere they can
            // have taken it is far, and they stay held.
            float lo, hi;
            if (!t.HeldRange(2, lo, hi) || MeetsRoamRange(lo - reach, hi + reach)) {
                const float z = t.position().z;
                near = MeetsRoamRange(z - reach, z + reach);
            }
        }
        if (near != r.away) return;
        r.away = !near;
        for (Collider* c : r.colliders) {
            Collider::Native& cn = *c->native();
            cn.away = r.away;
            cn.MarkStale();
            // A far one need not hear of its moves: it is placed afresh as it comes back.
            Watch(c->transform(), cn, !r.away);
        }
    }

    static void Watch(Transform& t, TransformWatcher& w, bool watch) {
        if (watch)
            t.AddWatcher(w);
        else
            t.RemoveWatcher(w);
    }

    void AddRoamer(GameObject& root) {
        if (root.GetComponent<NearZoneRoamer>()) return;  // a roamer already
        auto& r = root.AddComponent<NearZoneRoamer>();
        r.world = this;
        std::vector<Collider*> found;
        root.GetComponentsInChildren<Collider>(found, true);
        const Vec3 at = root.transform.position();
        for (Collider* c : found) {
            // A solid shape, or any shape of a dynamic body (its inertia counts them all),
            // shapes what happens to the roamer itself: that one stays in the world.
            // One not yet created (on an object never active) joins later, as one made later.
            const Rigidbody* rb = c->attachedRigidbody();
            if (!c->native()->registered || !c->isTrigger || (rb && !rb->isKinematic)) continue;
            r.reach = std::max(r.reach, ColliderReach(*c, at));
            c->native()->roamer = &r;
            r.colliders.push_back(c);
        }
        roamers.push_back(&r);
        ReadFoci();
        ReadRoamRanges();
        Roam(r);
    }

    void AddRoamStop(GameObject& stop) {
        const float z = stop.transform.position().z;
        float lo = z, hi = z;
        CollidersSpan(stop, lo, hi);
        stops.push_back(Stop{&stop, lo - z, hi - z});
        // Roamers already near stay near; the rest are looked at again at the next step.
    }

    void DropRoamer(NearZoneRoamer* r) {
        roamers.erase(std::remove(roamers.begin(), roamers.end(), r), roamers.end());
        // One going with its object is placed nowhere again: watching it would only have a
        // far car make good the moves it holds.
        const bool going = r->gameObject().removing();
        for (Collider* c : r->colliders) {
            Collider::Native& cn = *c->native();
            if (cn.away && !going) Watch(c->transform(), cn, true);
            cn.roamer = nullptr;
            cn.away = false;
            cn.MarkStale();
        }
    }

    void DropPiece(const NearZonePiece* marker) {
        pieces.erase(std::remove_if(pieces.begin(), pieces.end(),
                                    [marker](const Piece& p) { return p.marker == marker; }),
                     pieces.end());
        walkAllPieces = true;
    }

    // --- bodies -------------------------------------------------------------------------
    void RemoveBodyFromWorld(Rigidbody::Native& n) {
        if (!n.inWorld) return;
        DropJointsOf(&n.owner, false);
        world.removeRigidBody(n.body.get());
        n.inWorld = false;
    }

    void AddBodyToWorld(Rigidbody::Native& n) {
        world.addRigidBody(n.body.get(), n.group, n.mask);
        n.inWorld = true;
    }

    // Local bounds of every collider riding on the body, for its inertia.
    void BodyInertia(Rigidbody::Native& n, float mass, btVector3& inertia) {
        btVector3 lo(0, 0, 0), hi(0, 0, 0);
        bool any = false;
        for (Collider* c : colliders) {
            Collider::Native& cn = *c->native();
            if (cn.body != &n.owner || !cn.shape) continue;
            btVector3 a, b;
            cn.shape->getAabb(btTransform(btQuaternion::getIdentity(), ToBt(cn.offset)), a, b);
            if (!any) {
                lo = a;
                hi = b;
                any = true;
            } else {
                lo.setMin(a);
                hi.setMax(b);
            }
        }
        if (!any) {
            lo = btVector3(-0.5f, -0.5f, -0.5f);
            hi = btVector3(0.5f, 0.5f, 0.5f);
        }
        const btVector3 e = hi - lo;
        const btScalar k = mass / 12.0f;
        inertia =
            btVector3(k * (e.y() * e.y() + e.z() * e.z()), k * (e.x() * e.x() + e.z() * e.z()),
                      k * (e.x() * e.x() + e.y() * e.y()));
    }

    // Whether a body stays out of the world this step: switched off or parked; or
    // kinematic without solid parts (a car, whose trigger rides along as an object of its
    // own), which pairs with nothing and is moved only by code, so Bullet would work out its
    // speed and bounds every step for nobody. Such a body stays out until it gets a part,
    // turns dynamic or a joint hangs on it; its pose is read as it enters. Asked of every
    // body at every step, ahead of SyncBody: the hundreds of cars stop here.
    bool KeptOut(const Rigidbody& rb) const {
        const Rigidbody::Native& n = *rb.native();
        // The cars' case first: it answers without reaching for the object.
        return (rb.isKinematic && n.children.empty() && n.jointStep != steps) ||
               !rb.isActiveAndEnabled() || rb.parked();
    }

    void SyncBody(Rigidbody& rb, float dt) {
        Rigidbody::Native& n = *rb.native();
        // The pose is read again only if the object moved since the last look.
        const bool moved = n.stale;
        if (moved) {
            n.now = PoseOf(rb.transform());
            n.stale = false;
        }
        const bool kin = rb.isKinematic;
        // A body that passes through its alike is in their group alone and leaves it out of
        // its mask, so Bullet never pairs two of them.
        const int group =
            rb.passThroughAlike ? kGroupAlike : (kin ? kGroupKinematic : kGroupDynamic);
        const int mask =
            n.children.empty() ? 0 : (rb.passThroughAlike ? kMaskAll & ~kGroupAlike : kMaskAll);
        const bool readd = !n.inWorld || n.structureDirty || kin != n.kinematic ||
                           group != n.group || mask != n.mask;
        if (readd) {
            if (n.inWorld) {
                world.removeRigidBody(n.body.get());
                n.inWorld = false;
            }
            if (n.structureDirty) {
                n.compound =
                    std::make_unique<btCompoundShape>(false, static_cast<int>(n.children.size()));
                for (Collider* c : n.children) {
                    Collider::Native& cn = *c->native();
                    n.compound->addChildShape(
                        btTransform(btQuaternion::getIdentity(), ToBt(cn.offset)), cn.shape.get());
                }
                n.body->setCollisionShape(n.children.empty()
                                              ? static_cast<btCollisionShape*>(&n.empty)
                                              : n.compound.get());
                n.structureDirty = false;
                n.inertiaDirty = true;
            }
            int flags = n.body->getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT;
            flags &= ~btCollisionObject::CF_NO_CONTACT_RESPONSE;
            if (kin) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
            if (n.children.empty()) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
            n.body->setCollisionFlags(flags);
            n.kinematic = kin;
            n.group = group;
            n.mask = mask;
            n.mass = -1.0f;  // mass properties again below
            n.gravityOn = !rb.useGravity;
            n.body->setWorldTransform(MakeTransform(n.now.pos, n.now.rot));
            n.body->setInterpolationWorldTransform(n.body->getWorldTransform());
            n.pos = n.now.pos;
            n.rot = n.now.rot;
        }
        if (n.mass != rb.mass || n.inertiaDirty) {
            if (kin) {
                n.body->setMassProps(0, btVector3(0, 0, 0));
                // Bullet marks a massless body static; kinematic ones must stay in its
                // list of moving bodies.
                n.body->setCollisionFlags(n.body->getCollisionFlags() &
                                          ~btCollisionObject::CF_STATIC_OBJECT);
            } else {
                btVector3 inertia;
                const float m = std::max(rb.mass, 1e-6f);
                BodyInertia(n, m, inertia);
                n.body->setMassProps(m, inertia);
            }
            n.body->updateInertiaTensor();
            n.mass = rb.mass;
            n.inertiaDirty = false;
            n.gravityOn = !rb.useGravity;  // setMassProps recomputes gravity from acceleration
        }
        if (n.gravityOn != rb.useGravity) {
            n.body->setGravity(rb.useGravity ? world.getGravity() : btVector3(0, 0, 0));
            n.gravityOn = rb.useGravity;
        }
        if (n.freezeX != rb.freezePositionX || n.freezeRot != rb.freezeRotation) {
            n.body->setLinearFactor(btVector3(rb.freezePositionX ? 0.0f : 1.0f, 1, 1));
            n.body->setAngularFactor(rb.freezeRotation ? 0.0f : 1.0f);
            n.freezeX = rb.freezePositionX;
            n.freezeRot = rb.freezeRotation;
            n.body->updateInertiaTensor();
        }
        if (n.body->getFriction() != rb.friction) n.body->setFriction(std::max(rb.friction, 0.0f));
        if (n.drag != rb.drag || n.angularDrag != rb.angularDrag || n.dampingDt != dt) {
            // Bullet scales velocity by (1 - d)^dt per step; we want 1 / (1 + drag x dt).
            auto bulletDamping = [dt](float drag) {
                if (drag <= 0.0f || dt <= 0.0f) return 0.0f;
                return 1.0f - std::pow(1.0f / (1.0f + drag * dt), 1.0f / dt);
            };
            n.body->setDamping(bulletDamping(rb.drag), bulletDamping(rb.angularDrag));
            n.drag = rb.drag;
            n.angularDrag = rb.angularDrag;
            n.dampingDt = dt;
        }
        if (!n.inWorld) {
            AddBodyToWorld(n);
            if (!kin) {
                if (n.pendingVelocitySet)
                    n.body->setLinearVelocity(n.pendingVelocity * n.body->getLinearFactor());
                n.body->applyCentralImpulse(n.pendingImpulse);
                n.body->applyTorqueImpulse(n.pendingTorqueImpulse);
            }
            n.pendingVelocitySet = false;
            n.pendingImpulse.setZero();
            n.pendingTorqueImpulse.setZero();
        }
        // Code moved the object: the body goes there, keeping its velocity.
        const Vec3 p = n.now.pos;
        const Quat q = n.now.rot;
        if (moved && (p != n.pos || q != n.rot)) {
            // A kinematic body keeps its last pose as the interpolation pose: Bullet takes
            // its speed from the two, so what it runs into is pushed, not passed through.
            n.body->setWorldTransform(MakeTransform(p, q));
            if (!kin) n.body->setInterpolationWorldTransform(n.body->getWorldTransform());
            n.pos = p;
            n.rot = q;
        }
    }

    // Also clears the body's grounded flag for Grounding, which follows: one walk over the
    // bodies instead of two. It is written only where it changes, as a forked look-ahead
    // copies every page written to and most bodies (the cars) are never grounded.
    void WriteBack(Rigidbody& rb) {
        Rigidbody::Native& n = *rb.native();
        if (n.grounded) n.grounded = false;
        if (!n.inWorld || n.kinematic) return;
        const btTransform& t = n.body->getWorldTransform();
        Transform& tr = rb.transform();
        tr.SetPosition(FromBt(t.getOrigin()));
        if (!rb.freezeRotation) tr.SetRotation(FromBt(t.getRotation()));
        // Read after the move that told us of it: the next step need not look again.
        n.now = PoseOf(tr);
        n.stale = false;
        n.pos = n.now.pos;
        n.rot = n.now.rot;
    }

    // Which bodies rest on something: a touching contact with a solid object whose normal
    // points up at the body. Every body's flag has been cleared by WriteBack.
    void Grounding() {
        const int n = dispatcher.getNumManifolds();
        for (int i = 0; i < n; ++i) {
            const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
            const btCollisionObject* o0 = m->getBody0();
            const btCollisionObject* o1 = m->getBody1();
            if (o0->hasContactResponse() == false || o1->hasContactResponse() == false) continue;
            for (int k = 0; k < m->getNumContacts(); ++k) {
                const btManifoldPoint& pt = m->getContactPoint(k);
                if (pt.getDistance() > 0.01f) continue;
                // The normal points from body 1 toward body 0.
                const float up = pt.m_normalWorldOnB.y();
                if (up > 0.5f && o0->getUserIndex() == kNativeBody)
                    static_cast<Rigidbody::Native*>(o0->getUserPointer())->grounded = true;
                if (up < -0.5f && o1->getUserIndex() == kNativeBody)
                    static_cast<Rigidbody::Native*>(o1->getUserPointer())->grounded = true;
            }
        }
    }

    // --- colliders ----------------------------------------------------------------------
    void Detach(Collider::Native& cn) {
        if (cn.role == ColliderRole::Child && cn.body) {
            Rigidbody::Native& bn = *cn.body->native();
            // Out of the compound at once: the shape may be deleted before the next step.
            if (bn.compound) bn.compound->removeChildShape(cn.shape.get());
            bn.structureDirty = true;
            auto& kids = bn.children;
            kids.erase(std::remove(kids.begin(), kids.end(), &cn.owner), kids.end());
            cn.body->native()->inertiaDirty = true;
        }
        if (cn.role == ColliderRole::Rider && cn.body) {
            cn.body->native()->inertiaDirty = true;
            // The other riders of the body forget this one (its object is about to go).
            for (Collider* o : colliders) {
                Collider::Native& on = *o->native();
                if (&on != &cn && on.role == ColliderRole::Rider && on.body == cn.body)
                    on.object->setIgnoreCollisionCheck(cn.object.get(), false);
            }
        }
        if (cn.inWorld) {
            world.removeCollisionObject(cn.object.get());
            cn.inWorld = false;
        }
        cn.role = ColliderRole::None;
        cn.body = nullptr;
        cn.placed = false;
        cn.Relook();
    }

    // Builds or updates the Bullet shape from the component's fields and the object's
    // scale. Returns true when the shape object itself was replaced.
    bool UpdateShape(Collider& c, Collider::Native& cn, const Vec3& lossyScale, bool& changed) {
        const Vec3 s = Abs(lossyScale);
        Vec3 extent, center;
        int dir = 1;
        switch (c.shape()) {
            case ColliderShape::Box: {
                auto& b = static_cast<BoxCollider&>(c);
                extent = glm::max(glm::abs(b.size) * s, Vec3(kMinExtent));
                center = b.center * s;
                break;
            }
            case ColliderShape::Sphere: {
                auto& sp = static_cast<SphereCollider&>(c);
                extent = Vec3(
                    std::max(std::fabs(sp.radius) * std::max({s.x, s.y, s.z}), kMinExtent), 0, 0);
                center = sp.center * s;
                break;
            }
            case ColliderShape::Capsule: {
                auto& cp = static_cast<CapsuleCollider&>(c);
                dir = std::clamp(cp.direction, 0, 2);
                const float along = s[dir];
                const float across = std::max(s[(dir + 1) % 3], s[(dir + 2) % 3]);
                const float r = std::max(std::fabs(cp.radius) * across, kMinExtent);
                extent = Vec3(r, std::max(std::fabs(cp.height) * along, 2 * r), 0);
                center = cp.center * s;
                break;
            }
        }
        changed =
            !cn.shapeMade || extent != cn.extent || center != cn.offset || dir != cn.direction;
        if (!changed) return false;
        bool replaced = false;
        switch (c.shape()) {
            case ColliderShape::Box: {
                if (!cn.shapeMade) {
                    auto box = std::make_unique<btBoxShape>(btVector3(0.5f, 0.5f, 0.5f));
                    box->setMargin(kBoxMargin);
                    cn.shape = std::move(box);
                    replaced = true;
                }
                cn.shape->setLocalScaling(ToBt(extent));
                break;
            }
            case ColliderShape::Sphere: {
                if (!cn.shapeMade) {
                    cn.shape = std::make_unique<btSphereShape>(extent.x);
                    replaced = true;
                } else {
                    static_cast<btSphereShape*>(cn.shape.get())->setUnscaledRadius(extent.x);
                }
                break;
            }
            case ColliderShape::Capsule: {
                if (!cn.shapeMade || extent != cn.extent || dir != cn.direction) {
                    const float r = extent.x, h = extent.y - 2 * extent.x;
                    if (dir == 0)
                        cn.shape = std::make_unique<btCapsuleShapeX>(r, h);
                    else if (dir == 2)
                        cn.shape = std::make_unique<btCapsuleShapeZ>(r, h);
                    else
                        cn.shape = std::make_unique<btCapsuleShape>(r, h);
                    replaced = true;
                }
                break;
            }
        }
        cn.shape->setUserIndex(0);
        cn.extent = extent;
        cn.offset = center;
        cn.direction = dir;
        cn.shapeMade = true;
        return replaced;
    }

    // Called for colliders in the world and stale ones: one out of the world and not stale
    // (switched off, inactive or parked) can only come back through a switch, an
    // activation or the near zone, which all mark it stale. A far roamer's, once out, is
    // not called however it moves: it comes back when its roamer is near again.
    void SyncCollider(Collider& c) {
        Collider::Native& cn = *c.native();
        ColliderRole role = ColliderRole::None;
        Rigidbody* body = nullptr;
        if (c.isActiveAndEnabled() && !c.parked() && !cn.away) {
            // Which body a collider belongs to changes only when its object's components
            // come and go (a car sent back to the start switches its body off and on).
            const uint64_t stamp = c.gameObject().componentStamp();
            if (cn.bodyStamp != stamp) {
                cn.bodyOnObject = c.gameObject().GetComponent<Rigidbody>();
                cn.bodyStamp = stamp;
            }
            Rigidbody* rb = cn.bodyOnObject;
            if (rb && rb->isActiveAndEnabled()) {
                body = rb;
                role = c.isTrigger ? ColliderRole::Rider : ColliderRole::Child;
            } else {
                role = ColliderRole::Standalone;
            }
        }
        if (role != cn.role || body != cn.body ||
            (role != ColliderRole::None && cn.trigger != c.isTrigger))
            Detach(cn);
        if (role == ColliderRole::None) {
            cn.stale = false;
            return;
        }
        // The pose is read again only if the object moved since the last look; the shape's
        // fields are game code's to write at any time, so they are checked every step.
        if (cn.stale) {
            cn.now = PoseOf(c.transform());
            cn.stale = false;
        }
        const WorldPose& pose = cn.now;
        bool changed = false;
        const bool replaced = UpdateShape(c, cn, pose.scale, changed);
        if (cn.trigger != c.isTrigger) cn.trigger = c.isTrigger;  // no write if unchanged

        if (cn.role == ColliderRole::None) {
            cn.role = role;
            cn.body = body;
            if (role == ColliderRole::Child) {
                body->native()->children.push_back(&c);
                // Children keep collider registration order, whatever order they joined in.
                auto& kids = body->native()->children;
                std::stable_sort(kids.begin(), kids.end(), [](Collider* x, Collider* y) {
                    return x->serial() < y->serial();
                });
                body->native()->structureDirty = true;
                return;
            }
            if (role == ColliderRole::Rider) body->native()->inertiaDirty = true;
            cn.object = std::make_unique<btCollisionObject>();
            cn.object->setUserPointer(&cn);
            cn.object->setUserIndex(kNativeCollider);
            cn.object->setCollisionShape(cn.shape.get());
            int flags = 0;
            int group = kGroupStatic, mask = kMaskAll ^ kGroupStatic;
            if (role == ColliderRole::Rider) {
                flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
                group = kGroupKinematic;
                mask = kMaskAll;
                cn.object->setActivationState(DISABLE_DEACTIVATION);
                cn.object->setIgnoreCollisionCheck(body->native()->body.get(), true);
                // Riders of one body are never reported against each other: Bullet need
                // not work out their contact every step (a strand's tip and knot overlap).
                for (Collider* o : colliders) {
                    const Collider::Native& on = *o->native();
                    if (&on != &cn && on.role == ColliderRole::Rider && on.body == body)
                        cn.object->setIgnoreCollisionCheck(on.object.get(), true);
                }
            } else {
                flags |= btCollisionObject::CF_STATIC_OBJECT;
                cn.object->setActivationState(ISLAND_SLEEPING);
            }
            if (c.isTrigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
            cn.object->setCollisionFlags(flags);
            PlaceObject(cn, pose, true);
            world.addCollisionObject(cn.object.get(), group, mask);
            cn.inWorld = true;
            return;
        }

        if (cn.role == ColliderRole::Child) {
            if (replaced) {
                body->native()->structureDirty = true;
            } else if (changed) {
                Rigidbody::Native& bn = *body->native();
                if (!bn.structureDirty) {
                    const auto it = std::find(bn.children.begin(), bn.children.end(), &c);
                    const int index = static_cast<int>(it - bn.children.begin());
                    bn.compound->updateChildTransform(
                        index, btTransform(btQuaternion::getIdentity(), ToBt(cn.offset)), true);
                }
                bn.inertiaDirty = true;
            }
            return;
        }
        if (replaced) {
            // A new shape object: take the old one out of the pair cache by re-adding.
            const int group = cn.object->getBroadphaseHandle()->m_collisionFilterGroup;
            const int mask = cn.object->getBroadphaseHandle()->m_collisionFilterMask;
            world.removeCollisionObject(cn.object.get());
            cn.object->setCollisionShape(cn.shape.get());
            world.addCollisionObject(cn.object.get(), group, mask);
        }
        if (changed && cn.role == ColliderRole::Rider) body->native()->inertiaDirty = true;
        if (PlaceObject(cn, pose, changed) && cn.role == ColliderRole::Standalone)
            world.updateSingleAabb(cn.object.get());
    }

    // Returns whether the object was placed anew.
    bool PlaceObject(Collider::Native& cn, const WorldPose& pose, bool force) {
        const Vec3 p = pose.pos;
        const Quat q = pose.rot;
        if (!force && cn.placed && p == cn.pos && q == cn.rot) return false;
        // A shape that only moved keeps its basis: the same numbers as made from `q` anew.
        const btVector3 origin = ToBt(p + q * cn.offset);
        if (cn.placed && q == cn.rot)
            cn.object->setWorldTransform(
                btTransform(cn.object->getWorldTransform().getBasis(), origin));
        else
            cn.object->setWorldTransform(btTransform(ToBt(q), origin));
        cn.pos = p;
        cn.rot = q;
        cn.placed = true;
        return true;
    }

    // --- joints -------------------------------------------------------------------------
    void DestroyConstraint(HingeJoint& j) {
        HingeJoint::Native& jn = *j.native();
        if (!jn.constraint) return;
        world.removeConstraint(jn.constraint.get());
        jn.constraint.reset();
        jn.hinge = nullptr;
        jn.rope = nullptr;
        jn.bodyA = jn.bodyB = nullptr;
    }

    void BreakJoint(HingeJoint& j) {
        DestroyConstraint(j);
        j.native()->broken = true;
    }

    // Joints that use `body`: with `removed`, the body is going for good, so joints that
    // hang on it as their connected body break (and are removed) with it.
    void DropJointsOf(Rigidbody* body, bool removed) {
        for (HingeJoint* j : joints) {
            HingeJoint::Native& jn = *j->native();
            if (jn.constraint && (jn.bodyA == body || jn.bodyB == body)) {
                if (removed && jn.bodyB == body)
                    BreakJoint(*j);
                else
                    DestroyConstraint(*j);
            }
        }
    }

    void MakeConstraint(HingeJoint& j, Rigidbody& a, Rigidbody* b) {
        HingeJoint::Native& jn = *j.native();
        const Transform& ta = a.transform();
        const Vec3 pivot = j.anchor ? ta.TransformPoint(*j.anchor)
                                    : (b ? b->transform().position() : ta.position());
        const btTransform worldA = a.native()->body->getWorldTransform();
        // Frame in A: z along the hinge axis, x as near this object's own y as it can be
        // (the way a slack arm shortens), y across both, right-handed, so that Bullet's angle
        // is the right-hand turn of A about the axis.
        btVector3 axis = ToBt(j.axis);
        if (axis.length2() < 1e-12f) axis = btVector3(1, 0, 0);
        axis.normalize();
        btVector3 x = btVector3(0, 1, 0) - axis * axis.y(), y;
        if (x.length2() < 1e-6f) btPlaneSpace1(axis, x, y);
        x.normalize();
        y = axis.cross(x);
        btTransform frameA;
        frameA.getBasis().setValue(x.x(), y.x(), axis.x(), x.y(), y.y(), axis.y(), x.z(), y.z(),
                                   axis.z());
        frameA.setOrigin(worldA.inverse() * ToBt(pivot));
        const btTransform frameWorld = worldA * frameA;
        jn.frameA = frameA;
        jn.frameB = b ? b->native()->body->getWorldTransform().inverse() * frameWorld : frameWorld;
        jn.taken = 0.0f;
        jn.reach = std::max(frameA.getOrigin().dot(x), 0.0f);
        jn.bodyA = &a;
        jn.bodyB = b;
        BuildConstraint(j, j.slack);
    }

    // The joint's constraint from the frames it was made with, its arm shortened by what a
    // slack spell took up: a hinge, or while slack a six-way joint that lets the arm shorten
    // (the pivot comes down frame A's x) and holds it from growing.
    void BuildConstraint(HingeJoint& j, bool slack) {
        HingeJoint::Native& jn = *j.native();
        if (jn.constraint) world.removeConstraint(jn.constraint.get());
        jn.constraint.reset();
        jn.hinge = nullptr;
        jn.rope = nullptr;
        btTransform frameA = jn.frameA;
        const btVector3 arm = frameA.getBasis().getColumn(0);
        frameA.setOrigin(frameA.getOrigin() - arm * jn.taken);
        btRigidBody& ra = *jn.bodyA->native()->body;
        if (slack) {
            auto rope = jn.bodyB ? std::make_unique<btGeneric6DofConstraint>(
                                       ra, *jn.bodyB->native()->body, frameA, jn.frameB, true)
                                 : std::make_unique<btGeneric6DofConstraint>(ra, frameA, true);
            rope->setLinearLowerLimit(btVector3(-(jn.reach - jn.taken), 0, 0));
            rope->setLinearUpperLimit(btVector3(-kRopeHold, 0, 0));
            rope->getTranslationalLimitMotor()->m_restitution = 0.0f;  // a rope does not bounce
            rope->setAngularLowerLimit(btVector3(0, 0, 1));            // lower above upper: free
            rope->setAngularUpperLimit(btVector3(0, 0, -1));
            jn.rope = rope.get();
            jn.constraint = std::move(rope);
        } else {
            auto hinge = jn.bodyB ? std::make_unique<btHingeConstraint>(
                                        ra, *jn.bodyB->native()->body, frameA, jn.frameB)
                                  : std::make_unique<btHingeConstraint>(ra, frameA);
            jn.hinge = hinge.get();
            jn.constraint = std::move(hinge);
        }
        // Its place in the solve of its island (see OrderedSolver): a count that only grows,
        // so the joints of one island keep their order whatever else joins or leaves.
        jn.constraint->setUserConstraintId(static_cast<int>(nextJointOrder++));
        world.addConstraint(jn.constraint.get(), true);
    }

    // While slack: what the last step took up stays taken up.
    void TakeUpSlack(HingeJoint& j) {
        HingeJoint::Native& jn = *j.native();
        btGeneric6DofConstraint& r = *jn.rope;
        r.calculateTransforms();
        const float along = r.getRelativePivotPosition(0);
        if (along >= 0.0f) return;
        jn.taken = std::min(jn.taken - along, jn.reach);
        btTransform frameA = jn.frameA;
        frameA.setOrigin(frameA.getOrigin() - frameA.getBasis().getColumn(0) * jn.taken);
        r.setFrames(frameA, jn.frameB);
        r.setLinearLowerLimit(btVector3(-(jn.reach - jn.taken), 0, 0));
        r.setLinearUpperLimit(btVector3(-kRopeHold, 0, 0));
    }

    // Bodies a joint hangs on (or will, once both are in the world) are marked for this
    // step: they must be in the world even where Bullet has nothing else to do with them.
    void MarkJointed() {
        for (HingeJoint* j : joints) {
            if (!j->isActiveAndEnabled() || j->native()->broken) continue;
            if (Rigidbody* a = j->gameObject().GetComponent<Rigidbody>())
                a->native()->jointStep = steps;
            if (Rigidbody* b = j->connectedBody.get()) b->native()->jointStep = steps;
        }
    }

    void SyncJoint(HingeJoint& j, float dt) {
        HingeJoint::Native& jn = *j.native();
        if (jn.broken) {
            if (!jn.removeAsked) {
                jn.removeAsked = true;
                engine.Remove(j);
            }
            return;
        }
        if (jn.hadConnected && !j.connectedBody) {
            // The connected body was removed.
            BreakJoint(j);
            jn.removeAsked = true;
            engine.Remove(j);
            return;
        }
        Rigidbody* a = j.gameObject().GetComponent<Rigidbody>();
        Rigidbody* b = j.connectedBody.get();
        if (b) jn.hadConnected = true;
        const bool can = j.isActiveAndEnabled() && a && a->native()->inWorld &&
                         (!b || b->native()->inWorld) && a != b;
        if (jn.constraint && (!can || jn.bodyA != a || jn.bodyB != b || jn.remake))
            DestroyConstraint(j);
        if (!can) return;
        jn.remake = false;
        if (!jn.constraint) MakeConstraint(j, *a, b);
        if (j.slack != (jn.rope != nullptr)) BuildConstraint(j, j.slack);
        if (jn.rope) TakeUpSlack(j);

        jn.constraint->setBreakingImpulseThreshold(
            std::isfinite(j.breakForce) ? std::max(j.breakForce, 0.0f) * dt : SIMD_INFINITY);
        if (j.useSpring) {
            btRigidBody& ra = *a->native()->body;
            const btVector3 axis =
                ra.getWorldTransform().getBasis() * jn.frameA.getBasis().getColumn(2);
            const float angle = j.angle() * kDeg2Rad;
            btVector3 wRel = ra.getAngularVelocity();
            if (b) wRel -= b->native()->body->getAngularVelocity();
            const float torque = j.spring.spring * (j.spring.targetPosition * kDeg2Rad - angle) -
                                 j.spring.damper * wRel.dot(axis);
            ra.applyTorque(axis * torque);
            if (b) b->native()->body->applyTorque(-axis * torque);
        }
    }

    void CheckBroken() {
        for (HingeJoint* j : joints) {
            HingeJoint::Native& jn = *j->native();
            if (jn.constraint && !jn.constraint->isEnabled()) BreakJoint(*j);
        }
    }

    // --- triggers -----------------------------------------------------------------------
    // The collider behind a manifold's object: a collider's own object, or the part
    // `index` of a body's compound shape.
    static Collider* ColliderOf(const btCollisionObject* o, int index) {
        if (o->getUserIndex() == kNativeCollider)
            return &static_cast<Collider::Native*>(o->getUserPointer())->owner;
        if (o->getUserIndex() == kNativeBody) {
            auto* bn = static_cast<Rigidbody::Native*>(o->getUserPointer());
            if (bn->children.empty()) return nullptr;
            const int i = std::clamp(index, 0, static_cast<int>(bn->children.size()) - 1);
            return bn->children[static_cast<size_t>(i)];
        }
        return nullptr;
    }

    void CollectPairs(std::vector<Pair>& now) {
        const int n = dispatcher.getNumManifolds();
        for (int i = 0; i < n; ++i) {
            const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
            for (int k = 0; k < m->getNumContacts(); ++k) {
                const btManifoldPoint& pt = m->getContactPoint(k);
                if (pt.getDistance() > 0.0f) continue;
                Collider* a = ColliderOf(m->getBody0(), pt.m_index0);
                Collider* b = ColliderOf(m->getBody1(), pt.m_index1);
                if (!a || !b || a == b) continue;
                if (!a->isTrigger && !b->isTrigger) continue;
                Rigidbody* ba = a->native()->body;
                Rigidbody* bb = b->native()->body;
                if (!ba && !bb) continue;
                if (ba && ba == bb) continue;
                now.push_back(MakePair(a, a->serial(), b, b->serial()));
            }
        }
    }

    template <class Dispatch>
    void Report(std::vector<Pair>& now, std::vector<Pair>& before, Dispatch dispatch) {
        std::sort(now.begin(), now.end());
        now.erase(std::unique(now.begin(), now.end()), now.end());
        std::vector<Pair> entered;
        std::set_difference(now.begin(), now.end(), before.begin(), before.end(),
                            std::back_inserter(entered));
        before = std::move(now);
        for (const Pair& p : entered) dispatch(p);
    }

    void Triggers() {
        std::vector<Pair> now;
        CollectPairs(now);
        Report(now, pairs, [this](const Pair& p) {
            auto* a = static_cast<Collider*>(p.ca);
            auto* b = static_cast<Collider*>(p.cb);
            // An earlier report in this step may have switched one of them off.
            if (!a->isActiveAndEnabled() || !b->isActiveAndEnabled()) return;
            engine.DispatchTriggerEnter(a->gameObject(), *b);
            if (!a->isActiveAndEnabled() || !b->isActiveAndEnabled()) return;
            engine.DispatchTriggerEnter(b->gameObject(), *a);
        });
    }

    void Triggers2D() {
        std::vector<Pair> now;
        std::vector<std::pair<Vec2, Vec2>> bounds;
        std::vector<Collider2D*> live;
        for (Collider2D* c : colliders2d) {
            if (!c->isActiveAndEnabled()) continue;
            Vec2 lo, hi;
            c->Bounds(lo, hi);
            live.push_back(c);
            bounds.emplace_back(lo, hi);
        }
        for (size_t i = 0; i < live.size(); ++i)
            for (size_t k = i + 1; k < live.size(); ++k) {
                if (!live[i]->isTrigger && !live[k]->isTrigger) continue;
                const auto& [la, ha] = bounds[i];
                const auto& [lb, hb] = bounds[k];
                if (la.x <= hb.x && lb.x <= ha.x && la.y <= hb.y && lb.y <= ha.y)
                    now.push_back(MakePair(live[i], live[i]->serial(), live[k], live[k]->serial()));
            }
        Report(now, pairs2d, [this](const Pair& p) {
            auto* a = static_cast<Collider2D*>(p.ca);
            auto* b = static_cast<Collider2D*>(p.cb);
            if (!a->isActiveAndEnabled() || !b->isActiveAndEnabled()) return;
            engine.DispatchTriggerEnter2D(a->gameObject(), *b);
            if (!a->isActiveAndEnabled() || !b->isActiveAndEnabled()) return;
            engine.DispatchTriggerEnter2D(b->gameObject(), *a);
        });
    }

    static void DropPairsOf(std::vector<Pair>& list, const Component* c) {
        list.erase(std::remove_if(list.begin(), list.end(),
                                  [c](const Pair& p) { return p.ca == c || p.cb == c; }),
                   list.end());
    }
};

NearZonePiece::~NearZonePiece() {
    if (world) world->DropPiece(this);
}

NearZoneRoamer::~NearZoneRoamer() {
    if (world) world->DropRoamer(this);
}

PhysicsWorld::PhysicsWorld(Engine& engine) : impl_(std::make_unique<Impl>(engine)) {}

PhysicsWorld::~PhysicsWorld() {
    // Components unregister themselves when their objects go, which happens before the
    // engine drops its subsystems; anything still here is torn down with the world.
    for (HingeJoint* j : impl_->joints) impl_->DestroyConstraint(*j);
    for (Collider* c : impl_->colliders) impl_->Detach(*c->native());
    for (Rigidbody* b : impl_->bodies) impl_->RemoveBodyFromWorld(*b->native());
}

PhysicsWorld& PhysicsWorld::Of(Engine& engine) {
    if (auto* w = engine.GetSubsystem<PhysicsWorld>()) return *w;
    return engine.AddSubsystem(std::make_unique<PhysicsWorld>(engine));
}

void PhysicsWorld::SetGravity(const Vec3& g) {
    impl_->world.setGravity(ToBt(g));
    for (Rigidbody* b : impl_->bodies)
        b->native()->gravityOn = !b->useGravity;  // re-applied at the next step
}

Vec3 PhysicsWorld::gravity() const {
    return FromBt(impl_->world.getGravity());
}

long PhysicsWorld::stepCount() const {
    return impl_->steps;
}

int PhysicsWorld::worldObjectCount() const {
    return impl_->world.getNumCollisionObjects();
}

void PhysicsWorld::PhysicsStep(float dt) {
    Impl& w = *impl_;
    if (dt <= 0.0f) return;
    {  // 0. the near zone: pieces come in as a focus nears, and are parked as it leaves;
       // roamers' colliders come in near a focus or a stop, and go out far from all
        w.FollowFoci();
    }
    {  // 1. follow the scene
        // A sync registers and drops no collider: the lists stay where they are.
        const size_t n = w.colliders.size();
        const uint8_t* looks = w.looks.data();
        Collider* const* colliders = w.colliders.data();
#ifndef NDEBUG
        for (size_t i = 0; i < n; ++i)
            assert(static_cast<bool>(looks[i]) == colliders[i]->native()->NeedsLook() &&
                   "a change of a collider's state missed Relook");
#endif
        for (size_t i = 0; i < n; ++i) {
            // Most colliders need no look: eight at a time are passed over while none does.
            // A sync may mark later ones, so each word is read only as the walk reaches it.
            i = PastClearEights(looks, i, n);
            if (i >= n) break;
            if (!looks[i]) continue;
            w.SyncCollider(*colliders[i]);
            colliders[i]->native()->Relook();
        }
        assert(n == w.colliders.size() && looks == w.looks.data());
        w.MarkJointed();
        w.writeBacks.clear();
        w.bodiesChanged = false;
        for (Rigidbody* b : w.bodies) {
            Rigidbody::Native& n = *b->native();
            // One kept out need not hear of its moves (a car, every frame): its pose is read
            // afresh as it enters.
            const bool out = w.KeptOut(*b);
            if (out == n.watching) {
                Impl::Watch(b->transform(), n, !out);
                n.watching = !out;
                n.stale = true;
            }
            if (out)
                w.RemoveBodyFromWorld(n);
            else
                w.SyncBody(*b, dt);
            if (!out || n.grounded) w.writeBacks.push_back(b);
        }
    }
    {  // 2. joints: make, unmake, springs and break limits
        for (size_t i = 0; i < w.joints.size(); ++i) w.SyncJoint(*w.joints[i], dt);
    }
    {  // 3. one step of exactly dt
        w.world.stepSimulation(dt, 0, dt);
        ++w.steps;
    }
    {  // 4. poses back to the objects, and what rests on what
        // Only SyncBody puts a body in the world, so one kept out above is still out here.
        for (Rigidbody* b : w.bodiesChanged ? w.bodies : w.writeBacks) w.WriteBack(*b);
        w.Grounding();
    }
    {  // 5. joints that broke under their load
        w.CheckBroken();
    }
    {  // 6. trigger entries
        w.Triggers();
        w.Triggers2D();
    }
}

void PhysicsWorld::SetNearZone(const NearZone& zone) {
    impl_->zone = zone;
    impl_->walkAllPieces = true;
}

const PhysicsWorld::NearZone& PhysicsWorld::nearZone() const {
    return impl_->zone;
}

void PhysicsWorld::AddFocus(GameObject& focus) {
    impl_->foci.emplace_back(&focus);
    impl_->FollowFoci();
}

void PhysicsWorld::AddPiece(GameObject& piece) {
    impl_->AddPiece(piece);
}

int PhysicsWorld::parkedPieceCount() const {
    int n = 0;
    for (const auto& p : impl_->pieces) n += p.parked;
    return n;
}

void PhysicsWorld::AddRoamer(GameObject& roamer) {
    impl_->AddRoamer(roamer);
}

void PhysicsWorld::AddRoamStop(GameObject& stop) {
    impl_->AddRoamStop(stop);
}

int PhysicsWorld::awayRoamerCount() const {
    int n = 0;
    for (const NearZoneRoamer* r : impl_->roamers) n += r->away;
    return n;
}

uint64_t PhysicsWorld::NextSerial() {
    return impl_->nextSerial++;
}

void PhysicsWorld::Register(Rigidbody& body) {
    body.transform().AddWatcher(*body.native());
    body.native()->watching = true;
    body.native()->body->setUserPointer(body.native());
    body.native()->body->setUserIndex(kNativeBody);
    impl_->bodies.push_back(&body);
    impl_->bodiesChanged = true;
}

void PhysicsWorld::Unregister(Rigidbody& body) {
    Impl& w = *impl_;
    Rigidbody::Native& n = *body.native();
    w.DropJointsOf(&body, true);
    for (Collider* c : w.colliders)
        if (c->native()->body == &body) {
            Impl::DropPairsOf(w.pairs, c);
            w.Detach(*c->native());
            c->native()->MarkStale();  // it stands on its own from the next step
        }
    w.RemoveBodyFromWorld(n);
    body.transform().RemoveWatcher(n);
    w.bodies.erase(std::remove(w.bodies.begin(), w.bodies.end(), &body), w.bodies.end());
    w.bodiesChanged = true;
}

void PhysicsWorld::Register(Collider& collider) {
    Collider::Native& n = *collider.native();
    n.registered = true;
    collider.transform().AddWatcher(n);
    n.looks = &impl_->looks;
    n.lookIndex = impl_->colliders.size();
    impl_->colliders.push_back(&collider);
    impl_->looks.push_back(n.NeedsLook());
}

void PhysicsWorld::Unregister(Collider& collider) {
    Impl& w = *impl_;
    collider.native()->registered = false;
    if (NearZoneRoamer* r = collider.native()->roamer)
        r->colliders.erase(std::remove(r->colliders.begin(), r->colliders.end(), &collider),
                           r->colliders.end());
    Impl::DropPairsOf(w.pairs, &collider);
    w.Detach(*collider.native());
    collider.transform().RemoveWatcher(*collider.native());
    const size_t at = collider.native()->lookIndex;
    assert(w.colliders[at] == &collider);
    collider.native()->looks = nullptr;
    w.colliders.erase(w.colliders.begin() + static_cast<ptrdiff_t>(at));
    w.looks.erase(w.looks.begin() + static_cast<ptrdiff_t>(at));
    for (size_t i = at; i < w.colliders.size(); ++i) w.colliders[i]->native()->lookIndex = i;
}

void PhysicsWorld::Register(HingeJoint& joint) {
    impl_->joints.push_back(&joint);
}

void PhysicsWorld::Unregister(HingeJoint& joint) {
    Impl& w = *impl_;
    w.DestroyConstraint(joint);
    w.joints.erase(std::remove(w.joints.begin(), w.joints.end(), &joint), w.joints.end());
}

void PhysicsWorld::Register(Collider2D& collider) {
    impl_->colliders2d.push_back(&collider);
}

void PhysicsWorld::Unregister(Collider2D& collider) {
    Impl& w = *impl_;
    Impl::DropPairsOf(w.pairs2d, &collider);
    w.colliders2d.erase(std::remove(w.colliders2d.begin(), w.colliders2d.end(), &collider),
                        w.colliders2d.end());
}

void PhysicsWorld::Disabled(Collider& collider) {
    Impl::DropPairsOf(impl_->pairs, &collider);
    impl_->Detach(*collider.native());
}

void PhysicsWorld::Disabled(Rigidbody& body) {
    Impl& w = *impl_;
    for (Collider* c : w.colliders)
        if (c->native()->body == &body) {
            Impl::DropPairsOf(w.pairs, c);
            w.Detach(*c->native());
            c->native()->MarkStale();  // it stands on its own from the next step
        }
    w.RemoveBodyFromWorld(*body.native());
}

void PhysicsWorld::Enabled(Collider& collider) {
    collider.native()->MarkStale();
}

void PhysicsWorld::Enabled(Rigidbody& body) {
    body.native()->stale = true;
}

void PhysicsWorld::Disabled(Collider2D& collider) {
    Impl::DropPairsOf(impl_->pairs2d, &collider);
}

}  // namespace sky
