#include "FanOutPresetTree.h"
#include "PanelsTestSupport.h"
#include "support/PumpMessagesUntil.h"
#include "support/SystemMessageBox.h"

#include "editor/PresetList.h"

#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "support/FolderLink.h"

#if !defined(_WIN32)
#include <sys/stat.h>
#include <unistd.h>
#else
namespace
{
/** The POSIX call's meaning with a directory junction, what a Windows user's preset tree holds (no
    privilege needed), so that the tests' bodies stay one text. */
int symlink(const char* target, const char* link)
{
    return TestSupport::makeFolderLink(juce::File(juce::String::fromUTF8(target)),
                                       juce::File(juce::String::fromUTF8(link)))
               ? 0
               : -1;
}
} // namespace
#endif

namespace
{
using PanelsSupport::presetFolder;
using PresetList = Orvane::List::Preset<TonvaleGlidraAudioProcessor, PanelsSupport::TestEditor>;

class PresetListTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        PanelsSupport::resetUserFiles();
        juce::LookAndFeel::setDefaultLookAndFeel(&recorder);
    }

    void TearDown() override
    {
        PanelsSupport::closeAllAlerts();
        juce::LookAndFeel::setDefaultLookAndFeel(nullptr);
    }

    /** A preset file holding the processor's channel with pedalPos at a given value. */
    void writePresetWithPedal(const juce::String& relativePath, float pedal, const juce::String& version = {})
    {
        TonvaleGlidraAudioProcessor source;
        source.setParameterNotifyingHost(1, pedal);
        PanelsSupport::writePreset(source, presetFolder().getChildFile(relativePath), version);
    }

    std::unique_ptr<PresetList> makeList()
    {
        auto list = std::make_unique<PresetList>(processor, editor);
        list->setBounds(0, 0, 397, 30);
        return list;
    }

    PresetPath& activePath()
    {
        return processor.programs[0].presetPath[processor.programs[0].channelIndex()];
    }

    TonvaleGlidraAudioProcessor processor;
    PanelsSupport::TestEditor editor;
    PanelsSupport::MessageBoxRecorder recorder;
};

/** One menu level as text: items "name#id", sub-menus "[name: ...]". */
juce::String describe(const juce::PopupMenu& menu)
{
    juce::StringArray parts;
    for (juce::PopupMenu::MenuItemIterator it(menu); it.next();)
    {
        const auto& item = it.getItem();
        if (item.subMenu != nullptr)
            parts.add("[" + item.text + ": " + describe(*item.subMenu) + "]");
        else
            parts.add(item.text + "#" + juce::String(item.itemID) + (item.isEnabled ? "" : "(disabled)"));
    }
    return parts.joinIntoString(" ");
}

TEST_F(PresetListTest, ListsTheFolderTreeDepthFirstInNaturalOrder)
{
    for (auto path : {"A/1.tgmp", "B/x/2.tgmp", "3.tgmp", "10.tgmp", "preset 2.tgmp", "Preset 10.tgmp"})
        writePresetWithPedal(path, 0.5f);
    // Hidden entries and other files are not listed.
    writePresetWithPedal(".hidden.tgmp", 0.5f);
    writePresetWithPedal(".Secret/4.tgmp", 0.5f);
    presetFolder().getChildFile("notes.txt").replaceWithText("not a preset");
    presetFolder().getChildFile("3.tgmp.bak").replaceWithText("not a preset");

    auto list = makeList();
    EXPECT_EQ(describe(*list->getComboBox().getRootMenu()),
              "[A: 1#1] [B: [x: 2#2]] 3#3 10#4 preset 2#5 Preset 10#6");
    juce::StringArray listed;
    for (const auto& f : list->presetFiles)
        listed.add(f.getRelativePathFrom(presetFolder()).replaceCharacter('\\', '/')); // Windows' separator
    EXPECT_EQ(listed.joinIntoString(","), "A/1.tgmp,B/x/2.tgmp,3.tgmp,10.tgmp,preset 2.tgmp,Preset 10.tgmp");
    // Item index i, presetFiles[i] and id i + 1 belong together.
    for (int i = 0; i < list->presetFiles.size(); ++i)
    {
        EXPECT_EQ(list->getComboBox().getItemId(i), i + 1);
        EXPECT_EQ(list->getComboBox().getItemText(i), list->presetFiles[i].getFileNameWithoutExtension());
    }
}

