// The device selector and its settings panel, driven through a device type of the tests' own: the
// controls each kind of device gets, the texts and order of the lists, what clicks do to the manager's
// channels and MIDI choices, the layout, and the level meter and test tone with audio running.
#include "TestAudioDevices.h"
#include "WidgetsTestSupport.h"
#include "support/PumpMessagesUntil.h"

#include "widgets/AudioDeviceSelectorComponent.h"
#include "widgets/AudioDeviceSettingsPanel.h"
#include "widgets/LookAndFeel.h"
#include "widgets/SharedConstants.h"

#include <cstdlib>
#include <functional>
#include <optional>

namespace
{
using WidgetsTest::TestAudioIODeviceType;
using WidgetsTest::TestDeviceInfo;
using WidgetsTest::TestDeviceManager;
using Selector = Orvane::AudioDeviceSelectorComponent;
using ChannelList = Orvane::AudioDeviceSettingsPanel::ChannelSelectorListBox;

//==============================================================================
// Devices

TestDeviceInfo output(const juce::String& name, juce::StringArray channels)
{
    // Builds a device with output channels only; every other field keeps the default of
    // TestDeviceInfo.
    TestDeviceInfo d;
    d.name = name;
    d.outputChannels = std::move(channels);
    return d;
}

// Builds a device with input channels only, the counterpart of output() for the input list.
TestDeviceInfo input(const juce::String& name, juce::StringArray channels)
{
    TestDeviceInfo d;
    d.name = name;
    d.inputChannels = std::move(channels);
    return d;
}

/** Separate input and output devices; "Broken" fails to open. */
std::unique_ptr<juce::AudioIODeviceType> studioType()
{
    // The channel names test pair naming later: "Out 11"/"Out 12" share a leading word,
    // "Left"/"Right" share none, and "Mono " has a trailing space that the stereo list drops. The
    // rate 22050.5 shows as 22050 in the rate box.
    auto outA = output("Out A", {"Out 11", "Out 12", "Left", "Right", "Mono "});
    outA.sampleRates = {22050.5, 44100.0, 48000.0};
    // Selecting "Broken" is how the on-screen test makes opening fail: its openError text is the
    // message the warning has to show.
    auto broken = output("Broken", {"X 1", "X 2"});
    broken.openError = "The interface is in use.";
    // The true flag here and the false one in sharedType() match their doc comments: separate
    // lists give "Output" and "Input" boxes, one shared list gives a single "Device" box.
    return std::make_unique<TestAudioIODeviceType>(
        "Studio", true, std::vector<TestDeviceInfo>{outA, output("Out B", {"L", "R"}), broken},
        std::vector<TestDeviceInfo>{input("In A", {"Input 1", "Input 2", "Input 3"}),
                                    input("In B", {"Mic"})});
}

/** One list of devices that are input and output at once. */
std::unique_ptr<juce::AudioIODeviceType> sharedType(bool zeroRate = false, bool controlPanel = false)
{
    TestDeviceInfo duo;
    duo.name = "Duo";
    duo.inputChannels = {"In L", "In R"};
    duo.outputChannels = {"Out L", "Out R"};
    // A device that reports a rate of 0 makes the panel list buffer lengths at 48 kHz, and its
    // rate box reads "0 Hz".
    duo.reportsZeroRate = zeroRate;
    // With a control panel the device gets the "CONTROL PANEL" and "RESET DEVICE" buttons.
    duo.hasControlPanel = controlPanel;
    return std::make_unique<TestAudioIODeviceType>("Shared", false, std::vector<TestDeviceInfo>{duo});
}

// The manager owns the types passed in. With open set, initialise asks for the given channel
// counts with no saved state, and its empty error string means a device opened.
std::unique_ptr<TestDeviceManager> makeManager(std::vector<std::unique_ptr<juce::AudioIODeviceType>> types,
                                               int inputs = 2, int outputs = 2, bool open = true)
{
    auto manager = std::make_unique<TestDeviceManager>(std::move(types));
    // EXPECT_EQ rather than ASSERT_EQ, because a fatal assertion cannot return from a function
    // that returns a value; a failure is reported and the test goes on.
    if (open)
        EXPECT_EQ(manager->initialise(inputs, outputs, nullptr, false), "");
    else
        manager->getAvailableDeviceTypes();
    return manager;
}

// The second type is optional; a null one is left out, so single-type managers get a list of one
// and show no "Audio device type" box.
std::vector<std::unique_ptr<juce::AudioIODeviceType>> types(std::unique_ptr<juce::AudioIODeviceType> a,
                                                            std::unique_ptr<juce::AudioIODeviceType> b = {})
{
    std::vector<std::unique_ptr<juce::AudioIODeviceType>> list;
    list.push_back(std::move(a));
    if (b != nullptr)
        list.push_back(std::move(b));
    return list;
}

//==============================================================================
// Finding controls as a person would: by their text or their label's.

template <class T> void collect(juce::Component& root, std::vector<T*>& found)
{
    // Depth-first with each parent before its children, so first<T>() returns the earliest match
    // in that order.
    for (auto* child : root.getChildren())
    {
        if (auto* t = dynamic_cast<T*>(child))
            found.push_back(t);
        collect(*child, found);
    }
}

template <class T> std::vector<T*> all(juce::Component& root)
{
    std::vector<T*> found;
    collect(root, found);
    return found;
}

// Exact, case-sensitive text match; returns the first label found, or nullptr when none has this
// text.
juce::Label* label(juce::Component& root, const juce::String& text)
{
    for (auto* l : all<juce::Label>(root))
        if (l->getText() == text)
            return l;
    return nullptr;
}

/** The control that the label with this text is attached to. */
template <class T = juce::Component> T* labelled(juce::Component& root, const juce::String& text)
{
    // Null both when no label has the text and when the attached control is not a T, so a wrong
    // type fails the callers' ASSERT_NE checks.
    auto* l = label(root, text);
    return l != nullptr ? dynamic_cast<T*>(l->getAttachedComponent()) : nullptr;
}

// Same search as label(), for button texts such as "TEST" or "CONTROL PANEL".
juce::TextButton* button(juce::Component& root, const juce::String& text)
{
    for (auto* b : all<juce::TextButton>(root))
        if (b->getButtonText() == text)
            return b;
    return nullptr;
}

template <class T> T* first(juce::Component& root)
{
    const auto found = all<T>(root);
    return found.empty() ? nullptr : found.front();
}

/** "id:text" per item and "-" per separator, in menu order. */
juce::StringArray items(juce::ComboBox& box)
{
    juce::StringArray result;
    // Walks only the root menu, not submenus. For example, the type box gives {"1:Studio",
    // "2:Shared"} and the no-device item appears as "-1:<< none >>".
    for (juce::PopupMenu::MenuItemIterator it(*box.getRootMenu()); it.next();)
    {
        const auto& item = it.getItem();
        result.add(item.isSeparator ? juce::String("-") : juce::String(item.itemID) + ":" + item.text);
    }
    return result;
}

juce::Array<juce::MidiDeviceInfo> devices(std::initializer_list<std::pair<const char*, const char*>> list)
{
    // Builds the MIDI device lists the tests hand to TestMidiDeviceLists, in the order given,
    // which sets the items' IDs 1, 2, ...
    juce::Array<juce::MidiDeviceInfo> result;
    for (const auto& [name, identifier] : list)
        result.add(juce::MidiDeviceInfo(name, identifier));
    return result;
}

// A single left-button click at (x, 5) on c, which is both the event's component and its
// originator. The x decides where the click lands: 3 hits a row's tick box, 60 hits its name. The
// last argument says the mouse was not dragged.
juce::MouseEvent clickAt(juce::Component& c, float x, int clicks = 1)
{
    const juce::Point<float> pos(x, 5.0f);
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), pos,
                            juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier),
                            juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f, &c, &c, now, pos,
                            now, clicks, false);
}

