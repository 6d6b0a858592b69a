#include "host/common/state_dump.h"

#include <cmath>
#include <cstdio>

#include "app/game.h"
#include "host/common/cp437.h"

namespace glorpak {

namespace {

// Writes one JSON object a member at a time; nested objects and arrays are
// written on one line, the members of the outer object one a line.
class JsonOut {
public:
    explicit JsonOut(std::string& out) : out_(out) {}

    void member(const char* name) {
        out_ += first_ ? "\n  \"" : ",\n  \"";
        first_ = false;
        out_ += name;
        out_ += "\": ";
    }
    template <typename T>
    void field(const char* name, T value) {
        member(name);
        number(value);
    }
    void field(const char* name, const std::string& value) {
        member(name);
        string(value);
    }

    void number(std::int64_t v) { out_ += std::to_string(v); }
    void number(int v) { out_ += std::to_string(v); }
    void number(std::int16_t v) { out_ += std::to_string(v); }
    void number(std::uint8_t v) { out_ += std::to_string(v); }
    void number(std::uint64_t v) { out_ += std::to_string(v); }
    void number(float v) {
        char text[32];
        // Nine significant digits give back the very same float.
        std::snprintf(text, sizeof text, "%.9g", static_cast<double>(v));
        out_ += std::isfinite(v) ? text : "null";
    }
    void raw(const char* text) { out_ += text; }

    // A code page 437 text as a JSON string; everything but printable ASCII escaped.
    void cp437String(const std::string& bytes) {
        out_ += '"';
        for (char byte : bytes) appendCharacter(cp437ToUnicode(static_cast<std::uint8_t>(byte)));
        out_ += '"';
    }
    void string(const std::string& ascii) {
        out_ += '"';
        for (char c : ascii) appendCharacter(static_cast<std::uint8_t>(c));
        out_ += '"';
    }

private:
    void appendCharacter(char32_t c) {
        if (c == '"' || c == '\\') {
            out_ += '\\';
            out_ += static_cast<char>(c);
        } else if (c >= 0x20 && c < 0x7F) {
            out_ += static_cast<char>(c);
        } else {
            char text[8];
            std::snprintf(text, sizeof text, "\\u%04x", static_cast<unsigned>(c));
            out_ += text;
        }
    }

