// Renders a generated harmonic tone through the pitch shifter while the pedal sweeps from the start interval
// to the end interval, and writes the input and the result as WAV files.
//
//   glidra_demo --out DIR   ->  DIR/demo-dry.wav, DIR/demo-processed.wav

#include "dsp/TimeVaryingPitchShifter.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_audio_formats/juce_audio_formats.h>

#include <cmath>
#include <cstdio>
#include <memory>

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 256;
constexpr double seconds = 8.0;
constexpr int startSemitones = -12;
constexpr int endSemitones = 12;

float choiceFor(int semitones)
{
    return (float)(semitones <= -36 ? 0 : semitones + 25) / 49.0f;
}

/** A plucked-string-like tone: a few harmonics with a slow decay, re-struck every second, a fifth on the
 * right. */
void renderTone(juce::AudioBuffer<float>& buffer)
{
    const double notes[2] = {146.83, 220.0};
    for (int c = 0; c < buffer.getNumChannels(); ++c)
    {
        float* out = buffer.getWritePointer(c);
        for (int i = 0; i < buffer.getNumSamples(); ++i)
        {
            const double t = i / sampleRate;
            const double sinceStrike = std::fmod(t, 1.0);
            const double envelope = std::exp(-2.5 * sinceStrike) * std::min(1.0, sinceStrike * 200.0);
            double v = 0.0;
            for (int k = 1; k <= 8; ++k)
                v += std::sin(2.0 * juce::MathConstants<double>::pi * notes[c] * k * t) / (k * k * 0.5 + 0.5);
            out[i] = (float)(0.35 * envelope * v);
        }
    }
}

bool writeWav(const juce::File& file, const juce::AudioBuffer<float>& buffer)
{
    file.deleteFile();
    auto stream = std::unique_ptr<juce::OutputStream>(file.createOutputStream());
    if (stream == nullptr)
        return false;
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatWriter> writer(
        wav.createWriterFor(stream.get(), sampleRate, (unsigned int)buffer.getNumChannels(), 24, {}, 0));
    if (writer == nullptr)
        return false;
    stream.release(); // the writer owns the stream now
    return writer->writeFromAudioSampleBuffer(buffer, 0, buffer.getNumSamples());
}
} // namespace

int main(int argc, char** argv)
{
    juce::String outDir;
    for (int i = 1; i + 1 < argc; ++i)
        if (juce::String(argv[i]) == "--out")
            outDir = argv[i + 1];
    if (outDir.isEmpty())
    {
        std::fprintf(stderr, "usage: glidra_demo --out DIR\n");
        return 2;
    }
    juce::ScopedJuceInitialiser_GUI juce; // the module base class carries a message broadcaster

    const juce::File dir = juce::File::getCurrentWorkingDirectory().getChildFile(outDir);
    if (!dir.createDirectory())
    {
        std::fprintf(stderr, "cannot create %s\n", dir.getFullPathName().toRawUTF8());
        return 1;
    }

    const int numSamples = (int)(sampleRate * seconds);
    juce::AudioBuffer<float> dry(2, numSamples);
    renderTone(dry);
    juce::AudioBuffer<float> processed(dry);

    TimeVaryingPitchShifter shifter;
    shifter.setSampleRate((float)sampleRate);
    shifter.setMaximumBlockSize(blockSize, true);
    shifter.reset();
    const float values[9] = {1.0f, 0.0f, choiceFor(startSemitones), choiceFor(endSemitones), 0.2f, 0.5f, 1.0f,
                             0.0f, 0.85f};
    for (int i = 0; i < 9; ++i)
        shifter.setParameter(i, values[i]);
    shifter.syncToParameters();

    for (int start = 0; start < numSamples; start += blockSize)
    {
        const int n = std::min(blockSize, numSamples - start);
        // The pedal moves once per block, as a host automating it would, from heel to toe over the whole
        // render.
        const float pedal = (float)start / (float)numSamples;
        shifter.setParameter(TimeVaryingPitchShifter::PedalPosition, pedal);
        shifter.parameterChanged(TimeVaryingPitchShifter::PedalPosition);
        shifter.processStereo(processed.getWritePointer(0, start), processed.getWritePointer(1, start), n);
    }

    const auto dryFile = dir.getChildFile("demo-dry.wav");
    const auto processedFile = dir.getChildFile("demo-processed.wav");
    if (!writeWav(dryFile, dry) || !writeWav(processedFile, processed))
    {
        std::fprintf(stderr, "cannot write the WAV files in %s\n", dir.getFullPathName().toRawUTF8());
        return 1;
    }
    std::printf("pedal sweep %+d to %+d semitones, %.0f s at %.0f Hz\n", startSemitones, endSemitones,
                seconds, sampleRate);
    std::printf("dry:       %s\n", dryFile.getFullPathName().toRawUTF8());
    std::printf("processed: %s\n", processedFile.getFullPathName().toRawUTF8());
    return 0;
}