TEST_F(PresetListTest, LinksBackUpTheTreeAndDeepTreesEndTheScan)
{
    SKIP_WITHOUT_FOLDER_LINKS();
    writePresetWithPedal("A/1.tgmp", 0.5f);
    writePresetWithPedal("top.tgmp", 0.5f);
    const auto a = presetFolder().getChildFile("A");
    ASSERT_EQ(symlink(presetFolder().getFullPathName().toRawUTF8(),
                      a.getChildFile("up").getFullPathName().toRawUTF8()),
              0);
    ASSERT_EQ(symlink(a.getFullPathName().toRawUTF8(), a.getChildFile("self").getFullPathName().toRawUTF8()),
              0);
    // A link to a folder outside the tree is followed once.
    writePresetWithPedal("../Elsewhere/far.tgmp", 0.5f);
    ASSERT_EQ(symlink(presetFolder().getSiblingFile("Elsewhere").getFullPathName().toRawUTF8(),
                      presetFolder().getChildFile("Linked").getFullPathName().toRawUTF8()),
              0);

    auto list = makeList();
    EXPECT_EQ(describe(*list->getComboBox().getRootMenu()), "[A: 1#1] [Linked: far#2] top#3");

    // A chain deeper than the scan goes: the levels within reach are listed, the rest left out.
    juce::String deep = "Deep";
    for (int level = 1; level <= Orvane::List::maxPresetFolderDepth + 4; ++level)
    {
        writePresetWithPedal(deep + "/level" + juce::String(level) + ".tgmp", 0.5f);
        deep << "/d";
    }
    list->refreshPresetList();
    int deepest = 0;
    for (const auto& f : list->presetFiles)
        if (f.getFileName().startsWith("level"))
            deepest = juce::jmax(deepest, f.getFileNameWithoutExtension().getTrailingIntValue());
    EXPECT_EQ(deepest, Orvane::List::maxPresetFolderDepth);
}

TEST_F(PresetListTest, AFolderAndALinkToItBesideItAreBothListed)
{
    SKIP_WITHOUT_FOLDER_LINKS();
    writePresetWithPedal("Glidra/1.tgmp", 0.5f);
    const auto glidra = presetFolder().getChildFile("Glidra");
    ASSERT_EQ(symlink(glidra.getFullPathName().toRawUTF8(),
                      presetFolder().getChildFile("Favs").getFullPathName().toRawUTF8()),
              0);
    // A loop inside the shared folder still ends: the link back to it is left out on every way in.
    ASSERT_EQ(symlink(glidra.getFullPathName().toRawUTF8(),
                      glidra.getChildFile("again").getFullPathName().toRawUTF8()),
              0);

    auto list = makeList();
    EXPECT_EQ(describe(*list->getComboBox().getRootMenu()), "[Favs: 1#1] [Glidra: 1#2]");
    ASSERT_EQ(list->presetFiles.size(), 2);
    EXPECT_EQ(list->presetFiles[0], presetFolder().getChildFile("Favs/1.tgmp"));
    EXPECT_EQ(list->presetFiles[1], glidra.getChildFile("1.tgmp"));

    // Each way is its own entry: the one chosen is the one shown.
    list->loadPresetAtIndex(1);
    list->refreshPresetList();
    EXPECT_EQ(list->getComboBox().getSelectedItemIndex(), 1);
}

/** The item that marks where a cut list stops: a section header with the cut text, disabled, with no id. */
bool isCutItem(const juce::PopupMenu::Item& item)
{
    return item.isSectionHeader && !item.isEnabled && item.itemID == 0 &&
           item.text == Orvane::List::presetListCutText;
}

/** Walks a menu tree depth first: counts its sub-menus and cut items, and collects its items' ids in order.
 */
void walkMenu(const juce::PopupMenu& menu, int& subMenus, juce::Array<int>& ids, int& cutItems)
{
    for (juce::PopupMenu::MenuItemIterator it(menu); it.next();)
    {
        if (const auto* sub = it.getItem().subMenu.get())
        {
            ++subMenus;
            walkMenu(*sub, subMenus, ids, cutItems);
        }
        else if (isCutItem(it.getItem()))
            ++cutItems;
        else
            ids.add(it.getItem().itemID);
    }
}

