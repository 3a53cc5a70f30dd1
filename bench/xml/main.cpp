// xml_bench: whether reading outside XML grows linearly with its size. Documents of about 1 kB and 100 kB,
// and the largest the reader's bounds accept, are generated in seven shapes and parsed through
// XmlInput::parseFileBytes into the framework's tree; Google Benchmark reports the time per parse, the bytes
// per second and the time per MB (the same rate at every size means linear time).
//
//     xml_bench [--benchmark_filter=REGEX] [other Google Benchmark options]
//
// Shapes: deep (chains of elements nested to the deepest level accepted), wide (one element with many
// children carrying attributes), text (long text runs with entities and character references), comments
// (text broken by many comments and processing instructions), preset (the plug-in's own preset layout
// repeated), and names ascending / descending (an element of a distinct name each, in ascending or descending
// order: each new name enters the framework's global string pool, a sorted array, and in descending order
// each sorts first). The names shapes hold at most the distinct names the reader accepts (the root's
// included); a larger document of them has longer names. Bytes 0 stands for the largest document of the
// shape the bounds accept.
//
// The names shapes are timed without the tree's deletion, and the pool's unused strings are collected after
// each parse, so every parse puts its names into the pool anew, as a document of new names does.
// refuse_names_descending times the refusal of 360,000 distinct names in descending order (3.6 MB).

#include "xml/XmlInput.h"

#include <benchmark/benchmark.h>

#include <chrono>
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
    preset,
    namesAscending,
    namesDescending
};

const char* shapeName(int shape)
{
    static const char* names[] = {
        "deep", "wide", "text", "comments", "preset", "names ascending", "names descending"};
    return names[shape];
}

bool isNamesShape(int shape)
{
    return shape == namesAscending || shape == namesDescending;
}

/** The element name of piece `index` of `count` in a names shape: the index decides the order, a padding
    after it the length. */
std::string distinctName(int shape, int index, int count, size_t padding)
{
    char digits[16];
    std::snprintf(digits, sizeof(digits), "n%07d", shape == namesDescending ? count - 1 - index : index);
    std::string name(digits);
    name.append(padding, 'x');
    return name;
}

/** One repeatable piece of a document of the given shape. */
std::string piece(int shape, int index, int count, size_t padding)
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
    case namesAscending:
    case namesDescending:
    {
        // Built in steps: GCC 12 warns wrongly about "<" + std::string here.
        std::string s(1, '<');
        s += distinctName(shape, index, count, padding);
        s += "/>\n";
        return s;
    }
    case preset:
    default:
        return "<Value property=\"pitchStart\" type=\"number\">25</Value>\n"
               "<Value property=\"wetLevel\" type=\"number\">0.50000</Value>\n"
               "<MidiCC property=\"pedalPos\" useRPNNRPN=\"false\" midiChannel=\"1\" midiNumber=\"" +
               std::to_string(index % 128) + "\"/>\n";
    }
}

std::string document(int shape, int numPieces, size_t padding)
{
    std::string s = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<root>\n";
    for (int i = 0; i < numPieces; ++i)
        s += piece(shape, i, numPieces, padding);
    return s + "</root>\n";
}

bool accepted(const std::string& doc)
{
    return XmlInput::parseFileBytes(doc.data(), doc.size()) != nullptr;
}

/** A document of the shape of about `targetBytes`, or (0) the largest one the bounds accept. */
std::string documentOfSize(int shape, size_t targetBytes)
{
    if (targetBytes == 0)
    {
        // The largest accepted number of pieces: doubled until refused, then halved in between.
        int good = 1, bad = 2;
        while (accepted(document(shape, bad, 0)))
        {
            good = bad;
            bad *= 2;
        }
        while (bad - good > 1)
        {
            const int middle = good + (bad - good) / 2;
            (accepted(document(shape, middle, 0)) ? good : bad) = middle;
        }
        return document(shape, good, 0);
    }
    const auto pieceBytes = piece(shape, 0, 1, 0).size();
    const auto pieces = (int)((targetBytes + pieceBytes - 1) / pieceBytes);
    if (!isNamesShape(shape) || pieces < XmlInput::maxDistinctNames)
        return document(shape, pieces, 0);
    // As many distinct names as accepted (the root has one), made longer to reach the size.
    const int count = XmlInput::maxDistinctNames - 1;
    return document(shape, count, targetBytes / (size_t)count - pieceBytes);
}

void report(benchmark::State& state, size_t docSize, const char* label)
{
    state.SetBytesProcessed((int64_t)state.iterations() * (int64_t)docSize);
    // The same figure inverted: seconds per megabyte (10^6 bytes), printed as a time.
    state.counters["per_MB"] = benchmark::Counter((double)state.iterations() * (double)docSize / 1e6,
                                                  benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["kB"] = (double)docSize / 1000.0;
    state.SetLabel(label);
}

void parse(benchmark::State& state)
{
    const auto shape = (int)state.range(0);
    const auto doc = documentOfSize(shape, (size_t)state.range(1));
    if (!accepted(doc))
    {
        state.SkipWithError("the generated document was refused");
        return;
    }
    for (auto _ : state)
    {
        if (!isNamesShape(shape))
        {
            auto tree = XmlInput::parseFileBytes(doc.data(), doc.size());
            benchmark::DoNotOptimize(tree.get());
            continue;
        }
        const auto start = std::chrono::steady_clock::now();
        auto tree = XmlInput::parseFileBytes(doc.data(), doc.size());
        benchmark::DoNotOptimize(tree.get());
        const auto parsed = std::chrono::steady_clock::now();
        tree.reset();
        juce::StringPool::getGlobalPool().garbageCollect();
        state.SetIterationTime(std::chrono::duration<double>(parsed - start).count());
    }
    report(state, doc.size(), shapeName(shape));
}

void refuseNamesDescending(benchmark::State& state)
{
    // 360,000 distinct names in descending order, 3.6 MB: refused at the name past the bound.
    std::string doc = "<root>";
    for (int i = 360000; --i >= 0;)
    {
        char element[16];
        std::snprintf(element, sizeof(element), "<n%06d/>", i);
        doc += element;
    }
    doc += "</root>";
    for (auto _ : state)
    {
        auto tree = XmlInput::parseFileBytes(doc.data(), doc.size());
        if (tree != nullptr)
        {
            state.SkipWithError("the document was accepted");
            return;
        }
        juce::StringPool::getGlobalPool().garbageCollect();
    }
    report(state, doc.size(), "names descending, refused");
}

void sizes(benchmark::internal::Benchmark* b, std::initializer_list<int64_t> shapes)
{
    b->ArgNames({"shape", "bytes"});
    for (const auto shape : shapes)
        for (const int64_t bytes : {1000, 100000, 0})
            b->Args({shape, bytes});
    b->Unit(benchmark::kMicrosecond);
}
} // namespace

BENCHMARK(parse)->Apply([](auto* b) { sizes(b, {deep, wide, text, comments, preset}); });
BENCHMARK(parse)
    ->Name("parse_names")
    ->UseManualTime()
    ->Apply(
        [](auto* b) {
            sizes(b, {namesAscending, namesDescending});
        });
BENCHMARK(refuseNamesDescending)->Name("refuse_names_descending")->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
