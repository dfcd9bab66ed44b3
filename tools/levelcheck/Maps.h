// Level maps: a picture of a story level for its designer. The street is drawn twice, seen
// from the side (z across, height up: the roofs the strands fix to, the pickups and hazards
// at their heights) and from above (z across, the street's width down: which side has a
// building, where across the street things stand), wrapped into rows so that a long level
// stays readable; over both goes the path the game's own player took and the rival's. A
// sheet puts every level in one picture, small, at one scale, so the levels compare.
//
// The race's extras (the rival's figures and both paths) also travel here from a play run in
// a child process to the checker, as text.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "LevelCheck.h"
#include "scenes/LevelFile.h"

namespace sky::levelcheck {

/// The rival's figures and both paths of `r` as one line of words and numbers (points to a
/// tenth of a unit).
std::string EncodeRace(const PlayResult& r);
/// Reads what EncodeRace wrote into `r`. False, leaving `r`'s race figures empty, if the
/// text is not such a line.
bool DecodeRace(const std::string& text, PlayResult& r);

/// The race in the table's words. The player beat the rival: it finished, and the rival had
/// not crossed before it.
bool BeatsRival(const PlayResult& r);
/// The rival's finish time in the player's race ("63.2 s"), or, when it had not crossed,
/// how much of the street it had covered as the player crossed ("- (45%)").
std::string RivalTime(const PlayResult& r, const LevelData& level);
/// How a passive player's race ended: "lost at 97.0 s" when the rival crossed while the
/// passive player kept falling and retrying; "undecided at 300 s (rival 26%)" when the time
/// ran out first, with the furthest share of the street the rival had come; "held at 5 s by
/// JumpTip" when the game stood still under a panel that waited for a touch it never made.
std::string PassiveRace(const PlayResult& r, const LevelData& level);

struct Rgba {
    uint8_t r = 0, g = 0, b = 0, a = 255;
};

/// An RGBA picture, rows from the top.
struct Picture {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;
    Rgba At(int x, int y) const;
};

/// What a map says about the play whose path it shows.
struct MapPlay {
    const PlayResult* result = nullptr;            // none: a map with no path
    std::string who;                               // "police", ...
    std::string player = "the game's own player";  // whose path it is, for the caption
};

/// The map of story level `index`. Text needs the interface's font (the DejaVu face the
/// build copies beside the program); without it the map is drawn with no words.
Picture DrawLevelMap(const LevelData& level, int index, const MapPlay& play);

/// Where world point (z, `value`) of `level` lies on its map: `value` is the height in the
/// side view, or x across the street in the view from above. False if it is off the map.
bool MapLocate(const LevelData& level, float z, float value, bool above, int& x, int& y);

/// Every level in `levels` (index, level, play) small on one sheet, a column per city.
struct SheetEntry {
    int index = 0;
    const LevelData* level = nullptr;
    MapPlay play;
};
Picture DrawSheet(const std::vector<SheetEntry>& levels);

/// Whether the font for the maps' words can be read; `error` says why not.
bool MapFontReady(std::string& error);

/// Makes the folder `dir` (if it is not there) and says whether files can be written in it;
/// `error` says why not. Asked before the plays, so that a place the maps cannot go is told
/// at once, not after the whole check.
bool MapFolderReady(const std::string& dir, std::string& error);

/// Writes `picture` as a PNG. False, with `error` saying why, if it cannot.
bool WritePng(const Picture& picture, const std::string& path, std::string& error);

}  // namespace sky::levelcheck
