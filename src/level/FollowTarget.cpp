/*
 * Holds a camera at its target plus an offset, set late in the frame; TdCamFin turns the camera at
 * once and swaps the offset, which moves it at the next late update.
 */
#include "level/FollowTarget.h"

namespace sky {

void FollowTarget::OnLateUpdate() {
    if (GameObject* t = target.get()) transform().SetPosition(t->transform.position() + offset);
}

void FollowTarget::PlayPartics2() {
    for (auto& p : fin2Partics)
        if (p) p->Play();
}

void FollowTarget::TdCamFin(bool isF1, int danceNum) {
    if (isF1) {
        offset = tdOff1;
        transform().SetEulerAngles(tdOfR);
        for (auto& p : fin1Partics)
            if (p) p->Play();
        return;
    }
    PlayPartics2();
    // Zero and negative numbers share the first dance framing, 2 and above the third.
    if (danceNum <= 0) {
        transform().SetEulerAngles(td20r);
        offset = td20t;
    } else if (danceNum == 1) {
        transform().SetEulerAngles(td21r);
        offset = td21t;
    } else {
        transform().SetEulerAngles(td22r);
        offset = td22t;
    }
}

}  // namespace sky
