#pragma once

/** The settings of one audio device type, shown and changed through the framework's audio device
    manager: output and input device, a test tone, the input level, the active channels, sample rate,
    buffer size, the device's own control panel and a device reset.

    Only `Orvane::AudioDeviceSelectorComponent` creates the panel, and the panel lays itself out only
    inside one (it reads the selector's item height). The panel owns two channel lists, an input level
    meter and a look-and-feel for its device buttons. Message thread only.
*/

#include "widgets/LookAndFeel.h"

#include <juce_audio_devices/juce_audio_devices.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace Orvane
{
/** What the panel and its channel lists need to know about the selector's wishes. */
struct PanelSetup
{
    juce::AudioDeviceManager* manager = nullptr; ///< not owned
    int minNumInputChannels = 0;
    int maxNumInputChannels = 0;
    int minNumOutputChannels = 0;
    int maxNumOutputChannels = 0;
    bool useStereoPairs = false; ///< channels are shown and switched in pairs
};

/** Draws a row's text in a device list: the list text colour (dimmed to 0.6 alpha when `enabled` is
    false), 0.6 of the row height, left-justified and centred vertically on one line. */
void drawDeviceListRowText(juce::Graphics&, juce::Component& list, const juce::String& text,
                           juce::Rectangle<int> bounds, bool enabled);

/** Draws an empty device list's message in grey, centred in the list's upper half. */
void drawDeviceListNoItemsMessage(juce::Graphics&, juce::ListBox& list, const juce::String& message);

/** Shows the manager's input level as the look-and-feel's level meter, polled at 20 Hz while showing. */
class SimpleDeviceManagerInputLevelMeter : public juce::Component, private juce::Timer
{
public:
    explicit SimpleDeviceManagerInputLevelMeter(juce::AudioDeviceManager&);
    ~SimpleDeviceManagerInputLevelMeter() override;

    void paint(juce::Graphics&) override;

    /** The level last read (0 while not showing). */
    float getLevel() const noexcept { return level; }

private:
    void timerCallback() override;

    juce::AudioDeviceManager& manager;
    juce::AudioDeviceManager::LevelMeter::Ptr inputLevelGetter;
    float level = 0.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(SimpleDeviceManagerInputLevelMeter)
};

class AudioDeviceSettingsPanel : public juce::Component, private juce::ChangeListener
{
public:
    /** The device buttons' look: a rounded fill that shows focus, press and hover. */
    class TextButtonLookAndFeel : public Orvane::LookAndFeel
    {
    public:
        void drawButtonBackground(juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour,
                                  bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
        juce::Font getTextButtonFont(juce::TextButton&, int buttonHeight) override;
    };

    /** A list of the current device's input (kind 0) or output (kind 1) channels, singly or in pairs,
        each with a tick box that switches it. */
    class ChannelSelectorListBox : public juce::ListBox, private juce::ListBoxModel
    {
    public:
        ChannelSelectorListBox(const PanelSetup&, int kind, const juce::String& noItemsMessage);
        ~ChannelSelectorListBox() override;

        /** Re-reads the channel names from the current device. */
        void refreshChannels();

        /** The names shown, one per row. */
        const juce::StringArray& getItems() const noexcept { return items; }

        /** Switches the channel (or pair) of `row`; rows outside the list do nothing. */
        void toggleChannel(int row);

        /** "a + b" with the common leading words written once ("Input 1" and "Input 2": "Input 1 + 2"). */
        static juce::String pairName(const juce::String& a, const juce::String& b);

        /** Switches bit `index` on or off, keeping between `minBits` and `maxBits` bits set. */
        static void toggleBit(juce::BigInteger& set, int index, int minBits, int maxBits);

        void paint(juce::Graphics&) override;

        int getNumRows() override;
        void paintListBoxItem(int row, juce::Graphics&, int width, int height, bool selected) override;
        void listBoxItemClicked(int row, const juce::MouseEvent&) override;
        void listBoxItemDoubleClicked(int row, const juce::MouseEvent&) override;
        void returnKeyPressed(int row) override;

    private:
        PanelSetup setup;
        int kind;
        juce::String noItemsMessage;
        juce::StringArray items;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(ChannelSelectorListBox)
    };

    /** A panel for `type`; with `hideAdvancedOptionsWithButton` the rate, buffer and device buttons
        hide behind a "Show advanced settings..." button. Call `rebuildControls` once it is in place. */
    AudioDeviceSettingsPanel(juce::AudioIODeviceType& type, const PanelSetup&,
                             bool hideAdvancedOptionsWithButton);
    ~AudioDeviceSettingsPanel() override;

    /** Builds, refills or removes the controls for the manager's current device. */
    void rebuildControls();

    void resized() override;

private:
    void changeListenerCallback(juce::ChangeBroadcaster*) override;

    void fillOutputDevices();
    void fillInputDevices();
    void listDeviceNames(juce::ComboBox& box, bool isInput);
    void selectCurrentDevice(juce::ComboBox* box, bool isInput);
    void rebuildControlPanelButton();
    void rebuildResetButton();
    void openControlPanel();
    void fillSampleRates(juce::AudioIODevice&);
    void fillBufferSizes(juce::AudioIODevice&);
    void switchAdvancedSettings();

    enum class Choice
    {
        outputDevice,
        inputDevice,
        sampleRate,
        bufferSize
    };
    void applyDeviceChoice(Choice);

    std::unique_ptr<juce::TextButton> makeDeviceButton(const juce::String& text, const juce::String& tooltip);

    juce::AudioIODeviceType& type;
    PanelSetup setup;

    std::unique_ptr<juce::ComboBox> outputDeviceBox, inputDeviceBox, sampleRateBox, bufferSizeBox;
    std::unique_ptr<juce::Label> outputDeviceLabel, inputDeviceLabel, sampleRateLabel, bufferSizeLabel,
        inputChannelsLabel, outputChannelsLabel;
    std::unique_ptr<juce::TextButton> testButton;
    std::unique_ptr<juce::Component> inputLevelMeter;
    std::unique_ptr<juce::TextButton> controlPanelButton, advancedSettingsButton, resetButton;
    TextButtonLookAndFeel buttonLookAndFeel;
    std::unique_ptr<ChannelSelectorListBox> inputChannelList, outputChannelList;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(AudioDeviceSettingsPanel)
};
} // namespace Orvane
