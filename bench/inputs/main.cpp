// Usage: input_limits_bench CASE BYTES [SHAPE]
//   CASE   state | program | controls | preset | settings | none
//   BYTES  the document's size ("bound" for the reader's bound, "past" for one unit past it)
//   SHAPE  values (default: the reader's own elements repeated) | padded (a document the product writes,
//          padded with whitespace) | names (state only: distinct element names, descending) | zeros
//          (controls only: zero bytes after the header, an entry per 4 bytes)
// Prints the case, its size, what the reader made of it and the time it took. Run it under
// /usr/bin/time -v for the peak memory; "none" gives the program's own.

#include "aax/AAX_CChunkDataParser.h"
#include "editor/EditorSettings.h"
#include "editor/PresetList.h"
#include "outside/InputLimits.h"
#include "processor/TonvaleGlidraAudioProcessor.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace
{
/** head, then as many whole `item` lines as fit, spaces, then tail: exactly `size` bytes. */
std::string filled(size_t size, const std::string& head, const std::string& item, const std::string& tail)
{
    std::string text = head;
    const size_t room = size - head.size() - tail.size();
    const size_t count = room / (item.size() + 1);
    text.reserve(size);
    for (size_t i = 0; i < count; ++i)
        text += item + "\n";
    text.append(room - count * (item.size() + 1), ' ');
    return text + tail;
}

std::string padded(size_t size, const std::string& document)
{
    return document + std::string(size - document.size(), '\n');
}

const std::string valueItem = "<Value property=\"pedalPos\" type=\"number\">0.50000</Value>";
const std::string patchHead =
    "<orvanePatch version=\"1.0\"><DeviceName>Tonvale Glidra</DeviceName>"
    "<Properties deviceProductID=\"com.orvane.TonvaleGlidra\" deviceVersion=\"1.0.4\" "
    "presetVersion=\"1.2\"";

using Clock = std::chrono::steady_clock;

double millisecondsSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}
} // namespace

