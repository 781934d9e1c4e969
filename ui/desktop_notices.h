#pragma once
// Notices for desktops without a system tray: the desktop's notification service
// (org.freedesktop.Notifications on the session bus). UI thread only.

#include <QString>

#include "core/untVariables.h"

namespace qel {

// Hands the notice to the service without waiting for its answer; false when no
// session bus or no notification service is there, so the caller shows it itself.
bool SendDesktopNotice(TTrayMessages_OPT kind, const QString& title, const QString& text,
                       int timeoutMs);

}  // namespace qel
