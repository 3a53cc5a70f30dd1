#pragma once

/** The preset browser of the top bar: a combo box whose list mirrors the user preset folder (one sub-menu
    per sub-folder), previous/next buttons over its right end, and the current preset's name with a trailing
    "*" while the active channel differs from its file.

    Choosing an entry loads that file into the current program's active channel and stores its full path
    there. The folder is scanned again every time the list is opened, after each save and at construction.
    Stored paths, relative ones with either separator included, go through the processor's path resolution.
    Message thread only.
*/

#include "editor/PresetScanLimits.h"
#include "xml/XmlInput.h"
#include "widgets/MenuOpener.h"
#include "widgets/MessageBoxes.h"
#include "widgets/SvgButtons.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace Orvane::List
{
/** The text of the item that marks where a list cut by the scan's limits stops; it cannot be chosen. */
inline constexpr const char* presetListCutText = "List Stops Here";

/** Fills one menu level from a folder, depth first: its sub-folders (sorted) as enabled sub-menus when
    recurse is set, then its files matching the pattern (sorted), each an item with the next id from
    counter and appended to files. Hidden entries are skipped. A sub-folder whose real path is already on
    the way down to it (a link back up the tree) and anything deeper than maxPresetFolderDepth are left out;
    a folder and links to it beside it are each listed as a sub-menu of their own. An entry whose name is
    not UTF-8 is left out (with its content, for a folder): no path to it could be held or stored whole.
    Past maxPresetFoldersEntered, maxPresetEntriesListed or maxPresetFolderEntriesRead the list stops at
    the first place where something has to be left out, and every folder on the way down to that place
    shows where its own list stops with one section header, presetListCutText, which is no item of the list
    (it has no id, and the indexes of the items around it are unchanged). Every folder shows the first of
    its sub-folders and of its presets in the list's order; a folder that could not be read to its end
    within the budget is not shown, the cut item standing in its place. Each folder's own sub-folders and
    presets are claimed before the scan goes deeper, so the presets of the upper levels are kept. Returns a
    copy of the menu. */
juce::PopupMenu scanPresetFolderTree(juce::PopupMenu& menu, const juce::File& folder, int& counter,
                                     const juce::String& pattern, juce::Array<juce::File>& files,
                                     bool recurse);

/** A preset file's tree, re-read only when the file's path, modification time or size changes. */
class PresetFileCache
{
public:
    /** Files are read with `names`, the names of the preset layout, as the processor loads a preset: names a
        file brings beyond them never enter the process-wide name pool, whatever files the browser is shown.
        Null reads every name. */
    explicit PresetFileCache(const XmlInput::Vocabulary* names = nullptr) noexcept : vocabulary(names) {}

    /** The parsed file, or nullptr when it cannot be read or is not XML we can take. */
    const juce::XmlElement* get(const juce::File& file);
    void clear();
    /** How often a file was actually read, and the tree last read (for checking the cache). */
    int getNumReads() const noexcept { return numReads; }
    const juce::XmlElement* getCachedTree() const noexcept { return xml.get(); }

private:
    const XmlInput::Vocabulary* vocabulary;
    juce::File cachedFile;
    juce::Time cachedTime;
    juce::int64 cachedSize = -1;
    std::unique_ptr<juce::XmlElement> xml;
    int numReads = 0;
};

template <typename ProcessorType, typename EditorType> class Preset : public juce::Component
{
public:
    /** The list box: opening it rescans the folder first. */
    class ComboBox : public juce::ComboBox
    {
    public:
        explicit ComboBox(Preset& o) : owner(o) {}

        void mouseDown(const juce::MouseEvent& e) override
        {
            owner.refreshPresetList();
            juce::ComboBox::mouseDown(e);
        }

        /** The list is marked as this box's menu: the editor ends it when its window is resized. */
        void showPopup() override
        {
            Orvane::openMenuFor(*this, [this] { juce::ComboBox::showPopup(); });
        }

    private:
        Preset& owner;
    };

    Preset(ProcessorType& p, EditorType& e) : processor(&p), editor(&e)
    {
        comboBox_ = std::make_unique<ComboBox>(*this);
        comboBox_->setJustificationType(juce::Justification::centred);
        comboBox_->setBufferedToImage(true);
        addAndMakeVisible(*comboBox_);

        auto* prev = navButtons.add(new Orvane::Button::Prev());
        addAndMakeVisible(*prev);
        prev->onClick = [this] { stepBy(-1); };

        auto* next = navButtons.add(new Orvane::Button::Next());
        addAndMakeVisible(*next);
        next->onClick = [this] { stepBy(1); };

        comboBox_->onChange = [this]
        {
            loadPresetAtIndex(comboBox_->getSelectedItemIndex());
            updatePresetNavButtons(comboBox_->getSelectedItemIndex());
        };

        refreshPresetList();
    }

    ~Preset() override
    {
        comboBox_.reset();
        navButtons.clear();
    }

    void resized() override
    {
        const auto b = getLocalBounds();
        const int x = b.getX(), y = b.getY(), w = b.getWidth(), h = b.getHeight();
        comboBox_->setBounds(x, y + 3, juce::jmax(w, 0), juce::jmax(h - 6, 0));

        // The arrows sit over the right end of the box, 12 units each.
        const int inner = w - juce::jmin(w, 6);
        const int span = juce::jmin(inner, 24);
        const int prevWidth = juce::jmin(span, 12);
        navButtons[0]->setBounds(x + inner - span, y + 3, prevWidth, h - 6);
        navButtons[1]->setBounds(x + inner - span + prevWidth, y + 3,
                                 juce::jmax(0, juce::jmin(span - 12, 12)), h - 6);
    }

    /** The user preset folder. */
    static juce::File presetFolder() { return ProcessorType::getUserPresetFolder(); }
    /** "Init." plus the preset extension, directly in the preset folder: shown when the path is not listed.
     */
    juce::File initPresetFile() const
    {
        return presetFolder().getChildFile("Init." + processor->presetFileExtension);
    }

    /** Rebuilds the list from the folder, then reselects the current preset. */
    void refreshPresetList()
    {
        const auto pattern = "*." + processor->presetFileExtension;
        presetFiles.clear();
        comboBox_->clear(juce::dontSendNotification);
        presetCache.clear();

        int counter = 0;
        scanPresetFolder(*comboBox_->getRootMenu(), presetFolder(), counter, pattern, presetFiles, true);

        comboBox_->setSelectedItemIndex(findPresetIndex(processor->activePresetPath()),
                                        juce::dontSendNotification);
        updatePresetNavButtons(comboBox_->getSelectedItemIndex());
        markPresetModified();
    }

    juce::PopupMenu scanPresetFolder(juce::PopupMenu& menu, const juce::File& folder, int& counter,
                                     const juce::String& pattern, juce::Array<juce::File>& files,
                                     bool recurse)
    {
        return scanPresetFolderTree(menu, folder, counter, pattern, files, recurse);
    }

    /** Index into presetFiles of a stored path, else of the initial preset, else -1. */
    int findPresetIndex(const juce::String& presetPath) const
    {
        const int index = presetFiles.indexOf(ProcessorType::resolvePresetPath(presetPath));
        return index >= 0 ? index : presetFiles.indexOf(initPresetFile());
    }

    /** Shows a preset's name as the box's text ("" when it is not listed). */
    void showPresetName(const juce::String& presetPath)
    {
        const int i = findPresetIndex(presetPath);
        comboBox_->setText(juce::isPositiveAndBelow(i, presetFiles.size())
                               ? presetFiles[i].getFileNameWithoutExtension()
                               : juce::String(),
                           juce::dontSendNotification);
    }

    /** Shows the current preset's name, with "*" appended while the active channel differs from its file. */
    void markPresetModified()
    {
        const int i = findPresetIndex(processor->activePresetPath());
        if (!juce::isPositiveAndBelow(i, presetFiles.size()))
            return;
        const auto file = presetFiles[i];
        if (!file.existsAsFile())
            return;

        const auto name = file.getFileNameWithoutExtension();
        if (processor->differsFromPresetXml(presetCache.get(file)))
        {
            comboBox_->changeItemText(i + 1, name + "*");
            comboBox_->setText(name + "*", juce::dontSendNotification);
        }
        else if (comboBox_->getText() != name)
        {
            comboBox_->changeItemText(i + 1, name);
            comboBox_->setText(name, juce::dontSendNotification);
        }
    }

    /** Loads listed file `index` into the current program's active channel. */
    void loadPresetAtIndex(int index)
    {
        processor->programValuesChangedFlag = true;
        processor->parameterChangedFlag = true;
        processor->updateHostDisplay();

        if (!juce::isPositiveAndBelow(index, presetFiles.size()))
            return;
        const auto file = presetFiles[index];
        if (!file.existsAsFile())
            return;

        int result = 0;
        {
            // The values and the path they came from, as one step: a host's restore meanwhile comes before
            // or after both.
            const typename ProcessorType::LoadExclusion step(*processor);
            result = processor->readPresetFile(file);
            auto& program = processor->currentProgramSlot();
            program.presetPath[program.channelIndex()] = file.getFullPathName();
        }

        if (result == ProcessorType::newerPresetLoaded)
            Orvane::showPresetNewerVersionMessage(file.getFileName(), nullptr, {});
    }

    /** Prev is enabled unless the first entry is selected, Next unless the last one is. */
    void updatePresetNavButtons(int selectedIndex)
    {
        const int n = comboBox_->getNumItems();
        navButtons[0]->setEnabled(selectedIndex != 0);
        navButtons[1]->setEnabled(selectedIndex != n - 1);
    }

    ComboBox& getComboBox() { return *comboBox_; }
    const PresetFileCache& getPresetFileCache() const noexcept { return presetCache; }

    ProcessorType* processor;
    EditorType* editor;
    juce::OwnedArray<juce::Button> navButtons;
    juce::Array<juce::File> presetFiles;
    std::unique_ptr<ComboBox> comboBox_;

private:
    /** Previous (-1) or next (+1): the change callback loads what gets selected. An unlisted path steps
        from -1, so Next selects the first entry and Previous clears the selection. */
    void stepBy(int step)
    {
        const int i = findPresetIndex(processor->activePresetPath());
        comboBox_->setSelectedItemIndex(i + step, juce::sendNotificationAsync);
    }

    PresetFileCache presetCache{ProcessorType::patchVocabulary()};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(Preset)
};
} // namespace Orvane::List
