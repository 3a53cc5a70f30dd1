#include "aax/AAX_CEffectParameters.h"
#include "aax/AAX_CPacketDispatcher.h"
#include "aax/AAX_CParameter.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <thread>

namespace
{
/** A controller that records the packets it is asked to post. */
class PostRecorder : public AAX_VController
{
public:
    PostRecorder() : AAX_VController(nullptr) {}

    struct Post
    {
        uint32_t port;
        std::vector<uint8_t> bytes;
    };

    AAX_Result PostPacket(uint32_t fieldIndex, const void* payload, uint32_t size) override
    {
        const auto* bytes = static_cast<const uint8_t*>(payload);
        posts.push_back({fieldIndex, std::vector<uint8_t>(bytes, bytes + size)});
        return answer;
    }

    std::vector<Post> posts;
    AAX_Result answer = AAX_SUCCESS;
};

const AAX_CLinearTaperDelegate<float, 0> unitTaper(0.0f, 1.0f);
const AAX_CNumberDisplayDelegate<float, 3, 0> threeDecimals;

/** An effect-parameters object whose parameters are added from outside (no host, no delegate). */
class Effect : public AAX_CEffectParameters
{
public:
    void add(const char* id, float value)
    {
        mParameterManager.AddParameter(
            new AAX_CParameter<float>(id, AAX_CString(id), value, unitTaper, threeDecimals, true));
    }
};

/** A worker whose handler re-enters the dispatcher from inside a dispatch. On its first call it also
    starts an outsider thread that asks for the lock, and notes whether that thread got in only after the
    handler had finished (join `outsider` once the dispatch is over). The order of the two events is what
    counts, not how long anything took: a correct lock passes however the threads are scheduled. */
struct ReentrantWorker
{
    AAX_CPacketDispatcher* dispatcher = nullptr;
    int calls = 0;
    std::thread outsider;
    std::atomic<bool> outsiderDone{false};
    std::atomic<bool> outsiderStarted{false};
    std::atomic<bool> handlerFinished{false};
    std::atomic<bool> outsiderWaited{false};
    AAX_Result fill(AAX_CParamID, AAX_CPacket& packet)
    {
        ++calls;
        dispatcher->RegisterPacket("late", 9);
        dispatcher->SetDirty("late");
        if (calls == 1)
        {
            outsider = std::thread(
                [this]
                {
                    outsiderStarted = true;
                    dispatcher->SetDirty("beta");
                    outsiderWaited = handlerFinished.load();
                    outsiderDone = true;
                });
            // Gives the outsider a chance to reach the lock while the handler still runs (a lock that let
            // it in would show then); the result does not depend on it.
            while (!outsiderStarted)
                std::this_thread::yield();
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        const float value = 0.5f;
        std::memcpy(packet.Resize(sizeof value), &value, sizeof value);
        handlerFinished = true;
        return AAX_SUCCESS;
    }
    AAX_Result refuse(AAX_CPacket&) { return AAX_ERROR_NULL_OBJECT; }
};

struct DispatcherFixture : ::testing::Test
{
    DispatcherFixture()
    {
        effect->add("bypass", 1.0f);
        effect->add("alpha", 0.25f);
        effect->add("beta", 0.75f);
        dispatcher.Initialize(&controller, effect.get());
    }

    float postedFloat(size_t index) const
    {
        float value = 0.0f;
        std::memcpy(&value, controller.posts.at(index).bytes.data(), sizeof value);
        return value;
    }