// Lists the set bits in ascending order, joined by commas: bits 0 and 2 give "0,2", and an empty
// set gives an empty string.
juce::String bits(const juce::BigInteger& b)
{
    juce::StringArray on;
    for (int i = b.findNextSetBit(0); i >= 0; i = b.findNextSetBit(i + 1))
        on.add(juce::String(i));
    return on.joinIntoString(",");
}

std::unique_ptr<Selector> makeSelector(juce::AudioDeviceManager& manager, int maxIn, int maxOut, bool midi,
                                       bool stereo, bool hideAdvanced, Orvane::MidiDeviceLists* lists,
                                       int minIn = 0, int minOut = 0)
{
    // The midi flag goes to both MIDI arguments, so the MIDI input list and the MIDI output box
    // appear or stay away together.
    auto selector = std::make_unique<Selector>(manager, minIn, maxIn, minOut, maxOut, midi, midi, stereo,
                                               hideAdvanced, lists);
    // The 500 width sets the column the layout test checks. The 400 height is only a starting
    // value: the selector sets its own height later, for example 411 in the layout test.
    selector->setBounds(0, 0, 500, 400);
    return selector;
}

//==============================================================================
TEST(AudioDeviceSelector, ControlsPresentForEachKindOfDevice)
{
    // One row of the table below: the manager to build, the selector's options, the texts that
    // must and must not appear as a label or a button, and whether an input level meter exists.
    struct Case
    {
        const char* what;
        std::function<std::unique_ptr<TestDeviceManager>()> manager;
        int maxIn, maxOut;
        bool midi, hideAdvanced;
        juce::StringArray present, absent; // label and button texts
        bool meter;
    };
    // Opens a device, then clears both names and applies that as the chosen setup, so the selector
    // starts with no current device.
    auto unopened = []
    {
        auto m = makeManager(types(studioType()));
        auto config = m->getAudioDeviceSetup();
        config.inputDeviceName = config.outputDeviceName = {};
        m->setAudioDeviceSetup(config, true);
        return m;
    };
    // Each case is built on its own manager, so no case depends on what an earlier one did to its
    // device.
    const Case cases[] = {
        {"separate inputs and outputs",
         [] { return makeManager(types(studioType())); },
         2,
         2,
         true,
         true,
         {"Output", "Input", "TEST", "Output Channels", "Input Channels", "Sample rate", "Audio buffer size",
          "Show advanced settings...", "MIDI inputs", "MIDI Output"},
         {"Device", "Audio device type", "CONTROL PANEL", "RESET DEVICE", "Bluetooth MIDI"},
         true},
        {"shared inputs and outputs",
         [] { return makeManager(types(sharedType())); },
         2,
         2,
         false,
         false,
         {"Device", "TEST", "Output Channels", "Input Channels", "Sample rate", "Audio buffer size"},
         {"Output", "Input", "MIDI inputs", "MIDI Output", "Show advanced settings...", "CONTROL PANEL"},
         false},
        {"no outputs wanted",
         [] { return makeManager(types(studioType()), 2, 0); },
         2,
         0,
         false,
         false,
         {"Input", "Input Channels"},
         {"Output", "Device", "TEST", "Output Channels"},
         true},
        {"a device with its own control panel",
         [] { return makeManager(types(sharedType(false, true))); },
         2,
         2,
         false,
         false,
         {"CONTROL PANEL", "RESET DEVICE"},
         {},
         false},
        {"no current device",
         unopened,
         2,
         2,
         false,
         false,
         {"Output", "Input", "TEST"},
         {"Output Channels", "Input Channels", "Sample rate", "Audio buffer size", "CONTROL PANEL",
          "RESET DEVICE"},
         true},
        {"two device types",
         [] { return makeManager(types(studioType(), sharedType())); },
         2,
         2,
         false,
         false,
         {"Audio device type", "Output", "Input"},
         {"Device"},
         true},
    };
    for (const auto& c : cases)
    {
        // Tags each failure with the case name, because every case runs the same checks.
        SCOPED_TRACE(c.what);
        auto manager = c.manager();
        auto selector = makeSelector(*manager, c.maxIn, c.maxOut, c.midi, false, c.hideAdvanced, nullptr);
        for (const auto& text : c.present)
            EXPECT_TRUE(label(*selector, text) != nullptr || button(*selector, text) != nullptr) << text;
        for (const auto& text : c.absent)
            EXPECT_TRUE(label(*selector, text) == nullptr && button(*selector, text) == nullptr) << text;
        EXPECT_EQ(first<Orvane::SimpleDeviceManagerInputLevelMeter>(*selector) != nullptr, c.meter);
    }
}

