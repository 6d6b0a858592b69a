#pragma once
#include <cstddef>
#include <string>

namespace glorpak {

// The largest script or recording read (a week of recorded play is far less).
constexpr std::size_t kLargestTextFile = std::size_t{256} << 20;
// The whole of a small text file; false with a message when it cannot be read
// (a folder, or larger than kLargestTextFile).
bool readTextFile(const std::string& path, std::string& text, std::string& error);
// Creates the folder a file is to be written into.
bool makeParentFolder(const std::string& path, std::string& error);
// Writes bytes to a file, creating its folder; false with a message.
bool writeFile(const std::string& path, const void* data, std::size_t size, std::string& error);

}  // namespace glorpak
