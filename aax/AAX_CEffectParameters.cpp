/*
 * Answers the host's effect-parameters interface from a parameter manager. Queries find a
 * parameter by ID and forward to it, and host-driven updates also mark that ID dirty in the packet
 * dispatcher, which sends coefficients on GenerateCoefficients. The single controls chunk is built
 * from the parameters into mChunkParser under mChunkLock. Size queries keep snapshots in
 * mControlsChunkSnapshots for gets to write, while sets read the record into their own parser and
 * send the resulting parameter changes to the host through mHostCalls with no lock held.
 * Initialize must succeed before the other calls, and Uninitialize drops every host proxy.
 */
#include "aax/AAX_CEffectParameters.h"

#include "aax/AAX_VHostServices.h"
#include "aax/AAX_VPageTable.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace
{
constexpr const char* kAssertFile = "C:\\SDKs\\AAX241s\\Libs\\AAXLibrary\\source\\AAX_CEffectParameters.cpp";
constexpr int32_t kChunkedCountLine = 128;
constexpr int32_t kBuildChunkLine = 815;
constexpr int32_t kCompareChunkLine = 667;
/** Longest text the name-of-length search looks at. */
constexpr size_t kMaxNameSearchLength = 255;

/** A relative change: the value moved by delta, held within 0..1 (the upper bound applied first). */
double movedWithinUnit(double value, double delta)
{
    // Example: value 0.9 with delta 0.3 gives min(1, 1.2) = 1, and value 0.1 with delta -0.5 gives
    // max(0, -0.4) = 0.
    return std::max(0.0, std::min(1.0, value + delta));
}

/** How a parameter's value is stored in the controls-state chunk: the first GetValueAs... that answers. */
enum class ValueKind
{
    floatValue,
    int32Value,
    boolValue,
    doubleValue,
    stringValue,
    none,
};

// A parameter that answers several reads is classified by the first. The order matches
// BuildChunkData, so SetChunk and CompareActiveChunk look for the entry type it was written with.
ValueKind kindOf(const AAX_IParameter& parameter)
{
    float f = 0.0f;
    int32_t i = 0;
    bool b = false;
    double d = 0.0;
    AAX_CString s;
    if (parameter.GetValueAsFloat(&f))
        return ValueKind::floatValue;
    if (parameter.GetValueAsInt32(&i))
        return ValueKind::int32Value;
    if (parameter.GetValueAsBool(&b))
        return ValueKind::boolValue;
    if (parameter.GetValueAsDouble(&d))
        return ValueKind::doubleValue;
    if (parameter.GetValueAsString(&s))
        return ValueKind::stringValue;
    return ValueKind::none;
}
} // namespace

AAX_CEffectParameters::~AAX_CEffectParameters()
{
    // Parameters unregister from the automation delegate as they go, so they go first. A host that
    // releases the object without Uninitialize would otherwise leave the proxies behind.
    mHostCalls.Clear();
    mParameterManager.RemoveAllParameters();
    // The dispatcher is pointed at nothing before the controller proxy it held is freed.
    mPacketDispatcher.Initialize(nullptr, nullptr);
    mAutomationDelegate.reset();
    mTransport.reset();
    mController.reset();
}

acfResult AAX_CEffectParameters::InternalQueryInterface(const acfIID& iid, void** out)
{
    using namespace AAX::IDs;
    // All four interface versions are answered by the same object with one added reference. A null
    // out goes to the base.
    if (out != nullptr && (iid == IID_EffectParameters_V1 || iid == IID_EffectParameters_V2 ||
                           iid == IID_EffectParameters_V3 || iid == IID_EffectParameters_V4))
    {
        auto* self = static_cast<AAX_IACFEffectParameters*>(this);
        *out = self;
        self->AddRef();
        return ACF::kOK;
    }
    return CACFUnknown::InternalQueryInterface(iid, out);
}

