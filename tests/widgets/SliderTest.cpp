#include "WidgetsTestSupport.h"
#include "support/PumpMessagesUntil.h"

#include "widgets/SharedConstants.h"
#include "widgets/Slider.h"

#include <cmath>

namespace
{
juce::MouseEvent makeEvent(juce::Component& c, juce::ModifierKeys mods, int clicks)
{
    const juce::Point<float> pos(50.0f, 7.0f);
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), pos, mods,
                            juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f, &c, &c, now, pos,
                            now, clicks, false);
}

/** Types into a value label through its own editor, as a user would, and presses Return. Returns the text
    the editor held (after its input restrictions). */
juce::String typeIntoLabel(juce::Label& label, const juce::String& typed)
{
    label.showEditor();
    auto* editor = label.getCurrentTextEditor();
    EXPECT_NE(editor, nullptr);
    if (editor == nullptr)
        return {};
    editor->selectAll();
    editor->insertTextAtCaret(typed);
    const auto held = editor->getText();
    editor->keyPressed(juce::KeyPress(juce::KeyPress::returnKey));
    TestSupport::deliverPostedMessages(); // the editor reports Return through a posted message
    EXPECT_EQ(label.getCurrentTextEditor(), nullptr);
    return held;
}

TEST(VectorSlider, EveryLayoutConstructsWithItsLabels)
{
    struct Case
    {
        int layout, labels;
    };
    for (const auto& c : {Case{0, 2}, Case{1, 3}, Case{2, 5}, Case{-1, 0}, Case{3, 0}})
    {
        SCOPED_TRACE("layout " + juce::String(c.layout));
        Orvane::Slider slider(c.layout);
        slider.setBounds(0, 0, 200, 45);
        int count = 0;
        while (slider.getLabel(count) != nullptr)
            ++count;
        EXPECT_EQ(count, c.labels);
        EXPECT_EQ(slider.getLabel(-1), nullptr);
        for (int k = 0; k < count; ++k)
            EXPECT_EQ(slider.getLabel(k)->getText(), Orvane::sliderLayoutLabels[(size_t)c.layout][k]);
        slider.getSlider().setValue(0.3);
        slider.updateLabels();
        WidgetsTest::paintToImage(slider);
    }
}