TEST_F(PresetListTest, AFanOutOfLinksIsListedUpToTheScanLimits)
{
    SKIP_WITHOUT_FOLDER_LINKS();
    namespace List = Orvane::List;
    struct Case
    {
        const char* what;
        int presetsPerLevel;
        bool folderLimitReached; // else the entry limit is
    };
    // Eleven levels of three links each: 3^11 ways to the last folder. With one preset at the bottom the
    // folders run out first; with more presets in every folder than the limits' ratio, the entries do.
    static_assert(12 * List::maxPresetFoldersEntered > List::maxPresetEntriesListed);
    const Case cases[] = {{"one preset at the bottom", 0, true},
                          {"twelve presets at every level", 12, false}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        PanelsSupport::resetUserFiles();
        ASSERT_TRUE(FanOutPresetTree::make(presetFolder(), 11, c.presetsPerLevel));

        auto list = makeList();
        const auto& files = list->presetFiles;
        int subMenus = 0, cutItems = 0;
        juce::Array<int> ids;
        walkMenu(*list->getComboBox().getRootMenu(), subMenus, ids, cutItems);
        ASSERT_LE(subMenus, List::maxPresetFoldersEntered);
        ASSERT_LE(files.size(), List::maxPresetEntriesListed);
        if (c.folderLimitReached)
            EXPECT_GT(subMenus, List::maxPresetFoldersEntered / 2) << "the scan used what it was allowed";
        else
            EXPECT_EQ(files.size(), List::maxPresetEntriesListed) << "the scan used what it was allowed";
        // The list stops at one place, which every level on the way down to it marks: one cut item a level
        // at most (the preset folder and the eleven levels below it).
        EXPECT_GE(cutItems, 1);
        EXPECT_LE(cutItems, 12);

        // Every entry is a way of its own to a file of the tree, and the ids still follow the list.
        std::set<juce::String> paths;
        int deep = 0;
        for (int i = 0; i < files.size(); ++i)
        {
            paths.insert(files[i].getFullPathName());
            deep += files[i].getFileName() == "Deep.tgmp" ? 1 : 0;
            ASSERT_TRUE(files[i].existsAsFile()) << files[i].getFullPathName();
            ASSERT_EQ(ids[i], i + 1);
        }
        EXPECT_EQ(ids.size(), files.size());
        EXPECT_EQ((int)paths.size(), files.size());
        if (c.folderLimitReached)
        {
            // The deep preset under some of its names (each level's siblings were claimed on the way down).
            EXPECT_GT(deep, 0);
            EXPECT_LT(deep, List::maxPresetFoldersEntered);
        }
        // The preset folder's own preset is listed although the first link used up the limit; its folder
        // after the links is past the place where the list stops.
        EXPECT_TRUE(files.contains(presetFolder().getChildFile("Top.tgmp")));
        EXPECT_FALSE(files.contains(presetFolder().getChildFile("Zed/z.tgmp")));
    }
}

TEST_F(PresetListTest, EveryEntryReadCountsAgainstOneBudgetPerScan)
{
    SKIP_WITHOUT_FOLDER_LINKS();
    namespace List = Orvane::List;
    // K links to one folder of M entries, one of them a preset: within every other limit (K folders, K
    // presets), but K x M entries to read. The scan reads the preset folder's own entries first, then the
    // linked folder again for each link until its budget is spent. The link whose folder it could not read
    // to its end is not listed (what it read of it is no prefix of it): the list stops there, where the cut
    // item stands, the links after it are left out, the preset folder's own preset is listed, and a second
    // scan lists the same.
    constexpr int links = 600, entries = 400;
    static_assert(links * entries > 2 * List::maxPresetFolderEntriesRead);
    static_assert(links < List::maxPresetFoldersEntered && links < List::maxPresetEntriesListed);
    const auto target = presetFolder().getSiblingFile("Target");
    ASSERT_TRUE(target.createDirectory());
    for (int i = 1; i < entries; ++i)
        ASSERT_TRUE(
            std::ofstream((target.getFullPathName() + "/Note " + juce::String(i) + ".txt").toStdString())
            << "not a preset");
    writePresetWithPedal("../Target/p.tgmp", 0.5f);
    writePresetWithPedal("Top.tgmp", 0.5f);
    for (int i = 0; i < links; ++i)
        ASSERT_TRUE(target.createSymbolicLink(presetFolder().getChildFile("Link " + juce::String(i)), false));

    auto list = makeList();
    const auto first = describe(*list->getComboBox().getRootMenu());
    const int reached = list->presetFiles.size() - 1;
    // Each link reached read the linked folder (its M entries, and "." and ".." where the system lists them).
    EXPECT_GT(reached, 0);
    EXPECT_LE(reached, List::maxPresetFolderEntriesRead / entries);
    EXPECT_TRUE(first.endsWith("[Link " + juce::String(reached - 1) + ": p#" + juce::String(reached) +
                               "] List Stops Here#0(disabled) Top#" + juce::String(reached + 1)))
        << first;
    EXPECT_TRUE(first.startsWith("[Link 0: p#1] [Link 1: p#2]")) << first;
    list->refreshPresetList();
    EXPECT_EQ(describe(*list->getComboBox().getRootMenu()), first);
}

