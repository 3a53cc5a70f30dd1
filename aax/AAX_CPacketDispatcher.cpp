/*
 * Implements the packet dispatcher declared in its header: a lock the same thread can re-enter,
 * built on the platform mutex, guards every member. RegisterPacket makes one packet per port,
 * shared by every identifier registered on that port, and stores a cloned handler in a multimap
 * keyed by identifier. SetDirty marks packets, and Dispatch fills and posts the dirty ones through
 * the controller given to Initialize. Until Initialize supplies a controller, no packet is posted.
 */
#include "aax/AAX_CPacketDispatcher.h"

#include "aax/AAX_IEffectParameters.h"
#include "aax/AAX_Platform.h"
#include "aax/AAX_VController.h"

#include <cstring>

/** Owner thread (0 when free) and the mutex. The owner is read by threads that do not hold the
    mutex, hence atomic. */
struct AAX_CPacketDispatcher::Lock
{
    std::atomic<uint32_t> mOwner{0};
    AAX::Platform::MutexHandle mMutex = nullptr;
};

/** Takes the dispatcher's lock unless the calling thread holds it already; only the outermost
    operation on a thread releases it (the lock does not count nested entries). */
class AAX_CPacketDispatcher::ScopedLock
{
public:
    explicit ScopedLock(Lock* lock) : mLock(lock)
    {
        if (mLock == nullptr)
            return;
        const uint32_t self = AAX::Platform::GetCurrentThreadId();
        // The owner only ever equals this thread's id if this thread stored it, so a match means
        // an outer guard on this thread holds the mutex. This guard then passes through, and mTook
        // stays false so it releases nothing.
        if (mLock->mOwner.load() == self)
            return;
        AAX::Platform::WaitForMutex(mLock->mMutex);
        mLock->mOwner.store(self);
        mTook = true;
    }

    ~ScopedLock()
    {
        if (!mTook || mLock == nullptr)
            return;
        // Only a guard that actually took the mutex releases it, so a nested guard on the same
        // thread never unlocks early.
        if (mLock->mOwner.load() != AAX::Platform::GetCurrentThreadId())
            return;
        // Owner is cleared before the mutex is released. Otherwise another thread could take the
        // mutex and store its id, and this 0 would erase it, leaving that thread to block on its
        // own next nested entry.
        mLock->mOwner.store(0);
        AAX::Platform::ReleaseMutex(mLock->mMutex);
    }

    ScopedLock(const ScopedLock&) = delete;
    ScopedLock& operator=(const ScopedLock&) = delete;

private:
    Lock* mLock;
    bool mTook = false;
};

AAX_CPacketDispatcher::AAX_CPacketDispatcher()
{
    mLock = new Lock;
    mLock->mMutex = AAX::Platform::CreateMutex();
    // A null mLock turns every ScopedLock into a no-op.
    if (mLock->mMutex == nullptr)
    {
        // Without a mutex the dispatcher still works, unlocked.
        delete mLock;
        mLock = nullptr;
    }
}

AAX_CPacketDispatcher::~AAX_CPacketDispatcher()
{
    {
        // Registrations are cleared first because they hold raw pointers into the packets that
        // mPackets owns.
        ScopedLock guard(mLock);
        mRegistrations.clear();
        mPackets.clear();
    }
    if (mLock != nullptr)
    {
        AAX::Platform::CloseMutex(mLock->mMutex);
        delete mLock;
        mLock = nullptr;
    }
}

void AAX_CPacketDispatcher::Initialize(AAX_IController* controller, AAX_IEffectParameters* effectParameters)
{
    ScopedLock guard(mLock);
    mController = controller;
    mEffectParameters = effectParameters;
}

