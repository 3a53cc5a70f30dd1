// The glidra-host tool itself: describe's exit code and JSON document for the built library, render's
// step changes at a frame, renders that come out the same every time, a state file whose processor chunk
// is text no XML reader may hang on, a state naming a preset whose file name is no valid UTF-8, path
// arguments that are not UTF-8, and an editor opened over preset names that are not UTF-8 and named pipes.

#include "aax/AAX_SPlugInChunk.h"
#include "host/lib/InstanceHost.h"
#include "support/ChildOutput.h"

#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_core/juce_core.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#if !defined(_WIN32)
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace
{
struct ToolRun
{
    int exitCode = -1;
    std::string output;
};

/** Runs the tool. Its standard output is what most tests parse; with `withErrors` its standard error (where
    a refusal is said) is in the output as well. */
ToolRun runTool(const std::string& arguments, bool withErrors = false)
{
    ToolRun run;
#if defined(_WIN32)
    // The system's own process start (no shell): the command line as Windows parses it. Standard output and
    // standard error go through one pipe, so standard error comes only when asked for.
    const juce::String command = "\"" +
                                 juce::File(juce::String::fromUTF8(GLIDRA_HOST_TOOL)).getFullPathName() +
                                 "\" " + juce::String::fromUTF8(arguments.c_str());
    const auto child = TestSupport::runChild(command, withErrors);
    run.output = child.output;
    run.exitCode = child.started ? child.exitCode : -1;
#else
    // Standard error is kept apart (the output is parsed) and added to the output only when the run failed,
    // so a sanitizer's report at exit shows in the test's failure message.
    const juce::TemporaryFile errors;
    const std::string command = std::string("\"") + GLIDRA_HOST_TOOL + "\" " + arguments + " 2>\"" +
                                errors.getFile().getFullPathName().toStdString() + "\"";
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr)
        return run;
    char buffer[4096];
    size_t read = 0;
    while ((read = std::fread(buffer, 1, sizeof(buffer), pipe)) > 0)
        run.output.append(buffer, read);
    const int status = pclose(pipe);
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    if (run.exitCode != 0 || withErrors)
        run.output += "\n[stderr]\n" + errors.getFile().loadFileAsString().toStdString();
#endif
    return run;
}

TEST(HostTool, DescribeJsonCarriesTheDescription)
{
    const ToolRun run =
        runTool(std::string("describe \"") + GLIDRA_PLUGIN_LIBRARY + "\" --json --stem-formats stereo");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const juce::var document = juce::JSON::parse(juce::String(run.output));
    ASSERT_TRUE(document.isObject());
    EXPECT_EQ(static_cast<int>(document["registerResult"]), 0);
    EXPECT_EQ(document["manufacturer"].toString(), "Orvane");
    EXPECT_EQ(document["sdkVersion"].toString(), "0x00000204013449EA");
    const juce::var effects = document["effects"];
    ASSERT_EQ(effects.size(), 1);
    EXPECT_EQ(effects[0]["id"].toString(), "com.orvane.TonvaleGlidra");
    ASSERT_EQ(effects[0]["components"].size(), 1);
    EXPECT_EQ(document["leaks"].size(), 0);
}

TEST(HostTool, DescribeTextNamesStemsAndCodes)
{
    const ToolRun run = runTool(std::string("describe \"") + GLIDRA_PLUGIN_LIBRARY + "\" --no-stem-feature");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    for (const char* line :
         {"Manufacturer: \"Orvane\"", "Package version: 0x00010004 (1.0.4)", "Component 1: mono -> mono",
          "Component 2: stereo -> stereo", "13 (native plug-in id) = 'jccc' 0x6A636363", "Leaks: (none)"})
        EXPECT_NE(run.output.find(line), std::string::npos) << line;
}

TEST(HostTool, BadUsageExitsWithTwo)
{
    EXPECT_EQ(runTool("").exitCode, 2);
    EXPECT_EQ(runTool("describe").exitCode, 2);
    EXPECT_EQ(runTool("describe /nonexistent/library.aaxdll").exitCode, 2);
    EXPECT_EQ(
        runTool(std::string("describe \"") + GLIDRA_PLUGIN_LIBRARY + "\" --stem-formats bogus").exitCode, 2);
    EXPECT_EQ(runTool("no-such-command").exitCode, 2);
}

