/*
 * Holds an flock on a file in the per-user runtime folder, keeping its descriptor open until
 * Release or destruction.
 */
#include "platform/single_copy_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/runtime_folder.h"

namespace qel {

std::string SingleCopyLock::LockFilePath() { return UserRuntimeFolder() + "TobrisaQelPhone.lock"; }

SingleCopyLock::~SingleCopyLock() { Release(); }

bool SingleCopyLock::Acquire() {
    // A second call while the lock is held succeeds without reopening the file.
    if (fd_ >= 0) return true;
    // O_NOFOLLOW: a link in our folder is not our lock file.
    const int fd = open(LockFilePath().c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    // An unopenable file lets the phone run without the lock.
    if (fd < 0) return true;
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        // Only EWOULDBLOCK means another copy holds it; any other flock failure does not block the
        // start.
        const bool heldByOther = errno == EWOULDBLOCK;
        close(fd);
        return !heldByOther;
    }
    fd_ = fd;
    return true;
}

void SingleCopyLock::Release() {
    if (fd_ < 0) return;
    flock(fd_, LOCK_UN);
    close(fd_);
    fd_ = -1;
}

}  // namespace qel
