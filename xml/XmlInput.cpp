#include "xml/XmlInput.h"

#include "outside/NumberText.h"

#include <expat.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <limits>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace XmlInput
{
namespace
{
constexpr juce::uint32 hostBlockTag = 0x21324356; // the framework's tag for XML in a binary block

//======================================================================================================================
// Characters the framework writes but XML refuses.
//
// The framework's writer puts every character it does not print as a decimal reference "&#N;", whatever N is:
// U+0001..U+001F, U+FFFE/U+FFFF, lone surrogates (a file name holding the bytes ED A0 80 gives "&#55296;")
// and, since its UTF-8 decoder takes any lead byte up to FF, values up to U+3FFFFF. XML (and expat) refuses
// all of those. Before parsing, each such reference becomes an escape: the grave accent followed by six hex
// digits of the value. The grave accent is a legal XML character that no name may hold, and every grave
// accent already in the text, raw or as a reference, is doubled; so the tree builder, which undoes both in
// every text and attribute value, can never mistake a character of the document for an escape. Inside
// comments, CDATA sections and processing instructions references are plain text and stay as they are (a raw
// grave accent is still doubled there, and undone in CDATA text).

constexpr char escapeMark = '`';
constexpr int escapeDigits = 6;
/** The largest value the framework's UTF-8 decoder yields (a lead byte of FF and three continuations). */
constexpr juce::uint32 largestWrittenCharacter = 0x3fffff;

bool isXmlCharacter(juce::uint32 c)
{
    return c == '\t' || c == '\n' || c == '\r' || (c >= 0x20 && c <= 0xd7ff) ||
           (c >= 0xe000 && c <= 0xfffd) || (c >= 0x10000 && c <= 0x10ffff);
}

/** Reads the numeric reference at p ("&#...;" or "&#x...;"), with its end; the value saturates above the
    largest written character. */
bool readReference(const char* p, const char* end, juce::uint32& value, const char*& after)
{
    const char* q = p + 2;
    const bool hex = q < end && *q == 'x';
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
        v = juce::jmin<juce::uint64>(v * (hex ? 16u : 10u) + (juce::uint64)d, largestWrittenCharacter + 1);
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

bool startsWith(const char* p, const char* end, const char* pattern)
{
    const auto length = std::strlen(pattern);
    return (size_t)(end - p) >= length && std::memcmp(p, pattern, length) == 0;
}

/** A surrogate code point at p as the framework encodes one (ED A0..BF 80..BF), else 0. Only text converted
    from UTF-16 holds these (a lone surrogate unit); in UTF-8 input they are invalid and expat refuses them.
 */
juce::uint32 encodedSurrogateAt(const char* p, const char* end)
{
    const auto* b = reinterpret_cast<const unsigned char*>(p);
    if (end - p < 3 || b[0] != 0xed || b[1] < 0xa0 || b[1] > 0xbf || (b[2] & 0xc0) != 0x80)
        return 0;
    return 0xd000u | ((b[1] & 0x3fu) << 6) | (b[2] & 0x3fu);
}

void appendEscape(std::string& out, juce::uint32 c)
{
    static constexpr char hexDigits[] = "0123456789abcdef";
    out += escapeMark;
    for (int shift = 4 * (escapeDigits - 1); shift >= 0; shift -= 4)
        out += hexDigits[(c >> shift) & 0xf];
}

/** The text with the escapes above put in; false (and `out` untouched) when there is nothing to change.
    `withSurrogates`: the text was converted from UTF-16 and may hold encoded lone surrogates, which are
    escaped wherever they stand (a name holding one is then refused, as the escape is no name character). */
bool withEscapes(const char* text, size_t numBytes, bool withSurrogates, std::string& out)
{
    const char* const end = text + numBytes;
    const char* copied = text;
    bool changed = false;
    const auto replace = [&](const char* from, const char* to, juce::uint32 c)
    {
        if (!changed)
            out.reserve(numBytes + numBytes / 4 + 16);
        changed = true;
        out.append(copied, from);
        if (c == (juce::uint32)escapeMark)
            out.append(2, escapeMark);
        else
            appendEscape(out, c);
        copied = to;
    };

    // The end of the comment, CDATA section or processing instruction being crossed: references in it are
    // plain text. As in expat, each ends at the first terminator.
    const char* literalEnd = text;
    for (const char* p = text; p < end;)
    {
        if (p >= literalEnd && *p == '<')
        {
            if (startsWith(p, end, "<!--"))
            {
                literalEnd = skipPast(p + 4, end, "-->");
                p += 4;
                continue;
            }
            if (startsWith(p, end, "<![CDATA["))
            {
                literalEnd = skipPast(p + 9, end, "]]>");
                p += 9;
                continue;
            }
            if (startsWith(p, end, "<?"))
            {
                literalEnd = skipPast(p + 2, end, "?>");
                p += 2;
                continue;
            }
        }
        if (*p == escapeMark)
        {
            replace(p, p + 1, (juce::uint32)escapeMark);
            ++p;
            continue;
        }
        if (withSurrogates)
        {
            if (const auto surrogate = encodedSurrogateAt(p, end))
            {
                replace(p, p + 3, surrogate);
                p += 3;
                continue;
            }
        }
        juce::uint32 value = 0;
        const char* after = nullptr;
        if (p >= literalEnd && *p == '&' && end - p >= 2 && p[1] == '#' &&
            readReference(p, end, value, after))
        {
            // A reference to nothing (&#0;) or to more than the framework can write stays, and is refused.
            if (value == (juce::uint32)escapeMark ||
                (value >= 1 && value <= largestWrittenCharacter && !isXmlCharacter(value)))
                replace(p, after, value);
            p = after;
            continue;
        }
        ++p;
    }
    if (changed)
        out.append(copied, end);
    return changed;
}

/** A text or attribute value from expat with the escapes undone, as the framework's string; false when it
    holds an escape that the escape pass cannot have written. */
bool unescape(const char* s, size_t length, juce::String& result)
{
    if (std::memchr(s, escapeMark, length) == nullptr)
    {
        result = juce::String(juce::CharPointer_UTF8(s), juce::CharPointer_UTF8(s + length));
        return true;
    }
    std::string out;
    out.reserve(length);
    for (size_t i = 0; i < length; ++i)
    {
        if (s[i] != escapeMark)
        {
            out += s[i];
            continue;
        }
        if (i + 1 < length && s[i + 1] == escapeMark)
        {
            out += escapeMark;
            ++i;
            continue;
        }
        if (length - i <= (size_t)escapeDigits)
            return false;
        juce::uint32 c = 0;
        for (int k = 1; k <= escapeDigits; ++k)
        {
            const int d =
                juce::CharacterFunctions::getHexDigitValue((juce::juce_wchar)(unsigned char)s[i + k]);
            if (d < 0)
                return false;
            c = (c << 4) | (juce::uint32)d;
        }
        if (c == 0 || c > largestWrittenCharacter)
            return false;
        // Encoded as the framework encodes it (its own strings hold these values the same way).
        char encoded[8] = {};
        juce::CharPointer_UTF8 writer(encoded);
        writer.write((juce::juce_wchar)c);
        out.append(encoded, (size_t)(writer.getAddress() - encoded));
        i += escapeDigits;
    }
    result =
        juce::String(juce::CharPointer_UTF8(out.data()), juce::CharPointer_UTF8(out.data() + out.size()));
    return true;
}

//======================================================================================================================
// Names outside a vocabulary: one for elements, one per attribute position (see Vocabulary).

struct OtherNames
{
    juce::Identifier element{"_"};
    std::vector<juce::Identifier> attributes;

    OtherNames()
    {
        for (int position = 0; position < maxAttributesPerElement; ++position)
            attributes.emplace_back("_" + juce::String(position));
    }
};

const OtherNames& otherNames()
{
    static const OtherNames names;
    return names;
}

//======================================================================================================================
// The declared encoding.

/** True when the text's XML declaration names ISO-8859-1 (in any case), the one 8-bit encoding besides UTF-8
    and US-ASCII that expat decodes itself; a text editor on Windows may save a preset so. */
bool declaresLatin1(const char* text, size_t numBytes)
{
    const char* const end = text + std::min(numBytes, (size_t)256);
    if (!startsWith(text, end, "<?xml"))
        return false;
    const char* const declarationEnd = skipPast(text, end, "?>");
    const char* p = skipPast(text, declarationEnd, "encoding");
    const auto skipBlanks = [&]
    {
        while (p < declarationEnd && (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r'))
            ++p;
    };
    skipBlanks();
    if (p >= declarationEnd || *p++ != '=')
        return false;
    skipBlanks();
    if (p >= declarationEnd || (*p != '"' && *p != '\''))
        return false;
    const char quote = *p++;
    constexpr std::string_view latin1 = "iso-8859-1";
    for (const char c : latin1)
        if (p >= declarationEnd || juce::CharacterFunctions::toLowerCase(
                                       (juce::juce_wchar)(unsigned char)*p++) != (juce::juce_wchar)c)
            return false;
    return p < declarationEnd && *p == quote;
}

/** True when the bytes are UTF-8 as XML reads it: every sequence complete, in its shortest form, and a
    character up to U+10FFFF that is no UTF-16 surrogate. */
bool isUtf8(const char* text, size_t numBytes)
{
    const auto* p = reinterpret_cast<const unsigned char*>(text);
    const auto* const end = p + numBytes;
    while (p < end)
    {
        const unsigned lead = *p++;
        if (lead < 0x80)
            continue;
        if (lead < 0xc2 || lead > 0xf4) // a continuation, an overlong two-byte lead, or beyond U+10FFFF
            return false;
        const int extra = lead < 0xe0 ? 1 : lead < 0xf0 ? 2 : 3;
        if (end - p < extra)
            return false;
        // The second byte's range excludes the overlong three- and four-byte forms, the surrogates
        // (ED A0..BF) and the values past U+10FFFF (F4 90..BF).
        const unsigned second = p[0];
        const unsigned low = lead == 0xe0 ? 0xa0u : lead == 0xf0 ? 0x90u : 0x80u;
        const unsigned high = lead == 0xed ? 0x9fu : lead == 0xf4 ? 0x8fu : 0xbfu;
        if (second < low || second > high)
            return false;
        for (int i = 1; i < extra; ++i)
            if ((p[i] & 0xc0) != 0x80)
                return false;
        p += extra;
    }
    return true;
}

/** Windows-1252 text as UTF-8, each byte by the framework's own table (which its text reading uses for bytes
    that are not UTF-8); the five bytes the code page leaves unassigned, which that table turns into U+0007
    (a character XML refuses), stand for the control characters of their own value, as in the web's
    reading of the code page. */
std::string windows1252ToUtf8(const char* text, size_t numBytes)
{
    std::string out;
    out.reserve(numBytes + numBytes / 2);
    for (size_t i = 0; i < numBytes; ++i)
    {
        const auto byte = (juce::uint8)text[i];
        if (byte < 0x80)
        {
            out += (char)byte;
            continue;
        }
        char encoded[8] = {};
        juce::CharPointer_UTF8 writer(encoded);
        const auto c = juce::CharacterFunctions::getUnicodeCharFromWindows1252Codepage(byte);
        writer.write(c < 0x20 ? (juce::juce_wchar)byte : c);
        out.append(encoded, (size_t)(writer.getAddress() - encoded));
    }
    return out;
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
    const Vocabulary* vocabulary = nullptr;
    std::vector<Open> open;
    std::unique_ptr<juce::XmlElement> root;
    std::string text;
    // Each distinct name of the document, with its identifier: without a vocabulary each enters the
    // framework's global string pool once, through an identifier kept in `pooled`; elements and attributes
    // are then made from identifiers, which the pool does not look up again. With a vocabulary a name outside
    // it has none (nullptr) and is replaced.
    std::map<std::string, const juce::Identifier*, std::less<>> names;
    std::vector<std::unique_ptr<juce::Identifier>> pooled;
    int numNodes = 0;
    int numAttributes = 0;
    // Once refused, expat may still report the end of the current tag; nothing is built after that.
    bool refused = false;

    void refuse()
    {
        refused = true;
        XML_StopParser(parser, XML_FALSE);
    }

    /** The identifier for a name from expat, `replacement` for one outside the vocabulary; nullptr (and the
        document refused) when it would be one distinct name too many: checked before the name reaches the
        pool. */
    const juce::Identifier* identifierFor(const XML_Char* name, const juce::Identifier& replacement)
    {
        const std::string_view key(name);
        auto found = names.find(key);
        if (found == names.end())
        {
            if ((int)names.size() >= maxDistinctNames)
            {
                refuse();
                return nullptr;
            }
            const juce::Identifier* identifier = nullptr;
            if (vocabulary != nullptr)
                identifier = vocabulary->find(key);
            else
                identifier =
                    pooled
                        .emplace_back(std::make_unique<juce::Identifier>(juce::String(
                            juce::CharPointer_UTF8(name), juce::CharPointer_UTF8(name + key.size()))))
                        .get();
            found = names.emplace(std::string(key), identifier).first;
        }
        return found->second != nullptr ? found->second : &replacement;
    }

    /** Counts one more node of the tree; false (and the document refused) past the bound. */
    bool countNode()
    {
        if (++numNodes > maxElements)
        {
            refuse();
            return false;
        }
        return true;
    }

    void addChild(std::unique_ptr<juce::XmlElement> child)
    {
        if (!open.empty())
            open.back().children.push_back(std::move(child));
    }

    void addText(bool keepWhitespace)
    {
        juce::String s;
        if (!unescape(text.data(), text.size(), s))
            return refuse();
        text.clear();
        if ((keepWhitespace || s.containsNonWhitespaceChars()) && countNode())
            addChild(std::unique_ptr<juce::XmlElement>(juce::XmlElement::createTextElement(s)));
    }

    void flushText()
    {
        if (!refused && !text.empty())
            addText(false);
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
        if (count > maxAttributesPerElement || count > maxAttributes - b.numAttributes)
            return b.refuse();
        b.numAttributes += count;
        b.flushText();
        if (b.refused || !b.countNode())
            return;
        const auto* tag = b.identifierFor(name, otherNames().element);
        if (tag == nullptr)
            return;
        auto element = std::make_unique<juce::XmlElement>(*tag);
        for (int position = 0; attributes[2 * position] != nullptr; ++position)
        {
            const auto** a = attributes + 2 * position;
            const auto* attributeName = b.identifierFor(a[0], otherNames().attributes[(size_t)position]);
            juce::String value;
            if (attributeName == nullptr)
                return;
            if (!unescape(a[1], std::strlen(a[1]), value))
                return b.refuse();
            element->setAttribute(*attributeName, value);
        }
        b.open.push_back({std::move(element), {}});
    }

    static void XMLCALL end(void* user, const XML_Char*)
    {
        auto& b = *static_cast<Builder*>(user);
        b.flushText();
        if (b.refused || b.open.empty())
            return;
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
        // Kept as it comes: an escape is undone once the run is whole.
        auto& b = *static_cast<Builder*>(user);
        if (!b.refused && !b.open.empty())
            b.text.append(s, (size_t)length);
    }

    static void XMLCALL startCdata(void* user) { static_cast<Builder*>(user)->flushText(); }

    static void XMLCALL endCdata(void* user)
    {
        auto& b = *static_cast<Builder*>(user);
        if (!b.refused)
            b.addText(true);
    }

    static void XMLCALL instruction(void* user, const XML_Char*, const XML_Char*)
    {
        // A processing instruction ends a run of text, as in the framework's reader.
        static_cast<Builder*>(user)->flushText();
    }

    static void XMLCALL doctype(void* user, const XML_Char*, const XML_Char* systemId,
                                const XML_Char* publicId, int hasInternalSubset)
    {
        // A plain <!DOCTYPE name> declares nothing; a subset or an external identifier may declare entities.
        if (systemId != nullptr || publicId != nullptr || hasInternalSubset != 0)
            static_cast<Builder*>(user)->refuse();
    }

    static void XMLCALL entity(void* user, const XML_Char*, int, const XML_Char*, int, const XML_Char*,
                               const XML_Char*, const XML_Char*, const XML_Char*)
    {
        static_cast<Builder*>(user)->refuse();
    }
};

/** How a text's bytes are taken. */
enum class Encoding
{
    /** A byte-order mark said which encoding the text is in, whatever its declaration says: UTF-8 here. */
    marked,
    /** UTF-8, or ISO-8859-1 where the declaration says so; nothing else is read (the framework's host
        wrapping holds the UTF-8 its writer made). */
    declared,
    /** As `declared`, but a text that is then to be read as UTF-8 and is not valid UTF-8 is read as
        Windows-1252, as the framework reads such a file: what a text editor on Windows saves as "ANSI" while
        keeping the declaration the product wrote. */
    declaredOrWindows1252,
};

/** The text (no NUL in it, no more than INT_MAX bytes) parsed as UTF-8, or as ISO-8859-1 when `latin1`;
    `withSurrogates` as in withEscapes. */
std::unique_ptr<juce::XmlElement> parseChecked(const char* text, size_t numBytes, bool withSurrogates,
                                               bool latin1, const Vocabulary* vocabulary)
{
    std::string escaped;
    if (withEscapes(text, numBytes, withSurrogates, escaped))
    {
        if (escaped.size() > (size_t)std::numeric_limits<int>::max())
            return nullptr;
        text = escaped.data();
        numBytes = escaped.size();
    }

    // The encoding is fixed: the bytes are UTF-8 whatever the declaration says (a UTF-16 or Windows-1252
    // file has been converted before it gets here), unless the declaration says ISO-8859-1 and no byte-order
    // mark says otherwise. Expat hands the builder UTF-8 either way. (The escape pass works on ASCII alone,
    // so it reads ISO-8859-1 as well.)
    const auto parser = XML_ParserCreate(latin1 ? "ISO-8859-1" : "UTF-8");
    if (parser == nullptr)
        return nullptr;
    Builder builder;
    builder.parser = parser;
    builder.vocabulary = vocabulary;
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

/** `withSurrogates`: the text was converted from UTF-16 (see withEscapes). */
std::unique_ptr<juce::XmlElement> parseText(const char* text, size_t numBytes, bool withSurrogates,
                                            Encoding encoding, const Vocabulary* vocabulary)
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

    const bool latin1 = encoding != Encoding::marked && declaresLatin1(text, numBytes);
    auto tree = parseChecked(text, numBytes, withSurrogates, latin1, vocabulary);
    // A text read as UTF-8 that is refused is looked at again only then (UTF-8 files, all the product
    // writes, pay nothing for it): one that is not valid UTF-8 is read as Windows-1252, converted before
    // anything else looks at it, so that every check and the parser see the same UTF-8 they would see in a
    // file saved so, and refuse what they would refuse there.
    if (tree == nullptr && !latin1 && encoding == Encoding::declaredOrWindows1252 && !isUtf8(text, numBytes))
    {
        const auto converted = windows1252ToUtf8(text, numBytes);
        if (converted.size() <= (size_t)std::numeric_limits<int>::max())
            tree = parseChecked(converted.data(), converted.size(), withSurrogates, false, vocabulary);
    }
    return tree;
}

/** UTF-16 text after its byte-order mark as UTF-8, converted by code point: a surrogate pair becomes the
    character it encodes, and a lone surrogate unit stays the code point it is, as the framework takes one
    from the system on Windows (and writes it as "&#55296;"); it is encoded as the framework encodes it, for
    the escape pass to carry through. Ends at the first NUL unit; an odd last byte is ignored. */
std::string utf16ToUtf8(const juce::uint8* units, size_t numUnits, bool bigEndian)
{
    const auto unitAt = [&](size_t i) -> juce::uint32
    {
        const auto* u = units + 2 * i;
        return bigEndian ? ((juce::uint32)u[0] << 8) | u[1] : ((juce::uint32)u[1] << 8) | u[0];
    };
    std::string out;
    out.reserve(numUnits * 3);
    for (size_t i = 0; i < numUnits; ++i)
    {
        juce::uint32 c = unitAt(i);
        if (c == 0)
            break;
        if (c >= 0xd800 && c <= 0xdbff && i + 1 < numUnits)
        {
            const auto low = unitAt(i + 1);
            if (low >= 0xdc00 && low <= 0xdfff)
            {
                c = 0x10000 + ((c - 0xd800) << 10) + (low - 0xdc00);
                ++i;
            }
        }
        char encoded[8] = {};
        juce::CharPointer_UTF8 writer(encoded);
        writer.write((juce::juce_wchar)c);
        out.append(encoded, (size_t)(writer.getAddress() - encoded));
    }
    return out;
}
} // namespace

Vocabulary::Vocabulary(std::initializer_list<const char*> names)
{
    for (const auto* name : names)
        identifiers.emplace(name, juce::Identifier(name));
}

const juce::Identifier* Vocabulary::find(std::string_view name) const
{
    const auto found = identifiers.find(name);
    return found != identifiers.end() ? &found->second : nullptr;
}

std::unique_ptr<juce::XmlElement> parseHostBlock(const void* data, int sizeInBytes,
                                                 const Vocabulary* vocabulary)
{
    if (data == nullptr || sizeInBytes <= 8)
        return nullptr;
    const auto* bytes = static_cast<const char*>(data);
    if (juce::ByteOrder::littleEndianInt(bytes) != hostBlockTag)
        return nullptr;
    const auto stringLength = (int)juce::ByteOrder::littleEndianInt(bytes + 4);
    if (stringLength <= 0)
        return nullptr;
    return parseText(bytes + 8, (size_t)juce::jmin(sizeInBytes - 8, stringLength), false, Encoding::declared,
                     vocabulary);
}

std::unique_ptr<juce::XmlElement> parseFileBytes(const void* data, size_t sizeInBytes,
                                                 const Vocabulary* vocabulary)
{
    if (data == nullptr || sizeInBytes == 0)
        return nullptr;
    const auto* bytes = static_cast<const juce::uint8*>(data);
    const bool bigEndian16 = sizeInBytes >= 2 && bytes[0] == 0xfe && bytes[1] == 0xff;
    const bool littleEndian16 = sizeInBytes >= 2 && bytes[0] == 0xff && bytes[1] == 0xfe;
    if (bigEndian16 || littleEndian16)
    {
        const auto utf8 = utf16ToUtf8(bytes + 2, (sizeInBytes - 2) / 2, bigEndian16);
        return parseText(utf8.data(), utf8.size(), true, Encoding::marked, vocabulary);
    }
    size_t start = 0;
    if (sizeInBytes >= 3 && bytes[0] == 0xef && bytes[1] == 0xbb && bytes[2] == 0xbf)
        start = 3; // UTF-8 byte-order mark
    return parseText(static_cast<const char*>(data) + start, sizeInBytes - start, false,
                     start != 0 ? Encoding::marked : Encoding::declaredOrWindows1252, vocabulary);
}

double readDouble(const juce::String& text)
{
    return NumberText::readDouble(text);
}
} // namespace XmlInput
