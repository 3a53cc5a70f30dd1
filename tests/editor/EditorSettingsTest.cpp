// The settings file (read, write, bad files, folders that cannot be written) and the factory-preset copy.
#include "EditorTestSupport.h"

#include "editor/EditorSettings.h"
#include "editor/PresetScanLimits.h"
#include "editor/SafeFileWriter.h"
#include "support/WrittenCharacters.h"
#include "xml/XmlInput.h"

#if !defined(_WIN32)
#include <csignal>
#include <fcntl.h>
#include <fstream>
#include <sys/resource.h>
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <future>
#include <optional>
#include <string>
#include <vector>

namespace Settings = Orvane::Tonvale::EditorSettings;

namespace
{
struct ReadCase
{
    const char* what;
    const char* content; // nullptr: no file
    Settings::Values expected;
};

TEST(EditorSettingsFile, ReadsValuesAndFallsBackOnBadFiles)
{
    const ReadCase cases[] = {
        {"no file", nullptr, {650, 650, false, false}},
        {"empty file", "", {650, 650, false, false}},
        {"not XML", "defaultWidth=919", {650, 650, false, false}},
        // Fifteen bytes on which the framework's own XML parser never returned.
        {"endless for the framework's parser", "<->&<!--<;<?\?>?", {650, 650, false, false}},
        {"plain document type",
         "<!DOCTYPE x><x><PluginProperties defaultWidth=\"919\"/></x>",
         {919, 650, false, false}},
        {"document type with a subset",
         "<!DOCTYPE x []><x><PluginProperties defaultWidth=\"919\"/></x>",
         {650, 650, false, false}},
        {"truncated",
         "<orvanePluginProperty><PluginProperties defaultWidth=\"919\" def",
         {650, 650, false, false}},
        {"complete",
         "<orvanePluginProperty><PluginProperties defaultWidth=\"919\" defaultHeight=\"919\"/>"
         "<PresetProperties v100Copied=\"true\" v101Copied=\"false\"/></orvanePluginProperty>",
         {919, 919, true, false}},
        {"sizes only",
         "<x><PluginProperties defaultWidth=\"1300\" defaultHeight=\"460\"/></x>",
         {1300, 460, false, false}},
        {"flags only",
         "<x><PresetProperties v100Copied=\"false\" v101Copied=\"true\"/></x>",
         {650, 650, false, true}},
        {"size attribute missing",
         "<x><PluginProperties defaultHeight=\"700\"/></x>",
         {650, 700, false, false}},
        {"odd sizes",
         "<x><PluginProperties defaultWidth=\"abc\" defaultHeight=\"\"/></x>",
         {650, 650, false, false}},
        {"sizes beyond the limits",
         "<x><PluginProperties defaultWidth=\"5\" defaultHeight=\"99999999999999\"/></x>",
         {460, 1300, false, false}},
        {"leading zeros",
         "<x><PluginProperties defaultWidth=\"00000000700\" "
         "defaultHeight=\"0000000000000000000000001300\"/></x>",
         {700, 1300, false, false}},
        {"negative size",
         "<x><PluginProperties defaultWidth=\"-919\" defaultHeight=\"+919\"/></x>",
         {460, 919, false, false}},
        {"odd flags",
         "<x><PresetProperties v100Copied=\"maybe\" v101Copied=\"1\"/></x>",
         {650, 650, false, true}},
    };
    EditorTest::ScopedHome home;
    const auto file = home.folder().getChildFile("TonvaleGlidra.setting");
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        file.deleteFile();
        if (c.content != nullptr)
        {
            ASSERT_TRUE(file.replaceWithText(c.content));
        }
        const auto values = Settings::read(file);
        EXPECT_EQ(values.defaultWidth, c.expected.defaultWidth);
        EXPECT_EQ(values.defaultHeight, c.expected.defaultHeight);
        EXPECT_EQ(values.v100Copied, c.expected.v100Copied);
        EXPECT_EQ(values.v101Copied, c.expected.v101Copied);
    }
}

