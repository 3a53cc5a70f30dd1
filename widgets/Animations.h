#pragma once

/** Small timer-driven display components: a film strip that plays forwards, pauses on its last frame and
    plays back (and opens a web page when clicked), a block of text lines that scrolls upwards in a loop,
    and a list of strings that turn into one another through scrambled capitals.

    Each starts its framework timer in its constructor and stops it in its destructor; the animation runs
    whether or not the component is visible. Timer period = 1000 / rate ms in integer division: 24 Hz ticks
    every 41 ms, 12 Hz every 83 ms. Everything here runs on the message thread; none takes keyboard focus.
*/

#include <juce_gui_basics/juce_gui_basics.h>

#include <string>

namespace Orvane::Animation
{
//==============================================================================
/** Plays the frames 1 to last of a film strip (frames stacked vertically, frame 0 at the top) forwards one
    per tick, holds the last frame for `holdSeconds`, plays back down to frame 1 and starts again. Frame 0 is
    never shown. A click opens the page set with `setURL`, if any.

    A strip that cannot be played (no valid image, a frame height below 1 or fewer than two frames) draws
    nothing.
*/
class Strip : public juce::Component, public juce::Timer
{
public:
    /** Shares the image (no pixel copy); the number of frames is image height / frameHeight. */
    Strip(const juce::Image& image, int frameHeight);
    ~Strip() override;

    /** Seconds to stay on the last frame (9 by default). */
    void setHoldSeconds(int seconds);

    /** The page a click opens in the default browser; empty makes clicks do nothing. */
    void setURL(const juce::String& address);
    void setURL(const char* address);

    void mouseDown(const juce::MouseEvent&) override;
    void paint(juce::Graphics&) override;
    void timerCallback() override;

private:
    bool canPlay() const noexcept;

    juce::Image image;
    int imageWidth = 0;
    int frameHeight = 0;
    int numFrames = 0;
    int framesPerSecond = 24;
    int currentFrame = 1;
    int holdCounter = 0;
    bool playingBackward = false;
    int holdSeconds = 9;
    juce::String url;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(Strip)
};

//==============================================================================
/** Scrolls a list of lines upwards one pixel per tick at 12 Hz; when the block has left the top it starts
    again from the bottom edge. The lines are drawn centred, one font height apart, in a light grey.

    The owner sets the font scale (from its own `resized`) before the block is drawn; until then the block
    has no height and nothing is drawn.
*/
class ScrollingString : public juce::Component, public juce::Timer
{
public:
    /** The list is the caller's and must outlive this component; null or empty draws nothing. */
    explicit ScrollingString(const juce::StringArray* lines);
    ~ScrollingString() override;

    /** Replaces the font, its height included (the next `setFontScale` sets the height again). */
    void setFont(const juce::Font& newFont);

    /** Font height = 16 x scale; the block's height = number of lines x font height, rounded. */
    void setFontScale(float scale);

    void paint(juce::Graphics&) override;
    void resized() override;
    void timerCallback() override;

private:
    const juce::StringArray* lines;
    juce::Font font;
    float fontScale = 1.0f;
    int offset = 0;
    // No height until the owner sets the scale, so that the first ticks and paints are well defined.
    int totalHeight = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(ScrollingString)
};

//==============================================================================
/** Shows a list of strings in turn, one 144-tick period (6 s at 24 Hz) each: the shown string fades to
    0.444 of its opacity while its bytes are replaced from the end by random capitals, then the next
    string is revealed from its first byte, one byte per tick. The random letters depend only on the tick,
    so every transition shows the same letters at the same tick. The first transition goes from the last
    string of the list to the first.

    Works byte by byte on UTF-8 and is meant for ASCII strings of 1 to 72 bytes. Outside that: an empty
    list shows nothing and stays still; an empty string shows nothing for its period; a one-byte string
    skips the scramble; a string longer than one period (144 bytes) is cut there, so the cycle moves on.
*/
class ScrambledString : public juce::Component, public juce::Timer
{
public:
    /** The list is the caller's and must outlive this component. */
    explicit ScrambledString(const juce::StringArray* strings);
    ~ScrambledString() override;

    /** Stores the colour; its alpha is replaced by the animation's own (no repaint). */
    void setTextColour(juce::Colour newColour);
    /** Stores the font (no repaint). */
    void setFont(const juce::Font& newFont);

    /** The text as it is drawn now: the shown bytes read as UTF-8 up to the first zero byte. */
    juce::String getShownText() const;
    /** The opacity the text is drawn with now, 0.444 to 1. */
    float getTextAlpha() const noexcept { return alpha; }

    void paint(juce::Graphics&) override;
    void resized() override;
    void timerCallback() override;

private:
    /** The UTF-8 bytes of the string at `index`, empty outside the list, cut to one period's length. */
    std::string bytesAt(int index) const;

    const juce::StringArray* strings;
    int framesPerSecond = 24;
    int period = 144;
    float alpha = 1.0f;
    int currentIndex = 0;
    int nextIndex = 0;
    int tick = 0;
    int scrambleLength = 0;
    int position = 0;
    juce::Colour colour{0x00000000};
    juce::Font font;
    std::string current, next, shown;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(ScrambledString)
};
} // namespace Orvane::Animation
