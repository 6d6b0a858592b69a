#include "platform/store_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "platform/pc.h"

namespace glorpak {

#if defined(__EMSCRIPTEN__)
#ifndef RENAME_NOREPLACE
#define RENAME_NOREPLACE 1u
#endif
namespace {
// The browser's build (the page's files in memory, or node's through
// emscripten) has no renameat2. Its files are this one program's, so
// "only where nothing is" is a look before the rename.
int renameInBrowser(const char* from, const char* to, unsigned flags) {
    struct stat info {};
    if ((flags & RENAME_NOREPLACE) != 0 && ::lstat(to, &info) == 0) {
        errno = EEXIST;
        return -1;
    }
    return ::rename(from, to);
}
}  // namespace
#endif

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
        .stat = [](const char* path, struct stat* info) { return ::stat(path, info); },
        .lstat = [](const char* path, struct stat* info) { return ::lstat(path, info); },
        .readlink = ::readlink,
        .mkdir = ::mkdir,
        .rename =
            [](const char* from, const char* to, unsigned flags) {
#if defined(__EMSCRIPTEN__)
                return renameInBrowser(from, to, flags);
#else
                return ::renameat2(AT_FDCWD, from, AT_FDCWD, to, flags);
#endif
            },
        .link = [](const char* from, const char* to,
                   int flags) { return ::linkat(AT_FDCWD, from, AT_FDCWD, to, flags); },
        .unlink = ::unlink,
    };
    return calls;
}

StoreCalls& storeCalls() {
    static StoreCalls calls = systemStoreCalls();
    return calls;
}

