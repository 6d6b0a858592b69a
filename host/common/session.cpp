#include "host/common/session.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <exception>

#include "app/startup.h"
#include "config/store.h"
#include "host/common/exit_code.h"
#include "host/common/files.h"
#include "host/common/message_text.h"
#include "host/common/png_writer.h"
#include "host/common/screen_image.h"
#include "host/common/state_dump.h"
#include "host/common/stop_signal.h"
#include "platform/illegal_call.h"
#include "platform/store_file.h"

namespace glorpak {

namespace {

constexpr std::int64_t kNoon = 12 * 3600 * Clock::kNsPerSecond;
// How long a replay runs on after its last event at most, waiting for the end
// its recording names: a day of the title and demonstration screens (a few
// seconds headless).
constexpr std::int64_t kLongestReplayAfterLastEventNs = 24 * 3600 * Clock::kNsPerSecond;
// The most of the store a recording keeps; the game reads only its first 74
// bytes, so a larger file replays the same from these.
constexpr std::size_t kStoreBytesRecorded = 4096;

// The wall clock's time of day, and a seed that differs from run to run.
std::int64_t wallTimeOfDayNs() {
    const auto now = std::chrono::system_clock::now();
    const std::time_t t = std::chrono::system_clock::to_time_t(now);
    std::tm local{};
    localtime_r(&t, &local);
    const auto sinceEpoch =
        std::chrono::duration_cast<std::chrono::nanoseconds>(now.time_since_epoch());
    const std::int64_t fraction = sinceEpoch.count() % Clock::kNsPerSecond;
    return (std::int64_t{local.tm_hour} * 3600 + local.tm_min * 60 + local.tm_sec) *
               Clock::kNsPerSecond +
           (fraction < 0 ? 0 : fraction);
}

std::uint64_t wallSeed() {
    return static_cast<std::uint64_t>(std::chrono::system_clock::now().time_since_epoch().count());
}

// Why no store can be made at `path`, where there is none yet: the nearest
// folder above it that exists is not a folder, or cannot be written. "" when
// it can.
std::string cannotMake(const std::string& path) {
    std::filesystem::path folder = std::filesystem::absolute(path).parent_path();
    struct stat info {};
    while (::stat(folder.c_str(), &info) != 0 && folder.has_relative_path())
        folder = folder.parent_path();
    if (!S_ISDIR(info.st_mode)) return std::strerror(ENOTDIR);
    if (::faccessat(AT_FDCWD, folder.c_str(), W_OK | X_OK, AT_EACCESS) != 0)
        return std::strerror(errno);
    return {};
}

// The store as the run begins, for a recording: its bytes (none when there is
// no file), and what the run can do with it, as the game will find it: use
// it; read it but not write it (or not make it); or not use it at all.
void recordStoreAtStart(const std::string& path, RecordHeader& h) {
    using Access = RecordHeader::StoreAccess;
    h.store.reset();
    h.storeAccess = Access::Usable;
    h.storeTrouble.clear();
    auto limited = [&h](Access access, std::string why) {
        h.storeAccess = access;
        h.storeTrouble = std::move(why);
    };
    if (path.empty()) return limited(Access::Unusable, "no place for the store");
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        const int error = errno;
        if (error != ENOENT && error != ENOTDIR)
            return limited(Access::Unusable, std::strerror(error));
        if (const auto target = StoreFile::danglingLink(path)) {
            return limited(Access::Unusable, "a link to " + *target + ", which does not exist");
        }
        // No store yet: the first save makes one, where it can.
        if (const std::string why = cannotMake(path); !why.empty()) limited(Access::ReadOnly, why);
        return;
    }
    struct stat info {};
    std::string bytes(kStoreBytesRecorded, '\0');
    std::size_t done = 0;
    int error = ::fstat(fd, &info) == 0 ? 0 : errno;
    while (error == 0 && S_ISREG(info.st_mode) && done < bytes.size()) {
        const ssize_t n =
            ::pread(fd, bytes.data() + done, bytes.size() - done, static_cast<off_t>(done));
        if (n == 0) break;  // the end of the file
        if (n > 0)
            done += static_cast<std::size_t>(n);
        else if (errno != EINTR)
            error = errno;
    }
    ::close(fd);
    if (error != 0) return limited(Access::Unusable, std::strerror(error));
    if (!S_ISREG(info.st_mode)) return limited(Access::Unusable, "not a regular file");
    bytes.resize(done);
    h.store = bytes;
    const int writable = ::open(path.c_str(), O_RDWR | O_CLOEXEC | O_NONBLOCK);
    if (writable < 0) return limited(Access::ReadOnly, std::strerror(errno));
    ::close(writable);
}

// The store's calls for a replay whose recorded run could not write its
// store: the system's, but every one that would write, make or remove a file
// refused as on a read-only disk.
StoreCalls storeCallsRefusingWrites() {
    StoreCalls calls = systemStoreCalls();
    calls.open = [](const char* path, int flags, mode_t mode) {
        const bool makes = (flags & O_CREAT) != 0 || (flags & O_TMPFILE) == O_TMPFILE;
        if ((flags & O_ACCMODE) == O_RDONLY && !makes)
            return systemStoreCalls().open(path, flags, mode);
        // As on a read-only disk, a file that is not there is missing
        // rather than refused, unless the open would make it.
        struct stat info {};
        if (!makes && systemStoreCalls().stat(path, &info) != 0) return -1;
        errno = EROFS;
        return -1;
    };
    calls.mkdir = [](const char* path, mode_t) {
        struct stat info {};
        errno = systemStoreCalls().lstat(path, &info) == 0 ? EEXIST : EROFS;
        return -1;
    };
    calls.rename = [](const char*, const char*, unsigned) { return errno = EROFS, -1; };
    calls.link = [](const char*, const char*, int) { return errno = EROFS, -1; };
    calls.unlink = [](const char*) { return errno = EROFS, -1; };
    return calls;
}

// A file the run reads or writes, as a message names it.
struct RunFile {
    std::string path;
    std::string name;   // "--record keep.sav", "the store keep.sav", "'state a.json'"
    std::string where;  // what a message about it starts with: the file, or the script's line
    bool output = false;
};

// Where writing to `path` lands: the absolute path with every link followed,
// a link that leads nowhere included (writing through it makes the file it
// names).
std::filesystem::path landingPlace(const std::string& path) {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::path p = fs::absolute(path, ec);
    for (int hops = 0; hops < 40; ++hops) {
        fs::path resolved = fs::weakly_canonical(p, ec);
        if (ec) return p.lexically_normal();
        if (!fs::is_symlink(resolved, ec)) return resolved;
        const fs::path target = fs::read_symlink(resolved, ec);
        if (ec) return resolved;
        p = target.is_absolute() ? target : resolved.parent_path() / target;
    }
    return p.lexically_normal();
}

// Whether two paths name one file: the same device and inode for files that
// exist, the same place for files yet to be made. Devices and pipes
// (/dev/null, a terminal) take any number of writers and readers.
bool sameFile(const std::string& a, const std::string& b) {
    struct stat infoA {
    }, infoB{};
    const bool existsA = ::stat(a.c_str(), &infoA) == 0, existsB = ::stat(b.c_str(), &infoB) == 0;
    if (existsA != existsB) return false;
    if (existsA) {
        return S_ISREG(infoA.st_mode) && S_ISREG(infoB.st_mode) && infoA.st_dev == infoB.st_dev &&
               infoA.st_ino == infoB.st_ino;
    }
    return landingPlace(a) == landingPlace(b);
}

// The first output of the run that names a folder, or the same file as the
// store, the script, the replay, the settings or another output; "" when
// there is none. Found before anything runs, so nothing is written over.
std::string clashingOutput(const RunOptions& options, const Script& script) {
    std::vector<RunFile> files;
    auto add = [&files](const std::string& path, const std::string& name, bool output) {
        if (!path.empty()) files.push_back({path, name + " " + path, path, output});
    };
    add(options.storePath, "the store", false);
    add(options.scriptPath, "--script", false);
    add(options.replayPath, "--replay", false);
    add(options.settingsPath, "--settings", false);
    add(options.recordPath, "--record", true);
    add(options.wavPath, "--wav", true);
    add(options.latencyLogPath, "--latency-log", true);
    for (const ScriptOutput& o : script.outputs) {
        if (o.kind == ScriptOutput::Kind::Quit) continue;
        const std::string line = options.scriptPath + ":" + std::to_string(o.line);
        const char* command = o.kind == ScriptOutput::Kind::Screenshot ? "screenshot"
                              : o.kind == ScriptOutput::Kind::Dump     ? "dump"
                                                                       : "state";
        files.push_back({o.path, "'" + std::string(command) + " " + o.path + "'", line, true});
    }
    for (std::size_t i = 0; i < files.size(); ++i) {
        const RunFile& out = files[i];
        if (!out.output) continue;
        if (out.path.back() == '/')
            return out.where + ": " + out.name + " names a folder, not a file";
        for (std::size_t j = 0; j < i; ++j) {
            if (sameFile(out.path, files[j].path)) {
                const RunFile& other = files[j];
                const bool scriptLine = other.where != other.path;
                return out.where + ": " + out.name + " names the same file as " + other.name +
                       (scriptLine ? " (" + other.where + ")" : "") + ", which it would write over";
            }
        }
    }
    return {};
}

}  // namespace

