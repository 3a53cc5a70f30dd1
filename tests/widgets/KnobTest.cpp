/*
 * Checks the rotary Knob by painting it into images and sampling pixels, and by calling its mouse
 * handlers directly with events built in this file. Small helpers give the pixel that contains a
 * point, the strongest alpha in the 3 x 3 block around a point, and a point placed by clock angle
 * and radius, so each test can compute where the body, pointer and tick ring should fall. No
 * window is needed, except in the text-box test, which takes the keyboard focus and is skipped
 * without a display.
 */
#include "WidgetsTestSupport.h"

#include "widgets/Knob.h"
#include "widgets/SharedConstants.h"

#include <cmath>

namespace
{
/** The pixel that contains a point. */
juce::Colour pixelAt(const juce::Image& image, float x, float y)
{
    // Flooring rather than truncating keeps negative coordinates in the right pixel, so -0.5 maps
    // to -1 and not 0; for coordinates of zero or more the two agree.
    return image.getPixelAt((int)std::floor(x), (int)std::floor(y));
}

/** The highest alpha of the 3 x 3 pixels around a point: the stroke's full coverage, whatever the
    anti-aliasing does at its edges. */
int peakAlphaNear(const juce::Image& image, juce::Point<float> p)
{
    // Starting at 0 means a neighbourhood with nothing drawn in it reports 0, which the gap checks
    // elsewhere rely on.
    int peak = 0;
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
            peak = juce::jmax(
                peak, (int)image.getPixelAt((int)std::floor(p.x) + dx, (int)std::floor(p.y) + dy).getAlpha());
    return peak;
}

/** A point at a distance from the centre, at an angle clockwise from 12 o'clock in degrees. */
juce::Point<float> polar(juce::Point<float> centre, float radius, float degrees)
{
    const auto a = juce::degreesToRadians(degrees);
    // Screen y grows downwards, so the cosine is subtracted: 0 degrees gives (cx, cy - r), 90
    // gives (cx + r, cy) and 180 gives (cx, cy + r).
    return {centre.x + radius * std::sin(a), centre.y - radius * std::cos(a)};
}

// Builds an event on the main mouse source with no modifiers, the component as both target and
// originator, one click, and the same time for the event and the press. Positions are in the
// component's own coordinates; `dragged` says whether the mouse has moved since the press.
juce::MouseEvent mouseAt(juce::Component& c, juce::Point<float> pos, juce::Point<float> downPos, bool dragged)
{
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), pos, {},
                            juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f, &c, &c, now,
                            downPos, now, 1, dragged);
}

// Checks the defaults a freshly constructed knob needs, with nothing configured.
TEST(Knob, IsAQuietRotaryKnobOverZeroToOne)
{
    Orvane::Knob knob;
    EXPECT_TRUE(knob.getName().isEmpty());
    EXPECT_EQ(knob.getSliderStyle(), juce::Slider::RotaryVerticalDrag);
    EXPECT_EQ(knob.getTextBoxPosition(), juce::Slider::NoTextBox);
    EXPECT_FALSE(knob.isTextBoxEditable());
    EXPECT_EQ(knob.getMinimum(), 0.0);
    EXPECT_EQ(knob.getMaximum(), 1.0);
    // The exact comparison requires the interval to be 0.001f widened to double, not the double
    // 0.001.
    EXPECT_EQ(knob.getInterval(), 0.0010000000474974513);
    // The knob paints through its own look-and-feel object, not an inherited one.
    EXPECT_EQ(&knob.getLookAndFeel(), &knob.getKnobLookAndFeel());
}