#if !defined(_WIN32)
/** Empty files at the paths (relative to the preset folder), written fast: the scan never opens them. */
bool touchAll(const juce::StringArray& relativePaths)
{
    for (const auto& path : relativePaths)
        if (!std::ofstream((presetFolder().getFullPathName() + "/" + path).toStdString()))
            return false;
    return true;
}

/** One menu level: its sub-menus' names, its items' names, and where its cut item stands ("" when none:
    "folders" after its sub-menus, before its items, "items" after its items). */
struct Level
{
    juce::StringArray folders, items;
    juce::String cutAfter;
};

Level levelOf(const juce::PopupMenu& menu)
{
    Level level;
    for (juce::PopupMenu::MenuItemIterator it(menu); it.next();)
    {
        const auto& item = it.getItem();
        if (isCutItem(item))
        {
            EXPECT_TRUE(level.cutAfter.isEmpty()) << "one cut item a level";
            level.cutAfter = level.items.isEmpty() ? "folders" : "items";
        }
        else if (item.subMenu != nullptr)
        {
            EXPECT_TRUE(level.items.isEmpty() && level.cutAfter.isEmpty()) << "folders come first";
            level.folders.add(item.text);
        }
        else
            level.items.add(item.text);
    }
    return level;
}

juce::StringArray numbered(const juce::String& prefix, int count, int digits)
{
    juce::StringArray names;
    for (int i = 0; i < count; ++i)
        names.add(prefix + juce::String(i).paddedLeft('0', digits));
    return names;
}

/** The first names, as one text (so that a failure shows them). */
juce::String firstOf(const juce::StringArray& names, int count)
{
    juce::StringArray first;
    for (int i = 0; i < juce::jmin(count, names.size()); ++i)
        first.add(names[i]);
    return first.joinIntoString(", ");
}

TEST_F(PresetListTest, AListCutByTheScanLimitsShowsTheFirstPresetsOfEachFolderAndWhereItStops)
{
    namespace List = Orvane::List;
    {
        SCOPED_TRACE("one folder of 25,000 presets");
        const auto names = numbered("Preset ", 25000, 5);
        static_assert(25000 > List::maxPresetEntriesListed && 25002 < List::maxPresetFolderEntriesRead);
        juce::StringArray paths;
        for (const auto& name : names)
            paths.add(name + ".tgmp");
        ASSERT_TRUE(presetFolder().createDirectory());
        ASSERT_TRUE(touchAll(paths));

        auto list = makeList();
        const auto root = levelOf(*list->getComboBox().getRootMenu());
        EXPECT_EQ(root.items.joinIntoString(", "), firstOf(names, List::maxPresetEntriesListed));
        EXPECT_EQ(root.cutAfter, "items");
        ASSERT_EQ(list->presetFiles.size(), List::maxPresetEntriesListed);
        EXPECT_EQ(list->presetFiles.getLast().getFileName(), "Preset 09999.tgmp");
        // The cut item is no entry of the list: the last preset is the last entry, Next stops there.
        auto& box = list->getComboBox();
        EXPECT_EQ(box.getNumItems(), List::maxPresetEntriesListed);
        EXPECT_EQ(box.getItemId(List::maxPresetEntriesListed - 1), List::maxPresetEntriesListed);
        EXPECT_EQ(box.getItemText(List::maxPresetEntriesListed - 1), "Preset 09999");
    }
    {
        SCOPED_TRACE("200 folders of 60 presets, each with a companion file");
        PanelsSupport::resetUserFiles();
        // Copies from macOS leave a hidden "._" companion beside every file: read, never listed.
        const auto folders = numbered("Bank ", 200, 3);
        const auto names = numbered("Sound ", 60, 2);
        juce::StringArray paths;
        for (const auto& folder : folders)
        {
            ASSERT_TRUE(presetFolder().getChildFile(folder).createDirectory());
            for (const auto& name : names)
            {
                paths.add(folder + "/" + name + ".tgmp");
                paths.add(folder + "/._" + name + ".tgmp");
            }
        }
        ASSERT_TRUE(touchAll(paths));
        static_assert(200 * 60 > List::maxPresetEntriesListed);
        static_assert(200 * 122 + 202 < List::maxPresetFolderEntriesRead);

        auto list = makeList();
        const auto* rootMenu = list->getComboBox().getRootMenu();
        const auto root = levelOf(*rootMenu);
        // The listing limit ends the list in the middle of a folder: the folders before it whole, that one
        // with its first presets, none after it; the folder where it stopped and the preset folder show it.
        const int wholeFolders = List::maxPresetEntriesListed / 60;
        EXPECT_EQ(root.folders.joinIntoString(", "), firstOf(folders, wholeFolders + 1));
        EXPECT_EQ(root.cutAfter, "folders");
        EXPECT_TRUE(root.items.isEmpty());
        int index = 0;
        for (juce::PopupMenu::MenuItemIterator it(*rootMenu); it.next();)
        {
            if (it.getItem().subMenu == nullptr)
                continue;
            SCOPED_TRACE(it.getItem().text);
            const auto level = levelOf(*it.getItem().subMenu);
            const bool last = index++ == wholeFolders;
            EXPECT_EQ(level.items.joinIntoString(", "),
                      firstOf(names, last ? List::maxPresetEntriesListed % 60 : 60));
            EXPECT_EQ(level.cutAfter, last ? "items" : "");
        }
        EXPECT_EQ(list->presetFiles.size(), List::maxPresetEntriesListed);
        // Prev and Next step through exactly what is listed, in order.
        for (int i = 1; i < list->presetFiles.size(); ++i)
            ASSERT_LT(list->presetFiles[i - 1].getFullPathName().compareNatural(
                          list->presetFiles[i].getFullPathName(), false),
                      0);
    }
}
#endif

