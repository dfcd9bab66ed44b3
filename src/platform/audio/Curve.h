// Curve: a value over time drawn through breakpoints, straight between them and held
// beyond the ends. Sound effects use it for pitch, cutoff, loudness and vowel contours.
#pragma once

#include <initializer_list>
#include <utility>
#include <vector>

namespace sky {

class Curve {
  public:
    /// Breakpoints (time, value) in increasing time.
    Curve(std::initializer_list<std::pair<float, float>> points) : points_(points) {}

    float At(float t) const {
        if (points_.empty()) return 0.0f;
        if (t <= points_.front().first) return points_.front().second;
        for (size_t i = 1; i < points_.size(); ++i) {
            const auto& [t1, v1] = points_[i];
            if (t <= t1) {
                const auto& [t0, v0] = points_[i - 1];
                float span = t1 - t0;
                return span > 0.0f ? v0 + (v1 - v0) * (t - t0) / span : v1;
            }
        }
        return points_.back().second;
    }

  private:
    std::vector<std::pair<float, float>> points_;
};

}  // namespace sky