TEST(VectorSlider, LayoutPlacesSliderAndLabels)
{
    using R = juce::Rectangle<int>;
    struct Case
    {
        int layout;
        std::vector<R> labels;
    };
    const Case cases[] = {
        {0, {R(0, 15, 100, 30), R(100, 15, 100, 30)}},
        {1, {R(0, 15, 100, 30), R(153, 30, 38, 15), R(100, 15, 100, 30)}},
        {2,
         {R(0, 15, 50, 30), R(150, 15, 50, 30), R(50, 15, 100, 30), R(15, 30, 38, 15), R(147, 30, 38, 15)}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE("layout " + juce::String(c.layout));
        Orvane::Slider slider(c.layout);
        slider.setBounds(0, 0, 200, 45);
        EXPECT_EQ(slider.getSlider().getBounds(), R(0, 0, 200, 15));
        for (size_t k = 0; k < c.labels.size(); ++k)
            EXPECT_EQ(slider.getLabel((int)k)->getBounds(), c.labels[k]) << "label " << k;
    }
}

TEST(VectorSlider, ValueGivesLabelTextsAndColours)
{
    const juce::Colour grey = Orvane::textGrey, orange = Orvane::fxOrange;
    // Both sides at the centre: grey darkened by 0.5^0.618 (x 0.605, truncated: 99), a tenth towards orange.
    const juce::Colour mixCentre(113, 98, 93);
    struct Case
    {
        int layout;
        double value;
        std::vector<juce::String> texts; // expected text of label k; empty entries are not checked
        int colouredLabel = -1;
        juce::Colour colour{};
        int secondLabel = -1;
        juce::Colour secondColour{};
    };
    const Case cases[] = {
        {0, 1.0, {"", "+0.00 dB"}},
        {0, 0.5, {"", "-6.02 dB"}},
        {0, 0.0, {"", "-INF dB"}},
        {1, 0.25, {"", "50%", "L"}, 2, Orvane::accentBlue},
        {1, 0.0, {"", "100%", "L"}, 2, Orvane::accentBlue},
        {1, 0.75, {"", "50%", "R"}, 2, Orvane::accentPink},
        {1, 0.5, {"", "", "CENTER"}, 2, grey},
        {2, 0.3, {"", "", "", "70%", "30%"}},
        {2, 0.0, {"", "", "", "100%", "0%"}, 3, orange, 4, grey},
        {2, 1.0, {"", "", "", "0%", "100%"}, 3, grey, 4, orange},
        {2, 0.5, {"", "", "", "50%", "50%"}, 3, mixCentre, 4, mixCentre},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE("layout " + juce::String(c.layout) + " value " + juce::String(c.value));
        Orvane::Slider slider(c.layout);
        slider.getSlider().setValue(c.value);
        slider.updateLabels();
        for (size_t k = 0; k < c.texts.size(); ++k)
        {
            if (c.texts[k].isEmpty() && !(c.layout == 1 && k == 1))
                continue;
            EXPECT_EQ(slider.getLabel((int)k)->getText(), c.texts[k]) << "label " << k;
        }
        for (auto [label, colour] :
             {std::pair(c.colouredLabel, c.colour), std::pair(c.secondLabel, c.secondColour)})
        {
            if (label < 0)
                continue;
            EXPECT_TRUE(WidgetsTest::coloursMatch(
                slider.getLabel(label)->findColour(juce::Label::textColourId), colour.getARGB()))
                << "label " << label;
        }
    }
}

TEST(VectorSlider, TrackColoursByStyle)
{
    // A 200-wide slider: the thumb at 0.25 sits near x 53, the centre at 100, the right end at 200.
    struct Case
    {
        int layout;
        double value;
        int x;
        juce::uint32 expected;
    };
    const Case cases[] = {
        {1, 0.25, 80, Orvane::accentBlue.getARGB()},  // pan: thumb to centre in blue left of the middle
        {1, 0.75, 120, Orvane::accentPink.getARGB()}, // ... and pink right of it
        {0, 0.75, 80, 0xffa5a4a4},                    // level: track colour (grey at 0.5) over the background
        {2, 0.0, 120, Orvane::fxOrange.getARGB()},    // mix at 0: the right side is all orange
        {2, 1.0, 80, Orvane::fxOrange.getARGB()},     // mix at 1: the left side is
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE("layout " + juce::String(c.layout) + " value " + juce::String(c.value));
        Orvane::Slider slider(c.layout);
        slider.setBounds(0, 0, 200, 45);
        slider.getSlider().setValue(c.value);
        juce::Image image(juce::Image::ARGB, 200, 45, true);
        {
            juce::Graphics g(image);
            g.fillAll(juce::Colours::black);
            slider.paintEntireComponent(g, false);
        }
        auto expected = juce::Colour(c.expected);
        if (c.layout == 0) // the track (alpha 0.5) and the background (alpha 0.15) over black
            expected = juce::Colours::black.overlaidWith(Orvane::textGrey.withAlpha(0.15f))
                           .overlaidWith(Orvane::textGrey.withAlpha(0.5f));
        EXPECT_TRUE(WidgetsTest::coloursMatch(image.getPixelAt(c.x, 7), expected.getARGB()));
    }
}

TEST(VectorSlider, TypedValuesThroughTheLabelEditor)
{
    struct Case
    {
        int layout, label;
        const char* typed;
        const char* held; // what the editor keeps after its restrictions
        double value;
    };
    const Case cases[] = {
        {0, 1, "-6", "-6", std::pow(10.0, -0.3)},
        {0, 1, "-6.0206", "-6.020", std::pow(10.0, -0.301)}, // six characters at most
        {0, 1, "12", "12", 1.0},                             // above 0 dB: limited to gain 1
        {0, 1, "-100", "-100", 0.0},                         // -100 dB and below: silence
        {0, 1, "dB-20", "-20", 0.1},                         // letters are refused
        {0, 1, "abc", "", 1.0},                              // nothing numeric reads as 0 dB
        {1, 1, "-50", "-50", 0.25},
        {1, 1, "50", "50", 0.75},
        {1, 1, "250", "250", 1.0},
        {1, 1, "x", "", 0.5},
        {2, 4, "20", "20", 0.2},
        {2, 3, "20", "20", 0.8},
        {2, 3, "1234", "123", 0.0}, // three digits at most; 123% is limited
        {2, 4, "-5", "5", 0.05},    // no sign in a share
        {2, 4, "%", "", 0.0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(juce::String("layout ") + juce::String(c.layout) + " typed " + c.typed);
        Orvane::Slider slider(c.layout);
        slider.setBounds(0, 0, 200, 45);
        // On screen, as when a person types: the editor takes the keyboard focus.
        slider.addToDesktop(0);
        slider.setVisible(true);
        slider.getSlider().setValue(0.42);
        auto* label = slider.getLabel(c.label);
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(typeIntoLabel(*label, c.typed), c.held);
        EXPECT_NEAR(slider.getSlider().getValue(), c.value, 1e-9);
    }
}

TEST(VectorSlider, DoubleClickAndAltClickReturnToTheMiddle)
{
    for (int layout : {0, 1, 2})
        for (bool alt : {false, true})
        {
            SCOPED_TRACE("layout " + juce::String(layout) + (alt ? " alt-click" : " double-click"));
            Orvane::Slider slider(layout);
            slider.setBounds(0, 0, 200, 45);
            auto& s = slider.getSlider();
            s.setValue(0.9);
            if (alt)
                s.mouseDown(makeEvent(s,
                                      juce::ModifierKeys(juce::ModifierKeys::altModifier |
                                                         juce::ModifierKeys::leftButtonModifier),
                                      1));
            else
                s.mouseDoubleClick(
                    makeEvent(s, juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier), 2));
            EXPECT_DOUBLE_EQ(s.getValue(), 0.5);
        }
}

TEST(VectorSlider, LabelsFollowTheSlidersVisibility)
{
    Orvane::Slider slider(2);
    slider.getSlider().setVisible(false);
    for (int k = 0; k < 5; ++k)
        EXPECT_FALSE(slider.getLabel(k)->isVisible()) << k;
    slider.getSlider().setVisible(true);
    for (int k = 0; k < 5; ++k)
        EXPECT_TRUE(slider.getLabel(k)->isVisible()) << k;
}
} // namespace

