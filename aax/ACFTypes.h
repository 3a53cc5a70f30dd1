#pragma once

/** The binary conventions shared by the plug-in library and any host that loads it.

    Host and plug-in meet through COM-style interfaces: an object is reached through a pointer to a
    virtual table whose slots 0 to 2 are QueryInterface, AddRef and Release, followed by the
    interface's own methods in a fixed order. Interfaces carry no virtual destructor (that would take
    two slots on this ABI and move every method), and every method returns a signed 32-bit result.
    Identifiers are 16-byte GUIDs passed by reference. Both the plug-in (aax/, adapter/) and the
    stand-in host (host/) include this header, so they agree on every layout byte for byte.
*/

#include <cstdint>
#include <cstring>
#include <string>

using acfResult = int32_t;
using acfUInt32 = uint32_t;
using acfUInt64 = uint64_t;

/** A 16-byte GUID: {Data1-Data2-Data3-Data4[0..1]-Data4[2..7]}. */
struct acfUID
{
    uint32_t Data1;
    uint16_t Data2;
    uint16_t Data3;
    uint8_t Data4[8];
};
static_assert(sizeof(acfUID) == 16, "a GUID is sixteen bytes");

using acfIID = acfUID;   ///< an interface identifier
using acfCLSID = acfUID; ///< a class identifier

inline bool operator==(const acfUID& a, const acfUID& b) noexcept
{
    return std::memcmp(&a, &b, sizeof(acfUID)) == 0;
}
inline bool operator!=(const acfUID& a, const acfUID& b) noexcept
{
    return !(a == b);
}

/** Strict weak order so that GUIDs can key ordered containers. */
inline bool operator<(const acfUID& a, const acfUID& b) noexcept
{
    return std::memcmp(&a, &b, sizeof(acfUID)) < 0;
}

namespace ACF::detail
{
consteval uint8_t hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return static_cast<uint8_t>(c - '0');
    if (c >= 'A' && c <= 'F')
        return static_cast<uint8_t>(c - 'A' + 10);
    if (c >= 'a' && c <= 'f')
        return static_cast<uint8_t>(c - 'a' + 10);
    throw "not a hexadecimal digit"; // a compile-time error: identifiers are fixed texts
}

consteval uint32_t hexValue(const char* text, int first, int count)
{
    uint32_t value = 0;
    for (int i = 0; i < count; ++i)
        value = (value << 4) | hexDigit(text[first + i]);
    return value;
}
} // namespace ACF::detail

/** Builds a GUID at compile time from its registry text, without braces:
    "00EEF015-7FD0-11D6-8485-00306542A024". Keeping identifiers as text makes them easy to check. */
consteval acfUID acfUIDFromString(const char (&text)[37])
{
    using ACF::detail::hexValue;
    if (text[8] != '-' || text[13] != '-' || text[18] != '-' || text[23] != '-')
        throw "malformed identifier";
    acfUID id{};
    id.Data1 = hexValue(text, 0, 8);
    id.Data2 = static_cast<uint16_t>(hexValue(text, 9, 4));
    id.Data3 = static_cast<uint16_t>(hexValue(text, 14, 4));
    id.Data4[0] = static_cast<uint8_t>(hexValue(text, 19, 2));
    id.Data4[1] = static_cast<uint8_t>(hexValue(text, 21, 2));
    for (int i = 0; i < 6; ++i)
        id.Data4[2 + i] = static_cast<uint8_t>(hexValue(text, 24 + 2 * i, 2));
    return id;
}

/** Formats a GUID in registry form, upper case, with braces: {00EEF015-7FD0-11D6-8485-00306542A024}. */
std::string acfUIDToString(const acfUID& id);

/** Result codes of the component model itself (as opposed to the AAX codes of AAX_Errors.h). */
namespace ACF
{
static constexpr acfResult kOK = 0;
/** The object does not answer the interface identifier it was asked for. */
static constexpr acfResult kNoInterface = static_cast<acfResult>(0x80000004u);
/** A creation reported success but handed back a null pointer. */
static constexpr acfResult kNullPointer = static_cast<acfResult>(0x80000005u);
/** An unexpected failure, caught at an exported entry point. */
static constexpr acfResult kUnexpected = static_cast<acfResult>(0x8000FFFFu);
} // namespace ACF

/** The base of every host-visible interface. No destructor: objects delete themselves on their last
    Release. */
struct IACFUnknown
{
    /** Slot 0. Writes an interface pointer with a reference added and answers 0, or answers a
        non-zero code and writes null. */
    virtual acfResult QueryInterface(const acfIID& iid, void** out) = 0;
    /** Slot 1. Returns the new reference count. */
    virtual acfUInt32 AddRef() = 0;
    /** Slot 2. Returns the new reference count; the object is gone once it reaches 0. */
    virtual acfUInt32 Release() = 0;
};

/** Identifier every component answers with its controlling unknown. */
inline constexpr acfIID IID_IACFUnknown = acfUIDFromString("00000000-0000-0000-C000-000000000046");

/** Marks the library's exported entry points: C linkage, visible in the dynamic symbol table. On
    Windows the module-definition file (adapter/exports/TonvaleGlidra.def) exports them, with their
    ordinals and the library's export name, so the declaration itself only fixes the linkage. */
#if defined(_WIN32)
#define ACF_EXPORT extern "C"
#else
#define ACF_EXPORT extern "C" __attribute__((visibility("default")))
#endif
