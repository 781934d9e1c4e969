#pragma once
// Turning the Qt event loop inside a benchmark: idly for a while, or flat out until a condition
// holds (so that a measured latency is not the wait's own granularity). UI thread.

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>
#include <chrono>
#include <functional>

namespace qel::bench {

// Lets the event loop run for `ms` without spinning.
inline void Idle(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// Turns the event loop at full speed until `done`; false after `timeoutMs`.
inline bool Spin(const std::function<bool()>& done, int timeoutMs) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
    return true;
}

}  // namespace qel::bench
