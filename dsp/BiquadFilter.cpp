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

void BiquadFilter::coefficientsFor(int type, double hz, double q, double gainDb, double rate,
                                   double (&out)[5]) noexcept
{
    // Audio EQ Cookbook, double precision throughout. The frequency is used as it stands; owners keep it
    // below half the sample rate.
    const double A = std::pow(10.0, gainDb / 40.0);
    const double w0 = twoPi * hz / rate;
    const double cosW0 = std::cos(w0);
    const double sinW0 = std::sin(w0);
    const double alpha = sinW0 / (2.0 * q);
    const double twoSqrtAAlpha = std::sqrt(A) * sinW0 / q;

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
        out[0] = 1.0;
        out[1] = out[2] = out[3] = out[4] = 0.0;
        return;
    }

    out[0] = nb0 / na0;
    out[1] = nb1 / na0;
    out[2] = nb2 / na0;
    out[3] = na1 / na0;
    out[4] = na2 / na0;
}

void BiquadFilter::computeCoefficients()
{
    double c[5];
    coefficientsFor(type, (double)frequency, (double)q, (double)gainDb, (double)sampleRate, c);
    b0 = c[0];
    b1 = c[1];
    b2 = c[2];
    a1 = c[3];
    a2 = c[4];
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
    currentSettingsKnown = false; // pass-through stands for no settings of a type
    glideFollowsSettings = false;
    glideIsStill = false;
    glideStarted = false;
    segmentStart = 0;
    segmentEnd = rampLength;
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
    // Where the filtering coefficients stand, in settings, before the target is replaced.
    if (glideStarted)
    {
        if (rampCounter >= rampLength || glideIsStill)
        {
            currentSettings = glideTo; // the coefficients are exactly the ones computed from these
            currentSettingsKnown = true;
        }
        else if (glideFollowsSettings)
            currentSettings = settingsAt((double)rampCounter * inverseRampLength);
        else
            currentSettingsKnown = false; // between two coefficient sets no settings give these coefficients
        glideStarted = false;
    }

    // A glide in progress stops where it stands; the new target waits for startRamp.
    rampCounter = rampLength;
    targetPending = false;
    computeCoefficients();
    targetSettings = {type, (double)frequency, (double)q, (double)gainDb};
    targetPending = true;

    if (firstUpdatePending)
    {
        setCurrentToTarget();
        currentSettings = targetSettings;
        currentSettingsKnown = true;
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
    glideFrom = currentSettings;
    glideTo = targetSettings;
    glideStarted = true;
    const double target[5] = {b0, b1, b2, a1, a2};
    bool atTarget = true;
    for (int i = 0; i < 5; ++i)
        atTarget = atTarget && currentCoefficients[i] == target[i];

    // Standing on the target already (the glide that follows a jump, or a target set back to where a
    // finished glide ended) needs no computation: zero increments keep the coefficients exactly as they are.
    glideIsStill = atTarget;
    glideFollowsSettings = !atTarget && currentSettingsKnown && canGlideBetween(glideFrom, glideTo);
    if (glideFollowsSettings)
    {
        segmentStart = segmentEnd = 0; // the first glide step begins a segment
    }
    else
    {
        segmentStart = 0;
        segmentEnd = rampLength;
        for (int i = 0; i < 5; ++i)
        {
            startCoefficients[i] = currentCoefficients[i];
            coefficientIncrements[i] = (target[i] - currentCoefficients[i]) * inverseRampLength;
        }
    }
    targetPending = false;
}

bool BiquadFilterRT::canGlideBetween(const Settings& from, const Settings& to) noexcept
{
    // The logarithmic path needs two positive frequencies; Q divides. The gain enters only as a factor.
    auto usable = [](const Settings& s) {
        return std::isfinite(s.hz) && s.hz > 0.0 && std::isfinite(s.q) && s.q > 0.0 &&
               std::isfinite(s.gainDb);
    };
    return from.type == to.type && usable(from) && usable(to);
}

BiquadFilterRT::Settings BiquadFilterRT::settingsAt(double t) const noexcept
{
    Settings s = glideTo;
    s.hz = glideFrom.hz * std::pow(glideTo.hz / glideFrom.hz, t);
    s.q = glideFrom.q + t * (glideTo.q - glideFrom.q);
    s.gainDb = glideFrom.gainDb + t * (glideTo.gainDb - glideFrom.gainDb);
    return s;
}

void BiquadFilterRT::beginSegment() noexcept
{
    // Runs at the first glide step of each segment (rampCounter = segmentStart + 1), before the step's
    // coefficients are formed, so the segment starts exactly where the last one ended.
    if (!glideFollowsSettings)
    {
        // A straight-line glide is one segment; only a ramp length grown during it ends up here.
        segmentEnd = rampLength;
        return;
    }
    segmentStart = rampCounter - 1;
    segmentEnd = segmentStart + glideSegmentLength;
    if (segmentEnd > rampLength)
        segmentEnd = rampLength;

    double end[5];
    if (segmentEnd >= rampLength)
    {
        getCoefficients(end);
    }
    else
    {
        const Settings s = settingsAt((double)segmentEnd * inverseRampLength);
        coefficientsFor(s.type, s.hz, s.q, s.gainDb, (double)sampleRate, end);
    }
    const double inverseSegmentLength = 1.0 / (double)(segmentEnd - segmentStart);
    for (int i = 0; i < 5; ++i)
    {
        startCoefficients[i] = currentCoefficients[i];
        coefficientIncrements[i] = (end[i] - currentCoefficients[i]) * inverseSegmentLength;
    }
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
