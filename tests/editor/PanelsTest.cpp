#include "PanelsTestSupport.h"
#include "support/PumpMessagesUntil.h"

#include "editor/GlidraSetting.h"
#include "editor/TopPanel.h"

#include <cmath>

namespace
{
using Top = Orvane::Tonvale::Panel::Top<TonvaleGlidraAudioProcessor, PanelsSupport::TestEditor>;
using Setting =
    Orvane::Tonvale::Panel::Settings::GlidraSetting<TonvaleGlidraAudioProcessor, PanelsSupport::TestEditor>;

/** Counts what the host hears: parameter changes and display refreshes. */
struct HostListener : juce::AudioProcessorListener
{
    // Records the index of every parameter change the host is told of, duplicates included; the
    // value is not kept.
    void audioProcessorParameterChanged(juce::AudioProcessor*, int index, float) override
    {
        changed.add(index);
    }
    // Counts every refresh, whatever the change details say.
    void audioProcessorChanged(juce::AudioProcessor*, const ChangeDetails&) override { ++refreshes; }
    juce::Array<int> changed;
    int refreshes = 0;
};

class PanelsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Runs first, so that the two preset files below land in an emptied folder and no earlier
        // test's files are listed.
        PanelsSupport::resetUserFiles();
        // Channel A and B of program 0 hold different values.
        for (int i = 0; i < TonvaleGlidraAudioProcessor::numParameters; ++i)
        {
            // Every parameter of A is 0.1 and every one of B is 0.9, so the pedal or the wet level
            // alone shows which channel is live.
            processor.programs[0].values[0][i] = 0.1f;
            processor.programs[0].values[1][i] = 0.9f;
        }
        // Both files are written from the processor as it stands, so they hold the same values;
        // they differ only in the name the preset list shows.
        processor.programs[0].presetPath[0] = "A Sound.tgmp";
        processor.programs[0].presetPath[1] = "B Sound.tgmp";
        for (auto name : {"A Sound.tgmp", "B Sound.tgmp"})
            PanelsSupport::writePreset(processor, PanelsSupport::presetFolder().getChildFile(name));
        // `host` is declared after `processor` and is destroyed before it, so `TearDown` must
        // remove it while the processor still exists.
        processor.addListener(&host);
    }

    void TearDown() override { processor.removeListener(&host); }

    std::unique_ptr<Top> makeTop(bool showGear = true)
    {
        // The top bar is laid out at 650 by 30, the size the expected bounds in these tests are
        // given in.
        auto top = std::make_unique<Top>(processor, editor, Top::Options{showGear, false, 650, 650});
        top->setBounds(0, 0, 650, 30);
        return top;
    }

    void clearFlags()
    {
        // Cleared before each action, so the checks that follow see only what that one action set.
        processor.programValuesChangedFlag = false;
        processor.parameterChangedFlag = false;
        processor.programChangedFlag = false;
    }

    juce::Button& channelButton(Top& top, int channel)
    {
        // Index 0 is channel A and 1 is channel B, as the button texts in the layout test show.
        return *top.getPage().channelButtons[(size_t)channel];
    }

    TonvaleGlidraAudioProcessor processor;
    PanelsSupport::TestEditor editor;
    HostListener host;
};

TEST_F(PanelsTest, TopBarLayoutInDesignUnits)
{
    auto top = makeTop();
    EXPECT_EQ(top->getComponentID(), "TOP");
    struct Case
    {
        juce::Component* c;
        juce::Rectangle<int> bounds;
    };
    // The preset list ends at x 527 and the page starts at 523, so they overlap; the gear (620 to
    // 650) also lies over the page.
    const Case cases[] = {{&top->getLogoButton(), {0, 0, 30, 30}},
                          {&top->getMenu(), {104, 4, 22, 22}},
                          {&top->getGearButton(), {620, 0, 30, 30}},
                          {&top->getPage(), {523, 0, 127, 30}},
                          {&top->getPresetList(), {130, 0, 397, 30}}};
    for (const auto& c : cases)
        EXPECT_EQ(c.c->getBounds(), c.bounds) << c.c->getComponentID();
    // The Gear button overlaps the page and stays on top of it.
    EXPECT_EQ(top->getChildren().getLast(), &top->getGearButton());
    EXPECT_TRUE(top->getGearButton().isVisible());
    EXPECT_FALSE(makeTop(false)->getGearButton().isVisible());

    auto& page = top->getPage();
    // These bounds are relative to the page: A at 0, Copy 12 wide at 30, then B at 30 + 12 = 42.
    EXPECT_EQ(page.channelButtons[0]->getBounds(), juce::Rectangle<int>(0, 0, 30, 30));
    EXPECT_EQ(page.copyButton->getBounds(), juce::Rectangle<int>(30, 0, 12, 30));
    EXPECT_EQ(page.channelButtons[1]->getBounds(), juce::Rectangle<int>(42, 0, 30, 30));
    EXPECT_EQ(page.channelButtons[0]->getButtonText(), "A");
    EXPECT_EQ(page.channelButtons[1]->getName(), "B");
}

