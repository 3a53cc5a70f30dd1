#include "widgets/Animations.h"

#include "widgets/FilmStripWidgets.h"
#include "widgets/SharedConstants.h"

#include <cmath>
#include <cstdlib>

namespace Orvane::Animation
{
//==============================================================================
Strip::Strip(const juce::Image& stripImage, int height)
    : image(stripImage), imageWidth(stripImage.getWidth()), frameHeight(height),
      // A frame height below 1 leaves no frames rather than dividing by zero.
      numFrames(height > 0 ? stripImage.getHeight() / height : 0)
{
    startTimerHz(framesPerSecond);
}

Strip::~Strip()
{
    stopTimer();
}

void Strip::setHoldSeconds(int seconds)
{
    holdSeconds = seconds;
}

void Strip::setURL(const juce::String& address)
{
    url = address;
}

void Strip::setURL(const char* address)
{
    url = juce::String::fromUTF8(address != nullptr ? address : "");
}

void Strip::mouseDown(const juce::MouseEvent&)
{
    if (url.isNotEmpty())
        juce::URL(url).launchInDefaultBrowser();
}

bool Strip::canPlay() const noexcept
{
    // The animation starts at frame 1, so a single frame has nothing to play and would be read past its end.
    return image.isValid() && frameHeight >= 1 && numFrames >= 2;
}

void Strip::paint(juce::Graphics& g)
{
    if (!canPlay() || currentFrame < 0 || currentFrame >= numFrames)
        return;
    drawFilmStripFrame(g, image, currentFrame, imageWidth, frameHeight, getLocalBounds());
}

void Strip::timerCallback()
{
    if (!playingBackward)
    {
        ++currentFrame;
        holdCounter = 0;
        if (currentFrame >= numFrames - 1)
        {
            currentFrame = numFrames - 1;
            playingBackward = true;
        }
    }
    else
    {
        const int holdTicks = holdSeconds * framesPerSecond;
        ++holdCounter;
        if (holdCounter >= holdTicks)
        {
            holdCounter = holdTicks;
            --currentFrame;
            if (currentFrame <= 1)
            {
                currentFrame = 1;
                playingBackward = false;
            }
        }
    }
    repaint();
}

//==============================================================================
ScrollingString::ScrollingString(const juce::StringArray* textLines) : lines(textLines)
{
    startTimerHz(12);
}

ScrollingString::~ScrollingString()
{
    stopTimer();
}

void ScrollingString::setFont(const juce::Font& newFont)
{
    font = newFont;
}

void ScrollingString::setFontScale(float scale)
{
    // The design's line height is 16 px at scale 1.
    fontScale = scale;
    font.setHeight(16.0f * scale);
    const int numLines = lines != nullptr ? lines->size() : 0;
    totalHeight = juce::roundToInt((float)numLines * font.getHeight());
}

void ScrollingString::paint(juce::Graphics& g)
{
    if (lines == nullptr || lines->isEmpty())
        return;

    g.setFont(font);
    g.setColour(juce::Colours::white.darker(0.1f));

    const int lineHeight = (int)font.getHeight();
    int y = offset;
    int remaining = totalHeight;
    for (const auto& line : *lines)
    {
        const int h = juce::jmin(remaining, lineHeight);
        g.drawText(line, 0, y, getWidth(), h, juce::Justification::centred, true);
        y += h;
        remaining -= h;
    }
}

void ScrollingString::resized() {}

void ScrollingString::timerCallback()
{
    if (offset > -totalHeight)
        --offset;
    else
        offset = getHeight();
    repaint();
}

//==============================================================================
ScrambledString::ScrambledString(const juce::StringArray* stringList)
    : strings(stringList), currentIndex((stringList != nullptr ? stringList->size() : 0) - 1)
{
    startTimerHz(framesPerSecond);
}

ScrambledString::~ScrambledString()
{
    stopTimer();
}

void ScrambledString::setTextColour(juce::Colour newColour)
{
    colour = newColour;
}

void ScrambledString::setFont(const juce::Font& newFont)
{
    font = newFont;
}

std::string ScrambledString::bytesAt(int index) const
{
    if (strings == nullptr || index < 0 || index >= strings->size())
        return {};
    std::string bytes((*strings)[index].toStdString());
    // Longer than a period, the scramble alone would outlast it and the cycle would never move on.
    if ((int)bytes.size() > period)
        bytes.resize((size_t)period);
    return bytes;
}

juce::String ScrambledString::getShownText() const
{
    // Up to the first zero byte: the bytes not yet revealed are zeros.
    return juce::String(juce::CharPointer_UTF8(shown.c_str()));
}

void ScrambledString::paint(juce::Graphics& g)
{
    g.setFont(font);
    g.setColour(colour.withAlpha(alpha));
    g.drawText(getShownText(), getLocalBounds().toFloat(), juce::Justification::centred, true);
}

void ScrambledString::resized() {}

void ScrambledString::timerCallback()
{
    const int t = tick;
    const int count = strings != nullptr ? strings->size() : 0;

    if (t == 0)
    {
        current = bytesAt(currentIndex);
        next = bytesAt(nextIndex);
        shown = current;
        scrambleLength = (int)next.size() - 1;
        position = (int)shown.size() - 1;
        repaint();
    }
    const int currentLength = (int)current.size();
    const int nextLength = (int)next.size();

    if (t < scrambleLength)
    {
        // Fade to 0.444 of full opacity along a golden-ratio curve over the scramble.
        const float progress = (float)t / (float)scrambleLength;
        alpha = juce::jmin(1.0f, juce::jmax(0.444f, 1.0f - 0.556f * std::pow(progress, goldenRatio)));

        // Seeded with the tick, so each transition shows the same letters.
        std::srand((unsigned)t);
        const char letter = (char)('A' + std::rand() % 26);
        if (position >= 0 && position < (int)shown.size())
            shown[(size_t)position] = letter;
        position = position > 0 ? position - 1 : currentLength - 1;
        repaint();
    }
    else
    {
        alpha = 1.0f;
    }

    // A next string of one byte or none has no scramble phase: it is sized at the first tick.
    if (t == juce::jmax(scrambleLength - 1, 0))
    {
        shown.resize((size_t)nextLength, '\0');
        position = 0;
    }

    if (t > scrambleLength && t < 2 * nextLength)
    {
        if (position >= 0 && position < nextLength && position < (int)shown.size())
            shown[(size_t)position] = next[(size_t)position];
        position = (position + 1) % nextLength;
        repaint();
    }

    // An empty next string steps on at the first tick as well; an empty list has nowhere to step.
    if (t == juce::jmax(scrambleLength, 0) && count > 0)
    {
        const int old = currentIndex;
        currentIndex = (old + 1) % count;
        nextIndex = (old + 2) % count;
        repaint();
    }

    tick = (t + 1) % period;
}
} // namespace Orvane::Animation
