/*
 * Maps speaker names to models and filters samples for the small-speaker model through a chain of
 * four IIR sections: a first- and a second-order high-pass, then a first- and a second-order
 * low-pass. The constructor computes every coefficient once for the sample rate. process sends
 * each sample through the chain in that fixed order. reset zeroes only the stored past values,
 * keeping the coefficients.
 */
#include "host/common/speaker_filter.h"

#include <cmath>

namespace glorpak {

// The match is exact and case-sensitive, so "PC" gives none.
std::optional<SpeakerModel> speakerModelNamed(std::string_view name) {
    if (name == "clean") return SpeakerModel::Clean;
    if (name == "pc") return SpeakerModel::Pc;
    return std::nullopt;
}

const char* nameOf(SpeakerModel model) {
    return model == SpeakerModel::Pc ? "pc" : "clean";
}

double SpeakerFilter::FirstOrder::process(double x) {
    const double y = b0 * x + b1 * x1 - a1 * y1;
    x1 = x;
    y1 = y;
    return y;
}

double SpeakerFilter::SecondOrder::process(double x) {
    const double y = b0 * x + z1;
    z1 = b1 * x - a1 * y + z2;
    z2 = b2 * x - a2 * y;
    return y;
}

// Prewarping at 48000 Hz gives h = tan(π·120/48000) ≈ 0.00785 for the high-pass.
SpeakerFilter::SpeakerFilter(int sampleRate) {
    // The bilinear transform with the cut-off prewarped, so that each filter
    // is 3 dB down exactly at its frequency.
    const auto warped = [sampleRate](double hz) { return std::tan(M_PI * hz / sampleRate); };
    // The second-order section of a third-order Butterworth filter has Q = 1.
    constexpr double kQ = 1.0;

    const double h = warped(kHighPassHz);
    // b1 = -b0 puts a zero at z = 1, so a constant input settles to 0.
    highPass1_.b0 = 1 / (1 + h);
    highPass1_.b1 = -highPass1_.b0;
    highPass1_.a1 = (h - 1) / (h + 1);
    const double hn = 1 / (1 + h / kQ + h * h);
    highPass2_.b0 = hn;
    highPass2_.b1 = -2 * hn;
    highPass2_.b2 = hn;
    highPass2_.a1 = 2 * (h * h - 1) * hn;
    highPass2_.a2 = (1 - h / kQ + h * h) * hn;

    const double l = warped(kLowPassHz);
    // b1 = b0 puts a zero at z = -1, so the low-pass passes nothing at the Nyquist frequency.
    lowPass1_.b0 = l / (1 + l);
    lowPass1_.b1 = lowPass1_.b0;
    lowPass1_.a1 = (l - 1) / (l + 1);
    const double ln = 1 / (1 + l / kQ + l * l);
    lowPass2_.b0 = l * l * ln;
    lowPass2_.b1 = 2 * lowPass2_.b0;
    lowPass2_.b2 = lowPass2_.b0;
    lowPass2_.a1 = 2 * (l * l - 1) * ln;
    lowPass2_.a2 = (1 - l / kQ + l * l) * ln;
}

double SpeakerFilter::process(double x) {
    return lowPass2_.process(lowPass1_.process(highPass2_.process(highPass1_.process(x))));
}

void SpeakerFilter::reset() {
    highPass1_.x1 = highPass1_.y1 = lowPass1_.x1 = lowPass1_.y1 = 0;
    highPass2_.z1 = highPass2_.z2 = lowPass2_.z1 = lowPass2_.z2 = 0;
}

}  // namespace glorpak
