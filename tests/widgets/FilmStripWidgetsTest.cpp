/*
 * Tests the film-strip widgets: rotary knobs that pick one frame of a vertical image strip from
 * their value, and buttons that pick among four or two frames from toggle, hover, press and LED
 * state. Strips come from makeCodedStrip, whose frames carry a colour code that decodeFrame turns
 * back into a frame index. Each test paints a widget and reads which frame landed at a given
 * pixel. Knob variants are also checked for their 0..1 ranges, their intervals, and the text they
 * print and parse.
 */
#include "WidgetsTestSupport.h"

#include "widgets/FilmStripWidgets.h"

#include <cmath>
#include <memory>

namespace
{
using WidgetsTest::decodeFrame;
using WidgetsTest::makeCodedStrip;

/** The frame a component shows, read from the centre and the bottom row of its painted image. */
int shownFrame(juce::Component& c)
{
    const auto image = WidgetsTest::paintToImage(c);
    // Reading two points catches a frame drawn at the wrong scale or offset, because both points
    // must decode to the same index.
    const int centre = decodeFrame(image.getPixelAt(c.getWidth() / 2, c.getHeight() / 2));
    const int bottom = decodeFrame(image.getPixelAt(c.getWidth() / 2, c.getHeight() - 1));
    EXPECT_EQ(centre, bottom) << "the frame is not drawn over the whole component";
    return centre;
}

TEST(FilmStripKnob, ValueToFrameRoundsUpwards)
{
    struct Case
    {
        int numFrames;
        double value;
        int frame;
    };
    // The expected frame is value times (numFrames - 1), rounded up. With 33 frames, 0.0001 gives
    // 1 (from 0.0032) and 0.5 gives 16. With 101 frames, 0.005 gives 1 (from 0.5). A single-frame
    // strip gives 0 for any value.
    const Case cases[] = {
        {33, 0.0, 0},      {33, 0.0001, 1}, {33, 0.5, 16},         {33, 1.0, 32}, {101, 0.005, 1},
        {101, 0.995, 100}, {101, 1.0, 100}, {50, 25.0 / 49.0, 25}, {1, 0.7, 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(juce::String(c.numFrames) + " frames at " + juce::String(c.value));
        OrvaneKnob knob("k");
        knob.setBounds(0, 0, 40, 30);
        // Three remainder rows under the last frame must never show (with 4 frames or more they stay a
        // remainder of the division by the frame count).
        knob.setImage(makeCodedStrip(c.numFrames, 20, 12, c.numFrames >= 4 ? 3 : 0), c.numFrames, false);
        knob.setValue(c.value, juce::dontSendNotification);
        // The frame the knob reports and the frame it paints must agree, so the choice of frame
        // and the drawing use the same rounding.
        EXPECT_EQ(knob.getCurrentFrame(), c.frame);
        EXPECT_EQ(shownFrame(knob), c.frame);
    }
}

TEST(FilmStripKnob, NothingDrawnWithoutAValidPicture)
{
    OrvaneKnob knob("k");
    knob.setBounds(0, 0, 20, 20);
    knob.setValue(0.5);
    // With no image set, the knob paints nothing and the pixel stays fully transparent.
    EXPECT_EQ(WidgetsTest::paintToImage(knob).getPixelAt(10, 10).getAlpha(), 0);

    knob.setImage(makeCodedStrip(4, 20, 20), 4, false);
    // A value of 0.5 over 4 frames is 1.5 rounded up, which is frame 2.
    EXPECT_EQ(decodeFrame(WidgetsTest::paintToImage(knob).getPixelAt(10, 10)), 2);
    knob.setImage(juce::Image(), 4, false);
    EXPECT_EQ(WidgetsTest::paintToImage(knob).getPixelAt(10, 10).getAlpha(), 0);

    // A frame count below 1 (outside the contract) draws nothing rather than dividing by zero.
    knob.setImage(makeCodedStrip(4, 20, 20), 0, false);
    EXPECT_EQ(WidgetsTest::paintToImage(knob).getPixelAt(10, 10).getAlpha(), 0);
    EXPECT_EQ(knob.getCurrentFrame(), 0);
}

TEST(FilmStripKnob, DisabledKnobKeepsFullOpacity)
{
    OrvaneKnob10 knob("k");
    knob.setBounds(0, 0, 20, 20);
    knob.setImage(makeCodedStrip(101, 20, 20), 101, false);
    knob.setValue(0.3, juce::dontSendNotification);
    knob.setEnabled(false);
    const auto pixel = WidgetsTest::paintToImage(knob).getPixelAt(10, 10);
    // Full alpha shows the disabled knob is not faded, and the decoded frame still follows the
    // value.
    EXPECT_EQ(pixel.getAlpha(), 255);
    EXPECT_EQ(decodeFrame(pixel), knob.getCurrentFrame());
}

TEST(FilmStripKnob, VariantsSetUpTheirRanges)
{
    struct Case
    {
        const char* name;
        std::unique_ptr<OrvaneKnob> knob;
        double interval;
    };
    // Every variant keeps a 0..1 range with a rotary vertical drag and no text box; only the
    // interval differs, and the base knob has none.
    Case cases[] = {
        {"base", std::make_unique<OrvaneKnob>("a"), 0.0},
        {"Knob10", std::make_unique<OrvaneKnob10>("a"), 0.001},
        {"Hp", std::make_unique<OrvaneOutputFilterHpKnob>("a"), 0.001},
        {"Lp", std::make_unique<OrvaneOutputFilterLpKnob>("a"), 0.001},
        {"PlusMin10", std::make_unique<OrvaneKnobPlusMin10>("a"), 0.001},
        {"Treble", std::make_unique<OrvaneTrebleBoosterFreqKnob>("a"), 0.00001},
        {"Pitch", std::make_unique<OrvanePitchSemiToneKnob>("a"), 0.020408159121870995},
        {"Lin2dB", std::make_unique<OrvaneKnobLin2dB>("a"), 0.001},
    };
    for (auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.knob->getInterval(), c.interval);
        EXPECT_EQ(c.knob->getMinimum(), 0.0);
        EXPECT_EQ(c.knob->getMaximum(), 1.0);
        EXPECT_EQ(c.knob->getSliderStyle(), juce::Slider::RotaryVerticalDrag);
        EXPECT_EQ(c.knob->getTextBoxPosition(), juce::Slider::NoTextBox);
        EXPECT_EQ(c.knob->getName(), "a");
    }
}

TEST(FilmStripKnob, TextFromValue)
{
    OrvaneKnob10 k10("a");
    OrvaneOutputFilterHpKnob hp("a");
    OrvaneOutputFilterLpKnob lp("a");
    OrvaneKnobPlusMin10 pm("a");
    OrvaneTrebleBoosterFreqKnob treble("a");
    OrvanePitchSemiToneKnob pitch("a");
    OrvaneKnobLin2dB lin("a");

    struct Case
    {
        OrvaneKnob& knob;
        double value;
        const char* text;
    };
    // PlusMin10 prints -10 + 20v, so 0.675 gives 3.50. Lin2dB prints 20 log10(2v), so 0.25 gives
    // -6.02 dB and 0 gives -Inf. The treble knob spans 200 to 800 Hz and drops the fraction, so
    // 0.99999 (799.994) prints 799. Pitch values outside 0..1 print an empty string.
    const Case cases[] = {
        {k10, 0.5, "5"},
        {k10, 0.375, "3.75"},
        {k10, 0.0, "0"},
        {k10, 1.0, "10"},
        {hp, 0.0, "5.00 Hz"},
        {hp, 1.0, "1000.00 Hz"},
        {lp, 0.0, "1000.00 Hz"},
        {lp, 1.0, "20000.00 Hz"},
        {pm, 0.5, "0.00"},
        {pm, 0.0, "-10.00"},
        {pm, 1.0, "10.00"},
        {pm, 0.675, "3.50"},
        {treble, 0.0, "200 hz"},
        {treble, 1.0, "800 hz"},
        {treble, 0.99999, "799 hz"},
        {pitch, 0.0, "-36"},
        {pitch, 1.0 / 49.0, "-24"},
        {pitch, 25.0 / 49.0, "0"},
        {pitch, 26.0 / 49.0, "+1"},
        {pitch, 1.0, "+24"},
        {pitch, 1.2, ""},
        {pitch, -0.05, ""},
        {lin, 0.0, "-Inf dB"},
        {lin, 0.25, "-6.02 dB"},
        {lin, 0.5, "0.00 dB"},
        {lin, 1.0, "6.02 dB"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(juce::String(c.value) + " -> " + c.text);
        EXPECT_EQ(c.knob.getTextFromValue(c.value), juce::String(c.text));
    }
}

TEST(FilmStripKnob, ValueFromText)
{
    OrvaneKnob10 k10("a");
    OrvaneOutputFilterHpKnob hp("a");
    OrvaneOutputFilterLpKnob lp("a");
    OrvaneKnobPlusMin10 pm("a");
    OrvaneKnobLin2dB lin("a");

    struct Case
    {
        OrvaneKnob& knob;
        const char* text;
        double value;
    };
    // Leading spaces and plus signs are skipped, and text with no number reads as 0. PlusMin10
    // inverts -10 + 20v, so -10 gives 0 and +10.00 gives 1. Lin2dB inverts the dB curve, so
    // -6.0206 dB gives 0.25.
    const Case cases[] = {
        {k10, "+ 7.5", 0.75},      {k10, "  ++ 2", 0.2}, {k10, "abc", 0.0},        {k10, "5", 0.5},
        {hp, "1000 Hz", 1.0},      {hp, "5.00 Hz", 0.0}, {lp, "20000.00 Hz", 1.0}, {lp, "1000", 0.0},
        {pm, "0.00", 0.5},         {pm, "-10", 0.0},     {pm, "+10.00", 1.0},      {lin, "0.00 dB", 0.5},
        {lin, "-6.0206 dB", 0.25},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.text);
        // The tolerance of 1e-6 absorbs rounding in the inverse curves.
        EXPECT_NEAR(c.knob.getValueFromText(c.text), c.value, 1.0e-6);
    }

    // Knobs without a rule of their own read typed text the framework slider's way.
    OrvaneTrebleBoosterFreqKnob treble("a");
    EXPECT_NEAR(treble.getValueFromText("0.25"), 0.25, 1.0e-12);

    // The slider's own suffix is cut before the number is read.
    k10.setTextValueSuffix("pts");
    EXPECT_NEAR(k10.getValueFromText("7.5pts"), 0.75, 1.0e-12);
}

TEST(FilmStripKnob, FilterKnobTextFarBelowTheRangeGivesTheBottom)
{
    // Below (lowest - span / 80) the inverse curve takes the logarithm of a negative number; such a
    // text must still land on the bottom of the range, never on NaN.
    OrvaneOutputFilterHpKnob hp("hp");
    OrvaneOutputFilterLpKnob lp("lp");
    struct Case
    {
        OrvaneKnob& knob;
        const char* text;
    };
    // The high-pass knob spans 5 to 1000 Hz (span 995), so its limit is 5 - 995/80 = -7.4375,
    // where the logarithm's argument reaches zero. The text "-7.4375" tests that edge, and the
    // other texts lie beyond it.
    const Case cases[] = {{hp, "-50 Hz"}, {hp, "-7.4375"}, {hp, "-100000"}, {lp, "-2000 Hz"}, {lp, "-99999"}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.text);
        c.knob.setImage(makeCodedStrip(101, 8, 8), 101, false);
        c.knob.setBounds(0, 0, 8, 8);
        c.knob.setValue(0.5, juce::dontSendNotification);

        const double parsed = c.knob.getValueFromText(c.text);
        EXPECT_FALSE(std::isnan(parsed));
        // The parsed value goes through snapValue, as a typed entry would. It must settle on 0 and
        // show the first frame.
        c.knob.setValue(c.knob.snapValue(parsed, juce::Slider::notDragging), juce::dontSendNotification);
        EXPECT_EQ(c.knob.getValue(), 0.0);
        EXPECT_EQ(shownFrame(c.knob), 0);
    }
    // Just above the lowest frequency the curve still works as before.
    EXPECT_NEAR(hp.getValueFromText("5.5 Hz"), std::log(0.5 / 995.0 * 80.0 + 1.0) / std::log(81.0), 1e-15);
}

