/*
 * Turns a flown path into coins that follow it, and finds spots a set distance off that path.
 * LayCoins picks stretches of z, samples the path evenly in each, and hands every unbroken run of
 * usable points to AddRun, which covers it with the parabolas FitArc yields. HazardClearance
 * filters both coins and detour spots. CoinPositions expands the laid coins back into points,
 * which a caller passes to DetourPoint so that a detour keeps its distance from them. Nothing is
 * remembered between calls.
 */
#include "CoinLine.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "LevelCheck.h"

namespace sky::levelplan {

namespace {

constexpr float kInside = StreetShape::kFaceX - 0.5f;  // a pickup's x, either side

using levelcheck::Span;

// Where the path first passes z: the sample index before it and the share of the way to the
// next one.
std::optional<std::pair<size_t, float>> Passage(const std::vector<Vec3>& path, float z) {
    for (size_t i = 0; i + 1 < path.size(); ++i) {
        const float a = path[i].z, b = path[i + 1].z;
        // Steps that stand still or go backward in z are passed over, so the division is never by
        // zero. With samples at z 10 and 14, z 11 gives a share of 0.25.
        if (a <= z && z <= b && b > a) return std::make_pair(i, (z - a) / (b - a));
    }
    return std::nullopt;
}

// The stretches from `from` to `to` where neither side has a building.
std::vector<Span> OpenStretches(const LevelData& level, float from, float to) {
    std::vector<Span> held;
    // Buildings of both sides go into one list, so a building on a single side is enough to make a
    // stretch count as held.
    for (const BuildingDef& b : level.buildings) held.push_back({b.z, b.z + b.depth});
    return levelcheck::Uncovered(std::move(held), from, to);
}

float BoxDistance(const Vec3& p, const Vec3& centre, const Vec3& half) {
    // Each axis counts only what sticks out past the half size, so a point inside the box gets 0,
    // never a negative distance.
    const Vec3 d = glm::max(glm::abs(p - centre) - half, Vec3(0.0f));
    return glm::length(d);
}

float SegmentDistance(const Vec3& p, const Vec3& a, const Vec3& b) {
    const Vec3 ab = b - a;
    const float len2 = glm::dot(ab, ab);
    // The clamp keeps the nearest point between the ends; a segment of no length is treated as the
    // point a.
    const float t = len2 > 0.0f ? std::clamp(glm::dot(p - a, ab) / len2, 0.0f, 1.0f) : 0.0f;
    return glm::length(p - (a + ab * t));
}

// A run of coins on the path, as the fewest arcs (or rows, where the path runs straight)
// that keep to it.
struct Coin {
    Vec3 at;
    size_t sample;  // the path sample just before it
};

struct Fit {
    float bend = 0.0f;
    float error = 0.0f;
};

// Least-squares fit of one parabola with its ends fixed on coins i and j. The arc is the straight
// line between them plus bend * 4t(1-t), so bend is its height over that line at the middle. A
// single point at t 0.25 lying 1.5 above the line has weight 0.75, and 1.5 * 0.75 / 0.5625 gives a
// bend of 2.
Fit FitArc(const std::vector<Vec3>& path, const std::vector<Coin>& run, size_t i, size_t j) {
    const Vec3 from = run[i].at, to = run[j].at;
    const float length = to.z - from.z;
    std::vector<std::pair<float, Vec3>> points;  // (t, point) for the samples and coins between
    // Samples at or beyond the end coins are left out: t must stay strictly between 0 and 1, where
    // the weight is above zero.
    for (size_t s = run[i].sample + 1; s <= run[j].sample && s < path.size(); ++s)
        if (path[s].z > from.z && path[s].z < to.z)
            points.emplace_back((path[s].z - from.z) / length, path[s]);
    for (size_t k = i + 1; k < j; ++k)
        points.emplace_back((run[k].at.z - from.z) / length, run[k].at);
    Fit f;
    float num = 0.0f, den = 0.0f;
    for (const auto& [t, p] : points) {
        const float w = 4.0f * t * (1.0f - t);
        num += w * (p.y - (from.y + (to.y - from.y) * t));
        den += w * w;
    }
    f.bend = den > 0.0f ? num / den : 0.0f;
    for (const auto& [t, p] : points) {
        const Vec3 onArc =
            from + (to - from) * t + Vec3(0.0f, f.bend * 4.0f * t * (1.0f - t), 0.0f);
        // t comes from z, so point and arc already agree in z and only x and y can differ. The
        // bend acts on y alone, so a sideways curve in the path shows up here as error.
        f.error = std::max(f.error, std::hypot(p.x - onArc.x, p.y - onArc.y));
    }
    return f;
}

// Rounded to tenths, the precision Lay.cpp writes, so positions worked out from the laid coins
// agree with the level file.
Vec3 Round(const Vec3& v) {
    auto r = [](float x) { return std::round(x * 10.0f) / 10.0f; };
    return {r(v.x), r(v.y), r(v.z)};
}

// Greedy: from coin i the arc grows one coin at a time until the next would push the error over
// the tolerance, and the following arc starts at the coin after, so no coin is laid twice.
void AddRun(LaidCoins& out, const std::vector<Vec3>& path, const std::vector<Coin>& run,
            float tolerance) {
    size_t i = 0;
    while (i < run.size()) {
        if (i + 1 == run.size()) {
            out.coins.push_back({Round(run[i].at)});
            break;
        }
        size_t j = i + 1;
        // Two neighbouring coins are accepted whatever their error; the tolerance only decides
        // whether to go further.
        Fit best = FitArc(path, run, i, j);
        while (j + 1 < run.size()) {
            const Fit f = FitArc(path, run, i, j + 1);
            if (f.error > tolerance) break;
            best = f;
            ++j;
        }
        const int count = static_cast<int>(j - i + 1);
        const float bend = std::round(best.bend * 10.0f) / 10.0f;
        // A bend under 0.05 rounds to zero and becomes a row.
        if (bend == 0.0f)
            out.rows.push_back({Round(run[i].at), Round(run[j].at), count});
        else
            out.arcs.push_back({Round(run[i].at), Round(run[j].at), bend, count});
        i = j + 1;
    }
}

}  // namespace

int LaidCoins::Count() const {
    int n = static_cast<int>(coins.size());
    for (const CoinRowDef& r : rows) n += r.count;
    for (const CoinArcDef& a : arcs) n += a.count;
    return n;
}

std::optional<Vec3> PathAt(const std::vector<Vec3>& path, float z) {
    const auto at = Passage(path, z);
    if (!at) return std::nullopt;
    const auto [i, t] = *at;
    return path[i] + (path[i + 1] - path[i]) * t;
}

float HazardClearance(const LevelData& level, const Vec3& at) {
    // Stays this large when the level has no hazards, so any margin is met.
    float least = 1e9f;
    for (const HazardDef& h : level.hazards) {
        Vec3 travel = h.travel;
        if (h.kind == HazardKind::Saw && travel == Vec3(0.0f)) travel = Vec3(0.0f, 4.0f, 0.0f);
        // Along its travel, from one end to the other.
        constexpr int kSteps = 16;
        for (int s = 0; s <= kSteps; ++s) {
            // The factor runs from -1 to 1, so travel reaches equally far to both sides of the
            // hazard's own position: a travel of 4 in y covers 8 in all, checked at 17 places.
            const Vec3 c = h.at + travel * (2.0f * static_cast<float>(s) / kSteps - 1.0f);
            float d = 0.0f;
            switch (h.kind) {
                case HazardKind::SpikeBar:
                    d = BoxDistance(at, c, Vec3(h.span, h.size * 1.6f, h.size) * 0.5f);
                    break;
                case HazardKind::Saw:
                    d = glm::length(at - c) - h.size;
                    break;
                case HazardKind::Mine:
                    d = glm::length(at - c) - h.size * 1.2f;
                    break;
            }
            least = std::min(least, d);
        }
    }
    return least;
}

LaidCoins LayCoins(const LevelData& level, const std::vector<Vec3>& path,
                   const LayOptions& options) {
    const float first = level.startZ + options.startClear;
    const float last = level.finishZ - options.finishClear;
    // The stretches: one every so often, and one across each open stretch; those that meet
    // are one.
    std::vector<Span> stretches;
    // options.every must be above zero or this never ends. With the defaults and a start at 0,
    // stretches begin at 30, 110, 190.
    for (float z = first; z < last; z += options.every)
        stretches.push_back({z, std::min(last, z + options.stretch)});
    for (const Span& o : OpenStretches(level, level.startZ, level.finishZ))
        if (o.z1 > first && o.z0 < last)
            stretches.push_back({std::max(first, o.z0 - 4.0f), std::min(last, o.z1 + 4.0f)});
    std::sort(stretches.begin(), stretches.end(),
              [](const Span& a, const Span& b) { return a.z0 < b.z0; });
    std::vector<Span> merged;
    for (const Span& s : stretches) {
        // Needs the sort above. The larger end is kept because a stretch may lie wholly inside the
        // one before it.
        if (!merged.empty() && s.z0 <= merged.back().z1 + options.spacing)
            merged.back().z1 = std::max(merged.back().z1, s.z1);
        else
            merged.push_back(s);
    }

    LaidCoins out;
    for (const Span& s : merged) {
        // The spacing bends so that both ends get a coin: 32 long at 5 apart gives 6 gaps of 5.33
        // and 7 coins. At least one gap keeps the step's division valid.
        const int gaps =
            std::max(1, static_cast<int>(std::lround((s.z1 - s.z0) / options.spacing)));
        const float step = (s.z1 - s.z0) / static_cast<float>(gaps);
        std::vector<Coin> run;
        for (int k = 0; k <= gaps; ++k) {
            const float z = s.z0 + step * static_cast<float>(k);
            const auto at = Passage(path, z);
            const std::optional<Vec3> p = PathAt(path, z);
            const bool keep = at && p && std::abs(p->x) <= kInside && p->y >= 1.0f &&
                              HazardClearance(level, *p) >= options.hazardMargin;
            if (keep) {
                run.push_back({*p, at->first});
            } else if (!run.empty()) {
                // A dropped coin ends the run, so no arc or row is drawn across the gap and puts
                // coins back into it.
                AddRun(out, path, run, options.tolerance);
                run.clear();
            }
        }
        if (!run.empty()) AddRun(out, path, run, options.tolerance);
    }
    return out;
}

std::vector<Vec3> CoinPositions(const LaidCoins& laid) {
    std::vector<Vec3> out;
    for (const CoinDef& c : laid.coins) out.push_back(c.at);
    for (const CoinRowDef& r : laid.rows)
        for (int i = 0; i < r.count; ++i) {
            // A row of one coin would divide zero by zero, so it stands in the middle.
            const float t = r.count == 1 ? 0.5f : static_cast<float>(i) / (r.count - 1.0f);
            out.push_back(r.from + (r.to - r.from) * t);
        }
    for (const CoinArcDef& a : laid.arcs)
        for (int i = 0; i < a.count; ++i) out.push_back(CoinArcPoint(a, i));
    return out;
}

std::optional<DetourAt> DetourPoint(const LevelData& level, const std::vector<Vec3>& path,
                                    const std::vector<Vec3>& detour, float from, float to,
                                    const std::vector<Vec3>& coins, const DetourOptions& options) {
    std::optional<DetourAt> best;
    float bestMiss = 1e9f;
    for (size_t i = 0; i + 1 < detour.size(); ++i) {
        // Halfway between samples too: a tenth of a second is a few units at speed.
        for (float t : {0.0f, 0.5f}) {
            const Vec3 p = detour[i] + (detour[i + 1] - detour[i]) * t;
            if (p.z < from || p.z > to) continue;
            if (std::abs(p.x) > kInside || p.y < 1.0f) continue;
            if (HazardClearance(level, p) < 2.5f) continue;
            // Off the main line by the nearest it comes anywhere close by, not only at this z:
            // the line may pass above or below a little further on.
            float off = 1e9f;
            // If no path sample lies within 12 in z, off stays huge and the farthest limit rejects
            // the point.
            for (size_t k = 0; k + 1 < path.size(); ++k)
                if (std::abs(path[k].z - p.z) < 12.0f)
                    off = std::min(off, SegmentDistance(p, path[k], path[k + 1]));
            if (off < options.nearest || off > options.farthest) continue;
            bool clear = true;
            for (const Vec3& c : coins) clear = clear && glm::length(c - p) >= options.coinClear;
            if (!clear) continue;
            const float miss = std::abs(off - options.wanted);
            // On a tie the earlier point along the detour stays.
            if (miss < bestMiss) {
                bestMiss = miss;
                // The spot is rounded for the level file, while off is the distance measured
                // before rounding.
                best = DetourAt{Round(p), off};
            }
        }
    }
    return best;
}

}  // namespace sky::levelplan
