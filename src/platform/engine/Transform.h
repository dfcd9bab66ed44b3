// Position, rotation and scale of a scene object, local to its parent.
//
// World values are kept once computed: a transform's world matrix, its inverse, rotation
// and scale are worked out at the first question after it or an ancestor moved, and then
// served from the cache until the next move. Moves go through the setters below (the local
// values are read-only fields for that reason); a move marks the transform and all its
// descendants stale, and tells whoever watches them (the physics world follows its
// bodies and colliders that way instead of comparing poses every step).
//
// Cached results are the very numbers the uncached computation gives, bit for bit.
// Every object has exactly one Transform (GameObject::transform).
//
// Moves can be held back (HoldMoves): an owner whose moves nobody watches (a far car) stops
// writing them and keeps count instead; the first question about the world pose, or any
// change to it or to an ancestor, makes them good first, one by one as they were due.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/engine/MathTypes.h"

namespace sky {

class GameObject;

/// Told when a transform's world pose may have changed: it or an ancestor moved, or it
/// changed parents. Engine-internal (the physics world's bodies and colliders watch
/// their objects). After a call, the next one comes only once the watcher has read the
/// transform's world pose again (so a watcher must read it every time it is told).
class TransformWatcher {
  public:
    virtual void TransformMoved() = 0;

  protected:
    ~TransformWatcher() = default;
};

/// The owner of moves held back on a transform (see Transform::HoldMoves). Engine-internal.
class HeldMoves {
  public:
    /// Makes every held move good now, through Transform::RepeatTranslateWorld, exactly as
    /// each would have been made at its time.
    virtual void ApplyHeldMoves() = 0;
    /// Bounds on one axis (0 x, 1 y, 2 z) of the world position that the held moves lead
    /// to, without making them.
    virtual void HeldRange(int axis, float& lo, float& hi) const = 0;

