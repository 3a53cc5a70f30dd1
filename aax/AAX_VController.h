#pragma once

/** The instance's view of the host controller: sample rate, stem formats, latency, packet posting,
    offline state and page tables.

    AAX_VController is made over the host object that the host passes to an instance (or to its GUI).
    It asks that object once for each version of the controller and of the page-table controller, plus
    the object-creation interface that page tables are made with, and forwards every operation to a fixed
    host slot. A missing version answers AAX_ERROR_NULL_OBJECT (first version) or AAX_ERROR_UNIMPLEMENTED
    (later ones). The proxy takes no lock; it is used from whichever thread its owner is called on.
*/

#include "aax/AAX_Errors.h"
#include "aax/AAX_HostInterfaces.h"
#include "aax/AAX_ProxyHelpers.h"

class AAX_IPageTable;

/** The plug-in side of the controller (slot 0 is the destructor; slots follow the declaration order). */
class AAX_IController
{
public:
    virtual ~AAX_IController() = default;
    virtual AAX_Result GetEffectIdentifier(char* text, uint32_t capacity) const = 0;
    /** Sample rate in Hz. */
    virtual AAX_Result GetSampleRate(float* outRate) const = 0;
    virtual AAX_Result GetInputStemFormat(AAX_EStemFormat* outFormat) const = 0;
    virtual AAX_Result GetOutputStemFormat(AAX_EStemFormat* outFormat) const = 0;
    virtual AAX_Result GetSignalLatency(int32_t* samples) const = 0;
    virtual AAX_Result GetCycleCount(int32_t* cycles) const = 0;
    virtual AAX_Result GetTODLocation(int64_t* location) const = 0;
    /** Latency of the processing in samples. */
    virtual AAX_Result SetSignalLatency(int32_t samples) = 0;
    virtual AAX_Result SetCycleCount(int32_t cycles) = 0;
    /** Posts a packet to a context field; called by the packet dispatcher under its lock. */
    virtual AAX_Result PostPacket(uint32_t fieldIndex, const void* payload, uint32_t size) = 0;
    /** A notification without payload (version 2, payload null and size 0). */
    virtual AAX_Result SendNotification(uint32_t notificationType) = 0;
    virtual AAX_Result SendNotification(uint32_t notificationType, const void* data, uint32_t size) = 0;
    virtual AAX_Result GetCurrentMeterValue(uint32_t meterId, float* value) const = 0;
    virtual AAX_Result GetMeterPeakValue(uint32_t meterId, float* value) const = 0;
    virtual AAX_Result ClearMeterPeakValue(uint32_t meterId) const = 0;
    virtual AAX_Result GetMeterCount(uint32_t* count) const = 0;
    virtual AAX_Result GetMeterClipped(uint32_t meterId, AAX_CBoolean* clipped) const = 0;
    virtual AAX_Result ClearMeterClipped(uint32_t meterId) const = 0;
    virtual AAX_Result GetNextMIDIPacket(uint32_t* port, void* packet) = 0;
    virtual AAX_Result GetHybridSignalLatency(int32_t* samples) const = 0;
    /** Writes 0 through `stamp` before answering unimplemented when version 2 is absent. */
    virtual AAX_Result GetCurrentAutomationTimestamp(uint32_t* stamp) const = 0;
    virtual AAX_Result GetHostName(char* text, uint32_t capacity) const = 0;
    virtual AAX_Result GetPlugInTargetPlatform(int32_t* platform) const = 0;
    virtual AAX_Result GetIsAudioSuite(AAX_CBoolean* outIsAudioSuite) const = 0;
    /** Page-table makers: the caller owns the answer, which is null when the host cannot make one. */
    virtual AAX_IPageTable* CreateTableCopyForEffect(const char* effectId, const char* layoutName,
                                                     uint32_t tableType, int32_t pageSize) const = 0;
    virtual AAX_IPageTable* CreateTableCopyForLayout(const char* effectId, const char* layoutName,
                                                     const char* pageTableLayout, uint32_t tableType,
                                                     int32_t pageSize) const = 0;
    virtual AAX_IPageTable* CreateTableCopyForEffectFromFile(const char* filePath, int32_t pathEncoding,
                                                             const char* effectId, const char* layoutName,
                                                             uint32_t tableType, int32_t pageSize) const = 0;
    virtual AAX_IPageTable* CreateTableCopyForLayoutFromFile(const char* filePath, int32_t pathEncoding,
                                                             const char* layoutName,
                                                             const char* pageTableLayout, uint32_t tableType,
                                                             int32_t pageSize) const = 0;
};

