// levelplan: drafts the story levels' files from a plan per level.
//
//     levelplan DIR [FIRST [LAST]] [--variant V]
//     levelplan --lay DIR [FIRST [LAST]]
//     levelplan --check-marks DIR [FIRST [LAST]]
//
// writes DIR/level00.json ... DIR/level32.json (or the levels FIRST to LAST). With --lay it
// drafts nothing: it plays each level's file and lays its coins and question marks anew
// from the play (Lay.h), changing only those lists; --check-marks checks the question marks
// as they stand, each off the line and on a detour that still finishes. The files in
// assets/levels are the source the game reads, each one played and tuned after drafting;
// this is how they were first laid out, kept so that a level can be re-planned. The same plan
// always writes the same bytes: the random source is our own, not the standard library's,
// whose distributions differ between library versions.
//
// A plan grows with the level's index: longer streets, taller and more uneven ceilings,
// wider gaps between buildings, more and wider open stretches where neither side has a
// building (the swing's momentum carries across), breaker stretches that cut strands, more
// hazards and more of them moving, fly capsules before breaker stretches, question marks off
// the line as a detour. The last level of each city is its showpiece: longer, with every kind
// of piece the city has.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

#include "Lay.h"

namespace {

using Json = nlohmann::ordered_json;

constexpr int kLevels = 33;
constexpr double kPathY = 21.0;  // where a swinging spider mostly travels

int CityOf(int level) {
    return level < 9 ? 0 : level < 23 ? 1 : 2;
}

// SplitMix64: small, fixed and the same everywhere.
class Random {
  public:
    explicit Random(uint64_t seed) : state_(seed) {}
    double Unit() {  // [0, 1)
        uint64_t z = (state_ += 0x9e3779b97f4a7c15ull);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
        z ^= z >> 31;
        return static_cast<double>(z >> 11) * 0x1.0p-53;
    }
    double Range(double lo, double hi) { return lo + (hi - lo) * Unit(); }
    int Below(int n) { return std::min(n - 1, static_cast<int>(Unit() * n)); }

