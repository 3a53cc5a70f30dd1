// glidra-host validate: a battery of host-side checks against the plug-in library, in the spirit of
// the validators plug-in developers run before release: registration, every stem pair, the common
// sample rates and block sizes (fixed and varying), automation of every parameter from a second
// thread while audio runs, state save/restore and compare, master bypass, many instance lifecycles, the
// call orders around an editor, instances and GUI objects on several threads, and output that stays finite
// and free of denormals. One line per check; the exit code is 1 when
// any check fails.

#include "host/cli/HostCommand.h"
#include "host/lib/LoadedPlugin.h"
#include "xml/XmlInput.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <random>
#include <thread>

namespace
{
using namespace Glidra::HostLib;

constexpr double kPi = 3.14159265358979323846;
const double kRates[] = {44100.0, 48000.0, 88200.0, 96000.0, 176400.0, 192000.0};
/** 0 stands for block sizes that vary at random between 1 and the largest size. */
const int kBlocks[] = {1, 7, 64, 512, 4096, 0};
constexpr int kLifecycles = 100;
/** The answer to a processor-state chunk that is no readable state. */
constexpr AAX_Result kMalformedChunk = -20026;
/** The MIDI controller (on channel 1) that the threaded check binds the pedal to. */
constexpr int kPedalController = 11;

/** Seconds of audio per rate/block run: enough for the pitch tracker to settle, short enough for CI. */
constexpr double kRunSeconds = 0.25;

struct Report
{
    int failures = 0;
    int checks = 0;

    void line(bool ok, const std::string& name, const std::string& detail)
    {
        ++checks;
        if (!ok)
            ++failures;
        std::printf("%s  %-44s %s\n", ok ? "PASS" : "FAIL", name.c_str(), detail.c_str());
        std::fflush(stdout);
    }
};

/** Whether every sample is finite and none is denormal; counts the offenders. */
struct SignalCheck
{
    int64_t nonFinite = 0;
    int64_t denormal = 0;
    double peak = 0.0;

