// The host calls the plug-in, and the plug-in calls the host, by virtual-table slot. These tests read
// the slot of every host-interface method from the compiler (a virtual member-function pointer holds
// its table offset plus one on this ABI) and compare it with the slot number the interface fixes.

#include "aax/AAX_HostInterfaces.h"
#include "aax/AAX_ICollection.h"
#include "aax/AAX_IComponentDescriptor.h"
#include "aax/AAX_IDescriptionHost.h"
#include "aax/AAX_IEffectDescriptor.h"
#include "aax/AAX_IFeatureInfo.h"
#include "aax/AAX_IHostServices.h"
#include "aax/AAX_IParameter.h"
#include "aax/AAX_IPropertyMap.h"
#include "aax/AAX_IString.h"
#include "aax/CACFUnknown.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
// Reads a method's table entry from the pointer the compiler builds for it. The pointer is copied
// word for word into an array, and the first word is turned back into an index; on this ABI that
// word is the entry's byte offset plus one for a virtual method. The second word, the adjustment
// of this, plays no part. Being a template, each call takes the pointer type of the exact overload
// the caller chose.
template <typename Method> long slotOf(Method method)
{
    // A pointer of any other size would make the copy below read past it or leave a word unset, so
    // such a layout stops the build instead of giving wrong slots.
    static_assert(sizeof(Method) == 2 * sizeof(void*), "member-function pointer of two words");
    uintptr_t words[2];
    std::memcpy(words, &method, sizeof(words));
    // The added one is what sets the lowest bit, and a non-virtual method's pointer lacks it here.
    // The expectation records a failure but the function still returns a number, so the caller's
    // own slot check usually fails as well.
    EXPECT_EQ(words[0] & 1u, 1u) << "not a virtual method";
    // Worked example on a 64-bit build: entry 3 sits 24 bytes into the table, the word holds 25,
    // and (25 - 1) / 8 gives 3.
    return static_cast<long>((words[0] - 1) / sizeof(void*));
}

// The method's name is stringized into the failure message, so a shifted entry says which method
// moved. The macro adds the & itself, so it only fits names that pick a single function;
// overloaded methods are resolved with static_cast and passed to slotOf directly.
#define EXPECT_SLOT(method, slot) EXPECT_EQ(slotOf(&method), slot) << #method

// The three base methods fill entries 0 to 2, and the creator's own method follows at 3. An
// interface built on the base therefore has its first own method at entry 3, as many of the checks
// below expect.
TEST(HostInterfaceLayout, ComponentModel)
{
    EXPECT_SLOT(IACFUnknown::QueryInterface, 0);
    EXPECT_SLOT(IACFUnknown::AddRef, 1);
    EXPECT_SLOT(IACFUnknown::Release, 2);
    EXPECT_SLOT(IACFObjectCreator::CreateInstance, 3);
}

// Each version's method is expected one entry after the previous version's. A version that gained,
// lost or reordered methods would move every later version's entries and fail here.
TEST(HostInterfaceLayout, HostServices)
{
    EXPECT_SLOT(AAX_IACFHostServices::Trace, 4);
    EXPECT_SLOT(AAX_IACFHostServices_V2::StackTrace, 5);
    EXPECT_SLOT(AAX_IACFHostServices_V3::HandleAssertFailure, 6);
}

