#pragma once

/**
    Turns bytes from outside (a host's state block, a preset file) into an XML tree, refusing input that the
    framework's XML parser cannot take safely: text that is not valid UTF-8 (the parser's character
    stepping then runs past the end of its buffer), elements nested deeper than any file of ours (the parser
    recurses once per level), document type definitions, and processing instructions after the leading
    declaration (on which the parser may never return). Refused input reads as "no tree", which every
    reader treats as unreadable.
*/

#include <juce_core/juce_core.h>

#include <memory>

namespace XmlInput
{
/** Deepest element nesting accepted; our files use five levels. */
constexpr int maxNestingDepth = 64;

/** The framework's host wrapping (tag 0x21324356, text length, UTF-8 text) read back; nullptr when the block
    is not such a block, the text is not valid UTF-8, nests too deep or does not parse. */
std::unique_ptr<juce::XmlElement> parseHostBlock(const void* data, int sizeInBytes);

/** A file's bytes (UTF-8, or UTF-16 with a byte-order mark) parsed; nullptr as above. */
std::unique_ptr<juce::XmlElement> parseFileBytes(const void* data, size_t sizeInBytes);

/** True when the bytes form valid UTF-8 throughout (no stray or truncated sequences, nothing above U+10FFFF).
 */
bool isValidUtf8(const char* text, size_t numBytes);

/** True when no element in the text nests deeper than maxNestingDepth (quotes, comments, CDATA and the
    header are skipped so that they cannot hide an opening tag), the text has no document type definition
    (whose entities could expand a short text into a deep or huge tree) and no processing instruction but
    the leading declaration (the framework's parser can loop forever on one inside an element). */
bool isSafeToParse(const char* text, size_t numBytes);
} // namespace XmlInput
