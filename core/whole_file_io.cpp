/*
 * Reads a regular file in one piece, and replaces a file by writing a hidden temporary sibling,
 * syncing it and renaming it over the target. ReadWholeFile reports a missing path as nullopt and
 * other failures as std::runtime_error built by Fail; UnreadableReason turns that exception into a
 * message. ReplaceWholeFile holds its temporary in a TempFile, whose destructor closes and unlinks
 * it when any later step throws; only Keep, after the rename, stops that removal.
 */
#include "core/whole_file_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace qel {

namespace {

[[noreturn]] void Fail(const char* what, const std::filesystem::path& file, int err) {
    throw std::runtime_error(std::string("cannot ") + what + " '" + file.string() +
                             "': " + std::strerror(err));
}

// Closes the descriptor and removes the temporary file unless it was handed over.
class TempFile {
  public:
    // mkstemp replaces the trailing XXXXXX of path_ in place with a unique suffix and opens the
    // file; fd_ stays negative on failure.
    explicit TempFile(std::string path) : path_(std::move(path)) { fd_ = mkstemp(path_.data()); }
    ~TempFile() {
        Close();
        if (!kept_) unlink(path_.c_str());
    }
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;

    int fd() const { return fd_; }
    const std::string& path() const { return path_; }
    // Returns close's result so a failed close counts as a failed write; clearing fd_ makes the
    // destructor's later call a no-op.
    int Close() {
        const int r = fd_ >= 0 ? close(fd_) : 0;
        fd_ = -1;
        return r;
    }
    void Keep() { kept_ = true; }

  private:
    std::string path_;
    int fd_ = -1;
    bool kept_ = false;
};

}  // namespace

std::string UnreadableReason(const std::filesystem::path& file) {
    struct stat st {};
    // A directory or other non-regular path would make ReadWholeFile return nullopt rather than
    // throw, so it is reported here first.
    if (stat(file.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
        const std::string why = S_ISDIR(st.st_mode) ? std::strerror(EISDIR) : "not a regular file";
        return "cannot read '" + file.string() + "': " + why;
    }
    try {
        ReadWholeFile(file);
    } catch (const std::runtime_error& e) {
        return e.what();
    }
    // Also empty for a path that does not exist, since ReadWholeFile then returns nullopt without
    // throwing.
    return {};
}

std::optional<std::string> ReadWholeFile(const std::filesystem::path& file) {
    struct stat st {};
    if (stat(file.c_str(), &st) != 0) {
        if (errno == ENOENT || errno == ENOTDIR) return std::nullopt;
        Fail("read", file, errno);
    }
    // Only regular files: a FIFO or device would block or never end.
    if (!S_ISREG(st.st_mode)) return std::nullopt;
    const int fd = open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) Fail("read", file, errno);
    std::string bytes;
    char buffer[65536];
    for (;;) {
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n == 0) break;
        if (n < 0) {
            // A read interrupted by a signal is retried; errno is saved before close can change
            // it.
            if (errno == EINTR) continue;
            const int err = errno;
            close(fd);
            Fail("read", file, err);
        }
        bytes.append(buffer, static_cast<size_t>(n));
    }
    close(fd);
    return bytes;
}

void ReplaceWholeFile(const std::filesystem::path& file, const std::string& bytes,
                      mode_t newFileMode) {
    std::error_code ec;
    std::filesystem::path target = file;
    // For a symbolic link the rename must land on the link's target, or the link itself would be
    // replaced by a plain file.
    if (std::filesystem::is_symlink(file, ec)) {
        target = std::filesystem::weakly_canonical(file, ec);
        if (ec) Fail("write", file, ec.value());
    }
    std::filesystem::path dir = target.parent_path();
    if (dir.empty()) dir = ".";

    struct stat old {};
    const bool existed = stat(target.c_str(), &old) == 0;
    if (!existed && errno != ENOENT) Fail("write", file, errno);
    if (existed && !S_ISREG(old.st_mode)) Fail("write", file, EISDIR);

    // The temporary sits in the target's own directory so rename stays on one file system;
    // /home/u/cfg gives /home/u/.cfg.XXXXXX.
    TempFile temp((dir / ("." + target.filename().string() + ".XXXXXX")).string());
    if (temp.fd() < 0) Fail("write", file, errno);

    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = write(temp.fd(), bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            Fail("write", file, errno);
        }
        done += static_cast<size_t>(n);
    }
    if (existed) {
        if (fchmod(temp.fd(), old.st_mode & 07777) != 0) Fail("write", file, errno);
        // Keeps the owner when an administrator edits a user's file; refused for others.
        if (fchown(temp.fd(), old.st_uid, old.st_gid) != 0 && errno != EPERM)
            Fail("write", file, errno);
    } else if (fchmod(temp.fd(), newFileMode) != 0) {
        Fail("write", file, errno);
    }
    // Syncing before the rename keeps a crash from leaving the target's name on partial content.
    if (fsync(temp.fd()) != 0) Fail("write", file, errno);
    if (temp.Close() != 0) Fail("write", file, errno);
    if (rename(temp.path().c_str(), target.c_str()) != 0) Fail("write", file, errno);
    temp.Keep();
}

}  // namespace qel
