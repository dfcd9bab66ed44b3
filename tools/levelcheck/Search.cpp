#include "Search.h"

#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <map>

#include "dev/AutoPlay.h"
#include "level/PlayManager.h"
#include "platform/engine/Engine.h"
#include "platform/physics/Rigidbody.h"
#include "player/Spider.h"

namespace sky::levelcheck {

namespace {

// Thrown in a freshly forked look-ahead child to leave the chooser with the alternative it
// is to play.
struct StartedChild {
    int hold;
};

// A look-ahead that went further is the better one to play when none survives.
bool Further(const LookOutcome& a, const LookOutcome& b) {
    if (a.z != b.z) return a.z > b.z;
    return a.seconds > b.seconds;
}

}  // namespace

int SurvivingSide(int hold, int step, int cap, const std::function<bool(int)>& survives) {
    int n = 0;
    for (int h = hold + step; n < cap; h += step, ++n)
        if (h >= AutoPlay::kShortestHold && !survives(h)) break;
    return n;
}

Searcher::Searcher(Engine& engine, AutoPlay& player, StoryRecorder& recorder,
                   const SearchOptions& o)
    : engine_(engine), player_(player), recorder_(recorder), options_(o) {
    if (options_.mode == SearchMode::None) return;
    player_.holdChooser = [this](int plain) { return ChooseHold(plain); };
    player_.jumpChooser = [this] { return ChooseJump(); };
    lives_ = recorder_.lives;
}

Searcher::~Searcher() {
    player_.holdChooser = nullptr;
    player_.jumpChooser = nullptr;
}

LookOutcome Searcher::Here() const {
    LookOutcome o;
    o.seconds = engine_.time.time - (windowEnd_ - options_.window);
    o.finished = recorder_.outcome == "finished";
    o.fell = !o.finished && (recorder_.failures > failuresAtFork_ ||
                             recorder_.outcome == "failed" || recorder_.outcome == "lost");
    if (PlayManager* pm = engine_.FindObjectOfType<PlayManager>())
        if (Spider* s = pm->spider.get()) {
            const Vec3 p = s->transform().position();
            o.z = p.z;
            o.y = p.y;
            if (s->rigid) o.speed = glm::length(s->rigid->velocity());
        }
    return o;
}

void Searcher::Report(const LookOutcome& o) {
    ssize_t w = write(reportFd_, &o, sizeof o);
    (void)w;
    _exit(0);
}

void Searcher::AfterFrame() {
    if (reportFd_ < 0) {
        if (recorder_.lives != lives_) {  // a fall: the winning run is a later life
            lives_ = recorder_.lives;
            throws_.clear();
        }
        return;
    }
    const LookOutcome o = Here();
    if (role_ == Role::Deep) {
        if (o.fell || o.finished) Report(o);
        return;
    }
    // A game held still (a tip on screen) runs frames without time: those end the window too.
    const int64_t mostFrames = static_cast<int64_t>(options_.window * 60.0 * 3.0) + 60;
    if (o.fell || o.finished || engine_.time.time >= windowEnd_ ||
        engine_.time.frameCount - lastFrame_ > mostFrames)
        Report(o);
}

void Searcher::EndOfPlay() {
    if (reportFd_ >= 0) Report(Here());
}

bool Searcher::Fork(LookOutcome& out, Role role) {
    int fds[2];
    if (pipe(fds) != 0) {
        std::perror("levelcheck: pipe");
        std::exit(1);
    }
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid < 0) {
        std::perror("levelcheck: fork");
        std::exit(1);
    }
    if (pid == 0) {
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        close(fds[0]);
        reportFd_ = fds[1];
        role_ = role;
        if (role != Role::Plain) {
            options_.mode = SearchMode::Quick;
            throws_.clear();
        }
        // A window's look-ahead is over in seconds: closing its tables' holes would only copy
        // pages. One played to the finish lives long enough for them to matter.
        if (role != Role::Deep) engine_.KeepTableHoles(true);
        windowEnd_ = engine_.time.time + options_.window;
        lastFrame_ = engine_.time.frameCount;
        failuresAtFork_ = recorder_.failures;
        return true;
    }
    close(fds[1]);
    if (role != Role::Deep) ++lookAheads_;
    LookOutcome o;
    size_t got = 0;
    auto* bytes = reinterpret_cast<char*>(&o);
    ssize_t n;
    while (got < sizeof o && (n = read(fds[0], bytes + got, sizeof o - got)) > 0)
        got += static_cast<size_t>(n);
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    if (got != sizeof o) o = LookOutcome{};  // a look-ahead that died counts as a fall
    out = o;
    return false;
}

