/*
 * Builds a captioned horizontal slider: the component owns an inner juce::Slider with a 0..1 value
 * and the labels made from its layout's captions, lays them out, and converts between the value
 * and each layout's text (layout 0 decibels, 1 a left/right percentage, 2 a pair of percentages).
 * Typed label text flows into the slider through onTextChange, and updateLabels writes value text
 * and colours back out. The layout index is also the look-and-feel's drawing style, and
 * CrossfadeColours colours layout 2's track and labels alike.
 */
#include "widgets/Slider.h"

#include "outside/NumberText.h"
#include "widgets/SharedConstants.h"

#include <cmath>

namespace Orvane
{
//==============================================================================
CrossfadeColours::CrossfadeColours() : from(textGrey), to(fxOrange), shape(1.0f / goldenRatio) {}

// colours[0] follows x and colours[1] follows 1 - x: the grey is darkened by x^shape and blended
// towards orange by x^e. At x = 1 colours[0] is all orange and colours[1] plain grey, x = 0 the
// reverse, and at x = 0.5 both are grey darkened by about 0.65 with a tenth of orange.
void CrossfadeColours::update(float x)
{
    // e makes x^e equal 0.1 at x = 0.5: each side gets only a tenth of the orange at the centre.
    const float e = std::log(0.1f) / std::log(0.5f);
    auto clamp = [](float q) { return juce::jlimit(0.0f, 1.0f, q); };

    const float a = clamp(std::pow(x, shape));
    const float b = clamp(std::pow(x, e));
    const float m = clamp(1.0f - x);
    const float c = clamp(std::pow(m, shape));
    const float d = clamp(std::pow(m, e));

    colours[0] = from.darker(a).interpolatedWith(to, b);
    colours[1] = from.darker(c).interpolatedWith(to, d);
}

//==============================================================================
Slider::SliderVisible::SliderVisible(juce::OwnedArray<juce::Label>& ownerLabels) : labels(&ownerLabels) {}

void Slider::SliderVisible::visibilityChanged()
{
    juce::Slider::visibilityChanged();
    for (auto* label : *labels)
        label->setVisible(isVisible());
}

//==============================================================================
Slider::LookAndFeel::LookAndFeel() = default;
Slider::LookAndFeel::~LookAndFeel() = default;

void Slider::LookAndFeel::drawLinearSlider(juce::Graphics& g, int x, int y, int width, int height,
                                           float sliderPos, float, float, juce::Slider::SliderStyle,
                                           juce::Slider& slider)
{
    // The stroke is a quarter of the height (a third in style 2), capped at 6: a 15-pixel height
    // gives 3.75, or about 5 in style 2.
    const float thickness = juce::jmin((float)height * (style == 2 ? 0.333f : 0.25f), 6.0f);
    const float cy = (float)y + 0.5f * (float)height;
    const juce::PathStrokeType stroke(thickness, juce::PathStrokeType::curved, juce::PathStrokeType::rounded);

    auto strokeLine = [&](juce::Point<float> a, juce::Point<float> b, juce::Colour colour)
    {
        juce::Path p;
        p.startNewSubPath(a);
        p.lineTo(b);
        g.setColour(colour);
        g.strokePath(p, stroke);
    };

    const juce::Point<float> start((float)x, cy);
    const juce::Point<float> end((float)(x + width), cy);
    const juce::Point<float> thumb(sliderPos, cy);
    const juce::Point<float> centre((float)x + 0.5f * (float)width, cy);

    strokeLine(start, end, slider.findColour(juce::Slider::backgroundColourId));

    // Style 1 strokes from the thumb to the centre, blue below the middle and pink above; style 2
    // strokes each side of the thumb in the crossfade colours; other styles fill from the start in
    // the track colour. The thumb is drawn last, centred on sliderPos.
    const float d = (float)getSliderThumbRadius(slider) * (style == 2 ? 1.5f : 1.0f);

    if (style == 1)
        strokeLine(thumb, centre, slider.getValue() < 0.5 ? accentBlue : accentPink);
    else if (style == 2)
    {
        CrossfadeColours crossfade;
        crossfade.update((float)slider.getValue());
        strokeLine(start, thumb, crossfade.colours[0]);
        strokeLine(thumb, end, crossfade.colours[1]);
    }
    else
        strokeLine(start, thumb, slider.findColour(juce::Slider::trackColourId));

    g.setColour(slider.findColour(juce::Slider::thumbColourId));
    g.fillEllipse(sliderPos - d / 2.0f, cy - d / 2.0f, d, d);
}

//==============================================================================
namespace
{
/** Decibel text of a gain: "-INF dB" at -100 dB or below, else signed with two decimals. */
juce::String gainToDecibelText(double gain)
{
    // Gains at or below zero, or under 0.00001 (-100 dB), read -INF; gain 1 gives +0.00 dB and 0.5
    // gives -6.02 dB.
    const double db = gain > 0.0 ? juce::jmax(-100.0, 20.0 * std::log10(gain)) : -100.0;
    if (db <= -100.0)
        return "-INF dB";
    return (db >= 0.0 ? "+" : "") + juce::String(db, 2) + " dB";
}

double decibelsToGain(double db)
{
    return db > -100.0 ? std::pow(10.0, db * 0.05) : 0.0;
}

/** Makes a value label editable on a single click, restricted to `maxLength` of `allowed` characters. The
    restrictions hold for typing only (an assistive technology sets the editor's whole text), so the labels'
    texts are read with the safe number reader. */
void makeValueLabelEditable(juce::Label& label, int maxLength, const juce::String& allowed)
{
    // Editing starts on a single click, and losing focus keeps the typed text; the limits are set
    // on each editor show because the label makes a new editor for each edit.
    label.setEditable(true, false, false);
    label.setKeyboardType(juce::TextInputTarget::numericKeyboard);
    label.onEditorShow = [&label, maxLength, allowed]
    {
        if (auto* editor = label.getCurrentTextEditor())
            editor->setInputRestrictions(maxLength, allowed);
    };
}
} // namespace

Slider::Slider(int layoutIndex) : layout(layoutIndex)
{
    lnf0.style = layout;

    // A layout without an entry in sliderLayoutLabels gets no captions and so no labels.
    const auto& captions = (layout >= 0 && (size_t)layout < sliderLayoutLabels.size())
                               ? sliderLayoutLabels[(size_t)layout]
                               : juce::StringArray();
    for (int k = 0; k < captions.size(); ++k)
        labels.add(new juce::Label({}, captions[k]));

    // The layouts use 2, 3 and 5 labels; a shorter caption list leaves the missing ones out.
    auto label = [this](int k) { return labels[k]; };

    // Six signed characters fit a value such as -12.5; three digits fit 100.
    if (layout == 0 || layout == 1)
    {
        if (auto* value = label(1))
            makeValueLabelEditable(*value, 6, signedNumericCharacters);
    }
    else if (layout == 2)
    {
        for (int k : {3, 4})
            if (auto* value = label(k))
                makeValueLabelEditable(*value, 3, numericCharacters);
    }

    slider = std::make_unique<SliderVisible>(labels);
    slider->setTextBoxStyle(juce::Slider::NoTextBox, true, 0, 0);
    slider->setRange(0.0, 1.0, 0.0);
    // A double click, or a click with Alt held, returns the slider to its middle.
    slider->setDoubleClickReturnValue(true, 0.5);
    slider->setLookAndFeel(&lnf0);
    addAndMakeVisible(*slider);

    if (layout == 0)
    {
        if (auto* l = label(0))
            l->setJustificationType(juce::Justification::left);
        if (auto* l = label(1))
        {
            l->setJustificationType(juce::Justification::right);
            l->onTextChange = [this, l] {
                // juce::Slider::setValue keeps the gain inside 0..1, so typing +6 leaves the
                // slider at 1.
                slider->setValue(decibelsToGain(NumberText::readDouble(l->getText())),
                                 juce::sendNotification);
            };
        }
        slider->textFromValueFunction = [](double v) { return gainToDecibelText(v); };
        for (auto* l : labels)
            l->setLookAndFeel(&lnf0);
    }
    else if (layout == 1)
    {
        if (auto* l = label(0))
        {
            l->setJustificationType(juce::Justification::left);
            l->setLookAndFeel(&lnf0);
        }
        if (auto* l = label(2))
        {
            l->setJustificationType(juce::Justification::right);
            // Label 2 only names the side, so it lets clicks through.
            l->setInterceptsMouseClicks(false, false);
            l->setLookAndFeel(&lnf1);
        }
        if (auto* l = label(1))
        {
            l->setJustificationType(juce::Justification::right);
            l->onTextChange = [this, l] {
                slider->setValue((NumberText::readDouble(l->getText()) + 100.0) / 200.0,
                                 juce::sendNotification);
            };
        }
        // The text is the unsigned distance from the middle, with label 2 naming the side: 0.25
        // and 0.75 both give 50%, and exactly 0.5 gives empty text.
        slider->textFromValueFunction = [](double v) -> juce::String
        {
            const int b = juce::roundToInt(200.0 * v - 100.0);
            if (v < 0.5)
                return juce::String(std::abs(b)) + "%";
            if (v > 0.5)
                return juce::String(b) + "%";
            return {};
        };
    }
    else if (layout == 2)
    {
        const std::pair<int, juce::Justification> placements[] = {{0, juce::Justification::left},
                                                                  {3, juce::Justification::left},
                                                                  {2, juce::Justification::centred},
                                                                  {4, juce::Justification::right},
                                                                  {1, juce::Justification::right}};
        for (const auto& [k, justification] : placements)
            if (auto* l = label(k))
            {
                l->setJustificationType(justification);
                l->setLookAndFeel(k == 3 ? &lnf2 : k == 4 ? &lnf3 : &lnf0);
            }
        // Label 3 shows 100 - 100v percent and label 4, given 1 - v by updateLabels, shows 100v:
        // at v = 0.25 they read 75% and 25%.
        slider->textFromValueFunction = [](double v)
        { return juce::String(juce::roundToInt(100.0 - 100.0 * v)) + "%"; };
        // Each label inverts its own formula, so typing 75 in label 3 or 25 in label 4 both set v
        // to 0.25.
        if (auto* l = label(3))
            l->onTextChange = [this, l]
            { slider->setValue(1.0 - NumberText::readDouble(l->getText()) / 100.0, juce::sendNotification); };
        if (auto* l = label(4))
            l->onTextChange = [this, l]
            { slider->setValue(NumberText::readDouble(l->getText()) / 100.0, juce::sendNotification); };
    }

    // Added after the slider so that the labels lie above it.
    for (auto* l : labels)
        addAndMakeVisible(l);
}

Slider::~Slider()
{
    // Clearing the links first leaves no component pointing at a look-and-feel member when the
    // members are destroyed.
    slider->setLookAndFeel(nullptr);
    for (auto* l : labels)
        l->setLookAndFeel(nullptr);
}

juce::Label* Slider::getLabel(int index) const noexcept
{
    return index >= 0 && index < labels.size() ? labels.getUnchecked(index) : nullptr;
}

// Texts are set without notification so that they do not run the labels' onTextChange and feed
// back into the slider.
void Slider::updateLabels()
{
    if (labels.isEmpty())
        return;

    const double v = slider->getValue();

    if (layout == 0)
    {
        if (auto* l = getLabel(1))
            l->setText(slider->getTextFromValue(v), juce::dontSendNotification);
    }
    else if (layout == 1)
    {
        if (auto* l = getLabel(1))
            l->setText(slider->getTextFromValue(v), juce::dontSendNotification);

        // Caption and colour split like the style 1 track: L and blue below the middle, R and pink
        // above, CENTER and grey at exactly 0.5.
        const juce::String caption = v < 0.5 ? panLabels[0] : v > 0.5 ? panLabels[1] : panLabels[2];
        const juce::Colour colour = v < 0.5 ? accentBlue : v > 0.5 ? accentPink : textGrey;
        lnf1.setColour(juce::Label::textColourId, colour);
        if (auto* l = getLabel(2))
        {
            l->setText(caption, juce::dontSendNotification);
            l->repaint(); // the colour lives in the look-and-feel, which does not repaint its users
        }
    }
    else if (layout == 2)
    {
        CrossfadeColours crossfade;
        crossfade.update((float)v);
        // The colours cross over because label 3's figure is large when v is small, when
        // colours[1] is most orange: at v = 0 label 3 reads 100% in orange and label 4 0% in grey.
        lnf2.setColour(juce::Label::textColourId, crossfade.colours[1]);
        lnf3.setColour(juce::Label::textColourId, crossfade.colours[0]);
        if (auto* l = getLabel(3))
        {
            l->setText(slider->getTextFromValue(v), juce::dontSendNotification);
            l->repaint();
        }
        if (auto* l = getLabel(4))
        {
            l->setText(slider->getTextFromValue(1.0 - v), juce::dontSendNotification);
            l->repaint();
        }
    }
}

// The slider takes the top 15 pixels and the labels the rest; the bottom strip is cut from the
// full bounds, so above a height of 30 it overlaps that rest.
void Slider::resized()
{
    const int half = getWidth() / 2;
    const int quarter = half / 2;

    auto bottomStrip = getLocalBounds().removeFromBottom(15);
    auto area = getLocalBounds();
    slider->setBounds(area.removeFromTop(15));

    auto place = [this](int k, juce::Rectangle<int> r)
    {
        if (auto* l = getLabel(k))
            l->setBounds(r);
    };

    if (layout == 0)
    {
        place(0, area.removeFromLeft(half));
        place(1, area.removeFromLeft(half));
    }
    else if (layout == 1)
    {
        place(0, area.removeFromLeft(half));
        place(2, area.removeFromRight(half));
        place(1, bottomStrip.withTrimmedRight(9).removeFromRight(38));
    }
    else if (layout == 2)
    {
        // At width 200, labels 0 and 1 take 50 at each end and label 2 the middle 100; labels 3
        // and 4 are 38 wide, 15 in from the strip's ends.
        place(0, area.removeFromLeft(quarter));
        place(1, area.removeFromRight(quarter));
        place(2, area);
        bottomStrip.removeFromLeft(15);
        place(3, bottomStrip.removeFromLeft(38));
        place(4, bottomStrip.withTrimmedRight(15).removeFromRight(38));
    }
}
} // namespace Orvane
