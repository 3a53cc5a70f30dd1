#include "editor/EditorSettings.h"

#include "editor/ApplicationInfo.h"
#include "editor/PresetScanLimits.h"
#include "editor/SafeFileWriter.h"
#include "outside/BoundedFile.h"
#include "outside/FolderListing.h"
#include "outside/InputLimits.h"
#include "outside/NumberText.h"
#include "xml/XmlInput.h"

#include <filesystem>
#include <set>
#include <string>

#if !defined(_WIN32)
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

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

/** The factory folder a test program gave, empty for the product's own. */
juce::File& factoryFolderForTesting()
{
    static juce::File folder;
    return folder;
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
    if (factoryFolderForTesting() != juce::File())
        return factoryFolderForTesting();
    return AppInfo::defaultPresetsFolder().getChildFile(AppInfo::productFolderName);
}

void setFactoryPresetFolderForTesting(const juce::File& folder)
{
    factoryFolderForTesting() = folder;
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
    if (!makeFolder(file.getParentDirectory()))
        return false;
    return replaceFileSafely(file, toXml(values)->toString());
}

bool writeChanges(Values& values, const Changes& changes, const juce::File& file)
{
    if (!changes.any())
        return true;
    auto merged = read(file);
    if (changes.defaultSize)
    {
        merged.defaultWidth = values.defaultWidth;
        merged.defaultHeight = values.defaultHeight;
    }
    if (changes.v100Copied)
        merged.v100Copied = values.v100Copied;
    if (changes.v101Copied)
        merged.v101Copied = values.v101Copied;
    if (!write(merged, file))
        return false;
    values = merged;
    return true;
}

