#include "dsp/BiquadFilter.h"
#include "support/SignalGenerators.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <complex>
#include <vector>

namespace
{
using Coefficients = double[5];

/** |H(e^jw)| of normalised biquad coefficients at f Hz. */
double magnitudeAt(const double (&c)[5], double f, double sampleRate)
{
    const double w = 2.0 * glidra::test::pi * f / sampleRate;
    const std::complex<double> z1 = std::polar(1.0, -w);
    const std::complex<double> z2 = z1 * z1;
    return std::abs((c[0] + c[1] * z1 + c[2] * z2) / (1.0 + c[3] * z1 + c[4] * z2));
}

double dbToGain(double db)
{
    return std::pow(10.0, db / 20.0);
}

struct ResponseCase
{
    const char* label;
    int type;
    float gainDb;
    double gainAtDc;
    double gainAtCentre;
    double gainAtNyquist;
};

class BiquadResponse : public ::testing::TestWithParam<ResponseCase>
{
};
} // namespace

TEST_P(BiquadResponse, MatchesTheCookbookPrototypeAtDcCentreAndNyquist)
{
    const auto& c = GetParam();
    SCOPED_TRACE(c.label);
    constexpr double rate = 48000.0;
    BiquadFilter f;
    f.setSampleRate((float)rate);
    f.setAll(c.type, 2000.0f, 0.707f, c.gainDb);
    f.update();
    double k[5];
    f.getCoefficients(k);
    EXPECT_NEAR(magnitudeAt(k, 0.0, rate), c.gainAtDc, 1e-9);
    EXPECT_NEAR(magnitudeAt(k, 2000.0, rate), c.gainAtCentre, 1e-6);
    EXPECT_NEAR(magnitudeAt(k, rate / 2.0, rate), c.gainAtNyquist, 1e-9);
}

INSTANTIATE_TEST_SUITE_P(
    AllTypes, BiquadResponse,
    ::testing::Values(
        // Low- and high-pass have gain Q at the cutoff; band-pass peaks at 0 dB; shelves reach A^2 at their
        // end and A (half the dB) at the corner; peaking reaches A^2 at the centre.
        ResponseCase{"low-pass", BiquadFilter::lowPass, 0.0f, 1.0, 0.707, 0.0},
        ResponseCase{"high-pass", BiquadFilter::highPass, 0.0f, 0.0, 0.707, 1.0},
        ResponseCase{"band-pass", BiquadFilter::bandPass, 0.0f, 0.0, 1.0, 0.0},
        ResponseCase{"notch", BiquadFilter::notch, 0.0f, 1.0, 0.0, 1.0},
        ResponseCase{"peaking +12", BiquadFilter::peaking, 12.0f, 1.0, dbToGain(12.0), 1.0},
        ResponseCase{"low shelf -9", BiquadFilter::lowShelf, -9.0f, dbToGain(-9.0), dbToGain(-4.5), 1.0},
        ResponseCase{"high shelf +6", BiquadFilter::highShelf, 6.0f, 1.0, dbToGain(3.0), dbToGain(6.0)}),
    [](const auto& info) { return std::string("type") + std::to_string(info.param.type); });

TEST(BiquadFilter, LowPassCoefficientsAreTheCookbookOnesToDoublePrecision)
{
    BiquadFilter f;
    f.setSampleRate(44100.0f);
    f.setAll(BiquadFilter::lowPass, 1000.0f, 0.707f, 0.0f);
    f.update();
    double k[5];
    f.getCoefficients(k);

    const double w0 = 2.0 * glidra::test::pi * 1000.0 / 44100.0;
    const double alpha = std::sin(w0) / (2.0 * (double)0.707f);
    const double a0 = 1.0 + alpha;
    const double expected[5] = {(1.0 - std::cos(w0)) / 2.0 / a0, (1.0 - std::cos(w0)) / a0,
                                (1.0 - std::cos(w0)) / 2.0 / a0, -2.0 * std::cos(w0) / a0,
                                (1.0 - alpha) / a0};
    for (int i = 0; i < 5; ++i)
        EXPECT_NEAR(k[i], expected[i], 1e-15) << "coefficient " << i;
}

