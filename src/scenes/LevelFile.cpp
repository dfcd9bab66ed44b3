/*
 * Turns a level's JSON text into a checked LevelData and builds the level's scene objects from it.
 * ReadLevelFile loads the text and passes it to ParseLevel, where one Checker gathers the faults
 * into LevelRead::errors; the level is handed over only if that list stays empty. The order of
 * reading matters: start sets the range of finish, and the two together set the ranges of what is
 * placed between them. BuildLevel does no checking of its own and lays the parts out under the
 * child objects that LevelShell creates, which it finds by position.
 */
#include "scenes/LevelFile.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <nlohmann/json.hpp>
#include <sstream>
#include <system_error>

#include "platform/physics/BoxCollider.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "scenes/TemplateNames.h"

namespace sky {

namespace {

using Json = nlohmann::json;

// Formats a number for messages only: %g keeps six significant digits and drops trailing zeros, so
// 4.0 reads "4" and 1234567 reads "1.23457e+06".
std::string Num(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", v);
    return buf;
}

// What a JSON value is, in the words of a message.
std::string Kind(const Json& v) {
    if (v.is_null()) return "null";
    if (v.is_boolean()) return v.get<bool>() ? "true" : "false";
    if (v.is_number()) return Num(v.get<double>());
    if (v.is_string()) return "the text \"" + v.get<std::string>() + "\"";
    if (v.is_array()) return "a list";
    return "an object";
}

// Reads fields and notes every fault, so that one pass over a file reports them all.
class Checker {
  public:
    Checker(std::string file, std::vector<std::string>& errors)
        : file_(std::move(file)), errors_(errors) {}

    // An empty path means the root and is shown as "/". A missing finish line in a.json reads
    // "a.json: /finish/z: missing; expected a number from ...".
    void Fault(const std::string& path, const std::string& what, const std::string& expected) {
        errors_.push_back(file_ + ": " + (path.empty() ? "/" : path) + ": " + what + "; expected " +
                          expected);
    }

    // An object with only the named fields; false (noted) if `v` is no object.
    bool Object(const Json& v, const std::string& path, std::initializer_list<const char*> known) {
        if (!v.is_object()) {
            Fault(path, Kind(v) + " is not an object", "an object {...}");
            return false;
        }
        for (auto it = v.begin(); it != v.end(); ++it) {
            // The lambda compares std::string with const char*, so the names are matched by their
            // text and not by pointer.
            if (std::find_if(known.begin(), known.end(),
                             [&](const char* k) { return it.key() == k; }) != known.end())
                continue;
            std::string names;
            for (const char* k : known) names += std::string(names.empty() ? "" : ", ") + k;
            Fault(path + "/" + it.key(), "unknown field \"" + it.key() + "\"", "one of " + names);
        }
        // Unknown fields do not make the result false: the caller goes on to check the fields it
        // knows, and the noted fault is enough to withhold the level.
        return true;
    }

    // A number from lo to hi; `out` keeps its default when the field is absent and not
    // required.
    void Number(const Json& obj, const std::string& path, const char* key, float& out, double lo,
                double hi, bool required = false) {
        const std::string p = path + "/" + key;
        // Only an absent key counts as missing. A key present with the value null goes on to the
        // type check and is reported as "null is not a number".
        if (!obj.contains(key)) {
            if (required) Fault(p, "missing", "a number from " + Num(lo) + " to " + Num(hi));
            return;
        }
        const Json& v = obj.at(key);
        if (!v.is_number() || !std::isfinite(v.get<double>())) {
            Fault(p, Kind(v) + " is not a number", "a number from " + Num(lo) + " to " + Num(hi));
            return;
        }
        const double d = v.get<double>();
        // Both bounds are allowed values. On a fault `out` is left as it was, so the caller
        // carries on with its default and can still check the remaining fields.
        if (d < lo || d > hi) {
            Fault(p, Num(d) + " is out of range", "a number from " + Num(lo) + " to " + Num(hi));
            return;
        }
        out = static_cast<float>(d);
    }

