// The tool's --state-in file at and past the size the tool reads, and the plug-in's own bound on the chunk in
// it.
#include "host/lib/InstanceHost.h"
#include "outside/InputLimits.h"
#include "support/ChildOutput.h"

#include <juce_core/juce_core.h>

#include <gtest/gtest.h>

#include <string>

namespace
{
struct ToolRun
{
    int exitCode = -1;
    std::string output; ///< standard output and standard error
};

ToolRun runTool(const juce::StringArray& arguments)
{
    juce::StringArray command{juce::File(juce::String::fromUTF8(GLIDRA_HOST_TOOL)).getFullPathName()};
    command.addArray(arguments);
    const auto child = TestSupport::runChild(command, true);
    return {child.started ? child.exitCode : -1, child.output};
}

/** Bytes a state file adds around one chunk's data. */
size_t stateFileOverhead()
{
    Glidra::HostLib::SavedChunk chunk;
    chunk.id = AAX_FourCharCode("juce");
    return Glidra::HostLib::serialiseChunks({chunk}).size();
}

/** A state file of one processor chunk of `dataSize` bytes: a state block whose text is a bare root
    element padded with spaces. */
bool writePaddedState(const juce::File& file, size_t dataSize)
{
    const std::string text = "<orvanePatch version=\"1.0\"/>";
    juce::MemoryOutputStream block;
    block.writeInt(0x21324356);
    block.writeInt(static_cast<int>(dataSize - 8));
    block.write(text.data(), text.size());
    Glidra::HostLib::SavedChunk chunk;
    chunk.id = AAX_FourCharCode("juce");
    chunk.data.assign(static_cast<const uint8_t*>(block.getData()),
                      static_cast<const uint8_t*>(block.getData()) + block.getDataSize());
    chunk.data.resize(dataSize, ' ');
    const auto bytes = Glidra::HostLib::serialiseChunks({chunk});
    return file.replaceWithData(bytes.data(), bytes.size());
}

TEST(HostStateFile, TheToolReadsStateFilesUpToItsBoundAndThePlugInItsChunksUpToItsOwn)
{
    const juce::TemporaryFile folderHolder;
    const juce::File folder = folderHolder.getFile();
    ASSERT_TRUE(folder.createDirectory());
    const juce::File in = folder.getChildFile("in.wav");
    {
        // A tenth of a second of silence is all a render needs here.
        juce::MemoryOutputStream wav;
        const int frames = 4800;
        wav.write("RIFF", 4);
        wav.writeInt(36 + frames * 4);
        wav.write("WAVEfmt ", 8);
        wav.writeInt(16);
        wav.writeShort(1);
        wav.writeShort(2);
        wav.writeInt(48000);
        wav.writeInt(48000 * 4);
        wav.writeShort(4);
        wav.writeShort(16);
        wav.write("data", 4);
        wav.writeInt(frames * 4);
        wav.writeRepeatedByte(0, (size_t)frames * 4);
        ASSERT_TRUE(in.replaceWithData(wav.getData(), wav.getDataSize()));
    }
    const juce::File state = folder.getChildFile("padded.state");
    const juce::StringArray render{"render",
                                   juce::String::fromUTF8(GLIDRA_PLUGIN_LIBRARY),
                                   in.getFullPathName(),
                                   folder.getChildFile("out.wav").getFullPathName(),
                                   "--state-in",
                                   state.getFullPathName()};

    // A chunk the plug-in reads: the state block at its bound, padding and all, is no state of the
    // product's (its root holds no programs), but it is read, not refused for its size.
    ASSERT_TRUE(writePaddedState(state, static_cast<size_t>(InputLimits::maxStateBytes)));
    ToolRun run = runTool(render);
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(run.output.find("refused"), std::string::npos) << run.output;

    // At the tool's bound the file is read and its chunk, far past the plug-in's bound, refused unread.
    ASSERT_TRUE(writePaddedState(state, Glidra::HostLib::maxStateFileBytes - stateFileOverhead()));
    ASSERT_EQ(state.getSize(), static_cast<juce::int64>(Glidra::HostLib::maxStateFileBytes));
    run = runTool(render);
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("the plug-in refused a chunk (-20026)"), std::string::npos) << run.output;

    // Past the tool's bound the file is not read at all.
    ASSERT_TRUE(writePaddedState(state, Glidra::HostLib::maxStateFileBytes + 1 - stateFileOverhead()));
    run = runTool(render);
    EXPECT_EQ(run.exitCode, 2) << run.output;
    EXPECT_NE(run.output.find("cannot read the state file"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("larger than"), std::string::npos) << run.output;
}
} // namespace
