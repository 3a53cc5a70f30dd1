#pragma once

/** A preset tree that reaches one folder many ways: real folders L1..Ln beside the preset folder, and in the
    preset folder and in each of L1..Ln-1 three links ("a", "b", "c") to the next one, so that folder Lk is
    reached 3^k ways and a scan that walks every way does exponential work. The tree also holds the shallow
    entries a scan cut short must still list: "Top" in the preset folder and "Zed/z" in a plain folder that
    sorts after the links. The links are junctions on Windows (support/FolderLink.h). For the preset browser's
   and the editor's tests. */

#include "support/FolderLink.h"

#include <juce_core/juce_core.h>

#include <gtest/gtest.h>

namespace FanOutPresetTree
{
/** Builds the tree with `levels` levels under `presetFolder` (created when missing), `presetsPerLevel`
    preset files "Pk-i.tgmp" in each folder Lk, and one more, "Deep.tgmp", in the last. False when a folder,
    file or link cannot be made. */
inline bool make(const juce::File& presetFolder, int levels, int presetsPerLevel)
{
    const auto store = presetFolder.getSiblingFile("FanOut");
    if (!presetFolder.createDirectory() || !store.createDirectory())
        return false;
    if (!presetFolder.getChildFile("Top.tgmp").replaceWithText("<top/>") ||
        !presetFolder.getChildFile("Zed").createDirectory() ||
        !presetFolder.getChildFile("Zed/z.tgmp").replaceWithText("<z/>"))
        return false;
    auto linkingFolder = presetFolder;
    for (int level = 1; level <= levels; ++level)
    {
        const auto folder = store.getChildFile("L" + juce::String(level));
        if (!folder.createDirectory())
            return false;
        for (const char* name : {"a", "b", "c"})
            if (!TestSupport::makeFolderLink(folder, linkingFolder.getChildFile(name)))
                return false;
        for (int i = 0; i < presetsPerLevel; ++i)
            if (!folder.getChildFile("P" + juce::String(level) + "-" + juce::String(i) + ".tgmp")
                     .replaceWithText("<p/>"))
                return false;
        linkingFolder = folder;
    }
    return linkingFolder.getChildFile("Deep.tgmp").replaceWithText("<deep/>");
}
} // namespace FanOutPresetTree
