#pragma once

/** Bitmap controls whose every look is one frame of a pre-rendered film strip: frames of equal height
    stacked from top to bottom in one image, frame 0 at the top.

    Knobs (`OrvaneKnob` and its variants) pick the frame from their normalised value and differ only in
    their step and their text rules. The four-state buttons pick it from toggle, pressed and hover state;
    the two-state kick button is a momentary push button. Every class draws nothing until it has a picture.
*/

#include <juce_gui_basics/juce_gui_basics.h>

//==============================================================================
/** Draws frame `frame` of a film strip stretched over the whole of `bounds`. */
void drawFilmStripFrame(juce::Graphics& g, const juce::Image& strip, int frame, int frameWidth,
                        int frameHeight, juce::Rectangle<int> bounds);

//==============================================================================
/** A rotary knob drawn from a film strip; continuous range 0 to 1, no text box, vertical drag. */
class OrvaneKnob : public juce::Slider
{
public:
    explicit OrvaneKnob(const juce::String& name);
    ~OrvaneKnob() override;

    /** Sets the strip and its frame count (at least 1 for a valid image); an invalid image clears the
        frame count so that nothing is drawn. The flag is stored with the picture and read by nothing. */
    void setImage(const juce::Image& image, int numFrames, bool flag);

    /** The frame shown for the current value: ceil((numFrames - 1) x proportion of the range). */
    int getCurrentFrame() const;

    void paint(juce::Graphics&) override;

protected:
    juce::Image image;
    int numFrames = 0;
    bool imageFlag = false;
    int frameWidth = 0;
    int frameHeight = 0;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(OrvaneKnob)
};

/** Cleans typed knob text: trims, cuts the value suffix and leading plus signs, and reads the initial
    number made of "0123456789.,-" (no digits give 0). */
double orvaneKnobNumberFromText(const juce::String& text, const juce::String& suffix);

/** Shows 0 to 10 (value x 10) in steps of 0.01 of the range. */
class OrvaneKnob10 : public OrvaneKnob
{
public:
    explicit OrvaneKnob10(const juce::String& name);
    juce::String getTextFromValue(double value) override;
    double getValueFromText(const juce::String& text) override;
};

/** A high-pass frequency from 5 Hz to 1000 Hz on a logarithmic curve. */
class OrvaneOutputFilterHpKnob : public OrvaneKnob
{
public:
    explicit OrvaneOutputFilterHpKnob(const juce::String& name);
    juce::String getTextFromValue(double value) override;
    double getValueFromText(const juce::String& text) override;
};

/** A low-pass frequency from 1000 Hz to 20000 Hz on a logarithmic curve. */
class OrvaneOutputFilterLpKnob : public OrvaneKnob
{
public:
    explicit OrvaneOutputFilterLpKnob(const juce::String& name);
    juce::String getTextFromValue(double value) override;
    double getValueFromText(const juce::String& text) override;
};

/** Shows -10.00 to 10.00. */
class OrvaneKnobPlusMin10 : public OrvaneKnob
{
public:
    explicit OrvaneKnobPlusMin10(const juce::String& name);
    juce::String getTextFromValue(double value) override;
    double getValueFromText(const juce::String& text) override;
};

/** A treble-booster frequency, 200 hz to 800 hz; typed text is read by the framework slider's rule. */
class OrvaneTrebleBoosterFreqKnob : public OrvaneKnob
{
public:
    explicit OrvaneTrebleBoosterFreqKnob(const juce::String& name);
    juce::String getTextFromValue(double value) override;
};

/** One of the 50 pitch intervals "-36", "-24" ... "0" ... "+24", in steps of 1/49 (single precision). */
class OrvanePitchSemiToneKnob : public OrvaneKnob
{
public:
    explicit OrvanePitchSemiToneKnob(const juce::String& name);
    juce::String getTextFromValue(double value) override;

    /** The step of the knob: 1/49 as the single-precision number 0.020408159121870995 (one unit in the last
        place below the nearest float), so that 49 steps stay just under 1 and still show "+24". */
    static constexpr double step = (double)0.020408159121870995f;
    /** The interval texts, index 0 to 49. */
    static const juce::StringArray& intervalNames();
};

/** A linear gain 0 to 1 shown in decibels relative to 0.5 ("-Inf dB" at 0, 6.02 dB at 1). */
class OrvaneKnobLin2dB : public OrvaneKnob
{
public:
    explicit OrvaneKnobLin2dB(const juce::String& name);
    juce::String getTextFromValue(double value) override;
    double getValueFromText(const juce::String& text) override;
};

//==============================================================================
/** A toggle button drawn from a four-frame strip: off, off highlighted, on highlighted, on. */
class Orvane4StateButton : public juce::Button
{
public:
    explicit Orvane4StateButton(const juce::String& name);
    ~Orvane4StateButton() override;

    /** Sets the four-frame strip (frame height = image height / 4) and repaints. */
    void setImage(const juce::Image& image);

    void paintButton(juce::Graphics&, bool shouldDrawButtonAsHighlighted,
                     bool shouldDrawButtonAsDown) override;

    /** Image height / 4, or 0 without a picture. */
    virtual int getFrameHeight();
    /** Image width, or 0 without a picture. */
    virtual int getFrameWidth();

    /** The frame for the given flags and the button's toggle mode and state. */
    int chooseFrame(bool highlighted, bool down) const;

protected:
    /** Draws one frame of the strip over the whole button, at opacity 0.4 while disabled; nothing without
        a picture. Every four-state variant paints through this. */
    void drawFrame(juce::Graphics&, int frame);

    juce::Image image;
    int frameWidth = 0;
    int frameHeight = 0;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(Orvane4StateButton)
};

/** The foot switch: off, off pressed, on, on pressed; hovering makes no difference. */
class Orvane4StateButton3PDT : public Orvane4StateButton
{
public:
    explicit Orvane4StateButton3PDT(const juce::String& name);
    void paintButton(juce::Graphics&, bool shouldDrawButtonAsHighlighted,
                     bool shouldDrawButtonAsDown) override;
    int chooseFrame(bool highlighted, bool down) const;
};

/** A foot switch whose on-frame shows only while its LED is lit. */
class Orvane4StateButton3PDTLed : public Orvane4StateButton
{
public:
    explicit Orvane4StateButton3PDTLed(const juce::String& name);
    void paintButton(juce::Graphics&, bool shouldDrawButtonAsHighlighted,
                     bool shouldDrawButtonAsDown) override;
    int chooseFrame(bool highlighted, bool down) const;

    /** Lights or darkens the LED; repaints only when it differs from what was last handed to a repaint. */
    void setLedOn(bool shouldBeOn);

protected:
    bool ledOn = false;
    /** The LED state last handed to a repaint: off, as the button is first drawn. */
    bool ledPainted = false;
};

//==============================================================================
/** A momentary push button: frame 1 while held down, else frame 0, or two separate pictures. */
class Orvane2StateKickButton : public juce::Button
{
public:
    explicit Orvane2StateKickButton(const juce::String& name);
    ~Orvane2StateKickButton() override;

    /** One two-frame strip (frame height = image height / 2). */
    void setImage(const juce::Image& image);
    /** Two whole pictures, up and down; the frame size is the up picture's size. */
    void setImages(const juce::Image& up, const juce::Image& down);

    void paintButton(juce::Graphics&, bool shouldDrawButtonAsHighlighted,
                     bool shouldDrawButtonAsDown) override;

protected:
    juce::Image upImage;
    juce::Image downImage;
    bool twoImages = false;
    int frameWidth = 0;
    int frameHeight = 0;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(Orvane2StateKickButton)
};