TEST_F(PanelsTest, PageStartsOnTheActiveChannel)
{
    for (int channel : {0, 1})
    {
        SCOPED_TRACE(channel);
        // Set before `makeTop`, because the page reads the active channel when it is built.
        processor.programs[0].activeChannel = channel;
        auto top = makeTop();
        EXPECT_EQ(channelButton(*top, channel).getToggleState(), true);
        EXPECT_EQ(channelButton(*top, 1 - channel).getToggleState(), false);
    }
}

/** One block of a 440 Hz tone at 48 kHz, stereo, through the processor. */
juce::AudioBuffer<float> renderBlock(TonvaleGlidraAudioProcessor& p)
{
    // 512 samples match the block size given to `prepareToPlay`, and the input is the same on
    // every call. Two processors in the same state therefore give the same samples.
    juce::AudioBuffer<float> buffer(2, 512);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            buffer.setSample(
                ch, i, 0.5f * std::sin(2.0f * juce::MathConstants<float>::pi * 440.0f * (float)i / 48000.0f));
    juce::MidiBuffer midi;
    p.processBlock(buffer, midi);
    return buffer;
}

TEST_F(PanelsTest, ClickingAChannelAppliesItsValues)
{
    // Audio runs: the switch must reach the shifter, not only the parameters.
    processor.prepareToPlay(48000.0, 512);
    renderBlock(processor);
    auto top = makeTop();
    struct Case
    {
        int channel;
        float value;
        const char* shownName;
        bool arrowLeft;
    };
    // B, then A, then A again: re-selecting the active channel applies its values again.
    for (const auto& c :
         {Case{1, 0.9f, "B Sound", true}, Case{0, 0.1f, "A Sound", false}, Case{0, 0.1f, "A Sound", false}})
    {
        SCOPED_TRACE(c.channel);
        // The host write puts 0.5 into the active channel, and the next line overwrites the
        // target's value. The parameters can then equal `c.value` only if the click applied the
        // stored channel. In the third case A is already active, and its 0.5 is still replaced by
        // 0.1.
        processor.setParameterNotifyingHost(4, 0.5f); // lands in the active channel
        processor.programs[0].values[c.channel][4] = c.value;
        clearFlags();
        host.changed.clear();
        host.refreshes = 0;

        channelButton(*top, c.channel).triggerClick();
        ASSERT_TRUE(TestSupport::deliverPostedMessages()); // a triggered click arrives as a message

        EXPECT_EQ(processor.programs[0].activeChannel.load(), c.channel);
        EXPECT_TRUE(channelButton(*top, c.channel).getToggleState());
        EXPECT_FALSE(channelButton(*top, 1 - c.channel).getToggleState());
        // Both read `c.value` because the fixture already stores 0.1 or 0.9 in every parameter of
        // the chosen channel.
        EXPECT_FLOAT_EQ(processor.pedalPos->get(), c.value);
        EXPECT_FLOAT_EQ(processor.wetLevel->get(), c.value);
        EXPECT_TRUE(host.changed.contains(4)) << "the host hears the channel's values";
        EXPECT_GE(host.refreshes, 1);
        EXPECT_TRUE(processor.programValuesChangedFlag.load());
        EXPECT_TRUE(processor.parameterChangedFlag.load());
        EXPECT_FALSE(processor.isSuspended());
        EXPECT_EQ(top->getPresetList().getComboBox().getText(), c.shownName);
        // The arrow is on while B is lit, pointing Copy from B into A.
        EXPECT_EQ(top->getPage().copyButton->getToggleState(), c.arrowLeft);

        // The channel's sound at once: the same samples as a processor prepared with its values. And the
        // controls keep answering: a pedal move after the switch reaches the shifter too.
        EXPECT_TRUE(processor.dspLive.load()) << "the shifter no longer follows the parameters";
        // A fresh processor gets the switched parameters before it is prepared. Sample-exact
        // equality then shows that nothing of the old channel lingers in the DSP.
        TonvaleGlidraAudioProcessor reference;
        for (int i = 0; i < TonvaleGlidraAudioProcessor::numParameters; ++i)
            reference.setParameterNotifyingHost(i, processor.getParameters()[i]->getValue());
        reference.prepareToPlay(48000.0, 512);
        const auto heard = renderBlock(processor);
        const auto expected = renderBlock(reference);
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < heard.getNumSamples(); ++i)
                ASSERT_EQ(heard.getSample(ch, i), expected.getSample(ch, i))
                    << "channel " << ch << ", sample " << i << ": not the chosen channel's sound";
    }
}