TEST(EditorSettingsFile, EveryTextTheWriterEscapesReadsBack)
{
    // The settings document as the editor writes it, with an attribute of free text beside the values: the
    // framework's writer puts characters XML refuses out as references, and the file must still read.
    EditorTest::ScopedHome home;
    const auto file = Settings::settingsFile();
    ASSERT_TRUE(file.getParentDirectory().createDirectory());
    const Settings::Values stored{919, 700, true, false};
    for (const auto& entry : glidra::test::textsTheWriterEscapes())
    {
        SCOPED_TRACE(entry.what);
        auto xml = Settings::toXml(stored);
        xml->getChildByName("PluginProperties")->setAttribute("note", entry.text);
        ASSERT_TRUE(Orvane::Tonvale::replaceFileSafely(file, xml->toString()));
        EXPECT_EQ(Settings::read(file), stored);
        juce::MemoryBlock bytes;
        ASSERT_TRUE(file.loadFileAsData(bytes));
        const auto back = XmlInput::parseFileBytes(bytes.getData(), bytes.getSize());
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(back->getChildByName("PluginProperties")->getStringAttribute("note"), entry.text);
    }
}

TEST(EditorSettingsFile, Utf16FilesWithCharactersBeyondTheBasicPlaneRead)
{
    // The settings file saved in UTF-16 with a byte-order mark by a text editor, an emoji in a comment and
    // in an attribute: read, not taken for the defaults (which would then be written over it).
    EditorTest::ScopedHome home;
    const auto file = Settings::settingsFile();
    ASSERT_TRUE(file.getParentDirectory().createDirectory());
    const Settings::Values stored{919, 700, true, true};
    const auto emoji = juce::String::fromUTF8("\xf0\x9f\x8e\xb8");
    auto xml = Settings::toXml(stored);
    xml->getChildByName("PresetProperties")->setAttribute("note", "NOTE");
    const auto text = xml->toString()
                          .replace("UTF-8", "UTF-16")
                          .replace("?>", "?>\r\n<!-- " + emoji + " -->")
                          .replace("NOTE", emoji);
    for (const bool bigEndian : {false, true})
    {
        SCOPED_TRACE(bigEndian ? "big-endian" : "little-endian");
        const auto bytes = glidra::test::utf16WithByteOrderMark(text, bigEndian);
        ASSERT_TRUE(file.replaceWithData(bytes.getData(), bytes.getSize()));
        EXPECT_EQ(Settings::read(file), stored);
    }
}

TEST(EditorSettingsFile, WritesTheDocumentAndCreatesItsFolders)
{
    EditorTest::ScopedHome home(EditorTest::ScopedHome::Documents::empty);
    const auto file = Settings::settingsFile();
    ASSERT_FALSE(file.getParentDirectory().exists());
    ASSERT_TRUE(Settings::write({650, 650, true, false}, file));

    EXPECT_EQ(file.loadFileAsString().replace("\r\n", "\n"),
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n\n"
              "<orvanePluginProperty>\n"
              "  <PluginProperties defaultWidth=\"650\" defaultHeight=\"650\"/>\n"
              "  <PresetProperties v100Copied=\"true\" v101Copied=\"false\"/>\n"
              "</orvanePluginProperty>\n");
    EXPECT_EQ(Settings::read(file), (Settings::Values{650, 650, true, false}));

    ASSERT_TRUE(Settings::write({919, 919, true, true}, file));
    EXPECT_EQ(Settings::read(file), (Settings::Values{919, 919, true, true}));
    EXPECT_EQ(file.getParentDirectory().getNumberOfChildFiles(juce::File::findFiles), 1)
        << "no temporary file is left beside the settings file";
}

TEST(EditorSettingsFile, EditorsSavingAtOnceIntoAFolderNotYetMadeAllWrite)
{
    // Two instances' editors close together on a first run: each makes the settings folder, and the one
    // that finds it made by the other between its look and its making must still write.
    EditorTest::ScopedHome home;
    constexpr int writers = 8;
    constexpr int rounds = 100;
    int failed = 0;
    for (int round = 0; round < rounds; ++round)
    {
        const auto folder = home.folder().getChildFile("round" + juce::String(round)).getChildFile("Settings");
        std::promise<void> go;
        const auto start = go.get_future().share();
        std::vector<std::future<bool>> results;
        for (int w = 0; w < writers; ++w)
            results.push_back(std::async(std::launch::async, [&, w] {
                start.wait();
                return Settings::write({650 + w, 650 + w, true, true},
                                       folder.getChildFile("writer" + juce::String(w) + ".setting"));
            }));
        go.set_value();
        for (int w = 0; w < writers; ++w)
        {
            const bool written = results[(size_t)w].get();
            failed += written ? 0 : 1;
            if (written)
            {
                const auto file = folder.getChildFile("writer" + juce::String(w) + ".setting");
                EXPECT_EQ(Settings::read(file).defaultWidth, 650 + w);
            }
        }
    }
    EXPECT_EQ(failed, 0) << "of " << writers * rounds << " writes into folders made at the same moment";
}

