#pragma once

/** The toolkit's base look-and-feel: flat and dark, grey text on near-black, in the embedded Open Sans.

    The editor installs one instance as its own, and holds the one the library shares as the framework's
    default look-and-feel (SharedDefaultLookAndFeel); every other look-and-feel of the toolkit derives from
    it. Owners must detach it from their components before it is destroyed.
*/

#include <juce_gui_basics/juce_gui_basics.h>

namespace Orvane
{
class LookAndFeel : public juce::LookAndFeel_V4
{
public:
    LookAndFeel();
    ~LookAndFeel() override;

    /** Sets the toolkit's 26 colours in the colour table; the base scheme keeps every other id. */
    void applyColourScheme();

    std::unique_ptr<juce::DropShadower> createDropShadowerForComponent(juce::Component&) override;

    void drawButtonBackground(juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour,
                              bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    juce::Font getTextButtonFont(juce::TextButton&, int buttonHeight) override;
    void drawButtonText(juce::Graphics&, juce::TextButton&, bool shouldDrawButtonAsHighlighted,
                        bool shouldDrawButtonAsDown) override;

    void drawPopupMenuBackground(juce::Graphics&, int width, int height) override;
    void drawPopupMenuItem(juce::Graphics&, const juce::Rectangle<int>& area, bool isSeparator, bool isActive,
                           bool isHighlighted, bool isTicked, bool hasSubMenu, const juce::String& text,
                           const juce::String& shortcutKeyText, const juce::Drawable* icon,
                           const juce::Colour* textColour) override;
    juce::Font getPopupMenuFont() override;

    void drawComboBox(juce::Graphics&, int width, int height, bool isButtonDown, int buttonX, int buttonY,
                      int buttonW, int buttonH, juce::ComboBox&) override;
    juce::Font getComboBoxFont(juce::ComboBox&) override;

    juce::Font getLabelFont(juce::Label&) override;

    juce::Font getSliderPopupFont(juce::Slider&) override;
    int getSliderPopupPlacement(juce::Slider&) override;

    void drawCornerResizer(juce::Graphics&, int w, int h, bool isMouseOver, bool isMouseDragging) override;

    void drawCallOutBoxBackground(juce::CallOutBox&, juce::Graphics&, const juce::Path&,
                                  juce::Image& cachedImage) override;

    /** Open Sans SemiBold, 14 high, extra kerning 0.05: combo boxes, menus, labels and value bubbles. */
    static juce::Font getStandardFont();
    /** Open Sans Bold, 17 high: the text-button font. */
    static juce::Font getTitleFont();

protected:
    /** Selects the corner resizer's colours: grey on a dark background, black on a light one. */
    bool darkBackground = true;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(LookAndFeel)
};

/** Keeps the toolkit's look in the framework's default look-and-feel while any holder lives.

    The default is one for the whole process, and it is only a weak reference: were each editor to install
    its own look-and-feel there, closing the editor that installed it last would hand every other open
    editor's menus and boxes to the framework's own look. So the library owns one shared instance, made with
    the first holder and installed again by every new holder, and let go with the last. Message thread
    only.
*/
class SharedDefaultLookAndFeel
{
public:
    SharedDefaultLookAndFeel();
    ~SharedDefaultLookAndFeel();

    /** The shared instance (alive while this holder is). */
    LookAndFeel& get() const noexcept;

private:
    JUCE_DECLARE_NON_COPYABLE(SharedDefaultLookAndFeel)
};
} // namespace Orvane
