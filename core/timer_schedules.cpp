#include "core/timer_schedules.h"

namespace qel {

TTimerSchedules TimerSchedules;

}  // namespace qel
