/*
 * Drives the effect-GUI base class through a subclass that logs each hook the base calls, over an
 * instance host that hands out an effect-parameters object. The fixture initialises a TestEffect
 * and registers it on the host, so a GUI initialised afterwards can reach it; each test then
 * initialises a GUI against the host, attaches or detaches a view, and checks the logged order of
 * hooks, the controller and effect-parameter proxies, and the reference counts on host and effect.
 * Other tests cover a null host object, a refused second Initialize, the fixed answers of hooks
 * with no behaviour, and interface queries with the object's live count.
 */
#include "aax/AAX_CEffectGUI.h"
#include "host/lib/InstanceHost.h"
#include "tests/aaxinstance/TestEffect.h"

#include <gtest/gtest.h>

namespace
{
using Glidra::HostLib::HostView;
using Glidra::HostLib::InstanceHostObject;
using GlidraTest::Held;
using GlidraTest::TestEffect;

/** Records the order of the derived-class operations the base drives. */
class RecordingGUI : public AAX_CEffectGUI
{
public:
    AAX_Result CreateViewContents() override
    {
        log.push_back("contents");
        return AAX_SUCCESS;
    }
    AAX_Result CreateViewContainer() override
    {
        // Records the container type the base has set before calling this hook; the view used here
        // gives 0.
        log.push_back("create:" + std::to_string(GetViewContainerType()));
        return AAX_SUCCESS;
    }
    AAX_Result DeleteViewContainer() override
    {
        // Shows whether the controller proxy still exists when the base removes the container,
        // which is how the uninitialise test proves the order of teardown.
        log.push_back(GetController() != nullptr ? "delete(with controller)" : "delete(without controller)");
        return AAX_SUCCESS;
    }
    acfResult ParameterUpdated(const char* id) override
    {
        log.push_back(std::string("updated:") + id);
        return AAX_SUCCESS;
    }

    std::vector<std::string> log;
};

struct GUIFixture : ::testing::Test
{
    GUIFixture()
    {
        // The effect is registered before its own Initialize and cleared only after its
        // Uninitialize, so every GUI test sees a fully initialised effect through the host.
        host.setEffectParameters(effect.get());
        EXPECT_EQ(effect->Initialize(host.unknown()), AAX_SUCCESS);
    }
    ~GUIFixture() override
    {
        effect->Uninitialize();
        host.setEffectParameters(nullptr);
    }

