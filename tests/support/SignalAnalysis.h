#pragma once

/** Measurements for the audio tests: RMS, level in dB, finiteness, cents, and a precise estimate of the
   dominant frequency (Hann-windowed DTFT peak, refined by golden-section search). */

#include <algorithm>
#include <cmath>
#include <vector>

namespace glidra::test
{
inline double rms(const float* data, int numSamples)
{
    if (numSamples <= 0)
        return 0.0;
    double sum = 0.0;
    for (int i = 0; i < numSamples; ++i)
        sum += (double)data[i] * (double)data[i];
    return std::sqrt(sum / numSamples);
}

inline double rms(const std::vector<float>& data, size_t start = 0, size_t count = (size_t)-1)
{
    start = std::min(start, data.size());
    count = std::min(count, data.size() - start);
    return rms(data.data() + start, (int)count);
}

inline double toDecibels(double gain)
{
    return 20.0 * std::log10(std::max(gain, 1e-12));
}

inline bool allFinite(const float* data, int numSamples)
{
    for (int i = 0; i < numSamples; ++i)
        if (!std::isfinite(data[i]))
            return false;
    return true;
}

inline double maxAbs(const float* data, int numSamples)
{
    double m = 0.0;
    for (int i = 0; i < numSamples; ++i)
        m = std::max(m, (double)std::fabs(data[i]));
    return m;
}

/** Interval between two frequencies in cents (positive when measured is higher). */
inline double centsBetween(double measured, double expected)
{
    return 1200.0 * std::log2(measured / expected);
}

/** Magnitude of the DTFT of already windowed data at frequency f (Hz). */
inline double magnitudeAt(const double* data, int numSamples, double sampleRate, double f)
{
    const double w = 2.0 * 3.14159265358979323846 * f / sampleRate;
    // Rotate a phasor instead of calling sin/cos per sample; renormalise now and then against drift.
    double re = 0.0, im = 0.0;
    double c = 1.0, s = 0.0;
    const double dc = std::cos(w), ds = -std::sin(w);
    for (int i = 0; i < numSamples; ++i)
    {
        const double v = data[i];
        re += v * c;
        im += v * s;
        const double nc = c * dc - s * ds;
        s = c * ds + s * dc;
        c = nc;
        if ((i & 1023) == 1023)
        {
            const double norm = std::sqrt(c * c + s * s);
            c /= norm;
            s /= norm;
        }
    }
    return std::sqrt(re * re + im * im);
}

/** The frequency (Hz) of the strongest spectral peak between low and high (keep the range narrow: the scan
   costs one DTFT per quarter bin). Precise to well under a cent for a steady tone of a second or more. */
inline double dominantFrequency(const float* data, int numSamples, double sampleRate, double low, double high)
{
    std::vector<double> windowed((size_t)std::max(numSamples, 2));
    for (int i = 0; i < numSamples; ++i)
        windowed[(size_t)i] =
            (0.5 - 0.5 * std::cos(2.0 * 3.14159265358979323846 * i / (numSamples - 1))) * data[i];
    auto windowedMagnitudeAt = [&](const float*, int, double, double f)
    { return magnitudeAt(windowed.data(), numSamples, sampleRate, f); };
    // Coarse scan at a quarter of the window's bin spacing, then golden-section search around the best point.
    const double spacing = sampleRate / numSamples / 4.0;
    double bestF = low, bestM = -1.0;
    for (double f = low; f <= high; f += spacing)
    {
        const double m = windowedMagnitudeAt(data, numSamples, sampleRate, f);
        if (m > bestM)
        {
            bestM = m;
            bestF = f;
        }
    }
    double a = bestF - spacing, b = bestF + spacing;
    const double g = 0.6180339887498949;
    double x1 = b - g * (b - a), x2 = a + g * (b - a);
    double m1 = windowedMagnitudeAt(data, numSamples, sampleRate, x1);
    double m2 = windowedMagnitudeAt(data, numSamples, sampleRate, x2);
    for (int it = 0; it < 40; ++it)
    {
        if (m1 > m2)
        {
            b = x2;
            x2 = x1;
            m2 = m1;
            x1 = b - g * (b - a);
            m1 = windowedMagnitudeAt(data, numSamples, sampleRate, x1);
        }
        else
        {
            a = x1;
            x1 = x2;
            m1 = m2;
            x2 = a + g * (b - a);
            m2 = windowedMagnitudeAt(data, numSamples, sampleRate, x2);
        }
    }
    return 0.5 * (a + b);
}

inline double dominantFrequency(const std::vector<float>& data, size_t start, size_t count, double sampleRate,
                                double low, double high)
{
    start = std::min(start, data.size());
    count = std::min(count, data.size() - start);
    return dominantFrequency(data.data() + start, (int)count, sampleRate, low, high);
}
} // namespace glidra::test