TEST(AudioDeviceSelector, WithoutADeviceBothBoxesShowNone)
{
    auto manager = makeManager(types(studioType()));
    // The same clearing as the unopened lambda above: no device is open when the selector is
    // built.
    auto config = manager->getAudioDeviceSetup();
    config.inputDeviceName = config.outputDeviceName = {};
    manager->setAudioDeviceSetup(config, true);
    auto selector = makeSelector(*manager, 2, 2, false, false, false, nullptr);

    for (const char* side : {"Output", "Input"})
    {
        auto* box = labelled<juce::ComboBox>(*selector, side);
        ASSERT_NE(box, nullptr) << side;
        // With no device, the boxes select the no-device item, ID -1. They are not left empty (ID
        // 0).
        EXPECT_EQ(box->getSelectedId(), -1) << side;
        EXPECT_EQ(box->getText(), "<< none >>") << side;
    }
    EXPECT_FALSE(button(*selector, "TEST")->isEnabled());
}
TEST(AudioDeviceSelector, ListsTheirItemsInOrder)
{
    // Two types are needed here: with one, the "Audio device type" box would not exist.
    auto manager = makeManager(types(studioType(), sharedType()));
    WidgetsTest::TestMidiDeviceLists lists;
    lists.outputs = devices({{"Synth", "s1"}, {"Box", "b2"}});
    auto selector = makeSelector(*manager, 2, 2, true, false, false, &lists);

    auto* type = labelled<juce::ComboBox>(*selector, "Audio device type");
    ASSERT_NE(type, nullptr);
    EXPECT_EQ(items(*type), juce::StringArray({"1:Studio", "2:Shared"}));
    EXPECT_EQ(type->getText(), "Studio");

    // Device boxes end with the no-device item; the MIDI output box starts with it.
    auto* out = labelled<juce::ComboBox>(*selector, "Output");
    auto* in = labelled<juce::ComboBox>(*selector, "Input");
    auto* midiOut = labelled<juce::ComboBox>(*selector, "MIDI Output");
    ASSERT_TRUE(out != nullptr && in != nullptr && midiOut != nullptr);
    EXPECT_EQ(items(*out), juce::StringArray({"1:Out A", "2:Out B", "3:Broken", "-1:<< none >>"}));
    EXPECT_EQ(out->getSelectedId(), 1);
    EXPECT_EQ(items(*in), juce::StringArray({"1:In A", "2:In B", "-1:<< none >>"}));
    EXPECT_EQ(in->getSelectedId(), 1);
    // A selected ID of 0 means no item is selected, which differs from the no-device item, whose
    // ID is -1.
    EXPECT_EQ(items(*midiOut), juce::StringArray({"-1:<< none >>", "-", "1:Synth", "2:Box"}));
    EXPECT_EQ(midiOut->getSelectedId(), 0) << "no default output stored";

    // Rates in whole hertz (halves to even); sizes with their length at the current rate.
    auto* rate = labelled<juce::ComboBox>(*selector, "Sample rate");
    auto* size = labelled<juce::ComboBox>(*selector, "Audio buffer size");
    ASSERT_TRUE(rate != nullptr && size != nullptr);
    // Item IDs are the whole rates, so 22050.5 becomes ID 22050.
    EXPECT_EQ(items(*rate), juce::StringArray({"22050:22050 Hz", "44100:44100 Hz", "48000:48000 Hz"}));
    EXPECT_EQ(rate->getText(), "44100 Hz");
    // Lengths are size over rate, to one decimal: 128/44100 is 2.902 ms, shown as "2.9 ms", and
    // 512/44100 is 11.61 ms, shown as "11.6 ms".
    EXPECT_EQ(items(*size), juce::StringArray({"128:128 samples (2.9 ms)", "256:256 samples (5.8 ms)",
                                               "512:512 samples (11.6 ms)"}));
    EXPECT_EQ(size->getSelectedId(), 256);

    // Choosing a rate reopens the device; the sizes are listed again at the new rate.
    rate->setSelectedId(48000, juce::sendNotificationSync);
    ASSERT_TRUE(TestSupport::deliverPostedMessages()); // the manager announces the change in a message
    EXPECT_EQ(manager->getCurrentAudioDevice()->getCurrentSampleRate(), 48000.0);
    EXPECT_EQ(rate->getText(), "48000 Hz");
    // Relisted at 48 kHz: 256/48000 is 5.333 ms, which shows as "5.3 ms". The 256 choice is kept.
    EXPECT_EQ(size->getText(), "256 samples (5.3 ms)");

    size->setSelectedId(512, juce::sendNotificationSync);
    ASSERT_TRUE(TestSupport::deliverPostedMessages());
    EXPECT_EQ(manager->getCurrentAudioDevice()->getCurrentBufferSizeSamples(), 512);
}

TEST(AudioDeviceSelector, DeviceThatDoesNotKnowItsRateListsSizesAt48k)
{
    auto manager = makeManager(types(sharedType(true)));
    auto selector = makeSelector(*manager, 2, 2, false, false, false, nullptr);
    auto* size = labelled<juce::ComboBox>(*selector, "Audio buffer size");
    ASSERT_NE(size, nullptr);
    // With a reported rate of 0 the lengths use 48000: 128/48000 is 2.667 ms, shown as "2.7 ms",
    // and 512/48000 is 10.67 ms, shown as "10.7 ms".
    EXPECT_EQ(items(*size), juce::StringArray({"128:128 samples (2.7 ms)", "256:256 samples (5.3 ms)",
                                               "512:512 samples (10.7 ms)"}));
    EXPECT_EQ(labelled<juce::ComboBox>(*selector, "Sample rate")->getText(), "0 Hz");
}

TEST(AudioDeviceSelector, ChoosingTheSharedDeviceSetsBothNames)
{
    auto manager = makeManager(types(sharedType()));
    auto selector = makeSelector(*manager, 2, 2, false, false, false, nullptr);
    auto* device = labelled<juce::ComboBox>(*selector, "Device");
    ASSERT_NE(device, nullptr);

    // The no-device item closes the device. Choosing Duo again then has to open it and set both
    // the input and the output names.
    device->setSelectedId(-1, juce::sendNotificationSync);
    EXPECT_EQ(manager->getCurrentAudioDevice(), nullptr);
    device->setSelectedId(1, juce::sendNotificationSync);
    const auto config = manager->getAudioDeviceSetup();
    EXPECT_EQ(config.outputDeviceName, "Duo");
    EXPECT_EQ(config.inputDeviceName, "Duo");
    EXPECT_NE(manager->getCurrentAudioDevice(), nullptr);
}

TEST(AudioDeviceSelector, ChoosingAnotherDeviceTypeRebuildsThePanel)
{
    auto manager = makeManager(types(studioType(), sharedType()));
    auto selector = makeSelector(*manager, 2, 2, false, false, false, nullptr);
    auto* type = labelled<juce::ComboBox>(*selector, "Audio device type");
    ASSERT_NE(type, nullptr);

    // Selecting the second type swaps the Output/Input boxes for the single "Device" box once the
    // manager's change message is delivered.
    type->setSelectedId(2, juce::sendNotificationSync);
    ASSERT_TRUE(TestSupport::deliverPostedMessages());
    EXPECT_EQ(manager->getCurrentAudioDeviceType(), "Shared");
    EXPECT_NE(label(*selector, "Device"), nullptr);
    EXPECT_EQ(label(*selector, "Input"), nullptr);
    // The panel starts 24 + 18 lower than the 15 the layout test finds with one type, to make room
    // for the type box above it.
    EXPECT_EQ(first<Orvane::AudioDeviceSettingsPanel>(*selector)->getY(), 15 + 24 + 18);
}

//==============================================================================
TEST(ChannelList, PairNamesShareTheirLeadingWords)
{
    struct Case
    {
        // Two channel names and the pair name expected for them.
        const char *a, *b, *pair;
    };
    // From the table: words both names begin with are written once ("Out 11 + 12"), comparing
    // case-insensitively and ignoring a trailing space ("in 3 " with "IN 4"). Names with no such
    // words, equal names and an empty name are joined whole around " + ".
    const Case cases[] = {{"Input 1", "Input 2", "Input 1 + 2"}, {"Out 11", "Out 12", "Out 11 + 12"},
                          {"Left", "Right", "Left + Right"},     {"in 3 ", "IN 4", "in 3 + 4"},
                          {"Mic", "Mic", "Mic + Mic"},           {"", "Line 2", " + Line 2"}};
    for (const auto& c : cases)
        EXPECT_EQ(ChannelList::pairName(c.a, c.b), c.pair) << c.a << " / " << c.b;
}

