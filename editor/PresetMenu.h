#pragma once

/** The options menu behind the top bar's hamburger button: save the active channel over its preset file or
    to a new one, open the preset folder, the user manual and the maker's home page, resize the window to
    one of four sizes, and store the current size as the default for new windows.

    Menus, questions and the file chooser answer asynchronously; their callbacks hold a safe pointer and do
    nothing once this component is gone. A preset is written through a temporary file beside the target
    and renamed over it, into a folder created first; a write that fails says so and leaves the old file.
    Files, folders and links open with the system's default handler (on Linux the framework runs
    `xdg-open`): files and folders as `file://` addresses, so that nothing is ever run as a program.
    Message thread only.
*/

#include "editor/ApplicationInfo.h"
#include "editor/SafeFileWriter.h"
#include "widgets/LookAndFeel.h"
#include "widgets/MenuOpener.h"
#include "widgets/MessageBoxes.h"
#include "widgets/SvgButtons.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cmath>
#include <functional>
#include <map>
#include <memory>

namespace Orvane::Tonvale::Menu
{
/** The options menu's look-and-feel: the pop-up drawing of the base, plus a caption-style combo box that
    this product does not show. */
class LookAndFeel : public Orvane::LookAndFeel
{
public:
    void drawComboBox(juce::Graphics&, int width, int height, bool isButtonDown, int buttonX, int buttonY,
                      int buttonW, int buttonH, juce::ComboBox&) override;
    void positionComboBoxText(juce::ComboBox&, juce::Label&) override;

