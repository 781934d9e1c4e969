/*
 * Work is posted to a hidden QObject living on the UI thread through queued invokeMethod calls.
 * The receiver sits in shared state behind a mutex, so posting and closing may race safely.
 */
#include "control/ui_thread_post.h"

#include <QMetaObject>
#include <QObject>
#include <mutex>

namespace qel {

struct TUiThreadPost::TState {
    std::mutex lock;
    QObject* receiver = nullptr;  // lives on the UI thread; null once closed

    void Post(std::function<void()> work) {
        std::lock_guard guard(lock);
        // The lock is held while posting, so Close cannot delete the receiver in the middle of a
        // post.
        if (receiver != nullptr)
            QMetaObject::invokeMethod(receiver, std::move(work), Qt::QueuedConnection);
    }
};

TUiThreadPost::TUiThreadPost() : state_(std::make_shared<TState>()) {
    state_->receiver = new QObject;
}

TUiThreadPost::~TUiThreadPost() { Close(); }

void TUiThreadPost::Post(std::function<void()> work) const { state_->Post(std::move(work)); }

TUiPost TUiThreadPost::AsFunction() const {
    // Captures the shared state rather than this, so the function keeps working after the object
    // is gone.
    return [state = state_](std::function<void()> work) { state->Post(std::move(work)); };
}

void TUiThreadPost::Close() {
    QObject* receiver = nullptr;
    {
        std::lock_guard guard(state_->lock);
        // Swapped under the lock but deleted outside it, so concurrent posts see null and drop
        // their work.
        std::swap(receiver, state_->receiver);
    }
    // Deleting it removes the work still posted to it.
    delete receiver;
}

}  // namespace qel
