// The store reader: any bytes in the store file. Reading never fails or reads
// a value outside its range; a file without our magic line is never written;
// one with it stays whole and keeps the fields it is given.
#include <fuzzer/FuzzedDataProvider.h>
#include <unistd.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <string>

#include "app/game.h"
#include "app/startup.h"
#include "config/store.h"
#include "fuzz/fuzz_support.h"
#include "platform/command_line.h"

namespace glorpak {
namespace {

using fuzzing::require;

const std::string& storePath() {
    static const std::string path = [] {
        // In memory where there is a place for it: every save waits for the disk.
        char inMemory[] = "/dev/shm/glorpak-fuzz-store-XXXXXX";
        char onDisk[] = "/tmp/glorpak-fuzz-store-XXXXXX";
        const char* folder = ::mkdtemp(inMemory);
        if (folder == nullptr) folder = ::mkdtemp(onDisk);
        if (folder == nullptr) fuzzing::broken("cannot make a folder for the store");
        return std::string(folder) + "/glorpak.sav";
    }();
    return path;
}

std::string fileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace
}  // namespace glorpak

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace glorpak;
    FuzzedDataProvider in(data, size);
    const int score = in.ConsumeIntegralInRange(-200'000, 2'000'000);
    const int adapter = in.ConsumeIntegralInRange(0, 2);
    const std::string speed = in.PickValueInArray<const char*>({"s", "m", "f"});
    const std::string contents = in.ConsumeRemainingBytesAsString();
    const std::string& path = storePath();
    std::ofstream(path, std::ios::binary | std::ios::trunc) << contents;

    fuzzing::QuietStderr quiet;
    Pc pc;
    Game g(pc);
    fillConstantTables(g);
    g.storePath = path;
    // The run's own configuration keeps the menu away; what is stored is still read.
    g.hardwareOverride.adapter = adapter;
    g.hardwareOverride.speedLetter = speed;
    loadHighScore(g);
    // An empty file holds no one's data: it is taken over as a store being made.
    const bool ours = contents.empty() || contents.rfind("GLORPAK STORE 1\n", 0) == 0;
    require(g.programFileFound == (ours ? 1 : 0),
            "programFileFound does not follow the magic line");
    require(g.highScore >= -99'999 && g.highScore <= 999'999,
            "a stored high score outside the field's range");
    if (ours && contents.size() >= 60) {
        const double stored = numericValue(contents.substr(54, 6));
        if (std::fabs(stored) < 99'999) {
            require(g.highScore == static_cast<int>(std::nearbyint(stored)),
                    "the high score was not read as stored");
        }
    }
    loadConfig(g);
    require(g.adapter == adapter && g.speedLetter == speed,
            "the run's own configuration was not used");
    saveConfig(g);
    g.highScore = score;
    saveHighScore(g);

    const std::string after = fileBytes(path);
    if (!ours) {
        require(after == contents, "a file that is not ours was written");
        return 0;
    }
    require(after.size() >= 74 && after.size() >= contents.size(), "the store lost bytes");
    require(after.rfind("GLORPAK STORE 1\n", 0) == 0, "the magic line was lost");
    require(after.substr(70, 3) == " " + std::to_string(adapter) + speed,
            "the configuration was not stored");
    require(after.substr(64, 6) ==
                (contents.size() >= 70 ? contents.substr(64, 6) : after.substr(64, 6)),
            "bytes 65 to 70 were touched");
    const int kept = static_cast<int>(numericValue(after.substr(54, 6)));
    const int clamped = std::clamp(score, -99'999, 999'999);
    // With no other copy about, the game over's score replaces this run's own.
    require(kept == clamped, "the stored high score is " + std::to_string(kept) + ", not " +
                                 std::to_string(clamped));
    return 0;
}
