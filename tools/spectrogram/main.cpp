// Draws the spectrogram of each WAV file (its channels mixed to mono) as one panel of a PNG, panels stacked,
// with a logarithmic frequency axis from 50 Hz to 20 kHz, time in seconds, and the file name as the title:
//
//   glidra_spectrogram --out out/demo-spectrogram.png out/demo-dry.wav out/demo-hosted.wav
//
// Short-time Fourier transform with the framework's FFT: 4096-point Hann windows every 256 samples; the
// colour shows the level from -100 dB (black) to 0 dB (white) relative to the loudest bin of all files.

#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_dsp/juce_dsp.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <cmath>
#include <cstdio>
#include <vector>

namespace
{
constexpr int fftOrder = 12;
constexpr int fftSize = 1 << fftOrder;
// One column every 256 samples means the number of columns is the length divided by 256, rounded
// up. For example, 480000 samples at 48 kHz give 1875 columns for 10 s.
constexpr int hop = 256;
constexpr double lowestHz = 50.0;
constexpr double highestHz = 20000.0;
// Sets the black end of the colour scale, 100 dB below the loudest bin of all files. analyse also
// floors silence at 200 dB below this.
constexpr float floorDb = -100.0f;

constexpr int plotWidth = 1000;
constexpr int plotHeight = 300;
constexpr int marginLeft = 90;
constexpr int marginRight = 20;
constexpr int marginTop = 30;
constexpr int marginBottom = 40;
// Each file gets one 370-pixel panel (30 + 300 + 40), and the picture is 370 times the number of
// files high.
constexpr int panelHeight = marginTop + plotHeight + marginBottom;

// Holds one file's result. The sampleRate default is always replaced by the file's own rate before
// the panel is drawn.
struct Spectrogram
{
    juce::String title;
    double sampleRate = 48000.0;
    double seconds = 0.0;
    // Column c is the frame centred on sample c × 256, and column[k] is bin k at k × sampleRate /
    // 4096 Hz.
    std::vector<std::vector<float>> columns; // per frame, dB per bin
};

// Reads the whole file into memory and fails on an unreadable file, an empty file, or more than
// 2^28 samples. That cap also keeps the length within an int.
bool analyse(const juce::File& file, Spectrogram& result)
{
    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    std::unique_ptr<juce::AudioFormatReader> reader(formats.createReaderFor(file));
    if (reader == nullptr || reader->lengthInSamples <= 0 || reader->lengthInSamples > (1 << 28))
        return false;
    const int length = (int)reader->lengthInSamples;
    juce::AudioBuffer<float> audio((int)reader->numChannels, length);
    reader->read(&audio, 0, length, 0, true, true);
    std::vector<float> mono((size_t)length, 0.0f);
    for (int c = 0; c < audio.getNumChannels(); ++c)
        for (int i = 0; i < length; ++i)
            mono[(size_t)i] += audio.getSample(c, i) / (float)audio.getNumChannels();

    result.title = file.getFileName();
    result.sampleRate = reader->sampleRate;
    result.seconds = (double)length / reader->sampleRate;

    juce::dsp::FFT fft(fftOrder);
    // The window is left unnormalised, which is harmless because every level is later taken
    // relative to the loudest bin.
    juce::dsp::WindowingFunction<float> window((size_t)fftSize, juce::dsp::WindowingFunction<float>::hann,
                                               false);
    // The buffer is twice fftSize because the framework's frequency-only transform works in place
    // on 2 × size floats.
    std::vector<float> frame((size_t)fftSize * 2);
    // Starting half a window before sample 0 centres frame c on sample c × 256. Samples outside
    // the file stay zero.
    for (int start = -fftSize / 2; start < length - fftSize / 2; start += hop)
    {
        // The transform overwrote the last frame, so the buffer is cleared again before copying,
        // or stale values would pad the edges.
        std::fill(frame.begin(), frame.end(), 0.0f);
        for (int i = 0; i < fftSize; ++i)
        {
            const int at = start + i;
            if (at >= 0 && at < length)
                frame[(size_t)i] = mono[(size_t)at];
        }
        window.multiplyWithWindowingTable(frame.data(), (size_t)fftSize);
        fft.performFrequencyOnlyForwardTransform(frame.data(), true);
        std::vector<float> column((size_t)fftSize / 2);
        for (size_t k = 0; k < column.size(); ++k)
            column[k] = juce::Decibels::gainToDecibels(frame[k] / (float)fftSize, floorDb - 200.0f);
        result.columns.push_back(std::move(column));
    }
    return true;
}

/** Black -> blue -> orange -> white over 0..1. */
juce::Colour heat(float x)
{
    x = juce::jlimit(0.0f, 1.0f, x);
    const juce::Colour stops[] = {juce::Colour(0xff000000), juce::Colour(0xff1b1b6e),
                                  juce::Colour(0xffed562b), juce::Colour(0xffffe9a0),
                                  juce::Colour(0xffffffff)};
    const float scaled = x * 4.0f;
    const int i = juce::jmin(3, (int)scaled);
    return stops[i].interpolatedWith(stops[i + 1], scaled - (float)i);
}

double frequencyAtRow(int row)
{
    // Row 0 at the top is the highest frequency.
    const double t = 1.0 - (row + 0.5) / plotHeight;
    return lowestHz * std::pow(highestHz / lowestHz, t);
}

int rowOfFrequency(double hz)
{
    // Inverts frequencyAtRow without the half-row offset, for grid lines. 1000 Hz gives row 150,
    // 20 kHz row 0, and 50 Hz row 300, the bottom edge.
    return (int)std::lround((1.0 - std::log(hz / lowestHz) / std::log(highestHz / lowestHz)) * plotHeight);
}

void drawPanel(juce::Graphics& g, const Spectrogram& s, int top, float loudestDb)
{
    const juce::Rectangle<int> plot(marginLeft, top + marginTop, plotWidth, plotHeight);
    juce::Image image(juce::Image::RGB, plotWidth, plotHeight, false);
    const double binHz = s.sampleRate / fftSize;
    for (int x = 0; x < plotWidth; ++x)
    {
        // Spreads all columns across the 1000 pixels. With 1875 columns, x = 500 takes column 937.
        // The jmin keeps the last x on the last column.
        const size_t c =
            juce::jmin(s.columns.size() - 1, (size_t)((double)x / plotWidth * (double)s.columns.size()));
        const auto& column = s.columns[c];
        for (int y = 0; y < plotHeight; ++y)
        {
            const double bin = frequencyAtRow(y) / binHz;
            // Takes the nearest bin, clamped to the top one. At 32 kHz the 16 kHz Nyquist caps
            // rows above it at bin 2047. Near 50 Hz several rows share one bin.
            const size_t k = juce::jmin(column.size() - 1, (size_t)std::lround(bin));
            // Maps (dB − loudest + 100) / 100, so the loudest bin gives 1 (white), 100 dB below
            // gives 0 (black), and heat clamps anything lower.
            image.setPixelAt(x, y, heat((column[k] - loudestDb - floorDb) / -floorDb));
        }
    }
    g.drawImageAt(image, plot.getX(), plot.getY());

    g.setColour(juce::Colours::white);
    g.setFont(16.0f);
    g.drawText(s.title, plot.getX(), top + 4, plotWidth, marginTop - 6, juce::Justification::centredLeft);

    g.setFont(12.0f);
    for (double hz : {50.0, 100.0, 200.0, 500.0, 1000.0, 2000.0, 5000.0, 10000.0, 20000.0})
    {
        const int y = plot.getY() + rowOfFrequency(hz);
        g.setColour(juce::Colours::white.withAlpha(0.25f));
        g.drawHorizontalLine(y, (float)plot.getX(), (float)plot.getRight());
        g.setColour(juce::Colours::white);
        const auto label =
            hz >= 1000.0 ? juce::String(hz / 1000.0, 0) + " kHz" : juce::String((int)hz) + " Hz";
        g.drawText(label, 0, y - 8, marginLeft - 6, 16, juce::Justification::centredRight);
    }
    // Puts a tick at each whole second up to the length. A file shorter than 1 s gets only "0 s".
    // seconds is never zero because analyse rejects empty files.
    for (int second = 0; second <= (int)s.seconds; ++second)
    {
        const int x = plot.getX() + (int)std::lround(second / s.seconds * plotWidth);
        g.setColour(juce::Colours::white);
        g.drawVerticalLine(x, (float)plot.getBottom(), (float)plot.getBottom() + 5.0f);
        g.drawText(juce::String(second) + " s", x - 30, plot.getBottom() + 6, 60, 16,
                   juce::Justification::centred);
    }
    g.drawText("time", plot.getX(), plot.getBottom() + 20, plotWidth, 16, juce::Justification::centred);
    {
        juce::Graphics::ScopedSaveState state(g);
        // Rotating −90° about (12, centreY) turns text centred on that point to read upwards along
        // the left margin.
        g.addTransform(juce::AffineTransform::rotation(-juce::MathConstants<float>::halfPi, 12.0f,
                                                       (float)plot.getCentreY()));
        g.drawText("frequency", 12 - plotHeight / 2, plot.getCentreY() - 8, plotHeight, 16,
                   juce::Justification::centred);
    }
    g.drawRect(plot);
}
} // namespace