acfResult AAX_CEffectParameters::Initialize(IACFUnknown* hostObject)
{
    // The parameters, the dispatcher and the derived class point at the proxies of the first Initialize;
    // replacing them would leave all of those pointing at freed ones. Uninitialize comes first.
    if (mController != nullptr)
        return AAX::kErrorAlreadyInitialized;
    try
    {
        mController = std::make_unique<AAX_VController>(hostObject);
    }
    catch (AAX_Result error)
    {
        // The controller refuses a host whose object-creation query fails outright; that code goes back
        // to the host instead of an exception crossing the interface.
        return error;
    }
    mAutomationDelegate = std::make_unique<AAX_VAutomationDelegate>(hostObject);
    mTransport = std::make_unique<AAX_VTransport>(hostObject);

    // The manager and dispatcher hold the new proxies before EffectInit runs. If EffectInit fails,
    // the proxies stay, and a second Initialize is refused until Uninitialize.
    mParameterManager.Initialize(mAutomationDelegate.get());
    mPacketDispatcher.Initialize(mController.get(), this);

    if (const AAX_Result result = EffectInit(); result != AAX_SUCCESS)
        return result;

    AAX_CString bypassId;
    // Without a master bypass parameter the ID is empty. Otherwise the bypass is excluded, so it
    // is never saved, restored or compared through the chunk.
    GetMasterBypassParameter(&bypassId);
    ExcludeParameterFromChunk(bypassId.Get());

    int32_t count = 0;
    GetNumberOfParameters(&count);
    if (count > 0)
    {
        // Example: 10 parameters with one filtered ID give 9. The count is left as it was when
        // there are no parameters.
        mNumChunkedParameters = count - static_cast<int32_t>(mFilteredParameterIDs.size());
        if (mNumChunkedParameters < 0)
            AAX_VHostServices::HandleAssertFailure(kAssertFile, kChunkedCountLine,
                                                   "mNumChunkedParameters >= 0", 1);
    }
    return AAX_SUCCESS;
}

acfResult AAX_CEffectParameters::Uninitialize()
{
    // Queued host calls capture this object and find parameters by ID, so they are dropped before
    // the parameters go.
    mHostCalls.Clear();
    mParameterManager.RemoveAllParameters();
    // The proxies go now; nothing may keep pointing at them.
    mParameterManager.Initialize(nullptr);
    // The dispatcher keeps this object but loses the controller before the controller proxy is
    // freed.
    mPacketDispatcher.Initialize(nullptr, this);
    mController.reset();
    mAutomationDelegate.reset();
    mTransport.reset();
    return AAX_SUCCESS;
}

acfResult AAX_CEffectParameters::NotificationReceived(uint32_t type, const void* data, uint32_t size)
{
    if (type == kAAX_NotificationPreviewState)
    {
        if (AAX_IParameter* preview = mParameterManager.GetParameterByID(kAAX_PreviewID))
        {
            // Only the first 4 bytes are read, in native order. Null or shorter data reads as 0,
            // which turns preview off. Other notification types are ignored.
            uint32_t word = 0;
            if (data != nullptr && size >= sizeof word)
                std::memcpy(&word, data, sizeof word);
            preview->SetValueWithBool(word != 0);
        }
    }
    return AAX_SUCCESS;
}

acfResult AAX_CEffectParameters::GetNumberOfParameters(int32_t* count)
{
    if (count == nullptr)
        return AAX_ERROR_NULL_ARGUMENT;
    *count = mParameterManager.NumParameters();
    return AAX_SUCCESS;
}

acfResult AAX_CEffectParameters::GetMasterBypassParameter(AAX_IString* identifier)
{
    if (identifier == nullptr)
        return AAX_ERROR_NULL_ARGUMENT;
    // The master bypass ID is reported only when such a parameter exists; otherwise the string is
    // set empty.
    identifier->Set(mParameterManager.GetParameterByID(kAAX_MasterBypassID) != nullptr ? kAAX_MasterBypassID
                                                                                       : "");
    return AAX_SUCCESS;
}

acfResult AAX_CEffectParameters::GetParameterIsAutomatable(AAX_CParamIDPtr id, AAX_CBoolean* automatable)
{
    if (automatable == nullptr)
        return AAX_ERROR_NULL_ARGUMENT;
    *automatable = 0;
    const AAX_IParameter* parameter = mParameterManager.GetParameterByID(id);
    if (parameter == nullptr)
        return AAX_ERROR_INVALID_PARAMETER_ID;
    *automatable = parameter->Automatable() ? 1 : 0;
    return AAX_SUCCESS;
}

acfResult AAX_CEffectParameters::GetParameterNumberOfSteps(AAX_CParamIDPtr id, int32_t* steps)
{
    // The ID is checked before the pointer, so an unknown ID reports an invalid ID even when steps
    // is null.
    const AAX_IParameter* parameter = mParameterManager.GetParameterByID(id);
    if (parameter == nullptr)
        return AAX_ERROR_INVALID_PARAMETER_ID;
    if (steps == nullptr)
        return AAX_ERROR_NULL_ARGUMENT;
    const uint32_t count = parameter->GetNumberOfSteps();
    // Counts of 2^31 or more do not fit int32_t; they report an overflow and leave steps
    // unwritten.
    if (count >= 0x80000000u)
        return AAX_ERROR_SIGNED_INT_OVERFLOW;
    *steps = static_cast<int32_t>(count);
    return AAX_SUCCESS;
}

acfResult AAX_CEffectParameters::GetParameterName(AAX_CParamIDPtr id, AAX_IString* name)
{
    if (name == nullptr)
        return AAX_ERROR_NULL_ARGUMENT;
    const AAX_IParameter* parameter = mParameterManager.GetParameterByID(id);
    // An unknown ID gives an empty name and still succeeds.
    name->Set(parameter != nullptr ? parameter->Name().Get() : "");
    return AAX_SUCCESS;
}

