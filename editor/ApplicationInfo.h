#pragma once

/** The program's application information: names, version text, folders, web links and the About box's
    texts, defined once in ApplicationInfo.cpp in the order below, later ones built from earlier ones.

    The texts are built when the library loads. The folders are not: they come from the system's special
    locations, which depend on the user's environment, so each folder function asks for them when it is
    called and nothing creates a folder. The preset browser, the options menu, the settings file and the
    About box read these.
*/

#include <juce_core/juce_core.h>

namespace Orvane::Tonvale::AppInfo
{
/** "TonvaleGlidra": the product's folder and file name stem. */
extern const juce::String productFolderName;
/** "Orvane": the maker's folder name. */
extern const juce::String makerName;
/** "1.0.4", shown in the About box. */
extern const juce::String versionText;
extern const juce::String manualFileSuffix;
extern const juce::String settingsFileSuffix;
extern const juce::String audioFileExtension;
extern const juce::String wildcardPrefix;
/** "*.wav". */
extern const juce::String audioFileWildcard;

/** The user's documents folder / "Orvane". */
juce::File makerDocumentsFolder();
/** The shared (all users) application-data folder / "Orvane". */
juce::File makerSharedFolder();
/** The user's application-data folder / "TonvaleGlidra". */
juce::File productDataFolder();
juce::File desktopFolder();
/** `makerSharedFolder` / "Shared Library". */
juce::File sharedLibraryFolder();
/** `makerSharedFolder` / "User Manuals": the manual is "TonvaleGlidra Manual.pdf" in it. */
juce::File userManualsFolder();
/** `makerSharedFolder` / "Default Presets": the factory presets are its child "TonvaleGlidra". */
juce::File defaultPresetsFolder();
juce::File miscFolder();
/** `makerDocumentsFolder` / "Settings". */
juce::File makerSettingsFolder();
/** `makerDocumentsFolder` / "Presets": the user preset folder is its child "TonvaleGlidra". */
juce::File makerPresetsFolder();

/** The maker's home page, ending in "/". */
extern const juce::String homePageUrl;
extern const juce::String shopPageUrl;
extern const juce::String productPageUrl;
extern const juce::String companyName;
extern const juce::String fftCreditLine;
/** Credit line per plug-in wrapper type (the framework's numbering, 0 to 6); out-of-range indexes of a
    StringArray give an empty line. */
extern const juce::StringArray formatCreditLines;
/** Format name per wrapper type, 0 to 8. */
extern const juce::StringArray formatNames;
/** "Version :". */
extern const juce::String versionLabel;
/** The copyright notice with the year in which the library was loaded. */
extern const juce::String noticeLine;
extern const juce::String trademarkLine;

/** The notice line for a given year (`noticeLine` is this for the load year). */
juce::String makeNoticeLine(int year);
} // namespace Orvane::Tonvale::AppInfo
