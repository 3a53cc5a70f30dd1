// The application constants: the folders built from the user's documents and the shared data folder, the
// texts the About box and the menus read.
#include "EditorTestSupport.h"

#include "editor/ApplicationInfo.h"
#include "editor/EditorSettings.h"

namespace AppInfo = Orvane::Tonvale::AppInfo;

TEST(ApplicationInfo, FoldersFollowTheDocumentsFolderOfTheMomentAndTheSharedDataFolder)
{
    for (int round = 0; round < 2; ++round)
    {
        // A second home shows that the folders are looked up when used, not fixed at load.
        EditorTest::ScopedHome home;
        const auto documents = juce::File::getSpecialLocation(juce::File::userDocumentsDirectory);
        // If the documents folder were not inside the scoped home, the paths below would be
        // compared against the real user's folders, so the test stops here instead.
        ASSERT_TRUE(documents.isAChildOf(home.folder())) << documents.getFullPathName();

        EXPECT_EQ(Orvane::Tonvale::EditorSettings::userPresetFolder(),
                  documents.getChildFile("Orvane/Presets/TonvaleGlidra"));
        EXPECT_EQ(Orvane::Tonvale::EditorSettings::settingsFile(),
                  documents.getChildFile("Orvane/Settings/TonvaleGlidra.setting"));
    }
    const auto shared = juce::File::getSpecialLocation(juce::File::commonApplicationDataDirectory);
    // The manual's file name is built from the two constants, so a change to either one shows up
    // here.
    EXPECT_EQ(
        AppInfo::userManualsFolder().getChildFile(AppInfo::productFolderName + AppInfo::manualFileSuffix),
        shared.getChildFile("Orvane/User Manuals/TonvaleGlidra Manual.pdf"));
    // The product's own place, which the tests' editors are kept away from.
    Orvane::Tonvale::EditorSettings::setFactoryPresetFolderForTesting({});
    // With the override cleared to an empty File, the getter reports the product's built-in folder
    // under the shared data folder.
    const auto factory = Orvane::Tonvale::EditorSettings::factoryPresetFolder();
    // The override is restored before the checks, so the tests that follow see the empty factory
    // folder again whatever the comparisons give.
    Orvane::Tonvale::EditorSettings::setFactoryPresetFolderForTesting(EditorTest::emptyFactoryFolder());
    EXPECT_EQ(factory, shared.getChildFile("Orvane/Default Presets/TonvaleGlidra"));
    EXPECT_EQ(Orvane::Tonvale::EditorSettings::factoryPresetFolder(), EditorTest::emptyFactoryFolder());
}

TEST(ApplicationInfo, TextsAndCreditTables)
{
    EXPECT_EQ(AppInfo::productFolderName, "TonvaleGlidra");
    EXPECT_EQ(AppInfo::versionText, "1.0.4");
    EXPECT_EQ(AppInfo::versionLabel, "Version :");
    EXPECT_EQ(AppInfo::audioFileWildcard, "*.wav");
    EXPECT_EQ(AppInfo::shopPageUrl, AppInfo::homePageUrl + "shop");
    EXPECT_EQ(AppInfo::productPageUrl, AppInfo::homePageUrl + "/tonvale-glidra");
    EXPECT_TRUE(AppInfo::fftCreditLine.startsWith("FFTReal by "));

    // The size is asserted first, so a shorter table stops the test before entries 1, 3 and 6 are
    // read.
    ASSERT_EQ(AppInfo::formatCreditLines.size(), 7);
    EXPECT_EQ(AppInfo::formatCreditLines[0], "");
    EXPECT_EQ(AppInfo::formatCreditLines[1], "VST by Steinberg Media Technologies, GmbH.");
    EXPECT_EQ(AppInfo::formatCreditLines[3], "AU by Apple Computer, Inc.");
    EXPECT_EQ(AppInfo::formatCreditLines[6], "AAX by its format owner.");
    EXPECT_EQ(AppInfo::formatCreditLines[7], "") << "past the table an empty line";
    EXPECT_EQ(AppInfo::formatNames,
              juce::StringArray({"", "VST2.4", "VST3", "AU", "AUv3", "RTAS", "AAX", "Standalone", "Unity"}));
}

TEST(ApplicationInfo, NoticeLineCarriesTheYearAndTheCompany)
{
    const int year = juce::Time::getCurrentTime().getYear();
    // The stored line must be the one makeNoticeLine builds for the current year.
    EXPECT_EQ(AppInfo::noticeLine, AppInfo::makeNoticeLine(year));
    EXPECT_TRUE(AppInfo::noticeLine.contains(juce::String(year)));
    // A fixed year that is not the current one shows the year comes from the argument and not from
    // the clock.
    EXPECT_TRUE(AppInfo::makeNoticeLine(2031).contains("2031"));
    EXPECT_TRUE(AppInfo::makeNoticeLine(2031).contains(AppInfo::companyName));
    EXPECT_TRUE(AppInfo::trademarkLine.contains(AppInfo::companyName));
}