namespace {

// A call interrupted by a signal before it did anything is made again.
template <typename Call>
auto again(Call call) {
    auto result = call();
    while (result < 0 && errno == EINTR) result = call();
    return result;
}

// The folder a path names its file in: "" for the current folder.
std::string folderOf(const std::string& path) {
    std::size_t end = path.size();
    while (end > 1 && path[end - 1] == '/') --end;
    const std::size_t slash = path.rfind('/', end - 1);
    if (slash == std::string::npos) return {};
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string inFolder(const std::string& folder, const std::string& name) {
    if (folder.empty()) return name;
    return folder.back() == '/' ? folder + name : folder + "/" + name;
}

bool sameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

}  // namespace

void StoreFile::operation() {
    pc_.enter(pc_.costs.storeAccess);
    ++operations_;
}

StoreFile::Status StoreFile::failure(int errorNumber) {
    error_ = std::strerror(errorNumber);
    switch (errorNumber) {
        case ENOENT:
        case ENOTDIR:
            return Status::Missing;
        case EACCES:
        case EPERM:
        case EROFS:
            return Status::Denied;
        case EISDIR:
            return Status::NotAFile;
        case EEXIST:
            return Status::Exists;
        default:
            return Status::Failed;
    }
}

StoreFile::Status StoreFile::openFile(const std::string& path, int flags) {
    close();
    // O_NONBLOCK keeps a FIFO at the path from holding the game up; it has no
    // effect on a regular file.
    const int fd =
        again([&] { return storeCalls().open(path.c_str(), flags | O_CLOEXEC | O_NONBLOCK, 0); });
    if (fd < 0) return failure(errno);
    struct stat info {};
    if (again([&] { return storeCalls().fstat(fd, &info); }) != 0) {
        const Status status = failure(errno);
        storeCalls().close(fd);
        return status;
    }
    if (!S_ISREG(info.st_mode)) {
        storeCalls().close(fd);
        error_ = "not a regular file";
        return Status::NotAFile;
    }
    fd_ = fd;
    error_.clear();
    return Status::Ok;
}

StoreFile::Status StoreFile::open(const std::string& path, Access access) {
    operation();
    return openFile(path, access == Access::Read ? O_RDONLY : O_RDWR);
}

StoreFile::Status StoreFile::openForUpdate(const std::string& path, int waitMs) {
    operation();
    // Each turn of the loop follows one replacement of an empty store by
    // another copy; more than a few in a row is not a copy of the game.
    for (int turn = 0; turn < 8; ++turn) {
        const Status status = openFile(path, O_RDWR);
        if (status != Status::Ok) return status;
        if (!lock(waitMs)) {
            close();
            return Status::Busy;
        }
        struct stat opened {
        }, named{};
        if (again([&] { return storeCalls().fstat(fd_, &opened); }) != 0) {
            const Status failed = failure(errno);
            close();
            return failed;
        }
        if (again([&] { return storeCalls().stat(path.c_str(), &named); }) == 0) {
            if (sameFile(opened, named)) return Status::Ok;
        } else if (errno != ENOENT) {
            const Status failed = failure(errno);
            close();
            return failed;
        }
        close();
    }
    error_ = "replaced again and again by another program";
    return Status::Failed;
}

// Makes `folder` and the folders above it that are missing. Each new folder's
// entry is synced in the folder above, so that it outlasts a power cut.
StoreFile::Status StoreFile::makeFolders(const std::string& folder) {
    if (folder.empty() || folder == "/") return Status::Ok;
    auto makeOne = [&] { return again([&] { return storeCalls().mkdir(folder.c_str(), 0777); }); };
    if (makeOne() == 0) return syncFolder(folderOf(folder));
    if (errno == EEXIST) return Status::Ok;  // a file there fails as the store is made
    if (errno != ENOENT) return failure(errno);
    const Status above = makeFolders(folderOf(folder));
    if (above != Status::Ok) return above;
    if (makeOne() == 0) return syncFolder(folderOf(folder));
    return errno == EEXIST ? Status::Ok : failure(errno);
}

// Has the names in `folder` reach the disk, after a file was put there.
StoreFile::Status StoreFile::syncFolder(const std::string& folder) {
    const std::string name = folder.empty() ? "." : folder;
    const int fd = again(
        [&] { return storeCalls().open(name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0); });
    // A folder we may write in but not read cannot be synced: nothing more
    // can be done for it.
    if (fd < 0) return errno == EACCES ? Status::Ok : failure(errno);
    const int synced = again([&] { return storeCalls().fsync(fd); });
    const int error = errno;
    storeCalls().close(fd);
    // EINVAL: a file system that cannot sync a folder.
    if (synced != 0 && error != EINVAL) return failure(error);
    return Status::Ok;
}

// A file written beside the store, not yet in its place: open and without a
// name (O_TMPFILE), or closed under a name of its own.
struct StoreFile::NewFile {
    int fd = -1;
    std::string temporary;
};

// Writes `contents` to a new file in `folder` and has it reach the disk.
// With `unnamed`, where the file system allows, the file has no name until it
// is put in place, so a program stopped before that leaves nothing behind;
// else it is named after the store and this program. On a failure nothing is
// left behind.
StoreFile::Status StoreFile::writeNewFile(const std::string& folder, const std::string& name,
                                          std::string_view contents, bool unnamed, NewFile& made) {
    static std::atomic<unsigned> serial{0};
    const std::string where = folder.empty() ? "." : folder;
    int fd = -1;
    // An unnamed file is linked into place through /proc.
    if (unnamed && ::access("/proc/self/fd", X_OK) == 0) {
        fd = again([&] {
            return storeCalls().open(where.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0644);
        });
        // Only these say that the file system has no unnamed files.
        if (fd < 0 && errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) {
            return failure(errno);
        }
    }
    std::string temporary;
    for (int tries = 0; fd < 0; ++tries) {
        temporary = inFolder(folder, "." + name + "." + std::to_string(::getpid()) + "." +
                                         std::to_string(serial++) + ".new");
        fd = again([&] {
            return storeCalls().open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC,
                                     0644);
        });
        if (fd < 0 && (errno != EEXIST || tries == 100)) return failure(errno);
    }
    int error = 0;
    for (std::size_t done = 0; error == 0 && done < contents.size();) {
        const ssize_t n = again([&] {
            return storeCalls().pwrite(fd, contents.data() + done, contents.size() - done,
                                       static_cast<off_t>(done));
        });
        if (n <= 0)
            error = n < 0 ? errno : EIO;
        else
            done += static_cast<std::size_t>(n);
    }
    if (error == 0 && again([&] { return storeCalls().fsync(fd); }) != 0) error = errno;
    if (error == 0 && temporary.empty()) {
        made.fd = fd;  // closed once it has its name
        return Status::Ok;
    }
    // Closed whatever happened; EINTR still closes the file.
    if (storeCalls().close(fd) != 0 && error == 0 && errno != EINTR) error = errno;
    if (error != 0) {
        if (!temporary.empty()) again([&] { return storeCalls().unlink(temporary.c_str()); });
        return failure(error);
    }
    made.temporary = temporary;
    return Status::Ok;
}