int main(int argc, char** argv)
{
    if (argc < 3)
    {
        std::fprintf(stderr, "usage: input_limits_bench state|program|controls|preset|settings|none "
                             "BYTES|bound|past [values|padded|zeros]\n");
        return 2;
    }
    const std::string which = argv[1];
    const std::string sizeText = argv[2];
    const std::string shape = argc > 3 ? argv[3] : "values";
    juce::ScopedJuceInitialiser_GUI framework;

    juce::int64 bound = 0;
    juce::int64 unit = 1;
    if (which == "state" || which == "program")
        bound = InputLimits::maxStateBytes;
    else if (which == "controls")
        bound = AAX_CChunkDataParser::kMaxChunkDataSize, unit = 4;
    else if (which == "preset")
        bound = InputLimits::maxPresetFileBytes;
    else if (which == "settings")
        bound = InputLimits::maxSettingsFileBytes;
    const auto size = (size_t)(sizeText == "bound"  ? bound
                               : sizeText == "past" ? bound + unit
                                                    : std::stoll(sizeText));

    TonvaleGlidraAudioProcessor processor;
    const juce::TemporaryFile temp;
    const auto file = temp.getFile();
    const char* outcome = "-";
    double ms = 0.0;

    if (which == "state" || which == "program")
    {
        // The framework's block: tag, text length, text.
        std::string text;
        if (shape == "names")
        {
            // Distinct element names in descending order, each new one sorting first.
            text = "<orvanePatch>";
            const std::string tail = "</orvanePatch>";
            for (int n = 9999999; text.size() + 12 + tail.size() <= size - 8; --n)
                text += "<n" + std::to_string(n) + "/>";
            text.append(size - 8 - text.size() - tail.size(), ' ');
            text += tail;
        }
        else if (shape == "padded")
        {
            juce::MemoryBlock block;
            processor.getStateInformation(block);
            const auto length = juce::ByteOrder::littleEndianInt(block.begin() + 4);
            text = std::string(static_cast<const char*>(block.getData()) + 8, length);
            text.append(size - 8 - text.size(), ' ');
        }
        else
        {
            text = filled(size - 8,
                          patchHead + " activePreset=\"0\"><Preset preset=\"0\" activeChannel=\"0\">"
                                      "<Channel channel=\"0\" presetPath=\"\">",
                          valueItem, "</Channel></Preset></Properties></orvanePatch>");
        }
        std::vector<char> block(8);
        const juce::uint32 tag = juce::ByteOrder::swapIfBigEndian((juce::uint32)0x21324356);
        const juce::uint32 length = juce::ByteOrder::swapIfBigEndian((juce::uint32)text.size());
        std::memcpy(block.data(), &tag, 4);
        std::memcpy(block.data() + 4, &length, 4);
        block.insert(block.end(), text.begin(), text.end());
        const auto start = Clock::now();
        if (which == "state")
            processor.setStateInformation(block.data(), (int)block.size());
        else
            processor.setCurrentProgramStateInformation(block.data(), (int)block.size());
        ms = millisecondsSince(start);
        outcome = processor.lastStateXml != nullptr ? "read" : "refused";
    }
    else if (which == "controls")
    {
        // A record: header, then data that starts 01 01 01 01.
        std::vector<uint8_t> record(kAAX_ChunkHeaderSize + size, 0);
        auto* chunk = reinterpret_cast<AAX_SPlugInChunk*>(record.data());
        chunk->fSize = (int32_t)size;
        chunk->fChunkID = AAX_FourCharCode("elck");
        std::memset(AAX_ChunkData(chunk), 1, 4);
        if (shape != "zeros")
        {
            // Double entries with the product's names, as many as fit.
            AAX_CChunkDataParser parser;
            while (parser.GetChunkDataSize() + 24 <= (int32_t)size)
                parser.AddDouble("TGPS_000100", 0.5);
            parser.GetChunkData(chunk);
            chunk->fSize = (int32_t)size;
        }
        AAX_CChunkDataParser parser;
        const auto start = Clock::now();
        parser.LoadChunk(chunk);
        ms = millisecondsSince(start);
        static std::string entries;
        entries = std::to_string(parser.GetEntries().size()) + " entries";
        outcome = entries.c_str();
    }
    else if (which == "preset")
    {
        std::string text;
        if (shape == "padded")
            text = padded(
                size,
                TonvaleGlidraAudioProcessor::presetXmlToText(*processor.createPatchXml(true)).toStdString());
        else
            text = filled(size, patchHead + ">", valueItem, "</Properties></orvanePatch>");
        file.replaceWithData(text.data(), text.size());
        // Loading, then the browser's first modified check (which reads the file again).
        Orvane::List::PresetFileCache cache;
        const auto start = Clock::now();
        const int result = processor.readPresetFile(file);
        const bool differs = processor.differsFromPresetXml(cache.get(file));
        ms = millisecondsSince(start);
        outcome = result == TonvaleGlidraAudioProcessor::notAPreset ? "not a preset"
                  : differs                                         ? "loaded, marked"
                                                                    : "loaded";
    }
    else if (which == "settings")
    {
        namespace Settings = Orvane::Tonvale::EditorSettings;
        const Settings::Values stored{919, 1000, true, true};
        Settings::write(stored, file);
        std::string text;
        if (shape == "padded")
            text = padded(size, file.loadFileAsString().toStdString());
        else
            text =
                filled(size, "<orvanePluginProperty>",
                       "<PluginProperties defaultWidth=\"919\" defaultHeight=\"1000\"/>",
                       "<PresetProperties v100Copied=\"true\" v101Copied=\"true\"/></orvanePluginProperty>");
        file.replaceWithData(text.data(), text.size());
        const auto start = Clock::now();
        const auto values = Settings::read(file);
        ms = millisecondsSince(start);
        outcome = values == stored ? "read" : "defaults";
    }
    std::printf("%s %s %zu bytes: %s in %.2f ms\n", which.c_str(), shape.c_str(), size, outcome, ms);
    return 0;
}
