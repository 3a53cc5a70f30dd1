// Measures the pitch shifter on one core: time per sample frame, real-time factor, latency and pitch error.
//
//   shifter_bench --semitones 7 --rate 48000 --seconds 10 --block 512 --channels 2
//
// prints exactly one line:
//   engine=glidra ns_per_sample=<ns per frame> realtime_x=<audio s / cpu s> latency_samples=<int>
//   pitch_err_cents=<f>
// The timing is the best of three runs over a deterministic harmonic signal; the pitch error is measured on a
// separate run with a 220 Hz sine. `--memory` prints the bytes one prepared instance holds instead.
// `--moving-lowpass` moves the user low-pass between 20 kHz and 100 Hz before every timed block, as a stepped
// automation lane would, so that its cutoff glides through most of the run; the pitch run keeps it open.

#include "dsp/TimeVaryingPitchShifter.h"
#include "tests/support/SignalAnalysis.h"
#include "tests/support/SignalGenerators.h"

#include <juce_events/juce_events.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace
{
struct Options
{
    int semitones = 7;
    double rate = 48000.0;
    double seconds = 10.0;
    int block = 512;
    int channels = 2;
    bool memory = false;
    bool movingLowpass = false;
};

float choiceFor(int semitones)
{
    const int k = semitones <= -36 ? 0 : semitones + 25;
    return (float)k / 49.0f;
}

void prepare(TimeVaryingPitchShifter& shifter, const Options& o)
{
    shifter.setSampleRate((float)o.rate);
    shifter.setMaximumBlockSize(o.block, true);
    shifter.reset();
    // Effect on, pedal at the end interval, wet 0.5, dry 0, link on, low-pass open.
    const float values[9] = {1.0f, 1.0f, choiceFor(0), choiceFor(o.semitones), 0.0f, 0.5f, 1.0f, 0.0f, 1.0f};
    for (int i = 0; i < 9; ++i)
        shifter.setParameter(i, values[i]);
    shifter.syncToParameters();
}

void run(TimeVaryingPitchShifter& shifter, const Options& o, std::vector<float>& left,
         std::vector<float>& right, bool moveLowpass = false)
{
    constexpr int lowpassIndex = 8;
    const size_t total = left.size();
    for (size_t start = 0; start < total; start += (size_t)o.block)
    {
        if (moveLowpass)
        {
            shifter.setParameter(lowpassIndex, (start / (size_t)o.block) % 2 == 0 ? 0.0f : 1.0f);
            shifter.parameterChanged(lowpassIndex);
        }
        const int n = (int)std::min((size_t)o.block, total - start);
        if (o.channels == 1)
            shifter.processMono(left.data() + start, n);
        else
            shifter.processStereo(left.data() + start, right.data() + start, n);
    }
}

bool parse(int argc, char** argv, Options& o)
{
    for (int i = 1; i < argc; ++i)
    {
        const std::string a = argv[i];
        auto next = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
        const char* v = nullptr;
        if (a == "--memory")
        {
            o.memory = true;
            continue;
        }
        if (a == "--moving-lowpass")
        {
            o.movingLowpass = true;
            continue;
        }
        if ((v = next()) == nullptr)
            return false;
        if (a == "--semitones")
            o.semitones = std::atoi(v);
        else if (a == "--rate")
            o.rate = std::atof(v);
        else if (a == "--seconds")
            o.seconds = std::atof(v);
        else if (a == "--block")
            o.block = std::atoi(v);
        else if (a == "--channels")
            o.channels = std::atoi(v);
        else
            return false;
    }
    return o.rate >= 8000.0 && o.seconds > 0.0 && o.block > 0 && (o.channels == 1 || o.channels == 2) &&
           (o.semitones == -36 || (o.semitones >= -24 && o.semitones <= 24));
}
} // namespace

int main(int argc, char** argv)
{
    Options o;
    if (!parse(argc, argv, o))
    {
        std::fprintf(stderr, "usage: shifter_bench --semitones S --rate R --seconds T --block B --channels C "
                             "[--memory] [--moving-lowpass]\n  S: -36 or -24..24, C: 1 or 2\n");
        return 2;
    }
    juce::ScopedJuceInitialiser_GUI juce; // the module base class carries a message broadcaster

    if (o.memory)
    {
        TimeVaryingPitchShifter shifter;
        prepare(shifter, o);
        std::printf("engine=glidra rate=%d block=%d allocated_bytes=%zu object_bytes=%zu\n", (int)o.rate,
                    o.block, shifter.getAllocatedBytes(), sizeof(TimeVaryingPitchShifter));
        return 0;
    }

    const int frames = (int)std::lround(o.rate * o.seconds);
    const auto signal = glidra::test::harmonicTone(110.0, o.rate, frames, 8, 0.4);
    const auto signalR = glidra::test::harmonicTone(165.0, o.rate, frames, 8, 0.3);

    double bestSeconds = 1e300;
    int latency = 0;
    for (int attempt = 0; attempt < 3; ++attempt)
    {
        TimeVaryingPitchShifter shifter;
        prepare(shifter, o);
        latency = shifter.getMinDistance();
        auto left = signal, right = signalR;
        const auto t0 = std::chrono::steady_clock::now();
        run(shifter, o, left, right, o.movingLowpass);
        const auto t1 = std::chrono::steady_clock::now();
        bestSeconds = std::min(bestSeconds, std::chrono::duration<double>(t1 - t0).count());
        volatile float sink = left[left.size() / 2] + right[right.size() / 3];
        (void)sink;
    }

    // Pitch accuracy: three seconds of a 220 Hz sine, measured over two seconds from half a second in.
    double errorCents = 0.0;
    {
        TimeVaryingPitchShifter shifter;
        prepare(shifter, o);
        const int n = (int)(o.rate * 3.0);
        auto left = glidra::test::sine(220.0, o.rate, n, 0.5);
        auto right = left;
        run(shifter, o, left, right);
        const double expected = 220.0 * std::pow(2.0, o.semitones / 12.0);
        const double measured = glidra::test::dominantFrequency(
            left, (size_t)(o.rate / 2), (size_t)(o.rate * 2), o.rate, expected * 0.97, expected * 1.03);
        errorCents = glidra::test::centsBetween(measured, expected);
    }

    std::printf("engine=glidra ns_per_sample=%.3f realtime_x=%.1f latency_samples=%d pitch_err_cents=%.3f\n",
                bestSeconds * 1e9 / frames, o.seconds / bestSeconds, latency, errorCents);
    return 0;
}
