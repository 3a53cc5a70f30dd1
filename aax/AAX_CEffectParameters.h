#pragma once

/** AAX_CEffectParameters: the base of the object the host creates for every plug-in instance to reach
    its parameters and state.

    It answers the host's effect-parameters interface (all 53 slots) on top of three members: the
    parameter manager, which owns the parameters; the packet dispatcher, which turns host updates into
    packets for the real-time side; and the chunk data parser, which writes and reads the controls-state
    chunk 'elck' "Complete Controls State". It also holds the instance-time host proxies (controller,
    transport, automation delegate) between Initialize and Uninitialize.

    A derived class creates its parameters in EffectInit, registers their packets, and may override any
    slot (calling the base where it extends it). Construction takes no arguments; the object deletes
    itself on its last Release (CACFUnknown). Host calls arrive on the host's threads; the dispatcher
    locks its packet maps, and the size queries and gets of one object are taken one at a time under the
    chunk lock, which a derived class's own chunks share. A restore reads its record with a parser of its
    own and queues the parameters' changes as one batch in the host-call queue, which sends them once no lock
    is held, in the order the changes were made (a derived class queues the changes it makes inside locks
    there too); a compare touches nothing shared. No chunk call comes from the audio thread.
*/

#include "aax/AAX_CChunkDataParser.h"
#include "aax/AAX_CChunkSnapshots.h"
#include "aax/AAX_CHostCallQueue.h"
#include "aax/AAX_CPacketDispatcher.h"
#include "aax/AAX_CParameterManager.h"
#include "aax/AAX_IEffectParameters.h"
#include "aax/AAX_VAutomationDelegate.h"
#include "aax/AAX_VController.h"
#include "aax/AAX_VTransport.h"
#include "aax/CACFUnknown.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>

/** Identifier of the controls-state chunk and its name. */
inline constexpr AAX_CTypeID kAAX_ControlsChunkID = AAX_FourCharCode("elck");
inline constexpr const char* kAAX_ControlsChunkName = "Complete Controls State";
/** Identifier that a master-bypass parameter carries, and a preview parameter. */
inline constexpr const char* kAAX_MasterBypassID = "MasterBypassID";
inline constexpr const char* kAAX_PreviewID = "PreviewID";
/** The host's notification that carries the preview state in its first 32 bits ('ASPv'). */
inline constexpr uint32_t kAAX_NotificationPreviewState = AAX_FourCharCode("ASPv");

class AAX_CEffectParameters : public AAX_IEffectParameters, public CACFUnknown
{
public:
    AAX_CEffectParameters() = default;
    ~AAX_CEffectParameters() override;

    ACF_DECLARE_STANDARD_UNKNOWN()

    /** Answers the four effect-parameters interface versions with this object's interface. */
    acfResult InternalQueryInterface(const acfIID& iid, void** out) override;

