#include "outside/Utf8Text.h"

#include <cstring>

namespace Utf8Text
{
bool isValid(const char* bytes, size_t numBytes) noexcept
{
    const auto* p = reinterpret_cast<const unsigned char*>(bytes);
    const auto* const end = p + numBytes;
    while (p < end)
    {
        const unsigned lead = *p++;
        if (lead == 0)
            return false;
        if (lead < 0x80)
            continue;
        // The framework's decoder: C0..DF take one continuation, E0..EF two, F0..FF three (F8..FF give the
        // values above U+1FFFFF that its strings can hold); a continuation byte cannot lead.
        if (lead < 0xc0)
            return false;
        const int extra = lead < 0xe0 ? 1 : lead < 0xf0 ? 2 : 3;
        if (end - p < extra)
            return false;
        static constexpr juce::uint32 leadBits[] = {0, 0x1f, 0x0f, 0x0f};
        juce::uint32 value = lead & leadBits[extra];
        for (int i = 0; i < extra; ++i, ++p)
        {
            if ((*p & 0xc0) != 0x80)
                return false;
            value = (value << 6) | (*p & 0x3fu);
        }
        // The shortest form only: an overlong one decodes to a character the encoder writes in fewer bytes
        // (C0 80 is a NUL that would end the text there).
        static constexpr juce::uint32 smallest[] = {0, 0x80, 0x800, 0x10000};
        if (value < smallest[extra])
            return false;
    }
    return true;
}

bool toString(const char* bytes, size_t numBytes, juce::String& text)
{
    text = {};
    if (numBytes == 0)
        return true;
    if (!isValid(bytes, numBytes))
        return false;
    text = juce::String(juce::CharPointer_UTF8(bytes), juce::CharPointer_UTF8(bytes + numBytes));
    return true;
}

bool toString(const char* nulTerminated, juce::String& text)
{
    return nulTerminated == nullptr ? (text = {}, true)
                                    : toString(nulTerminated, std::strlen(nulTerminated), text);
}

bool toString(const std::string& bytes, juce::String& text)
{
    return toString(bytes.data(), bytes.size(), text);
}
} // namespace Utf8Text
