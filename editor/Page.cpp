/*
 * Paints the A/B channel buttons' captions, picking the colour from mouse hover first and the
 * toggle state second, then centring the text in the button.
 */
#include "editor/Page.h"

#include "widgets/SharedConstants.h"

namespace Orvane
{
void PageLookAndFeel::drawButtonText(juce::Graphics& g, juce::TextButton& button, bool, bool)
{
    g.setFont(getTextButtonFont(button, button.getHeight()));
    // Hover wins over the toggle state, so a button that is on shows grey, not white, while the
    // mouse is over it.
    if (button.isMouseOver(false))
        g.setColour(textGrey);
    else
        g.setColour(button.getToggleState() ? juce::Colours::white : textGrey.darker(0.5f));
    g.drawText(button.getButtonText(), 0, 0, button.getWidth(), button.getHeight(),
               juce::Justification::centred, true);
}
} // namespace Orvane
