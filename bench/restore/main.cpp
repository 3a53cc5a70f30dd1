// restore_bench: whether restoring many plug-in instances costs the same whatever names their states hold.
// Each instance keeps the tree of the last state it read. The framework keeps every element and attribute
// name in one string pool for the whole process, a sorted array, so names that stay in kept trees would make
// each new one dearer to add; the readers keep only the product's own names. N instances (50, 100, 200, 400)
// are made, then each is restored from a state: the product's own (17.4 kB as the framework's text), or a
// crafted one, the product's state with 990 element names added that it never writes (37 kB, well within
// every bound), new names for every instance and every run, each sorting before all earlier ones. The time is
// that of the N restorations; the instances stay alive until all are restored, as in a session.
//
//     restore_bench [--benchmark_filter=REGEX] [other Google Benchmark options]

#include "processor/TonvaleGlidraAudioProcessor.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace
{
constexpr int craftedNames = 990;

/** The product's own state text (the framework's block around it is added by `block`). */
const std::string& ownStateText()
{
    static const std::string text = []
    {
        TonvaleGlidraAudioProcessor processor;
        return processor.createPatchXml(false)->toString().toStdString();
    }();
    return text;
}

juce::MemoryBlock block(const std::string& text)
{
    juce::MemoryBlock result;
    juce::MemoryOutputStream out(result, false);
    out.writeInt(0x21324356); // the framework's tag for XML in a binary block
    out.writeInt((int)text.size() + 1);
    out.write(text.data(), text.size());
    out.writeByte(0);
    out.flush();
    return result;
}

/** The product's state with `craftedNames` elements of names no document held before in this process. */
juce::MemoryBlock craftedState()
{
    // Descending, so that each new name sorts before every name already in the pool (the dearest place for
    // a sorted array to insert one).
    static long long next = 9'999'999'999;
    const auto& own = ownStateText();
    const auto end = own.rfind("</orvanePatch>");
    std::string text = own.substr(0, end);
    for (int i = 0; i < craftedNames; ++i)
    {
        char element[40];
        std::snprintf(element, sizeof(element), "<crafted%010lld/>", next--);
        text += element;
    }
    return block(text + own.substr(end));
}

void restore(benchmark::State& state)
{
    const auto count = (int)state.range(0);
    const bool crafted = state.range(1) != 0;
    size_t bytes = 0;
    for (auto _ : state)
    {
        std::vector<juce::MemoryBlock> states;
        std::vector<std::unique_ptr<TonvaleGlidraAudioProcessor>> instances;
        for (int i = 0; i < count; ++i)
        {
            states.push_back(crafted ? craftedState() : block(ownStateText()));
            instances.push_back(std::make_unique<TonvaleGlidraAudioProcessor>());
        }
        bytes = states.front().getSize();
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < count; ++i)
        {
            instances[(size_t)i]->setStateInformation(states[(size_t)i].getData(),
                                                      (int)states[(size_t)i].getSize());
            if (instances[(size_t)i]->lastStateXml == nullptr)
            {
                state.SkipWithError("a state was refused");
                return;
            }
        }
        state.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        instances.clear();
        juce::StringPool::getGlobalPool().garbageCollect();
    }
    state.counters["state_kB"] = (double)bytes / 1000.0;
    state.SetLabel(crafted ? "crafted states" : "own states");
}
} // namespace

BENCHMARK(restore)
    ->ArgNames({"instances", "crafted"})
    ->ArgsProduct({{50, 100, 200, 400}, {0, 1}})
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI framework;
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
