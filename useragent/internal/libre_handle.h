#pragma once
// Owners for libre's reference-counted objects and its timers, free of libre's headers so the
// core's header can hold them. SIP loop only.
//
// A handle, not a std::unique_ptr: libre's allocators take the address of the pointer they
// fill, and a pending request clears that pointer itself when it ends.

#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>

struct mbuf;
struct sip;
struct sipsess_sock;
struct tmr;

namespace qel::useragent {

void LibreRelease(void* object);        // mem_deref
void LibreRelease(sip* stack);          // ends every transaction, then mem_deref
void LibreRelease(sipsess_sock* sock);  // ends every session, then mem_deref

template <typename T>
class LibreHandle {
  public:
    LibreHandle() = default;
    ~LibreHandle() { reset(); }
    LibreHandle(const LibreHandle&) = delete;
    LibreHandle& operator=(const LibreHandle&) = delete;
    LibreHandle(LibreHandle&& other) noexcept : object_(other.release()) {}
    LibreHandle& operator=(LibreHandle&& other) noexcept {
        if (this != &other) {
            reset();
            object_ = other.release();
        }
        return *this;
    }

    T* get() const { return object_; }
    explicit operator bool() const { return object_ != nullptr; }
    // For libre's allocators: lets go of what is held and hands out the slot to fill.
    T** out() {
        reset();
        return &object_;
    }
    // Hands what is held to libre, which frees it.
    T* release() {
        T* object = object_;
        object_ = nullptr;
        return object;
    }
    void reset() {
        if (object_ != nullptr) LibreRelease(Unqualified());
        object_ = nullptr;
    }
    // Takes a reference of its own to an object someone else holds.
    void share(T* object);

  private:
    auto* Unqualified() const { return const_cast<std::remove_const_t<T>*>(object_); }
    T* object_ = nullptr;
};

void* LibreShare(void* object);  // mem_ref

template <typename T>
void LibreHandle<T>::share(T* object) {
    reset();
    object_ = static_cast<T*>(LibreShare(const_cast<std::remove_const_t<T>*>(object)));
}

// A buffer holding `text`, read from its start; empty when memory ran out.
LibreHandle<mbuf> BufferFrom(const std::string& text);

// One libre timer, cancelled when it goes.
class LibreTimer {
  public:
    LibreTimer();
    ~LibreTimer();
    LibreTimer(const LibreTimer&) = delete;
    LibreTimer& operator=(const LibreTimer&) = delete;

    void Start(uint64_t milliseconds, void (*handler)(void*), void* arg);
    void Cancel();

  private:
    std::unique_ptr<tmr> timer_;
};

}  // namespace qel::useragent
