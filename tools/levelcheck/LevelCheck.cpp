/*
 * Measures a level's layout against limits and, separately, drives the assembled game through one
 * level frame by frame to collect a PlayResult. The layout check is plain interval arithmetic on
 * street stretches and needs no engine. The play has a fixed order: make a data folder, start the
 * scene, adjust the objects found in it, run frames while sampling positions, then read the
 * recorders before the engine goes away. A failure to start is returned as the outcome "error"
 * with its text.
 */
#include "LevelCheck.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <system_error>
#include <utility>

#include "ai/AISpider.h"
#include "core/GameManager.h"
#include "dev/AutoPlay.h"
#include "dev/RivalRecorder.h"
#include "hud/Hud.h"
#include "hud/TutorialSc.h"
#include "level/PlayManager.h"
#include "level/QuesMark.h"
#include "platform/app/Options.h"
#include "platform/engine/Engine.h"
#include "platform/ui/UiLayout.h"
#include "platform/ui/UiSystem.h"
#include "player/Spider.h"
#include "player/WebStrand.h"
#include "scenes/Program.h"
#include "scenes/SceneIndex.h"

namespace sky::levelcheck {

namespace {

// Six significant digits with no trailing zeros, so messages read 45 and 12.5, not 45.000000.
std::string Num(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", v);
    return buf;
}

// Pads to two digits: 7 gives "level07" and 12 gives "level12".
std::string LevelName(int index) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "level%02d", index);
    return buf;
}

// Adds where `body` stands to `track`, starting a new life when the body is another one.
template <class T>
void Sample(Track& track, Ref<T>& last, T* body) {
    // With no body nothing is added, and the current life stays open until a different body turns
    // up.
    if (!body) return;
    // The test for an empty track makes sure the first sample opens a life, so that back() below
    // has one to return.
    if (body != last.get() || track.lives.empty()) {
        last = body;
        track.lives.emplace_back();
    }
    track.lives.back().push_back(body->transform().position());
}

}  // namespace

// Sweeps the spans by their start, with `reached` as the end of what is covered so far. Spans {10,
// 20} and {15, 40} in 0 to 50 give {0, 10}; the second starts before 20, so it opens nothing and
// moves `reached` to 40; the tail adds {40, 50}. The list is taken by value, so the sort leaves
// the caller's order alone.
std::vector<Span> Uncovered(std::vector<Span> spans, float from, float to) {
    std::sort(spans.begin(), spans.end(), [](const Span& a, const Span& b) { return a.z0 < b.z0; });
    std::vector<Span> open;
    float reached = from;
    for (const Span& s : spans) {
        // The comparison is strict, so spans that just touch leave no empty stretch between them.
        // A span starting past `to` is cut back to it.
        if (s.z0 > reached && reached < to) open.push_back({reached, std::min(s.z0, to)});
        // A span can lie inside an earlier one; the maximum keeps {5, 10} after {0, 30} from
        // pulling `reached` back to 10.
        reached = std::max(reached, s.z1);
    }
    if (reached < to) open.push_back({reached, to});
    return open;
}

int CityOf(int level) {
    return level < 9 ? 0 : level < 23 ? 1 : 2;
}

