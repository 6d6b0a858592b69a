#pragma once
#include <optional>
#include <string_view>

namespace glorpak {

// How the speaker's square waves are made to sound.
enum class SpeakerModel {
    // Band-limited square waves, as the tones were asked for.
    Clean,
    // A small PC speaker in its case: the cone can hardly move air below a
    // hundred hertz or follow much above a few kilohertz, so the square wave
    // comes out softened and without its deep end.
    Pc,
};

// "clean" or "pc"; none for any other name.
std::optional<SpeakerModel> speakerModelNamed(std::string_view name);
const char* nameOf(SpeakerModel model);

// The small speaker as PC emulators model it: a third-order Butterworth
// high-pass at 120 Hz and a third-order Butterworth low-pass at 4.5 kHz, each
// a first-order section and a second-order one (Q = 1), made digital with the
// bilinear transform at their cut-off frequencies. The band between keeps its
// level; the tones of the game (40 Hz to 4 kHz) lose their lowest fundamentals
// and the edges of their square waves.
class SpeakerFilter {
  public:
    static constexpr double kHighPassHz = 120;
    static constexpr double kLowPassHz = 4500;

    explicit SpeakerFilter(int sampleRate);

    double process(double x);
    // Back to rest, as after a long silence.
    void reset();

  private:
    // y = b0 x + b1 x' - a1 y' (direct form I).
    struct FirstOrder {
        double b0 = 0, b1 = 0, a1 = 0;
        double x1 = 0, y1 = 0;
        double process(double x);
    };
    // Transposed direct form II.
    struct SecondOrder {
        double b0 = 0, b1 = 0, b2 = 0, a1 = 0, a2 = 0;
        double z1 = 0, z2 = 0;
        double process(double x);
    };

    FirstOrder highPass1_, lowPass1_;
    SecondOrder highPass2_, lowPass2_;
};

}  // namespace glorpak
