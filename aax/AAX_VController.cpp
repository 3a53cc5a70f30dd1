/*
 * Proxies the host's controller for one plug-in instance. The constructor asks the host object for
 * three controller versions, two page-table controller versions and the object-creation interface,
 * and throws only when the object-creator query returns a negative result. Each getter and setter
 * forwards to the lowest version that offers it. The page-table methods create an empty host table
 * through the object creator, let the page-table controller fill it, and wrap the result in a new
 * AAX_VPageTable that the controller does not keep.
 */
#include "aax/AAX_VController.h"

#include "aax/AAX_VPageTable.h"

using namespace AAX::IDs;

AAX_VController::AAX_VController(IACFUnknown* hostObject)
{
    // A null host object leaves every pointer null and does not throw, unlike a failed
    // object-creator query.
    if (hostObject == nullptr)
        return;
    AAX::Proxy::Query(hostObject, IID_Controller_V1, mIController);
    AAX::Proxy::Query(hostObject, IID_Controller_V2, mIControllerV2);
    AAX::Proxy::Query(hostObject, IID_Controller_V3, mIControllerV3);
    AAX::Proxy::Query(hostObject, IID_PageTableController_V1, mIPageTableController);
    AAX::Proxy::Query(hostObject, IID_PageTableController_V2, mIPageTableControllerV2);
    // Only this query's result is checked; the other interfaces are optional and stay null when
    // the host lacks them.
    const acfResult creatorResult = AAX::Proxy::Query(hostObject, IID_ObjectCreator, mObjectCreator);
    if (creatorResult < 0)
    {
        // The constructor fails as a whole: give back what was taken before throwing.
        releaseAll();
        // The negative ACF result is thrown as an AAX result code.
        throw static_cast<AAX_Result>(creatorResult);
    }
}

AAX_VController::~AAX_VController()
{
    releaseAll();
}

void AAX_VController::releaseAll() noexcept
{
    // Released in the reverse order of the constructor's queries. Both the destructor and the
    // failing constructor call this.
    AAX::Proxy::ReleaseAndClear(mObjectCreator);
    AAX::Proxy::ReleaseAndClear(mIPageTableControllerV2);
    AAX::Proxy::ReleaseAndClear(mIPageTableController);
    AAX::Proxy::ReleaseAndClear(mIControllerV3);
    AAX::Proxy::ReleaseAndClear(mIControllerV2);
    AAX::Proxy::ReleaseAndClear(mIController);
}

// Each macro is a whole method body. A missing version 1 is the null-object error, while missing
// versions 2 and 3, which the constructor does not require, are reported as unimplemented.
#define GLIDRA_V1(call) return mIController != nullptr ? mIController->call : AAX_ERROR_NULL_OBJECT
#define GLIDRA_V2(call) return mIControllerV2 != nullptr ? mIControllerV2->call : AAX_ERROR_UNIMPLEMENTED
#define GLIDRA_V3(call) return mIControllerV3 != nullptr ? mIControllerV3->call : AAX_ERROR_UNIMPLEMENTED

AAX_Result AAX_VController::GetEffectIdentifier(char* text, uint32_t capacity) const
{
    GLIDRA_V1(GetEffectIdentifier(text, capacity));
}
AAX_Result AAX_VController::GetSampleRate(float* outRate) const
{
    GLIDRA_V1(GetSampleRate(outRate));
}
AAX_Result AAX_VController::GetInputStemFormat(AAX_EStemFormat* outFormat) const
{
    GLIDRA_V1(GetInputStemFormat(outFormat));
}
AAX_Result AAX_VController::GetOutputStemFormat(AAX_EStemFormat* outFormat) const
{
    GLIDRA_V1(GetOutputStemFormat(outFormat));
}
AAX_Result AAX_VController::GetSignalLatency(int32_t* samples) const
{
    GLIDRA_V1(GetSignalLatency(samples));
}
AAX_Result AAX_VController::GetCycleCount(int32_t* cycles) const
{
    GLIDRA_V1(GetCycleCount(cycles));
}
AAX_Result AAX_VController::GetTODLocation(int64_t* location) const
{
    GLIDRA_V1(GetTODLocation(location));
}
AAX_Result AAX_VController::SetSignalLatency(int32_t samples)
{
    GLIDRA_V1(SetSignalLatency(samples));
}
AAX_Result AAX_VController::SetCycleCount(int32_t cycles)
{
    GLIDRA_V1(SetCycleCount(cycles));
}
AAX_Result AAX_VController::PostPacket(uint32_t fieldIndex, const void* payload, uint32_t size)
{
    GLIDRA_V1(PostPacket(fieldIndex, payload, size));
}
AAX_Result AAX_VController::SendNotification(uint32_t type)
{
    // The single-argument form sends a notification with no payload: a null pointer and a size of
    // 0.
    GLIDRA_V2(SendNotification(type, nullptr, 0));
}
AAX_Result AAX_VController::SendNotification(uint32_t type, const void* data, uint32_t size)
{
    GLIDRA_V2(SendNotification(type, data, size));
}
AAX_Result AAX_VController::GetCurrentMeterValue(uint32_t id, float* value) const
{
    GLIDRA_V1(GetCurrentMeterValue(id, value));
}
AAX_Result AAX_VController::GetMeterPeakValue(uint32_t id, float* value) const
{
    GLIDRA_V1(GetMeterPeakValue(id, value));
}
AAX_Result AAX_VController::ClearMeterPeakValue(uint32_t id) const
{
    GLIDRA_V1(ClearMeterPeakValue(id));
}
AAX_Result AAX_VController::GetMeterCount(uint32_t* count) const
{
    GLIDRA_V1(GetMeterCount(count));
}
AAX_Result AAX_VController::GetMeterClipped(uint32_t id, AAX_CBoolean* clipped) const
{
    GLIDRA_V1(GetMeterClipped(id, clipped));
}
AAX_Result AAX_VController::ClearMeterClipped(uint32_t id) const
{
    GLIDRA_V1(ClearMeterClipped(id));
}
AAX_Result AAX_VController::GetNextMIDIPacket(uint32_t* port, void* packet)
{
    GLIDRA_V1(GetNextMIDIPacket(port, packet));
}
AAX_Result AAX_VController::GetHybridSignalLatency(int32_t* samples) const
{
    GLIDRA_V2(GetHybridSignalLatency(samples));
}
AAX_Result AAX_VController::GetCurrentAutomationTimestamp(uint32_t* stamp) const
{
    if (mIControllerV2 == nullptr)
    {
        // Unlike the other version-2 calls, the output is set to 0 first, so a caller that ignores
        // the result still reads a defined timestamp.
        if (stamp != nullptr)
            *stamp = 0;
        return AAX_ERROR_UNIMPLEMENTED;
    }
    return mIControllerV2->GetCurrentAutomationTimestamp(stamp);
}
AAX_Result AAX_VController::GetHostName(char* text, uint32_t capacity) const
{
    GLIDRA_V2(GetHostName(text, capacity));
}
AAX_Result AAX_VController::GetPlugInTargetPlatform(int32_t* platform) const
{
    GLIDRA_V3(GetPlugInTargetPlatform(platform));
}
AAX_Result AAX_VController::GetIsAudioSuite(AAX_CBoolean* outIsAudioSuite) const
{
    GLIDRA_V3(GetIsAudioSuite(outIsAudioSuite));
}

