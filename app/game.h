#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/image.h"
#include "platform/keyboard.h"
#include "platform/pc.h"
#include "present/layout.h"

namespace glorpak {

// Integer fields are 16-bit and wrap on overflow, as the original's were; do
// the arithmetic in int and let the assignment narrow. Reals are float.
using i16 = std::int16_t;

// A table indexed by the game's own numbers (a column, a row, a player, a
// slot), which are ints like the rest of its arithmetic.
template <typename T, std::size_t N>
struct Table : std::array<T, N> {
    using std::array<T, N>::operator[];
    constexpr T& operator[](int i) {
        return std::array<T, N>::operator[](static_cast<std::size_t>(i));
    }
    constexpr const T& operator[](int i) const {
        return std::array<T, N>::operator[](static_cast<std::size_t>(i));
    }
};

constexpr int kColumns = 11;
constexpr int kRows = 5;
constexpr int kInvaders = kColumns * kRows;  // a wave
constexpr int kMysteryValues = 4;            // the MysteryShip's point values, 1..4
constexpr int kTitleColor = 14;              // the attract screen's title, in Mode16 and Mode256

// The current player's invader grid. Tables are indexed from 1 (column 1..11,
// row 1..5); index 0 is unused, so the steps read as they are written.
struct Formation {
    Table<Table<i16, kRows + 1>, kColumns + 1> alive{};  // [column][row]
    Table<i16, kColumns + 1> columnX{};
    Table<i16, kRows + 1> rowY{};
    Table<i16, kColumns + 1> columnCount{};
    Table<i16, kRows + 1> rowCount{};
    i16 originX = 0, originY = 0;
    i16 prevOriginX = 0, prevOriginY = 0;
    i16 marchStep = 0;
    i16 rightwardStep = 0, leftwardStep = 0;
    i16 leftColumn = 0, rightColumn = 0;
    i16 topRow = 0, bottomRow = 0;
    i16 waveStartY = 0;
    i16 sweepColumn = 0, sweepRow = 0;

    bool operator==(const Formation&) const = default;
};

// The waiting player's state in a two-player game, exchanged field by field at
// every change of player.
struct PlayerSlot {
    i16 lives = 0;
    std::int32_t score = 0;
    i16 bonusAwarded = 0;
    float shotsFired = 0;
    i16 invadersKilled = 0;
    Table<Table<i16, kRows + 1>, kColumns + 1> alive{};
    Table<i16, kColumns + 1> columnCount{};
    Table<i16, kRows + 1> rowCount{};
    i16 topRow = 0, bottomRow = 0, leftColumn = 0, rightColumn = 0;
    i16 originX = 0, originY = 0, waveStartY = 0;
    i16 marchStep = 0, rightwardStep = 0, leftwardStep = 0;

    bool operator==(const PlayerSlot&) const = default;
};

// The five bytes the game's keyboard routine writes.
struct KeyFlags {
    std::uint8_t arrowsHeld = 0;  // bit 0 right held, bit 1 left held
    std::uint8_t fireRequest = 0;
    std::uint8_t soundRequest = 0;
    std::uint8_t quitRequest = 0;
    std::uint8_t spaceLatch = 0;

    bool operator==(const KeyFlags&) const = default;
};

// Colour numbers that differ per adapter, set once after the video mode.
struct AdapterColors {
    i16 shotColor = 0, bombColor = 0, blastColor = 0, impactColor = 0, debrisColorRange = 0;
    i16 scoreColor = 0, highScoreColor = 0, messageColor = 0, livesColor = 0;
    i16 scoreLabelColor = 0, pointTableColor = 0, pressColor = 0, quitHintColor = 0;

    bool operator==(const AdapterColors&) const = default;
};

// The image slots' capacities, in words of the packed format.
constexpr int kInvaderWords = 61;  // also the blank that erases an invader
constexpr int kBaseWords = 136, kShieldWords = 181, kMysteryWords = 141;
constexpr int kSmallImageWords = 31;  // the missile, a bomb, the title's letter
constexpr int kBlastWords = 101;

// The image slots, with their capacities.
struct ImageSlots {
    using ShieldSlots = Table<Image, layout::kShieldCount + 1>;

