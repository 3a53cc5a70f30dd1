#pragma once

/** The toolkit's ten-segment bar meter: ten slanted bars side by side, lit from the left in green, then
    yellow, then red, over a faint grey copy of all ten. The owner sets a level between 0 and 1 and the
    meter lights that many tenths. It is drawn from the shared vector paths, rebuilt on every paint, so it
    suits slow updates from a timer; peak hold and decay belong to the owner.
*/

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace Orvane
{
class Meter : public juce::Component
{
public:
    Meter();
    ~Meter() override;

    /** Lights v x 10 bars, truncated towards zero (message thread). v is meant to lie in 0..1; the bar
        count is kept within -1 (nothing drawn) and 10 (all lit), and NaN lights none. */
    void setLevel(float v);

    /** The number of lit bars, -1 to 10. */
    int getLevel() const noexcept { return level; }

    void paint(juce::Graphics&) override;

private:
    int level = 0;
    std::unique_ptr<juce::DrawableComposite> drawing;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(Meter)
};
} // namespace Orvane