TEST_F(PresetListTest, ChoosingAnEntryLoadsItIntoTheActiveChannel)
{
    writePresetWithPedal("Lead.tgmp", 0.25f);
    writePresetWithPedal("Pad.tgmp", 0.75f);
    processor.programs[0].activeChannel = 1;
    auto list = makeList();
    processor.programValuesChangedFlag = false;

    list->getComboBox().setSelectedId(2, juce::sendNotificationSync);
    EXPECT_FLOAT_EQ(processor.pedalPos->get(), 0.75f);
    EXPECT_FLOAT_EQ(processor.programs[0].values[1][1], 0.75f);
    EXPECT_EQ(processor.programs[0].presetPath[1], presetFolder().getChildFile("Pad.tgmp").getFullPathName());
    EXPECT_EQ(processor.programs[0].presetPath[0], TonvaleGlidraAudioProcessor::defaultPresetPath);
    EXPECT_TRUE(processor.programValuesChangedFlag.load());
    EXPECT_TRUE(processor.parameterChangedFlag.load());
    EXPECT_TRUE(recorder.shown.isEmpty());
}

TEST_F(PresetListTest, PresetsThatCannotBeReadChangeNothingButThePath)
{
    writePresetWithPedal("Good.tgmp", 0.25f);
    presetFolder().getChildFile("Junk.tgmp").replaceWithText("<notAPreset/>");
    presetFolder().getChildFile("Broken.tgmp").replaceWithText("<orvanePatch version=");
    auto list = makeList();
    ASSERT_EQ(list->presetFiles.size(), 3);
    const float before = processor.pedalPos->get();

    for (const auto* name : {"Broken", "Junk"})
    {
        SCOPED_TRACE(name);
        const int index =
            list->presetFiles.indexOf(presetFolder().getChildFile(juce::String(name) + ".tgmp"));
        list->loadPresetAtIndex(index);
        EXPECT_FLOAT_EQ(processor.pedalPos->get(), before);
        EXPECT_EQ(activePath(), list->presetFiles[index].getFullPathName());
    }

    // A listed file that vanished loads nothing and keeps the path.
    presetFolder().getChildFile("Good.tgmp").deleteFile();
    const juce::String path = activePath();
    list->loadPresetAtIndex(list->presetFiles.indexOf(presetFolder().getChildFile("Good.tgmp")));
    list->loadPresetAtIndex(99);
    EXPECT_EQ(activePath(), path);
    EXPECT_FLOAT_EQ(processor.pedalPos->get(), before);
    EXPECT_TRUE(recorder.shown.isEmpty());
}

