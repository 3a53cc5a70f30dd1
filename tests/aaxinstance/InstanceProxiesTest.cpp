/*
 * Tests the plug-in-side proxies for transport, controller, view container and automation delegate
 * against an instance host object. The tests check three things: how each proxy answers when the
 * host lacks an interface version, how it answers when the host pointer is null, and whether every
 * reference and page table it took is given back when it is destroyed. PartialHost wraps a full
 * host object so that only chosen identifiers are answered. It can also fail the object-creator
 * query with a chosen code.
 */
#include "aax/AAX_CEffectParameters.h"
#include "aax/AAX_VAutomationDelegate.h"
#include "aax/AAX_VController.h"
#include "aax/AAX_VPageTable.h"
#include "aax/AAX_VTransport.h"
#include "aax/AAX_VViewContainer.h"
#include "host/lib/InstanceHost.h"

#include <gtest/gtest.h>

#include <set>

namespace
{
using Glidra::HostLib::HostPageTable;
using Glidra::HostLib::HostView;
using Glidra::HostLib::InstanceHostObject;
using namespace AAX::IDs;

/** A host object that answers only some identifiers (through a full host object), refuses the rest,
    and can answer the object-creation query with a chosen failure. */
class PartialHost : public IACFUnknown
{
public:
    // A creatorAnswer of 0 treats the object-creator query like any other identifier; a nonzero
    // value is returned for it whatever the allowed set holds.
    PartialHost(std::set<acfIID> allowed, acfResult creatorAnswer = 0)
        : allowed_(std::move(allowed)), creatorAnswer_(creatorAnswer)
    {
    }

    // The out pointer is cleared first, so every refused query leaves it null. The creator check
    // comes before the allowed check, so a chosen failure is returned even when IID_ObjectCreator
    // is not allowed, as in the negative-answer test.
    acfResult QueryInterface(const acfIID& iid, void** out) override
    {
        *out = nullptr;
        if (iid == IID_ObjectCreator && creatorAnswer_ != 0)
            return creatorAnswer_;
        if (allowed_.count(iid) == 0)
            return ACF::kNoInterface;
        return inner.QueryInterface(iid, out);
    }
    // Fixed counts, because PartialHost lives on the stack and is never freed through references;
    // reference balance is checked on inner instead.
    acfUInt32 AddRef() override { return 1; }
    acfUInt32 Release() override { return 1; }