/** A stereo 48 kHz float WAV file of a tone, written into `folder`; its samples come back in `samples`. */
juce::File writeTone(const juce::File& folder, int frames, juce::AudioBuffer<float>& samples)
{
    samples.setSize(2, frames);
    for (int i = 0; i < frames; ++i)
    {
        const auto x =
            static_cast<float>(0.4 * std::sin(2.0 * juce::MathConstants<double>::pi * 220.0 * i / 48000.0));
        samples.setSample(0, i, x);
        samples.setSample(1, i, -x);
    }
    const juce::File file = folder.getChildFile("in.wav");
    auto stream = std::make_unique<juce::FileOutputStream>(file);
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatWriter> writer(wav.createWriterFor(stream.get(), 48000.0, 2, 32, {}, 0));
    if (writer == nullptr)
        return {};
    stream.release();
    writer->writeFromAudioSampleBuffer(samples, 0, frames);
    return file;
}

juce::AudioBuffer<float> readWav(const juce::File& file)
{
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatReader> reader(
        wav.createReaderFor(file.createInputStream().release(), true));
    juce::AudioBuffer<float> samples;
    if (reader == nullptr)
        return samples;
    samples.setSize(static_cast<int>(reader->numChannels), static_cast<int>(reader->lengthInSamples));
    reader->read(&samples, 0, samples.getNumSamples(), 0, true, true);
    return samples;
}

TEST(HostTool, RenderAppliesAStepChangeAtItsFrame)
{
    const juce::TemporaryFile folderHolder;
    const juce::File folder = folderHolder.getFile();
    ASSERT_TRUE(folder.createDirectory());
    juce::AudioBuffer<float> input;
    const juce::File in = writeTone(folder, 24000, input);
    ASSERT_TRUE(in.existsAsFile());
    const juce::File out = folder.getChildFile("out.wav");
    const std::string files = std::string(" \"") + GLIDRA_PLUGIN_LIBRARY + "\" \"" +
                              in.getFullPathName().toStdString() + "\" \"" +
                              out.getFullPathName().toStdString() + "\"";

    // The master bypass goes on at frame 10001, in the middle of a 512-frame block; by name and by
    // identifier.
    for (const char* bypass : {"MasterBypassID", "\"Master Bypass\""})
    {
        SCOPED_TRACE(bypass);
        const ToolRun run = runTool("render" + files + " --set-at 10001 " + bypass + "=1");
        ASSERT_EQ(run.exitCode, 0) << run.output;
        const auto output = readWav(out);
        ASSERT_EQ(output.getNumSamples(), 24000);
        int alteredBefore = 0, alteredAfter = 0;
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < 24000; ++i)
                (i < 10001 ? alteredBefore : alteredAfter) +=
                    output.getSample(c, i) != input.getSample(c, i) ? 1 : 0;
        EXPECT_EQ(alteredAfter, 0) << "from frame 10001 on the input passes unchanged";
        EXPECT_GT(alteredBefore, 9000) << "before it the plug-in processes";
        EXPECT_NE(output.getSample(0, 10000), input.getSample(0, 10000)) << "up to the frame itself";
    }

    // The footswitch off at frame 8000 (given after a later change: the changes apply in frame order).
    const ToolRun plainRun = runTool("render" + files);
    ASSERT_EQ(plainRun.exitCode, 0) << plainRun.output;
    const auto plain = readWav(out);
    const ToolRun run = runTool("render" + files + " --set-at 16000 onBypass=1 --set-at 8000 TGPS_000000=0");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const auto switched = readWav(out);
    ASSERT_EQ(switched.getNumSamples(), plain.getNumSamples());
    int firstDifference = -1;
    for (int i = 0; i < switched.getNumSamples() && firstDifference < 0; ++i)
        if (switched.getSample(0, i) != plain.getSample(0, i))
            firstDifference = i;
    // The crossfade starts at the frame (its first step still gives the effect's own sample), not at the
    // start of the 512-frame block holding it (7680).
    EXPECT_TRUE(firstDifference == 8000 || firstDifference == 8001) << firstDifference;

    for (const char* bad :
         {" --set-at x MasterBypassID=1", " --set-at -5 onBypass=0", " --set-at 1.5 onBypass=0",
          " --set-at 100 onBypass", " --set-at 100 nothing=1", " --set-at 100"})
        EXPECT_EQ(runTool("render" + files + bad).exitCode, 2) << bad;
}

