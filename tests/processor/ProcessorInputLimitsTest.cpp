// State blocks and preset files at the size the processor reads and just past it.

#include "tests/processor/ProcessorTestSupport.h"

#include "outside/InputLimits.h"
#include "support/PaddedFile.h"

#include <cstring>
#include <limits>

namespace
{
using glidra::test::makeProcessor;

/** A state block grown to `size` bytes with whitespace after its XML, the block's text length saying so. */
juce::MemoryBlock paddedBlock(const juce::MemoryBlock& block, juce::int64 size)
{
    // The block is an 8-byte header and then the XML text; the second 4-byte word, read
    // little-endian, gives the text's length, so only those bytes from offset 8 are taken as the
    // text.
    const auto textLength = juce::ByteOrder::littleEndianInt(block.begin() + 4);
    auto text = juce::String::fromUTF8(static_cast<const char*>(block.getData()) + 8, (int)textLength);
    juce::MemoryBlock padded(block.getData(), 8);
    padded.append(text.toRawUTF8(), text.getNumBytesAsUTF8());
    // `size` must be at least the header plus the text. Example: 8 + 1000 bytes and a size of 1500
    // leave 492 spaces.
    const auto spaces = (size_t)size - padded.getSize();
    padded.ensureSize((size_t)size, false);
    // `ensureSize` grows the block without clearing it, so the spaces are written from the old end
    // (`size - spaces`) up to `size`.
    std::memset(static_cast<char*>(padded.getData()) + (size - (juce::int64)spaces), ' ', spaces);
    // The length becomes everything after the header, so a reader takes the padding as part of the
    // text. `swapIfBigEndian` keeps it little-endian to match the read at the top.
    const auto length = juce::ByteOrder::swapIfBigEndian((juce::uint32)(size - 8));
    padded.copyFrom(&length, 4, 4);
    return padded;
}

TEST(ProcessorInputLimits, StateBlocksAtTheBoundAreReadAndLargerOnesLeaveEverything)
{
    // The source's wet level of 0.75 is the value that shows whether a padded block was read.
    auto source = makeProcessor(false);
    *source->wetLevel = 0.75f;
    juce::MemoryBlock whole, current;
    source->getStateInformation(whole);
    source->getCurrentProgramStateInformation(current);

    for (const bool wholeState : {true, false})
    {
        SCOPED_TRACE(wholeState ? "whole state" : "current program");
        const auto& block = wholeState ? whole : current;
        // One size exactly at the bound and one a single byte past it.
        for (const auto size : {InputLimits::maxStateBytes, InputLimits::maxStateBytes + 1})
        {
            SCOPED_TRACE(size);
            const auto padded = paddedBlock(block, size);
            ASSERT_EQ((juce::int64)padded.getSize(), size);
            auto reader = makeProcessor(false);
            // The reader starts at program 3 with wet 0.3, both different from the source, so a
            // refused block can be told apart from a read one.
            reader->setCurrentProgram(3);
            *reader->wetLevel = 0.3f;
            juce::MemoryBlock before;
            // This snapshot is compared byte for byte after a refused read.
            reader->getStateInformation(before);
            if (wholeState)
                reader->setStateInformation(padded.getData(), (int)padded.getSize());
            else
                reader->setCurrentProgramStateInformation(padded.getData(), (int)padded.getSize());

            if (size <= InputLimits::maxStateBytes)
            {
                ASSERT_NE(reader->lastStateXml, nullptr) << "read, padding and all";
                EXPECT_FLOAT_EQ(reader->wetLevel->get(), 0.75f);
                // A whole state also restores the source's current program, 0. A current-program
                // block leaves the reader on program 3.
                EXPECT_EQ(reader->getCurrentProgram(), wholeState ? 0 : 3);
            }
            else
            {
                EXPECT_EQ(reader->lastStateXml, nullptr) << "refused as unreadable";
                EXPECT_FLOAT_EQ(reader->wetLevel->get(), 0.3f);
                EXPECT_EQ(reader->getCurrentProgram(), 3);
                juce::MemoryBlock after;
                reader->getStateInformation(after);
                EXPECT_EQ(after, before) << "every program, channel and mapping as it was";
            }
        }
    }
}

TEST(ProcessorInputLimits, PresetFilesAtTheBoundAreReadAndLargerOnesAreNoPreset)
{
    const juce::TemporaryFile temp(".tgmp");
    const auto file = temp.getFile();
    auto writer = makeProcessor(false);
    *writer->wetLevel = 0.75f;
    ASSERT_TRUE(writer->writePresetFile(file));
    // The file is padded from its written length, so the preset content stays the same and only
    // the trailing blank lines change.
    const auto written = file.getSize();
    ASSERT_LT(written, 2000) << "what the product writes";

    for (const auto size : {InputLimits::maxPresetFileBytes, InputLimits::maxPresetFileBytes + 1})
    {
        SCOPED_TRACE(size);
        glidra::test::padWithBlankLines(file, written, size);
        // If the padding helper fails, the test returns so it does not read a file of the wrong
        // size.
        if (HasFatalFailure())
            return;

        auto reader = makeProcessor(false);
        *reader->wetLevel = 0.3f;
        const bool atBound = size <= InputLimits::maxPresetFileBytes;
        EXPECT_EQ(reader->readPresetFile(file), atBound ? TonvaleGlidraAudioProcessor::presetLoaded
                                                        : TonvaleGlidraAudioProcessor::notAPreset);
        EXPECT_FLOAT_EQ(reader->wetLevel->get(), atBound ? 0.75f : 0.3f);
    }
}

/** A path of `units` units (bytes, UTF-16 units on Windows) of the characters the writer writes longest. */
juce::String longestWrittenPath(int units)
{
    juce::String path;
    // Three bytes per unit covers the UTF-8 length of U+FFFF. DEL and the double quote take one
    // byte each.
    path.preallocateBytes((size_t)units * 3);
    for (int i = 0; i < units; ++i)
#if JUCE_WINDOWS
        path += juce::String::charToString((juce::juce_wchar)0xffff); // "&#65535;"
#else
        // Alternating the two characters gives one byte per unit, so `pathLength` counts exactly
        // `units`.
        path += juce::String::charToString(i % 2 == 0 ? (juce::juce_wchar)0x7f : '"'); // "&#127;", "&quot;"
#endif
    return path;
}

TEST(ProcessorInputLimits, TheLargestStateTheWriterCanProduceReadsBack)
{
    // Every field at its longest: each of the 24 paths as long as the reader keeps, every unit of it at its
    // longest escape, the mappings' numbers and the scale at their longest texts.
    auto source = makeProcessor(false);
    const auto path = longestWrittenPath(InputLimits::maxPathLength);
    ASSERT_EQ(InputLimits::pathLength(path), InputLimits::maxPathLength);
    // The same longest path goes into every preset-path slot of every program.
    for (auto& program : source->programs)
        for (auto& stored : program.presetPath)
            stored = path;
    for (int slot = 0; slot < 2; ++slot)
        source->midiMappings[(size_t)slot].store(
            {true, std::numeric_limits<int>::min(), std::numeric_limits<int>::min()});
    source->uiScale = -std::numeric_limits<float>::min();
    juce::MemoryBlock written;
    source->getStateInformation(written);
    // This is the least the paths alone can take once escaped, so the rest of the state must fit
    // in `maxStateBytesBesidesPaths`.
    const auto pathBytes = (juce::int64)InputLimits::pathsPerState * InputLimits::maxPathLength *
                           InputLimits::longestWrittenUnit;
    EXPECT_GE((juce::int64)written.getSize(), pathBytes) << "each unit written at its longest escape";
    EXPECT_LE((juce::int64)written.getSize() - pathBytes, InputLimits::maxStateBytesBesidesPaths);
    ASSERT_LE((juce::int64)written.getSize(), InputLimits::maxStateBytes);

    auto reader = makeProcessor(false);
    reader->setStateInformation(written.getData(), (int)written.getSize());
    ASSERT_NE(reader->lastStateXml, nullptr);
    EXPECT_EQ(reader->programs[11].presetPath[1], path);
    juce::MemoryBlock again;
    reader->getStateInformation(again);
    // Writing the read state again must give the same bytes, so no field was clipped or
    // reformatted on the way.
    EXPECT_EQ(again, written) << "every field read back as written";
}

TEST(ProcessorInputLimits, APathLongerThanThePlatformsLongestIsDroppedAndTheStateStillWritesWithinTheBound)
{
    // A crafted (or hand-edited) state: raw DEL characters, one byte each in the state, six each as the
    // writer writes them. 175,000 of them once read and were written back past the bound, so the next load
    // lost every program.
    auto source = makeProcessor(false);
    // "PATH" marks the attribute that each case later replaces in the XML text.
    source->programs[4].presetPath[1] = "PATH";
    // Channel 1 of program 4 is set away from its defaults so the comparison with `reference`
    // shows those values survive a dropped path.
    for (auto& value : source->programs[4].values[1])
        value = 1.0f;
    juce::MemoryBlock block;
    source->getStateInformation(block);
    const auto text = juce::String::fromUTF8(static_cast<const char*>(block.getData()) + 8,
                                             (int)juce::ByteOrder::littleEndianInt(block.begin() + 4));
    auto reference = makeProcessor(false);
    reference->setStateInformation(block.getData(), (int)block.getSize());

    struct Case
    {
        int units;
        const char* character;
        bool kept;
    };
    // The exact maximum is kept and one unit more is dropped. Plain 'a' is dropped at the same
    // length, so the limit depends on the count of units and not on the character.
    const Case cases[] = {
        {InputLimits::maxPathLength, "\x7f", true},
        {InputLimits::maxPathLength + 1, "\x7f", false},
        {175000, "\x7f", false},
        {InputLimits::maxPathLength + 1, "a", false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(juce::String(c.units) + " units");
        juce::String path;
        for (int i = 0; i < c.units; ++i)
            path += c.character;
        // The framework's block around the text, its characters raw.
        const auto craftedText = text.replace("presetPath=\"PATH\"", "presetPath=\"" + path + "\"");
        juce::MemoryBlock crafted;
        juce::MemoryOutputStream out(crafted, false);
        out.writeInt(0x21324356);
        // The length counts the text plus its terminating zero byte, which the next line also
        // writes.
        out.writeInt((int)craftedText.getNumBytesAsUTF8() + 1);
        out.write(craftedText.toRawUTF8(), craftedText.getNumBytesAsUTF8() + 1);
        out.flush();
        // The crafted block stays within the state bound, so any path that is dropped is dropped
        // for its own length and not for the block's size.
        ASSERT_LE((juce::int64)crafted.getSize(), InputLimits::maxStateBytes);

        auto reader = makeProcessor(false);
        reader->setStateInformation(crafted.getData(), (int)crafted.getSize());
        ASSERT_NE(reader->lastStateXml, nullptr);
        // A path that is too long is read as empty while the rest of the state loads.
        EXPECT_EQ(reader->programs[4].presetPath[1], c.kept ? path : juce::String());
        for (int v = 0; v < ProgramSlot::numValues; ++v)
            EXPECT_EQ(reader->programs[4].values[1][v].load(), reference->programs[4].values[1][v].load())
                << "the channel keeps its values";

        juce::MemoryBlock written;
        reader->getStateInformation(written);
        // Writing the state again must stay within the bound, so a path the reader kept can never
        // make the next load refuse the whole state.
        ASSERT_LE((juce::int64)written.getSize(), InputLimits::maxStateBytes) << "what it writes it reads";
        auto again = makeProcessor(false);
        again->setStateInformation(written.getData(), (int)written.getSize());
        ASSERT_NE(again->lastStateXml, nullptr);
        EXPECT_EQ(again->programs[4].presetPath[1], reader->programs[4].presetPath[1]);
    }
}
} // namespace
