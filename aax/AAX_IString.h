#pragma once

/** AAX_IString: the abstract string that texts cross library objects as. AAX_CString (AAX_CString.h)
    is its one implementation. Slot order: destructor, Length, MaxLength, Get, Set, the two
    assignments. */

#include <cstdint>

class AAX_IString
{
public:
    virtual ~AAX_IString() = default;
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
};