  protected:
    ~HeldMoves() = default;
};

class Transform {
  public:
    explicit Transform(GameObject& owner) : owner_(owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    GameObject& gameObject() const { return owner_; }

    const Vec3& localPosition() const {
        Settle();
        return localPosition_;
    }
    void SetLocalPosition(const Vec3& p);
    const Quat& localRotation() const { return localRotation_; }
    void SetLocalRotation(const Quat& q);
    const Vec3& localScale() const { return localScale_; }
    void SetLocalScale(const Vec3& s);

    Vec3 position() const;
    void SetPosition(const Vec3& world);
    Quat rotation() const;
    void SetRotation(const Quat& world);
    /// World Euler angles in degrees (order z, x, y).
    Vec3 eulerAngles() const { return QuatToEuler(rotation()); }
    void SetEulerAngles(const Vec3& degrees) { SetRotation(EulerToQuat(degrees)); }
    Vec3 localEulerAngles() const { return QuatToEuler(localRotation_); }
    void SetLocalEulerAngles(const Vec3& degrees) { SetLocalRotation(EulerToQuat(degrees)); }
    /// Product of the scales up the parent chain (rotation ignored, as for the lengths we need).
    Vec3 lossyScale() const;

    Vec3 forward() const { return rotation() * Vec3(0, 0, 1); }
    Vec3 up() const { return rotation() * Vec3(0, 1, 0); }
    Vec3 right() const { return rotation() * Vec3(1, 0, 0); }

    /// Moves by `delta` measured along the object's own axes.
    void TranslateSelf(const Vec3& delta) { SetPosition(position() + rotation() * delta); }
    /// Moves by `delta` in world axes.
    void TranslateWorld(const Vec3& delta) { SetPosition(position() + delta); }
    /// As `times` calls of TranslateWorld(delta), to the bit, with one change of pose told.
    void RepeatTranslateWorld(const Vec3& delta, int64_t times);
    /// Turns about the object's own axes by Euler angles in degrees.
    void RotateSelf(const Vec3& degrees) {
        SetLocalRotation(localRotation_ * EulerToQuat(degrees));
    }

    /// Local-to-world matrix (translation, rotation, scale down the parent chain). The
    /// reference is valid until this transform or an ancestor next moves.
    const Mat4& localToWorld() const;
    /// Its inverse, with the same lifetime.
    const Mat4& worldToLocal() const;
    Vec3 TransformPoint(const Vec3& local) const;
    Vec3 InverseTransformPoint(const Vec3& world) const;
    Vec3 TransformDirection(const Vec3& local) const { return rotation() * local; }

    /// The world position composed down the chain as parent position + parent rotation x
    /// (parent scale x local position), instead of through the matrices: the physics world
    /// places shapes by it. Equal to position() up to rounding.
    Vec3 composedPosition() const;

    // --- Engine-internal --------------------------------------------------------------
    void AddWatcher(TransformWatcher& w);
    void RemoveWatcher(TransformWatcher& w);
    /// Marks this transform and its descendants stale (GameObject calls it on a change of
    /// parent).
    void Invalidate();

    /// Whether a move now would tell nobody: no watcher here, nothing cached below.
    bool MovesUnwatched() const { return watchers_.empty() && !childrenCached_; }
    /// Hands this transform's coming moves to `moves`, which holds them back until anything
    /// asks for the world pose (of this transform or below), moves it, or watches it: that
    /// first has `moves` make them all good. Only for moves of the position that nobody
    /// watches (MovesUnwatched), under a parent at the scene's root (whose own changes make
    /// the held moves good first). `moves` must outlive the hold: Settle or DropHeld first.
    void HoldMoves(HeldMoves& moves);
    bool movesHeld() const { return held_ != nullptr; }
    /// While moves are held: bounds on one axis of the world position, without making them
    /// good (true); false when none are held.
    bool HeldRange(int axis, float& lo, float& hi) const {
        if (!held_) return false;
        held_->HeldRange(axis, lo, hi);
        return true;
    }
    /// Makes held moves good, if any.
    void Settle() const {
        if (held_) ApplyHeld();
    }
    /// Forgets held moves without making them (the object is going).
    void DropHeld() { held_ = nullptr; }
    /// Makes good the held moves here and on the children, before this transform's world
    /// pose changes (GameObject calls it before a change of parent).
    void SettleHere() {
        Settle();
        if (heldBelow_) SettleChildren();
    }

  private:
    enum : uint8_t {
        kMatrix = 1,
        kInverse = 2,
        kPosition = 4,
        kRotation = 8,
        kScale = 16,
        kComposed = 32,
        kAll = 63,
        // What a change of position spoils here and below: rotations and scales hold.
        kMoved = kMatrix | kInverse | kPosition | kComposed,
    };
    void Invalidate(uint8_t parts);
    // Marks `part` valid, and tells the parent that a child has something cached.
    void Cached(uint8_t part) const;
    void ApplyHeld() const;
    void SettleChildren();

    GameObject& owner_;
    Vec3 localPosition_{0.0f};
    Quat localRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    Vec3 localScale_{1.0f};

    // The cache. A part is valid only while the parts it was worked out from are valid in
    // every ancestor (a rotation from rotations, a scale from scales, the rest from what
    // kMoved holds), so a transform with none of a group valid has no descendant with any
    // of it valid either.
    mutable uint8_t valid_ = 0;
    // Some child may have a part valid; false after a full walk, until a child caches.
    mutable bool childrenCached_ = false;
    mutable Mat4 matrix_{1.0f};
    mutable Mat4 inverse_{1.0f};
    mutable Vec3 position_{0.0f};
    mutable Quat rotation_{1.0f, 0.0f, 0.0f, 0.0f};
    mutable Vec3 scale_{1.0f};
    mutable Vec3 composed_{0.0f};
    std::vector<TransformWatcher*> watchers_;
    mutable HeldMoves* held_ = nullptr;
    bool heldBelow_ = false;  // a child may hold moves (see HoldMoves)
};

}  // namespace sky
