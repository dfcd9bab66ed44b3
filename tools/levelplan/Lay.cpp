#include "Lay.h"

#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "CoinLine.h"
#include "LevelCheck.h"

namespace sky::levelplan {

namespace {

namespace lc = levelcheck;
using Json = nlohmann::ordered_json;

// What one play tells the layer. Plays run in a child process each (the game keeps one game
// manager per process); this travels back as text.
struct Run {
    std::string outcome = "error";
    int failures = 0, coinsTaken = 0, coinsInLevel = 0;
    double finishTime = -1.0;
    std::vector<Vec3> path;  // the last life
    std::vector<lc::ThrowRecord> throws;
    std::vector<Vec3> marks;  // question marks taken
    bool Clean() const { return outcome == "finished" && failures == 0; }
};

void Put(std::ostringstream& o, const Vec3& v) {
    o << v.x << ' ' << v.y << ' ' << v.z << ' ';
}
Vec3 Get(std::istringstream& i) {
    Vec3 v;
    i >> v.x >> v.y >> v.z;
    return v;
}

std::string Encode(const lc::PlayResult& r) {
    std::ostringstream o;
    o.precision(9);
    o << r.outcome << ' ' << r.failures << ' ' << r.coinsTaken << ' ' << r.coinsInLevel << ' '
      << r.finishTime << ' ';
    const std::vector<Vec3> none;
    const std::vector<Vec3>& path = r.path.lives.empty() ? none : r.path.lives.back();
    o << path.size() << ' ';
    for (const Vec3& p : path) Put(o, p);
    o << r.played.size() << ' ';
    for (const lc::ThrowRecord& t : r.played)
        o << t.time << ' ' << t.z << ' ' << t.plain << ' ' << t.played << ' ';
    o << r.questionMarksTaken.size() << ' ';
    for (const Vec3& m : r.questionMarksTaken) Put(o, m);
    return o.str();
}

Run Decode(const std::string& text) {
    Run r;
    std::istringstream i(text);
    size_t n = 0;
    i >> r.outcome >> r.failures >> r.coinsTaken >> r.coinsInLevel >> r.finishTime >> n;
    for (size_t k = 0; k < n && i; ++k) r.path.push_back(Get(i));
    i >> n;
    for (size_t k = 0; k < n && i; ++k) {
        lc::ThrowRecord t;
        i >> t.time >> t.z >> t.plain >> t.played;
        r.throws.push_back(t);
    }
    i >> n;
    for (size_t k = 0; k < n && i; ++k) r.marks.push_back(Get(i));
    if (!i) r.outcome = "error";
    return r;
}

Run PlayApart(const lc::PlayOptions& po) {
    int fds[2];
    if (pipe(fds) != 0) return {};
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid < 0) {
        close(fds[0]);
        close(fds[1]);
        return {};
    }
    if (pid == 0) {
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        close(fds[0]);
        if (FILE* null = std::freopen("/dev/null", "w", stderr)) (void)null;
        const std::string text = Encode(lc::Play(po));
        size_t done = 0;
        while (done < text.size()) {
            const ssize_t w = write(fds[1], text.data() + done, text.size() - done);
            if (w <= 0) break;
            done += static_cast<size_t>(w);
        }
        _exit(0);
    }
    close(fds[1]);
    std::string text;
    char buf[4096];
    ssize_t n;
    while ((n = read(fds[0], buf, sizeof buf)) > 0) text.append(buf, static_cast<size_t>(n));
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return {};
    return Decode(text);
}

double Tenth(float v) {
    return std::round(static_cast<double>(v) * 10.0) / 10.0;
}
Json Point(const Vec3& v) {
    return Json::array({Tenth(v.x), Tenth(v.y), Tenth(v.z)});
}

void PutCoins(Json& doc, const LaidCoins& laid) {
    Json arcs = Json::array(), rows = Json::array(), coins = Json::array();
    for (const CoinArcDef& a : laid.arcs)
        arcs.push_back({{"from", Point(a.from)},
                        {"to", Point(a.to)},
                        {"bend", Tenth(a.bend)},
                        {"count", a.count}});
    for (const CoinRowDef& r : laid.rows)
        rows.push_back({{"from", Point(r.from)}, {"to", Point(r.to)}, {"count", r.count}});
    for (const CoinDef& c : laid.coins) coins.push_back({{"at", Point(c.at)}});
    doc.erase("coins");
    doc.erase("coinRows");
    doc.erase("coinArcs");
    // Where the drafts had them: after the buildings.
    Json out = Json::object();
    for (auto it = doc.begin(); it != doc.end(); ++it) {
        out[it.key()] = it.value();
        if (it.key() == "right") {
            out["coinArcs"] = arcs;
            out["coinRows"] = rows;
            if (!coins.empty()) out["coins"] = coins;
        }
    }
    if (!out.contains("coinArcs")) {
        out["coinArcs"] = arcs;
        out["coinRows"] = rows;
        if (!coins.empty()) out["coins"] = coins;
    }
    doc = out;
}

bool WriteText(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
    return static_cast<bool>(out);
}

class Layer {
  public:
    Layer(std::string work, int index) : work_(std::move(work)), index_(index) {}

