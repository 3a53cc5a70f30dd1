#pragma once

/** The stand-in host's instance side: the host objects a running plug-in instance reaches, and
    PluginInstance, which creates, initialises, drives and releases one instance as a host does.

    InstanceHostObject is the host object passed to the effect-parameters and GUI objects' Initialize.
    It answers the controller (versions 1 to 3), the page-table controller (1 and 2), the object-creation
    interface (for page tables), the transport (1 to 3), the automation delegate and, for the GUI, the
    instance's own effect-parameters interface. The automation delegate records every touch, set-value
    request, release and current value, and answers set-value requests with
    UpdateParameterNormalizedValue: a request made between blocks (from the editor, say) on the host's own
    thread as soon as it gets to it, one made while a block is processed (from the audio thread) once that
    block is done and before the next begins; or every request held until answerPendingRequests(). Each
    answer is recorded with the block its request was made in and the block count when it was given
    (answeredRequests), so that the promise can be checked.
    HostView is a view container of type 3 around a native window (X11, or Win32 on Windows), or of
    type 0 with a null handle when no display is available.

    Threads: the host objects are safe to call from several threads. What the plug-in posts through the
    automation delegate goes into a lock-free queue (so a post from its audio thread neither locks nor
    allocates nor runs the host's answer there); outside blocks the instance host's own thread records each
    post in order and answers it. The record and the touch state are read after waiting for every post
    made so far to be handled (waitForAnswers). PluginInstance::process must be called from one thread at
    a time; parameter updates may come from another thread meanwhile. No answer lands while process runs
    a block: the answers are held, and what was posted meanwhile is answered on process's own thread once
    the block is done, so a render answers at the same point every time.
*/

#include "adapter/GlidraHostConventions.h"
#include "host/lib/HostWindow.h"
#include "aax/AAX_IACFEffectGUI.h"
#include "aax/AAX_IACFEffectParameters.h"
#include "host/lib/AutomationQueue.h"