TEST(BiquadFilter, UnknownTypesPassTheSignalUnchanged)
{
    for (int type : {7, -1, 100})
    {
        BiquadFilter f;
        f.setSampleRate(48000.0f);
        f.setAll(type, 500.0f, 2.0f, 10.0f);
        f.update();
        const auto in = glidra::test::noise(256);
        for (float x : in)
        {
            double v = x;
            f.processSample(&v);
            ASSERT_EQ(v, (double)x) << "type " << type;
        }
    }
}

TEST(BiquadFilter, GainIsClampedToTwentyDecibels)
{
    BiquadFilter f;
    f.setGainDb(30.0f);
    EXPECT_EQ(f.getGainDb(), 20.0f);
    f.setAll(BiquadFilter::peaking, 100.0f, 1.0f, -25.0f);
    EXPECT_EQ(f.getGainDb(), -20.0f);
    f.setGainDb(-3.5f);
    EXPECT_EQ(f.getGainDb(), -3.5f);
}

TEST(BiquadFilter, StereoChannelsKeepSeparateStateAndMatchMono)
{
    BiquadFilter mono, stereo;
    for (auto* f : {&mono, &stereo})
    {
        f->setSampleRate(44100.0f);
        f->setAll(BiquadFilter::highPass, 300.0f, 0.9f, 0.0f);
        f->update();
    }
    const auto in = glidra::test::noise(512, 7u);
    for (float x : in)
    {
        double m = x, l = x, r = 0.0;
        mono.processSample(&m);
        stereo.processStereoSample(&l, &r);
        ASSERT_EQ(l, m);
        ASSERT_EQ(r, 0.0); // silence on the right stays silence: no state leaks across channels
    }
    stereo.clear();
    double l = 0.0, r = 0.0;
    stereo.processStereoSample(&l, &r);
    EXPECT_EQ(l, 0.0); // clear zeroed the left memory
}

//======================================================================================================================
namespace
{
void configureRamped(BiquadFilterRT& f, float rate, float hz)
{
    f.setSampleRateAndRampTime(rate, 10.0f);
    f.setAll(BiquadFilter::lowPass, hz, 0.707f, 0.0f);
}

void expectCoefficientsEqual(const double (&a)[5], const double (&b)[5])
{
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(a[i], b[i]) << "coefficient " << i;
}

void expectNear(const double (&a)[5], const std::array<double, 5>& b)
{
    for (int i = 0; i < 5; ++i)
        EXPECT_NEAR(a[i], b[(size_t)i], 1e-12) << "coefficient " << i;
}

/** The cookbook low-pass with Q 0.707 at any frequency, written out here. */
std::array<double, 5> cookbookLowPass(double hz, double rate)
{
    const double w0 = 2.0 * glidra::test::pi * hz / rate;
    const double alpha = std::sin(w0) / (2.0 * (double)0.707f);
    const double a0 = 1.0 + alpha;
    const double c = std::cos(w0);
    return {(1.0 - c) / 2.0 / a0, (1.0 - c) / a0, (1.0 - c) / 2.0 / a0, -2.0 * c / a0, (1.0 - alpha) / a0};
}

void runSamples(BiquadFilterRT& f, int n)
{
    for (int i = 0; i < n; ++i)
    {
        double l = 0.1, r = -0.1;
        f.processStereoSample(&l, &r);
    }
}
} // namespace

TEST(BiquadFilterRT, RampLengthFollowsRateAndTime)
{
    BiquadFilterRT fresh;
    EXPECT_EQ(fresh.getRampLength(), 2205);
    struct Case
    {
        float rate, ms;
        int expected;
    };
    for (auto c : {Case{44100.0f, 10.0f, 441}, Case{48000.0f, 10.0f, 480}, Case{96000.0f, 10.0f, 960},
                   Case{44100.0f, 0.25f, 11}, // 11.025 rounds to 11
                   Case{44100.0f, 0.0f, 1}})  // never zero: a zero-length glide would never reach its target
    {
        BiquadFilterRT f;
        f.setSampleRateAndRampTime(c.rate, c.ms);
        EXPECT_EQ(f.getRampLength(), c.expected) << c.rate << " Hz, " << c.ms << " ms";
        EXPECT_EQ(f.getSampleRate(), c.rate);
    }
}

