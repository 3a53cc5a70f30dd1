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
/** The longest path the platform opens, in its own units: on Windows (long paths enabled) 32,767 UTF-16
    units, elsewhere PATH_MAX, 4,096 bytes of UTF-8 with the closing NUL. A state's preset path longer than
    this names no file: the reader drops it (the channel keeps its values), so the writer never meets one. */
#if JUCE_WINDOWS
constexpr int maxPathLength = 32767;
/** The most bytes the framework's XML writer puts out for one unit of a path: "&#55296;" for a lone
    surrogate, "&#65535;". */
constexpr int longestWrittenUnit = 8;
#else
constexpr int maxPathLength = 4095;
/** The most bytes the framework's XML writer puts out for one byte of a path: "&#127;" for DEL and "&quot;"
    for a quotation mark (a character of several bytes is written as one reference of at most 3 bytes per
    byte, a control character as "&#1;".."&#31;"). */
constexpr int longestWrittenUnit = 6;
#endif

/** A path's length in the units of maxPathLength. */
inline int pathLength(const juce::String& path)
{
#if JUCE_WINDOWS
    return (int)(juce::CharPointer_UTF16::getBytesRequiredFor(path.getCharPointer()) / 2);
#else
    return (int)path.getNumBytesAsUTF8();
#endif
}

/** The preset paths a whole state holds: twelve programs of two channels. */
constexpr int pathsPerState = 24;

/** More than the framework's writer puts out for a whole state without its paths, with every other field at
    its longest: 14,637 bytes with every channel on its default preset (whose paths are part of it), and at
    most a few hundred more with every number at its longest text. */
constexpr juce::int64 maxStateBytesBesidesPaths = 64 << 10;

/** The largest whole state the writer can produce: every path at the longest the reader keeps, every unit of
    it at its longest escape. A current-program state holds two of the paths and is smaller. */
constexpr juce::int64 largestWrittenState =
    maxStateBytesBesidesPaths + (juce::int64)pathsPerState * maxPathLength * longestWrittenUnit;

/** A host state block (whole state or current program): 1 MiB, or the largest state the writer can produce
    where that is more, so every state the plug-in writes reads back: on Linux the largest is 655,216 bytes
    (45 times a usual state) and the bound stays 1 MiB; on Windows it is 6,356,800 bytes, the bound. */
constexpr juce::int64 maxStateBytes = juce::jmax<juce::int64>(1 << 20, largestWrittenState);

/** A preset file, 256 KiB: the product writes one channel's nine values in 813 bytes, and never a user's
    text. */
constexpr juce::int64 maxPresetFileBytes = 256 << 10;

/** The settings file, 64 KiB: the product writes a window size and two flags in 214 bytes. */
constexpr juce::int64 maxSettingsFileBytes = 64 << 10;
} // namespace InputLimits