TEST(EditorSettingsFile, AFolderThatCannotBeWrittenLosesNothing)
{
    EditorTest::ScopedHome home;
    // The settings folder's place is taken by a file: the folder cannot be made.
    const auto blocked = home.folder().getChildFile("blocked");
    ASSERT_TRUE(blocked.replaceWithText("a file, not a folder"));
    EXPECT_FALSE(
        Settings::write({919, 919, true, true}, blocked.getChildFile("Settings/TonvaleGlidra.setting")));
    EXPECT_EQ(blocked.loadFileAsString(), "a file, not a folder");

#if !defined(_WIN32)
    // A write cut short (a full disk, here a file-size limit that binds root too) keeps the old file whole
    // and leaves no temporary file beside it. Windows has no per-process file-size limit to cut it with.
    const auto folder = home.folder().getChildFile("full");
    const auto file = folder.getChildFile("TonvaleGlidra.setting");
    ASSERT_TRUE(Settings::write({700, 700, false, false}, file));
    const auto before = file.loadFileAsString();
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit old{};
    getrlimit(RLIMIT_FSIZE, &old);
    rlimit tiny = old;
    tiny.rlim_cur = 64;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &tiny), 0);
    const bool written = Settings::write({919, 919, true, true}, file);
    setrlimit(RLIMIT_FSIZE, &old);
    EXPECT_FALSE(written);
    EXPECT_EQ(file.loadFileAsString(), before);
    EXPECT_EQ(Settings::read(file), (Settings::Values{700, 700, false, false}));
    EXPECT_EQ(folder.getNumberOfChildFiles(juce::File::findFiles), 1);
#endif
}

//==============================================================================
/** A factory folder with the named sets, each holding "<set> A.tgmp" and a sub-folder "Bank/<set> B.tgmp". */
juce::File makeFactory(const juce::File& root, std::initializer_list<const char*> sets)
{
    for (const auto* set : sets)
    {
        const auto folder = root.getChildFile(set);
        folder.getChildFile("Bank").createDirectory();
        folder.getChildFile(juce::String(set) + " A.tgmp").replaceWithText(juce::String("factory ") + set);
        folder.getChildFile("Bank").getChildFile(juce::String(set) + " B.tgmp").replaceWithText("factory");
    }
    return root;
}

struct CopyRun
{
    Settings::Values values;
    int saves = 0;
};

CopyRun copyOnce(const juce::File& factory, const juce::File& user, Settings::Values values)
{
    CopyRun run{values};
    Settings::copyDefaultPresets(run.values, false, factory, user, [&run] { ++run.saves; });
    return run;
}

TEST(FactoryPresetCopy, FirstRunCopiesTheVersionedSetOnceAndSavesTheFlagAtOnce)
{
    EditorTest::ScopedHome home;
    const auto factory = makeFactory(home.folder().getChildFile("factory"), {"Ver.1.0.0", "All"});
    const auto user = home.folder().getChildFile("user");

    auto first = copyOnce(factory, user, {});
    EXPECT_TRUE(first.values.v100Copied);
    EXPECT_FALSE(first.values.v101Copied) << "no 1.0.1 set to copy";
    EXPECT_EQ(first.saves, 1) << "the flag is saved right after the copy, not when the editor closes";
    EXPECT_EQ(user.getChildFile("Ver.1.0.0 A.tgmp").loadFileAsString(), "factory Ver.1.0.0");
    EXPECT_TRUE(user.getChildFile("Bank/Ver.1.0.0 B.tgmp").existsAsFile());
    EXPECT_FALSE(user.getChildFile("All A.tgmp").exists()) << "All only while no versioned set was copied";

    // The user deletes a factory preset: a later editor does not bring it back.
    user.getChildFile("Ver.1.0.0 A.tgmp").deleteFile();
    auto later = copyOnce(factory, user, first.values);
    EXPECT_EQ(later.saves, 0);
    EXPECT_FALSE(user.getChildFile("Ver.1.0.0 A.tgmp").exists());
}

