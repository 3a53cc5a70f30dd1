#pragma once

/** AAX_IString: the abstract string that texts cross library objects, and the host boundary, as.
    AAX_CString (AAX_CString.h) is its one implementation. Slot order: destructor, Length, MaxLength,
    Get, Set, the two assignments.

    A host hands the plug-in strings of its own, built by its own compiler, so the table must not
    depend on the C++ ABI: slot 0 is one entry (DeleteThis), not a virtual destructor, which the
    Itanium ABI of GCC and clang (mingw-w64 included) spreads over two entries, moving every later
    slot away from where a host built with Microsoft's compiler calls it. */

#include <cstdint>

class AAX_IString
{
public:
    /** Slot 0, the destructor in the form Windows' C++ ABI gives it one entry: ends the string's
        life, frees its memory when bit 0 of `flags` is set, and answers its address. Only the
        string's owner calls it; nobody ends the life of a string it was handed. */
    virtual void* DeleteThis(uint32_t flags) = 0;
    /** Bytes before the terminating NUL. */
    virtual uint32_t Length() const = 0;
    /** The largest length the string can hold. */
    virtual uint32_t MaxLength() const = 0;
    /** The NUL-terminated text; valid until the string changes. */
    virtual const char* Get() const = 0;
    /** Replaces the text with a copy of a NUL-terminated text. */
    virtual void Set(const char* text) = 0;
    virtual AAX_IString& operator=(const char* text) = 0;
    virtual AAX_IString& operator=(const AAX_IString& other) = 0;

protected:
    AAX_IString() = default;
    AAX_IString(const AAX_IString&) = default;
    /** Not virtual (see slot 0), so no deletion through this interface. */
    ~AAX_IString() = default;
};