#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace Glidra::HostLib
{
/** The callbacks an effect description registered: the two creation callbacks and the native
    algorithm callback. */
struct InstanceProcs
{
    Host::CreateProc createEffectParameters = nullptr;
    Host::CreateProc createGUI = nullptr;
    AAX_CProcessProc process = nullptr;
};

/** One request the plug-in sent through the automation delegate. */
struct AutomationRequest
{
    enum class Kind
    {
        touch,
        setValue,
        release,
        currentValue,
    };
    Kind kind;
    std::string parameterId;
    double value = 0.0;
};

/** A set-value request the host answered, with where the processing stood when the plug-in posted it and
    when the host answered it. Blocks count from 1, each from its coefficients to the end of its algorithm
    callback (PluginInstance::process). */
struct AnsweredRequest
{
    std::string parameterId;
    double value = 0.0;
    /** The request's place among all posts to the host object, in the order they were made. */
    uint64_t sequence = 0;
    /** The block under way when the request was posted; 0 when none was. */
    int64_t postedInBlock = 0;
    /** Blocks begun when the answer was given. */
    int64_t blocksBegunAtAnswer = 0;
    /** A block was under way at some moment of the answer. */
    bool answeredInsideBlock = false;
};

/** A page table the plug-in made through the object-creation interface. */
class HostPageTable final : public AAX_IACFPageTable_V2
{
public:
    acfResult QueryInterface(const acfIID& iid, void** out) override;
    acfUInt32 AddRef() override { return ++refCount_; }
    acfUInt32 Release() override;

    acfResult Clear() override { return 0; }
    acfResult Empty(AAX_CBoolean* empty) override;
    acfResult GetNumPages(int32_t* pages) override;
    acfResult InsertPage(int32_t) override { return 0; }
    acfResult RemovePage(int32_t) override { return 0; }
    acfResult GetNumMappedParameterIDs(int32_t, int32_t* count) override;
    acfResult ClearMappedParameter(int32_t, int32_t) override { return 0; }
    acfResult GetMappedParameterID(int32_t, int32_t, char*, uint32_t) override { return -20009; }
    acfResult MapParameterID(const char*, int32_t, int32_t) override { return 0; }
    acfResult GetNumParametersWithNameVariations(int32_t* count) override;
    acfResult GetNameVariationParameterIDAtIndex(int32_t, char*, uint32_t) override { return -20009; }
    acfResult GetNumNameVariationsForParameter(const char*, int32_t* count) override;
    acfResult GetParameterNameVariationAtIndex(const char*, int32_t, char*, uint32_t, int32_t*) override
    {
        return -20009;
    }
    acfResult GetParameterNameVariationOfLength(const char*, int32_t, char*, uint32_t) override
    {
        return -20009;
    }
    acfResult ClearParameterNameVariations() override { return 0; }
    acfResult ClearNameVariationsForParameter(const char*) override { return 0; }
    acfResult SetParameterNameVariation(const char*, const char*, int32_t) override { return 0; }

    static int liveCount() noexcept { return live_.load(); }

    HostPageTable() { ++live_; }
    ~HostPageTable() { --live_; }

private:
    std::atomic<acfUInt32> refCount_{0};
    static inline std::atomic<int> live_{0};
};

/** The host's window for an editor. Type 3 with a native window (an X11 window, or an HWND) when one
    can be opened, else type 0 and a null handle (the plug-in must cope with both). The host owns it:
    references the plug-in takes are counted but never delete it. A size the plug-in asks for
    (SetViewSize) is kept in order and resizes the window. */
class HostView final : public AAX_IACFViewContainer_V2
{
public:
    /** Opens a display and makes a 640 x 480 window, unless `withWindow` is false or there is no display. */
    explicit HostView(bool withWindow);
    ~HostView();
    HostView(const HostView&) = delete;
    HostView& operator=(const HostView&) = delete;

    acfResult QueryInterface(const acfIID& iid, void** out) override;
    acfUInt32 AddRef() override { return ++refCount_; }
    acfUInt32 Release() override { return --refCount_; }

    int32_t GetType() override;
    void* GetPtr() override;
    acfResult GetModifiers(uint32_t* modifiers) override;
    acfResult SetViewSize(int32_t width, int32_t height) override;
    acfResult HandleParameterMouseDown(const char*, uint32_t) override { return 0; }
    acfResult HandleParameterMouseDrag(const char*, uint32_t) override { return 0; }
    acfResult HandleParameterMouseUp(const char*, uint32_t) override { return 0; }
    acfResult HandleMultipleParametersMouseDown(const char* const*, uint32_t, uint32_t) override { return 0; }
    acfResult HandleMultipleParametersMouseDrag(const char* const*, uint32_t, uint32_t) override { return 0; }
    acfResult HandleMultipleParametersMouseUp(const char* const*, uint32_t, uint32_t) override { return 0; }

    bool hasWindow() const noexcept { return window_ != nullptr; }
    /** The host's window, or null without a display. */
    HostWindow* window() const noexcept { return window_.get(); }
    acfUInt32 refCount() const noexcept { return refCount_.load(); }
    int32_t requestedWidth() const noexcept { return width_; }
    int32_t requestedHeight() const noexcept { return height_; }
    /** Every size the plug-in asked for, in order (width, height). */
    const std::vector<std::pair<int32_t, int32_t>>& sizeRequests() const noexcept { return sizeRequests_; }

private:
    std::unique_ptr<HostWindow> window_;
    std::atomic<acfUInt32> refCount_{0};
    int32_t width_ = 0;
    int32_t height_ = 0;
    std::vector<std::pair<int32_t, int32_t>> sizeRequests_;
};

class InstanceHostObject final : public AAX_IACFController_V3,
                                 public AAX_IACFPageTableController_V2,
                                 public IACFObjectCreator,
                                 public AAX_IACFTransport_V3,
                                 public AAX_IACFAutomationDelegate
{
public:
    InstanceHostObject(float sampleRate, int32_t inputStem, int32_t outputStem);
    ~InstanceHostObject();
    InstanceHostObject(const InstanceHostObject&) = delete;
    InstanceHostObject& operator=(const InstanceHostObject&) = delete;

    /** The pointer handed to the plug-in. */
    IACFUnknown* unknown() noexcept { return static_cast<AAX_IACFController_V3*>(this); }

    acfResult QueryInterface(const acfIID& iid, void** out) override;
    acfUInt32 AddRef() override { return ++refCount_; }
    acfUInt32 Release() override { return --refCount_; }
    acfUInt32 refCount() const noexcept { return refCount_.load(); }

    // Controller.
    acfResult GetEffectIdentifier(char* text, uint32_t capacity) override;
    acfResult GetSampleRate(float* sampleRate) override;
    acfResult GetInputStemFormat(AAX_EStemFormat* stemFormat) override;
    acfResult GetOutputStemFormat(AAX_EStemFormat* stemFormat) override;
    acfResult GetSignalLatency(int32_t* samples) override;
    acfResult GetCycleCount(int32_t* cycles) override;
    acfResult GetTODLocation(int64_t* location) override;
    acfResult SetSignalLatency(int32_t samples) override;
    acfResult SetCycleCount(int32_t) override { return 0; }
    acfResult PostPacket(uint32_t fieldIndex, const void* payload, uint32_t size) override;
    acfResult GetCurrentMeterValue(uint32_t, float*) override { return -20003; }
    acfResult GetMeterPeakValue(uint32_t, float*) override { return -20003; }
    acfResult ClearMeterPeakValue(uint32_t) override { return -20003; }
    acfResult GetMeterClipped(uint32_t, AAX_CBoolean*) override { return -20003; }
    acfResult ClearMeterClipped(uint32_t) override { return -20003; }
    acfResult GetMeterCount(uint32_t* count) override;
    acfResult GetNextMIDIPacket(uint32_t*, void*) override { return -20009; }
    acfResult SendNotification(uint32_t, const void*, uint32_t) override { return 0; }
    acfResult GetHybridSignalLatency(int32_t* samples) override;
    acfResult GetCurrentAutomationTimestamp(uint32_t* stamp) override;
    acfResult GetHostName(char* text, uint32_t capacity) override;
    acfResult GetPlugInTargetPlatform(int32_t* platform) override;
    acfResult GetIsAudioSuite(AAX_CBoolean* isAudioSuite) override;

    // Page-table controller: answers 0 and leaves the table empty.
    acfResult CopyTableForEffect(const char*, const char*, uint32_t, int32_t,
                                 IACFUnknown* pageTable) override;
    acfResult CopyTableOfLayoutForEffect(const char*, const char*, const char*, uint32_t, int32_t,
                                         IACFUnknown* pageTable) override;
    acfResult CopyTableForEffectFromFile(const char*, int32_t, const char*, const char*, uint32_t, int32_t,
                                         IACFUnknown* pageTable) override;
    acfResult CopyTableOfLayoutFromFile(const char*, int32_t, const char*, const char*, uint32_t, int32_t,
                                        IACFUnknown* pageTable) override;

    // Object creation (page tables only).
    acfResult CreateInstance(const acfCLSID& classId, IACFUnknown* outer, const acfIID& interfaceId,
                             void** out) override;

    // Transport: stopped at sample 0, 120 BPM, 4/4 unless set.
    acfResult GetTempo(double* beatsPerMinute) override;
    acfResult GetMeter(int32_t* numerator, int32_t* denominator) override;
    acfResult IsPlaying(AAX_CBoolean* playing) override;
    acfResult GetTickPosition(int64_t* ticks) override;
    acfResult GetLoopPosition(AAX_CBoolean* looping, int64_t* startTick, int64_t* endTick) override;
    acfResult GetSamplePosition(int64_t* samplePosition) override;
    acfResult GetTickPositionAtSample(int64_t* ticks, int64_t samplePosition) override;
    acfResult GetCustomTickPosition(int64_t* ticks, int64_t samplePosition) override;
    acfResult GetBarBeatPosition(int32_t*, int32_t*, int64_t*, int64_t) override { return -20009; }
    acfResult GetTicksPerQuarter(uint32_t* ticks) override;
    acfResult GetSelectionStart(int64_t* samplePosition) override;
    acfResult GetTimeCode(int32_t* frameRateCode, int32_t* offset) override;
    acfResult GetCurrentTicksPerBeat(uint32_t* ticks) override;
    acfResult GetSelectionEnd(int64_t* samplePosition) override;
    acfResult IsMetronomeEnabled(int32_t* enabled) override;

    // Automation delegate.
    acfResult RegisterParameter(const char* parameterId) override;
    acfResult UnregisterParameter(const char* parameterId) override;
    acfResult PostSetValueRequest(const char* parameterId, double normalized) override;
    acfResult PostCurrentValue(const char* parameterId, double normalized) override;
    acfResult PostTouchRequest(const char* parameterId) override;
    acfResult PostReleaseRequest(const char* parameterId) override;
    acfResult GetTouchState(const char* parameterId, AAX_CBoolean* touched) override;

    /** The instance's effect-parameters interface: answered to the GUI, and the object that set-value
        requests are answered to (not owned, may be null: requests are then recorded only). */
    void setEffectParameters(AAX_IACFEffectParameters* effect) noexcept { effect_ = effect; }
    /** Answer set-value requests as they come (true: on the host's thread, or between blocks for those
        made during one), or hold them until answerPendingRequests() (false). */
    void setAnswerImmediately(bool immediately) noexcept { answerImmediately_ = immediately; }
    /** What a host does inside one of the plug-in's posts, on the posting thread, before the post is queued:
        a host that answers a request at once with calls of its own into the instance, or hands it to
        another thread and waits. Called with the post's kind, identifier and value; an empty hook (the
        default) does nothing. Set it while the plug-in posts nothing. */
    using PostHook = std::function<void(AutomationRequest::Kind kind, const char* parameterId, double value)>;
    void setPostHook(PostHook hook);
    /** Keep a record of requests (on by default; long renders turn it off). */
    void setRecording(bool recording) noexcept { recording_ = recording; }
    /** Answers every held set-value request with UpdateParameterNormalizedValue, on the calling thread;
        returns how many. */
    int answerPendingRequests();
    /** Returns once every post made before the call has been recorded (and, answering immediately,
        answered), on the host's thread or between blocks. Not on the plug-in's audio thread. */
    void waitForAnswers() const;
    /** Holds the host's answers while the calling thread processes a block: an answer under way finishes
        first, and what is posted meanwhile is recorded and answered once the hold ends, in order. Posts
        never wait for the hold (the plug-in's audio thread posts during it). */
    void holdAnswers();
    /** Ends the hold and answers, on the calling thread, every post made so far that the host's thread has
        not answered yet (an offline host answers between blocks). */
    void releaseAnswers();
    /** Marks the start and the end of one block's processing, within a hold of the answers, for the record
        of answers. The processing thread. */
    void blockBegins() noexcept { blockPhase_.fetch_add(1); }
    void blockEnds() noexcept { blockPhase_.fetch_add(1); }

    /** The record of posts, complete up to the call. */
    std::vector<AutomationRequest> requests() const;
    /** The set-value requests answered while recording, in the order answered, complete up to the call. */
    std::vector<AnsweredRequest> answeredRequests() const;
    /** Clears both records. */
    void clearRequests();
    std::vector<std::string> registeredParameters() const;

    int32_t latency() const noexcept { return latency_.load(); }
    /** Last packet posted to a field (empty when none). */
    std::vector<uint8_t> lastPacket(uint32_t fieldIndex) const;
    int packetCount() const noexcept { return packetCount_.load(); }
    /** The port buffer of field 3 that the processing context points at. */
    const void* bypassPort() const noexcept { return &bypassPort_; }

    void setSamplePosition(int64_t position) noexcept { samplePosition_ = position; }
    void setPlaying(bool playing) noexcept { playing_ = playing; }
    void setIsAudioSuite(bool audioSuite) noexcept { audioSuite_ = audioSuite; }

private:
    /** Queues one post for the host's thread (or, made on that thread, handles it at once). */
    acfResult post(AutomationRequest::Kind kind, const char* parameterId, double value);
    /** Records a post and answers it (or holds it). The host's thread, or the processing thread between
        blocks. */
    void handle(const QueuedPost& item);
    /** The host's thread: handles posts as they arrive until the object goes. */
    void answerPosts();
    /** Records and answers every queued post, unless answers are held; whether it handled any. On the
        host's thread, or the processing thread between blocks (one at a time). */
    bool answerQueuedPosts();

    std::atomic<acfUInt32> refCount_{0};
    float sampleRate_;
    int32_t inputStem_;
    int32_t outputStem_;
    std::atomic<int32_t> latency_{0};
    std::atomic<int> packetCount_{0};
    float bypassPort_ = 0.0f;
    std::atomic<int64_t> samplePosition_{0};
    std::atomic<bool> playing_{false};
    bool audioSuite_ = false;
    std::atomic<AAX_IACFEffectParameters*> effect_{nullptr};
    std::atomic<bool> answerImmediately_{false};
    std::atomic<bool> recording_{true};
    PostHook postHook_;
    std::atomic<bool> hasPostHook_{false};

    mutable std::mutex lock_;
    std::vector<AutomationRequest> requests_;
    std::vector<AnsweredRequest> answered_;
    std::vector<std::pair<std::string, double>> pending_;
    std::map<std::string, int> registered_;
    std::map<std::string, bool> touched_;
    std::map<uint32_t, std::vector<uint8_t>> packets_;

    AutomationQueue queue_;
    /** Numbers the posts in the order they are made. */
    std::atomic<uint64_t> nextSequence_{0};
    /** Where the processing stands: 2k - 1 while block k is under way, 2k once it is done. */
    std::atomic<int64_t> blockPhase_{0};
    /** Posts queued so far, and posts handled. */
    std::atomic<uint64_t> posted_{0};
    mutable std::atomic<uint64_t> handled_{0};
    /** Raised after every queued post; the host's thread sleeps on it. */
    std::atomic<int> wake_{0};
    std::atomic<bool> stopping_{false};
    /** Set while answers are held. */
    std::atomic<bool> held_{false};
    /** Held by whichever thread takes posts from the queue and answers them. */
    std::mutex answerLock_;
    /** Posts taken from the queue during a hold, answered once it ends (under answerLock_). */
    std::deque<QueuedPost> heldPosts_;
    std::thread answerThread_;
};

/** Settings of one instance. */
struct InstanceConfig
{
    float sampleRate = 48000.0f;
    int32_t inputStem = 0x00010002;
    int32_t outputStem = 0x00010002;
    /** Answer the plug-in's set-value requests at once (else answerPendingRequests() does). */
    bool answerImmediately = true;
};

/** One saved chunk of an instance's state. */
struct SavedChunk
{
    AAX_CTypeID id = 0;
    int32_t version = 0;
    std::string name;
    std::vector<uint8_t> data;
};

/** Makes a chunk record (header + data) for `data`; the vector's storage holds the record. */
std::vector<uint8_t> makeChunkRecord(AAX_CTypeID id, const std::vector<uint8_t>& data, int32_t version = 0);
inline AAX_SPlugInChunk* asChunk(std::vector<uint8_t>& record)
{
    return reinterpret_cast<AAX_SPlugInChunk*>(record.data());
}

/** The largest state file the host reads, 16 MiB; a larger one is not read at all. The product's two chunks
    come to about 15 kB and it reads no chunk over its state bound (1 MiB, about 6.4 MB on Windows); the
    bound leaves room for a plug-in with far larger
    states, and keeps a wrong file from costing the host its memory. */
inline constexpr size_t maxStateFileBytes = size_t{16} << 20;

/** The file the host writes an instance's chunks to: "GLHC", count, then per chunk its identifier,
    version, name length, name, data size and data (32-bit little-endian fields). */
std::vector<uint8_t> serialiseChunks(const std::vector<SavedChunk>& chunks);
/** Reads that file; false on any inconsistency (nothing past the end is read). */
bool deserialiseChunks(const std::vector<uint8_t>& bytes, std::vector<SavedChunk>& chunks);

/** One GUI object made through the GUI creation callback and driven call by call, for the call orders a
    host may use beside PluginInstance's openGUI/closeGUI (several GUI objects on one instance, a GUI
    object that outlives its instance). Holds the host's one reference, given back by release() or the
    destructor; Initialize, views and Uninitialize are the caller's. Any thread, one at a time. */
class GUIObject
{
public:
    explicit GUIObject(Host::CreateProc create);
    ~GUIObject();
    GUIObject(const GUIObject&) = delete;
    GUIObject& operator=(const GUIObject&) = delete;

    /** The object's GUI interface, or null when the callback or the query gave none. */
    AAX_IACFEffectGUI* get() const noexcept { return gui_; }
    AAX_IACFEffectGUI* operator->() const noexcept { return gui_; }
    /** The view size the object reports (0 x 0 without an editor, or without an object). */
    AAX_Point viewSize() const;
    /** Gives back the host's reference. */
    void release();

private:
    AAX_IACFEffectGUI* gui_ = nullptr;
};

class PluginInstance
{
public:
    PluginInstance(const InstanceProcs& procs, InstanceConfig config);
    ~PluginInstance();
    PluginInstance(const PluginInstance&) = delete;
    PluginInstance& operator=(const PluginInstance&) = delete;

    /** Creates and initialises the instance, fills its private data; the result of Initialize (or
        -20004 when the creation callback gave nothing). */
    AAX_Result create();
    /** Uninitialises and releases the instance (also done by the destructor). */
    void destroy();

    AAX_IACFEffectParameters* effect() const noexcept { return effect_; }
    InstanceHostObject& host() noexcept { return *host_; }
    int numChannels() const noexcept;

    /** One call of the algorithm callback: coefficients first (posting the dirty packets), then the
        block. `inputs` and `outputs` hold numChannels() pointers to `length` samples. */
    void process(const float* const* inputs, float* const* outputs, int length,
                 const std::vector<Host::MidiPacket>& midi = {});

    /** The host's update of a parameter (as automation playback does). */
    AAX_Result setParameter(const char* id, double normalizedValue);
    double getParameter(const char* id) const;

    /** Every chunk of the instance, in index order. */
    AAX_Result saveChunks(std::vector<SavedChunk>& chunks);
    /** Applies the chunks with SetChunk, in order; the first failing result, else 0. */
    AAX_Result restoreChunks(const std::vector<SavedChunk>& chunks);

    /** Opens a GUI object (with a window view when `withView` and a display exist); 0 or the failing code. */
    AAX_Result openGUI(bool withView);
    void closeGUI();
    AAX_IACFEffectGUI* gui() const noexcept { return gui_; }
    HostView* view() const noexcept { return view_.get(); }
    /** References the plug-in still held on the views closeGUI took down (each a host object it acquired
        and never released), summed since the instance was made. */
    acfUInt32 viewReferencesKept() const noexcept { return viewReferencesKept_; }
    /** The callbacks the instance was made with (to make further GUI objects on it). */
    const InstanceProcs& procs() const noexcept { return procs_; }

private:
    InstanceProcs procs_;
    InstanceConfig config_;
    std::unique_ptr<InstanceHostObject> host_;
    AAX_IACFEffectParameters* effect_ = nullptr;
    bool initialised_ = false;
    AAX_IACFEffectGUI* gui_ = nullptr;
    std::unique_ptr<HostView> view_;
    acfUInt32 viewReferencesKept_ = 0;

    alignas(8) uint8_t privateData_[Host::kPrivateDataSize]{};
    alignas(8) uint8_t privateDataSmall_[Host::kPrivateDataSmallSize]{};
    alignas(8) uint8_t privateDataMeters_[Host::kPrivateDataSize]{};
    alignas(8) uint8_t privateDataSideChain_[Host::kPrivateDataSize]{};
    int32_t bufferLength_ = 0;
    Host::MidiNode midiNode_{nullptr, 0};
    Host::AlgorithmContext context_{};
};
} // namespace Glidra::HostLib
