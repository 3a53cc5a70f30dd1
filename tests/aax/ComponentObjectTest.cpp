/*
 * Checks reference counting and interface lookup in CACFUnknown when a component derives from it
 * alongside a host-visible interface. A new object starts at count zero and adds one to a
 * process-wide active-object total. AddRef and Release through any of its interfaces move a single
 * shared count. The Release that reaches zero calls FinalRelease and then deletes the object. Each
 * test passes a flag that the destructor sets, to see exactly when deletion happens.
 */
#include "aax/CACFUnknown.h"

#include <gtest/gtest.h>

namespace
{
// The one identifier TestComponent answers itself; every other identifier goes to the base lookup.
constexpr acfIID kTestInterfaceId = acfUIDFromString("964E333D-334C-533F-C2C7-3834C3C23E3E");

/** A host-visible interface of one method after the three standard ones. */
struct ITestInterface : IACFUnknown
{
    virtual int32_t Answer() = 0;
};

/** A component as the plug-in builds them: interface first, CACFUnknown second. */
class TestComponent : public ITestInterface, public CACFUnknown
{
public:
    // The flag must outlive the object, because the destructor writes through it.
    explicit TestComponent(bool* destroyed) : destroyed_(destroyed) {}
    ~TestComponent() override { *destroyed_ = true; }

    ACF_DECLARE_STANDARD_UNKNOWN()

    int32_t Answer() override { return 42; }

    acfResult InternalQueryInterface(const acfIID& iid, void** out) override
    {
        if (iid == kTestInterfaceId && out != nullptr)
        {
            *out = static_cast<ITestInterface*>(this);
            // A successful query hands out a new reference. So two queries on a fresh object leave
            // the count at two, and the caller owes one Release per query.
            AddRef();
            return ACF::kOK;
        }
        // The base lookup answers IID_IACFUnknown with the inner unknown. It refuses other
        // identifiers with kNoInterface and a null output.
        return CACFUnknown::InternalQueryInterface(iid, out);
    }

    void FinalRelease() override { finalReleased = true; }
    bool finalReleased = false;

private:
    bool* destroyed_;
};

TEST(CACFUnknown, StartsAtZeroAndCountsLiveObjects)
{
    const int32_t before = CACFUnknown::GetActiveObjectCount();
    bool destroyed = false;
    auto* component = new TestComponent(&destroyed);
    // Construction takes no reference; the creator's first AddRef brings the count to one, and the
    // matching Release deletes.
    EXPECT_EQ(component->GetRefCount(), 0u);
    EXPECT_EQ(CACFUnknown::GetActiveObjectCount(), before + 1);

    component->AddRef();
    EXPECT_EQ(component->Release(), 0u);
    EXPECT_TRUE(destroyed);
    EXPECT_EQ(CACFUnknown::GetActiveObjectCount(), before);
}

TEST(CACFUnknown, UnknownIdentifierIsRefusedWithNull)
{
    bool destroyed = false;
    auto* component = new TestComponent(&destroyed);
    component->AddRef();

    void* out = reinterpret_cast<void*>(0x1); // must be overwritten
    const acfIID other = acfUIDFromString("00000000-1111-2222-3333-444444444444");
    EXPECT_EQ(component->QueryInterface(other, &out), ACF::kNoInterface);
    EXPECT_EQ(out, nullptr);
    // A refused query must not take a reference. It must also accept a null output pointer.
    EXPECT_EQ(component->GetRefCount(), 1u);
    EXPECT_EQ(component->QueryInterface(other, nullptr), ACF::kNoInterface);

    component->Release();
    EXPECT_TRUE(destroyed);
}

TEST(CACFUnknown, IUnknownAnswersTheInnerUnknownSharingOneCount)
{
    bool destroyed = false;
    auto* component = new TestComponent(&destroyed);

    void* asInterface = nullptr;
    ASSERT_EQ(component->QueryInterface(kTestInterfaceId, &asInterface), ACF::kOK);
    void* asUnknown = nullptr;
    ASSERT_EQ(static_cast<ITestInterface*>(asInterface)->QueryInterface(IID_IACFUnknown, &asUnknown),
              ACF::kOK);

    EXPECT_EQ(asUnknown, component->GetInnerUnknown());
    // The inner unknown is a different address from the interface pointer, yet both share one
    // count, so the two queries above leave it at 2.
    EXPECT_NE(asUnknown, asInterface);
    EXPECT_EQ(static_cast<ITestInterface*>(asInterface)->Answer(), 42);
    EXPECT_EQ(component->GetRefCount(), 2u);

    // A reference taken through either is given back through the other.
    static_cast<IACFUnknown*>(asUnknown)->AddRef();
    EXPECT_EQ(component->GetRefCount(), 3u);
    static_cast<ITestInterface*>(asInterface)->Release();
    static_cast<IACFUnknown*>(asUnknown)->Release();
    EXPECT_FALSE(destroyed);
    // The count went 2, 3, 2, 1 and now 0; only this last Release deletes the object.
    EXPECT_EQ(static_cast<IACFUnknown*>(asUnknown)->Release(), 0u);
    EXPECT_TRUE(destroyed);
}

TEST(CACFUnknown, ThirdReleaseDeletesAfterOneQueryAndTwoAddRefs)
{
    const int32_t before = CACFUnknown::GetActiveObjectCount();
    bool destroyed = false;
    auto* component = new TestComponent(&destroyed);
    void* out = nullptr;
    ASSERT_EQ(component->QueryInterface(kTestInterfaceId, &out), ACF::kOK);
    auto* itf = static_cast<ITestInterface*>(out);
    EXPECT_EQ(itf->AddRef(), 2u);
    EXPECT_EQ(itf->AddRef(), 3u);
    EXPECT_EQ(itf->Release(), 2u);
    EXPECT_EQ(itf->Release(), 1u);
    EXPECT_FALSE(destroyed);
    EXPECT_EQ(CACFUnknown::GetActiveObjectCount(), before + 1);
    EXPECT_EQ(itf->Release(), 0u);
    EXPECT_TRUE(destroyed);
    EXPECT_EQ(CACFUnknown::GetActiveObjectCount(), before);
}

TEST(CACFUnknown, FinalReleaseRunsBeforeDeletion)
{
    // The hook sees the object still alive: FinalRelease is a member call on it.
    struct Probe : public TestComponent
    {
        explicit Probe(bool* destroyed, bool* sawAlive)
            : TestComponent(destroyed), sawAlive_(sawAlive), destroyed_(destroyed)
        {
        }
        // The destroyed flag is still false here because the destructor, which sets it, runs after
        // this hook. Probe keeps its own copy of the pointer because TestComponent's is private.
        void FinalRelease() override { *sawAlive_ = !*destroyed_; }
        bool* sawAlive_;
        bool* destroyed_;
    };
    bool destroyed = false;
    bool sawAlive = false;
    auto* probe = new Probe(&destroyed, &sawAlive);
    probe->AddRef();
    probe->Release();
    EXPECT_TRUE(sawAlive);
    EXPECT_TRUE(destroyed);
}
} // namespace
