#pragma once
#include <sys/stat.h>
#include <sys/types.h>

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace glorpak {

class Pc;

// Every system call the store makes goes through this table, so that a test
// can make any one of them fail, or stop the program there, and check that
// the store is still whole afterwards. The defaults are the system's calls.
struct StoreCalls {
    int (*open)(const char* path, int flags, mode_t mode);
    int (*close)(int fd);
    ssize_t (*pread)(int fd, void* bytes, std::size_t count, off_t at);
    ssize_t (*pwrite)(int fd, const void* bytes, std::size_t count, off_t at);
    int (*fsync)(int fd);
    int (*fdatasync)(int fd);
    int (*flock)(int fd, int operation);
    int (*fstat)(int fd, struct stat* info);
    int (*stat)(const char* path, struct stat* info);
    int (*lstat)(const char* path, struct stat* info);
    ssize_t (*readlink)(const char* path, char* target, std::size_t size);
    int (*mkdir)(const char* path, mode_t mode);
    // renameat2: with RENAME_NOREPLACE it fails with EEXIST rather than
    // replace what is at `to`.
    int (*rename)(const char* from, const char* to, unsigned flags);
    // linkat: with AT_SYMLINK_FOLLOW, a file open without a name gets one
    // through /proc/self/fd. Never replaces what is at `to`.
    int (*link)(const char* from, const char* to, int flags);
    int (*unlink)(const char* path);
};

// The table in use; a test may change its entries and must put them back.
StoreCalls& storeCalls();
// The system's own calls.
const StoreCalls& systemStoreCalls();

// The file the game keeps its few stored values in: an existing file opened
// for byte-addressed reads and writes at 1-based positions. Opening never
// creates, truncates or extends a file. A new file only ever appears whole:
// create() and fill() write it in the same folder first, without a name where
// the system allows, and put it in place once it is on the disk. Each call is
// one PC operation with the store's cost.
class StoreFile {
  public:
    enum class Access { Read, ReadWrite };
    enum class Status {
        Ok,
        Missing,   // no such file (or folder)
        NotAFile,  // something else stands at the path: a folder, a device
        Denied,    // the system refuses the access asked for
        Exists,    // create(): something is at the path already
        Busy,      // openForUpdate(): another program holds the lock too long
        Failed,    // any other error
    };

    explicit StoreFile(Pc& pc) : pc_(pc) {}
    ~StoreFile() { close(); }
    StoreFile(const StoreFile&) = delete;
    StoreFile& operator=(const StoreFile&) = delete;

    Status open(const std::string& path, Access access);
    // Opens the file at `path` for reading and writing and takes its
    // exclusive lock, held until the file is closed, so that two copies of
    // the game never interleave their read-then-write of the same store.
    // Waits up to `waitMs` for a copy that holds it (Busy after that). Once
    // the lock is held the file is still the one at `path`: a copy that
    // filled an empty store in the meantime put a new file there, and that
    // one is opened instead.
    Status openForUpdate(const std::string& path, int waitMs = 3000);
    // Makes a new file holding `contents` at `path`, and its missing folders,
    // all synced to the disk. The file appears at its name whole or not at
    // all, and never in place of anything: Exists when something is at the
    // path, a dangling link included.
    Status create(const std::string& path, std::string_view contents);
    // Puts a whole new file holding `contents` in place of the empty file
    // open for update, in the same way, before the lock is let go; then
    // closes. `path` is the path it was opened by; through a link, the file
    // the link leads to is replaced and the link is kept.
    Status fill(const std::string& path, std::string_view contents);
    void close();
    bool isOpen() const { return fd_ >= 0; }

    // Up to `count` bytes from 1-based `position`: fewer at the end of the
    // file, none after an error.
    std::string read(long position, std::size_t count);
    // The same, but nothing (with error()) after an error, so that a file
    // that cannot be read is never mistaken for an empty one.
    std::optional<std::string> tryRead(long position, std::size_t count);
    // Writes the bytes of `text` at 1-based `position` and has them reach the
    // disk before returning. False on any error.
    bool write(long position, std::string_view text);
    // Takes the lock of a file already open (see openForUpdate); false (with
    // error()) when another copy still holds it after `waitMs`.
    bool lock(int waitMs = 3000);

    // Where a symbolic link at `path` points when nothing is there; nothing
    // when `path` is not such a link. Not an operation of the PC.
    static std::optional<std::string> danglingLink(const std::string& path);

    // The system's reason for the last failure, for a message.
    const std::string& error() const { return error_; }
    // How many PC operations this file's calls have been so far.
    int operations() const { return operations_; }

  private:
    void operation();
    Status failure(int errorNumber);
    Status openFile(const std::string& path, int flags);
    Status makeFolders(const std::string& folder);
    Status syncFolder(const std::string& folder);
    struct NewFile;
    Status writeNewFile(const std::string& folder, const std::string& name,
                        std::string_view contents, bool unnamed, NewFile& made);

    Pc& pc_;
    int fd_ = -1;
    int operations_ = 0;
    std::string error_;
};

}  // namespace glorpak