TEST(ChannelList, ToggleBitKeepsTheCountBetweenMinimumAndMaximum)
{
    struct Case
    {
        // The set before, the bit to flip, the count limits, and the set after, all written in
        // bits() form.
        const char* before;
        int index, min, max;
        const char* after;
    };
    // Worked on the first row: "0,1" already holds max 2, and index 3 lies above the lowest bit 0,
    // so 0 is dropped and 3 is added, giving "1,3". In the last row 7 lies above 2, so 2 goes.
    const Case cases[] = {
        {"0,1", 3, 0, 2, "1,3"}, // full: the lowest goes when the new one lies above it
        {"1,3", 0, 0, 2, "0,1"}, // ... the highest when it lies below all
        {"0,1", 1, 1, 2, "0"},   // off while above the minimum
        {"0", 0, 1, 2, "0"},     // not below the minimum
        {"0", 2, 0, 2, "0,2"},   // room left
        {"", 0, 0, 0, "0"},      // nothing to drop
        {"2,5,9", 7, 0, 3, "5,7,9"},
    };
    for (const auto& c : cases)
    {
        juce::BigInteger set;
        // Builds the starting set from the comma-separated text; the empty row starts with no
        // bits.
        for (const auto& s : juce::StringArray::fromTokens(c.before, ",", {}))
            set.setBit(s.getIntValue());
        ChannelList::toggleBit(set, c.index, c.min, c.max);
        EXPECT_EQ(bits(set), c.after) << c.before << " toggle " << c.index;
    }
}

TEST(ChannelList, ClicksSwitchTheManagersChannels)
{
    auto manager = makeManager(types(studioType()));
    // Minimum of one output and at most two (maxOut 2). The manager was opened with two outputs,
    // so the channels start as "0,1".
    auto selector = makeSelector(*manager, 2, 2, false, false, false, nullptr, 0, 1);
    auto* outputs = labelled<ChannelList>(*selector, "Output Channels");
    ASSERT_NE(outputs, nullptr);
    EXPECT_EQ(outputs->getItems(), juce::StringArray({"Out 11", "Out 12", "Left", "Right", "Mono "}));
    // Horizontal click positions: 3 lands in a row's tick box at its left, 60 lands on its name.
    const float onTick = 3.0f, onName = 60.0f;

    // Each step acts on the list, then names the output channels the manager must hold afterwards.
    struct Step
    {
        const char* what;
        std::function<void()> act;
        const char* channels;
    };
    // Traced with max 2 and min 1. Row 3 on "0,1" drops 0, giving "1,3". Row 0 lies below all, so
    // 3 goes, giving "0,1". Row 1 goes off, giving "0", and row 0 cannot go below one. A click on
    // a name only selects. A double click toggles row 2 on, giving "0,2". Return on -1 or on 5
    // (past the five rows 0 to 4) does nothing. Return on row 4 drops 0, giving "2,4".
    const Step steps[] = {
        {"start", [] {}, "0,1"},
        {"tick row 3", [&] { outputs->listBoxItemClicked(3, clickAt(*outputs, onTick)); }, "1,3"},
        {"tick row 0", [&] { outputs->listBoxItemClicked(0, clickAt(*outputs, onTick)); }, "0,1"},
        {"tick row 1", [&] { outputs->listBoxItemClicked(1, clickAt(*outputs, onTick)); }, "0"},
        {"tick row 0 at the minimum", [&] { outputs->listBoxItemClicked(0, clickAt(*outputs, onTick)); },
         "0"},
        {"name of row 2", [&] { outputs->listBoxItemClicked(2, clickAt(*outputs, onName)); }, "0"},
        {"double click row 2", [&] { outputs->listBoxItemDoubleClicked(2, clickAt(*outputs, onName, 2)); },
         "0,2"},
        {"Return with no row", [&] { outputs->returnKeyPressed(-1); }, "0,2"},
        {"Return past the end", [&] { outputs->returnKeyPressed(5); }, "0,2"},
        {"Return on row 4", [&] { outputs->returnKeyPressed(4); }, "2,4"},
    };
    for (const auto& step : steps)
    {
        step.act();
        EXPECT_EQ(bits(manager->getAudioDeviceSetup().outputChannels), step.channels) << step.what;
    }
    EXPECT_EQ(outputs->getSelectedRow(), 2) << "the last click selected row 2";
}

TEST(ChannelList, StereoPairsAreNamedAndSwitchedTogether)
{
    // Two of each are opened, so both lists start as "0,1" while allowing up to four.
    auto manager = makeManager(types(studioType()), 2, 2);
    auto selector = makeSelector(*manager, 4, 4, false, true, false, nullptr);
    auto* outputs = labelled<ChannelList>(*selector, "Output Channels");
    auto* inputs = labelled<ChannelList>(*selector, "Input Channels");
    ASSERT_TRUE(outputs != nullptr && inputs != nullptr);
    // Pairs follow the names in order: the five outputs give two pairs and a lone "Mono" with its
    // trailing space trimmed, and the three inputs give one pair and "Input 3".
    EXPECT_EQ(outputs->getItems(), juce::StringArray({"Out 11 + 12", "Left + Right", "Mono"}));
    EXPECT_EQ(inputs->getItems(), juce::StringArray({"Input 1 + 2", "Input 3"}));

    // Row 1 is the pair "Left + Right", channels 2 and 3, added whole to "0,1".
    outputs->returnKeyPressed(1);
    EXPECT_EQ(bits(manager->getAudioDeviceSetup().outputChannels), "0,1,2,3");
    outputs->returnKeyPressed(2); // two pairs at most: the first pair goes, the lone channel comes
    EXPECT_EQ(bits(manager->getAudioDeviceSetup().outputChannels), "2,3,4");
    outputs->returnKeyPressed(-1);
    EXPECT_EQ(bits(manager->getAudioDeviceSetup().outputChannels), "2,3,4");
    // Row 1 of the inputs is the lone "Input 3", channel 2, added to the two opened inputs.
    inputs->returnKeyPressed(1);
    EXPECT_EQ(bits(manager->getAudioDeviceSetup().inputChannels), "0,1,2");
}

TEST(ChannelList, EmptyListShowsItsMessageInItsUpperHalf)
{
    Orvane::PanelSetup setup;
    // A manager that was never initialised has no device, so the list has no rows and shows only
    // its message.
    juce::AudioDeviceManager manager; // no device: no channels
    setup.manager = &manager;
    ChannelList list(setup, 1, "(no audio output channels found)");
    list.setBounds(0, 0, 300, 60);
    // The toolkit's list background is translucent; an opaque one would hide the message under the rows.
    Orvane::LookAndFeel lnf;
    list.setLookAndFeel(&lnf);
    const auto image = WidgetsTest::paintToImage(list);
    // lnf is declared after list and so is destroyed first; the list must stop using it before
    // then.
    list.setLookAndFeel(nullptr);
    // Counts near-grey pixels (red above 90, green and blue within 8 of red) in rows y0 to y1 - 1,
    // which picks out the message text.
    auto greyIn = [&](int y0, int y1)
    {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = 0; x < image.getWidth(); ++x)
            {
                const auto p = image.getPixelAt(x, y);
                n += p.getRed() > 90 && std::abs(p.getRed() - p.getGreen()) < 8 &&
                     std::abs(p.getRed() - p.getBlue()) < 8;
            }
        return n;
    };
    // Text in rows 2 to 28 and none in rows 31 to 57 puts the message in the upper half of the
    // 60-pixel list.
    EXPECT_GT(greyIn(2, 29), 20);
    EXPECT_EQ(greyIn(31, 58), 0);
}

