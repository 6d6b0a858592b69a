#include "config/store.h"

#include <algorithm>
#include <cmath>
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

bool isOurs(StoreFile& file) { return file.read(1, kMagic.size()) == kMagic; }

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

// Opens the store for an update: for writing, locked against other copies of
// the game until `file` closes, with `bytes` the store as it stands. With
// `create`, a store that does not exist yet is made first; a file that is not
// ours is never written. False when there is nothing to update; a failure
// gives the store up with one line.
bool openForUpdate(Game& g, StoreFile& file, bool create, std::string& bytes) {
    const std::string path = g.storePath;
    StoreFile::Status status = file.open(path, StoreFile::Access::ReadWrite);
    if (status == StoreFile::Status::Missing) {
        if (!create) return false;
        status = file.create(path, newStoreContents());
        if (status != StoreFile::Status::Ok) {
            giveUpStore(g, "cannot make the store " + path + " (" + file.error() + ")");
            return false;
        }
        status = file.open(path, StoreFile::Access::ReadWrite);
    }
    if (status != StoreFile::Status::Ok) {
        giveUpStore(g, "cannot write the store " + path + " (" + file.error() + ")");
        return false;
    }
    if (!file.lock()) {
        // Only a copy stuck in the middle of its save holds the lock this long.
        g.pc.messages.say("the store " + path + " is " + file.error() + "; this save is skipped");
        return false;
    }
    const std::string fresh = newStoreContents();
    bytes = file.read(1, fresh.size());
    if (bytes.size() < kMagic.size() || bytes.compare(0, kMagic.size(), kMagic) != 0) {
        giveUpStore(g, path + " is no longer a glorpak store; it is left alone");
        return false;
    }
    // A store cut short (the disk filled up while it was made, say) gets its
    // missing bytes from a fresh store, so that no field lies in a gap of zeros.
    if (bytes.size() < fresh.size()) {
        if (!file.write(static_cast<long>(bytes.size()) + 1, std::string_view(fresh).substr(bytes.size()))) {
            giveUpStore(g, "cannot write the store " + path + " (" + file.error() + ")");
            return false;
        }
        bytes += fresh.substr(bytes.size());
    }
    return true;
}

// Writes `text` at `position` of a store opened for an update.
bool writeField(Game& g, StoreFile& file, long position, std::string_view text) {
    if (file.write(position, text)) return true;
    giveUpStore(g, "cannot write the store " + g.storePath + " (" + file.error() + ")");
    return false;
}

bool validSpeedLetter(const std::string& letter) {
    return letter == "s" || letter == "m" || letter == "f";
}

}  // namespace

void findProgramFile(Game& g) {
    const std::string path = g.storePath;
    // The host leaves the path empty when it can name no folder for the store.
    if (path.empty()) {
        giveUpStore(g, "no place for the store (neither HOME nor XDG_DATA_HOME is set)");
        return;
    }
    g.programFileFound = 1;
    StoreFile file(g.pc);
    // The test open for reading comes first, so that nothing is made here: a
    // store that does not exist yet is made at the first save.
    switch (file.open(path, StoreFile::Access::Read)) {
        case StoreFile::Status::Ok: break;
        case StoreFile::Status::Missing:
            g.pc.messages.say("no store at " + path +
                              " yet; playing without stored values until the first save makes it");
            return;
        default: giveUpStore(g, "cannot read the store " + path + " (" + file.error() + ")"); return;
    }
    if (!isOurs(file)) {
        giveUpStore(g, path + " is not a glorpak store; it is left alone");
        return;
    }
    // Found but not writable: like a read-only executable, nothing is read either.
    if (file.open(path, StoreFile::Access::ReadWrite) != StoreFile::Status::Ok) {
        giveUpStore(g, "cannot write the store " + path + " (" + file.error() + ")");
    }
}

void loadHighScore(Game& g) {
    g.highScoreSeen.reset();
    findProgramFile(g);
    if (g.programFileFound == 1) {
        g.highScore = storedNumber(readStore(g, kHighScoreAt, kHighScoreWidth), kLowestScore, kMaxScore);
        g.highScoreSeen = g.highScore;
        if (g.highScore == 0) {
            // Blanked only if it still reads 0 under the lock: another copy may
            // have stored a score since it was read.
            StoreFile file(g.pc);
            std::string bytes;
            if (openForUpdate(g, file, false, bytes) && storedHighScore(bytes) == 0) {
                writeField(g, file, kHighScoreAt, std::string(kHighScoreBlankWidth, ' '));
            }
        }
    }
}

void applyHardwareOverride(Game& g) {
    if (g.hardwareOverride.adapter >= 0) g.adapter = static_cast<i16>(g.hardwareOverride.adapter);
    if (!g.hardwareOverride.speedLetter.empty()) g.speedLetter = g.hardwareOverride.speedLetter;
}

void loadConfig(Game& g) {
    if (g.programFileFound == 1) {
        g.adapter = static_cast<i16>(storedNumber(readStore(g, kAdapterAt, kAdapterWidth), -9, 99));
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
        StoreFile file(g.pc);
        std::string bytes;
        if (openForUpdate(g, file, true, bytes) &&
            writeField(g, file, kAdapterAt, fieldText(g.adapter, kAdapterWidth))) {
            writeField(g, file, kSpeedLetterAt, g.speedLetter);
        }
    }
}

void saveHighScore(Game& g) {
    if (g.programFileFound == 1) {
        StoreFile file(g.pc);
        std::string bytes;
        if (!openForUpdate(g, file, true, bytes)) return;
        const int score = std::clamp(g.highScore, kLowestScore, kMaxScore);
        const int stored = storedHighScore(bytes);
        // A higher score that another copy of the game stored since this run
        // last looked is never lowered; this run's own value is replaced.
        const bool storedByAnother = g.highScoreSeen != stored;
        if (storedByAnother && stored > score) return;
        if (writeField(g, file, kHighScoreAt, fieldText(score, kHighScoreWidth))) {
            g.highScoreSeen = score;
        }
    }
}

}  // namespace glorpak
