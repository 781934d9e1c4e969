#pragma once
// What the main window's two timers do at each tick: the 5-second main timer
// (periodic refresh of the registration, registration retry, device check) and the one-second
// timer (clock, call duration, end of a failed attempt, ring and ringback repeats,
// close countdown). The window's timers call the ticks; tests call them directly.

#include <cstdint>
#include <functional>

#include "control/IMainView.h"

namespace qel {

class TValidate;

class TPeriodicTasks {
  public:
    // `validate` may be null: then only the display and the close countdown run.
    TPeriodicTasks(IMainView& view, TValidate* validate);

    void tmrMainTimer();
    void tmrOneSecTimer();

    // The main thread's wait between unregistering and registering again (registration retry).
    std::function<void(int milliseconds)> sleep;
    // Switches the main timer off for the length of its own tick, and on again.
    std::function<void(bool enabled)> setMainTimerEnabled;
    // The local date-time, as the call record keeps it, for the clock.
    std::function<double()> now;
    // The clock that never jumps, for the call duration.
    std::function<int64_t()> monotonicMs;

  private:
    void KeepAliveStep();
    void RetryStep();
    void DeviceCheckStep();
    // Unregisters, waits 100 ms and registers again; engine failures are the events' to show.
    void ReRegister();
    void EnableMainTimer();

    IMainView& view_;
    TValidate* validate_;
};

}  // namespace qel