acfResult AAX_CEffectParameters::GetParameterNameOfLength(AAX_CParamIDPtr id, AAX_IString* name,
                                                          int32_t length)
{
    // A null target reports a string conversion error, not a null argument.
    if (name == nullptr)
        return AAX_ERROR_INVALID_STRING_CONVERSION;
    const AAX_IParameter* parameter = mParameterManager.GetParameterByID(id);
    if (parameter == nullptr)
    {
        name->Set("");
        return AAX_SUCCESS;
    }

    const std::string text = parameter->ShortenedName(length).StdString();
    const std::string copy = text.substr(0, kMaxNameSearchLength);

    // Split at line feeds; the longest non-empty piece that fits wins (the first on equal lengths).
    std::vector<std::string> pieces;
    size_t start = 0;
    // start can equal the size after a trailing line feed, which gives an empty last piece that
    // the loop below skips. An empty text gives no pieces at all.
    while (start <= copy.size() && !copy.empty())
    {
        const size_t feed = copy.find('\n', start);
        const size_t end = feed == std::string::npos ? copy.size() : feed;
        pieces.push_back(copy.substr(start, end - start));
        if (feed == std::string::npos)
            break;
        start = feed + 1;
    }

    const std::string* best = nullptr;
    for (const auto& piece : pieces)
    {
        // Example: "Gain\nGn" with length 3 keeps "Gn", and with length 5 "Gain" wins as the
        // longer fitting piece. A negative length admits no piece.
        if (piece.empty() || length < 0 || piece.size() > static_cast<size_t>(length))
            continue;
        if (best == nullptr || piece.size() > best->size())
            best = &piece;
    }

    if (best != nullptr)
        name->Set(best->c_str());
    else if (!pieces.empty())
        name->Set(length <= 0 ? "" : text.substr(0, static_cast<size_t>(length)).c_str());
    return AAX_SUCCESS;
}

// Uses the enclosing function's `id` argument and returns AAX_ERROR_INVALID_PARAMETER_ID from that
// function when no parameter has it, so the ID is checked before any other argument.
#define GLIDRA_FIND_PARAMETER(name)                                                                          \
    AAX_IParameter* name = mParameterManager.GetParameterByID(id);                                           \
    if (name == nullptr)                                                                                     \
    return AAX_ERROR_INVALID_PARAMETER_ID

acfResult AAX_CEffectParameters::GetParameterDefaultNormalizedValue(AAX_CParamIDPtr id, double* value)
{
    GLIDRA_FIND_PARAMETER(parameter);
    if (value == nullptr)
        return AAX_ERROR_NULL_ARGUMENT;
    *value = parameter->GetNormalizedDefaultValue();
    return AAX_SUCCESS;
}

acfResult AAX_CEffectParameters::SetParameterDefaultNormalizedValue(AAX_CParamIDPtr id, double value)
{
    GLIDRA_FIND_PARAMETER(parameter);
    // NaN and infinite values are refused before they reach the parameter.
    if (!std::isfinite(value))
        return AAX_ERROR_INVALID_ARGUMENT;
    parameter->SetNormalizedDefaultValue(value);
    return AAX_SUCCESS;
}

acfResult AAX_CEffectParameters::GetParameterType(AAX_CParamIDPtr id, int32_t* type)
{
    GLIDRA_FIND_PARAMETER(parameter);
    if (type == nullptr)
        return AAX_ERROR_NULL_ARGUMENT;
    *type = parameter->GetType();
    return AAX_SUCCESS;
}

acfResult AAX_CEffectParameters::GetParameterOrientation(AAX_CParamIDPtr id, int32_t* orientation)
{
    GLIDRA_FIND_PARAMETER(parameter);
    if (orientation == nullptr)
        return AAX_ERROR_NULL_ARGUMENT;
    *orientation = parameter->GetOrientation();
    return AAX_SUCCESS;
}

acfResult AAX_CEffectParameters::GetParameter(AAX_CParamIDPtr id, AAX_IParameter** parameter)
{
    if (parameter == nullptr)
        return AAX_ERROR_NULL_ARGUMENT;
    *parameter = mParameterManager.GetParameterByID(id);
    // The out pointer is written even on failure, so an unknown ID leaves it null.
    return *parameter != nullptr ? AAX_SUCCESS : AAX_ERROR_INVALID_PARAMETER_ID;
}

