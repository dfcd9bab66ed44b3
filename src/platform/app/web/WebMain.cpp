// skyswing for the browser: reads the page's arguments, opens the canvas, and hands frames
// to the browser's animation loop. Also the few C calls the page's script makes.
#include <emscripten.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/app/Options.h"
#include "platform/app/RunSummary.h"
#include "platform/app/web/WebApp.h"

namespace {

// A copy the page's script frees with _free after reading it.
char* Give(const std::string& s) {
    char* out = static_cast<char*>(std::malloc(s.size() + 1));
    if (out) std::memcpy(out, s.c_str(), s.size() + 1);
    return out;
}

void RunOneFrame(void* app) {
    static_cast<sky::WebApp*>(app)->Frame();
}

// The page's side of start-up and write-backs (its script defines the Module.sky* hooks).
// clang-format off
EM_JS(void, sky_page_show_error, (const char* message), {
    if (Module.skyShowError) Module.skyShowError(UTF8ToString(message));
});
EM_JS(void, sky_page_set_app, (sky::WebApp * app), { Module.skyApp = app; });
EM_JS(void, sky_page_flushed, (double generation, const char* error), {
    if (Module.skyOnFlushed) Module.skyOnFlushed(generation, UTF8ToString(error));
});
// clang-format on

void ShowError(const std::string& message) {
    std::fprintf(stderr, "skyswing: %s\n", message.c_str());
    sky_page_show_error(message.c_str());
}

}  // namespace

extern "C" {

/// The run's summary line (see WebApp::Summary).
EMSCRIPTEN_KEEPALIVE char* sky_summary(sky::WebApp* app) {
    return Give(app->Summary());
}

/// Replaces a file of the data directory and writes it back to IndexedDB. Answers
/// {"generation":N} (see WebStorage::Flush) or {"error":"..."}.
EMSCRIPTEN_KEEPALIVE char* sky_write_data_file(sky::WebApp* app, const char* name,
                                               const char* text) {
    std::string error;
    uint64_t generation = app->WriteDataFile(name, text, error);
    sky::RunSummary reply;
    if (generation == 0)
        reply.Add("error", error);
    else
        reply.Add("generation", static_cast<int64_t>(generation));
    return Give(reply.ToJson());
}

/// A file of the data directory, or null if it is missing.
EMSCRIPTEN_KEEPALIVE char* sky_read_data_file(sky::WebApp* app, const char* name) {
    std::string text;
    return app->ReadDataFile(name, text) ? Give(text) : nullptr;
}

}  // extern "C"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    sky::ParseResult parsed = sky::ParseOptions(args);
    if (!parsed.error.empty()) {
        ShowError(parsed.error);
        return 2;
    }
    // The page and its animation loop live as long as the tab; so does the app.
    auto* app = new sky::WebApp(parsed.options);
    std::string error;
    if (!app->Open(error)) {
        ShowError(error);
        return 1;
    }
    app->storage().SetFlushListener([](uint64_t generation, const std::string& failure) {
        sky_page_flushed(static_cast<double>(generation), failure.c_str());
    });
    sky_page_set_app(app);
    app->Start();
    emscripten_set_main_loop_arg(RunOneFrame, app, 0, false);
    return 0;
}
