// midi_bench: how the time of one algorithm call grows with the number of MIDI events in it. The built
// library is loaded through the stand-in host, one stereo instance at 48 kHz, and every call carries N
// controller messages spread over the block in time order (a controller that drives nothing, so the
// events cost only their delivery). Prints, per N, the mean time per call and per event.
//
//     midi_bench [--block 1024] [--calls 20] [--library PATH] [N...]   (default N: 0 1000 5000 10000 20000)

#include "host/lib/LoadedPlugin.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    int block = 1024;
    int calls = 20;
    std::string library = GLIDRA_PLUGIN_PATH;
    std::vector<int> counts;
    for (int i = 1; i < argc; ++i)
    {
        const std::string argument = argv[i];
        if (argument == "--block" && i + 1 < argc)
            block = std::atoi(argv[++i]);
        else if (argument == "--calls" && i + 1 < argc)
            calls = std::atoi(argv[++i]);
        else if (argument == "--library" && i + 1 < argc)
            library = argv[++i];
        else
            counts.push_back(std::atoi(argv[i]));
    }
    if (counts.empty())
        counts = {0, 1000, 5000, 10000, 20000};
    if (block < 1 || calls < 1)
    {
        std::fprintf(stderr, "midi_bench: bad --block or --calls\n");
        return 2;
    }

    Glidra::HostLib::LoadedPlugin plugin;
    if (!plugin.open(library))
    {
        std::fprintf(stderr, "midi_bench: %s: %s\n", library.c_str(), plugin.error().c_str());
        return 2;
    }
    const auto procs = plugin.procsFor(0x00010002);
    if (!procs)
        return 2;
    Glidra::HostLib::InstanceConfig config;
    config.sampleRate = 48000.0f;
    Glidra::HostLib::PluginInstance instance(*procs, config);
    if (instance.create() != 0)
        return 2;
    instance.host().setRecording(false);

    std::vector<float> left(static_cast<size_t>(block), 0.1f), right(static_cast<size_t>(block), 0.1f);
    const float* inputs[2] = {left.data(), right.data()};
    std::vector<float> outLeft(left.size()), outRight(right.size());
    float* outputs[2] = {outLeft.data(), outRight.data()};

    for (const int count : counts)
    {
        std::vector<Glidra::Host::MidiPacket> midi(static_cast<size_t>(count));
        for (int i = 0; i < count; ++i)
        {
            auto& packet = midi[static_cast<size_t>(i)];
            packet.timestamp = static_cast<uint32_t>(static_cast<int64_t>(i) * block / std::max(count, 1));
            packet.length = 3;
            // Controller 20 on channel 16: mapped to nothing, so the processor only reads it.
            packet.data[0] = 0xBF;
            packet.data[1] = 20;
            packet.data[2] = static_cast<uint8_t>(i & 0x7F);
        }
        instance.process(inputs, outputs, block, midi); // warm-up
        const auto started = std::chrono::steady_clock::now();
        for (int call = 0; call < calls; ++call)
            instance.process(inputs, outputs, block, midi);
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count() / calls;
        std::printf("events %6d  block %d: %9.3f ms per call, %8.1f ns per event, %.2fx real time\n", count,
                    block, seconds * 1e3, count > 0 ? seconds * 1e9 / count : 0.0,
                    seconds > 0.0 ? (block / 48000.0) / seconds : 0.0);
    }
    return 0;
}
