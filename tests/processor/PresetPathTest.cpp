// Preset files and stored preset paths with names outside ASCII: folders and files the user names in
// any script, and a character outside the Basic Multilingual Plane (a surrogate pair in Windows' UTF-16
// paths), must be written, found, read and kept in the state exactly.

#include "processor/ProcessorTestSupport.h"
#include "support/MakeFolder.h"

#include <stdexcept>

using glidra::test::makeProcessor;

namespace
{
/** "Présets ünï 日本" */
juce::String folderName()
{
    return juce::String(juce::CharPointer_UTF8("Pr\xc3\xa9sets \xc3\xbcn\xc3\xaf \xe6\x97\xa5\xe6\x9c\xac"));
}

/** "Ångström – Glide ♪ 🎸" (the guitar lies outside the Basic Multilingual Plane) */
juce::String presetName()
{
    return juce::String(
        juce::CharPointer_UTF8("\xc3\x85ngstr\xc3\xb6m \xe2\x80\x93 Glide \xe2\x99\xaa \xf0\x9f\x8e\xb8"));
}

/** A scratch folder of this test's own in the system's temporary folder, removed with everything in it.
    Made, not just named: test programs that run side by side and took the first free name would share it. */
struct ScratchFolder
{
    ScratchFolder()
    {
        juce::String error;
        root = TestSupport::makeFreshFolder(juce::File::getSpecialLocation(juce::File::tempDirectory),
                                            "glidra-preset-paths-", error);
        if (root == juce::File())
            throw std::runtime_error(error.toStdString());
    }
    ~ScratchFolder() { root.deleteRecursively(); }
    juce::File root;
};

TEST(PresetPaths, NonAsciiFolderAndFileNamesRoundTrip)
{
    ScratchFolder scratch;
    const auto folder = scratch.root.getChildFile(folderName());
    ASSERT_TRUE(folder.createDirectory());
    const auto file = folder.getChildFile(presetName() + ".tgmp");

    auto writer = makeProcessor(false);
    *writer->pitchEnd = 7;
    *writer->dryLevel = 0.25f;
    ASSERT_TRUE(writer->writePresetFile(file));

    // Found by listing the folder, under the same name, as the preset browser finds files.
    const auto found = folder.findChildFiles(juce::File::findFiles, false, "*.tgmp");
    ASSERT_EQ(found.size(), 1);
    EXPECT_EQ(found[0].getFileNameWithoutExtension(), presetName());
    EXPECT_EQ(found[0].getParentDirectory().getFileName(), folderName());

    auto reader = makeProcessor(false);
    EXPECT_EQ(reader->readPresetFile(found[0]), 1);
    EXPECT_EQ(reader->pitchEnd->getIndex(), 7);
    EXPECT_NEAR(reader->dryLevel->get(), 0.25f, 0.00001f);
}

TEST(PresetPaths, StoredNonAsciiPathSurvivesTheStateAndResolvesUnderTheUserFolder)
{
    // Stored as Windows writes it: relative to the user preset folder, with a backslash.
    const juce::String stored = folderName() + "\\" + presetName() + ".tgmp";
    auto source = makeProcessor(true);
    source->programs[0].presetPath[0] = stored;
    source->programs[0].activeChannel = 0;

    juce::MemoryBlock block;
    source->getStateInformation(block);
    auto target = makeProcessor(true);
    target->setStateInformation(block.getData(), (int)block.getSize());
    EXPECT_EQ(target->programs[0].presetPath[0], stored);

    const auto resolved = TonvaleGlidraAudioProcessor::resolvePresetPath(stored);
    EXPECT_EQ(resolved, TonvaleGlidraAudioProcessor::getUserPresetFolder()
                            .getChildFile(folderName())
                            .getChildFile(presetName() + ".tgmp"));
    target->setCurrentProgram(0);
    EXPECT_EQ(target->getProgramName(0), presetName());
}
} // namespace

namespace
{
TEST(PresetPaths, OnlyARelativeStoredPathHasItsSeparatorsConverted)
{
    const auto folder = TonvaleGlidraAudioProcessor::getUserPresetFolder();
    const auto elsewhere = juce::File::getSpecialLocation(juce::File::tempDirectory).getChildFile("glidra");
    struct Case
    {
        juce::String stored;
        juce::File expected;
    };
    const Case cases[] = {
        // Relative: the program defaults, written on Windows; either separator means a sub-folder.
        {"Glidra\\01. Up 1 Oct.tgmp", folder.getChildFile("Glidra").getChildFile("01. Up 1 Oct.tgmp")},
        {"Glidra/01. Up 1 Oct.tgmp", folder.getChildFile("Glidra").getChildFile("01. Up 1 Oct.tgmp")},
        {"Lead.tgmp", folder.getChildFile("Lead.tgmp")},
        // Full: the file's own name, used as it stands. On Linux a backslash is part of a file name.
        {elsewhere.getChildFile("Lead.tgmp").getFullPathName(), elsewhere.getChildFile("Lead.tgmp")},
        {folder.getFullPathName() + "/a\\b.tgmp", folder.getChildFile("a\\b.tgmp")},
        {elsewhere.getFullPathName() + "/x\\y\\z.tgmp", elsewhere.getChildFile("x\\y\\z.tgmp")},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.stored);
        const auto resolved = TonvaleGlidraAudioProcessor::resolvePresetPath(c.stored);
        EXPECT_EQ(resolved.getFullPathName(), c.expected.getFullPathName());
    }
#if !JUCE_WINDOWS
    // A full path comes back exactly as it was stored (on Windows the framework turns '/' into its
    // separator).
    const auto full = folder.getFullPathName() + "/a\\b.tgmp";
    EXPECT_EQ(TonvaleGlidraAudioProcessor::resolvePresetPath(full).getFullPathName(), full);
    EXPECT_EQ(TonvaleGlidraAudioProcessor::resolvePresetPath(full).getFileName(), "a\\b.tgmp");
#endif
}
} // namespace