// The radius is half the smaller side less 6. For 200 x 120 that is min(100, 60) - 6 = 54.
TEST(Knob, GeometryFollowsTheSmallerHalfSize)
{
    struct Case
    {
        int width, height;
        float radius;
    };
    // 40 x 40: body 28 across, ticks on radius 18; 41 x 30: min(20, 15) - 6.
    for (const auto& c : {Case{40, 40, 14.0f}, Case{41, 30, 9.0f}, Case{200, 120, 54.0f}})
    {
        SCOPED_TRACE(juce::String(c.width) + " x " + juce::String(c.height));
        Orvane::Knob knob;
        knob.setBounds(0, 0, c.width, c.height);
        knob.setValue(0.5, juce::dontSendNotification); // the pointer points straight up
        const auto image = WidgetsTest::paintToImage(knob);
        // For an odd width the centre falls between pixels, for example x 20.5 when the width is
        // 41.
        const juce::Point<float> centre(0.5f * (float)c.width, 0.5f * (float)c.height);
        const float r = c.radius;

        // This probes 2 px inside the bottom of the rim, straight below the centre, where the
        // pointer never reaches at this value.
        EXPECT_TRUE(WidgetsTest::coloursMatch(pixelAt(image, centre.x, centre.y + r - 2.0f), 0xffa5a4a4))
            << "body inside its rim";
        // The pixel 1.5 px outside the rim must be empty, so a larger body or a tick drawn closer
        // to the body fails here.
        EXPECT_EQ(pixelAt(image, centre.x, centre.y + r + 1.5f).getAlpha(), 0)
            << "nothing between body and ticks";
        EXPECT_TRUE(WidgetsTest::coloursMatch(pixelAt(image, centre.x, centre.y - 0.5f * r), 0xff000000))
            << "pointer from the centre to the rim";
        EXPECT_TRUE(WidgetsTest::coloursMatch(pixelAt(image, centre.x, centre.y + 0.5f * r), 0xffa5a4a4))
            << "no pointer below the centre";

        // Ticks centred at -135, -105 ... +135 degrees on radius r + 4; the ring has gaps at 0 and 180.
        for (float degrees : {-135.0f, -105.0f, -75.0f, -45.0f, -15.0f, 15.0f, 45.0f, 75.0f, 105.0f, 135.0f})
        {
            const auto p = polar(centre, r + 4.0f, degrees);
            // At value 0.5 the tick alpha lies midway between the 85 for value 0 and the 255 for
            // value 1: 85 + 0.5 x 170 = 170. The tolerance of 2 absorbs rounding.
            EXPECT_NEAR(peakAlphaNear(image, p), 170, 2) << degrees << " degrees";
        }
        for (float degrees : {0.0f, 180.0f})
        {
            const auto p = polar(centre, r + 4.0f, degrees);
            // The exact pixel is tested here, not a neighbourhood, because only the gap's centre
            // is sure to be empty.
            EXPECT_EQ(pixelAt(image, p.x, p.y).getAlpha(), 0) << degrees << " degrees";
        }
    }
}

// In a 200 x 200 knob the radius is 100 - 6 = 94, so ticks lie on 98. The tick at 15 degrees is
// probed, and its alpha runs from 85 to 255 with the value unless the fade is inverted.
TEST(Knob, TickBrightnessFollowsTheValue)
{
    struct Case
    {
        double value;
        bool inverted;
        int alpha;
    };
    // 0.333 of 255 is 85.
    const Case cases[] = {{0.0, false, 85}, {1.0, false, 255}, {0.0, true, 255}, {1.0, true, 85}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(juce::String(c.value) + (c.inverted ? " inverted" : ""));
        Orvane::Knob knob;
        knob.setInvertTickFade(c.inverted);
        knob.setBounds(0, 0, 200, 200);
        knob.setValue(c.value, juce::dontSendNotification);
        const auto image = WidgetsTest::paintToImage(knob);
        const auto p = polar({100.0f, 100.0f}, 98.0f, 15.0f);
        EXPECT_NEAR(peakAlphaNear(image, p), c.alpha, 2);
        // The red channel stays near the grey's 0xa5 whatever the alpha, so the value changes only
        // the opacity of the ticks, not their colour.
        EXPECT_NEAR(pixelAt(image, p.x, p.y).getRed(), 0xa5, 3);
    }
}

TEST(Knob, BodyIsWhiteFromTheFirstDragEventUntilTheDragEnds)
{
    Orvane::Knob knob;
    knob.setBounds(0, 0, 40, 40);
    // In a 40 x 40 knob with radius 14, (20, 31) is 3 px inside the bottom of the body, clear of
    // the pointer at the default value.
    const auto bodyColour = [&] { return WidgetsTest::paintToImage(knob).getPixelAt(20, 31); };
    const juce::Point<float> down(20.0f, 20.0f), moved(20.0f, 10.0f);

    // `dragged` is false here, so the knob sees a press with no movement.
    knob.mouseDown(mouseAt(knob, down, down, false));
    EXPECT_TRUE(WidgetsTest::coloursMatch(bodyColour(), 0xffa5a4a4)) << "pressing alone does not light it";
    knob.mouseUp(mouseAt(knob, down, down, false));
    EXPECT_TRUE(WidgetsTest::coloursMatch(bodyColour(), 0xffa5a4a4)) << "a click without a drag";

    knob.mouseDown(mouseAt(knob, down, down, false));
    knob.mouseDrag(mouseAt(knob, moved, down, true));
    EXPECT_TRUE(WidgetsTest::coloursMatch(bodyColour(), 0xffffffff)) << "while dragged";
    // Leaving the knob during the drag keeps it lit.
    knob.mouseDrag(mouseAt(knob, {300.0f, 300.0f}, down, true));
    EXPECT_TRUE(WidgetsTest::coloursMatch(bodyColour(), 0xffffffff)) << "dragged outside";
    knob.mouseUp(mouseAt(knob, moved, down, true));
    EXPECT_TRUE(WidgetsTest::coloursMatch(bodyColour(), 0xffa5a4a4)) << "after the drag";
}