acfResult AAX_CEffectParameters::GetParameterIndex(AAX_CParamIDPtr id, int32_t* index)
{
    if (index == nullptr)
        return AAX_ERROR_NULL_ARGUMENT;
    *index = -1;
    if (id == nullptr)
        return AAX_ERROR_INVALID_PARAMETER_ID;
    // The scan is linear with exact string comparison, and the first parameter with the ID gives
    // the index.
    for (int32_t i = 0; i < mParameterManager.NumParameters(); ++i)
    {
        const AAX_IParameter* parameter = mParameterManager.GetParameter(i);
        if (parameter != nullptr && std::strcmp(parameter->Identifier(), id) == 0)
        {
            *index = i;
            return AAX_SUCCESS;
        }
    }
    return AAX_ERROR_INVALID_PARAMETER_ID;
}

acfResult AAX_CEffectParameters::GetParameterIDFromIndex(int32_t index, AAX_IString* id)
{
    if (id == nullptr)
        return AAX_ERROR_NULL_ARGUMENT;
    const AAX_IParameter* parameter = mParameterManager.GetParameter(index);
    if (parameter == nullptr)
    {
        // An unknown index sets the ID empty and also reports the error.
        id->Set("");
        return AAX_ERROR_INVALID_PARAMETER_ID;
    }
    id->Set(parameter->Identifier());
    return AAX_SUCCESS;
}

acfResult AAX_CEffectParameters::GetParameterValueInfo(AAX_CParamIDPtr, int32_t, int32_t* value)
{
    // Unimplemented, but a given output is still cleared to 0.
    if (value != nullptr)
        *value = 0;
    return AAX_ERROR_UNIMPLEMENTED;
}

acfResult AAX_CEffectParameters::GetParameterValueFromString(AAX_CParamIDPtr id, double* value,
                                                             const AAX_IString& text)
{
    GLIDRA_FIND_PARAMETER(parameter);
    const AAX_CString copy(text);
    double normalized = 0.0;
    // The conversion is tried before the output pointer is checked, so a failed conversion reports
    // a conversion error even when value is null.
    if (!parameter->GetNormalizedValueFromString(copy, &normalized))
        return AAX_ERROR_INVALID_STRING_CONVERSION;
    if (value == nullptr)
        return AAX_ERROR_NULL_ARGUMENT;
    *value = normalized;
    return AAX_SUCCESS;
}

acfResult AAX_CEffectParameters::GetParameterStringFromValue(AAX_CParamIDPtr id, double value,
                                                             AAX_IString* text, int32_t maxLength)
{
    GLIDRA_FIND_PARAMETER(parameter);
    if (text == nullptr)
        return AAX_ERROR_NULL_ARGUMENT;
    AAX_CString result;
    // text is written only when the conversion succeeds.
    if (!parameter->GetStringFromNormalizedValue(value, maxLength, result))
        return AAX_ERROR_INVALID_STRING_CONVERSION;
    *text = result;
    return AAX_SUCCESS;
}

acfResult AAX_CEffectParameters::GetParameterValueString(AAX_CParamIDPtr id, AAX_IString* text,
                                                         int32_t maxLength)
{
    GLIDRA_FIND_PARAMETER(parameter);
    if (text == nullptr)
        return AAX_ERROR_NULL_ARGUMENT;
    AAX_CString result;
    // The result of GetValueString is not checked; text gets whatever result holds afterwards.
    parameter->GetValueString(maxLength, &result);
    *text = result;
    return AAX_SUCCESS;
}

acfResult AAX_CEffectParameters::GetParameterNormalizedValue(AAX_CParamIDPtr id, double* value)
{
    GLIDRA_FIND_PARAMETER(parameter);
    if (value == nullptr)
        return AAX_ERROR_NULL_ARGUMENT;
    *value = parameter->GetNormalizedValue();
    return AAX_SUCCESS;
}

acfResult AAX_CEffectParameters::SetParameterNormalizedValue(AAX_CParamIDPtr id, double value)
{
    GLIDRA_FIND_PARAMETER(parameter);
    if (!std::isfinite(value))
        return AAX_ERROR_INVALID_ARGUMENT;
    parameter->SetNormalizedValue(value);
    return AAX_SUCCESS;
}

acfResult AAX_CEffectParameters::SetParameterNormalizedRelative(AAX_CParamIDPtr id, double delta)
{
    double value = 0.0;
    // The current value is read first, so an unknown ID is reported before a bad delta. Example:
    // 0.7 with delta 0.5 is set to 1.0.
    if (const acfResult result = GetParameterNormalizedValue(id, &value); result != AAX_SUCCESS)
        return result;
    // A NaN delta would come out of the bounds as 1.0.
    if (!std::isfinite(delta))
        return AAX_ERROR_INVALID_ARGUMENT;
    return SetParameterNormalizedValue(id, movedWithinUnit(value, delta));
}

acfResult AAX_CEffectParameters::TouchParameter(AAX_CParamIDPtr id)
{
    GLIDRA_FIND_PARAMETER(parameter);
    parameter->Touch();
    return AAX_SUCCESS;
}

