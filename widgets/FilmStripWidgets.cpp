/*
 * Draws film-strip pictures for knobs and buttons: a knob turns its normalised value into a frame
 * number, each button variant turns its toggle, pressed, hover or LED state into one, and all of
 * them draw through drawFilmStripFrame. Knob variants change only the step and the text shown and
 * read back; typed text passes through orvaneKnobNumberFromText before each variant's inverse
 * formula. A class has to be given a picture through setImage or setImages before it draws
 * anything.
 */
#include "widgets/FilmStripWidgets.h"

#include "outside/NumberText.h"

#include <cmath>

void drawFilmStripFrame(juce::Graphics& g, const juce::Image& strip, int frame, int frameWidth,
                        int frameHeight, juce::Rectangle<int> bounds)
{
    // The source rectangle starts frame x frameHeight pixels down and is one frame tall and the
    // full strip wide; with 64-pixel frames, frame 3 reads rows 192 to 255. The final false draws
    // the image's own colours rather than filling its alpha with the current colour.
    g.drawImage(strip, bounds.getX(), bounds.getY(), bounds.getWidth(), bounds.getHeight(), 0,
                frame * frameHeight, frameWidth, frameHeight, false);
}

//==============================================================================
OrvaneKnob::OrvaneKnob(const juce::String& name) : juce::Slider(name)
{
    setTextBoxStyle(juce::Slider::NoTextBox, true, 0, 0);
    setRange(0.0, 1.0, 0.0);
    setSliderStyle(juce::Slider::RotaryVerticalDrag);
}

OrvaneKnob::~OrvaneKnob()
{
    image = {};
}

void OrvaneKnob::setImage(const juce::Image& newImage, int newNumFrames, bool flag)
{
    image = newImage;
    if (image.isValid() && newNumFrames >= 1)
    {
        numFrames = newNumFrames;
        imageFlag = flag;
        // Integer division, so any leftover rows at the bottom of the strip are never shown.
        frameHeight = image.getHeight() / numFrames;
        frameWidth = image.getWidth();
    }
    else
    {
        // A frame count below 1 would divide by zero: treat it like a missing picture.
        numFrames = 0;
    }
    repaint();
}

int OrvaneKnob::getCurrentFrame() const
{
    if (numFrames <= 0)
        return 0;

    const double range = getMaximum() - getMinimum();
    // A zero or negative range falls back to frame 0 instead of dividing by zero.
    const double proportion = range > 0.0 ? (getValue() - getMinimum()) / range : 0.0;
    // Upwards: any value above the minimum already shows frame 1.
    const int frame = (int)std::ceil((double)(numFrames - 1) * proportion);
    // Clamps a value that lies outside the range to the first or last frame.
    return juce::jlimit(0, numFrames - 1, frame);
}

void OrvaneKnob::paint(juce::Graphics& g)
{
    if (numFrames <= 0 || !image.isValid())
        return;

    drawFilmStripFrame(g, image, getCurrentFrame(), frameWidth, frameHeight, getLocalBounds());
}

//==============================================================================
double orvaneKnobNumberFromText(const juce::String& text, const juce::String& suffix)
{
    // Example with suffix " dB": "+ 3.5 dB" loses its suffix, then its plus sign and the space
    // after it, leaving "3.5".
    auto t = text.trimStart();
    if (suffix.isNotEmpty() && t.endsWith(suffix))
        t = t.dropLastCharacters(suffix.length());
    while (t.startsWith("+"))
        t = t.substring(1).trimStart();
    // No exponent gets past the filter, but typed text is read with the one safe reader all the same.
    return NumberText::readDouble(t.initialSectionContainingOnly("0123456789.,-"));
}

namespace
{
/** The output-filter knobs' curve: (81^x - 1) x 0.0125 x span + lowest, with two decimals and " Hz". */
juce::String filterFrequencyText(double x, double lowest, double span)
{
    // Example: x = 0 gives 81^0 - 1 = 0, so the lowest frequency; x = 1 gives 80 x 0.0125 = 1, so
    // lowest + span; for the high-pass knob, x = 0.5 gives 8 x 0.0125 x 995 + 5 = 104.50 Hz.
    return juce::String((std::pow(81.0, x) - 1.0) * 0.0125 * span + lowest, 2) + " Hz";
}

/** The inverse of the curve for a typed frequency n. */
double filterFrequencyValue(double n, double lowest, double span)
{
    // Example: n = 104.5 on the high-pass curve gives (99.5 / 995) x 80 + 1 = 9, and log 9 / log
    // 81 = 0.5.
    const double curve = (n - lowest) / span * 80.0 + 1.0;
    // Far below the lowest frequency the logarithm has no value (NaN would pass the range limit and reach
    // the frame arithmetic); the bottom of the range is where such a text belongs.
    if (!(curve > 0.0))
        return 0.0;
    return std::log(curve) / std::log(81.0);
}
} // namespace

OrvaneKnob10::OrvaneKnob10(const juce::String& name) : OrvaneKnob(name)
{
    setRange(0.0, 1.0, 0.001);
}

