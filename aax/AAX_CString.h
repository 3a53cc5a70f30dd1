#pragma once

/** AAX_CString: a growable NUL-terminated byte string in the plug-in's own memory, the AAX layer's
    one AAX_IString. Parameter names and identifiers, display texts and chunk entry names are all
    AAX_CString. No encoding is assumed. */

#include "aax/AAX_IString.h"

#include <cstdint>
#include <string>

class AAX_CString final : public AAX_IString
{
public:
    AAX_CString() = default;
    /** A null pointer makes the empty text. */
    AAX_CString(const char* text); // NOLINT: implicit on purpose, texts convert freely
    AAX_CString(const AAX_CString& other) = default;
    explicit AAX_CString(const AAX_IString& other);
    ~AAX_CString() = default;

    /** Slot 0: destroys the string, frees it when bit 0 of `flags` is set (it must then have come
        from new), answers its address. */
    void* DeleteThis(uint32_t flags) override;
    uint32_t Length() const override;
    /** Always 0xFFFFFFFE. */
    uint32_t MaxLength() const override;
    const char* Get() const override;
    void Set(const char* text) override;
    AAX_IString& operator=(const char* text) override;
    AAX_IString& operator=(const AAX_IString& other) override;
    /** Assigning a string to itself changes nothing. */
    AAX_CString& operator=(const AAX_CString& other);

    void Clear();
    /** Removes `count` bytes from `position`, never past the end. A position beyond the length
        throws std::out_of_range. */
    void Erase(uint32_t position, uint32_t count);
    /** Appends the value in fixed notation with `precision` digits after the point: 0.5 with
        precision 3 appends "0.500". Always the classic locale's point, never a global locale's comma. */
    void AppendNumber(double value, int32_t precision);
    /** Reads a number from the start of the text as a stream in the classic locale would; trailing
        characters are ignored. Writes 0 and answers false when no number can be read. */
    bool ToDouble(double* outValue) const;

    /** True when the texts differ (byte by byte up to the NUL), false when they are equal. A null
        text counts as the empty text. */
    bool operator!=(const char* text) const;
    /** True when the texts are equal. */
    bool operator==(const char* text) const { return !(*this != text); }

    /** The byte at `index`; the caller keeps the index within the length. */
    char* operator[](uint32_t index) { return &mString[index]; }
    const char* operator[](uint32_t index) const { return &mString[index]; }

    const std::string& StdString() const noexcept { return mString; }

private:
    std::string mString;
};
