#include "host/web/web_host.h"

#include <emscripten.h>

#include <algorithm>

#include "host/common/screen_image.h"
#include "platform/illegal_call.h"
#include "platform/pc.h"

// The page's side (web_library.js).
extern "C" {
// Hands the page this frame and waits until the next one is due; returns a
// PageResume.
int glorpak_web_frame(const glorpak::FrameReport* report);
// The page's input since the last frame, four words an event; returns how many events.
int glorpak_web_take_input(std::int32_t* words, int capacity);
// The sample rate of the page's sound once it has started (a gesture), else 0.
int glorpak_web_sample_rate();
// The player's volume in percent, 0 to 100 (the page's volume keys).
int glorpak_web_volume();
}

namespace glorpak {

namespace {

// Blinking text of the text screen shows and hides about twice a second, as in the window.
constexpr double kBlinkHalfPeriodMs = 267;
constexpr int kMostEventsAFrame = 256;

}  // namespace

std::optional<InputEvent> inputFromPage(std::int32_t kind, std::int32_t a, std::int32_t b) {
    switch (static_cast<PageInputKind>(kind)) {
        case PageInputKind::Key:
            if (a < 0 || a > 0xFF) return std::nullopt;
            return InputEvent::key(static_cast<std::uint8_t>(a));
        case PageInputKind::MouseMotion:
            // Motion counts are 16-bit in the driver; a huge jump is cut to what fits.
            return InputEvent::motion(std::clamp(a, -32768, 32767), std::clamp(b, -32768, 32767));
        case PageInputKind::MouseButton:
            if (a != 1 && a != 2 && a != 4) return std::nullopt;
            return InputEvent::mouseButton(a, b != 0);
    }
    return std::nullopt;
}

bool WebHost::renderPicture(const Pc& pc) {
    const bool blinkVisible =
        static_cast<long long>(emscripten_get_now() / kBlinkHalfPeriodMs) % 2 == 0;
    const bool blinkChanged = blinking_ && blinkVisible != shownBlink_;
    if (!blinkChanged && pc.display.version() == shownVersion_) return false;
    shownVersion_ = pc.display.version();
    shownBlink_ = blinkVisible;
    blinking_ = anyBlinking(pc.display);

    renderScreenArgb(pc.display, blinkVisible, argb_);
    // A canvas takes red, green, blue, alpha in that byte order.
    std::vector<std::uint32_t>& rgba = next_;
    rgba.resize(argb_.size());
    for (std::size_t i = 0; i < argb_.size(); ++i) {
        const std::uint32_t p = argb_[i];
        rgba[i] = 0xFF000000u | ((p & 0xFFu) << 16) | (p & 0xFF00u) | ((p >> 16) & 0xFFu);
    }
    const int width = screenWidth(pc.display);
    const int height = screenHeight(pc.display);
    PictureRect changed{0, 0, width, height};
    if (width == report_.width && height == report_.height && rgba.size() == rgba_.size()) {
        // A figure erased and drawn again at the same place changes nothing on screen.
        changed = changedRect(rgba_, rgba, width);
        if (changed.width == 0) return false;
    }
    rgba_.swap(rgba);
    report_.width = width;
    report_.height = height;
    report_.changedX = changed.x;
    report_.changedY = changed.y;
    report_.changedWidth = changed.width;
    report_.changedHeight = changed.height;
    return true;
}

PictureRect changedRect(const std::vector<std::uint32_t>& before,
                        const std::vector<std::uint32_t>& after, int width) {
    const auto w = static_cast<std::size_t>(width);
    const std::size_t rows = w == 0 ? 0 : std::min(before.size(), after.size()) / w;
    std::size_t top = rows;
    std::size_t bottom = 0;
    std::size_t left = w;
    std::size_t right = 0;
    for (std::size_t y = 0; y < rows; ++y) {
        const std::uint32_t* a = &before[y * w];
        const std::uint32_t* b = &after[y * w];
        if (std::equal(a, a + w, b)) continue;
        top = std::min(top, y);
        bottom = y + 1;
        std::size_t first = 0;
        while (a[first] == b[first]) ++first;
        std::size_t last = w;
        while (a[last - 1] == b[last - 1]) --last;
        left = std::min(left, first);
        right = std::max(right, last);
    }
    if (bottom == 0) return {};
    return {static_cast<int>(left), static_cast<int>(top), static_cast<int>(right - left),
            static_cast<int>(bottom - top)};
}

void WebHost::renderSound(Pc& pc) {
    samples_.clear();
    const int rate = glorpak_web_sample_rate();
    if (rate > 0 && !renderer_) {
        renderer_.emplace(pc.clock.now(), rate);
        renderer_->setModel(speaker_);
        renderer_->setVolume(glorpak_web_volume());
    }
    if (!renderer_) {
        // Nobody listens yet: forget the tones that have ended.
        pc.speaker.trimEndedBefore(pc.clock.now());
        return;
    }
    // A change of volume glides from one level to the other (the renderer's own).
    if (const int volume = glorpak_web_volume(); volume != renderer_->volume())
        renderer_->setVolume(volume);
    renderer_->render(pc.speaker, pc.clock.now(), samples_);
    pc.speaker.trimEndedBefore(renderer_->renderedUntilNs());
}

void WebHost::takeInput(Pc& pc) {
    input_.resize(kMostEventsAFrame * 4);
    const int count = glorpak_web_take_input(input_.data(), kMostEventsAFrame);
    // Live input reaches the game at its next step boundary; the PC stamps it
    // with that boundary, which is what a recording keeps.
    const std::uint64_t boundary = pc.boundaryCount() + 1;
    for (int i = 0; i < count; ++i) {
        const std::int32_t* w = &input_[static_cast<std::size_t>(i) * 4];
        if (const auto event = inputFromPage(w[0], w[1], w[2]))
            pc.queueInputAtBoundary(boundary, *event);
    }
}

void WebHost::frame(Pc& pc) {
    const bool changed = renderPicture(pc);
    renderSound(pc);
    report_.virtualMs = static_cast<double>(pc.clock.now() - pc.startNs()) / 1e6;
    report_.boundary = static_cast<double>(pc.boundaryCount());
    report_.pixels =
        changed ? static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(rgba_.data())) : 0;
    report_.samples = static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(samples_.data()));
    report_.sampleCount = static_cast<std::int32_t>(samples_.size());
    // As the window: the pointer is caught while the game reads the keyboard
    // itself, in a player's game, and not on the title, menu or attract screens.
    report_.playing = pc.keyboard.biosHandlerInForce() ? 0 : 1;
    const auto resume = static_cast<PageResume>(glorpak_web_frame(&report_));
    takeInput(pc);
    // The page ends a run (a new one asked for, the page going away) as a
    // window is closed: the one way a run is ended from outside.
    if (resume == PageResume::Stop) throw HostEnded{HostEnded::Reason::WindowClosed};
    // The page dropped what it had queued; the tones go on from silence, not with a click.
    if (resume == PageResume::AfterSilence && renderer_) renderer_->fadeIn();
}

}  // namespace glorpak
