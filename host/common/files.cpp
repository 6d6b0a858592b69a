#include "host/common/files.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace glorpak {

bool readTextFile(const std::string& path, std::string& text, std::string& error) {
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec)) {
        error = path + ": cannot read: it is a folder";
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = path + ": cannot open: " + std::strerror(errno);
        return false;
    }
    // Read in pieces up to a limit: a device such as /dev/zero never ends.
    std::string content;
    char piece[1 << 16];
    while (in.read(piece, sizeof piece) || in.gcount() > 0) {
        content.append(piece, static_cast<std::size_t>(in.gcount()));
        if (content.size() > kLargestTextFile) {
            error = path + ": cannot read: larger than " + std::to_string(kLargestTextFile >> 20) + " MiB";
            return false;
        }
    }
    if (in.bad()) {
        error = path + ": cannot read";
        return false;
    }
    text = std::move(content);
    return true;
}

bool makeParentFolder(const std::string& path, std::string& error) {
    const std::filesystem::path parent = std::filesystem::path(path).parent_path();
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
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (out) out.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
    if (out) out.close();
    if (!out) {
        error = path + ": cannot write: " + std::strerror(errno);
        return false;
    }
    return true;
}

}  // namespace glorpak