    // Reads an optional whole number; an absent key leaves `out` alone without a fault. The test
    // is on the value and not on how it is written, so 3.0 is accepted as 3 while 2.5 is refused.
    void Integer(const Json& obj, const std::string& path, const char* key, int& out, int lo,
                 int hi) {
        const std::string p = path + "/" + key;
        if (!obj.contains(key)) return;
        const Json& v = obj.at(key);
        const std::string expected =
            "a whole number from " + std::to_string(lo) + " to " + std::to_string(hi);
        if (!v.is_number() || !std::isfinite(v.get<double>()) ||
            v.get<double>() != std::floor(v.get<double>())) {
            Fault(p, Kind(v) + " is not a whole number", expected);
            return;
        }
        const double d = v.get<double>();
        if (d < lo || d > hi) {
            Fault(p, Num(d) + " is out of range", expected);
            return;
        }
        // The cast comes after the range check because converting a double that does not fit an
        // int is undefined behaviour.
        out = static_cast<int>(d);
    }

    // [x, y, z] inside the street's box.
    void Point(const Json& obj, const std::string& path, const char* key, Vec3& out, const Vec3& lo,
               const Vec3& hi, bool required = true) {
        const std::string p = path + "/" + key;
        const std::string expected = "[x, y, z] with x from " + Num(lo.x) + " to " + Num(hi.x) +
                                     ", y from " + Num(lo.y) + " to " + Num(hi.y) + ", z from " +
                                     Num(lo.z) + " to " + Num(hi.z);
        if (!obj.contains(key)) {
            if (required) Fault(p, "missing", expected);
            return;
        }
        const Json& v = obj.at(key);
        if (!v.is_array() || v.size() != 3) {
            Fault(p,
                  Kind(v) + (v.is_array() ? " of " + std::to_string(v.size()) + " items" : "") +
                      " is not a point",
                  expected);
            return;
        }
        Vec3 r;
        bool good = true;
        // A bad coordinate does not end the loop, so [999999, "a", 5] gets a fault for item 0 and
        // another for item 1 in the same pass.
        for (int i = 0; i < 3; ++i) {
            const Json& c = v.at(static_cast<size_t>(i));
            const std::string cp = p + "/" + std::to_string(i);
            if (!c.is_number() || !std::isfinite(c.get<double>())) {
                Fault(cp, Kind(c) + " is not a number", expected);
                good = false;
                continue;
            }
            const double d = c.get<double>();
            if (d < lo[i] || d > hi[i]) {
                Fault(cp, Num(d) + " is out of range", expected);
                good = false;
                continue;
            }
            r[i] = static_cast<float>(d);
        }
        // Written only when all three coordinates passed, so `out` never holds a mix of new and
        // default values.
        if (good) out = r;
    }

    // A list (possibly absent: empty); each item handed to `item` with its path.
    template <class F>
    void List(const Json& obj, const std::string& path, const char* key, size_t most, F item) {
        if (!obj.contains(key)) return;
        const std::string p = path + "/" + key;
        const Json& v = obj.at(key);
        if (!v.is_array()) {
            Fault(p, Kind(v) + " is not a list", "a list [...]");
            return;
        }
        // A list that is too long gives a single fault and none of its items are visited, which
        // keeps the error list from growing by thousands of entries.
        if (v.size() > most) {
            Fault(p, std::to_string(v.size()) + " items are too many",
                  "at most " + std::to_string(most));
            return;
        }
        // Item paths count from 0, as in "/coins/3" for the fourth coin.
        for (size_t i = 0; i < v.size(); ++i) item(v.at(i), p + "/" + std::to_string(i));
    }