acfResult AAX_CEffectParameters::ReleaseParameter(AAX_CParamIDPtr id)
{
    GLIDRA_FIND_PARAMETER(parameter);
    parameter->Release();
    return AAX_SUCCESS;
}

// The touch update is accepted and ignored.
acfResult AAX_CEffectParameters::UpdateParameterTouch(AAX_CParamIDPtr, AAX_CBoolean)
{
    return AAX_SUCCESS;
}

acfResult AAX_CEffectParameters::UpdateParameterNormalizedValue(AAX_CParamIDPtr id, double value, int32_t)
{
    GLIDRA_FIND_PARAMETER(parameter);
    // The taper passes a NaN through, and the parameter would hold it, show it as text and send it on in
    // its packets: a value that is no number, or infinite, is refused and nothing changes.
    if (!std::isfinite(value))
        return AAX_ERROR_INVALID_ARGUMENT;
    const double previous = parameter->GetNormalizedValue();
    // The parameter is updated and marked dirty before the result is known, so a SetDirty failure
    // is reported with the new value already in place.
    parameter->UpdateNormalizedValue(value);
    const AAX_Result result = mPacketDispatcher.SetDirty(id);
    // The change counter compares the previous value with the requested one: 0.5 to 0.6 adds 1,
    // while 0.5 to 0.5 adds nothing. A NaN previous value always counts.
    if (previous != value || std::isnan(previous) || std::isnan(value))
        mNumPlugInChanges.fetch_add(1, std::memory_order_relaxed);
    return result;
}

#undef GLIDRA_FIND_PARAMETER

acfResult AAX_CEffectParameters::UpdateParameterNormalizedRelative(AAX_CParamIDPtr id, double delta)
{
    double value = 0.0;
    if (const acfResult result = GetParameterNormalizedValue(id, &value); result != AAX_SUCCESS)
        return result;
    if (!std::isfinite(delta))
        return AAX_ERROR_INVALID_ARGUMENT;
    // The relative form passes 0 as the update's third argument.
    return UpdateParameterNormalizedValue(id, movedWithinUnit(value, delta), 0);
}

acfResult AAX_CEffectParameters::GenerateCoefficients()
{
    return mPacketDispatcher.Dispatch();
}

acfResult AAX_CEffectParameters::ResetFieldData(uint32_t, void* data, uint32_t size)
{
    // The whole block is zeroed whatever the field index; a null block is ignored.
    if (data != nullptr)
        std::memset(data, 0, size);
    return AAX_SUCCESS;
}

// ---------------------------------------------------------------------------------------------------
// Chunks

void AAX_CEffectParameters::ExcludeParameterFromChunk(AAX_CParamIDPtr id)
{
    // A null ID is ignored.
    if (id != nullptr)
        mFilteredParameterIDs.insert(id);
}

bool AAX_CEffectParameters::IsExcludedFromChunk(const char* id) const
{
    // A null ID is looked up as the empty string.
    return mFilteredParameterIDs.count(id != nullptr ? id : "") != 0;
}

void AAX_CEffectParameters::BuildChunkData()
{
    // The parser is cleared first, so only the current parameters are written, in index order.
    mChunkParser.Clear();
    int32_t count = 0;
    GetNumberOfParameters(&count);
    for (int32_t i = 0; i < count; ++i)
    {
        const AAX_IParameter* parameter = mParameterManager.GetParameter(i);
        if (parameter == nullptr)
        {
            AAX_VHostServices::HandleAssertFailure(kAssertFile, kBuildChunkLine, "NULL != parameter", 1);
            continue;
        }
        const char* id = parameter->Identifier();
        if (IsExcludedFromChunk(id))
            continue;

        float f = 0.0f;
        int32_t i32 = 0;
        bool b = false;
        double d = 0.0;
        AAX_CString s;
        // Floats are stored as double entries and bools as int32 0 or 1. A parameter answering
        // none of the reads is left out of the chunk.
        if (parameter->GetValueAsFloat(&f))
            mChunkParser.AddDouble(id, static_cast<double>(f));
        else if (parameter->GetValueAsInt32(&i32))
            mChunkParser.AddInt32(id, i32);
        else if (parameter->GetValueAsBool(&b))
            mChunkParser.AddInt32(id, b ? 1 : 0);
        else if (parameter->GetValueAsDouble(&d))
            mChunkParser.AddDouble(id, d);
        else if (parameter->GetValueAsString(&s))
            mChunkParser.AddString(id, s);
    }
}

acfResult AAX_CEffectParameters::GetNumberOfChunks(int32_t* count)
{
    if (count == nullptr)
        return AAX_ERROR_NULL_ARGUMENT;
    *count = 1;
    return AAX_SUCCESS;
}

