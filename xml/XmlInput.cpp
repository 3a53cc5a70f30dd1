#include "xml/XmlInput.h"

#include "outside/NumberText.h"

#include <expat.h>

#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace XmlInput
{
namespace
{
constexpr juce::uint32 hostBlockTag = 0x21324356; // the framework's tag for XML in a binary block

//======================================================================================================================
// Characters the framework writes but XML refuses.
//
// The framework's writer puts every character it does not print as a decimal reference, including
// U+0001..U+001F and U+FFFE/U+FFFF, which are no XML characters: expat refuses "&#1;". Before parsing, such
// references become references to stand-ins at the very end of the last private-use plane (U+10FF00 + the
// control code, U+10FFFE, U+10FFFF), and the tree builder turns the stand-ins back. A document that itself
// holds any character of that range is left as it is (its control references then refuse it), so no character
// is ever mistaken for another.

constexpr juce::uint32 standInBase = 0x10ff00;

bool isWrittenNonCharacter(juce::uint32 c)
{
    return (c >= 1 && c < 0x20 && c != '\t' && c != '\n' && c != '\r') || c == 0xfffe || c == 0xffff;
}

juce::uint32 standInFor(juce::uint32 c)
{
    return c < 0x20 ? standInBase + c : standInBase + (c & 0xff);
}

bool isStandIn(juce::uint32 c)
{
    return c >= standInBase && c <= 0x10ffff;
}

/** Reads the numeric reference at p ("&#...;"), with its end; the value saturates above U+10FFFF. */
bool readReference(const char* p, const char* end, juce::uint32& value, const char*& after)
{
    const char* q = p + 2;
    const bool hex = q < end && (*q == 'x' || *q == 'X');
    if (hex)
        ++q;
    const char* digits = q;
    juce::uint64 v = 0;
    for (; q < end && *q != ';'; ++q)
    {
        const int d = hex ? juce::CharacterFunctions::getHexDigitValue((juce::juce_wchar)(unsigned char)*q)
                          : (*q >= '0' && *q <= '9' ? *q - '0' : -1);
        if (d < 0)
            return false;
        v = juce::jmin<juce::uint64>(v * (hex ? 16u : 10u) + (juce::uint64)d, 0x110000);
    }
    if (q == digits || q >= end)
        return false;
    value = (juce::uint32)v;
    after = q + 1;
    return true;
}

const char* skipPast(const char* from, const char* end, const char* pattern)
{
    const auto length = std::strlen(pattern);
    for (auto* p = from; p + length <= end; ++p)
        if (std::memcmp(p, pattern, length) == 0)
            return p + length;
    return end;
}

/** The text with the framework's non-character references replaced by stand-ins; empty (and `rewritten`
   false) when there is none to replace or the text holds a stand-in of its own. */
std::string withStandIns(const char* text, size_t numBytes, bool& rewritten)
{
    rewritten = false;
    const char* end = text + numBytes;
    std::vector<std::pair<size_t, size_t>> replaced; // offset and length of each reference to replace
    for (const char* p = text; p < end;)
    {
        // A raw stand-in, U+10FF00..U+10FFFF: F4 8F BC..BF xx.
        if ((unsigned char)*p == 0xf4 && end - p >= 3 && (unsigned char)p[1] == 0x8f &&
            (unsigned char)p[2] >= 0xbc && (unsigned char)p[2] <= 0xbf)
            return {};
        if (*p == '<' && end - p >= 4 && std::memcmp(p, "<!--", 4) == 0)
        {
            p = skipPast(p + 4, end, "-->");
            continue;
        }
        if (*p == '<' && end - p >= 9 && std::memcmp(p, "<![CDATA[", 9) == 0)
        {
            // Character data: references in it are plain text, but a raw stand-in still counts.
            const char* close = skipPast(p + 9, end, "]]>");
            for (const char* c = p + 9; c + 2 < close; ++c)
                if ((unsigned char)c[0] == 0xf4 && (unsigned char)c[1] == 0x8f &&
                    (unsigned char)c[2] >= 0xbc && (unsigned char)c[2] <= 0xbf)
                    return {};
            p = close;
            continue;
        }
        if (*p == '<' && end - p >= 2 && p[1] == '?')
        {
            p = skipPast(p + 2, end, "?>");
            continue;
        }
        juce::uint32 value = 0;
        const char* after = nullptr;
        if (*p == '&' && end - p >= 2 && p[1] == '#' && readReference(p, end, value, after))
        {
            if (isStandIn(value))
                return {};
            if (isWrittenNonCharacter(value))
                replaced.emplace_back((size_t)(p - text), (size_t)(after - p));
            p = after;
            continue;
        }
        ++p;
    }
    if (replaced.empty())
        return {};

    std::string out;
    out.reserve(numBytes + replaced.size() * 12);
    size_t copied = 0;
    for (const auto& [offset, length] : replaced)
    {
        out.append(text + copied, offset - copied);
        juce::uint32 value = 0;
        const char* after = nullptr;
        readReference(text + offset, end, value, after);
        out += "&#x" + juce::String::toHexString((int)standInFor(value)).toStdString() + ";";
        copied = offset + length;
    }
    out.append(text + copied, numBytes - copied);
    rewritten = true;
    return out;
}

/** Turns stand-ins in expat's UTF-8 output back into the characters they stand for. */
void restoreStandIns(std::string& s)
{
    size_t write = 0;
    for (size_t read = 0; read < s.size();)
    {
        const auto b = [&](size_t k) { return (unsigned char)s[read + k]; };
        if (b(0) == 0xf4 && read + 3 < s.size() && b(1) == 0x8f)
        {
            const juce::uint32 c = 0x100000u | (0x0fu << 12) | ((b(2) & 0x3fu) << 6) | (b(3) & 0x3fu);
            if (c >= standInBase && c < standInBase + 0x20)
            {
                s[write++] = (char)(c - standInBase);
                read += 4;
                continue;
            }
            if (c == 0x10fffe || c == 0x10ffff)
            {
                s[write++] = (char)0xef;
                s[write++] = (char)0xbf;
                s[write++] = (char)(c == 0x10fffe ? 0xbe : 0xbf);
                read += 4;
                continue;
            }
        }
        s[write++] = s[read++];
    }
    s.resize(write);
}

//======================================================================================================================
// The tree builder: expat's events into XmlElements, with the framework reader's rules for text (a run of
// character data between elements, comments left out, becomes one text element unless it is all whitespace;
// a CDATA section is a text element of its own).

struct Builder
{
    struct Open
    {
        std::unique_ptr<juce::XmlElement> element;
        // Children are collected and linked when the element closes: the framework appends a child by walking
        // its list, which would make a wide document quadratic.
        std::vector<std::unique_ptr<juce::XmlElement>> children;
    };

    XML_Parser parser = nullptr;
    bool restore = false;
    std::vector<Open> open;
    std::unique_ptr<juce::XmlElement> root;
    std::string text;
    // Once refused, expat may still report the end of the current tag; nothing is built after that.
    bool refused = false;

    std::string decoded(const XML_Char* s, size_t length) const
    {
        std::string out(s, length);
        if (restore)
            restoreStandIns(out);
        return out;
    }

    void refuse()
    {
        refused = true;
        XML_StopParser(parser, XML_FALSE);
    }

    void addChild(std::unique_ptr<juce::XmlElement> child)
    {
        if (!open.empty())
            open.back().children.push_back(std::move(child));
    }

    void flushText()
    {
        if (text.empty())
            return;
        auto s = juce::String::fromUTF8(text.data(), (int)text.size());
        text.clear();
        if (s.containsNonWhitespaceChars())
            addChild(std::unique_ptr<juce::XmlElement>(juce::XmlElement::createTextElement(s)));
    }

    static void XMLCALL start(void* user, const XML_Char* name, const XML_Char** attributes)
    {
        auto& b = *static_cast<Builder*>(user);
        if (b.refused)
            return;
        if ((int)b.open.size() >= maxNestingDepth)
            return b.refuse();
        int count = 0;
        for (auto** a = attributes; *a != nullptr; a += 2)
            ++count;
        if (count > maxAttributesPerElement)
            return b.refuse();
        b.flushText();
        auto element = std::make_unique<juce::XmlElement>(juce::String::fromUTF8(name));
        for (auto** a = attributes; *a != nullptr; a += 2)
        {
            const auto value = b.decoded(a[1], std::strlen(a[1]));
            element->setAttribute(juce::String::fromUTF8(a[0]),
                                  juce::String::fromUTF8(value.data(), (int)value.size()));
        }
        b.open.push_back({std::move(element), {}});
    }

    static void XMLCALL end(void* user, const XML_Char*)
    {
        auto& b = *static_cast<Builder*>(user);
        if (b.refused || b.open.empty())
            return;
        b.flushText();
        auto closing = std::move(b.open.back());
        b.open.pop_back();
        for (auto it = closing.children.rbegin(); it != closing.children.rend(); ++it)
            closing.element->prependChildElement(it->release());
        if (b.open.empty())
            b.root = std::move(closing.element);
        else
            b.addChild(std::move(closing.element));
    }

    static void XMLCALL characters(void* user, const XML_Char* s, int length)
    {
        auto& b = *static_cast<Builder*>(user);
        if (!b.refused && !b.open.empty())
            b.text += b.decoded(s, (size_t)length);
    }

    static void XMLCALL startCdata(void* user)
    {
        auto& b = *static_cast<Builder*>(user);
        b.flushText();
    }

    static void XMLCALL endCdata(void* user)
    {
        auto& b = *static_cast<Builder*>(user);
        b.addChild(std::unique_ptr<juce::XmlElement>(
            juce::XmlElement::createTextElement(juce::String::fromUTF8(b.text.data(), (int)b.text.size()))));
        b.text.clear();
    }

    static void XMLCALL instruction(void* user, const XML_Char*, const XML_Char*)
    {
        // A processing instruction ends a run of text, as in the framework's reader.
        static_cast<Builder*>(user)->flushText();
    }

    static void XMLCALL doctype(void* user, const XML_Char*, const XML_Char*, const XML_Char*, int)
    {
        static_cast<Builder*>(user)->refuse();
    }

    static void XMLCALL entity(void* user, const XML_Char*, int, const XML_Char*, int, const XML_Char*,
                               const XML_Char*, const XML_Char*, const XML_Char*)
    {
        static_cast<Builder*>(user)->refuse();
    }
};

std::unique_ptr<juce::XmlElement> parseUtf8(const char* text, size_t numBytes)
{
    // The text ends at the first NUL, as the framework's string would.
    if (const void* nul = std::memchr(text, 0, numBytes))
        numBytes = (size_t)(static_cast<const char*>(nul) - text);
    // XML allows nothing before the declaration; the framework's reader skipped whitespace there.
    while (numBytes > 0 && (*text == ' ' || *text == '\t' || *text == '\n' || *text == '\r'))
    {
        ++text;
        --numBytes;
    }
    if (numBytes == 0 || numBytes > (size_t)std::numeric_limits<int>::max())
        return nullptr;

    bool rewritten = false;
    const auto prepared = withStandIns(text, numBytes, rewritten);
    if (rewritten)
    {
        if (prepared.size() > (size_t)std::numeric_limits<int>::max())
            return nullptr;
        text = prepared.data();
        numBytes = prepared.size();
    }

    // The encoding is fixed: the bytes are UTF-8 whatever the declaration says (a UTF-16 file has been
    // converted before it gets here).
    const auto parser = XML_ParserCreate("UTF-8");
    if (parser == nullptr)
        return nullptr;
    Builder builder;
    builder.parser = parser;
    builder.restore = rewritten;
    XML_SetUserData(parser, &builder);
    XML_SetElementHandler(parser, Builder::start, Builder::end);
    XML_SetCharacterDataHandler(parser, Builder::characters);
    XML_SetCdataSectionHandler(parser, Builder::startCdata, Builder::endCdata);
    XML_SetProcessingInstructionHandler(parser, Builder::instruction);
    XML_SetStartDoctypeDeclHandler(parser, Builder::doctype);
    XML_SetEntityDeclHandler(parser, Builder::entity);
    const auto status = XML_Parse(parser, text, (int)numBytes, XML_TRUE);
    XML_ParserFree(parser);
    if (status != XML_STATUS_OK || builder.refused || !builder.open.empty())
        return nullptr;
    return std::move(builder.root);
}
} // namespace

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
        // Converted by the framework into its own UTF-8 string first.
        const auto text = juce::String::createStringFromData(data, (int)sizeInBytes);
        const auto* utf8 = text.toRawUTF8();
        return parseUtf8(utf8, std::strlen(utf8));
    }
    size_t start = 0;
    if (sizeInBytes >= 3 && bytes[0] == 0xef && bytes[1] == 0xbb && bytes[2] == 0xbf)
        start = 3; // UTF-8 byte-order mark
    return parseUtf8(static_cast<const char*>(data) + start, sizeInBytes - start);
}

double readDouble(const juce::String& text)
{
    return NumberText::readDouble(text);
}
} // namespace XmlInput
