#pragma once
#include <SDL2/SDL_events.h>
#include <SDL2/SDL_gamecontroller.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "host/common/program_host.h"
#include "host/common/run_options.h"
#include "host/sdl/audio_out.h"
#include "host/sdl/frame_log.h"
#include "host/sdl/input_translator.h"
#include "host/sdl/latency_log.h"
#include "host/sdl/overlay.h"
#include "host/sdl/pacer.h"
#include "host/sdl/picture.h"
#include "host/sdl/video.h"

namespace glorpak {

// The window people play in. At every host frame (1/60 s of virtual time) it
// shows the picture if it changed, queues the sound of the frame, and waits
// until the wall clock has caught up with the virtual one, meanwhile passing
// the keyboard, mouse and gamepad on to the PC for its next step boundary.
class SdlHost : public ProgramHost {
  public:
    explicit SdlHost(const RunOptions& options);
    ~SdlHost() override;
    SdlHost(const SdlHost&) = delete;
    SdlHost& operator=(const SdlHost&) = delete;

    // Opens the window and the audio device; false with a message when there is no display.
    bool open(std::string& error) override;
    // Suggests --headless when the window could not be opened.
    std::string openFailureHint(const std::string& error) const override;
    // SDL turns SIGINT and SIGTERM into a request to close the window.
    bool handlesStopSignals() const override { return true; }
    // Shows the picture, queues the sound and takes the input of one frame;
    // once the window is asked to close, ends the run (HostEnded).
    void frame(Pc& pc) override;

  private:
    void show(Pc& pc);
    void pumpEvents(Pc& pc);
    void handleEvent(Pc& pc, const SDL_Event& event);
    void act(Pc& pc, HostAction action);
    // Input for the PC at its next step boundary.
    void send(Pc& pc, const std::vector<InputEvent>& events, std::uint32_t sdlTimestamp);
    // Pause asked for: the PC is told the held keys are let go, and the game
    // stops at the next host frame (so those releases reach it first).
    void requestPause(Pc& pc);
    // The pause itself: inside a host frame, so no step of the game runs and
    // the virtual clock stands still, the window waits for events only.
    void holdPaused(Pc& pc);
    void changeVolume(int delta);
    // Catches the pointer while a player's game is being played (the game's
    // own keyboard routine is in force), lets it go elsewhere.
    void updatePointer(Pc& pc);
    // Waits until the wall clock reads `until`, taking input as it comes.
    void waitForWallClock(Pc& pc, std::int64_t until);
    void openGamepad(int deviceIndex);
    void closeGamepad(std::int32_t instanceId);
    void takeScreenshot(const Pc& pc);
    double nowMs() const;

    RunOptions options_;
    bool sdlStarted_ = false;
    std::unique_ptr<Video> video_;
    std::unique_ptr<AudioOut> audio_;
    InputTranslator input_;
    LatencyLog latency_;
    FrameLog frameLog_;
    Pacer pacer_;
    Picture picture_;
    std::map<std::int32_t, SDL_GameController*> pads_;

    Overlay overlay_;
    std::vector<std::uint32_t> composed_;  // the picture with the overlay drawn over it
    std::uint64_t shownOverlayVersion_ = 0;
    bool overlayShown_ = false;
    bool pauseWanted_ = false;
    bool paused_ = false;
    int volume_ = 100;
    bool pointerCaught_ = false;
    bool pointerLetGo_ = false;  // F10 in a game, until a click in the window

    bool quitRequested_ = false;
    bool redraw_ = true;
    std::uint64_t presents_ = 0;
    std::uint64_t shownVersion_ = 0;
    bool shownBlink_ = true;
    std::uint64_t ticksAtOpen_ = 0;
    std::uint64_t counterAtOpen_ = 0;
};

}  // namespace glorpak
