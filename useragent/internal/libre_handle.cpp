/*
 * Defines the release and share hooks LibreHandle relies on, a text-to-buffer helper, and
 * LibreTimer over libre's tmr.
 */
#include "internal/libre_handle.h"

#include "internal/libre.h"

namespace qel::useragent {

void LibreRelease(void* object) { mem_deref(object); }

void LibreRelease(sip* stack) {
    sip_close(stack, true);
    mem_deref(stack);
}

void LibreRelease(sipsess_sock* sock) {
    sipsess_close_all(sock);
    mem_deref(sock);
}

void* LibreShare(void* object) { return mem_ref(object); }

LibreHandle<mbuf> BufferFrom(const std::string& text) {
    LibreHandle<mbuf> buffer;
    *buffer.out() = mbuf_alloc(text.size());
    if (!buffer) return buffer;
    if (mbuf_write_str(buffer.get(), text.c_str()) != 0) {
        buffer.reset();
        return buffer;
    }
    // Writing leaves pos at the end of the text; resetting it to 0 lets readers see the whole
    // text.
    buffer.get()->pos = 0;
    return buffer;
}

// The timer sits on the heap so the header needs no tmr definition, and it is initialised before
// any Start or Cancel.
LibreTimer::LibreTimer() : timer_(std::make_unique<tmr>()) { tmr_init(timer_.get()); }

LibreTimer::~LibreTimer() { tmr_cancel(timer_.get()); }

void LibreTimer::Start(uint64_t milliseconds, void (*handler)(void*), void* arg) {
    tmr_start(timer_.get(), milliseconds, handler, arg);
}

void LibreTimer::Cancel() { tmr_cancel(timer_.get()); }

}  // namespace qel::useragent
