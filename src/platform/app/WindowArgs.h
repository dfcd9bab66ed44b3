// WindowArgs: the command-line options of the windowed game (--fullscreen, --screenshot FILE,
// --sandbox), taken out of the argument list before the common options are parsed.
#pragma once

#include <string>
#include <vector>

#include "platform/app/App.h"

namespace sky {

struct WindowArgs {
    WindowOptions window;
    bool sandbox = false;
};

/// Removes the window's options from `args` into `out`; "--sandbox" is noted in `out` and
/// left in `args` for the common parser. False with `error` set for a malformed option.
bool ExtractWindowArgs(std::vector<std::string>& args, WindowArgs& out, std::string& error);

/// Usage lines for these options.
const char* WindowUsageText();

}  // namespace sky