    // Plays `doc` (the searching player, police), with `holdAt` in place of the player's
    // holds, for at most `seconds` of game time.
    Run Play(const Json& doc, const std::map<int, int>& holdAt = {}, double jumpAt = -1.0,
             double seconds = 300.0) {
        if (!WriteText(LevelFilePath(work_, index_), doc.dump(1) + "\n")) return {};
        lc::PlayOptions po;
        po.levelsDir = work_;
        po.level = index_;
        po.character = 0;
        po.search.mode = lc::SearchMode::Quick;
        po.holdAt = holdAt;
        po.jumpAt = jumpAt;
        po.mostSeconds = seconds;
        return PlayApart(po);
    }
    // The game's own player with no search, as `skyswing --autoplay` plays from an empty save.
    Run PlayPlain(const Json& doc) {
        if (!WriteText(LevelFilePath(work_, index_), doc.dump(1) + "\n")) return {};
        lc::PlayOptions po;
        po.levelsDir = work_;
        po.level = index_;
        return PlayApart(po);
    }

  private:
    std::string work_;
    int index_;
};

// A detour tried for a question mark: another hold at a throw, or a jump.
struct Detour {
    int throwAt = 0;
    int hold = -1;         // none when it is a jump
    double jumpAt = -1.0;  // game time of the jump
    Vec3 at{0.0f};
    float off = 0.0f;
};

std::map<int, int> HoldsOf(const Detour& d) {
    return d.hold >= 0 ? std::map<int, int>{{d.throwAt, d.hold}} : std::map<int, int>{};
}

// The throws of the line that may lead to something at z: up to five, from 90 before it to
// 10 past, the nearest to 30 before it first.
std::vector<size_t> ThrowsBefore(const Run& line, float z) {
    std::vector<size_t> near;
    for (size_t k = 0; k < line.throws.size(); ++k)
        if (line.throws[k].z > z - 90.0f && line.throws[k].z < z + 10.0f) near.push_back(k);
    std::sort(near.begin(), near.end(), [&](size_t a, size_t b) {
        return std::abs(line.throws[a].z - (z - 30.0f)) < std::abs(line.throws[b].z - (z - 30.0f));
    });
    if (near.size() > 5) near.resize(5);
    return near;
}

// The detours tried at throw k: touches of the jump button a little after it (`jumps`), or
// every other hold. Jumps take the spider further off the line than a hold does.
std::vector<Detour> DetoursAt(const Run& line, size_t k, bool jumps) {
    std::vector<Detour> out;
    const lc::ThrowRecord& t = line.throws[k];
    if (jumps) {
        for (double after : {0.3, 0.55, 0.8, 1.05, 1.3}) {
            const double when = t.time + after;
            // A person's touches come at least 150 ms apart.
            const bool spaced = std::none_of(
                line.throws.begin(), line.throws.end(),
                [&](const lc::ThrowRecord& o) { return std::abs(o.time - when) < 0.15; });
            if (spaced) out.push_back({static_cast<int>(k), -1, when});
        }
    } else {
        for (int hold = 3; hold <= 12; ++hold)
            if (hold != t.played) out.push_back({static_cast<int>(k), hold, -1.0});
    }
    return out;
}

bool Near(const Vec3& a, const Vec3& b) {
    return glm::length(a - b) < 0.3f;
}

bool Taken(const Run& r, const Vec3& mark) {
    return std::any_of(r.marks.begin(), r.marks.end(),
                       [&](const Vec3& m) { return Near(m, mark); });
}

// The two paths keep together past z.
bool Same(const std::vector<Vec3>& a, const std::vector<Vec3>& b, float z) {
    for (const Vec3& p : a)
        if (p.z > z)
            if (const auto q = PathAt(b, p.z); q && glm::length(*q - p) > 0.1f) return false;
    return true;
}

// A level file as the game reads it and as JSON text to rewrite, with a folder of its own
// to play changed copies in (removed with it).
struct Opened {
    LevelData level;
    Json doc;
    std::string work;
    Opened() = default;
    Opened(const Opened&) = delete;
    Opened& operator=(const Opened&) = delete;
    ~Opened() {
        std::error_code ec;
        if (!work.empty()) std::filesystem::remove_all(work, ec);
    }
};

bool Open(const std::string& file, int index, Opened& out) {
    const LevelRead read = ReadLevelFile(file);
    if (!read.level) {
        for (const std::string& e : read.errors) std::printf("%s\n", e.c_str());
        return false;
    }
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    try {
        out.doc = Json::parse(text.str());
    } catch (const std::exception& e) {
        std::printf("%s: %s\n", file.c_str(), e.what());
        return false;
    }
    out.level = *read.level;
    char pattern[] = "/tmp/levellay-XXXXXX";
    const char* made = mkdtemp(pattern);
    if (!made) {
        std::printf("level%02d: cannot make a folder in /tmp\n", index);
        return false;
    }
    out.work = made;
    return true;
}

}  // namespace

