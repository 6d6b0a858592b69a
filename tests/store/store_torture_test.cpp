// Saves of the store under every fault at every one of their system calls, as
// the most trusted storage engines test themselves: each call of a save in
// turn fails with each error a disk or the system can give, and, separately,
// the program is stopped (SIGKILL) just before and just after it. After every
// case the store holds exactly what it held before the save or what the save
// was to make, nothing else and nothing beside it; the next run reads it and
// goes on saving. The table of cases tried and survived is printed.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "config/store_fixture.h"
#include "store/store_call_spy.h"
#include "store/store_run.h"

namespace glorpak {
namespace {

using testing::CallKind;
using testing::callName;
using testing::ChildEnd;
using testing::inChild;
using testing::readBytes;
using testing::StoreCall;
using testing::StoreCallSpy;
using testing::StoreMessages;
using testing::StoreRun;
using testing::writeBytes;

// A store as the game makes it, holding `score` (6 characters) at 55-60,
// `gap` at 61-70 and `config` at 71-73.
std::string storeOf(const std::string& score, const std::string& config,
                    const std::string& gap = std::string(10, ' ')) {
    return "GLORPAK STORE 1\nhigh 55-60  adapter 71-72  speed 73  \n" + score + gap + config + "\n";
}

// What a fault does to the call it is given.
struct Fault {
    const char* name;
    int error;  // the call fails with it, not made; 0 for a stop
    enum Stop { None, Before, After } stop;
};
const Fault kFaults[] = {
    {"EIO", EIO, Fault::None},       {"ENOSPC", ENOSPC, Fault::None},
    {"EDQUOT", EDQUOT, Fault::None}, {"EINTR", EINTR, Fault::None},
    {"EFBIG", EFBIG, Fault::None},   {"stop before", 0, Fault::Before},
    {"stop after", 0, Fault::After},
};

// One save, from the store it finds to the store it makes.
struct Scenario {
    Scenario(const char* title, std::string found, std::optional<std::string> oldStore,
             std::function<void(StoreRun&)> saving)
        : name(title), store(std::move(found)), old(std::move(oldStore)), save(std::move(saving)) {}
    // The run up to the save; loadHighScore unless told.
    Scenario& startingWith(std::function<void(StoreRun&)> run) {
        start = std::move(run);
        return *this;
    }
    // A file system without a feature: the calls that use it always fail
    // with the error this gives, and are not counted as calls of the save.
    Scenario& without(std::function<int(const StoreCall&)> feature) {
        lacks = std::move(feature);
        return *this;
    }

    void begin(StoreRun& run) const {
        if (start)
            start(run);
        else
            loadHighScore(run.g);
    }
    int lacking(const StoreCall& call) const { return lacks ? lacks(call) : 0; }

    const char* name;
    std::string store;               // the store's path, under the torture folder
    std::optional<std::string> old;  // the store before the save; nothing: none
    std::function<void(StoreRun&)> save;
    std::function<void(StoreRun&)> start;
    std::function<int(const StoreCall&)> lacks;
};

// Unnamed files (O_TMPFILE).
int unnamedFiles(const StoreCall& call) {
    return call.kind == CallKind::Open && (call.flags & O_TMPFILE) == O_TMPFILE ? EOPNOTSUPP : 0;
}

// A folder for the cases, in memory where there is one: the calls of a save
// are faulted here, the disk's own speed is of no interest.
class TortureFolder {
  public:
    TortureFolder() {
        std::string base = ::access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
        std::string name = base + "/glorpak-torture-XXXXXX";
        path_ = ::mkdtemp(name.data());
    }
    ~TortureFolder() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    void empty() const {
        for (const auto& entry : std::filesystem::directory_iterator(path_)) {
            std::filesystem::remove_all(entry.path());
        }
    }
    std::string path(const std::string& name) const { return path_ + "/" + name; }

  private:
    std::string path_;
};

// The high score 55-60 of a store reads as (blanks: 0; no store: 0).
int scoreIn(const std::optional<std::string>& bytes) {
    if (!bytes || bytes->size() < 60) return 0;
    const std::string field = bytes->substr(54, 6);
    return field.find_first_not_of(' ') == std::string::npos ? 0 : std::stoi(field);
}

class StoreTorture : public ::testing::Test {
  protected:
    TortureFolder folder;