void runGameProgram(Game& g) {
    startUp(g);
    mainLoop(g);
}

// The host the PC sees: the session's own work at each host frame, then the
// real host's turn.
class Session::Frames : public Host {
  public:
    Frames(Session& session, Host& inner) : session_(session), inner_(inner) {}
    void frame(Pc&) override { session_.onFrame(inner_); }

  private:
    Session& session_;
    Host& inner_;
};

Session::Session(const RunOptions& options, const RecordHeader& header)
    : options_(options), header_(header) {
    PcSetup setup;
    setup.startTimeOfDayNs = header.startTimeOfDayNs;
    setup.seed = header.seed;
    setup.seedVariesGames = header.seedVariesGames;
    setup.cpuPercent = header.cpuPercent;
    setup.mousePresent = header.mousePresent;
    pc_ = std::make_unique<Pc>(setup);
    // The game's messages about its store, on stderr like the program's own.
    pc_->messages.setSink([](const std::string& line) { printMessage(line); });
    game_ = std::make_unique<Game>(*pc_);
    pc_->commandLine.setArguments(header.arguments);
    game_->storePath = options.storePath;
    game_->hardwareOverride.adapter = header.adapter;
    game_->hardwareOverride.speedLetter = header.speedLetter;
    if (options.untilSeconds) untilNs_ = std::llround(*options.untilSeconds * 1e9);
}