  private:
    uint64_t state_;
};

double Round1(double v) {
    return std::round(v * 10.0) / 10.0;
}

Json Point(double x, double y, double z) {
    return Json::array({Round1(x), Round1(y), Round1(z)});
}

struct Stretch {
    double z0, z1;
};

// How a level asks more of the player than the one before it.
struct Plan {
    int index = 0;
    double length = 1500.0;
    double heightLo = 34.0, heightHi = 42.0;  // ceilings
    double depthLo = 22.0, depthHi = 40.0;    // buildings along the street
    double gapLo = 1.0, gapHi = 4.0;          // between buildings of one side
    int openStretches = 2;
    double openWidth = 12.0;
    int breakers = 0;
    double breakerLength = 25.0;
    int hazards = 1;
    double moving = 0.0;  // share of hazards that move
    int coilSprings = 1, questionMarks = 0, flyCapsules = 0;
    bool tutorials = false;
    bool showpiece = false;
};

Plan PlanOf(int level) {
    Plan p;
    p.index = level;
    const int city = CityOf(level);
    const int first = city == 0 ? 0 : city == 1 ? 9 : 23;
    const int count = city == 0 ? 9 : city == 1 ? 14 : 10;
    const double t = level / 32.0;                                       // across the game
    const double u = count > 1 ? (level - first) / (count - 1.0) : 0.0;  // within the city
    p.showpiece = level == first + count - 1;
    p.tutorials = level == 0;
    p.length = std::round(1500.0 + 1500.0 * t + 300.0 * u + (p.showpiece ? 300.0 : 0.0));
    // Ceilings: low and even at first, then taller and more uneven, each city a step up.
    p.heightLo = 34.0 + 4.0 * city;
    p.heightHi = 42.0 + 12.0 * city + 14.0 * u;
    p.depthLo = 22.0 - 8.0 * t;
    p.depthHi = 40.0 - 12.0 * t;
    p.gapLo = 1.0 + 2.0 * t;
    p.gapHi = 4.0 + 4.0 * t + 2.0 * u;
    p.openStretches = 2 + level / 5;
    p.openWidth = 12.0 + 6.0 * t + 2.0 * u;
    p.breakers = level == 0 ? 0 : 1 + level / 8 + (p.showpiece ? 1 : 0);
    p.breakerLength = 24.0 + 10.0 * t;
    p.hazards = level == 0 ? 1 : 4 + level / 2 + (p.showpiece ? 3 : 0);
    p.moving = std::min(0.8, 0.2 + 0.6 * t + 0.1 * u);
    p.coilSprings = 1 + level / 6;
    p.questionMarks = level == 0 ? 0 : 2 + level / 8;
    p.flyCapsules = level == 0 ? 0 : 1 + level / 10;
    return p;
}

bool InStretch(const std::vector<Stretch>& s, double z0, double z1) {
    for (const Stretch& o : s)
        if (z0 < o.z1 && z1 > o.z0) return true;
    return false;
}

// Places `n` stretches of `width` evenly over (from, to), each moved a little at random and
// kept clear of `avoid`.
std::vector<Stretch> Spread(Random& rng, int n, double width, double from, double to,
                            const std::vector<Stretch>& avoid) {
    std::vector<Stretch> out;
    const double step = (to - from) / (n + 1);
    for (int i = 1; i <= n; ++i) {
        for (int tries = 0; tries < 20; ++tries) {
            const double z = Round1(from + step * i + rng.Range(-0.3, 0.3) * step);
            if (InStretch(avoid, z - 40.0, z + width + 40.0) ||
                InStretch(out, z - 40.0, z + width + 40.0))
                continue;
            out.push_back({z, Round1(z + width)});
            break;
        }
    }
    return out;
}

// One side's buildings from `from` to past the finish; none starts inside an open stretch.
Json Row(Random& rng, const Plan& p, const std::vector<Stretch>& open, double from) {
    Json out = Json::array();
    double z = from;
    while (z < p.length + 60.0) {
        double depth = rng.Range(p.depthLo, p.depthHi);
        double start = z + rng.Range(p.gapLo, p.gapHi);
        for (const Stretch& s : open) {
            if (start < s.z1 && start + depth > s.z0) {
                if (s.z0 - start >= 8.0)
                    depth = s.z0 - start;  // ends where the stretch begins
                else
                    start = s.z1 + rng.Range(0.0, 1.0);
            }
        }
        Json b = Json::object();
        b["z"] = Round1(start);
        b["width"] = Round1(rng.Range(8.0, 14.0));
        b["depth"] = Round1(depth);
        b["height"] = Round1(rng.Range(p.heightLo, p.heightHi));
        out.push_back(b);
        z = Round1(start) + Round1(depth);
    }
    return out;
}

Json CoinArc(double z, double bend, int count, double length = 30.0) {
    Json a = Json::object();
    a["from"] = Point(0.0, kPathY, z);
    a["to"] = Point(0.0, kPathY, z + length);
    a["bend"] = bend;
    a["count"] = count;
    return a;
}

// A level whose draft did not play well is drawn again with the next variant of its seed.
constexpr int kVariant[kLevels] = {0, 0, 0, 7, 0, 5,  1, 0, 2, 0,  0, 0, 1, 1,  4,  4, 0,
                                   2, 3, 4, 0, 4, 19, 3, 0, 0, 12, 4, 2, 0, 16, 15, 20};

// --variant V: the variant to draw instead of the table's, to try drafts before one is kept.
int variantOverride = -1;

Json Level(const Plan& p) {
    const int variant = variantOverride >= 0 ? variantOverride : kVariant[p.index];
    Random rng(0x5eed0000ull + static_cast<uint64_t>(p.index) * 7919ull +
               static_cast<uint64_t>(variant) * 104729ull);
    const double firstSwings = 200.0;  // no hazard, gap or breaker before this
    std::vector<Stretch> breakers =
        Spread(rng, p.breakers, p.breakerLength, firstSwings + 100.0, p.length - 150.0, {});
    std::vector<Stretch> open =
        Spread(rng, p.openStretches, p.openWidth, firstSwings, p.length - 100.0, breakers);

    Json level = Json::object();
    level["city"] = CityOf(p.index);
    level["start"] = {{"z", 0}, {"y", 22}};
    level["finish"] = {{"z", p.length}};
    level["left"] = Row(rng, p, open, -20.0);
    level["right"] = Row(rng, p, open, -20.0);

    // Coins lay out the line of a swing: arcs that dip the way a strand's arc does, and rows
    // across each open stretch where the spider flies free.
    Json arcs = Json::array();
    const double spacing = 80.0 - 10.0 * CityOf(p.index);
    for (double z = 40.0; z < p.length - 40.0; z += spacing) {
        const double bends[] = {-4.0, -3.0, -2.0, 3.0};
        arcs.push_back(CoinArc(z, bends[rng.Below(4)], 6 + CityOf(p.index)));
    }
    level["coinArcs"] = arcs;
    Json rows = Json::array();
    for (const Stretch& s : open) {
        Json r = Json::object();
        r["from"] = Point(0.0, 19.0, s.z0 + 2.0);
        r["to"] = Point(0.0, 17.0, s.z1 + 4.0);
        r["count"] = 4;
        rows.push_back(r);
    }
    level["coinRows"] = rows;
    // The first level's swing tutorial goes one step on at each marker.
    if (p.tutorials) {
        Json marks = Json::array();
        for (int z : {6, 45, 95, 150, 205, 260}) marks.push_back({{"z", z}});
        level["tutorials"] = marks;
    }

    // Pickups: coil springs before the hardest parts, fly capsules just before breaker
    // stretches (a flight carries over them), question marks above or below the line, so
    // that taking one is a choice.
    auto pickups = [&](int n, double from, double to, double y) {
        Json out = Json::array();
        const double step = (to - from) / (n + 1);
        for (int i = 1; i <= n; ++i)
            out.push_back({{"at", Point(0.0, y, from + step * i + rng.Range(-20.0, 20.0))}});
        return out;
    };
    level["coilSprings"] = pickups(p.coilSprings, firstSwings, p.length - 100.0, kPathY);
    Json qs = Json::array();
    for (int i = 1; i <= p.questionMarks; ++i) {
        const double z = Round1(p.length * i / (p.questionMarks + 1.0) + rng.Range(-30.0, 30.0));
        const double y = kPathY + (rng.Below(2) ? 7.0 : -6.0);
        qs.push_back({{"at", Point(0.0, y, z)}});
    }
    level["questionMarks"] = qs;
    Json caps = Json::array();
    std::vector<Stretch> capsules;
    for (int i = 0; i < p.flyCapsules; ++i) {
        double z = breakers.empty() ? p.length * 0.5
                                    : breakers[static_cast<size_t>(i) % breakers.size()].z0 - 60.0;
        caps.push_back({{"at", Point(0.0, kPathY, z)}});
        capsules.push_back({z, z});
    }
    level["flyCapsules"] = caps;
    Json br = Json::array();
    for (const Stretch& s : breakers) br.push_back({{"from", s.z0}, {"to", s.z1}});
    level["breakers"] = br;

    // Hazards: high ones (over the line, a low swing passes under), low ones (near the
    // street, a high line passes over) and ones to the side, more of them moving as the game
    // goes on. None where the line has nothing to hold.
    Json hz = Json::array();
    const double hstep = (p.length - firstSwings - 150.0) / std::max(1, p.hazards);
    for (int i = 0; i < p.hazards; ++i) {
        double z = Round1(firstSwings + 50.0 + hstep * (i + rng.Range(0.2, 0.8)));
        if (InStretch(open, z - 30.0, z + 30.0) || InStretch(breakers, z - 30.0, z + 30.0) ||
            InStretch(capsules, z - 40.0, z + 40.0))
            z = Round1(z + 70.0);
        if (z > p.length - 60.0) continue;
        const bool moves = rng.Unit() < p.moving;
        Json h = Json::object();
        switch (rng.Below(3)) {
            case 0: {
                const bool high = rng.Below(3) != 0;
                h["kind"] = "spikeBar";
                h["at"] = Point(0.0, high ? 33.0 + rng.Range(0.0, 2.0) : 8.0, z);
                h["size"] = 1.5;
                break;
            }
            case 1:
                h["kind"] = "saw";
                h["at"] = Point(rng.Below(2) ? 0.0 : 3.5, 34.0 + rng.Range(0.0, 2.0), z);
                h["size"] = Round1(rng.Range(1.8, 2.4));
                if (moves) {
                    h["travel"] = Point(0.0, Round1(rng.Range(2.5, 4.0)), 0.0);
                    h["period"] = Round1(rng.Range(2.5, 4.0));
                }
                break;
            default: {
                const double side = rng.Below(2) ? 3.5 : -3.5;
                h["kind"] = "mine";
                h["at"] = Point(side, 24.0 + rng.Range(0.0, 3.0), z);
                h["size"] = Round1(rng.Range(1.1, 1.4));
                if (moves) {
                    h["travel"] = Point(-0.6 * side, 0.0, 0.0);
                    h["period"] = Round1(rng.Range(4.0, 6.0));
                }
                break;
            }
        }
        hz.push_back(h);
    }
    level["hazards"] = hz;
    return level;
}

}  // namespace