TEST(FactoryPresetCopy, AllSetOnlyIntoAMissingUserFolderAndFlagsStayClear)
{
    EditorTest::ScopedHome home;
    const auto factory = makeFactory(home.folder().getChildFile("factory"), {"All"});
    const auto user = home.folder().getChildFile("user");

    auto first = copyOnce(factory, user, {});
    EXPECT_FALSE(first.values.v100Copied);
    EXPECT_FALSE(first.values.v101Copied);
    EXPECT_TRUE(user.getChildFile("All A.tgmp").existsAsFile());

    user.getChildFile("All A.tgmp").deleteFile();
    copyOnce(factory, user, first.values);
    EXPECT_FALSE(user.getChildFile("All A.tgmp").exists()) << "the user folder exists now: no second copy";

    auto missingFactory =
        copyOnce(home.folder().getChildFile("nowhere"), home.folder().getChildFile("u2"), {});
    EXPECT_EQ(missingFactory.values, Settings::Values{});
    EXPECT_FALSE(home.folder().getChildFile("u2").exists());
}

TEST(FactoryPresetCopy, AUserFileOfTheSameNameIsKept)
{
    EditorTest::ScopedHome home;
    const auto factory = makeFactory(home.folder().getChildFile("factory"), {"Ver.1.0.0", "Ver.1.0.1"});
    const auto user = home.folder().getChildFile("user");
    user.getChildFile("Bank").createDirectory();
    ASSERT_TRUE(user.getChildFile("Ver.1.0.1 A.tgmp").replaceWithText("the user's own"));
    ASSERT_TRUE(user.getChildFile("Bank/Ver.1.0.0 B.tgmp").replaceWithText("the user's own too"));

    auto run = copyOnce(factory, user, {});
    EXPECT_TRUE(run.values.v100Copied);
    EXPECT_TRUE(run.values.v101Copied);
    EXPECT_EQ(run.saves, 2);
    EXPECT_EQ(user.getChildFile("Ver.1.0.1 A.tgmp").loadFileAsString(), "the user's own");
    EXPECT_EQ(user.getChildFile("Bank/Ver.1.0.0 B.tgmp").loadFileAsString(), "the user's own too");
    EXPECT_EQ(user.getChildFile("Ver.1.0.0 A.tgmp").loadFileAsString(), "factory Ver.1.0.0");
}

#if !defined(_WIN32)
TEST(FactoryPresetCopy, NamesThatAreNotUtf8AreNotCopiedAndEveryOtherNameIsCopiedAsItIs)
{
    // A factory set holding a Latin-1 file name and a folder of one: the browser would not list them, so
    // they are not copied; the rest of the set is, and the set counts as copied. A name that begins with "~"
    // is an ordinary name of the folder, copied beside the others (not into a home folder).
    EditorTest::ScopedHome home;
    const auto factory = makeFactory(home.folder().getChildFile("factory"), {"Ver.1.0.0"});
    const auto user = home.folder().getChildFile("user");
    const std::string set = factory.getChildFile("Ver.1.0.0").getFullPathName().toStdString() + "/";
    struct RemoveRawEntries
    {
        std::string set;
        ~RemoveRawEntries()
        {
            ::unlink((set + "Caf\xe9.tgmp").c_str());
            ::unlink((set + "Bank \xe9/In.tgmp").c_str());
            ::rmdir((set + "Bank \xe9").c_str());
        }
    } removeRawEntries{set};
    ASSERT_TRUE(juce::File(juce::String(set) + "~Draft.tgmp").replaceWithText("draft"));
    const auto touch = [](const std::string& path) { return std::ofstream(path).good(); };
    ASSERT_TRUE(touch(set + "Caf\xe9.tgmp"));
    ASSERT_EQ(::mkdir((set + "Bank \xe9").c_str(), 0700), 0);
    ASSERT_TRUE(touch(set + "Bank \xe9/In.tgmp"));

    auto run = copyOnce(factory, user, {});
    EXPECT_TRUE(run.values.v100Copied);
    EXPECT_TRUE(user.getChildFile("Ver.1.0.0 A.tgmp").existsAsFile());
    EXPECT_TRUE(user.getChildFile("Bank/Ver.1.0.0 B.tgmp").existsAsFile());
    EXPECT_EQ(juce::File(user.getFullPathName() + "/~Draft.tgmp").loadFileAsString(), "draft");
    EXPECT_EQ(user.getNumberOfChildFiles(juce::File::findFilesAndDirectories), 3) << "A, Bank and ~Draft";
}

