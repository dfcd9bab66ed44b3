/*
 * Sets the menu spider's animation trigger and, for most values of pos, its place and rotation,
 * each time it is enabled or asked to.
 */
#include "menu/MainSpider.h"

#include "platform/engine/GameObject.h"

namespace sky {

void MainSpider::OnCreate() {
    animator = gameObject().GetComponent<Animator>();
}

void MainSpider::RandomPose() {
    if (pos == 1) {
        if (animator) animator->SetTrigger("3");
        transform().SetPosition(Vec3(-0.82f, -0.22f, -8.5f));
        transform().SetEulerAngles(Vec3(0.0f, 177.0f, 0.0f));
    } else if (pos == 2) {
        // Position and angles are left alone, so the spider keeps those of its previous pose.
        if (animator) animator->SetTrigger("3");
    } else {
        if (animator) animator->SetTrigger("0");
        transform().SetPosition(Vec3(0.02f, 0.03f, -8.4f));
        transform().SetEulerAngles(Vec3(2.8f, 103.3f, -5.3f));
    }
}

}  // namespace sky