TEST(HostInterfaceLayout, Description)
{
    // The collection's methods begin at entry 7. Entries 3 to 6 are not checked here; only these
    // five are pinned, in unbroken order from 7.
    EXPECT_SLOT(AAX_IACFCollection::AddEffect, 7);
    EXPECT_SLOT(AAX_IACFCollection::SetManufacturerName, 8);
    EXPECT_SLOT(AAX_IACFCollection::AddPackageName, 9);
    EXPECT_SLOT(AAX_IACFCollection::SetPackageVersion, 10);
    EXPECT_SLOT(AAX_IACFCollection::SetProperties, 11);

    // The description host and the feature info start their own methods at entry 3. Their
    // plug-in-side counterparts further down give the same methods other numbers, since those
    // tables also hold a destructor.
    EXPECT_SLOT(AAX_IACFDescriptionHost::AcquireFeatureProperties, 3);
    EXPECT_SLOT(AAX_IACFFeatureInfo::SupportLevel, 3);
    EXPECT_SLOT(AAX_IACFFeatureInfo::AcquireProperties, 4);

    // Version 2 adds its method at entry 11, right after version 1's last at 10, so the versions
    // form one unbroken table.
    EXPECT_SLOT(AAX_IACFEffectDescriptor::AddComponent, 3);
    EXPECT_SLOT(AAX_IACFEffectDescriptor::AddName, 4);
    EXPECT_SLOT(AAX_IACFEffectDescriptor::AddCategory, 5);
    EXPECT_SLOT(AAX_IACFEffectDescriptor::AddCategoryWithBypass, 6);
    EXPECT_SLOT(AAX_IACFEffectDescriptor::AddProcPtr, 7);
    EXPECT_SLOT(AAX_IACFEffectDescriptor::SetProperties, 8);
    EXPECT_SLOT(AAX_IACFEffectDescriptor::AddResource, 9);
    EXPECT_SLOT(AAX_IACFEffectDescriptor::AddMeterDescription, 10);
    EXPECT_SLOT(AAX_IACFEffectDescriptor_V2::AddControlMidiNode, 11);

    // The host's component descriptor orders its methods in its own way. AddReservedField is entry
    // 4 here but operation 15 on the plug-in side. AddTemporaryData, from version 2, comes after
    // all of version 1 at 19 here, yet is operation 11 on the plug-in side. Each side is therefore
    // checked against its own numbering.
    EXPECT_SLOT(AAX_IACFComponentDescriptor::Clear, 3);
    EXPECT_SLOT(AAX_IACFComponentDescriptor::AddReservedField, 4);
    EXPECT_SLOT(AAX_IACFComponentDescriptor::AddAudioIn, 5);
    EXPECT_SLOT(AAX_IACFComponentDescriptor::AddAudioOut, 6);
    EXPECT_SLOT(AAX_IACFComponentDescriptor::AddAudioBufferLength, 7);
    EXPECT_SLOT(AAX_IACFComponentDescriptor::AddSampleRate, 8);
    EXPECT_SLOT(AAX_IACFComponentDescriptor::AddClock, 9);
    EXPECT_SLOT(AAX_IACFComponentDescriptor::AddSideChainIn, 10);
    EXPECT_SLOT(AAX_IACFComponentDescriptor::AddDataInPort, 11);
    EXPECT_SLOT(AAX_IACFComponentDescriptor::AddAuxOutputStem, 12);
    EXPECT_SLOT(AAX_IACFComponentDescriptor::AddPrivateData, 13);
    EXPECT_SLOT(AAX_IACFComponentDescriptor::AddDmaInstance, 14);
    EXPECT_SLOT(AAX_IACFComponentDescriptor::AddMIDINode, 15);
    EXPECT_SLOT(AAX_IACFComponentDescriptor::AddProcessProc_Native, 16);
    EXPECT_SLOT(AAX_IACFComponentDescriptor::AddProcessProc_TI, 17);
    EXPECT_SLOT(AAX_IACFComponentDescriptor::AddMeters, 18);
    EXPECT_SLOT(AAX_IACFComponentDescriptor_V2::AddTemporaryData, 19);
    EXPECT_SLOT(AAX_IACFComponentDescriptor_V3::AddProcessProc, 20);

    // Versions 2 and 3 each append a pair of methods, reaching entry 9. On the plug-in side the
    // pointer getter sits earlier, right after GetProperty.
    EXPECT_SLOT(AAX_IACFPropertyMap::GetProperty, 3);
    EXPECT_SLOT(AAX_IACFPropertyMap::AddProperty, 4);
    EXPECT_SLOT(AAX_IACFPropertyMap::RemoveProperty, 5);
    EXPECT_SLOT(AAX_IACFPropertyMap_V2::AddPropertyIdList, 6);
    EXPECT_SLOT(AAX_IACFPropertyMap_V2::GetPropertyIdList, 7);
    EXPECT_SLOT(AAX_IACFPropertyMap_V3::GetPointerProperty, 8);
    EXPECT_SLOT(AAX_IACFPropertyMap_V3::AddPointerProperty, 9);
}