/** Every entry under a folder, as paths relative to it ("Bank/x.tgmp"), sorted; links are not followed. */
std::vector<std::string> treeOf(const juce::File& folder)
{
    std::vector<std::string> paths;
    std::error_code error;
    const std::filesystem::path root(folder.getFullPathName().toStdString());
    for (std::filesystem::recursive_directory_iterator it(root, error), end; !error && it != end;
         it.increment(error))
        paths.push_back(std::filesystem::relative(it->path(), root).string());
    std::sort(paths.begin(), paths.end());
    return paths;
}

TEST(FactoryPresetCopy, OnlyRegularFilesAreCopiedAndLinksLeadNeitherOutOfTheSetNorRoundInIt)
{
    // The copy runs in the editor's constructor on the message thread. A named pipe in the set would hold a
    // copy that opens it until some writer appears, a device is no preset (and can be endless), a link to the
    // set's own folder nests copies until paths grow too long, and a link out of the set brings in what the
    // installer never put there: none of these is copied, everything else is, and the set counts as copied.
    EditorTest::ScopedHome home;
    const auto factory = makeFactory(home.folder().getChildFile("factory"), {"Ver.1.0.0"});
    const auto set = factory.getChildFile("Ver.1.0.0");
    const auto user = home.folder().getChildFile("user");
    const auto outside = home.folder().getChildFile("outside");
    ASSERT_TRUE(outside.createDirectory());
    ASSERT_TRUE(outside.getChildFile("Private.tgmp").replaceWithText("not the installer's"));
    const auto pipe = set.getChildFile("Pipe.tgmp");
    ASSERT_EQ(::mkfifo(pipe.getFullPathName().toRawUTF8(), 0600), 0);
    const auto link = [](const juce::File& target, const juce::File& at)
    { return ::symlink(target.getFullPathName().toRawUTF8(), at.getFullPathName().toRawUTF8()) == 0; };
    ASSERT_TRUE(link(set, set.getChildFile("Self")));
    ASSERT_TRUE(link(set, set.getChildFile("Bank/Up")));
    ASSERT_TRUE(link(set.getChildFile("Bank"), set.getChildFile("Favourites"))); // inside the set: followed
    ASSERT_TRUE(link(outside, set.getChildFile("Outside")));
    ASSERT_TRUE(link(juce::File("/dev/null"), set.getChildFile("Device.tgmp")));
    ASSERT_TRUE(link(set.getChildFile("Ver.1.0.0 A.tgmp"), set.getChildFile("Alias.tgmp")));

    // A copy that hangs is let go after a minute, so that the failure is reported rather than the test
    // program hanging: a writer opens the pipe and closes it again, which ends the reader's wait, and the
    // pipe is removed so that no later way to it waits again.
    auto copy = std::async(std::launch::async, [&] { return copyOnce(factory, user, {}); });
    if (copy.wait_for(std::chrono::minutes(1)) != std::future_status::ready)
    {
        ADD_FAILURE() << "the copy still waits on the named pipe after a minute";
        const int writer = ::open(pipe.getFullPathName().toRawUTF8(), O_WRONLY | O_NONBLOCK);
        ::unlink(pipe.getFullPathName().toRawUTF8());
        if (writer >= 0)
            ::close(writer);
    }
    const auto run = copy.get();
    EXPECT_TRUE(run.values.v100Copied);
    EXPECT_EQ(run.saves, 1);
    const std::vector<std::string> expected = {
        "Alias.tgmp",      "Bank", "Bank/Ver.1.0.0 B.tgmp", "Favourites", "Favourites/Ver.1.0.0 B.tgmp",
        "Ver.1.0.0 A.tgmp"};
    EXPECT_EQ(treeOf(user), expected);
    EXPECT_EQ(user.getChildFile("Alias.tgmp").loadFileAsString(), "factory Ver.1.0.0");
    EXPECT_FALSE(user.getChildFile("Alias.tgmp").isSymbolicLink()) << "a copy, not the link";
}

