#pragma once

/** What the plug-in library and a host (the stand-in host in host/ included) agree on beyond the
    interfaces of aax/AAX_HostInterfaces.h: the callbacks the description registers and the layout
    of the processing context those callbacks receive.

    Ownership: the description side (GlidraDescription) registers these; the instance side supplies
    the bodies of the creation callbacks and the algorithm callback, and the packet and MIDI formats
    of fields 3 and 4 below.

    Creation callbacks (AddProcPtr, kinds 0 and 1)
    -----------------------------------------------
    Each takes no argument and returns the new object's host-visible interface as an IACFUnknown
    pointer, with a reference count of 0, or null when the object could not be made. The host takes
    its first reference at once, with a successful QueryInterface for the interface version it wants
    (or AddRef), and gives it back with Release; the last Release deletes the object. Kind 0 makes the
    effect-parameters object, kind 1 the GUI object.

    Processing context (one per instance, registered field by field)
    ----------------------------------------------------------------
    The host lays the context out as an array of pointers: field n is the pointer at byte offset
    n * sizeof(void*). The algorithm callback receives [instancesBegin, instancesEnd), an array of
    pointers to such contexts, and reads them as GlidraAlgorithmContext.

    - field 0, audio input: pointer to an array of one float pointer per input channel.
    - field 1, audio output: pointer to an array of one float pointer per output channel.
    - field 2, audio buffer length: pointer to an int32 holding the number of samples in this call.
    - field 3, data input port (packet size 4, buffer kind 1): pointer to a host-owned buffer of the
      packet size that holds the last packet posted to port 3 (all zeros before the first post).
    - field 4, MIDI node (kind 0, channel mask 0xFFFF): pointer to the node's host-owned buffer.
    - fields 5 to 8, private data of 8, 4, 8 and 8 bytes: pointer to a per-instance block of that
      size, owned by the host, zero-filled when the instance is made and then handed to the
      effect-parameters object's ResetFieldData(field index, block, size) to fill in.
*/

#include "aax/AAX_HostInterfaces.h"

#include <cstdint>

namespace Glidra::Host
{
/** The library's exported entry points, as a host resolves them by name. */
using ACFCanUnloadNowProc = acfResult (*)(IACFUnknown* hostObject);
using ACFGetClassFactoryProc = acfResult (*)(IACFUnknown* hostObject, const acfCLSID* classId,
                                             const acfIID* interfaceId, void** out);
using ACFGetSDKVersionProc = acfResult (*)(acfUInt64* outVersion);
using ACFRegisterComponentProc = acfResult (*)(IACFUnknown* hostObject, acfUInt32 index, IACFUnknown** out);
using ACFRegisterPluginProc = acfResult (*)(IACFUnknown* hostObject, IACFUnknown** outPluginDefinition);
using ACFShutdownProc = acfResult (*)(IACFUnknown* hostObject);
using ACFStartupProc = acfResult (*)(IACFUnknown* hostObject);

/** Creation callback of kinds 0 and 1 (see above). */
using CreateProc = IACFUnknown* (*)();

/** Field indexes of the processing context, in registration order. */
enum Field : uint32_t
{
    kFieldAudioIn = 0,
    kFieldAudioOut = 1,
    kFieldBufferLength = 2,
    kFieldBypassPort = 3,
    kFieldMidiNode = 4,
    kFieldPrivateData = 5,          ///< 8 bytes
    kFieldPrivateDataSmall = 6,     ///< 4 bytes
    kFieldPrivateDataMeters = 7,    ///< 8 bytes (would carry meters on a processor with meters)
    kFieldPrivateDataSideChain = 8, ///< 8 bytes (would carry a side-chain input on a processor with one)
    kNumFields = 9,
};

/** Sizes the description registers for the data port and the private data fields. */
static constexpr uint32_t kBypassPacketSize = 4;
static constexpr int32_t kBypassPortBufferKind = 1;
static constexpr int32_t kPrivateDataSize = 8;
static constexpr int32_t kPrivateDataSmallSize = 4;
static constexpr int32_t kMidiNodeKind = 0;
static constexpr uint32_t kMidiChannelMask = 0xFFFF; ///< all sixteen MIDI channels

/** One MIDI message delivered through the MIDI node: its sample offset within the current call
    (0 to buffer length - 1; later offsets are dropped), its length in bytes (1 to 3; others are
    dropped) and its bytes, status byte first. */
struct MidiPacket
{
    uint32_t timestamp;
    uint32_t length;
    uint8_t data[4];
};
static_assert(sizeof(MidiPacket) == 12, "three 32-bit words");

/** The MIDI node buffer of field 4: before each call of the algorithm callback the host points
    `packets` at the messages for that call, in time order, and sets `numPackets` (0 and null when
    there are none). The plug-in only reads it. */
struct MidiNode
{
    const MidiPacket* packets;
    uint32_t numPackets;
};

/** The bypass packet of field 3: the master-bypass parameter's value as a 32-bit float in the
    machine's byte order, 0.0 (processing) or 1.0 (bypassed; the input passes through unchanged).
    The plug-in posts it through PostPacket(3, ...) whenever the host updates "MasterBypassID" and
    then asks for coefficients (GenerateCoefficients); the host copies it into the port buffer that
    field 3 points at, which the next call of the algorithm callback reads. */
struct BypassPacket
{
    float masterBypass;
};
static_assert(sizeof(BypassPacket) == kBypassPacketSize, "the bypass port's packet size");

/** The block size the plug-in prepares its processor for. A call with a longer buffer length in field 2
    is processed in consecutive pieces of at most this many samples. */
static constexpr int32_t kMaxBufferLength = 4096;

/** The context as the algorithm callback reads it; member n is field n. */
struct AlgorithmContext
{
    float* const* inputChannels;  ///< field 0
    float* const* outputChannels; ///< field 1
    int32_t* bufferLength;        ///< field 2
    const void* bypassPacket;     ///< field 3: kBypassPacketSize bytes
    MidiNode* midiNode;           ///< field 4
    void* privateData;            ///< field 5: 8 bytes
    void* privateDataSmall;       ///< field 6: 4 bytes
    void* privateDataMeters;      ///< field 7: 8 bytes
    void* privateDataSideChain;   ///< field 8: 8 bytes
};
static_assert(sizeof(AlgorithmContext) == kNumFields * sizeof(void*), "one pointer per field");
} // namespace Glidra::Host