/** The saved state `defaults` (a state file of the tool) with the pedal learnt on controller 11 of
    channel 1, written to `file`. */
bool writeLearntState(const juce::File& defaults, const juce::File& file)
{
    juce::MemoryBlock bytes;
    std::vector<Glidra::HostLib::SavedChunk> chunks;
    if (!defaults.loadFileAsData(bytes) ||
        !Glidra::HostLib::deserialiseChunks(
            std::vector<uint8_t>(static_cast<const uint8_t*>(bytes.getData()),
                                 static_cast<const uint8_t*>(bytes.getData()) + bytes.getSize()),
            chunks))
        return false;
    for (auto& chunk : chunks)
    {
        auto xml =
            juce::AudioProcessor::getXmlFromBinary(chunk.data.data(), static_cast<int>(chunk.data.size()));
        auto* midi = xml != nullptr ? xml->getChildByName("MidiProperties") : nullptr;
        auto* pedal = midi != nullptr ? midi->getChildElement(1) : nullptr;
        if (pedal == nullptr)
            continue;
        pedal->setAttribute(pedal->getAttributeName(1), "false");
        pedal->setAttribute(pedal->getAttributeName(2), 1);
        pedal->setAttribute(pedal->getAttributeName(3), 11);
        juce::MemoryBlock out;
        juce::AudioProcessor::copyXmlToBinary(*xml, out);
        chunk.data.assign(static_cast<const uint8_t*>(out.getData()),
                          static_cast<const uint8_t*>(out.getData()) + out.getSize());
        const auto record = Glidra::HostLib::serialiseChunks(chunks);
        return file.replaceWithData(record.data(), record.size());
    }
    return false;
}

TEST(HostTool, RendersWithLearntMidiAreTheSameEveryTime)
{
    // The pedal follows both the host's automation (every block) and controller 11 (a message every 1000
    // frames, so most blocks of 4096 carry some): what the MIDI asks for reaches the host as set requests,
    // and their answers must land at the same point of the render every time, however busy the machine.
    const juce::TemporaryFile folderHolder;
    const juce::File folder = folderHolder.getFile();
    ASSERT_TRUE(folder.createDirectory());
    juce::AudioBuffer<float> input;
    const juce::File in = writeTone(folder, 96000, input);
    ASSERT_TRUE(in.existsAsFile());

    // A file timed in milliseconds (25 frames of 40 ticks a second).
    juce::MidiMessageSequence ramp;
    for (int frame = 100, step = 0; frame < 96000; frame += 150, ++step)
        ramp.addEvent(juce::MidiMessage::controllerEvent(1, 11, (step * 37) % 128), frame / 48.0);
    juce::MidiFile midiFile;
    midiFile.setSmpteTimeFormat(25, 40);
    midiFile.addTrack(ramp);
    const juce::File midi = folder.getChildFile("ramp.mid");
    {
        juce::FileOutputStream stream(midi);
        ASSERT_TRUE(stream.openedOk());
        ASSERT_TRUE(midiFile.writeTo(stream));
    }

    const auto quoted = [](const juce::File& file)
    { return " \"" + file.getFullPathName().toStdString() + "\""; };
    const std::string library = std::string(" \"") + GLIDRA_PLUGIN_LIBRARY + "\"";
    const juce::File defaults = folder.getChildFile("defaults.glhc");
    const juce::File learnt = folder.getChildFile("learnt.glhc");
    const ToolRun save = runTool("render" + library + quoted(in) + quoted(folder.getChildFile("plain.wav")) +
                                 " --state-out" + quoted(defaults));
    ASSERT_EQ(save.exitCode, 0) << save.output;
    ASSERT_TRUE(writeLearntState(defaults, learnt));

    const std::string common = " --block 64 --automate TGPS_000100:0:1 --state-in" + quoted(learnt);
    std::vector<juce::MemoryBlock> renders;
    for (const char* name : {"first.wav", "second.wav", "none.wav"})
    {
        const bool withMidi = std::string(name) != "none.wav";
        const juce::File out = folder.getChildFile(name);
        const ToolRun run = runTool("render" + library + quoted(in) + quoted(out) + common +
                                    (withMidi ? " --midi" + quoted(midi) : ""));
        ASSERT_EQ(run.exitCode, 0) << name << "\n" << run.output;
        juce::MemoryBlock bytes;
        ASSERT_TRUE(out.loadFileAsData(bytes)) << name;
        renders.push_back(bytes);
    }
    EXPECT_NE(renders[0], renders[2]) << "the learnt controller moves the pedal";
    ASSERT_EQ(renders[0].getSize(), renders[1].getSize());
    EXPECT_TRUE(renders[0] == renders[1]) << "two renders of the same input are identical, byte for byte";
}