Session::~Session() {
    putAway();
}

void Session::putAway() {
    if (storeWritesRefused_) storeCalls() = systemStoreCalls();
    storeWritesRefused_ = false;
    if (!replayStoreFolder_.empty()) {
        std::error_code ec;
        std::filesystem::remove_all(replayStoreFolder_, ec);
        replayStoreFolder_.clear();
    }
}

std::unique_ptr<Session> Session::prepare(const RunOptions& options, HostKind kind,
                                          std::string& error) {
    const bool replaying = !options.replayPath.empty();
    Script script;
    if (!options.scriptPath.empty() && !loadScript(options.scriptPath, !replaying, script, error)) {
        return nullptr;
    }
    std::optional<Recording> replay;
    RecordHeader header;
    if (replaying) {
        replay.emplace();
        if (!loadRecording(options.replayPath, *replay, error)) return nullptr;
        header = replay->header;
    } else {
        const bool headless = kind == HostKind::Headless;
        header.startTimeOfDayNs =
            options.startTimeOfDayNs.value_or(headless ? kNoon : wallTimeOfDayNs());
        header.seed = options.seed.value_or(headless ? 1 : wallSeed());
        header.seedVariesGames = true;
        header.adapter = options.adapter.value_or(-1);
        header.speedLetter = options.speedLetter.value_or("");
        header.cpuPercent = options.cpuPercent;
        header.mousePresent = !options.noMouse;
        header.arguments = options.gameArguments;
    }
    header.behaviour = kBehaviourVersion;
    error = clashingOutput(options, script);
    if (!error.empty()) return nullptr;
    std::unique_ptr<Session> session(new Session(options, header));
    session->script_ = std::move(script);
    session->replay_ = std::move(replay);
    return session;
}

