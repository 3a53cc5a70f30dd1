// The built plug-in library driven in the call orders a host may use beside the plain open/close: a GUI
// object that outlives its instance, Initialize twice, two GUI objects on one instance, a host that answers
// the instance with an object of its own, a window reopened before the old GUI object is released, a module
// started away from the host's UI thread, and instances and GUI objects made on many threads at once while
// an editor runs on the message thread. Several of these faults show only under the sanitizers (the ASan
// and TSan stages run this program).

#include "PluginFixture.h"

#include "aax/AAX_Errors.h"
#include "host/lib/InstanceHost.h"

#include <array>
#include <atomic>
#include <chrono>
#include <cmath>
#include <thread>
#include <typeinfo>
#include <vector>

namespace
{
using Glidra::HostLib::GUIObject;
using Glidra::HostLib::HostView;
using Glidra::HostLib::PluginInstance;

Glidra::HostLib::InstanceProcs stereoProcs()
{
    auto procs = GlidraTest::loadedPlugin().procsFor(GlidraTest::kStereo);
    EXPECT_TRUE(procs.has_value());
    return procs.value_or(Glidra::HostLib::InstanceProcs{});
}

bool showsEditor(const GUIObject& gui)
{
    const AAX_Point size = gui.viewSize();
    return size.horz > 0.0f && size.vert > 0.0f;
}

/** Initialize on the host object `host`, then the view: what a host does to open an editor window. */
AAX_Result open(GUIObject& gui, IACFUnknown* host, HostView& view)
{
    if (const AAX_Result result = gui->Initialize(host); result != AAX_SUCCESS)
        return result;
    return gui->SetViewContainer(&view);
}

/** Detach, Uninitialize and release: what a host does to close it. */
void close(GUIObject& gui)
{
    EXPECT_EQ(gui->SetViewContainer(nullptr), AAX_SUCCESS);
    EXPECT_EQ(gui->Uninitialize(), AAX_SUCCESS);
    gui.release();
}

TEST(AdapterLifecycleOrder, TheHostReleasesTheInstanceWhileItsEditorIsOpen)
{
    auto& plugin = GlidraTest::loadedPlugin();
    const int32_t live = plugin.liveObjects();
    auto instance = GlidraTest::makeInstance();
    ASSERT_NE(instance, nullptr);
    HostView view(true);
    GUIObject gui(instance->procs().createGUI);
    ASSERT_NE(gui.get(), nullptr);
    ASSERT_EQ(open(gui, instance->host().unknown(), view), AAX_SUCCESS);
    ASSERT_TRUE(showsEditor(gui));

    // Uninitialize and the host's last Release of the instance: the GUI object's reference keeps it.
    instance->destroy();
    EXPECT_EQ(plugin.liveObjects(), live + 2);
    EXPECT_EQ(gui->TimerWakeup(), AAX_SUCCESS);
    EXPECT_TRUE(showsEditor(gui)) << "the window stays usable until the host closes it";

    close(gui); // the editor goes before the instance it belongs to
    EXPECT_EQ(plugin.liveObjects(), live);
    EXPECT_EQ(instance->host().refCount(), 0u);
    EXPECT_EQ(view.refCount(), 0u);
}

TEST(AdapterLifecycleOrder, ASecondInitializeOfAGUIObjectIsRefusedAndChangesNothing)
{
    auto& plugin = GlidraTest::loadedPlugin();
    const int32_t live = plugin.liveObjects();
    auto instance = GlidraTest::makeInstance();
    ASSERT_NE(instance, nullptr);
    HostView view(true);
    GUIObject gui(instance->procs().createGUI);
    ASSERT_EQ(open(gui, instance->host().unknown(), view), AAX_SUCCESS);
    const AAX_Point before = gui.viewSize();
    ASSERT_TRUE(showsEditor(gui));

    EXPECT_EQ(gui->Initialize(instance->host().unknown()), AAX::kErrorAlreadyInitialized);
    EXPECT_EQ(gui->Initialize(nullptr), AAX::kErrorAlreadyInitialized);
    EXPECT_EQ(gui->TimerWakeup(), AAX_SUCCESS);
    EXPECT_EQ(gui.viewSize().horz, before.horz);
    EXPECT_EQ(gui.viewSize().vert, before.vert);
    // The editor still goes into a view, and out of it.
    EXPECT_EQ(gui->SetViewContainer(nullptr), AAX_SUCCESS);
    EXPECT_EQ(gui->SetViewContainer(&view), AAX_SUCCESS);
    EXPECT_TRUE(showsEditor(gui));

    close(gui);
    instance->destroy();
    EXPECT_EQ(plugin.liveObjects(), live);
    EXPECT_EQ(instance->host().refCount(), 0u) << "the refused Initialize took nothing it kept";
}

TEST(AdapterLifecycleOrder, ASecondGUIObjectOnOneInstanceWaitsWhileTheFirstKeepsTheEditor)
{
    auto& plugin = GlidraTest::loadedPlugin();
    const int32_t live = plugin.liveObjects();
    for (const bool firstClosesFirst : {true, false})
    {
        SCOPED_TRACE(firstClosesFirst ? "the first closes first" : "the second closes first");
        auto instance = GlidraTest::makeInstance();
        ASSERT_NE(instance, nullptr);
        HostView firstView(true);
        HostView secondView(true);
        GUIObject first(instance->procs().createGUI);
        GUIObject second(instance->procs().createGUI);
        ASSERT_EQ(open(first, instance->host().unknown(), firstView), AAX_SUCCESS);
        ASSERT_TRUE(showsEditor(first));

        // One editor, one owner: the second is initialised but shows nothing while the first has it.
        EXPECT_EQ(open(second, instance->host().unknown(), secondView), AAX_SUCCESS);
        EXPECT_FALSE(showsEditor(second));
        EXPECT_EQ(second->TimerWakeup(), AAX_SUCCESS);
        EXPECT_FALSE(showsEditor(second));
        EXPECT_EQ(first->TimerWakeup(), AAX_SUCCESS);
        EXPECT_TRUE(showsEditor(first));

        if (firstClosesFirst)
        {
            close(first);
            // The editor moves to the window still open at its next idle call.
            EXPECT_EQ(second->TimerWakeup(), AAX_SUCCESS);
            EXPECT_TRUE(showsEditor(second));
            close(second);
        }
        else
        {
            close(second);
            EXPECT_TRUE(showsEditor(first));
            EXPECT_EQ(first->TimerWakeup(), AAX_SUCCESS);
            EXPECT_EQ(first->SetViewContainer(nullptr), AAX_SUCCESS);
            EXPECT_EQ(first->SetViewContainer(&firstView), AAX_SUCCESS);
            EXPECT_TRUE(showsEditor(first));
            close(first);
        }

        // Once the editor is closed, the instance opens one again.
        HostView againView(true);
        GUIObject again(instance->procs().createGUI);
        EXPECT_EQ(open(again, instance->host().unknown(), againView), AAX_SUCCESS);
        EXPECT_TRUE(showsEditor(again));
        close(again);

        instance->destroy();
        EXPECT_EQ(plugin.liveObjects(), live);
        EXPECT_EQ(instance->host().refCount(), 0u);
        for (const HostView* view : {&firstView, &secondView, &againView})
            EXPECT_EQ(view->refCount(), 0u);
    }
}

TEST(AdapterLifecycleOrder, AWindowReopenedBeforeTheOldGUIObjectIsReleasedShowsTheEditor)
{
    // A host closes the window, opens a new one and releases the old GUI object only at its next idle
    // time; the old object goes through Uninitialize and its release, or through its release alone.
    auto& plugin = GlidraTest::loadedPlugin();
    const int32_t live = plugin.liveObjects();
    for (const bool uninitialisedFirst : {true, false})
    {
        SCOPED_TRACE(uninitialisedFirst ? "Uninitialize, then release" : "release only");
        auto instance = GlidraTest::makeInstance();
        ASSERT_NE(instance, nullptr);
        HostView oldView(true);
        HostView newView(true);
        GUIObject old(instance->procs().createGUI);
        ASSERT_EQ(open(old, instance->host().unknown(), oldView), AAX_SUCCESS);
        const AAX_Point size = old.viewSize();
        ASSERT_TRUE(showsEditor(old));

        EXPECT_EQ(old->SetViewContainer(nullptr), AAX_SUCCESS); // the old window closes
        GUIObject reopened(instance->procs().createGUI);
        EXPECT_EQ(reopened->Initialize(instance->host().unknown()), AAX_SUCCESS);
        EXPECT_EQ(reopened->SetViewContainer(&newView), AAX_SUCCESS);
        EXPECT_EQ(reopened->TimerWakeup(), AAX_SUCCESS);
        EXPECT_FALSE(showsEditor(reopened)) << "the old object still holds the editor";

        if (uninitialisedFirst)
        {
            EXPECT_EQ(old->Uninitialize(), AAX_SUCCESS);
        }
        old.release();
        EXPECT_EQ(reopened->TimerWakeup(), AAX_SUCCESS);
        EXPECT_EQ(reopened.viewSize().horz, size.horz);
        EXPECT_EQ(reopened.viewSize().vert, size.vert);
        // The editor sits in the new window and the host hears its size (a view has a window only where
        // there is a display).
        if (newView.hasWindow())
        {
            ASSERT_FALSE(newView.sizeRequests().empty());
            EXPECT_EQ(newView.sizeRequests().back(),
                      std::make_pair(static_cast<int32_t>(size.horz), static_cast<int32_t>(size.vert)));
        }
        // Detached and attached again, it stays this object's.
        EXPECT_EQ(reopened->SetViewContainer(nullptr), AAX_SUCCESS);
        EXPECT_EQ(reopened->SetViewContainer(&newView), AAX_SUCCESS);
        EXPECT_TRUE(showsEditor(reopened));

        close(reopened);
        instance->destroy();
        EXPECT_EQ(plugin.liveObjects(), live);
        EXPECT_EQ(instance->host().refCount(), 0u);
        EXPECT_EQ(oldView.refCount(), 0u);
        EXPECT_EQ(newView.refCount(), 0u);
    }
}

TEST(AdapterLifecycleOrder, ASecondInitializeOfTheEffectIsRefusedAndChangesNothing)
{
    auto instance = GlidraTest::makeInstance();
    ASSERT_NE(instance, nullptr);
    AAX_IACFEffectParameters& effect = *instance->effect();
    constexpr const char* kWet = "TGPS_000400";
    ASSERT_EQ(instance->setParameter(kWet, 0.25), AAX_SUCCESS);

    EXPECT_EQ(effect.Initialize(instance->host().unknown()), AAX::kErrorAlreadyInitialized);
    EXPECT_EQ(effect.Initialize(nullptr), AAX::kErrorAlreadyInitialized);

    // The parameters, their host, the packets and the play head still work.
    int32_t count = 0;
    EXPECT_EQ(effect.GetNumberOfParameters(&count), AAX_SUCCESS);
    EXPECT_EQ(count, 10);
    EXPECT_DOUBLE_EQ(instance->getParameter(kWet), 0.25);
    EXPECT_EQ(instance->setParameter(kWet, 0.75), AAX_SUCCESS);
    EXPECT_DOUBLE_EQ(instance->getParameter(kWet), 0.75);
    EXPECT_EQ(effect.SetParameterNormalizedValue(kWet, 0.5), AAX_SUCCESS); // asks the host, which answers
    EXPECT_DOUBLE_EQ(instance->getParameter(kWet), 0.5);
    instance->host().setPlaying(true);
    std::array<std::vector<float>, 2> audio{std::vector<float>(512, 0.25f), std::vector<float>(512, -0.25f)};
    const float* in[2] = {audio[0].data(), audio[1].data()};
    float* out[2] = {audio[0].data(), audio[1].data()};
    for (int block = 0; block < 4; ++block)
        instance->process(in, out, 512);
    EXPECT_TRUE(std::isfinite(audio[0][511]));

    // Uninitialize, then Initialize, still starts the instance afresh.
    EXPECT_EQ(effect.Uninitialize(), AAX_SUCCESS);
    EXPECT_EQ(effect.Initialize(instance->host().unknown()), AAX_SUCCESS);
    EXPECT_EQ(effect.GetNumberOfParameters(&count), AAX_SUCCESS);
    EXPECT_EQ(count, 10);
    EXPECT_EQ(instance->setParameter(kWet, 0.125), AAX_SUCCESS);
    EXPECT_DOUBLE_EQ(instance->getParameter(kWet), 0.125);
    instance->process(in, out, 512);

    instance->destroy();
    EXPECT_EQ(instance->host().refCount(), 0u);
}

TEST(AdapterLifecycleOrder, AttachingAndDetachingAViewGivesItsReferencesBack)
{
    auto instance = GlidraTest::makeInstance();
    ASSERT_NE(instance, nullptr);
    HostView view(true);
    const acfUInt32 before = view.refCount();
    GUIObject gui(instance->procs().createGUI);
    ASSERT_EQ(gui->Initialize(instance->host().unknown()), AAX_SUCCESS);
    for (int cycle = 0; cycle < 10; ++cycle)
    {
        EXPECT_EQ(gui->SetViewContainer(&view), AAX_SUCCESS);
        EXPECT_EQ(gui->SetViewContainer(nullptr), AAX_SUCCESS);
    }
    EXPECT_EQ(view.refCount(), before);
    // Attached when the object is closed and when it is released without Uninitialize.
    EXPECT_EQ(gui->SetViewContainer(&view), AAX_SUCCESS);
    EXPECT_EQ(gui->Uninitialize(), AAX_SUCCESS);
    EXPECT_EQ(view.refCount(), before);
    GUIObject unclosed(instance->procs().createGUI);
    ASSERT_EQ(unclosed->Initialize(instance->host().unknown()), AAX_SUCCESS);
    EXPECT_EQ(unclosed->SetViewContainer(&view), AAX_SUCCESS);
    unclosed.release();
    EXPECT_EQ(view.refCount(), before);

    // The host's own open and close count the view's references as those of any host object.
    ASSERT_EQ(instance->openGUI(true), AAX_SUCCESS);
    instance->closeGUI();
    EXPECT_EQ(instance->viewReferencesKept(), 0u);
}

#ifdef GLIDRA_TEST_CHECKS_DYNAMIC_TYPES
/** The undefined-behaviour sanitizer checks the dynamic type of every object called through a C++
    interface, also the host's, by the type record before its table: there the table names one. */
struct ForeignInterface : AAX_IACFEffectParameters
{
};
const void* const kForeignTypeRecord = &typeid(ForeignInterface);
#else
/** A host written in C puts no type record before its table (another compiler's record is no more readable
    here). */
const void* const kForeignTypeRecord = nullptr;
#endif

/** An effect-parameters interface as a host may answer it in place of the instance: a table of functions,
    as a host written in C or with another compiler makes one, which forwards the calls a GUI object makes
    to the instance and refuses the rest. */
class ForeignEffect
{
public:
    explicit ForeignEffect(AAX_IACFEffectParameters& target) : target_(target)
    {
        table_.slots.fill(reinterpret_cast<void*>(&refuse));
        table_.slots[0] = reinterpret_cast<void*>(&queryInterface);
        table_.slots[1] = reinterpret_cast<void*>(&addRef);
        table_.slots[2] = reinterpret_cast<void*>(&release);
        table_.slots[6] = reinterpret_cast<void*>(&numberOfParameters);
        table_.slots[18] = reinterpret_cast<void*>(&identifierFromIndex);
    }