bool LayLevel(const std::string& dir, int index) {
    const std::string file = sky::LevelFilePath(dir, index);
    Opened opened;
    if (!Open(file, index, opened)) return false;
    Json& doc = opened.doc;
    const LevelData& level = opened.level;
    Layer layer(opened.work, index);

    // The question marks wait until the coins are laid: off the line, they do not change it.
    const Json marks = doc.contains("questionMarks") ? doc["questionMarks"] : Json::array();
    doc["questionMarks"] = Json::array();
    Run run = layer.Play(doc);
    const int takenBefore = run.coinsTaken, coinsBefore = run.coinsInLevel;
    if (!run.Clean()) {
        std::printf("level%02d: the searching player did not finish it cleanly (%s, %d falls)\n",
                    index, run.outcome.c_str(), run.failures);
        return false;
    }
    // Coins change the run a little (the first one shows its tip, and each takes its own
    // moment): lay, play, and lay again from the new run until the line takes every coin.
    // A layout whose run falls or loses the race is not kept; the stretches are then moved a
    // little along the street and the laying starts again from the first run.
    const Run first = run;
    LaidCoins laid;
    Json best;
    int bestTaken = -1;
    bool bestPlain = false;  // the game's own player, with no search, finishes it too
    for (int attempt = 0;
         attempt < 6 && (bestTaken < 0 || run.coinsTaken < run.coinsInLevel || !bestPlain);
         ++attempt) {
        LayOptions options;
        // The later cities' streets come in shorter swings: their stretches of coins closer.
        options.every = 80.0f - 10.0f * static_cast<float>(std::min(level.city, 1));
        options.startClear += 13.0f * static_cast<float>(attempt);
        Run from = first;
        for (int round = 0; round < 4; ++round) {
            const LaidCoins tried = LayCoins(level, from.path, options);
            Json with = doc;
            PutCoins(with, tried);
            const Run next = layer.Play(with);
            if (!next.Clean()) {
                std::printf(
                    "level%02d: with the coins laid the player did not finish cleanly "
                    "(%s, %d falls): laid anew\n",
                    index, next.outcome.c_str(), next.failures);
                break;
            }
            const bool plain = layer.PlayPlain(with).outcome == "finished";
            // Kept: one the plain player finishes before one it does not, then the best share
            // of the coins taken.
            const bool better =
                bestTaken < 0 || (plain && !bestPlain) ||
                (plain == bestPlain && next.coinsTaken * static_cast<long>(run.coinsInLevel) >
                                           static_cast<long>(bestTaken) * next.coinsInLevel);
            if (better) {
                bestTaken = next.coinsTaken;
                bestPlain = plain;
                best = with;
                laid = tried;
                run = next;
            }
            if (next.coinsTaken == next.coinsInLevel) break;
            from = next;
        }
    }
    if (bestTaken >= 0 && !bestPlain)
        std::printf(
            "level%02d: the game's own player with no search does not finish it with "
            "any layout tried\n",
            index);
    if (bestTaken < 0) {
        std::printf("level%02d: no layout of coins let the player finish cleanly\n", index);
        return false;
    }
    doc = best;
    std::printf("level%02d: coins taken %d of %d before, %d of %d laid on the line\n", index,
                takenBefore, coinsBefore, run.coinsTaken, run.coinsInLevel);

    // Question marks: as many as the level had, each near where one stood, on a detour.
    const Run main = run;
    const bool trace = std::getenv("SKY_LAY_TRACE") != nullptr;
    const std::vector<Vec3> coins = CoinPositions(laid);
    Json placed = Json::array();
    for (const Json& mark : marks) {
        const float target = mark["at"][2].get<float>();
        std::optional<Detour> chosen;
        for (size_t k : ThrowsBefore(main, target)) {
            const lc::ThrowRecord& t = main.throws[k];
            for (int pass = 0; pass < 2 && !chosen; ++pass) {
                // Each detour played on for a while: where its path leaves the line.
                std::vector<Detour> found;
                for (Detour d : DetoursAt(main, k, pass == 0)) {
                    const double from = d.hold >= 0 ? t.time : d.jumpAt;
                    const Run alt = layer.Play(doc, HoldsOf(d), d.jumpAt, from + 4.5);
                    if (alt.failures > 0 || alt.path.size() < 2) continue;
                    // A throw whose strand never fixed: its hold changes nothing.
                    if (d.hold >= 0 && Same(alt.path, main.path, t.z)) break;
                    const auto at =
                        DetourPoint(level, main.path, alt.path, t.z + 5.0f, t.z + 70.0f, coins);
                    if (trace)
                        std::fprintf(
                            stderr, "throw %zu z %.0f %s %d: %s\n", k, static_cast<double>(t.z),
                            d.hold >= 0 ? "hold" : "jump at",
                            d.hold >= 0 ? d.hold : static_cast<int>((d.jumpAt - t.time) * 60),
                            at ? "a detour" : "none");
                    if (!at) continue;
                    d.at = at->at;
                    d.off = at->off;
                    found.push_back(d);
                }
                const DetourOptions wanted;
                std::sort(found.begin(), found.end(), [&](const Detour& a, const Detour& b) {
                    return std::abs(a.off - wanted.wanted) < std::abs(b.off - wanted.wanted);
                });
                for (const Detour& d : found) {
                    Json q = mark;
                    q["at"] = Point(d.at);
                    Json with = doc;
                    with["questionMarks"] = placed;
                    with["questionMarks"].push_back(q);
                    // The detour takes it and the level finishes from there; the line passes.
                    const Run detour = layer.Play(with, HoldsOf(d), d.jumpAt);
                    const bool taken = detour.Clean() && Taken(detour, d.at);
                    const Run line = taken ? layer.Play(with) : Run{};
                    // (and the plain player, where it finished, still does)
                    const bool passed = line.Clean() && !Taken(line, d.at) &&
                                        (!bestPlain || layer.PlayPlain(with).outcome == "finished");
                    if (trace)
                        std::fprintf(stderr,
                                     "  at (%.1f, %.1f, %.1f), off %.1f: detour %s, line %s\n",
                                     static_cast<double>(d.at.x), static_cast<double>(d.at.y),
                                     static_cast<double>(d.at.z), static_cast<double>(d.off),
                                     taken ? "takes it and finishes" : "does not",
                                     passed ? "passes it" : "does not");
                    if (!taken || !passed) continue;
                    placed.push_back(q);
                    doc["questionMarks"] = placed;
                    chosen = d;
                    break;
                }
            }
            if (chosen) break;
        }
        if (!chosen) {
            std::printf("level%02d: no detour found near z %.0f: that question mark is left out\n",
                        index, static_cast<double>(target));
            continue;
        }
        const lc::ThrowRecord& t = main.throws[static_cast<size_t>(chosen->throwAt)];
        char how[64];
        if (chosen->hold >= 0)
            std::snprintf(how, sizeof how, "hold %d instead of %d", chosen->hold, t.played);
        else
            std::snprintf(how, sizeof how, "a jump %.2f s after", chosen->jumpAt - t.time);
        std::printf(
            "level%02d: question mark at (%.1f, %.1f, %.1f), %.1f off the line: %s at "
            "throw %d (z %.0f) takes it\n",
            index, static_cast<double>(chosen->at.x), static_cast<double>(chosen->at.y),
            static_cast<double>(chosen->at.z), static_cast<double>(chosen->off), how,
            chosen->throwAt, static_cast<double>(t.z));
    }
    doc["questionMarks"] = placed;
    // The whole level once more as it is written: the line takes no question mark.
    const Run final = layer.Play(doc);
    if (!final.Clean() || !final.marks.empty()) {
        std::printf("level%02d: the line as laid does not finish cleanly past its question marks\n",
                    index);
        return false;
    }
    if (!WriteText(file, doc.dump(1) + "\n")) {
        std::printf("level%02d: cannot write %s\n", index, file.c_str());
        return false;
    }
    const Run plain = layer.PlayPlain(doc);
    std::printf(
        "level%02d: wrote %s: %d coins, the line takes %d; %zu question marks; the "
        "game's own player with no search: %s, %d of the coins\n",
        index, file.c_str(), final.coinsInLevel, final.coinsTaken, placed.size(),
        plain.outcome.c_str(), plain.coinsTaken);
    return true;
}