#undef GLIDRA_V1
#undef GLIDRA_V2
#undef GLIDRA_V3

IACFUnknown* AAX_VController::createHostPageTable() const
{
    if (mObjectCreator == nullptr)
        return nullptr;
    void* out = nullptr;
    // A null outer object and the version-2 page-table interface are requested. Any nonzero
    // result, not only a negative one, counts as failure and yields null.
    if (mObjectCreator->CreateInstance(CLSID_PageTable, nullptr, IID_PageTable_V2, &out) != 0)
        return nullptr;
    return static_cast<IACFUnknown*>(out);
}

AAX_IPageTable* AAX_VController::finishPageTable(AAX_Result result, IACFUnknown* table)
{
    AAX_IPageTable* answer = nullptr;
    // The proxy is made only when the host's copy succeeded and a table exists; otherwise null is
    // returned.
    if (result == AAX_SUCCESS && table != nullptr)
        answer = new AAX_VPageTable(table);
    // The proxy takes its own references by query; the creation reference is given back here.
    if (table != nullptr)
        table->Release();
    return answer;
}

AAX_IPageTable* AAX_VController::CreateTableCopyForEffect(const char* effectId, const char* layoutName,
                                                          uint32_t tableType, int32_t pageSize) const
{
    // Without the page-table controller nothing is created and null is returned. The table is
    // created only after this check, so no reference is left behind.
    if (mIPageTableController == nullptr)
        return nullptr;
    IACFUnknown* table = createHostPageTable();
    // When table creation failed, the host's copy call receives a null table, and finishPageTable
    // returns null whatever the host answers.
    return finishPageTable(
        mIPageTableController->CopyTableForEffect(effectId, layoutName, tableType, pageSize, table), table);
}

AAX_IPageTable* AAX_VController::CreateTableCopyForLayout(const char* effectId, const char* layoutName,
                                                          const char* pageTableLayout, uint32_t tableType,
                                                          int32_t pageSize) const
{
    if (mIPageTableController == nullptr)
        return nullptr;
    IACFUnknown* table = createHostPageTable();
    return finishPageTable(mIPageTableController->CopyTableOfLayoutForEffect(
                               effectId, layoutName, pageTableLayout, tableType, pageSize, table),
                           table);
}

AAX_IPageTable* AAX_VController::CreateTableCopyForEffectFromFile(const char* filePath, int32_t pathEncoding,
                                                                  const char* effectId,
                                                                  const char* layoutName, uint32_t tableType,
                                                                  int32_t pageSize) const
{
    // The file-based copies need version 2 of the page-table controller; version 1 alone gives
    // null.
    if (mIPageTableControllerV2 == nullptr)
        return nullptr;
    IACFUnknown* table = createHostPageTable();
    return finishPageTable(mIPageTableControllerV2->CopyTableForEffectFromFile(
                               filePath, pathEncoding, effectId, layoutName, tableType, pageSize, table),
                           table);
}

AAX_IPageTable* AAX_VController::CreateTableCopyForLayoutFromFile(const char* filePath, int32_t pathEncoding,
                                                                  const char* layoutName,
                                                                  const char* pageTableLayout,
                                                                  uint32_t tableType, int32_t pageSize) const
{
    if (mIPageTableControllerV2 == nullptr)
        return nullptr;
    IACFUnknown* table = createHostPageTable();
    // This follows the same sequence as the other copies: create the table, let the host fill it,
    // then wrap or discard it in finishPageTable.
    return finishPageTable(mIPageTableControllerV2->CopyTableOfLayoutFromFile(filePath, pathEncoding,
                                                                              layoutName, pageTableLayout,
                                                                              tableType, pageSize, table),
                           table);
}