    /** The host's query for it: the object, with a reference added. */
    acfResult query(void** out) { return queryInterface(&object_, AAX::IDs::IID_EffectParameters_V1, out); }
    int references() const noexcept { return references_.load(); }

private:
    struct Table
    {
        void* noOffset = nullptr;
        const void* typeRecord = kForeignTypeRecord;
        std::array<void*, 53> slots{};
    };
    struct Object
    {
        void* const* functions;
        ForeignEffect* owner;
    };

    static ForeignEffect& self(void* object) { return *static_cast<Object*>(object)->owner; }
    static acfResult refuse(void*) { return AAX_ERROR_UNIMPLEMENTED; }
    static acfResult queryInterface(void* object, const acfIID&, void** out)
    {
        *out = object;
        ++self(object).references_;
        return ACF::kOK;
    }
    static acfUInt32 addRef(void* object) { return static_cast<acfUInt32>(++self(object).references_); }
    static acfUInt32 release(void* object) { return static_cast<acfUInt32>(--self(object).references_); }
    static acfResult numberOfParameters(void* object, int32_t* count)
    {
        return self(object).target_.GetNumberOfParameters(count);
    }
    static acfResult identifierFromIndex(void* object, int32_t index, AAX_IString* id)
    {
        return self(object).target_.GetParameterIDFromIndex(index, id);
    }