TEST(HostInterfaceLayout, InstanceTime)
{
    // Only some controller entries are sampled, and gaps such as 7 to 9 and 11 are left unpinned.
    // A method inserted before a sampled one still shifts it and is caught, but a swap inside a
    // gap is not.
    EXPECT_SLOT(AAX_IACFController::GetSampleRate, 4);
    EXPECT_SLOT(AAX_IACFController::GetInputStemFormat, 5);
    EXPECT_SLOT(AAX_IACFController::GetOutputStemFormat, 6);
    EXPECT_SLOT(AAX_IACFController::SetSignalLatency, 10);
    EXPECT_SLOT(AAX_IACFController::PostPacket, 12);
    EXPECT_SLOT(AAX_IACFController::GetNextMIDIPacket, 19);
    // Version 2 continues at entry 20, right after version 1's GetNextMIDIPacket at 19.
    EXPECT_SLOT(AAX_IACFController_V2::SendNotification, 20);
    EXPECT_SLOT(AAX_IACFController_V2::GetCurrentAutomationTimestamp, 22);
    EXPECT_SLOT(AAX_IACFController_V3::GetIsAudioSuite, 25);
    EXPECT_SLOT(AAX_IACFPageTableController_V2::CopyTableOfLayoutFromFile, 6);

    // The transport's version 2 begins at 13, right after version 1's GetTicksPerQuarter at 12.
    // That fixes version 1 at ten methods, running from entry 3.
    EXPECT_SLOT(AAX_IACFTransport::GetTempo, 3);
    EXPECT_SLOT(AAX_IACFTransport::GetTickPositionAtSample, 9);
    EXPECT_SLOT(AAX_IACFTransport::GetTicksPerQuarter, 12);
    EXPECT_SLOT(AAX_IACFTransport_V2::GetSelectionStart, 13);
    EXPECT_SLOT(AAX_IACFTransport_V2::GetTimeCode, 14);
    EXPECT_SLOT(AAX_IACFTransport_V3::IsMetronomeEnabled, 17);

    EXPECT_SLOT(AAX_IACFAutomationDelegate::RegisterParameter, 3);
    EXPECT_SLOT(AAX_IACFAutomationDelegate::PostReleaseRequest, 8);
    EXPECT_SLOT(AAX_IACFAutomationDelegate::GetTouchState, 9);

    EXPECT_SLOT(AAX_IACFPageTable::MapParameterID, 11);
    EXPECT_SLOT(AAX_IACFPageTable_V2::SetParameterNameVariation, 19);

    EXPECT_SLOT(AAX_IACFViewContainer::GetType, 3);
    EXPECT_SLOT(AAX_IACFViewContainer::GetPtr, 4);
    EXPECT_SLOT(AAX_IACFViewContainer::HandleParameterMouseUp, 9);
    // Version 2's method sits three entries after version 1's HandleParameterMouseUp at 9, and the
    // two entries between them are not checked.
    EXPECT_SLOT(AAX_IACFViewContainer_V2::HandleMultipleParametersMouseUp, 12);
}

// The plug-in's own interfaces and component base begin with a virtual destructor, operation 0, which
// takes two table entries on this ABI (the complete and the deleting destructor); operation n >= 1 then
// sits at table entry n + 1.
#define EXPECT_OPERATION(method, operation) EXPECT_EQ(slotOf(method), (operation) + 1) << #method

// On the component base, the six internal operations follow the destructor's two entries, so
// InternalInitialize is table entry 2. The nested PrivateUnknown has a table of its own. It is
// checked with EXPECT_SLOT because it starts with the three base methods at 0 to 2 and has no
// destructor entries before them.
TEST(PluginInterfaceLayout, ComponentBaseAndString)
{
    EXPECT_OPERATION(&CACFUnknown::InternalInitialize, 1);
    EXPECT_OPERATION(&CACFUnknown::FinalRelease, 2);
    EXPECT_OPERATION(&CACFUnknown::DeleteThis, 3);
    EXPECT_OPERATION(&CACFUnknown::InternalQueryInterface, 4);
    EXPECT_OPERATION(&CACFUnknown::InternalAddRef, 5);
    EXPECT_OPERATION(&CACFUnknown::InternalRelease, 6);
    EXPECT_SLOT(CACFUnknown::PrivateUnknown::QueryInterface, 0);
    EXPECT_SLOT(CACFUnknown::PrivateUnknown::AddRef, 1);
    EXPECT_SLOT(CACFUnknown::PrivateUnknown::Release, 2);
}