TEST(FilmStripKnob, PitchKnobSnapsToSingleBelowOne)
{
    OrvanePitchSemiToneKnob pitch("p");
    // Setting 1.0 snaps to 49 whole intervals, which sits just below 1.0 yet still prints +24.
    pitch.setValue(1.0, juce::dontSendNotification);
    EXPECT_LT(pitch.getValue(), 1.0);
    EXPECT_EQ(pitch.getValue(), 49 * 0.020408159121870995);
    EXPECT_EQ(pitch.getTextFromValue(pitch.getValue()), "+24");

    pitch.setImage(makeCodedStrip(50, 16, 16), 50, false);
    pitch.setBounds(0, 0, 16, 16);
    for (int index : {0, 1, 24, 25, 48, 49})
    {
        SCOPED_TRACE(index);
        // index / 49 selects that frame of the 50-frame strip, and the printed text must match the
        // same entry of intervalNames.
        pitch.setValue(index / 49.0, juce::dontSendNotification);
        EXPECT_EQ(shownFrame(pitch), index);
        EXPECT_EQ(pitch.getTextFromValue(pitch.getValue()), OrvanePitchSemiToneKnob::intervalNames()[index]);
    }
}

//==============================================================================
template <typename ButtonType> int buttonFrame(ButtonType& button, bool highlighted, bool down)
{
    juce::Image image(juce::Image::ARGB, button.getWidth(), button.getHeight(), true);
    juce::Graphics g(image);
    // Low resampling quality keeps the doubled frame's coded colour unblended, so decodeFrame can
    // read it exactly.
    g.setImageResamplingQuality(juce::Graphics::lowResamplingQuality);
    // Calling paintButton directly fixes the highlighted and down flags, whatever the button's own
    // mouse state is.
    button.paintButton(g, highlighted, down);
    return decodeFrame(image.getPixelAt(button.getWidth() / 2, button.getHeight() / 2));
}