    /** Caption under the box: 0 "IN", 1 "OS", 2 "FXQL", anything else none. */
    int captionMode = -1;
    /** Lights the "IN" caption's bar. */
    bool inputActive = false;
};

/** Item ids of the menu. */
enum ItemId
{
    savePresetItem = 1,
    savePresetAsItem = 2,
    goToPresetFolderItem = 3,
    resizeSmallItem = 4,
    resizeMediumItem = 5,
    resizeLargeItem = 6,
    resizeXLargeItem = 7,
    setDefaultSizeItem = 8,
    userManualItem = 9,
    visitMakerItem = 10,
    interfaceSizeMenuItem = 13
};

/** Item id -> text. */
std::map<int, juce::String> buildMenuItemTable();

/** The manual: the shared manuals folder / "TonvaleGlidra Manual.pdf". */
juce::File userManualFile();
/** A local file or folder as a `file://` address that the shell passes on verbatim. */
juce::URL fileAddress(const juce::File& file);
/** Opens a file or folder with the system's default handler, as an address. */
bool openWithSystem(const juce::File& file);
/** Opens a web address in the default browser. */
bool openInBrowser(const juce::String& address);

/** Closes the menu windows that draw with a look-and-feel about to go (the editor closing with its menu
    open), after taking the look-and-feel away from them, so that none is left drawing with it. */
void closeOwnMenuWindows(juce::LookAndFeel& lookAndFeel);

/** Size factor of each resize item (4 to 7) applied to the base size. */
double resizeFactor(int itemId);

template <typename ProcessorType, typename EditorType> class Preset : public juce::Component
{
public:
    Preset(ProcessorType& p, EditorType& e, int baseW, int baseH)
        : processor(&p), editor(&e), baseWidth(baseW), baseHeight(baseH), itemTexts(buildMenuItemTable())
    {
        hamburgerButton = std::make_unique<Orvane::Button::Hamburger>();
        addAndMakeVisible(*hamburgerButton);
        hamburgerButton->onClick = [this] { showPresetMenu(); };
    }

    ~Preset() override
    {
        closeOwnMenuWindows(menuLookAndFeel);
        fileChooser.reset();
        hamburgerButton.reset();
    }

    void resized() override { hamburgerButton->setBounds(getLocalBounds()); }

    /** The menu in its order, every item enabled and unticked. */
    juce::PopupMenu buildMenu() const
    {
        juce::PopupMenu menu;
        const auto add = [this](juce::PopupMenu& m, int id) { m.addItem(id, itemTexts.at(id), true, false); };
        add(menu, savePresetItem);
        add(menu, savePresetAsItem);
        menu.addSeparator();
        add(menu, goToPresetFolderItem);
        menu.addSeparator();
        add(menu, userManualItem);
        menu.addSeparator();
        add(menu, visitMakerItem);
        menu.addSeparator();

        juce::PopupMenu sizes;
        add(sizes, resizeSmallItem);
        add(sizes, resizeMediumItem);
        add(sizes, resizeLargeItem);
        add(sizes, resizeXLargeItem);
        sizes.addSeparator();
        add(sizes, setDefaultSizeItem);
        menu.addSubMenu(itemTexts.at(interfaceSizeMenuItem), sizes, true);
        menu.addSeparator();
        return menu;
    }

    void showPresetMenu()
    {
        auto menu = buildMenu();
        menu.setLookAndFeel(&menuLookAndFeel);
        // Marked as this button's menu: the editor ends it when its window is resized.
        Orvane::openMenuFor(*this,
                            [this, &menu]
                            {
                                menu.showMenuAsync(
                                    juce::PopupMenu::Options().withTargetComponent(hamburgerButton.get()),
                                    [safe = juce::Component::SafePointer<Preset>(this)](int id)
                                    {
                                        if (safe != nullptr)
                                            safe->handleMenuCommand(id);
                                    });
                            });
    }

    /** Performs one item; 0 (dismissed) and unknown ids do nothing. */
    void handleMenuCommand(int id)
    {
        switch (id)
        {
        case savePresetItem:
            savePreset();
            break;
        case savePresetAsItem:
            savePresetAs();
            break;
        case goToPresetFolderItem:
            // A missing folder opens nothing.
            if (ProcessorType::getUserPresetFolder().isDirectory())
                openWithSystem(ProcessorType::getUserPresetFolder());
            break;
        case resizeSmallItem:
        case resizeMediumItem:
        case resizeLargeItem:
        case resizeXLargeItem:
            editor->setSize(juce::roundToInt(baseWidth * resizeFactor(id)),
                            juce::roundToInt(baseHeight * resizeFactor(id)));
            break;
        case setDefaultSizeItem:
            // The editor's own size: in a host the top-level window is the host's frame, not the editor.
            editor->storeDefaultSize(editor->getWidth(), editor->getHeight());
            break;
        case userManualItem:
            if (userManualFile().existsAsFile())
                openWithSystem(userManualFile());
            else
                Orvane::showUserManualNotFoundMessage(nullptr);
            break;
        case visitMakerItem:
            openInBrowser(AppInfo::homePageUrl);
            break;
        default:
            break;
        }
    }

    /** Save: asks before writing over the active channel's preset file; a channel without a preset path
        is saved as a new file. */
    void savePreset()
    {
        const auto path = processor->activePresetPath();
        if (path.trim().isEmpty())
        {
            savePresetAs();
            return;
        }
        const auto name = ProcessorType::resolvePresetPath(path).getFileNameWithoutExtension();
        Orvane::showOverwritePresetDialog(
            name, this,
            [safe = juce::Component::SafePointer<Preset>(this), path](int answer)
            {
                if (safe != nullptr && answer == 0)
                    safe->savePresetToFile(path);
            });
    }

    /** Save As: a chooser in the user preset folder (created when missing). */
    void savePresetAs()
    {
        const auto folder = ProcessorType::getUserPresetFolder();
        makeFolder(folder);

        fileChooser = std::make_unique<juce::FileChooser>(
            "Save", folder, "*." + processor->presetFileExtension, true, false, nullptr);
        fileChooser->launchAsync(
            juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::canSelectFiles,
            [safe = juce::Component::SafePointer<Preset>(this)](const juce::FileChooser& chooser)
            {
                const auto chosen = chooser.getResult();
                if (safe != nullptr && chosen.getFileName().isNotEmpty())
                    safe->saveChosenFile(chosen);
            });
    }

    /** What Save As does with the chosen file: adds the preset extension when it is missing (only such
        files are listed) and asks before replacing an existing file. */
    void saveChosenFile(juce::File chosen)
    {
        const auto extension = processor->presetFileExtension;
        if (!chosen.hasFileExtension(extension))
            chosen = chosen.getSiblingFile(chosen.getFileName() + "." + extension);

        const auto path = chosen.getFullPathName();
        if (!chosen.exists())
        {
            savePresetToFile(path);
            return;
        }
        Orvane::showOverwritePresetDialog(
            chosen.getFileNameWithoutExtension(), this,
            [safe = juce::Component::SafePointer<Preset>(this), path](int answer)
            {
                if (safe != nullptr && answer == 0)
                    safe->savePresetToFile(path);
            });
    }

    /** Writes the active channel to the preset file at path (relative to the user preset folder, or full).
        On success the channel takes the path and the browser is refreshed; on failure the old file stays,
        the channel keeps its path and a message says so. Returns whether the file was written. */
    bool savePresetToFile(const juce::String& path)
    {
        const auto file = ProcessorType::resolvePresetPath(path);
        const auto xml = processor->createPatchXml(true);
        const bool written = xml != nullptr && makeFolder(file.getParentDirectory()) &&
                             replaceFileSafely(file, ProcessorType::presetXmlToText(*xml));
        if (!written)
        {
            Orvane::showMessageBox("Preset not saved",
                                   "The preset could not be written to\n" + file.getFullPathName() +
                                       "\nThe folder may be read-only or the disk full.",
                                   this, {}, juce::MessageBoxIconType::WarningIcon);
            return false;
        }

        auto& program = processor->currentProgramSlot();
        program.presetPath[program.channelIndex()] = path;
        processor->parameterChangedFlag = true;
        if (onPresetSaved)
            onPresetSaved(path);
        return true;
    }

    ProcessorType* processor;
    EditorType* editor;
    int baseWidth, baseHeight;
    LookAndFeel menuLookAndFeel;
    std::unique_ptr<Orvane::Button::Hamburger> hamburgerButton;
    std::unique_ptr<juce::FileChooser> fileChooser;
    const std::map<int, juce::String> itemTexts;

    /** Called after a successful save with the stored path: the top bar refreshes its browser. */
    std::function<void(const juce::String&)> onPresetSaved;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(Preset)
};
} // namespace Orvane::Tonvale::Menu