TEST(BiquadFilterRT, FirstUpdateJumpsLaterOnesGlideAndEndExactlyOnTarget)
{
    BiquadFilterRT f;
    configureRamped(f, 44100.0f, 1000.0f);
    f.update();
    double target1[5], current[5];
    f.getCoefficients(target1);
    f.getCurrentCoefficients(current);
    expectCoefficientsEqual(current, target1);
    f.startRamp(); // a zero-increment glide
    runSamples(f, 441);
    f.getCurrentCoefficients(current);
    expectCoefficientsEqual(current, target1);

    f.setFrequency(5000.0f);
    f.update();
    f.getCurrentCoefficients(current);
    expectCoefficientsEqual(current, target1); // no startRamp yet: filtering keeps the old coefficients
    double target2[5];
    f.getCoefficients(target2);
    f.startRamp();

    // The frequency moves on a logarithmic scale: 224 samples in (a segment boundary), the filter is the
    // cookbook low-pass at 1000 * 5^(224/441) Hz, not a mix of the two coefficient sets.
    static_assert(224 % BiquadFilterRT::glideSegmentLength == 0);
    runSamples(f, 224);
    f.getCurrentCoefficients(current);
    expectNear(current, cookbookLowPass(1000.0 * std::pow(5.0, 224.0 / 441.0), 44100.0));
    EXPECT_TRUE(f.isRamping());

    runSamples(f, 216);
    EXPECT_TRUE(f.isRamping());
    runSamples(f, 1);
    EXPECT_FALSE(f.isRamping());
    f.getCurrentCoefficients(current);
    expectCoefficientsEqual(current, target2);
}

TEST(BiquadFilterRT, UpdateMidGlideFreezesAndTheNextRampStartsFromThere)
{
    constexpr int segment = BiquadFilterRT::glideSegmentLength;
    BiquadFilterRT f;
    configureRamped(f, 48000.0f, 1000.0f);
    f.update();
    f.startRamp();
    f.setFrequency(8000.0f);
    f.update();
    f.startRamp();
    runSamples(f, 7 * segment); // a segment boundary: the coefficients are those of one frequency

    double frozen[5];
    f.getCurrentCoefficients(frozen);
    f.setFrequency(300.0f);
    f.update();
    EXPECT_FALSE(f.isRamping());
    runSamples(f, 50);
    double stillFrozen[5];
    f.getCurrentCoefficients(stillFrozen);
    expectCoefficientsEqual(stillFrozen, frozen);

    // The frozen filter stands for 1000 * 8^(7 segments / 480) Hz; the next glide starts there and moves on a
    // logarithmic scale: after one sample it has gone one step of its first segment.
    const double from = 1000.0 * std::pow(8.0, 7.0 * segment / 480.0);
    expectNear(frozen, cookbookLowPass(from, 48000.0));
    const auto segmentEnd = cookbookLowPass(from * std::pow(300.0 / from, segment / 480.0), 48000.0);
    f.startRamp();
    runSamples(f, 1);
    double afterOne[5];
    f.getCurrentCoefficients(afterOne);
    for (int i = 0; i < 5; ++i)
        EXPECT_NEAR(afterOne[i], frozen[i] + (segmentEnd[(size_t)i] - frozen[i]) / segment, 1e-12);
    runSamples(f, 479);
    double atEnd[5], target[5];
    f.getCurrentCoefficients(atEnd);
    f.getCoefficients(target);
    expectCoefficientsEqual(atEnd, target);
}

TEST(BiquadFilterRT, ClearDuringAGlideKeepsTheGlideGoing)
{
    BiquadFilterRT f;
    configureRamped(f, 48000.0f, 1000.0f);
    f.update();
    f.setFrequency(4000.0f);
    f.update();
    f.startRamp();
    runSamples(f, 10);
    f.clear();
    EXPECT_TRUE(f.isRamping());
    double l = 0.0, r = 0.0;
    f.processStereoSample(&l, &r);
    EXPECT_EQ(l, 0.0);
    EXPECT_EQ(r, 0.0);
    runSamples(f, 469);
    EXPECT_FALSE(f.isRamping());
}

