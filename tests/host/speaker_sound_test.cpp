// The sound as written to a WAV file by a headless run, through each speaker
// model and at each volume: what a player would hear, measured.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "host/common/session.h"
#include "host/common/tone_renderer.h"
#include "host/headless/headless_host.h"
#include "platform/pc.h"
#include "spectrum.h"
#include "test_files.h"

namespace glorpak {
namespace {

using Samples = std::vector<std::int16_t>;
constexpr int kRate = ToneRenderer::kSampleRate;
constexpr double kFullScale = 32768;

Samples wavSamples(const std::string& path) {
    const std::string wav = testing::readFile(path);
    if (wav.size() < 44) return {};
    Samples s((wav.size() - 44) / 2);
    std::memcpy(s.data(), wav.data() + 44, s.size() * 2);  // little-endian like the host
    return s;
}

// The WAV of a headless run of `program` with this speaker model and volume.
Samples runSound(SpeakerModel model, int volume, const std::function<void(Pc&)>& program) {
    testing::ScratchFolder folder;
    RunOptions options;
    options.headless = true;
    options.wavPath = folder.file("sound.wav");
    options.speaker = model;
    options.volume = volume;
    std::string error;
    auto session = Session::prepare(options, HostKind::Headless, error);
    EXPECT_TRUE(session) << error;
    if (!session) return {};
    HeadlessHost host(session->options());
    EXPECT_TRUE(host.open(error)) << error;
    session->run(host, [&](Game& g) {
        g.pc.speaker.setBackgroundMode();
        program(g.pc);
    });
    EXPECT_TRUE(host.finish(session->pc(), error)) << error;
    return wavSamples(options.wavPath);
}

// `seconds` of silence, a steady tone of `hz` for `length` seconds, silence again.
Samples toneSound(SpeakerModel model, int hz, double length, int volume = 100) {
    return runSound(model, volume, [&](Pc& pc) {
        pc.waitUntil(pc.startNs() + 100'000'000);
        pc.speaker.sound(hz, static_cast<float>(length * 18.2));
        pc.waitUntil(pc.speaker.queueEnd() + 100'000'000);
    });
}

std::size_t firstSound(const Samples& s) {
    std::size_t i = 0;
    while (i < s.size() && s[i] == 0) ++i;
    return i;
}
std::size_t lastSound(const Samples& s) {
    std::size_t i = s.size();
    while (i > 0 && s[i - 1] == 0) --i;
    return i;
}

struct ToneFigures {
    double inharmonicDb;   // everything but the tone's odd harmonics, against the whole
    double above10kDb;     // what lies above 10 kHz, against the whole
    double fundamentalDb;  // the tone's own frequency, against a clean square wave's
};

// Measured over 65,536 samples from 0.1 s into the tone.
ToneFigures measureTone(const Samples& s, int hz) {
    constexpr std::size_t kN = 65536;
    const std::size_t from = firstSound(s) + kRate / 10;
    const std::vector<double> p = testing::powerSpectrum(s, from, kN);
    const double binHz = static_cast<double>(kRate) / kN;
    double total = 0, inharmonic = 0, high = 0, fundamental = 0;
    for (std::size_t k = 1; k < p.size(); ++k) {
        const double f = static_cast<double>(k) * binHz;
        total += p[k];
        const double n = std::round(f / hz);
        const bool oddHarmonic = static_cast<long>(n) % 2 == 1 && std::abs(f - n * hz) <= 8 * binHz;
        if (!oddHarmonic) inharmonic += p[k];
        if (f > 10'000) high += p[k];
        if (std::abs(f - hz) <= 8 * binHz) fundamental += p[k];
    }
    // A square wave of amplitude a has a fundamental of amplitude 4a/pi: in
    // the positive bins, N (c^2 / 4) times the window's sum of squares.
    double windowSquares = 0;
    for (std::size_t i = 0; i < kN; ++i) {
        const double t = 2 * M_PI * static_cast<double>(i) / kN;
        const double w =
            0.35875 - 0.48829 * std::cos(t) + 0.14128 * std::cos(2 * t) - 0.01168 * std::cos(3 * t);
        windowSquares += w * w;
    }
    const double c = 4 * ToneRenderer::kAmplitude / M_PI;
    const double squareFundamental = static_cast<double>(kN) * c * c / 4 * windowSquares;
    return {testing::decibels(inharmonic / total), testing::decibels(high / total),
            testing::decibels(fundamental / squareFundamental)};
}

const char* name(SpeakerModel m) {
    return nameOf(m);
}

// A 1 kHz tone at 48 kHz repeats every 48 samples, so whatever a square
// wave's edges fold back lands on its own odd harmonics: anything else in its
// spectrum is noise or a fault. Tones that do not divide the sample rate show
// the folding (aliasing) itself, which the small speaker's low-pass mostly
// removes with the harmonics above its band.
TEST(SpeakerSound, ASteadyToneHasLittleBesidesItsHarmonics) {
    struct Case {
        SpeakerModel model;
        int hz;
        double inharmonicBelowDb;
        double above10kBelowDb;  // 0: not checked
        double fundamentalDb;    // its level against a clean square wave's, within 0.6 dB
    };
    const Case cases[] = {
        {SpeakerModel::Clean, 1000, -85, 0, 0.0},
        {SpeakerModel::Pc, 1000, -85, -45, 0.4},
        {SpeakerModel::Clean, 1100, -30, 0, 0.0},
        {SpeakerModel::Pc, 1100, -65, -45, 0.4},
        {SpeakerModel::Clean, 3700, -24, 0, 0.0},
        {SpeakerModel::Pc, 3700, -60, -35, -0.8},
        // The small speaker's high-pass: 40 Hz, the march's low note, is
        // heard through its harmonics.
        {SpeakerModel::Pc, 40, -85, -45, -28.2},
    };
    for (const Case& c : cases) {
        const ToneFigures f = measureTone(toneSound(c.model, c.hz, 2.0), c.hz);
        const std::string what = std::string(name(c.model)) + " " + std::to_string(c.hz) + " Hz";
        EXPECT_LT(f.inharmonicDb, c.inharmonicBelowDb) << what;
        if (c.above10kBelowDb != 0) {
            EXPECT_LT(f.above10kDb, c.above10kBelowDb) << what;
        }
        EXPECT_NEAR(f.fundamentalDb, c.fundamentalDb, 0.6) << what;
    }
}

// Where a tone starts after silence or stops into it, the level fades over a
// millisecond (and the small speaker's filters smooth it further): no sample
// steps by more than 1% of full scale there. 150 Hz (the march's tone) and
// 40 Hz have no edge of their own square wave within 1.6 ms of either end, so
// every step measured is the envelope's; a hard start would step by the
// whole amplitude, 18% of full scale.
TEST(SpeakerSound, NoClickWhereAToneStartsOrStops) {
    constexpr double kBound = 0.01 * kFullScale;
    for (SpeakerModel model : {SpeakerModel::Clean, SpeakerModel::Pc}) {
        for (int hz : {150, 40}) {
            // 0.105 s: 15.75 periods of 150 Hz, 4.2 of 40 Hz.
            const Samples s = toneSound(model, hz, 0.105);
            const std::size_t start = firstSound(s), end = lastSound(s);
            ASSERT_LT(start + kRate / 20, end);
            const std::size_t edge = kRate * 16 / 10000;  // 1.6 ms
            int largest = 0;
            for (std::size_t i = start - 1; i < start + edge; ++i)
                largest = std::max(largest, std::abs(s[i + 1] - s[i]));
            for (std::size_t i = end - edge; i < end; ++i)
                largest = std::max(largest, std::abs(s[i] - s[i - 1]));
            EXPECT_LT(largest, kBound) << name(model) << " " << hz << " Hz";
        }
    }
}

// Loudness as a sound level meter weighs it (A-weighting, which counts the
// deep notes the small speaker loses as little as the ear does): the two
// models within 1 dB of each other for single tones and for a whole game's
// sound (the golden VGA recording replayed).
TEST(SpeakerSound, BothModelsAreEquallyLoud) {
    const auto loudness = [](const Samples& s) { return testing::aWeightedPower(s, kRate); };
    for (int hz : {1000, 150}) {
        const double clean = loudness(toneSound(SpeakerModel::Clean, hz, 1.0));
        const double pc = loudness(toneSound(SpeakerModel::Pc, hz, 1.0));
        EXPECT_NEAR(testing::decibels(pc / clean), 0, 1.0) << hz << " Hz";
    }
    double power[2] = {0, 0};
    for (SpeakerModel model : {SpeakerModel::Clean, SpeakerModel::Pc}) {
        testing::ScratchFolder folder;
        const testing::ProgramResult r = testing::runProgram(
            {"--headless", "--replay", std::string(GLORPAK_SOURCE_DIR) + "/tests/golden/vga.rec",
             "--wav", folder.file("game.wav"), "--speaker", name(model)},
            folder);
        ASSERT_EQ(r.exitCode, 0) << r.err;
        const Samples s = wavSamples(folder.file("game.wav"));
        ASSERT_GT(s.size(), static_cast<std::size_t>(60 * kRate));
        power[model == SpeakerModel::Pc] = loudness(s);
    }
    EXPECT_NEAR(testing::decibels(power[1] / power[0]), 0, 1.0);
}

// The volume scales the samples and nothing else: at 50 every sample is half
// what it is at 100 (to the nearest whole number), at 0 there is silence.
TEST(SpeakerSound, TheVolumeScalesTheAmplitude) {
    for (SpeakerModel model : {SpeakerModel::Clean, SpeakerModel::Pc}) {
        const Samples full = toneSound(model, 523, 0.3, 100);
        const Samples half = toneSound(model, 523, 0.3, 50);
        const Samples none = toneSound(model, 523, 0.3, 0);
        ASSERT_EQ(full.size(), half.size());
        ASSERT_EQ(full.size(), none.size());
        int peakFull = 0, peakHalf = 0;
        for (std::size_t i = 0; i < full.size(); ++i) {
            ASSERT_NEAR(half[i], full[i] / 2.0, 1.0) << name(model) << " sample " << i;
            ASSERT_EQ(none[i], 0) << name(model) << " sample " << i;
            peakFull = std::max(peakFull, std::abs(int{full[i]}));
            peakHalf = std::max(peakHalf, std::abs(int{half[i]}));
        }
        EXPECT_GT(peakFull, ToneRenderer::kAmplitude * 0.9) << name(model);
        EXPECT_NEAR(peakHalf, peakFull / 2.0, 1.0) << name(model);
    }
}

}  // namespace
}  // namespace glorpak
