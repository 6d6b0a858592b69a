#include "host/sdl/sdl_host.h"

#include <SDL2/SDL.h>
#include <dlfcn.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "host/common/message_text.h"
#include "host/common/session.h"
#include "host/common/settings.h"
#include "host/sdl/screenshot.h"
#include "platform/pc.h"

namespace glorpak {

namespace {

// Blinking text of the text screen shows and hides about twice a second.
constexpr std::uint64_t kBlinkHalfPeriodMs = 267;

// Whether a video driver shows its windows to a person, or was asked for by name.
bool windowSeen(const char* driver) {
    const std::string name = driver != nullptr ? driver : "";
    if (name != "offscreen" && name != "dummy") return true;
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    return asked != nullptr && name == asked;
}

// Holds what the libraries under SDL print on stderr while the video starts
// (Xlib's complaints about a display it cannot open, Wayland's about its
// runtime folder): without a display the program's own line comes alone, and
// with one the text is passed on afterwards.
class HeldStderr {
  public:
    HeldStderr() {
        std::fflush(stderr);
        file_ = std::tmpfile();
        saved_ = ::dup(2);
        if (file_ == nullptr || saved_ < 0 || ::dup2(::fileno(file_), 2) < 0) restore();
    }
    ~HeldStderr() { release(false); }
    HeldStderr(const HeldStderr&) = delete;
    HeldStderr& operator=(const HeldStderr&) = delete;
    // Puts stderr back; what was held is printed when `pass`, else dropped.
    void release(bool pass) {
        restore();
        if (file_ == nullptr) return;
        if (pass) {
            std::rewind(file_);
            char buffer[512];
            std::size_t n = 0;
            while ((n = std::fread(buffer, 1, sizeof buffer, file_)) > 0)
                std::fwrite(buffer, 1, n, stderr);
        }
        std::fclose(file_);
        file_ = nullptr;
    }

  private:
    void restore() {
        if (saved_ < 0) return;
        std::fflush(stderr);
        ::dup2(saved_, 2);
        ::close(saved_);
        saved_ = -1;
    }
    std::FILE* file_ = nullptr;
    int saved_ = -1;
};

// Xlib ends the program itself when the connection to the display dies (an
// I/O error) or a request for the window fails (another program destroyed
// it), and the game being played would lose its high score and the recording
// its end. Its handlers end the run as a closed window does instead. Xlib is
// the one SDL has loaded, found in the process rather than linked; the error
// event is read by Xlib's own layout of its first fields.
struct XErrorEventStart {
    int type;
    void* display;
    unsigned long resourceId;
    unsigned long serial;
    unsigned char errorCode;
};
using XIoErrorHandler = int (*)(void* display);
using XErrorHandler = int (*)(void* display, XErrorEventStart* event);
using XGetErrorText = int (*)(void* display, int code, char* text, int size);
XGetErrorText xGetErrorText = nullptr;

std::string displayName() {
    const char* name = std::getenv("DISPLAY");
    return name != nullptr ? name : "";
}

int onDisplayLost(void*) {
    endRunFromHost("the connection to the display " + displayName() +
                   " was lost; the run ends as when the window is closed");
}

int onDisplayError(void* display, XErrorEventStart* event) {
    char text[160] = "";
    if (xGetErrorText != nullptr) xGetErrorText(display, event->errorCode, text, sizeof text);
    endRunFromHost("the display " + displayName() + " refused a request for the window (" + text +
                   "); the run ends as when the window is closed");
}

void catchDisplayLoss() {
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver == nullptr || std::string(driver) != "x11") return;
    void* x11 = ::dlopen("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD);
    if (x11 == nullptr) return;
    using SetIo = XIoErrorHandler (*)(XIoErrorHandler);
    using SetError = XErrorHandler (*)(XErrorHandler);
    const auto setIo = reinterpret_cast<SetIo>(::dlsym(x11, "XSetIOErrorHandler"));
    const auto setError = reinterpret_cast<SetError>(::dlsym(x11, "XSetErrorHandler"));
    xGetErrorText = reinterpret_cast<XGetErrorText>(::dlsym(x11, "XGetErrorText"));
    if (setIo != nullptr) setIo(onDisplayLost);
    if (setError != nullptr) setError(onDisplayError);
}

std::int64_t wallNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

}  // namespace

SdlHost::SdlHost(const RunOptions& options)
    : options_(options),
      input_(!options.noMouse, options.bindings),
      volume_(options.volume.value_or(100)) {}

SdlHost::~SdlHost() {
    keepVolume(true);
    if (audio_ && audio_->isOpen() && options_.audioStats) {
        const AudioQueueStats& s = audio_->stats();
        std::fprintf(
            stderr,
            "glorpak: audio queued ahead of the picture: mean %.1f ms, max %.1f ms "
            "(+%.1f ms device buffer) over %llu frames; %llu underruns, %llu samples dropped\n",
            s.frames > 0 ? s.sumMs / static_cast<double>(s.frames) : 0.0, s.maxMs,
            audio_->deviceBufferMs(), static_cast<unsigned long long>(s.frames),
            static_cast<unsigned long long>(s.underruns),
            static_cast<unsigned long long>(s.dropped));
    }
    for (auto& [id, pad] : pads_) SDL_GameControllerClose(pad);
    pads_.clear();
    audio_.reset();
    video_.reset();
    if (sdlStarted_) SDL_Quit();
}

bool SdlHost::open(std::string& error) {
    const char* kNoDisplay =
        "no display to open a window on (no X or Wayland display found); "
        "run with --headless to play without a window";
    // Asked for nothing in particular and with neither display named, SDL
    // would only probe in vain (and talk about it on stderr).
    if (std::getenv("DISPLAY") == nullptr && std::getenv("WAYLAND_DISPLAY") == nullptr &&
        std::getenv("SDL_VIDEODRIVER") == nullptr) {
        error = kNoDisplay;
        return false;
    }
    HeldStderr held;
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        error = std::string("no display to open a window on (") + SDL_GetError() +
                "); run with --headless to play without a window";
        return false;
    }
    sdlStarted_ = true;
    // With no X or Wayland display SDL falls back to drawing into memory,
    // where nobody would see the game; that is only wanted when asked for.
    if (!windowSeen(SDL_GetCurrentVideoDriver())) {
        error = kNoDisplay;
        return false;
    }
    held.release(true);
    ticksAtOpen_ = SDL_GetTicks64();
    counterAtOpen_ = SDL_GetPerformanceCounter();

