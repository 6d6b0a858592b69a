/*
 * Swaps each entry of the store's table of calls for a lambda that sends the call through one
 * shared path, and puts the system table back when the spy is destroyed. Every lambda builds a
 * StoreCall and hands the real system call to through(), which asks before, makes the call or
 * fakes its failure, then tells after. The lambdas capture nothing, so they reach the spy through
 * a single static pointer that the constructor sets and the destructor clears. The file
 * descriptors of open folders are remembered between calls, so that a later fsync can be reported
 * as a folder sync.
 */
#pragma once
// Watches every system call the store makes, through the store's table of
// calls: a test sees each call before and after it is made, and may fail it
// with an error number instead, or stop the program there.
#include <fcntl.h>

#include <cerrno>
#include <functional>
#include <set>
#include <string>
#include <utility>

#include "platform/store_file.h"

namespace glorpak::testing {

// OpenFolder and FolderFsync are not separate system calls: the spy picks them from the open flags
// and from the folders it has seen opened.
enum class CallKind {
    Open,        // a file
    OpenFolder,  // a folder, to sync it
    Close,
    Read,
    Write,
    Fsync,  // a file
    FolderFsync,
    Fdatasync,
    Lock,
    Fstat,
    Stat,
    Lstat,
    Readlink,
    Mkdir,
    Rename,
    Link,
    Unlink,
};

// Returns "?" only for a value outside the listed kinds, such as an integer cast to CallKind.
inline const char* callName(CallKind kind) {
    switch (kind) {
        case CallKind::Open:
            return "open";
        case CallKind::OpenFolder:
            return "open folder";
        case CallKind::Close:
            return "close";
        case CallKind::Read:
            return "read";
        case CallKind::Write:
            return "write";
        case CallKind::Fsync:
            return "fsync";
        case CallKind::FolderFsync:
            return "fsync folder";
        case CallKind::Fdatasync:
            return "fdatasync";
        case CallKind::Lock:
            return "flock";
        case CallKind::Fstat:
            return "fstat";
        case CallKind::Stat:
            return "stat";
        case CallKind::Lstat:
            return "lstat";
        case CallKind::Readlink:
            return "readlink";
        case CallKind::Mkdir:
            return "mkdir";
        case CallKind::Rename:
            return "rename";
        case CallKind::Link:
            return "link";
        case CallKind::Unlink:
            return "unlink";
    }
    return "?";
}

// Calls made on a file descriptor (close, read, write, fsync and the rest) carry no path, so their
// path stays empty; link records its new name but leaves flags at 0.
struct StoreCall {
    StoreCall(CallKind callKind, std::string callPath = {}, std::string newName = {},
              int callFlags = 0)
        : kind(callKind), path(std::move(callPath)), to(std::move(newName)), flags(callFlags) {}
    CallKind kind;
    std::string path;  // the path it names, if any
    std::string to;    // rename and link: the new name
    int flags;         // open and rename: their flags
};

// Installs itself in the store's table while it lives (one at a time).
class StoreCallSpy {
  public:
    // Before each call: 0 lets it be made, an error number fails it with that
    // error without making it.
    std::function<int(const StoreCall&)> before;
    // After each call that was made, with its result.
    std::function<void(const StoreCall&, long result)> after;

