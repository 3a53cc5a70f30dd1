/*
 * Renders a harmonic tone through the built plug-in library, as a host would, and through a
 * processor made in this process, then checks that the two agree bit for bit across channel
 * counts, block sizes and MIDI. Both renders apply the same per-block automation from Automation.
 * Where MIDI is asked for, both also use the same controller ramp on a state that has pedalPos
 * learnt to controller 11, so any difference comes from the host path. The other tests check
 * MIDI-learnt control, master bypass pass-through and resume, the order and timing of the host
 * requests a controller move makes, and that latency is reported when an instance is created.
 */
#include "processor/TonvaleGlidraAudioProcessor.h"
#include "tests/adapter/PluginFixture.h"
#include "tests/support/SignalGenerators.h"

#include <cmath>
#include <cstring>

namespace
{
using GlidraTest::InstanceFixture;

// Used by both renders and by the tone generator; tests also take it as the number of frames in
// one second.
constexpr double kRate = 48000.0;

/** Per-block parameter values: pedalPos swept from 0 to 1, wetLevel from 0.3 to 0.9, over the render. */
struct Automation
{
    // The fraction of the render gone by at the block's start, so total must exceed 1; e.g. start
    // 24000 of 48000 gives 24000/47999 ≈ 0.50001.
    double pedal(int64_t start, int64_t total) const
    {
        return static_cast<double>(start) / static_cast<double>(total - 1);
    }
    double wet(int64_t start, int64_t total) const
    {
        // The same fraction mapped into 0.3 to 0.9: start 0 gives 0.3 and the midpoint about 0.6.
        return 0.3 + 0.6 * static_cast<double>(start) / static_cast<double>(total - 1);
    }
};

/** The processor's default state with pedalPos learnt to controller 11 on MIDI channel 1. */
std::vector<uint8_t> stateWithPedalOnController11()
{
    // A processor made in this process, as one inside a host, runs with the framework initialised (the
    // plug-in's own objects initialise it for theirs, and only while they live).
    const juce::ScopedJuceInitialiser_GUI juceInitialiser;
    // A fresh processor gives the default state, which is edited rather than built from scratch.
    std::unique_ptr<juce::AudioProcessor> processor(createPluginFilter());
    juce::MemoryBlock block;
    processor->getStateInformation(block);
    // Any missing step (unparsable data, no MidiProperties, no second child) yields an empty
    // vector, which callers that need the learn assert against.
    auto xml = juce::AudioProcessor::getXmlFromBinary(block.getData(), static_cast<int>(block.getSize()));
    auto* midi = xml != nullptr ? xml->getChildByName("MidiProperties") : nullptr;
    auto* pedal = midi != nullptr ? midi->getChildElement(1) : nullptr;
    if (pedal == nullptr)
        return {};
    // The attributes are addressed by position, not name: position 2 gets channel 1 and position 3
    // controller 11, so the order in which the processor writes them must stay fixed.
    pedal->setAttribute(pedal->getAttributeName(1), "false");
    pedal->setAttribute(pedal->getAttributeName(2), 1);
    pedal->setAttribute(pedal->getAttributeName(3), 11);
    juce::MemoryBlock out;
    juce::AudioProcessor::copyXmlToBinary(*xml, out);
    // A byte vector is the form both restoreChunks and setStateInformation are fed.
    return std::vector<uint8_t>(static_cast<const uint8_t*>(out.getData()),
                                static_cast<const uint8_t*>(out.getData()) + out.getSize());
}

/** Controller 11 on channel 1 rising from 0 to 127 over the render, one message every 2000 samples. */
std::vector<std::pair<int64_t, Glidra::Host::MidiPacket>> controllerRamp(int64_t total)
{
    std::vector<std::pair<int64_t, Glidra::Host::MidiPacket>> events;
    // With 48000 frames this gives 24 messages, at 100, 2100, … 46100.
    for (int64_t at = 100; at < total; at += 2000)
    {
        Glidra::Host::MidiPacket packet{};
        packet.length = 3;
        // 0xB0 is a MIDI control change on channel 1.
        packet.data[0] = 0xB0;
        packet.data[1] = 11;
        // Integer arithmetic truncates: at 100 the value is 0, and at 46100 it is 127*46100/48000
        // = 121.
        packet.data[2] = static_cast<uint8_t>(127 * at / total);
        events.emplace_back(at, packet);
    }
    return events;
}

using Channels = std::vector<std::vector<float>>;

Channels testInput(int channels, int frames)
{
    Channels input;
    // A second tone at 330 Hz makes the stereo channels differ, so a swapped channel would show.
    input.push_back(glidra::test::harmonicTone(220.0, kRate, frames));
    if (channels == 2)
        input.push_back(glidra::test::harmonicTone(330.0, kRate, frames));
    return input;
}

/** The render a host makes through the library: state, then per block automation, MIDI and processing. */
Channels renderThroughHost(const Channels& input, int block, const std::vector<uint8_t>& state, bool withMidi)
{
    const int channels = static_cast<int>(input.size());
    const auto frames = static_cast<int64_t>(input[0].size());
    auto instance = GlidraTest::makeInstance(channels == 1 ? GlidraTest::kMono : GlidraTest::kStereo,
                                             static_cast<float>(kRate));
    // An empty result then fails the caller's size comparison.
    if (instance == nullptr)
        return {};
    if (!state.empty())
    {
        EXPECT_EQ(instance->restoreChunks({{AAX_FourCharCode("juce"), 0, "", state}}), 0);
    }
    instance->host().setRecording(false);
    // Without MIDI, an empty vector of the same type keeps the block loop uniform.
    const auto midi = withMidi ? controllerRamp(frames) : decltype(controllerRamp(0)){};
    Channels output(static_cast<size_t>(channels), std::vector<float>(input[0].size(), 0.0f));
    size_t nextEvent = 0;
    Automation automation;
    for (int64_t start = 0; start < frames; start += block)
    {
        const int length = static_cast<int>(std::min<int64_t>(block, frames - start));
        // renderInProcess automates parameter indices 1 and 4 with the same values; the renders
        // only compare if these IDs are those indices.
        instance->setParameter("TGPS_000100", automation.pedal(start, frames));
        instance->setParameter("TGPS_000400", automation.wet(start, frames));
        std::vector<Glidra::Host::MidiPacket> packets;
        // Takes every event that falls before the block's end and makes its time relative to the
        // block; e.g. the event at 2100 in the 512-frame block from 2048 gets timestamp 52.
        while (nextEvent < midi.size() && midi[nextEvent].first < start + length)
        {
            auto packet = midi[nextEvent].second;
            packet.timestamp = static_cast<uint32_t>(midi[nextEvent].first - start);
            packets.push_back(packet);
            ++nextEvent;
        }
        // For mono, channels - 1 is 0, so both pointers name channel 0.
        const float* in[2] = {input[0].data() + start,
                              input[static_cast<size_t>(channels - 1)].data() + start};
        float* out[2] = {output[0].data() + start, output[static_cast<size_t>(channels - 1)].data() + start};
        instance->process(in, out, length, packets);
    }
    return output;
}

/** The same render with the processor made in this process and called directly. */
Channels renderInProcess(const Channels& input, int block, const std::vector<uint8_t>& state, bool withMidi)
{
    const int channels = static_cast<int>(input.size());
    const auto frames = static_cast<int64_t>(input[0].size());
    const juce::ScopedJuceInitialiser_GUI juceInitialiser;
    std::unique_ptr<juce::AudioProcessor> processor(createPluginFilter());
    auto layout = processor->getBusesLayout();
    // canonicalChannelSet gives mono for 1 and stereo for 2, matching the hosted stem.
    layout.inputBuses.getReference(0) = juce::AudioChannelSet::canonicalChannelSet(channels);
    layout.outputBuses.getReference(0) = juce::AudioChannelSet::canonicalChannelSet(channels);
    EXPECT_TRUE(processor->setBusesLayout(layout));
    processor->setRateAndBufferSizeDetails(kRate, Glidra::Host::kMaxBufferLength);
    processor->prepareToPlay(kRate, Glidra::Host::kMaxBufferLength);
    if (!state.empty())
        processor->setStateInformation(state.data(), static_cast<int>(state.size()));

    const auto midi = withMidi ? controllerRamp(frames) : decltype(controllerRamp(0)){};
    // processBlock works in place, so the output starts as a copy of the input.
    Channels output = input;
    size_t nextEvent = 0;
    Automation automation;
    auto& parameters = processor->getParameters();
    auto automate = [&](int index, double value)
    {
        // Only values that changed are sent, so an unchanged value makes no host notification.
        if (parameters[index]->getValue() != static_cast<float>(value))
            parameters[index]->setValueNotifyingHost(static_cast<float>(value));
    };
    juce::MidiBuffer midiBuffer;
    for (int64_t start = 0; start < frames; start += block)
    {
        const int length = static_cast<int>(std::min<int64_t>(block, frames - start));
        automate(1, automation.pedal(start, frames));
        automate(4, automation.wet(start, frames));
        // Cleared each block so earlier events are not delivered again.
        midiBuffer.clear();
        while (nextEvent < midi.size() && midi[nextEvent].first < start + length)
        {
            const auto& [at, packet] = midi[nextEvent];
            midiBuffer.addEvent(packet.data, static_cast<int>(packet.length), static_cast<int>(at - start));
            ++nextEvent;
        }
        float* channelPointers[2] = {output[0].data() + start,
                                     output[static_cast<size_t>(channels - 1)].data() + start};
        // The buffer refers to the output's memory, so processing writes straight into the result.
        juce::AudioBuffer<float> buffer(channelPointers, channels, length);
        processor->processBlock(buffer, midiBuffer);
    }
    return output;
}

// One render configuration: channel count (1 or 2), block size, and whether the learnt state and
// controller ramp are used.
struct RenderCase
{
    int channels;
    int block;
    bool withMidi;
};

class HostRenderMatchesInProcess : public ::testing::TestWithParam<RenderCase>
{
};

TEST_P(HostRenderMatchesInProcess, SampleForSample)
{
    const auto& c = GetParam();
    // 48000 frames: with a block of 5000 the last block is 3000 frames, and with 4096 it is 2944,
    // so short final blocks are covered.
    const int frames = static_cast<int>(kRate); // one second
    const Channels input = testInput(c.channels, frames);
    const auto state = c.withMidi ? stateWithPedalOnController11() : std::vector<uint8_t>();
    if (c.withMidi)
    {
        // An empty state would silently drop the learn and the MIDI would move nothing.
        ASSERT_FALSE(state.empty());
    }
    const Channels hosted = renderThroughHost(input, c.block, state, c.withMidi);
    const Channels reference = renderInProcess(input, c.block, state, c.withMidi);
    ASSERT_EQ(hosted.size(), reference.size());
    for (size_t channel = 0; channel < hosted.size(); ++channel)
    {
        size_t mismatches = 0, first = 0;
        // memcmp compares bit patterns, so even a sign of zero counts; the post-increment makes
        // only the first mismatch set first.
        for (size_t i = 0; i < hosted[channel].size(); ++i)
            if (std::memcmp(&hosted[channel][i], &reference[channel][i], sizeof(float)) != 0 &&
                mismatches++ == 0)
                first = i;
        EXPECT_EQ(mismatches, 0u) << "channel " << channel << ", first difference at sample " << first;
    }
    // Without this, two silent renders would match trivially.
    double energy = 0.0;
    for (float sample : hosted[0])
        energy += static_cast<double>(sample) * sample;
    EXPECT_GT(energy, 1.0) << "the render carries signal";
}

// The cases cover stereo and mono, small, large and non-power-of-two blocks, and one with MIDI.
INSTANTIATE_TEST_SUITE_P(Renders, HostRenderMatchesInProcess,
                         ::testing::Values(RenderCase{2, 512, false}, RenderCase{1, 64, false},
                                           RenderCase{2, 4096, true}, RenderCase{2, 5000, false}));

TEST(AdapterMidi, LearntControllerMovesThePedal)
{
    const int frames = static_cast<int>(kRate / 2);
    const Channels input = testInput(2, frames);
    const auto state = stateWithPedalOnController11();
    const Channels withMidi = renderThroughHost(input, 512, state, true);
    const Channels withoutMidi = renderThroughHost(input, 512, state, false);
    ASSERT_EQ(withMidi.size(), 2u);
    // Same state and automation in both renders, so a difference can only come from the controller
    // messages.
    EXPECT_NE(withMidi[0], withoutMidi[0]) << "the MIDI node's messages reach the processor";
}

TEST_F(InstanceFixture, MasterBypassPassesTheInputThrough)
{
    const int frames = 4096;
    const Channels input = testInput(2, frames);
    Channels output(2, std::vector<float>(frames, 0.0f));
    const float* in[2] = {input[0].data(), input[1].data()};
    float* out[2] = {output[0].data(), output[1].data()};

    // Bypass must give back the input exactly, compared as whole vectors.
    instance->setParameter("MasterBypassID", 1.0);
    instance->process(in, out, frames);
    EXPECT_EQ(output, input) << "bypassed: the input unchanged";

    instance->setParameter("MasterBypassID", 0.0);
    instance->process(in, out, frames);
    EXPECT_NE(output[0], input[0]) << "processing again once the bypass is off";
}

TEST_F(InstanceFixture, SwitchingTheMasterBypassOffInSilenceResumesFromThePresent)
{
    // A tone, then the bypass on for two seconds of silence, then off again in silence: what comes out
    // after the switch is the silence that went in, not the tone the shifter held when it was bypassed.
    constexpr int block = 1024;
    const Channels tone = testInput(2, block);
    const Channels silence(2, std::vector<float>(block, 0.0f));
    Channels output(2, std::vector<float>(block, 0.0f));
    float* out[2] = {output[0].data(), output[1].data()};
    auto run = [&](const Channels& input, int blocks)
    {
        const float* in[2] = {input[0].data(), input[1].data()};
        float peak = 0.0f;
        for (int b = 0; b < blocks; ++b)
        {
            instance->process(in, out, block);
            for (const auto& channel : output)
                for (float sample : channel)
                    peak = std::max(peak, std::abs(sample));
        }
        return peak;
    };
    // 48000/1024 truncates to 46 blocks, about 0.98 s.
    const int second = static_cast<int>(kRate) / block;
    EXPECT_GT(run(tone, second), 0.1f) << "the tone is heard";
    instance->setParameter("MasterBypassID", 1.0);
    EXPECT_EQ(run(silence, 2 * second), 0.0f) << "bypassed: the silence passes unchanged";
    instance->setParameter("MasterBypassID", 0.0);
    // Half of that is 23 blocks of silence after the switch.
    EXPECT_LT(run(silence, second / 2), 1e-4f) << "no replay of the audio from before the bypass";
}

TEST(AdapterMidi, ControllersKeepDrivingWhileTheMasterBypassIsOn)
{
    auto instance = GlidraTest::makeInstance();
    ASSERT_NE(instance, nullptr);
    ASSERT_EQ(instance->restoreChunks({{AAX_FourCharCode("juce"), 0, "", stateWithPedalOnController11()}}),
              0);
    instance->setParameter("MasterBypassID", 1.0);

    const Channels input = testInput(2, 256);
    Channels output = input;
    const float* in[2] = {input[0].data(), input[1].data()};
    float* out[2] = {output[0].data(), output[1].data()};
    Glidra::Host::MidiPacket packet{};
    // A timestamp inside the 256-frame block.
    packet.timestamp = 10;
    packet.length = 3;
    packet.data[0] = 0xB0;
    packet.data[1] = 11;
    packet.data[2] = 127;
    instance->process(in, out, 256, {packet});
    EXPECT_EQ(output, input) << "bypassed: the input unchanged";
    // Controller value 127 maps to the normalised value 1.0.
    EXPECT_DOUBLE_EQ(instance->getParameter("TGPS_000100"), 1.0) << "the pedal followed its controller";
}

TEST(AdapterMidi, AMidiDrivenChangeReachesTheHostInOrderAndIsAnsweredBeforeTheNextBlock)
{
    auto instance = GlidraTest::makeInstance();
    ASSERT_NE(instance, nullptr);
    ASSERT_EQ(instance->restoreChunks({{AAX_FourCharCode("juce"), 0, "", stateWithPedalOnController11()}}),
              0);
    // Drops the requests the restore made, so only those from the controller message are examined.
    instance->host().clearRequests();

    const Channels input = testInput(2, 256);
    Channels output = input;
    const float* in[2] = {input[0].data(), input[1].data()};
    float* out[2] = {output[0].data(), output[1].data()};
    Glidra::Host::MidiPacket packet{};
    packet.length = 3;
    packet.data[0] = 0xB0;
    packet.data[1] = 11;
    packet.data[2] = 127;
    instance->process(in, out, 256, {packet});

    using Kind = Glidra::HostLib::AutomationRequest::Kind;
    std::vector<Kind> kinds;
    for (const auto& request : instance->host().requests())
        if (request.parameterId == "TGPS_000100")
            kinds.push_back(request.kind);
    EXPECT_EQ(kinds, (std::vector<Kind>{Kind::touch, Kind::setValue, Kind::currentValue, Kind::release}))
        << "the request, the host's answer reported back, then the release";
    EXPECT_DOUBLE_EQ(instance->getParameter("TGPS_000100"), 1.0);

    // Three changes in the next block: each answered once that block is done, before the one after, and in
    // the order the controller moved.
    std::vector<Glidra::Host::MidiPacket> moves;
    // Three moves at samples 10, 100 and 200, which should read back as 32/127, 64/127 and 96/127.
    for (const auto& [time, value] : {std::pair{10, 32}, {100, 64}, {200, 96}})
    {
        packet.timestamp = static_cast<uint32_t>(time);
        packet.data[2] = static_cast<uint8_t>(value);
        moves.push_back(packet);
    }
    instance->process(in, out, 256, moves);
    // An empty block follows, so the answers to the previous block's moves must come before it
    // starts.
    instance->process(in, out, 256);
    const auto answers = instance->host().answeredRequests();
    // One answer from the first block plus one for each of the three moves.
    ASSERT_EQ(answers.size(), 4u);
    const int64_t firstBlock = answers[0].postedInBlock;
    EXPECT_GT(firstBlock, 0) << "posted from inside the block";
    const double values[] = {1.0, 32.0 / 127.0, 64.0 / 127.0, 96.0 / 127.0};
    for (size_t i = 0; i < answers.size(); ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_NEAR(answers[i].value, values[i], 1e-6);
        // The first answer belongs to the first block, and the other three to the block after it.
        EXPECT_EQ(answers[i].postedInBlock, firstBlock + (i == 0 ? 0 : 1));
        EXPECT_FALSE(answers[i].answeredInsideBlock);
        EXPECT_EQ(answers[i].blocksBegunAtAnswer, answers[i].postedInBlock)
            << "answered before the next block";
    }
}

TEST(AdapterLatency, LatencyIsReportedToTheHostAtInitialisation)
{
    auto procs = GlidraTest::loadedPlugin().procsFor(GlidraTest::kStereo);
    ASSERT_TRUE(procs);
    Glidra::HostLib::InstanceConfig config;
    config.inputStem = config.outputStem = GlidraTest::kStereo;
    Glidra::HostLib::PluginInstance instance(*procs, config);
    // A value no processor reports: it stays only if the plug-in never tells the host its latency.
    constexpr int32_t kUntold = -7;
    // Set before create, so any value other than kUntold afterwards shows that the plug-in
    // reported its latency.
    instance.host().SetSignalLatency(kUntold);
    ASSERT_EQ(instance.create(), 0);
    int32_t latency = kUntold;
    EXPECT_EQ(instance.host().GetSignalLatency(&latency), 0);
    EXPECT_NE(latency, kUntold);
    EXPECT_GE(latency, 0);
}
} // namespace
