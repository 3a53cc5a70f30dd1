// xml_bench: whether reading outside XML grows linearly with its size. Documents of about 1 kB, 100 kB and
// 10 MB are generated in five shapes and parsed through XmlInput::parseFileBytes into the framework's tree;
// Google Benchmark reports the time per parse, the bytes per second and the time per MB (the same rate at
// every size means linear time).
//
//     xml_bench [--benchmark_filter=REGEX] [other Google Benchmark options]
//
// Shapes: deep (chains of elements nested to the deepest level accepted), wide (one element with many
// children carrying attributes), text (long text runs with entities and character references), comments
// (text broken by many comments and processing instructions), preset (the plug-in's own preset layout
// repeated).

#include "xml/XmlInput.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

namespace
{
enum Shape
{
    deep,
    wide,
    text,
    comments,
    preset
};

const char* shapeName(int shape)
{
    static const char* names[] = {"deep", "wide", "text", "comments", "preset"};
    return names[shape];
}

/** One repeatable piece of a document of the given shape. */
std::string piece(int shape, int index)
{
    const auto n = std::to_string(index);
    switch (shape)
    {
    case deep:
    {
        // The root takes one level: the chains below it reach the deepest nesting accepted.
        std::string s;
        for (int level = 1; level < XmlInput::maxNestingDepth; ++level)
            s += "<d" + std::to_string(level) + " i=\"" + n + "\">";
        s += "leaf " + n;
        for (int level = XmlInput::maxNestingDepth - 1; level >= 1; --level)
            s += "</d" + std::to_string(level) + ">";
        return s + "\n";
    }
    case wide:
        return "<item id=\"" + n + "\" name=\"entry " + n + "\" value=\"0.125\" flag=\"true\"/>\n";
    case text:
        return "<t>Some text &amp; more text &lt;" + n +
               "&gt; with &#233;&#x20AC; references and a\nline "
               "break, long enough to be a run of its own.</t>\n";
    case comments:
        return "<c>before<!-- a comment " + n + " --> middle<?pi data " + n + "?>after</c>\n";
    case preset:
    default:
        return "<Value property=\"pitchStart\" type=\"number\">25</Value>\n"
               "<Value property=\"wetLevel\" type=\"number\">0.50000</Value>\n"
               "<MidiCC property=\"pedalPos\" useRPNNRPN=\"false\" midiChannel=\"1\" midiNumber=\"" +
               std::to_string(index % 128) + "\"/>\n";
    }
}

std::string document(int shape, size_t targetBytes)
{
    std::string s = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<root>\n";
    for (int i = 0; s.size() < targetBytes; ++i)
        s += piece(shape, i);
    return s + "</root>\n";
}

void parse(benchmark::State& state)
{
    const auto shape = (int)state.range(0);
    const auto doc = document(shape, (size_t)state.range(1));
    if (XmlInput::parseFileBytes(doc.data(), doc.size()) == nullptr)
    {
        state.SkipWithError("the generated document was refused");
        return;
    }
    for (auto _ : state)
    {
        auto tree = XmlInput::parseFileBytes(doc.data(), doc.size());
        benchmark::DoNotOptimize(tree.get());
    }
    state.SetBytesProcessed((int64_t)state.iterations() * (int64_t)doc.size());
    // The same figure inverted: seconds per megabyte (10^6 bytes), printed as a time.
    state.counters["per_MB"] = benchmark::Counter((double)state.iterations() * (double)doc.size() / 1e6,
                                                  benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.SetLabel(shapeName(shape));
}
} // namespace

BENCHMARK(parse)
    ->ArgNames({"shape", "bytes"})
    ->ArgsProduct({{deep, wide, text, comments, preset}, {1000, 100000, 10000000}})
    ->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
