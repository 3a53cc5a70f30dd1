// The settings file and preset files read back by the browser, at the size the editor reads and just past it.
#include "EditorTestSupport.h"

#include "editor/EditorSettings.h"
#include "editor/PresetList.h"
#include "outside/InputLimits.h"
#include "support/PaddedFile.h"
#include "processor/TonvaleGlidraAudioProcessor.h"

namespace Settings = Orvane::Tonvale::EditorSettings;

namespace
{
TEST(EditorInputLimits, SettingsFileAtTheBoundIsReadAndALargerOneGivesTheDefaults)
{
    EditorTest::ScopedHome home;
    const auto file = home.folder().getChildFile("TonvaleGlidra.setting");
    const Settings::Values stored{919, 1000, true, true};
    ASSERT_TRUE(Settings::write(stored, file));
    const auto written = file.getSize();

    glidra::test::padWithBlankLines(file, written, InputLimits::maxSettingsFileBytes);
    EXPECT_EQ(Settings::read(file), stored);
    glidra::test::padWithBlankLines(file, written, InputLimits::maxSettingsFileBytes + 1);
    EXPECT_EQ(Settings::read(file), Settings::Values{});
}

TEST(EditorInputLimits, BrowserReadsPresetFilesAtTheBoundAndNoneLarger)
{
    EditorTest::ScopedHome home;
    const auto file = home.folder().getChildFile("Changed.tgmp");
    TonvaleGlidraAudioProcessor processor;
    *processor.wetLevel = 0.75f;
    ASSERT_TRUE(processor.writePresetFile(file));
    const auto written = file.getSize();
    // The preset now differs from what the processor holds: the browser's mark shows that.
    *processor.wetLevel = 0.3f;

    Orvane::List::PresetFileCache cache;
    glidra::test::padWithBlankLines(file, written, InputLimits::maxPresetFileBytes);
    const auto* atBound = cache.get(file);
    ASSERT_NE(atBound, nullptr);
    EXPECT_TRUE(processor.differsFromPresetXml(atBound));

    glidra::test::padWithBlankLines(file, written, InputLimits::maxPresetFileBytes + 1);
    EXPECT_EQ(cache.get(file), nullptr) << "not read: no mark, as for any file that is no preset";
    EXPECT_EQ(cache.getNumReads(), 2);
}
} // namespace
