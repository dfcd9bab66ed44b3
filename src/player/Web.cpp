/*
 * Ceilings are told by an Elevator component on the object itself.
 */
#include "player/Web.h"

#include "level/Elevator.h"

namespace sky {

bool Web::IsCeiling(const GameObject& object) const {
    return object.GetComponent<Elevator>() != nullptr;
}

}  // namespace sky