TEST_F(PanelsTest, CopyCopiesTheLitChannelIntoTheOtherOnly)
{
    auto top = makeTop();
    auto& page = top->getPage();
    struct Case
    {
        int lit;
        float from, to;
    };
    // The second case uses 0.3 and 0.7, which are stored only after the click, so the copy must
    // read the stored values, not what was applied.
    for (const auto& c : {Case{0, 0.1f, 0.9f}, Case{1, 0.3f, 0.7f}})
    {
        SCOPED_TRACE(c.lit);
        // The lit channel is applied first, so `pedalBefore` holds its applied value; the direct
        // writes below do not reach the parameters.
        channelButton(*top, c.lit).triggerClick();
        ASSERT_TRUE(TestSupport::deliverPostedMessages()); // a triggered click arrives as a message
        for (int i = 0; i < TonvaleGlidraAudioProcessor::numParameters; ++i)
        {
            processor.programs[0].values[c.lit][i] = c.from;
            processor.programs[0].values[1 - c.lit][i] = c.to;
        }
        const float pedalBefore = processor.pedalPos->get();
        clearFlags();
        host.changed.clear();

        page.copyButton->triggerClick();
        ASSERT_TRUE(TestSupport::deliverPostedMessages()); // a triggered click arrives as a message

        for (int i = 0; i < TonvaleGlidraAudioProcessor::numParameters; ++i)
        {
            EXPECT_FLOAT_EQ(processor.programs[0].values[1 - c.lit][i], c.from) << i;
            EXPECT_FLOAT_EQ(processor.programs[0].values[c.lit][i], c.from) << i;
        }
        // The sound and the host are untouched until the other channel is selected.
        EXPECT_FLOAT_EQ(processor.pedalPos->get(), pedalBefore);
        EXPECT_TRUE(host.changed.isEmpty());
        EXPECT_FALSE(processor.programValuesChangedFlag.load() || processor.parameterChangedFlag.load() ||
                     processor.programChangedFlag.load());
        // The arrow still follows the lit channel: on only for B.
        EXPECT_EQ(page.copyButton->getToggleState(), c.lit == 1) << "clicking Copy leaves its arrow";
    }
}

TEST_F(PanelsTest, AfterAHostProgramChangeTheButtonsFollowTheActiveChannel)
{
    auto top = makeTop();
    ASSERT_TRUE(channelButton(*top, 0).getToggleState());
    processor.programs[3].activeChannel = 1;
    processor.programs[3].values[0][4] = 0.2f;
    processor.programs[3].values[1][4] = 0.6f;
    // Changing the program does not by itself move the buttons; `showActiveChannel` is what makes
    // them follow program 3's channel B.
    processor.setCurrentProgram(3);

    top->showActiveChannel(); // what the editor's timer does for a program change
    EXPECT_TRUE(channelButton(*top, 1).getToggleState());
    EXPECT_FALSE(channelButton(*top, 0).getToggleState());
    EXPECT_TRUE(top->getPage().copyButton->getToggleState());

    // Copy now copies from the active channel B, as its arrow shows.
    top->getPage().copyButton->triggerClick();
    ASSERT_TRUE(TestSupport::deliverPostedMessages()); // a triggered click arrives as a message
    // B's 0.6 now fills A, and B keeps it; A's 0.2 is gone.
    EXPECT_FLOAT_EQ(processor.programs[3].values[0][4], 0.6f);
    EXPECT_FLOAT_EQ(processor.programs[3].values[1][4], 0.6f);
}