namespace
{
/** What one copy may still do, as one scan of the preset browser may, and the real paths of the set and of
    the folders on the way down to the current one. */
struct CopyWalk
{
    std::string setRoot; // the set's real path with a trailing separator
    std::set<std::string> chain;
    int foldersLeft = List::maxPresetFoldersEntered;
    int filesLeft = List::maxPresetEntriesListed;
    int readsLeft = List::maxPresetFolderEntriesRead;
};

/** The folder's real path (links resolved), or nothing when it cannot be found out; `error` tells why. */
std::string realPathOf(const juce::File& folder, std::error_code& error)
{
    const auto canonical = std::filesystem::canonical(folder.getFullPathName().toStdString(), error);
    return error ? std::string() : canonical.string();
}

/** An entry that leads nowhere (a link to nothing, one in a circle of links, one that vanished meanwhile):
    no preset, where any other failure to reach an entry is a failure of the copy. */
bool leadsNowhere(const std::error_code& error)
{
    return error == std::errc::no_such_file_or_directory ||
           error == std::errc::too_many_symbolic_link_levels || error == std::errc::not_a_directory;
}

enum class FileCopy
{
    copied,
    skipped, // no preset (not a regular file), or the target already has one of that name (the user's, kept)
    failed,  // a preset that could not be opened, read or written: the set is not done
};

#if defined(_WIN32)
FileCopy copyRegularFile(const juce::File& source, const juce::File& destination)
{
    if (!source.existsAsFile() || destination.exists())
        return FileCopy::skipped;
    if (source.copyFileTo(destination))
        return FileCopy::copied;
    // The system's copy may leave a part-written target behind.
    destination.deleteFile();
    return FileCopy::failed;
}
#else
/** Closes the descriptor when the copy ends, however it ends. */
struct Descriptor
{
    int fd = -1;
    ~Descriptor()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

/** Copies the source when it is a regular file (a link to one included). It is opened without waiting (a
    named pipe would block the open until some writer appears) and what was opened is asked what it is, so
    nothing can be swapped in between a check and the open. The target is created only when it has no entry
    of that name; a target left part-written is removed. */
FileCopy copyRegularFile(const juce::File& source, const juce::File& destination)
{
    const auto sourcePath = source.getFullPathName();
    Descriptor in;
    do
        in.fd = ::open(sourcePath.toRawUTF8(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    while (in.fd < 0 && errno == EINTR);
    struct stat status
    {
    };
    if (in.fd < 0)
    {
        // Some entries that are no preset cannot even be opened (a socket, a device without its driver, a
        // link to nothing): those are skipped. A regular file that cannot be opened (no permission, no
        // descriptor left) is a preset that was not copied.
        const int openError = errno;
        if (::stat(sourcePath.toRawUTF8(), &status) == 0)
            return S_ISREG(status.st_mode) ? FileCopy::failed : FileCopy::skipped;
        return leadsNowhere(std::error_code(openError, std::generic_category())) ? FileCopy::skipped
                                                                                 : FileCopy::failed;
    }
    if (::fstat(in.fd, &status) != 0)
        return FileCopy::failed;
    if (!S_ISREG(status.st_mode))
        return FileCopy::skipped;

    const auto target = destination.getFullPathName();
    Descriptor out;
    do
        out.fd = ::open(target.toRawUTF8(), O_WRONLY | O_CREAT | O_EXCL | O_NOCTTY | O_CLOEXEC, 0644);
    while (out.fd < 0 && errno == EINTR);
    if (out.fd < 0)
        return errno == EEXIST ? FileCopy::skipped : FileCopy::failed;

    const auto fail = [&]
    {
        ::close(out.fd);
        out.fd = -1;
        ::unlink(target.toRawUTF8());
        return FileCopy::failed;
    };
    char buffer[1 << 16];
    for (;;)
    {
        const auto got = ::read(in.fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return fail();
        if (got == 0)
            break;
        for (ssize_t written = 0; written < got;)
        {
            const auto put = ::write(out.fd, buffer + written, (size_t)(got - written));
            if (put < 0 && errno == EINTR)
                continue;
            if (put <= 0)
                return fail();
            written += put;
        }
    }
    const int closed = ::close(out.fd);
    out.fd = -1;
    if (closed != 0)
    {
        ::unlink(target.toRawUTF8());
        return FileCopy::failed;
    }
    return FileCopy::copied;
}
#endif

bool copyLevel(const juce::File& source, const juce::File& target, CopyWalk& walk, int depth)
{
    if (!makeFolder(target))
        return false;
    // The browser's listing: each entry read costs the walk's budget, an entry whose name is not UTF-8 is not
    // copied, and neither is a folder that cannot be read to its end within the budget, as the browser would
    // list none of them. A folder that cannot be listed at all is not an empty one: the set is not done.
    FolderListing::Reading reading = FolderListing::Reading::toItsEnd;
    const auto entries = FolderListing::read(source, walk.readsLeft, reading);
    if (reading == FolderListing::Reading::failed)
        return false;
    if (reading == FolderListing::Reading::cutShort)
        return true;
    for (const auto& entry : entries)
    {
        if (entry.isFolder)
            continue;
        if (walk.filesLeft == 0)
            break;
        --walk.filesLeft;
        if (copyRegularFile(entry.file, FolderListing::childOf(target, entry.file.getFileName())) ==
            FileCopy::failed)
            return false;
    }
    if (depth >= List::maxPresetFolderDepth)
        return true;
    for (const auto& entry : entries)
    {
        if (!entry.isFolder || walk.foldersLeft == 0 || walk.readsLeft == 0)
            continue;
        // Only folders of the set itself are entered: a link out of it would bring in what the installer
        // never put there, and one back up the tree would nest copies without end.
        std::error_code error;
        auto realPath = realPathOf(entry.file, error);
        if (realPath.empty() && !leadsNowhere(error))
            return false;
        if (realPath.empty() || realPath.rfind(walk.setRoot, 0) != 0 || walk.chain.count(realPath) != 0)
            continue;
        --walk.foldersLeft;
        walk.chain.insert(realPath);
        const bool copied =
            copyLevel(entry.file, FolderListing::childOf(target, entry.file.getFileName()), walk, depth + 1);
        walk.chain.erase(realPath);
        if (!copied)
            return false;
    }
    return true;
}
} // namespace

bool copyFolderKeepingExisting(const juce::File& source, const juce::File& target)
{
    CopyWalk walk;
    std::error_code error;
    const auto root = realPathOf(source, error);
    if (root.empty())
        return false;
    walk.setRoot = root.back() == std::filesystem::path::preferred_separator
                       ? root
                       : root + (char)std::filesystem::path::preferred_separator;
    walk.chain.insert(root);
    return copyLevel(source, target, walk, 0);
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
    if (!makeFolder(file.getParentDirectory()))
        return;
    if (auto xml = tree.createXml())
        xml->writeTo(file, {});
}
} // namespace Orvane::Tonvale::EditorSettings
