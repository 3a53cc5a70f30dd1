/*
 * Draws the settings-strip toggle: a thin indicator bar at the bottom of the inner area, in the
 * accent colour while on, with the button text centred above it.
 */
#include "editor/Toggle.h"

#include "widgets/SharedConstants.h"

namespace Orvane::Control
{
namespace
{
// The text sits 8 units below the top; the indicator bar (2 units) closes the 16 units of margin.
constexpr int topMargin = 8;
constexpr int verticalMargins = 16;
constexpr int barHeight = 2;
} // namespace

juce::Font ToggleLookAndFeel::getTextButtonFont(juce::TextButton&, int)
{
    juce::Font font(openSansSemiBold.get());
    font.setHeight(15.0f);
    font.setExtraKerningFactor(0.01f);
    return font;
}

void ToggleLookAndFeel::drawButtonText(juce::Graphics& g, juce::TextButton& button, bool, bool)
{
    const auto b = button.getBounds();
    const int w = b.getWidth();
    const int h = b.getHeight();
    // For example, at h = 31 the inner height is 15 and the bar is 2 units tall, so the bar sits
    // at y + 21 and the text box is 11 units high.
    const int ih = juce::jmax(h - verticalMargins, 0);
    const int m = juce::jmin(ih, barHeight);

    g.setColour(button.getToggleState() ? fxOrange : textGrey.darker(1.0f));
    g.fillRoundedRectangle(
        juce::Rectangle<int>(b.getX() + 1, b.getY() + topMargin + ih - m, juce::jmax(w - 2, 0), m).toFloat(),
        0.1f);

    // The text brightens to white under the pointer and dims while pressed.
    if (button.isMouseOver(false))
        g.setColour(button.isDown() ? textGrey.darker(0.5f) : juce::Colours::white);
    else
        g.setColour(textGrey);

    g.setFont(getTextButtonFont(button, h));
    // The text box leaves a 2-unit gap above the bar, clamped so the height never goes below zero.
    g.drawText(button.getButtonText(), b.getX(), b.getY() + topMargin, w, (ih - m) - juce::jmin(ih - m, 2),
               juce::Justification::centred, true);
}
} // namespace Orvane::Control