TEST_F(PresetListTest, APresetFromANewerVersionLoadsAndWarnsWithItsFileName)
{
    SKIP_WITHOUT_DISPLAY();
    writePresetWithPedal("Future Lead.tgmp", 0.6f, "9.0");
    auto list = makeList();
#if defined(_WIN32)
    // The system's own box: found by its title and answered in process once it shows.
    TestSupport::SystemBoxes::BoxWatcher warning("Future Lead.tgmp", "OK",
                                                 TestSupport::SystemBoxes::clickInProcess());
    list->loadPresetAtIndex(0);
    EXPECT_FLOAT_EQ(processor.pedalPos->get(), 0.6f) << "loaded before the warning shows";
    ASSERT_TRUE(TestSupport::pumpMessagesUntil([&] { return warning.closed.load(); })) << "no warning shown";
    EXPECT_TRUE(warning.problem.isEmpty()) << warning.problem;
    EXPECT_TRUE(warning.texts.contains("was made using a newer version of Tonvale Glidra")) << warning.texts;
    EXPECT_FLOAT_EQ(processor.pedalPos->get(), 0.6f);
#else
    list->loadPresetAtIndex(0);
    TestSupport::pumpMessagesUntil([&] { return !recorder.shown.isEmpty(); }); // the warning shows later
    TestSupport::deliverPostedMessages();
    EXPECT_FLOAT_EQ(processor.pedalPos->get(), 0.6f);
    ASSERT_EQ(recorder.shown.size(), 1);
    EXPECT_EQ(recorder.shown[0].title, "Future Lead.tgmp");
    EXPECT_TRUE(recorder.shown[0].message.startsWith("was made using a newer version of Tonvale Glidra"));
    EXPECT_TRUE(PanelsSupport::answerAlert("OK"));
#endif
}

TEST_F(PresetListTest, PreviousAndNextEnableByPosition)
{
    struct Case
    {
        int numPresets, selected;
        bool prev, next;
    };
    // With no presets (a missing folder) nothing is selected: Prev stays enabled, Next is disabled.
    const Case cases[] = {{3, 0, false, true},  {3, 1, true, true},   {3, 2, true, false},
                          {1, 0, false, false}, {0, -1, true, false}, {3, -1, true, true}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(juce::String(c.numPresets) + " presets, selected " + juce::String(c.selected));
        PanelsSupport::resetUserFiles();
        for (int i = 0; i < c.numPresets; ++i)
            writePresetWithPedal("P" + juce::String(i) + ".tgmp", 0.1f * (float)i);
        activePath() = c.selected < 0 ? "Missing.tgmp" : "P" + juce::String(c.selected) + ".tgmp";
        auto list = makeList();
        EXPECT_EQ(list->getComboBox().getSelectedItemIndex(), c.selected);
        EXPECT_EQ(list->navButtons[0]->isEnabled(), c.prev);
        EXPECT_EQ(list->navButtons[1]->isEnabled(), c.next);
    }
}

TEST_F(PresetListTest, PreviousAndNextStepThroughTheList)
{
    for (int i = 0; i < 3; ++i)
        writePresetWithPedal("P" + juce::String(i) + ".tgmp", 0.2f * (float)(i + 1));
    activePath() = "Not Listed.tgmp";
    auto list = makeList();
    const auto click = [](juce::Button& button)
    {
        button.triggerClick();
        ASSERT_TRUE(TestSupport::deliverPostedMessages()); // a triggered click arrives as a message
    };
    const auto prev = [&] { click(*list->navButtons[0]); };
    const auto next = [&] { click(*list->navButtons[1]); };

    // From an unlisted path Previous clears the selection and loads nothing; Next selects the first entry.
    prev();
    EXPECT_EQ(activePath(), "Not Listed.tgmp");
    next();
    EXPECT_EQ(activePath(), presetFolder().getChildFile("P0.tgmp").getFullPathName());
    EXPECT_FLOAT_EQ(processor.pedalPos->get(), 0.2f);
    EXPECT_FALSE(list->navButtons[0]->isEnabled());
    next();
    next();
    EXPECT_EQ(activePath(), presetFolder().getChildFile("P2.tgmp").getFullPathName());
    EXPECT_FALSE(list->navButtons[1]->isEnabled());
    prev();
    EXPECT_EQ(activePath(), presetFolder().getChildFile("P1.tgmp").getFullPathName());
    EXPECT_FLOAT_EQ(processor.pedalPos->get(), 0.4f);
    EXPECT_EQ(list->getComboBox().getText(), "P1");
}