// The string crosses the host boundary (the host hands in strings of its own), so each operation has
// exactly one entry, the destructor's included.
TEST(HostInterfaceLayout, StringHasOneEntryPerOperation)
{
    // DeleteThis holds entry 0, where a destructor would otherwise be, and the remaining
    // operations follow one apiece.
    EXPECT_SLOT(AAX_IString::DeleteThis, 0);
    EXPECT_SLOT(AAX_IString::Length, 1);
    EXPECT_SLOT(AAX_IString::MaxLength, 2);
    EXPECT_SLOT(AAX_IString::Get, 3);
    EXPECT_SLOT(AAX_IString::Set, 4);
    // operator= is overloaded, so each form is picked by casting to its exact pointer type. The
    // char-pointer form is expected at 5 and the string form at 6.
    EXPECT_EQ(slotOf(static_cast<AAX_IString& (AAX_IString::*)(const char*)>(&AAX_IString::operator=)), 5);
    EXPECT_EQ(slotOf(static_cast<AAX_IString& (AAX_IString::*)(const AAX_IString&)>(&AAX_IString::operator=)),
              6);
}

// GetParameter hands the host a parameter, and its CloneValue a value the host then owns: both are
// called by the host through their tables, with one entry per operation, the destructor's included.
TEST(HostInterfaceLayout, ParameterAndValueHaveOneEntryPerOperation)
{
    // The value interface puts DeleteThis at 0 and its typed getters in a run from 3 to 7, with no
    // room left for destructor entries.
    EXPECT_SLOT(AAX_IParameterValue::DeleteThis, 0);
    EXPECT_SLOT(AAX_IParameterValue::Clone, 1);
    EXPECT_SLOT(AAX_IParameterValue::Identifier, 2);
    EXPECT_SLOT(AAX_IParameterValue::GetValueAsBool, 3);
    EXPECT_SLOT(AAX_IParameterValue::GetValueAsInt32, 4);
    EXPECT_SLOT(AAX_IParameterValue::GetValueAsFloat, 5);
    EXPECT_SLOT(AAX_IParameterValue::GetValueAsDouble, 6);
    EXPECT_SLOT(AAX_IParameterValue::GetValueAsString, 7);

    using P = AAX_IParameter;
    // Each row pairs the expected entry, the measured one and the name; a bare loop over
    // fifty-four rows would otherwise report only two numbers on failure. slotOf runs while the
    // array is initialized, so a non-virtual member already fails there, before the loop.
    const struct
    {
        long slot;
        // Measured by slotOf as the array is built.
        long entry;
        // Where two overloads share a name, the text in parentheses tells them apart.
        const char* name;
    } operations[] = {
        {0, slotOf(&P::DeleteThis), "DeleteThis"},
        {1, slotOf(&P::CloneValue), "CloneValue"},
        {2, slotOf(&P::Identifier), "Identifier"},
        {3, slotOf(&P::SetName), "SetName"},
        {4, slotOf(&P::Name), "Name"},
        {5, slotOf(&P::AddShortenedName), "AddShortenedName"},
        {6, slotOf(&P::ShortenedName), "ShortenedName"},
        {7, slotOf(&P::ClearShortenedNames), "ClearShortenedNames"},
        {8, slotOf(&P::Automatable), "Automatable"},
        {9, slotOf(&P::SetAutomationDelegate), "SetAutomationDelegate"},
        {10, slotOf(&P::Touch), "Touch"},
        {11, slotOf(&P::Release), "Release"},
        {12, slotOf(&P::SetNormalizedValue), "SetNormalizedValue"},
        {13, slotOf(&P::GetNormalizedValue), "GetNormalizedValue"},
        {14, slotOf(&P::SetNormalizedDefaultValue), "SetNormalizedDefaultValue"},
        {15, slotOf(&P::GetNormalizedDefaultValue), "GetNormalizedDefaultValue"},
        {16, slotOf(&P::SetToDefaultValue), "SetToDefaultValue"},
        {17, slotOf(&P::SetNumberOfSteps), "SetNumberOfSteps"},
        {18, slotOf(&P::GetNumberOfSteps), "GetNumberOfSteps"},
        {19, slotOf(&P::GetStepValue), "GetStepValue"},
        {20, slotOf(&P::GetNormalizedValueFromStep), "GetNormalizedValueFromStep"},
        {21, slotOf(&P::GetStepValueFromNormalizedValue), "GetStepValueFromNormalizedValue"},
        {22, slotOf(&P::SetStepValue), "SetStepValue"},
        {23, slotOf(static_cast<bool (P::*)(int32_t, AAX_CString*) const>(&P::GetValueString)),
         "GetValueString (maximum, out)"},
        {24, slotOf(static_cast<bool (P::*)(AAX_CString*) const>(&P::GetValueString)),
         "GetValueString (out)"},
        {25, slotOf(&P::GetNormalizedValueFromBool), "GetNormalizedValueFromBool"},
        {26, slotOf(&P::GetNormalizedValueFromInt32), "GetNormalizedValueFromInt32"},
        {27, slotOf(&P::GetNormalizedValueFromFloat), "GetNormalizedValueFromFloat"},
        {28, slotOf(&P::GetNormalizedValueFromDouble), "GetNormalizedValueFromDouble"},
        {29, slotOf(&P::GetNormalizedValueFromString), "GetNormalizedValueFromString"},
        {30, slotOf(&P::GetBoolFromNormalizedValue), "GetBoolFromNormalizedValue"},
        {31, slotOf(&P::GetInt32FromNormalizedValue), "GetInt32FromNormalizedValue"},
        {32, slotOf(&P::GetFloatFromNormalizedValue), "GetFloatFromNormalizedValue"},
        {33, slotOf(&P::GetDoubleFromNormalizedValue), "GetDoubleFromNormalizedValue"},
        {34,
         slotOf(
             static_cast<bool (P::*)(double, int32_t, AAX_CString&) const>(&P::GetStringFromNormalizedValue)),
         "GetStringFromNormalizedValue (maximum)"},
        {35, slotOf(static_cast<bool (P::*)(double, AAX_CString&) const>(&P::GetStringFromNormalizedValue)),
         "GetStringFromNormalizedValue"},
        {36, slotOf(&P::SetValueFromString), "SetValueFromString"},
        {37, slotOf(&P::GetValueAsBool), "GetValueAsBool"},
        {38, slotOf(&P::GetValueAsInt32), "GetValueAsInt32"},
        {39, slotOf(&P::GetValueAsFloat), "GetValueAsFloat"},
        {40, slotOf(&P::GetValueAsDouble), "GetValueAsDouble"},
        {41, slotOf(&P::GetValueAsString), "GetValueAsString"},
        {42, slotOf(&P::SetValueWithBool), "SetValueWithBool"},
        {43, slotOf(&P::SetValueWithInt32), "SetValueWithInt32"},
        {44, slotOf(&P::SetValueWithFloat), "SetValueWithFloat"},
        {45, slotOf(&P::SetValueWithDouble), "SetValueWithDouble"},
        {46, slotOf(&P::SetValueWithString), "SetValueWithString"},
        {47, slotOf(&P::SetType), "SetType"},
        {48, slotOf(&P::GetType), "GetType"},
        {49, slotOf(&P::SetOrientation), "SetOrientation"},
        {50, slotOf(&P::GetOrientation), "GetOrientation"},
        {51, slotOf(&P::SetTaperDelegate), "SetTaperDelegate"},
        {52, slotOf(&P::SetDisplayDelegate), "SetDisplayDelegate"},
        {53, slotOf(&P::UpdateNormalizedValue), "UpdateNormalizedValue"},
    };
    // Every row is compared, so a moved method reports itself, as does each later row it pushed
    // along.
    for (const auto& o : operations)
        EXPECT_EQ(o.entry, o.slot) << "AAX_IParameter::" << o.name;
}

