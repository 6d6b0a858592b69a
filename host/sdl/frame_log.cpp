/*
 * Writes one text line per host frame to the file opened by open; frame does nothing until open
 * has succeeded, and the destructor closes the file.
 */
#include "host/sdl/frame_log.h"

#include <cerrno>
#include <cstring>

namespace glorpak {

FrameLog::~FrameLog() {
    if (file_ != nullptr) std::fclose(file_);
}

bool FrameLog::open(const std::string& path, std::string& error) {
    // Mode "w" empties any earlier log at that path, so each run starts a fresh file.
    file_ = std::fopen(path.c_str(), "w");
    if (file_ == nullptr) {
        error = "cannot write " + path + ": " + std::strerror(errno);
        return false;
    }
    // The header names the five columns in the order frame writes them.
    std::fputs("# wall_ns virtual_ns presented audio_ms underruns\n", file_);
    return true;
}

void FrameLog::frame(std::int64_t wallNs, std::int64_t virtualNs, bool presented, double audioMs,
                     std::uint64_t underruns) {
    if (file_ == nullptr) return;
    // The values are cast to long long and unsigned long long so that they match %lld and %llu on
    // every platform.
    std::fprintf(file_, "%lld %lld %d %.2f %llu\n", static_cast<long long>(wallNs),
                 static_cast<long long>(virtualNs), presented ? 1 : 0, audioMs,
                 static_cast<unsigned long long>(underruns));
    // Read while the window runs: every line is complete on disk at once.
    std::fflush(file_);
}

}  // namespace glorpak
