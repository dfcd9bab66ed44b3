/*
 * Resizes and moves its box each frame so that its bottom follows the spider while its top stays
 * at the height read in OnStart; until FindSpider has run, nothing moves.
 */
#include "level/CeilingVolume.h"

namespace sky {

void CeilingVolume::OnStart() {
    GameObject* parent = gameObject().parent();
    if (parent) {
        top_ = parent->FindChild("Top");
        zPos = parent->transform.position().z;
    }
    box_ = gameObject().GetComponent<BoxCollider>();
    if (top_) topDot = top_->transform.position().y;
}

void CeilingVolume::OnUpdate() {
    if (!spider_ || !top_ || !box_) return;
    playerY = spider_->transform.position().y + 12.0f;
    if (playerY > top_->transform.position().y) playerY = topDot - 1.0f;
    // With the top at 100, a spider at 50 gives a box from 62 to 100; one at 95 gives 99 to 100.
    topY = topDot - playerY;
    box_->size = Vec3(box_->size.x, topY, box_->size.z);
    box_->center = Vec3(box_->center.x, topY / 2.0f, box_->center.z);
    Vec3 p = transform().position();
    p.y = playerY;
    transform().SetPosition(p);
}

}  // namespace sky
