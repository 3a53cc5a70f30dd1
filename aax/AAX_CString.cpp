#include "aax/AAX_CString.h"

#include <cstring>
#include <ios>
#include <limits>
#include <locale>
#include <new>
#include <sstream>
#include <stdexcept>

AAX_CString::AAX_CString(const char* text) : mString(text != nullptr ? text : "") {}

AAX_CString::AAX_CString(const AAX_IString& other) : mString(other.Get() != nullptr ? other.Get() : "") {}

uint32_t AAX_CString::Length() const
{
    return static_cast<uint32_t>(std::strlen(mString.c_str()));
}

uint32_t AAX_CString::MaxLength() const
{
    // One less than the largest 32-bit value, which stays free as a "no position" marker.
    return std::numeric_limits<uint32_t>::max() - 1;
}

const char* AAX_CString::Get() const
{
    return mString.c_str();
}

void AAX_CString::Set(const char* text)
{
    mString = text != nullptr ? text : "";
}

AAX_IString& AAX_CString::operator=(const char* text)
{
    Set(text);
    return *this;
}

AAX_IString& AAX_CString::operator=(const AAX_IString& other)
{
    if (&other != this)
        Set(other.Get());
    return *this;
}

AAX_CString& AAX_CString::operator=(const AAX_CString& other)
{
    if (&other != this)
        mString = other.mString;
    return *this;
}

void AAX_CString::Clear()
{
    mString.clear();
}

void AAX_CString::Erase(uint32_t position, uint32_t count)
{
    if (position > mString.size())
        throw std::out_of_range("AAX_CString::Erase: position beyond the end of the text");
    mString.erase(position, count);
}

void AAX_CString::AppendNumber(double value, int32_t precision)
{
    // The classic locale, whatever global one the host process has set: a host in a decimal-comma locale
    // would otherwise get "0,500", and thousands grouped.
    std::ostringstream stream;
    stream.imbue(std::locale::classic());
    stream.setf(std::ios::fixed, std::ios::floatfield);
    stream.precision(precision);
    stream << value;
    mString += stream.str();
}

bool AAX_CString::ToDouble(double* outValue) const
{
    std::istringstream stream(mString);
    stream.imbue(std::locale::classic()); // the text's point is a decimal point under any global locale
    double value = 0.0;
    stream >> value;
    const bool ok = !stream.fail();
    if (outValue != nullptr)
        *outValue = ok ? value : 0.0;
    return ok;
}

bool AAX_CString::operator!=(const char* text) const
{
    return std::strcmp(mString.c_str(), text != nullptr ? text : "") != 0;
}

void* AAX_CString::DeleteThis(uint32_t flags)
{
    this->~AAX_CString();
    if ((flags & 1u) != 0)
        ::operator delete(this);
    return this;
}