TEST_F(PresetListTest, StoredPathsResolveAgainstThePresetFolderWithEitherSeparator)
{
    writePresetWithPedal("Glidra/01. Up 1 Oct.tgmp", 0.5f);
    writePresetWithPedal("Init.tgmp", 0.5f);
    auto list = makeList();
    struct Case
    {
        juce::String stored, shown;
    };
    const Case cases[] = {
        {TonvaleGlidraAudioProcessor::defaultPresetPath, "01. Up 1 Oct"},
        {"Glidra/01. Up 1 Oct.tgmp", "01. Up 1 Oct"},
        {presetFolder().getChildFile("Glidra/01. Up 1 Oct.tgmp").getFullPathName(), "01. Up 1 Oct"},
        {"Gone.tgmp", "Init"}, // an unlisted path shows the initial preset
        {"", "Init"}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.stored);
        list->showPresetName(c.stored);
        EXPECT_EQ(list->getComboBox().getText(), c.shown);
    }
    presetFolder().getChildFile("Init.tgmp").deleteFile();
    list->refreshPresetList();
    list->showPresetName("Gone.tgmp");
    EXPECT_EQ(list->getComboBox().getText(), "");
}

TEST_F(PresetListTest, ModifiedMarkAppearsAndClearsWithoutRereadingTheFile)
{
    writePresetWithPedal("Lead.tgmp", 0.25f);
    auto list = makeList();
    list->loadPresetAtIndex(0);
    list->markPresetModified();
    EXPECT_EQ(list->getComboBox().getText(), "Lead");
    const int readsAfterLoad = list->getPresetFileCache().getNumReads();

    // A pedal sweep: the mark follows every change, the file is read once.
    for (float pedal : {0.3f, 0.5f, 0.25001f, 0.9f})
    {
        processor.setParameterNotifyingHost(1, pedal);
        list->markPresetModified();
        EXPECT_EQ(list->getComboBox().getText(), "Lead*") << pedal;
        EXPECT_EQ(list->getComboBox().getItemText(0), "Lead*");
    }
    processor.setParameterNotifyingHost(1, 0.25f);
    list->markPresetModified();
    EXPECT_EQ(list->getComboBox().getText(), "Lead");
    EXPECT_EQ(list->getComboBox().getItemText(0), "Lead");
    EXPECT_EQ(list->getPresetFileCache().getNumReads(), readsAfterLoad);

    // The file changed on disk (another value, a later time): it is read again.
    writePresetWithPedal("Lead.tgmp", 0.8f);
    presetFolder()
        .getChildFile("Lead.tgmp")
        .setLastModificationTime(juce::Time::getCurrentTime() + juce::RelativeTime::seconds(5));
    list->markPresetModified();
    EXPECT_EQ(list->getComboBox().getText(), "Lead*");
    EXPECT_EQ(list->getPresetFileCache().getNumReads(), readsAfterLoad + 1);
}

TEST_F(PresetListTest, APresetFilesNamesBeyondThePresetLayoutStayOutOfTheBrowsersTree)
{
    // Names the product never writes would stay in the process-wide name pool for every file the browser
    // reads: it reads with the preset layout's names, as the processor loads the file, and compares as
    // before.
    writePresetWithPedal("Crafted.tgmp", 0.25f);
    const auto file = presetFolder().getChildFile("Crafted.tgmp");
    const auto text = file.loadFileAsString();
    const auto crafted = text.replace("<Value ", "<CraftedElementName craftedAttributeName=\"1\"/><Value ");
    ASSERT_NE(crafted, text);
    ASSERT_TRUE(file.replaceWithText(crafted));

    auto list = makeList();
    list->loadPresetAtIndex(0);
    list->markPresetModified();
    EXPECT_EQ(list->getComboBox().getText(), "Crafted");
    const auto* tree = list->getPresetFileCache().getCachedTree();
    ASSERT_NE(tree, nullptr);
    const auto written = tree->toString();
    EXPECT_FALSE(written.contains("CraftedElementName")) << written;
    EXPECT_FALSE(written.contains("craftedAttributeName")) << written;

    processor.setParameterNotifyingHost(1, 0.5f);
    list->markPresetModified();
    EXPECT_EQ(list->getComboBox().getText(), "Crafted*");
}

