#include "platform/store_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <thread>

#include "platform/pc.h"

namespace glorpak {

const StoreCalls& systemStoreCalls() {
    static const StoreCalls calls{
        .open = [](const char* path, int flags, mode_t mode) { return ::open(path, flags, mode); },
        .close = ::close,
        .pread = ::pread,
        .pwrite = ::pwrite,
        .fsync = ::fsync,
        .fdatasync = ::fdatasync,
        .flock = ::flock,
        .fstat = [](int fd, struct stat* info) { return ::fstat(fd, info); },
        .unlink = ::unlink,
    };
    return calls;
}

StoreCalls& storeCalls() {
    static StoreCalls calls = systemStoreCalls();
    return calls;
}

StoreFile::Status StoreFile::failure(int errorNumber) {
    error_ = std::strerror(errorNumber);
    switch (errorNumber) {
        case ENOENT:
        case ENOTDIR: return Status::Missing;
        case EACCES:
        case EPERM:
        case EROFS: return Status::Denied;
        case EISDIR: return Status::NotAFile;
        default: return Status::Failed;
    }
}

StoreFile::Status StoreFile::open(const std::string& path, Access access) {
    pc_.enter(pc_.costs.storeAccess);
    close();
    // O_NONBLOCK keeps a FIFO at the path from holding the game up; it has no
    // effect on a regular file.
    const int flags = (access == Access::Read ? O_RDONLY : O_RDWR) | O_CLOEXEC | O_NONBLOCK;
    const int fd = storeCalls().open(path.c_str(), flags, 0);
    if (fd < 0) return failure(errno);
    struct stat info {};
    if (storeCalls().fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        storeCalls().close(fd);
        error_ = "not a regular file";
        return Status::NotAFile;
    }
    fd_ = fd;
    error_.clear();
    return Status::Ok;
}

StoreFile::Status StoreFile::create(const std::string& path, std::string_view contents) {
    pc_.enter(pc_.costs.storeAccess);
    close();
    const std::filesystem::path parent = std::filesystem::path(path).parent_path();
    if (!parent.empty()) {
        std::error_code ec;
        std::filesystem::create_directories(parent, ec);
        if (ec) return failure(ec.value());
    }
    // O_EXCL: a file that appeared in the meantime is never overwritten.
    const int fd = storeCalls().open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) return failure(errno);
    std::size_t done = 0;
    while (done < contents.size()) {
        const ssize_t n = storeCalls().pwrite(fd, contents.data() + done, contents.size() - done,
                                              static_cast<off_t>(done));
        if (n < 0) {
            if (errno == EINTR) continue;
            const int e = errno;
            storeCalls().close(fd);
            storeCalls().unlink(path.c_str());
            return failure(e);
        }
        done += static_cast<std::size_t>(n);
    }
    if (storeCalls().fsync(fd) != 0 || storeCalls().close(fd) != 0) {
        const int e = errno;
        storeCalls().unlink(path.c_str());
        return failure(e);
    }
    error_.clear();
    return Status::Ok;
}

void StoreFile::close() {
    if (fd_ >= 0) storeCalls().close(fd_);
    fd_ = -1;
}

std::string StoreFile::read(long position, std::size_t count) {
    pc_.enter(pc_.costs.storeAccess);
    std::string bytes(count, '\0');
    if (fd_ < 0 || position < 1) return {};
    std::size_t done = 0;
    while (done < count) {
        const ssize_t n =
            storeCalls().pread(fd_, bytes.data() + done, count - done,
                               static_cast<off_t>(position - 1 + static_cast<long>(done)));
        if (n < 0) {
            if (errno == EINTR) continue;
            error_ = std::strerror(errno);
            return {};
        }
        if (n == 0) break;  // the end of the file
        done += static_cast<std::size_t>(n);
    }
    bytes.resize(done);
    return bytes;
}

bool StoreFile::write(long position, std::string_view text) {
    pc_.enter(pc_.costs.storeAccess);
    if (fd_ < 0 || position < 1) return false;
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t n =
            storeCalls().pwrite(fd_, text.data() + done, text.size() - done,
                                static_cast<off_t>(position - 1 + static_cast<long>(done)));
        if (n < 0) {
            if (errno == EINTR) continue;
            error_ = std::strerror(errno);
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    if (storeCalls().fdatasync(fd_) != 0) {
        error_ = std::strerror(errno);
        return false;
    }
    return true;
}

bool StoreFile::lock(int waitMs) {
    // Part of opening the file for an update, so no PC operation of its own.
    if (fd_ < 0) return false;
    const auto giveUpAt = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
    for (;;) {
        if (storeCalls().flock(fd_, LOCK_EX | LOCK_NB) == 0) return true;
        if (errno == EINTR) continue;
        // A file system without locks gets its update unlocked, rather than
        // no update at all.
        if (errno != EWOULDBLOCK) return true;
        // Another copy is in the middle of its save, which takes milliseconds.
        if (std::chrono::steady_clock::now() >= giveUpAt) {
            error_ = "locked by another program";
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

}  // namespace glorpak
