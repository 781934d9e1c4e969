#pragma once
// Hands events from the SIP and media threads to the listener on the thread that owns the sink
// (the UI thread), one at a time and in the order they were posted from each thread.

#include <QObject>
#include <functional>

#include "useragent/IVaxSIPEvents.h"

namespace qel::useragent {

class EventSink : public QObject {
  public:
    using Event = std::function<void(IVaxSIPEvents&)>;

    void SetListener(IVaxSIPEvents* listener) { listener_ = listener; }

    // Safe from any thread; the event runs later on the sink's thread.
    void Post(Event event) {
        QMetaObject::invokeMethod(
            this,
            [this, event = std::move(event)] {
                if (listener_ != nullptr) event(*listener_);
            },
            Qt::QueuedConnection);
    }

  private:
    IVaxSIPEvents* listener_ = nullptr;
};

}  // namespace qel::useragent