bool Session::startRun(std::string& error) {
    Game& g = *game_;
    if (replay_) {
        // The replay reads the store as it was when the run was recorded, from
        // a copy of its own: the player's real store is neither read nor written.
        std::error_code ec;
        std::string folder =
            (std::filesystem::temp_directory_path(ec) / "glorpak-replay-XXXXXX").string();
        if (ec || mkdtemp(folder.data()) == nullptr) {
            error = "cannot make a folder for the replay's store";
            return false;
        }
        replayStoreFolder_ = folder;
        g.storePath = (replayStoreFolder_ / "glorpak.sav").string();
        if (!prepareReplayStore(error)) return false;
    } else if (!options_.recordPath.empty()) {
        recordStoreAtStart(g.storePath, header_);
    }
    if (!options_.recordPath.empty() && !recorder_.open(options_.recordPath, header_, error)) {
        return false;
    }
    return true;
}

bool Session::prepareReplayStore(std::string& error) {
    using Access = RecordHeader::StoreAccess;
    const RecordHeader& recorded = replay_->header;
    const std::string& path = game_->storePath;
    // The game's messages are about this copy, not about any store of the player's.
    pc_->messages.setSink({});
    if (recorded.storeAccess == Access::Unusable) {
        // A folder where the store should be: the game gives it up at once,
        // as the recorded run gave its own up.
        std::error_code ec;
        if (!std::filesystem::create_directory(path, ec)) {
            error = "cannot make a folder for the replay's store: " + ec.message();
            return false;
        }
        printMessage(options_.replayPath + ": the recorded run could not use its store (" +
                     recorded.storeTrouble + "); the replay plays without one too");
        return true;
    }
    if (recorded.store && !writeFile(path, recorded.store->data(), recorded.store->size(), error)) {
        return false;
    }
    if (recorded.storeAccess == Access::ReadOnly) {
        storeCalls() = storeCallsRefusingWrites();
        storeWritesRefused_ = true;
        printMessage(options_.replayPath + ": the recorded run could not write its store (" +
                     recorded.storeTrouble + "); the replay does not write it either");
    }
    return true;
}

void Session::queueInput() {
    Pc& pc = *pc_;
    for (const TimedInput& t : script_.input) {
        pc.queueInputAt(pc.startNs() + t.atNs, t.event);
        timedPending_.push_back(t);
    }
    if (!replay_) return;
    for (const RecordedEvent& r : replay_->events) {
        if (r.atNs) {
            // Due at an instant in the recorded run: queued the same way, so
            // that the waits stop at the same instants and the boundaries count alike.
            pc.queueInputAt(pc.startNs() + *r.atNs, r.event);
            timedPending_.push_back({*r.atNs, r.event});
        } else {
            pc.queueInputAtBoundary(r.step, r.event);
        }
    }
}

void Session::warnDiverged(const std::string& what) {
    if (diverged_) return;
    diverged_ = true;
    printMessage("the replay of " + options_.replayPath + " went astray: " + what);
}

