#pragma once

namespace glorpak {

// What the program's exit code tells whoever started it.
enum class ExitCode : int {
    // A normal end: the game ended (ESC on the title or attract screen), the
    // script quit, --until was reached, the window was closed or a stop
    // signal came; and --help and --version.
    Ok = 0,
    // The run went to its end, but an output asked for (a screenshot, dump,
    // state, WAV or recording) could not be written, or a replay went astray.
    OutputFailed = 1,
    // Nothing was run: a bad command line, script or recording, no display
    // for the window, or a host or run that could not be set up.
    NotStarted = 2,
    // The program stopped at an illegal PC call or another program error.
    ProgramError = 3,
};

// The code as the process returns it.
constexpr int exitStatus(ExitCode code) {
    return static_cast<int>(code);
}

}  // namespace glorpak
