#pragma once
#include <string>

namespace qel {

// "A copy of the phone runs for this user": an exclusive lock on a per-user file.
// The kernel drops the lock when its holder dies, so a crashed copy never blocks
// the next start.
class SingleCopyLock {
  public:
    SingleCopyLock() = default;
    ~SingleCopyLock();
    SingleCopyLock(const SingleCopyLock&) = delete;
    SingleCopyLock& operator=(const SingleCopyLock&) = delete;

    // True when this process now holds the lock; false when another copy holds it.
    // A lock file that cannot be opened at all does not stop the phone.
    bool Acquire();
    void Release();

    // "TobrisaQelPhone.lock" in the per-user runtime folder (platform/runtime_folder.h).
    static std::string LockFilePath();

  private:
    int fd_ = -1;
};

}  // namespace qel