TEST(FilmStripButtons, FourStateFrames)
{
    struct Case
    {
        int variant; // 0 plain, 1 3PDT, 2 LED
        bool toggles, on, led, highlighted, down;
        int frame;
    };
    const Case cases[] = {
        // plain: off, off highlighted, on highlighted, on; non-toggling: 2 down, 1 highlighted, 0
        {0, true, false, false, false, false, 0},
        {0, true, false, false, true, false, 1},
        {0, true, false, false, false, true, 0},
        {0, true, true, false, true, false, 2},
        {0, true, true, false, false, true, 3},
        {0, true, true, false, false, false, 3},
        {0, false, false, false, true, true, 2},
        {0, false, false, false, true, false, 1},
        {0, false, true, false, false, false, 0},
        // 3PDT: hover never matters
        {1, true, false, false, false, false, 0},
        {1, true, false, false, true, true, 1},
        {1, true, true, false, true, false, 2},
        {1, true, true, false, false, true, 3},
        {1, false, true, false, true, true, 0},
        // LED: on-frame only while lit
        {2, true, true, true, false, false, 2},
        {2, true, true, false, false, false, 0},
        {2, true, true, false, false, true, 3},
        {2, true, false, true, false, true, 1},
        {2, true, false, true, true, false, 0},
        {2, false, false, false, false, true, 2},
        {2, false, true, true, true, false, 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(juce::String::formatted("variant %d toggles %d on %d led %d hi %d down %d", c.variant,
                                             c.toggles, c.on, c.led, c.highlighted, c.down));
        std::unique_ptr<Orvane4StateButton> button;
        // The start value of -2 differs from every decoded result, including the -1 of an empty
        // pixel, so a branch that never painted would show up.
        int frame = -2;
        auto setUp = [&](Orvane4StateButton& b)
        {
            b.setBounds(0, 0, 30, 50);
            // The frames are 15 by 25 pixels with two spare rows; painted into the 30 by 50
            // button, each frame is scaled by two.
            b.setImage(makeCodedStrip(4, 15, 25, 2));
            b.setClickingTogglesState(c.toggles);
            b.setToggleState(c.on, juce::dontSendNotification);
        };
        if (c.variant == 0)
        {
            Orvane4StateButton b("b");
            setUp(b);
            frame = buttonFrame(b, c.highlighted, c.down);
        }
        else if (c.variant == 1)
        {
            Orvane4StateButton3PDT b("b");
            setUp(b);
            frame = buttonFrame(b, c.highlighted, c.down);
        }
        else
        {
            Orvane4StateButton3PDTLed b("b");
            setUp(b);
            b.setLedOn(c.led);
            frame = buttonFrame(b, c.highlighted, c.down);
        }
        EXPECT_EQ(frame, c.frame);
    }
}

TEST(FilmStripButtons, FootSwitchFollowsTheButtonsOwnState)
{
    // Through the framework's painting: the pressed state reaches the frame choice.
    Orvane4StateButton3PDT button("onSwitch_");
    button.setBounds(0, 0, 30, 50);
    button.setImage(makeCodedStrip(4, 15, 25));
    struct Case
    {
        bool on;
        juce::Button::ButtonState state;
        int frame;
    };
    // buttonOver maps the same as buttonNormal, so hover never changes the foot switch frame,
    // while the pressed state does.
    const Case cases[] = {{false, juce::Button::buttonNormal, 0}, {false, juce::Button::buttonDown, 1},
                          {true, juce::Button::buttonNormal, 2},  {true, juce::Button::buttonDown, 3},
                          {false, juce::Button::buttonOver, 0},   {true, juce::Button::buttonOver, 2}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(juce::String((int)c.on) + "/" + juce::String((int)c.state));
        button.setToggleState(c.on, juce::dontSendNotification);
        button.setState(c.state);
        EXPECT_EQ(shownFrame(button), c.frame);
    }
}

TEST(FilmStripButtons, FrameSizeAndOpacity)
{
    Orvane4StateButton3PDT button("onSwitch_");
    EXPECT_TRUE(button.getClickingTogglesState());
    // Both frame dimensions stay 0 until an image is set.
    EXPECT_EQ(button.getFrameHeight(), 0);
    EXPECT_EQ(button.getFrameWidth(), 0);

    // The frame height comes from the image height divided by four, with the remainder dropped.
    button.setImage(makeCodedStrip(4, 15, 25, 3)); // 103 rows: frames of 25, remainder unseen
    EXPECT_EQ(button.getFrameHeight(), 25);
    EXPECT_EQ(button.getFrameWidth(), 15);

    button.setBounds(0, 0, 30, 50);
    button.setToggleState(true, juce::dontSendNotification);
    // Pixel row 49 is the last row, so the on frame fills the whole height and the spare rows stay
    // hidden.
    EXPECT_EQ(WidgetsTest::paintToImage(button).getPixelAt(15, 49).getAlpha(), 255);
    EXPECT_EQ(decodeFrame(WidgetsTest::paintToImage(button).getPixelAt(15, 49)), 2);

    button.setEnabled(false);
    EXPECT_NEAR(WidgetsTest::paintToImage(button).getPixelAt(15, 25).getAlpha(), 102, 1); // 0.4 x 255
}

TEST(FilmStripButtons, LedRepaintsOnlyForANewState)
{
    struct Probe : Orvane4StateButton3PDTLed
    {
        Probe() : Orvane4StateButton3PDTLed("led") {}
        // Probe exposes the protected ledPainted and ledOn flags, so the test can observe when
        // setLedOn repaints.
        bool painted() const { return ledPainted; }
        bool lit() const { return ledOn; }
    } led;

    // Drawn dark at first, so a first call that lights it must repaint.
    EXPECT_FALSE(led.painted());
    led.setLedOn(true);
    EXPECT_TRUE(led.lit());
    EXPECT_TRUE(led.painted());
    led.setLedOn(true);
    EXPECT_TRUE(led.painted());
    led.setLedOn(false);
    EXPECT_FALSE(led.painted());
    EXPECT_FALSE(led.lit());
}

TEST(FilmStripButtons, KickButtonFrames)
{
    Orvane2StateKickButton kick("pitchStartIncButton_");
    EXPECT_FALSE(kick.getClickingTogglesState());
    kick.setBounds(0, 0, 24, 32);
    EXPECT_EQ(buttonFrame(kick, false, false), -1); // no picture yet

    // Two 32-row frames plus one spare row. Pressing selects frame 1, and hover has no effect.
    kick.setImage(makeCodedStrip(2, 24, 32, 1));
    EXPECT_EQ(buttonFrame(kick, false, false), 0);
    EXPECT_EQ(buttonFrame(kick, true, false), 0);
    EXPECT_EQ(buttonFrame(kick, false, true), 1);
    EXPECT_EQ(buttonFrame(kick, true, true), 1);

    kick.setEnabled(false);
    // Unlike the four-state buttons, a disabled kick button is drawn at full opacity.
    EXPECT_EQ(WidgetsTest::paintToImage(kick).getPixelAt(12, 16).getAlpha(), 255);

    // Two pictures: the first frame of a strip stands for "up", the second strip's last for "down".
    const auto up = makeCodedStrip(1, 24, 32);
    const auto downStrip = makeCodedStrip(4, 24, 32);
    // Rows 96 to 127 are frame 3 of the 32-row frames, so this down picture decodes as 3.
    const auto down = downStrip.getClippedImage({0, 96, 24, 32});
    kick.setImages(up, juce::Image());
    EXPECT_EQ(buttonFrame(kick, false, false), -1); // no down picture: nothing
    // With both pictures set, the up state shows the single frame (code 0) and the down state
    // shows the clipped frame (code 3).
    kick.setImages(up, down);
    EXPECT_EQ(buttonFrame(kick, false, false), 0);
    EXPECT_EQ(buttonFrame(kick, false, true), 3);
}
} // namespace
