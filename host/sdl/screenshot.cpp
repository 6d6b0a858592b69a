/*
 * Names and writes PNG screenshots. saveScreenshot finds the screenshots folder under the user
 * data folder and creates it, then tries names for the current second with a rising serial until
 * one does not exist, and writes the rendered screen there.
 */
#include "host/sdl/screenshot.h"

#include <filesystem>
#include <system_error>

#include "host/common/png_writer.h"
#include "host/common/screen_image.h"
#include "host/common/user_folders.h"

namespace glorpak {

std::string screenshotFolder(const std::string& dataFolder) {
    if (dataFolder.empty()) return {};
    return dataFolder + "/screenshots";
}

std::string screenshotName(std::tm when, int serial) {
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &when);
    std::string name = std::string("glorpak-") + stamp;
    // Serial 0 adds nothing, and serial 2 adds "-2" before ".png".
    if (serial > 0) name += "-" + std::to_string(serial);
    return name + ".png";
}

std::string saveScreenshot(const Display& display, bool blinkVisible, std::string& error) {
    const std::string folder = screenshotFolder(userDataFolder());
    if (folder.empty()) {
        error = "no home folder to save screenshots in";
        return {};
    }
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec) {
        error = "cannot make " + folder + ": " + ec.message();
        return {};
    }
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    std::filesystem::path path;
    for (int serial = 0;; ++serial) {
        path = std::filesystem::path(folder) / screenshotName(local, serial);
        // If exists fails, it reports false and the loop stops, so that name is used. The time is
        // read once, so every name tried shares one second.
        if (!std::filesystem::exists(path, ec)) break;
    }
    if (!writePng(path.string(), renderScreen(display, blinkVisible), error)) return {};
    return path.string();
}

}  // namespace glorpak
