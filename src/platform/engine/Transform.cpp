#include "platform/engine/Transform.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/engine/GameObject.h"

namespace sky {

namespace {
const Transform* ParentOf(const Transform& t) {
    const GameObject* p = t.gameObject().parent();
    return p ? &p->transform : nullptr;
}
}  // namespace

void Transform::SetLocalPosition(const Vec3& p) {
    SettleHere();
    localPosition_ = p;
    // A move keeps every world rotation and scale below: only what depends on positions
    // is worked out again (a car driving down the street keeps its turn and size cached).
    Invalidate(kMoved);
}

void Transform::SetLocalRotation(const Quat& q) {
    SettleHere();
    localRotation_ = q;
    Invalidate();
}

void Transform::SetLocalScale(const Vec3& s) {
    SettleHere();
    localScale_ = s;
    Invalidate();
}

void Transform::Invalidate() {
    // A change of parent makes held moves good before the parent changes (SettleHere).
    assert(!held_ && "held moves outlived a change of parent");
    Invalidate(kAll);
}

void Transform::Invalidate(uint8_t parts) {
    // None of these parts valid here means none valid below either, and every watcher
    // down there has been told already and not looked again since: the walk can stop.
    if ((valid_ & parts) == 0) return;
    valid_ &= static_cast<uint8_t>(~parts);
    for (TransformWatcher* w : watchers_) w->TransformMoved();
    // Children that have worked nothing out since the last full walk need no visit (in
    // a headless run nobody asks where a car's wheels are).
    if (!childrenCached_) return;
    for (int i = 0; i < owner_.childCount(); ++i) owner_.GetChild(i)->transform.Invalidate(parts);
    if (parts == kAll) childrenCached_ = false;
}

void Transform::Cached(uint8_t part) const {
    valid_ |= part;
    // Written only when it changes: the parent (a building under its ceiling volumes) is
    // otherwise left untouched, and a forked look-ahead copies every page written to.
    if (const Transform* parent = ParentOf(*this); parent && !parent->childrenCached_)
        parent->childrenCached_ = true;
}

void Transform::HoldMoves(HeldMoves& moves) {
    const Transform* parent = ParentOf(*this);
    assert(MovesUnwatched() && (!parent || !ParentOf(*parent)) &&
           "moves held back where someone would be told of them");
    Settle();
    // The world pose cached now would not be the one the held moves lead to.
    Invalidate(kMoved);
    held_ = &moves;
    if (parent) {
        auto& p = const_cast<Transform&>(*parent);
        if (!p.heldBelow_) p.heldBelow_ = true;
    }
}

void Transform::ApplyHeld() const {
    // Cleared first: the moves are made through this transform's own setters.
    HeldMoves* moves = held_;
    held_ = nullptr;
    moves->ApplyHeldMoves();
}

void Transform::SettleChildren() {
    heldBelow_ = false;
    for (int i = 0; i < owner_.childCount(); ++i) owner_.GetChild(i)->transform.Settle();
}

namespace {
// Whether moving under matrices `toWorld` and `toLocal` by `delta` is a plain sum, to the
// bit. An identity matrix gives back each number it is given, a zero perhaps with the
// other sign. So a part of the position stays what it was, and then the sum with delta's
// part is the same, unless both are zeros: +0 plus either zero is +0 both ways, and the
// way back turns the +0 into +0 (its term from the diagonal is +0); only a -0 in delta
// could keep a sign that the two ways leave differently.
bool PlainSums(const Mat4& toWorld, const Mat4& toLocal, const Vec3& delta) {
    if (toWorld != Mat4(1.0f) || toLocal != Mat4(1.0f)) return false;
    for (int a = 0; a < 3; ++a)
        if (!std::isfinite(delta[a]) || (delta[a] == 0.0f && std::signbit(delta[a]))) return false;
    return true;
}
}  // namespace

void Transform::RepeatTranslateWorld(const Vec3& delta, int64_t times) {
    Settle();
    // The very operations of SetPosition(position() + delta), each time: the parent's
    // matrices are the same throughout, and the cache only ever holds those numbers.
    const Transform* parent = ParentOf(*this);
    Vec3 local = localPosition_;
    const bool finite = std::isfinite(local.x) && std::isfinite(local.y) && std::isfinite(local.z);
    if (!parent || (finite && PlainSums(parent->localToWorld(), parent->worldToLocal(), delta))) {
        for (int64_t i = 0; i < times; ++i) local = local + delta;
    } else {
        // As TransformPoint and InverseTransformPoint work them out.
        const Mat4& toWorld = parent->localToWorld();
        const Mat4& toLocal = parent->worldToLocal();
        for (int64_t i = 0; i < times; ++i) {
            const Vec3 world = Vec3(toWorld * Vec4(local, 1.0f)) + delta;
            local = Vec3(toLocal * Vec4(world, 1.0f));
        }
    }
    if (times > 0) SetLocalPosition(local);
}

void Transform::AddWatcher(TransformWatcher& w) {
    // A watcher is told of every move from now on: the held ones are made before.
    Settle();
    watchers_.push_back(&w);
}

void Transform::RemoveWatcher(TransformWatcher& w) {
    watchers_.erase(std::remove(watchers_.begin(), watchers_.end(), &w), watchers_.end());
}

const Mat4& Transform::localToWorld() const {
    if (valid_ & kMatrix) return matrix_;
    Settle();
    const Mat4 local = glm::translate(Mat4(1.0f), localPosition_) * glm::mat4_cast(localRotation_) *
                       glm::scale(Mat4(1.0f), localScale_);
    const Transform* parent = ParentOf(*this);
    matrix_ = parent ? parent->localToWorld() * local : local;
    Cached(kMatrix);
    return matrix_;
}

const Mat4& Transform::worldToLocal() const {
    if (valid_ & kInverse) return inverse_;
    inverse_ = glm::inverse(localToWorld());
    Cached(kInverse);
    return inverse_;
}

Vec3 Transform::position() const {
    if (valid_ & kPosition) return position_;
    Settle();
    const Transform* parent = ParentOf(*this);
    position_ = parent ? parent->TransformPoint(localPosition_) : localPosition_;
    Cached(kPosition);
    return position_;
}

void Transform::SetPosition(const Vec3& world) {
    const Transform* parent = ParentOf(*this);
    SetLocalPosition(parent ? parent->InverseTransformPoint(world) : world);
}

Quat Transform::rotation() const {
    if (valid_ & kRotation) return rotation_;
    const Transform* parent = ParentOf(*this);
    rotation_ = parent ? parent->rotation() * localRotation_ : localRotation_;
    Cached(kRotation);
    return rotation_;
}

void Transform::SetRotation(const Quat& world) {
    const Transform* parent = ParentOf(*this);
    SetLocalRotation(parent ? glm::inverse(parent->rotation()) * world : world);
}

Vec3 Transform::lossyScale() const {
    if (valid_ & kScale) return scale_;
    const Transform* parent = ParentOf(*this);
    scale_ = parent ? parent->lossyScale() * localScale_ : localScale_;
    Cached(kScale);
    return scale_;
}

Vec3 Transform::composedPosition() const {
    if (valid_ & kComposed) return composed_;
    Settle();
    const Transform* parent = ParentOf(*this);
    composed_ = parent ? parent->composedPosition() +
                             parent->rotation() * (parent->lossyScale() * localPosition_)
                       : localPosition_;
    Cached(kComposed);
    return composed_;
}

Vec3 Transform::TransformPoint(const Vec3& local) const {
    return Vec3(localToWorld() * Vec4(local, 1.0f));
}

Vec3 Transform::InverseTransformPoint(const Vec3& world) const {
    return Vec3(worldToLocal() * Vec4(world, 1.0f));
}

}  // namespace sky