TEST_F(PanelsTest, SettingsStripHoldsTheLowpassKnobAndTwoToggles)
{
    Setting strip(processor, editor);
    // The strip sits at y 29, one unit over the 30-high top bar.
    strip.setBounds(0, 29, 650, 31);
    EXPECT_EQ(strip.getComponentID(), "FXSETTINGS");
    EXPECT_EQ(strip.lpfLabel->getText(), "LPF");
    EXPECT_EQ(strip.getDryInToggle().getButtonText(), "LPF DRY IN");
    EXPECT_EQ(strip.getLinkToggle().getButtonText(), "LR PITCH TRACKER LINK");
    EXPECT_TRUE(strip.getDryInToggle().getClickingTogglesState());
    // A double click returns 1.0, which the lowpass text shows as 20000.00 Hz.
    EXPECT_EQ(strip.getLowpassKnob().getDoubleClickReturnValue(), 1.0);
    EXPECT_TRUE(strip.getLowpassKnob().isDoubleClickReturnEnabled());

    struct Case
    {
        juce::Component* c;
        juce::Rectangle<int> bounds;
    };
    const Case cases[] = {{strip.lpfLabel.get(), {5, 5, 30, 20}},
                          {&strip.getLowpassKnob(), {35, 1, 30, 30}},
                          {strip.dryInToggle.get(), {75, 0, 70, 30}},
                          {strip.linkToggle.get(), {505, 0, 140, 30}}};
    for (const auto& c : cases)
        EXPECT_EQ(c.c->getBounds(), c.bounds);

    // The strip darkens what lies under it by half.
    const auto image = WidgetsTest::paintToImage(strip);
    // Point (300, 15) lies between the dry-in toggle (ending at 145) and the link toggle (starting
    // at 505). Only the strip's own fill is drawn there, hence alpha 128.
    EXPECT_EQ(image.getPixelAt(300, 15).getAlpha(), 128);
}

TEST(LowpassText, FromOneHundredHertzToTwentyKilohertz)
{
    struct Case
    {
        double value;
        const char* text;
    };
    // 81^0.25 = 3: (3 - 1) x 0.0125 x 19900 + 100.
    const Case cases[] = {{0.0, "100.00 Hz"}, {0.5, "2090.00 Hz"}, {1.0, "20000.00 Hz"}, {0.25, "597.50 Hz"}};
    Orvane::Knob knob;
    for (const auto& c : cases)
    {
        EXPECT_EQ(Orvane::Tonvale::Panel::Settings::lowpassFrequencyText(c.value), c.text) << c.value;
    }
    TonvaleGlidraAudioProcessor processor;
    PanelsSupport::TestEditor editor;
    Setting strip(processor, editor);
    // The knob's text comes from the same function as the free one.
    EXPECT_EQ(strip.getLowpassKnob().getTextFromValue(0.5), "2090.00 Hz");
}

TEST(Toggle, BarLightsWhileOnAndTextSitsAboveIt)
{
    TonvaleGlidraAudioProcessor processor;
    Orvane::Control::Toggle<TonvaleGlidraAudioProcessor> toggle(processor);
    toggle.setBounds(0, 0, 70, 30);
    toggle.button->setButtonText("LPF DRY IN");
    // The button fills the whole toggle, so clicks anywhere on it reach the button.
    EXPECT_EQ(toggle.button->getBounds(), toggle.getLocalBounds());

    struct Case
    {
        bool on;
        juce::uint32 bar;
    };
    // The bar is 2 units high at y 20, from x 1 to 68: accent when on, grey darkened by 1.0 when off.
    for (const auto& c : {Case{true, 0xffed562b}, Case{false, 0xff525252}})
    {
        SCOPED_TRACE(c.on);
        toggle.button->setToggleState(c.on, juce::dontSendNotification);
        const auto image = WidgetsTest::paintToImage(toggle);
        // Rows 20 and 21 are the bar's two rows; row 23 is below it and column 0 is left of its
        // start at x 1, so both stay clear.
        EXPECT_TRUE(WidgetsTest::coloursMatch(image.getPixelAt(35, 20), c.bar));
        EXPECT_TRUE(WidgetsTest::coloursMatch(image.getPixelAt(35, 21), c.bar));
        EXPECT_EQ(image.getPixelAt(35, 23).getAlpha(), 0);
        EXPECT_EQ(image.getPixelAt(0, 20).getAlpha(), 0);
        EXPECT_EQ(image.getPixelAt(35, 5).getAlpha(), 0) << "nothing above the text box";
        int textPixels = 0;
        // Rows 8 to 17 make up the text box; more than 20 drawn pixels there show the text was
        // painted.
        for (int y = 8; y < 18; ++y)
            for (int x = 0; x < 70; ++x)
                textPixels += image.getPixelAt(x, y).getAlpha() > 0 ? 1 : 0;
        EXPECT_GT(textPixels, 20) << "the text is drawn in its box";
    }
}
} // namespace