TEST(HostTool, RenderWithAStateThatHungTheFrameworkParserFallsBack)
{
    const juce::TemporaryFile folderHolder;
    const juce::File folder = folderHolder.getFile();
    ASSERT_TRUE(folder.createDirectory());
    juce::AudioBuffer<float> input;
    const juce::File in = writeTone(folder, 12000, input);
    ASSERT_TRUE(in.existsAsFile());
    const juce::File out = folder.getChildFile("out.wav");
    const std::string files = std::string(" \"") + GLIDRA_PLUGIN_LIBRARY + "\" \"" +
                              in.getFullPathName().toStdString() + "\" \"" +
                              out.getFullPathName().toStdString() + "\"";

    // The processor chunk: the framework's XML block (tag, text length, text) around fifteen bytes on which
    // the framework's own XML parser never returned.
    const std::string text = "<->&<!--<;<?\?>?";
    juce::MemoryOutputStream block;
    block.writeInt(0x21324356);
    block.writeInt((int)text.size() + 1);
    block.write(text.data(), text.size() + 1);
    Glidra::HostLib::SavedChunk chunk;
    chunk.id = AAX_FourCharCode("juce");
    chunk.data.assign(static_cast<const uint8_t*>(block.getData()),
                      static_cast<const uint8_t*>(block.getData()) + block.getDataSize());
    const auto stateBytes = Glidra::HostLib::serialiseChunks({chunk});
    const juce::File state = folder.getChildFile("bad.state");
    ASSERT_TRUE(state.replaceWithData(stateBytes.data(), stateBytes.size()));

    const ToolRun plainRun = runTool("render" + files + " --program 1");
    ASSERT_EQ(plainRun.exitCode, 0) << plainRun.output;
    const auto plain = readWav(out);

    // The chunk is refused as unreadable and the plug-in renders with the state it had; --program makes the
    // tool read the plug-in's state itself.
    const juce::File stateOut = folder.getChildFile("out.state");
    const ToolRun run =
        runTool("render" + files + " --state-in \"" + state.getFullPathName().toStdString() +
                "\" --program 1 --state-out \"" + stateOut.getFullPathName().toStdString() + "\"");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const auto rendered = readWav(out);
    ASSERT_EQ(rendered.getNumSamples(), plain.getNumSamples());
    int differing = 0;
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < plain.getNumSamples(); ++i)
            differing += rendered.getSample(c, i) != plain.getSample(c, i) ? 1 : 0;
    EXPECT_EQ(differing, 0);
    // What the plug-in saves afterwards is its own readable state again.
    juce::MemoryBlock saved;
    ASSERT_TRUE(stateOut.loadFileAsData(saved));
    std::vector<Glidra::HostLib::SavedChunk> chunks;
    ASSERT_TRUE(Glidra::HostLib::deserialiseChunks(
        std::vector<uint8_t>(static_cast<const uint8_t*>(saved.getData()),
                             static_cast<const uint8_t*>(saved.getData()) + saved.getSize()),
        chunks));
    bool processorChunk = false;
    for (const auto& c : chunks)
        if (c.id == AAX_FourCharCode("juce"))
            processorChunk =
                juce::AudioProcessor::getXmlFromBinary(c.data.data(), (int)c.data.size()) != nullptr;
    EXPECT_TRUE(processorChunk);
}

/** The chunks of a state file of the tool; false when it cannot be read. */
bool loadChunks(const juce::File& stateFile, std::vector<Glidra::HostLib::SavedChunk>& chunks)
{
    juce::MemoryBlock bytes;
    return stateFile.loadFileAsData(bytes) &&
           Glidra::HostLib::deserialiseChunks(
               std::vector<uint8_t>(static_cast<const uint8_t*>(bytes.getData()),
                                    static_cast<const uint8_t*>(bytes.getData()) + bytes.getSize()),
               chunks);
}

