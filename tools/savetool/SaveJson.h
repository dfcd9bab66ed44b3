// SaveJson: a PlayerData as one JSON object keyed by the 34 member names, in the file's
// order; arrays are lists or null, and the date-time is {"ticks": N, "kind": K} with K the
// number in its top two bits (0 unspecified, 1 universal, 2 local). The developer's view of
// a save file, for savetool.
#pragma once

#include <string>

#include "core/PlayerData.h"

namespace sky {

class SaveJson {
  public:
    /// Pretty-printed JSON text, ending in a newline.
    static std::string ToText(const PlayerData& data);
    /// Parses JSON text. Every member must be present, of its type and range, and nothing
    /// else may be there; on failure returns false with `error` naming the member and the
    /// problem, and leaves `out` untouched.
    static bool FromText(const std::string& text, PlayerData& out, std::string& error);
};

}  // namespace sky