  private:
    std::string file_;
    // Borrowed from the caller, so it must outlive the checker. In ParseLevel it is the errors
    // list of the result being built.
    std::vector<std::string>& errors_;
};

constexpr float kStreetX = StreetShape::kFaceX;
constexpr size_t kMostItems = 4000;

// Reads one side of the street, placing buildings end to end with a running cursor. With rowsFrom
// at -20, a first building without gap or z starts at -20 + 4 = -16; at depth 30 it ends at 14,
// and a following one with gap 6 starts at 20. The list order is therefore the order along the
// street.
void ReadRow(Checker& c, const Json& root, const char* side, float rowsFrom, float finishZ,
             std::vector<BuildingDef>& out) {
    float next = rowsFrom;
    c.List(root, "", side, kMostItems, [&](const Json& b, const std::string& p) {
        if (!c.Object(b, p, {"z", "gap", "width", "depth", "height"})) return;
        BuildingDef def;
        def.side = side[0] == 'l' ? -1 : 1;
        float gap = 4.0f;
        float z = next;
        c.Number(b, p, "gap", gap, 0.0, 400.0);
        z = next + gap;
        // A given z takes the place of the gap. It starts from the position the gap gives, so a z
        // that is refused falls back to that position.
        if (b.contains("z")) {
            float given = z;
            c.Number(b, p, "z", given, -100000.0, 100000.0);
            // Only a given z can overlap, since a gap below 0 is refused. The 0.001 of slack lets
            // a z that touches the previous building pass despite float rounding.
            if (given < next - 1e-3f && b.at("z").is_number())
                c.Fault(p + "/z",
                        Num(given) + " overlaps the building before it, which ends at " + Num(next),
                        "a z of " + Num(next) + " or more");
            z = given;
        }
        c.Number(b, p, "width", def.width, 2.0, 80.0);
        c.Number(b, p, "depth", def.depth, 2.0, 600.0);
        c.Number(b, p, "height", def.height, 10.0, 400.0);
        def.z = z;
        // The cursor moves on even after a fault, so later buildings are still measured against
        // this one.
        next = z + def.depth;
        out.push_back(def);
    });
    (void)finishZ;
}

}  // namespace

// Adds the counts that rows and arcs declare to the single coins: 5 coins, rows of 10 and 8 and an
// arc of 6 give 29.
int LevelData::CoinCount() const {
    int n = static_cast<int>(coins.size());
    for (const CoinRowDef& r : coinRows) n += r.count;
    for (const CoinArcDef& a : coinArcs) n += a.count;
    return n;
}

// Checks the whole text and returns either a level or the faults found. Only a syntax error or a
// root that is not an object ends it early; after other faults it goes on with default values, so
// one bad field can bring further range faults in the fields that depend on it.
LevelRead ParseLevel(const std::string& text, const std::string& file) {
    LevelRead read;
    Checker c(file, read.errors);
    Json root;
    try {
        root = Json::parse(text);
    } catch (const Json::parse_error& e) {
        c.Fault("", std::string("not JSON (") + e.what() + ")", "a JSON object {...}");
        return read;
    }
    if (!c.Object(root, "",
                  {"city", "start", "finish", "danceSpot", "rowsFrom", "left", "right", "coins",
                   "coinRows", "coinArcs", "coilSprings", "flyCapsules", "questionMarks", "hazards",
                   "breakers", "tutorials"}))
        return read;

    LevelData level;
    level.file = file;
    c.Integer(root, "", "city", level.city, 0, 2);
    if (root.contains("start") && c.Object(root.at("start"), "/start", {"z", "y"})) {
        c.Number(root.at("start"), "/start", "z", level.startZ, -10000.0, 10000.0);
        c.Number(root.at("start"), "/start", "y", level.startY, 2.0, 200.0);
    }
    if (!root.contains("finish")) {
        c.Fault("/finish", "missing", "an object {\"z\": ...} giving the finish line");
    } else if (c.Object(root.at("finish"), "/finish", {"z", "height"})) {
        // The range is measured from the start: with startZ 0 the finish must lie from 100 to
        // 20000. The start must be read before this.
        c.Number(root.at("finish"), "/finish", "z", level.finishZ, level.startZ + 100.0,
                 level.startZ + 20000.0, true);
        c.Number(root.at("finish"), "/finish", "height", level.finishHeight, 10.0, 400.0);
    }
    // The default is set before the optional field is read. For a finish at 1000 the spot is at
    // 1012, and a file may move it only between 1002 and 1019.
    level.danceZ = level.finishZ + 12.0f;
    if (root.contains("danceSpot") && c.Object(root.at("danceSpot"), "/danceSpot", {"z"}))
        c.Number(root.at("danceSpot"), "/danceSpot", "z", level.danceZ, level.finishZ + 2.0,
                 level.finishZ + 19.0);

    // Both rows begin 20 units before the start unless the file says otherwise; it may move that
    // point back to at most 500 before the start, but not past it.
    float rowsFrom = level.startZ - 20.0f;
    c.Number(root, "", "rowsFrom", rowsFrom, level.startZ - 500.0, level.startZ);
    ReadRow(c, root, "left", rowsFrom, level.finishZ, level.buildings);
    ReadRow(c, root, "right", rowsFrom, level.finishZ, level.buildings);
    // The paint number comes from the building's place in the joined list, left row first, and
    // from the city: index 2 in city 1 gives 2 * 7 + 3 + 1000003 = 1000020. The same file thus
    // gives the same numbers each time, but adding a building on the left shifts those of the
    // buildings after it, the whole right row included.
    for (size_t i = 0; i < level.buildings.size(); ++i)
        level.buildings[i].paint =
            static_cast<uint32_t>(i) * 7u + 3u + static_cast<uint32_t>(level.city) * 1000003u;

    // Everything placed stands over the street, between the rows' start and a little past
    // the finish.
    const Vec3 lo(-kStreetX, 0.5f, rowsFrom - 100.0f);
    // With the start at 0, the finish at 1000 and the default rowsFrom of -20, z may run from -120
    // to 1100. Breakers and tutorials use only the z of these two corners.
    const Vec3 hi(kStreetX, 400.0f, level.finishZ + 100.0f);
    c.List(root, "", "coins", kMostItems, [&](const Json& v, const std::string& p) {
        if (!c.Object(v, p, {"at"})) return;
        CoinDef d;
        c.Point(v, p, "at", d.at, lo, hi);
        // Added even if the point was refused; that does no harm, because a level with any fault
        // is dropped at the end.
        level.coins.push_back(d);
    });
    c.List(root, "", "coinRows", kMostItems, [&](const Json& v, const std::string& p) {
        if (!c.Object(v, p, {"from", "to", "count"})) return;
        CoinRowDef d;
        c.Point(v, p, "from", d.from, lo, hi);
        c.Point(v, p, "to", d.to, lo, hi);
        c.Integer(v, p, "count", d.count, 1, 100);
        level.coinRows.push_back(d);
    });
    c.List(root, "", "coinArcs", kMostItems, [&](const Json& v, const std::string& p) {
        if (!c.Object(v, p, {"from", "to", "bend", "count"})) return;
        CoinArcDef d;
        c.Point(v, p, "from", d.from, lo, hi);
        c.Point(v, p, "to", d.to, lo, hi);
        c.Number(v, p, "bend", d.bend, -100.0, 100.0);
        c.Integer(v, p, "count", d.count, 2, 100);
        level.coinArcs.push_back(d);
    });
    // Coil springs and fly capsules have the same form, a single point, so one reader serves both
    // lists.
    auto pickups = [&](const char* key, std::vector<PickupDef>& out) {
        c.List(root, "", key, kMostItems, [&](const Json& v, const std::string& p) {
            if (!c.Object(v, p, {"at"})) return;
            PickupDef d;
            c.Point(v, p, "at", d.at, lo, hi);
            out.push_back(d);
        });
    };
    pickups("coilSprings", level.coilSprings);
    pickups("flyCapsules", level.flyCapsules);
    c.List(root, "", "questionMarks", kMostItems, [&](const Json& v, const std::string& p) {
        if (!c.Object(v, p, {"at", "takes"})) return;
        QuestionMarkDef q;
        c.Point(v, p, "at", q.at, lo, hi);
        c.Integer(v, p, "takes", q.takes, 1, 4);
        level.questionMarks.push_back(q);
    });
    c.List(root, "", "hazards", kMostItems, [&](const Json& v, const std::string& p) {
        if (!c.Object(v, p, {"kind", "at", "size", "span", "travel", "period", "phase"})) return;
        HazardDef d;
        const char* kinds = "\"spikeBar\", \"saw\" or \"mine\"";
        if (!v.contains("kind")) {
            c.Fault(p + "/kind", "missing", kinds);
        } else {
            const Json& k = v.at("kind");
            // A kind that is not text becomes an empty string, matches none of the names and ends
            // in the last branch, where the message still shows the original value, as in "5 is no
            // kind of hazard".
            const std::string s = k.is_string() ? k.get<std::string>() : std::string();
            if (s == "spikeBar")
                d.kind = HazardKind::SpikeBar;
            else if (s == "saw")
                d.kind = HazardKind::Saw;
            else if (s == "mine")
                d.kind = HazardKind::Mine;
            else
                c.Fault(p + "/kind", Kind(k) + " is no kind of hazard", kinds);
        }
        c.Point(v, p, "at", d.at, lo, hi);
        c.Number(v, p, "size", d.size, 0.3, 10.0);
        c.Number(v, p, "span", d.span, 1.0, 2.0 * kStreetX);
        // Optional, and bounded by 20 units either way on each axis instead of by the street's box
        // that holds for `at`.
        c.Point(v, p, "travel", d.travel, Vec3(-20.0f), Vec3(20.0f), false);
        c.Number(v, p, "period", d.period, 0.2, 60.0);
        c.Number(v, p, "phase", d.phase, 0.0, 1.0);
        level.hazards.push_back(d);
    });
    c.List(root, "", "breakers", kMostItems, [&](const Json& v, const std::string& p) {
        if (!c.Object(v, p, {"from", "to"})) return;
        BreakerStretchDef d;
        c.Number(v, p, "from", d.fromZ, lo.z, hi.z, true);
        // Keeps a refused `to` from causing a second fault: the stretch then still ends past its
        // start, and the comparison below stays quiet.
        d.toZ = d.fromZ + 30.0f;
        c.Number(v, p, "to", d.toZ, lo.z, hi.z, true);
        if (v.contains("from") && v.contains("to") && d.toZ <= d.fromZ)
            c.Fault(p + "/to", Num(d.toZ) + " is not past from (" + Num(d.fromZ) + ")",
                    "a z greater than from");
        level.breakers.push_back(d);
    });
    c.List(root, "", "tutorials", kMostItems, [&](const Json& v, const std::string& p) {
        if (!c.Object(v, p, {"z"})) return;
        TutorialMarkerDef d;
        c.Number(v, p, "z", d.z, lo.z, hi.z, true);
        level.tutorials.push_back(d);
    });

    // The one place where the level is handed over. Callers can rely on a level that is present
    // having passed every check above.
    if (read.errors.empty()) read.level = std::move(level);
    return read;
}

// Reads the whole file and parses it, using the path as the file's name in messages. A file that
// cannot be opened comes back as an ordinary fault, and an empty one as "not JSON", so callers
// have one kind of failure to handle.
LevelRead ReadLevelFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        LevelRead read;
        read.errors.push_back(path + ": cannot be opened; expected a level file there");
        return read;
    }
    std::ostringstream text;
    text << in.rdbuf();
    return ParseLevel(text.str(), path);
}