TEST(Knob, TextBoxTakesSixSignedNumericCharactersAndIgnoresTheWheel)
{
    SKIP_WITHOUT_DISPLAY(); // the text editor takes the keyboard focus, which needs a window
    Orvane::Knob knob;
    knob.setColour(juce::Slider::textBoxTextColourId, juce::Colour(0xff102030));
    // The `false` leaves the text box editable; the box is 60 x 20 below the knob.
    knob.setTextBoxStyle(juce::Slider::TextBoxBelow, false, 60, 20);
    knob.setBounds(0, 0, 80, 100);
    knob.setValue(0.5, juce::dontSendNotification);
    // Adding the knob to the desktop gives it a peer, so the editor opened below can take the
    // focus.
    knob.addToDesktop(0);
    knob.setVisible(true);

    Orvane::Knob::LookAndFeel::SliderLabelComp* label = nullptr;
    // If more than one child matches, the last one is kept.
    for (auto* child : knob.getChildren())
        if (auto* l = dynamic_cast<Orvane::Knob::LookAndFeel::SliderLabelComp*>(child))
            label = l;
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getJustificationType(), juce::Justification::centred);
    EXPECT_EQ(label->findColour(juce::Label::textColourId), juce::Colour(0xff102030));

    label->showEditor();
    auto* editor = label->getCurrentTextEditor();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->getJustificationType(), juce::Justification::centred);
    struct Case
    {
        const char* typed;
        const char* kept;
    };
    // Each case shows a filter rule. "x" and "e" are dropped, a space and letters are dropped, and
    // at most six characters are kept counting sign and point, so "-12.3456" becomes "-12.34".
    for (const auto& c : {Case{"x-12.3456", "-12.34"}, Case{"1e5", "15"}, Case{"0.25 Hz", "0.25"}})
    {
        SCOPED_TRACE(c.typed);
        // Selecting everything first makes each insertion replace the previous case's text instead
        // of appending to it.
        editor->selectAll();
        editor->insertTextAtCaret(c.typed);
        EXPECT_EQ(editor->getText(), c.kept);
    }
    // `true` discards the typed text, so the knob's value is unchanged before the wheel check.
    label->hideEditor(true);

    const auto before = knob.getValue();
    // Only the vertical delta is set, at 0.5; the wheel is neither reversed, smooth nor inertial.
    juce::MouseWheelDetails wheel{0.0f, 0.5f, false, false, false};
    label->mouseWheelMove(mouseAt(*label, {5.0f, 5.0f}, {5.0f, 5.0f}, false), wheel);
    EXPECT_EQ(knob.getValue(), before);
}

// The rotary style gives an opaque label and a fully opaque editor, while both bar styles give a
// transparent label and an editor at 0.7 alpha. Outline and highlight colours are copied from the
// slider in every style.
TEST(Knob, TextBoxColoursComeFromTheSliderAndBarsStayTransparent)
{
    struct Case
    {
        juce::Slider::SliderStyle style;
        juce::uint8 labelAlpha;
        float editorAlpha;
    };
    Orvane::Knob::LookAndFeel lnf;
    for (const auto& c :
         {Case{juce::Slider::RotaryVerticalDrag, 0xff, 1.0f}, Case{juce::Slider::LinearBar, 0, 0.7f},
          Case{juce::Slider::LinearBarVertical, 0, 0.7f}})
    {
        SCOPED_TRACE((int)c.style);
        juce::Slider slider(c.style, juce::Slider::NoTextBox);
        slider.setColour(juce::Slider::textBoxBackgroundColourId, juce::Colour(0xff405060));
        slider.setColour(juce::Slider::textBoxOutlineColourId, juce::Colour(0xff010203));
        slider.setColour(juce::Slider::textBoxHighlightColourId, juce::Colour(0xff0a0b0c));
        // The unique_ptr takes ownership of the label the look-and-feel creates, so it is deleted
        // at the end of each case.
        std::unique_ptr<juce::Label> label(lnf.createSliderTextBox(slider));
        EXPECT_EQ(label->findColour(juce::Label::backgroundColourId).getAlpha(), c.labelAlpha);
        EXPECT_EQ(label->findColour(juce::TextEditor::backgroundColourId),
                  juce::Colour(0xff405060).withAlpha(c.editorAlpha));
        EXPECT_EQ(label->findColour(juce::Label::outlineColourId), juce::Colour(0xff010203));
        EXPECT_EQ(label->findColour(juce::TextEditor::outlineColourId), juce::Colour(0xff010203));
        EXPECT_EQ(label->findColour(juce::TextEditor::highlightColourId), juce::Colour(0xff0a0b0c));
    }
}
} // namespace