/** Runs the copy of the factory set into the user folder in a child process that `prepare` has set up (so
    that what it takes away, a user's rights or the free descriptors, is the child's alone), and hands back
    its flags and whether it asked for them to be saved; nullopt when the child did not end normally. */
struct ChildCopy
{
    bool v100Copied = false;
    bool saved = false;
};

std::optional<ChildCopy> copyInChild(const juce::File& factory, const juce::File& user,
                                     const std::function<bool()>& prepare)
{
    const pid_t child = ::fork();
    if (child == 0)
    {
        if (!prepare())
            ::_exit(100);
        CopyRun run{};
        Settings::copyDefaultPresets(run.values, false, factory, user, [&run] { ++run.saves; });
        ::_exit((run.values.v100Copied ? 1 : 0) | (run.saves > 0 ? 2 : 0));
    }
    if (child < 0)
        return std::nullopt;
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR)
    {
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) > 3)
        return std::nullopt;
    return ChildCopy{(WEXITSTATUS(status) & 1) != 0, (WEXITSTATUS(status) & 2) != 0};
}

/** The user of no rights the child becomes: the rights on files are then the ones that count, also for a
    test program run as root (as in CI), which the permission bits would not stop. */
constexpr uid_t noRightsUser = 65534;

/** In the child: becomes the user of no rights when run as root. */
bool dropRights()
{
    return ::geteuid() != 0 ||
           (::setgroups(0, nullptr) == 0 && ::setgid(noRightsUser) == 0 && ::setuid(noRightsUser) == 0);
}

/** In the child: leaves it no free file descriptor (the soft limit brought down to what is open, the rest
    held), as when a host has used them all up. */
bool useUpDescriptors()
{
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0)
        return false;
    limit.rlim_cur = std::min<rlim_t>(limit.rlim_cur, 256);
    if (::setrlimit(RLIMIT_NOFILE, &limit) != 0)
        return false;
    while (::dup(STDERR_FILENO) >= 0)
    {
    }
    return errno == EMFILE;
}

struct UnreadableCase
{
    const char* what;
    const char* takenAway; // the entry of the set made unreadable to the user of no rights
    std::function<bool()> prepare;
    bool copies = false; // the control: the child can do all the copy needs
};

