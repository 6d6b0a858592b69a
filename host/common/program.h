#pragma once
#include <functional>

namespace glorpak {

class Session;

// Runs the session in the window and returns the exit code; supplied by the
// program's entry when it is built with the window host.
using WindowRunner = std::function<int(Session&)>;

// The whole program from its command line to its exit code: options, the
// script and recording read before anything starts, then the headless run or
// the window. Exit codes: 0 a normal end, 2 a bad command line, script or
// recording (or no display), 3 an illegal call, 1 an output that failed.
int runProgram(int argc, char** argv, const WindowRunner& runWindow);

}  // namespace glorpak
