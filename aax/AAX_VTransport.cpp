/*
 * Implements the transport proxy. The constructor asks the host object for three transport
 * versions, and each getter is forwarded to the version that carries it. The three macros differ
 * only in the field they test and the code they answer when it is null. Output pointers are passed
 * straight to the host, so the proxy neither checks nor fills them itself when a version is
 * missing.
 */
#include "aax/AAX_VTransport.h"

#include "aax/AAX_ProxyHelpers.h"

AAX_VTransport::AAX_VTransport(IACFUnknown* hostObject)
{
    // All three versions are asked of the same host object independently, so a host may answer a
    // later version without an earlier one and the later getters still work.
    AAX::Proxy::Query(hostObject, AAX::IDs::IID_Transport_V1, mITransport);
    AAX::Proxy::Query(hostObject, AAX::IDs::IID_Transport_V2, mITransportV2);
    AAX::Proxy::Query(hostObject, AAX::IDs::IID_Transport_V3, mITransportV3);
}

AAX_VTransport::~AAX_VTransport()
{
    // References are given back newest version first, the reverse of the constructor's order.
    AAX::Proxy::ReleaseAndClear(mITransportV3);
    AAX::Proxy::ReleaseAndClear(mITransportV2);
    AAX::Proxy::ReleaseAndClear(mITransport);
}

// Each macro expands to a complete return statement, so each method body is a single macro use,
// and the host call is made only when the tested field is non-null.
#define GLIDRA_V1(call) return mITransport != nullptr ? mITransport->call : AAX_ERROR_NULL_OBJECT
#define GLIDRA_V2(call) return mITransportV2 != nullptr ? mITransportV2->call : AAX_ERROR_UNIMPLEMENTED
#define GLIDRA_V3(call) return mITransportV3 != nullptr ? mITransportV3->call : AAX_ERROR_UNIMPLEMENTED

AAX_Result AAX_VTransport::GetTempo(double* outBpm) const
{
    GLIDRA_V1(GetTempo(outBpm));
}
AAX_Result AAX_VTransport::GetMeter(int32_t* n, int32_t* d) const
{
    GLIDRA_V1(GetMeter(n, d));
}
AAX_Result AAX_VTransport::IsPlaying(AAX_CBoolean* outPlaying) const
{
    GLIDRA_V1(IsPlaying(outPlaying));
}
AAX_Result AAX_VTransport::GetTickPosition(int64_t* outTicks) const
{
    GLIDRA_V1(GetTickPosition(outTicks));
}
AAX_Result AAX_VTransport::GetLoopPosition(AAX_CBoolean* looping, int64_t* start, int64_t* end) const
{
    GLIDRA_V1(GetLoopPosition(looping, start, end));
}
AAX_Result AAX_VTransport::GetSamplePosition(int64_t* outSample) const
{
    GLIDRA_V1(GetSamplePosition(outSample));
}
AAX_Result AAX_VTransport::GetTickPositionAtSample(int64_t* outTicks, int64_t samplePosition) const
{
    GLIDRA_V1(GetTickPositionAtSample(outTicks, samplePosition));
}
AAX_Result AAX_VTransport::GetCustomTickPosition(int64_t* outTicks, int64_t samplePosition) const
{
    GLIDRA_V1(GetCustomTickPosition(outTicks, samplePosition));
}
AAX_Result AAX_VTransport::GetBarBeatPosition(int32_t* bars, int32_t* beats, int64_t* displayTicks,
                                              int64_t samplePosition) const
{
    GLIDRA_V1(GetBarBeatPosition(bars, beats, displayTicks, samplePosition));
}
AAX_Result AAX_VTransport::GetTicksPerQuarter(uint32_t* ticks) const
{
    GLIDRA_V1(GetTicksPerQuarter(ticks));
}
AAX_Result AAX_VTransport::GetSelectionStart(int64_t* outSample) const
{
    // From here on, the getters need version 2, so on a host with only version 1 they answer
    // AAX_ERROR_UNIMPLEMENTED while the ones above still work.
    GLIDRA_V2(GetSelectionStart(outSample));
}
AAX_Result AAX_VTransport::GetTimeCode(int32_t* rate, int32_t* offset) const
{
    GLIDRA_V2(GetTimeCode(rate, offset));
}
AAX_Result AAX_VTransport::GetCurrentTicksPerBeat(uint32_t* ticks) const
{
    GLIDRA_V2(GetCurrentTicksPerBeat(ticks));
}
AAX_Result AAX_VTransport::GetSelectionEnd(int64_t* outSample) const
{
    GLIDRA_V2(GetSelectionEnd(outSample));
}
AAX_Result AAX_VTransport::IsMetronomeEnabled(int32_t* enabled) const
{
    // The metronome query is the only call that needs version 3.
    GLIDRA_V3(IsMetronomeEnabled(enabled));
}

#undef GLIDRA_V1
#undef GLIDRA_V2
#undef GLIDRA_V3