TEST(FactoryPresetCopy, APresetOrFolderThatCannotBeReadLeavesTheFlagClearAndALaterCopyCopiesAll)
{
    // A preset that cannot be opened, a folder that cannot be listed and no descriptor left at all are
    // failures, not entries to skip: the set must not count as copied with presets missing, and once the
    // cause is gone the next editor copies all of it. A user's file of the same name stays as it is.
    const UnreadableCase cases[] = {
        {"nothing taken away (the child can reach and write everything it needs)", nullptr, dropRights, true},
        {"a preset that cannot be opened", "Ver.1.0.0 A.tgmp", dropRights},
        {"a sub-folder that cannot be listed", "Bank", dropRights},
        {"the set's folder that cannot be listed", "", dropRights},
        {"no file descriptor left", nullptr, useUpDescriptors},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        EditorTest::ScopedHome home;
        const auto factory = makeFactory(home.folder().getChildFile("factory"), {"Ver.1.0.0"});
        const auto set = factory.getChildFile("Ver.1.0.0");
        ASSERT_TRUE(set.getChildFile("Ver.1.0.0 C.tgmp").replaceWithText("factory C"));
        const auto user = home.folder().getChildFile("user");
        ASSERT_TRUE(user.createDirectory());
        ASSERT_TRUE(user.getChildFile("Ver.1.0.0 C.tgmp").replaceWithText("the user's own"));
        // The user folder is the child's to write in, whoever the child is.
        ASSERT_EQ(::chown(user.getFullPathName().toRawUTF8(), noRightsUser, noRightsUser), 0);
        ASSERT_EQ(::chmod(user.getFullPathName().toRawUTF8(), 0777), 0);
        const auto unreadable = c.takenAway == nullptr ? juce::File()
                                : *c.takenAway == 0    ? set
                                                       : set.getChildFile(c.takenAway);
        if (unreadable != juce::File())
        {
            ASSERT_EQ(::chmod(unreadable.getFullPathName().toRawUTF8(), 0), 0);
        }

        const auto failed = copyInChild(factory, user, c.prepare);
        if (unreadable != juce::File())
        {
            const auto mode = c.takenAway[0] == 0 || juce::String(c.takenAway) == "Bank" ? 0755 : 0644;
            ASSERT_EQ(::chmod(unreadable.getFullPathName().toRawUTF8(), (mode_t)mode), 0);
        }
        ASSERT_TRUE(failed.has_value()) << "the child did not run its copy";
        EXPECT_EQ(failed->v100Copied, c.copies) << (c.copies ? "" : "a failed copy counted as done");
        EXPECT_EQ(failed->saved, c.copies);
        EXPECT_EQ(user.getChildFile("Ver.1.0.0 C.tgmp").loadFileAsString(), "the user's own");

        // The cause removed: the next editor copies the whole set, and keeps the user's file.
        if (!c.copies)
        {
            const auto later = copyOnce(factory, user, {});
            EXPECT_TRUE(later.values.v100Copied);
            EXPECT_EQ(later.saves, 1);
        }
        const std::vector<std::string> expected = {"Bank", "Bank/Ver.1.0.0 B.tgmp", "Ver.1.0.0 A.tgmp",
                                                   "Ver.1.0.0 C.tgmp"};
        EXPECT_EQ(treeOf(user), expected);
        EXPECT_EQ(user.getChildFile("Ver.1.0.0 A.tgmp").loadFileAsString(), "factory Ver.1.0.0");
        EXPECT_EQ(user.getChildFile("Ver.1.0.0 C.tgmp").loadFileAsString(), "the user's own");
    }
}

TEST(FactoryPresetCopy, ASetDeeperThanTheBrowserGoesIsCopiedAsFarAsItLists)
{
    EditorTest::ScopedHome home;
    const auto factory = makeFactory(home.folder().getChildFile("factory"), {"Ver.1.0.0"});
    const auto user = home.folder().getChildFile("user");
    juce::String deep = "Deep";
    for (int level = 1; level <= Orvane::List::maxPresetFolderDepth + 3; ++level, deep << "/d")
        ASSERT_TRUE(factory.getChildFile("Ver.1.0.0/" + deep).createDirectory());
    juce::String path = "Deep";
    for (int level = 1; level <= Orvane::List::maxPresetFolderDepth + 3; ++level, path << "/d")
        ASSERT_TRUE(factory.getChildFile("Ver.1.0.0/" + path + "/level" + juce::String(level) + ".tgmp")
                        .replaceWithText("p"));

    const auto run = copyOnce(factory, user, {});
    EXPECT_TRUE(run.values.v100Copied);
    int deepest = 0;
    for (const auto& file : user.findChildFiles(juce::File::findFiles, true, "level*.tgmp"))
        deepest = juce::jmax(deepest, file.getFileNameWithoutExtension().getTrailingIntValue());
    EXPECT_EQ(deepest, Orvane::List::maxPresetFolderDepth) << "the levels the preset list shows";
}
#endif

TEST(FactoryPresetCopy, AFailedCopyLeavesItsFlagClearForTheNextEditor)
{
    EditorTest::ScopedHome home;
    const auto factory = makeFactory(home.folder().getChildFile("factory"), {"Ver.1.0.0"});
    // The user folder's place is taken by a file: nothing can be copied.
    const auto user = home.folder().getChildFile("user");
    ASSERT_TRUE(user.replaceWithText("in the way"));

    auto run = copyOnce(factory, user, {});
    EXPECT_FALSE(run.values.v100Copied);
    EXPECT_EQ(run.saves, 0);
    EXPECT_EQ(user.loadFileAsString(), "in the way");

    user.deleteFile();
    EXPECT_TRUE(copyOnce(factory, user, run.values).values.v100Copied) << "the next editor tries again";
}
} // namespace