bool CheckMarks(const std::string& dir, int index) {
    Opened opened;
    if (!Open(sky::LevelFilePath(dir, index), index, opened)) return false;
    Layer layer(opened.work, index);
    const Run line = layer.Play(opened.doc);
    if (!line.Clean()) {
        std::printf("level%02d: the searching player does not finish it cleanly (%s, %d falls)\n",
                    index, line.outcome.c_str(), line.failures);
        return false;
    }
    bool good = true;
    for (const QuestionMarkDef& q : opened.level.questionMarks) {
        char name[80];
        std::snprintf(name, sizeof name, "level%02d: question mark at (%g, %g, %g)", index,
                      static_cast<double>(q.at.x), static_cast<double>(q.at.y),
                      static_cast<double>(q.at.z));
        if (Taken(line, q.at)) {
            std::printf("%s: on the line (the line takes it), not a detour\n", name);
            good = false;
            continue;
        }
        std::optional<Detour> found;
        for (size_t k : ThrowsBefore(line, q.at.z)) {
            for (int pass = 0; pass < 2 && !found; ++pass)
                for (const Detour& d : DetoursAt(line, k, pass == 0)) {
                    // Played a little past the mark first; to the finish when it takes it.
                    const double from = d.hold >= 0 ? line.throws[k].time : d.jumpAt;
                    const Run near = layer.Play(opened.doc, HoldsOf(d), d.jumpAt, from + 6.0);
                    if (near.failures > 0 || !Taken(near, q.at)) continue;
                    const Run whole = layer.Play(opened.doc, HoldsOf(d), d.jumpAt);
                    if (!whole.Clean() || !Taken(whole, q.at)) continue;
                    found = d;
                    break;
                }
            if (found) break;
        }
        if (!found) {
            std::printf(
                "%s: no jump or other hold at the throws before it takes it and still "
                "finishes\n",
                name);
            good = false;
            continue;
        }
        const lc::ThrowRecord& t = line.throws[static_cast<size_t>(found->throwAt)];
        if (found->hold >= 0)
            std::printf("%s: ok, hold %d instead of %d at throw %d (z %.0f) takes it\n", name,
                        found->hold, t.played, found->throwAt, static_cast<double>(t.z));
        else
            std::printf("%s: ok, a jump %.2f s after throw %d (z %.0f) takes it\n", name,
                        found->jumpAt - t.time, found->throwAt, static_cast<double>(t.z));
    }
    return good;
}

}  // namespace sky::levelplan
