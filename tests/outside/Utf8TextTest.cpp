/*
 * Each byte string in the table is checked twice: once by Utf8Text::isValid on the raw bytes and
 * length, and once by Utf8Text::toString. The accepted strings include encoded surrogates and
 * values above U+10FFFF, which the framework itself holds. Truncated, overlong,
 * stray-continuation, five-byte and NUL-bearing strings must be refused. A refused string leaves
 * the target empty, and an accepted one must read back byte for byte.
 */
#include "outside/Utf8Text.h"

#include <gtest/gtest.h>

namespace
{
TEST(Utf8Text, TakesWhatTheFrameworkWritesAndRefusesBrokenSequences)
{
    struct Case
    {
        const char* what;
        std::string bytes;
        bool valid;
    };
    // Putting a broken sequence ahead of 3000 plain bytes means a fault at the very start must
    // still refuse the whole string, not just its end.
    const std::string tail(3000, 'x');
    const Case cases[] = {
        {"nothing", "", true},
        {"ASCII", "Lead 1.tgmp", true},
        {"two, three and four bytes", "Caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x8e\xb8", true},
        {"the smallest of each length", "\xc2\x80 \xe0\xa0\x80 \xf0\x90\x80\x80", true},
        {"the largest of each length", "\xdf\xbf \xef\xbf\xbf \xf4\x8f\xbf\xbf", true},
        {"an encoded surrogate (a Windows name's lone unit)", "Lead \xed\xa0\x80", true},
        {"values above U+10FFFF the framework holds", "\xf4\x90\x80\x80 \xff\xbf\xbf\xbf", true},
        {"a lone lead byte", "Caf\xe9", false},
        {"a lone lead byte before text", "\xe0" + tail, false},
        {"a lone two-byte lead", "a\xc3", false},
        {"a truncated sequence", "\xe2\x82", false},
        {"a truncated sequence before text", "\xf0\x9f\x8e" + tail, false},
        {"an overlong NUL", "a\xc0\x80", false},
        {"an overlong two-byte form", "\xc1\xbf", false},
        {"an overlong three-byte form", "\xe0\x9f\xbf", false},
        {"an overlong four-byte form", "\xf0\x8f\xbf\xbf", false},
        {"a lone continuation byte", "\x80", false},
        {"a continuation too many", "\xc3\xa9\xa9", false},
        {"a five-byte form", "\xf8\x88\x80\x80\x80", false},
        {"a NUL inside", std::string("a\0b", 3), false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Utf8Text::isValid(c.bytes.data(), c.bytes.size()), c.valid);
        // The target starts as "junk" so a refusal is seen to clear it rather than leave the old
        // text in place.
        juce::String text("junk");
        EXPECT_EQ(Utf8Text::toString(c.bytes, text), c.valid);
        if (!c.valid)
        {
            EXPECT_TRUE(text.isEmpty());
            continue;
        }
        // What is taken reads back as the same bytes, and decodes to as many bytes as it holds.
        EXPECT_EQ(std::string(text.toRawUTF8(), text.getNumBytesAsUTF8()), c.bytes);
        EXPECT_EQ(juce::CharPointer_UTF8::getBytesRequiredFor(text.getCharPointer()), c.bytes.size());
    }
    juce::String text("junk");
    // A null pointer counts as empty text: it is accepted and yields an empty string.
    EXPECT_TRUE(Utf8Text::toString(static_cast<const char*>(nullptr), text));
    EXPECT_TRUE(text.isEmpty());
    // The const char* form must decode the same way as the framework's own CharPointer_UTF8 does.
    EXPECT_TRUE(Utf8Text::toString("Caf\xc3\xa9", text));
    EXPECT_EQ(text, juce::String(juce::CharPointer_UTF8("Caf\xc3\xa9")));
}
} // namespace
