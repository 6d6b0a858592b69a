#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "host/common/bindings.h"
#include "host/common/speaker_filter.h"

namespace glorpak {

// Everything the command line of the glorpak program says about one run, and
// what the environment adds, read once as the program starts. Host options
// are parsed here; only `gameArguments` reaches the game's own command line
// (the march-speed number).
struct RunOptions {
    bool headless = false;
    std::string scriptPath;              // --script FILE
    std::optional<double> untilSeconds;  // --until SECONDS (virtual)
    std::optional<std::uint64_t> seed;   // --seed N (headless default 1)
    std::optional<std::int64_t>
        startTimeOfDayNs;                    // --start-time HH:MM:SS (headless default 12:00:00)
    std::optional<int> adapter;              // --adapter cga|ega|vga -> 0|1|2
    std::optional<std::string> speedLetter;  // --speed slow|medium|fast -> "s"|"m"|"f"
    std::string storePath;                   // --store FILE; the program's start puts the
                                             // default there (empty: no place for one)
    std::string wavPath;                     // --wav FILE
    std::string recordPath;                  // --record FILE
    std::string replayPath;                  // --replay FILE
    std::string latencyLogPath;              // --latency-log FILE (window host)
    double cpuPercent = 100;                 // --cpu PERCENT
    bool noMouse = false;                    // --no-mouse
    bool fullscreen = false;                 // --fullscreen
    int scale = 0;                           // --scale N (0: default window size)
    bool noAspect = false;                   // --no-aspect
    std::optional<int> volume;               // --volume PERCENT (0-100; default 100)
    std::optional<SpeakerModel> speaker;     // --speaker clean|pc (default clean)
    bool scanlines = false;                  // --scanlines
    std::string settingsPath;                // --settings FILE; the window's default place
                                             // when not given (empty: no settings)
    // From the settings file (the command line wins over it):
    bool pauseOnFocusLoss = true;   // pause_on_focus_loss
    std::vector<Binding> bindings;  // [bindings]
    bool settingsWritable = true;   // false once the file had errors: never written then
    std::string gameArguments;      // the game's own command line

    // From the environment (for measuring the window from outside):
    bool audioStats = false;   // GLORPAK_AUDIO_STATS set: the window's sound
                               // queue summed up on stderr as it closes
    std::string frameLogPath;  // GLORPAK_FRAME_LOG=FILE: one line per host frame
};

}  // namespace glorpak
