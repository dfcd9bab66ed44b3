#include "level/MoveCar.h"

#include <bit>
#include <cmath>

#include "level/CarEndTrigger.h"
#include "level/CarManager.h"
#include "platform/engine/Engine.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/MeshRenderer.h"

namespace sky {

MoveCar::MoveCar() {
    RegisterMethod("EnableCollider", [this] { EnableCollider(); });
}

void MoveCar::OnCreate() {
    meshRenderer = gameObject().GetComponent<MeshRenderer>();
    boxCollider = gameObject().GetComponent<BoxCollider>();
    if (colors.empty()) return;
    const Vec4 paint =
        colors[static_cast<size_t>(engine().random().Range(0, static_cast<int>(colors.size())))];
    if (meshRenderer) meshRenderer->material().SetColor("_BaseColor", paint);
}

namespace {
// A hold is made good and begun afresh after this many frames, which keeps its bounds'
// arithmetic sound (about 19 hours at 60 frames a second).
constexpr int64_t kLongestHold = int64_t{1} << 22;
}  // namespace

Vec3 MoveCar::Step(float dt) const {
    return transform().rotation() * Vec3(-5.0f * dt, 0.0f, 0.0f);
}

void MoveCar::OnLateUpdate() {
    const Time& time = engine().time;
    const float dt = time.deltaTime;
    const int64_t frame = time.frameCount;
    if (holding_) {
        // A hold runs over frames one after the other with the same game time; anything
        // else (a frame without its turn, another frame time) makes it good first.
        int64_t& till = (*holds_)[static_cast<size_t>(slot_)];
        if (till == frame - 1 && std::bit_cast<uint32_t>(dt) == heldDtBits_ &&
            frame - heldSince_ < kLongestHold) {
            till = frame;
            return;
        }
        transform().Settle();
    }
    Transform& t = transform();
    if (!t.MovesUnwatched() || !MayHold()) {
        t.TranslateWorld(Step(dt));
        return;
    }
    heldFrom_ = t.position();
    heldStep_ = Step(dt);
    heldDtBits_ = std::bit_cast<uint32_t>(dt);
    heldSince_ = frame;
    (*holds_)[static_cast<size_t>(slot_)] = frame;
    holding_ = true;
    t.HoldMoves(*this);
}

bool MoveCar::MayHold() {
    const GameObject* street = gameObject().parent();
    if (!street || street->parent()) return false;
    if (slot_ < 0) {
        CarManager* manager = street->GetComponent<CarManager>();
        if (!manager) return false;
        holds_ = manager->heldTill;
        slot_ = static_cast<int32_t>(holds_->size());
        holds_->push_back(-1);
    }
    // The bounds below hold where the street stands as the scene's root does.
    const Transform& s = street->transform;
    return s.localToWorld() == Mat4(1.0f) && s.worldToLocal() == Mat4(1.0f);
}

int64_t MoveCar::HeldFrames() const {
    return (*holds_)[static_cast<size_t>(slot_)] - heldSince_ + 1;
}

void MoveCar::ApplyHeldMoves() {
    holding_ = false;
    transform().RepeatTranslateWorld(heldStep_, HeldFrames());
}

void MoveCar::HeldRange(int axis, float& lo, float& hi) const {
    // Under the street's identity matrices a held move adds the step to each axis and rounds
    // once, by at most 2^-24 of the sum: after n moves an axis stands within n 2^-23 of the
    // largest value it can have met (|from| + n |step|) of from + n step. The allowance here
    // is twice that, and more by 2^-20 of the largest value for the rounding of these sums.
    const float n = static_cast<float>(HeldFrames());
    const float from = heldFrom_[axis], step = heldStep_[axis];
    const float at = from + n * step;
    const float off = (n * 0x1p-22f + 0x1p-20f) * (std::fabs(from) + n * std::fabs(step)) + 1e-30f;
    lo = at - off;
    hi = at + off;
}

void MoveCar::OnRemove() {
    // Going alone, it hands the car its moves; going with the car, nobody needs them made
    // (a reader meanwhile still has them made: this stays until the object goes).
    if (holding_ && !gameObject().removing()) transform().Settle();
}

MoveCar::~MoveCar() {
    // The object goes with it (or it was never created, holding nothing).
    if (holding_) transform().DropHeld();
}

void MoveCar::OnTriggerEnter(Collider& other) {
    if (!other.gameObject().GetComponent<CarEndTrigger>()) return;
    GameObject& car = gameObject();
    car.SetActive(false);
    const Vec3 p = transform().position();
    transform().SetPosition(Vec3(p.x, p.y, bornAgainPosZ));
    car.SetActive(true);
    // The volume at the return point would send the car straight back.
    if (boxCollider) boxCollider->SetEnabled(false);
    Invoke("EnableCollider", 1.0f);
}

bool MoveCar::HearsTriggerFrom(const GameObject& other) const {
    return other.GetComponent<CarEndTrigger>() != nullptr;
}

void MoveCar::EnableCollider() {
    if (boxCollider) boxCollider->SetEnabled(true);
}

}  // namespace sky
