#pragma once
#include <ctime>
#include <string>

namespace glorpak {

// Where F12 puts its pictures: $XDG_DATA_HOME/glorpak/screenshots, else
// ~/.local/share/glorpak/screenshots; empty when neither is known.
std::string screenshotFolder(const char* xdgDataHome, const char* home);

// The file name of a screenshot taken at `when` (local time), with `serial`
// counting further shots within the same second.
std::string screenshotName(std::tm when, int serial);

class Display;

// Saves the picture as shown (320x200, or 640x400 for the text screen, in the
// blink phase shown) into the screenshot folder, making the folder if need
// be. Returns the file's path, or empty with a reason in `error`.
std::string saveScreenshot(const Display& display, bool blinkVisible, std::string& error);

}  // namespace glorpak
