#pragma once

/**
    Text from outside the running plug-in (a host's parameter text, a file name read from a folder, a path on
    the command line) as the framework's string, only when its bytes are UTF-8 as the framework itself writes
    it.

    The framework's string constructors that take bytes without a length size their buffer by decoding and
    then copy bytes up to the NUL: a lead byte without its continuations (E9 alone, "é" in Latin-1) decodes
    to a character that ends the count while the copy goes on, and the heap overflows. With a length they
    copy any bytes, and a string holding a broken sequence is read past its end later (stepping over a lead
    byte skips its continuations without looking). So outside bytes are checked first and refused unless
    every character is complete and in its shortest form, with no NUL inside: exactly the bytes the
    framework's encoder writes for what its decoder reads. That admits what its strings hold and write
    faithfully, encoded UTF-16 surrogates (a Windows file name's lone unit) and values above U+10FFFF
    included, and refuses a lone lead byte, a truncated sequence, an overlong form and a lone continuation
    byte. Any thread; no shared state.
*/

#include <juce_core/juce_core.h>

#include <cstddef>
#include <string>

namespace Utf8Text
{
/** True when the bytes are UTF-8 as described above (no bytes at all is valid). */
bool isValid(const char* bytes, size_t numBytes) noexcept;

/** The bytes as a string when they are valid; otherwise false and `text` empty. */
bool toString(const char* bytes, size_t numBytes, juce::String& text);

/** The same for a NUL-terminated text (a null pointer is the empty text). */
bool toString(const char* nulTerminated, juce::String& text);

/** The same for a standard string. */
bool toString(const std::string& bytes, juce::String& text);
} // namespace Utf8Text
