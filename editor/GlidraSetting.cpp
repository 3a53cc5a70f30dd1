#include "editor/GlidraSetting.h"

#include <cmath>

namespace Orvane::Tonvale::Panel::Settings
{
juce::String lowpassFrequencyText(double normalisedValue)
{
    // Exponential from 100 Hz to 20 kHz. The first product is single precision, as the stored presets'
    // texts were always made that way; the rest in double.
    const float shape = 0.0125f * (std::pow(81.0f, (float)normalisedValue) - 1.0f);
    const double hertz = (double)shape * 19900.0 + 100.0;
    return juce::String(hertz, 2) + " Hz";
}
} // namespace Orvane::Tonvale::Panel::Settings
