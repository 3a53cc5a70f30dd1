#include "processor/XmlInput.h"

#include <cstring>

namespace XmlInput
{
namespace
{
constexpr juce::uint32 hostBlockTag = 0x21324356; // the framework's tag for XML in a binary block

bool startsWith(const char* p, const char* end, const char* pattern)
{
    const auto length = std::strlen(pattern);
    return (size_t)(end - p) >= length && std::memcmp(p, pattern, length) == 0;
}

bool onlyWhitespaceBefore(const char* text, const char* p)
{
    for (auto* c = text; c < p; ++c)
        if (!juce::CharacterFunctions::isWhitespace(*c))
            return false;
    return true;
}

const char* findText(const char* from, const char* end, const char* pattern)
{
    const auto length = std::strlen(pattern);
    for (auto* p = from; p + length <= end; ++p)
        if (std::memcmp(p, pattern, length) == 0)
            return p;
    return nullptr;
}

std::unique_ptr<juce::XmlElement> parseUtf8(const char* text, size_t numBytes)
{
    // The text ends at the first NUL, as the framework's string would.
    if (const void* nul = std::memchr(text, 0, numBytes))
        numBytes = (size_t)(static_cast<const char*>(nul) - text);
    if (numBytes == 0 || numBytes > (size_t)std::numeric_limits<int>::max() || !isValidUtf8(text, numBytes) ||
        !isSafeToParse(text, numBytes))
        return nullptr;
    return juce::parseXML(juce::String::fromUTF8(text, (int)numBytes));
}
} // namespace

bool isValidUtf8(const char* text, size_t numBytes)
{
    const auto* bytes = reinterpret_cast<const juce::uint8*>(text);
    size_t i = 0;
    while (i < numBytes)
    {
        const auto lead = bytes[i];
        if (lead < 0x80)
        {
            ++i;
            continue;
        }
        int extra = 0;
        juce::uint32 codePoint = 0;
        if ((lead & 0xe0) == 0xc0)
        {
            extra = 1;
            codePoint = lead & 0x1f;
        }
        else if ((lead & 0xf0) == 0xe0)
        {
            extra = 2;
            codePoint = lead & 0x0f;
        }
        else if ((lead & 0xf8) == 0xf0)
        {
            extra = 3;
            codePoint = lead & 0x07;
        }
        else
        {
            return false; // a continuation byte without a lead, or a lead of 5 or more bytes
        }
        if (numBytes - i <= (size_t)extra)
            return false;
        for (int k = 1; k <= extra; ++k)
        {
            const auto next = bytes[i + (size_t)k];
            if ((next & 0xc0) != 0x80)
                return false;
            codePoint = (codePoint << 6) | (next & 0x3f);
        }
        if (codePoint > 0x10ffff || codePoint == 0)
            return false;
        i += (size_t)extra + 1;
    }
    return true;
}

bool isSafeToParse(const char* text, size_t numBytes)
{
    const char* p = text;
    const char* end = text + numBytes;
    int depth = 0;
    while (p < end)
    {
        if (*p != '<')
        {
            ++p;
            continue;
        }
        const char* next = p + 1;
        if (next < end && (*next == '?' || *next == '!'))
        {
            // Declarations, comments, CDATA: skip to their end without counting anything inside.
            // Document type definitions are refused outright: our files have none, and their entities would
            // let a short text expand into deep or huge trees.
            if (startsWith(p, end, "<!DOCTYPE") || startsWith(p, end, "<!ENTITY"))
                return false;
            // "<?...?>" anywhere but as the leading declaration can put the parser into a loop that never
            // ends (inside an element followed by text, or inside a broken tag): only the declaration is
            // allowed.
            if (*next == '?' && !onlyWhitespaceBefore(text, p))
                return false;
            const char* close = nullptr;
            if (startsWith(p, end, "<!--"))
                close = findText(p + 4, end, "-->");
            else if (startsWith(p, end, "<![CDATA["))
                close = findText(p + 9, end, "]]>");
            else if (*next == '?')
                close = findText(p + 2, end, "?>");
            else
                return false; // any other "<!" is no markup of ours, and the parser can loop on it for ever
            if (close == nullptr)
                return true; // unterminated: the parser stops there
            p = close + 1;
            continue;
        }
        const bool closing = next < end && *next == '/';
        // Find the tag's end outside quoted attribute values. A raw '<' inside a tag is never written by the
        // framework (it escapes it) and lets the parser read declarations inside tags: refused.
        char quote = 0;
        const char* q = next;
        for (; q < end; ++q)
        {
            if (*q == '<')
                return false;
            if (quote != 0)
            {
                if (*q == quote)
                    quote = 0;
            }
            else if (*q == '"' || *q == '\'')
            {
                quote = *q;
            }
            else if (*q == '>')
            {
                break;
            }
        }
        if (closing)
            --depth;
        else if (!(q < end && q > next && *(q - 1) == '/'))
            if (++depth > maxNestingDepth)
                return false;
        if (q >= end)
            return true;
        p = q + 1;
    }
    return true;
}

std::unique_ptr<juce::XmlElement> parseHostBlock(const void* data, int sizeInBytes)
{
    if (data == nullptr || sizeInBytes <= 8)
        return nullptr;
    const auto* bytes = static_cast<const char*>(data);
    if (juce::ByteOrder::littleEndianInt(bytes) != hostBlockTag)
        return nullptr;
    const auto stringLength = (int)juce::ByteOrder::littleEndianInt(bytes + 4);
    if (stringLength <= 0)
        return nullptr;
    return parseUtf8(bytes + 8, (size_t)juce::jmin(sizeInBytes - 8, stringLength));
}

std::unique_ptr<juce::XmlElement> parseFileBytes(const void* data, size_t sizeInBytes)
{
    if (data == nullptr || sizeInBytes == 0)
        return nullptr;
    const auto* bytes = static_cast<const juce::uint8*>(data);
    const bool utf16 = sizeInBytes >= 2 &&
                       ((bytes[0] == 0xfe && bytes[1] == 0xff) || (bytes[0] == 0xff && bytes[1] == 0xfe));
    if (utf16)
    {
        if (sizeInBytes > (size_t)std::numeric_limits<int>::max())
            return nullptr;
        // Converted by the framework into its own (valid UTF-8) string first.
        const auto text = juce::String::createStringFromData(data, (int)sizeInBytes);
        const auto* utf8 = text.toRawUTF8();
        return parseUtf8(utf8, std::strlen(utf8));
    }
    size_t start = 0;
    if (sizeInBytes >= 3 && bytes[0] == 0xef && bytes[1] == 0xbb && bytes[2] == 0xbf)
        start = 3; // UTF-8 byte-order mark
    return parseUtf8(static_cast<const char*>(data) + start, sizeInBytes - start);
}
} // namespace XmlInput