acfResult AAX_CEffectParameters::GetChunkIDFromIndex(int32_t index, AAX_CTypeID* chunkId)
{
    if (chunkId == nullptr)
        return AAX_ERROR_NULL_ARGUMENT;
    // Only index 0 exists; any other index sets the ID to 0 and reports an error.
    if (index != 0)
    {
        *chunkId = 0;
        return AAX_ERROR_INVALID_CHUNK_INDEX;
    }
    *chunkId = kAAX_ControlsChunkID;
    return AAX_SUCCESS;
}

std::optional<AAX_CChunkSnapshots::Snapshot> AAX_CEffectParameters::MakeControlsChunkSnapshot()
{
    // Writes into the shared mChunkParser, so callers hold mChunkLock. A size of -1 (too large)
    // gives no snapshot.
    BuildChunkData();
    const int32_t chunkSize = mChunkParser.GetChunkDataSize();
    if (chunkSize <= 0)
        return std::nullopt;
    // The parser writes whole records: one of the chunk's size, whose data is kept.
    std::vector<uint8_t> record(AAX_ChunkRecordSize(static_cast<size_t>(chunkSize)), 0);
    // The buffer holds the header and the data, zeroed, sized by AAX_ChunkRecordSize, and
    // GetChunkData writes the data behind the header.
    auto* chunk = reinterpret_cast<AAX_SPlugInChunk*>(record.data());
    if (mChunkParser.GetChunkData(chunk) != AAX_SUCCESS)
        return std::nullopt;
    AAX_CChunkSnapshots::Snapshot snapshot;
    // Only the bytes after the record header are kept, and Fill later copies them into the host's
    // record.
    snapshot.data.assign(record.begin() + static_cast<std::ptrdiff_t>(kAAX_ChunkHeaderSize), record.end());
    // BuildChunkData's Clear leaves the parser's version at -1, and Fill writes it into the
    // record's version field.
    snapshot.version = mChunkParser.GetChunkVersion();
    return snapshot;
}

acfResult AAX_CEffectParameters::GetChunkSize(AAX_CTypeID chunkId, uint32_t* size)
{
    if (size == nullptr)
        return AAX_ERROR_NULL_ARGUMENT;
    if (chunkId != kAAX_ControlsChunkID)
    {
        *size = 0;
        return AAX_ERROR_INVALID_CHUNK_ID;
    }
    // The lock keeps the build into mChunkParser and the snapshot table from running at once with
    // another size query or get.
    const std::scoped_lock lock(mChunkLock);
    std::optional<AAX_CChunkSnapshots::Snapshot> snapshot = MakeControlsChunkSnapshot();
    if (!snapshot)
        return AAX_ERROR_INCORRECT_CHUNK_SIZE;
    *size = static_cast<uint32_t>(snapshot->data.size());
    // The bytes whose size was just reported become the calling thread's snapshot, so a later get
    // writes exactly what the host allocated room for.
    mControlsChunkSnapshots.Keep(std::move(*snapshot));
    return AAX_SUCCESS;
}

acfResult AAX_CEffectParameters::GetChunk(AAX_CTypeID chunkId, AAX_SPlugInChunk* chunk)
{
    if (chunkId != kAAX_ControlsChunkID)
        return AAX_ERROR_INVALID_CHUNK_ID;
    if (chunk == nullptr)
        return AAX_ERROR_NULL_ARGUMENT;
    const std::scoped_lock lock(mChunkLock);
    // The host allocated the record from a size query, maybe another thread's, and the state may have grown
    // since: what is written is what that query made, or what the record's size field gives room for.
    const AAX_Result result =
        mControlsChunkSnapshots.Fill(chunk, [this] { return MakeControlsChunkSnapshot(); });
    if (result != AAX_SUCCESS)
        return result;
    // The name is set only after Fill succeeded. Zeroing and then copying at most size - 1 bytes
    // keeps it NUL-terminated.
    std::memset(chunk->fName, 0, sizeof chunk->fName);
    std::strncpy(chunk->fName, kAAX_ControlsChunkName, sizeof chunk->fName - 1);
    return AAX_SUCCESS;
}

