#include "adapter/GlidraMidiInput.h"

#include <cstring>

namespace Glidra::Adapter
{
namespace
{
/** Bytes of an event's header in the buffer's storage: its sample position and its size. */
constexpr int kHeaderBytes = static_cast<int>(sizeof(int32_t) + sizeof(uint16_t));
/** The longest packet the host delivers. */
constexpr int kMaxPacketBytes = 3;
constexpr int kCapacityBytes = GlidraMidiInput::kMaxEvents * (kHeaderBytes + kMaxPacketBytes);

/** How many of a packet's bytes form its message, as the framework counts them when it adds an event:
    0 for a packet that starts with a data byte (which it leaves out). */
int messageLength(const uint8_t* bytes, int available) noexcept
{
    const uint8_t status = bytes[0];
    if (status == 0xF0 || status == 0xF7)
    {
        int used = 1;
        while (used < available)
            if (bytes[used++] == 0xF7)
                break;
        return used;
    }
    if (status == 0xFF)
    {
        if (available == 1)
            return 1;
        const auto length = juce::MidiMessage::readVariableLengthValue(bytes + 1, available - 1);
        return std::min(available, length.value + 2 + length.bytesUsed);
    }
    if (status >= 0x80)
        return std::min(available, juce::MidiMessage::getMessageLengthFromFirstByte(status));
    return 0;
}
} // namespace

GlidraMidiInput::GlidraMidiInput()
{
    all.ensureSize(static_cast<size_t>(kCapacityBytes));
    part.ensureSize(static_cast<size_t>(kCapacityBytes));
}

bool GlidraMidiInput::append(juce::MidiBuffer& buffer, int& count, const uint8_t* bytes, int numBytes,
                             int samplePosition) noexcept
{
    if (count >= kMaxEvents)
        return false;
    uint8_t header[kHeaderBytes];
    const auto position = static_cast<int32_t>(samplePosition);
    const auto size = static_cast<uint16_t>(numBytes);
    std::memcpy(header, &position, sizeof position);
    std::memcpy(header + sizeof position, &size, sizeof size);
    // Within the storage reserved at construction: neither call can reallocate.
    buffer.data.addArray(static_cast<const uint8_t*>(header), kHeaderBytes);
    buffer.data.addArray(bytes, numBytes);
    ++count;
    return true;
}

void GlidraMidiInput::fill(const Host::MidiNode* node, int length) noexcept
{
    all.clear();
    numAll = 0;
    if (node == nullptr || node->packets == nullptr || length <= 0)
        return;
    uint64_t excess = 0;
    int last = 0;
    for (uint32_t i = 0; i < node->numPackets; ++i)
    {
        const Host::MidiPacket& packet = node->packets[i];
        if (packet.timestamp >= static_cast<uint32_t>(length) || packet.length < 1 ||
            packet.length > static_cast<uint32_t>(kMaxPacketBytes))
            continue;
        const int numBytes = messageLength(packet.data, static_cast<int>(packet.length));
        if (numBytes <= 0)
            continue;
        const int time = std::max(last, static_cast<int>(packet.timestamp));
        if (!append(all, numAll, packet.data, numBytes, time))
        {
            ++excess;
            continue;
        }
        last = time;
    }
    if (excess > 0)
        dropped.fetch_add(excess, std::memory_order_relaxed);
}

void GlidraMidiInput::slice(int start, int count) noexcept
{
    part.clear();
    int numPart = 0;
    for (auto it = all.findNextSamplePosition(start); it != all.cend(); ++it)
    {
        const auto event = *it;
        if (event.samplePosition >= start + count)
            break;
        append(part, numPart, event.data, event.numBytes, event.samplePosition - start);
    }
}
} // namespace Glidra::Adapter
