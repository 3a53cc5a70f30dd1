// State blocks and preset files at the size the processor reads and just past it.

#include "tests/processor/ProcessorTestSupport.h"

#include "outside/InputLimits.h"
#include "support/PaddedFile.h"

#include <cstring>

namespace
{
using glidra::test::makeProcessor;

/** A state block grown to `size` bytes with whitespace after its XML, the block's text length saying so. */
juce::MemoryBlock paddedBlock(const juce::MemoryBlock& block, juce::int64 size)
{
    const auto textLength = juce::ByteOrder::littleEndianInt(block.begin() + 4);
    auto text = juce::String::fromUTF8(static_cast<const char*>(block.getData()) + 8, (int)textLength);
    juce::MemoryBlock padded(block.getData(), 8);
    padded.append(text.toRawUTF8(), text.getNumBytesAsUTF8());
    const auto spaces = (size_t)size - padded.getSize();
    padded.ensureSize((size_t)size, false);
    std::memset(static_cast<char*>(padded.getData()) + (size - (juce::int64)spaces), ' ', spaces);
    const auto length = juce::ByteOrder::swapIfBigEndian((juce::uint32)(size - 8));
    padded.copyFrom(&length, 4, 4);
    return padded;
}

TEST(ProcessorInputLimits, StateBlocksAtTheBoundAreReadAndLargerOnesLeaveEverything)
{
    auto source = makeProcessor(false);
    *source->wetLevel = 0.75f;
    juce::MemoryBlock whole, current;
    source->getStateInformation(whole);
    source->getCurrentProgramStateInformation(current);

    for (const bool wholeState : {true, false})
    {
        SCOPED_TRACE(wholeState ? "whole state" : "current program");
        const auto& block = wholeState ? whole : current;
        for (const auto size : {InputLimits::maxStateBytes, InputLimits::maxStateBytes + 1})
        {
            SCOPED_TRACE(size);
            const auto padded = paddedBlock(block, size);
            ASSERT_EQ((juce::int64)padded.getSize(), size);
            auto reader = makeProcessor(false);
            reader->setCurrentProgram(3);
            *reader->wetLevel = 0.3f;
            juce::MemoryBlock before;
            reader->getStateInformation(before);
            if (wholeState)
                reader->setStateInformation(padded.getData(), (int)padded.getSize());
            else
                reader->setCurrentProgramStateInformation(padded.getData(), (int)padded.getSize());

            if (size <= InputLimits::maxStateBytes)
            {
                ASSERT_NE(reader->lastStateXml, nullptr) << "read, padding and all";
                EXPECT_FLOAT_EQ(reader->wetLevel->get(), 0.75f);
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
    const auto written = file.getSize();
    ASSERT_LT(written, 2000) << "what the product writes";

    for (const auto size : {InputLimits::maxPresetFileBytes, InputLimits::maxPresetFileBytes + 1})
    {
        SCOPED_TRACE(size);
        glidra::test::padWithBlankLines(file, written, size);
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
} // namespace
