#pragma once
#include <string>
#include <vector>

#include "host/common/run_options.h"

namespace glorpak {

// What the program's command line asks for.
struct ParsedCommandLine {
    RunOptions options;
    bool help = false;
    bool version = false;
    // Not empty when the command line cannot be used: one line, without the usage.
    std::string error;
};

// Reads the arguments after the program name. Host options start with "--";
// every other word (and every word after "--") belongs to the game's own
// command line and is passed on joined with blanks.
ParsedCommandLine parseCommandLine(const std::vector<std::string>& arguments);

// Every option, one line each.
std::string usageText();
std::string versionText();

}  // namespace glorpak
