#include "level/QuesMark.h"

#include "platform/engine/Engine.h"

namespace sky {

QuesMark::QuesMark() {
    RegisterMethod("Deactivate", [this] { Deactivate(); });
}

int QuesMark::QuesTake() {
    rnd = engine().random().Range(0, static_cast<int>(takes.size()));
    if (rnd < static_cast<int>(takes.size()) && takes[static_cast<size_t>(rnd)])
        takes[static_cast<size_t>(rnd)]->SetActive(true);
    if (ques) ques->SetActive(false);
    Invoke("Deactivate", 1.0f);
    return rnd;
}

void QuesMark::OnEnable() {
    // Brought back (a new life) within the second after it was taken: it stays.
    CancelInvoke("Deactivate");
}

void QuesMark::OnDisable() {
    // Not while the level is being taken down: the mark goes with it.
    if (ques && !ques->removing() && !gameObject().removing()) ques->SetActive(true);
}

}  // namespace sky