/** The processor chunk of a state file of the tool as a tree (read by the framework's own parser), or
    nullptr. */
std::unique_ptr<juce::XmlElement> processorTree(const juce::File& stateFile)
{
    std::vector<Glidra::HostLib::SavedChunk> chunks;
    if (!loadChunks(stateFile, chunks))
        return nullptr;
    for (const auto& chunk : chunks)
        if (chunk.id == AAX_FourCharCode("juce"))
            return juce::AudioProcessor::getXmlFromBinary(chunk.data.data(),
                                                          static_cast<int>(chunk.data.size()));
    return nullptr;
}

TEST(HostTool, AStateNamingAPresetWhoseFileNameIsNoUtf8ReadsBackWhole)
{
    // A preset file named with the bytes ED A0 80 (the encoding of a lone UTF-16 surrogate, which a Linux
    // file name may hold), chosen in the browser: its path, as the framework lists the folder, goes into the
    // state, and the writer puts the odd character out as "&#55296;". State in, state out: every program, the
    // A/B channels, the MIDI learn and the strip's visibility come back.
    const juce::TemporaryFile folderHolder;
    const juce::File folder = folderHolder.getFile();
    ASSERT_TRUE(folder.createDirectory());
    juce::AudioBuffer<float> input;
    const juce::File in = writeTone(folder, 4800, input);
    ASSERT_TRUE(in.existsAsFile());
    const juce::File presets = folder.getChildFile("Presets");
    ASSERT_TRUE(presets.createDirectory());
#if defined(_WIN32)
    // On Windows the same character comes from an unpaired UTF-16 unit in a file name. Whether the file
    // system under test keeps such a name is not what is tested: the path is built as the browser lists it.
    const juce::String chosenPath =
        presets.getChildFile("Lead " + juce::String::charToString(0xd800) + ".tgmp").getFullPathName();
#else
    {
        std::ofstream preset(presets.getFullPathName().toStdString() + "/Lead \xed\xa0\x80.tgmp");
        preset << "<orvanePatch/>";
        ASSERT_TRUE(preset.good());
    }
    const auto listed = presets.findChildFiles(juce::File::findFiles, false, "*.tgmp");
    ASSERT_EQ(listed.size(), 1);
    const juce::String chosenPath = listed[0].getFullPathName();
#endif
    ASSERT_TRUE(chosenPath.containsChar(0xd800));

    const auto quoted = [](const juce::File& file)
    { return " \"" + file.getFullPathName().toStdString() + "\""; };
    const std::string render = std::string("render \"") + GLIDRA_PLUGIN_LIBRARY + "\"" + quoted(in) +
                               quoted(folder.getChildFile("out.wav"));
    const juce::File defaults = folder.getChildFile("defaults.glhc");
    const ToolRun save = runTool(render + " --state-out" + quoted(defaults));
    ASSERT_EQ(save.exitCode, 0) << save.output;

    // The session: program 8 current on channel B, which holds the chosen preset; values changed in other
    // programs; the pedal learnt on controller 11; the settings strip shown.
    std::vector<Glidra::HostLib::SavedChunk> chunks;
    ASSERT_TRUE(loadChunks(defaults, chunks));
    std::unique_ptr<juce::XmlElement> session;
    for (auto& chunk : chunks)
    {
        if (chunk.id != AAX_FourCharCode("juce"))
            continue;
        session =
            juce::AudioProcessor::getXmlFromBinary(chunk.data.data(), static_cast<int>(chunk.data.size()));
        ASSERT_NE(session, nullptr);
        auto* properties = session->getChildByName("Properties");
        ASSERT_NE(properties, nullptr);
        properties->setAttribute("activePreset", 7);
        auto* program = properties->getChildElement(7);
        ASSERT_NE(program, nullptr);
        program->setAttribute("activeChannel", 1);
        program->getChildElement(1)->setAttribute("presetPath", chosenPath);
        auto* other = properties->getChildElement(2)->getChildElement(0);
        other->setAttribute("presetPath", "Glidra\\03. Down.tgmp");
        for (int v = 1; v < 6; ++v)
        {
            auto* value = other->getChildElement(v);
            value->deleteAllTextElements();
            value->addTextElement(v == 2 || v == 3 ? juce::String(v * 7) : juce::String(v / 8.0, 5));
        }
        properties->getChildElement(11)->setAttribute("activeChannel", 1);
        auto* pedal = session->getChildByName("MidiProperties")->getChildElement(1);
        pedal->setAttribute("midiChannel", 1);
        pedal->setAttribute("midiNumber", 11);
        session->getChildByAttribute("id", "VIEW")->setAttribute("value", 1);

        juce::MemoryBlock block;
        juce::AudioProcessor::copyXmlToBinary(*session, block);
        ASSERT_NE(std::string(static_cast<const char*>(block.getData()), block.getSize()).find("&#55296;"),
                  std::string::npos);
        chunk.data.assign(static_cast<const uint8_t*>(block.getData()),
                          static_cast<const uint8_t*>(block.getData()) + block.getSize());
    }
    ASSERT_NE(session, nullptr);
    const juce::File chosen = folder.getChildFile("chosen.glhc");
    const auto record = Glidra::HostLib::serialiseChunks(chunks);
    ASSERT_TRUE(chosen.replaceWithData(record.data(), record.size()));

    const juce::File back = folder.getChildFile("back.glhc");
    const ToolRun run = runTool(render + " --state-in" + quoted(chosen) + " --state-out" + quoted(back));
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const auto restored = processorTree(back);
    ASSERT_NE(restored, nullptr);
    const auto* properties = restored->getChildByName("Properties");
    ASSERT_NE(properties, nullptr);
    EXPECT_EQ(properties->getIntAttribute("activePreset"), 7);
    EXPECT_EQ(properties->getChildElement(7)->getIntAttribute("activeChannel"), 1);
    EXPECT_EQ(properties->getChildElement(7)->getChildElement(1)->getStringAttribute("presetPath"),
              chosenPath);
    EXPECT_EQ(restored->getChildByName("MidiProperties")->getChildElement(1)->getIntAttribute("midiNumber"),
              11);
    EXPECT_EQ(restored->getChildByAttribute("id", "VIEW")->getIntAttribute("value"), 1);
    EXPECT_TRUE(restored->isEquivalentTo(session.get(), false))
        << "in:\n"
        << session->toString().toStdString() << "\nout:\n"
        << restored->toString().toStdString();
}
} // namespace

