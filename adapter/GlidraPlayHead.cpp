/*
 * Translates the host transport proxy's answers into the framework's position info each time the
 * processor asks, and turns the host's frame-rate codes into framework frame rates; nothing is
 * cached between queries.
 */
#include "adapter/GlidraPlayHead.h"

namespace Glidra::Adapter
{
juce::Optional<juce::AudioPlayHead::FrameRate> GlidraPlayHead::frameRateFor(int32_t hostCode)
{
    switch (hostCode)
    {
    case 1:
        return FrameRate().withBaseRate(24);
    case 2:
        return FrameRate().withBaseRate(25);
    case 3:
        return FrameRate().withBaseRate(30).withPullDown();
    case 4:
        return FrameRate().withBaseRate(30).withPullDown().withDrop();
    case 5:
        return FrameRate().withBaseRate(30);
    case 6:
        return FrameRate().withBaseRate(30).withDrop();
    case 7:
        return FrameRate().withBaseRate(24).withPullDown();
    default:
        // Unknown codes give an empty Optional, so the reported frame rate stays unknown.
        return {};
    }
}

juce::Optional<juce::AudioPlayHead::PositionInfo> GlidraPlayHead::getPosition() const
{
    if (transport == nullptr)
        return {};
    PositionInfo info;

    double tempo = 0.0;
    transport->GetTempo(&tempo);
    info.setBpm(tempo);

    int32_t numerator = 4, denominator = 4;
    transport->GetMeter(&numerator, &denominator);
    info.setTimeSignature(TimeSignature{numerator, denominator});

    AAX_CBoolean playing = 0;
    if (transport->IsPlaying(&playing) != AAX_SUCCESS)
        playing = 0;
    info.setIsPlaying(playing != 0);

    int64_t samplePosition = 0;
    // Short-circuit: while playing, the selection is never asked for; when stopped, a failed
    // selection read falls back to the sample position.
    if (playing != 0 || transport->GetSelectionStart(&samplePosition) != AAX_SUCCESS)
        transport->GetSamplePosition(&samplePosition);
    info.setTimeInSamples(samplePosition);
    // Guards the division: a non-positive rate leaves time in seconds unset.
    if (sampleRate > 0.0)
        info.setTimeInSeconds(static_cast<double>(samplePosition) / sampleRate);

    int64_t ticks = 0;
    if (playing != 0)
        transport->GetTickPositionAtSample(&ticks, samplePosition);
    else
        transport->GetTickPosition(&ticks);
    // Example: 1,920,000 ticks / 960000 = 2.0 quarter notes.
    info.setPpqPosition(static_cast<double>(ticks) / kTicksPerQuarter);

    AAX_CBoolean looping = 0;
    int64_t loopStart = 0, loopEnd = 0;
    transport->GetLoopPosition(&looping, &loopStart, &loopEnd);
    info.setIsLooping(looping != 0);
    // Loop points come in ticks too and are converted the same way.
    info.setLoopPoints(LoopPoints{static_cast<double>(loopStart) / kTicksPerQuarter,
                                  static_cast<double>(loopEnd) / kTicksPerQuarter});

    int32_t frameRateCode = 0, offset = 0;
    // A failed time-code answer leaves the frame rate unset; the offset is read but not used.
    if (transport->GetTimeCode(&frameRateCode, &offset) == AAX_SUCCESS)
        info.setFrameRate(frameRateFor(frameRateCode));
    return info;
}
} // namespace Glidra::Adapter