    // The 44100.0f here is the rate GetSampleRate is expected to report through this host.
    InstanceHostObject inner{44100.0f, 1, 1};

private:
    std::set<acfIID> allowed_;
    acfResult creatorAnswer_;
};

// With only version 1 allowed, version-1 calls succeed while newer calls return
// AAX_ERROR_UNIMPLEMENTED and leave the output at its sentinel. A null host gives
// AAX_ERROR_NULL_OBJECT.
TEST(InstanceProxies, TransportWithoutVersion2)
{
    PartialHost host({IID_Transport_V1});
    host.inner.setSamplePosition(1234);
    AAX_VTransport transport(&host);
    int64_t position = -1;
    EXPECT_EQ(transport.GetSelectionStart(&position), AAX_ERROR_UNIMPLEMENTED);
    EXPECT_EQ(position, -1);
    EXPECT_EQ(transport.GetSamplePosition(&position), AAX_SUCCESS);
    EXPECT_EQ(position, 1234);
    int32_t enabled = 0;
    EXPECT_EQ(transport.IsMetronomeEnabled(&enabled), AAX_ERROR_UNIMPLEMENTED);

    AAX_VTransport nothing(nullptr);
    double tempo = 0.0;
    EXPECT_EQ(nothing.GetTempo(&tempo), AAX_ERROR_NULL_OBJECT);
}

// The version-3 query leaves its output untouched, but the version-2 timestamp query writes 0
// before refusing. The difference is checked through the sentinels 7 and 99.
TEST(InstanceProxies, ControllerVersionsAnswerOrFallBack)
{
    PartialHost host({IID_Controller_V1, IID_ObjectCreator});
    AAX_VController controller(&host);
    float rate = 0.0f;
    EXPECT_EQ(controller.GetSampleRate(&rate), AAX_SUCCESS);
    EXPECT_FLOAT_EQ(rate, 44100.0f);
    AAX_CBoolean audioSuite = 7;
    EXPECT_EQ(controller.GetIsAudioSuite(&audioSuite), AAX_ERROR_UNIMPLEMENTED);
    EXPECT_EQ(audioSuite, 7) << "left untouched without version 3";
    uint32_t stamp = 99;
    EXPECT_EQ(controller.GetCurrentAutomationTimestamp(&stamp), AAX_ERROR_UNIMPLEMENTED);
    EXPECT_EQ(stamp, 0u) << "written before answering without version 2";
    EXPECT_EQ(controller.CreateTableCopyForEffect("id", "layout", 1, 8), nullptr)
        << "no page-table controller";

    EXPECT_EQ(controller.SetSignalLatency(64), AAX_SUCCESS);
    EXPECT_EQ(host.inner.latency(), 64);
    const float packet = 1.0f;
    // A single float is expected to arrive as a 4-byte packet on id 3.
    EXPECT_EQ(controller.PostPacket(3, &packet, sizeof packet), AAX_SUCCESS);
    EXPECT_EQ(host.inner.lastPacket(3).size(), 4u);
}

// The unique_ptrs free both page tables at the end of the inner scope, so the live count and the
// host's references must both return to 0.
TEST(InstanceProxies, ControllerMakesPageTables)
{
    InstanceHostObject host{48000.0f, 2, 2};
    {
        AAX_VController controller(host.unknown());
        std::unique_ptr<AAX_IPageTable> table(controller.CreateTableCopyForEffect("id", "layout", 1, 8));
        ASSERT_NE(table, nullptr);
        EXPECT_EQ(HostPageTable::liveCount(), 1);
        int32_t pages = -1;
        EXPECT_EQ(table->GetNumPages(&pages), AAX_SUCCESS);
        EXPECT_EQ(pages, 0);
        std::unique_ptr<AAX_IPageTable> fromFile(
            controller.CreateTableCopyForEffectFromFile("f", 0, "id", "layout", 1, 8));
        EXPECT_NE(fromFile, nullptr);
    }
    EXPECT_EQ(HostPageTable::liveCount(), 0) << "every page table was given back";
    EXPECT_EQ(host.refCount(), 0u);
}

// The creator failure surfaces as a thrown AAX_Result from the controller constructor. Initialize
// is expected to catch it and return the same code instead of letting it escape.
TEST(InstanceProxies, NegativeObjectCreatorAnswerIsThrownAndInitializeReturnsIt)
{
    const acfResult failure = -20012;
    PartialHost host({IID_Controller_V1, IID_AutomationDelegate}, failure);
    EXPECT_THROW(AAX_VController controller(&host), AAX_Result);

    auto* effect = new AAX_CEffectParameters();
    // The effect is managed by hand: AddRef before use, then Uninitialize before the final
    // Release.
    effect->AddRef();
    EXPECT_EQ(effect->Initialize(&host), failure) << "no exception crosses the host interface";
    effect->Uninitialize();
    effect->Release();
    EXPECT_EQ(host.inner.refCount(), 0u) << "the refused controller gave back what it had taken";
}

// With no identifier allowed, the container reports type 0, a null pointer and
// AAX_ERROR_UNIMPLEMENTED.
TEST(InstanceProxies, ViewContainerOverANonView)
{
    PartialHost nothing({});
    AAX_VViewContainer container(&nothing);
    EXPECT_EQ(container.GetType(), 0);
    EXPECT_EQ(container.GetPtr(), nullptr);
    uint32_t modifiers = 5;
    EXPECT_EQ(container.GetModifiers(&modifiers), AAX_ERROR_UNIMPLEMENTED);
    EXPECT_EQ(container.HandleMultipleParametersMouseUp(nullptr, 0, 0), AAX_ERROR_UNIMPLEMENTED);
}

// The container is expected to hold two references on the view while alive, and to release both
// when destroyed.
TEST(InstanceProxies, ViewContainerGivesBackTheReferencesItTook)
{
    HostView view(false);
    {
        AAX_VViewContainer container(&view);
        EXPECT_EQ(view.refCount(), 2u);
        EXPECT_EQ(container.SetViewSize(300, 200), AAX_SUCCESS);
        EXPECT_EQ(view.requestedWidth(), 300);
    }
    EXPECT_EQ(view.refCount(), 0u) << "both versions' references given back";
}

// With immediate answering turned off, three of the calls are expected to remain as host requests.
// The touch state still reads 1 after the touch request. Registering and then unregistering leaves
// no registered parameter.
TEST(InstanceProxies, AutomationDelegateForwards)
{
    InstanceHostObject host{48000.0f, 1, 1};
    host.setAnswerImmediately(false);
    {
        AAX_VAutomationDelegate automation(host.unknown());
        EXPECT_EQ(automation.RegisterParameter("p"), AAX_SUCCESS);
        EXPECT_EQ(automation.PostTouchRequest("p"), AAX_SUCCESS);
        AAX_CBoolean touched = 0;
        EXPECT_EQ(automation.GetTouchState("p", &touched), AAX_SUCCESS);
        EXPECT_EQ(touched, 1);
        EXPECT_EQ(automation.PostSetValueRequest("p", 0.5), AAX_SUCCESS);
        EXPECT_EQ(automation.PostReleaseRequest("p"), AAX_SUCCESS);
        EXPECT_EQ(automation.UnregisterParameter("p"), AAX_SUCCESS);
    }
    EXPECT_EQ(host.requests().size(), 3u);
    EXPECT_TRUE(host.registeredParameters().empty());
    EXPECT_EQ(host.refCount(), 0u);

    AAX_VAutomationDelegate none(nullptr);
    EXPECT_EQ(none.PostCurrentValue("p", 0.5), AAX_ERROR_NULL_OBJECT);
}
} // namespace
