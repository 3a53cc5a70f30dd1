#include "widgets/Meter.h"

#include "widgets/SharedConstants.h"

#include <cmath>

namespace Orvane
{
Meter::Meter() = default;

Meter::~Meter()
{
    drawing.reset();
}

void Meter::setLevel(float v)
{
    // Single precision on purpose: 0.7f x 10 is exactly 7 in float, one bar more than the same in double.
    const float bars = v * 10.0f;
    // A huge value would build that many drawables per paint, and NaN or a value beyond int has no defined
    // conversion: keep the count within what can be drawn (-1 draws nothing, 10 lights every bar).
    if (std::isnan(bars))
        level = 0;
    else
        level = (int)juce::jlimit(-1.0f, 10.0f, bars);
    repaint();
}

void Meter::paint(juce::Graphics& g)
{
    drawing = std::make_unique<juce::DrawableComposite>();

    for (int i = 0; i <= level; ++i)
    {
        const bool inTable = (size_t)i < meterSegmentPaths.size() && (size_t)i < meterSegmentColours.size();
        auto bar = std::make_unique<juce::DrawablePath>();
        bar->setPath(inTable ? meterSegmentPaths[(size_t)i] : juce::Path());
        const auto colour = inTable ? meterSegmentColours[(size_t)i] : juce::Colour(0x00000000);
        // Entry 0 is the whole row, shown faint behind the lit bars.
        bar->setFill(colour.withAlpha(i == 0 ? 0.08f : 1.0f));
        drawing->addAndMakeVisible(bar.release());
    }

    const auto area = getLocalBounds().toFloat();
    const juce::Rectangle<float> target(area.getX() + 4.0f, area.getY() + 7.0f,
                                        juce::jmax(0.0f, area.getWidth() - 8.0f),
                                        juce::jmax(0.0f, area.getHeight() - 14.0f));
    drawing->drawWithin(g, target, juce::RectanglePlacement::centred, 1.0f);
}
} // namespace Orvane