StoreFile::Status StoreFile::create(const std::string& path, std::string_view contents) {
    operation();
    close();
    if (path.empty() || path.back() == '/') return failure(EISDIR);
    const std::string folder = folderOf(path);
    Status status = makeFolders(folder);
    if (status != Status::Ok) return status;
    NewFile made;
    status = writeNewFile(folder, path.substr(path.rfind('/') + 1), contents, true, made);
    if (status != Status::Ok) return status;
    // Put in place only where nothing is: a hard link never replaces a file,
    // nor does a rename with RENAME_NOREPLACE.
    int placed = 0;
    if (made.fd >= 0) {
        const std::string name = "/proc/self/fd/" + std::to_string(made.fd);
        placed =
            again([&] { return storeCalls().link(name.c_str(), path.c_str(), AT_SYMLINK_FOLLOW); });
        const int error = errno;
        storeCalls().close(made.fd);  // on the disk already; nothing to learn here
        errno = error;
    } else {
        placed = again([&] {
            return storeCalls().rename(made.temporary.c_str(), path.c_str(), RENAME_NOREPLACE);
        });
        // A file system without RENAME_NOREPLACE: a hard link, then the
        // temporary name goes.
        if (placed != 0 && (errno == EINVAL || errno == ENOSYS)) {
            placed =
                again([&] { return storeCalls().link(made.temporary.c_str(), path.c_str(), 0); });
            if (placed == 0) {
                again([&] { return storeCalls().unlink(made.temporary.c_str()); });
                made.temporary.clear();
            }
        }
    }
    if (placed != 0) {
        const int error = errno;
        if (!made.temporary.empty()) {
            again([&] { return storeCalls().unlink(made.temporary.c_str()); });
        }
        return failure(error);
    }
    status = syncFolder(folder);
    if (status == Status::Ok) error_.clear();
    return status;
}

StoreFile::Status StoreFile::fill(const std::string& path, std::string_view contents) {
    operation();
    if (fd_ < 0) return failure(EBADF);
    // Through a link, the file it leads to is replaced, in its own folder.
    std::string target = path;
    struct stat info {};
    if (again([&] { return storeCalls().lstat(path.c_str(), &info); }) == 0 &&
        S_ISLNK(info.st_mode)) {
        char* resolved = ::realpath(path.c_str(), nullptr);
        if (resolved == nullptr) return failure(errno);
        target = resolved;
        std::free(resolved);
    }
    const std::string folder = folderOf(target);
    NewFile made;
    Status status =
        writeNewFile(folder, target.substr(target.rfind('/') + 1), contents, false, made);
    if (status != Status::Ok) return status;
    // The lock is still held, so no other copy writes to the empty file or
    // replaces it meanwhile; copies waiting for the lock find the new file.
    if (again([&] { return storeCalls().rename(made.temporary.c_str(), target.c_str(), 0); }) !=
        0) {
        const int error = errno;
        again([&] { return storeCalls().unlink(made.temporary.c_str()); });
        return failure(error);
    }
    status = syncFolder(folder);
    close();
    if (status == Status::Ok) error_.clear();
    return status;
}

void StoreFile::close() {
    if (fd_ >= 0) storeCalls().close(fd_);
    fd_ = -1;
}

std::optional<std::string> StoreFile::tryRead(long position, std::size_t count) {
    operation();
    if (fd_ < 0 || position < 1) {
        error_ = std::strerror(EBADF);
        return std::nullopt;
    }
    std::string bytes(count, '\0');
    std::size_t done = 0;
    while (done < count) {
        const ssize_t n = again([&] {
            return storeCalls().pread(fd_, bytes.data() + done, count - done,
                                      static_cast<off_t>(position - 1 + static_cast<long>(done)));
        });
        if (n < 0) {
            error_ = std::strerror(errno);
            return std::nullopt;
        }
        if (n == 0) break;  // the end of the file
        done += static_cast<std::size_t>(n);
    }
    bytes.resize(done);
    return bytes;
}

std::string StoreFile::read(long position, std::size_t count) {
    return tryRead(position, count).value_or(std::string());
}

bool StoreFile::write(long position, std::string_view text) {
    operation();
    if (fd_ < 0 || position < 1) return false;
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = again([&] {
            return storeCalls().pwrite(fd_, text.data() + done, text.size() - done,
                                       static_cast<off_t>(position - 1 + static_cast<long>(done)));
        });
        if (n <= 0) {
            error_ = std::strerror(n < 0 ? errno : EIO);
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    if (again([&] { return storeCalls().fdatasync(fd_); }) != 0) {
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

std::optional<std::string> StoreFile::danglingLink(const std::string& path) {
    struct stat info {};
    if (again([&] { return storeCalls().lstat(path.c_str(), &info); }) != 0 ||
        !S_ISLNK(info.st_mode)) {
        return std::nullopt;
    }
    if (again([&] { return storeCalls().stat(path.c_str(), &info); }) == 0 || errno != ENOENT) {
        return std::nullopt;
    }
    char target[PATH_MAX];
    const ssize_t n =
        again([&] { return storeCalls().readlink(path.c_str(), target, sizeof target); });
    if (n < 0) return std::nullopt;
    return std::string(target, static_cast<std::size_t>(n));
}

}  // namespace glorpak