#if !defined(_WIN32)
TEST_F(PresetListTest, NamesThatAreNotUtf8AreLeftOutAndTheRestListsAndReadsBack)
{
    // Linux file names are bytes: a preset saved in Latin-1 (from an archive or a share made on Windows), a
    // name cut in the middle of a character, an overlong form, a stray continuation byte; files and folders,
    // short and as long as a name may be. Such a name cannot be held as text, shown or stored in a state
    // whole, so the entry is left out (a folder with its content); everything else is listed, and a listed
    // preset chosen and stored in the state is found again after the state is read back.
    const std::string folder = presetFolder().getFullPathName().toStdString() + "/";
    ASSERT_TRUE(presetFolder().createDirectory());
    const auto writeRaw = [](const std::string& path)
    {
        std::ofstream file(path, std::ios::binary);
        file << "<orvanePatch/>";
        return file.good();
    };
    const std::string longName = "\xe0" + std::string(249, 'x') + ".tgmp"; // 255 bytes, the most a name holds
    const std::vector<std::string> files = {
        "Caf\xe9.tgmp",  "D\xe9j\xe0 vu - lead.tgmp", longName, "Lead \xe2\x82.tgmp", "Lead \xc0\xaf.tgmp",
        "\x80 Pad.tgmp", "Good/\xe9t\xe9.tgmp"};
    const std::vector<std::string> folders = {"Bank \xe9", "\xf0" + std::string(254, 'y')};
    // The framework's own recursive delete, which clears the user folders between tests, lists them the way
    // this test is about: these entries go first, by their bytes.
    struct RemoveRawEntries
    {
        const std::string& folder;
        const std::vector<std::string>& files;
        const std::vector<std::string>& folders;
        ~RemoveRawEntries()
        {
            for (const auto& name : files)
                ::unlink((folder + name).c_str());
            for (const auto& name : folders)
            {
                ::unlink((folder + name + "/Inside.tgmp").c_str());
                ::rmdir((folder + name).c_str());
            }
        }
    } removeRawEntries{folder, files, folders};
    writePresetWithPedal("Good/In.tgmp", 0.5f);
    for (const auto& name : files)
        ASSERT_TRUE(writeRaw(folder + name)) << name;
    for (const auto& name : folders)
    {
        ASSERT_EQ(::mkdir((folder + name).c_str(), 0700), 0) << name;
        ASSERT_TRUE(writeRaw(folder + name + "/Inside.tgmp"));
    }
    writePresetWithPedal("Lead.tgmp", 0.25f);
    writePresetWithPedal(juce::CharPointer_UTF8("Caf\xc3\xa9.tgmp"), 0.75f);

    auto list = makeList();
    EXPECT_EQ(describe(*list->getComboBox().getRootMenu()),
              juce::String(juce::CharPointer_UTF8("[Good: In#1] Caf\xc3\xa9#2 Lead#3")));
    ASSERT_EQ(list->presetFiles.size(), 3);

    // The UTF-8 "Café" chosen on channel B of program 0, the state written and read by a new instance.
    processor.programs[0].activeChannel = 1;
    list->getComboBox().setSelectedId(2, juce::sendNotificationSync);
    EXPECT_FLOAT_EQ(processor.pedalPos->get(), 0.75f);
    const auto chosen =
        presetFolder().getChildFile(juce::CharPointer_UTF8("Caf\xc3\xa9.tgmp")).getFullPathName();
    ASSERT_EQ(activePath(), chosen);
    juce::MemoryBlock state;
    processor.getStateInformation(state);

    TonvaleGlidraAudioProcessor reopened;
    reopened.setStateInformation(state.getData(), (int)state.getSize());
    EXPECT_EQ(reopened.programs[0].presetPath[1], chosen);
    juce::MemoryBlock again;
    reopened.getStateInformation(again);
    EXPECT_EQ(again, state) << "the state reads back whole";
    PresetList reopenedList(reopened, editor);
    EXPECT_EQ(reopenedList.getComboBox().getSelectedId(), 2);
    EXPECT_EQ(reopenedList.getComboBox().getText(), juce::String(juce::CharPointer_UTF8("Caf\xc3\xa9")));
}
#endif

TEST_F(PresetListTest, AMissingFolderGivesAnEmptyList)
{
    ASSERT_FALSE(presetFolder().exists());
    auto list = makeList();
    EXPECT_EQ(list->getComboBox().getNumItems(), 0);
    EXPECT_EQ(list->getComboBox().getSelectedItemIndex(), -1);
    EXPECT_EQ(list->getComboBox().getText(), "");
    list->markPresetModified();
    list->loadPresetAtIndex(0);
    EXPECT_EQ(activePath(), TonvaleGlidraAudioProcessor::defaultPresetPath);
}

TEST_F(PresetListTest, LayoutPutsTheArrowsOverTheRightEnd)
{
    auto list = makeList();
    EXPECT_EQ(list->getComboBox().getBounds(), juce::Rectangle<int>(0, 3, 397, 24));
    EXPECT_EQ(list->navButtons[0]->getBounds(), juce::Rectangle<int>(367, 3, 12, 24));
    EXPECT_EQ(list->navButtons[1]->getBounds(), juce::Rectangle<int>(379, 3, 12, 24));
    list->setBounds(0, 0, 4, 30); // narrower than the arrows: nothing gets a negative size
    EXPECT_GE(list->navButtons[1]->getWidth(), 0);
}
} // namespace
