// Laying a level's coins and question marks from play: the searching player (police, every
// power at level 0, seed 1) plays the level, its coins are laid along the path it took
// (CoinLine.h) and the level played again until the coins lie where the run goes; then each
// question mark is put where a different hold at one of the throws before it takes the
// spider, a few units off the line, and kept only when that detour takes it and the level
// still finishes from there, and the main line passes it by.
#pragma once

#include <string>

namespace sky::levelplan {

/// Lays the coins and question marks of story level `index` in the file in `dir` and writes
/// the file back (only those lists change). Prints what it did on standard output. False,
/// with the file untouched, when the level cannot be read or the searching player does not
/// finish it cleanly.
bool LayLevel(const std::string& dir, int index);

/// Checks the question marks of story level `index` as they stand: the searching player's
/// line passes each one by and finishes, and for each some jump or other hold at one of the
/// throws before it takes it and the level still finishes from there. Prints a line per
/// question mark; false if any fails (or the level does not read or finish).
bool CheckMarks(const std::string& dir, int index);

}  // namespace sky::levelplan
