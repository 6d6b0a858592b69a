#pragma once
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/input_event.h"

namespace glorpak {

// Everything that decides a run besides its input.
struct RecordHeader {
    std::string version;                 // of the program that recorded it
    std::int64_t startTimeOfDayNs = 0;
    std::uint64_t seed = 0;
    int adapter = -1;                    // the --adapter of the run, -1 none
    std::string speedLetter;             // the --speed of the run, "" none
    double cpuPercent = 100;
    bool mousePresent = true;
    std::string arguments;               // the game's command line
    std::optional<std::string> store;    // the store file's bytes at the start, if there was one
};

// An input event and the step boundary it was delivered at; `atNs` (virtual
// time since the start) when it was due at an instant (a script's input),
// which the replay must queue the same way to pass the same boundaries.
struct RecordedEvent {
    std::uint64_t step = 0;
    std::optional<std::int64_t> atNs;
    InputEvent event;
};

struct Recording {
    RecordHeader header;
    std::vector<RecordedEvent> events;   // in the order they were delivered
    std::optional<std::uint64_t> endStep;  // the boundary the run ended at
};

// The first word of every recording, and the version this program writes.
constexpr std::string_view kRecordingMagic = "glorpak-recording";
std::string programVersion();

// Reads a recording; false with "FILE:LINE: message" when it is malformed.
bool parseRecording(std::string_view text, const std::string& fileName, Recording& recording,
                    std::string& error);
// Reads a recording file and refuses one made by another version.
bool loadRecording(const std::string& path, Recording& recording, std::string& error);

// Writes a recording as the run goes: the header first, then one line per
// event (a 0xE0 prefix joined to the key after it), then the end.
class RecordWriter {
public:
    RecordWriter() = default;
    RecordWriter(const RecordWriter&) = delete;
    RecordWriter& operator=(const RecordWriter&) = delete;
    ~RecordWriter();

    bool open(const std::string& path, const RecordHeader& header, std::string& error);
    bool isOpen() const { return file_ != nullptr; }
    void event(std::uint64_t step, std::optional<std::int64_t> atNs, const InputEvent& event);
    // Hands what is written so far to the system (a run may be killed).
    void flush();
    bool close(std::uint64_t endStep, std::string& error);

private:
    void writePending();
    void line(const std::string& text);

    std::FILE* file_ = nullptr;
    std::string path_;
    bool failed_ = false;
    std::optional<RecordedEvent> pendingPrefix_;
};

std::string formatRecordHeader(const RecordHeader& header);

}  // namespace glorpak
