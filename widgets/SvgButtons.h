#pragma once

/** Six icon buttons drawn from SVG documents held as text: Logo and Gear (top bar), Hamburger (options
    menu), Prev and Next (preset list) and Copy (between the A and B pages). Each fixes only which picture
    shows in which state; the owner places them and gives their click actions. Copy shows a right arrow
    with its toggle off (channel A active) and a left arrow with it on (channel B active).
*/

#include <juce_gui_basics/juce_gui_basics.h>

namespace Orvane::Button
{
/** The SVG texts of a button: normal, over and down for toggle off, then for toggle on. */
struct SvgImageSet
{
    const char* normal;
    const char* over;
    const char* down;
    const char* normalOn;
    const char* overOn;
    const char* downOn;
};

/** Builds a drawable from SVG text (null if the text does not parse). */
std::unique_ptr<juce::Drawable> drawableFromSvg(const char* svgText);

class Copy : public juce::DrawableButton
{
public:
    Copy();
    ~Copy() override;
    static const SvgImageSet images;
};

class Next : public juce::DrawableButton
{
public:
    Next();
    ~Next() override;
    static const SvgImageSet images;
};

class Prev : public juce::DrawableButton
{
public:
    Prev();
    ~Prev() override;
    static const SvgImageSet images;
};

class Gear : public juce::DrawableButton
{
public:
    Gear();
    ~Gear() override;
    static const SvgImageSet images;
};

class Hamburger : public juce::DrawableButton
{
public:
    Hamburger();
    ~Hamburger() override;
    static const SvgImageSet images;
};

class Logo : public juce::DrawableButton
{
public:
    Logo();
    ~Logo() override;
    static const SvgImageSet images;
};
} // namespace Orvane::Button
