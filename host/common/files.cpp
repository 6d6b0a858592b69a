/*
 * Reads and writes whole files through C stdio, and each call reports failure as false plus a
 * message naming the path. readTextFile reads in 64 KiB pieces and refuses folders and anything
 * past kLargestTextFile. writeFile first makes the parent folders through makeParentFolder, then
 * writes all the bytes and counts a failed close as a failed write.
 */
#include "host/common/files.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>

namespace glorpak {

namespace {

// C's files rather than streams: the browser's build then carries none of
// the C++ library's stream and locale machinery.
struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

}  // namespace

bool readTextFile(const std::string& path, std::string& text, std::string& error) {
    std::error_code ec;
    // An error from the check is ignored: a missing path falls through to fopen, which reports it.
    if (std::filesystem::is_directory(path, ec)) {
        error = path + ": cannot read: it is a folder";
        return false;
    }
    const File in(std::fopen(path.c_str(), "rb"));
    if (!in) {
        error = path + ": cannot open: " + std::strerror(errno);
        return false;
    }
    // Read in pieces up to a limit: a device such as /dev/zero never ends.
    std::string content;
    char piece[1 << 16];
    for (std::size_t got; (got = std::fread(piece, 1, sizeof piece, in.get())) > 0;) {
        content.append(piece, got);
        // Checked after each piece, so reading stops within 64 KiB of the limit instead of filling
        // memory.
        if (content.size() > kLargestTextFile) {
            error = path + ": cannot read: larger than " + std::to_string(kLargestTextFile >> 20) +
                    " MiB";
            return false;
        }
    }
    if (std::ferror(in.get()) != 0) {
        error = path + ": cannot read";
        return false;
    }
    // text is only replaced on success; on failure it keeps what the caller passed.
    text = std::move(content);
    return true;
}

bool makeParentFolder(const std::string& path, std::string& error) {
    const std::filesystem::path parent = std::filesystem::path(path).parent_path();
    // A bare file name has no parent and needs no folder.
    if (parent.empty()) return true;
    std::error_code ec;
    std::filesystem::create_directories(parent, ec);
    if (ec) {
        error = parent.string() + ": cannot create the folder: " + ec.message();
        return false;
    }
    return true;
}

bool writeFile(const std::string& path, const void* data, std::size_t size, std::string& error) {
    if (!makeParentFolder(path, error)) return false;
    std::FILE* out = std::fopen(path.c_str(), "wb");
    bool ok = out != nullptr && std::fwrite(data, 1, size, out) == size;
    // fclose flushes buffered bytes, so a full disk may show up only here.
    if (out != nullptr && std::fclose(out) != 0) ok = false;
    if (!ok) {
        error = path + ": cannot write: " + std::strerror(errno);
        return false;
    }
    return true;
}

}  // namespace glorpak
