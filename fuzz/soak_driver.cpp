// The soak: the game headless with random but sensible input (soak_input.cpp)
// for many virtual hours, through attract screens, demonstration games and
// one- and two-player games, with the play rules checked after every cell of
// the march (play_hooks.cpp). It reports the resident memory at the start,
// every virtual hour and at the end, and fails on a broken rule, an illegal
// call or any other program error.
//   glorpak_soak HOURS [--seed N] [--session-hours H] [--quiet]
// --quiet prints only the last line. With --session-hours the hours are split into runs of the
// program of H hours each, every one on another adapter and speed, the store kept between them; by
// default it is one run.
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "fuzz/play_hooks.h"
#include "fuzz/soak_input.h"
#include "host/common/session.h"
#include "host/headless/headless_host.h"

namespace glorpak {
namespace {

constexpr std::int64_t kHourNs = 3600LL * Clock::kNsPerSecond;

// Resident memory in kB, from /proc.
long residentKb() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6);
    }
    return -1;
}

double wallSeconds() {
    static const auto start = std::chrono::steady_clock::now();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double megabytes(long kb) {
    return static_cast<double>(kb) / 1024.0;
}

struct Totals {
    std::int64_t virtualNs = 0;  // of the runs before this one
    long firstRssKb = -1, lastRssKb = -1, largestRssKb = 0;
};

bool quiet = false;

void report(const char* when, double hours, Totals& t) {
    const long rss = residentKb();
    if (t.firstRssKb < 0) t.firstRssKb = rss;
    t.lastRssKb = rss;
    if (rss > t.largestRssKb) t.largestRssKb = rss;
    if (quiet) return;
    const fuzzing::PlayCounts& n = fuzzing::playCounts();
    std::printf(
        "%-6s %6.2f virtual h  %8.1f s wall  RSS %6.1f MB  games: %llu one-player, %llu "
        "two-player, %llu demo; "
        "%llu sweeps, %llu cells\n",
        when, hours, wallSeconds(), megabytes(rss),
        static_cast<unsigned long long>(n.onePlayerGames),
        static_cast<unsigned long long>(n.twoPlayerGames),
        static_cast<unsigned long long>(n.demoGames), static_cast<unsigned long long>(n.sweeps),
        static_cast<unsigned long long>(n.cells));
    std::fflush(stdout);
}

// The headless host's own work, the random player, and the hourly report.
class SoakHost : public Host {
  public:
    SoakHost(Session& session, std::uint64_t seed, Totals& totals)
        : headless_(session.options()),
          input_(seed),
          session_(session),
          totals_(totals),
          nextReportNs_(totals.virtualNs) {}
    bool open(std::string& error) { return headless_.open(error); }
    void frame(Pc& pc) override {
        headless_.frame(pc);
        input_.frame(session_.game());
        const std::int64_t elapsed = totals_.virtualNs + pc.clock.now() - pc.startNs();
        if (elapsed >= nextReportNs_) {
            report(totals_.firstRssKb < 0 ? "start" : "hour",
                   static_cast<double>(elapsed) / kHourNs, totals_);
            nextReportNs_ = (elapsed / kHourNs + 1) * kHourNs;
        }
    }

  private:
    HeadlessHost headless_;
    fuzzing::SoakInput input_;
    Session& session_;
    Totals& totals_;
    std::int64_t nextReportNs_;
};

int soak(double hours, std::uint64_t seed, double sessionHours) {
    std::error_code ec;
    std::string pattern = (std::filesystem::temp_directory_path() / "glorpak-soak-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) {
        std::fprintf(stderr, "glorpak_soak: cannot make a folder for the store\n");
        return 2;
    }
    const std::filesystem::path folder = pattern;
    const std::int64_t totalNs = std::llround(hours * kHourNs);
    Totals totals;
    std::int64_t timeOfDay = 12 * kHourNs;
    for (int run = 0; totals.virtualNs < totalNs; ++run) {
        RunOptions options;
        options.headless = true;
        options.storePath = (folder / "glorpak.sav").string();
        options.seed = seed + static_cast<std::uint64_t>(run);
        options.startTimeOfDayNs = timeOfDay;
        const std::int64_t runNs = std::min<std::int64_t>(totalNs - totals.virtualNs,
                                                          std::llround(sessionHours * kHourNs));
        options.untilSeconds = static_cast<double>(runNs) / Clock::kNsPerSecond;
        if (sessionHours < hours) {
            // Every adapter and speed in turn, for this run only.
            options.adapter = run % 3;
            options.speedLetter = std::string(1, "smf"[(run / 3) % 3]);
            options.noMouse = run % 4 == 3;
        }
        std::string error;
        const auto session = Session::prepare(options, HostKind::Headless, error);
        if (!session) {
            std::fprintf(stderr, "glorpak_soak: %s\n", error.c_str());
            return 2;
        }
        fuzzing::checkPlay(session->game());
        SoakHost host(*session, options.seed.value() * 7919, totals);
        if (!host.open(error)) {
            std::fprintf(stderr, "glorpak_soak: %s\n", error.c_str());
            return 2;
        }
        const int code = session->run(host);
        const Pc& pc = session->pc();
        const std::int64_t ran = pc.clock.now() - pc.startNs();
        totals.virtualNs += ran;
        timeOfDay = (timeOfDay + ran) % (24 * kHourNs);
        if (code != 0) {
            std::fprintf(stderr,
                         "glorpak_soak: run %d ended with exit code %d after %.3f virtual hours\n",
                         run, code, static_cast<double>(totals.virtualNs) / kHourNs);
            return 1;
        }
    }
    report("end", static_cast<double>(totals.virtualNs) / kHourNs, totals);
    std::printf(
        "soak passed: %.2f virtual hours in %.1f s wall; RSS %.1f MB at the start, %.1f MB at the "
        "end, "
        "%.1f MB at most\n",
        static_cast<double>(totals.virtualNs) / kHourNs, wallSeconds(),
        megabytes(totals.firstRssKb), megabytes(totals.lastRssKb), megabytes(totals.largestRssKb));
    std::filesystem::remove_all(folder, ec);
    return 0;
}

}  // namespace
}  // namespace glorpak

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr,
                     "usage: glorpak_soak HOURS [--seed N] [--session-hours H] [--quiet]\n");
        return 2;
    }
    const double hours = std::atof(argv[1]);
    std::uint64_t seed = 1;
    double sessionHours = hours;
    for (int i = 2; i < argc; ++i) {
        const std::string option = argv[i];
        if (option == "--quiet")
            glorpak::quiet = true;
        else if (option == "--seed" && i + 1 < argc)
            seed = std::strtoull(argv[++i], nullptr, 10);
        else if (option == "--session-hours" && i + 1 < argc)
            sessionHours = std::atof(argv[++i]);
        else {
            std::fprintf(stderr, "glorpak_soak: unknown option %s\n", option.c_str());
            return 2;
        }
    }
    if (!(hours > 0) || !(sessionHours > 0)) {
        std::fprintf(stderr, "glorpak_soak: HOURS and --session-hours must be above 0\n");
        return 2;
    }
    glorpak::wallSeconds();
    return glorpak::soak(hours, seed, sessionHours);
}
