// The host calls the plug-in, and the plug-in calls the host, by virtual-table slot. These tests read
// the slot of every host-interface method from the compiler (a virtual member-function pointer holds
// its table offset plus one on this ABI) and compare it with the slot number the interface fixes.

#include "aax/AAX_HostInterfaces.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
template <typename Method> long slotOf(Method method)
{
    static_assert(sizeof(Method) == 2 * sizeof(void*), "member-function pointer of two words");
    uintptr_t words[2];
    std::memcpy(words, &method, sizeof(words));
    EXPECT_EQ(words[0] & 1u, 1u) << "not a virtual method";
    return static_cast<long>((words[0] - 1) / sizeof(void*));
}

#define EXPECT_SLOT(method, slot) EXPECT_EQ(slotOf(&method), slot) << #method

TEST(HostInterfaceLayout, ComponentModel)
{
    EXPECT_SLOT(IACFUnknown::QueryInterface, 0);
    EXPECT_SLOT(IACFUnknown::AddRef, 1);
    EXPECT_SLOT(IACFUnknown::Release, 2);
    EXPECT_SLOT(IACFObjectCreator::CreateInstance, 3);
}

TEST(HostInterfaceLayout, HostServices)
{
    EXPECT_SLOT(AAX_IACFHostServices::Trace, 4);
    EXPECT_SLOT(AAX_IACFHostServices_V2::StackTrace, 5);
    EXPECT_SLOT(AAX_IACFHostServices_V3::HandleAssertFailure, 6);
}

TEST(HostInterfaceLayout, Description)
{
    EXPECT_SLOT(AAX_IACFCollection::AddEffect, 7);
    EXPECT_SLOT(AAX_IACFCollection::SetManufacturerName, 8);
    EXPECT_SLOT(AAX_IACFCollection::AddPackageName, 9);
    EXPECT_SLOT(AAX_IACFCollection::SetPackageVersion, 10);
    EXPECT_SLOT(AAX_IACFCollection::SetProperties, 11);

    EXPECT_SLOT(AAX_IACFDescriptionHost::AcquireFeatureProperties, 3);
    EXPECT_SLOT(AAX_IACFFeatureInfo::SupportLevel, 3);
    EXPECT_SLOT(AAX_IACFFeatureInfo::AcquireProperties, 4);

    EXPECT_SLOT(AAX_IACFEffectDescriptor::AddComponent, 3);
    EXPECT_SLOT(AAX_IACFEffectDescriptor::AddName, 4);
    EXPECT_SLOT(AAX_IACFEffectDescriptor::AddCategory, 5);
    EXPECT_SLOT(AAX_IACFEffectDescriptor::AddCategoryWithBypass, 6);
    EXPECT_SLOT(AAX_IACFEffectDescriptor::AddProcPtr, 7);
    EXPECT_SLOT(AAX_IACFEffectDescriptor::SetProperties, 8);
    EXPECT_SLOT(AAX_IACFEffectDescriptor::AddResource, 9);
    EXPECT_SLOT(AAX_IACFEffectDescriptor::AddMeterDescription, 10);
    EXPECT_SLOT(AAX_IACFEffectDescriptor_V2::AddControlMidiNode, 11);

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
    EXPECT_SLOT(AAX_IACFController::GetSampleRate, 4);
    EXPECT_SLOT(AAX_IACFController::GetInputStemFormat, 5);
    EXPECT_SLOT(AAX_IACFController::GetOutputStemFormat, 6);
    EXPECT_SLOT(AAX_IACFController::SetSignalLatency, 10);
    EXPECT_SLOT(AAX_IACFController::PostPacket, 12);
    EXPECT_SLOT(AAX_IACFController::GetNextMIDIPacket, 19);
    EXPECT_SLOT(AAX_IACFController_V2::SendNotification, 20);
    EXPECT_SLOT(AAX_IACFController_V2::GetCurrentAutomationTimestamp, 22);
    EXPECT_SLOT(AAX_IACFController_V3::GetIsAudioSuite, 25);
    EXPECT_SLOT(AAX_IACFPageTableController_V2::CopyTableOfLayoutFromFile, 6);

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
    EXPECT_SLOT(AAX_IACFViewContainer_V2::HandleMultipleParametersMouseUp, 12);
}

TEST(HostInterfaceLayout, IdentifiersParseAsWritten)
{
    const acfUID id = AAX::IDs::IID_PluginDefinition;
    EXPECT_EQ(id.Data1, 0x00EEF015u);
    EXPECT_EQ(id.Data2, 0x7FD0u);
    EXPECT_EQ(id.Data3, 0x11D6u);
    const uint8_t tail[8] = {0x84, 0x85, 0x00, 0x30, 0x65, 0x42, 0xA0, 0x24};
    EXPECT_EQ(std::memcmp(id.Data4, tail, 8), 0);
    EXPECT_EQ(acfUIDToString(AAX::IDs::Feature_StemFormat), "{729DD3E6-D3DC-484C-9169-F064A012601D}");
    EXPECT_EQ(acfUIDToString(IID_IACFUnknown), "{00000000-0000-0000-C000-000000000046}");
}
} // namespace
