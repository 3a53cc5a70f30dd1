#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

/**
    What the state readers and writers need to know about one processor parameter: its index, its name (the
    key used in the state XML and by the MIDI mappings), how many steps lie above zero and whether it is a
    choice. The descriptor also turns a plain number read from a file into the parameter's normalised value.
*/
struct ParameterDescriptor
{
    /** Builds the record from a freshly made parameter (its current value is its default). */
    static ParameterDescriptor fromParameter(const juce::RangedAudioParameter& parameter, int index);

    /** Plain number (choice index, 0/1 for a bool, or the float itself) to the normalised 0..1 value.
        Computed in single precision: 49 + 0.000001 rounds to exactly 49, so index 25 gives 25/49. */
    float normalise(float plain) const noexcept;

    /** Normalised value to the integer a choice is stored as: nearest to maxIndex * value, ties to even. */
    int choiceIndexFor(float normalisedValue) const noexcept;

    int parameterIndex = 0;
    juce::String name;
    int maxIndex = 0; ///< 0 for a bool, truncated range end for a float, choices - 1 for a choice
    bool isChoice = false;
    float defaultValue = 0.0f; ///< the plain default: 0/1, the float value, or the choice index
};
