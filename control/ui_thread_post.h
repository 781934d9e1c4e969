#pragma once
// Hands work from any thread to the UI thread, which runs it in the order handed. Once
// closed, work still waiting and work handed later is destroyed unrun, so a thread waiting
// for it is released rather than left waiting on a loop that no longer runs.

#include <memory>

#include "core/notify_worker.h"

namespace qel {

class TUiThreadPost {
  public:
    // UI thread.
    TUiThreadPost();
    ~TUiThreadPost();
    TUiThreadPost(const TUiThreadPost&) = delete;
    TUiThreadPost& operator=(const TUiThreadPost&) = delete;

    // Any thread. The function stays safe to call after this object is gone.
    void Post(std::function<void()> work) const;
    TUiPost AsFunction() const;
    // UI thread. Drops what waits and everything handed later.
    void Close();

  private:
    struct TState;
    std::shared_ptr<TState> state_;
};

}  // namespace qel
