#include "dsp/BiquadFilter.h"

#include <cmath>

namespace
{
constexpr double twoPi = 6.283185307179586476925286766559;
}

//======================================================================================================================
BiquadFilter::BiquadFilter()
{
    name = "Biquad Filter";
    BiquadFilter::clear();
    BiquadFilter::initialise();
}

void BiquadFilter::clear()
{
    s0 = {};
    s1 = {};
}

void BiquadFilter::initialise()
{
    b0 = 1.0;
    b1 = b2 = a1 = a2 = 0.0;
}

void BiquadFilter::setGainDb(float db)
{
    gainDb = db < -maxGainDb ? -maxGainDb : (db > maxGainDb ? maxGainDb : db);
}

void BiquadFilter::setAll(int newType, float hz, float newQ, float db)
{
    type = newType;
    frequency = hz;
    q = newQ;
    setGainDb(db);
}

void BiquadFilter::getCoefficients(double (&out)[5]) const
{
    out[0] = b0;
    out[1] = b1;
    out[2] = b2;
    out[3] = a1;
    out[4] = a2;
}

bool BiquadFilter::isStateFinite() const noexcept
{
    // One sum per channel: any NaN or infinity (or an overflow of the sum itself) shows.
    return std::isfinite(s0.y1 + s0.y2 + s0.x1 + s0.x2) && std::isfinite(s1.y1 + s1.y2 + s1.x1 + s1.x2);
}

void BiquadFilter::computeCoefficients()
{
    // Audio EQ Cookbook, double precision throughout. The frequency is used as it stands; owners keep it
    // below half the sample rate.
    const double A = std::pow(10.0, (double)gainDb / 40.0);
    const double w0 = twoPi * (double)frequency / (double)sampleRate;
    const double cosW0 = std::cos(w0);
    const double sinW0 = std::sin(w0);
    const double alpha = sinW0 / (2.0 * (double)q);
    const double twoSqrtAAlpha = std::sqrt(A) * sinW0 / (double)q;

    double nb0 = 1.0, nb1 = 0.0, nb2 = 0.0, na0 = 1.0, na1 = 0.0, na2 = 0.0;

    switch (type)
    {
    case lowPass:
        nb0 = (1.0 - cosW0) / 2.0;
        nb1 = 1.0 - cosW0;
        nb2 = (1.0 - cosW0) / 2.0;
        na0 = 1.0 + alpha;
        na1 = -2.0 * cosW0;
        na2 = 1.0 - alpha;
        break;
    case highPass:
        nb0 = (1.0 + cosW0) / 2.0;
        nb1 = -(1.0 + cosW0);
        nb2 = (1.0 + cosW0) / 2.0;
        na0 = 1.0 + alpha;
        na1 = -2.0 * cosW0;
        na2 = 1.0 - alpha;
        break;
    case bandPass:
        nb0 = alpha;
        nb1 = 0.0;
        nb2 = -alpha;
        na0 = 1.0 + alpha;
        na1 = -2.0 * cosW0;
        na2 = 1.0 - alpha;
        break;
    case notch:
        nb0 = 1.0;
        nb1 = -2.0 * cosW0;
        nb2 = 1.0;
        na0 = 1.0 + alpha;
        na1 = -2.0 * cosW0;
        na2 = 1.0 - alpha;
        break;
    case peaking:
        nb0 = 1.0 + alpha * A;
        nb1 = -2.0 * cosW0;
        nb2 = 1.0 - alpha * A;
        na0 = 1.0 + alpha / A;
        na1 = -2.0 * cosW0;
        na2 = 1.0 - alpha / A;
        break;
    case lowShelf:
        nb0 = A * ((A + 1.0) - (A - 1.0) * cosW0 + twoSqrtAAlpha);
        nb1 = 2.0 * A * ((A - 1.0) - (A + 1.0) * cosW0);
        nb2 = A * ((A + 1.0) - (A - 1.0) * cosW0 - twoSqrtAAlpha);
        na0 = (A + 1.0) + (A - 1.0) * cosW0 + twoSqrtAAlpha;
        na1 = -2.0 * ((A - 1.0) + (A + 1.0) * cosW0);
        na2 = (A + 1.0) + (A - 1.0) * cosW0 - twoSqrtAAlpha;
        break;
    case highShelf:
        nb0 = A * ((A + 1.0) + (A - 1.0) * cosW0 + twoSqrtAAlpha);
        nb1 = -2.0 * A * ((A - 1.0) + (A + 1.0) * cosW0);
        nb2 = A * ((A + 1.0) + (A - 1.0) * cosW0 - twoSqrtAAlpha);
        na0 = (A + 1.0) - (A - 1.0) * cosW0 + twoSqrtAAlpha;
        na1 = 2.0 * ((A - 1.0) - (A + 1.0) * cosW0);
        na2 = (A + 1.0) - (A - 1.0) * cosW0 - twoSqrtAAlpha;
        break;
    default:
        // Unknown types, negative ones included, pass the signal through.
        b0 = 1.0;
        b1 = b2 = a1 = a2 = 0.0;
        return;
    }

    b0 = nb0 / na0;
    b1 = nb1 / na0;
    b2 = nb2 / na0;
    a1 = na1 / na0;
    a2 = na2 / na0;
}