void Session::onInput(std::uint64_t boundary, const InputEvent& event) {
    const Pc& pc = *pc_;
    // Events due at an instant are delivered before any other at their
    // boundary, in the order queued; so a delivery while the first of them is
    // due is that one.
    std::optional<std::int64_t> at;
    if (!timedPending_.empty() && pc.startNs() + timedPending_.front().atNs <= pc.clock.now()) {
        at = timedPending_.front().atNs;
        timedPending_.pop_front();
    }
    if (replay_) {
        if (nextReplayEvent_ >= replay_->events.size()) {
            warnDiverged("an event at step " + std::to_string(boundary) +
                         " that was never recorded");
        } else {
            const RecordedEvent& expected = replay_->events[nextReplayEvent_++];
            if (expected.step != boundary || !(expected.event == event)) {
                warnDiverged("the event of step " + std::to_string(expected.step) +
                             " came at step " + std::to_string(boundary));
            }
        }
    }
    if (recorder_.isOpen()) {
        recorder_.event(boundary, at, event);
        recordedSinceFlush_ = true;
    }
}

void Session::carryOut(const ScriptOutput& output) {
    std::string error;
    bool ok = true;
    switch (output.kind) {
        case ScriptOutput::Kind::Screenshot:
            ok = writePng(output.path, renderScreen(pc_->display), error);
            break;
        case ScriptOutput::Kind::Dump: {
            const std::vector<std::uint8_t> bytes = screenDump(pc_->display);
            ok = writeFile(output.path, bytes.data(), bytes.size(), error);
            break;
        }
        case ScriptOutput::Kind::State: {
            const std::string json = stateJson(*game_);
            ok = writeFile(output.path, json.data(), json.size(), error);
            break;
        }
        case ScriptOutput::Kind::Quit:
            break;
    }
    if (!ok) {
        printMessage(error);
        ++failures_;
    }
}

std::optional<HostEnded::Reason> Session::replayEnd(std::int64_t elapsed) {
    const std::uint64_t step = pc_->boundaryCount();
    const bool allDelivered = nextReplayEvent_ >= replay_->events.size();
    if (allDelivered && !lastEventNs_) lastEventNs_ = elapsed;
    // At the host frame where the recorded run ended.
    if (replay_->endStep && step >= *replay_->endStep) return HostEnded::Reason::ReplayEnded;
    // A recording cut short (as by a crash) has nothing to say after its last
    // event: the replay ends there.
    if (!replay_->endStep && allDelivered) {
        const std::vector<RecordedEvent>& events = replay_->events;
        printMessage(
            options_.replayPath +
            " has no end line (the recorded run was cut short); the replay ends after its " +
            (events.empty() ? std::string("start, as it has no events")
                            : "last event, of step " + std::to_string(events.back().step)));
        return HostEnded::Reason::ReplayEnded;
    }
    // An end that never comes (a recording edited by hand) is not waited for
    // forever.
    if (lastEventNs_ && elapsed - *lastEventNs_ > kLongestReplayAfterLastEventNs) {
        warnDiverged(std::to_string(kLongestReplayAfterLastEventNs / Clock::kNsPerSecond / 3600) +
                     " hours after its last event it has not reached its end, at step " +
                     std::to_string(*replay_->endStep));
        return HostEnded::Reason::ReplayEnded;
    }
    return std::nullopt;
}

void Session::onFrame(Host& inner) {
    Pc& pc = *pc_;
    const std::int64_t elapsed = pc.clock.now() - pc.startNs();
    std::optional<HostEnded::Reason> end;
    if (stopSignalRaised()) end = HostEnded::Reason::StopSignal;
    while (!end && nextOutput_ < script_.outputs.size() &&
           script_.outputs[nextOutput_].atNs <= elapsed) {
        const ScriptOutput& output = script_.outputs[nextOutput_++];
        if (output.kind == ScriptOutput::Kind::Quit)
            end = HostEnded::Reason::ScriptQuit;
        else
            carryOut(output);
    }
    if (!end && untilNs_ && elapsed >= *untilNs_) end = HostEnded::Reason::TimeLimit;
    if (!end && replay_) end = replayEnd(elapsed);
    if (end) throw HostEnded{*end};
    if (recordedSinceFlush_) {
        recorder_.flush();
        recordedSinceFlush_ = false;
    }
    inner.frame(pc);
}

