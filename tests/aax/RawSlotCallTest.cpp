// A host built with another compiler knows nothing of our C++ classes: it reads an object's table and
// calls entry n as a plain function whose first argument is the object. These tests do exactly that,
// on a string (which the host and the plug-in hand each other) and on a host-interface object, and
// check that no interface at the boundary has a virtual destructor (whose table entries differ
// between C++ ABIs).

#include "aax/AAX_CString.h"
#include "aax/AAX_HostInterfaces.h"
#include "aax/AAX_IACFEffectGUI.h"
#include "aax/AAX_IACFEffectParameters.h"
#include "host/lib/InstanceHost.h"

#include <gtest/gtest.h>

#include <cstring>
#include <type_traits>
#include <typeinfo>

namespace
{
/** Entry `slot` of the object's table, as a plain function of the given type. */
template <typename Function> Function entry(const void* object, int slot)
{
    void* const* table = nullptr;
    std::memcpy(&table, object, sizeof(table));
    return reinterpret_cast<Function>(table[slot]);
}

TEST(RawSlotCalls, StringOperationsAtTheirEntries)
{
    AAX_CString text("abc");
    const AAX_IString* asInterface = &text;

    EXPECT_EQ(entry<uint32_t (*)(const void*)>(asInterface, 1)(asInterface), 3u);
    EXPECT_EQ(entry<uint32_t (*)(const void*)>(asInterface, 2)(asInterface), 0xFFFFFFFEu);
    EXPECT_STREQ(entry<const char* (*)(const void*)>(asInterface, 3)(asInterface), "abc");

    entry<void (*)(void*, const char*)>(asInterface, 4)(&text, "set");
    EXPECT_STREQ(text.Get(), "set");

    void* self =
        entry<void* (*)(void*, const char*)>(asInterface, 5)(static_cast<AAX_IString*>(&text), "assigned");
    EXPECT_EQ(self, static_cast<AAX_IString*>(&text));
    EXPECT_STREQ(text.Get(), "assigned");

    const AAX_CString other("from another string");
    entry<void* (*)(void*, const void*)>(asInterface, 6)(static_cast<AAX_IString*>(&text),
                                                         static_cast<const AAX_IString*>(&other));
    EXPECT_STREQ(text.Get(), "from another string");
}

TEST(RawSlotCalls, StringEntryZeroEndsTheLifeOfAHeapString)
{
    // Bit 0 set: destroyed and freed (the sanitizer build would report a leak or a double free).
    auto* heap = new AAX_CString("a text long enough to live outside the object itself");
    AAX_IString* asInterface = heap;
    void* answered = entry<void* (*)(void*, uint32_t)>(asInterface, 0)(asInterface, 1u);
    EXPECT_EQ(answered, static_cast<void*>(asInterface));
}

TEST(RawSlotCalls, HostObjectReachedThroughItsEntries)
{
    Glidra::HostLib::HostView view(false);
    AAX_IACFViewContainer* container = &view;

    void* out = nullptr;
    const acfIID unknownId = IID_IACFUnknown;
    EXPECT_EQ(entry<acfResult (*)(void*, const acfIID*, void**)>(container, 0)(container, &unknownId, &out),
              ACF::kOK);
    EXPECT_NE(out, nullptr);
    EXPECT_EQ(entry<acfUInt32 (*)(void*)>(container, 1)(container), 2u);
    EXPECT_EQ(entry<acfUInt32 (*)(void*)>(container, 2)(container), 1u);
    EXPECT_EQ(entry<acfUInt32 (*)(void*)>(container, 2)(container), 0u);

    EXPECT_EQ(entry<int32_t (*)(void*)>(container, 3)(container), 0); // no window asked for
    EXPECT_EQ(entry<void* (*)(void*)>(container, 4)(container), nullptr);
    EXPECT_EQ(entry<acfResult (*)(void*, int32_t, int32_t)>(container, 6)(container, 321, 123), 0);
    EXPECT_EQ(view.requestedWidth(), 321);
    EXPECT_EQ(view.requestedHeight(), 123);
}

void expectNoVirtualDestructor(bool hasOne, const char* name)
{
    EXPECT_FALSE(hasOne) << name;
}

template <typename... Interfaces> void expectNoVirtualDestructors()
{
    (expectNoVirtualDestructor(std::has_virtual_destructor_v<Interfaces>, typeid(Interfaces).name()), ...);
}

TEST(RawSlotCalls, NoBoundaryInterfaceHasAVirtualDestructor)
{
    expectNoVirtualDestructors<IACFUnknown, IACFObjectCreator, AAX_IACFHostServices_V3, AAX_IACFCollection,
                               AAX_IACFDescriptionHost, AAX_IACFFeatureInfo, AAX_IACFEffectDescriptor_V2,
                               AAX_IACFComponentDescriptor_V3, AAX_IACFPropertyMap_V3, AAX_IACFController_V3,
                               AAX_IACFPageTableController_V2, AAX_IACFTransport_V3,
                               AAX_IACFAutomationDelegate, AAX_IACFPageTable_V2, AAX_IACFViewContainer_V2,
                               AAX_IACFEffectParameters_V4, AAX_IACFEffectGUI, AAX_IString>();
}
} // namespace
