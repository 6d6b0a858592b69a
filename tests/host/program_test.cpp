// The real program, run headless.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "test_files.h"

namespace glorpak {
namespace {

using nlohmann::json;
using testing::ProgramResult;
using testing::ScratchFolder;

// Returns everything before the first newline; with no newline, find gives npos and the whole text
// is returned.
std::string firstLine(const std::string& text) {
    return text.substr(0, text.find('\n'));
}

// Help and version print to stdout and exit 0. A bad option exits 2 with a "glorpak: " line on
// stderr followed by the usage text, and prints nothing on stdout.
TEST(Program, HelpVersionAndBadOptions) {
    ScratchFolder folder;
    const ProgramResult help = testing::runProgram({"--help"}, folder);
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_EQ(help.out.rfind("usage: glorpak", 0), 0u);
    EXPECT_NE(help.out.find("--headless"), std::string::npos);

    const ProgramResult version = testing::runProgram({"--version"}, folder);
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_EQ(version.out, std::string("glorpak ") + GLORPAK_TEST_VERSION + "\n");

    const ProgramResult bad = testing::runProgram({"--headless", "--colour", "red"}, folder);
    EXPECT_EQ(bad.exitCode, 2);
    EXPECT_EQ(firstLine(bad.err), "glorpak: unknown option '--colour'");
    EXPECT_NE(bad.err.find("\nusage: glorpak"), std::string::npos);
    EXPECT_EQ(bad.out, "");
}

// Sets (or with null, unsets) an environment variable for one scope; the
// program started meanwhile inherits it.
class ScopedEnv {
  public:
    // The old value is copied into a string before setenv or unsetenv, since the pointer getenv
    // returns may not survive those calls.
    ScopedEnv(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        if (value != nullptr)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
    }
    // Restores the old value, or removes the variable if it was unset before.
    ~ScopedEnv() {
        if (old_)
            ::setenv(name_, old_->c_str(), 1);
        else
            ::unsetenv(name_);
    }
    // Copying is deleted so only one object restores the variable.
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

