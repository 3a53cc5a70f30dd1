#pragma once

/** AAX_CPacketDispatcher: turns parameter changes into data packets for the real-time side.

    Each registration binds a parameter identifier to a packet on a numbered context port and to a
    handler that fills the packet. A host update marks the parameter's packets dirty (SetDirty); the
    host's coefficient request (GenerateCoefficients) runs Dispatch, which fills each dirty packet and
    posts it through the controller. Every operation runs under one lock that a thread already holding
    it passes through, so a handler or post may call back into the dispatcher on the same thread.
    The lock sits on the project's platform layer (AAX_Platform.h). None of this runs on the audio
    thread: the host calls GenerateCoefficients from its own non-real-time thread.
*/

#include "aax/AAX_Errors.h"
#include "aax/AAX_IParameter.h"

#include <atomic>
#include <map>
#include <memory>
#include <string>
#include <vector>

class AAX_IController;
class AAX_IEffectParameters;

/** One packet: the port it goes to and the bytes to post. */
class AAX_CPacket
{
public:
    explicit AAX_CPacket(int32_t port) : mPort(port) {}

    int32_t GetID() const noexcept { return mPort; }
    bool IsDirty() const noexcept { return mDirty; }
    void SetDirty(bool dirty) noexcept { mDirty = dirty; }
    uint32_t GetSize() const noexcept { return mSize; }
    const void* GetData() const noexcept { return mData.data(); }

    /** Resizes the data to exactly `size` bytes (new bytes 0) and answers its start. */
    void* Resize(uint32_t size)
    {
        mData.resize(size, 0);
        mSize = size;
        return mData.data();
    }

private:
    int32_t mPort;
    bool mDirty = true;
    uint32_t mSize = 0;
    std::vector<uint8_t> mData = std::vector<uint8_t>(8, 0);
};

/** Fills a packet for a parameter. */
class AAX_IPacketHandler
{
public:
    virtual ~AAX_IPacketHandler() = default;
    virtual AAX_IPacketHandler* Clone() const = 0;
    virtual AAX_Result Call(AAX_CParamID identifier, AAX_CPacket& packet) const = 0;
};

/** A handler that calls a member of a worker object: the two-argument callback when set, else the
    one-argument one, else AAX_ERROR_NULL_OBJECT. */
template <class TWorker> class AAX_CPacketHandler : public AAX_IPacketHandler
{
public:
    using PacketCallback = AAX_Result (TWorker::*)(AAX_CPacket&);
    using ParamPacketCallback = AAX_Result (TWorker::*)(AAX_CParamID, AAX_CPacket&);

    AAX_CPacketHandler(TWorker* worker, PacketCallback callback) : mWorker(worker), mCallback(callback) {}
    AAX_CPacketHandler(TWorker* worker, ParamPacketCallback callback)
        : mWorker(worker), mParamCallback(callback)
    {
    }

    AAX_CPacketHandler* Clone() const override { return new AAX_CPacketHandler(*this); }

    AAX_Result Call(AAX_CParamID identifier, AAX_CPacket& packet) const override
    {
        if (mWorker != nullptr && mParamCallback != nullptr)
            return (mWorker->*mParamCallback)(identifier, packet);
        if (mWorker != nullptr && mCallback != nullptr)
            return (mWorker->*mCallback)(packet);
        return AAX_ERROR_NULL_OBJECT;
    }

private:
    TWorker* mWorker = nullptr;
    PacketCallback mCallback = nullptr;
    ParamPacketCallback mParamCallback = nullptr;
};

class AAX_CPacketDispatcher
{
public:
    AAX_CPacketDispatcher();
    ~AAX_CPacketDispatcher();

    AAX_CPacketDispatcher(const AAX_CPacketDispatcher&) = delete;
    AAX_CPacketDispatcher& operator=(const AAX_CPacketDispatcher&) = delete;

    /** The controller that posts packets and the object that parameters are looked up in (not owned). */
    void Initialize(AAX_IController* controller, AAX_IEffectParameters* effectParameters);

    /** Binds `identifier` to the packet of `port` (created dirty if new), filled by a clone of `handler`.
        A negative port or a null handler is refused with AAX_ERROR_INVALID_ARGUMENT and registers
        nothing: such a registration would have no packet to mark or post. */
    AAX_Result RegisterPacket(AAX_CParamID identifier, int32_t port, const AAX_IPacketHandler* handler);
    /** The same with the default handler, GenerateSingleValuePacket. */
    AAX_Result RegisterPacket(AAX_CParamID identifier, int32_t port);

    /** Marks every packet registered for exactly this identifier dirty. */
    AAX_Result SetDirty(AAX_CParamID identifier);

    /** Fills and posts every dirty packet once (by the first registration in identifier order); answers
        the result of the last post, or 0. */
    AAX_Result Dispatch();

    /** Default handler: the parameter's value as a bool (4 bytes 0/1), float (4 bytes), int32 (4 bytes)
        or double (8 bytes), in the machine's byte order. */
    AAX_Result GenerateSingleValuePacket(AAX_CParamID identifier, AAX_CPacket& packet);

private:
    struct Lock;
    class ScopedLock;

    std::map<int32_t, std::unique_ptr<AAX_CPacket>> mPackets;
    std::multimap<std::string, std::pair<AAX_CPacket*, std::unique_ptr<AAX_IPacketHandler>>> mRegistrations;
    AAX_IController* mController = nullptr;
    AAX_IEffectParameters* mEffectParameters = nullptr;
    Lock* mLock = nullptr;
};