    void setUp(const Scenario& s) {
        folder.empty();
        if (s.old) {
            std::filesystem::create_directories(std::filesystem::path(s.store).parent_path());
            writeBytes(s.store, *s.old);
        }
    }
    std::optional<std::string> storeNow(const Scenario& s) {
        if (!std::filesystem::exists(s.store)) return std::nullopt;
        return readBytes(s.store);
    }
    // Files beside the store that were not there before (folders made on the
    // way to it are not files).
    std::vector<std::string> besideTheStore(const Scenario& s) {
        std::vector<std::string> names;
        const auto where = std::filesystem::path(s.store).parent_path();
        if (!std::filesystem::exists(where)) return names;
        for (const auto& entry : std::filesystem::directory_iterator(where)) {
            if (entry.path() != s.store) names.push_back(entry.path().filename().string());
        }
        return names;
    }

    // The save without a fault: the store it finds (once the run is started,
    // which may write too), the store it makes, and its calls.
    std::string reference(const Scenario& s, std::optional<std::string>& found,
                          std::vector<CallKind>& calls) {
        setUp(s);
        StoreRun run(s.store);
        StoreMessages err(run.pc);
        s.begin(run);
        found = storeNow(s);
        {
            StoreCallSpy spy;
            spy.before = [&](const StoreCall& call) {
                if (const int error = s.lacking(call)) return error;
                calls.push_back(call.kind);
                return 0;
            };
            s.save(run);
        }
        EXPECT_EQ(run.g.programFileFound, 1) << s.name << ": " << err.text();
        return storeNow(s).value_or("<no store>");
    }

    // The save with `fault` at its call number `target`, in a child process.
    ChildEnd faulted(const Scenario& s, std::size_t target, const Fault& fault) {
        setUp(s);
        return inChild([&] {
            StoreRun run(s.store);
            s.begin(run);
            std::fputs("-- the save --\n", stderr);
            std::size_t index = 0;
            bool stopAfter = false;
            StoreCallSpy spy;
            spy.before = [&](const StoreCall& call) {
                if (const int error = s.lacking(call)) return error;
                if (index++ != target) return 0;
                if (fault.stop == Fault::Before) ::raise(SIGKILL);
                stopAfter = fault.stop == Fault::After;
                return fault.error;
            };
            spy.after = [&](const StoreCall&, long) {
                if (stopAfter) ::raise(SIGKILL);
            };
            s.save(run);
            return 10 + run.g.programFileFound;
        });
    }

