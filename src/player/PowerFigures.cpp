#include "player/PowerFigures.h"

namespace sky {

CharacterSelection CurrentCharacterSelection() { return CharacterSelection{}; }

std::array<float, 36> HudPowerTable() {
    return {
        // police: swing power, web angle, fly time, fly speed
        0.9f, 1.0f, 1.1f, 45.0f, 46.0f, 48.0f, 3.0f, 3.5f, 4.0f, 0.9f, 0.95f, 1.1f,
        // ghost
        1.1f, 1.18f, 1.26f, 48.0f, 49.0f, 51.0f, 5.0f, 6.0f, 6.5f, 1.0f, 1.1f, 1.15f,
        // light
        1.3f, 1.4f, 1.6f, 52.0f, 53.0f, 55.0f, 8.0f, 9.0f, 10.0f, 1.16f, 1.2f, 1.3f,
    };
}

}  // namespace sky