TEST(HostTool, NumbersOutsideAnOptionsRangeAreRefusedByName)
{
    const juce::TemporaryFile folderHolder;
    const juce::File folder = folderHolder.getFile();
    ASSERT_TRUE(folder.createDirectory());
    juce::AudioBuffer<float> input;
    const juce::File in = writeTone(folder, 2400, input);
    ASSERT_TRUE(in.existsAsFile());
    const std::string library = std::string(" \"") + GLIDRA_PLUGIN_LIBRARY + "\"";
    const std::string render = "render" + library + " \"" + in.getFullPathName().toStdString() + "\" \"" +
                               folder.getChildFile("out.wav").getFullPathName().toStdString() + "\"";

    // Each option with its arguments around the number (marked #), what its refusal names, and its bad
    // numbers besides those every option refuses: hexadecimal numbers are no numbers, and a frame one past
    // 2^53 is refused rather than read as 2^53, the double it rounds to. (A frame of 1e10 lies past the file:
    // only a warning. A list
    // of stem formats may be empty: a host that knows none.) A value the parser took would make the command
    // run (exit 0, a gui window closed at once), so a refusal is told apart from other failures by its text.
    const std::string empty = "\"\"";
    const std::vector<std::string> everywhere = {"-1", "nan", "-nan", "inf", "-inf", "1e999"};
    struct Option
    {
        std::string command;
        std::string named;
        std::vector<std::string> bad;
    };
    const Option options[] = {
        {render + " --rate #", "--rate", {empty, "0", "999", "768001", "1e10", "0x", "0xBB80"}},
        {render + " --block #", "--block", {empty, "0", "2.5", "2147483648", "1e10", "1e-300", "0x10"}},
        {render + " --program #", "program", {empty, "12", "13", "2147483647", "2147483648", "1e10", "1.5"}},
        {render + " --set pedalPos=#", "--set", {empty, "1.0001", "-0.0001", "1e10", "0x1p-1"}},
        {render + " --set-at 100 pedalPos=#", "--set-at", {empty, "1.5", "-0.5", "1e10"}},
        {render + " --set-at # pedalPos=0.5",
         "--set-at",
         {empty, "0.5", "9.3e18", "1e19", "-1e19", "1e300", "9007199254740993", "9.007199254740993e15"}},
        {render + " --automate pedalPos:#:1", "--automate", {empty, "2", "-0.5", "1e10"}},
        {render + " --automate pedalPos:0:#", "--automate", {empty, "2", "-0.5", "1e10"}},
        {"gui" + library + " --seconds 0 --size #",
         "--size",
         {empty, "0", "10001", "2.5", "4294967296", "1e10"}},
        {"gui" + library + " --size 650 --seconds #", "--seconds", {empty, "86401", "1e10"}},
        {"gui" + library + " --seconds 0 --editors #", "--editors", {empty, "0", "9", "1.5", "1e10"}},
        {"describe" + library + " --stem-formats #",
         "stem format",
         {"0x100000000", "99999999999999999999999", "1e10", "2,-3"}},
    };
    // The ends of each range are taken, the last program included, and numbers too small for a double read
    // as the nearest one: a subnormal, or 0 past the smallest.
    const juce::File stateOut = folder.getChildFile("out.state");
    const std::string belowTheSmallestDouble = "0." + std::string(400, '0') + "1";
    for (const std::string& good :
         {std::string(" --rate 1000 --block 2147483647 --program 0 --set pedalPos=0"),
          std::string(" --rate 768000 --block 1 --program 11 --set pedalPos=1 --automate wetLevel:1:0"
                      " --set-at 9007199254740992 pedalPos=0"),
          " --set pedalPos=1e-320 --set wetLevel=1e-400 --set-at 100 pedalPos=4.9e-324 --automate "
          "dryLevel:1e-99999:" +
              belowTheSmallestDouble})
    {
        SCOPED_TRACE(good);
        const ToolRun run =
            runTool(render + good + " --state-out \"" + stateOut.getFullPathName().toStdString() + "\"");
        ASSERT_EQ(run.exitCode, 0) << run.output;
        juce::MemoryBlock saved;
        ASSERT_TRUE(stateOut.loadFileAsData(saved));
        std::vector<Glidra::HostLib::SavedChunk> chunks;
        ASSERT_TRUE(Glidra::HostLib::deserialiseChunks(
            std::vector<uint8_t>(static_cast<const uint8_t*>(saved.getData()),
                                 static_cast<const uint8_t*>(saved.getData()) + saved.getSize()),
            chunks));
        int program = -1;
        for (const auto& c : chunks)
            if (auto xml = juce::AudioProcessor::getXmlFromBinary(c.data.data(), (int)c.data.size()))
                if (const auto* properties = xml->getChildByName("Properties"))
                    program = properties->getIntAttribute("activePreset", -1);
        EXPECT_EQ(program, std::string(good).find("--program 11") != std::string::npos ? 11 : 0);
    }

    for (const auto& option : options)
    {
        auto bad = option.bad;
        bad.insert(bad.end(), everywhere.begin(), everywhere.end());
        for (const auto& number : bad)
        {
            std::string arguments = option.command;
            arguments.replace(arguments.find('#'), 1, number);
            SCOPED_TRACE(arguments);
            const ToolRun run = runTool(arguments, true);
            EXPECT_EQ(run.exitCode, 2) << run.output;
            EXPECT_NE(run.output.find(option.named), std::string::npos) << run.output;
        }
    }
}

