/*
 * Implements the per-device-type settings panel: boxes for the output and input device, tick lists
 * for channels, boxes for sample rate and buffer size, TEST, CONTROL PANEL and RESET DEVICE
 * buttons, and an input level meter, plus helpers that draw list rows. The panel listens to the
 * manager's change broadcasts and rebuilds its controls from the manager's current device each
 * time. User choices go out through applyDeviceChoice and ChannelSelectorListBox::toggleChannel,
 * which both edit a copy of the manager's setup and hand it back with setAudioDeviceSetup. The
 * panel and its channel lists share one PanelSetup for the manager and the channel limits. Layout
 * needs an enclosing AudioDeviceSelectorComponent for its item height and sets the panel's own
 * height.
 */
#include "widgets/AudioDeviceSettingsPanel.h"

#include "widgets/AudioDeviceSelectorComponent.h"
#include "widgets/SharedConstants.h"

#include <cmath>

namespace Orvane
{
//==============================================================================
void drawDeviceListRowText(juce::Graphics& g, juce::Component& list, const juce::String& text,
                           juce::Rectangle<int> bounds, bool enabled)
{
    // The colour is searched for up the parent chain; rows for switched-off channels are drawn at
    // 60% opacity.
    const auto colour =
        list.findColour(juce::ListBox::textColourId, true).withMultipliedAlpha(enabled ? 1.0f : 0.6f);

    juce::AttributedString attributed;
    // The font is 60% of the row height, and the text is kept on one line with no wrapping.
    attributed.append(text, juce::Font((float)bounds.getHeight() * 0.6f), colour);
    attributed.setJustification(juce::Justification::centredLeft);
    attributed.setWordWrap(juce::AttributedString::none);

    juce::TextLayout layout;
    layout.createLayout(attributed, (float)bounds.getWidth(), (float)bounds.getHeight());
    layout.draw(g, bounds.toFloat());
}

void drawDeviceListNoItemsMessage(juce::Graphics& g, juce::ListBox& list, const juce::String& message)
{
    // The message fills the top half of the list, centred, in a font half the row height, with an
    // ellipsis if it does not fit.
    g.setColour(juce::Colours::grey);
    g.setFont((float)list.getRowHeight() * 0.5f);
    g.drawText(message, 0, 0, list.getWidth(), list.getHeight() / 2, juce::Justification::centred, true);
}

namespace
{
/** Rounds a rate to whole hertz, halves to even. */
int wholeHertz(double rate)
{
    // The result becomes a combo box item ID, so 44100.0 gives the ID and label 44100, and 44100.4
    // also gives 44100.
    return (int)std::nearbyint(rate);
}
} // namespace

//==============================================================================
SimpleDeviceManagerInputLevelMeter::SimpleDeviceManagerInputLevelMeter(juce::AudioDeviceManager& m)
    : manager(m), inputLevelGetter(m.getInputLevelGetter())
{
    // Polls the manager's input level 20 times a second through the getter this meter holds for
    // its lifetime.
    startTimerHz(20);
}

SimpleDeviceManagerInputLevelMeter::~SimpleDeviceManagerInputLevelMeter()
{
    stopTimer();
}

void SimpleDeviceManagerInputLevelMeter::timerCallback()
{
    // A hidden meter does no polling and drops to 0, so the first poll after it is shown again
    // repaints for any level above 0.005.
    if (isShowing())
    {
        const auto newLevel = (float)inputLevelGetter->getCurrentLevel();
        // Small changes are not worth a repaint.
        if (std::abs(newLevel - level) > 0.005f)
        {
            level = newLevel;
            repaint();
        }
    }
    else
    {
        level = 0.0f;
    }
}

// Example: a level of 0.008 draws as 0.2 and 0.125 as 0.5; a level of 0 gives log of minus
// infinity, and exp of that gives 0, so silence draws an empty meter.
void SimpleDeviceManagerInputLevelMeter::paint(juce::Graphics& g)
{
    // The cube root spreads the quiet end of the level over more blocks.
    getLookAndFeel().drawLevelMeter(g, getWidth(), getHeight(), (float)std::exp(std::log(level) / 3.0f));
}

//==============================================================================
void AudioDeviceSettingsPanel::TextButtonLookAndFeel::drawButtonBackground(
    juce::Graphics& g, juce::Button& button, const juce::Colour& backgroundColour, bool highlighted,
    bool down)
{
    const auto local = button.getLocalBounds().toFloat();
    // The half-pixel inset puts the edges on pixel centres; the width and height are clamped at 0
    // so tiny buttons get no negative size.
    const juce::Rectangle<float> bounds(local.getX() + 0.5f, local.getY() + 0.5f,
                                        juce::jmax(local.getWidth() - 1.0f, 0.0f),
                                        juce::jmax(local.getHeight() - 1.0f, 0.0f));

    // A button with keyboard focus is more saturated (1.3) than others (0.9); a disabled one is
    // drawn at half opacity.
    auto colour = backgroundColour.withMultipliedSaturation(button.hasKeyboardFocus(true) ? 1.3f : 0.9f)
                      .withMultipliedAlpha(button.isEnabled() ? 1.0f : 0.5f);
    // Being pressed wins over being highlighted; hovering then brightens whichever colour
    // resulted, counting only the button itself and not its children.
    if (down)
        colour = colour.contrasting(0.2f);
    else if (highlighted)
        colour = colour.contrasting(0.05f);
    if (button.isMouseOver(false))
        colour = colour.brighter(0.4f);

    g.setColour(colour);
    const float corner = 4.0f;
    const bool left = button.isConnectedOnLeft(), right = button.isConnectedOnRight();
    const bool top = button.isConnectedOnTop(), bottom = button.isConnectedOnBottom();
    if (left || right || top || bottom)
    {
        // Corners that meet a neighbour stay square.
        juce::Path path;
        // Each corner is rounded only when neither of its two sides is connected; for example, a
        // button connected on the left keeps the top-right and bottom-right corners rounded.
        path.addRoundedRectangle(bounds.getX(), bounds.getY(), bounds.getWidth(), bounds.getHeight(), corner,
                                 corner, !(left || top), !(right || top), !(left || bottom),
                                 !(right || bottom));
        g.fillPath(path);
    }
    else
    {
        g.fillRoundedRectangle(bounds, corner);
    }
}

// The button height passed in is ignored, so every text button using this look-and-feel gets the
// same font whatever its size.
juce::Font AudioDeviceSettingsPanel::TextButtonLookAndFeel::getTextButtonFont(juce::TextButton&, int)
{
    return getStandardFont();
}

//==============================================================================
AudioDeviceSettingsPanel::ChannelSelectorListBox::ChannelSelectorListBox(const PanelSetup& panelSetup,
                                                                         int listKind,
                                                                         const juce::String& message)
    : juce::ListBox({}, nullptr), setup(panelSetup), kind(listKind), noItemsMessage(message)
{
    // The channels are read before the list becomes its own model, so the first rows drawn already
    // match the device.
    refreshChannels();
    setModel(this);
    setOutlineThickness(1);
}

AudioDeviceSettingsPanel::ChannelSelectorListBox::~ChannelSelectorListBox()
{
    // The list is its own model, so the link is cut before either part of the object is destroyed.
    setModel(nullptr);
}

void AudioDeviceSettingsPanel::ChannelSelectorListBox::refreshChannels()
{
    items.clear();

    // With no open device the list stays empty and paints its no-items message.
    if (auto* device = setup.manager->getCurrentAudioDevice())
    {
        // A kind of 0 means inputs; any other value means outputs.
        const auto names = kind == 0 ? device->getInputChannelNames() : device->getOutputChannelNames();
        if (setup.useStereoPairs)
        {
            // Example: five names give three rows, "1 + 2", "3 + 4" and the fifth name alone,
            // trimmed; the row count is half the channel count, rounded up.
            for (int i = 0; i < names.size(); i += 2)
                items.add(i + 1 >= names.size() ? names[i].trim() : pairName(names[i], names[i + 1]));
        }
        else
        {
            // In single-channel mode the names are shown untrimmed.
            items = names;
        }
    }

    updateContent();
    repaint();
}

juce::String AudioDeviceSettingsPanel::ChannelSelectorListBox::pairName(const juce::String& a,
                                                                        const juce::String& b)
{
    juce::String common;
    // This keeps the longest case-insensitive common prefix shorter than a; once two prefixes
    // differ, every longer pair differs too, so the last match is the longest.
    for (int j = 0; j < a.length(); ++j)
        if (a.substring(0, j).equalsIgnoreCase(b.substring(0, j)))
            common = a.substring(0, j);

    // Keep whole words only: "Out 11" and "Out 12" share "Out ", not "Out 1".
    while (common.isNotEmpty() && !juce::CharacterFunctions::isWhitespace(common.getLastCharacter()))
        common = common.dropLastCharacters(1);

    // Example: "Out 11" and "Out 12" give "Out 11 + 12"; "Left" and "Right" share nothing and give
    // "Left + Right".
    return a.trim() + " + " + b.substring(common.length()).trim();
}

void AudioDeviceSettingsPanel::ChannelSelectorListBox::toggleBit(juce::BigInteger& set, int index,
                                                                 int minBits, int maxBits)
{
    const int n = set.countNumberOfSetBits();

    // A ticked bit is cleared only while more than minBits are set; with a minimum of 1 and a
    // single bit on, clicking it does nothing.
    if (set[index])
    {
        if (n > minBits)
            set.clearBit(index);
        return;
    }

    // At the limit, one bit makes room for the new one. Example with maxBits 2 and {1, 3}: turning
    // on 5 clears the lowest, 1, giving {3, 5}; turning on 0 is not above 1, so it clears the
    // highest, 3, giving {0, 1}.
    if (n >= maxBits && n > 0)
    {
        const int lowest = set.findNextSetBit(0);
        set.clearBit(index > lowest ? lowest : set.getHighestBit());
    }
    set.setBit(index);
}

void AudioDeviceSettingsPanel::ChannelSelectorListBox::toggleChannel(int row)
{
    // Only real rows act: a row of -1 (nothing selected when Return is pressed) must not switch a channel.
    if (row < 0 || row >= items.size())
        return;

    // This is a copy of the manager's setup; it is edited here and written back at the end.
    auto config = setup.manager->getAudioDeviceSetup();
    auto& channels = kind == 0 ? config.inputChannels : config.outputChannels;
    auto& useDefault = kind == 0 ? config.useDefaultInputChannels : config.useDefaultOutputChannels;
    const int minChannels = kind == 0 ? setup.minNumInputChannels : setup.minNumOutputChannels;
    const int maxChannels = kind == 0 ? setup.maxNumInputChannels : setup.maxNumOutputChannels;

    // The ticked set is an explicit choice, so the default-channel flag is cleared; with it set,
    // the manager would pick the channels itself.
    useDefault = false;
    if (setup.useStereoPairs)
    {
        // 128 pairs cover the 256 channels a setup can address.
        juce::BigInteger pairs;
        // A pair counts as on if either of its two channels is on.
        for (int k = 0; k < 128; ++k)
            if (channels[2 * k] || channels[2 * k + 1])
                pairs.setBit(k);

        // The limits are halved with integer division: a minimum of 3 channels becomes 1 pair and
        // a maximum of 5 becomes 2 pairs.
        toggleBit(pairs, row, minChannels / 2, maxChannels / 2);

        // Both channels of a pair take the pair's state, so switching on pair 1 sets channels 2
        // and 3, even if only one of them was on before.
        for (int i = 0; i < 256; ++i)
            channels.setBit(i, pairs[i / 2]);
    }
    else
    {
        toggleBit(channels, row, minChannels, maxChannels);
    }

    // A refused channel set shows itself: the list paints the manager's actual channels.
    setup.manager->setAudioDeviceSetup(config, true);
}

void AudioDeviceSettingsPanel::ChannelSelectorListBox::paint(juce::Graphics& g)
{
    juce::ListBox::paint(g);
    if (items.isEmpty())
        drawDeviceListNoItemsMessage(g, *this, noItemsMessage);
}

int AudioDeviceSettingsPanel::ChannelSelectorListBox::getNumRows()
{
    return items.size();
}

void AudioDeviceSettingsPanel::ChannelSelectorListBox::paintListBoxItem(int row, juce::Graphics& g, int width,
                                                                        int height, bool)
{
    if (row < 0 || row >= items.size())
        return;

    g.fillAll(findColour(juce::ListBox::backgroundColourId));

    const auto config = setup.manager->getAudioDeviceSetup();
    const auto& channels = kind == 0 ? config.inputChannels : config.outputChannels;
    // In pair mode a row shows ticked when either of its channels is on, matching the rule used to
    // build the pair set.
    const bool on = setup.useStereoPairs ? (channels[2 * row] || channels[2 * row + 1]) : channels[row];

    // The tick area is the first row-height pixels of the row. The box is 75% of the row height,
    // right-aligned to that edge and centred vertically: at height 22 it is 16.5 pixels wide and
    // starts at x 5.5.
    const int tickX = getRowHeight();
    const float t = (float)height * 0.75f;
    getLookAndFeel().drawTickBox(g, *this, (float)tickX - t, ((float)height - t) * 0.5f, t, t, on, true, true,
                                 false);
    // The text starts 5 pixels after the tick area and is dimmed when the channel is off.
    drawDeviceListRowText(g, *this, items[row], {tickX + 5, 0, width - tickX - 5, height}, on);
}

void AudioDeviceSettingsPanel::ChannelSelectorListBox::listBoxItemClicked(int row, const juce::MouseEvent& e)
{
    selectRow(row, false, true);
    // Only a click inside the tick area switches the channel; a click on the text just selects the
    // row, while a double-click anywhere switches it.
    if (e.x < getRowHeight())
        toggleChannel(row);
}

void AudioDeviceSettingsPanel::ChannelSelectorListBox::listBoxItemDoubleClicked(int row,
                                                                                const juce::MouseEvent&)
{
    toggleChannel(row);
}

void AudioDeviceSettingsPanel::ChannelSelectorListBox::returnKeyPressed(int row)
{
    toggleChannel(row);
}

//==============================================================================
AudioDeviceSettingsPanel::AudioDeviceSettingsPanel(juce::AudioIODeviceType& deviceType,
                                                   const PanelSetup& panelSetup,
                                                   bool hideAdvancedOptionsWithButton)
    : type(deviceType), setup(panelSetup)
{
    // This check runs only in debug builds; every other method dereferences the manager without
    // checking.
    jassert(setup.manager != nullptr);
    // Buttons made by makeDeviceButton use this look-and-feel and so share this background colour
    // at 20% opacity.
    buttonLookAndFeel.setColour(juce::TextButton::buttonColourId, textGrey.withAlpha(0.2f));

    if (hideAdvancedOptionsWithButton)
    {
        advancedSettingsButton = std::make_unique<juce::TextButton>(TRANS("Show advanced settings..."));
        addAndMakeVisible(*advancedSettingsButton);
        // The button toggles on each click before onClick runs, so switchAdvancedSettings reads
        // the new state.
        advancedSettingsButton->setClickingTogglesState(true);
        advancedSettingsButton->onClick = [this] { switchAdvancedSettings(); };
    }

    // The device type must scan before getDeviceNames or getIndexOfDevice give results, and both
    // are used when the controls are filled.
    type.scanForDevices();
    // Every change the manager announces later rebuilds the controls through
    // changeListenerCallback.
    setup.manager->addChangeListener(this);
}

AudioDeviceSettingsPanel::~AudioDeviceSettingsPanel()
{
    // The listener is removed first so that no rebuild can run while the panel is being taken
    // apart.
    setup.manager->removeChangeListener(this);

    // Buttons from makeDeviceButton point at buttonLookAndFeel; the pointers are cleared here
    // because that member is destroyed before the buttons.
    for (auto* child : getChildren())
        if (auto* button = dynamic_cast<juce::TextButton*>(child))
            button->setLookAndFeel(nullptr);

    outputChannelList.reset();
    inputChannelList.reset();
    // The remaining members go in reverse order, the button look-and-feel first.
}

void AudioDeviceSettingsPanel::changeListenerCallback(juce::ChangeBroadcaster*)
{
    rebuildControls();
}

std::unique_ptr<juce::TextButton> AudioDeviceSettingsPanel::makeDeviceButton(const juce::String& text,
                                                                             const juce::String& tooltip)
{
    // The caller owns the button, which is already a visible child using the panel's button
    // look-and-feel.
    auto button = std::make_unique<juce::TextButton>(text, tooltip);
    button->setLookAndFeel(&buttonLookAndFeel);
    addAndMakeVisible(*button);
    return button;
}

void AudioDeviceSettingsPanel::rebuildControls()
{
    // The device boxes are filled and selected first; the buttons and per-device controls then
    // follow whatever device the manager has open now.
    fillOutputDevices();
    fillInputDevices();
    rebuildControlPanelButton();
    rebuildResetButton();

    auto& manager = *setup.manager;
    if (auto* device = manager.getCurrentAudioDevice())
    {
        // Creates a list and its label on first need, drops both when the list is not wanted, and
        // otherwise just refreshes the rows.
        auto channelList = [this](std::unique_ptr<ChannelSelectorListBox>& list,
                                  std::unique_ptr<juce::Label>& label, bool wanted, int kind,
                                  const char* noItems, const char* caption)
        {
            if (!wanted)
            {
                label.reset();
                list.reset();
                return;
            }
            if (list == nullptr)
            {
                list = std::make_unique<ChannelSelectorListBox>(setup, kind, TRANS(noItems));
                addAndMakeVisible(*list);
                label = std::make_unique<juce::Label>(juce::String(), TRANS(caption));
                label->setJustificationType(juce::Justification::centredRight);
                label->attachToComponent(list.get(), true);
            }
            list->refreshChannels();
        };

        // A list appears only if some channel could be chosen: with a minimum of 2 and a
        // two-channel device, 2 < 2 fails and no output list is shown, since both channels must
        // stay on.
        channelList(outputChannelList, outputChannelsLabel,
                    setup.maxNumOutputChannels > 0 &&
                        setup.minNumOutputChannels < device->getOutputChannelNames().size(),
                    1, "(no audio output channels found)", "Output Channels");
        channelList(inputChannelList, inputChannelsLabel,
                    setup.maxNumInputChannels > 0 &&
                        setup.minNumInputChannels < device->getInputChannelNames().size(),
                    0, "(no audio input channels found)", "Input Channels");

        fillSampleRates(*device);
        fillBufferSizes(*device);
    }
    else
    {
        inputChannelsLabel.reset();
        outputChannelsLabel.reset();
        sampleRateLabel.reset();
        bufferSizeLabel.reset();
        inputChannelList.reset();
        outputChannelList.reset();
        sampleRateBox.reset();
        bufferSizeBox.reset();

        // ID -1 is the "<< none >>" item that listDeviceNames adds, so the boxes show that no
        // device is open.
        if (outputDeviceBox != nullptr)
            outputDeviceBox->setSelectedId(-1, juce::dontSendNotification);
        if (inputDeviceBox != nullptr)
            inputDeviceBox->setSelectedId(-1, juce::dontSendNotification);
    }

    // This makes the panel and its children read the look-and-feel again, so controls created just
    // now are styled like the rest.
    sendLookAndFeelChange();
    resized();

    // After resized has laid things out, the height is set to the lowest child's bottom plus 4: a
    // lowest bottom of 250 gives a height of 254.
    int bottom = 0;
    for (auto* child : getChildren())
        bottom = juce::jmax(bottom, child->getBottom());
    setSize(getWidth(), bottom + 4);
}

void AudioDeviceSettingsPanel::fillOutputDevices()
{
    // An output box appears when outputs are allowed, or when the type has one combined device,
    // which is then labelled "Device".
    if (setup.maxNumOutputChannels > 0 || !type.hasSeparateInputsAndOutputs())
    {
        if (outputDeviceBox == nullptr)
        {
            outputDeviceBox = std::make_unique<juce::ComboBox>();
            outputDeviceBox->onChange = [this] { applyDeviceChoice(Choice::outputDevice); };
            addAndMakeVisible(*outputDeviceBox);

            outputDeviceLabel = std::make_unique<juce::Label>(
                juce::String(), type.hasSeparateInputsAndOutputs() ? TRANS("Output") : TRANS("Device"));
            outputDeviceLabel->attachToComponent(outputDeviceBox.get(), true);

            // The TEST button exists only when output channels are allowed; selectCurrentDevice
            // enables it only while an output device is open.
            if (setup.maxNumOutputChannels > 0)
            {
                testButton = makeDeviceButton(TRANS("TEST"), TRANS("Plays a test tone"));
                testButton->onClick = [this] { setup.manager->playTestSound(); };
            }
        }
        // The names are listed again on every rebuild, so devices that appear or vanish show up.
        listDeviceNames(*outputDeviceBox, false);
    }
    // This runs even when no output box exists; selectCurrentDevice ignores a null box.
    selectCurrentDevice(outputDeviceBox.get(), false);
}

void AudioDeviceSettingsPanel::fillInputDevices()
{
    // Types with one combined device use the output box alone, so no input box or meter is made
    // for them.
    if (setup.maxNumInputChannels > 0 && type.hasSeparateInputsAndOutputs())
    {
        if (inputDeviceBox == nullptr)
        {
            inputDeviceBox = std::make_unique<juce::ComboBox>();
            inputDeviceBox->onChange = [this] { applyDeviceChoice(Choice::inputDevice); };
            addAndMakeVisible(*inputDeviceBox);

            inputDeviceLabel = std::make_unique<juce::Label>(juce::String(), TRANS("Input"));
            inputDeviceLabel->attachToComponent(inputDeviceBox.get(), true);

            inputLevelMeter = std::make_unique<SimpleDeviceManagerInputLevelMeter>(*setup.manager);
            addAndMakeVisible(*inputLevelMeter);
        }
        listDeviceNames(*inputDeviceBox, true);
    }
    selectCurrentDevice(inputDeviceBox.get(), true);
}

void AudioDeviceSettingsPanel::listDeviceNames(juce::ComboBox& box, bool isInput)
{
    // Item IDs are the index plus 1 because a combo box ID cannot be 0: names {"A", "B"} get IDs 1
    // and 2, and "<< none >>" gets -1.
    const auto names = type.getDeviceNames(isInput);
    box.clear(juce::dontSendNotification);
    for (int i = 0; i < names.size(); ++i)
        box.addItem(names[i], i + 1);
    box.addItem("<< " + TRANS("none") + " >>", -1);
    // Nothing is selected yet and no notification is sent, so refilling never fires onChange;
    // selectCurrentDevice chooses the real item afterwards.
    box.setSelectedId(-1, juce::dontSendNotification);
}

void AudioDeviceSettingsPanel::selectCurrentDevice(juce::ComboBox* box, bool isInput)
{
    if (box == nullptr)
        return;

    const int index = type.getIndexOfDevice(setup.manager->getCurrentAudioDevice(), isInput);
    // An index of -1 means the open device is not one of this type's devices, or there is none,
    // and it selects the "<< none >>" item.
    box->setSelectedId(index >= 0 ? index + 1 : index, juce::dontSendNotification);

    if (!isInput && testButton != nullptr)
        testButton->setEnabled(index >= 0);
}

void AudioDeviceSettingsPanel::rebuildControlPanelButton()
{
    // This button is made again on each rebuild, while the reset button is kept for as long as the
    // device has a control panel.
    controlPanelButton.reset();

    auto* device = setup.manager->getCurrentAudioDevice();
    if (device != nullptr && device->hasControlPanel())
    {
        controlPanelButton =
            makeDeviceButton(TRANS("CONTROL PANEL"), TRANS("Opens the device's own control panel"));
        controlPanelButton->onClick = [this] { openControlPanel(); };
    }
    resized();
}

void AudioDeviceSettingsPanel::openControlPanel()
{
    auto* device = setup.manager->getCurrentAudioDevice();
    if (device == nullptr)
        return;

    // A modal stand-in keeps the rest of the interface from taking input while the device's panel is up.
    bool shown = false;
    {
        juce::Component modalStandIn;
        modalStandIn.setOpaque(true);
        modalStandIn.addToDesktop(0);
        modalStandIn.enterModalState();
        shown = device->showControlPanel();
    }

    // The device is reopened and the window brought back to the front only when showControlPanel
    // returns true.
    if (shown)
    {
        // Settings changed in the device's own panel take effect only when the device is opened again.
        setup.manager->closeAudioDevice();
        setup.manager->restartLastAudioDevice();
        getTopLevelComponent()->toFront(true);
    }
}

void AudioDeviceSettingsPanel::rebuildResetButton()
{
    auto* device = setup.manager->getCurrentAudioDevice();
    if (device != nullptr && device->hasControlPanel())
    {
        // The button is created once and kept across rebuilds, so the layout only needs redoing
        // when it first appears.
        if (resetButton == nullptr)
        {
            resetButton = makeDeviceButton(
                TRANS("RESET DEVICE"), TRANS("Resets the audio interface - sometimes needed after changing a "
                                             "device's properties in its custom control panel"));
            resetButton->onClick = [this]
            {
                setup.manager->closeAudioDevice();
                setup.manager->restartLastAudioDevice();
            };
            resized();
        }
    }
    else
    {
        resetButton.reset();
    }
}

void AudioDeviceSettingsPanel::fillSampleRates(juce::AudioIODevice& device)
{
    if (sampleRateBox == nullptr)
    {
        sampleRateBox = std::make_unique<juce::ComboBox>();
        addAndMakeVisible(*sampleRateBox);
        sampleRateLabel = std::make_unique<juce::Label>(juce::String(), TRANS("Sample rate"));
        sampleRateLabel->attachToComponent(sampleRateBox.get(), true);
    }
    else
    {
        sampleRateBox->clear(juce::sendNotificationAsync);
        sampleRateBox->onChange = nullptr;
    }

    // Rates that round to 0 or below are skipped because they cannot be item IDs; each ID equals
    // its rate in hertz.
    for (const auto rate : device.getAvailableSampleRates())
    {
        const int r = wholeHertz(rate);
        if (r > 0)
            sampleRateBox->addItem(juce::String(r) + " Hz", r);
    }
    // setText selects the item whose text matches; if the current rate is not listed, no item is
    // selected and applyDeviceChoice ignores the box until the user picks one.
    sampleRateBox->setText(juce::String(wholeHertz(device.getCurrentSampleRate())) + " Hz",
                           juce::dontSendNotification);
    sampleRateBox->onChange = [this] { applyDeviceChoice(Choice::sampleRate); };
}

void AudioDeviceSettingsPanel::fillBufferSizes(juce::AudioIODevice& device)
{
    if (bufferSizeBox == nullptr)
    {
        bufferSizeBox = std::make_unique<juce::ComboBox>();
        addAndMakeVisible(*bufferSizeBox);
        bufferSizeLabel = std::make_unique<juce::Label>(juce::String(), TRANS("Audio buffer size"));
        bufferSizeLabel->attachToComponent(bufferSizeBox.get(), true);
    }
    else
    {
        bufferSizeBox->clear(juce::sendNotificationAsync);
        bufferSizeBox->onChange = nullptr;
    }

    // A device that does not know its rate yet still gets its sizes listed, in milliseconds at 48 kHz.
    double rate = device.getCurrentSampleRate();
    if (rate == 0.0)
        rate = 48000.0;

    // Example: 512 samples at 44100 Hz gives "512 samples (11.6 ms)", and at the 48000 fallback
    // gives "(10.7 ms)". The item ID is the size in samples.
    for (const auto size : device.getAvailableBufferSizes())
        if (size > 0)
            bufferSizeBox->addItem(
                juce::String(size) + " samples (" + juce::String(size * 1000.0 / rate, 1) + " ms)", size);
    bufferSizeBox->setSelectedId(device.getCurrentBufferSizeSamples(), juce::dontSendNotification);
    bufferSizeBox->onChange = [this] { applyDeviceChoice(Choice::bufferSize); };
}

void AudioDeviceSettingsPanel::switchAdvancedSettings()
{
    // Not translated: the two halves are joined after the click.
    advancedSettingsButton->setButtonText(
        juce::String(advancedSettingsButton->getToggleState() ? "Hide " : "Show ") + "advanced settings...");
    resized();
}

void AudioDeviceSettingsPanel::applyDeviceChoice(Choice choice)
{
    auto& manager = *setup.manager;
    // The manager's current setup is the base, so fields for boxes that do not exist keep their
    // current values.
    auto config = manager.getAudioDeviceSetup();
    juce::String error;

    if (choice == Choice::outputDevice || choice == Choice::inputDevice)
    {
        // An ID below 0 is the "<< none >>" item and becomes an empty device name; any other item
        // passes its text.
        if (outputDeviceBox != nullptr)
            config.outputDeviceName =
                outputDeviceBox->getSelectedId() < 0 ? juce::String() : outputDeviceBox->getText();
        if (inputDeviceBox != nullptr)
            config.inputDeviceName =
                inputDeviceBox->getSelectedId() < 0 ? juce::String() : inputDeviceBox->getText();
        // For a type with one combined device, the input name always mirrors the output name.
        if (!type.hasSeparateInputsAndOutputs())
            config.inputDeviceName = config.outputDeviceName;

        // The side that changed goes back to default channels, since its old channel mask may not
        // suit the new device.
        if (choice == Choice::inputDevice)
            config.useDefaultInputChannels = true;
        else
            config.useDefaultOutputChannels = true;

        error = manager.setAudioDeviceSetup(config, true);

        // The boxes are reselected from what the manager actually opened, so after a failure they
        // show the device that is really in use.
        selectCurrentDevice(inputDeviceBox.get(), true);
        selectCurrentDevice(outputDeviceBox.get(), false);
        rebuildControlPanelButton();
        resized();
    }
    else if (choice == Choice::sampleRate)
    {
        // ID 0 (no item selected) is skipped; otherwise the ID is the rate in hertz, as set in
        // fillSampleRates.
        if (sampleRateBox != nullptr && sampleRateBox->getSelectedId() > 0)
        {
            config.sampleRate = sampleRateBox->getSelectedId();
            error = manager.setAudioDeviceSetup(config, true);
        }
    }
    else if (choice == Choice::bufferSize)
    {
        if (bufferSizeBox != nullptr && bufferSizeBox->getSelectedId() > 0)
        {
            // The ID is the buffer size in samples, as set in fillBufferSizes.
            config.bufferSize = bufferSizeBox->getSelectedId();
            error = manager.setAudioDeviceSetup(config, true);
        }
    }

    // The manager's error text is shown without blocking; the boxes already show the manager's
    // real state.
    if (error.isNotEmpty())
        juce::AlertWindow::showMessageBoxAsync(juce::MessageBoxIconType::WarningIcon,
                                               TRANS("Error when trying to open audio device!"), error);
}

void AudioDeviceSettingsPanel::resized()
{
    // The row height comes from the enclosing selector; outside one, nothing is laid out.
    auto* selector = findParentComponentOfClass<AudioDeviceSelectorComponent>();
    if (selector == nullptr)
        return;

    const int h = selector->getItemHeight();
    // The gap is a quarter of the item height, so 24 gives 6.
    const int s = h / 4;
    const int w = getWidth();
    // The column starts at 35% of the width and is 60% wide, leaving the left part for the
    // attached labels: a width of 400 gives x 140 and width 240. Rows are cut from its top, and
    // its final y becomes the panel's height.
    juce::Rectangle<int> column(juce::roundToInt(0.35 * w), 0, juce::roundToInt(0.6 * w), 3000);
    const int c = column.getWidth();

    // The meter's width follows the test button's, so the button gets its size before the input row.
    if (testButton != nullptr)
        testButton->changeWidthToFitText(h);

    auto placeChannelList = [&](ChannelSelectorListBox* list, juce::Label* label)
    {
        if (list == nullptr)
            return;
        const int rowHeight = juce::jmin(22, h);
        list->setRowHeight(rowHeight);
        const int rows = list->getNumRows();
        // Room for at least two rows, and for as many as fit in about 100 pixels. An item height of 0
        // (rows of no height) shows as many as there are rather than dividing by it.
        const int shown = rows < 2 ? 2 : juce::jmin(rows, juce::jmax(2, 100 / juce::jmax(1, rowHeight)));
        list->setBounds(column.removeFromTop(2 * list->getOutlineThickness() + rowHeight * shown));
        if (label != nullptr)
            label->setBounds(0, list->getY() + list->getHeight() / 2 - h / 2, column.getX(), h);
        column.removeFromTop(s);
    };

    if (inputDeviceBox != nullptr)
    {
        auto row = column.removeFromTop(h);
        // The meter is as wide as the TEST button, or a sixth of the column without one (40 for a
        // column of 240), and never wider than the column.
        const int m = testButton != nullptr ? testButton->getWidth() : c / 6;
        auto meterArea = row.removeFromRight(juce::jmin(c, m));
        if (inputLevelMeter != nullptr)
            inputLevelMeter->setBounds(meterArea);
        row.removeFromRight(s);
        inputDeviceBox->setBounds(row);
        column.removeFromTop(s);
    }

    placeChannelList(inputChannelList.get(), inputChannelsLabel.get());
    column.removeFromTop(2 * s);

    if (outputDeviceBox != nullptr)
    {
        auto row = column.removeFromTop(h);
        if (testButton != nullptr)
        {
            testButton->changeWidthToFitText(h);
            // The button sits at the right end of the output row, capped at the column width, and
            // the box takes what is left.
            testButton->setBounds(row.removeFromRight(juce::jmin(c, testButton->getWidth())));
            row.removeFromRight(s);
        }
        outputDeviceBox->setBounds(row);
        column.removeFromTop(s);
    }

    placeChannelList(outputChannelList.get(), outputChannelsLabel.get());
    column.removeFromTop(2 * s);

    // The button appears only when both advanced boxes exist.
    if (advancedSettingsButton != nullptr && sampleRateBox != nullptr && bufferSizeBox != nullptr)
    {
        advancedSettingsButton->setBounds(column.removeFromTop(h));
        column.removeFromTop(s);
        // Called with no argument, this fits the width to the text using the current height, so
        // the bounds must be set first.
        advancedSettingsButton->changeWidthToFitText();
    }

    // Without the button the advanced controls are always shown.
    const bool advancedVisible =
        advancedSettingsButton == nullptr || advancedSettingsButton->getToggleState();

    for (auto* box : {sampleRateBox.get(), bufferSizeBox.get()})
        if (box != nullptr)
        {
            // A hidden box takes no room in the column.
            box->setVisible(advancedVisible);
            if (advancedVisible)
            {
                box->setBounds(column.removeFromTop(h));
                column.removeFromTop(s);
            }
        }

    column.removeFromTop(s);

    if (controlPanelButton != nullptr || resetButton != nullptr)
    {
        auto row = column.removeFromTop(h);
        for (auto* button : {controlPanelButton.get(), resetButton.get()})
            if (button != nullptr)
            {
                button->setVisible(advancedVisible);
                button->changeWidthToFitText(h);
                // The buttons are placed from the left, each no wider than the space left in the
                // row.
                button->setBounds(row.removeFromLeft(juce::jmin(row.getWidth(), button->getWidth())));
                row.removeFromLeft(s);
            }
        column.removeFromTop(s);
    }

    // Only the height changes. If it differs, the framework calls resized again, which produces
    // the same height, so the layout settles after one extra pass.
    setSize(getWidth(), column.getY());
}
} // namespace Orvane
