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
    kFieldPrivateData = 5,      ///< 8 bytes
    kFieldPrivateDataSmall = 6, ///< 4 bytes
    kFieldPrivateDataMeters = 7, ///< 8 bytes (would carry meters on a processor with meters)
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

/** The MIDI node buffer of field 4. Its layout is added by the instance side. */
struct MidiNode;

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
