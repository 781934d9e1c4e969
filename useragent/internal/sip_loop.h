#pragma once
// The one libre event loop of the process, on its own thread. Other threads act on libre objects
// only while they hold the loop (LoopGuard); nothing else in libre is thread-safe.

namespace qel::useragent {

class LoopGuard {
  public:
    LoopGuard();
    ~LoopGuard();
    LoopGuard(const LoopGuard&) = delete;
    LoopGuard& operator=(const LoopGuard&) = delete;
};

}  // namespace qel::useragent
