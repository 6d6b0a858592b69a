#pragma once
#include <ctime>
#include <string>

namespace glorpak {

// Where F12 puts its pictures: the screenshots folder in the user's data
// folder (userDataFolder); empty when there is none.
std::string screenshotFolder(const std::string& dataFolder);

// The file name of a screenshot taken at `when` (local time), with `serial`
// counting further shots within the same second.
std::string screenshotName(std::tm when, int serial);

class Display;

// Saves the picture as shown (320x200, or 640x400 for the text screen, in the
// blink phase shown) into the screenshot folder, making the folder if need
// be. Returns the file's path, or empty with a reason in `error`.
std::string saveScreenshot(const Display& display, bool blinkVisible, std::string& error);

}  // namespace glorpak