  private:
    // Only the pointer is kept, so the name must outlive the object; the tests pass string
    // literals.
    const char* name_;
    std::optional<std::string> old_;
};

// The store is where --store says, else in the user's data folder as the
// environment names it; what the store has to say comes on stderr, one line
// after "glorpak: ".
TEST(Program, TheStoreIsWhereTheEnvironmentSaysAndItsMessagesGoToStderr) {
    ScratchFolder folder;
    const std::string data = folder.file("data");
    const std::string noStoreYet =
        " yet; playing without stored values until the first save makes it\n";
    // A half-second headless run with a fixed adapter and speed.
    const std::vector<std::string> run = {"--headless", "--until", "0.5", "--adapter",
                                          "ega",        "--speed", "slow"};
    std::vector<std::string> withStore = run;
    withStore.insert(withStore.end(), {"--store", "x.sav"});
    {
        ScopedEnv xdg("XDG_DATA_HOME", data.c_str());
        const ProgramResult r = testing::runProgram(run, folder);
        EXPECT_EQ(r.exitCode, 0) << r.err;
        // With XDG_DATA_HOME set, the default store is glorpak/glorpak.sav under it. A missing
        // store is a note on stderr, not a failure, and the exit code stays 0.
        EXPECT_EQ(r.err, "glorpak: no store at " + data + "/glorpak/glorpak.sav" + noStoreYet);
        const ProgramResult s = testing::runProgram(withStore, folder);
        // --store takes its path as given, relative to the folder the program runs in.
        EXPECT_EQ(s.err, "glorpak: no store at x.sav" + noStoreYet);
    }
    {
        // With both variables removed there is no place for a default store, and the run still
        // goes on.
        ScopedEnv xdg("XDG_DATA_HOME", nullptr);
        ScopedEnv home("HOME", nullptr);
        const ProgramResult r = testing::runProgram(run, folder);
        EXPECT_EQ(r.exitCode, 0) << r.err;
        EXPECT_EQ(r.err,
                  "glorpak: no place for the store (neither HOME nor XDG_DATA_HOME is set); "
                  "playing without stored high score and configuration\n");
    }
}

TEST(Program, AMalformedScriptStopsTheRunBeforeAnythingIsWritten) {
    ScratchFolder folder;
    // The first line is valid, but the second uses an unknown command.
    folder.write("s.txt", "at 0.1 state first.json\nat 0.2 press space\n");
    const ProgramResult r = testing::runProgram({"--headless", "--script", "s.txt", "--record",
                                                 "r.rec", "--wav", "a.wav", "--store", "x.sav"},
                                                folder);
    // The whole script is checked before the run starts. The result is exit 2, an error in
    // "file:line: message" form, and none of the files named by the script or the options is
    // created, not even first.json, which was due at 0.1 s.
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_EQ(r.err, "s.txt:2: unknown command 'press'\n");
    for (const char* name : {"first.json", "r.rec", "a.wav", "x.sav"}) {
        EXPECT_FALSE(testing::fileExists(folder.file(name))) << name;
    }
}

TEST(Program, AMissingReplayIsABadStart) {
    ScratchFolder folder;
    // A replay file that cannot be opened also gives exit 2, with a message that starts with its
    // path.
    const ProgramResult r = testing::runProgram({"--headless", "--replay", "none.rec"}, folder);
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_EQ(r.err.rfind("none.rec: cannot open", 0), 0u) << r.err;
}

TEST(Program, RunsTheGameUntilTheGivenTime) {
    ScratchFolder folder;
    // All three commands run at the same time and write into an "out" folder the test never makes.
    folder.write("s.txt",
                 "at 0.5 state out/title.json\n"
                 "at 0.5 dump out/title.raw\n"
                 "at 0.5 screenshot out/title.png\n");
    const ProgramResult r =
        testing::runProgram({"--headless", "--script", "s.txt", "--until", "1", "--store", "x.sav",
                             "--adapter", "ega", "--speed", "slow"},
                            folder);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    const auto state = json::parse(testing::readFile(folder.file("out/title.json")));
    EXPECT_EQ(state["mode"], "text");  // the title screen
    EXPECT_EQ(state["textScreen"].size(), 25u);
    EXPECT_GE(state["time"].get<double>(), 0.5);
    // A text dump is 4000 bytes, two for each of the 80×25 cells.
    EXPECT_EQ(testing::readFile(folder.file("out/title.raw")).size(), 4000u);
    EXPECT_TRUE(testing::fileExists(folder.file("out/title.png")));
}

TEST(Program, ASignalEndsAHeadlessRunCleanly) {
    ScratchFolder folder;
    const std::string outPath = folder.file(".out");
    // The child moves into the scratch folder, sends its stderr to .out and runs the program
    // directly, so the parent holds the program's own pid to signal.
    const pid_t pid = fork();
    if (pid == 0) {
        if (chdir(folder.path().c_str()) != 0) _exit(127);
        const int err = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(err, 2);
        execl(GLORPAK_BINARY, GLORPAK_BINARY, "--headless", "--store", "x.sav", "--record", "r.rec",
              static_cast<char*>(nullptr));
        // Reached only if execl fails; _exit leaves without running the test framework's exit
        // handlers in the child.
        _exit(127);
    }
    // Let it run a little (it has no end of its own), then ask it to stop.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    // SIGTERM must lead to a normal exit with status 0 rather than death by the signal, which
    // WIFEXITED checks.
    kill(pid, SIGTERM);
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0);
    // The recording was completed with its end line.
    const std::string rec = testing::readFile(folder.file("r.rec"));
    // The recording ends with its "end step" line, so the writer was closed on the way out.
    EXPECT_NE(rec.find("\nend step "), std::string::npos) << rec;
}

// The game itself, recorded while played from a script and replayed: the same
// final state and picture.
TEST(Program, ARecordedGameReplaysToTheSameStateAndPicture) {
    ScratchFolder folder;
    folder.write("play.txt",
                 "at 0.5 tap space\n"  // past the title screen
                 "at 9 mouse move 3 0\n"
                 "at 10 tap 1\n"  // a one-player game
                 "at 12 down left\n"
                 "at 12.4 up left\n"
                 "at 13 tap space\n"
                 "at 13.5 down right\n"
                 "at 14.2 tap space\n"
                 "at 15 up right\n"
                 "at 15.5 tap s\n"
                 "at 16 tap space\n"
                 "at 19.9 state end.json\n"
                 "at 19.9 dump end.raw\n");
    folder.write("watch.txt", "at 19.9 state replay.json\nat 19.9 dump replay.raw\n");
    // The recording run fixes the seed, adapter and speed.
    const ProgramResult played = testing::runProgram(
        {"--headless", "--script", "play.txt", "--record", "game.rec", "--until", "20", "--store",
         "x.sav", "--adapter", "vga", "--speed", "medium", "--seed", "7"},
        folder);
    ASSERT_EQ(played.exitCode, 0) << played.err;
    // The replay gives none of those, since --replay refuses them. They come from the recording's
    // header, and the state still reports mode256.
    const ProgramResult replayed = testing::runProgram(
        {"--headless", "--replay", "game.rec", "--script", "watch.txt"}, folder);
    ASSERT_EQ(replayed.exitCode, 0) << replayed.err;

    const std::string recorded = testing::readFile(folder.file("end.json"));
    const auto state = json::parse(recorded);
    EXPECT_EQ(state["mode"], "mode256");
    EXPECT_EQ(state["demoMode"], 0);  // the game was started
    EXPECT_EQ(state["playerCount"], 1);
    EXPECT_EQ(testing::readFile(folder.file("replay.json")), recorded);
    const std::string picture = testing::readFile(folder.file("end.raw"));
    // A 256-colour dump is 64,000 bytes, one per pixel of 320×200.
    EXPECT_EQ(picture.size(), 64'000u);
    // Byte-for-byte equal state and picture show the replay reaches exactly what the scripted run
    // did.
    EXPECT_TRUE(testing::readFile(folder.file("replay.raw")) == picture);
}

}  // namespace
}  // namespace glorpak
