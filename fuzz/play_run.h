#pragma once
// A whole game set up from fuzzer bytes and played for a few virtual minutes;
// shared by the random-play fuzz target and the reliability tests. The bytes:
// seed (2), set-up (1: bit 0 mouse, bits 1-2 adapter, bits 3-4 speed, bit 5 a
// march delay on the command line), march delay / 10 (1), then the input of
// play_input.h.
#include <algorithm>
#include <functional>
#include <string>

#include "app/game.h"
#include "fuzz/play_input.h"
#include "platform/illegal_call.h"

namespace glorpak::fuzzing {

class PlayRun {
  public:
    static constexpr std::int64_t kPlayNs = 180LL * Clock::kNsPerSecond;

    PlayRun(ByteReader& in, const std::string& storePath) : pc(readSetup(in)), g(pc) {
        g.hardwareOverride.adapter = std::min(2, (config_ >> 1) & 3);
        g.hardwareOverride.speedLetter = std::string(1, "smfm"[(config_ >> 3) & 3]);
        if (config_ & 0x20) pc.commandLine.setArguments(std::to_string(delayTens_ * 10));
        g.storePath = storePath;
        for (const TimedEvent& e : playInput(in, kPlayNs))
            pc.queueInputAt(pc.startNs() + e.atNs, e.event);
    }

    // Runs `program` until the virtual minutes are over or it ends itself;
    // returns the message of an illegal call, or an empty text.
    std::string play(const std::function<void(Game&)>& program) {
        Timeout timeout(pc.startNs() + kPlayNs);
        pc.setHost(&timeout);
        std::string illegal;
        try {
            program(g);
        } catch (const ProgramExit&) {
        } catch (const IllegalCall& e) {
            illegal = e.what();
        }
        pc.setHost(nullptr);
        return illegal;
    }

    Pc pc;
    Game g;

  private:
    // Ends the run after its virtual minutes; nobody listens to the tones.
    class Timeout : public Host {
      public:
        explicit Timeout(std::int64_t endNs) : endNs_(endNs) {}
        void frame(Pc& machine) override {
            if (machine.clock.now() >= endNs_) throw ProgramExit{0};
            machine.speaker.trimEndedBefore(machine.clock.now());
        }

      private:
        std::int64_t endNs_;
    };

    PcSetup readSetup(ByteReader& in) {
        PcSetup setup;
        setup.seed = in.byte();
        setup.seed = setup.seed * 256 + in.byte();
        config_ = in.byte();
        delayTens_ = in.byte();
        setup.mousePresent = config_ & 1;
        return setup;
    }

    int config_ = 0;
    int delayTens_ = 0;
};

}  // namespace glorpak::fuzzing
