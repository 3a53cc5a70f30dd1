/*
 * Gives a plug-in effect the host it talks to, and drives one effect through its life.
 * InstanceHostObject answers the effect's controller, transport, automation and object-creator
 * queries with fixed transport values or values it records, and HostView and HostPageTable serve
 * the editor and page-table requests. Automation posts from other threads go through post() into a
 * queue that the object's own thread answers, while a post made on the thread that is answering is
 * handled in place. While a block is processing, answers are held; PluginInstance::process
 * releases them after the block, so each block sees one set of parameter values. waitForAnswers
 * blocks until every post counted so far has been handled, and the readers of recorded requests,
 * touch state, parameter values and chunks call it first. Chunks travel as records with a header,
 * and a little-endian file format tagged "GLHC" stores a list of them.
 */
#include "host/lib/InstanceHost.h"

#include "host/lib/AtomicWait.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <type_traits>

namespace Glidra::HostLib
{
namespace
{
using namespace AAX::IDs;

constexpr const char* kHostName = "Glidra stand-in host";
constexpr const char* kEffectIdentifier = "stand-in instance";
/** Transport defaults: 120 BPM in 4/4; ticks count 1/960000 quarter note. */
constexpr double kTempo = 120.0;
constexpr double kTicksPerQuarter = 960000.0;
/** Size of the host window for an editor until the plug-in asks for its own, in pixels. */
constexpr int kViewWidth = 640;
constexpr int kViewHeight = 480;

// Copies at most capacity - 1 bytes and always terminates the result, so capacity 8 with a
// 20-character text gives its first 7 characters and a terminator. A null or zero-capacity
// destination gets nothing. The text itself must not be null.
void copyText(char* destination, uint32_t capacity, const char* text)
{
    if (destination == nullptr || capacity == 0)
        return;
    // strncpy leaves the result unterminated when the text is at least capacity - 1 long, so the
    // next line writes the terminator in every case.
    std::strncpy(destination, text, capacity - 1);
    destination[capacity - 1] = '\0';
}

/** The plain getters' answer: the value where the caller asked for one, and success. */
template <typename T> acfResult answer(T* out, std::type_identity_t<T> value)
{
    // T comes from the out-pointer alone, because type_identity_t keeps value out of deduction; a
    // literal such as 0 or 1 therefore converts to whatever type the caller points at.
    if (out != nullptr)
        *out = value;
    return 0;
}

/** The getters whose out-pointer is required: the value, or -20044 without one. */
template <typename T> acfResult answerRequired(T* out, std::type_identity_t<T> value)
{
    if (out == nullptr)
        return -20044;
    *out = value;
    return 0;
}

/** The host object whose posts this thread is answering, if any. */
thread_local const InstanceHostObject* answeringFor = nullptr;

// Little-endian, lowest byte first: 0x01020304 is appended as 04 03 02 01.
void appendU32(std::vector<uint8_t>& out, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

// Reads four little-endian bytes at position and advances position only on success. Testing size <
// 4 first lets the bound be written as size - 4 without unsigned wrap-around: with 10 bytes,
// position 6 reads bytes 6 to 9 and position 7 fails.
bool readU32(const std::vector<uint8_t>& in, size_t& position, uint32_t& value)
{
    if (in.size() < 4 || position > in.size() - 4)
        return false;
    value = 0;
    for (int i = 0; i < 4; ++i)
        value |= static_cast<uint32_t>(in[position + static_cast<size_t>(i)]) << (8 * i);
    position += 4;
    return true;
}
} // namespace

// ---------------------------------------------------------------------------------------------------
// HostPageTable

acfResult HostPageTable::QueryInterface(const acfIID& iid, void** out)
{
    // A null out-pointer gets no answer and nothing written. Both versions and the base interface
    // get the V2 pointer, with a reference added for the caller.
    if (out == nullptr)
        return ACF::kNoInterface;
    *out = nullptr;
    if (iid == IID_PageTable_V1 || iid == IID_PageTable_V2 || iid == IID_IACFUnknown)
    {
        *out = static_cast<AAX_IACFPageTable_V2*>(this);
        AddRef();
        return ACF::kOK;
    }
    return ACF::kNoInterface;
}

acfUInt32 HostPageTable::Release()
{
    // The object deletes itself at zero, so the returned copy of the count is all that may be used
    // afterwards.
    const acfUInt32 count = --refCount_;
    if (count == 0)
        delete this;
    return count;
}

// The table reports itself empty, with no pages, mapped parameters or name variations, whatever is
// asked about.
acfResult HostPageTable::Empty(AAX_CBoolean* empty)
{
    return answer(empty, 1);
}
acfResult HostPageTable::GetNumPages(int32_t* pages)
{
    return answer(pages, 0);
}
acfResult HostPageTable::GetNumMappedParameterIDs(int32_t, int32_t* count)
{
    return answer(count, 0);
}
acfResult HostPageTable::GetNumParametersWithNameVariations(int32_t* count)
{
    return answer(count, 0);
}
acfResult HostPageTable::GetNumNameVariationsForParameter(const char*, int32_t* count)
{
    return answer(count, 0);
}

// ---------------------------------------------------------------------------------------------------
// HostView

HostView::HostView(bool withWindow)
{
    // Even a view without a window comes before the plug-in's editor, whose toolkit may connect to the
    // display.
    HostWindow::prepareDisplay();
    // open can fail and return null; GetType and GetPtr then answer as for a view without a
    // window.
    if (withWindow)
        window_ = HostWindow::open(kViewWidth, kViewHeight);
}

HostView::~HostView() = default;

acfResult HostView::QueryInterface(const acfIID& iid, void** out)
{
    if (out == nullptr)
        return ACF::kNoInterface;
    *out = nullptr;
    if (iid == IID_ViewContainer_V1 || iid == IID_ViewContainer_V2 || iid == IID_IACFUnknown)
    {
        *out = static_cast<AAX_IACFViewContainer_V2*>(this);
        AddRef();
        return ACF::kOK;
    }
    return ACF::kNoInterface;
}

int32_t HostView::GetType()
{
    // Both GetType and GetPtr depend only on whether a window was opened.
    return window_ != nullptr ? 3 : 0;
}
void* HostView::GetPtr()
{
    return window_ != nullptr ? window_->nativeHandle() : nullptr;
}
acfResult HostView::GetModifiers(uint32_t* modifiers)
{
    return answer(modifiers, 0);
}
// Every request is recorded in order, repeats and non-positive sizes included. The X11 window's
// resize ignores a non-positive size, so such a request is recorded but leaves the window as it
// was.
acfResult HostView::SetViewSize(int32_t width, int32_t height)
{
    width_ = width;
    height_ = height;
    sizeRequests_.emplace_back(width, height);
    if (window_ != nullptr)
        window_->resize(width, height);
    return 0;
}

// ---------------------------------------------------------------------------------------------------
// InstanceHostObject

InstanceHostObject::InstanceHostObject(float sampleRate, int32_t inputStem, int32_t outputStem)
    : sampleRate_(sampleRate), inputStem_(inputStem), outputStem_(outputStem)
{
    // The thread runs answerPosts until the destructor stops it, so posts can be answered from the
    // moment the object exists.
    answerThread_ = std::thread([this] { answerPosts(); });
}

InstanceHostObject::~InstanceHostObject()
{
    // stopping_ is set before wake_ changes. The answering thread therefore either sees the new
    // wake_ value and returns from its wait, or sees stopping_ after its next pass and exits.
    stopping_ = true;
    wake_.fetch_add(1);
    wakeOne(wake_);
    answerThread_.join();
}

void InstanceHostObject::answerPosts()
{
    for (;;)
    {
        // wake_ is read before the queue is drained, so a post that arrives during the drain
        // changes wake_ and the wait below returns at once instead of missing that post.
        const int seen = wake_.load();
        const bool handledAny = answerQueuedPosts();
        if (stopping_)
            return;
        // After a pass that handled something, the loop drains again without waiting, because more
        // may have arrived meanwhile.
        if (!handledAny)
            waitWhileEqual(wake_, seen);
    }
}

bool InstanceHostObject::answerQueuedPosts()
{
    // This runs on the answering thread and also, through releaseAnswers, on the processing
    // thread. answerLock_ keeps the two from answering at the same time, and holdAnswers takes it
    // to wait for a pass that is under way.
    const std::lock_guard<std::mutex> guard(answerLock_);
    QueuedPost item;
    // During a hold, newly queued posts are moved to heldPosts_. Returning false sends the
    // answering thread back to waiting instead of spinning.
    if (held_.load())
    {
        // Keep the queue empty during a hold so a post never waits for it.
        while (queue_.pop(item))
            heldPosts_.push_back(item);
        return false;
    }
    // While this is set, post() on this thread handles the post in place; waitForAnswers also
    // returns at once, because the thread it would wait for is this one.
    answeringFor = this;
    bool handledAny = false;
    for (;;)
    {
        // Held posts are answered before anything still queued, which keeps answers in the order
        // the posts were made.
        if (!heldPosts_.empty())
        {
            item = heldPosts_.front();
            heldPosts_.pop_front();
        }
        else if (!queue_.pop(item))
            break;
        handle(item);
        // Each handled post raises handled_ and wakes every waiter in waitForAnswers.
        handled_.fetch_add(1);
        wakeAll(handled_);
        handledAny = true;
    }
    answeringFor = nullptr;
    return handledAny;
}

void InstanceHostObject::holdAnswers()
{
    // held_ is set before the lock is taken, so a pass that starts later sees the hold. Taking and
    // dropping the lock waits for a pass already running, so no answer is under way when this
    // returns.
    held_.store(true);
    // An answer under way finishes first.
    const std::lock_guard<std::mutex> guard(answerLock_);
}

void InstanceHostObject::releaseAnswers()
{
    // The held posts are answered on the calling thread rather than left for the answering thread,
    // so they are done before this returns.
    held_.store(false);
    answerQueuedPosts();
}

void InstanceHostObject::setPostHook(PostHook hook)
{
    const std::lock_guard<std::mutex> guard(lock_);
    postHook_ = std::move(hook);
    // hasPostHook_ lets post() skip lock_ entirely when no hook is set.
    hasPostHook_ = static_cast<bool>(postHook_);
}

acfResult InstanceHostObject::post(AutomationRequest::Kind kind, const char* parameterId, double value)
{
    // A null parameter id is refused before the hook is called or anything is queued.
    if (parameterId == nullptr)
        return -20044;
    if (hasPostHook_.load())
    {
        // The hook is copied under the lock and called outside it, on the posting thread, before
        // the post is queued. setPostHook can replace it at any time, and the hook can take lock_
        // itself without a deadlock.
        PostHook hook;
        {
            const std::lock_guard<std::mutex> guard(lock_);
            hook = postHook_;
        }
        if (hook)
            hook(kind, parameterId, value);
    }
    QueuedPost item;
    item.kind = static_cast<int>(kind);
    item.value = value;
    item.setIdentifier(parameterId);
    item.sequence = nextSequence_.fetch_add(1);
    // An odd blockPhase_ marks a post made while a block is processing; that block's number is
    // (phase + 1) / 2, so phase 1 gives block 1 and phase 3 gives block 2. An even phase leaves
    // postedInBlock at its default.
    if (const int64_t phase = blockPhase_.load(); phase % 2 != 0)
        item.postedInBlock = (phase + 1) / 2;
    // What the host's own thread causes while it answers (the parameter reporting its new value) is part
    // of that answer: handled in place, in order.
    if (answeringFor == this)
    {
        handle(item);
        return 0;
    }
    // A full queue waits for the host's thread to catch up rather than lose a post.
    while (!queue_.push(item))
        std::this_thread::yield();
    // posted_ rises only after the push succeeds, so a waiter's target never counts a post that is
    // not yet in the queue.
    posted_.fetch_add(1);
    wake_.fetch_add(1);
    wakeOne(wake_);
    return 0;
}

void InstanceHostObject::handle(const QueuedPost& item)
{
    // touch and release update the touch state, and every kind is recorded while recording_ is
    // set. A setValue is answered at once when answerImmediately_ is set; otherwise it waits in
    // pending_ for answerPendingRequests.
    const auto kind = static_cast<AutomationRequest::Kind>(item.kind);
    bool answer = false;
    {
        const std::lock_guard<std::mutex> guard(lock_);
        if (kind == AutomationRequest::Kind::touch || kind == AutomationRequest::Kind::release)
            touched_[item.parameterId] = kind == AutomationRequest::Kind::touch;
        if (recording_)
            requests_.push_back({kind, item.parameterId, item.value});
        if (kind == AutomationRequest::Kind::setValue)
        {
            if (answerImmediately_)
                answer = true;
            else
                pending_.emplace_back(item.parameterId, item.value);
        }
    }
    // A host answers with the value it accepted; this one accepts every request as it is.
    if (AAX_IACFEffectParameters* effect = effect_.load(); answer && effect != nullptr)
    {
        // The phase is read before and after the answer. The recorded block number is (phaseAfter
        // + 1) / 2, and the flag is set when a block was under way before the answer or a block
        // boundary passed during it. With phase 2 before and after, the block number is 1 and the
        // flag is false.
        const int64_t phaseBefore = blockPhase_.load();
        effect->UpdateParameterNormalizedValue(item.parameterId, item.value, 0);
        const int64_t phaseAfter = blockPhase_.load();
        if (recording_)
        {
            const std::lock_guard<std::mutex> guard(lock_);
            answered_.push_back({item.parameterId, item.value, item.sequence, item.postedInBlock,
                                 (phaseAfter + 1) / 2, phaseBefore % 2 != 0 || phaseAfter != phaseBefore});
        }
    }
}

void InstanceHostObject::waitForAnswers() const
{
    // On the answering thread, waiting would block the very thread that has to do the answering.
    if (answeringFor == this)
        return;
    // Only posts counted before this call are awaited. The loop re-reads handled_ after each wake,
    // because a wake only signals that the value changed.
    const uint64_t target = posted_.load();
    for (uint64_t handled = handled_.load(); handled < target; handled = handled_.load())
        waitWhileEqual(handled_, handled);
}

acfResult InstanceHostObject::QueryInterface(const acfIID& iid, void** out)
{
    if (out == nullptr)
        return ACF::kNoInterface;
    *out = nullptr;
    // Each controller, page-table controller, creator, transport or delegate query returns this
    // object with the host's count raised.
    if (iid == IID_Controller_V1 || iid == IID_Controller_V2 || iid == IID_Controller_V3 ||
        iid == IID_IACFUnknown)
        *out = static_cast<AAX_IACFController_V3*>(this);
    else if (iid == IID_PageTableController_V1 || iid == IID_PageTableController_V2)
        *out = static_cast<AAX_IACFPageTableController_V2*>(this);
    else if (iid == IID_ObjectCreator)
        *out = static_cast<IACFObjectCreator*>(this);
    else if (iid == IID_Transport_V1 || iid == IID_Transport_V2 || iid == IID_Transport_V3)
        *out = static_cast<AAX_IACFTransport_V3*>(this);
    else if (iid == IID_AutomationDelegate)
        *out = static_cast<AAX_IACFAutomationDelegate*>(this);
    else if (AAX_IACFEffectParameters* effect = effect_.load();
             iid == IID_EffectParameters_V1 && effect != nullptr)
    {
        effect->AddRef();
        *out = effect;
        return ACF::kOK;
    }
    if (*out == nullptr)
        return ACF::kNoInterface;
    AddRef();
    return ACF::kOK;
}

acfResult InstanceHostObject::GetEffectIdentifier(char* text, uint32_t capacity)
{
    copyText(text, capacity, kEffectIdentifier);
    return 0;
}
acfResult InstanceHostObject::GetSampleRate(float* sampleRate)
{
    return answerRequired(sampleRate, sampleRate_);
}
acfResult InstanceHostObject::GetInputStemFormat(AAX_EStemFormat* stemFormat)
{
    return answerRequired(stemFormat, inputStem_);
}
acfResult InstanceHostObject::GetOutputStemFormat(AAX_EStemFormat* stemFormat)
{
    return answerRequired(stemFormat, outputStem_);
}
acfResult InstanceHostObject::GetSignalLatency(int32_t* samples)
{
    return answer(samples, latency_.load());
}
acfResult InstanceHostObject::GetCycleCount(int32_t* cycles)
{
    return answer(cycles, 0);
}
acfResult InstanceHostObject::GetTODLocation(int64_t* location)
{
    return answer(location, samplePosition_.load());
}
acfResult InstanceHostObject::SetSignalLatency(int32_t samples)
{
    latency_ = samples;
    return 0;
}

acfResult InstanceHostObject::PostPacket(uint32_t fieldIndex, const void* payload, uint32_t size)
{
    // A null payload is accepted only with size 0. packetCount_ counts every call that gets past
    // this check, including a bypass packet of the wrong size that is then refused.
    if (payload == nullptr && size != 0)
        return -20044;
    ++packetCount_;
    const auto* bytes = static_cast<const uint8_t*>(payload);
    // Bypass packets must have the port's fixed size. They are also copied into bypassPort_, which
    // process hands to the effect as the context's bypass packet.
    if (fieldIndex == Host::kFieldBypassPort)
    {
        if (size != Host::kBypassPacketSize)
            return -20021; // the port's packets have a fixed size
        std::memcpy(&bypassPort_, payload, size);
    }
    // The last packet of each field is kept, the bypass field included, replacing the one before.
    const std::lock_guard<std::mutex> guard(lock_);
    packets_[fieldIndex].assign(bytes, bytes + size);
    return 0;
}

acfResult InstanceHostObject::GetMeterCount(uint32_t* count)
{
    return answer(count, 0);
}
acfResult InstanceHostObject::GetHybridSignalLatency(int32_t* samples)
{
    return answer(samples, 0);
}
acfResult InstanceHostObject::GetCurrentAutomationTimestamp(uint32_t* stamp)
{
    return answer(stamp, 0);
}
acfResult InstanceHostObject::GetHostName(char* text, uint32_t capacity)
{
    copyText(text, capacity, kHostName);
    return 0;
}
acfResult InstanceHostObject::GetPlugInTargetPlatform(int32_t* platform)
{
    return answer(platform, 0);
}
acfResult InstanceHostObject::GetIsAudioSuite(AAX_CBoolean* isAudioSuite)
{
    return answerRequired(isAudioSuite, audioSuite_ ? 1 : 0);
}

// Nothing is copied into the table; all four variants only check that a table was supplied.
acfResult InstanceHostObject::CopyTableForEffect(const char*, const char*, uint32_t, int32_t,
                                                 IACFUnknown* pageTable)
{
    return pageTable != nullptr ? 0 : -20004;
}
acfResult InstanceHostObject::CopyTableOfLayoutForEffect(const char*, const char*, const char*, uint32_t,
                                                         int32_t, IACFUnknown* pageTable)
{
    return pageTable != nullptr ? 0 : -20004;
}
acfResult InstanceHostObject::CopyTableForEffectFromFile(const char*, int32_t, const char*, const char*,
                                                         uint32_t, int32_t, IACFUnknown* pageTable)
{
    return pageTable != nullptr ? 0 : -20004;
}
acfResult InstanceHostObject::CopyTableOfLayoutFromFile(const char*, int32_t, const char*, const char*,
                                                        uint32_t, int32_t, IACFUnknown* pageTable)
{
    return pageTable != nullptr ? 0 : -20004;
}

// Only page tables can be created. The AddRef before the query and the Release after it leave the
// caller's reference as the only one, or delete the table when the query fails.
acfResult InstanceHostObject::CreateInstance(const acfCLSID& classId, IACFUnknown*, const acfIID& interfaceId,
                                             void** out)
{
    if (out == nullptr)
        return -20044;
    *out = nullptr;
    if (classId != CLSID_PageTable)
        return ACF::kNoInterface;
    auto* table = new HostPageTable();
    table->AddRef();
    const acfResult result = table->QueryInterface(interfaceId, out);
    table->Release();
    return result;
}

acfResult InstanceHostObject::GetTempo(double* beatsPerMinute)
{
    return answer(beatsPerMinute, kTempo);
}
acfResult InstanceHostObject::GetMeter(int32_t* numerator, int32_t* denominator)
{
    // The meter is always 4/4. Both values are written, and the result of the second is returned;
    // both calls return 0.
    answer(numerator, 4);
    return answer(denominator, 4);
}
acfResult InstanceHostObject::IsPlaying(AAX_CBoolean* playing)
{
    return answer(playing, playing_ ? 1 : 0);
}
acfResult InstanceHostObject::GetTickPosition(int64_t* ticks)
{
    return GetTickPositionAtSample(ticks, samplePosition_.load());
}
acfResult InstanceHostObject::GetLoopPosition(AAX_CBoolean* looping, int64_t* startTick, int64_t* endTick)
{
    answer(looping, 0);
    answer(startTick, 0);
    return answer(endTick, 0);
}
acfResult InstanceHostObject::GetSamplePosition(int64_t* samplePosition)
{
    return answer(samplePosition, samplePosition_.load());
}
// ticks = samples / rate × (tempo / 60) × ticks per quarter, truncated. At 48000 Hz, 24000 samples
// is 0.5 s, which at 120 BPM is one quarter note, or 960000 ticks.
acfResult InstanceHostObject::GetTickPositionAtSample(int64_t* ticks, int64_t samplePosition)
{
    if (ticks != nullptr)
        *ticks = static_cast<int64_t>(static_cast<double>(samplePosition) / sampleRate_ * (kTempo / 60.0) *
                                      kTicksPerQuarter);
    return 0;
}
acfResult InstanceHostObject::GetCustomTickPosition(int64_t* ticks, int64_t samplePosition)
{
    return GetTickPositionAtSample(ticks, samplePosition);
}
acfResult InstanceHostObject::GetTicksPerQuarter(uint32_t* ticks)
{
    return answer(ticks, static_cast<uint32_t>(kTicksPerQuarter));
}
// Selection start and end both report the current sample position, so the selection is always
// empty.
acfResult InstanceHostObject::GetSelectionStart(int64_t* samplePosition)
{
    return GetSamplePosition(samplePosition);
}
acfResult InstanceHostObject::GetTimeCode(int32_t* frameRateCode, int32_t* offset)
{
    answer(frameRateCode, 0);
    return answer(offset, 0);
}
acfResult InstanceHostObject::GetCurrentTicksPerBeat(uint32_t* ticks)
{
    return GetTicksPerQuarter(ticks);
}
acfResult InstanceHostObject::GetSelectionEnd(int64_t* samplePosition)
{
    return GetSamplePosition(samplePosition);
}
acfResult InstanceHostObject::IsMetronomeEnabled(int32_t* enabled)
{
    return answer(enabled, 0);
}

acfResult InstanceHostObject::RegisterParameter(const char* parameterId)
{
    if (parameterId == nullptr)
        return -20044;
    const std::lock_guard<std::mutex> guard(lock_);
    // Registrations are counted, so a parameter registered twice stays listed until it has been
    // unregistered twice. Unregistering an id that is not listed returns -20001.
    ++registered_[parameterId];
    return 0;
}

acfResult InstanceHostObject::UnregisterParameter(const char* parameterId)
{
    if (parameterId == nullptr)
        return -20044;
    const std::lock_guard<std::mutex> guard(lock_);
    auto found = registered_.find(parameterId);
    if (found == registered_.end())
        return -20001;
    if (--found->second == 0)
        registered_.erase(found);
    return 0;
}

acfResult InstanceHostObject::PostSetValueRequest(const char* parameterId, double normalized)
{
    return post(AutomationRequest::Kind::setValue, parameterId, normalized);
}

acfResult InstanceHostObject::PostCurrentValue(const char* parameterId, double normalized)
{
    return post(AutomationRequest::Kind::currentValue, parameterId, normalized);
}

acfResult InstanceHostObject::PostTouchRequest(const char* parameterId)
{
    return post(AutomationRequest::Kind::touch, parameterId, 0.0);
}

acfResult InstanceHostObject::PostReleaseRequest(const char* parameterId)
{
    return post(AutomationRequest::Kind::release, parameterId, 0.0);
}

acfResult InstanceHostObject::GetTouchState(const char* parameterId, AAX_CBoolean* touched)
{
    if (parameterId == nullptr || touched == nullptr)
        return -20044;
    // Waiting first makes touches and releases posted before this call visible in the answer.
    waitForAnswers();
    const std::lock_guard<std::mutex> guard(lock_);
    const auto found = touched_.find(parameterId);
    *touched = found != touched_.end() && found->second ? 1 : 0;
    return 0;
}

int InstanceHostObject::answerPendingRequests()
{
    // Pending requests are swapped out under the lock and given to the effect outside it, so posts
    // the effect makes in reply can take lock_. The count returned includes requests dropped
    // because no effect is attached.
    waitForAnswers();
    std::vector<std::pair<std::string, double>> pending;
    {
        const std::lock_guard<std::mutex> guard(lock_);
        pending.swap(pending_);
    }
    if (AAX_IACFEffectParameters* effect = effect_.load(); effect != nullptr)
        for (const auto& [id, value] : pending)
            effect->UpdateParameterNormalizedValue(id.c_str(), value, 0);
    return static_cast<int>(pending.size());
}

std::vector<AutomationRequest> InstanceHostObject::requests() const
{
    waitForAnswers();
    const std::lock_guard<std::mutex> guard(lock_);
    return requests_;
}

std::vector<AnsweredRequest> InstanceHostObject::answeredRequests() const
{
    waitForAnswers();
    const std::lock_guard<std::mutex> guard(lock_);
    return answered_;
}

void InstanceHostObject::clearRequests()
{
    waitForAnswers();
    const std::lock_guard<std::mutex> guard(lock_);
    requests_.clear();
    answered_.clear();
}

// These are the ids whose registration count is above zero. No wait is needed, because
// registration is a direct call and never goes through the queue.
std::vector<std::string> InstanceHostObject::registeredParameters() const
{
    const std::lock_guard<std::mutex> guard(lock_);
    std::vector<std::string> ids;
    for (const auto& [id, count] : registered_)
        ids.push_back(id);
    return ids;
}

std::vector<uint8_t> InstanceHostObject::lastPacket(uint32_t fieldIndex) const
{
    const std::lock_guard<std::mutex> guard(lock_);
    const auto found = packets_.find(fieldIndex);
    return found != packets_.end() ? found->second : std::vector<uint8_t>();
}

// ---------------------------------------------------------------------------------------------------
// Chunk records and the host's chunk file

std::vector<uint8_t> makeChunkRecord(AAX_CTypeID id, const std::vector<uint8_t>& data, int32_t version)
{
    // The data area is at least four bytes, zero-filled, while fSize holds the real length. Empty
    // data gives a header plus four zero bytes with fSize 0.
    std::vector<uint8_t> record(kAAX_ChunkHeaderSize + std::max<size_t>(data.size(), 4), 0);
    AAX_SPlugInChunk* chunk = asChunk(record);
    chunk->fSize = static_cast<int32_t>(data.size());
    chunk->fVersion = version;
    chunk->fChunkID = id;
    if (!data.empty())
        std::memcpy(AAX_ChunkData(chunk), data.data(), data.size());
    return record;
}

std::vector<uint8_t> serialiseChunks(const std::vector<SavedChunk>& chunks)
{
    // The layout is the tag, then the chunk count, then for each chunk its id, version, name
    // length, name bytes, data length and data bytes, every number a little-endian u32. One chunk
    // named "ab" with 3 data bytes gives 4 + 4 + 4 + 4 + 4 + 2 + 4 + 3 = 29 bytes.
    std::vector<uint8_t> out{'G', 'L', 'H', 'C'};
    appendU32(out, static_cast<uint32_t>(chunks.size()));
    for (const auto& chunk : chunks)
    {
        appendU32(out, chunk.id);
        appendU32(out, static_cast<uint32_t>(chunk.version));
        appendU32(out, static_cast<uint32_t>(chunk.name.size()));
        out.insert(out.end(), chunk.name.begin(), chunk.name.end());
        appendU32(out, static_cast<uint32_t>(chunk.data.size()));
        out.insert(out.end(), chunk.data.begin(), chunk.data.end());
    }
    return out;
}

bool deserialiseChunks(const std::vector<uint8_t>& bytes, std::vector<SavedChunk>& chunks)
{
    // chunks is cleared first. On a failure it keeps the chunks parsed before the fault, and the
    // return value is the only sign that the list is incomplete.
    chunks.clear();
    if (bytes.size() < 8 || std::memcmp(bytes.data(), "GLHC", 4) != 0)
        return false;
    size_t position = 4;
    uint32_t count = 0;
    if (!readU32(bytes, position, count))
        return false;
    for (uint32_t i = 0; i < count; ++i)
    {
        SavedChunk chunk;
        uint32_t version = 0, nameLength = 0, dataSize = 0;
        if (!readU32(bytes, position, chunk.id) || !readU32(bytes, position, version) ||
            !readU32(bytes, position, nameLength))
            return false;
        // Lengths are compared with the bytes that remain, size - position, so a huge length fails
        // here instead of overflowing position + length.
        if (nameLength > bytes.size() - position)
            return false;
        chunk.version = static_cast<int32_t>(version);
        chunk.name.assign(bytes.begin() + static_cast<std::ptrdiff_t>(position),
                          bytes.begin() + static_cast<std::ptrdiff_t>(position + nameLength));
        position += nameLength;
        if (!readU32(bytes, position, dataSize) || dataSize > bytes.size() - position || dataSize > INT32_MAX)
            return false;
        chunk.data.assign(bytes.begin() + static_cast<std::ptrdiff_t>(position),
                          bytes.begin() + static_cast<std::ptrdiff_t>(position + dataSize));
        position += dataSize;
        chunks.push_back(std::move(chunk));
    }
    // Trailing bytes after the last chunk make the file invalid.
    return position == bytes.size();
}

// ---------------------------------------------------------------------------------------------------
// PluginInstance

PluginInstance::PluginInstance(const InstanceProcs& procs, InstanceConfig config)
    : procs_(procs), config_(config),
      host_(std::make_unique<InstanceHostObject>(config.sampleRate, config.inputStem, config.outputStem))
{
    // The answer mode is fixed here for the host's whole life; no other line of this file changes
    // it.
    host_->setAnswerImmediately(config.answerImmediately);
}

PluginInstance::~PluginInstance()
{
    destroy();
}

AAX_Result PluginInstance::create()
{
    // create replaces any effect already made, so calling it twice leaves one effect.
    destroy();
    if (procs_.createEffectParameters == nullptr)
        return -20004;
    IACFUnknown* made = procs_.createEffectParameters();
    if (made == nullptr)
        return -20004;
    void* out = nullptr;
    if (made->QueryInterface(IID_EffectParameters_V4, &out) != 0 || out == nullptr)
        return -20004; // an object with a count of 0 that refused every query cannot be released: a plug-in
                       // fault
    effect_ = static_cast<AAX_IACFEffectParameters*>(out);
    // The host gets the effect before Initialize, so queries and answered posts made during
    // Initialize already reach it.
    host_->setEffectParameters(effect_);

    const AAX_Result result = effect_->Initialize(host_->unknown());
    // The flag is set even when Initialize fails, so destroy still calls Uninitialize.
    initialised_ = true;
    if (result != 0)
        return result;

    // The instance's private data blocks are handed to the effect before the first coefficients
    // are generated.
    effect_->ResetFieldData(Host::kFieldPrivateData, privateData_, sizeof privateData_);
    effect_->ResetFieldData(Host::kFieldPrivateDataSmall, privateDataSmall_, sizeof privateDataSmall_);
    effect_->ResetFieldData(Host::kFieldPrivateDataMeters, privateDataMeters_, sizeof privateDataMeters_);
    effect_->ResetFieldData(Host::kFieldPrivateDataSideChain, privateDataSideChain_,
                            sizeof privateDataSideChain_);
    // The first coefficients: every packet starts dirty, so the bypass port gets its value now.
    effect_->GenerateCoefficients();
    return 0;
}

void PluginInstance::destroy()
{
    // The editor goes first. Then posts already made are answered, and detaching the effect stops
    // any later answer from reaching it, before Uninitialize and Release.
    closeGUI();
    if (effect_ != nullptr)
    {
        // The host's thread finishes what was posted, then answers nothing more: the object's parameters
        // go with Uninitialize.
        host_->waitForAnswers();
        host_->setEffectParameters(nullptr);
        if (initialised_)
            effect_->Uninitialize();
        initialised_ = false;
        effect_->Release();
        effect_ = nullptr;
    }
}

int PluginInstance::numChannels() const noexcept
{
    // The channel count is the low 16 bits of the output stem format.
    return config_.outputStem & 0xFFFF;
}

void PluginInstance::process(const float* const* inputs, float* const* outputs, int length,
                             const std::vector<Host::MidiPacket>& midi)
{
    if (effect_ == nullptr || procs_.process == nullptr)
        return;
    // No answer lands while a block is under way: its coefficients and its processing see one set of
    // parameter values.
    host_->holdAnswers();
    // Posts made while the block processes are stamped with its number and held until
    // releaseAnswers.
    host_->blockBegins();
    effect_->GenerateCoefficients();

    bufferLength_ = length;
    // An empty MIDI list gives a null packet pointer and a count of 0. The pointer is into the
    // caller's vector and is valid only during this call.
    midiNode_.packets = midi.empty() ? nullptr : midi.data();
    midiNode_.numPackets = static_cast<uint32_t>(midi.size());
    context_.inputChannels = const_cast<float* const*>(inputs);
    context_.outputChannels = outputs;
    context_.bufferLength = &bufferLength_;
    context_.bypassPacket = host_->bypassPort();
    context_.midiNode = &midiNode_;
    context_.privateData = privateData_;
    context_.privateDataSmall = privateDataSmall_;
    context_.privateDataMeters = privateDataMeters_;
    context_.privateDataSideChain = privateDataSideChain_;

    void* contexts[1] = {&context_};
    procs_.process(contexts, contexts + 1);
    host_->blockEnds();
    // This host runs offline, so it may answer between blocks: what this block posted is answered now, on
    // this thread, before the next block's automation, never at a time that depends on the machine's load.
    host_->releaseAnswers();
    host_->waitForAnswers();
    int64_t position = 0;
    host_->GetSamplePosition(&position);
    // The position advances by the block length, and a negative length counts as 0.
    host_->setSamplePosition(position + std::max(length, 0));
}

AAX_Result PluginInstance::setParameter(const char* id, double normalizedValue)
{
    // This calls the effect directly; it does not go through the host's queue of posts.
    return effect_ != nullptr ? effect_->UpdateParameterNormalizedValue(id, normalizedValue, 0) : -20004;
}

double PluginInstance::getParameter(const char* id) const
{
    // -1 remains when no effect is attached or the effect does not write a value.
    double value = -1.0;
    host_->waitForAnswers();
    if (effect_ != nullptr)
        effect_->GetParameterNormalizedValue(id, &value);
    return value;
}

AAX_Result PluginInstance::saveChunks(std::vector<SavedChunk>& chunks)
{
    chunks.clear();
    if (effect_ == nullptr)
        return -20004;
    // Answers still pending are finished first, so the saved state includes the values they set.
    host_->waitForAnswers();
    int32_t count = 0;
    if (const AAX_Result result = effect_->GetNumberOfChunks(&count); result != 0)
        return result;
    for (int32_t index = 0; index < count; ++index)
    {
        SavedChunk chunk;
        if (const AAX_Result result = effect_->GetChunkIDFromIndex(index, &chunk.id); result != 0)
            return result;
        uint32_t size = 0;
        if (const AAX_Result result = effect_->GetChunkSize(chunk.id, &size); result != 0)
            return result;
        // The record is sized from the size the effect reports, and fSize starts at that size. The
        // fSize the effect writes back must lie between 0 and that size.
        std::vector<uint8_t> record = makeChunkRecord(chunk.id, std::vector<uint8_t>(size, 0));
        if (const AAX_Result result = effect_->GetChunk(chunk.id, asChunk(record)); result != 0)
            return result;
        const AAX_SPlugInChunk* written = asChunk(record);
        if (written->fSize < 0 || static_cast<uint32_t>(written->fSize) > size)
            return -20008; // the plug-in wrote more than the size it reported
        chunk.version = written->fVersion;
        // The name may fill its whole array with no terminator, so its length is bounded by the
        // array's size.
        chunk.name.assign(written->fName, strnlen(written->fName, sizeof written->fName));
        chunk.data.assign(AAX_ChunkData(written), AAX_ChunkData(written) + written->fSize);
        chunks.push_back(std::move(chunk));
    }
    return 0;
}

AAX_Result PluginInstance::restoreChunks(const std::vector<SavedChunk>& chunks)
{
    if (effect_ == nullptr)
        return -20004;
    AAX_Result first = 0;
    // Every chunk is offered even after one fails; the first failing result is returned.
    for (const auto& chunk : chunks)
    {
        std::vector<uint8_t> record = makeChunkRecord(chunk.id, chunk.data, chunk.version);
        const AAX_Result result = effect_->SetChunk(chunk.id, asChunk(record));
        if (result != 0 && first == 0)
            first = result;
    }
    // The restored values reach the host as set-value requests; the restore is done when they are answered.
    host_->waitForAnswers();
    return first;
}

AAX_Result PluginInstance::openGUI(bool withView)
{
    closeGUI();
    if (procs_.createGUI == nullptr || effect_ == nullptr)
        return -20004;
    // The view (and with it the display's atoms) exists before the plug-in's toolkit connects.
    view_ = std::make_unique<HostView>(withView);
    IACFUnknown* made = procs_.createGUI();
    if (made == nullptr)
        return -20004;
    void* out = nullptr;
    if (made->QueryInterface(IID_EffectGUI, &out) != 0 || out == nullptr)
        return -20004;
    gui_ = static_cast<AAX_IACFEffectGUI*>(out);
    if (const AAX_Result result = gui_->Initialize(host_->unknown()); result != 0)
        return result;
    return gui_->SetViewContainer(view_.get());
}

void PluginInstance::closeGUI()
{
    if (gui_ != nullptr)
    {
        // The container is detached before Uninitialize, so the editor is no longer attached to
        // the view while it shuts down.
        gui_->SetViewContainer(nullptr);
        gui_->Uninitialize();
        gui_->Release();
        gui_ = nullptr;
    }
    if (view_ != nullptr)
        viewReferencesKept_ += view_->refCount();
    view_.reset();
}

// ---------------------------------------------------------------------------------------------------
// GUIObject

GUIObject::GUIObject(Host::CreateProc create)
{
    // gui_ stays null when there is no create function, create returns null, or the object refuses
    // the editor interface.
    IACFUnknown* made = create != nullptr ? create() : nullptr;
    void* out = nullptr;
    if (made != nullptr && made->QueryInterface(IID_EffectGUI, &out) == 0)
        gui_ = static_cast<AAX_IACFEffectGUI*>(out);
}

GUIObject::~GUIObject()
{
    release();
}

AAX_Point GUIObject::viewSize() const
{
    // Without an editor, the default-constructed point is returned.
    AAX_Point size;
    if (gui_ != nullptr)
        gui_->GetViewSize(&size);
    return size;
}

void GUIObject::release()
{
    // Clearing the pointer lets release run again, from the destructor included, without a second
    // Release.
    if (gui_ != nullptr)
        gui_->Release();
    gui_ = nullptr;
}
} // namespace Glidra::HostLib
