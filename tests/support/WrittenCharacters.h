#pragma once

// Text the framework's XML writer can only put out as numeric references that XML itself refuses, and text
// that looks like the reader's own escapes: every state, preset and settings file holding any of it must read
// back to the same string.

#include <juce_core/juce_core.h>

#include <vector>

namespace glidra::test
{
struct WrittenText
{
    const char* what;
    juce::String text;
};

inline juce::String codePoints(std::initializer_list<juce::juce_wchar> characters)
{
    juce::String s;
    for (auto c : characters)
        s += juce::String::charToString(c);
    return s;
}

inline juce::String codePointRange(juce::juce_wchar first, juce::juce_wchar last)
{
    juce::String s;
    for (auto c = first; c <= last; ++c)
        s += juce::String::charToString(c);
    return s;
}

/** A string as the framework decodes raw bytes (a file name on Linux may hold any). */
inline juce::String fromRawBytes(const char* bytes)
{
    return juce::String(juce::CharPointer_UTF8(bytes));
}

/** The text as a UTF-16 file with a byte-order mark, in either byte order, characters beyond the basic plane
    as surrogate pairs (as Windows editors save it). */
inline juce::MemoryBlock utf16WithByteOrderMark(const juce::String& text, bool bigEndian)
{
    juce::MemoryOutputStream bytes;
    const auto unit = [&](juce::uint32 u)
    {
        bytes.writeByte((char)(bigEndian ? u >> 8 : u & 0xff));
        bytes.writeByte((char)(bigEndian ? u & 0xff : u >> 8));
    };
    unit(0xfeff);
    for (auto t = text.getCharPointer(); !t.isEmpty();)
    {
        const auto c = (juce::uint32)t.getAndAdvance();
        if (c < 0x10000)
        {
            unit(c);
            continue;
        }
        unit(0xd800 + ((c - 0x10000) >> 10));
        unit(0xdc00 + ((c - 0x10000) & 0x3ff));
    }
    return bytes.getMemoryBlock();
}

inline std::vector<WrittenText> textsTheWriterEscapes()
{
    return {
        {"ordinary text",
         juce::String::fromUTF8("Lead 01 \xc3\xa9\xe2\x82\xac\xf0\x9f\x8e\xb8 <&>\"' /\\ ~ end")},
        {"empty", {}},
        {"every control character", codePointRange(1, 0x1f)},
        {"tab, line feed, carriage return", codePoints({'a', '\t', 'b', '\n', 'c', '\r', 'd', '\r', '\n'})},
        {"U+FFFE and U+FFFF", codePoints({'x', 0xfffe, 0xffff, 'y'})},
        {"lone high surrogates", codePoints({0xd800, ' ', 0xdbff})},
        {"lone low surrogates", codePoints({0xdc00, ' ', 0xdfff})},
        {"a high and a low surrogate as two characters", codePoints({0xd83c, 0xdfb8})},
        {"surrogate from a file name's bytes", fromRawBytes("Presets/Lead \xed\xa0\x80.tgmp")},
        {"U+10FF00..U+10FFFF", codePointRange(0x10ff00, 0x10ffff)},
        {"U+10FF01 beside U+0001", codePoints({0x10ff01, 0x01, 0x10ff02, 0x02})},
        {"beyond U+10FFFF, as the framework decodes lead bytes F4..FF",
         codePoints({0x110000, 0x1fffff, 0x200000, 0x3fffff})},
        {"grave accents", juce::String("` `` ```")},
        {"text that looks like an escape",
         codePoints({'`', '0', '0', '0', '0', '0', '1', 1, '`', '`', 0xd800})},
        {"a reference as text", juce::String("&#1; &#55296; &#x60;")},
        {"everything at once", codePoints({1, 0xd800, 0x10ffff, '`', 0xffff, 0x3fffff, 0x1f, 0xdfff, 'z'})},
    };
}
} // namespace glidra::test