int Searcher::ChooseHold(int plain) {
    if (role_ == Role::Plain) return plain;  // a look-ahead plays on as the plain player
    std::map<int, LookOutcome> tried, searched;
    try {
        auto look = [&](int hold) -> const LookOutcome& {
            auto it = tried.find(hold);
            if (it != tried.end()) return it->second;
            LookOutcome o;
            if (Fork(o)) throw StartedChild{hold};
            return tried.emplace(hold, o).first->second;
        };
        if (role_ == Role::Searching) {
            // A second opinion keeps to the cheapest search: the plain hold, else the
            // nearest one that survives.
            if (!look(plain).fell) return plain;
            for (int d = 1; d <= options_.longestHold; ++d)
                for (int h : {plain - d, plain + d})
                    if (h >= AutoPlay::kShortestHold && h <= options_.longestHold && !look(h).fell)
                        return h;
            return plain;
        }
        // A hold whose plain look-ahead fell may still be saved by the searching player:
        // that is asked too before the hold counts as falling.
        auto survives = [&](int hold) {
            if (!look(hold).fell) return true;
            if (role_ != Role::Player) return false;
            auto it = searched.find(hold);
            if (it == searched.end()) {
                LookOutcome o;
                if (Fork(o, Role::Searching)) throw StartedChild{hold};
                it = searched.emplace(hold, o).first;
            }
            return !it->second.fell;
        };
        // Holds surviving next to `hold` on one side, up to the cap, stopping at the first
        // that falls.
        // Past the smallest slack of this life's throws so far, a wider range changes
        // nothing: it is not tried (but the wanted slack always is).
        const int least = LeastSlack();
        const int cap = least < 0
                            ? options_.slackCap
                            : std::max(options_.wantSlack, std::min(options_.slackCap, least));
        auto side = [&](int hold, int step) { return SurvivingSide(hold, step, cap, survives); };
        ThrowRecord t;
        t.time = engine_.time.time;
        t.z = Here().z;
        t.plain = t.played = plain;
        const bool full = options_.mode == SearchMode::Full;
        const int want = full ? options_.wantSlack : 0;
        bool keep = survives(plain);
        if (keep && full) {
            t.below = side(plain, -1);
            t.above = side(plain, +1);
            keep = std::min(t.below, t.above) >= want;
        }
        if (!keep) {
            // Every hold a person can make, up to the longest: the one with the most
            // surviving neighbours on its poorer side, the nearest to the plain one among
            // equals.
            ++searchedThrows_;
            int best = -1, bestSlack = -1;
            for (int h = AutoPlay::kShortestHold; h <= options_.longestHold; ++h) {
                if (!survives(h)) continue;
                const int s = std::min(side(h, -1), side(h, +1));
                if (s > bestSlack ||
                    (s == bestSlack && std::abs(h - plain) < std::abs(best - plain))) {
                    best = h;
                    bestSlack = s;
                }
            }
            if (best >= 0) {
                t.played = best;
                if (full) {
                    t.below = side(best, -1);
                    t.above = side(best, +1);
                }
            } else {
                // Nothing survives the window: play the one that got furthest (the search
                // of a later throw may yet save it) and count the throw as lost.
                t.survived = false;
                for (const auto& [h, o] : tried)
                    if (h <= options_.longestHold && (best < 0 || Further(o, tried.at(best))))
                        best = h;
                t.played = best < 0 ? plain : best;
                if (full) t.below = t.above = 0;
            }
        }
        throws_.push_back(t);
        if (full && options_.deepEvery > 0 && t.survived &&
            throws_.size() % static_cast<size_t>(options_.deepEvery) == 0)
            for (int h = t.played - t.below; h <= t.played + t.above; ++h) {
                if (h == t.played || h < AutoPlay::kShortestHold) continue;
                LookOutcome o;
                if (Fork(o, Role::Deep)) throw StartedChild{h};
                ++deepChecked_;
                if (o.finished) ++deepFinished_;
                if (!o.finished && std::getenv("SKY_STORY_TRACE"))
                    std::fprintf(stderr, "deep: hold %d instead of %d at z %.0f did not finish\n",
                                 h, t.played, static_cast<double>(t.z));
            }
        return t.played;
    } catch (const StartedChild& c) {
        return c.hold;
    }
}

bool Searcher::ChooseJump() {
    const int64_t frame = engine_.time.frameCount;
    if (frame == jumpFrame_) return jumpAnswer_;  // asked again in the same frame
    jumpFrame_ = frame;
    const double now = engine_.time.time;
    if (now < holdJumpUntil_) return jumpAnswer_ = false;
    if (role_ == Role::Plain) return jumpAnswer_ = true;
    // Now, or held back a little: the first that survives, else the one that got furthest.
    constexpr int kWaits[] = {0, 6, 12, 24, 48};
    LookOutcome best;
    int bestWait = -1;
    for (int wait : kWaits) {
        LookOutcome o;
        if (Fork(o)) {
            holdJumpUntil_ = now + wait / 60.0;
            return jumpAnswer_ = wait == 0;
        }
        if (!o.fell) {
            bestWait = wait;
            break;
        }
        if (bestWait < 0 || Further(o, best)) {
            best = o;
            bestWait = wait;
        }
        if (wait == 0) ++searchedJumps_;
    }
    holdJumpUntil_ = now + bestWait / 60.0;
    return jumpAnswer_ = bestWait == 0;
}

int Searcher::LeastSlack() const {
    int least = -1;
    for (const ThrowRecord& t : throws_) {
        if (t.below < 0 || t.above < 0) continue;
        const int s = std::min(t.below, t.above);
        least = least < 0 ? s : std::min(least, s);
    }
    return least;
}

const ThrowRecord* Searcher::NarrowestThrow() const {
    const int least = LeastSlack();
    for (const ThrowRecord& t : throws_)
        if (t.below >= 0 && t.above >= 0 && std::min(t.below, t.above) == least) return &t;
    return nullptr;
}

int Searcher::lostThrows() const {
    int n = 0;
    for (const ThrowRecord& t : throws_) n += t.survived ? 0 : 1;
    return n;
}

}  // namespace sky::levelcheck
