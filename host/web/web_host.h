#pragma once
#include <cstdint>
#include <optional>
#include <vector>

#include "host/common/program_host.h"
#include "host/common/run_options.h"
#include "host/common/tone_renderer.h"
#include "platform/input_event.h"

namespace glorpak {

class Pc;

// What the page is told at every host frame; read from JavaScript at these
// byte offsets, so every field is 4 or 8 bytes wide and in this order.
struct FrameReport {
    double virtualMs = 0;      // the virtual clock since the start
    double boundary = 0;       // step boundaries passed
    std::uint32_t pixels = 0;  // RGBA bytes of a changed picture, or 0
    std::int32_t width = 0;    // of the picture: 320x200, or 640x400 for text
    std::int32_t height = 0;
    std::uint32_t samples = 0;  // 16-bit samples of the sound since the last frame
    std::int32_t sampleCount = 0;
    std::int32_t playing = 0;   // a player's game is being played (the pointer is caught)
    std::int32_t changedX = 0;  // the part of a changed picture that changed
    std::int32_t changedY = 0;
    std::int32_t changedWidth = 0;
    std::int32_t changedHeight = 0;
};

// The smallest rectangle holding every pixel where `before` and `after` (two
// pictures of `width` columns, of the same size) differ; its width is 0 where
// none does.
struct PictureRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};
PictureRect changedRect(const std::vector<std::uint32_t>& before,
                        const std::vector<std::uint32_t>& after, int width);

// What the page answers when it resumes the game at a host frame.
enum class PageResume : std::int32_t {
    GoOn = 0,
    Stop = 1,          // the page ends the run (a replay dropped on it, for one)
    AfterSilence = 2,  // the sound was cut (a pause, a hidden page): it fades in again
};

// What the page sends back: input for the PC's next step boundary (kind, then
// three values), and what the host is to do.
enum class PageInputKind : std::int32_t { Key = 0, MouseMotion = 1, MouseButton = 2 };
std::optional<InputEvent> inputFromPage(std::int32_t kind, std::int32_t a, std::int32_t b);

// The browser page's host. At every host frame it hands the page the picture
// (when it changed) and the frame's sound, then waits in the page until the
// next frame is due: the game's stack is unwound and resumed by Asyncify, so
// the page's own loop (requestAnimationFrame) runs meanwhile. The page's
// input arrives as the wait ends and reaches the PC at its next step boundary.
class WebHost : public ProgramHost {
  public:
    explicit WebHost(const RunOptions& options)
        : speaker_(options.speaker.value_or(SpeakerModel::Clean)) {}
    bool open(std::string&) override { return true; }
    void frame(Pc& pc) override;
    // The page ends a run itself (a replay dropped on it); there are no signals.
    bool handlesStopSignals() const override { return true; }

  private:
    bool renderPicture(const Pc& pc);
    void renderSound(Pc& pc);
    void takeInput(Pc& pc);

    SpeakerModel speaker_;
    FrameReport report_;
    std::vector<std::uint32_t> argb_;
    std::vector<std::uint32_t> rgba_;  // the picture the page was last given
    std::vector<std::uint32_t> next_;
    std::uint64_t shownVersion_ = UINT64_MAX;
    bool shownBlink_ = true;
    bool blinking_ = false;
    std::optional<ToneRenderer> renderer_;
    std::vector<std::int16_t> samples_;
    std::vector<std::int32_t> input_;
};

}  // namespace glorpak
