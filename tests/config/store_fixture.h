#pragma once
// A fresh folder for store files, and the bytes of a store made by hand.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/pc.h"

namespace glorpak::testing {

// The header that marks a store as ours: its first line, then a note up to byte 54.
inline std::string storeHeader() {
    std::string header = "GLORPAK STORE 1\n";
    header.resize(53, ' ');
    return header + "\n";
}

// A store whose bytes 55 to 73 are `fields` (19 characters).
inline std::string storeWith(const std::string& fields) {
    return storeHeader() + fields + "\n";
}

class TempFolder {
  public:
    TempFolder() {
        char name[] = "/tmp/glorpak-store-XXXXXX";
        path_ = ::mkdtemp(name);
    }
    ~TempFolder() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    std::string path(const std::string& name) const { return path_ + "/" + name; }

  private:
    std::string path_;
};

inline void writeBytes(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

inline std::string readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Bytes `first` to `last` (1-based, both included) of a file.
inline std::string bytesAt(const std::string& path, int first, int last) {
    const std::string all = readBytes(path);
    if (all.size() < static_cast<std::size_t>(last)) return "<file too short>";
    return all.substr(static_cast<std::size_t>(first - 1),
                      static_cast<std::size_t>(last - first + 1));
}

// Makes a file that the system refuses to open for writing: mode 0444, and
// for root (who is not held back by modes) the immutable flag. False when
// neither works here.
class ReadOnlyFile {
  public:
    explicit ReadOnlyFile(std::string path) : path_(std::move(path)) {
        ::chmod(path_.c_str(), 0444);
        if (::geteuid() == 0) immutable_ = setImmutable(true);
        const int fd = ::open(path_.c_str(), O_RDWR);
        works_ = fd < 0;
        if (fd >= 0) ::close(fd);
    }
    ~ReadOnlyFile() {
        if (immutable_) setImmutable(false);
        ::chmod(path_.c_str(), 0644);
    }
    ReadOnlyFile(const ReadOnlyFile&) = delete;
    ReadOnlyFile& operator=(const ReadOnlyFile&) = delete;
    bool works() const { return works_; }

  private:
    bool setImmutable(bool on) {
        const int fd = ::open(path_.c_str(), O_RDONLY);
        if (fd < 0) return false;
        int flags = 0;
        bool ok = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
        if (ok) {
            flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
            ok = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
        }
        ::close(fd);
        return ok;
    }

    std::string path_;
    bool immutable_ = false;
    bool works_ = false;
};

// Collects the lines a PC's error output is given while it lives (the
// store's messages), one per line of text().
class StoreMessages {
  public:
    explicit StoreMessages(Pc& pc) : pc_(pc) {
        pc.messages.setSink([this](const std::string& line) { text_ += line + "\n"; });
    }
    ~StoreMessages() { pc_.messages.setSink({}); }
    StoreMessages(const StoreMessages&) = delete;
    StoreMessages& operator=(const StoreMessages&) = delete;

    const std::string& text() const { return text_; }
    int lines() const {
        int n = 0;
        for (char c : text_) n += c == '\n';
        return n;
    }

  private:
    Pc& pc_;
    std::string text_;
};

}  // namespace glorpak::testing
