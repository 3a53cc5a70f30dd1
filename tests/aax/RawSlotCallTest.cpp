// A host built with another compiler knows nothing of our C++ classes: it reads an object's table and
// calls entry n as a plain function whose first argument is the object. These tests do exactly that,
// on a string (which the host and the plug-in hand each other), on a parameter and the value it clones
// (which GetParameter and CloneValue hand the host) and on a host-interface object, and
// check that no interface at the boundary has a virtual destructor (whose table entries differ
// between C++ ABIs).

#include "aax/AAX_CParameter.h"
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

TEST(RawSlotCalls, ParameterAndItsValueReachedThroughTheirEntries)
{
    // With a virtual destructor the entries below would be other operations (entry 1 the deleting
    // destructor): check that first rather than call it.
    ASSERT_FALSE(std::has_virtual_destructor_v<AAX_IParameter>);
    ASSERT_FALSE(std::has_virtual_destructor_v<AAX_IParameterValue>);

    const AAX_CLinearTaperDelegate<float, 0> taper(0.0f, 2.0f);
    const AAX_CNumberDisplayDelegate<float, 3, 0> display;
    AAX_IParameter* parameter =
        new AAX_CParameter<float>("TGPS_000100", AAX_CString("pedalPos"), 0.5f, taper, display, true);

    EXPECT_STREQ(entry<const char* (*)(const void*)>(parameter, 2)(parameter), "TGPS_000100");
    EXPECT_EQ(entry<bool (*)(const void*)>(parameter, 8)(parameter), true);
    EXPECT_DOUBLE_EQ(entry<double (*)(const void*)>(parameter, 13)(parameter), 0.25);
    EXPECT_EQ(entry<uint32_t (*)(const void*)>(parameter, 18)(parameter), 128u);
    entry<void (*)(void*, double)>(parameter, 53)(parameter, 0.75);
    float real = 0.0f;
    EXPECT_TRUE(entry<bool (*)(const void*, float*)>(parameter, 39)(parameter, &real));
    EXPECT_FLOAT_EQ(real, 1.5f);
    entry<void (*)(void*, int32_t)>(parameter, 47)(parameter, AAX_eParameterType_Discrete);
    EXPECT_EQ(entry<int32_t (*)(const void*)>(parameter, 48)(parameter), AAX_eParameterType_Discrete);

    auto* value = entry<AAX_IParameterValue* (*)(const void*)>(parameter, 1)(parameter);
    ASSERT_NE(value, nullptr);
    EXPECT_STREQ(entry<const char* (*)(const void*)>(value, 2)(value), "TGPS_000100");
    float cloned = 0.0f;
    EXPECT_TRUE(entry<bool (*)(const void*, float*)>(value, 5)(value, &cloned));
    EXPECT_FLOAT_EQ(cloned, 1.5f);
    double asDouble = 7.0;
    EXPECT_FALSE(entry<bool (*)(const void*, double*)>(value, 6)(value, &asDouble));
    EXPECT_EQ(asDouble, 7.0);

    // Entry 0 with bit 0 set ends each one's life and frees it (the sanitizer build would report a
    // leak or a double free).
    EXPECT_EQ(entry<void* (*)(void*, uint32_t)>(value, 0)(value, 1u), static_cast<void*>(value));
    EXPECT_EQ(entry<void* (*)(void*, uint32_t)>(parameter, 0)(parameter, 1u), static_cast<void*>(parameter));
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
    expectNoVirtualDestructors<
        IACFUnknown, IACFObjectCreator, AAX_IACFHostServices_V3, AAX_IACFCollection, AAX_IACFDescriptionHost,
        AAX_IACFFeatureInfo, AAX_IACFEffectDescriptor_V2, AAX_IACFComponentDescriptor_V3,
        AAX_IACFPropertyMap_V3, AAX_IACFController_V3, AAX_IACFPageTableController_V2, AAX_IACFTransport_V3,
        AAX_IACFAutomationDelegate, AAX_IACFPageTable_V2, AAX_IACFViewContainer_V2,
        AAX_IACFEffectParameters_V4, AAX_IACFEffectGUI, AAX_IString, AAX_IParameter, AAX_IParameterValue>();
}
} // namespace
