#include "host/common/state_dump.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <string>

#include "app/game.h"
#include "host/common/cp437.h"

namespace glorpak {

namespace {

using Json = nlohmann::ordered_json;

// alive[column][row] as 5 rows of 11, row 1 first.
template <typename Table>
Json aliveRows(const Table& alive) {
    Json rows = Json::array();
    for (std::size_t row = 1; row <= kRows; ++row) {
        Json cells = Json::array();
        for (std::size_t column = 1; column <= kColumns; ++column)
            cells.push_back(alive[column][row]);
        rows.push_back(std::move(cells));
    }
    return rows;
}

// Entries 1..n of a 1-based table.
template <typename Table>
Json tableFrom1(const Table& table, std::size_t n) {
    Json entries = Json::array();
    for (std::size_t i = 1; i <= n; ++i) entries.push_back(table[i]);
    return entries;
}

// A real field: a whole number as one; anything else in the fewest digits
// that read back as the same float.
Json real(float v) {
    if (std::isfinite(v) && v == std::trunc(v) && std::fabs(v) < 1e15f)
        return static_cast<std::int64_t>(v);
    if (!std::isfinite(v)) return nullptr;
    // The fewest significant digits (nine are enough for any float) that read
    // back as the same float: what std::to_chars writes, which the browser's
    // C++ library does not have for floats.
    char text[32];
    for (int digits = 1; digits <= 9; ++digits) {
        std::snprintf(text, sizeof text, "%.*g", digits, static_cast<double>(v));
        if (std::strtof(text, nullptr) == v) break;
    }
    return std::strtod(text, nullptr);
}

Json playerSlot(const PlayerSlot& s) {
    return Json{
        {"lives", s.lives},
        {"score", s.score},
        {"bonusAwarded", s.bonusAwarded},
        {"shotsFired", real(s.shotsFired)},
        {"invadersKilled", s.invadersKilled},
        {"alive", aliveRows(s.alive)},
        {"columnCount", tableFrom1(s.columnCount, kColumns)},
        {"rowCount", tableFrom1(s.rowCount, kRows)},
        {"topRow", s.topRow},
        {"bottomRow", s.bottomRow},
        {"leftColumn", s.leftColumn},
        {"rightColumn", s.rightColumn},
        {"originX", s.originX},
        {"originY", s.originY},
        {"waveStartY", s.waveStartY},
        {"marchStep", s.marchStep},
        {"rightwardStep", s.rightwardStep},
        {"leftwardStep", s.leftwardStep},
    };
}

// A code page 437 text as the Unicode characters it shows, in UTF-8.
std::string unicodeText(const std::string& cp437) {
    std::string out;
    for (char byte : cp437) {
        const char32_t c = cp437ToUnicode(static_cast<std::uint8_t>(byte));
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

// A value on one line, with a blank after each comma and colon between its
// parts. Everything but printable ASCII is escaped, so the text is plain ASCII.
std::string oneLine(const Json& value) {
    const std::string compact = value.dump(-1, ' ', true);
    std::string out;
    bool inText = false, escaped = false;
    for (char c : compact) {
        out += c;
        if (inText) {
            inText = escaped || c != '"';
            escaped = !escaped && c == '\\';
        } else if (c == '"') {
            inText = true;
        } else if (c == ',' || c == ':') {
            out += ' ';
        }
    }
    return out;
}

// One member of the state a line; a nested object or array on the member's
// line, except an array of texts (the text screen's rows), one text a line.
std::string formatState(const Json& state) {
    const auto dump = oneLine;
    std::string out = "{";
    const char* separator = "\n  ";
    for (const auto& [name, value] : state.items()) {
        out += separator + dump(name) + ": ";
        separator = ",\n  ";
        if (!value.is_array() || value.empty() || !value.front().is_string()) {
            out += dump(value);
            continue;
        }
        const char* between = "[\n    ";
        for (const Json& text : value) {
            out += between + dump(text);
            between = ",\n    ";
        }
        out += "\n  ]";
    }
    return out + "\n}\n";
}

}  // namespace

std::string stateJson(const Game& g) {
    const Pc& pc = g.pc;
    const Formation& f = g.formation;
    Json state;
    // Seconds to the nanosecond: the virtual clock counts whole nanoseconds.
    state["time"] = static_cast<double>(pc.clock.now() - pc.startNs()) /
                    static_cast<double>(Clock::kNsPerSecond);
    state["boundary"] = pc.boundaryCount();
    state["mode"] = modeName(pc.display.mode());
    state["adapter"] = g.adapter;
    state["speedLetter"] = g.speedLetter;
    state["demoMode"] = g.demoMode;
    state["playerCount"] = g.playerCount;
    state["currentPlayer"] = g.currentPlayer;
    state["firstTurn"] = g.firstTurn;
    state["nextWave"] = g.nextWave;
    state["lives"] = g.lives;
    state["score"] = g.score;
    state["highScore"] = g.highScore;
    state["bonusAwarded"] = g.bonusAwarded;
    state["soundOn"] = g.soundOn;
    state["savedSoundOn"] = g.savedSoundOn;
    state["marchPhase"] = g.marchPhase;
    state["marchDelay"] = g.marchDelay;
    state["baseX"] = g.baseX;
    state["shotReady"] = g.shotReady;
    state["shotX"] = g.shotX;
    state["shotY"] = g.shotY;
    state["shotsFired"] = real(g.shotsFired);
    state["invadersKilled"] = g.invadersKilled;

    state["originX"] = f.originX;
    state["originY"] = f.originY;
    state["prevOriginX"] = f.prevOriginX;
    state["prevOriginY"] = f.prevOriginY;
    state["marchStep"] = f.marchStep;
    state["waveStartY"] = f.waveStartY;
    state["leftColumn"] = f.leftColumn;
    state["rightColumn"] = f.rightColumn;
    state["topRow"] = f.topRow;
    state["bottomRow"] = f.bottomRow;
    state["alive"] = aliveRows(f.alive);

    Json bombs = Json::array();
    for (std::size_t c = 1; c <= kColumns; ++c) {
        bombs.push_back({{"active", g.bombActive[c]}, {"x", g.bombX[c]}, {"y", g.bombY[c]}});
    }
    state["bombs"] = std::move(bombs);
    state["mysteryActive"] = g.mysteryActive;
    state["mysteryX"] = g.mysteryX;
    state["keyFlags"] = {
        {"arrowsHeld", g.keyFlags.arrowsHeld},     {"fireRequest", g.keyFlags.fireRequest},
        {"soundRequest", g.keyFlags.soundRequest}, {"quitRequest", g.keyFlags.quitRequest},
        {"spaceLatch", g.keyFlags.spaceLatch},
    };
    state["playerSlot"] = playerSlot(g.playerSlot);
    state["tones"] = pc.speaker.toneCount();

    if (pc.display.mode() == VideoMode::TextMode) {
        Json rows = Json::array();
        for (int row = 1; row <= Display::kTextRows; ++row)
            rows.push_back(unicodeText(pc.display.textRow(row)));
        state["textScreen"] = std::move(rows);
    }
    return formatState(state);
}

std::vector<std::uint8_t> screenDump(const Display& display) {
    if (display.mode() != VideoMode::TextMode) {
        return std::vector<std::uint8_t>(display.frame(),
                                         display.frame() + Display::kWidth * Display::kHeight);
    }
    std::vector<std::uint8_t> bytes;
    bytes.reserve(Display::kTextRows * Display::kTextColumns * 2);
    for (const TextCell& cell : display.textPage(0)) {
        bytes.push_back(cell.character);
        bytes.push_back(cell.attribute);
    }
    return bytes;
}

}  // namespace glorpak