acfResult AAX_CEffectParameters::SetChunk(AAX_CTypeID chunkId, const AAX_SPlugInChunk* chunk)
{
    if (chunkId != kAAX_ControlsChunkID)
        return AAX_ERROR_INVALID_CHUNK_ID;
    // Larger than the parser reads: refused, so that the host can tell the user the setting did not load.
    if (chunk != nullptr && chunk->fSize > AAX_CChunkDataParser::kMaxChunkDataSize)
        return AAX_ERROR_MALFORMED_CHUNK;

    // Setting a parameter calls the host (touch, set request, release), and a host may answer inside that
    // call with another chunk call, or hand the request to a thread that makes one while this one waits.
    // So the record is read by a parser of this call's own, the values are collected under the chunk lock,
    // and their changes go to the host as one batch from the host-call queue, with no lock held: two
    // restores at once reach the host one after the other, never with their requests interleaved.
    std::vector<AAX_CHostCallQueue::Call> changes;
    {
        // The record is read before the lock is taken, since only this call's parser and the
        // record are touched. A null record gives no entries, so the call succeeds and changes
        // nothing.
        AAX_CChunkDataParser parser;
        parser.LoadChunk(chunk);
        const std::scoped_lock lock(mChunkLock);
        for (int32_t i = 0; i < mParameterManager.NumParameters(); ++i)
        {
            AAX_IParameter* parameter = mParameterManager.GetParameter(i);
            // Null and excluded parameters are skipped, the same set BuildChunkData skips.
            if (parameter == nullptr || IsExcludedFromChunk(parameter->Identifier()))
                continue;
            const char* id = parameter->Identifier();
            const ValueKind kind = kindOf(*parameter);
            double number = 0.0;
            int32_t integer = 0;
            AAX_CString text;
            bool found = false;
            switch (kind)
            {
            // Float and double parameters are both stored as double entries, so both are read with
            // FindDouble.
            case ValueKind::floatValue:
            case ValueKind::doubleValue:
                // A NaN would pass every taper unchanged and end up as the parameter's value: a record
                // carrying one keeps the parameter as it is.
                found = parser.FindDouble(id, &number) && !std::isnan(number);
                break;
            case ValueKind::int32Value:
            case ValueKind::boolValue:
                // Int32 and bool parameters are both stored as int32 entries.
                found = parser.FindInt32(id, &integer);
                break;
            case ValueKind::stringValue:
                found = parser.FindString(id, &text);
                break;
            case ValueKind::none:
                break;
            }
            if (!found)
                continue;
            // The parameter is found again when the change is sent: nothing of this call's is kept.
            changes.push_back(
                [this, id = std::string(id), kind, number, integer, text]
                {
                    // The parameter is found again by its copied ID when the batch runs, and one
                    // no longer present is skipped.
                    AAX_IParameter* target = mParameterManager.GetParameterByID(id.c_str());
                    if (target == nullptr)
                        return;
                    switch (kind)
                    {
                    case ValueKind::floatValue:
                        // Float parameters were saved as double entries, so the value is narrowed
                        // back to float.
                        target->SetValueWithFloat(static_cast<float>(number));
                        break;
                    case ValueKind::int32Value:
                        target->SetValueWithInt32(integer);
                        break;
                    case ValueKind::boolValue:
                        // A stored int32 other than 0 restores a bool as true.
                        target->SetValueWithBool(integer != 0);
                        break;
                    case ValueKind::doubleValue:
                        target->SetValueWithDouble(number);
                        break;
                    case ValueKind::stringValue:
                        target->SetValueWithString(text);
                        break;
                    case ValueKind::none:
                        break;
                    }
                });
        }
    }
    // These run after the block, so no chunk lock is held while the host is called.
    mHostCalls.Add(std::move(changes));
    mHostCalls.Send();
    return AAX_SUCCESS;
}

acfResult AAX_CEffectParameters::CompareActiveChunk(const AAX_SPlugInChunk* chunk, AAX_CBoolean* isEqual)
{
    if (isEqual == nullptr)
        return AAX_ERROR_NULL_ARGUMENT;
    // A null record, or one of another chunk ID, is reported as equal rather than as an error.
    if (chunk == nullptr || chunk->fChunkID != kAAX_ControlsChunkID)
    {
        *isEqual = 1;
        return AAX_SUCCESS;
    }
    *isEqual = 0;
    // A parser of the call's own: a compare made inside another chunk call (a host answering a restore's
    // set request with one) must not replace the record that call reads.
    AAX_CChunkDataParser parser;
    parser.LoadChunk(chunk);
    int32_t count = 0;
    GetNumberOfParameters(&count);
    // With no parameters every record counts as equal.
    if (count <= 0)
    {
        *isEqual = 1;
        return AAX_SUCCESS;
    }
    for (int32_t i = 0; i < count; ++i)
    {
        const AAX_IParameter* parameter = mParameterManager.GetParameter(i);
        if (parameter == nullptr)
        {
            AAX_VHostServices::HandleAssertFailure(kAssertFile, kCompareChunkLine, "NULL != parameter", 1);
            continue;
        }
        const char* id = parameter->Identifier();
        if (IsExcludedFromChunk(id))
            continue;

        bool matches = false;
        double d = 0.0;
        int32_t i32 = 0;
        AAX_CString s;
        switch (kindOf(*parameter))
        {
        case ValueKind::floatValue:
        {
            float current = 0.0f;
            parameter->GetValueAsFloat(&current);
            // A record written here holds the float widened to double, so narrowing it back
            // matches it exactly.
            matches = parser.FindDouble(id, &d) && static_cast<float>(d) == current;
            break;
        }
        case ValueKind::int32Value:
        {
            int32_t current = 0;
            parameter->GetValueAsInt32(&current);
            matches = parser.FindInt32(id, &i32) && i32 == current;
            break;
        }
        case ValueKind::boolValue:
        {
            bool current = false;
            parameter->GetValueAsBool(&current);
            matches = parser.FindInt32(id, &i32) && (i32 != 0) == current;
            break;
        }
        case ValueKind::doubleValue:
        {
            double current = 0.0;
            parameter->GetValueAsDouble(&current);
            // Doubles compare at float precision: 0.1 and 0.1000000001 round to the same float and
            // count as equal.
            matches = parser.FindDouble(id, &d) && static_cast<float>(d) == static_cast<float>(current);
            break;
        }
        case ValueKind::stringValue:
        {
            AAX_CString current;
            parameter->GetValueAsString(&current);
            matches = parser.FindString(id, &s) && s.StdString() == current.StdString();
            break;
        }
        case ValueKind::none:
            matches = true;
            break;
        }
        // The first mismatch ends the search with isEqual left 0. A parameter missing from the
        // record, or stored under another type, also mismatches because the Find call returns
        // false.
        if (!matches)
            return AAX_SUCCESS;
    }
    *isEqual = 1;
    return AAX_SUCCESS;
}

