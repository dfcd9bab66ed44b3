// Device services the game asks of the phone (or the desktop, or nothing when headless):
// keep the screen awake, open a web address, quit, the back key, the local clock.
#pragma once

#include <cstdint>
#include <string>

#include "platform/engine/Engine.h"

namespace sky {

/// A local calendar date and time, to the second.
struct LocalDateTime {
    int year = 1, month = 1, day = 1, hour = 0, minute = 0, second = 0;
};

class Device : public Subsystem {
  public:
    /// Never let the screen dim or lock while the app runs.
    virtual void SetNeverSleep() { neverSleep_ = true; }
    bool neverSleep() const { return neverSleep_; }
    /// Opens a web address in the browser. The address is passed as data, never to a shell.
    virtual void OpenUrl(const std::string& url) { lastUrl_ = url; }
    /// An address the game may open: http:// or https:// (either case) and a host, with no
    /// spaces or control characters.
    static bool IsWebAddress(const std::string& url);
    const std::string& lastUrl() const { return lastUrl_; }
    /// Asks the app to end after this frame.
    virtual void Quit() { quitRequested_ = true; }
    bool quitRequested() const { return quitRequested_; }
    /// True during the frame in which the back key (Escape on desktop) went down.
    bool backPressed() const { return backPressed_; }
    void SetBackPressed(bool down) { backPressed_ = down; }
    /// True during the frame after the app went to the background: the window lost focus or
    /// was minimised, or the page was hidden. The game pauses itself then.
    bool focusLost() const { return focusLost_; }
    void SetFocusLost() { focusLost_ = true; }
    /// The local date and time now, moved by the clock offset.
    virtual LocalDateTime LocalNow() const;
    /// Moves the local clock by `seconds` for this run (--clock-offset), so that what waits
    /// on the date can be seen without waiting.
    void SetClockOffset(int64_t seconds) { clockOffset_ = seconds; }
    int64_t clockOffset() const { return clockOffset_; }

    void EndFrame() override {
        backPressed_ = false;
        focusLost_ = false;
    }

  private:
    bool neverSleep_ = false;
    bool quitRequested_ = false;
    bool backPressed_ = false;
    bool focusLost_ = false;
    std::string lastUrl_;
    int64_t clockOffset_ = 0;
};

}  // namespace sky
