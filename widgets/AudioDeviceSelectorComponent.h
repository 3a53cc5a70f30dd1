#pragma once

/** The toolkit's panel for choosing the audio device type, the devices and their settings, the active
    MIDI inputs and the default MIDI output, all through the framework's audio device manager, which owns
    the devices: the selector shows the manager's state and hands the user's choices to it.

    The part for one device type is an `Orvane::AudioDeviceSettingsPanel`, made again whenever the
    manager's current type changes. The selector refreshes itself on every change the manager announces
    and once a second (so devices that come and go show up). Message thread only.
*/

#include "widgets/AudioDeviceSettingsPanel.h"

#include <juce_audio_devices/juce_audio_devices.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace Orvane
{
/** Where the selector lists MIDI devices and reads and sets the manager's MIDI choices. The default
    implementation asks the framework's device lists and the manager; tests substitute their own. */
class MidiDeviceLists
{
public:
    virtual ~MidiDeviceLists() = default;

    virtual juce::Array<juce::MidiDeviceInfo> getAvailableInputs();
    virtual juce::Array<juce::MidiDeviceInfo> getAvailableOutputs();
    virtual bool isInputEnabled(juce::AudioDeviceManager&, const juce::String& identifier);
    virtual void setInputEnabled(juce::AudioDeviceManager&, const juce::String& identifier, bool enabled);
    virtual juce::String getDefaultOutput(juce::AudioDeviceManager&);
    virtual void setDefaultOutput(juce::AudioDeviceManager&, const juce::String& identifier);

    /** The framework's lists, shared by every selector that is given none. */
    static MidiDeviceLists& framework();
};

class AudioDeviceSelectorComponent : public juce::Component, private juce::ChangeListener, private juce::Timer
{
public:
    /** The MIDI inputs, one row each with a tick box that enables the input. */
    class MidiInputSelectorComponentListBox : public juce::ListBox, private juce::ListBoxModel
    {
    public:
        MidiInputSelectorComponentListBox(juce::AudioDeviceManager&, const juce::String& noItemsMessage,
                                          MidiDeviceLists&);
        ~MidiInputSelectorComponentListBox() override;

        /** Re-reads the available MIDI inputs. */
        void refreshItems();

        /** The devices shown, one per row. */
        const juce::Array<juce::MidiDeviceInfo>& getItems() const noexcept { return items; }

        void paint(juce::Graphics&) override;

        int getNumRows() override;
        void paintListBoxItem(int row, juce::Graphics&, int width, int height, bool selected) override;
        void listBoxItemClicked(int row, const juce::MouseEvent&) override;
        void listBoxItemDoubleClicked(int row, const juce::MouseEvent&) override;
        void returnKeyPressed(int row) override;

    private:
        void toggleInput(int row);

        juce::AudioDeviceManager& manager;
        const juce::String noItemsMessage;
        juce::Array<juce::MidiDeviceInfo> items;
        MidiDeviceLists& midi;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(MidiInputSelectorComponentListBox)
    };

    /** Builds the controls for `manager`, which must outlive the selector. The channel counts limit what
        the channel lists let the user switch on; the flags choose the MIDI parts, channel pairs and
        whether sample rate, buffer size and the device buttons hide behind a button. `midiDevices`, when
        given, replaces the framework's MIDI lists and must outlive the selector. */
    AudioDeviceSelectorComponent(juce::AudioDeviceManager& manager, int minInputChannels,
                                 int maxInputChannels, int minOutputChannels, int maxOutputChannels,
                                 bool showMidiInputOptions, bool showMidiOutputSelector,
                                 bool showChannelsAsStereoPairs, bool hideAdvancedOptionsWithButton,
                                 MidiDeviceLists* midiDevices = nullptr);
    ~AudioDeviceSelectorComponent() override;

    /** Height of one row of controls, 24 at first; lays the selector out again. */
    void setItemHeight(int newItemHeight);
    int getItemHeight() const noexcept { return itemHeight; }

    /** The MIDI input list, or nullptr without MIDI input options. */
    juce::ListBox* getMidiInputList() const noexcept { return midiInputsList.get(); }

    void resized() override;

private:
    void changeListenerCallback(juce::ChangeBroadcaster*) override;
    void timerCallback() override;

    void rebuildControls();
    void changeDeviceType();
    void changeMidiOutput();
    void openBluetoothPairing();

    juce::AudioDeviceManager& deviceManager;
    std::unique_ptr<juce::ComboBox> deviceTypeBox;
    std::unique_ptr<juce::Label> deviceTypeLabel;
    std::unique_ptr<juce::Component> settingsPanel;
    juce::String settingsPanelType;
    int itemHeight = 24;
    const int minOutputChannels, maxOutputChannels, minInputChannels, maxInputChannels;
    const bool stereoPairs;
    const bool hideAdvancedOptions;
    juce::Array<juce::MidiDeviceInfo> midiOutputs;
    std::unique_ptr<MidiInputSelectorComponentListBox> midiInputsList;
    std::unique_ptr<juce::ComboBox> midiOutputBox;
    std::unique_ptr<juce::Label> midiInputsLabel, midiOutputLabel;
    std::unique_ptr<juce::TextButton> bluetoothButton;
    MidiDeviceLists& midi;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(AudioDeviceSelectorComponent)
};
} // namespace Orvane
