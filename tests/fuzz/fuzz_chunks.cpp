// Fuzzes the host's chunk records as the effect-parameters object receives them: the controls-state
// chunk 'elck' (parsed by the chunk data parser, applied to and compared with float parameters) and the
// processor-state chunk 'juce' (the adapter's checks and hand-over; the processor's XML reading has
// fuzz targets of its own). Input: byte 0 picks the chunk identifier and
// how the record's size field relates to the data, the rest is the chunk data.
//
// Invariants besides "no crash, no sanitizer report": SetChunk answers 0 for 'elck' up to the parser's size
// bound and -20026 past it (leaving every parameter as it was), -20026 for 'juce' data that is no readable
// state (-20008 for a negative size) and -20007 for any other; every parameter stays within 0..1; and after
// applying any 'elck' data, the chunk the object writes back compares equal to the current state and reloads
// to the same entries.

#include "adapter/GlidraEffectParameters.h"
#include "aax/AAX_CChunkDataParser.h"
#include "aax/AAX_CEffectParameters.h"
#include "aax/AAX_CParameter.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace
{
/** Nine float parameters named as the product's, plus a master bypass, with no host: changes are stored
    at once. */
class ControlsEffect : public AAX_CEffectParameters
{
public:
    ControlsEffect()
    {
        static const AAX_CLinearTaperDelegate<float, 0> taper(0.0f, 1.0f);
        static const AAX_CNumberDisplayDelegate<float, 3, 0> display;
        const char* ids[] = {"TGPS_000000", "TGPS_000100", "TGPS_000200", "TGPS_000300", "TGPS_000400",
                             "TGPS_000500", "TGPS_000600", "TGPS_000700", "TGPS_000800", "MasterBypassID"};
        for (const char* id : ids)
            mParameterManager.AddParameter(
                new AAX_CParameter<float>(id, AAX_CString(id), 0.5f, taper, display, true));
        ExcludeParameterFromChunk("MasterBypassID");
    }

    /** Every parameter's value, in order. */
    std::vector<float> values()
    {
        std::vector<float> out;
        for (int32_t i = 0; i < mParameterManager.NumParameters(); ++i)
        {
            float value = 0.0f;
            mParameterManager.GetParameter(i)->GetValueAsFloat(&value);
            out.push_back(value);
        }
        return out;
    }
};

std::vector<uint8_t> record(AAX_CTypeID id, const uint8_t* data, size_t size, int32_t sizeField)
{
    std::vector<uint8_t> bytes(kAAX_ChunkHeaderSize + size + 4, 0);
    auto* chunk = reinterpret_cast<AAX_SPlugInChunk*>(bytes.data());
    chunk->fSize = sizeField;
    chunk->fChunkID = id;
    if (size > 0)
        std::memcpy(AAX_ChunkData(chunk), data, size);
    return bytes;
}

void check(bool condition)
{
    if (!condition)
        std::abort();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static ControlsEffect* controls = []
    {
        auto* effect = new ControlsEffect();
        effect->AddRef();
        return effect;
    }();
    static Glidra::Adapter::GlidraEffectParameters* adapter = []
    {
        auto* effect = new Glidra::Adapter::GlidraEffectParameters();
        effect->AddRef();
        return effect;
    }();

    if (size == 0)
        return 0;
    const uint8_t selector = data[0];
    const uint8_t* body = data + 1;
    const size_t bodySize = size - 1;
    // Mostly the true size; sometimes a size field that claims less than there is, or a negative one.
    int32_t sizeField = static_cast<int32_t>(bodySize);
    if ((selector & 0x30) == 0x10)
        sizeField = static_cast<int32_t>(bodySize / 2);
    else if ((selector & 0x30) == 0x20)
        sizeField = -static_cast<int32_t>(bodySize) - 1;

    const AAX_CTypeID id = (selector & 3) == 0   ? AAX_FourCharCode("juce")
                           : (selector & 3) == 3 ? AAX_FourCharCode("abcd")
                                                 : kAAX_ControlsChunkID;
    auto bytes = record(id, body, bodySize, sizeField);
    const auto* chunk = reinterpret_cast<const AAX_SPlugInChunk*>(bytes.data());

    if (id == AAX_FourCharCode("juce"))
    {
        // The XML inside the framework's tagged block is the processor's to parse, and its own fuzz
        // targets (fuzz_state, fuzz_program_state) cover that; here the tag is spoiled so that the chunk
        // path of the adapter is what runs.
        if (bodySize >= 4 && std::memcmp(body, "VC2!", 4) == 0)
            reinterpret_cast<AAX_SPlugInChunk*>(bytes.data())->fData[0] ^= 0x80;
        const AAX_Result result = adapter->SetChunk(id, chunk);
        check(result == (sizeField < 0 ? AAX_ERROR_INCORRECT_CHUNK_SIZE : AAX_ERROR_MALFORMED_CHUNK));
        return 0;
    }

    const auto before = controls->values();
    const AAX_Result result = controls->SetChunk(id, chunk);
    if (id != kAAX_ControlsChunkID)
    {
        check(result == AAX_ERROR_INVALID_CHUNK_ID);
        return 0;
    }
    if (sizeField > AAX_CChunkDataParser::kMaxChunkDataSize)
    {
        check(result == AAX_ERROR_MALFORMED_CHUNK && controls->values() == before);
        return 0;
    }
    check(result == AAX_SUCCESS);
    AAX_CBoolean equal = 0;
    check(controls->CompareActiveChunk(chunk, &equal) == AAX_SUCCESS);

    // What the object writes now must describe its state exactly.
    uint32_t written = 0;
    check(controls->GetChunkSize(kAAX_ControlsChunkID, &written) == AAX_SUCCESS);
    std::vector<uint8_t> out(kAAX_ChunkHeaderSize + written + 4, 0);
    auto* outChunk = reinterpret_cast<AAX_SPlugInChunk*>(out.data());
    outChunk->fChunkID = kAAX_ControlsChunkID;
    check(controls->GetChunk(kAAX_ControlsChunkID, outChunk) == AAX_SUCCESS);
    check(outChunk->fSize == static_cast<int32_t>(written));
    check(controls->CompareActiveChunk(outChunk, &equal) == AAX_SUCCESS && equal == 1);

    AAX_CChunkDataParser first, second;
    first.LoadChunk(outChunk);
    check(first.GetEntries().size() == 9);
    for (const auto& entry : first.GetEntries())
    {
        double value = 0.0;
        std::memcpy(&value, &entry.mNumber, sizeof value);
        check(entry.mType == AAX_CChunkDataParser::eDouble && value >= 0.0 && value <= 1.0);
    }
    std::vector<uint8_t> again(kAAX_ChunkHeaderSize + static_cast<size_t>(first.GetChunkDataSize()) + 4, 0);
    check(first.GetChunkData(reinterpret_cast<AAX_SPlugInChunk*>(again.data())) == AAX_SUCCESS);
    second.LoadChunk(reinterpret_cast<AAX_SPlugInChunk*>(again.data()));
    check(second.GetEntries().size() == first.GetEntries().size());
    return 0;
}