// Goes through all the rules even after a fault, so one call reports everything that is wrong; an
// empty list means that the level keeps them all. One piece can appear more than once.
std::vector<std::string> CheckRules(const LevelData& level, int index, const Rules& rules) {
    std::vector<std::string> faults;
    const std::string name = LevelName(index);
    auto fault = [&](const std::string& piece, const std::string& what) {
        faults.push_back(name + ": " + piece + ": " + what);
    };

    if (level.city != CityOf(index))
        fault("city", "is " + std::to_string(level.city) + ", but level " + std::to_string(index) +
                          " is in city " + std::to_string(CityOf(index)));
    // Written as the negation of the good order, so equal positions are a fault too, and so is a
    // NaN, with which the comparisons are false.
    if (!(level.startZ < level.finishZ && level.finishZ < level.danceZ))
        fault("finish", "the start (z " + Num(level.startZ) + "), the finish line (z " +
                            Num(level.finishZ) + ") and the dance spot (z " + Num(level.danceZ) +
                            ") are not in that order");

    // Ceilings: every stretch of street from the start to the finish lies under a building
    // of one side or the other, high enough for a throw from the line; where neither side
    // has one, or a breaker stretch cuts the strands, the swing's momentum carries a short
    // way and a flight (a fly capsule shortly before) a long way.
    std::vector<Span> held;
    for (size_t i = 0; i < level.buildings.size(); ++i) {
        const BuildingDef& b = level.buildings[i];
        const std::string piece =
            std::string(b.side < 0 ? "left" : "right") + " building at z " + Num(b.z);
        // A low roof is a fault only where it overlaps the street between start and finish, and it
        // is then left out of `held`, so the street under it counts as open and may bring a second
        // fault. A low building wholly outside that street goes into `held` without effect,
        // because Uncovered cuts to the range.
        if (b.height < rules.lowestCeiling && b.z + b.depth > level.startZ && b.z < level.finishZ)
            fault(piece, "its roof at " + Num(b.height) + " is lower than a throw reaches (" +
                             Num(rules.lowestCeiling) + ")");
        else
            held.push_back({b.z, b.z + b.depth});
    }
    std::vector<Span> free = Uncovered(held, level.startZ, level.finishZ);
    // Added even where a building stands above, since a roof is no use where strands are cut.
    for (const BreakerStretchDef& br : level.breakers) free.push_back({br.fromZ, br.toZ});
    // Stretches that touch count as one.
    std::vector<Span> merged = Uncovered(free, level.startZ, level.finishZ);   // held parts
    // Taking the complement twice joins touching and overlapping stretches. With a street from 0
    // to 300, a gap {100, 130} and a breaker {130, 160} leave {0, 100} and {160, 300} held, and
    // the second pass returns {100, 160}. That is 60 units and over the limit of 45, though each
    // part of 30 would have passed alone.
    std::vector<Span> loose = Uncovered(merged, level.startZ, level.finishZ);  // free parts
    for (const Span& s : loose) {
        const float length = s.z1 - s.z0;
        if (length <= rules.longestOpen) continue;
        // The capsule must stand strictly before the stretch and within reach of its start: for a
        // stretch from z 500 and a reach of 200, between 300 and 500. One inside the stretch does
        // not count.
        bool capsule = false;
        for (const PickupDef& c : level.flyCapsules)
            capsule |= c.at.z < s.z0 && c.at.z > s.z0 - rules.capsuleReach;
        if (!capsule)
            fault("street from z " + Num(s.z0) + " to " + Num(s.z1),
                  Num(length) +
                      " units with no ceiling to hold (no building, or a breaker "
                      "stretch) and no fly capsule before it; at most " +
                      Num(rules.longestOpen));
    }
    if (level.buildings.empty()) fault("buildings", "there are none");

    // The distance is signed, so a hazard behind the start is reported as well.
    for (const HazardDef& h : level.hazards)
        if (h.at.z - level.startZ < rules.firstSwings)
            fault("hazard at z " + Num(h.at.z), "is within the first swings (closer than " +
                                                    Num(rules.firstSwings) + " to the start)");

    // Pickups stand inside the street: between the building faces, above the road.
    const float most = StreetShape::kFaceX - rules.pickupClearance;
    // Tests one point against the box of the street. The absolute value covers both sides at once,
    // and "above the road" means a height of at least 1.
    auto inside = [&](const char* kind, const Vec3& at) {
        if (std::abs(at.x) > most || at.y < 1.0f || at.z < level.startZ || at.z > level.finishZ)
            fault(
                std::string(kind) + " at (" + Num(at.x) + ", " + Num(at.y) + ", " + Num(at.z) + ")",
                "is outside the street (x within " + Num(most) +
                    ", above the road, between the start and the finish)");
    };
    for (const CoinDef& c : level.coins) inside("coin", c.at);
    // A row is straight and the allowed space is a box, so two good ends mean that the coins
    // between them are good too. The arcs below bend, which is why their coins are tested one by
    // one.
    for (const CoinRowDef& r : level.coinRows) {
        inside("coin row from", r.from);
        inside("coin row to", r.to);
    }
    for (const CoinArcDef& a : level.coinArcs)
        for (int i = 0; i < a.count; ++i) inside("coin of an arc", CoinArcPoint(a, i));
    for (const PickupDef& p : level.coilSprings) inside("coil spring", p.at);
    for (const PickupDef& p : level.flyCapsules) inside("fly capsule", p.at);
    for (const QuestionMarkDef& q : level.questionMarks) inside("question mark", q.at);
    return faults;
}

