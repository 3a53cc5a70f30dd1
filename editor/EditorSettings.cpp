#include "editor/EditorSettings.h"

#include "editor/ApplicationInfo.h"
#include "editor/SafeFileWriter.h"
#include "outside/BoundedFile.h"
#include "outside/FolderListing.h"
#include "outside/InputLimits.h"
#include "outside/NumberText.h"
#include "xml/XmlInput.h"

#include <limits>

namespace Orvane::Tonvale::EditorSettings
{
namespace
{
const juce::Identifier rootTag{"orvanePluginProperty"};
const juce::Identifier pluginPropertiesTag{"PluginProperties"};
const juce::Identifier presetPropertiesTag{"PresetProperties"};
const juce::Identifier widthAttribute{"defaultWidth"};
const juce::Identifier heightAttribute{"defaultHeight"};
const juce::Identifier v100Attribute{"v100Copied"};
const juce::Identifier v101Attribute{"v101Copied"};

/** A stored size: its leading integer kept within the window limits, 650 when it has none. Parsed here,
    not by the framework's integer reader, so that a long run of digits cannot overflow. */
int readSize(const juce::XmlElement& element, const juce::Identifier& name)
{
    if (!element.hasAttribute(name))
        return defaultSize;
    auto text = element.getStringAttribute(name).trim();
    const bool negative = text.startsWithChar('-');
    if (negative || text.startsWithChar('+'))
        text = text.substring(1);
    const auto digits = text.initialSectionContainingOnly("0123456789");
    if (digits.isEmpty())
        return defaultSize;
    if (negative)
        return minimumSize;
    // Seven significant digits already exceed the limit; anything longer is just as large ("00000000700" is
    // 700).
    const auto significant = digits.trimCharactersAtStart("0");
    const int value = significant.length() > 7 ? maximumSize : NumberText::readInt(digits);
    return juce::jlimit(minimumSize, maximumSize, value);
}
} // namespace

juce::File settingsFile()
{
    return AppInfo::makerSettingsFolder().getChildFile(AppInfo::productFolderName + ".setting");
}

juce::File userPresetFolder()
{
    return AppInfo::makerPresetsFolder().getChildFile(AppInfo::productFolderName);
}

juce::File factoryPresetFolder()
{
    return AppInfo::defaultPresetsFolder().getChildFile(AppInfo::productFolderName);
}

Values read(const juce::File& file)
{
    // A missing or unreadable file, or one larger than any settings file (not read at all), gives the
    // defaults.
    Values values;
    juce::MemoryBlock bytes;
    if (!BoundedFile::load(file, InputLimits::maxSettingsFileBytes, bytes))
        return values;
    const auto root = XmlInput::parseFileBytes(bytes.getData(), bytes.getSize());
    if (root == nullptr)
        return values;
    if (const auto* plugin = root->getChildByName(pluginPropertiesTag))
    {
        values.defaultWidth = readSize(*plugin, widthAttribute);
        values.defaultHeight = readSize(*plugin, heightAttribute);
    }
    if (const auto* presets = root->getChildByName(presetPropertiesTag))
    {
        values.v100Copied = presets->getBoolAttribute(v100Attribute, false);
        values.v101Copied = presets->getBoolAttribute(v101Attribute, false);
    }
    return values;
}

std::unique_ptr<juce::XmlElement> toXml(const Values& values)
{
    auto root = std::make_unique<juce::XmlElement>(rootTag);
    auto* plugin = root->createNewChildElement(pluginPropertiesTag);
    plugin->setAttribute(widthAttribute, values.defaultWidth);
    plugin->setAttribute(heightAttribute, values.defaultHeight);
    auto* presets = root->createNewChildElement(presetPropertiesTag);
    presets->setAttribute(v100Attribute, values.v100Copied ? "true" : "false");
    presets->setAttribute(v101Attribute, values.v101Copied ? "true" : "false");
    return root;
}

bool write(const Values& values, const juce::File& file)
{
    if (!file.getParentDirectory().createDirectory())
        return false;
    return replaceFileSafely(file, toXml(values)->toString());
}

bool copyFolderKeepingExisting(const juce::File& source, const juce::File& target)
{
    if (!target.createDirectory())
        return false;
    // The factory folder is the installer's, read whole; an entry whose name is not UTF-8 is not copied,
    // as the browser would not list it.
    int unbounded = std::numeric_limits<int>::max();
    const auto entries = FolderListing::read(source, unbounded);
    for (const auto& entry : entries)
    {
        if (entry.isFolder)
            continue;
        const auto destination = FolderListing::childOf(target, entry.file.getFileName());
        if (destination.exists())
            continue;
        if (!entry.file.copyFileTo(destination))
            return false;
    }
    for (const auto& entry : entries)
    {
        if (entry.isFolder &&
            !copyFolderKeepingExisting(entry.file, FolderListing::childOf(target, entry.file.getFileName())))
            return false;
    }
    return true;
}

void copyDefaultPresets(Values& values, bool force, const juce::File& factoryFolder,
                        const juce::File& userFolder, const std::function<void()>& flagsChanged)
{
    const auto copySet = [&](const char* setName, bool& copiedFlag)
    {
        const auto set = factoryFolder.getChildFile(setName);
        if (!set.isDirectory())
            return;
        copiedFlag = copyFolderKeepingExisting(set, userFolder);
        if (copiedFlag && flagsChanged)
            flagsChanged();
    };

    if (force)
        values.v100Copied = values.v101Copied = false;
    if (force || !values.v100Copied)
        copySet("Ver.1.0.0", values.v100Copied);
    if (!values.v101Copied)
        copySet("Ver.1.0.1", values.v101Copied);
    if (!values.v100Copied && !values.v101Copied)
    {
        const auto all = factoryFolder.getChildFile("All");
        if ((force || !userFolder.isDirectory()) && all.isDirectory())
            copyFolderKeepingExisting(all, userFolder);
    }
}

void writeSettingsTreeIfMissing(const juce::ValueTree& tree, juce::File& file)
{
    file =
        AppInfo::productDataFolder().getChildFile(AppInfo::productFolderName + AppInfo::settingsFileSuffix);
    if (file.exists())
        return;
    if (!file.getParentDirectory().createDirectory())
        return;
    if (auto xml = tree.createXml())
        xml->writeTo(file, {});
}
} // namespace Orvane::Tonvale::EditorSettings
