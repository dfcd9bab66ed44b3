#include "level/MoveCar.h"

#include "level/CarEndTrigger.h"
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

void MoveCar::OnLateUpdate() {
    transform().TranslateSelf(Vec3(-5.0f * engine().time.deltaTime, 0.0f, 0.0f));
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
