#pragma once

/**
    The largest outside documents the plug-in reads. Each is far above what the product itself writes, so
    nothing it saved is ever refused, and small enough that reading one at the bound answers at once.
    Anything larger is refused before it is read or copied, and read as unreadable: a host's state block
    leaves the plug-in as it was (the host hears the chunk is malformed), a preset file is "not a preset",
    a settings file gives the defaults.
*/

#include <juce_core/juce_core.h>

namespace InputLimits
{
/** A host state block (whole state or current program), 1 MiB. The whole state the product writes is
    14,637 bytes with every channel on its default preset. Each of its 24 channels stores its preset's path,
    at most 4,096 bytes on Linux, and at most 5 bytes for each of them where every byte is a control character
    written as a numeric reference: about 0.5 MB at the very worst. The bound is twice that, 70 times a usual
    state. */
constexpr juce::int64 maxStateBytes = 1 << 20;

/** A preset file, 256 KiB: the product writes one channel's nine values in 813 bytes, and never a user's
    text. */
constexpr juce::int64 maxPresetFileBytes = 256 << 10;

/** The settings file, 64 KiB: the product writes a window size and two flags in 214 bytes. */
constexpr juce::int64 maxSettingsFileBytes = 64 << 10;
} // namespace InputLimits
