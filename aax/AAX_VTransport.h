#pragma once

/** The instance's view of the host transport: tempo, meter, play state and positions.

    Made over the instance's (or GUI's) host object; asks it for the three transport versions once and
    forwards each operation to a fixed host slot (AAX_ERROR_NULL_OBJECT without version 1,
    AAX_ERROR_UNIMPLEMENTED without a later one). Tick positions count 1/960000 of a quarter note.
*/

#include "aax/AAX_Errors.h"
#include "aax/AAX_HostInterfaces.h"

/** The plug-in side of the transport. */
class AAX_ITransport
{
public:
    virtual ~AAX_ITransport() = default;
    virtual AAX_Result GetTempo(double* outBpm) const = 0;
    virtual AAX_Result GetMeter(int32_t* outNumerator, int32_t* outDenominator) const = 0;
    virtual AAX_Result IsPlaying(AAX_CBoolean* outPlaying) const = 0;
    virtual AAX_Result GetTickPosition(int64_t* outTicks) const = 0;
    virtual AAX_Result GetLoopPosition(AAX_CBoolean* outLooping, int64_t* outStartTick,
                                       int64_t* outEndTick) const = 0;
    virtual AAX_Result GetSamplePosition(int64_t* outSample) const = 0;
    virtual AAX_Result GetTickPositionAtSample(int64_t* outTicks, int64_t samplePosition) const = 0;
    virtual AAX_Result GetCustomTickPosition(int64_t* outTicks, int64_t samplePosition) const = 0;
    virtual AAX_Result GetBarBeatPosition(int32_t* bars, int32_t* beats, int64_t* displayTicks,
                                          int64_t samplePosition) const = 0;
    virtual AAX_Result GetTicksPerQuarter(uint32_t* ticks) const = 0;
    virtual AAX_Result GetSelectionStart(int64_t* outSample) const = 0;
    virtual AAX_Result GetTimeCode(int32_t* outFrameRateCode, int32_t* outOffset) const = 0;
    virtual AAX_Result GetCurrentTicksPerBeat(uint32_t* ticks) const = 0;
    virtual AAX_Result GetSelectionEnd(int64_t* outSample) const = 0;
    virtual AAX_Result IsMetronomeEnabled(int32_t* enabled) const = 0;
};

class AAX_VTransport : public AAX_ITransport
{
public:
    /** Queries the host object; a null object gives a transport that holds nothing. */
    explicit AAX_VTransport(IACFUnknown* hostObject);
    ~AAX_VTransport() override;

    AAX_VTransport(const AAX_VTransport&) = delete;
    AAX_VTransport& operator=(const AAX_VTransport&) = delete;

    AAX_Result GetTempo(double* outBpm) const override;
    AAX_Result GetMeter(int32_t* outNumerator, int32_t* outDenominator) const override;
    AAX_Result IsPlaying(AAX_CBoolean* outPlaying) const override;
    AAX_Result GetTickPosition(int64_t* outTicks) const override;
    AAX_Result GetLoopPosition(AAX_CBoolean* outLooping, int64_t* outStartTick,
                               int64_t* outEndTick) const override;
    AAX_Result GetSamplePosition(int64_t* outSample) const override;
    AAX_Result GetTickPositionAtSample(int64_t* outTicks, int64_t samplePosition) const override;
    AAX_Result GetCustomTickPosition(int64_t* outTicks, int64_t samplePosition) const override;
    AAX_Result GetBarBeatPosition(int32_t* bars, int32_t* beats, int64_t* displayTicks,
                                  int64_t samplePosition) const override;
    AAX_Result GetTicksPerQuarter(uint32_t* ticks) const override;
    AAX_Result GetSelectionStart(int64_t* outSample) const override;
    AAX_Result GetTimeCode(int32_t* outFrameRateCode, int32_t* outOffset) const override;
    AAX_Result GetCurrentTicksPerBeat(uint32_t* ticks) const override;
    AAX_Result GetSelectionEnd(int64_t* outSample) const override;
    AAX_Result IsMetronomeEnabled(int32_t* enabled) const override;

private:
    AAX_IACFTransport* mITransport = nullptr;
    AAX_IACFTransport_V2* mITransportV2 = nullptr;
    AAX_IACFTransport_V3* mITransportV3 = nullptr;
};
