// The block's MIDI as the processor receives it: built in time order within a fixed capacity.

#include "adapter/GlidraMidiInput.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
using Glidra::Adapter::GlidraMidiInput;
using Glidra::Host::MidiPacket;

// Builds a three-byte control-change packet (status 0xB0, the first channel) that the host hands
// over at sample `time`.
MidiPacket controller(uint32_t time, uint8_t number, uint8_t value)
{
    MidiPacket packet{};
    packet.timestamp = time;
    packet.length = 3;
    packet.data[0] = 0xB0;
    packet.data[1] = number;
    packet.data[2] = value;
    return packet;
}

// One event reduced to its sample position and its bytes, so that whole buffers compare with a
// single ==.
struct Event
{
    int time;
    std::vector<uint8_t> bytes;
    bool operator==(const Event&) const = default;
};

// Walks the buffer in its stored order, so the vector shows the order in which the processor would
// read the events.
std::vector<Event> eventsOf(const juce::MidiBuffer& buffer)
{
    std::vector<Event> events;
    for (const auto metadata : buffer)
        events.push_back({metadata.samplePosition,
                          std::vector<uint8_t>(metadata.data, metadata.data + metadata.numBytes)});
    return events;
}

TEST(MidiInput, PacketsArriveInTimeOrderAsTheFrameworkWouldHoldThem)
{
    // Two controllers share time 5; the expected list keeps them in the order they were given.
    std::vector<MidiPacket> packets = {controller(0, 1, 2), controller(5, 3, 4), controller(5, 5, 6)};
    MidiPacket programChange{7, 3, {0xC2, 9, 99, 0}}; // two bytes of message in a three-byte packet
    MidiPacket dataByte{8, 1, {0x40, 0, 0, 0}};       // no status: not a message
    MidiPacket tooLong{8, 4, {0x90, 60, 100, 0}};     // longer than the host delivers
    MidiPacket late{64, 3, {0x90, 60, 100, 0}};       // beyond the call
    MidiPacket early{3, 3, {0x80, 60, 0, 0}};         // before the one ahead of it: a host breaking the order
    packets.insert(packets.end(), {programChange, dataByte, tooLong, late, early});
    GlidraMidiInput input;
    const Glidra::Host::MidiNode node{packets.data(), static_cast<uint32_t>(packets.size())};
    input.fill(&node, 64);

    // Trace: the program change keeps its two message bytes; the data byte, the four-byte packet
    // and the one at 64 (not below the call's 64 samples) are dropped; the early packet's time 3
    // is lifted to 7, the last kept time, so the order holds.
    const std::vector<Event> expected = {
        {0, {0xB0, 1, 2}}, {5, {0xB0, 3, 4}}, {5, {0xB0, 5, 6}}, {7, {0xC2, 9}}, {7, {0x80, 60, 0}}};
    EXPECT_EQ(eventsOf(input.events()), expected);
    EXPECT_EQ(input.numEvents(), 5);

    // The framework's own building gives the same buffer for packets in order.
    juce::MidiBuffer reference;
    // The first four packets are in order, so the framework's own building must give the same
    // first four events.
    for (size_t i = 0; i < 4; ++i)
        reference.addEvent(packets[i].data, static_cast<int>(packets[i].length),
                           static_cast<int>(packets[i].timestamp));
    std::vector<Event> firstFour(expected.begin(), expected.begin() + 4);
    EXPECT_EQ(eventsOf(reference), firstFour);

    // slice(5, 2) covers samples 5 and 6 and moves times to start at 0: both events at 5 land at
    // 0, and the one at 7 falls outside.
    input.slice(5, 2);
    EXPECT_EQ(eventsOf(input.piece()), (std::vector<Event>{{0, {0xB0, 3, 4}}, {0, {0xB0, 5, 6}}}));
    input.slice(60, 4);
    EXPECT_TRUE(input.piece().isEmpty());

    // A null node still replaces the events, leaving them empty.
    input.fill(nullptr, 64);
    EXPECT_TRUE(input.events().isEmpty()) << "a call without MIDI clears the last call's events";
}

TEST(MidiInput, ACallBeyondTheCapacityKeepsTheFirstEventsAndNeverGrowsTheBuffer)
{
    // 20,000 controllers in a block of 1024 samples, as a dense host stream can bring.
    constexpr int count = 20000;
    // i * 1024 / 20000 never decreases and reaches at most 1023 for i = 19999, so every packet
    // lies inside the block and in order.
    std::vector<MidiPacket> packets;
    for (int i = 0; i < count; ++i)
        packets.push_back(
            controller(static_cast<uint32_t>(i * 1024 / count), 20, static_cast<uint8_t>(i % 128)));
    const Glidra::Host::MidiNode node{packets.data(), static_cast<uint32_t>(packets.size())};

    GlidraMidiInput input;
    // Storage addresses taken before filling; equal addresses afterwards show that filling and
    // slicing never reallocated.
    const auto* storage = input.events().data.begin();
    const auto* pieceStorage = input.piece().data.begin();
    input.fill(&node, 1024);
    input.slice(0, 512);

    EXPECT_EQ(input.numEvents(), GlidraMidiInput::kMaxEvents);
    EXPECT_EQ(input.droppedEvents(), static_cast<uint64_t>(count - GlidraMidiInput::kMaxEvents));
    EXPECT_EQ(input.events().data.begin(), storage) << "the events' storage was never reallocated";
    EXPECT_EQ(input.piece().data.begin(), pieceStorage);

    const auto events = eventsOf(input.events());
    ASSERT_EQ(events.size(), static_cast<size_t>(GlidraMidiInput::kMaxEvents));
    for (size_t i = 0; i < events.size(); ++i)
        ASSERT_EQ(events[i].time, static_cast<int>(packets[i].timestamp)) << "event " << i;
    // The last kept event is packet kMaxEvents - 1, whose value is its index modulo 128.
    EXPECT_EQ(events.back().bytes[2], static_cast<uint8_t>((GlidraMidiInput::kMaxEvents - 1) % 128));

    // The dropped count adds up across calls: filling the same node a second time doubles it.
    input.fill(&node, 1024);
    EXPECT_EQ(input.droppedEvents(), 2u * static_cast<uint64_t>(count - GlidraMidiInput::kMaxEvents))
        << "counted per call";
}
} // namespace
