/*
 * Draws the rotary knob through its own look-and-feel: a fixed ring of ten ticks whose alpha
 * follows the value, a round body that turns white while the mouse is over it or a drag is
 * highlighted, and a black pointer. It also builds the slider's text box, a label that ignores the
 * mouse wheel and limits what can be typed. The Knob owns its look-and-feel, installs it in the
 * constructor and removes it in the destructor, and it switches the highlight on when dragged and
 * off when the drag ends.
 */
#include "widgets/Knob.h"

#include "widgets/SharedConstants.h"

namespace Orvane
{
namespace
{
// Ten ticks, 30 degrees apart, centred from -135 to +135 degrees; each spans about 22.8 degrees.
constexpr int numTicks = 10;
constexpr float tickStep = 0.5235988f;        // 30 degrees
constexpr float firstTickAngle = -2.3561945f; // -135 degrees
constexpr float tickHalfSpan = 0.19896755f;
constexpr float tickThickness = 2.5f;
constexpr float faintestTickAlpha = 0.333f;
constexpr float pointerWidth = 2.5f;
// The body sits 6 units inside the half-size; the ticks 4 units outside the body.
constexpr int bodyInset = 6;
constexpr float tickGap = 4.0f;
} // namespace

Knob::LookAndFeel::SliderLabelComp::SliderLabelComp() : juce::Label({}, {}) {}

void Knob::LookAndFeel::SliderLabelComp::mouseWheelMove(const juce::MouseEvent&,
                                                        const juce::MouseWheelDetails&)
{
    // Ignored on purpose: the wheel over the text box must not reach the knob.
}

Knob::LookAndFeel::LookAndFeel() = default;
Knob::LookAndFeel::~LookAndFeel() = default;

void Knob::LookAndFeel::drawRotarySlider(juce::Graphics& g, int x, int y, int width, int height,
                                         float sliderPos, float rotaryStartAngle, float rotaryEndAngle,
                                         juce::Slider& slider)
{
    // Example: a 60 x 50 area gives min(30, 25) - 6 = 19, so the body has radius 19 and the ticks
    // lie at radius 23.
    const auto r = (float)(juce::jmin(width / 2, height / 2) - bodyInset);
    const auto cx = (float)x + 0.5f * (float)width;
    const auto cy = (float)y + 0.5f * (float)height;
    const auto angle = rotaryStartAngle + sliderPos * (rotaryEndAngle - rotaryStartAngle);

    // The ring is fixed; only the pointer follows the slider's rotary range.
    juce::Path ticks;
    // Tick i is centred at -135 + 30 x i degrees, so tick 9 is at +135.
    for (int i = 0; i < numTicks; ++i)
        ticks.addCentredArc(cx, cy, r + tickGap, r + tickGap, (float)i * tickStep + firstTickAngle,
                            -tickHalfSpan, tickHalfSpan, true);

    // Uses the raw value, which is a 0 to 1 proportion only because the constructor sets that
    // range.
    const auto v = (float)slider.getValue();
    // Example: value 0 gives alpha 0.333 and value 1 gives 1; the inverted fade runs from 1 down
    // to 0.333.
    const auto alpha = invertTickFade ? 1.0f + (faintestTickAlpha - 1.0f) * v
                                      : faintestTickAlpha + (1.0f - faintestTickAlpha) * v;
    g.setColour(textGrey.withAlpha(alpha));
    g.strokePath(ticks, juce::PathStrokeType(tickThickness));

    const bool lit = highlight || slider.isMouseOverOrDragging(false);
    g.setColour(lit ? juce::Colours::white : textGrey);
    g.fillEllipse(cx - r, cy - r, 2.0f * r, 2.0f * r);

    juce::Path pointer;
    // The rectangle runs from the centre up to the body's rim; rotating it by angle and then
    // moving it to the centre sets the pointer's direction.
    pointer.addRectangle(-0.5f * pointerWidth, -r, pointerWidth, r);
    pointer.applyTransform(juce::AffineTransform::rotation(angle).translated(cx, cy));
    g.setColour(juce::Colours::black);
    g.fillPath(pointer);
}

juce::Label* Knob::LookAndFeel::createSliderTextBox(juce::Slider& slider)
{
    // The slider takes ownership of the returned label.
    auto* label = new SliderLabelComp();
    label->setJustificationType(juce::Justification::centred);
    label->setKeyboardType(juce::TextInputTarget::decimalKeyboard);

    const auto style = slider.getSliderStyle();
    // Bar styles get a transparent label and a 0.7-alpha editor background, so the bar still shows
    // through.
    const bool isBar = style == juce::Slider::LinearBar || style == juce::Slider::LinearBarVertical;

    label->setColour(juce::Label::textColourId, slider.findColour(juce::Slider::textBoxTextColourId));
    label->setColour(juce::Label::backgroundColourId,
                     isBar ? juce::Colours::transparentBlack
                           : slider.findColour(juce::Slider::textBoxBackgroundColourId));
    label->setColour(juce::Label::outlineColourId, slider.findColour(juce::Slider::textBoxOutlineColourId));
    label->setColour(juce::TextEditor::textColourId, slider.findColour(juce::Slider::textBoxTextColourId));
    label->setColour(
        juce::TextEditor::backgroundColourId,
        slider.findColour(juce::Slider::textBoxBackgroundColourId).withAlpha(isBar ? 0.7f : 1.0f));
    label->setColour(juce::TextEditor::outlineColourId,
                     slider.findColour(juce::Slider::textBoxOutlineColourId));
    label->setColour(juce::TextEditor::highlightColourId,
                     slider.findColour(juce::Slider::textBoxHighlightColourId));

    // A new editor is made for each edit, so the justification and the input limits are applied
    // each time one is shown.
    label->onEditorShow = [label]
    {
        if (auto* editor = label->getCurrentTextEditor())
        {
            editor->setJustification(label->getJustificationType());
            editor->setInputRestrictions(maxTextBoxCharacters, signedNumericCharacters);
        }
    };
    return label;
}

Knob::Knob()
{
    setSliderStyle(juce::Slider::RotaryVerticalDrag);
    setTextBoxStyle(juce::Slider::NoTextBox, true, 0, 0);
    // The step is the single-precision 0.001 widened, as stored values have always been.
    setRange(0.0, 1.0, (double)0.001f);
    // lnf is a member, so the look-and-feel lives exactly as long as the knob.
    setLookAndFeel(&lnf);
    // Clears the highlight that mouseDrag turns on.
    onDragEnd = [this] { lnf.highlight = false; };
}

Knob::~Knob()
{
    // Detached before the lnf member is destroyed, so the component never refers to a
    // look-and-feel that no longer exists.
    setLookAndFeel(nullptr);
}

void Knob::mouseDrag(const juce::MouseEvent& e)
{
    juce::Slider::mouseDrag(e);
    // Set after the base drag handling and kept until onDragEnd clears it.
    lnf.highlight = true;
}

void Knob::setInvertTickFade(bool shouldInvert)
{
    // No repaint is requested here; the new fade shows at the next paint.
    lnf.invertTickFade = shouldInvert;
}
} // namespace Orvane