    video_ = std::make_unique<Video>();
    VideoOptions vo;
    vo.scale = options_.scale;
    vo.fullscreen = options_.fullscreen;
    vo.aspectCorrect = !options_.noAspect;
    vo.scanlines = options_.scanlines;
    if (!video_->open(vo, error)) return false;
    catchDisplayLoss();

    if (!options_.latencyLogPath.empty() && !latency_.open(options_.latencyLogPath, error))
        return false;
    if (!options_.frameLogPath.empty() && !frameLog_.open(options_.frameLogPath, error)) {
        return false;
    }

    // The game reads the mouse's motion counts, never a pointer: the pointer
    // is caught (and hidden) only while a player's game is being played, so
    // elsewhere it can reach the window's frame (updatePointer).
    SDL_ShowCursor(options_.noMouse ? SDL_DISABLE : SDL_ENABLE);

    // Gamepads connected now arrive as device-added events like later ones.
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
        printMessage(std::string("no gamepad support (") + SDL_GetError() + ")");
    }

    audio_ = std::make_unique<AudioOut>();
    audio_->setSound(options_.speaker.value_or(SpeakerModel::Clean), volume_);
    std::string audioError;
    if (!audio_->open(audioError)) {
        printMessage("no audio device (" + audioError + "); playing without sound");
    }
    return true;
}

std::string SdlHost::openFailureHint(const std::string& error) const {
    if (error.find("--headless") != std::string::npos) return {};
    return "to run without a window, use --headless";
}

double SdlHost::nowMs() const {
    const std::uint64_t counts = SDL_GetPerformanceCounter() - counterAtOpen_;
    return static_cast<double>(ticksAtOpen_) +
           1000.0 * static_cast<double>(counts) /
               static_cast<double>(SDL_GetPerformanceFrequency());
}

void SdlHost::frame(Pc& pc) {
    if (pauseWanted_) holdPaused(pc);
    if (quitRequested_) throw HostEnded{HostEnded::Reason::WindowClosed};
    updatePointer(pc);
    keepVolume(false);
    const std::uint64_t presentsBefore = presents_;
    show(pc);
    const std::int64_t shownNs = wallNs();
    // How long until the wall clock has caught up with this frame: about a
    // frame, more after an operation that carried the clock past several.
    const std::int64_t waitNs = pacer_.sleepNs(shownNs, pc.clock.now());
    if (audio_) audio_->update(pc.speaker, pc.clock.now(), waitNs);
    if (frameLog_.enabled()) {
        const bool sound = audio_ && audio_->isOpen();
        frameLog_.frame(shownNs, pc.clock.now() - pc.startNs(), presents_ != presentsBefore,
                        sound ? audio_->stats().lastMs : -1.0,
                        sound ? audio_->stats().underruns : 0);
    }
    // The input is taken while waiting for the wall clock, as it comes: the
    // game then computes its next frame at once and the picture that answers
    // a key is shown a moment later, not a frame later.
    waitForWallClock(pc, shownNs + waitNs);
    pumpEvents(pc);
    // Closing the window, SIGINT and SIGTERM all arrive as SDL_QUIT.
    if (quitRequested_) throw HostEnded{HostEnded::Reason::WindowClosed};
}