// Looks for assets/levels next to the running program, so that the levels are found whatever the
// current directory is; a program at /opt/sky/game gives /opt/sky/assets/levels. The error_code
// overloads keep a failed lookup from throwing. The fallback is relative to the current directory
// and is returned without checking that it exists.
std::string DefaultLevelDirectory() {
    std::error_code ec;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec && exe.has_parent_path()) {
        const std::filesystem::path beside = exe.parent_path() / "assets" / "levels";
        if (std::filesystem::is_directory(beside, ec)) return beside.string();
    }
    return "assets/levels";
}

// The index is padded to two digits: 3 gives level03.json and 12 gives level12.json.
std::string LevelFilePath(const std::string& dir, int index) {
    char name[32];
    std::snprintf(name, sizeof name, "level%02d.json", index);
    return (std::filesystem::path(dir) / name).string();
}

namespace {

// Creates the skeleton that built levels and placeholders share. The order of creation is a
// contract: BuildLevel fetches Start, Builds, Takes, Finish and Obstacles as children 0 to 4, so a
// new child belongs at the end.
GameObject& LevelShell(Engine& engine, GameObject& levels, const std::string& name, float startZ,
                       float startY, float finishZ) {
    GameObject& level = engine.CreateObject(name, &levels);
    GameObject& start = engine.CreateObject("Start", &level);
    engine.CreateObject("Born", &start).transform.SetPosition(Vec3(0.0f, startY, startZ));
    engine.CreateObject("Builds", &level);
    engine.CreateObject("Takes", &level);
    engine.CreateObject("Finish", &level).transform.SetPosition(Vec3(0.0f, 0.0f, finishZ));
    engine.CreateObject("Obstacles", &level);
    return level;
}

}  // namespace