    InstanceHostObject host{48000.0f, 1, 1};
    // Held owns the effect; the update log below shows it has two numbered parameters and the
    // master bypass.
    Held<TestEffect> effect{new TestEffect(true, 2)};
    HostView view{false};
};

TEST(EffectGUI, NullHostObjectIsNotInitialised)
{
    Held<RecordingGUI> gui{new RecordingGUI()};
    // A null host object fails before any hook runs, yet a controller proxy already exists and
    // answers null-object because it holds no host interface.
    EXPECT_EQ(gui->Initialize(nullptr), AAX_ERROR_NOT_INITIALIZED);
    EXPECT_TRUE(gui->log.empty());
    EXPECT_NE(gui->GetController(), nullptr) << "the controller proxy exists, holding nothing";
    float rate = 0.0f;
    EXPECT_EQ(gui->GetController()->GetSampleRate(&rate), AAX_ERROR_NULL_OBJECT);
}

TEST_F(GUIFixture, ASecondInitializeIsRefusedUntilUninitialize)
{
    Held<RecordingGUI> gui{new RecordingGUI()};
    ASSERT_EQ(gui->Initialize(host.unknown()), AAX_SUCCESS);
    const auto* controller = gui->GetController();
    // Taken after the first Initialize: a refused second one must neither change this count nor
    // replace the controller.
    const acfUInt32 references = host.refCount();
    EXPECT_EQ(gui->Initialize(host.unknown()), AAX::kErrorAlreadyInitialized);
    EXPECT_EQ(gui->log, (std::vector<std::string>{"contents"})) << "the window contents are made once";
    EXPECT_EQ(gui->GetController(), controller);
    EXPECT_EQ(host.refCount(), references);
    EXPECT_EQ(gui->Uninitialize(), AAX_SUCCESS);
    EXPECT_EQ(gui->Initialize(host.unknown()), AAX_SUCCESS);
    EXPECT_EQ(gui->log, (std::vector<std::string>{"contents", "contents"}));
    gui->Uninitialize();
}

TEST(EffectGUI, ANullHostObjectLeavesTheObjectToBeInitialisedAgain)
{
    InstanceHostObject host{48000.0f, 1, 1};
    Held<RecordingGUI> gui{new RecordingGUI()};
    EXPECT_EQ(gui->Initialize(nullptr), AAX_ERROR_NOT_INITIALIZED);
    EXPECT_EQ(gui->Initialize(host.unknown()), AAX_SUCCESS);
    EXPECT_EQ(gui->log, (std::vector<std::string>{"contents"}));
    gui->Uninitialize();
    // The failed null attempt must take nothing, so one normal Initialize and Uninitialize pair
    // gives the host count back to zero.
    EXPECT_EQ(host.refCount(), 0u);
}

TEST_F(GUIFixture, AttachingAViewUpdatesEveryParameterInOrder)
{
    Held<RecordingGUI> gui{new RecordingGUI()};
    ASSERT_EQ(gui->Initialize(host.unknown()), AAX_SUCCESS);
    ASSERT_NE(gui->GetEffectParameters(), nullptr);
    // Attaching runs CreateViewContainer, then ParameterUpdated once per parameter in the effect's
    // index order, the master bypass last.
    EXPECT_EQ(gui->SetViewContainer(&view), AAX_SUCCESS);
    EXPECT_EQ(gui->log, (std::vector<std::string>{"contents", "create:0", "updated:TGPS_000000",
                                                  "updated:TGPS_000100", "updated:MasterBypassID"}));
    gui->log.clear();
    // Detaching with null runs only DeleteViewContainer, while the controller still exists, and
    // clears the container pointer and its type.
    EXPECT_EQ(gui->SetViewContainer(nullptr), AAX_SUCCESS);
    EXPECT_EQ(gui->log, (std::vector<std::string>{"delete(with controller)"}));
    EXPECT_EQ(gui->GetViewContainer(), nullptr);
    EXPECT_EQ(gui->GetViewContainerType(), 0);
    EXPECT_EQ(gui->GetViewContainerPtr(), nullptr);
    gui->Uninitialize();
}

TEST_F(GUIFixture, UninitializeDetachesBeforeTheProxiesGo)
{
    // Baseline before the GUI exists: its Initialize adds one reference to the effect and its
    // Uninitialize must take it back.
    const acfUInt32 effectCount = effect->GetRefCount();
    {
        Held<RecordingGUI> gui{new RecordingGUI()};
        gui->Initialize(host.unknown());
        EXPECT_EQ(effect->GetRefCount(), effectCount + 1) << "the GUI holds the effect-parameters interface";
        gui->SetViewContainer(&view);
        gui->log.clear();
        EXPECT_EQ(gui->Uninitialize(), AAX_SUCCESS);
        // Only the delete hook runs and it still sees the controller, so the view is detached
        // before the proxies go, which the next two checks show are gone.
        EXPECT_EQ(gui->log, (std::vector<std::string>{"delete(with controller)"}));
        EXPECT_EQ(gui->GetController(), nullptr);
        EXPECT_EQ(gui->GetEffectParameters(), nullptr);
    }
    EXPECT_EQ(effect->GetRefCount(), effectCount);
}

TEST_F(GUIFixture, SlotsWithoutMeaningAnswerConstants)
{
    Held<RecordingGUI> gui{new RecordingGUI()};
    AAX_Point size;
    // Preset so the test can see that GetViewSize leaves the point untouched.
    size.horz = 3.0f;
    EXPECT_EQ(gui->NotificationReceived(1, nullptr, 0), AAX_SUCCESS);
    EXPECT_EQ(gui->GetViewSize(&size), AAX_SUCCESS);
    EXPECT_EQ(size.horz, 3.0f) << "the base writes no size";
    EXPECT_EQ(gui->Draw(nullptr), AAX_SUCCESS);
    EXPECT_EQ(gui->TimerWakeup(), AAX_SUCCESS);
    EXPECT_EQ(gui->AAX_CEffectGUI::ParameterUpdated("x"), AAX_SUCCESS);
    // The GUI was never initialised; unlike the other slots, GetCustomData answers null-object.
    EXPECT_EQ(gui->GetCustomData(0, 0, nullptr, nullptr), AAX_ERROR_NULL_OBJECT);
    EXPECT_EQ(gui->SetControlHighlight("x", 1, 2), AAX_SUCCESS);
    // Without Initialize the GUI holds no effect parameters, so no ParameterUpdated hook runs and
    // the log stays empty.
    EXPECT_EQ(gui->UpdateAllParameters(), AAX_SUCCESS) << "without effect parameters nothing happens";
    EXPECT_TRUE(gui->log.empty());
}

TEST(EffectGUI, QueryInterface)
{
    const int32_t liveBefore = CACFUnknown::GetActiveObjectCount();
    auto* gui = new RecordingGUI();
    IACFUnknown* unknown = static_cast<AAX_IACFEffectGUI*>(gui);
    void* out = nullptr;
    EXPECT_EQ(unknown->QueryInterface(AAX::IDs::IID_EffectGUI, &out), 0);
    EXPECT_EQ(out, static_cast<AAX_IACFEffectGUI*>(gui));
    void* inner = nullptr;
    // Asking for the base unknown interface gives the inner unknown, not the GUI interface
    // pointer.
    EXPECT_EQ(unknown->QueryInterface(IID_IACFUnknown, &inner), 0);
    EXPECT_EQ(inner, gui->GetInnerUnknown());
    // Preset to a non-null value so the test shows that a failed query writes null.
    void* none = reinterpret_cast<void*>(1);
    EXPECT_EQ(unknown->QueryInterface(AAX::IDs::IID_EffectParameters_V1, &none),
              static_cast<acfResult>(0x80000004u));
    EXPECT_EQ(none, nullptr);
    // The object is created with a count of zero and the two successful queries raised it to two,
    // so the first release leaves it alive and the second destroys it.
    unknown->Release();
    EXPECT_EQ(CACFUnknown::GetActiveObjectCount(), liveBefore + 1);
    unknown->Release();
    EXPECT_EQ(CACFUnknown::GetActiveObjectCount(), liveBefore);
}
} // namespace