    PostRecorder controller;
    std::unique_ptr<Effect> effect = std::make_unique<Effect>();
    AAX_CPacketDispatcher dispatcher;
};

TEST_F(DispatcherFixture, NewPacketIsPostedOnceWithTheFloatValue)
{
    ASSERT_EQ(dispatcher.RegisterPacket("bypass", 3), AAX_SUCCESS);
    EXPECT_EQ(dispatcher.Dispatch(), AAX_SUCCESS);
    ASSERT_EQ(controller.posts.size(), 1u);
    EXPECT_EQ(controller.posts[0].port, 3u);
    ASSERT_EQ(controller.posts[0].bytes.size(), 4u);
    EXPECT_FLOAT_EQ(postedFloat(0), 1.0f);

    EXPECT_EQ(dispatcher.Dispatch(), AAX_SUCCESS);
    EXPECT_EQ(controller.posts.size(), 1u) << "nothing dirty, nothing posted";

    dispatcher.SetDirty("bypass");
    dispatcher.Dispatch();
    EXPECT_EQ(controller.posts.size(), 2u);
}

TEST_F(DispatcherFixture, SharedPortIsPostedOnceByTheFirstIdentifier)
{
    dispatcher.RegisterPacket("beta", 5);
    dispatcher.RegisterPacket("alpha", 5);
    dispatcher.Dispatch();
    ASSERT_EQ(controller.posts.size(), 1u);
    EXPECT_FLOAT_EQ(postedFloat(0), 0.25f) << "alpha sorts before beta";

    dispatcher.SetDirty("beta");
    dispatcher.Dispatch();
    ASSERT_EQ(controller.posts.size(), 2u);
    EXPECT_FLOAT_EQ(postedFloat(1), 0.25f) << "the shared packet is filled by the first registration";
}

TEST_F(DispatcherFixture, UnknownIdentifierAndBadRegistrationsChangeNothing)
{
    dispatcher.RegisterPacket("alpha", 1);
    dispatcher.Dispatch();
    controller.posts.clear();
    EXPECT_EQ(dispatcher.SetDirty("nobody"), AAX_SUCCESS);
    EXPECT_EQ(dispatcher.Dispatch(), AAX_SUCCESS);
    EXPECT_TRUE(controller.posts.empty());

    EXPECT_EQ(dispatcher.RegisterPacket("alpha", -1), AAX_ERROR_INVALID_ARGUMENT);
    EXPECT_EQ(dispatcher.RegisterPacket("alpha", 2, nullptr), AAX_ERROR_INVALID_ARGUMENT);
    dispatcher.SetDirty("alpha");
    dispatcher.Dispatch();
    ASSERT_EQ(controller.posts.size(), 1u);
    EXPECT_EQ(controller.posts[0].port, 1u);
}

TEST_F(DispatcherFixture, FailingHandlerCleansItsPacketWithoutPosting)
{
    ReentrantWorker worker;
    const AAX_CPacketHandler<ReentrantWorker> refusing(&worker, &ReentrantWorker::refuse);
    const AAX_CPacketHandler<ReentrantWorker> empty(
        nullptr, static_cast<AAX_CPacketHandler<ReentrantWorker>::PacketCallback>(nullptr));
    dispatcher.RegisterPacket("alpha", 1, &refusing);
    dispatcher.RegisterPacket("beta", 2, &empty);
    EXPECT_EQ(dispatcher.Dispatch(), AAX_SUCCESS);
    EXPECT_TRUE(controller.posts.empty());
    EXPECT_EQ(empty.Call("beta", *std::make_unique<AAX_CPacket>(2)), AAX_ERROR_NULL_OBJECT);

    dispatcher.RegisterPacket("bypass", 3);
    EXPECT_EQ(dispatcher.Dispatch(), AAX_SUCCESS);
    EXPECT_EQ(controller.posts.size(), 1u) << "the failed packets are no longer dirty";
}

TEST_F(DispatcherFixture, ResultIsTheLastPost)
{
    dispatcher.RegisterPacket("alpha", 1);
    controller.answer = AAX_ERROR_POST_PACKET_FAILED;
    EXPECT_EQ(dispatcher.Dispatch(), AAX_ERROR_POST_PACKET_FAILED);
    controller.answer = AAX_SUCCESS;
    dispatcher.SetDirty("alpha");
    EXPECT_EQ(dispatcher.Dispatch(), AAX_SUCCESS);
}

TEST_F(DispatcherFixture, MissingParameterFailsTheDefaultHandler)
{
    AAX_CPacket packet(4);
    EXPECT_EQ(dispatcher.GenerateSingleValuePacket("absent", packet), AAX_ERROR_NULL_OBJECT);
    EXPECT_EQ(dispatcher.GenerateSingleValuePacket("beta", packet), AAX_SUCCESS);
    EXPECT_EQ(packet.GetSize(), 4u);
}

TEST_F(DispatcherFixture, HandlerMayReenterOnTheSameThread)
{
    ReentrantWorker worker;
    worker.dispatcher = &dispatcher;
    const AAX_CPacketHandler<ReentrantWorker> handler(&worker, &ReentrantWorker::fill);
    dispatcher.RegisterPacket("alpha", 1, &handler);

    std::atomic<bool> finished{false};
    std::thread dispatching(
        [&]
        {
            dispatcher.Dispatch();
            finished = true;
        });
    // A deadlock would hang the join: wait a while, then fail instead.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!finished && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    if (!finished)
    {
        dispatching.detach();
        worker.outsider.detach();
        FAIL() << "a handler re-entering the dispatcher on its own thread deadlocked";
    }
    dispatching.join();
    worker.outsider.join();
    EXPECT_EQ(worker.calls, 1);
    EXPECT_TRUE(worker.outsiderWaited.load())
        << "the inner operations released the lock the dispatch still held";
    EXPECT_TRUE(worker.outsiderDone.load());

    // The lock was released by the outermost operation: another thread gets in.
    std::thread other([&] { dispatcher.SetDirty("alpha"); });
    other.join();
    dispatcher.Dispatch();
    EXPECT_EQ(worker.calls, 2);
}

TEST_F(DispatcherFixture, AnotherThreadWaitsForARunningDispatch)
{
    // Checked by the order of events, not by how long the call took: once SetDirty returns, the handler
    // that was running when it was called must have finished.
    struct SlowWorker
    {
        std::atomic<bool> inside{false};
        std::atomic<bool> finished{false};
        AAX_Result fill(AAX_CParamID, AAX_CPacket& packet)
        {
            inside = true;
            // Long enough for the other thread to reach the lock while this still runs.
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            packet.Resize(4);
            finished = true;
            return AAX_SUCCESS;
        }
    } worker;
    const AAX_CPacketHandler<SlowWorker> handler(&worker, &SlowWorker::fill);
    dispatcher.RegisterPacket("alpha", 1, &handler);

    std::thread dispatching([&] { dispatcher.Dispatch(); });
    while (!worker.inside)
        std::this_thread::yield();
    dispatcher.SetDirty("alpha"); // must wait until the dispatch has finished
    const bool handlerDoneFirst = worker.finished.load();
    dispatching.join();
    EXPECT_TRUE(handlerDoneFirst) << "SetDirty returned while a dispatch still ran";
}
} // namespace
