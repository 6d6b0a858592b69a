// The program's entry: it names the hosts this build has and hands over to
// the program, which picks one by the command line.
#include <vector>

#include "host/common/program.h"
#include "host/headless/headless_host.h"

#if defined(GLORPAK_HAVE_SDL)
#include "host/sdl/sdl_host.h"
#endif

int main(int argc, char** argv) {
    using namespace glorpak;
    std::vector<HostFactory> hosts = {hostFactory<HeadlessHost>(HostKind::Headless)};
#if defined(GLORPAK_HAVE_SDL)
    hosts.push_back(hostFactory<SdlHost>(HostKind::Window));
#endif
    return runProgram(argc, argv, hosts);
}