int main(int argc, char** argv) {
    bool lay = false, check = false;
    if (argc >= 2 && (std::string(argv[1]) == "--lay" || std::string(argv[1]) == "--check-marks")) {
        (std::string(argv[1]) == "--lay" ? lay : check) = true;
        ++argv;
        --argc;
    }
    if (argc >= 3 && std::string(argv[argc - 2]) == "--variant") {
        char* end = nullptr;
        const long v = std::strtol(argv[argc - 1], &end, 10);
        if (!end || *end || v < 0 || v > 1000) {
            std::fprintf(stderr, "levelplan: --variant needs a number from 0 to 1000\n");
            return 2;
        }
        variantOverride = static_cast<int>(v);
        argc -= 2;
    }
    if (argc < 2 || argc > 4) {
        std::fprintf(stderr,
                     "usage: levelplan DIR [FIRST [LAST]] [--variant V] | levelplan --lay DIR "
                     "[FIRST [LAST]]\n");
        return 2;
    }
    const std::string dir = argv[1];
    auto index = [](const char* s, int& out) {
        char* end = nullptr;
        const long v = std::strtol(s, &end, 10);
        if (!end || *end || v < 0 || v >= kLevels) return false;
        out = static_cast<int>(v);
        return true;
    };
    int first = 0, last = kLevels - 1;
    if ((argc > 2 && !index(argv[2], first)) || (argc > 3 && !index(argv[3], last)) ||
        first > last) {
        std::fprintf(stderr, "levelplan: levels are 0 to %d, FIRST no greater than LAST\n",
                     kLevels - 1);
        return 2;
    }
    if (argc == 3) last = first;
    if (lay || check) {
        bool good = true;
        for (int i = first; i <= last; ++i)
            good = (lay ? sky::levelplan::LayLevel(dir, i) : sky::levelplan::CheckMarks(dir, i)) &&
                   good;
        return good ? 0 : 1;
    }
    for (int i = first; i <= last; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "/level%02d.json", i);
        const std::string path = dir + name;
        std::ofstream out(path, std::ios::binary);
        out << Level(PlanOf(i)).dump(1) << "\n";
        if (!out) {
            std::fprintf(stderr, "levelplan: cannot write %s\n", path.c_str());
            return 1;
        }
        std::fprintf(stderr, "wrote %s\n", path.c_str());
    }
    return 0;
}