TEST(BiquadFilterRT, InitialiseMakesTheNextUpdateJumpAgain)
{
    BiquadFilterRT f;
    configureRamped(f, 44100.0f, 1000.0f);
    f.update();
    f.startRamp();
    f.initialise();
    double current[5];
    f.getCurrentCoefficients(current);
    const double passThrough[5] = {1.0, 0.0, 0.0, 0.0, 0.0};
    expectCoefficientsEqual(current, passThrough);
    f.setFrequency(3000.0f);
    f.update();
    double target[5];
    f.getCoefficients(target);
    f.getCurrentCoefficients(current);
    expectCoefficientsEqual(current, target);
}

//======================================================================================================================
// A moving cutoff must never make the filter louder than it is at either end: the output of a steady tone
// stays within 1 dB of the larger of the two steady outputs, whatever the step, its direction, an
// interruption or a clear of the state during the glide.
namespace
{
enum class GlideEvent
{
    none,
    reverseHalfway, ///< the old cutoff asked for again halfway through the glide
    clearHalfway    ///< the signal state zeroed halfway through (the owner's clear)
};

struct GlideCase
{
    const char* label;
    float rate;
    double toneHz;
    float fromHz, toHz;
    GlideEvent event;
};

void PrintTo(const GlideCase& c, std::ostream* os)
{
    *os << c.label;
}

double steadyGain(float rate, float hz, double toneHz)
{
    BiquadFilter f;
    f.setSampleRate(rate);
    f.setAll(BiquadFilter::lowPass, hz, 0.707f, 0.0f);
    f.update();
    double k[5];
    f.getCoefficients(k);
    return magnitudeAt(k, toneHz, rate);
}

/** Runs the tone through `f` for `n` samples from sample `start`; returns the largest output. */
double runTone(BiquadFilterRT& f, double toneHz, float rate, long long start, int n)
{
    double peak = 0.0;
    for (int i = 0; i < n; ++i)
    {
        const double x = std::sin(2.0 * glidra::test::pi * toneHz * (double)(start + i) / rate);
        double l = x, r = -x;
        f.processStereoSample(&l, &r);
        peak = std::max({peak, std::abs(l), std::abs(r)});
    }
    return peak;
}

class BiquadGlideLevel : public ::testing::TestWithParam<GlideCase>
{
};
} // namespace

TEST_P(BiquadGlideLevel, StaysWithinOneDecibelOfTheLargerSteadyOutput)
{
    const auto& c = GetParam();
    BiquadFilterRT f;
    configureRamped(f, c.rate, c.fromHz);
    f.update();
    f.startRamp();
    const int settle = (int)c.rate; // a second: the tone's start has long died away
    long long t = 0;
    runTone(f, c.toneHz, c.rate, t, settle);
    t += settle;

    f.setFrequency(c.toHz);
    f.update();
    f.startRamp();
    const int half = f.getRampLength() / 2;
    double peak = runTone(f, c.toneHz, c.rate, t, half);
    t += half;
    if (c.event == GlideEvent::reverseHalfway)
    {
        f.setFrequency(c.fromHz);
        f.update();
        f.startRamp();
    }
    else if (c.event == GlideEvent::clearHalfway)
    {
        f.clear();
    }
    peak = std::max(peak, runTone(f, c.toneHz, c.rate, t, (int)c.rate / 2));

    const double bound =
        std::max(steadyGain(c.rate, c.fromHz, c.toneHz), steadyGain(c.rate, c.toHz, c.toneHz)) *
        dbToGain(1.0);
    EXPECT_LE(peak, bound) << "peak " << peak << " with the steady outputs at most " << bound / dbToGain(1.0);
}