    // What went wrong in one case; empty when it survived.
    std::string check(const Scenario& s, const std::optional<std::string>& found,
                      const std::string& made, CallKind call, const Fault& fault,
                      const ChildEnd& end) {
        const std::optional<std::string> now = storeNow(s);
        if (now != found && now != made) return "the store holds neither the old nor the new bytes";
        const bool stopped = fault.stop != Fault::None;
        if (stopped == end.exited) return stopped ? "not stopped" : "ended by a signal";
        for (const std::string& name : besideTheStore(s)) {
            // Only a save stopped, or whose removal of its new file's own name
            // failed, leaves that file behind, under a name no run reads.
            const std::string store = std::filesystem::path(s.store).filename().string();
            const bool newFile = name.rfind("." + store + ".", 0) == 0 && name.size() > 4 &&
                                 name.substr(name.size() - 4) == ".new";
            const bool mayStay = stopped || (call == CallKind::Unlink && fault.error != EINTR);
            if (!mayStay || !newFile) return "left " + name + " beside the store";
        }
        if (!stopped) {
            const std::string during = end.err.substr(end.err.find("-- the save --\n") + 15);
            const int lines = static_cast<int>(std::count(during.begin(), during.end(), '\n'));
            if (fault.error == EINTR && (now != made || end.code != 11 || lines != 0)) {
                return "an interrupted call was not made again: " + during;
            }
            if (lines > 1) return "more than one line: " + during;
            if (end.code == 10 && lines != 1) return "the store given up without a line";
        }
        // The next run reads what is there and goes on saving.
        StoreRun next(s.store);
        StoreMessages err(next.pc);
        loadHighScore(next.g);
        if (next.g.programFileFound != 1) return "the next run refuses the store: " + err.text();
        if (next.g.highScore != scoreIn(now)) {
            return "the next run reads " + std::to_string(next.g.highScore);
        }
        next.gameOver(31337);
        next.chooseConfig(0, "m");
        const std::string after = readBytes(s.store);
        if (after.size() < 74 || after.substr(54, 6) != " 31337" || after.substr(70, 3) != " 0m") {
            return "the next run's saves are not kept";
        }
        return {};
    }
};

TEST_F(StoreTorture, EveryCallOfEverySaveFailedOrStoppedLeavesTheOldStoreOrTheNew) {
    const std::string store = folder.path("glorpak.sav");
    const std::string nested = folder.path("new/deeper/glorpak.sav");
    auto gameOver = [](int score) { return [score](StoreRun& run) { run.gameOver(score); }; };
    auto menuChoice = [](StoreRun& run) { run.chooseConfig(2, "f"); };
    const std::string whole = storeOf("   100", " 1m", "ABCDXXXXXX");
    const Scenario scenarios[] = {
        Scenario("making the store at a game over", store, std::nullopt, gameOver(40)),
        Scenario("making the store and its folders at a menu choice", nested, std::nullopt,
                 menuChoice),
        Scenario("making the store without unnamed files", store, std::nullopt, gameOver(40))
            .without(unnamedFiles),
        Scenario("making the store without unnamed files or RENAME_NOREPLACE", store, std::nullopt,
                 gameOver(40))
            .without([](const StoreCall& call) {
                if (call.kind == CallKind::Rename && (call.flags & RENAME_NOREPLACE)) return EINVAL;
                return unnamedFiles(call);
            }),
        Scenario("a high score saved", store, whole, gameOver(4000)),
        Scenario("a menu choice saved", store, whole, menuChoice),
        Scenario("a high score saved into a store cut short", store, whole.substr(0, 60),
                 gameOver(4000)),
        Scenario("a menu choice saved into a store cut short", store, whole.substr(0, 40),
                 menuChoice),
        Scenario("an empty store filled at a game over", store, std::string(), gameOver(40)),
        Scenario("an empty store filled at a menu choice", store, std::string(), menuChoice),
        Scenario("a zero high score blanked at start-up", store,
                 storeOf("     0", " 1m", "ABCDXXXXXX"),
                 [](StoreRun& run) { loadHighScore(run.g); })
            .startingWith([](StoreRun&) {}),
    };

    std::map<CallKind, std::map<std::string, std::pair<int, int>>> table;  // tried, survived
    int tried = 0, survived = 0;
    for (const Scenario& s : scenarios) {
        std::vector<CallKind> calls;
        std::optional<std::string> found;
        const std::string made = reference(s, found, calls);
        if (found == made) {
            ADD_FAILURE() << s.name << ": the save changes nothing";
            continue;
        }
        int scenarioSurvived = 0, scenarioTried = 0;
        for (std::size_t target = 0; target < calls.size(); ++target) {
            for (const Fault& fault : kFaults) {
                const ChildEnd end = faulted(s, target, fault);
                const std::string wrong = check(s, found, made, calls[target], fault, end);
                auto& cell = table[calls[target]][fault.name];
                ++cell.first;
                ++tried;
                ++scenarioTried;
                if (wrong.empty()) {
                    ++cell.second;
                    ++survived;
                    ++scenarioSurvived;
                } else {
                    ADD_FAILURE() << s.name << ", call " << target + 1 << " ("
                                  << callName(calls[target]) << ") with " << fault.name << ": "
                                  << wrong;
                }
            }
        }
        std::printf("%-62s %3zu calls, %4d cases, %4d survived\n", s.name, calls.size(),
                    scenarioTried, scenarioSurvived);
    }

    std::printf("\n| Call |");
    for (const Fault& fault : kFaults) std::printf(" %s |", fault.name);
    std::printf("\n|---|");
    for (std::size_t i = 0; i < std::size(kFaults); ++i) std::printf("---|");
    std::printf("\n");
    for (const auto& [kind, cells] : table) {
        std::printf("| %s |", callName(kind));
        for (const Fault& fault : kFaults) {
            const auto [cellTried, cellSurvived] = cells.at(fault.name);
            if (cellTried == cellSurvived)
                std::printf(" %d |", cellTried);
            else
                std::printf(" %d of %d |", cellSurvived, cellTried);
        }
        std::printf("\n");
    }
    std::printf("\nstore torture: %d cases tried, %d survived\n", tried, survived);
    EXPECT_EQ(survived, tried);
}

}  // namespace
}  // namespace glorpak
