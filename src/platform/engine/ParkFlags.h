// Whether each scene object is parked (Engine::SetParked): one byte per object, in one table
// the engine owns, instead of a flag inside each object.
//
// A level's near zone parks and brings back whole pieces as the spider moves on, hundreds
// of objects a few seconds apart. A forked copy of the game (the level check's look-aheads)
// copies every page it writes: a flag inside each object is a page per few objects, spread
// over the level's objects; the table puts a piece's flags side by side on one page.
// A slot freed by a removed object is handed to the next object made.
#pragma once

#include <cstdint>
#include <vector>

namespace sky {

class ParkFlags {
  public:
    /// A slot for a new object, not parked.
    uint32_t Take() {
        if (free_.empty()) {
            flags_.push_back(0);
            return static_cast<uint32_t>(flags_.size() - 1);
        }
        const uint32_t slot = free_.back();
        free_.pop_back();
        Set(slot, false);
        return slot;
    }
    /// Gives back the slot of an object that goes.
    void Give(uint32_t slot) { free_.push_back(slot); }
    bool Get(uint32_t slot) const { return flags_[slot] != 0; }
    /// Writes only a change: an unchanged page stays shared with a fork's parent.
    void Set(uint32_t slot, bool parked) {
        const uint8_t now = parked ? 1 : 0;
        if (flags_[slot] != now) flags_[slot] = now;
    }

  private:
    std::vector<uint8_t> flags_;
    std::vector<uint32_t> free_;
};

}  // namespace sky