    Image Invader10A{"Invader10A", kInvaderWords}, Invader10B{"Invader10B", kInvaderWords};
    Image Invader20A{"Invader20A", kInvaderWords}, Invader20B{"Invader20B", kInvaderWords};
    Image Invader30A{"Invader30A", kInvaderWords}, Invader30B{"Invader30B", kInvaderWords};
    Image BaseImage{"BaseImage", kBaseWords};
    Image ShieldImage{"ShieldImage", kShieldWords};
    Image MysteryImage{"MysteryImage", kMysteryWords};
    Image TurnedLetterImage{"TurnedLetterImage", kSmallImageWords};
    Image ShotImage{"ShotImage", kSmallImageWords};
    Image BombImage{"BombImage", kSmallImageWords};
    Image InvaderBlastImage{"InvaderBlastImage", kBlastWords};
    Image ImpactImage{"ImpactImage", kBlastWords};
    Image BlankImage{"BlankImage", kInvaderWords};
    Image TitleLetterSave{"TitleLetterSave", kSmallImageWords};
    // playerShields[player][shield], players 1..2, shields 1..4.
    Table<ShieldSlots, 3> playerShields{{
        ShieldSlots{Image{"unused", 0}, Image{"unused", 0}, Image{"unused", 0}, Image{"unused", 0},
                    Image{"unused", 0}},
        ShieldSlots{Image{"unused", 0}, Image{"Player1Shield1", kShieldWords},
                    Image{"Player1Shield2", kShieldWords}, Image{"Player1Shield3", kShieldWords},
                    Image{"Player1Shield4", kShieldWords}},
        ShieldSlots{Image{"unused", 0}, Image{"Player2Shield1", kShieldWords},
                    Image{"Player2Shield2", kShieldWords}, Image{"Player2Shield3", kShieldWords},
                    Image{"Player2Shield4", kShieldWords}},
    }};
};

struct Game;

// Watches the march from outside the game: the fuzzers and the soak check
// their play rules after every cell and count sweeps and games. The game never
// sets one, and with none set it costs a test of a pointer per cell.
class MarchWatcher {
  public:
    // The four steps of a cell (bombs, missile, input, MysteryShip) are done.
    virtual void cellDone(const Game& g) = 0;
    // A sweep has returned, early (a landing) or after its last cell.
    virtual void sweepDone(const Game& g) = 0;
    // A turn is about to start (the first one of a game has firstTurn 1).
    virtual void turnStarting(const Game& g) = 0;

  protected:
    ~MarchWatcher() = default;
};

// The one record of game state, shared by every step for the whole run.
struct Game {
    explicit Game(Pc& machine) : pc(machine) {}
    Game(const Game&) = delete;
    Game& operator=(const Game&) = delete;

    Pc& pc;

    // Constant tables.
    Table<i16, kRows + 1> rowPoints{};               // rows 1..5
    Table<i16, kMysteryValues + 1> mysteryPoints{};  // entries 1..4
    std::string escapeKey;
    i16 initialLives = 0;

    // HardwareConfig and the speed values.
    i16 adapter = 0;
    std::string speedLetter;
    i16 marchDelay = 0, waveStep = 0, baseStep = 0, shotStep = 0, bombStep = 0;
    i16 bombsPerStep = 0, aimedBombRange = 0, mysteryStep = 0, mouseSteps = 0;
    AdapterColors colors;

    // Game progress.
    i16 demoMode = 0;
    i16 playerCount = 0;
    i16 currentPlayer = 0;
    i16 firstTurn = 0;
    i16 nextWave = 0;
    i16 lives = 0;
    // Scores count up to 999,999 and stop there instead of wrapping negative.
    std::int32_t score = 0;
    std::int32_t highScore = 0;
    i16 bonusAwarded = 0;
    float shotsFired = 0;
    i16 invadersKilled = 0;
    i16 soundOn = 0;
    i16 savedSoundOn = 0;
    i16 marchPhase = 0;
    i16 flashScore = 0;
    i16 shotReady = 0;
    i16 mysteryActive = 0;
    i16 baseX = 0, prevBaseX = 0;

    Formation formation;
    PlayerSlot playerSlot;

    // PlayerShot.
    i16 shotX = 0, shotY = 0;

    // Bomb slots, columns 1..11.
    Table<i16, kColumns + 1> bombActive{};
    Table<i16, kColumns + 1> bombX{};
    Table<i16, kColumns + 1> bombY{};
    i16 bombCursor = 0;

    // Base destruction.
    i16 debrisJitter = 0;

    // MysteryShip.
    i16 mysteryX = 0, mysteryDX = 0, mysteryMoveDue = 0;

    // Keyboard routine.
    KeyFlags keyFlags;
    KeyVector savedKeyVector;

    // Mouse.
    i16 mousePresent = 0;
    std::string pendingKey;

    // Autopilot.
    i16 wanderCount = 0;

    // Configuration menu.
    std::vector<std::string> menuItems;
    float menuMotionTotal = 0;

    // Store.
    i16 programFileFound = 0;
    std::string storePath;  // where the store file lives (chosen by the host)
    // The high score this run last found in the store or put there; none
    // until the store has been read. A save that finds another value there
    // knows that another copy of the game stored it meanwhile.
    std::optional<std::int32_t> highScoreSeen;

    // A HardwareConfig given by the host for this run (--adapter, --speed):
    // used instead of the stored one and the menu, and never stored.
    struct HardwareOverride {
        int adapter = -1;         // -1: none
        std::string speedLetter;  // empty: none

        bool operator==(const HardwareOverride&) const = default;
    } hardwareOverride;

    // Attract screen.
    i16 startRequested = 0;
    i16 backgroundIndex = 0;

    ImageSlots images;

    // Not the game's state: see MarchWatcher.
    MarchWatcher* watcher = nullptr;
};

// Adds points to the current player's score. Scores stop at 999,999 (the
// six-column field) instead of wrapping to negative numbers past 32,767.
constexpr std::int32_t kMaxScore = 999'999;
inline void addPoints(Game& g, int points) {
    const std::int64_t total = std::int64_t{g.score} + points;
    g.score = static_cast<std::int32_t>(total > kMaxScore ? kMaxScore : total);
}

}  // namespace glorpak
