/*
 * Turns the command-line words into an Options record and supplies the usage text. ParseOptions
 * walks the words once from left to right; an option that takes a value pulls the next word and
 * passes it through one of the strict number readers or a check of its own. The first bad word
 * ends the parse with a message in the result's error. Rules that join two options are checked
 * after the walk, so the order of options on the command line does not matter to them. When an
 * option is repeated, the last value stands.
 */
#include "platform/app/Options.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <string>

namespace sky {

namespace {

// The summary line is JSON, and JSON readers (the page's script among them) hold numbers as
// doubles: a seed above 2^53 - 1 could not be read back as the seed that was run.
constexpr uint64_t kMaxSeed = (uint64_t{1} << 53) - 1;
// 2^40 is 1099511627776, the figure the error message prints; the usage text writes it as a power.
constexpr int64_t kMaxFrames = int64_t{1} << 40;
// Kept as an integer so that std::to_string prints 10000000 in the message, without the decimals a
// double would get; the range check casts it.
constexpr int64_t kMaxSeconds = 10'000'000;

// Accepts `s` only if the whole of it is a decimal number within lo and hi, both included: "12"
// passes, "12x" and "1.5" stop short of the end and are refused. A leading sign is allowed, which
// negative clock offsets rely on. `out` is written only on success.
bool ToInt(const std::string& s, int64_t lo, int64_t hi, int64_t& out) {
    // Without this an empty string would pass as 0: strtoll reads nothing and leaves `end` at the
    // start, which is already the terminating zero.
    if (s.empty()) return false;
    // strtoll sets errno on overflow but never clears it, so an old error would make a good number
    // look bad.
    errno = 0;
    char* end = nullptr;
    long long v = std::strtoll(s.c_str(), &end, 10);
    if (errno != 0 || *end != '\0' || v < lo || v > hi) return false;
    out = v;
    return true;
}

bool ToUnsigned(const std::string& s, uint64_t hi, uint64_t& out) {
    // strtoull takes "-1" as its largest value: a sign is refused before it looks.
    if (s.empty() || s[0] < '0' || s[0] > '9') return false;
    errno = 0;
    char* end = nullptr;
    unsigned long long v = std::strtoull(s.c_str(), &end, 10);
    if (errno != 0 || *end != '\0' || v > hi) return false;
    out = v;
    return true;
}

// Like ToInt for fractions; forms such as "1e-3" are read too.
bool ToDouble(const std::string& s, double lo, double hi, double& out) {
    if (s.empty()) return false;
    errno = 0;
    char* end = nullptr;
    double v = std::strtod(s.c_str(), &end);
    // strtod also reads "nan", which is neither below lo nor above hi, so the two comparisons
    // alone would let it through.
    if (errno != 0 || *end != '\0' || !std::isfinite(v) || v < lo || v > hi) return false;
    out = v;
    return true;
}

}  // namespace

// One string literal, so the pointer stays valid for the whole run. Limits and defaults are typed
// in by hand here: a change to a range in ParseOptions or to a default in Options must be repeated
// in this text.
const char* UsageText() {
    return "usage: skyswing [--headless] [--frames N | --seconds S] [--frame-time F] [--seed S]\n"
           "                [--data-dir DIR] [--scene N] [--level K] [--levels-dir DIR]\n"
           "                [--dump-sounds DIR] [--sandbox] [--autoswing [--hold N] | --autoplay]\n"
           "                [--input FILE] [--record FILE] [--clock-offset SECONDS]\n"
           "                [--ad-fill F] [--ad-latency S] [--ad-show-fail F] [--show-ad KIND]\n"
           "                [--show-leaderboard] [--help]\n"
           "  --headless      run without window or sound, as fast as possible; prints a JSON "
           "summary\n"
           "  --frames N      stop after N frames (at most 2^40)\n"
           "  --seconds S     stop after S seconds of game time (at most 10000000)\n"
           "  --frame-time F  seconds of game time per frame in headless runs (default 1/60, at "
           "most\n"
           "                  0.25); given to the web page, its frames step by it too\n"
           "  --seed S        seed of the random source, 0 to 2^53 - 1 (default 1)\n"
           "  --data-dir DIR  where the save file lives (default: the per-user data directory)\n"
           "  --scene N       build index of the first scene (default 0, the main menu)\n"
           "  --dump-sounds DIR  write every synthesised sound to DIR as WAV files and exit\n"
           "  --sandbox       open the sandbox street (the swing's tuning ground)\n"
           "  --level K       the story level to play in scene 1 (0 to 32)\n"
           "  --levels-dir DIR  where the level files are (default: assets/levels beside the "
           "program)\n"
           "  --autoswing     a fixed-rhythm player: taps START and holds the power button for\n"
           "                  --hold N frames (default 10) whenever a swing is allowed; never "
           "jumps\n"
           "  --autoplay      the game's own player: plays the story level to its finish\n"
           "  --input FILE    play a script of timed input events (docs/input-scripts.md); a\n"
           "                  control that cannot be touched at its time stops the run (exit 3)\n"
           "  --record FILE   write this run's input to FILE in the same form\n"
           "  --clock-offset SECONDS  move the local clock by SECONDS (at most 100 years\n"
           "                  either way), to see what waits on the date\n"
           "  --ad-fill F     share of ad loads that get an ad, 0 to 1 (default 1)\n"
           "  --ad-latency S  seconds of real time an ad load takes, 0 to 60 (default 0.5)\n"
           "  --ad-show-fail F  share of ad shows that fail, 0 to 1 (default 0)\n"
           "  --show-ad KIND  show a house ad once one is loaded: interstitial, rewarded or banner\n"
           "  --show-leaderboard  open the leaderboard screen\n";
}

ParseResult ParseOptions(const std::vector<std::string>& args) {
    ParseResult r;
    Options& o = r.options;
    // Returns a copy of the result with the error set. Options read before the bad one keep their
    // values in it, so a caller must look at `error` before using them.
    auto fail = [&](std::string msg) {
        r.error = std::move(msg);
        return r;
    };
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Takes the next word whatever it looks like, which lets "--clock-offset -3600" work
        // although the value starts with a dash. Advancing `i` keeps the loop from reading the
        // value as an option. False when the option is the last word.
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size()) return false;
            out = args[++i];
            return true;
        };
        std::string v;
        if (a == "--headless") {
            o.headless = true;
        } else if (a == "--help" || a == "-h") {
            // Parsing goes on after this, so a bad option later in the line still gives an error.
            o.help = true;
        } else if (a == "--frames") {
            int64_t n;
            if (!value(v) || !ToInt(v, 0, kMaxFrames, n))
                return fail("--frames needs a whole number of frames from 0 to " +
                            std::to_string(kMaxFrames));
            o.frames = n;
        } else if (a == "--seconds") {
            double s;
            if (!value(v) || !ToDouble(v, 0.0, static_cast<double>(kMaxSeconds), s))
                return fail("--seconds needs a number of seconds from 0 to " +
                            std::to_string(kMaxSeconds));
            o.seconds = s;
        } else if (a == "--frame-time") {
            double f;
            if (!value(v) || !ToDouble(v, 1e-4, 0.25, f))
                return fail("--frame-time needs seconds per frame between 0.0001 and 0.25");
            o.frameTime = static_cast<float>(f);
            // Tells a given 1/60 from the default of the same value.
            o.frameTimeGiven = true;
        } else if (a == "--seed") {
            // Can write straight into the record, because ToUnsigned leaves the default seed alone
            // when it fails.
            if (!value(v) || !ToUnsigned(v, kMaxSeed, o.seed))
                return fail("--seed needs a whole number from 0 to " + std::to_string(kMaxSeed));
        } else if (a == "--data-dir") {
            // An empty directory is refused because an empty string in Options means the option
            // was not given.
            if (!value(v) || v.empty()) return fail("--data-dir needs a directory");
            o.dataDir = v;
        } else if (a == "--dump-sounds") {
            if (!value(v) || v.empty()) return fail("--dump-sounds needs a directory");
            o.dumpSounds = v;
        } else if (a == "--scene") {
            int64_t n;
            if (!value(v) || !ToInt(v, 0, 1000, n))
                return fail("--scene needs a scene build index");
            o.scene = static_cast<int>(n);
        } else if (a == "--sandbox") {
            o.sandbox = true;
        } else if (a == "--autoswing") {
            o.autoswing = true;
        } else if (a == "--hold") {
            int64_t n;
            if (!value(v) || !ToInt(v, 1, 600, n))
                return fail("--hold needs a number of frames from 1 to 600");
            o.hold = static_cast<int>(n);
        } else if (a == "--autoplay") {
            o.autoplay = true;
        } else if (a == "--input") {
            if (!value(v) || v.empty()) return fail("--input needs an input script file");
            o.input = v;
        } else if (a == "--record") {
            if (!value(v) || v.empty()) return fail("--record needs a file to write");
            o.record = v;
        } else if (a == "--level") {
            int64_t n;
            if (!value(v) || !ToInt(v, 0, 32, n))
                return fail("--level needs a story level from 0 to 32");
            // Level 0 is a real choice; the optional keeps it apart from no level given.
            o.level = static_cast<int>(n);
        } else if (a == "--clock-offset") {
            int64_t n;
            if (!value(v) || !ToInt(v, -kMaxClockOffset, kMaxClockOffset, n))
                return fail("--clock-offset needs whole seconds from -" +
                            std::to_string(kMaxClockOffset) + " to " +
                            std::to_string(kMaxClockOffset));
            o.clockOffset = n;
        } else if (a == "--levels-dir") {
            if (!value(v) || v.empty()) return fail("--levels-dir needs a directory");
            o.levelsDir = v;
        } else if (a == "--ad-fill" || a == "--ad-show-fail") {
            double f;
            // `a` still refers to the option's own word after value() has moved `i`, so the
            // message names the right one of the two.
            if (!value(v) || !ToDouble(v, 0.0, 1.0, f))
                return fail(a + " needs a share between 0 and 1");
            (a == "--ad-fill" ? o.adFill : o.adShowFail) = static_cast<float>(f);
        } else if (a == "--ad-latency") {
            double s;
            if (!value(v) || !ToDouble(v, 0.0, 60.0, s))
                return fail("--ad-latency needs seconds between 0 and 60");
            o.adLatency = static_cast<float>(s);
        } else if (a == "--show-ad") {
            if (!value(v) || (v != "interstitial" && v != "rewarded" && v != "banner"))
                return fail("--show-ad needs interstitial, rewarded or banner");
            o.showAd = v;
        } else if (a == "--show-leaderboard") {
            o.showLeaderboard = true;
        } else {
            return fail("unknown option '" + a + "' (try --help)");
        }
    }
    // Tests whether the options were given, not their values: "--frames 0 --seconds 5" is refused
    // as well.
    if (o.frames && o.seconds) return fail("give --frames or --seconds, not both");
    if (o.autoswing && o.autoplay) return fail("give --autoswing or --autoplay, not both");
    // Checked here and not in the loop so that "--hold 12 --autoswing" is as good as the other
    // order.
    if (o.hold && !o.autoswing) return fail("--hold needs --autoswing");
    return r;
}

}  // namespace sky
