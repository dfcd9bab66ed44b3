#include "level/MoveCar.h"

#include <algorithm>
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
// A street whose clock has noted this many changes of frame time makes its cars' holds good
// and starts the clock afresh (a windowed game's frame times differ every frame).
constexpr size_t kMostRuns = 256;
}  // namespace

Vec3 MoveCar::Step(float dt) const {
    return transform().rotation() * Vec3(-5.0f * dt, 0.0f, 0.0f);
}

void MoveCar::OnLateUpdate() {
    const Time& time = engine().time;
    const float dt = time.deltaTime;
    const int64_t frame = time.frameCount;
    if (holding_) {
        // A hold runs over frames one after the other; a frame without its turn (the car
        // switched off or parked) makes it good first.
        TrafficClock& clock = *clock_;
        int64_t& till = clock.till[static_cast<size_t>(slot_)];
        if (till == frame - 1 && frame - heldSince_ < kLongestHold) {
            clock.Note(frame, dt);
            till = frame;
            if (clock.runs.size() > kMostRuns) {
                gameObject().parent()->transform.SettleHere();
                clock.runs.assign(1, TrafficClock::Run{frame, dt});
            }
            return;
        }
        transform().Settle();
    }
    Transform& t = transform();
    if (!t.MovesUnwatched() || !MayHold()) {
        t.TranslateWorld(Step(dt));
        return;
    }
    TrafficClock& clock = *clock_;
    clock.Note(frame, dt);
    heldFrom_ = t.position();
    heldAlong_ = t.rotation() * Vec3(-1.0f, 0.0f, 0.0f);
    // Turned about y alone, a car's step has no height to the bit (the turn's products with
    // the zero parts of the quaternion are zeros), and the street's identity rows keep the
    // height as it is: the car drives level.
    const Quat q = t.rotation();
    levelHold_ = q.x == 0.0f && q.z == 0.0f;
    heldSince_ = frame;
    heldElapsed_ = clock.elapsedBefore;
    clock.till[static_cast<size_t>(slot_)] = frame;
    holding_ = true;
    t.HoldMoves(*this);
}

bool MoveCar::MayHold() {
    const GameObject* street = gameObject().parent();
    if (!street || street->parent()) return false;
    if (slot_ < 0) {
        CarManager* manager = street->GetComponent<CarManager>();
        if (!manager) return false;
        clock_ = manager->clock;
        slot_ = static_cast<int32_t>(clock_->till.size());
        clock_->till.push_back(-1);
    }
    // The bounds below hold where the street stands as the scene's root does.
    const Transform& s = street->transform;
    return s.localToWorld() == Mat4(1.0f) && s.worldToLocal() == Mat4(1.0f);
}

void MoveCar::ApplyHeldMoves() {
    holding_ = false;
    const TrafficClock& clock = *clock_;
    const int64_t last = clock.till[static_cast<size_t>(slot_)];
    // Run by run of frames with the same game time, each frame's own move.
    auto run = std::upper_bound(clock.runs.begin(), clock.runs.end(), heldSince_,
                                [](int64_t f, const TrafficClock::Run& r) { return f < r.from; });
    for (int64_t f = heldSince_; f <= last; ++run) {
        const auto& current = *std::prev(run);
        const int64_t end = run == clock.runs.end() ? last : std::min(last, run->from - 1);
        transform().RepeatTranslateWorld(Step(current.dt), end - f + 1);
        f = end + 1;
    }
}

void MoveCar::HeldRange(int axis, float& lo, float& hi) const {
    if (axis == 1 && levelHold_) {
        lo = hi = heldFrom_.y;
        return;
    }
    const TrafficClock& clock = *clock_;
    const int64_t last = clock.till[static_cast<size_t>(slot_)];
    const double upTo = clock.ElapsedAt(last);
    if (upTo < 0.0) {  // a hold about to be made good: anywhere
        lo = -INFINITY;
        hi = INFINITY;
        return;
    }
    // The held frames' steps add up to 5 T along the car's -x, T their game time, each
    // step off by a few millionths of its length (the turn's rounding). Under the street's
    // identity matrices each move adds its step to the axis and rounds once, by at most
    // 2^-24 of the sum: after n moves the axis is off by at most n 2^-23 of the largest
    // value it can have met. The allowances here are twice those and more, and 2^-20 of
    // that largest value covers the rounding of these sums.
    const float n = static_cast<float>(last - heldSince_ + 1);
    const float travel = 5.0f * static_cast<float>(upTo - heldElapsed_) * (1.0f + 0x1p-20f);
    const float from = heldFrom_[axis], along = heldAlong_[axis];
    const float at = from + travel * along;
    const float most = std::fabs(from) + travel * (std::fabs(along) + 1e-5f);
    const float off = travel * 1e-5f + (n * 0x1p-22f + 0x1p-20f) * most + 1e-30f;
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