void BiquadFilter::update()
{
    computeCoefficients();
}

void BiquadFilter::processStereoSample(double* left, double* right)
{
    filterStereo(*left, *right);
}

void BiquadFilter::processSample(double* sample)
{
    filterMono(*sample);
}

//======================================================================================================================
BiquadFilterRT::BiquadFilterRT()
{
    rampLength = defaultRampLength;
    inverseRampLength = 1.0 / (double)rampLength;
    BiquadFilter::clear();
    BiquadFilterRT::initialise();
}

void BiquadFilterRT::initialise()
{
    BiquadFilter::initialise();
    for (int i = 0; i < 5; ++i)
    {
        currentCoefficients[i] = startCoefficients[i] = (i == 0 ? 1.0 : 0.0);
        coefficientIncrements[i] = 0.0;
    }
    rampCounter = 0;
    targetPending = false;
    firstUpdatePending = true;
}

void BiquadFilterRT::setCurrentToTarget() noexcept
{
    currentCoefficients[0] = b0;
    currentCoefficients[1] = b1;
    currentCoefficients[2] = b2;
    currentCoefficients[3] = a1;
    currentCoefficients[4] = a2;
}

void BiquadFilterRT::update()
{
    // A glide in progress stops where it stands; the new target waits for startRamp.
    rampCounter = rampLength;
    targetPending = false;
    computeCoefficients();
    targetPending = true;

    if (firstUpdatePending)
    {
        setCurrentToTarget();
        firstUpdatePending = false;
    }
}

void BiquadFilterRT::setSampleRateAndRampTime(float newSampleRate, float milliseconds)
{
    sampleRate = newSampleRate;
    // Product in single precision, rounded half away from zero: 441 samples for 10 ms at 44.1 kHz.
    const float samples = newSampleRate * 0.001f * milliseconds;
    rampLength = (int)std::roundf(samples);
    if (rampLength < 1)
        rampLength = 1; // a zero length would make the inverse infinite; one sample is a jump
    inverseRampLength = 1.0 / (double)rampLength;
}

void BiquadFilterRT::startRamp()
{
    if (!targetPending)
        return;

    rampCounter = 0;
    const double target[5] = {b0, b1, b2, a1, a2};
    for (int i = 0; i < 5; ++i)
    {
        startCoefficients[i] = currentCoefficients[i];
        coefficientIncrements[i] = (target[i] - currentCoefficients[i]) * inverseRampLength;
    }
    targetPending = false;
}

void BiquadFilterRT::getCurrentCoefficients(double (&out)[5]) const
{
    for (int i = 0; i < 5; ++i)
        out[i] = currentCoefficients[i];
}

void BiquadFilterRT::processStereoSample(double* left, double* right)
{
    filterStereo(*left, *right);
}

void BiquadFilterRT::processSample(double* sample)
{
    filterMono(*sample);
}
