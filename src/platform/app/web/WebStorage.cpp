#include "platform/app/web/WebStorage.h"

#include <emscripten.h>

#include <utility>

#include "platform/engine/Log.h"

namespace {

// Both directions of IDBFS's syncfs; `populate` copies IndexedDB into memory. The answer
// comes back through sky_web_storage_synced with the object that asked. (The body is
// JavaScript: clang-format would break its arrows.)
// clang-format off
EM_JS(void, sky_web_storage_sync, (sky::WebStorage * self, const char* path, int populate, int mount), {
    const dir = UTF8ToString(path);
    const answer = (err) => {
        const text = err ? String(err.message || err.errno || err) : "";
        const size = lengthBytesUTF8(text) + 1;
        const ptr = _malloc(size);
        stringToUTF8(text, ptr, size);
        _sky_web_storage_synced(self, populate, ptr);
        _free(ptr);
    };
    try {
        if (mount) {
            if (!FS.analyzePath(dir).exists) FS.mkdirTree(dir);
            FS.mount(IDBFS, {}, dir);
        }
        FS.syncfs(!!populate, answer);
    } catch (e) {
        answer(e);
    }
});
// clang-format on

}  // namespace

extern "C" EMSCRIPTEN_KEEPALIVE void sky_web_storage_synced(sky::WebStorage* self, int populate,
                                                            const char* error) {
    self->OnSynced(populate != 0, error ? error : "");
}

namespace sky {

WebStorage::WebStorage(std::string path) : path_(std::move(path)) {}

// The page lives as long as the program, so a write-back still in flight at destruction
// would call back into freed memory; the app never destroys its storage while one runs.
WebStorage::~WebStorage() = default;

void WebStorage::Mount(Done done) {
    mountDone_ = std::move(done);
    sky_web_storage_sync(this, path_.c_str(), 1, 1);
}

uint64_t WebStorage::Flush() {
    ++requested_;
    if (mounted_ && !writing_) StartWriteBack();
    return requested_;
}

void WebStorage::StartWriteBack() {
    writing_ = true;
    inFlight_ = requested_;
    sky_web_storage_sync(this, path_.c_str(), 0, 0);
}

void WebStorage::OnSynced(bool populate, const std::string& error) {
    if (populate) {
        mounted_ = true;
        if (!error.empty())
            LogWarning("web storage: could not read the saved data (", error,
                       "); this page load will not keep its progress");
        if (mountDone_) std::exchange(mountDone_, {})(error);
        if (requested_ > written_ && !writing_) StartWriteBack();
        return;
    }
    writing_ = false;
    lastError_ = error;
    if (error.empty())
        written_ = inFlight_;
    else
        LogWarning("web storage: could not keep the data directory (", error, ")");
    if (flushListener_) flushListener_(written_, error);
    // Changes made while this write-back ran go out now, in one more write-back.
    if (requested_ > inFlight_) StartWriteBack();
}

}  // namespace sky
