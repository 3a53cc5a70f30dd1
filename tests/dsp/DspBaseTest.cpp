/*
 * Exercises the DSP base classes through two local stubs, one that records calls to its clear and
 * initialise hooks and one that marks samples so a test can see which processing path ran. The
 * tests check default names and values, the hook order behind reset and flush, parameter lookup
 * with no parameter array, ModuleModel property setters and getters, and how process dispatches on
 * the channel count.
 */
#include "dsp/BiquadFilter.h"
#include "dsp/DspBase.h"
#include "dsp/SmoothVolume.h"
#include "dsp/TimeVaryingPitchShifter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Appends each hook's name to calls in order, so a test can compare the exact sequence that reset
// and flush trigger.
struct UnnamedModule : DspBase
{
    std::vector<std::string> calls;
    void clear() override { calls.push_back("clear"); }
    void initialise() override { calls.push_back("initialise"); }
};

/** Mono doubles every sample; stereo adds 1 to left and subtracts 1 from right. */
struct MarkingModule : ModuleModel
{
    void processMono(float* s, int n) override
    {
        for (int i = 0; i < n; ++i)
            s[i] *= 2.0f;
    }
    void processStereo(float* l, float* r, int n) override
    {
        for (int i = 0; i < n; ++i)
        {
            l[i] += 1.0f;
            r[i] -= 1.0f;
        }
    }
    // The remaining overrides do nothing, so only the two processing hooks can change samples.
    void setParameter(int, float) override {}
    void parameterChanged(int) override {}
    float getParameterDefault(int) override { return 0.0f; }
    const char* getParameterName(int) override { return ""; }
    void setMaximumBlockSize(int, bool) override {}
    void allocateBlockBuffers(int, bool) override {}
    void syncToParameters() override {}
};
} // namespace

TEST(DspBase, NamesAndDefaults)
{
    UnnamedModule unnamed;
    EXPECT_STREQ(unnamed.getName(), "");
    EXPECT_FLOAT_EQ(unnamed.getSampleRate(), 44100.0f);

    BiquadFilter filter;
    BiquadFilterRT rampedFilter;
    SmoothVolumeFx gainModule;
    MarkingModule model;
    TimeVaryingPitchShifter shifter;
    EXPECT_STREQ(filter.getName(), "Biquad Filter");
    EXPECT_STREQ(rampedFilter.getName(), "Biquad Filter");
    EXPECT_STREQ(gainModule.getName(), "FxModuleBase");
    EXPECT_STREQ(model.getName(), "ModuleModel");
    EXPECT_STREQ(shifter.getName(), "TimeVaryingPitchShifter");

    // ModuleModel defaults expected here: aux value 120, no parameters, block size 0, one input
    // and one output channel, inactive and the option flag off.
    EXPECT_FLOAT_EQ(model.getAuxValue(), 120.0f);
    EXPECT_EQ(model.getNumParameters(), 0);
    EXPECT_EQ(model.getMaximumBlockSize(), 0);
    EXPECT_EQ(model.getNumChannels(), 1);
    EXPECT_EQ(model.getNumOutputChannels(), 1);
    EXPECT_FALSE(model.isActive());
    EXPECT_FALSE(model.getOptionFlag());
}

TEST(DspBase, ResetIsClearThenInitialiseAndFlushIsClear)
{
    UnnamedModule m;
    m.reset();
    m.flush();
    // reset must produce clear then initialise, and flush must produce clear alone, giving three
    // entries in total.
    EXPECT_EQ(m.calls, (std::vector<std::string>{"clear", "initialise", "clear"}));
}

TEST(DspBase, GetParameterWithoutArrayIsZero)
{
    MarkingModule model;
    EXPECT_EQ(model.getParameterValues(), nullptr);
    // With no parameter array, any index reads as 0; index 3 is used here.
    EXPECT_EQ(model.getParameter(3), 0.0f);
}

TEST(DspBase, ModuleModelPropertiesRoundTrip)
{
    MarkingModule model;
    model.setIntProperty(7);
    model.setSecondIntProperty(-3);
    model.setNumOutputChannels(2);
    model.setAuxValue(98.5f);
    model.activate();
    EXPECT_EQ(model.getIntProperty(), 7);
    EXPECT_EQ(model.getSecondIntProperty(), -3);
    EXPECT_EQ(model.getNumOutputChannels(), 2);
    EXPECT_FLOAT_EQ(model.getAuxValue(), 98.5f);
    EXPECT_TRUE(model.isActive());
    model.deactivate();
    EXPECT_FALSE(model.isActive());
}

struct ProcessCase
{
    int channels;
    std::vector<float> expectedLeft;
    std::vector<float> expectedRight;
};

class ModuleModelProcess : public ::testing::TestWithParam<ProcessCase>
{
};

TEST_P(ModuleModelProcess, DispatchesByChannelCount)
{
    const auto& c = GetParam();
    MarkingModule model;
    model.setNumChannels(c.channels);
    std::vector<float> left{1.0f, 2.0f, 3.0f};
    std::vector<float> right{10.0f, 20.0f, 30.0f};
    // Both buffers are always passed; only the channel count set above decides which hook runs.
    model.process(left.data(), right.data(), 3);
    EXPECT_EQ(left, c.expectedLeft);
    EXPECT_EQ(right, c.expectedRight);
}

// With one channel the left buffer is doubled to {2,4,6} and the right ends up equal to it; with
// two, left gains 1 and right loses 1; counts 3 and 0 leave both buffers as they were.
INSTANTIATE_TEST_SUITE_P(
    ChannelCounts, ModuleModelProcess,
    ::testing::Values(ProcessCase{1, {2.0f, 4.0f, 6.0f}, {2.0f, 4.0f, 6.0f}},    // mono, then copied
                      ProcessCase{2, {2.0f, 3.0f, 4.0f}, {9.0f, 19.0f, 29.0f}},  // stereo
                      ProcessCase{3, {1.0f, 2.0f, 3.0f}, {10.0f, 20.0f, 30.0f}}, // untouched
                      ProcessCase{0, {1.0f, 2.0f, 3.0f}, {10.0f, 20.0f, 30.0f}}));
