/*
 * Turns a framework parameter into a ParameterDescriptor by testing its type in turn (bool, then
 * choice, then float), and converts plain numbers to normalised values and back with it.
 * fromParameter reads the parameter's current value as its default, so it must run before anything
 * sets the parameter.
 */
#include "processor/ParameterDescriptor.h"

#include <cfenv>
#include <cmath>

ParameterDescriptor ParameterDescriptor::fromParameter(const juce::RangedAudioParameter& parameter, int index)
{
    ParameterDescriptor d;
    d.parameterIndex = index;
    d.name = parameter.getName(1024);

    if (auto* b = dynamic_cast<const juce::AudioParameterBool*>(&parameter))
    {
        d.maxIndex = 0;
        d.defaultValue =
            static_cast<const juce::AudioProcessorParameter&>(*b).getValue() >= 0.5f ? 1.0f : 0.0f;
    }
    else if (auto* c = dynamic_cast<const juce::AudioParameterChoice*>(&parameter))
    {
        d.isChoice = true;
        d.maxIndex = c->choices.size() - 1;
        d.defaultValue = (float)juce::roundToInt((float)c->getIndex());
    }
    else if (auto* f = dynamic_cast<const juce::AudioParameterFloat*>(&parameter))
    {
        // For the 0..1 unit range this gives 1, so normalise hands the value through unchanged.
        d.maxIndex = (int)std::max(f->range.end, f->range.start);
        d.defaultValue = f->get();
    }
    return d;
}

float ParameterDescriptor::normalise(float plain) const noexcept
{
    if (maxIndex == 0)
        return plain;
    // A choice with no entries gets maxIndex -1 here.
    if (maxIndex < 0)
        return 0.0f;
    if (isChoice)
        return plain / ((float)maxIndex + 0.000001f);
    return plain / (float)maxIndex;
}

int ParameterDescriptor::choiceIndexFor(float normalisedValue) const noexcept
{
    const float scaled = (float)maxIndex * normalisedValue;
    // A NaN value gives index 0; the clamp keeps the int conversion defined for huge values.
    if (!std::isfinite(scaled))
        return 0;
    // The default rounding mode rounds halves to even, which is how stored files were written.
    return (int)std::nearbyint(juce::jlimit(-1.0e9f, 1.0e9f, scaled));
}