    // current() is set before the table is replaced, so any replaced call made from then on finds
    // this spy.
    StoreCallSpy() {
        current() = this;
        StoreCalls& t = storeCalls();
        t.open = [](const char* path, int flags, mode_t mode) {
            // O_TMPFILE opens a new file in a folder: a file.
            const bool folder = (flags & O_TMPFILE) != O_TMPFILE && (flags & O_DIRECTORY);
            const CallKind kind = folder ? CallKind::OpenFolder : CallKind::Open;
            const int fd = through<int>({kind, path, {}, flags},
                                        [&] { return systemStoreCalls().open(path, flags, mode); });
            // Only a successful folder open is remembered, since a failed open returns no
            // descriptor to sync.
            if (fd >= 0 && kind == CallKind::OpenFolder) current()->folders_.insert(fd);
            return fd;
        };
        t.close = [](int fd) {
            const int result =
                through<int>({CallKind::Close}, [&] { return systemStoreCalls().close(fd); });
            // The descriptor is forgotten whatever close returned, because the same number can
            // later be handed out for a plain file.
            current()->folders_.erase(fd);
            return result;
        };
        t.pread = [](int fd, void* bytes, std::size_t count, off_t at) {
            return through<ssize_t>({CallKind::Read},
                                    [&] { return systemStoreCalls().pread(fd, bytes, count, at); });
        };
        t.pwrite = [](int fd, const void* bytes, std::size_t count, off_t at) {
            return through<ssize_t>(
                {CallKind::Write}, [&] { return systemStoreCalls().pwrite(fd, bytes, count, at); });
        };
        t.fsync = [](int fd) {
            const CallKind kind =
                current()->folders_.count(fd) ? CallKind::FolderFsync : CallKind::Fsync;
            return through<int>({kind}, [&] { return systemStoreCalls().fsync(fd); });
        };
        t.fdatasync = [](int fd) {
            return through<int>({CallKind::Fdatasync},
                                [&] { return systemStoreCalls().fdatasync(fd); });
        };
        t.flock = [](int fd, int operation) {
            return through<int>({CallKind::Lock},
                                [&] { return systemStoreCalls().flock(fd, operation); });
        };
        t.fstat = [](int fd, struct stat* info) {
            return through<int>({CallKind::Fstat},
                                [&] { return systemStoreCalls().fstat(fd, info); });
        };
        t.stat = [](const char* path, struct stat* info) {
            return through<int>({CallKind::Stat, path},
                                [&] { return systemStoreCalls().stat(path, info); });
        };
        t.lstat = [](const char* path, struct stat* info) {
            return through<int>({CallKind::Lstat, path},
                                [&] { return systemStoreCalls().lstat(path, info); });
        };
        t.readlink = [](const char* path, char* target, std::size_t size) {
            return through<ssize_t>({CallKind::Readlink, path}, [&] {
                return systemStoreCalls().readlink(path, target, size);
            });
        };
        t.mkdir = [](const char* path, mode_t mode) {
            return through<int>({CallKind::Mkdir, path},
                                [&] { return systemStoreCalls().mkdir(path, mode); });
        };
        // The unsigned rename flags are kept in the int flags field, so a test can check them the
        // way it checks open flags.
        t.rename = [](const char* from, const char* to, unsigned flags) {
            return through<int>({CallKind::Rename, from, to, static_cast<int>(flags)},
                                [&] { return systemStoreCalls().rename(from, to, flags); });
        };
        t.link = [](const char* from, const char* to, int flags) {
            return through<int>({CallKind::Link, from, to},
                                [&] { return systemStoreCalls().link(from, to, flags); });
        };
        t.unlink = [](const char* path) {
            return through<int>({CallKind::Unlink, path},
                                [&] { return systemStoreCalls().unlink(path); });
        };
    }
    // Puts back the whole system table, not only the entries this spy replaced.
    ~StoreCallSpy() {
        storeCalls() = systemStoreCalls();
        current() = nullptr;
    }
    StoreCallSpy(const StoreCallSpy&) = delete;
    StoreCallSpy& operator=(const StoreCallSpy&) = delete;

  private:
    // A static inside an inline member gives one pointer shared by every file that includes this
    // header.
    static StoreCallSpy*& current() {
        static StoreCallSpy* spy = nullptr;
        return spy;
    }

    // A nonzero result from before sets errno to that number and returns -1 without making the
    // call or running after; for example, ENOSPC makes pwrite return -1 with errno ENOSPC.
    template <typename Result, typename Real>
    static Result through(const StoreCall& call, Real real) {
        StoreCallSpy* spy = current();
        if (spy->before) {
            if (const int error = spy->before(call)) {
                errno = error;
                return Result(-1);
            }
        }
        const Result result = real();
        // errno is saved because after may run code that changes it, and the caller must still see
        // the error of the real call.
        const int error = errno;
        if (spy->after) spy->after(call, static_cast<long>(result));
        errno = error;
        return result;
    }

    // Filled by folder opens and emptied by close.
    std::set<int> folders_;  // open folders, so that their fsync is told apart
};

}  // namespace glorpak::testing