// Every argument except "--out" and its value is an input, resolved against the working directory.
// A later --out replaces an earlier one, and a final --out with no value becomes an input.
int main(int argc, char** argv)
{
    juce::File output;
    juce::Array<juce::File> inputs;
    for (int i = 1; i < argc; ++i)
    {
        const juce::String argument(argv[i]);
        if (argument == "--out" && i + 1 < argc)
            output = juce::File::getCurrentWorkingDirectory().getChildFile(argv[++i]);
        else
            inputs.add(juce::File::getCurrentWorkingDirectory().getChildFile(argument));
    }
    if (output == juce::File() || inputs.isEmpty())
    {
        std::fprintf(stderr, "usage: glidra_spectrogram --out FILE.png IN.wav [IN.wav...]\n");
        return 2;
    }

    // The GUI initialiser exists before any drawing so that text can be rendered.
    juce::ScopedJuceInitialiser_GUI juce; // fonts for the labels
    std::vector<Spectrogram> spectrograms;
    // Starting below the -300 dB floor lets any bin, even silence, raise the maximum.
    float loudest = -1000.0f;
    for (const auto& file : inputs)
    {
        Spectrogram s;
        if (!analyse(file, s) || s.columns.empty())
        {
            std::fprintf(stderr, "glidra_spectrogram: cannot read '%s'\n",
                         file.getFullPathName().toRawUTF8());
            return 2;
        }
        // The maximum is taken over all files, so every panel shares one colour scale and quieter
        // files look darker.
        for (const auto& column : s.columns)
            for (float db : column)
                loudest = juce::jmax(loudest, db);
        spectrograms.push_back(std::move(s));
    }

    juce::Image picture(juce::Image::RGB, marginLeft + plotWidth + marginRight,
                        panelHeight * (int)spectrograms.size(), true);
    {
        juce::Graphics g(picture);
        g.fillAll(juce::Colour(0xff101010));
        for (size_t i = 0; i < spectrograms.size(); ++i)
            drawPanel(g, spectrograms[i], panelHeight * (int)i, loudest);
    }
    // The framework's FileOutputStream appends to an existing file, so the old file is deleted
    // first to leave only the new PNG.
    output.deleteFile();
    juce::FileOutputStream out(output);
    juce::PNGImageFormat png;
    if (!out.openedOk() || !png.writeImageToStream(picture, out))
    {
        std::fprintf(stderr, "glidra_spectrogram: cannot write '%s'\n", output.getFullPathName().toRawUTF8());
        return 2;
    }
    // On success, only the output's full path is printed to stdout.
    std::printf("%s\n", output.getFullPathName().toRawUTF8());
    return 0;
}
