// Interim entry: runs the game on a PC without a host. The hosts replace this.
#include <cstdio>

#include "app/game.h"
#include "app/startup.h"
#include "platform/illegal_call.h"

int main() {
    using namespace glorpak;
    Pc pc;
    Game g(pc);
    try {
        startUp(g);
        mainLoop(g);
    } catch (const ProgramExit& e) {
        return e.exitCode;
    } catch (const IllegalCall& e) {
        std::fprintf(stderr, "glorpak: %s\n", e.what());
        return 3;
    }
}
