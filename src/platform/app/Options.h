// The command line of skyswing, parsed into one record. Parsing never exits: a bad option
// comes back as an error message for main to print (exit code 2).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace sky {

struct Options {
    bool headless = false;
    bool help = false;
    std::optional<int64_t> frames;   // --frames N
    std::optional<double> seconds;   // --seconds S of game time
    float frameTime = 1.0f / 60.0f;  // --frame-time F
    bool frameTimeGiven = false;     // a real-time loop (the web page) then steps by it too
    uint64_t seed = 1;               // --seed S
    std::string dataDir;             // --data-dir DIR (empty: the platform's default)
    int scene = 0;                   // --scene N
    std::string dumpSounds;          // --dump-sounds DIR: write every synthesised clip there
    bool sandbox = false;            // --sandbox: the swing's tuning street
    bool autoswing = false;          // --autoswing: a fixed-rhythm driver plays the spider
    std::optional<int> hold;         // --hold N: frames the auto-swing holds the power button
    bool autoplay = false;           // --autoplay: the game's own player plays the level
    std::optional<int> level;        // --level K: the story level to play
    std::string levelsDir;           // --levels-dir DIR (empty: beside the program)
    std::string input;               // --input FILE: a script of timed input events to play
    std::string record;              // --record FILE: write the input of this run as a script
    int64_t clockOffset = 0;         // --clock-offset SECONDS: the local clock moved by
    float adFill = 1.0f;             // --ad-fill F: share of ad loads that get an ad
    float adLatency = 0.5f;          // --ad-latency S: real seconds an ad load takes
    float adShowFail = 0.0f;         // --ad-show-fail F: share of ad shows that fail
    std::string showAd;              // --show-ad KIND: interstitial, rewarded or banner
    bool showLeaderboard = false;    // --show-leaderboard: open the leaderboard screen
};

/// The largest --clock-offset either way: 100 years of seconds.
inline constexpr int64_t kMaxClockOffset = 3'155'760'000;

struct ParseResult {
    Options options;
    std::string error;  // empty when the command line is good
};

ParseResult ParseOptions(const std::vector<std::string>& args);
/// The usage text printed by --help.
const char* UsageText();

}  // namespace sky
