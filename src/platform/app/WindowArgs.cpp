/*
 * Makes one pass over the arguments, taking the window's options out and collecting the others, in
 * order, for the common parser. Conflicts with a headless run are checked after the pass, so the
 * order of the options does not matter.
 */
#include "platform/app/WindowArgs.h"

#include <algorithm>

namespace sky {

bool ExtractWindowArgs(std::vector<std::string>& args, WindowArgs& out, std::string& error) {
    // Looked up first because --headless may come after --sandbox, which is noted for the window
    // only without it.
    const bool headless = std::find(args.begin(), args.end(), "--headless") != args.end();
    std::vector<std::string> rest;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--fullscreen") {
            out.window.fullscreen = true;
        } else if (a == "--screenshot") {
            // An empty name or one starting with -- is refused, so "--screenshot --fullscreen" is
            // an error, not a file called --fullscreen.
            if (i + 1 >= args.size() || args[i + 1].empty() || args[i + 1].rfind("--", 0) == 0) {
                error = "--screenshot needs a file name for the PNG";
                return false;
            }
            out.window.screenshot = args[++i];
        } else {
            // "--sandbox" stays for the common parser too (it also allows --autoswing).
            if (a == "--sandbox" && !headless) out.sandbox = true;
            rest.push_back(a);
        }
    }
    if (headless && (out.window.fullscreen || !out.window.screenshot.empty())) {
        error = "--fullscreen and --screenshot need the window; leave out --headless";
        return false;
    }
    // Only success replaces args; on failure it is unchanged, though out may be partly filled.
    args = std::move(rest);
    return true;
}

const char* WindowUsageText() {
    return "window options (without --headless):\n"
           "  --sandbox          open the sandbox street (hold mouse, touch or space to charge, "
           "release\n"
           "                     to swing; J jumps, R restarts); with --autoswing it plays "
           "itself\n"
           "  --fullscreen       start full screen (F11 toggles)\n"
           "  --screenshot FILE  write the last frame to a PNG; with --frames N or --seconds S\n"
           "                     (default: one frame). SDL_VIDEODRIVER=offscreen needs no "
           "display\n";
}

}  // namespace sky