PlayResult Play(const PlayOptions& po) {
    PlayResult r;
    // A data folder of its own, emptied afterwards: the run saves its progress there and
    // starts from none.
    std::error_code ec;
    // mkdtemp writes the chosen name over the X's, so this must be an array of its own and not a
    // pointer to a literal; `made` then points into it.
    char pattern[] = "/tmp/levelcheck-XXXXXX";
    const char* made = mkdtemp(pattern);
    if (!made) {
        r.outcome = "error";
        r.error = "cannot make a data folder in /tmp";
        return r;
    }
    const std::string dataDir = made;
    {
        // The block around the engine ends before the folder is removed, so the engine is
        // destroyed while its data folder still exists.
        Options options;
        options.headless = true;
        options.seed = po.seed;
        options.dataDir = dataDir;
        options.scene = kStoryScene;
        options.level = po.level;
        options.levelsDir = po.levelsDir;
        options.autoplay = true;
        // The order matters: the game is assembled into the engine, then the first scene is
        // started, and only after that are there scene objects to find.
        Engine engine(options.seed);
        AssembleGame(engine, RunMode::Headless, options);
        std::string error;
        if (!StartFirstScene(engine, options, error)) {
            r.outcome = "error";
            r.error = error;
        } else {
            // This and the settings below are made between the start of the scene and the first
            // RunFrame, so that the first frame already runs with them.
            if (GameManager* gm = GameManager::manager.get()) gm->selectedChar = po.character;
            if (po.noRival)
                if (PlayManager* pm = engine.FindObjectOfType<PlayManager>())
                    pm->aiSpiderPrefab = nullptr;
            AutoPlay* player = engine.FindObjectOfType<AutoPlay>();
            StoryRecorder* rec = engine.FindObjectOfType<StoryRecorder>();
            if (player) player->mode = po.passive ? AutoPlay::Mode::Passive : AutoPlay::Mode::Play;
            // Stays empty for a passive player, without a search mode, or when the scene has no
            // player or recorder; the later uses test it for that reason.
            std::optional<Searcher> search;
            if (player && rec && !po.passive && po.search.mode != SearchMode::None)
                search.emplace(engine, *player, *rec, po.search);
            // Every throw is noted, and a detour asked for replaces the hold chosen.
            if (player && !po.passive) {
                // Wraps the chooser found here, if there is one, instead of dropping it, so this
                // comes after the searcher is set up. The new one holds references to `r` and
                // `po`, which outlive the engine.
                auto chooser = player->holdChooser;
                player->holdChooser = [&r, &engine, &po, chooser](int plain) {
                    ThrowRecord t;
                    t.time = engine.time.time;
                    if (PlayManager* pm = engine.FindObjectOfType<PlayManager>())
                        if (Spider* sp = pm->spider.get()) t.z = sp->transform().position().z;
                    t.plain = plain;
                    // The wrapped chooser is asked even when a detour replaces its answer below,
                    // so it still sees each throw.
                    t.played = chooser ? chooser(plain) : plain;
                    // The number of throws noted so far is this throw's own number, so the lookup
                    // must come before the push_back. With holdAt {2: 5}, two throws are already
                    // noted when the third is made, and that one plays 5.
                    const auto it = po.holdAt.find(static_cast<int>(r.played.size()));
                    if (it != po.holdAt.end()) t.played = it->second;
                    r.played.push_back(t);
                    return t.played;
                };
            }
            std::vector<Ref<QuesMark>> marks;
            std::vector<bool> revealed;
            // The detour's touch of the jump button: down at its time, up the frame after.
            constexpr PointerId kDetourFinger = 6;
            int jumpTouch = po.jumpAt >= 0.0 ? 0 : 2;  // 0 waiting, 1 down, 2 done
            // Looks the button up afresh at each call, since the hud may have changed between
            // press and release, and does nothing when the button has no place on the screen.
            auto touchJump = [&](bool down) {
                UiSystem* ui = engine.GetSubsystem<UiSystem>();
                PlayManager* pm = engine.FindObjectOfType<PlayManager>();
                Hud* hud = pm ? pm->hud.get() : nullptr;
                UiPlacement at;
                if (!ui || !hud || !hud->jumpB || !ui->Placement(*hud->jumpB, at)) return;
                if (down)
                    ui->PointerDown(kDetourFinger, at.ScreenCenter());
                else
                    ui->PointerUp(kDetourFinger, at.ScreenCenter());
            };
            const float frame = options.frameTime;
            bool first = true;
            // A game held still (a tip waiting for a swing that a passive player never
            // makes) ends the play too: three times the frames its time would take.
            const auto mostFrames = static_cast<int64_t>(po.mostSeconds / frame) * 3 + 600;
            double nextSample = 0.0;
            Ref<Spider> lastPlayer;
            Ref<AISpider> lastRival;
            Ref<WebStrand> lastStrand;
            // Ends on game time, and does not run at all without a recorder. Frames are counted
            // apart because a stopped game clock would never reach the limit.
            for (int64_t frames = 0; engine.time.time < po.mostSeconds && rec; ++frames) {
                // With 300 seconds and a frame of 1/60 s the limit is about 18,000 * 3 + 600 =
                // 54,600 frames.
                if (frames >= mostFrames) {
                    if (PlayManager* pm = engine.FindObjectOfType<PlayManager>())
                        if (Hud* hud = pm->hud.get()) r.heldBy = hud->PanelShown();
                    // A name is needed even when no panel can be told, because a non-empty
                    // `heldBy` is what marks a play that was given up.
                    if (r.heldBy.empty()) r.heldBy = "?";
                    break;
                }
                // The release is tested before the press, so one RunFrame lies between them and
                // the game sees the finger down for a frame.
                if (jumpTouch == 1) {
                    touchJump(false);
                    jumpTouch = 2;
                } else if (jumpTouch == 0 && engine.time.time >= po.jumpAt) {
                    touchJump(true);
                    jumpTouch = 1;
                }
                engine.RunFrame(frame);
                if (search) search->AfterFrame();
                // The level's parts are looked up once, after one frame has run. `revealed` is
                // sized with `marks` here and the two stay in step by index.
                if (first) {
                    first = false;
                    PlayManager* pm = engine.FindObjectOfType<PlayManager>();
                    r.shapeGood = pm && pm->bornPos && pm->builds && pm->takes && pm->finPos &&
                                  !pm->elevators.empty();
                    if (pm && pm->builds) r.buildings = pm->builds->childCount();
                    for (QuesMark* q : engine.FindObjectsOfType<QuesMark>()) marks.emplace_back(q);
                    revealed.assign(marks.size(), false);
                }
                // A question mark shows its take (its mark hidden) for a second once taken.
                for (size_t i = 0; i < marks.size(); ++i) {
                    // Counts the change from hidden to shown, not the state, so a mark that stays
                    // revealed for many frames is added once. A mark that no longer exists reads
                    // as not shown.
                    QuesMark* q = marks[i].get();
                    const bool shown = q && q->ques && !q->ques->activeSelf();
                    if (shown && !revealed[i])
                        r.questionMarksTaken.push_back(q->transform().position());
                    revealed[i] = shown;
                }
                if (PlayManager* pm = engine.FindObjectOfType<PlayManager>())
                    if (Spider* sp = pm->spider.get()) {
                        r.furthestZ = std::max(r.furthestZ, sp->transform().position().z);
                        // Each strand once, when it has fixed: from the spider to its anchor.
                        WebStrand* strand =
                            sp->currentWeb ? sp->currentWeb->GetComponent<WebStrand>() : nullptr;
                        // Remembering the last strand keeps one that holds for many frames from
                        // being added again. Each entry has exactly two points, and the side view
                        // of the map draws entries of that length only.
                        if (strand && strand->hitTavan && strand->fix &&
                            strand != lastStrand.get()) {
                            lastStrand = strand;
                            r.strands.lives.push_back(
                                {sp->transform().position(), strand->fix->transform.position()});
                        }
                        // The next sample is due one step after this one was taken, not after it
                        // was due, so points are at least kTrackStep apart and 300 seconds give no
                        // more than about 3,000.
                        if (engine.time.time >= nextSample) {
                            nextSample = engine.time.time + Track::kTrackStep;
                            Sample(r.path, lastPlayer, sp);
                            AISpider* rival = engine.FindObjectOfType<AISpider>();
                            // Once the player is across the race is decided (and the street's
                            // floor is gone): the rival's path ends there.
                            if (rival && rival->playing() && rec->finishedAt < 0.0)
                                Sample(r.rivalPath, lastRival, rival);
                        }
                    }
                // A negative value means "not taken yet". The maximum with 0 makes the stored
                // place non-negative, so later frames do not overwrite it.
                if (rec->finishedAt >= 0.0 && r.rivalZAtFinish < 0.0f)
                    if (const RivalRecorder* rr = engine.FindObjectOfType<RivalRecorder>();
                        rr && rr->startedAt >= 0.0)
                        r.rivalZAtFinish = std::max(0.0f, rr->furthestZ);
                // A "failed" outcome does not end the play for the active player, who retries;
                // only a passive one can stop on it.
                if (rec->outcome == "finished" || rec->outcome == "lost") break;
                // A passive player stops at its first fall, unless it is to race on.
                if (po.passive && !po.keepRetrying && rec->outcome == "failed") break;
            }
            // EndOfPlay is called before the figures are read. Without a searcher they keep their
            // defaults, among them a slack of -1.
            if (search) {
                search->EndOfPlay();
                r.slack = search->LeastSlack();
                if (const ThrowRecord* t = search->NarrowestThrow()) r.narrowest = *t;
                r.throws = static_cast<int>(search->throws().size());
                r.lostThrows = search->lostThrows();
                r.lookAheads = search->lookAheads();
                r.continuedLookAheads = search->continuedLookAheads();
                r.searchedThrows = search->searchedThrows();
                r.searchedJumps = search->searchedJumps();
                r.deepChecked = search->deepChecked();
                r.deepFinished = search->deepFinished();
            }
            // The finish time runs from the recorder's start, not from the engine's, and needs
            // both moments; otherwise it is -1.
            if (rec) {
                r.outcome = rec->outcome;
                r.finishTime = rec->finishedAt >= 0.0 && rec->startedAt >= 0.0
                                   ? rec->finishedAt - rec->startedAt
                                   : -1.0;
                r.coinsTaken = rec->coinsTaken;
                r.coinsInLevel = rec->coinsInLevel;
                r.failures = rec->failures;
            } else {
                r.outcome = "error";
                r.error = "the story scene has no recorder";
            }
            // Times here count from the rival's own start. If the race is lost at game time 52
            // with a start at 4 and no crossing noted, the rival's time is 48.
            if (const RivalRecorder* rr = engine.FindObjectOfType<RivalRecorder>();
                rr && rr->startedAt >= 0.0) {
                r.rivalRaced = true;
                // The rival's touch of the finish line can decide the race a step before its
                // middle is across: then the loss is its finish.
                r.rivalFinishTime = rr->finishedAt >= 0.0 ? rr->finishedAt - rr->startedAt
                                    : rec && rec->outcome == "lost"
                                        ? engine.time.time - rr->startedAt
                                        : -1.0;
                r.rivalFurthestZ = rr->furthestZ;
                r.rivalReplacements = rr->replacements;
            }
            if (player) {
                r.swings = player->swings;
                r.jumps = player->jumps;
            }
            r.gameTime = engine.time.time;
            // Setting the variable to anything, even to nothing, prints one line about the final
            // state to stderr; the result is not affected.
            if (std::getenv("SKY_STORY_TRACE"))
                if (PlayManager* pm = engine.FindObjectOfType<PlayManager>())
                    if (Hud* hud = pm->hud.get())
                        std::fprintf(stderr,
                                     "ended with panel %s, spider %s, scale %g, tutorials %zu, "
                                     "start %d finish %d\n",
                                     hud->PanelShown().c_str(), pm->spider ? "alive" : "gone",
                                     static_cast<double>(engine.time.timeScale),
                                     engine.FindObjectsOfType<TutorialSc>().size(),
                                     pm->spider ? pm->spider->isStart : -1,
                                     pm->spider ? pm->spider->isFinish : -1);
        }
    }
    // The overload with an error code does not throw, so a folder that cannot be deleted leaves
    // the result as it is.
    std::filesystem::remove_all(dataDir, ec);
    return r;
}

}  // namespace sky::levelcheck
