/*
 * Builds an audio and MIDI device settings component: an optional device-type box, a settings
 * panel for the current type, a MIDI input checklist, an optional Bluetooth pairing button and a
 * MIDI output box, stacked in one column. MIDI queries and changes go through a MidiDeviceLists;
 * by default this is a shared instance that forwards each call to the framework's device lists and
 * to the AudioDeviceManager. rebuildControls is the single refresh path, called from the
 * constructor, the manager's change notifications and a one-second timer. It rebuilds the settings
 * panel only when the device type changes, refreshes both MIDI lists, then lays everything out.
 * resized places controls top-down and sets the component's own height from where the column ends.
 */
#include "widgets/AudioDeviceSelectorComponent.h"

#include <juce_audio_utils/juce_audio_utils.h>

namespace Orvane
{
//==============================================================================
juce::Array<juce::MidiDeviceInfo> MidiDeviceLists::getAvailableInputs()
{
    // Each of these methods makes one framework call and adds no state of its own.
    return juce::MidiInput::getAvailableDevices();
}

juce::Array<juce::MidiDeviceInfo> MidiDeviceLists::getAvailableOutputs()
{
    return juce::MidiOutput::getAvailableDevices();
}

bool MidiDeviceLists::isInputEnabled(juce::AudioDeviceManager& manager, const juce::String& identifier)
{
    return manager.isMidiInputDeviceEnabled(identifier);
}

void MidiDeviceLists::setInputEnabled(juce::AudioDeviceManager& manager, const juce::String& identifier,
                                      bool enabled)
{
    manager.setMidiInputDeviceEnabled(identifier, enabled);
}

juce::String MidiDeviceLists::getDefaultOutput(juce::AudioDeviceManager& manager)
{
    return manager.getDefaultMidiOutputIdentifier();
}

void MidiDeviceLists::setDefaultOutput(juce::AudioDeviceManager& manager, const juce::String& identifier)
{
    manager.setDefaultMidiOutputDevice(identifier);
}

MidiDeviceLists& MidiDeviceLists::framework()
{
    // A function-local static, built on first use and shared by every selector created without its
    // own lists.
    static MidiDeviceLists lists;
    return lists;
}

//==============================================================================
AudioDeviceSelectorComponent::MidiInputSelectorComponentListBox::MidiInputSelectorComponentListBox(
    juce::AudioDeviceManager& m, const juce::String& message, MidiDeviceLists& lists)
    : juce::ListBox({}, nullptr), manager(m), noItemsMessage(message), midi(lists)
{
    // items is a snapshot. Rows show this array until refreshItems fetches the devices again.
    items = midi.getAvailableInputs();
    setModel(this);
    setOutlineThickness(1);
}

AudioDeviceSelectorComponent::MidiInputSelectorComponentListBox::~MidiInputSelectorComponentListBox()
{
    // The list box is its own model, so it detaches before destruction proceeds.
    setModel(nullptr);
}

void AudioDeviceSelectorComponent::MidiInputSelectorComponentListBox::refreshItems()
{
    // The selector calls this on every rebuild, including once a second from its timer.
    items = midi.getAvailableInputs();
    updateContent();
    repaint();
}

void AudioDeviceSelectorComponent::MidiInputSelectorComponentListBox::paint(juce::Graphics& g)
{
    juce::ListBox::paint(g);
    if (items.isEmpty())
        drawDeviceListNoItemsMessage(g, *this, noItemsMessage);
}

int AudioDeviceSelectorComponent::MidiInputSelectorComponentListBox::getNumRows()
{
    return items.size();
}

void AudioDeviceSelectorComponent::MidiInputSelectorComponentListBox::paintListBoxItem(int row,
                                                                                       juce::Graphics& g,
                                                                                       int width, int height,
                                                                                       bool selected)
{
    if (row < 0 || row >= items.size())
        return;

    if (selected)
        g.fillAll(findColour(juce::TextEditor::highlightColourId).withMultipliedAlpha(0.3f));

    const auto& device = items.getReference(row);
    // The enabled state is read from the manager at each paint, so the tick follows changes made
    // elsewhere.
    const bool enabled = midi.isInputEnabled(manager, device.identifier);

    // The tick box ends at x = row height and is 0.75 of the row high, vertically centred. For a
    // 22-pixel row it spans x 5.5 to 22 and y 2.75 to 19.25, and the name starts at x = 27.
    const int tickX = getRowHeight();
    const float t = (float)height * 0.75f;
    getLookAndFeel().drawTickBox(g, *this, (float)tickX - t, ((float)height - t) * 0.5f, t, t, enabled, true,
                                 true, false);
    drawDeviceListRowText(g, *this, device.name, {tickX + 5, 0, width - tickX - 5, height}, enabled);
}

void AudioDeviceSelectorComponent::MidiInputSelectorComponentListBox::listBoxItemClicked(
    int row, const juce::MouseEvent& e)
{
    selectRow(row, false, true);
    // Only a click on the tick box switches; a click on the name just selects the row.
    if (e.x < getRowHeight())
        toggleInput(row);
}

void AudioDeviceSelectorComponent::MidiInputSelectorComponentListBox::listBoxItemDoubleClicked(
    int row, const juce::MouseEvent&)
{
    toggleInput(row);
}

void AudioDeviceSelectorComponent::MidiInputSelectorComponentListBox::returnKeyPressed(int row)
{
    toggleInput(row);
}

void AudioDeviceSelectorComponent::MidiInputSelectorComponentListBox::toggleInput(int row)
{
    // Rows outside the snapshot, such as -1, are ignored.
    if (row < 0 || row >= items.size())
        return;
    const auto identifier = items.getReference(row).identifier;
    // Reads the current state from the manager and writes its opposite, so rapid toggles alternate
    // correctly.
    midi.setInputEnabled(manager, identifier, !midi.isInputEnabled(manager, identifier));
}

//==============================================================================
AudioDeviceSelectorComponent::AudioDeviceSelectorComponent(
    juce::AudioDeviceManager& manager, int minInputChannelsToUse, int maxInputChannelsToUse,
    int minOutputChannelsToUse, int maxOutputChannelsToUse, bool showMidiInputOptions,
    bool showMidiOutputSelector, bool showChannelsAsStereoPairs, bool hideAdvancedOptionsWithButton,
    MidiDeviceLists* midiDevices)
    : deviceManager(manager), minOutputChannels(minOutputChannelsToUse),
      maxOutputChannels(maxOutputChannelsToUse), minInputChannels(minInputChannelsToUse),
      maxInputChannels(maxInputChannelsToUse), stereoPairs(showChannelsAsStereoPairs),
      hideAdvancedOptions(hideAdvancedOptionsWithButton),
      midi(midiDevices != nullptr ? *midiDevices : MidiDeviceLists::framework())
{
    const auto& types = deviceManager.getAvailableDeviceTypes();
    // With a single device type there is no box, and rebuildControls then uses type index 0.
    if (types.size() > 1)
    {
        deviceTypeBox = std::make_unique<juce::ComboBox>();
        for (int i = 0; i < types.size(); ++i)
            deviceTypeBox->addItem(types.getUnchecked(i)->getTypeName(), i + 1);
        addAndMakeVisible(*deviceTypeBox);
        deviceTypeBox->onChange = [this] { changeDeviceType(); };

        deviceTypeLabel = std::make_unique<juce::Label>(juce::String(), TRANS("Audio device type"));
        deviceTypeLabel->setJustificationType(juce::Justification::centredRight);
        deviceTypeLabel->attachToComponent(deviceTypeBox.get(), true);
    }

    if (showMidiInputOptions)
    {
        midiInputsList = std::make_unique<MidiInputSelectorComponentListBox>(
            deviceManager, "(" + TRANS("No MIDI inputs available") + ")", midi);
        addAndMakeVisible(*midiInputsList);

        midiInputsLabel = std::make_unique<juce::Label>(juce::String(), TRANS("MIDI inputs"));
        midiInputsLabel->setJustificationType(juce::Justification::topRight);
        midiInputsLabel->attachToComponent(midiInputsList.get(), true);

        // Pairing exists only where the system offers it (never on Windows or Linux).
        if (juce::BluetoothMidiDevicePairingDialogue::isAvailable())
        {
            bluetoothButton = std::make_unique<juce::TextButton>(TRANS("Bluetooth MIDI"),
                                                                 TRANS("Scan for bluetooth MIDI devices"));
            addAndMakeVisible(*bluetoothButton);
            bluetoothButton->onClick = [this] { openBluetoothPairing(); };
        }
    }

    if (showMidiOutputSelector)
    {
        midiOutputBox = std::make_unique<juce::ComboBox>();
        addAndMakeVisible(*midiOutputBox);
        midiOutputBox->onChange = [this] { changeMidiOutput(); };

        midiOutputLabel = std::make_unique<juce::Label>("lm", TRANS("MIDI Output"));
        midiOutputLabel->attachToComponent(midiOutputBox.get(), true);
    }

    // The selector registers as a listener before the first rebuild, so later manager changes also
    // refresh the controls.
    deviceManager.addChangeListener(this);
    rebuildControls();
    // Devices come and go without the manager noticing: look again once a second.
    startTimer(1000);
}

AudioDeviceSelectorComponent::~AudioDeviceSelectorComponent()
{
    deviceManager.removeChangeListener(this);

    // Each label is destroyed before the component it is attached to. The listener was removed
    // first, so no callback reaches the half-destroyed selector.
    bluetoothButton.reset();
    midiOutputLabel.reset();
    midiInputsLabel.reset();
    midiOutputBox.reset();
    midiInputsList.reset();
    settingsPanel.reset();
    deviceTypeLabel.reset();
    deviceTypeBox.reset();

    stopTimer();
}

void AudioDeviceSelectorComponent::setItemHeight(int newItemHeight)
{
    itemHeight = newItemHeight;
    resized();
}

void AudioDeviceSelectorComponent::changeListenerCallback(juce::ChangeBroadcaster*)
{
    rebuildControls();
}

void AudioDeviceSelectorComponent::timerCallback()
{
    rebuildControls();
}

void AudioDeviceSelectorComponent::rebuildControls()
{
    const auto currentType = deviceManager.getCurrentAudioDeviceType();

    if (deviceTypeBox != nullptr)
        deviceTypeBox->setText(currentType, juce::dontSendNotification);

    // The panel is rebuilt only when it is missing or the type changed; otherwise the one-second
    // timer would rebuild it every tick.
    if (settingsPanel == nullptr || settingsPanelType != currentType)
    {
        settingsPanelType = currentType;
        settingsPanel.reset();

        const int index = deviceTypeBox != nullptr ? deviceTypeBox->getSelectedId() - 1 : 0;
        // The bounds-checked lookup yields null for an out-of-range index, such as -1 when the box
        // has no selection, and then no panel is made.
        if (auto* type = deviceManager.getAvailableDeviceTypes()[index])
        {
            const PanelSetup setup{&deviceManager,    minInputChannels,  maxInputChannels,
                                   minOutputChannels, maxOutputChannels, stereoPairs};
            auto panel = std::make_unique<AudioDeviceSettingsPanel>(*type, setup, hideAdvancedOptions);
            addAndMakeVisible(*panel);
            // The panel builds its controls before it is stored, because resized below reads its
            // height.
            panel->rebuildControls();
            settingsPanel = std::move(panel);
        }
    }

    if (midiInputsList != nullptr)
        midiInputsList->refreshItems();

    if (midiOutputBox != nullptr)
    {
        // Notifications are asynchronous, so changeMidiOutput runs later against the refilled list
        // and its final selection.
        midiOutputBox->clear(juce::sendNotificationAsync);
        midiOutputs = midi.getAvailableOutputs();

        // "None" has id -1, which is distinct from real outputs (1 to count) and from 0, meaning
        // no selection.
        midiOutputBox->addItem("<< " + TRANS("none") + " >>", -1);
        midiOutputBox->addSeparator();
        for (int i = 0; i < midiOutputs.size(); ++i)
            midiOutputBox->addItem(midiOutputs.getReference(i).name, i + 1);

        const auto defaultOutput = midi.getDefaultOutput(deviceManager);
        // If no listed output matches the stored identifier, the box stays at id 0.
        if (defaultOutput.isNotEmpty())
            for (int i = 0; i < midiOutputs.size(); ++i)
                if (midiOutputs.getReference(i).identifier == defaultOutput)
                    midiOutputBox->setSelectedId(i + 1, juce::sendNotificationAsync);
    }

    // The row count and the panel may have changed, so the layout and the component's height are
    // recomputed.
    resized();
}

void AudioDeviceSelectorComponent::changeDeviceType()
{
    // An empty selection gives index -1, and the null lookup then changes nothing.
    const int index = deviceTypeBox->getSelectedId() - 1;
    if (auto* type = deviceManager.getAvailableDeviceTypes()[index])
    {
        // The old panel is destroyed before the manager switches type. rebuildControls then builds
        // one for the new type.
        settingsPanel.reset();
        deviceManager.setCurrentAudioDeviceType(type->getTypeName(), true);
        rebuildControls();
    }
}

void AudioDeviceSelectorComponent::changeMidiOutput()
{
    const int id = midiOutputBox->getSelectedId();
    if (id == -1)
        midi.setDefaultOutput(deviceManager, {});
    // Id 0 is an empty box: after a refill whose stored output is no longer listed, or with no output
    // chosen. It is no choice of the user's and must not wipe the stored output.
    else if (id > 0 && id <= midiOutputs.size())
        midi.setDefaultOutput(deviceManager, midiOutputs.getReference(id - 1).identifier);
}

void AudioDeviceSelectorComponent::openBluetoothPairing()
{
    const auto permission = juce::RuntimePermissions::bluetoothMidi;
    // Some systems answer the request at once through the callback, so it gets one that does nothing.
    if (!juce::RuntimePermissions::isGranted(permission))
        juce::RuntimePermissions::request(permission, [](bool) {});
    // The state is checked again after the request: if it was granted at once the dialogue opens
    // now, otherwise this click opens nothing.
    if (juce::RuntimePermissions::isGranted(permission))
        juce::BluetoothMidiDevicePairingDialogue::open();
}

void AudioDeviceSelectorComponent::resized()
{
    const int w = getWidth();
    const int h = itemHeight;
    // Gaps are a quarter of the item height; for example, 24 gives 6 pixels.
    const int s = h / 4;
    // The column starts at 35% of the width and is 60% wide. Its 3000-pixel height is just room to
    // carve rows from.
    juce::Rectangle<int> column(juce::roundToInt(0.35 * w), 15, juce::roundToInt(0.6 * w), 3000);

    if (deviceTypeBox != nullptr)
    {
        deviceTypeBox->setBounds(column.removeFromTop(h));
        column.removeFromTop(3 * s);
    }

    if (settingsPanel != nullptr)
    {
        settingsPanel->resized(); // sets the panel's own height
        // The settings panel spans the full width, not only the column, and keeps the height it
        // set for itself.
        settingsPanel->setBounds(0, column.getY(), juce::jmax(0, w), settingsPanel->getHeight());
        column.removeFromTop(settingsPanel->getHeight());
        column.removeFromTop(s);
    }

    if (midiInputsList != nullptr)
    {
        const int rowHeight = juce::jmin(22, h);
        midiInputsList->setRowHeight(rowHeight);
        const int outline = midiInputsList->getOutlineThickness();
        const int rows = midiInputsList->getNumRows();
        // Every row when they fit, at most eight items high, never less than two rows.
        const int listHeight = juce::jmax(2 * rowHeight + 2 * outline,
                                          juce::jmin(rows * rowHeight + 2 * outline,
                                                     juce::jmin(getHeight() - column.getY() - s - h, 8 * h)));
        midiInputsList->setBounds(column.removeFromTop(listHeight));
        column.removeFromTop(s);
    }

    if (bluetoothButton != nullptr)
    {
        bluetoothButton->setBounds(column.removeFromTop(24));
        column.removeFromTop(s);
    }

    if (midiOutputBox != nullptr)
        midiOutputBox->setBounds(column.removeFromTop(h));

    // The component's height is the end of the column plus one more item height of margin below
    // the last control.
    setSize(w, column.removeFromTop(h).getBottom());
}
} // namespace Orvane
