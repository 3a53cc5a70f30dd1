#pragma once

/** The editor's per-user settings file and the one-time copy of the factory presets.

    The settings file keeps what outlives every plug-in instance on a user account: the default window
    size and which factory-preset sets were already copied into the user preset folder. The editor reads
    it when it opens and writes what it changed when the user stores a default size, right after a factory
    set has been copied (so that a host crash or a second instance cannot copy a set again over presets the
    user has since re-saved), and when it closes if a change is still unwritten. Each write merges the
    changed values into the file as it stands at that moment, so an editor that has been open for a while
    never puts back values another editor replaced since; an editor that changed nothing leaves the file
    alone. Copies never replace a file the user already has.

    File format (the framework's default XML text: declaration, UTF-8, indented):
        <orvanePluginProperty>
          <PluginProperties defaultWidth="650" defaultHeight="650"/>
          <PresetProperties v100Copied="true" v101Copied="false"/>
        </orvanePluginProperty>
    Message thread only; instances share the file without a lock: each write reads, changes and replaces it
    in one go.
*/

#include <juce_core/juce_core.h>
#include <juce_data_structures/juce_data_structures.h>

#include <functional>

namespace Orvane::Tonvale::EditorSettings
{
/** The window size of scale 1 and the bounds every stored size is kept within. */
inline constexpr int defaultSize = 650;
inline constexpr int minimumSize = 460;
inline constexpr int maximumSize = 1300;

struct Values
{
    int defaultWidth = defaultSize;
    int defaultHeight = defaultSize;
    bool v100Copied = false;
    bool v101Copied = false;

    bool operator==(const Values&) const = default;
};

/** documents / "Orvane" / "Settings" / "TonvaleGlidra.setting". */
juce::File settingsFile();
/** documents / "Orvane" / "Presets" / "TonvaleGlidra": where the user's presets live. */
juce::File userPresetFolder();
/** shared application data / "Orvane" / "Default Presets" / "TonvaleGlidra": the factory presets. */
juce::File factoryPresetFolder();

/** Points factoryPresetFolder() at `folder` from now on; an empty file points it back at the shared
    application-data folder's. For test programs, whose editors must not depend on what the machine has
    installed there; the product never calls it. Message thread. */
void setFactoryPresetFolderForTesting(const juce::File& folder);

/** The values in a settings file. A missing, unreadable or non-XML file gives the defaults; a size that is
    no number gives 650, one outside 460..1300 is brought to the nearer limit. */
Values read(const juce::File& file);
/** The settings document for the values. */
std::unique_ptr<juce::XmlElement> toXml(const Values& values);
/** Writes the values over the file through a temporary file beside it, creating its folder first;
    false (and the old file untouched) when the folder or the file cannot be written. */
bool write(const Values& values, const juce::File& file);

/** Which values an editor has set since it last read or wrote the settings file: only these are written. */
struct Changes
{
    bool defaultSize = false;
    bool v100Copied = false;
    bool v101Copied = false;

    bool any() const noexcept { return defaultSize || v100Copied || v101Copied; }
};

/** Writes the changed values into the file as it stands now: reads it (the defaults where it is missing or
    unusable), puts in the values of `values` that `changes` names and writes the result as `write` does,
    so that a value another editor wrote since this one read the file is kept. With nothing changed the file
    is left alone. On success `values` becomes what the file now holds; false, with the file and `values`
    untouched, when it cannot be written. */
bool writeChanges(Values& values, const Changes& changes, const juce::File& file);

/** Copies a folder tree into another: creates the target folders, copies each regular file that the target
    does not have yet (an existing file is the user's and is kept), then each sub-folder. Anything else (a
    named pipe, a device) is left out without being waited for, and so are links to folders outside the
    source's tree or back up it; the walk lists and stops as the preset browser's scan does (names that are
    not UTF-8 left out, PresetScanLimits' bounds). False at the first file or folder that cannot be made,
    the first regular file that cannot be opened or read and the first folder that cannot be listed, so that
    the copy is tried again; what was copied until then stays, a part-written file does not. */
bool copyFolderKeepingExisting(const juce::File& source, const juce::File& target);

/** Copies the factory sets that are still missing from `factoryFolder` ("Ver.1.0.0", "Ver.1.0.1", and
    "All" while neither versioned set is copied and the user folder is missing) into `userFolder`,
    updating the flags in `values`; `flagsChanged` runs after each set whose copy succeeded. `force`
    copies every set again (the product never forces). */
void copyDefaultPresets(Values& values, bool force, const juce::File& factoryFolder,
                        const juce::File& userFolder, const std::function<void()>& flagsChanged);

/** Writes the tree as XML to the user's application-data folder / "TonvaleGlidra" /
    "TonvaleGlidra.settings" when that file does not exist yet (creating the folder), and hands the file
    back through `file`. */
void writeSettingsTreeIfMissing(const juce::ValueTree& tree, juce::File& file);
} // namespace Orvane::Tonvale::EditorSettings
