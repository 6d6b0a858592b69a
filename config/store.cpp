#include "config/store.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>
#include <string_view>

#include "config/menu.h"
#include "platform/store_file.h"

namespace glorpak {

namespace {

// The store file (see docs/STORE.md). Bytes 1 to 54 are a header whose first
// line marks the file as ours; the three fields keep the places and text forms
// they had in the header of the original executable.
constexpr std::string_view kMagic = "GLORPAK STORE 1\n";
constexpr std::string_view kHeaderNote = "high 55-60  adapter 71-72  speed 73  \n";
constexpr long kHighScoreAt = 55;
constexpr std::size_t kHighScoreWidth = 6;
constexpr std::size_t kHighScoreBlankWidth = 10;  // the field and the four bytes after it
constexpr long kAdapterAt = 71;
constexpr std::size_t kAdapterWidth = 2;
constexpr int kLowestAdapter = -9, kHighestAdapter = 99;  // what its two characters hold
constexpr long kSpeedLetterAt = 73;
constexpr int kLowestScore = -99'999;  // the lowest number the six characters hold
static_assert(kMagic.size() + kHeaderNote.size() == kHighScoreAt - 1);

// A new store: the header, blanks for the fields (a high score of 0, adapter
// 0 and no valid speed, so the menu comes up until a line is chosen), a newline.
std::string newStoreContents() {
    std::string contents(kMagic);
    contents += kHeaderNote;
    contents.append(static_cast<std::size_t>(kSpeedLetterAt - kHighScoreAt + 1), ' ');
    contents += '\n';
    return contents;
}

// One line to the PC's error output, and no more use of the store this run.
void giveUpStore(Game& g, const std::string& why) {
    g.pc.messages.say(why + "; playing without stored high score and configuration");
    g.programFileFound = 0;
}

// The number's text: a blank for 0 and positive numbers or "-" for negative
// ones, then the digits, right-aligned by more blanks. Six digits fill the
// high score's field on their own, the blank dropped.
std::string fieldText(int value, std::size_t width) {
    std::string text = (value < 0 ? "-" : " ") + std::to_string(std::abs(value));
    if (text.size() > width && text[0] == ' ') text.erase(0, 1);
    if (text.size() < width) text.insert(0, width - text.size(), ' ');
    return text;
}

// A stored number as the game reads it: numericValue, rounded halves to even.
int storedNumber(std::string_view text, int lowest, int highest) {
    const double value = numericValue(text);
    return static_cast<int>(std::nearbyint(std::clamp(value, double(lowest), double(highest))));
}

int storedHighScore(std::string_view bytes) {
    return storedNumber(bytes.substr(kHighScoreAt - 1, kHighScoreWidth), kLowestScore, kMaxScore);
}

// Reads `count` bytes at `position`; bytes past the end of the file (or of a
// store not made yet) read as 0.
std::string readStore(Game& g, long position, std::size_t count) {
    StoreFile file(g.pc);
    std::string bytes;
    if (file.open(g.storePath, StoreFile::Access::Read) == StoreFile::Status::Ok) {
        bytes = file.read(position, count);
    }
    bytes.resize(count, '\0');
    return bytes;
}

// The PC's time for an update is that of the store's operations as the game
// has always counted them, however few system calls now do the work, so that
// recordings keep their step boundaries: an open and a read; a write to mend a
// store cut short and one for each field, written or not (a larger score
// another copy stored is kept, but the time is that of the write the game
// always made, so that a replay, which has no other copy, takes it too); for
// a store the update makes, its making and a second open too.
void passOperations(Game& g, const StoreFile& file, int count) {
    for (int done = file.operations(); done < count; ++done) g.pc.enter(g.pc.costs.storeAccess);
}

// A change to the store: given the store as it stands, the store as it
// should be; nothing to leave it as it is.
using StoreChange = std::function<std::optional<std::string>(const std::string& bytes)>;

// Changes the store under its lock, against other copies of the game, with
// one write. `change` sees a whole store: one cut short gets its missing
// bytes from a fresh store, so that no field lies in a gap of zeros. With
// `create`, a store that does not exist yet, or an empty file (a store whose
// making never finished: it holds no player data), is made from a fresh
// store, and appears at its name whole. `fieldWrites`: the writes the change
// counts as. True when the change was written; a failure gives the store up
// with one line.
bool updateStore(Game& g, bool create, int fieldWrites, const StoreChange& change) {
    const std::string& path = g.storePath;
    const std::string fresh = newStoreContents();
    StoreFile file(g.pc);
    // Another turn when another copy made the store just before this one.
    for (int turn = 0; turn < 4; ++turn) {
        StoreFile::Status status = file.openForUpdate(path);
        if (status == StoreFile::Status::Missing) {
            if (const auto target = StoreFile::danglingLink(path)) {
                giveUpStore(g, path + " is a link to " + *target +
                                   ", which does not exist; it is left alone");
                return false;
            }
            if (!create) return false;
            const std::optional<std::string> made = change(fresh);
            status = file.create(path, made.value_or(fresh));
            if (status == StoreFile::Status::Exists) continue;  // saved into, under the lock
            if (status != StoreFile::Status::Ok) {
                giveUpStore(g, "cannot make the store " + path + " (" + file.error() + ")");
                return false;
            }
            passOperations(g, file, 4 + fieldWrites);
            return made.has_value();
        }
        if (status == StoreFile::Status::Busy) {
            // Only a copy stuck in the middle of its save holds the lock this long.
            g.pc.messages.say("the store " + path + " is " + file.error() +
                              "; this save is skipped");
            return false;
        }
        if (status != StoreFile::Status::Ok) {
            giveUpStore(g, "cannot write the store " + path + " (" + file.error() + ")");
            return false;
        }
        const std::optional<std::string> found = file.tryRead(1, fresh.size());
        if (!found) {
            giveUpStore(g, "cannot read the store " + path + " (" + file.error() + ")");
            return false;
        }
        if (found->empty()) {
            if (!create) return false;
            const std::optional<std::string> made = change(fresh);
            if (file.fill(path, made.value_or(fresh)) != StoreFile::Status::Ok) {
                giveUpStore(g, "cannot make the store " + path + " (" + file.error() + ")");
                return false;
            }
            passOperations(g, file, 4 + fieldWrites);
            return made.has_value();
        }
        if (found->size() < kMagic.size() || found->compare(0, kMagic.size(), kMagic) != 0) {
            giveUpStore(g, path + " is no longer a glorpak store; it is left alone");
            return false;
        }
        const std::string whole = *found + fresh.substr(found->size());
        const std::optional<std::string> changed = change(whole);
        const std::string wanted = changed.value_or(whole);
        // One write, from the first byte that changes to the last, so that a
        // program stopped in the middle of a save leaves the old store or the
        // new one.
        std::size_t first = 0, end = wanted.size();
        while (first < found->size() && wanted[first] == (*found)[first]) ++first;
        while (end > first && end <= found->size() && wanted[end - 1] == (*found)[end - 1]) --end;
        if (end > first && !file.write(static_cast<long>(first) + 1,
                                       std::string_view(wanted).substr(first, end - first))) {
            giveUpStore(g, "cannot write the store " + path + " (" + file.error() + ")");
            return false;
        }
        const int mend = found->size() < fresh.size() ? 1 : 0;
        passOperations(g, file, 2 + mend + fieldWrites);
        return changed.has_value();
    }
    giveUpStore(g, "cannot make the store " + path + " (made and taken away again and again)");
    return false;
}

bool validSpeedLetter(const std::string& letter) {
    return letter == "s" || letter == "m" || letter == "f";
}

}  // namespace

void findProgramFile(Game& g) {
    const std::string path = g.storePath;
    StoreFile file(g.pc);
    // A store that cannot be opened or read at all takes the PC the time of
    // the open and the read that find a file not ours, whatever stopped it:
    // so a replay, which has only the recording's word that it was unusable,
    // passes the same step boundaries.
    auto unusable = [&](const std::string& why) {
        passOperations(g, file, 2);
        giveUpStore(g, why);
    };
    // The host leaves the path empty when it can name no folder for the store.
    if (path.empty()) {
        unusable("no place for the store (neither HOME nor XDG_DATA_HOME is set)");
        return;
    }
    g.programFileFound = 1;
    // The test open for reading comes first, so that nothing is made here: a
    // store that does not exist yet is made at the first save.
    switch (file.open(path, StoreFile::Access::Read)) {
        case StoreFile::Status::Ok:
            break;
        case StoreFile::Status::Missing:
            // Followed, a link that leads nowhere would have the store made
            // wherever it points.
            if (const auto target = StoreFile::danglingLink(path)) {
                unusable(path + " is a link to " + *target +
                         ", which does not exist; it is left alone");
                return;
            }
            g.pc.messages.say("no store at " + path +
                              " yet; playing without stored values until the first save makes it");
            return;
        default:
            unusable("cannot read the store " + path + " (" + file.error() + ")");
            return;
    }
    const std::optional<std::string> start = file.tryRead(1, kMagic.size());
    if (!start) {
        unusable("cannot read the store " + path + " (" + file.error() + ")");
        return;
    }
    // An empty file holds no player data: a store whose making never
    // finished. It is made whole at the first save.
    const bool empty = start->empty();
    if (!empty && *start != kMagic) {
        giveUpStore(g, path + " is not a glorpak store; it is left alone");
        return;
    }
    // Found but not writable: like a read-only executable, nothing is read either.
    if (file.open(path, StoreFile::Access::ReadWrite) != StoreFile::Status::Ok) {
        giveUpStore(g, "cannot write the store " + path + " (" + file.error() + ")");
    } else if (empty) {
        g.pc.messages.say("the store " + path +
                          " is empty; playing without stored values until the first save fills it");
    }
}

void loadHighScore(Game& g) {
    g.highScoreSeen.reset();
    findProgramFile(g);
    if (g.programFileFound == 1) {
        g.highScore =
            storedNumber(readStore(g, kHighScoreAt, kHighScoreWidth), kLowestScore, kMaxScore);
        g.highScoreSeen = g.highScore;
        if (g.highScore == 0) {
            // Blanked only if it still reads 0 under the lock: another copy may
            // have stored a score since it was read.
            updateStore(g, false, 1, [](const std::string& bytes) -> std::optional<std::string> {
                if (storedHighScore(bytes) != 0) return std::nullopt;
                return std::string(bytes).replace(kHighScoreAt - 1, kHighScoreBlankWidth,
                                                  kHighScoreBlankWidth, ' ');
            });
        }
    }
}

void applyHardwareOverride(Game& g) {
    if (g.hardwareOverride.adapter >= 0) g.adapter = static_cast<i16>(g.hardwareOverride.adapter);
    if (!g.hardwareOverride.speedLetter.empty()) g.speedLetter = g.hardwareOverride.speedLetter;
}

void loadConfig(Game& g) {
    if (g.programFileFound == 1) {
        g.adapter = static_cast<i16>(
            storedNumber(readStore(g, kAdapterAt, kAdapterWidth), kLowestAdapter, kHighestAdapter));
        g.speedLetter = readStore(g, kSpeedLetterAt, 1);
        // An adapter the menu never writes (a store edited by hand) is asked
        // for again rather than guessed.
        if ((g.adapter < 0 || g.adapter > 2) && g.hardwareOverride.adapter < 0) {
            g.adapter = 0;
            g.speedLetter.clear();
        }
    }
    applyHardwareOverride(g);
    while (!validSpeedLetter(g.speedLetter)) {
        configMenu(g);
        applyHardwareOverride(g);
    }
}

void saveConfig(Game& g) {
    if (g.programFileFound == 1) {
        // Adapter and speed in one write, counted as the two it always was.
        updateStore(g, true, 2, [&](const std::string& bytes) -> std::optional<std::string> {
            std::string changed = bytes;
            changed.replace(kAdapterAt - 1, kAdapterWidth, fieldText(g.adapter, kAdapterWidth));
            changed.replace(kSpeedLetterAt - 1, g.speedLetter.size(), g.speedLetter);
            return changed;
        });
    }
}

void saveHighScore(Game& g) {
    if (g.programFileFound == 1) {
        const int score = std::clamp(g.highScore, kLowestScore, kMaxScore);
        const bool saved =
            updateStore(g, true, 1, [&](const std::string& bytes) -> std::optional<std::string> {
                // A higher score that another copy of the game stored since this
                // run last looked is never lowered; this run's own value is replaced.
                const int stored = storedHighScore(bytes);
                const bool storedByAnother = g.highScoreSeen != stored;
                if (storedByAnother && stored > score) return std::nullopt;
                return std::string(bytes).replace(kHighScoreAt - 1, kHighScoreWidth,
                                                  fieldText(score, kHighScoreWidth));
            });
        if (saved) g.highScoreSeen = score;
    }
}

}  // namespace glorpak