//==============================================================================
TEST(AudioDeviceSelector, AdvancedSettingsHideBehindTheirButton)
{
    // This device has a control panel, so all four advanced controls exist and can be hidden.
    auto manager = makeManager(types(sharedType(false, true)));
    auto selector = makeSelector(*manager, 2, 2, false, false, true, nullptr);
    auto* toggle = button(*selector, "Show advanced settings...");
    ASSERT_NE(toggle, nullptr);
    // Returns the advanced controls now shown, so an empty result means all are hidden. A combo
    // box counts if either it or its label is visible.
    auto hidden = [&]
    {
        juce::StringArray shown;
        for (const char* text : {"Sample rate", "Audio buffer size"})
            if (labelled(*selector, text)->isVisible() || label(*selector, text)->isVisible())
                shown.add(text);
        for (const char* text : {"CONTROL PANEL", "RESET DEVICE"})
            if (button(*selector, text)->isVisible())
                shown.add(text);
        return shown;
    };
    EXPECT_TRUE(hidden().isEmpty());
    auto* panel = first<Orvane::AudioDeviceSettingsPanel>(*selector);
    // Kept to check that closing the advanced section gives back exactly the starting height.
    const int closedHeight = panel->getHeight();

    toggle->triggerClick();
    ASSERT_TRUE(TestSupport::deliverPostedMessages()); // a triggered click arrives as a message
    EXPECT_EQ(toggle->getButtonText(), "Hide advanced settings...");
    EXPECT_EQ(hidden(),
              juce::StringArray({"Sample rate", "Audio buffer size", "CONTROL PANEL", "RESET DEVICE"}));
    // The panel grows with the advanced rows and, after the second click, shrinks back.
    EXPECT_GT(panel->getHeight(), closedHeight);

    toggle->triggerClick();
    ASSERT_TRUE(TestSupport::deliverPostedMessages()); // a triggered click arrives as a message
    EXPECT_EQ(toggle->getButtonText(), "Show advanced settings...");
    EXPECT_TRUE(hidden().isEmpty());
    EXPECT_EQ(panel->getHeight(), closedHeight);
}

TEST(AudioDeviceSelector, LayoutAt500Wide)
{
    using R = juce::Rectangle<int>;
    auto manager = makeManager(types(studioType()));
    WidgetsTest::TestMidiDeviceLists lists;
    lists.inputs = devices({{"Keys", "k"}, {"Pads", "p"}});
    auto selector = makeSelector(*manager, 2, 2, true, false, true, &lists);
    auto& s = *selector;
    auto* test = button(s, "TEST");
    ASSERT_NE(test, nullptr);
    // The TEST button fits its own text, so its width m is read here rather than fixed. The meter
    // to the left of it takes the same width.
    const int m = test->getWidth();
    EXPECT_GT(m, 30);

    // Item height 24, gap 6; the column is x 175, 300 wide; the panel starts at y 15. Three inputs show
    // three rows; five outputs show four (as many as fit in 100 pixels).
    EXPECT_EQ(first<Orvane::AudioDeviceSettingsPanel>(s)->getBounds(), R(0, 15, 500, 290));
    // The box stops 6 short of the meter: 175 + (300 - m - 6) + 6 = 475 - m, where the meter
    // starts.
    EXPECT_EQ(labelled(s, "Input")->getBounds(), R(175, 0, 300 - m - 6, 24));
    EXPECT_EQ(first<Orvane::SimpleDeviceManagerInputLevelMeter>(s)->getBounds(), R(475 - m, 0, m, 24));
    // Rows are 22 high plus a one-pixel outline at top and bottom: 3 × 22 + 2 = 68. The label is
    // centred on the list: 30 + (68 - 24) / 2 = 52.
    EXPECT_EQ(labelled(s, "Input Channels")->getBounds(), R(175, 30, 300, 68));
    EXPECT_EQ(label(s, "Input Channels")->getBounds(), R(0, 52, 175, 24));
    // The output section starts 18 below the input list's end: 30 + 68 + 18 = 116.
    EXPECT_EQ(labelled(s, "Output")->getBounds(), R(175, 116, 300 - m - 6, 24));
    EXPECT_EQ(test->getBounds(), R(475 - m, 116, m, 24));
    // Four of five rows fit in 100 pixels (4 × 22 = 88, while 5 × 22 = 110), so the height is 88 +
    // 2 = 90. The label sits at 146 + (90 - 24) / 2 = 179.
    EXPECT_EQ(labelled(s, "Output Channels")->getBounds(), R(175, 146, 300, 90));
    EXPECT_EQ(label(s, "Output Channels")->getBounds(), R(0, 179, 175, 24));
    EXPECT_EQ(button(s, "Show advanced settings...")->getBounds().withWidth(0), R(175, 254, 0, 24));
    // Two MIDI inputs give 2 × 22 + 2 = 46, starting at 15 + 290 + 6 = 311.
    EXPECT_EQ(s.getMidiInputList()->getBounds(), R(175, 311, 300, 46));
    EXPECT_EQ(labelled(s, "MIDI Output")->getBounds(), R(175, 363, 300, 24));
    // The MIDI output box ends at 363 + 24 = 387, and the selector ends one item height further
    // down, at 411.
    EXPECT_EQ(s.getHeight(), 411);

    // The panel lays itself out at once; the selector follows at its next refresh (once a second).
    button(s, "Show advanced settings...")->triggerClick();
    ASSERT_TRUE(TestSupport::deliverPostedMessages());
    // The two advanced rows add 2 × 30, so the panel grows from 290 to 350 and the selector from
    // 411 to 471.
    EXPECT_EQ(labelled(s, "Sample rate")->getBounds(), R(175, 284, 300, 24));
    EXPECT_EQ(labelled(s, "Audio buffer size")->getBounds(), R(175, 314, 300, 24));
    EXPECT_EQ(first<Orvane::AudioDeviceSettingsPanel>(s)->getHeight(), 350);
    // Waits for the selector's own refresh, since the panel has already resized and the selector
    // has not yet.
    TestSupport::pumpMessagesUntil([&] { return s.getHeight() == 471; });
    EXPECT_EQ(s.getMidiInputList()->getBounds(), R(175, 371, 300, 46));
    EXPECT_EQ(s.getHeight(), 471);

    // Without MIDI options the selector ends one item height below the gap after the panel.
    auto bare = makeSelector(*manager, 2, 2, false, false, true, nullptr);
    EXPECT_EQ(bare->getHeight(), 15 + 290 + 6 + 24);
}

