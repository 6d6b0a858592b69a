#pragma once
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/game.h"
#include "host/common/recording.h"
#include "host/common/run_options.h"
#include "host/common/script.h"
#include "platform/host.h"
#include "platform/pc.h"

namespace glorpak {

enum class HostKind { Headless, Window };

// What runs on the PC: the game (start-up, then the main loop), or in tests a
// small program of their own.
using Program = std::function<void(Game&)>;
void runGameProgram(Game& g);

// Ends the run going on at once, for a host that cannot go on and cannot
// return to the game (the window's display connection lost inside a library
// call): `why` is printed as one line, and then, as when the window is
// closed, the recording is closed and the high score of a game being played
// is kept. The process then ends with the run's exit code, without going back
// to the library; called when no run is going on, with that of the last run.
[[noreturn]] void endRunFromHost(const std::string& why);

// One run of the program: the PC and the Game set up from the options (or from
// the recording being replayed), the script's input queued, the recording
// written as the run goes, and the script's screenshots, dumps, state and quit
// carried out at the host frames, before the host's own turn.
class Session {
  public:
    // Reads the script and the recording to replay. Nothing is written yet;
    // on a malformed file, null and a message ("FILE:LINE: message").
    static std::unique_ptr<Session> prepare(const RunOptions& options, HostKind kind,
                                            std::string& error);
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    const RunOptions& options() const { return options_; }
    Pc& pc() { return *pc_; }
    Game& game() { return *game_; }
    // The set-up of this run, as a recording of it begins.
    const RecordHeader& setup() const { return header_; }

    // Runs `program` with `host` taking its turn at every host frame, until the
    // program ends or the run is ended from outside: the script quits, --until
    // is reached, a replay reaches its recorded end or a stop signal comes (the
    // session's own turn at the frame), or the host ends it (the window
    // closed). Both throw HostEnded from the host frame and arrive here alike.
    // Returns the exit code: the program's own (0 when ended from outside),
    // ExitCode::ProgramError after an illegal call, ExitCode::OutputFailed
    // when a file asked for could not be written or a replay went astray.
    int run(Host& host, const Program& program = runGameProgram);

  private:
    class Frames;
    Session(const RunOptions& options, const RecordHeader& header);

    bool startRun(std::string& error);
    // The replay's own copy of the store, as the recorded run found its store.
    bool prepareReplayStore(std::string& error);
    void queueInput();
    void onInput(std::uint64_t boundary, const InputEvent& event);
    void onFrame(Host& inner);
    // Whether a replay ends at this host frame.
    std::optional<HostEnded::Reason> replayEnd(std::int64_t elapsed);
    void carryOut(const ScriptOutput& output);
    void finishRun(int& exitCode, bool hostEnded);
    // Everything after the program stopped: the recording closed, the high
    // score of a game ended in the middle kept.
    void endRun(int& exitCode, bool hostEnded, bool endedInTheMiddle);
    // The replay's copy of the store removed, the store's calls put back.
    void putAway();
    friend void endRunFromHost(const std::string& why);
    void warnDiverged(const std::string& what);

    RunOptions options_;
    RecordHeader header_;
    Script script_;
    std::optional<Recording> replay_;
    std::unique_ptr<Pc> pc_;
    std::unique_ptr<Game> game_;

    std::deque<TimedInput> timedPending_;  // queued by instant, not yet delivered
    std::size_t nextOutput_ = 0;
    std::size_t nextReplayEvent_ = 0;
    std::optional<std::int64_t> lastEventNs_;  // when a replay's last event had been delivered
    std::optional<std::int64_t> untilNs_;
    RecordWriter recorder_;
    bool recordedSinceFlush_ = false;
    std::filesystem::path replayStoreFolder_;
    bool storeWritesRefused_ = false;
    int failures_ = 0;
    bool diverged_ = false;
};

}  // namespace glorpak