#if !defined(_WIN32)
TEST(HostTool, PathsThatAreNotUtf8AreRefusedByName)
{
    // A path argument is bytes: one that is not UTF-8 cannot be held as the framework's text, so the command
    // refuses it before it starts (exit 2, the path named). A UTF-8 path beyond ASCII is taken.
    const juce::TemporaryFile folderHolder;
    const juce::File folder = folderHolder.getFile();
    ASSERT_TRUE(folder.createDirectory());
    juce::AudioBuffer<float> input;
    const juce::File in = writeTone(folder, 2400, input);
    ASSERT_TRUE(in.existsAsFile());
    const std::string dir = folder.getFullPathName().toStdString() + "/";
    const std::string library = std::string(" \"") + GLIDRA_PLUGIN_LIBRARY + "\"";
    const std::string render =
        "render" + library + " \"" + in.getFullPathName().toStdString() + "\" \"" + dir;
    for (const std::string& bad : {"\xe0" + std::string(249, 'x'), std::string("Caf\xe9"),
                                   std::string("a\xe2\x82"), std::string("\xc0\xaf"), std::string("\x80")})
    {
        for (const std::string& arguments :
             {render + "out.wav\" --state-in \"" + dir + bad + "\"",
              render + "out.wav\" --state-out \"" + dir + bad + "\"",
              render + "out.wav\" --midi \"" + dir + bad + "\"", render + bad + "\"",
              "render" + library + " \"" + dir + bad + "\" \"" + dir + "out.wav\"",
              "gui" + library + " --seconds 0 --snapshot \"" + dir + bad + "\"",
              "gui" + library + " --seconds 0 --state-in \"" + dir + bad + "\"",
              "gui" + library + " --seconds 0 --state-out \"" + dir + bad + "\""})
        {
            SCOPED_TRACE(arguments);
            const ToolRun run = runTool(arguments, true);
            EXPECT_EQ(run.exitCode, 2) << run.output;
            EXPECT_NE(run.output.find("is not UTF-8"), std::string::npos) << run.output;
        }
    }
    const ToolRun run = runTool(render + "Caf\xc3\xa9.wav\" --state-out \"" + dir + "\xc3\xa9tat\"");
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_TRUE(folder.getChildFile(juce::CharPointer_UTF8("Caf\xc3\xa9.wav")).existsAsFile());
    EXPECT_TRUE(folder.getChildFile(juce::CharPointer_UTF8("\xc3\xa9tat")).existsAsFile());
}

