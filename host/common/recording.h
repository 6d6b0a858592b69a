#pragma once
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/input_event.h"

namespace glorpak {

// The behaviour version of the game. The same number means the same step
// boundaries, pictures, tones and results for the same input, so a recording
// made by any release with this number replays exactly; releases that change
// only documents, packaging or the hosts keep it. Raise it in the change that
// moves a step boundary or changes a result: the golden recordings
// (tests/golden) fail on such a change, and are made afresh with
// tools/regen-golden in the same commit.
constexpr int kBehaviourVersion = 1;

// Everything that decides a run besides its input.
struct RecordHeader {
    int behaviour = kBehaviourVersion;  // of the game that recorded it; 0 unknown
    std::string recordedBy;             // the release named by an older recording's first line
    std::int64_t startTimeOfDayNs = 0;
    std::uint64_t seed = 0;
    // Whether the seed varies the games (the attract screen's restart of the
    // random source from the clock takes it too): so in every recording made
    // since it does; not in older ones, which replay as they were played.
    bool seedVariesGames = false;
    int adapter = -1;         // the --adapter of the run, -1 none
    std::string speedLetter;  // the --speed of the run, "" none
    double cpuPercent = 100;
    bool mousePresent = true;
    std::string arguments;             // the game's command line
    std::optional<std::string> store;  // the store file's bytes at the start, if there was one
    // What the run could do with its store. A store that was unusable, or
    // could not be written or made, is not used by the replay either.
    enum class StoreAccess { Usable, ReadOnly, Unusable };
    StoreAccess storeAccess = StoreAccess::Usable;
    std::string storeTrouble;  // why it was not Usable, for the replay to say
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
    std::vector<RecordedEvent> events;     // in the order they were delivered
    std::optional<std::uint64_t> endStep;  // the boundary the run ended at
};

// The first word of every recording. The first line is
// "glorpak-recording behaviour N"; releases 1.0.0 and 1.0.1 wrote their own
// release instead ("glorpak-recording 1.0.1").
constexpr std::string_view kRecordingMagic = "glorpak-recording";

// The behaviour of an older recording's release, 0 when it is not one this
// program replays.
int behaviourOfRelease(std::string_view release);

// Reads a recording; false with "FILE:LINE: message" when it is malformed.
bool parseRecording(std::string_view text, const std::string& fileName, Recording& recording,
                    std::string& error);
// Reads a recording file and refuses one made with another behaviour.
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