AAX_Result AAX_CPacketDispatcher::RegisterPacket(AAX_CParamID identifier, int32_t port,
                                                 const AAX_IPacketHandler* handler)
{
    // A null identifier is accepted: it is stored and looked up as "".
    if (port < 0 || handler == nullptr)
        return AAX_ERROR_INVALID_ARGUMENT;
    ScopedLock guard(mLock);
    // operator[] inserts an empty slot for a new port. Later registrations on the same port reuse
    // that packet.
    auto& packet = mPackets[port];
    if (packet == nullptr)
        packet = std::make_unique<AAX_CPacket>(port);
    std::unique_ptr<AAX_IPacketHandler> clone(handler->Clone());
    // multimap insertion keeps registrations with equal identifiers in registration order.
    mRegistrations.emplace(identifier != nullptr ? identifier : "",
                           std::make_pair(packet.get(), std::move(clone)));
    return AAX_SUCCESS;
}

AAX_Result AAX_CPacketDispatcher::RegisterPacket(AAX_CParamID identifier, int32_t port)
{
    // The handler is a local, which is fine because the registration keeps its own clone.
    const AAX_CPacketHandler<AAX_CPacketDispatcher> handler(
        this, &AAX_CPacketDispatcher::GenerateSingleValuePacket);
    return RegisterPacket(identifier, port, &handler);
}

AAX_Result AAX_CPacketDispatcher::SetDirty(AAX_CParamID identifier)
{
    ScopedLock guard(mLock);
    const auto range = mRegistrations.equal_range(identifier != nullptr ? identifier : "");
    for (auto it = range.first; it != range.second; ++it)
        it->second.first->SetDirty(true);
    return AAX_SUCCESS;
}

AAX_Result AAX_CPacketDispatcher::Dispatch()
{
    ScopedLock guard(mLock);
    AAX_Result result = AAX_SUCCESS;
    // Iteration follows std::string order of identifiers. A packet shared by several registrations
    // is filled only by the first one: for example, with "A" and "B" both dirty on port 3, "A"
    // fills and posts it, and "B" then finds it clean.
    for (auto& [identifier, registration] : mRegistrations)
    {
        AAX_CPacket* packet = registration.first;
        if (!packet->IsDirty())
            continue;
        // If the handler fails, nothing is posted and result keeps its previous value.
        if (registration.second->Call(identifier.c_str(), *packet) == AAX_SUCCESS)
        {
            // Each post overwrites result, so a failed post is hidden by a later successful one.
            result = mController != nullptr ? mController->PostPacket(static_cast<uint32_t>(packet->GetID()),
                                                                      packet->GetData(), packet->GetSize())
                                            : AAX_ERROR_NULL_OBJECT;
        }
        // The dirty flag is cleared even after a failed fill, so the packet waits for the next
        // SetDirty.
        packet->SetDirty(false);
    }
    return result;
}

AAX_Result AAX_CPacketDispatcher::GenerateSingleValuePacket(AAX_CParamID identifier, AAX_CPacket& packet)
{
    if (mEffectParameters == nullptr)
        return AAX_ERROR_NULL_OBJECT;
    AAX_IParameter* parameter = nullptr;
    if (mEffectParameters->GetParameter(identifier, &parameter) != AAX_SUCCESS || parameter == nullptr)
        return AAX_ERROR_NULL_OBJECT;

    bool boolValue = false;
    float floatValue = 0.0f;
    int32_t intValue = 0;
    double doubleValue = 0.0;
    // The first getter that answers decides the format. For AAX_CParameter<float>, the bool getter
    // refuses and the float getter answers, giving a 4-byte float packet.
    if (parameter->GetValueAsBool(&boolValue))
    {
        const int32_t word = boolValue ? 1 : 0;
        // Resize shrinks the packet's initial 8-byte buffer to exactly 4 bytes, so the posted size
        // matches the value.
        std::memcpy(packet.Resize(sizeof word), &word, sizeof word);
    }
    else if (parameter->GetValueAsFloat(&floatValue))
        std::memcpy(packet.Resize(sizeof floatValue), &floatValue, sizeof floatValue);
    else if (parameter->GetValueAsInt32(&intValue))
        std::memcpy(packet.Resize(sizeof intValue), &intValue, sizeof intValue);
    else if (parameter->GetValueAsDouble(&doubleValue))
        std::memcpy(packet.Resize(sizeof doubleValue), &doubleValue, sizeof doubleValue);
    else
        return AAX_ERROR_NULL_OBJECT;
    return AAX_SUCCESS;
}