juce::String OrvaneKnob10::getTextFromValue(double value)
{
    // The framework's plain number form: shortest, up to six significant digits, independent of the C
    // locale that a host may have set.
    return juce::String(value * 10.0);
}

double OrvaneKnob10::getValueFromText(const juce::String& text)
{
    // Example: "3.5" gives 0.35, the inverse of the x 10 shown by getTextFromValue.
    return orvaneKnobNumberFromText(text, getTextValueSuffix()) * 0.1;
}

OrvaneOutputFilterHpKnob::OrvaneOutputFilterHpKnob(const juce::String& name) : OrvaneKnob(name)
{
    setRange(0.0, 1.0, 0.001);
}

juce::String OrvaneOutputFilterHpKnob::getTextFromValue(double value)
{
    return filterFrequencyText(value, 5.0, 995.0);
}

double OrvaneOutputFilterHpKnob::getValueFromText(const juce::String& text)
{
    return filterFrequencyValue(orvaneKnobNumberFromText(text, getTextValueSuffix()), 5.0, 995.0);
}

OrvaneOutputFilterLpKnob::OrvaneOutputFilterLpKnob(const juce::String& name) : OrvaneKnob(name)
{
    setRange(0.0, 1.0, 0.001);
}

juce::String OrvaneOutputFilterLpKnob::getTextFromValue(double value)
{
    return filterFrequencyText(value, 1000.0, 19000.0);
}

double OrvaneOutputFilterLpKnob::getValueFromText(const juce::String& text)
{
    return filterFrequencyValue(orvaneKnobNumberFromText(text, getTextValueSuffix()), 1000.0, 19000.0);
}

OrvaneKnobPlusMin10::OrvaneKnobPlusMin10(const juce::String& name) : OrvaneKnob(name)
{
    setRange(0.0, 1.0, 0.001);
}

juce::String OrvaneKnobPlusMin10::getTextFromValue(double value)
{
    // Example: 0.25 gives 5 - 10, shown as "-5.00"; typed "-5" is read back as (-5 + 10) / 20 =
    // 0.25.
    return juce::String(value * 20.0 - 10.0, 2);
}

double OrvaneKnobPlusMin10::getValueFromText(const juce::String& text)
{
    return (orvaneKnobNumberFromText(text, getTextValueSuffix()) + 10.0) / 20.0;
}

OrvaneTrebleBoosterFreqKnob::OrvaneTrebleBoosterFreqKnob(const juce::String& name) : OrvaneKnob(name)
{
    setRange(0.0, 1.0, 0.00001);
}

juce::String OrvaneTrebleBoosterFreqKnob::getTextFromValue(double value)
{
    // The cast truncates: 0.5 shows "500 hz", but 0.99999 gives 799.994 and shows "799 hz"; only
    // exactly 1 reaches "800 hz".
    return juce::String((int)(value * 600.0 + 200.0)) + " hz";
}

OrvanePitchSemiToneKnob::OrvanePitchSemiToneKnob(const juce::String& name) : OrvaneKnob(name)
{
    setRange(0.0, 1.0, step);
}

const juce::StringArray& OrvanePitchSemiToneKnob::intervalNames()
{
    // Built once, on the first call: "-36", then -24 to +24 one by one, 50 names in all, with
    // positive values given a plus sign.
    static const juce::StringArray names = []
    {
        juce::StringArray list{"-36"};
        for (int semitones = -24; semitones <= 24; ++semitones)
            list.add(semitones > 0 ? "+" + juce::String(semitones) : juce::String(semitones));
        return list;
    }();
    return names;
}

juce::String OrvanePitchSemiToneKnob::getTextFromValue(double value)
{
    // Index 0 is "-36" and every later index i stands for i - 25 semitones: a value of 13 steps
    // gives index 13, "-12"; 49 steps give index 49, "+24".
    const int index = juce::roundToInt(value * 49.0);
    // An index outside 0 to 49 shows an empty text.
    return juce::isPositiveAndBelow(index, intervalNames().size()) ? intervalNames()[index] : juce::String();
}

OrvaneKnobLin2dB::OrvaneKnobLin2dB(const juce::String& name) : OrvaneKnob(name)
{
    setRange(0.0, 1.0, 0.001);
}

juce::String OrvaneKnobLin2dB::getTextFromValue(double value)
{
    // Only an exact zero takes this branch, as the logarithm of zero has no finite value.
    if (value == 0.0)
        return "-Inf dB";
    // Example: 0.5 gives log 1 = 0, "0.00 dB"; 1 gives log 2 x 8.6859, "6.02 dB".
    return juce::String(std::log(2.0 * value) * 8.685889638065037, 2) + " dB";
}

double OrvaneKnobLin2dB::getValueFromText(const juce::String& text)
{
    // Example: "6.02" gives 10^0.301 / 2, about 1, undoing getTextFromValue.
    return std::pow(10.0, orvaneKnobNumberFromText(text, getTextValueSuffix()) / 20.0) / 2.0;
}

