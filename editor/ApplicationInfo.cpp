/*
 * Defines the names, texts and folder functions declared in the header. Namespace-scope strings in
 * one file are built in the order they are defined, so a constant may only use those defined above
 * it. The folder functions ask for the special location on each call and create nothing.
 */
#include "editor/ApplicationInfo.h"

namespace Orvane::Tonvale::AppInfo
{
namespace
{
// The one place that asks the framework for a system location; every folder function below starts
// from it.
juce::File special(juce::File::SpecialLocationType type)
{
    return juce::File::getSpecialLocation(type);
}
} // namespace

const juce::String productFolderName{"TonvaleGlidra"};
const juce::String makerName{"Orvane"};
const juce::String versionText{"1.0.4"};
const juce::String manualFileSuffix{" Manual.pdf"};
const juce::String settingsFileSuffix{".settings"};
const juce::String audioFileExtension{"wav"};
const juce::String wildcardPrefix{"*."};
// Must stay below both of its parts: "*." + "wav" gives "*.wav".
const juce::String audioFileWildcard{wildcardPrefix + audioFileExtension};

juce::File makerDocumentsFolder()
{
    return special(juce::File::userDocumentsDirectory).getChildFile(makerName);
}

juce::File makerSharedFolder()
{
    return special(juce::File::commonApplicationDataDirectory).getChildFile(makerName);
}

juce::File productDataFolder()
{
    return special(juce::File::userApplicationDataDirectory).getChildFile(productFolderName);
}

juce::File desktopFolder()
{
    return special(juce::File::userDesktopDirectory);
}

// This and the three below sit under the all-users location, while the settings and presets
// folders sit under the user's documents.
juce::File sharedLibraryFolder()
{
    return makerSharedFolder().getChildFile("Shared Library");
}

juce::File userManualsFolder()
{
    return makerSharedFolder().getChildFile("User Manuals");
}

juce::File defaultPresetsFolder()
{
    return makerSharedFolder().getChildFile("Default Presets");
}

juce::File miscFolder()
{
    return makerSharedFolder().getChildFile("Misc");
}

juce::File makerSettingsFolder()
{
    return makerDocumentsFolder().getChildFile("Settings");
}

juce::File makerPresetsFolder()
{
    return makerDocumentsFolder().getChildFile("Presets");
}

// The same site as the downloads address of the newer-version message.
const juce::String homePageUrl{"https://www.orvane-audio.com/"};
// homePageUrl already ends in "/", so "shop" is appended without a separator.
const juce::String shopPageUrl{homePageUrl + "shop"};
const juce::String productPageUrl{homePageUrl + "/" +
                                  juce::String("Tonvale Glidra").toLowerCase().replace(" ", "-")};
const juce::String companyName{"Orvane Audio Ltd."};
const juce::String fftCreditLine{"FFTReal by Laurent de Soras"};
const juce::StringArray formatCreditLines{"",
                                          "VST by Steinberg Media Technologies, GmbH.",
                                          "VST3 by Steinberg Media Technologies, GmbH.",
                                          "AU by Apple Computer, Inc.",
                                          "AUv3 by Apple Computer, Inc.",
                                          "RTAS by its format owner.",
                                          "AAX by its format owner."};
// This has two more entries than formatCreditLines, so wrapper types 7 and 8 have a name but read
// an empty credit line.
const juce::StringArray formatNames{"", "VST2.4", "VST3", "AU", "AUv3", "RTAS", "AAX", "Standalone", "Unity"};
const juce::String versionLabel{"Version :"};

juce::String makeNoticeLine(int year)
{
    // companyName ends in a period, so only a space goes before "All".
    return "Copyright (c) " + juce::String(year) + " " + companyName + " All rights reserved.";
}

// Built once, from the clock at load time; a session still running into a new year keeps the old
// year.
const juce::String noticeLine{makeNoticeLine(juce::Time::getCurrentTime().getYear())};
const juce::String trademarkLine{"Tonvale Glidra is a trademark of " + companyName +
                                 " Other names are trademarks of their owners."};
} // namespace Orvane::Tonvale::AppInfo