INSTANTIATE_TEST_SUITE_P(
    Steps, BiquadGlideLevel,
    ::testing::Values(
        // The user low-pass's whole range, both ways and halfway, at the host rates.
        GlideCase{"44.1k 3 kHz 20k-100", 44100.0f, 3000.0, 20000.0f, 100.0f, GlideEvent::none},
        GlideCase{"48k 2 kHz 20k-100", 48000.0f, 2000.0, 20000.0f, 100.0f, GlideEvent::none},
        GlideCase{"48k 5 kHz 20k-100", 48000.0f, 5000.0, 20000.0f, 100.0f, GlideEvent::none},
        GlideCase{"48k 2 kHz 100-20k", 48000.0f, 2000.0, 100.0f, 20000.0f, GlideEvent::none},
        GlideCase{"48k 2 kHz 20k-2090", 48000.0f, 2000.0, 20000.0f, 2090.0f, GlideEvent::none},
        GlideCase{"48k 1 kHz 2090-100", 48000.0f, 1000.0, 2090.0f, 100.0f, GlideEvent::none},
        GlideCase{"96k 3 kHz 20k-100", 96000.0f, 3000.0, 20000.0f, 100.0f, GlideEvent::none},
        GlideCase{"192k 3 kHz 20k-100", 192000.0f, 3000.0, 20000.0f, 100.0f, GlideEvent::none},
        // The ratio low-pass: 17 kHz to its lowest cutoff at 44.1 kHz (-36 semitones) and back.
        GlideCase{"44.1k 6 kHz 17k-3032", 44100.0f, 6000.0, 17000.0f, 3031.9f, GlideEvent::none},
        GlideCase{"44.1k 6 kHz 3032-17k", 44100.0f, 6000.0, 3031.9f, 17000.0f, GlideEvent::none},
        // Interrupted glides.
        GlideCase{"48k 2 kHz 20k-100 reversed", 48000.0f, 2000.0, 20000.0f, 100.0f,
                  GlideEvent::reverseHalfway},
        GlideCase{"48k 5 kHz 100-20k reversed", 48000.0f, 5000.0, 100.0f, 20000.0f,
                  GlideEvent::reverseHalfway},
        GlideCase{"48k 2 kHz 20k-100 cleared", 48000.0f, 2000.0, 20000.0f, 100.0f, GlideEvent::clearHalfway},
        GlideCase{"48k 3 kHz 100-20k cleared", 48000.0f, 3000.0, 100.0f, 20000.0f, GlideEvent::clearHalfway}),
    [](const auto& info) { return std::to_string(info.index); });

TEST(BiquadFilterRT, RandomCutoffStepsAtRandomMomentsNeverRaiseTheLevel)
{
    // Cutoffs anywhere from 100 Hz to 20 kHz, each asked for after 1 to 600 samples, so that most glides are
    // frozen part way and restarted from there; every eighth one stays for 2000 samples. A frozen filter lies
    // between the cutoffs asked for since the filter last stood still long enough for the tone's response to
    // settle (20 ms is over twelve time constants even at 100 Hz); the output may not pass the steady output
    // at the highest of them by more than 1 dB.
    constexpr float rate = 48000.0f;
    for (double toneHz : {1000.0, 2500.0, 6000.0})
    {
        SCOPED_TRACE(toneHz);
        BiquadFilterRT f;
        configureRamped(f, rate, 20000.0f);
        f.update();
        f.startRamp();
        long long t = 0;
        runTone(f, toneHz, rate, t, 48000);
        t += 48000;

        uint32_t seed = 2024u;
        auto next = [&seed]() { return (seed = seed * 1664525u + 1013904223u) >> 8; };
        float highest = 20000.0f;
        for (int step = 0; step < 2000; ++step)
        {
            const float hz = (float)(100.0 * std::pow(200.0, (double)(next() % 10001u) / 10000.0));
            highest = std::max(highest, hz);
            f.setFrequency(hz);
            f.update();
            f.startRamp();
            const int n = step % 8 == 7 ? 2000 : 1 + (int)(next() % 600u);
            const double peak = runTone(f, toneHz, rate, t, n);
            t += n;
            const double bound = steadyGain(rate, highest, toneHz) * dbToGain(1.0);
            ASSERT_LE(peak, bound) << "step " << step << " to " << hz << " Hz, highest " << highest << " Hz";
            if (n >= f.getRampLength() + 960)
                highest = hz; // the glide ended and the filter has stood at this cutoff for 20 ms
        }
    }
}