    std::string& out_;
    bool first_ = true;
};

// alive[column][row] as 5 rows of 11, row 1 first.
template <typename Table>
void aliveRows(JsonOut& json, const Table& alive) {
    json.raw("[");
    for (int row = 1; row <= kRows; ++row) {
        json.raw(row > 1 ? ", [" : "[");
        for (int column = 1; column <= kColumns; ++column) {
            if (column > 1) json.raw(", ");
            json.number(alive[static_cast<std::size_t>(column)][static_cast<std::size_t>(row)]);
        }
        json.raw("]");
    }
    json.raw("]");
}

// Entries 1..n of a 1-based table.
template <typename Table>
void tableFrom1(JsonOut& json, const Table& table, int n) {
    json.raw("[");
    for (int i = 1; i <= n; ++i) {
        if (i > 1) json.raw(", ");
        json.number(table[static_cast<std::size_t>(i)]);
    }
    json.raw("]");
}

void playerSlot(JsonOut& json, const PlayerSlot& s) {
    json.raw("{\"lives\": ");
    json.number(s.lives);
    json.raw(", \"score\": ");
    json.number(std::int64_t{s.score});
    json.raw(", \"bonusAwarded\": ");
    json.number(s.bonusAwarded);
    json.raw(", \"shotsFired\": ");
    json.number(s.shotsFired);
    json.raw(", \"invadersKilled\": ");
    json.number(s.invadersKilled);
    json.raw(", \"alive\": ");
    aliveRows(json, s.alive);
    json.raw(", \"columnCount\": ");
    tableFrom1(json, s.columnCount, kColumns);
    json.raw(", \"rowCount\": ");
    tableFrom1(json, s.rowCount, kRows);
    const std::pair<const char*, i16> fields[] = {
        {"topRow", s.topRow},       {"bottomRow", s.bottomRow},     {"leftColumn", s.leftColumn},
        {"rightColumn", s.rightColumn}, {"originX", s.originX},     {"originY", s.originY},
        {"waveStartY", s.waveStartY}, {"marchStep", s.marchStep}, {"rightwardStep", s.rightwardStep},
        {"leftwardStep", s.leftwardStep},
    };
    for (const auto& [name, value] : fields) {
        json.raw(", \"");
        json.raw(name);
        json.raw("\": ");
        json.number(value);
    }
    json.raw("}");
}

}  // namespace

std::string stateJson(const Game& g) {
    const Pc& pc = g.pc;
    const Formation& f = g.formation;
    std::string out = "{";
    JsonOut json(out);

    json.member("time");
    {
        // Exact: the virtual clock counts whole nanoseconds.
        const std::int64_t ns = pc.clock.now() - pc.startNs();
        char text[40];
        std::snprintf(text, sizeof text, "%lld.%09lld", static_cast<long long>(ns / Clock::kNsPerSecond),
                      static_cast<long long>(ns % Clock::kNsPerSecond));
        json.raw(text);
    }
    json.field("boundary", std::uint64_t{pc.boundaryCount()});
    json.field("mode", std::string(modeName(pc.display.mode())));
    json.field("adapter", g.adapter);
    json.field("speedLetter", g.speedLetter);
    json.field("demoMode", g.demoMode);
    json.field("playerCount", g.playerCount);
    json.field("currentPlayer", g.currentPlayer);
    json.field("firstTurn", g.firstTurn);
    json.field("nextWave", g.nextWave);
    json.field("lives", g.lives);
    json.field("score", std::int64_t{g.score});
    json.field("highScore", std::int64_t{g.highScore});
    json.field("bonusAwarded", g.bonusAwarded);
    json.field("soundOn", g.soundOn);
    json.field("savedSoundOn", g.savedSoundOn);
    json.field("marchPhase", g.marchPhase);
    json.field("marchDelay", g.marchDelay);
    json.field("baseX", g.baseX);
    json.field("shotReady", g.shotReady);
    json.field("shotX", g.shotX);
    json.field("shotY", g.shotY);
    json.field("shotsFired", g.shotsFired);
    json.field("invadersKilled", g.invadersKilled);

    json.field("originX", f.originX);
    json.field("originY", f.originY);
    json.field("prevOriginX", f.prevOriginX);
    json.field("prevOriginY", f.prevOriginY);
    json.field("marchStep", f.marchStep);
    json.field("waveStartY", f.waveStartY);
    json.field("leftColumn", f.leftColumn);
    json.field("rightColumn", f.rightColumn);
    json.field("topRow", f.topRow);
    json.field("bottomRow", f.bottomRow);
    json.member("alive");
    aliveRows(json, f.alive);

    json.member("bombs");
    json.raw("[");
    for (int column = 1; column <= kColumns; ++column) {
        const auto c = static_cast<std::size_t>(column);
        json.raw(column > 1 ? ", {\"active\": " : "{\"active\": ");
        json.number(g.bombActive[c]);
        json.raw(", \"x\": ");
        json.number(g.bombX[c]);
        json.raw(", \"y\": ");
        json.number(g.bombY[c]);
        json.raw("}");
    }
    json.raw("]");
    json.field("mysteryActive", g.mysteryActive);
    json.field("mysteryX", g.mysteryX);

    json.member("keyFlags");
    json.raw("{\"arrowsHeld\": ");
    json.number(g.keyFlags.arrowsHeld);
    json.raw(", \"fireRequest\": ");
    json.number(g.keyFlags.fireRequest);
    json.raw(", \"soundRequest\": ");
    json.number(g.keyFlags.soundRequest);
    json.raw(", \"quitRequest\": ");
    json.number(g.keyFlags.quitRequest);
    json.raw(", \"spaceLatch\": ");
    json.number(g.keyFlags.spaceLatch);
    json.raw("}");

    json.member("playerSlot");
    playerSlot(json, g.playerSlot);
    json.field("tones", std::uint64_t{pc.speaker.toneCount()});

    if (pc.display.mode() == VideoMode::TextMode) {
        json.member("textScreen");
        json.raw("[");
        for (int row = 1; row <= Display::kTextRows; ++row) {
            json.raw(row > 1 ? ",\n    " : "\n    ");
            json.cp437String(pc.display.textRow(row));
        }
        json.raw("\n  ]");
    }
    out += "\n}\n";
    return out;
}

std::vector<std::uint8_t> screenDump(const Display& display) {
    if (display.mode() != VideoMode::TextMode) {
        return std::vector<std::uint8_t>(display.frame(), display.frame() + Display::kWidth * Display::kHeight);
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
