#pragma once
// Looking at sound as a person's ear and a spectrum analyser would: the
// frequencies in a stretch of samples, and loudness weighted as the ear
// hears it (the A-weighting of sound level meters).
#include <cmath>
#include <complex>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace glorpak::testing {

// The discrete Fourier transform of `x` in place; its size a power of two.
inline void fft(std::vector<std::complex<double>>& x) {
    const std::size_t n = x.size();
    for (std::size_t i = 1, j = 0; i < n; ++i) {
        std::size_t bit = n >> 1;
        for (; (j & bit) != 0; bit >>= 1) j ^= bit;
        j ^= bit;
        if (i < j) std::swap(x[i], x[j]);
    }
    for (std::size_t len = 2; len <= n; len <<= 1) {
        const std::complex<double> step = std::polar(1.0, -2 * M_PI / static_cast<double>(len));
        for (std::size_t i = 0; i < n; i += len) {
            std::complex<double> w = 1;
            for (std::size_t k = 0; k < len / 2; ++k) {
                const std::complex<double> a = x[i + k], b = x[i + k + len / 2] * w;
                x[i + k] = a + b;
                x[i + k + len / 2] = a - b;
                w *= step;
            }
        }
    }
}

// The power in each frequency bin (0 to n/2) of `n` samples from `from`,
// under a four-term Blackman-Harris window: a tone's leakage falls below
// -92 dB four bins away, so weak components next to strong ones show.
inline std::vector<double> powerSpectrum(const std::vector<std::int16_t>& s, std::size_t from,
                                         std::size_t n) {
    std::vector<std::complex<double>> x(n);
    for (std::size_t i = 0; i < n; ++i) {
        const double t = 2 * M_PI * static_cast<double>(i) / static_cast<double>(n);
        const double w =
            0.35875 - 0.48829 * std::cos(t) + 0.14128 * std::cos(2 * t) - 0.01168 * std::cos(3 * t);
        x[i] = w * static_cast<double>(s[from + i]);
    }
    fft(x);
    std::vector<double> power(n / 2 + 1);
    for (std::size_t k = 0; k <= n / 2; ++k) power[k] = std::norm(x[k]);
    return power;
}

// The A-weighting's gain (as a power ratio) at `hz`: 1 at 1 kHz, a
// thousandth at 40 Hz, as a sound level meter weighs what it measures.
inline double aWeightPower(double hz) {
    const double f2 = hz * hz;
    const double ra = 12194.0 * 12194.0 * f2 * f2 /
                      ((f2 + 20.6 * 20.6) * std::sqrt((f2 + 107.7 * 107.7) * (f2 + 737.9 * 737.9)) *
                       (f2 + 12194.0 * 12194.0));
    const double gain = ra * std::pow(10.0, 2.0 / 20);  // +2.00 dB: 0 dB at 1 kHz
    return gain * gain;
}

// The A-weighted power of the samples, averaged over windows of 8192.
inline double aWeightedPower(const std::vector<std::int16_t>& s, int rate) {
    constexpr std::size_t kWindow = 8192;
    double total = 0;
    std::size_t windows = 0;
    for (std::size_t from = 0; from + kWindow <= s.size(); from += kWindow / 2, ++windows) {
        const std::vector<double> p = powerSpectrum(s, from, kWindow);
        for (std::size_t k = 1; k < p.size(); ++k) {
            total += p[k] * aWeightPower(static_cast<double>(k) * rate / kWindow);
        }
    }
    return windows == 0 ? 0 : total / static_cast<double>(windows);
}

inline double decibels(double powerRatio) {
    return 10 * std::log10(powerRatio);
}

}  // namespace glorpak::testing