void SdlHost::show(Pc& pc) {
    const std::uint64_t now = SDL_GetTicks64();
    // The picture stands still while paused, blinking text too.
    const bool blinkVisible = paused_ ? shownBlink_ : (now / kBlinkHalfPeriodMs) % 2 == 0;
    const bool blinkChanged = picture_.hasBlinkingText() && blinkVisible != shownBlink_;
    // A present is forced for a delivered key the latency log waits on, so
    // that its time is measured to a present even when nothing changed.
    const bool awaited = latency_.awaitingPresent(pc.boundaryCount());
    const bool overlayOn = overlay_.visible(now);
    const bool overlayChanged =
        overlayOn != overlayShown_ || (overlayOn && overlay_.version() != shownOverlayVersion_);
    if (!redraw_ && !blinkChanged && !awaited && !overlayChanged &&
        pc.display.version() == shownVersion_)
        return;
    // The picture is drawn again only when a pixel has changed: a figure
    // erased and put back at the same place costs nothing on screen.
    const bool changed = picture_.render(pc.display, blinkVisible);
    shownVersion_ = pc.display.version();
    shownBlink_ = blinkVisible;
    if (!changed && !redraw_ && !awaited && !overlayChanged) return;
    if (overlayOn) {
        // The window's own boxes, over a copy of the picture, shown whole.
        const Size size{picture_.width(), picture_.height()};
        composed_.assign(picture_.pixels(), picture_.pixels() + std::ptrdiff_t{size.w} * size.h);
        overlay_.draw(composed_, size, now);
        video_->present(composed_, size);
    } else {
        // A picture presented though nothing changed (a redraw, a present the
        // latency log waits on, the overlay gone) is shown whole.
        video_->present(picture_, redraw_ || !changed || overlayShown_);
    }
    overlayShown_ = overlayOn;
    shownOverlayVersion_ = overlay_.version();
    ++presents_;
    latency_.presented(pc.boundaryCount(), nowMs());
    redraw_ = false;
}

void SdlHost::pumpEvents(Pc& pc) {
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) handleEvent(pc, event);
}

void SdlHost::handleEvent(Pc& pc, const SDL_Event& event) {
    if (event.type == SDL_CONTROLLERDEVICEADDED) openGamepad(event.cdevice.which);
    const Translation t = input_.translate(event);
    if (event.type == SDL_CONTROLLERDEVICEREMOVED) closeGamepad(event.cdevice.which);

    send(pc, t.events, event.common.timestamp);
    act(pc, t.action);
}

void SdlHost::send(Pc& pc, const std::vector<InputEvent>& events, std::uint32_t sdlTimestamp) {
    if (events.empty()) return;
    // Live input reaches the game at its next step boundary; the PC stamps it
    // with that boundary, which is what a recording keeps.
    const std::uint64_t boundary = pc.boundaryCount() + 1;
    for (const InputEvent& e : events) pc.queueInputAtBoundary(boundary, e);
    latency_.sent(sdlTimestamp, boundary, events);
}

void SdlHost::act(Pc& pc, HostAction action) {
    switch (action) {
        case HostAction::Quit:
            quitRequested_ = true;
            break;
        case HostAction::Screenshot:
            takeScreenshot(pc);
            break;
        case HostAction::ToggleFullscreen:
            video_->toggleFullscreen();
            redraw_ = true;
            break;
        case HostAction::Redraw:
            redraw_ = true;
            break;
        case HostAction::TogglePause:
            if (pauseWanted_) {
                pauseWanted_ = false;  // ends the pause, or one not yet begun
                if (!paused_) input_.goOn();
            } else {
                requestPause(pc);
            }
            break;
        case HostAction::FocusLost:
            if (options_.pauseOnFocusLoss) requestPause(pc);
            break;
        case HostAction::Click:
            if (paused_) {
                pauseWanted_ = false;
            } else if (pointerLetGo_) {
                pointerLetGo_ = false;
                input_.setMouseLetGo(false);
            }
            break;
        case HostAction::VolumeDown:
            changeVolume(-10);
            break;
        case HostAction::VolumeUp:
            changeVolume(+10);
            break;
        case HostAction::ReleasePointer:
            if (pointerCaught_) {
                pointerLetGo_ = true;
                send(pc, input_.setMouseLetGo(true), SDL_GetTicks());
                updatePointer(pc);
            }
            break;
        case HostAction::None:
            break;
    }
}

