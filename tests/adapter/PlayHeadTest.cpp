/*
 * Checks how the play head turns an AAX transport into a JUCE position: from a running instance
 * host, from a host that offers only the first transport version, from a scripted transport that
 * records the order of its queries, and with no transport at all. A position is read in a single
 * getPosition call, so the scripted transport's log holds that call's queries and nothing else.
 * The cases cover playing versus stopped, with and without a selection, and the mapping of
 * time-code rate numbers to frame rates.
 */
#include "adapter/GlidraPlayHead.h"
#include "host/lib/InstanceHost.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace
{
using Glidra::Adapter::GlidraPlayHead;
using Glidra::HostLib::InstanceHostObject;

/** A host object that hides the later transport versions. */
class TransportV1Only : public IACFUnknown
{
public:
    // Answers only the first transport interface and hands that query on to the inner host, so a
    // wrapper asking for any later version gets kNoInterface and must make do with version 1.
    acfResult QueryInterface(const acfIID& iid, void** out) override
    {
        *out = nullptr;
        if (iid != AAX::IDs::IID_Transport_V1)
            return ACF::kNoInterface;
        return inner.QueryInterface(iid, out);
    }
    // The object lives on the test's stack, so both counts are fixed and Release never frees it.
    acfUInt32 AddRef() override { return 1; }
    acfUInt32 Release() override { return 1; }

    InstanceHostObject inner{48000.0f, 2, 2};
};

TEST(PlayHead, PlayingPositionComesFromTheSamplePosition)
{
    InstanceHostObject host{48000.0f, 2, 2};
    host.setPlaying(true);
    host.setSamplePosition(96000); // two seconds: four quarter notes at 120 BPM
    // The transport wrapper reaches the host only through its IACFUnknown.
    AAX_VTransport transport(host.unknown());
    GlidraPlayHead playHead(&transport, 48000.0);
    const auto position = playHead.getPosition();
    ASSERT_TRUE(position.hasValue());
    EXPECT_TRUE(position->getIsPlaying());
    EXPECT_EQ(*position->getTimeInSamples(), 96000);
    EXPECT_DOUBLE_EQ(*position->getTimeInSeconds(), 2.0);
    EXPECT_DOUBLE_EQ(*position->getBpm(), 120.0);
    // At 120 BPM a quarter note lasts 24000 samples at 48 kHz, so 96000 samples come to 4.0
    // quarters.
    EXPECT_DOUBLE_EQ(*position->getPpqPosition(), 4.0);
    EXPECT_EQ(position->getTimeSignature()->numerator, 4);
    EXPECT_FALSE(position->getIsLooping());
}

TEST(PlayHead, StoppedTransportWithoutSelectionFallsBackToTheSamplePosition)
{
    TransportV1Only host;
    host.inner.setSamplePosition(24000);
    // Passing the filtering object rather than the inner host's unknown is what hides the later
    // versions.
    AAX_VTransport transport(&host);
    GlidraPlayHead playHead(&transport, 48000.0);
    const auto position = playHead.getPosition();
    ASSERT_TRUE(position.hasValue());
    EXPECT_FALSE(position->getIsPlaying());
    EXPECT_EQ(*position->getTimeInSamples(), 24000) << "no selection start without version 2";
    // 24000 samples is half a second, one quarter at the 120 BPM of the test above.
    EXPECT_DOUBLE_EQ(*position->getPpqPosition(), 1.0);
    EXPECT_FALSE(position->getFrameRate().hasValue()) << "no time code without version 2";
}

/** A transport with distinct answers for every query, that logs the order of the play head's calls. */
class ScriptedTransport : public AAX_ITransport
{
public:
    bool playing = false;
    bool hasSelection = true;
    // Mutable so the const transport queries can append to it.
    mutable std::vector<std::string> calls;

    AAX_Result GetTempo(double* bpm) const override { return log("tempo", bpm, 90.0); }
    AAX_Result GetMeter(int32_t* numerator, int32_t* denominator) const override
    {
        *numerator = 7;
        *denominator = 8;
        return log("meter");
    }
    AAX_Result IsPlaying(AAX_CBoolean* out) const override
    {
        *out = playing ? 1 : 0;
        return log("playing");
    }
    AAX_Result GetTickPosition(int64_t* ticks) const override
    {
        // 1920000 ticks are 2.0 quarters at 960000 ticks per quarter, the ppq the stopped cases
        // expect.
        return log("ticks", ticks, int64_t{1920000});
    }
    AAX_Result GetLoopPosition(AAX_CBoolean* looping, int64_t* start, int64_t* end) const override
    {
        *looping = 1;
        *start = 960000;
        *end = 4800000;
        return log("loop");
    }
    AAX_Result GetSamplePosition(int64_t* sample) const override
    {
        return log("sample", sample, int64_t{48000});
    }
    AAX_Result GetTickPositionAtSample(int64_t* ticks, int64_t sample) const override
    {
        *ticks = sample * 20; // 960000 ticks per quarter at 48000 samples per quarter
        return log("ticksAtSample");
    }
    // Each query the play head should not make logs "unexpected", so one stray call makes the
    // recorded sequence differ from the expected one.
    AAX_Result GetCustomTickPosition(int64_t*, int64_t) const override { return log("unexpected"); }
    AAX_Result GetBarBeatPosition(int32_t*, int32_t*, int64_t*, int64_t) const override
    {
        return log("unexpected");
    }
    AAX_Result GetTicksPerQuarter(uint32_t*) const override { return log("unexpected"); }
    AAX_Result GetSelectionStart(int64_t* sample) const override
    {
        if (!hasSelection)
            return log("selection", AAX_ERROR_UNIMPLEMENTED);
        *sample = 12000;
        return log("selection");
    }
    AAX_Result GetTimeCode(int32_t* rate, int32_t* offset) const override
    {
        *rate = 2;
        *offset = 0;
        return log("timecode");
    }
    AAX_Result GetCurrentTicksPerBeat(uint32_t*) const override { return log("unexpected"); }
    AAX_Result GetSelectionEnd(int64_t*) const override { return log("unexpected"); }
    AAX_Result IsMetronomeEnabled(int32_t*) const override { return log("unexpected"); }

private:
    AAX_Result log(const char* call, AAX_Result result = AAX_SUCCESS) const
    {
        calls.emplace_back(call);
        return result;
    }
    // Writes the scripted value through the out pointer, then logs the call with success.
    template <typename T> AAX_Result log(const char* call, T* out, T value) const
    {
        *out = value;
        return log(call);
    }
};

TEST(PlayHead, QueriesTheTransportInTheHostsOrder)
{
    struct Case
    {
        const char* what;
        bool playing;
        bool hasSelection;
        std::vector<std::string> calls;
        int64_t samples;
        double ppq;
    };
    const Case cases[] = {
        {"playing",
         true,
         true,
         {"tempo", "meter", "playing", "sample", "ticksAtSample", "loop", "timecode"},
         48000,
         1.0},
        {"stopped, with a selection",
         false,
         true,
         {"tempo", "meter", "playing", "selection", "ticks", "loop", "timecode"},
         12000,
         2.0},
        {"stopped, no selection",
         false,
         false,
         {"tempo", "meter", "playing", "selection", "sample", "ticks", "loop", "timecode"},
         48000,
         2.0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        ScriptedTransport transport;
        transport.playing = c.playing;
        transport.hasSelection = c.hasSelection;
        GlidraPlayHead playHead(&transport, 48000.0);
        const auto position = playHead.getPosition();
        ASSERT_TRUE(position.hasValue());
        EXPECT_EQ(transport.calls, c.calls);
        EXPECT_EQ(position->getIsPlaying(), c.playing);
        EXPECT_EQ(*position->getTimeInSamples(), c.samples);
        // Seconds follow from samples at 48 kHz, e.g. 12000 samples give 0.25 s.
        EXPECT_DOUBLE_EQ(*position->getTimeInSeconds(), static_cast<double>(c.samples) / 48000.0);
        EXPECT_DOUBLE_EQ(*position->getPpqPosition(), c.ppq);
        EXPECT_DOUBLE_EQ(*position->getBpm(), 90.0);
        EXPECT_EQ(position->getTimeSignature()->numerator, 7);
        EXPECT_EQ(position->getTimeSignature()->denominator, 8);
        EXPECT_TRUE(position->getIsLooping());
        // Loop ticks 960000 and 4800000 give 1.0 and 5.0 quarters.
        EXPECT_DOUBLE_EQ(position->getLoopPoints()->ppqStart, 1.0);
        EXPECT_DOUBLE_EQ(position->getLoopPoints()->ppqEnd, 5.0);
        EXPECT_DOUBLE_EQ(position->getFrameRate()->getEffectiveRate(), 25.0);
    }
}

TEST(PlayHead, NoTransportNoPosition)
{
    // Without a transport there is nothing to read, so getPosition returns no value.
    GlidraPlayHead playHead(nullptr, 48000.0);
    EXPECT_FALSE(playHead.getPosition().hasValue());
    EXPECT_DOUBLE_EQ(GlidraPlayHead::frameRateFor(2)->getEffectiveRate(), 25.0);
    EXPECT_TRUE(GlidraPlayHead::frameRateFor(4)->isDrop());
    // An unknown rate code gives no frame rate rather than a default.
    EXPECT_FALSE(GlidraPlayHead::frameRateFor(99).hasValue());
}
} // namespace
