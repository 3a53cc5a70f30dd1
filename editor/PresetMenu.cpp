/*
 * Supplies the drawing for the options menu's look-and-feel and the free helpers that the Preset
 * template in the header calls: the item id to text table, the manual's location, opening files
 * and web addresses with the system, closing menu windows before their look-and-feel goes, and the
 * window size factor of each resize item. The combo box drawing has two modes. While hovered it
 * shows the box's own text. Otherwise it shows a fixed caption over an indicator bar.
 */
#include "editor/PresetMenu.h"

#include "widgets/SharedConstants.h"

namespace Orvane::Tonvale::Menu
{
void LookAndFeel::drawComboBox(juce::Graphics& g, int width, int height, bool isButtonDown, int, int, int,
                               int, juce::ComboBox& box)
{
    const auto font = getStandardFont();
    g.setFont(font);

    // While hovered, the box's text is drawn upper-cased, white, or darker grey while pressed, and
    // neither caption nor bar is drawn.
    if (box.isMouseOver(true))
    {
        g.setColour(isButtonDown ? textGrey.darker(0.5f) : juce::Colours::white);
        g.drawText(box.getText().toUpperCase(), 0, 0, width, height, juce::Justification::centred, true);
        return;
    }

    const juce::String captions[] = {"IN", "OS", "FXQL"};
    // With the default captionMode of -1, or any value outside 0 to 2, nothing at all is drawn
    // while the box is not hovered.
    if (!juce::isPositiveAndBelow(captionMode, 3))
        return;
    const auto& caption = captions[captionMode];
    // Captions 1 and 2 light when the selected index is anything but 0, which includes -1 when
    // nothing is selected.
    const bool active = captionMode == 0 ? inputActive : box.getSelectedItemIndex() != 0;

    // The caption area ends 12 units above the bottom, leaving room for the bar at height - 10.
    // For example, at height 40 the text fills y 8 to 28 and the bar y 30 to 32.
    const juce::Rectangle<int> captionArea(0, 8, width, height - 20);
    g.setColour(textGrey);
    g.drawText(caption, captionArea, juce::Justification::centred, true);

    // A bar under the caption, 1 unit in from its left edge and 2 units shorter than its text.
    const int textWidth = font.getStringWidth(caption);
    // The bar is aligned under the centred text. For example, a width of 60 and text 30 wide give
    // textLeft 15, so the bar runs from x 16 and is 28 wide.
    const int textLeft = captionArea.getX() + (captionArea.getWidth() - textWidth) / 2;
    g.setColour(active ? fxOrange : textGrey.darker(1.0f));
    g.fillRoundedRectangle(
        juce::Rectangle<int>(textLeft + 1, height - 10, juce::jmax(0, textWidth - 2), 2).toFloat(), 0.1f);
}

void LookAndFeel::positionComboBoxText(juce::ComboBox& box, juce::Label& label)
{
    // When the box is not hovered the label keeps whatever bounds it had.
    if (!box.isMouseOver(true))
        return;
    label.setBounds(1, 1, box.getWidth(), box.getHeight() - 2);
    label.setFont(getComboBoxFont(box));
}

// Preset::buildMenu looks texts up with at(), so every id it adds needs an entry here.
std::map<int, juce::String> buildMenuItemTable()
{
    return {
        {savePresetItem, "Save Preset"},
        {savePresetAsItem, "Save Preset As..."},
        {goToPresetFolderItem, "Go to Preset Folder..."},
        {resizeSmallItem, "Resize to Small"},
        {resizeMediumItem, "Resize to Medium"},
        {resizeLargeItem, "Resize to Large"},
        {resizeXLargeItem, "Resize to X-Large"},
        {setDefaultSizeItem, "Set current as default"},
        {userManualItem, "User Manual"},
        {visitMakerItem, "Visit Orvane"},
        {interfaceSizeMenuItem, "User Interface Size"},
    };
}

juce::File userManualFile()
{
    return AppInfo::userManualsFolder().getChildFile(AppInfo::productFolderName + " Manual.pdf");
}

juce::URL fileAddress(const juce::File& file)
{
    // The framework hands the address to the shell inside double quotes, where "$" would still expand;
    // every other special character is already escaped in the address.
    return juce::URL(juce::URL(file).toString(false).replace("$", "%24"));
}

// Returns false when the system could not launch a handler for the address.
bool openWithSystem(const juce::File& file)
{
    return fileAddress(file).launchInDefaultBrowser();
}

bool openInBrowser(const juce::String& address)
{
    return juce::URL(address).launchInDefaultBrowser();
}

void closeOwnMenuWindows(juce::LookAndFeel& lookAndFeel)
{
    auto& desktop = juce::Desktop::getInstance();
    // The windows are gathered before any is changed, because ending a menu can alter the
    // desktop's list of components.
    juce::Array<juce::Component::SafePointer<juce::Component>> own;
    for (int i = 0; i < desktop.getNumComponents(); ++i)
        if (auto* window = desktop.getComponent(i);
            window != nullptr && &window->getLookAndFeel() == &lookAndFeel)
            own.add(window);
    for (auto& window : own)
        if (window != nullptr)
            window->setLookAndFeel(nullptr);
    // Ending a menu may delete its sub-menus, hence the safe pointers.
    for (auto& window : own)
        if (window != nullptr && window->isCurrentlyModal(false))
            window->exitModalState(0);
}

// The medium item and any unlisted id give 1.0. For example, with a base of 650 the large item
// gives 650 × 1.4142 = 919.23, which rounds to 919.
double resizeFactor(int itemId)
{
    // Square roots of 1/2 and 2 to four places: 460, 650, 919 and 1300 pixels from the 650 base.
    switch (itemId)
    {
    case resizeSmallItem:
        return 0.7071;
    case resizeLargeItem:
        return 1.4142;
    case resizeXLargeItem:
        return 2.0;
    default:
        return 1.0;
    }
}
} // namespace Orvane::Tonvale::Menu