void Session::finishRun(int& exitCode, bool hostEnded) {
    Pc& pc = *pc_;
    const std::uint64_t endStep = pc.boundaryCount();
    if (replay_ && replay_->endStep && !hostEnded && endStep != *replay_->endStep) {
        warnDiverged("it ended at step " + std::to_string(endStep) + ", the recording at step " +
                     std::to_string(*replay_->endStep));
    }
    std::string error;
    if (!recorder_.close(endStep, error)) {
        printMessage(error);
        ++failures_;
    }
    if ((failures_ > 0 || diverged_) && exitCode == exitStatus(ExitCode::Ok)) {
        exitCode = exitStatus(ExitCode::OutputFailed);
    }
}

namespace {
// The run going on, for a host that has to end it from inside a library call
// (endRunFromHost); the exit code of the last one once it has ended.
Session* runningSession = nullptr;
int lastExitCode = exitStatus(ExitCode::Ok);
}  // namespace

int Session::run(Host& host, const Program& program) {
    std::string error;
    if (!startRun(error)) {
        printMessage(error);
        return exitStatus(ExitCode::NotStarted);
    }
    Pc& pc = *pc_;
    Game& g = *game_;
    queueInput();
    pc.setInputObserver(
        [this](std::uint64_t boundary, const InputEvent& e) { onInput(boundary, e); });
    Frames frames(*this, host);
    pc.setHost(&frames);
    runningSession = this;

    int exitCode = exitStatus(ExitCode::Ok);
    bool hostEnded = false;
    bool ended = true;  // not by the end of the program's own game loop
    try {
        program(g);
        ended = false;
    } catch (const HostEnded&) {
        // The one place a run ended from outside arrives (see HostEnded).
        hostEnded = true;
    } catch (const ProgramExit& e) {
        exitCode = e.exitCode;
    } catch (const IllegalCall& e) {
        printMessage(e.what());
        exitCode = exitStatus(ExitCode::ProgramError);
    } catch (const std::exception& e) {
        printMessage(std::string("program error: ") + e.what());
        exitCode = exitStatus(ExitCode::ProgramError);
    }
    endRun(exitCode, hostEnded, ended);
    return exitCode;
}

void Session::endRun(int& exitCode, bool hostEnded, bool endedInTheMiddle) {
    Pc& pc = *pc_;
    Game& g = *game_;
    runningSession = nullptr;
    // A run that ends in the middle of a game keeps its high score: ended
    // from outside (the window closed, a signal, the script's quit...) or by
    // a program error (nothing the player earned is lost to it). So does one
    // that ends while "Game Over" is shown, before the game's own save at the
    // end of that pause; saving again after that save writes the same score.
    const bool keepHighScore =
        endedInTheMiddle && g.demoMode == 0 && (g.lives > 0 || g.playerCount > 0);
    // From here on nothing of the run reaches the host, the script or the recording.
    finishRun(exitCode, hostEnded);
    pc.setHost(nullptr);
    pc.setInputObserver({});
    if (keepHighScore) {
        try {
            saveHighScore(g);
        } catch (const IllegalCall& e) {
            printMessage(e.what());
        } catch (const ProgramExit&) {
        } catch (const HostEnded&) {
        }
    }
    lastExitCode = exitCode;
}

void endRunFromHost(const std::string& why) {
    printMessage(why);
    int exitCode = lastExitCode;
    if (Session* session = runningSession) {
        exitCode = exitStatus(ExitCode::Ok);
        session->endRun(exitCode, true, true);
        // The destructor never runs: what it puts away goes now.
        session->putAway();
    }
    std::fflush(stdout);
    std::fflush(stderr);
    std::_Exit(exitCode);
}

}  // namespace glorpak
