#pragma once
#include <optional>
#include <string>
#include <vector>

#include "host/common/bindings.h"
#include "host/common/run_options.h"
#include "host/common/speaker_filter.h"

namespace glorpak {

// The player's settings of the hosts, kept from run to run in a TOML file:
//
//   scale = 4                  # the window: 4 times 320x240
//   fullscreen = false
//   aspect = true              # false: square pixels
//   scanlines = true
//   volume = 70                # 0 (silent) to 100
//   speaker = "pc"             # or "clean"
//   pause_on_focus_loss = true
//
//   [bindings]                 # more keys and gamepad buttons for the controls
//   left = ["a", "pad:x"]
//   right = "d"
//   pause = "pad:start"
//
// Nothing here belongs to the game: it never sees the file, and a recording
// does not depend on it.
struct Settings {
    std::optional<int> scale;
    std::optional<bool> fullscreen;
    std::optional<bool> aspect;
    std::optional<bool> scanlines;
    std::optional<int> volume;
    std::optional<SpeakerModel> speaker;
    std::optional<bool> pauseOnFocusLoss;
    std::vector<Binding> bindings;
};

struct SettingsRead {
    Settings settings;
    bool found = false;
    // One line each, "FILE:LINE: message". The rest of the file is used.
    std::vector<std::string> errors;
};

// Where the settings live: $XDG_CONFIG_HOME/glorpak/settings.toml, else
// $HOME/.config/glorpak/settings.toml; empty when neither names a place (an
// empty or relative XDG_CONFIG_HOME is ignored, as the XDG rules ask).
std::string defaultSettingsPath(const char* xdgConfigHome, const char* home);
std::string defaultSettingsPath();

// Reads the settings file at `path`; a missing file is no error.
SettingsRead readSettings(const std::string& path);
// The same from the file's text.
SettingsRead parseSettings(std::string text, const std::string& path);

// What the command line left open, from the settings: the command line wins
// for the run.
void applySettings(const Settings& settings, RunOptions& options);

// Keeps a new volume in the settings file, changing nothing else in it: the
// value of `volume` is replaced where it stands (the player's comments, order
// and spacing stay), or a line is added before the first table; a missing
// file is made. The file is replaced whole by a complete new one (written
// beside it, flushed to the disk, renamed over it), never half-written. A file
// that cannot be read as TOML is not touched. False with a message.
bool saveVolumeSetting(const std::string& path, int volume, std::string& error);

}  // namespace glorpak