//==============================================================================
Orvane4StateButton::Orvane4StateButton(const juce::String& name) : juce::Button(name)
{
    setClickingTogglesState(true);
}

Orvane4StateButton::~Orvane4StateButton()
{
    image = {};
}

void Orvane4StateButton::setImage(const juce::Image& newImage)
{
    image = newImage;
    if (image.isValid())
    {
        frameHeight = image.getHeight() / 4;
        frameWidth = image.getWidth();
    }
    repaint();
}

int Orvane4StateButton::getFrameHeight()
{
    return image.isValid() ? image.getHeight() / 4 : 0;
}

int Orvane4StateButton::getFrameWidth()
{
    return image.isValid() ? image.getWidth() : 0;
}

int Orvane4StateButton::chooseFrame(bool highlighted, bool down) const
{
    // A button that does not toggle works as a push button: frame 2 while held down, frame 1 on
    // hover, otherwise frame 0.
    if (!getClickingTogglesState())
        return down ? 2 : (highlighted ? 1 : 0);
    // A toggling button ignores the pressed flag: on shows frame 2 under the mouse and frame 3
    // otherwise; off shows 1 or 0.
    if (getToggleState())
        return highlighted ? 2 : 3;
    return highlighted ? 1 : 0;
}

void Orvane4StateButton::paintButton(juce::Graphics& g, bool highlighted, bool down)
{
    // chooseFrame is not virtual, so each variant has its own paintButton that calls its own
    // chooseFrame; without that override a variant would draw by this base rule.
    drawFrame(g, chooseFrame(highlighted, down));
}

void Orvane4StateButton::drawFrame(juce::Graphics& g, int frame)
{
    if (!image.isValid())
        return;
    // Disabled buttons draw at 40% opacity.
    g.setOpacity(isEnabled() ? 1.0f : 0.4f);
    drawFilmStripFrame(g, image, frame, frameWidth, frameHeight, getLocalBounds());
}

Orvane4StateButton3PDT::Orvane4StateButton3PDT(const juce::String& name) : Orvane4StateButton(name) {}

int Orvane4StateButton3PDT::chooseFrame(bool, bool down) const
{
    // A foot switch that does not toggle always shows frame 0.
    if (!getClickingTogglesState())
        return 0;
    if (getToggleState())
        return down ? 3 : 2;
    return down ? 1 : 0;
}

void Orvane4StateButton3PDT::paintButton(juce::Graphics& g, bool highlighted, bool down)
{
    drawFrame(g, chooseFrame(highlighted, down));
}

Orvane4StateButton3PDTLed::Orvane4StateButton3PDTLed(const juce::String& name) : Orvane4StateButton(name) {}

int Orvane4StateButton3PDTLed::chooseFrame(bool, bool down) const
{
    if (!getClickingTogglesState())
        return down ? 2 : 0;
    // While on and not pressed, an unlit LED shows frame 0, the same picture as off.
    if (getToggleState())
        return down ? 3 : (ledOn ? 2 : 0);
    return down ? 1 : 0;
}

void Orvane4StateButton3PDTLed::paintButton(juce::Graphics& g, bool highlighted, bool down)
{
    drawFrame(g, chooseFrame(highlighted, down));
}

void Orvane4StateButton3PDTLed::setLedOn(bool shouldBeOn)
{
    ledOn = shouldBeOn;
    // Repaints only on a change, so setting the same state again and again costs nothing.
    if (ledOn != ledPainted)
    {
        repaint();
        ledPainted = ledOn;
    }
}

//==============================================================================
Orvane2StateKickButton::Orvane2StateKickButton(const juce::String& name) : juce::Button(name)
{
    // The button stays momentary: a click never latches it.
    setClickingTogglesState(false);
}

Orvane2StateKickButton::~Orvane2StateKickButton()
{
    upImage = {};
    downImage = {};
}

void Orvane2StateKickButton::setImage(const juce::Image& image)
{
    twoImages = false;
    upImage = image;
    if (upImage.isValid())
    {
        frameHeight = upImage.getHeight() / 2;
        frameWidth = upImage.getWidth();
    }
    repaint();
}

void Orvane2StateKickButton::setImages(const juce::Image& up, const juce::Image& down)
{
    twoImages = true;
    upImage = up;
    downImage = down;
    // In two-picture mode a frame is a whole picture, so frame 0 of either one covers all of it.
    frameWidth = upImage.getWidth();
    frameHeight = upImage.getHeight();
    repaint();
}

void Orvane2StateKickButton::paintButton(juce::Graphics& g, bool, bool down)
{
    if (!upImage.isValid())
        return;

    if (twoImages)
    {
        // Both pictures must be valid; if only the up picture is, nothing is drawn.
        if (!downImage.isValid())
            return;
        drawFilmStripFrame(g, down ? downImage : upImage, 0, frameWidth, frameHeight, getLocalBounds());
        return;
    }

    drawFilmStripFrame(g, upImage, down ? 1 : 0, frameWidth, frameHeight, getLocalBounds());
}
