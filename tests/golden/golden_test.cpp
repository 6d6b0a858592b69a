// The golden recordings: real games played once (by tools/regen-golden's
// player) and kept with what their replay gave then: the state at the end, the
// SHA-256 of the last picture (the raw dump) and of the whole sound (the WAV).
// Replayed by the program as it is now, they must give exactly the same. A
// change of the cost model, of step boundaries or of any result fails here
// even when it is consistent with itself (a recording made and replayed by the
// same program would still agree). Such a change is made on purpose: new
// recordings with tools/regen-golden, and a new behaviour version.
//
// Besides, each replay is sampled (the state every quarter second, the
// picture every two seconds) to show that the recording still plays what it
// was kept for: the table below says what each covers.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <nlohmann/json.hpp>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "host/test_files.h"

namespace glorpak {
namespace {

using nlohmann::json;
using testing::readFile;
using testing::ScratchFolder;

std::string goldenPath(const std::string& name) {
    return std::string(GLORPAK_SOURCE_DIR) + "/tests/golden/" + name;
}

std::string sha256Of(const std::string& path) {
    const std::string command = "sha256sum < '" + path + "'";
    std::FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr) return "<sha256sum did not start>";
    char line[128] = {};
    const bool read = std::fgets(line, sizeof line, pipe) != nullptr;
    ::pclose(pipe);
    return read ? std::string(line).substr(0, 64) : "<sha256sum failed>";
}

// NAME.expected: "end SECONDS", "picture SHA256", "sound SHA256"; # comments.
struct Expected {
    std::string end, picture, sound;
};

Expected readExpected(const std::string& name) {
    Expected e;
    std::istringstream lines(readFile(goldenPath(name + ".expected")));
    std::string key, value;
    while (lines >> key) {
        if (key.front() == '#') {
            std::getline(lines, value);
            continue;
        }
        lines >> value;
        if (key == "end") e.end = value;
        if (key == "picture") e.picture = value;
        if (key == "sound") e.sound = value;
    }
    return e;
}

// What a replay wrote: the samples in time order, each state with the
// picture when one was taken at the same instant, and the end.
struct Sample {
    json state;
    std::string picture;  // the raw dump, or empty
};

// NOLINTNEXTLINE(bugprone-exception-escape): a false alarm of clang-tidy 14 on json's noexcept move
struct Replay {
    testing::ProgramResult result;
    std::vector<Sample> samples;
    json finalState;
    std::string finalPicturePath, wavPath;
};

constexpr int kStatesPerSecond = 4, kStatesPerPicture = 8;

Replay replay(const std::string& name, const Expected& expected, const ScratchFolder& folder) {
    const double end = std::stod(expected.end);
    std::string script;
    int count = 0;
    for (; count * 1.0 / kStatesPerSecond < end; ++count) {
        char at[32];
        std::snprintf(at, sizeof at, "at %.2f ", count * 1.0 / kStatesPerSecond);
        script += at + std::string("state s") + std::to_string(count) + ".json\n";
        if (count % kStatesPerPicture == 0)
            script += at + std::string("dump s") + std::to_string(count) + ".raw\n";
    }
    script += "at " + expected.end + " state end.json\nat " + expected.end + " dump end.raw\n";
    folder.write("samples.script", script);

    Replay r;
    r.result =
        testing::runProgram({"--headless", "--replay", goldenPath(name + ".rec"), "--script",
                             folder.file("samples.script"), "--wav", folder.file("sound.wav")},
                            folder);
    for (int i = 0; i < count; ++i) {
        const std::string base = folder.file("s" + std::to_string(i));
        if (!testing::fileExists(base + ".json")) break;
        r.samples.push_back({json::parse(readFile(base + ".json")),
                             i % kStatesPerPicture == 0 ? readFile(base + ".raw") : std::string()});
    }
    if (testing::fileExists(folder.file("end.json")))
        r.finalState = json::parse(readFile(folder.file("end.json")));
    r.finalPicturePath = folder.file("end.raw");
    r.wavPath = folder.file("sound.wav");
    return r;
}

// What the samples show of the play.
struct Coverage {
    int invadersHit = 0, basesLost = 0, wavesCleared = 0, turnChanges = 0, mysteryHits = 0;
    bool bombs = false, shieldHole = false, mystery = false, bonus = false, demo = false;
    bool soundOffInPlay = false, soundOnAgain = false, gameOver = false;
    int bestScore = 0;
};

bool inPlay(const json& s) {
    return s["demoMode"] == 0 && s["lives"] > 0 && s["mode"] != "text";
}

int livesOf(const json& s, int player) {
    return s["currentPlayer"] == player ? s["lives"].get<int>()
                                        : s["playerSlot"]["lives"].get<int>();
}

// Lit pixels in the four shields' rectangles (x = 32 + 70 k, y 150 to 165).
int litShieldPixels(const std::string& picture) {
    int lit = 0;
    for (int k = 0; k < 4; ++k) {
        for (int y = 150; y <= 165; ++y) {
            for (int x = 32 + 70 * k; x <= 48 + 70 * k; ++x)
                lit += picture[static_cast<std::size_t>(y * 320 + x)] != 0;
        }
    }
    return lit;
}

Coverage coverageOf(const std::vector<Sample>& samples) {
    Coverage c;
    const json* prev = nullptr;
    int intactShields = 0;
    bool played = false, soundWasOff = false;
    for (const Sample& sample : samples) {
        const json& s = sample.state;
        c.demo = c.demo || (s["demoMode"] == 1 && s["lives"] > 0);
        if (played && s["demoMode"] == 0 && s["lives"] == 0) c.gameOver = true;
        if (!inPlay(s)) {
            prev = nullptr;
            continue;
        }
        played = true;
        c.bestScore = std::max(c.bestScore, s["score"].get<int>());
        for (const json& bomb : s["bombs"]) c.bombs = c.bombs || bomb["active"] == 1;
        c.mystery = c.mystery || s["mysteryActive"] == 1;
        if (s["soundOn"] == 0) soundWasOff = c.soundOffInPlay = true;
        if (s["soundOn"] == 1 && soundWasOff) c.soundOnAgain = true;
        // Shields are whole at the start of a wave and of a game; fewer lit
        // pixels later, with the invaders still above them, is a hole.
        const int bottom = 16 * s["bottomRow"].get<int>() + s["originY"].get<int>() - 7;
        if (!sample.picture.empty() && sample.picture.size() == 320 * 200 && bottom < 150) {
            const int lit = litShieldPixels(sample.picture);
            intactShields = std::max(intactShields, lit);
            if (lit + 3 <= intactShields) c.shieldHole = true;
        }
        if (prev != nullptr) {
            const json& p = *prev;
            const bool samePlayer = s["currentPlayer"] == p["currentPlayer"];
            if (!samePlayer) ++c.turnChanges;
            for (int player = 1; player <= 2; ++player) {
                if (livesOf(s, player) < livesOf(p, player)) ++c.basesLost;
            }
            const int killed = s["invadersKilled"], killedBefore = p["invadersKilled"];
            if (samePlayer && killed > killedBefore) c.invadersHit += killed - killedBefore;
            if (s["nextWave"] == 1 && p["nextWave"] == 0) ++c.wavesCleared;
            if (samePlayer && s["bonusAwarded"] == 1 && p["bonusAwarded"] == 0 &&
                s["score"] >= 1500 && s["lives"] > p["lives"]) {
                c.bonus = true;
            }
            // The ship gone from the middle of its flight, with at least its
            // least value scored, the wave and the turn going on: it was hit.
            const int shipX = p["mysteryX"];
            if (samePlayer && p["mysteryActive"] == 1 && s["mysteryActive"] == 0 && shipX >= 40 &&
                shipX <= 235 && s["score"].get<int>() - p["score"].get<int>() >= 50 &&
                s["nextWave"] == 0 && killed >= killedBefore) {
                ++c.mysteryHits;
            }
        }
        prev = &s;
    }
    return c;
}

// What each recording is kept for, checked on its samples.
struct Golden {
    const char* name;
    int adapter;
    std::function<void(const Coverage&, const std::string& recording)> covers;
};

const Golden kGoldens[] = {
    // VGA, medium speed, one player with the keyboard: invaders hit, bombs,
    // a shield hole, two waves cleared, the bonus base at 1,500 points, the
    // MysteryShip crossing, then two Bases lost; it ends during play.
    {"vga", 2,
     [](const Coverage& c, const std::string&) {
         EXPECT_GE(c.invadersHit, 110);
         EXPECT_TRUE(c.bombs);
         EXPECT_TRUE(c.shieldHole);
         EXPECT_GE(c.wavesCleared, 2);
         EXPECT_TRUE(c.bonus);
         EXPECT_TRUE(c.mystery);
         EXPECT_GE(c.basesLost, 2);
         EXPECT_FALSE(c.gameOver);
     }},
    // EGA, fast, with "2" on the game's command line (the march delay): two
    // players taking turns at every lost Base, the MysteryShip hit, waves
    // cleared, the bonus base, one player out and then the other: game over.
    {"ega", 1,
     [](const Coverage& c, const std::string&) {
         EXPECT_GE(c.turnChanges, 4);
         EXPECT_GE(c.basesLost, 5);
         EXPECT_GE(c.mysteryHits, 1);
         EXPECT_GE(c.wavesCleared, 2);
         EXPECT_TRUE(c.bonus);
         EXPECT_TRUE(c.bombs);
         EXPECT_TRUE(c.shieldHole);
         EXPECT_TRUE(c.gameOver);
     }},
    // CGA, slow: the demonstration game watched and ended by a key, then one
    // player: the sound switched off and on, the MysteryShip hit, a Base
    // lost, then play with the mouse (moves and button), and the game ended
    // with Q.
    {"cga", 0,
     [](const Coverage& c, const std::string& recording) {
         EXPECT_TRUE(c.demo);
         EXPECT_TRUE(c.soundOffInPlay);
         EXPECT_TRUE(c.soundOnAgain);
         EXPECT_GE(c.mysteryHits, 1);
         EXPECT_GE(c.basesLost, 1);
         EXPECT_GE(c.invadersHit, 30);
         EXPECT_TRUE(c.shieldHole);
         EXPECT_NE(recording.find("mouse move"), std::string::npos);
         EXPECT_NE(recording.find("mouse down left"), std::string::npos);
         EXPECT_NE(recording.find(" down q\n"), std::string::npos);
         EXPECT_TRUE(c.gameOver);
     }},
};

void PrintTo(const Golden& golden, std::ostream* out) {
    *out << golden.name;
}

class GoldenRecording : public ::testing::TestWithParam<Golden> {};

TEST_P(GoldenRecording, ReplaysToTheKeptStatePictureAndSoundAndStillCoversItsPlay) {
    const Golden& golden = GetParam();
    const Expected expected = readExpected(golden.name);
    ASSERT_FALSE(expected.end.empty() || expected.picture.empty() || expected.sound.empty())
        << golden.name << ".expected is incomplete";
    ScratchFolder folder;
    const Replay r = replay(golden.name, expected, folder);
    ASSERT_EQ(r.result.exitCode, 0) << r.result.err;
    EXPECT_EQ(r.result.err.find("astray"), std::string::npos) << r.result.err;
    ASSERT_FALSE(r.finalState.is_null())
        << "the replay ended before " << expected.end << " s: " << r.result.err;

    const json kept = json::parse(readFile(goldenPath(std::string(golden.name) + ".state.json")));
    EXPECT_EQ(r.finalState, kept) << "what differs from the kept end state:\n"
                                  << json::diff(kept, r.finalState).dump(1);
    EXPECT_EQ(r.finalState["adapter"], golden.adapter);
    EXPECT_EQ(sha256Of(r.finalPicturePath), expected.picture) << "the last picture differs";
    EXPECT_EQ(sha256Of(r.wavPath), expected.sound) << "the sound differs";

    golden.covers(coverageOf(r.samples), readFile(goldenPath(std::string(golden.name) + ".rec")));
}

// Release 1.0.1 wrote its own release on the first line; it plays as
// behaviour 1, so its recordings replay as they did.
TEST(GoldenRecordingOfRelease101, ReplaysToTheSameEnd) {
    const Expected expected = readExpected("vga");
    ScratchFolder folder;
    std::string recording = readFile(goldenPath("vga.rec"));
    ASSERT_EQ(recording.rfind("glorpak-recording behaviour 1\n", 0), 0u);
    recording.replace(0, recording.find('\n'), "glorpak-recording 1.0.1");
    folder.write("old.rec", recording);
    folder.write("end.script", "at " + expected.end + " state end.json\n");
    const testing::ProgramResult r = testing::runProgram(
        {"--headless", "--replay", "old.rec", "--script", "end.script"}, folder);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    ASSERT_TRUE(testing::fileExists(folder.file("end.json"))) << r.err;
    EXPECT_EQ(json::parse(readFile(folder.file("end.json"))),
              json::parse(readFile(goldenPath("vga.state.json"))));
}

INSTANTIATE_TEST_SUITE_P(Adapters, GoldenRecording, ::testing::ValuesIn(kGoldens),
                         [](const ::testing::TestParamInfo<Golden>& adapter) {
                             return std::string(adapter.param.name);
                         });

}  // namespace
}  // namespace glorpak