acfResult AAX_CEffectParameters::GetNumberOfChanges(int32_t* count)
{
    if (count == nullptr)
        return AAX_ERROR_NULL_ARGUMENT;
    // The counter is only a tally, so a relaxed load is enough; a negative value leaves count
    // unwritten.
    const int32_t changes = mNumPlugInChanges.load(std::memory_order_relaxed);
    if (changes >= 0)
        *count = changes;
    return AAX_SUCCESS;
}

// ---------------------------------------------------------------------------------------------------
// Slots without meaning for this layer, curve data and page tables

acfResult AAX_CEffectParameters::TimerWakeup()
{
    // Every entry point sends what it queued before it returns; a change made outside them (by a service of
    // a derived class, say) is sent at the latest here.
    mHostCalls.Send();
    return AAX_SUCCESS;
}
acfResult AAX_CEffectParameters::GetCurveData(uint32_t, const float*, uint32_t, float*)
{
    return AAX_ERROR_UNIMPLEMENTED;
}
// A given output is cleared to 0 and the call succeeds.
acfResult AAX_CEffectParameters::GetCustomValue(uint32_t, uint32_t, const void*, int32_t* value)
{
    if (value != nullptr)
        *value = 0;
    return AAX_SUCCESS;
}
// Slots 43, 44, 46 and 47 answer success and slot 45 unimplemented, whatever the argument.
acfResult AAX_CEffectParameters::ReservedSlot43(const void*)
{
    return AAX_SUCCESS;
}
acfResult AAX_CEffectParameters::ReservedSlot44(const void*)
{
    return AAX_SUCCESS;
}
acfResult AAX_CEffectParameters::ReservedSlot45(const void*)
{
    return AAX_ERROR_UNIMPLEMENTED;
}
acfResult AAX_CEffectParameters::ReservedSlot46(const void*)
{
    return AAX_SUCCESS;
}
acfResult AAX_CEffectParameters::ReservedSlot47(const void*)
{
    return AAX_SUCCESS;
}
acfResult AAX_CEffectParameters::GetCurveDataMeterIds(uint32_t, uint32_t*, uint32_t*)
{
    return AAX_ERROR_UNIMPLEMENTED;
}
acfResult AAX_CEffectParameters::GetCurveDataDisplayRange(uint32_t, float*, float*, float*, float*)
{
    return AAX_ERROR_UNIMPLEMENTED;
}

acfResult AAX_CEffectParameters::UpdatePageTable(uint32_t tableType, int32_t pageSize, IACFUnknown*,
                                                 IACFUnknown* pageTable)
{
    // The host's page table is wrapped in a proxy. Without an interface the call succeeds without
    // reaching the overload below, which answers unimplemented here.
    AAX_VPageTable proxy(pageTable);
    if (proxy.AsInterface() == nullptr)
        return AAX_SUCCESS;
    return UpdatePageTable(tableType, pageSize, static_cast<AAX_IPageTable&>(proxy));
}

AAX_Result AAX_CEffectParameters::UpdatePageTable(uint32_t, int32_t, AAX_IPageTable&)
{
    return AAX_ERROR_UNIMPLEMENTED;
}

// The default does nothing. Initialize returns any other result unchanged, leaving its proxies in
// place.
AAX_Result AAX_CEffectParameters::EffectInit()
{
    return AAX_SUCCESS;
}
