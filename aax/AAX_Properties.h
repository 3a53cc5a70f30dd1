#pragma once

/** Numbers the plug-in passes to the host during description: property numbers, stem formats,
    procedure kinds and feature support levels. Their meaning is the host's; the values are fixed. */

#include <cstdint>

/** Property numbers (signed 32-bit) of host property maps. */
enum AAX_EProperty : int32_t
{
    AAX_eProperty_ManufacturerID = 11,      ///< four-character manufacturer code
    AAX_eProperty_ProductID = 12,           ///< four-character product code
    AAX_eProperty_PlugInID_Native = 13,     ///< identifier of the native-processing configuration
    AAX_eProperty_PlugInID_AudioSuite = 14, ///< identifier of the offline (AudioSuite) configuration
    AAX_eProperty_PlugInID_TI = 15,         ///< identifier of a DSP-library configuration
    AAX_eProperty_NativeProcessProc = 36,   ///< pointer property: native process procedure
    AAX_eProperty_NativeInstanceInitProc = 37,
    AAX_eProperty_NativeBackgroundProc = 38,
    AAX_eProperty_TIDLLFileName = 39, ///< pointer property: DSP library file name
    AAX_eProperty_TIProcessProc = 40, ///< pointer property: DSP process symbol
    AAX_eProperty_TIInstanceInitProc = 41,
    AAX_eProperty_TIBackgroundProc = 42,
    AAX_eProperty_InputStemFormat = 51,
    AAX_eProperty_OutputStemFormat = 52,
    AAX_eProperty_NativeAudioBufferLength = 54,
    AAX_eProperty_HostFlag60 = 60,   ///< passed as 1; its meaning is the host's
    AAX_eProperty_HostFlag304 = 304, ///< passed as 1; its meaning is the host's
};

/** Stem formats: layout index in the upper 16 bits, channel count in the lower 16 bits. */
namespace AAX::StemFormat
{
static constexpr int32_t kNone = static_cast<int32_t>(0xFF9C0000u);
static constexpr int32_t kAny = static_cast<int32_t>(0xFFFF0000u);
static constexpr int32_t kMono = 0x00000001;
static constexpr int32_t kStereo = 0x00010002;

constexpr uint32_t LayoutIndex(int32_t format) noexcept
{
    return static_cast<uint32_t>(format) >> 16;
}
constexpr uint32_t ChannelCount(int32_t format) noexcept
{
    return static_cast<uint32_t>(format) & 0xFFFFu;
}
} // namespace AAX::StemFormat

/** Procedure kinds of AddProcPtr. */
enum AAX_EProcPtrID : int32_t
{
    AAX_eProcPtrID_Create_EffectParameters = 0,
    AAX_eProcPtrID_Create_EffectGUI = 1,
};

/** Support levels a host's feature information reports. */
enum AAX_ESupportLevel : int32_t
{
    AAX_eSupportLevel_None = 0,
    /** The feature's property map answers item by item (for stem formats: value 2 = supported). */
    AAX_eSupportLevel_ByProperty = 4,
};

/** The value a stem-format feature map gives a supported stem format. */
static constexpr int32_t AAX_eStemFormatSupported = 2;