    AAX_IACFEffectParameters& target_;
    Table table_;
    Object object_{table_.slots.data(), this};
    std::atomic<int> references_{0};
};

/** A host object that answers the effect-parameters interface with a ForeignEffect and passes every
    other query on to the instance's host object. */
class ForeignHost final : public IACFUnknown
{
public:
    ForeignHost(IACFUnknown& inner, ForeignEffect& effect) : inner_(inner), effect_(effect) {}
    acfResult QueryInterface(const acfIID& iid, void** out) override
    {
        if (iid == AAX::IDs::IID_EffectParameters_V1)
            return effect_.query(out);
        return inner_.QueryInterface(iid, out);
    }
    acfUInt32 AddRef() override { return 1; }
    acfUInt32 Release() override { return 1; }

private:
    IACFUnknown& inner_;
    ForeignEffect& effect_;
};

TEST(AdapterLifecycleOrder, AnEffectObjectThatIsNotTheInstanceGetsNoEditor)
{
    auto instance = GlidraTest::makeInstance();
    ASSERT_NE(instance, nullptr);
    ForeignEffect foreign(*instance->effect());
    ForeignHost host(*instance->host().unknown(), foreign);
    HostView view(true);
    GUIObject gui(instance->procs().createGUI);
    EXPECT_EQ(open(gui, &host, view), AAX_SUCCESS);
    EXPECT_FALSE(showsEditor(gui)) << "no editor for an object that is not the plug-in's own";
    EXPECT_EQ(gui->TimerWakeup(), AAX_SUCCESS);
    close(gui);
    EXPECT_EQ(foreign.references(), 0) << "the host's object is given back";

    // The instance itself still opens its editor.
    GUIObject own(instance->procs().createGUI);
    EXPECT_EQ(open(own, instance->host().unknown(), view), AAX_SUCCESS);
    EXPECT_TRUE(showsEditor(own));
    close(own);
}

TEST(AdapterThreads, InstancesAndGUIObjectsComeAndGoOnManyThreadsBesideAnOpenEditor)
{
    auto& plugin = GlidraTest::loadedPlugin();
    const int32_t live = plugin.liveObjects();
    const auto procs = stereoProcs();

    // The keeper: an instance whose editor stays open on this (the message) thread throughout.
    auto keeper = GlidraTest::makeInstance();
    ASSERT_NE(keeper, nullptr);
    HostView keeperView(true);
    GUIObject keeperGUI(procs.createGUI);
    ASSERT_EQ(open(keeperGUI, keeper->host().unknown(), keeperView), AAX_SUCCESS);
    ASSERT_TRUE(showsEditor(keeperGUI));

    constexpr int kThreads = 8;
    constexpr int kCycles = 30;
    std::atomic<int> finished{0};
    std::atomic<int> failedCreations{0};
    std::atomic<int> unexpectedGUIAnswers{0};
    std::atomic<int> keptHostReferences{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
    {
        threads.emplace_back(
            [&, t]
            {
                for (int cycle = 0; cycle < kCycles; ++cycle)
                {
                    Glidra::HostLib::InstanceConfig config;
                    config.sampleRate = (t + cycle) % 2 == 0 ? 48000.0f : 44100.0f;
                    PluginInstance instance(procs, config);
                    if (instance.create() != AAX_SUCCESS)
                        ++failedCreations;
                    {
                        GUIObject gui(procs.createGUI);
                        // The editor lives on the message thread: a GUI object initialised elsewhere is
                        // refused and makes nothing.
                        if (gui.get() == nullptr ||
                            gui->Initialize(instance.host().unknown()) != AAX::kErrorNotMessageThread ||
                            showsEditor(gui) || gui->Uninitialize() != AAX_SUCCESS)
                            ++unexpectedGUIAnswers;
                    }
                    instance.destroy();
                    keptHostReferences += static_cast<int>(instance.host().refCount());
                }
                ++finished;
            });
    }
    // Meanwhile the message thread runs the keeper's editor (its timers, its messages) and its parameters.
    for (int round = 0; finished.load() < kThreads; ++round)
    {
        EXPECT_EQ(keeperGUI->TimerWakeup(), AAX_SUCCESS);
        keeper->setParameter("TGPS_000100", (round % 100) / 100.0);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    for (auto& thread : threads)
        thread.join();

    EXPECT_EQ(failedCreations.load(), 0);
    EXPECT_EQ(unexpectedGUIAnswers.load(), 0);
    EXPECT_EQ(keptHostReferences.load(), 0);
    EXPECT_TRUE(showsEditor(keeperGUI));
    EXPECT_EQ(keeperGUI->TimerWakeup(), AAX_SUCCESS);
    close(keeperGUI);
    keeper->destroy();
    EXPECT_EQ(plugin.liveObjects(), live);
}
TEST(AdapterThreads, AnIdleCallFromAnotherThreadMakesNoEditorThere)
{
    // A host reopens an instance's window before it releases the old GUI object, then releases it, so that
    // no editor is open anywhere; the waiting object's next idle call comes from a thread other than the
    // host's UI thread (this one). The editor must not be made there: the framework's windows would move
    // to that thread, and the UI thread's next editor would be refused.
    auto& plugin = GlidraTest::loadedPlugin();
    const int32_t live = plugin.liveObjects();
    for (const bool byAttach : {false, true})
    {
        SCOPED_TRACE(byAttach ? "taken at the next attach" : "taken at the next idle call");
        auto instance = GlidraTest::makeInstance();
        auto another = GlidraTest::makeInstance();
        ASSERT_NE(instance, nullptr);
        ASSERT_NE(another, nullptr);
        HostView oldView(true);
        HostView newView(true);
        HostView anotherView(true);
        GUIObject old(instance->procs().createGUI);
        ASSERT_EQ(open(old, instance->host().unknown(), oldView), AAX_SUCCESS);
        ASSERT_TRUE(showsEditor(old));
        EXPECT_EQ(old->SetViewContainer(nullptr), AAX_SUCCESS);
        GUIObject reopened(instance->procs().createGUI);
        ASSERT_EQ(open(reopened, instance->host().unknown(), newView), AAX_SUCCESS);
        EXPECT_FALSE(showsEditor(reopened));
        EXPECT_EQ(old->Uninitialize(), AAX_SUCCESS);
        old.release();

        AAX_Result idle = -1;
        std::thread([&] { idle = reopened->TimerWakeup(); }).join();
        EXPECT_EQ(idle, AAX_SUCCESS);
        EXPECT_FALSE(showsEditor(reopened)) << "an editor was made on the idle call's thread";

        // The UI thread opens another instance's editor, as it may at any time.
        GUIObject anotherGUI(another->procs().createGUI);
        EXPECT_EQ(open(anotherGUI, another->host().unknown(), anotherView), AAX_SUCCESS);
        EXPECT_TRUE(showsEditor(anotherGUI));

        // The waiting object gets its editor on the UI thread.
        if (byAttach)
        {
            EXPECT_EQ(reopened->SetViewContainer(nullptr), AAX_SUCCESS);
            EXPECT_EQ(reopened->SetViewContainer(&newView), AAX_SUCCESS);
        }
        else
        {
            EXPECT_EQ(reopened->TimerWakeup(), AAX_SUCCESS);
        }
        EXPECT_TRUE(showsEditor(reopened));
        EXPECT_EQ(anotherGUI->TimerWakeup(), AAX_SUCCESS);
        EXPECT_TRUE(showsEditor(anotherGUI));

        close(anotherGUI);
        close(reopened);
        instance->destroy();
        another->destroy();
        EXPECT_EQ(plugin.liveObjects(), live);
        for (const HostView* view : {&oldView, &newView, &anotherView})
            EXPECT_EQ(view->refCount(), 0u);
    }
}

TEST(AdapterThreads, AModuleStartedAwayFromTheUIThreadOpensItsEditorThere)
{
    // The framework starts afresh with its first holder, which is here on another thread that then ends: the
    // module's start-up on a loader thread, or (without a start-up) the first instance made on a worker.
    auto& plugin = GlidraTest::loadedPlugin();
    ASSERT_EQ(plugin.liveObjects(), 0) << "an object left by another test keeps the framework running";
    for (const bool startedOnLoader : {true, false})
    {
        SCOPED_TRACE(startedOnLoader ? "ACFStartup on a loader thread" : "first instance on a worker");
        plugin.close();
        std::unique_ptr<PluginInstance> instance;
        std::thread(
            [&]
            {
                if (startedOnLoader)
                    EXPECT_TRUE(plugin.start());
                else
                    instance = GlidraTest::makeInstance();
            })
            .join();
        if (startedOnLoader)
            instance = GlidraTest::makeInstance();
        ASSERT_NE(instance, nullptr);

        // This thread is the host's UI thread: the editor opens here, and works.
        HostView view(true);
        GUIObject gui(instance->procs().createGUI);
        ASSERT_EQ(open(gui, instance->host().unknown(), view), AAX_SUCCESS);
        EXPECT_TRUE(showsEditor(gui));
        EXPECT_EQ(gui->TimerWakeup(), AAX_SUCCESS);
        if (view.hasWindow())
        {
            EXPECT_FALSE(view.sizeRequests().empty()) << "the host hears the editor's size";
        }

        // With the editor open here, another thread gets none.
        AAX_Result elsewhere = AAX_SUCCESS;
        std::thread(
            [&]
            {
                GUIObject other(instance->procs().createGUI);
                elsewhere = other->Initialize(instance->host().unknown());
                other->Uninitialize();
            })
            .join();
        EXPECT_EQ(elsewhere, AAX::kErrorNotMessageThread);
        EXPECT_TRUE(showsEditor(gui));

        close(gui);
        instance->destroy();
        EXPECT_EQ(plugin.liveObjects(), 0);
    }
    // The module as the other tests expect it: started on this thread.
    plugin.close();
    EXPECT_TRUE(plugin.start());
}
} // namespace
