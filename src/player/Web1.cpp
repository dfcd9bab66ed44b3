/*
 * Takes an object for ceiling when it carries an Elevator1 component.
 */
#include "player/Web1.h"

#include "level/Elevator1.h"

namespace sky {

bool Web1::IsCeiling(const GameObject& object) const {
    return object.GetComponent<Elevator1>() != nullptr;
}

}  // namespace sky