TEST(AudioDeviceSelector, ChannelListsTakeTheirHeightFromAnyItemHeight)
{
    // Three inputs and five outputs; the lists hold rows of min(22, item height) plus a one-pixel outline.
    // An item height of 0 must not divide by zero.
    struct Case
    {
        int itemHeight, inputsHeight, outputsHeight;
    };
    auto manager = makeManager(types(studioType()));
    auto selector = makeSelector(*manager, 2, 2, false, false, false, nullptr);
    // Item height 0 gives rows of 0, so each list is just its 2-pixel outline. Item height 1 fits
    // all five outputs in 100 pixels: 5 × 1 + 2 = 7.
    for (const auto& c : {Case{0, 2, 2}, Case{1, 5, 7}, Case{22, 68, 90}})
    {
        SCOPED_TRACE(c.itemHeight);
        selector->setItemHeight(c.itemHeight);
        EXPECT_EQ(labelled(*selector, "Input Channels")->getHeight(), c.inputsHeight);
        EXPECT_EQ(labelled(*selector, "Output Channels")->getHeight(), c.outputsHeight);
    }
}

TEST(AudioDeviceSelector, MeterTakesTheTestButtonsFittedWidthInOneLayout)
{
    // The meter's width comes from the test button: one layout pass must size the button first, also
    // when it still has the size it had before (nothing at all on the very first layout).
    auto manager = makeManager(types(studioType()));
    auto selector = makeSelector(*manager, 2, 2, false, false, false, nullptr);
    auto* panel = first<Orvane::AudioDeviceSettingsPanel>(*selector);
    auto* test = button(*selector, "TEST");
    auto* meter = first<Orvane::SimpleDeviceManagerInputLevelMeter>(*selector);
    ASSERT_TRUE(panel != nullptr && test != nullptr && meter != nullptr);
    // The width the first layout fitted to the text, which each later layout has to reproduce.
    const int fitted = test->getWidth();

    // A zero size is what the button has before its first layout, which is the case the overview
    // comment names.
    test->setSize(0, 0);
    panel->resized();
    EXPECT_EQ(meter->getWidth(), fitted);
    EXPECT_EQ(test->getWidth(), fitted);
}

TEST(AudioDeviceSelector, WithoutOutputsTheMeterIsASixthOfTheColumn)
{
    auto manager = makeManager(types(studioType()), 2, 0);
    auto selector = makeSelector(*manager, 2, 0, false, false, false, nullptr);
    // With no TEST button the meter is 300 / 6 = 50 wide, placed at 475 - 50 = 425 so it ends at
    // the column's right edge.
    EXPECT_EQ(first<Orvane::SimpleDeviceManagerInputLevelMeter>(*selector)->getBounds(),
              juce::Rectangle<int>(425, 0, 50, 24));
}

//==============================================================================
TEST(AudioDeviceSelector, TestToneReachesTheOutput)
{
    auto manager = makeManager(types(studioType()));
    auto selector = makeSelector(*manager, 2, 2, false, false, false, nullptr);
    auto* device = manager->device();
    ASSERT_NE(device, nullptr);
    // Before TEST is pressed the output is silent.
    EXPECT_EQ(device->process(0.0f), 0.0f);

    button(*selector, "TEST")->triggerClick();
    ASSERT_TRUE(TestSupport::deliverPostedMessages());
    // A 440 Hz tone at 0.5 that fades in over its first tenth of a second: look past the fade.
    float peak = 0.0f;
    // Sixty calls are taken and only the highest peak is kept, so the result comes from after the
    // fade-in.
    for (int block = 0; block < 60; ++block)
        peak = juce::jmax(peak, device->process(0.0f));
    EXPECT_NEAR(peak, 0.5f, 0.01f);
}

//==============================================================================
TEST(MidiInputList, RowsTicksAndClicks)
{
    auto manager = makeManager(types(sharedType()));
    WidgetsTest::TestMidiDeviceLists lists;
    // Only "p" ("Pads", row 1) starts enabled; the list tracks identifiers, not names.
    lists.inputs = devices({{"Keys", "k"}, {"Pads", "p"}});
    lists.enabledInputs = {"p"};
    auto selector = makeSelector(*manager, 2, 2, true, false, false, &lists);
    auto* list = dynamic_cast<Selector::MidiInputSelectorComponentListBox*>(selector->getMidiInputList());
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->getNumRows(), 2);
    EXPECT_EQ(list->getItems()[0].name, "Keys");

    // A tick on row 0 enables "k", which is appended after the existing "p".
    list->listBoxItemClicked(0, clickAt(*list, 3.0f));
    EXPECT_EQ(lists.enabledInputs, juce::StringArray({"p", "k"}));
    list->listBoxItemClicked(1, clickAt(*list, 60.0f)); // on the name: only selects
    EXPECT_EQ(list->getSelectedRow(), 1);
    EXPECT_EQ(lists.enabledInputs, juce::StringArray({"p", "k"}));
    // A double click on the name toggles row 1, turning "p" off.
    list->listBoxItemDoubleClicked(1, clickAt(*list, 60.0f, 2));
    EXPECT_EQ(lists.enabledInputs, juce::StringArray({"k"}));
    // Row 0 turns "k" off. Return with -1, or with 2 (past both rows), changes nothing, which
    // leaves the list empty.
    list->returnKeyPressed(0);
    list->returnKeyPressed(-1);
    list->returnKeyPressed(2);
    EXPECT_TRUE(lists.enabledInputs.isEmpty());

    // A new device shows up at the next refresh.
    lists.inputs.add(juce::MidiDeviceInfo("Drums", "d"));
    // The list rereads the device lists when the manager broadcasts a change.
    manager->sendChangeMessage();
    ASSERT_TRUE(TestSupport::deliverPostedMessages());
    EXPECT_EQ(list->getNumRows(), 3);
}

TEST(MidiInputList, TicksAreDrawnForEnabledInputs)
{
    auto manager = makeManager(types(sharedType()));
    WidgetsTest::TestMidiDeviceLists lists;
    lists.inputs = devices({{"Keys", "k"}, {"Pads", "p"}});
    lists.enabledInputs = {"p"};
    auto selector = makeSelector(*manager, 2, 2, true, false, false, &lists);
    auto* list = selector->getMidiInputList();
    auto* model = dynamic_cast<Selector::MidiInputSelectorComponentListBox*>(list);
    ASSERT_NE(model, nullptr);

    // Count the tick colour inside each row's tick box.
    const auto tick = list->findColour(juce::ToggleButton::tickColourId);
    auto tickPixels = [&](int row)
    {
        juce::Image image(juce::Image::ARGB, 300, 22, true);
        juce::Graphics g(image);
        // Paints one row directly into an image through the model, with the row not selected.
        model->paintListBoxItem(row, g, 300, 22, false);
        int n = 0;
        for (int y = 0; y < 22; ++y)
            for (int x = 0; x < 22; ++x)
                n += image.getPixelAt(x, y) == tick;
        return n;
    };
    EXPECT_EQ(tickPixels(0), 0);
    EXPECT_GT(tickPixels(1), 5);
}

