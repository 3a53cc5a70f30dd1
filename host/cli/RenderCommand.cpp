// glidra-host render: runs an audio file through the plug-in as a host plays a track: loads and
// registers the library, makes one instance for the file's channel count, applies state, program and
// parameter settings, then processes the file block by block (host automation, step changes at their
// frames, MIDI and coefficient requests between blocks) and writes the result as 32-bit float WAV.

#include "host/cli/CommandSupport.h"
#include "host/cli/HostCommand.h"
#include "host/lib/LoadedPlugin.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <iostream>
#include <limits>

namespace
{
using namespace Glidra::HostLib;
using Glidra::HostCli::argumentFile;
using Glidra::HostCli::parseNumber;
using Glidra::HostCli::parseWholeNumber;

/** Files longer than this many seconds of audio show progress while rendering. */
constexpr double kProgressThresholdSeconds = 10.0;
/** Sample rates --rate takes, in Hz: from far below any host's rate to the highest that audio interfaces
    offer (768 kHz); the plug-in's buffers grow with the rate. */
constexpr double kLowestRate = 1000.0;
// Checked in parseArguments together with kLowestRate. Both are cast to int only to print the
// allowed range, as 1000 and 768000.
constexpr double kHighestRate = 768000.0;

// A straight-line sweep of one parameter over the whole file. A block starting at frame s gets
// from + (to - from) * s / (frames - 1); for example, 0:1 over 101 frames gives 0.5 to the block
// starting at frame 50.
struct Sweep
{
    std::string parameter;
    double from = 0.0;
    double to = 0.0;
};

/** A step change of one host parameter at a frame of the file. */
struct StepChange
{
    // Parsed from 0 to 2^53. A frame at or past the file's end is only warned about and is never
    // applied.
    int64_t frame = 0;
    std::string parameter;
    double value = 0.0;
};

// Filled by parseArguments. An empty string means the option was not given.
struct RenderOptions
{
    std::string library;
    std::string input;
    std::string output;
    double rate = 0.0; ///< 0: the file's own rate
    // The largest number of frames per process call. Blocks come out shorter at a step change and
    // at the file's end.
    int block = 512;
    // Applied once before rendering, in the order given, so a later --set of the same parameter
    // overrides an earlier one.
    std::vector<std::pair<std::string, double>> settings;
    std::vector<Sweep> sweeps;
    std::vector<StepChange> steps;
    bool bypass = false;
    std::string midiFile;
    std::string stateIn;
    std::string stateOut;
    // Left at -1 unless --program is given.
    int program = -1;
};

/** A parameter value as the host hands it over: normalised, 0 to 1. */
bool parseNormalised(const std::string& text, double& value)
{
    // parseNumber already refuses nan, inf and trailing text, so only the range is checked here;
    // both 0 and 1 are accepted.
    double number = 0.0;
    if (!parseNumber(text, number) || number < 0.0 || number > 1.0)
        return false;
    value = number;
    return true;
}

/** Parses the arguments; an error text, or "" when they are fine. */
std::string parseArguments(const std::vector<std::string>& arguments, RenderOptions& options)
{
    std::vector<std::string> positional;
    for (size_t i = 0; i < arguments.size(); ++i)
    {
        const std::string& argument = arguments[i];
        // An option that needs a value but is the last argument does not match its branch and is
        // reported as an unexpected argument.
        const bool hasValue = i + 1 < arguments.size();
        if (argument == "--rate" && hasValue)
        {
            // parseNumber writes straight into options.rate, but a refused value returns an error
            // before anything reads it.
            if (!parseNumber(arguments[++i], options.rate) || options.rate < kLowestRate ||
                options.rate > kHighestRate)
                return "bad --rate '" + arguments[i] + "' (Hz, " + std::to_string(int(kLowestRate)) + " to " +
                       std::to_string(int(kHighestRate)) + ")";
        }
        else if (argument == "--block" && hasValue)
        {
            // The end of a block is computed in int64_t, so start + block cannot overflow even
            // with a block of int's maximum.
            if (!parseWholeNumber(arguments[++i], 1, std::numeric_limits<int>::max(), options.block))
                return "bad --block '" + arguments[i] + "' (frames, a whole number from 1)";
        }
        else if (argument == "--set" && hasValue)
        {
            const std::string& item = arguments[++i];
            // Splitting at the last '=' lets a name contain '=': "a=b=0.5" gives the name "a=b"
            // and the value 0.5.
            const auto equals = item.rfind('=');
            double value = 0.0;
            if (equals == std::string::npos || !parseNormalised(item.substr(equals + 1), value))
                return "bad --set '" + item + "' (NAME=VALUE, VALUE normalised 0..1)";
            options.settings.emplace_back(item.substr(0, equals), value);
        }
        else if (argument == "--set-at" && i + 2 < arguments.size())
        {
            const std::string& frameText = arguments[++i];
            const std::string& item = arguments[++i];
            const auto equals = item.rfind('=');
            StepChange step;
            // The frame is parsed exactly up to 2^53, so it can be compared with the file's frame
            // count without rounding.
            if (!parseWholeNumber(frameText, int64_t{0}, Glidra::HostCli::kLargestExactWholeNumber,
                                  step.frame) ||
                equals == std::string::npos || equals == 0 ||
                !parseNormalised(item.substr(equals + 1), step.value))
                return "bad --set-at '" + frameText + " " + item +
                       "' (FRAME NAME=VALUE, FRAME a whole number from 0, VALUE normalised 0..1)";
            step.parameter = item.substr(0, equals);
            options.steps.push_back(step);
        }
        else if (argument == "--automate" && hasValue)
        {
            const std::string& item = arguments[++i];
            // The value fields are split off at the last two colons, so a name may contain colons.
            // The last == 0 guard keeps last - 1 from wrapping.
            const auto last = item.rfind(':');
            const auto middle =
                last == std::string::npos || last == 0 ? std::string::npos : item.rfind(':', last - 1);
            Sweep sweep;
            if (middle == std::string::npos ||
                !parseNormalised(item.substr(middle + 1, last - middle - 1), sweep.from) ||
                !parseNormalised(item.substr(last + 1), sweep.to))
                return "bad --automate '" + item + "' (NAME:FROM:TO, normalised values)";
            sweep.parameter = item.substr(0, middle);
            options.sweeps.push_back(sweep);
        }
        else if (argument == "--bypass")
            options.bypass = true;
        else if (argument == "--midi" && hasValue)
            options.midiFile = arguments[++i];
        else if (argument == "--state-in" && hasValue)
            options.stateIn = arguments[++i];
        else if (argument == "--state-out" && hasValue)
            options.stateOut = arguments[++i];
        else if (argument == "--program" && hasValue)
        {
            // Whether the plug-in has that program is known once it runs.
            if (!parseWholeNumber(arguments[++i], 0, std::numeric_limits<int>::max(), options.program))
                return "bad --program '" + arguments[i] + "' (a program number from 0)";
        }
        else if (!argument.empty() && argument[0] == '-')
            return "unexpected argument '" + argument + "'";
        else
            positional.push_back(argument);
    }
    // The three positional arguments are taken in order: library, input WAV, output WAV.
    if (positional.size() != 3)
        return "expected <library> <in.wav> <out.wav>";
    options.library = positional[0];
    options.input = positional[1];
    options.output = positional[2];
    // Every path argument is checked before any file is opened or any library is loaded.
    for (const auto* path :
         {&options.input, &options.output, &options.midiFile, &options.stateIn, &options.stateOut})
        if (std::string problem = Glidra::HostCli::pathProblem(*path); !problem.empty())
            return problem;
    return {};
}

/** The MIDI file's short messages with their time in samples at `rate`, in time order. */
bool readMidi(const std::string& path, double rate,
              std::vector<std::pair<int64_t, Glidra::Host::MidiPacket>>& events)
{
    juce::FileInputStream stream{argumentFile(path)};
    juce::MidiFile file;
    if (!stream.openedOk() || !file.readFrom(stream))
        return false;
    // Converting ticks to seconds lets each timestamp be multiplied by the rate to get a sample
    // frame. For example, 0.5 s at 48000 Hz becomes frame 24000.
    file.convertTimestampTicksToSeconds();
    juce::MidiMessageSequence merged;
    // All tracks are merged into one sequence at offset 0, so events from every track are
    // delivered together.
    for (int track = 0; track < file.getNumTracks(); ++track)
        merged.addSequence(*file.getTrack(track), 0.0);
    merged.updateMatchedPairs();
    for (const auto* holder : merged)
    {
        const auto& message = holder->message;
        const int size = message.getRawDataSize();
        // Only short messages of one to three bytes are kept, the size a MidiPacket is filled with
        // here; meta and SysEx events are skipped.
        if (message.isMetaEvent() || message.isSysEx() || size < 1 || size > 3)
            continue;
        Glidra::Host::MidiPacket packet{};
        packet.length = static_cast<uint32_t>(size);
        std::memcpy(packet.data, message.getRawData(), static_cast<size_t>(size));
        // The product is truncated toward zero: an event at 1.99999 samples lands on frame 1.
        events.emplace_back(static_cast<int64_t>(message.getTimeStamp() * rate), packet);
    }
    // A stable sort keeps events on the same frame in their merged order, so a note-off and a
    // note-on at one frame keep their sequence.
    std::stable_sort(events.begin(), events.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    return true;
}

// Works in a fixed order: arguments, audio file, library, instance, state, program, settings,
// sweeps, bypass, steps, MIDI, then the block loop, the state file and the WAV output. Usage and
// I/O errors return 2; a missing component or failed initialisation returns 1.
int runRender(const std::vector<std::string>& arguments)
{
    RenderOptions options;
    if (const std::string problem = parseArguments(arguments, options); !problem.empty())
    {
        std::cerr << "glidra-host render: " << problem << "\n";
        return 2;
    }

    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    // Any format that registerBasicFormats makes known is accepted as input; the output is always
    // WAV.
    std::unique_ptr<juce::AudioFormatReader> reader(formats.createReaderFor(argumentFile(options.input)));
    if (reader == nullptr)
    {
        std::cerr << "glidra-host render: cannot read '" << options.input << "'\n";
        return 2;
    }
    const int channels = static_cast<int>(reader->numChannels);
    if (channels != 1 && channels != 2)
    {
        std::cerr << "glidra-host render: the plug-in takes mono or stereo, the file has " << channels
                  << " channels\n";
        return 2;
    }
    const auto frames = static_cast<int64_t>(reader->lengthInSamples);
    // The buffer and the reader take int frame counts, so a longer file is refused rather than
    // truncated.
    if (frames > std::numeric_limits<int>::max())
    {
        std::cerr << "glidra-host render: the file is too long\n";
        return 2;
    }
    // --rate only relabels the audio; it is not resampled. The plug-in runs at that rate, the WAV
    // is written at it, and the MIDI times are converted with it.
    const double rate = options.rate > 0.0 ? options.rate : reader->sampleRate;
    juce::AudioBuffer<float> audio(channels, static_cast<int>(frames));
    // The last argument reads the right channel only for stereo, so a mono file fills its single
    // channel from the left one.
    reader->read(&audio, 0, static_cast<int>(frames), 0, true, channels > 1);

    LoadedPlugin plugin;
    if (!plugin.open(options.library))
    {
        std::cerr << "glidra-host render: " << options.library << ": " << plugin.error() << "\n";
        return 2;
    }
    // The same stem is used for input and output, chosen by the file's channel count.
    const int32_t stem = channels == 1 ? 0x00000001 : 0x00010002;
    const auto procs = plugin.procsFor(stem);
    if (!procs)
    {
        std::cerr << "glidra-host render: the plug-in offers no " << (channels == 1 ? "mono" : "stereo")
                  << " component\n";
        return 1;
    }

    InstanceConfig config;
    config.sampleRate = static_cast<float>(rate);
    config.inputStem = stem;
    config.outputStem = stem;
    PluginInstance instance(*procs, config);
    if (const AAX_Result result = instance.create(); result != 0)
    {
        std::cerr << "glidra-host render: the instance failed to initialise (" << result << ")\n";
        return 1;
    }
    AAX_IACFEffectParameters& effect = *instance.effect();

    // State is restored first, so --program, --set and --bypass, applied after it, override what
    // it contains.
    if (!options.stateIn.empty())
    {
        if (!Glidra::HostCli::restoreStateFile(instance, options.stateIn, "render"))
            return 2;
    }
    if (options.program >= 0)
    {
        // A negative count means the number of programs is not known; then selectProgram alone
        // decides whether the number is accepted.
        if (const int count = countPrograms(instance); count >= 0 && options.program >= count)
        {
            std::cerr << "glidra-host render: bad --program " << options.program << ": the plug-in has "
                      << count << " programs (0 to " << count - 1 << ")\n";
            return 2;
        }
        if (!selectProgram(instance, options.program))
        {
            std::cerr << "glidra-host render: cannot select program " << options.program << "\n";
            return 2;
        }
    }

    // Accepts a parameter's name or its identifier and prints the error itself; callers only check
    // for an empty result and return 2.
    auto resolve = [&](const std::string& nameOrId)
    {
        const std::string id = findParameterId(effect, nameOrId);
        if (id.empty())
            std::cerr << "glidra-host render: no parameter named '" << nameOrId << "'\n";
        return id;
    };
    for (const auto& [name, value] : options.settings)
    {
        const std::string id = resolve(name);
        if (id.empty())
            return 2;
        instance.setParameter(id.c_str(), value);
    }
    std::vector<std::pair<std::string, Sweep>> sweeps;
    for (const auto& sweep : options.sweeps)
    {
        const std::string id = resolve(sweep.parameter);
        if (id.empty())
            return 2;
        sweeps.emplace_back(id, sweep);
    }
    // Set after the --set values, so --bypass wins over a --set of MasterBypassID.
    if (options.bypass)
        instance.setParameter("MasterBypassID", 1.0);
    // Step changes in frame order (those at one frame in the order given), each applied as the host's update
    // exactly at its frame: the block running over it is split there.
    std::vector<StepChange> steps;
    for (const auto& step : options.steps)
    {
        const std::string id = resolve(step.parameter);
        if (id.empty())
            return 2;
        // A step past the end is kept and only warned about: the block loop stops at the last
        // frame before reaching it.
        if (step.frame >= frames)
            std::cerr << "glidra-host render: warning: --set-at " << step.frame << " lies past the file's "
                      << frames << " frames\n";
        steps.push_back({step.frame, id, step.value});
    }
    // A stable sort keeps steps at the same frame in command-line order, so the last one given is
    // the value left in place.
    std::stable_sort(steps.begin(), steps.end(),
                     [](const auto& a, const auto& b) { return a.frame < b.frame; });
    size_t nextStep = 0;

    std::vector<std::pair<int64_t, Glidra::Host::MidiPacket>> midiEvents;
    if (!options.midiFile.empty() && !readMidi(options.midiFile, rate, midiEvents))
    {
        std::cerr << "glidra-host render: cannot read the MIDI file '" << options.midiFile << "'\n";
        return 2;
    }

    // Long renders keep no record of the automation traffic they cause.
    instance.host().setRecording(false);
    // At least one frame is allocated so a zero-length file still gets a valid buffer; the writer
    // then writes zero frames from it.
    juce::AudioBuffer<float> output(channels, std::max(1, static_cast<int>(frames)));
    output.clear();
    std::vector<Glidra::Host::MidiPacket> blockMidi;
    size_t nextMidi = 0;
    // Example: 600000 frames at 48000 Hz is 12.5 s, over the 10 s threshold, so progress is shown.
    const bool showProgress = static_cast<double>(frames) / rate > kProgressThresholdSeconds;
    int lastPercent = -1;
    const auto started = std::chrono::steady_clock::now();

    for (int64_t start = 0; start < frames;)
    {
        int64_t end = std::min<int64_t>(start + options.block, frames);
        // Steps at or before the block's start are applied before it is processed; a step at frame
        // 0 therefore takes effect before the first sample.
        for (; nextStep < steps.size() && steps[nextStep].frame <= start; ++nextStep)
            instance.setParameter(steps[nextStep].parameter.c_str(), steps[nextStep].value);
        // The block is cut at the next step's frame. With a block of 512 and a step at 700, the
        // blocks are 0-512, 512-700 and 700-1212.
        if (nextStep < steps.size())
            end = std::min(end, steps[nextStep].frame);
        const int length = static_cast<int>(end - start);
        for (const auto& [id, sweep] : sweeps)
        {
            // A sweep is sampled once per block at the block's first frame, so its value moves in
            // steps of one block. The value to is reached only by a block that starts on the last
            // frame.
            const double position =
                frames > 1 ? static_cast<double>(start) / static_cast<double>(frames - 1) : 0.0;
            instance.setParameter(id.c_str(), sweep.from + (sweep.to - sweep.from) * position);
        }
        blockMidi.clear();
        // Events before the block's end are handed over with a timestamp relative to the block's
        // start. The max with 0 keeps the offset from going negative.
        while (nextMidi < midiEvents.size() && midiEvents[nextMidi].first < start + length)
        {
            auto packet = midiEvents[nextMidi].second;
            packet.timestamp =
                static_cast<uint32_t>(std::max<int64_t>(0, midiEvents[nextMidi].first - start));
            blockMidi.push_back(packet);
            ++nextMidi;
        }
        // For mono, channels - 1 is 0, so both input pointers and both output pointers address the
        // single channel.
        const float* inputs[2] = {audio.getReadPointer(0, static_cast<int>(start)),
                                  audio.getReadPointer(channels - 1, static_cast<int>(start))};
        float* outputs[2] = {output.getWritePointer(0, static_cast<int>(start)),
                             output.getWritePointer(channels - 1, static_cast<int>(start))};
        instance.process(inputs, outputs, length, blockMidi);

        if (showProgress)
        {
            // The percentage covers the frames done after this block; it is printed only when it
            // changes, overwriting the same stderr line.
            const int percent = static_cast<int>(100 * (start + length) / frames);
            if (percent != lastPercent)
            {
                std::fprintf(stderr, "\rrendering %3d%%", percent);
                lastPercent = percent;
            }
        }
        start = end;
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    if (showProgress)
        std::fprintf(stderr, "\n");

    // The state is saved while the instance still exists, before destroy.
    if (!options.stateOut.empty() && !Glidra::HostCli::saveStateFile(instance, options.stateOut, "render"))
        return 2;
    instance.destroy();

    juce::File outFile = argumentFile(options.output);
    // The old file is deleted first, because the stream from createOutputStream writes after an
    // existing file's bytes rather than replacing them.
    outFile.deleteFile();
    std::unique_ptr<juce::FileOutputStream> stream(outFile.createOutputStream());
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatWriter> writer(
        stream != nullptr
            ? wav.createWriterFor(stream.get(), rate, static_cast<unsigned>(channels), 32, {}, 0)
            : nullptr);
    if (writer == nullptr)
    {
        std::cerr << "glidra-host render: cannot write '" << options.output << "'\n";
        return 2;
    }
    stream.release(); // the writer owns the stream now
    writer->writeFromAudioSampleBuffer(output, 0, static_cast<int>(frames));
    // Resetting the writer before printing completes the WAV file while the output is still in
    // scope.
    writer.reset();

    const double audioSeconds = static_cast<double>(frames) / rate;
    // Example: 60 s of audio rendered in 2 s prints a real-time factor of 30.0x. It prints 0 when
    // the measured time is zero.
    std::printf(
        "rendered %lld frames (%.2f s of audio at %.0f Hz, %d ch) in %.3f s: real-time factor %.1fx\n",
        static_cast<long long>(frames), audioSeconds, rate, channels, seconds,
        seconds > 0.0 ? audioSeconds / seconds : 0.0);
    return 0;
}
} // namespace

// Registers render in the subcommand table at static initialisation, with the usage line and
// summary that the usage text shows.
GLIDRA_HOST_COMMAND(
    {"render",
     "<library> <in.wav> <out.wav> [--rate HZ] [--block N] [--set NAME=VALUE]... "
     "[--set-at FRAME NAME=VALUE]... [--automate NAME:FROM:TO]... [--bypass] [--midi FILE.mid] [--state-in "
     "FILE] "
     "[--state-out FILE] [--program N]",
     "renders a WAV file through the plug-in (values normalised 0..1; NAME is a parameter's name or "
     "identifier, \"MasterBypassID\" included; --set-at changes it at that frame of the file)",
     runRender});