// Adds an empty, inactive level that takes up one place among the children of `levels`. Since
// BuildLevel numbers by child count, five placeholders put in first make the next built level
// "Level5".
GameObject& BuildLevelPlaceholder(Engine& engine, GameObject& levels, int index) {
    GameObject& level =
        LevelShell(engine, levels, "Level" + std::to_string(index), 0.0f, 22.0f, 1000.0f);
    level.SetActive(false);
    return level;
}

GameObject& BuildLevel(Engine& engine, GameObject& levels, const LevelData& data, bool dressed) {
    // Must be taken before LevelShell adds the new child, so that the first level is Level0.
    const int index = levels.childCount();
    GameObject& level = LevelShell(engine, levels, "Level" + std::to_string(index), data.startZ,
                                   data.startY, data.finishZ);
    GameObject& start = *level.GetChild(0);
    GameObject& builds = *level.GetChild(1);
    GameObject& takes = *level.GetChild(2);
    GameObject& finish = *level.GetChild(3);
    GameObject& obstacles = *level.GetChild(4);

    AddStartLedge(engine, &start, {Vec3(0.0f, data.startY, data.startZ), dressed});

    // Copied because `data` is const and `dressed` is a choice of this build; the parser accepts
    // no such field from a file.
    for (BuildingDef def : data.buildings) {
        def.dressed = dressed;
        AddBuilding(engine, &builds, def);
    }
    for (CoinDef d : data.coins) AddCoin(engine, &takes, {d.at, dressed});
    for (CoinRowDef d : data.coinRows) {
        d.dressed = dressed;
        AddCoinRow(engine, &takes, d);
    }
    for (CoinArcDef d : data.coinArcs) {
        d.dressed = dressed;
        AddCoinArc(engine, &takes, d);
    }
    for (PickupDef d : data.coilSprings) AddCoilSpring(engine, &takes, {d.at, dressed});
    for (PickupDef d : data.flyCapsules) AddFlyCapsule(engine, &takes, {d.at, dressed});
    for (const QuestionMarkDef& q : data.questionMarks)
        AddQuestionMark(engine, &takes, {q.at, q.takes, dressed});
    for (HazardDef d : data.hazards) {
        d.dressed = dressed;
        AddHazard(engine, &obstacles, d);
    }
    // Breaker stretches and tutorial markers go under Obstacles together with the hazards.
    for (BreakerStretchDef d : data.breakers) {
        d.dressed = dressed;
        AddBreakerStretch(engine, &obstacles, d);
    }
    for (TutorialMarkerDef d : data.tutorials) {
        d.dressed = dressed;
        AddTutorialMarker(engine, &obstacles, d);
    }
    AddFinishLine(engine, &finish, {data.finishZ, data.finishHeight, dressed});
    // danceZ has a value even when the file names no dance spot, as the parser derives it from the
    // finish line.
    AddDanceSpot(engine, &finish, {data.danceZ, 200.0f, 4.0f, dressed});
    return level;
}

}  // namespace sky