class AAX_VController : public AAX_IController
{
public:
    /** Queries the host object (which may be null: the proxy then holds nothing). A negative answer to
        the object-creation query is thrown as an AAX_Result. */
    explicit AAX_VController(IACFUnknown* hostObject);
    ~AAX_VController() override;

    AAX_VController(const AAX_VController&) = delete;
    AAX_VController& operator=(const AAX_VController&) = delete;

    AAX_Result GetEffectIdentifier(char* text, uint32_t capacity) const override;
    AAX_Result GetSampleRate(float* outRate) const override;
    AAX_Result GetInputStemFormat(AAX_EStemFormat* outFormat) const override;
    AAX_Result GetOutputStemFormat(AAX_EStemFormat* outFormat) const override;
    AAX_Result GetSignalLatency(int32_t* samples) const override;
    AAX_Result GetCycleCount(int32_t* cycles) const override;
    AAX_Result GetTODLocation(int64_t* location) const override;
    AAX_Result SetSignalLatency(int32_t samples) override;
    AAX_Result SetCycleCount(int32_t cycles) override;
    AAX_Result PostPacket(uint32_t fieldIndex, const void* payload, uint32_t size) override;
    AAX_Result SendNotification(uint32_t notificationType) override;
    AAX_Result SendNotification(uint32_t notificationType, const void* data, uint32_t size) override;
    AAX_Result GetCurrentMeterValue(uint32_t meterId, float* value) const override;
    AAX_Result GetMeterPeakValue(uint32_t meterId, float* value) const override;
    AAX_Result ClearMeterPeakValue(uint32_t meterId) const override;
    AAX_Result GetMeterCount(uint32_t* count) const override;
    AAX_Result GetMeterClipped(uint32_t meterId, AAX_CBoolean* clipped) const override;
    AAX_Result ClearMeterClipped(uint32_t meterId) const override;
    AAX_Result GetNextMIDIPacket(uint32_t* port, void* packet) override;
    AAX_Result GetHybridSignalLatency(int32_t* samples) const override;
    AAX_Result GetCurrentAutomationTimestamp(uint32_t* stamp) const override;
    AAX_Result GetHostName(char* text, uint32_t capacity) const override;
    AAX_Result GetPlugInTargetPlatform(int32_t* platform) const override;
    AAX_Result GetIsAudioSuite(AAX_CBoolean* outIsAudioSuite) const override;
    AAX_IPageTable* CreateTableCopyForEffect(const char* effectId, const char* layoutName, uint32_t tableType,
                                             int32_t pageSize) const override;
    AAX_IPageTable* CreateTableCopyForLayout(const char* effectId, const char* layoutName,
                                             const char* pageTableLayout, uint32_t tableType,
                                             int32_t pageSize) const override;
    AAX_IPageTable* CreateTableCopyForEffectFromFile(const char* filePath, int32_t pathEncoding,
                                                     const char* effectId, const char* layoutName,
                                                     uint32_t tableType, int32_t pageSize) const override;
    AAX_IPageTable* CreateTableCopyForLayoutFromFile(const char* filePath, int32_t pathEncoding,
                                                     const char* layoutName, const char* pageTableLayout,
                                                     uint32_t tableType, int32_t pageSize) const override;

private:
    void releaseAll() noexcept;
    /** A host page-table object made through the kept object-creation interface, or null. */
    IACFUnknown* createHostPageTable() const;
    /** Wraps `table` when the controller answered 0; always gives back the creation reference. */
    static AAX_IPageTable* finishPageTable(AAX_Result result, IACFUnknown* table);

    AAX_IACFController* mIController = nullptr;
    AAX_IACFController_V2* mIControllerV2 = nullptr;
    AAX_IACFController_V3* mIControllerV3 = nullptr;
    AAX_IACFPageTableController* mIPageTableController = nullptr;
    AAX_IACFPageTableController_V2* mIPageTableControllerV2 = nullptr;
    IACFObjectCreator* mObjectCreator = nullptr;
};