    // Host-visible slots 3 to 50, then the two hooks.
    /** A second Initialize without Uninitialize between answers AAX::kErrorAlreadyInitialized and changes
        nothing. */
    acfResult Initialize(IACFUnknown* hostObject) override;
    acfResult Uninitialize() override;
    acfResult NotificationReceived(uint32_t type, const void* data, uint32_t size) override;
    acfResult GetNumberOfParameters(int32_t* count) override;
    acfResult GetMasterBypassParameter(AAX_IString* identifier) override;
    acfResult GetParameterIsAutomatable(AAX_CParamIDPtr id, AAX_CBoolean* automatable) override;
    acfResult GetParameterNumberOfSteps(AAX_CParamIDPtr id, int32_t* steps) override;
    acfResult GetParameterName(AAX_CParamIDPtr id, AAX_IString* name) override;
    acfResult GetParameterNameOfLength(AAX_CParamIDPtr id, AAX_IString* name, int32_t length) override;
    acfResult GetParameterDefaultNormalizedValue(AAX_CParamIDPtr id, double* value) override;
    acfResult SetParameterDefaultNormalizedValue(AAX_CParamIDPtr id, double value) override;
    acfResult GetParameterType(AAX_CParamIDPtr id, int32_t* type) override;
    acfResult GetParameterOrientation(AAX_CParamIDPtr id, int32_t* orientation) override;
    acfResult GetParameter(AAX_CParamIDPtr id, AAX_IParameter** parameter) override;
    acfResult GetParameterIndex(AAX_CParamIDPtr id, int32_t* index) override;
    acfResult GetParameterIDFromIndex(int32_t index, AAX_IString* id) override;
    acfResult GetParameterValueInfo(AAX_CParamIDPtr id, int32_t selector, int32_t* value) override;
    acfResult GetParameterValueFromString(AAX_CParamIDPtr id, double* value,
                                          const AAX_IString& text) override;
    acfResult GetParameterStringFromValue(AAX_CParamIDPtr id, double value, AAX_IString* text,
                                          int32_t maxLength) override;
    acfResult GetParameterValueString(AAX_CParamIDPtr id, AAX_IString* text, int32_t maxLength) override;
    acfResult GetParameterNormalizedValue(AAX_CParamIDPtr id, double* value) override;
    acfResult SetParameterNormalizedValue(AAX_CParamIDPtr id, double value) override;
    acfResult SetParameterNormalizedRelative(AAX_CParamIDPtr id, double delta) override;
    acfResult TouchParameter(AAX_CParamIDPtr id) override;
    acfResult ReleaseParameter(AAX_CParamIDPtr id) override;
    acfResult UpdateParameterTouch(AAX_CParamIDPtr id, AAX_CBoolean touched) override;
    acfResult UpdateParameterNormalizedValue(AAX_CParamIDPtr id, double value, int32_t source) override;
    acfResult UpdateParameterNormalizedRelative(AAX_CParamIDPtr id, double delta) override;
    acfResult GenerateCoefficients() override;
    acfResult ResetFieldData(uint32_t fieldIndex, void* data, uint32_t size) override;
    acfResult GetNumberOfChunks(int32_t* count) override;
    acfResult GetChunkIDFromIndex(int32_t index, AAX_CTypeID* chunkId) override;
    acfResult GetChunkSize(AAX_CTypeID chunkId, uint32_t* size) override;
    acfResult GetChunk(AAX_CTypeID chunkId, AAX_SPlugInChunk* chunk) override;
    acfResult SetChunk(AAX_CTypeID chunkId, const AAX_SPlugInChunk* chunk) override;
    acfResult CompareActiveChunk(const AAX_SPlugInChunk* chunk, AAX_CBoolean* isEqual) override;
    acfResult GetNumberOfChanges(int32_t* count) override;
    acfResult TimerWakeup() override;
    acfResult GetCurveData(uint32_t curveType, const float* positions, uint32_t count,
                           float* values) override;
    acfResult GetCustomValue(uint32_t selector, uint32_t index, const void* data, int32_t* value) override;
    acfResult ReservedSlot43(const void* data) override;
    acfResult ReservedSlot44(const void* data) override;
    acfResult ReservedSlot45(const void* data) override;
    acfResult ReservedSlot46(const void* data) override;
    acfResult ReservedSlot47(const void* data) override;
    acfResult GetCurveDataMeterIds(uint32_t curveType, uint32_t* xMeterId, uint32_t* yMeterId) override;
    acfResult GetCurveDataDisplayRange(uint32_t curveType, float* xMin, float* xMax, float* yMin,
                                       float* yMax) override;
    acfResult UpdatePageTable(uint32_t tableType, int32_t pageSize, IACFUnknown* hostObject,
                              IACFUnknown* pageTable) override;
    AAX_Result UpdatePageTable(uint32_t tableType, int32_t pageSize, AAX_IPageTable& pageTable) override;
    AAX_Result EffectInit() override;

    /** The controller and transport proxies (null outside Initialize..Uninitialize). */
    AAX_IController* Controller() const noexcept { return mController.get(); }
    AAX_ITransport* Transport() const noexcept { return mTransport.get(); }

    /** Leaves a parameter out of the controls-state chunk; a null text adds nothing. */
    void ExcludeParameterFromChunk(AAX_CParamIDPtr id);
    /** Number of parameters in the controls-state chunk, as Initialize counted them. */
    int32_t NumChunkedParameters() const noexcept { return mNumChunkedParameters; }

protected:
    /** Rebuilds the parser's entries from the parameters (every non-excluded one, in add order). */
    void BuildChunkData();
    bool IsExcludedFromChunk(const char* id) const;
    /** The controls-state chunk built from the parameters as they are now, as a get writes it; nothing when
        it cannot be written. Under the chunk lock. */
    std::optional<AAX_CChunkSnapshots::Snapshot> MakeControlsChunkSnapshot();

    /** Held by size queries and gets for their whole length (the parser and the snapshots are shared
        between calls), and by a restore while it collects the record's values; never while the host is
        called. Recursive, so that a host answering inside a chunk call with another one does not deadlock.
        Host threads only. */
    std::recursive_mutex mChunkLock;
    std::atomic<int32_t> mNumPlugInChanges{0};
    /** What each thread's size query of the controls-state chunk made, for its get (under the chunk lock). */
    AAX_CChunkSnapshots mControlsChunkSnapshots;
    AAX_CChunkDataParser mChunkParser;
    int32_t mNumChunkedParameters = 0;
    AAX_CPacketDispatcher mPacketDispatcher;
    AAX_CParameterManager mParameterManager;
    std::set<std::string> mFilteredParameterIDs;
    std::unique_ptr<AAX_VController> mController;
    std::unique_ptr<AAX_VTransport> mTransport;
    std::unique_ptr<AAX_VAutomationDelegate> mAutomationDelegate;
    /** What this instance owes the host about its parameters, sent once no lock is held. Emptied by
        Uninitialize, before the proxies go. */
    AAX_CHostCallQueue mHostCalls;
};
