#pragma once

/** Keeps an editor that a test opens away from the machine's factory presets.

    A new editor copies the factory preset sets from the shared application-data folder into the user's
    preset folder unless the settings file says they were copied. On Linux that folder is fixed (/opt) and
    cannot be moved with the user's folders, so on a machine where the product is installed every editor of
    a test would copy its presets and find them in its lists. A settings file that says both sets were
    copied, as the editor leaves it after copying them, with the default window size, keeps the editor's
    hands off; the tests of the copy itself give it folders of their own. A test program that links the
    editor's library itself also points the editor at a factory folder of its own that holds no set, so that
    an editor whose settings file says nothing (a test of that file) finds nothing to copy either.

    Needs the editor's library (the settings file's place and format are its). */

#include "editor/EditorSettings.h"

#include <juce_core/juce_core.h>

namespace TestSupport
{
/** The settings file the editor keeps in the documents folder `documents` (which need not be the one the
    framework names now: a child process's, for instance). */
inline juce::File editorSettingsFileIn(const juce::File& documents)
{
    namespace Settings = Orvane::Tonvale::EditorSettings;
    const auto now = juce::File::getSpecialLocation(juce::File::userDocumentsDirectory);
    return documents.getChildFile(Settings::settingsFile().getRelativePathFrom(now));
}

/** Writes, in the documents folder `documents`, the settings file saying the factory sets were copied
    (making its folders); false when it cannot be written. */
inline bool markFactorySetsCopied(const juce::File& documents)
{
    namespace Settings = Orvane::Tonvale::EditorSettings;
    return Settings::write({Settings::defaultSize, Settings::defaultSize, true, true},
                           editorSettingsFileIn(documents));
}

/** Points the editor's factory-preset folder at `folder`, which holds no factory set (it need not exist),
    for the rest of the program. */
inline void useFactoryFolderWithoutSets(const juce::File& folder)
{
    Orvane::Tonvale::EditorSettings::setFactoryPresetFolderForTesting(folder);
}
} // namespace TestSupport
