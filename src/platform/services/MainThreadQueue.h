// MainThreadQueue: where a service's callbacks wait until the engine's main thread takes them.
//
// A service never calls the game back from inside the call the game made (a load, a show, a
// score report), nor from another thread: it posts the callback here, and the service's
// subsystem runs the queue once per frame, in the engine's input phase. Callbacks posted
// while the queue runs (a handler that asks for a new ad) wait for the next frame, so no
// handler ever runs inside another. Posting is safe from any thread; running is for the main
// thread only.
#pragma once

#include <functional>
#include <mutex>
#include <vector>

namespace sky {

class MainThreadQueue {
  public:
    /// Queues `callback` for the next Run. Any thread.
    void Post(std::function<void()> callback);
    /// Runs, in the order they were posted, the callbacks queued before this call began.
    /// Returns how many ran. Main thread only; a call from inside a callback runs nothing.
    int Run();
    /// Callbacks waiting now.
    size_t pending() const;
    /// True while Run is calling a callback.
    bool running() const { return running_; }

  private:
    mutable std::mutex mutex_;
    std::vector<std::function<void()>> queued_;
    std::vector<std::function<void()>> taken_;
    bool running_ = false;
};

}  // namespace sky
