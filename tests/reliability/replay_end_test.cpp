// A replay always ends by itself: at its recorded end; after its last event
// when the recording was cut short (as by a crash: no end line), with one line
// saying so; and, when the end it names never comes (an end line edited by
// hand), a day of virtual time after its last event, as gone astray.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "host/test_files.h"

namespace glorpak {
namespace {

using testing::ScratchFolder;

struct Replayed {
    int exitCode = -1;  // 128 + the signal when it did not end by itself
    std::string err;
};

// The program replaying `recording` in `folder`; a replay that does not end
// by itself within a minute is stopped (SIGALRM) rather than hang the test.
Replayed replay(const ScratchFolder& folder, const std::string& recording) {
    const std::string errPath = folder.file("replay.err");
    const pid_t pid = ::fork();
    if (pid == 0) {
        if (::chdir(folder.path().c_str()) != 0) ::_exit(127);
        const int err = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ::dup2(err, 2);
        ::alarm(60);
        ::execl(GLORPAK_BINARY, GLORPAK_BINARY, "--headless", "--replay", recording.c_str(),
                static_cast<char*>(nullptr));
        ::_exit(127);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    Replayed r;
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    r.err = testing::readFile(errPath);
    return r;
}

TEST(ReplayEnds, ByItselfWhateverTheEndLineSays) {
    ScratchFolder folder;
    // Ended from outside in the middle of a game: after its last event the
    // recorded run went on by itself.
    folder.write("play.txt",
                 "at 0.5 tap space\nat 3 tap 1\nat 6 down right\nat 6.25 up right\n"
                 "at 8 tap space\nat 9 tap space\nat 10 tap space\n");
    const testing::ProgramResult recorded = testing::runProgram(
        {"--headless", "--store", "x.sav", "--adapter", "vga", "--speed", "medium", "--script",
         "play.txt", "--until", "20", "--record", "whole.rec"},
        folder);
    ASSERT_EQ(recorded.exitCode, 0) << recorded.err;
    const std::string whole = testing::readFile(folder.file("whole.rec"));
    const std::size_t endLine = whole.rfind("end step ");
    ASSERT_NE(endLine, std::string::npos) << whole;
    const std::size_t lastEvent = whole.rfind("\nstep ", endLine) + 1;
    const std::string lastStep =
        whole.substr(lastEvent + 5, whole.find(' ', lastEvent + 5) - lastEvent - 5);
    folder.write("cut.rec", whole.substr(0, endLine));
    folder.write("never.rec", whole.substr(0, endLine) + "end step 999999999999999\n");

    struct Case {
        const char* recording;
        int exitCode;
        std::string err;  // the whole of stderr
    };
    const std::vector<Case> cases = {
        {"whole.rec", 0, ""},
        {"cut.rec", 0,
         "glorpak: cut.rec has no end line (the recorded run was cut short); the replay ends after "
         "its last "
         "event, of step " +
             lastStep + "\n"},
        {"never.rec", 1,
         "glorpak: the replay of never.rec went astray: 24 hours after its last event it has not "
         "reached its "
         "end, at step 999999999999999\n"},
    };
    for (const Case& c : cases) {
        const Replayed r = replay(folder, c.recording);
        EXPECT_EQ(r.exitCode, c.exitCode) << c.recording << ": " << r.err;
        EXPECT_EQ(r.err, c.err) << c.recording;
    }
}

}  // namespace
}  // namespace glorpak