TEST(HostTool, TheEditorOpensOverPresetNamesThatAreNotUtf8AndNamedPipes)
{
    // The user's preset folder holds names that are not UTF-8 (files and a folder, short and as long as a
    // name may be) beside ordinary presets, and named pipes stand where the initial preset and the settings
    // file are expected. The editor opens and closes as usual and its state is written.
    const juce::TemporaryFile homeHolder;
    const juce::File home = homeHolder.getFile();
    const juce::File presets = home.getChildFile("Documents/Orvane/Presets/TonvaleGlidra");
    const juce::File settings = home.getChildFile("Documents/Orvane/Settings/TonvaleGlidra.setting");
    ASSERT_TRUE(presets.createDirectory());
    ASSERT_TRUE(settings.getParentDirectory().createDirectory());
    const std::string dir = presets.getFullPathName().toStdString() + "/";
    const std::vector<std::string> files = {"\xe0" + std::string(249, 'x') + ".tgmp", "Caf\xe9.tgmp",
                                            "D\xe9j\xe0 vu - lead.tgmp", "Lead.tgmp"};
    for (const auto& name : files)
    {
        std::ofstream preset(dir + name);
        preset << "<orvanePatch/>";
        ASSERT_TRUE(preset.good()) << name;
    }
    ASSERT_EQ(::mkdir((dir + "Bank \xe9").c_str(), 0700), 0);
    ASSERT_EQ(::mkfifo((dir + "Init.tgmp").c_str(), 0600), 0);
    ASSERT_EQ(::mkfifo(settings.getFullPathName().toRawUTF8(), 0600), 0);

    const char* const previousHome = std::getenv("HOME");
    const std::string savedHome = previousHome != nullptr ? previousHome : "";
    ASSERT_EQ(::setenv("HOME", home.getFullPathName().toRawUTF8(), 1), 0);
    const juce::File stateOut = home.getChildFile("state.glhc");
    const ToolRun run =
        runTool("gui" + std::string(" \"") + GLIDRA_PLUGIN_LIBRARY + "\" --seconds 0 --state-out \"" +
                stateOut.getFullPathName().toStdString() + "\"");
    if (previousHome != nullptr)
        ::setenv("HOME", savedHome.c_str(), 1);
    else
        ::unsetenv("HOME");
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(processorTree(stateOut), nullptr);

    // (The framework's recursive delete would list these names the way this test is about.)
    for (const auto& name : files)
        ::unlink((dir + name).c_str());
    ::rmdir((dir + "Bank \xe9").c_str());
}
#endif