// These are the plug-in's own interfaces. Their numbering includes factory operations such as
// NewDescriptor and NewPropertyMap that have no counterpart in the host's tables. For example, the
// collection's AddEffect is operation 2 here, which is entry 3, against host entry 7.
TEST(PluginInterfaceLayout, HostServicesAndDescription)
{
    EXPECT_OPERATION(&AAX_IHostServices::PostAssertFailure, 1);
    EXPECT_OPERATION(&AAX_IHostServices::PostTrace, 2);
    EXPECT_OPERATION(&AAX_IHostServices::PostStackTrace, 3);

    EXPECT_OPERATION(&AAX_ICollection::NewDescriptor, 1);
    EXPECT_OPERATION(&AAX_ICollection::AddEffect, 2);
    EXPECT_OPERATION(&AAX_ICollection::SetManufacturerName, 3);
    EXPECT_OPERATION(&AAX_ICollection::AddPackageName, 4);
    EXPECT_OPERATION(&AAX_ICollection::SetPackageVersion, 5);
    EXPECT_OPERATION(&AAX_ICollection::NewPropertyMap, 6);
    EXPECT_OPERATION(&AAX_ICollection::SetProperties, 7);
    // DescriptionHost has a non-const and a const form, each chosen by its exact pointer type. The
    // non-const form is expected as operation 8 and the const form as 9.
    EXPECT_OPERATION(
        static_cast<AAX_IDescriptionHost* (AAX_ICollection::*)()>(&AAX_ICollection::DescriptionHost), 8);
    EXPECT_OPERATION(static_cast<const AAX_IDescriptionHost* (AAX_ICollection::*)() const>(
                         &AAX_ICollection::DescriptionHost),
                     9);
    EXPECT_OPERATION(&AAX_ICollection::HostDefinition, 10);

    EXPECT_OPERATION(&AAX_IDescriptionHost::AcquireFeatureProperties, 1);
    EXPECT_OPERATION(&AAX_IFeatureInfo::SupportLevel, 1);
    EXPECT_OPERATION(&AAX_IFeatureInfo::AcquireProperties, 2);
    EXPECT_OPERATION(&AAX_IFeatureInfo::ID, 3);

    // Because NewComponentDescriptor and NewPropertyMap take places here, every entry from
    // SetProperties on is one past its host counterpart. SetProperties, for instance, is entry 9
    // here and 8 on the host side.
    EXPECT_OPERATION(&AAX_IEffectDescriptor::NewComponentDescriptor, 1);
    EXPECT_OPERATION(&AAX_IEffectDescriptor::AddComponent, 2);
    EXPECT_OPERATION(&AAX_IEffectDescriptor::AddName, 3);
    EXPECT_OPERATION(&AAX_IEffectDescriptor::AddCategory, 4);
    EXPECT_OPERATION(&AAX_IEffectDescriptor::AddCategoryWithBypass, 5);
    EXPECT_OPERATION(&AAX_IEffectDescriptor::AddProcPtr, 6);
    EXPECT_OPERATION(&AAX_IEffectDescriptor::NewPropertyMap, 7);
    EXPECT_OPERATION(&AAX_IEffectDescriptor::SetProperties, 8);
    EXPECT_OPERATION(&AAX_IEffectDescriptor::AddResource, 9);
    EXPECT_OPERATION(&AAX_IEffectDescriptor::AddMeterDescription, 10);
    EXPECT_OPERATION(&AAX_IEffectDescriptor::AddControlMidiNode, 11);

    // Holds the expected operation, the measured entry and the name. The loop below checks each
    // entry against operation + 1, so a mismatch names its method.
    const struct
    {
        long operation;
        long entry;
        const char* name;
    } component[] = {
        {1, slotOf(&AAX_IComponentDescriptor::Clear), "Clear"},
        {2, slotOf(&AAX_IComponentDescriptor::AddAudioIn), "AddAudioIn"},
        {3, slotOf(&AAX_IComponentDescriptor::AddAudioOut), "AddAudioOut"},
        {4, slotOf(&AAX_IComponentDescriptor::AddAudioBufferLength), "AddAudioBufferLength"},
        {5, slotOf(&AAX_IComponentDescriptor::AddSampleRate), "AddSampleRate"},
        {6, slotOf(&AAX_IComponentDescriptor::AddClock), "AddClock"},
        {7, slotOf(&AAX_IComponentDescriptor::AddSideChainIn), "AddSideChainIn"},
        {8, slotOf(&AAX_IComponentDescriptor::AddDataInPort), "AddDataInPort"},
        {9, slotOf(&AAX_IComponentDescriptor::AddAuxOutputStem), "AddAuxOutputStem"},
        {10, slotOf(&AAX_IComponentDescriptor::AddPrivateData), "AddPrivateData"},
        {11, slotOf(&AAX_IComponentDescriptor::AddTemporaryData), "AddTemporaryData"},
        {12, slotOf(&AAX_IComponentDescriptor::AddDmaInstance), "AddDmaInstance"},
        {13, slotOf(&AAX_IComponentDescriptor::AddMeters), "AddMeters"},
        {14, slotOf(&AAX_IComponentDescriptor::AddMIDINode), "AddMIDINode"},
        {15, slotOf(&AAX_IComponentDescriptor::AddReservedField), "AddReservedField"},
        {16, slotOf(&AAX_IComponentDescriptor::NewPropertyMap), "NewPropertyMap"},
        {17, slotOf(&AAX_IComponentDescriptor::DuplicatePropertyMap), "DuplicatePropertyMap"},
        {18, slotOf(&AAX_IComponentDescriptor::AddProcessProc_Native), "AddProcessProc_Native"},
        {19, slotOf(&AAX_IComponentDescriptor::AddProcessProc_TI), "AddProcessProc_TI"},
        {20, slotOf(&AAX_IComponentDescriptor::AddProcessProc), "AddProcessProc"},
    };
    // For example, AddProcessProc, operation 20, must be entry 21.
    for (const auto& c : component)
        EXPECT_EQ(c.entry, c.operation + 1) << "AAX_IComponentDescriptor::" << c.name;

    using AddPointerText = AAX_Result (AAX_IPropertyMap::*)(int32_t, const char*);
    using AddPointer = AAX_Result (AAX_IPropertyMap::*)(int32_t, const void*);
    // AddPointerProperty is overloaded for text and for any pointer, and the two aliases above
    // pick each form. The text form is expected as operation 4 and the other as 5.
    EXPECT_OPERATION(&AAX_IPropertyMap::GetProperty, 1);
    EXPECT_OPERATION(&AAX_IPropertyMap::GetPointerProperty, 2);
    EXPECT_OPERATION(&AAX_IPropertyMap::AddProperty, 3);
    EXPECT_OPERATION(static_cast<AddPointerText>(&AAX_IPropertyMap::AddPointerProperty), 4);
    EXPECT_OPERATION(static_cast<AddPointer>(&AAX_IPropertyMap::AddPointerProperty), 5);
    EXPECT_OPERATION(&AAX_IPropertyMap::RemoveProperty, 6);
    EXPECT_OPERATION(&AAX_IPropertyMap::AddPropertyIdList, 7);
    EXPECT_OPERATION(&AAX_IPropertyMap::GetPropertyIdList, 8);
    EXPECT_OPERATION(&AAX_IPropertyMap::HostPropertyMap, 9);
}

// Checks that the identifier constants hold the fields their written form gives. It also checks
// that acfUIDToString writes an identifier back as uppercase hex in braces, grouped 8-4-4-4-12.
TEST(HostInterfaceLayout, IdentifiersParseAsWritten)
{
    const acfUID id = AAX::IDs::IID_PluginDefinition;
    EXPECT_EQ(id.Data1, 0x00EEF015u);
    EXPECT_EQ(id.Data2, 0x7FD0u);
    EXPECT_EQ(id.Data3, 0x11D6u);
    // Data4 is an array of eight bytes, so it is compared with memcmp against the expected tail
    // rather than with EXPECT_EQ.
    const uint8_t tail[8] = {0x84, 0x85, 0x00, 0x30, 0x65, 0x42, 0xA0, 0x24};
    EXPECT_EQ(std::memcmp(id.Data4, tail, 8), 0);
    EXPECT_EQ(acfUIDToString(AAX::IDs::Feature_StemFormat), "{729DD3E6-D3DC-484C-9169-F064A012601D}");
    EXPECT_EQ(acfUIDToString(IID_IACFUnknown), "{00000000-0000-0000-C000-000000000046}");
}
} // namespace