    void scan(const float* samples, int count)
    {
        for (int i = 0; i < count; ++i)
        {
            const float x = samples[i];
            if (!std::isfinite(x))
                ++nonFinite;
            else if (x != 0.0f && std::fpclassify(x) == FP_SUBNORMAL)
                ++denormal;
            else
                peak = std::max(peak, static_cast<double>(std::fabs(x)));
        }
    }
    bool ok() const { return nonFinite == 0 && denormal == 0; }
    std::string text() const
    {
        char buffer[96];
        std::snprintf(buffer, sizeof buffer, "peak %.3f, %lld non-finite, %lld denormal", peak,
                      static_cast<long long>(nonFinite), static_cast<long long>(denormal));
        return buffer;
    }
};

/** A test signal: a decaying harmonic tone with a tail of tiny values that invite denormals. */
std::vector<float> testSignal(double rate, int frames, double frequency)
{
    std::vector<float> out(static_cast<size_t>(frames));
    for (int i = 0; i < frames; ++i)
    {
        const double t = i / rate;
        double v = 0.0;
        for (int k = 1; k <= 5; ++k)
            v += std::sin(2.0 * kPi * frequency * k * t) / k;
        // The last quarter is tiny, so that decaying filter and gain states run towards the denormal
        // range; the input itself holds no denormal (a bypassed block passes it through as it is).
        const double envelope = i < frames * 3 / 4 ? 0.4 : 1e-30;
        const auto sample = static_cast<float>(v * envelope);
        out[static_cast<size_t>(i)] = std::fpclassify(sample) == FP_SUBNORMAL ? 0.0f : sample;
    }
    return out;
}

/** A controller message on MIDI channel 1 at the start of a block. */
Glidra::Host::MidiPacket controllerPacket(int controller, int value)
{
    Glidra::Host::MidiPacket packet{};
    packet.length = 3;
    packet.data[0] = 0xB0;
    packet.data[1] = static_cast<uint8_t>(controller);
    packet.data[2] = static_cast<uint8_t>(value & 0x7F);
    return packet;
}

/** No MIDI for any block. */
std::vector<Glidra::Host::MidiPacket> noMidi(int)
{
    return {};
}

/** Processes `input` (one vector per channel) in blocks of `block` samples (0: random sizes); `between`
    runs before every block, and `midiFor` gives each block's MIDI. */
template <typename BetweenBlocks, typename MidiForBlock = decltype(&noMidi)>
SignalCheck runAudio(PluginInstance& instance, const std::vector<std::vector<float>>& input, int block,
                     uint32_t seed, BetweenBlocks&& between, std::vector<std::vector<float>>* keep = nullptr,
                     MidiForBlock&& midiFor = noMidi)
{
    const int channels = static_cast<int>(input.size());
    const int frames = static_cast<int>(input[0].size());
    std::vector<std::vector<float>> output(input.size(), std::vector<float>(input[0].size(), 0.0f));
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> sizes(1, Glidra::Host::kMaxBufferLength);
    SignalCheck check;
    for (int start = 0; start < frames;)
    {
        const int length = std::min(block > 0 ? block : sizes(random), frames - start);
        between(start);
        const float* in[2] = {input[0].data() + start,
                              input[static_cast<size_t>(channels - 1)].data() + start};
        float* out[2] = {output[0].data() + start, output[static_cast<size_t>(channels - 1)].data() + start};
        instance.process(in, out, length, midiFor(start));
        for (int channel = 0; channel < channels; ++channel)
            check.scan(out[channel], length);
        start += length;
    }
    if (keep != nullptr)
        *keep = std::move(output);
    return check;
}

std::vector<std::vector<float>> signalFor(int channels, double rate, double seconds)
{
    const int frames = static_cast<int>(rate * seconds);
    std::vector<std::vector<float>> input;
    input.push_back(testSignal(rate, frames, 220.0));
    if (channels == 2)
        input.push_back(testSignal(rate, frames, 277.0));
    return input;
}

std::unique_ptr<PluginInstance> makeInstance(LoadedPlugin& plugin, int32_t stem, double rate,
                                             AAX_Result& result)
{
    const auto procs = plugin.procsFor(stem);
    if (!procs)
    {
        result = -20004;
        return nullptr;
    }
    InstanceConfig config;
    config.sampleRate = static_cast<float>(rate);
    config.inputStem = stem;
    config.outputStem = stem;
    auto instance = std::make_unique<PluginInstance>(*procs, config);
    result = instance->create();
    instance->host().setRecording(false);
    return instance;
}

/** A stereo instance at 48 kHz for a check, or null once the check's failure is reported. */
std::unique_ptr<PluginInstance> stereoInstanceFor(LoadedPlugin& plugin, Report& report,
                                                  const std::string& check)
{
    AAX_Result result = 0;
    auto instance = makeInstance(plugin, 0x00010002, 48000.0, result);
    if (result != 0)
    {
        report.line(false, check, "initialise " + std::to_string(result));
        return nullptr;
    }
    return instance;
}

std::string stemName(int32_t stem)
{
    return stem == 0x00000001 ? "mono" : stem == 0x00010002 ? "stereo" : std::to_string(stem);
}

void checkStemPairs(LoadedPlugin& plugin, Report& report)
{
    for (const auto& component : plugin.components())
    {
        const std::string name =
            "stem pair " + stemName(component.inputStem) + " -> " + stemName(component.outputStem);
        if (component.inputStem != component.outputStem)
        {
            report.line(false, name, "unexpected pair with different formats");
            continue;
        }
        AAX_Result result = 0;
        auto instance = makeInstance(plugin, component.inputStem, 48000.0, result);
        int32_t parameters = 0;
        if (instance != nullptr && instance->effect() != nullptr)
            instance->effect()->GetNumberOfParameters(&parameters);
        SignalCheck check;
        if (result == 0)
            check = runAudio(*instance, signalFor(instance->numChannels(), 48000.0, 0.1), 512, 1, [](int) {});
        report.line(result == 0 && parameters == 10 && check.ok(), name,
                    "initialise " + std::to_string(result) + ", " + std::to_string(parameters) +
                        " parameters, " + check.text());
    }
}

void checkRatesAndBlocks(LoadedPlugin& plugin, Report& report)
{
    for (const double rate : kRates)
    {
        SignalCheck all;
        std::string problems;
        for (const int block : kBlocks)
        {
            AAX_Result result = 0;
            auto instance = makeInstance(plugin, 0x00010002, rate, result);
            if (result != 0)
            {
                problems += " initialise(" + std::to_string(result) + ")";
                continue;
            }
            // Sweep the pedal and the interval while running, so that every block exercises the shifter.
            const int frames = static_cast<int>(rate * kRunSeconds);
            const SignalCheck check =
                runAudio(*instance, signalFor(2, rate, kRunSeconds), block, static_cast<uint32_t>(rate),
                         [&](int start)
                         { instance->setParameter("TGPS_000100", static_cast<double>(start) / frames); });
            all.nonFinite += check.nonFinite;
            all.denormal += check.denormal;
            all.peak = std::max(all.peak, check.peak);
            if (!check.ok())
                problems += " block " + (block > 0 ? std::to_string(block) : std::string("random")) + ": " +
                            check.text() + ";";
        }
        char name[64];
        std::snprintf(name, sizeof name, "rate %.0f Hz, blocks 1/7/64/512/4096/random", rate);
        report.line(problems.empty() && all.ok(), name, problems.empty() ? all.text() : problems);
    }
}

/** Binds the pedal to a controller on MIDI channel 1 through the processor state chunk; false when the
    instance has no such chunk or refuses it. */
bool bindPedalToController(PluginInstance& instance, int controller)
{
    std::vector<SavedChunk> chunks;
    if (instance.saveChunks(chunks) != 0)
        return false;
    for (auto& chunk : chunks)
    {
        if (chunk.id != AAX_FourCharCode("juce"))
            continue;
        auto xml = XmlInput::parseHostBlock(chunk.data.data(), static_cast<int>(chunk.data.size()));
        auto* midi = xml != nullptr ? xml->getChildByName("MidiProperties") : nullptr;
        // The second mapping is the pedal's: RPN/NRPN flag, channel and number by position.
        auto* pedal = midi != nullptr ? midi->getChildElement(1) : nullptr;
        if (pedal == nullptr || pedal->getNumAttributes() < 4)
            return false;
        pedal->setAttribute(pedal->getAttributeName(1), "false");
        pedal->setAttribute(pedal->getAttributeName(2), 1);
        pedal->setAttribute(pedal->getAttributeName(3), controller);
        juce::MemoryBlock block;
        juce::AudioProcessor::copyXmlToBinary(*xml, block);
        chunk.data.assign(static_cast<const uint8_t*>(block.getData()),
                          static_cast<const uint8_t*>(block.getData()) + block.getSize());
        return instance.restoreChunks({chunk}) == 0;
    }
    return false;
}

/** What breaks the offline host's promise about its answers, or "" when nothing does: a set-value request
    made during a block is answered once that block's processing is done and before the next block begins,
    no answer is given while a block is under way, and requests are answered in the order they were made.
    `answeredFromBlocks` counts the answers to requests made during blocks. */
std::string answerTimingProblem(const std::vector<AnsweredRequest>& answers, int& answeredFromBlocks)
{
    answeredFromBlocks = 0;
    for (size_t i = 0; i < answers.size(); ++i)
    {
        const auto& answer = answers[i];
        const std::string which =
            "the request to " + answer.parameterId + " made " +
            (answer.postedInBlock > 0 ? "in block " + std::to_string(answer.postedInBlock)
                                      : std::string("between blocks"));
        if (answer.answeredInsideBlock)
            return which + " was answered while block " + std::to_string(answer.blocksBegunAtAnswer) +
                   " was under way";
        if (answer.postedInBlock > 0 && answer.blocksBegunAtAnswer != answer.postedInBlock)
            return which + " was answered only after block " + std::to_string(answer.blocksBegunAtAnswer) +
                   " began";
        if (i > 0 && answer.sequence <= answers[i - 1].sequence)
            return which + " was answered before one made earlier";
        answeredFromBlocks += answer.postedInBlock > 0 ? 1 : 0;
    }
    return {};
}

void checkThreadedAutomation(LoadedPlugin& plugin, Report& report)
{
    auto instance = stereoInstanceFor(plugin, report, "automation from a second thread");
    if (instance == nullptr)
        return;
    // MIDI moves the pedal from the audio thread as well: the plug-in's set-value requests made there meet
    // the automation from the second thread. The host answers them between blocks, on the processing thread,
    // and the record of its answers must show that.
    instance->host().setRecording(true);
    const bool bound = bindPedalToController(*instance, kPedalController);
    const auto ids = parameterIds(*instance->effect());
    std::atomic<bool> running{true};
    std::atomic<int64_t> updates{0};
    std::atomic<int> refused{0};
    std::thread automation(
        [&]
        {
            std::mt19937 random(99);
            std::uniform_real_distribution<double> unit(0.0, 1.0);
            while (running.load())
            {
                for (const auto& id : ids)
                {
                    // The bypass is left on for a tenth of the time only, so that the audio keeps running.
                    const double value =
                        id == "MasterBypassID" ? (unit(random) < 0.1 ? 1.0 : 0.0) : unit(random);
                    if (instance->effect()->UpdateParameterNormalizedValue(id.c_str(), value, 0) != 0)
                        ++refused;
                    ++updates;
                }
            }
        });
    int blocks = 0;
    const SignalCheck check = runAudio(
        *instance, signalFor(2, 48000.0, 2.0), 0, 5, [](int) {}, nullptr,
        [&](int) { return std::vector{controllerPacket(kPedalController, ++blocks % 128)}; });
    running = false;
    automation.join();
    int answeredFromBlocks = 0;
    const std::string problem = answerTimingProblem(instance->host().answeredRequests(), answeredFromBlocks);
    report.line(bound && check.ok() && refused == 0 && updates > 0 && answeredFromBlocks > 0 &&
                    problem.empty(),
                "automation of every parameter from a second thread",
                std::to_string(updates.load()) + " updates and " + std::to_string(blocks) +
                    " MIDI-driven changes during 2 s of audio, " +
                    (problem.empty() ? std::to_string(answeredFromBlocks) +
                                           " requests from blocks answered between blocks in order"
                                     : problem) +
                    ", " + check.text());
}

void checkState(LoadedPlugin& plugin, Report& report)
{
    auto original = stereoInstanceFor(plugin, report, "state save/restore");
    auto copy = original != nullptr ? stereoInstanceFor(plugin, report, "state save/restore") : nullptr;
    if (copy == nullptr)
        return;
    // Values on steps the processor's state keeps exactly: five-decimal floats, choice indexes, switches.
    const std::pair<const char*, double> values[] = {
        {"TGPS_000000", 1.0},         {"TGPS_000100", 0.375}, {"TGPS_000200", 20.0 / 49.0},
        {"TGPS_000300", 44.0 / 49.0}, {"TGPS_000400", 0.625}, {"TGPS_000500", 0.25},
        {"TGPS_000600", 0.0},         {"TGPS_000700", 1.0},   {"TGPS_000800", 0.75}};
    for (const auto& [id, value] : values)
        original->setParameter(id, value);
    std::vector<SavedChunk> saved, again;
    const AAX_Result saveResult = original->saveChunks(saved);
    const AAX_Result restoreResult = copy->restoreChunks(saved);
    copy->saveChunks(again);
    int mismatches = 0;
    for (const auto& [id, value] : values)
        if (static_cast<float>(copy->getParameter(id)) != static_cast<float>(value))
            ++mismatches;
    bool sameChunks = saved.size() == again.size();
    for (size_t i = 0; sameChunks && i < saved.size(); ++i)
        sameChunks = saved[i].id == again[i].id && saved[i].data == again[i].data;
    report.line(saveResult == 0 && restoreResult == 0 && mismatches == 0 && sameChunks && saved.size() == 2,
                "state save/restore round trip",
                std::to_string(saved.size()) + " chunks, " + std::to_string(mismatches) +
                    " parameters differ, chunks " + (sameChunks ? "identical" : "differ") +
                    " after the trip");

    AAX_CBoolean equalAfterRestore = 0, equalAfterChange = 1, equalForeign = 0;
    auto controls = makeChunkRecord(saved.empty() ? 0 : saved[0].id,
                                    saved.empty() ? std::vector<uint8_t>() : saved[0].data);
    copy->effect()->CompareActiveChunk(asChunk(controls), &equalAfterRestore);
    copy->setParameter("TGPS_000100", 0.9);
    copy->effect()->CompareActiveChunk(asChunk(controls), &equalAfterChange);
    auto foreign = makeChunkRecord(AAX_FourCharCode("juce"), {1, 2, 3});
    copy->effect()->CompareActiveChunk(asChunk(foreign), &equalForeign);
    report.line(equalAfterRestore == 1 && equalAfterChange == 0 && equalForeign == 1, "compare-chunk",
                std::string("equal after restore: ") + (equalAfterRestore ? "yes" : "no") +
                    ", after a change: " + (equalAfterChange ? "yes" : "no") +
                    ", other chunk: " + (equalForeign ? "yes" : "no"));

    // Garbage chunks must be refused or ignored, never crash or change anything: the controls-state chunk
    // skips what it cannot read, the processor state refuses data that is no state of it (-20026).
    std::mt19937 random(17);
    int badAnswers = 0;
    const double before = copy->getParameter("TGPS_000400");
    for (int trial = 0; trial < 200; ++trial)
    {
        std::vector<uint8_t> junk(static_cast<size_t>(random() % 600));
        for (auto& byte : junk)
            byte = static_cast<uint8_t>(random());
        if (trial % 2 == 0 && junk.size() >= 4)
            junk[0] = junk[1] = junk[2] = junk[3] = 1; // past the header check, into the entries
        const AAX_CTypeID id = trial % 3 == 0 ? AAX_FourCharCode("juce") : AAX_FourCharCode("elck");
        auto record = makeChunkRecord(id, junk);
        const AAX_Result expected = id == AAX_FourCharCode("juce") ? kMalformedChunk : 0;
        if (copy->effect()->SetChunk(id, asChunk(record)) != expected)
            ++badAnswers;
    }
    const double after = copy->getParameter("TGPS_000400");
    report.line(badAnswers == 0 && before == after, "malformed chunks",
                std::to_string(badAnswers) +
                    " of 200 random records answered otherwise than refused (-20026, "
                    "processor state) or skipped (0, controls), values " +
                    (before == after ? "unchanged" : "changed"));
}

/** Every parameter's normalised value as the host reads it, in index order. */
std::vector<double> hostValues(PluginInstance& instance)
{
    std::vector<double> values;
    for (const auto& id : parameterIds(*instance.effect()))
        values.push_back(instance.getParameter(id.c_str()));
    return values;
}

void checkStateBetweenSteps(LoadedPlugin& plugin, Report& report)
{
    auto original = stereoInstanceFor(plugin, report, "state between steps");
    auto copy = original != nullptr ? stereoInstanceFor(plugin, report, "state between steps") : nullptr;
    if (copy == nullptr)
        return;
    // Values as automation lanes give them, between the steps the processor keeps: a choice between two
    // intervals, a switch between off and on, floats finer than five decimals. The host must read back what
    // the processor took, so that a saved state restores to the same values and compares equal.
    const std::pair<const char*, double> values[] = {
        {"TGPS_000000", 0.75384}, {"TGPS_000100", 0.123456789}, {"TGPS_000200", 0.0400642},
        {"TGPS_000300", 0.9},     {"TGPS_000400", 0.333333333}, {"TGPS_000500", 0.000004},
        {"TGPS_000600", 0.2},     {"TGPS_000700", 0.61},        {"TGPS_000800", 0.987654321}};
    for (const auto& [id, value] : values)
        original->setParameter(id, value);
    const auto held = hostValues(*original);
    std::vector<SavedChunk> saved;
    const AAX_Result saveResult = original->saveChunks(saved);
    auto controls = makeChunkRecord(saved.empty() ? 0 : saved[0].id,
                                    saved.empty() ? std::vector<uint8_t>() : saved[0].data);

    int32_t changesBefore = 0, changesAfter = 0;
    original->effect()->GetNumberOfChanges(&changesBefore);
    const AAX_Result ownRestore = original->restoreChunks(saved);
    original->effect()->GetNumberOfChanges(&changesAfter);
    AAX_CBoolean equalOwn = 0, equalCopy = 0;
    original->effect()->CompareActiveChunk(asChunk(controls), &equalOwn);
    const bool ownUnchanged = hostValues(*original) == held && changesAfter == changesBefore;

    const AAX_Result copyRestore = copy->restoreChunks(saved);
    copy->effect()->CompareActiveChunk(asChunk(controls), &equalCopy);
    const bool copySame = hostValues(*copy) == held;

    report.line(saveResult == 0 && ownRestore == 0 && copyRestore == 0 && saved.size() == 2 && ownUnchanged &&
                    equalOwn == 1 && copySame && equalCopy == 1,
                "state between steps: restore and compare",
                std::string("own restore: values ") + (ownUnchanged ? "unchanged" : "moved") + ", compare " +
                    (equalOwn ? "equal" : "not equal") + "; new instance: values " +
                    (copySame ? "the same" : "differ") + ", compare " + (equalCopy ? "equal" : "not equal"));
}

void checkBypass(LoadedPlugin& plugin, Report& report)
{
    auto instance = stereoInstanceFor(plugin, report, "master bypass");
    if (instance == nullptr)
        return;
    const auto input = signalFor(2, 48000.0, 0.2);
    std::vector<std::vector<float>> bypassed, processing;
    instance->setParameter("MasterBypassID", 1.0);
    const SignalCheck on = runAudio(
        *instance, input, 512, 3, [](int) {}, &bypassed);
    instance->setParameter("MasterBypassID", 0.0);
    const SignalCheck off = runAudio(
        *instance, input, 512, 3, [](int) {}, &processing);
    const bool passThrough = bypassed == input;
    const bool processed = processing != input;

    // Bypassed through a second of silence and switched off in silence: the silence comes out, not the
    // audio the plug-in held when the bypass went on.
    const std::vector<std::vector<float>> silence(2, std::vector<float>(48000, 0.0f));
    instance->setParameter("MasterBypassID", 1.0);
    runAudio(*instance, silence, 512, 3, [](int) {});
    instance->setParameter("MasterBypassID", 0.0);
    const SignalCheck after = runAudio(
        *instance, std::vector<std::vector<float>>(2, std::vector<float>(24000, 0.0f)), 512, 3, [](int) {});
    const bool resumed = after.peak < 1e-4;
    report.line(passThrough && processed && resumed && on.ok() && off.ok(), "master bypass on/off",
                std::string("on: input ") + (passThrough ? "passes unchanged" : "altered") +
                    ", off: " + (processed ? "processed" : "unchanged") + ", off after silence: peak " +
                    std::to_string(after.peak));
}

void checkLifecycles(LoadedPlugin& plugin, Report& report)
{
    const int32_t liveBefore = plugin.liveObjects();
    int failures = 0;
    unsigned leakedReferences = 0;
    const auto started = std::chrono::steady_clock::now();
    for (int cycle = 0; cycle < kLifecycles; ++cycle)
    {
        AAX_Result result = 0;
        auto instance =
            makeInstance(plugin, cycle % 2 == 0 ? 0x00010002 : 0x00000001, kRates[cycle % 6], result);
        if (result != 0)
            ++failures;
        if (instance != nullptr && cycle % 10 == 0 && instance->openGUI(false) != 0)
            ++failures;
        if (instance != nullptr)
        {
            instance->destroy();
            leakedReferences += instance->host().refCount() + instance->viewReferencesKept();
        }
    }
    const int32_t liveAfter = plugin.liveObjects();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    char detail[128];
    std::snprintf(detail, sizeof detail,
                  "%d cycles in %.2f s, %d failed, live objects %d -> %d, %u host references kept",
                  kLifecycles, seconds, failures, liveBefore, liveAfter, leakedReferences);
    report.line(failures == 0 && liveAfter == 0 && leakedReferences == 0,
                "create/initialise/uninitialise/release cycles", detail);
}

/** Opens an editor window on a GUI object as a host does (Initialize on `host`, then a view of type 0, so
    that no display is needed); the first failing answer, else 0. */
AAX_Result openEditor(GUIObject& gui, IACFUnknown* host, HostView& view)
{
    if (gui.get() == nullptr)
        return -20004;
    if (const AAX_Result result = gui->Initialize(host); result != 0)
        return result;
    return gui->SetViewContainer(&view);
}

/** Closes it as a host does: detach, Uninitialize, release. */
void closeEditor(GUIObject& gui)
{
    if (gui.get() == nullptr)
        return;
    gui->SetViewContainer(nullptr);
    gui->Uninitialize();
    gui.release();
}

bool showsEditor(const GUIObject& gui)
{
    const AAX_Point size = gui.viewSize();
    return size.horz > 0.0f && size.vert > 0.0f;
}

std::string answerText(AAX_Result answer)
{
    return std::to_string(answer);
}

/** The call orders around an editor that a host may use beside the plain open and close. */
void checkEditorCallOrders(LoadedPlugin& plugin, Report& report)
{
    const int32_t liveBefore = plugin.liveObjects();
    {
        auto instance = stereoInstanceFor(plugin, report, "editor open while its instance goes");
        if (instance == nullptr)
            return;
        HostView view(false);
        GUIObject gui(instance->procs().createGUI);
        const bool opened = openEditor(gui, instance->host().unknown(), view) == 0 && showsEditor(gui);
        instance->destroy(); // Uninitialize and the host's last Release, the window still open
        const bool usable = opened && gui->TimerWakeup() == 0 && showsEditor(gui);
        closeEditor(gui);
        const bool clean = plugin.liveObjects() == liveBefore && instance->host().refCount() == 0;
        report.line(opened && usable && clean, "editor open while its instance goes",
                    std::string(usable ? "editor usable" : "editor lost") +
                        " after the instance's release, " +
                        (clean ? "closed cleanly" : "objects or references left"));
    }
    {
        auto instance = stereoInstanceFor(plugin, report, "second Initialize of a GUI object");
        if (instance == nullptr)
            return;
        HostView view(false);
        GUIObject gui(instance->procs().createGUI);
        const bool opened = openEditor(gui, instance->host().unknown(), view) == 0 && showsEditor(gui);
        const AAX_Result second = opened ? gui->Initialize(instance->host().unknown()) : 0;
        const bool kept = opened && gui->TimerWakeup() == 0 && showsEditor(gui);
        closeEditor(gui);
        instance->destroy();
        const bool clean = plugin.liveObjects() == liveBefore && instance->host().refCount() == 0;
        report.line(second == AAX::kErrorAlreadyInitialized && kept && clean,
                    "second Initialize of a GUI object",
                    "answered " + answerText(second) + ", editor " + (kept ? "kept" : "lost") +
                        (clean ? ", closed cleanly" : ", objects or references left"));
    }
    for (const bool firstClosesFirst : {true, false})
    {
        const std::string name =
            std::string("two GUI objects, ") + (firstClosesFirst ? "first" : "second") + " closed first";
        auto instance = stereoInstanceFor(plugin, report, name);
        if (instance == nullptr)
            return;
        HostView firstView(false);
        HostView secondView(false);
        GUIObject first(instance->procs().createGUI);
        GUIObject second(instance->procs().createGUI);
        const bool opened =
            openEditor(first, instance->host().unknown(), firstView) == 0 && showsEditor(first);
        // One owner: the second waits, showing nothing, until the first lets the editor go.
        const AAX_Result answered = openEditor(second, instance->host().unknown(), secondView);
        bool firstWorks = opened && second->TimerWakeup() == 0 && !showsEditor(second);
        bool handedOn = true;
        if (firstClosesFirst)
        {
            closeEditor(first);
            handedOn = second->TimerWakeup() == 0 && showsEditor(second);
        }
        closeEditor(second);
        if (!firstClosesFirst)
            firstWorks = firstWorks && first->TimerWakeup() == 0 && showsEditor(first);
        closeEditor(first);
        GUIObject again(instance->procs().createGUI);
        HostView againView(false);
        const bool reopened =
            openEditor(again, instance->host().unknown(), againView) == 0 && showsEditor(again);
        closeEditor(again);
        instance->destroy();
        const bool clean = plugin.liveObjects() == liveBefore && instance->host().refCount() == 0 &&
                           firstView.refCount() == 0 && secondView.refCount() == 0 &&
                           againView.refCount() == 0;
        report.line(answered == 0 && firstWorks && handedOn && reopened && clean, name,
                    "second answered " + answerText(answered) + ", first " +
                        (firstWorks ? "works" : "broken") +
                        (firstClosesFirst
                             ? std::string(", editor ") + (handedOn ? "" : "not ") + "handed to the second"
                             : std::string()) +
                        ", reopened " + (reopened ? "yes" : "no") +
                        (clean ? ", closed cleanly" : ", objects or references left"));
    }
    {
        auto instance = stereoInstanceFor(plugin, report, "second Initialize of the effect");
        if (instance == nullptr)
            return;
        AAX_IACFEffectParameters& effect = *instance->effect();
        const AAX_Result second = effect.Initialize(instance->host().unknown());
        instance->setParameter("TGPS_000400", 0.75);
        const bool kept = instance->getParameter("TGPS_000400") == 0.75;
        const SignalCheck audio = runAudio(*instance, signalFor(2, 48000.0, 0.1), 512, 7, [](int) {});
        const bool restarted =
            effect.Uninitialize() == 0 && effect.Initialize(instance->host().unknown()) == 0 &&
            instance->setParameter("TGPS_000400", 0.25) == 0 && instance->getParameter("TGPS_000400") == 0.25;
        instance->destroy();
        report.line(second == AAX::kErrorAlreadyInitialized && kept && audio.ok() && restarted &&
                        instance->host().refCount() == 0,
                    "second Initialize of the effect",
                    "answered " + answerText(second) + ", parameters " + (kept ? "work" : "broken") +
                        ", audio " + audio.text() + ", Uninitialize + Initialize " +
                        (restarted ? "works" : "fails"));
    }
    {
        auto instance = stereoInstanceFor(plugin, report, "view references over attach/detach");
        if (instance == nullptr)
            return;
        HostView view(false);
        const acfUInt32 before = view.refCount();
        GUIObject gui(instance->procs().createGUI);
        bool answered = gui.get() != nullptr && gui->Initialize(instance->host().unknown()) == 0;
        constexpr int kCycles = 10;
        for (int cycle = 0; answered && cycle < kCycles; ++cycle)
            answered = gui->SetViewContainer(&view) == 0 && gui->SetViewContainer(nullptr) == 0;
        const acfUInt32 after = view.refCount();
        closeEditor(gui);
        instance->destroy();
        report.line(answered && after == before, "view references over attach/detach",
                    std::to_string(kCycles) + " cycles, view count " + std::to_string(before) + " -> " +
                        std::to_string(after));
    }
}

/** Instances and GUI objects made and released on several threads at once, while an editor stays open on
    the message thread (this one). */
void checkThreadedLifecycles(LoadedPlugin& plugin, Report& report)
{
    const auto procs = plugin.procsFor(0x00010002);
    auto keeper = stereoInstanceFor(plugin, report, "instances on several threads");
    if (!procs || keeper == nullptr)
        return;
    const int32_t liveBefore = plugin.liveObjects();
    HostView keeperView(false);
    GUIObject keeperGUI(procs->createGUI);
    const bool opened =
        openEditor(keeperGUI, keeper->host().unknown(), keeperView) == 0 && showsEditor(keeperGUI);

    constexpr int kThreads = 8;
    constexpr int kCycles = 25;
    std::atomic<int> finished{0};
    std::atomic<int> failures{0};
    std::vector<std::thread> threads;
    const auto started = std::chrono::steady_clock::now();
    for (int t = 0; t < kThreads; ++t)
    {
        threads.emplace_back(
            [&]
            {
                for (int cycle = 0; cycle < kCycles; ++cycle)
                {
                    PluginInstance instance(*procs, InstanceConfig{});
                    if (instance.create() != 0)
                        ++failures;
                    {
                        // Away from the message thread a GUI object is refused and makes no editor.
                        GUIObject gui(procs->createGUI);
                        if (gui.get() == nullptr ||
                            gui->Initialize(instance.host().unknown()) != AAX::kErrorNotMessageThread ||
                            showsEditor(gui) || gui->Uninitialize() != 0)
                            ++failures;
                    }
                    instance.destroy();
                    if (instance.host().refCount() != 0)
                        ++failures;
                }
                ++finished;
            });
    }
    int wakeups = 0;
    while (finished.load() < kThreads)
    {
        keeperGUI->TimerWakeup();
        ++wakeups;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    for (auto& thread : threads)
        thread.join();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    const bool kept = opened && keeperGUI->TimerWakeup() == 0 && showsEditor(keeperGUI);
    closeEditor(keeperGUI);
    const int32_t liveAfter = plugin.liveObjects();
    char detail[160];
    std::snprintf(detail, sizeof detail,
                  "%d threads x %d instances and GUI objects in %.2f s, %d failed, editor %s, live objects "
                  "%d -> %d",
                  kThreads, kCycles, seconds, failures.load(), kept ? "kept" : "lost", liveBefore, liveAfter);
    report.line(failures.load() == 0 && kept && liveAfter == liveBefore, "instances on several threads",
                detail);
}

int runValidate(const std::vector<std::string>& arguments)
{
    if (arguments.size() != 1 || arguments[0].empty() || arguments[0][0] == '-')
    {
        std::fprintf(stderr, "glidra-host validate: expected <library>\n");
        return 2;
    }
    const auto started = std::chrono::steady_clock::now();
    Report report;
    LoadedPlugin plugin;
    const bool opened = plugin.open(arguments[0]);
    report.line(opened, "load and register",
                opened ? std::to_string(plugin.components().size()) + " components, no host object leaked"
                       : plugin.error());
    if (!opened)
        return 1;

    checkStemPairs(plugin, report);
    checkRatesAndBlocks(plugin, report);
    checkThreadedAutomation(plugin, report);
    checkState(plugin, report);
    checkStateBetweenSteps(plugin, report);
    checkBypass(plugin, report);
    checkLifecycles(plugin, report);
    checkEditorCallOrders(plugin, report);
    checkThreadedLifecycles(plugin, report);

    const auto& assertions = plugin.session().recorder().assertions();
    report.line(assertions.empty(), "no assertion reported by the plug-in",
                std::to_string(assertions.size()) + " assertions" +
                    (assertions.empty() ? "" : ", first: " + assertions[0].note));

    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::printf("%d checks, %d failed, %.1f s\n", report.checks, report.failures, seconds);
    return report.failures == 0 ? 0 : 1;
}
} // namespace

GLIDRA_HOST_COMMAND(
    {"validate", "<library>",
     "runs the validation battery (stem pairs, rates, block sizes, threaded automation, state, bypass, "
     "lifecycles) and exits 1 on any failure",
     runValidate});
