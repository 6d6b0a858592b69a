// The program's entry: everything is in the hosts.
#include <cstdio>
#include <string>

#include "host/common/program.h"
#include "host/common/session.h"

#if defined(GLORPAK_HAVE_SDL) && __has_include("host/sdl/sdl_host.h")
#include "host/sdl/sdl_host.h"
#define GLORPAK_WINDOW 1
#endif

namespace {

#ifdef GLORPAK_WINDOW
int runInWindow(glorpak::Session& session) {
    glorpak::SdlHost host(session.options());
    std::string error;
    if (!host.open(error)) {
        std::fprintf(stderr, "glorpak: %s\n", error.c_str());
        if (error.find("--headless") == std::string::npos) {
            std::fprintf(stderr, "glorpak: to run without a window, use --headless\n");
        }
        return 2;
    }
    return session.run(host);
}
#endif

}  // namespace

int main(int argc, char** argv) {
#ifdef GLORPAK_WINDOW
    return glorpak::runProgram(argc, argv, runInWindow);
#else
    return glorpak::runProgram(argc, argv, nullptr);
#endif
}
