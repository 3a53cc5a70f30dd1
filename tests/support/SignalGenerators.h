#pragma once

/** Deterministic test signals for the audio tests: sines, harmonic tones, square waves, noise and special
   values. Everything returns std::vector<float> so that tests can slice it into blocks. */

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

namespace glidra::test
{
constexpr double pi = 3.14159265358979323846;

/** A sine of the given frequency (Hz) and amplitude, starting at phase 0. */
inline std::vector<float> sine(double frequency, double sampleRate, int numSamples, double amplitude = 0.5)
{
    std::vector<float> out((size_t)numSamples);
    for (int i = 0; i < numSamples; ++i)
        out[(size_t)i] = (float)(amplitude * std::sin(2.0 * pi * frequency * (double)i / sampleRate));
    return out;
}

/** A tone with harmonics 1..numHarmonics at amplitudes 1/k, scaled to the given peak-ish amplitude. */
inline std::vector<float> harmonicTone(double fundamental, double sampleRate, int numSamples,
                                       int numHarmonics = 6, double amplitude = 0.4)
{
    std::vector<float> out((size_t)numSamples);
    double norm = 0.0;
    for (int k = 1; k <= numHarmonics; ++k)
        norm += 1.0 / k;
    for (int i = 0; i < numSamples; ++i)
    {
        double v = 0.0;
        for (int k = 1; k <= numHarmonics; ++k)
            if (fundamental * k < sampleRate * 0.45)
                v += std::sin(2.0 * pi * fundamental * k * (double)i / sampleRate + 0.3 * k) / k;
        out[(size_t)i] = (float)(amplitude * v / norm);
    }
    return out;
}

/** A square wave between -amplitude and +amplitude (full scale by default). */
inline std::vector<float> square(double frequency, double sampleRate, int numSamples, double amplitude = 1.0)
{
    std::vector<float> out((size_t)numSamples);
    for (int i = 0; i < numSamples; ++i)
    {
        const double phase = std::fmod(frequency * (double)i / sampleRate, 1.0);
        out[(size_t)i] = (float)(phase < 0.5 ? amplitude : -amplitude);
    }
    return out;
}

/** Uniform white noise in -amplitude..amplitude from a fixed linear congruential sequence. */
inline std::vector<float> noise(int numSamples, uint32_t seed = 12345u, double amplitude = 0.5)
{
    std::vector<float> out((size_t)numSamples);
    uint32_t state = seed;
    for (auto& v : out)
    {
        state = state * 1664525u + 1013904223u;
        v = (float)(amplitude * ((double)(state >> 8) / (double)(1u << 24) * 2.0 - 1.0));
    }
    return out;
}

/** The smallest positive subnormal float, repeated (sign alternating). */
inline std::vector<float> denormals(int numSamples)
{
    std::vector<float> out((size_t)numSamples);
    for (int i = 0; i < numSamples; ++i)
        out[(size_t)i] = (i % 2 == 0 ? 1.0f : -1.0f) * std::numeric_limits<float>::denorm_min();
    return out;
}
} // namespace glidra::test
