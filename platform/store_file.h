#pragma once
#include <sys/stat.h>
#include <sys/types.h>

#include <cstddef>
#include <string>
#include <string_view>

namespace glorpak {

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
    int (*unlink)(const char* path);
};

// The table in use; a test may change its entries and must put them back.
StoreCalls& storeCalls();
// The system's own calls.
const StoreCalls& systemStoreCalls();

class Pc;

// The file the game keeps its few stored values in: an existing file opened
// for byte-addressed reads and writes at 1-based positions. Opening never
// creates, truncates or extends a file; a new file is made whole, folders
// included, with create(). Each call is one PC operation with the store's cost.
class StoreFile {
  public:
    enum class Access { Read, ReadWrite };
    enum class Status {
        Ok,
        Missing,   // no such file (or folder)
        NotAFile,  // something else stands at the path: a folder, a device
        Denied,    // the system refuses the access asked for
        Failed,    // any other error
    };

    explicit StoreFile(Pc& pc) : pc_(pc) {}
    ~StoreFile() { close(); }
    StoreFile(const StoreFile&) = delete;
    StoreFile& operator=(const StoreFile&) = delete;

    Status open(const std::string& path, Access access);
    // Makes a new file holding `contents`, and its missing folders. Fails with
    // Denied or Failed, and never touches a file that already exists.
    Status create(const std::string& path, std::string_view contents);
    void close();
    bool isOpen() const { return fd_ >= 0; }

    // Up to `count` bytes from 1-based `position`: fewer at the end of the
    // file, none after an error.
    std::string read(long position, std::size_t count);
    // Writes the bytes of `text` at 1-based `position` and has them reach the
    // disk before returning. False on any error.
    bool write(long position, std::string_view text);
    // Takes the file's exclusive lock, held until the file is closed, so that
    // two copies of the game never interleave their read-then-write of the
    // same store. Waits up to `waitMs` for a copy that holds it; false (with
    // error()) when it is still held then.
    bool lock(int waitMs = 3000);

    // The system's reason for the last failure, for a message.
    const std::string& error() const { return error_; }

  private:
    Status failure(int errorNumber);

    Pc& pc_;
    int fd_ = -1;
    std::string error_;
};

}  // namespace glorpak
