/*
 * Moves an entering object to RespawnNode's position; without a node nothing happens.
 */
#include "level/Respawn.h"

#include "platform/physics/Collider2D.h"

namespace sky {

void Respawn::OnTriggerEnter2D(Collider2D& other) {
    if (RespawnNode) other.gameObject().transform.SetPosition(RespawnNode->transform.position());
}

}  // namespace sky
