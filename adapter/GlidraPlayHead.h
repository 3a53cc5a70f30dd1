#pragma once

/** The processor's play head: the host transport as the framework's AudioPlayHead reports it.

    Each query asks the transport proxy in a fixed order: tempo (0 when the host does not say), meter
    (4/4 when it does not say), play state (a failing answer counts as stopped), the selection start
    when stopped and the sample position when playing or when the selection is not available, the tick
    position (at that sample while playing), the loop and the time code. Ticks count 1/960000 of a
    quarter note. Called from whichever thread the processor asks on (normally its audio thread).
*/

#include "aax/AAX_VTransport.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace Glidra::Adapter
{
class GlidraPlayHead : public juce::AudioPlayHead
{
public:
    /** Host ticks per quarter note. */
    static constexpr double kTicksPerQuarter = 960000.0;

    /** `transport` may be null (no position then); `sampleRate` converts samples to seconds. */
    GlidraPlayHead(const AAX_ITransport* transport, double sampleRate)
        : transport(transport), sampleRate(sampleRate)
    {
    }

    juce::Optional<PositionInfo> getPosition() const override;

    /** The framework's frame rate for a host frame-rate code (1 24, 2 25, 3 29.97, 4 29.97 drop, 5 30,
        6 30 drop, 7 23.976; anything else unknown). */
    static juce::Optional<FrameRate> frameRateFor(int32_t hostCode);

private:
    const AAX_ITransport* transport;
    double sampleRate;
};
} // namespace Glidra::Adapter