TEST(VectorSlider, TextBeyondTheInputRestrictionsReadsAsTheNumberItWrites)
{
    // The restrictions hold only for typing: an assistive technology sets the editor's whole text through
    // its text interface. An exponent of ten digits and more overflows the framework's conversion (where it
    // wraps, "50e4294967296" reads as 50); the numbers written here are infinite or zero.
    struct Case
    {
        int layout, label;
        const char* text;
        double value;
    };
    const Case cases[] = {
        {0, 1, "1e99999999999", 1.0}, {0, 1, "-1e99999999999", 0.0}, {0, 1, "-6e-4294967296", 1.0},
        {1, 1, "50e4294967296", 1.0}, {1, 1, "-50e4294967296", 0.0}, {1, 1, "50e-4294967297", 0.5},
        {2, 3, "20e4294967296", 0.0}, {2, 4, "20e4294967296", 1.0},  {2, 4, "20e-99999999999", 0.0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(juce::String("layout ") + juce::String(c.layout) + " text " + c.text);
        Orvane::Slider slider(c.layout);
        slider.setBounds(0, 0, 200, 45);
        slider.addToDesktop(0);
        slider.setVisible(true);
        slider.getSlider().setValue(0.42);
        auto* label = slider.getLabel(c.label);
        ASSERT_NE(label, nullptr);
        label->showEditor();
        auto* editor = label->getCurrentTextEditor();
        ASSERT_NE(editor, nullptr);
        auto* handler = editor->getAccessibilityHandler();
        ASSERT_NE(handler, nullptr);
        ASSERT_NE(handler->getTextInterface(), nullptr);
        handler->getTextInterface()->setText(c.text);
        EXPECT_EQ(editor->getText(), c.text);
        editor->keyPressed(juce::KeyPress(juce::KeyPress::returnKey));
        TestSupport::deliverPostedMessages();
        EXPECT_NEAR(slider.getSlider().getValue(), c.value, 1e-9);
    }
}
