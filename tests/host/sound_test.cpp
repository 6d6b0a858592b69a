/*
 * Checks how scheduled speaker tones become 16-bit samples: ToneRenderer's pitch, its fades at
 * both ends, one wave across tones of one frequency, band-limiting, silence for unplayable
 * frequencies and rendering split over many calls, then HeadlessHost writing a run's sound as a
 * WAV and dropping tones already played. SoundRig pairs a Pc in background sound mode with a
 * renderer anchored at that Pc's start; play queues a tone and returns the sample it starts at,
 * and render produces samples up to a time after the start. zeroCrossings measures pitch by
 * counting sign changes, and magnitudeAt the amplitude at one frequency.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "host/common/tone_renderer.h"
#include "host/headless/headless_host.h"
#include "platform/pc.h"
#include "test_files.h"

namespace glorpak {
namespace {

using Samples = std::vector<std::int16_t>;
// Sample index i lies i / kRate seconds after the renderer's start.
constexpr int kRate = ToneRenderer::kSampleRate;
constexpr std::int64_t kSecond = 1'000'000'000;

// Sign changes between the non-zero samples of [from, to).
int zeroCrossings(const Samples& s, std::size_t from, std::size_t to) {
    int crossings = 0;
    int last = 0;
    for (std::size_t i = from; i < to && i < s.size(); ++i) {
        const int sign = (s[i] > 0) - (s[i] < 0);
        // Zero samples are skipped, so +, 0, - counts one crossing and leading zeros count none.
        if (sign != 0 && last != 0 && sign != last) ++crossings;
        if (sign != 0) last = sign;
    }
    return crossings;
}

// The amplitude of one frequency in [from, to) (a single DFT bin).
double magnitudeAt(const Samples& s, std::size_t from, std::size_t to, double frequency) {
    std::complex<double> sum = 0;
    for (std::size_t i = from; i < to; ++i) {
        const double angle = -2 * M_PI * frequency * static_cast<double>(i) / kRate;
        sum += static_cast<double>(s[i]) * std::complex<double>(std::cos(angle), std::sin(angle));
    }
    // Scaling by 2/N turns the bin into a sinusoid's amplitude: a sine of amplitude A over whole
    // periods gives A, and a square wave of amplitude a gives 4a/π at its fundamental.
    return std::abs(sum) * 2 / static_cast<double>(to - from);
}

// A PC in background sound mode whose tones start at a known sample.
struct SoundRig {
    SoundRig() { pc.speaker.setBackgroundMode(); }
    // Plays `frequency` for `seconds` and returns the sample its tone starts at.
    std::size_t play(int frequency, double seconds) {
        // sound() takes its length in units of 1/18.2 s, so 1 s becomes 18.2.
        pc.speaker.sound(frequency, static_cast<float>(seconds * 18.2));
        // The tone just queued is the schedule's last entry; its start time is converted to a
        // sample index.
        const Tone& t = pc.speaker.schedule().back();
        return static_cast<std::size_t>(renderer.samplesBefore(t.startNs));
    }
    Samples render(double seconds) {
        Samples s;
        // On a fresh renderer, 0.2 s renders kRate / 5 samples, as the silence test checks.
        renderer.render(pc.speaker, pc.startNs() + static_cast<std::int64_t>(seconds * kSecond), s);
        return s;
    }
    Pc pc;
    // Declared after pc, so pc is already constructed when its start time is read here.
    ToneRenderer renderer{pc.startNs()};
};

TEST(ToneRenderer, ATonesPitchIsItsFrequency) {
    // The window is the one second from the tone's start; 1.5 s is rendered so it is all covered.
    for (int frequency : {40, 150, 440, 1000, 2000, 4000}) {
        SoundRig rig;
        const std::size_t start = rig.play(frequency, 1.0);
        const Samples s = rig.render(1.5);
        // Two crossings a period, over one second.
        EXPECT_NEAR(zeroCrossings(s, start, start + kRate), 2 * frequency, 2) << frequency;
    }
}

TEST(ToneRenderer, StartsAndStopsWithAShortFadeAndNoLongerThanItsTone) {
    SoundRig rig;
    const std::size_t start = rig.play(1000, 0.1);
    const Samples s = rig.render(0.3);
    // 0.1 s is kRate / 10 samples after the start.
    const std::size_t end = start + kRate / 10;
    for (std::size_t i = 0; i < start; ++i) ASSERT_EQ(s[i], 0) << i;
    // No click: the level rises over the first millisecond and falls over the
    // millisecond after the end, instead of jumping.
    const double a = ToneRenderer::kAmplitude;
    const int ramp = kRate / 1000;
    for (int k = 0; k < ramp; ++k) {
        const auto after = static_cast<std::size_t>(k);
        // A linear envelope bounds sample k of the fade-in by (k + 1) / ramp of the amplitude, and
        // the fade-out mirrors it, with 5% slack.
        EXPECT_LE(std::abs(s[start + after]), a * (k + 1) / ramp + a * 0.05) << k;
        EXPECT_LE(std::abs(s[end + after]), a * (ramp - k) / ramp + a * 0.05) << k;
    }
    int peak = 0;
    // From 2 ms (kRate / 500 samples) after the start, past the fade-in.
    for (std::size_t i = start + kRate / 500; i < end; ++i)
        peak = std::max(peak, std::abs(int{s[i]}));
    EXPECT_NEAR(peak, a, a * 0.15);  // full level after 2 ms
    for (std::size_t i = end + kRate / 500; i < s.size(); ++i)
        ASSERT_EQ(s[i], 0) << i;  // silent 2 ms after
}

TEST(ToneRenderer, ConsecutiveTonesOfOneFrequencyAreOneUnbrokenWave) {
    SoundRig split;
    const std::size_t start = split.play(523, 0.11);
    // Queued straight after the 0.11 s tone, at the same frequency.
    split.play(523, 0.17);
    SoundRig whole;
    // One 0.28 s tone must start at the same sample, so indices in both renders line up.
    ASSERT_EQ(whole.play(523, 0.28), start);
    const Samples a = split.render(0.5);
    const Samples b = whole.render(0.5);
    // The same samples throughout, up to just before the end.
    for (std::size_t i = 0; i < start + kRate * 27 / 100; ++i) ASSERT_EQ(a[i], b[i]) << i;
}

TEST(ToneRenderer, HighTonesAreBandLimited) {
    // 3,700 Hz: its 11th harmonic (40,700 Hz) would fold back to 7,300 Hz and
    // its 13th (48,100 Hz) to 100 Hz in a naive square wave, at 1/11 and 1/13
    // of the fundamental.
    SoundRig rig;
    // The window runs from 0.1 s to 0.9 s into the tone, leaving out both fades.
    const std::size_t start = rig.play(3700, 1.0);
    const Samples s = rig.render(1.2);
    const std::size_t from = start + kRate / 10, to = start + kRate * 9 / 10;
    const double fundamental = magnitudeAt(s, from, to, 3700);
    // The fundamental lies near 4a/π, within 20% of a.
    EXPECT_NEAR(fundamental, ToneRenderer::kAmplitude * 4 / M_PI, ToneRenderer::kAmplitude * 0.2);
    // 11,100 Hz is the third harmonic, which a square wave holds at a third of its fundamental.
    EXPECT_NEAR(magnitudeAt(s, from, to, 11100) / fundamental, 1.0 / 3,
                0.08);  // a true harmonic stays
    // The folded harmonics must stay under 1/50, far below the 1/11 and 1/13 of a naive square
    // wave.
    EXPECT_LT(magnitudeAt(s, from, to, 7300) / fundamental, 1.0 / 50);
    EXPECT_LT(magnitudeAt(s, from, to, 100) / fundamental, 1.0 / 50);
}

TEST(ToneRenderer, SilenceAndInaudibleTones) {
    SoundRig rig;
    // Frequency 0, and 30,000 Hz, above half the sample rate.
    rig.play(0, 0.05);
    rig.play(30000, 0.05);
    const Samples s = rig.render(0.2);
    // The output still covers exactly 0.2 s of samples though nothing sounds.
    ASSERT_EQ(s.size(), static_cast<std::size_t>(kRate / 5));
    for (std::int16_t v : s) ASSERT_EQ(v, 0);
}

TEST(ToneRenderer, RendersEachInstantOnceAcrossCalls) {
    SoundRig rig;
    rig.play(700, 0.2);
    Samples pieces;
    // Calls end at 7, 14, … 245 ms; each appends to pieces from where the previous call stopped.
    for (int ms = 7; ms <= 250; ms += 7) {
        rig.renderer.render(rig.pc.speaker, rig.pc.startNs() + ms * 1'000'000LL, pieces);
    }
    SoundRig once;
    once.play(700, 0.2);
    const Samples all = once.render(0.245);
    ASSERT_EQ(pieces.size(), all.size());
    // Identical vectors show no sample is repeated or lost at a call's boundary.
    EXPECT_EQ(pieces, all);
}

// Reads little-endian whatever the host's byte order.
std::uint32_t le32(const std::string& b, std::size_t at) {
    return static_cast<std::uint32_t>(static_cast<unsigned char>(b[at])) |
           static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 1])) << 8 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 2])) << 16 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 3])) << 24;
}
std::uint16_t le16(const std::string& b, std::size_t at) {
    return static_cast<std::uint16_t>(static_cast<unsigned char>(b[at]) |
                                      static_cast<unsigned char>(b[at + 1]) << 8);
}

TEST(HeadlessHost, WritesTheRunsSoundAsA48kHzMonoWav) {
    testing::ScratchFolder folder;
    RunOptions options;
    options.wavPath = folder.file("sound/run.wav");
    HeadlessHost host(options);
    std::string error;
    ASSERT_TRUE(host.open(error)) << error;
    Pc pc;
    // The Pc's waits go through this host, which collects the sound.
    pc.setHost(&host);
    pc.speaker.setBackgroundMode();
    pc.idle(10'000);  // 0.11 s of silence first
    // 880 Hz for 18.2 units, which is one second.
    pc.speaker.sound(880, 18.2f);
    pc.waitUntil(pc.startNs() + 2 * kSecond);
    ASSERT_TRUE(host.finish(pc, error)) << error;

    const std::string wav = testing::readFile(options.wavPath);
    ASSERT_GE(wav.size(), 44u);
    EXPECT_EQ(wav.substr(0, 4), "RIFF");
    // The RIFF size leaves out its own id and size field, 8 bytes.
    EXPECT_EQ(le32(wav, 4), wav.size() - 8);
    EXPECT_EQ(wav.substr(8, 8), "WAVEfmt ");
    EXPECT_EQ(le32(wav, 16), 16u);
    EXPECT_EQ(le16(wav, 20), 1);  // PCM
    EXPECT_EQ(le16(wav, 22), 1);  // mono
    EXPECT_EQ(le32(wav, 24), 48'000u);
    // Byte rate: 48,000 mono samples a second of 2 bytes each.
    EXPECT_EQ(le32(wav, 28), 96'000u);
    EXPECT_EQ(le16(wav, 32), 2);
    EXPECT_EQ(le16(wav, 34), 16);
    EXPECT_EQ(wav.substr(36, 4), "data");
    const std::uint32_t dataBytes = le32(wav, 40);
    EXPECT_EQ(dataBytes, wav.size() - 44);
    // 2 s × 48,000 × 2 bytes = 192,000, counting the silence before and after the tone.
    EXPECT_EQ(dataBytes, 2u * 2 * 48'000);  // the whole two seconds of the run

    Samples s(dataBytes / 2);
    std::memcpy(s.data(), wav.data() + 44, dataBytes);  // little-endian like the host
    std::size_t first = 0;
    while (first < s.size() && s[first] == 0) ++first;
    // The first non-zero sample falls near 0.11 s, where the idle ended.
    EXPECT_NEAR(static_cast<double>(first) / kRate, 0.11, 0.01);
    // 880 Hz gives about 1,760 crossings in the next second.
    EXPECT_NEAR(zeroCrossings(s, first, first + kRate), 2 * 880, 2);
}

TEST(HeadlessHost, ForgetsPlayedTonesSoMemoryStaysFlat) {
    for (bool withWav : {false, true}) {
        testing::ScratchFolder folder;
        RunOptions options;
        if (withWav) options.wavPath = folder.file("a.wav");
        HeadlessHost host(options);
        std::string error;
        ASSERT_TRUE(host.open(error)) << error;
        Pc pc;
        pc.setHost(&host);
        pc.speaker.setBackgroundMode();
        for (int round = 0; round < 50; ++round) {
            // 30 short tones at 200 to 490 Hz, each 0.05 units long.
            for (int i = 0; i < 30; ++i) pc.speaker.sound(200 + i * 10, 0.05f);
            // Waits 0.1 s past the queue's end, so every tone of the round has played.
            pc.waitUntil(pc.speaker.queueEnd() + kSecond / 10);
            // At most one tone stays in the schedule after each round, with or without a WAV.
            EXPECT_LE(pc.speaker.schedule().size(), 1u) << withWav;
        }
        // toneCount still counts all 50 × 30 = 1,500 tones queued.
        EXPECT_EQ(pc.speaker.toneCount(), 1500u);
        ASSERT_TRUE(host.finish(pc, error)) << error;
    }
}

TEST(HeadlessHost, AWavFileThatCannotBeWrittenIsAnError) {
    RunOptions options;
    // A path under /proc, where the folder cannot be created.
    options.wavPath = "/proc/glorpak/a.wav";
    HeadlessHost host(options);
    std::string error;
    // open fails up front, and its error names the path.
    EXPECT_FALSE(host.open(error));
    EXPECT_NE(error.find("/proc/glorpak"), std::string::npos) << error;
}

}  // namespace
}  // namespace glorpak