// Built directly, with no devices in lists, so there are no rows and only the message is drawn.
TEST(MidiInputList, EmptyListSaysSo)
{
    auto manager = makeManager(types(sharedType()));
    WidgetsTest::TestMidiDeviceLists lists;
    Selector::MidiInputSelectorComponentListBox list(*manager, "(No MIDI inputs available)", lists);
    list.setBounds(0, 0, 300, 46);
    list.setRowHeight(22);
    Orvane::LookAndFeel lnf;
    list.setLookAndFeel(&lnf);
    const auto image = WidgetsTest::paintToImage(list);
    list.setLookAndFeel(nullptr);
    // Exact greys inside the 1-pixel border, split at y 23: above is the first 22-pixel row, below
    // is the second.
    int upper = 0, lower = 0;
    for (int y = 1; y < 45; ++y)
        for (int x = 1; x < 299; ++x)
        {
            const auto p = image.getPixelAt(x, y);
            const bool grey = p.getRed() > 90 && p.getRed() == p.getGreen() && p.getGreen() == p.getBlue();
            (y < 23 ? upper : lower) += grey;
        }
    EXPECT_GT(upper, 20);
    EXPECT_EQ(lower, 0);
}

TEST(MidiOutputBox, ChoiceSurvivesADeviceThatDisappears)
{
    auto manager = makeManager(types(sharedType()));
    WidgetsTest::TestMidiDeviceLists lists;
    lists.outputs = devices({{"Synth", "s1"}, {"Box", "b2"}});
    lists.defaultOutput = "b2";
    // The stored default "b2" is the second output, so the box should show ID 2 once the posted
    // messages are delivered.
    auto selector = makeSelector(*manager, 2, 2, true, false, false, &lists);
    auto* box = labelled<juce::ComboBox>(*selector, "MIDI Output");
    ASSERT_NE(box, nullptr);
    ASSERT_TRUE(TestSupport::deliverPostedMessages());
    EXPECT_EQ(box->getSelectedId(), 2);
    EXPECT_EQ(lists.defaultOutput, "b2");

    // The stored output is unplugged: the box shows nothing, and the stored choice stays.
    lists.outputs.remove(1);
    manager->sendChangeMessage();
    ASSERT_TRUE(TestSupport::deliverPostedMessages());
    EXPECT_EQ(box->getSelectedId(), 0);
    EXPECT_EQ(lists.defaultOutput, "b2");
    // A count of 0 shows that the refill never wrote to the stored choice while its device was
    // missing.
    EXPECT_EQ(lists.defaultOutputChanges, 0);

    // Plugged in again, it is selected again.
    lists.outputs.add(juce::MidiDeviceInfo("Box", "b2"));
    manager->sendChangeMessage();
    ASSERT_TRUE(TestSupport::deliverPostedMessages());
    EXPECT_EQ(box->getSelectedId(), 2);

    // The user's own choices: "<< none >>" clears it, an output sets it.
    box->setSelectedId(-1, juce::sendNotificationSync);
    EXPECT_EQ(lists.defaultOutput, "");
    ASSERT_TRUE(TestSupport::deliverPostedMessages());
    EXPECT_EQ(lists.defaultOutput, "") << "the refill after the change must not choose again";
    box->setSelectedId(1, juce::sendNotificationSync);
    EXPECT_EQ(lists.defaultOutput, "s1");
    ASSERT_TRUE(TestSupport::deliverPostedMessages());
    EXPECT_EQ(box->getSelectedId(), 1);
    EXPECT_EQ(lists.defaultOutput, "s1");
}

//==============================================================================
// With a display: the meter polls only while on screen, and alert windows need one.

/** Records alert windows the framework is asked to show. */
struct RecordingLookAndFeel : Orvane::LookAndFeel
{
    // Records the title, message and icon, then builds the window through the base class as usual,
    // so showing it is unchanged.
    juce::AlertWindow* createAlertWindow(const juce::String& title, const juce::String& message,
                                         const juce::String& b1, const juce::String& b2,
                                         const juce::String& b3, juce::MessageBoxIconType icon,
                                         int numButtons, juce::Component* associated) override
    {
        titles.add(title);
        messages.add(message);
        icons.push_back(icon);
        return Orvane::LookAndFeel::createAlertWindow(title, message, b1, b2, b3, icon, numButtons,
                                                      associated);
    }
    juce::StringArray titles, messages;
    std::vector<juce::MessageBoxIconType> icons;
};

class AudioDeviceSelectorOnScreen : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Skips tests that need a window when no display is available. The default look and feel
        // is set so that alert windows are made by lnf and recorded.
        SKIP_WITHOUT_DISPLAY();
        juce::LookAndFeel::setDefaultLookAndFeel(&lnf);
    }

    void TearDown() override
    {
        // Closes any alert a test left open, then delivers the messages it posts, before lnf, a
        // member of this fixture, is destroyed.
        auto* modal = juce::ModalComponentManager::getInstance();
        while (modal->getNumModalComponents() > 0)
            modal->getModalComponent(0)->exitModalState(0);
        TestSupport::deliverPostedMessages();
        // Cleared here because lnf is destroyed with the fixture after TearDown.
        juce::LookAndFeel::setDefaultLookAndFeel(nullptr);
    }

    /** Shows the component in a window of its own and waits until the window is mapped. */
    static void show(juce::Component& c) { ASSERT_TRUE(TestSupport::showOnDesktop(c)); }

    RecordingLookAndFeel lnf;
};

TEST_F(AudioDeviceSelectorOnScreen, InputMeterLightsBlocksForTheInputLevel)
{
    auto manager = makeManager(types(studioType()));
    auto selector = makeSelector(*manager, 2, 2, false, false, false, nullptr);
    show(*selector);
    auto* meter = first<Orvane::SimpleDeviceManagerInputLevelMeter>(*selector);
    ASSERT_NE(meter, nullptr);
    auto* device = manager->device();
    ASSERT_NE(device, nullptr);

    // Seven blocks; the cube root of the level decides how many are lit; the last one is red. The meter
    // repaints only for changes above 0.005, so the steps are larger than that.
    struct Case
    {
        float level;
        int lit;
    };
    // The lit count matches 7 × the cube root of the level, rounded: 0.008 gives 0.2 × 7 = 1.4, so
    // 1 block, and 0.512 gives 0.8 × 7 = 5.6, so 6 blocks.
    for (const auto& c : {Case{0.0f, 0}, Case{0.008f, 1}, Case{0.027f, 2}, Case{0.216f, 4}, Case{0.512f, 6},
                          Case{1.0f, 7}}) // rising, so that the manager's decay does not matter
    {
        SCOPED_TRACE("level " + juce::String(c.level));
        device->process(c.level);
        // The meter reads the level at its own timer's ticks: wait until it has read this one.
        TestSupport::pumpMessagesUntil([&]
                                       { return std::abs(meter->getLevel() - c.level) <= c.level * 0.001f; });
        EXPECT_NEAR(meter->getLevel(), c.level, c.level * 0.001f); // the manager's decay within a block

        const auto image = WidgetsTest::paintToImage(*meter);
        // Seven equal blocks fill the width less 2 pixels at each side. Each is sampled at its
        // centre, 2 + blockWidth × (i + 0.5), at mid-height.
        const float blockWidth = ((float)image.getWidth() - 4.0f) / 7.0f;
        int lit = 0;
        for (int i = 0; i < 7; ++i)
        {
            const auto p = image.getPixelAt(juce::roundToInt(2.0f + blockWidth * ((float)i + 0.5f)),
                                            image.getHeight() / 2);
            const auto expected = i == 6 ? juce::Colours::red : Orvane::textGrey;
            lit += WidgetsTest::coloursMatch(p, expected.getARGB()) ? 1 : 0;
        }
        EXPECT_EQ(lit, c.lit);
    }

    // Off screen the meter stops reading and falls to 0.
    selector->setVisible(false);
    TestSupport::pumpMessagesUntil([&] { return meter->getLevel() == 0.0f; });
    EXPECT_EQ(meter->getLevel(), 0.0f);
}