void SdlHost::requestPause(Pc& pc) {
    if (pauseWanted_) return;
    pauseWanted_ = true;
    send(pc, input_.holdBack(), SDL_GetTicks());
}

void SdlHost::holdPaused(Pc& pc) {
    paused_ = true;
    overlay_.setPaused(true);
    if (audio_) audio_->pause();
    updatePointer(pc);
    show(pc);
    while (pauseWanted_ && !quitRequested_) {
        // Asleep until an event comes, or until the volume's box is to go.
        SDL_Event event;
        const std::uint64_t hidesAt = overlay_.hidesAtMs();
        const std::uint64_t now = SDL_GetTicks64();
        int got = 0;
        if (hidesAt > now) {
            got = SDL_WaitEventTimeout(&event, static_cast<int>(hidesAt - now + 1));
        } else {
            got = SDL_WaitEvent(&event);
        }
        if (got != 0) handleEvent(pc, event);
        show(pc);
        keepVolume(false);
    }
    paused_ = false;
    overlay_.setPaused(false);
    input_.goOn();
    if (audio_) audio_->resume();
    // The virtual clock takes up from where it stood.
    pacer_.restart();
}

void SdlHost::changeVolume(int delta) {
    volume_ = std::clamp(volume_ + delta, 0, 100);
    if (audio_) audio_->setVolume(volume_);
    overlay_.showVolume(volume_, SDL_GetTicks64());
    volumeToKeep_ = true;
}

void SdlHost::keepVolume(bool now) {
    if (!volumeToKeep_ || (!now && SDL_GetTicks64() < overlay_.hidesAtMs())) return;
    volumeToKeep_ = false;
    if (options_.settingsPath.empty()) return;
    if (!options_.settingsWritable) {
        printMessage("the volume is not kept: " + options_.settingsPath +
                     " has errors and is left as it is");
        options_.settingsPath.clear();  // said once
        return;
    }
    std::string error;
    if (!saveVolumeSetting(options_.settingsPath, volume_, error)) {
        printMessage("the volume is not kept: " + error);
    }
}

void SdlHost::updatePointer(Pc& pc) {
    const bool inAGame = !pc.keyboard.biosHandlerInForce();
    if (!inAGame && pointerLetGo_) {
        pointerLetGo_ = false;
        input_.setMouseLetGo(false);
    }
    const bool catchIt =
        !options_.noMouse && inAGame && !paused_ && !pauseWanted_ && !pointerLetGo_;
    if (catchIt == pointerCaught_) return;
    pointerCaught_ = catchIt;
    SDL_SetRelativeMouseMode(catchIt ? SDL_TRUE : SDL_FALSE);
    if (!options_.noMouse) SDL_ShowCursor(catchIt ? SDL_DISABLE : SDL_ENABLE);
}

void SdlHost::waitForWallClock(Pc& pc, std::int64_t until) {
    constexpr std::int64_t kNsPerMs = 1'000'000;
    while (!quitRequested_ && !pauseWanted_) {
        const std::int64_t left = until - wallNs();
        if (left <= 0) return;
        if (left < kNsPerMs) {
            std::this_thread::sleep_for(std::chrono::nanoseconds(left));
            return;
        }
        SDL_Event event;
        if (SDL_WaitEventTimeout(&event, static_cast<int>(left / kNsPerMs)) != 0)
            handleEvent(pc, event);
    }
}

void SdlHost::openGamepad(int deviceIndex) {
    if (!SDL_IsGameController(deviceIndex)) return;
    SDL_GameController* pad = SDL_GameControllerOpen(deviceIndex);
    if (pad == nullptr) return;
    const SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad));
    if (pads_.count(id) != 0) {
        SDL_GameControllerClose(pad);  // already open: SDL counts the second open
        return;
    }
    pads_[id] = pad;
}

void SdlHost::closeGamepad(std::int32_t instanceId) {
    auto it = pads_.find(instanceId);
    if (it == pads_.end()) return;
    SDL_GameControllerClose(it->second);
    pads_.erase(it);
}

void SdlHost::takeScreenshot(const Pc& pc) {
    std::string error;
    const std::string path = saveScreenshot(pc.display, picture_.blinkVisible(), error);
    if (path.empty()) {
        printMessage("screenshot not saved: " + error);
    } else {
        printMessage("screenshot saved to " + path);
    }
}

}  // namespace glorpak