TEST_F(AudioDeviceSelectorOnScreen, DeviceThatFailsToOpenRaisesAWarning)
{
    auto manager = makeManager(types(studioType()));
    // Not shown on screen, yet the failing open still has to raise the alert that lnf records.
    auto selector = makeSelector(*manager, 2, 2, false, false, false, nullptr);
    auto* out = labelled<juce::ComboBox>(*selector, "Output");
    ASSERT_NE(out, nullptr);

    out->setSelectedId(3, juce::sendNotificationSync); // "Broken"
    // Waits for the alert to be created, then delivers anything still posted before checking the
    // counts.
    TestSupport::pumpMessagesUntil([&] { return !lnf.titles.isEmpty(); });
    ASSERT_TRUE(TestSupport::deliverPostedMessages());
    ASSERT_EQ(lnf.titles.size(), 1);
    EXPECT_EQ(lnf.titles[0], "Error when trying to open audio device!");
    EXPECT_EQ(lnf.messages[0], "The interface is in use.");
    EXPECT_EQ(lnf.icons[0], juce::MessageBoxIconType::WarningIcon);
    // The box shows what the manager has: no device.
    EXPECT_EQ(out->getSelectedId(), -1);
}

TEST_F(AudioDeviceSelectorOnScreen, ControlPanelOpensAndReopensTheDevice)
{
    auto manager = makeManager(types(sharedType(false, true)));
    auto selector = makeSelector(*manager, 2, 2, false, false, false, nullptr);
    show(*selector);
    auto* type = dynamic_cast<TestAudioIODeviceType*>(manager->getCurrentDeviceTypeObject());
    ASSERT_NE(type, nullptr);
    // Counts are kept relative to this value, since opening the device at the start already
    // created devices.
    const int created = type->devicesCreated;

    // The device reports its panel shown, so it is closed and opened again with the same settings.
    button(*selector, "CONTROL PANEL")->triggerClick();
    ASSERT_TRUE(TestSupport::deliverPostedMessages());
    EXPECT_EQ(type->controlPanelsShown, 1);
    // One more device created means the panel closed the device and opened it again, still playing
    // and still "Duo".
    EXPECT_EQ(type->devicesCreated, created + 1);
    ASSERT_NE(manager->device(), nullptr);
    EXPECT_TRUE(manager->device()->isPlaying());
    EXPECT_EQ(manager->getAudioDeviceSetup().outputDeviceName, "Duo");

    button(*selector, "RESET DEVICE")->triggerClick();
    ASSERT_TRUE(TestSupport::deliverPostedMessages());
    // Reset reopens the device a second time without showing the panel again.
    EXPECT_EQ(type->controlPanelsShown, 1);
    EXPECT_EQ(type->devicesCreated, created + 2);
    ASSERT_NE(manager->device(), nullptr);
    EXPECT_TRUE(manager->device()->isPlaying());
}
/** Counts the mouse releases that reach a component or any of its children. */
struct ReleaseCounter : juce::MouseListener
{
    // Counts every release it hears about; clickInWindow waits for the first.
    void mouseUp(const juce::MouseEvent&) override { ++releases; }
    int releases = 0;
};

/** Sends a real left click through the X server at (x, y) of the component's window, as a person would,
    and waits until the window has handled its release. The click goes to that window itself, so windows
    of tests running beside it cannot take it. */
bool clickInWindow(juce::Component& window, juce::Point<int> at)
{
    // A window that has no native peer, or one not yet viewable, cannot receive the click, so the
    // call fails at once.
    auto* peer = window.getPeer();
    if (peer == nullptr || !isNativeWindowViewable(peer->getNativeHandle()))
        return false;
    ReleaseCounter counter;
    // Listening to nested children as well, because the release reaches the button or list, not
    // the window itself.
    window.addMouseListener(&counter, true);
    // The native handle as a number is the window id xdotool is given for both the move and the
    // click.
    const auto id = juce::String((juce::pointer_sized_uint)peer->getNativeHandle());
    const auto command = "xdotool mousemove --window " + id + " " + juce::String(at.x) + " " +
                         juce::String(at.y) + " click --window " + id + " 1";
    const bool sent = std::system(command.toRawUTF8()) == 0;
    const bool handled = sent && TestSupport::pumpMessagesUntil([&] { return counter.releases > 0; });
    // Removed before returning, because counter is a local that is about to go away.
    window.removeMouseListener(&counter);
    // Succeeds only if the command ran, the release arrived, and the messages it posted were
    // delivered, so the click's effects are in place when it returns.
    return handled && TestSupport::deliverPostedMessages();
}

TEST_F(AudioDeviceSelectorOnScreen, RealClicksShowAdvancedSettingsAndSwitchAChannel)
{
#if defined(_WIN32)
    // xdotool is a program of the X side, which a Windows program (under wine) does not run.
    GTEST_SKIP() << "real clicks are sent with the X server's xdotool: checked on Linux";
#endif
    if (std::system("command -v xdotool > /dev/null") != 0)
        GLIDRA_SKIP_OR_FAIL("needs xdotool on PATH (tools/setup.sh installs it)");
    auto manager = makeManager(types(studioType()));
    auto selector = makeSelector(*manager, 2, 2, false, false, true, nullptr);
    // Moves the window away from the screen's corner before it is shown.
    selector->setTopLeftPosition(40, 40);
    show(*selector);

    auto* toggle = button(*selector, "Show advanced settings...");
    auto* rate = labelled<juce::ComboBox>(*selector, "Sample rate");
    ASSERT_TRUE(toggle != nullptr && rate != nullptr);
    EXPECT_FALSE(rate->isVisible());
    ASSERT_TRUE(
        clickInWindow(*selector, selector->getLocalPoint(toggle, toggle->getLocalBounds().getCentre())));
    EXPECT_EQ(toggle->getButtonText(), "Hide advanced settings...");
    EXPECT_TRUE(rate->isVisible());

    // The tick box of output row 2 ("Left"), one row height wide at the row's left.
    auto* outputs = labelled<ChannelList>(*selector, "Output Channels");
    ASSERT_NE(outputs, nullptr);
    // The row's area in the list's own coordinates. The offset (12, 11) lands inside the tick box
    // of a 22-high row.
    const auto row = outputs->getRowPosition(2, true);
    ASSERT_TRUE(clickInWindow(
        *selector, selector->getLocalPoint(outputs, row.getPosition() + juce::Point<int>(12, 11))));
    // Two outputs at most: switching on "Left" drops the lowest, "Out 11".
    EXPECT_EQ(bits(manager->getAudioDeviceSetup().outputChannels), "1,2");
}
} // namespace
