/*
 * Converts a list of named, typed entries into the controls-chunk byte layout and back. The Add
 * methods append entries in call order. GetChunkDataSize adds up each entry's padded prefix, name
 * and NUL plus its value space, and GetChunkData walks the same entries to fill a record of
 * exactly that size. LoadChunk clears the list and rebuilds it from a record, stopping at the
 * first entry that would run past the data. The Find methods look entries up by exact name through
 * FindEntry, whose last hit is shared by every lookup.
 */
#include "aax/AAX_CChunkDataParser.h"

#include "aax/AAX_VHostServices.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace
{
constexpr uint32_t round4(uint32_t n) noexcept
{
    // Rounds up to a multiple of 4: 5 gives 8, 8 stays 8 and 0 stays 0. Because the header is 4
    // bytes, every entry and every value starts on such a boundary.
    return (n + 3u) & ~3u;
}

/** Bytes of value that follow an entry's padded name. */
uint32_t valueSpace(const AAX_CChunkDataParser::Entry& entry)
{
    // Counts value space the way GetChunkDataSize does, padding included. An int16 takes 4 because
    // the writer moves 4 past its 2 bytes, and the string "ab" takes round4(3) = 4.
    switch (entry.mType)
    {
    case AAX_CChunkDataParser::eDouble:
        return 8;
    case AAX_CChunkDataParser::eString:
        return round4(entry.mString.Length() + 1);
    case AAX_CChunkDataParser::eFloat:
    case AAX_CChunkDataParser::eInt32:
    case AAX_CChunkDataParser::eInt16:
        return 4;
    default:
        return 0;
    }
}

/** Bytes the value itself occupies (what the overflow check counts). */
uint32_t valueBytes(const AAX_CChunkDataParser::Entry& entry)
{
    // Gives the unpadded value size, used only in GetChunkData's bounds check. It differs from
    // valueSpace for int16 (2 against 4) and for strings (length + 1 against its multiple of 4).
    switch (entry.mType)
    {
    case AAX_CChunkDataParser::eDouble:
        return 8;
    case AAX_CChunkDataParser::eString:
        return entry.mString.Length() + 1;
    case AAX_CChunkDataParser::eInt16:
        return 2;
    case AAX_CChunkDataParser::eFloat:
    case AAX_CChunkDataParser::eInt32:
        return 4;
    default:
        return 0;
    }
}

char prefixOf(int32_t type)
{
    switch (type)
    {
    case AAX_CChunkDataParser::eFloat:
        return 'f';
    case AAX_CChunkDataParser::eInt32:
        return 'l';
    case AAX_CChunkDataParser::eDouble:
        return 'd';
    case AAX_CChunkDataParser::eInt16:
        return 's';
    case AAX_CChunkDataParser::eString:
        return 'r';
    default:
        return '?';
    }
}

// Writes the low `bytes` bytes of value, most significant first, so 0x01020304 with 4 gives 01 02
// 03 04. readBigEndian below reverses it.
void writeBigEndian(uint8_t* out, uint64_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out[i] = static_cast<uint8_t>(value >> (8 * (bytes - 1 - i)));
}

uint64_t readBigEndian(const uint8_t* in, int bytes)
{
    uint64_t value = 0;
    for (int i = 0; i < bytes; ++i)
        value = (value << 8) | in[i];
    return value;
}

/** Length of the text at `data`, stopping at a NUL or after `limit` bytes. */
uint32_t boundedLength(const uint8_t* data, uint32_t limit)
{
    uint32_t length = 0;
    while (length < limit && data[length] != 0)
        ++length;
    return length;
}
} // namespace

// Also restarts FindEntry's rotating search and marks the version unknown (-1). The constructor
// calls it as well.
void AAX_CChunkDataParser::Clear()
{
    mLastFoundIndex = -1;
    mChunkVersion = -1;
    mEntries.clear();
}

void AAX_CChunkDataParser::AddDouble(const char* name, double value)
{
    Entry entry;
    entry.mType = eDouble;
    entry.mName = AAX_CString(name);
    // The double's bit pattern goes into mNumber unchanged, so GetChunkData writes it as 8
    // big-endian bytes and FindDouble copies the bits back.
    std::memcpy(&entry.mNumber, &value, sizeof value);
    mEntries.push_back(std::move(entry));
}

void AAX_CChunkDataParser::AddInt32(const char* name, int32_t value)
{
    Entry entry;
    entry.mType = eInt32;
    entry.mName = AAX_CString(name);
    // A negative value keeps only its 32 bits: -1 becomes 0xFFFFFFFF with the upper half zero, and
    // FindInt32 turns it back into -1.
    entry.mNumber = static_cast<uint32_t>(value);
    mEntries.push_back(std::move(entry));
}

void AAX_CChunkDataParser::AddString(const char* name, AAX_CString value)
{
    Entry entry;
    entry.mType = eString;
    entry.mName = AAX_CString(name);
    entry.mString = std::move(value);
    mEntries.push_back(std::move(entry));
}

int32_t AAX_CChunkDataParser::GetChunkDataSize() const
{
    uint64_t size = sizeof kHeader;
    for (const auto& entry : mEntries)
        size += round4(entry.mName.Length() + 3) + valueSpace(entry);
    return size > INT32_MAX ? -1 : static_cast<int32_t>(size);
}

AAX_Result AAX_CChunkDataParser::GetChunkData(AAX_SPlugInChunk* chunk) const
{
    const int32_t size = GetChunkDataSize();
    if (chunk == nullptr || size < static_cast<int32_t>(sizeof kHeader))
        return AAX::kChunkParserFailure;

    const auto n = static_cast<uint32_t>(size);
    uint8_t* data = AAX_ChunkData(chunk);
    // The data area is zeroed first, so every padding byte the loop skips over stays 0.
    std::memset(data, 0, n);
    std::memcpy(data, kHeader, sizeof kHeader);
    uint32_t position = sizeof kHeader;

    for (const auto& entry : mEntries)
    {
        const uint32_t nameLength = entry.mName.Length();
        if (static_cast<uint64_t>(position) + nameLength + 3 + valueBytes(entry) > n)
        {
            AAX_VHostServices::Trace(AAX_VHostServices::kPriorityHigh,
                                     "AAX_CChunkDataParser::GetChunkData ERROR: %s",
                                     "aborting: chunk data will overflow buffer");
            return AAX::kChunkParserFailure;
        }
        data[position] = static_cast<uint8_t>(prefixOf(entry.mType));
        data[position + 1] = '_';
        std::memcpy(data + position + 2, entry.mName.Get(), nameLength + 1);
        // Example: at position 4 with "Gain", the prefix takes bytes 4 and 5, the name 6 to 9 and
        // its NUL 10, and the position moves to round4(11) = 12.
        position = round4(position + 2 + nameLength + 1);

        switch (entry.mType)
        {
        case eDouble:
            writeBigEndian(data + position, entry.mNumber, 8);
            position += 8;
            break;
        case eFloat:
        case eInt32:
            writeBigEndian(data + position, entry.mNumber & 0xFFFFFFFFu, 4);
            position += 4;
            break;
        case eInt16:
            writeBigEndian(data + position, entry.mNumber & 0xFFFFu, 2);
            // An int16 writes its 2 bytes and then skips 2 zero bytes, which keeps the next entry
            // on a 4-byte boundary.
            position += 4;
            break;
        case eString:
            std::memcpy(data + position, entry.mString.Get(), entry.mString.Length() + 1);
            position += round4(entry.mString.Length() + 1);
            break;
        default:
            break;
        }
    }
    // The size field is set only after every entry has fit, so a failed write leaves it as it was.
    chunk->fSize = size;
    return AAX_SUCCESS;
}

// Reads entries while p < end, with p always on a multiple of 4. Each step moves p to round4 past
// the name's NUL and then past the value, at least 4 bytes. Example: "l_Gain" at 4 gives
// textLength 6 and q = round4(11) = 12; the int32 is read from bytes 12 to 15 and p becomes 16.
void AAX_CChunkDataParser::LoadChunk(const AAX_SPlugInChunk* chunk)
{
    Clear();
    if (chunk == nullptr)
        return;
    // The version is taken before the data checks, so a record refused below still reports its
    // version.
    mChunkVersion = chunk->fVersion;
    const int32_t size = chunk->fSize;
    const uint8_t* data = AAX_ChunkData(chunk);
    // Past the bound the record is not read: each 4 bytes could make an entry.
    if (size <= static_cast<int32_t>(sizeof kHeader) || size > kMaxChunkDataSize ||
        std::memcmp(data, kHeader, sizeof kHeader) != 0)
        return;

    const auto end = static_cast<uint32_t>(size);
    uint32_t p = sizeof kHeader;
    while (p < end)
    {
        // The name is bounded both by the end of the data and by 255 bytes, so an unterminated
        // name is never read past the data.
        const uint32_t textLength = boundedLength(data + p, std::min(end - p, kMaxNameLength));
        const char* text = reinterpret_cast<const char*>(data + p);
        const uint64_t q = round4(p + textLength + 1);

        Entry entry;
        // Names cut at 255 bytes keep those bytes; the two prefix characters are not part of the name.
        std::string name = textLength > 2 ? std::string(text + 2, textLength - 2) : std::string();
        entry.mName = AAX_CString(name.c_str());

        uint64_t next = q;
        // Only the first byte chooses the type, and the second is skipped along with the name. An
        // empty text (a NUL at p) gives eUnknown.
        const char kind = textLength > 0 ? text[0] : '\0';
        int valueSize = 0;
        switch (kind)
        {
        case 'd':
            entry.mType = eDouble;
            valueSize = 8;
            next = q + 8;
            break;
        case 'f':
            entry.mType = eFloat;
            valueSize = 4;
            next = q + 4;
            break;
        case 'l':
            entry.mType = eInt32;
            valueSize = 4;
            next = q + 4;
            break;
        case 's':
            entry.mType = eInt16;
            valueSize = 2;
            next = q + 4;
            break;
        case 'r':
            entry.mType = eString;
            break;
        default:
            // An unknown letter keeps the entry with its name and no value, and reading continues
            // right after its padded name.
            entry.mType = eUnknown;
            break;
        }

        if (entry.mType == eString)
        {
            if (q >= end)
                break; // the value would lie past the data: the entry is dropped
            const auto at = static_cast<uint32_t>(q);
            const uint32_t stringLength = boundedLength(data + at, end - at);
            if (at + stringLength >= end)
                break; // no terminating NUL inside the data
            entry.mString =
                AAX_CString(std::string(reinterpret_cast<const char*>(data + at), stringLength).c_str());
            next = round4(at + stringLength + 1);
        }
        else if (valueSize > 0)
        {
            // A numeric value past the end stops the whole read, so this entry and every later one
            // are dropped.
            if (q + static_cast<uint64_t>(valueSize) > end)
                break;
            entry.mNumber = readBigEndian(data + q, valueSize);
        }
        mEntries.push_back(std::move(entry));
        // Reading stops once the next entry would begin at or past the end. q and next are 64-bit,
        // so the narrowing below happens only for values under end.
        if (next >= end)
            break;
        p = static_cast<uint32_t>(next);
    }
}

// Searches from just after the last hit to the end, then wraps to the start up to and including
// the last hit, so repeated calls with one name cycle through duplicates. Example: with names A,
// B, A and last hit 0, FindEntry("A") returns 2; the next call resets because 2 is the last index,
// and returns 0. A null name is compared as the empty string.
int32_t AAX_CChunkDataParser::FindEntry(const char* name)
{
    const char* wanted = name != nullptr ? name : "";
    const auto count = static_cast<int32_t>(mEntries.size());
    // When the last hit is the final entry, or lies past the end after a Clear, the search
    // restarts at 0 and the first loop covers everything.
    if (mLastFoundIndex >= count - 1)
        mLastFoundIndex = -1;
    for (int32_t i = mLastFoundIndex + 1; i < count; ++i)
    {
        if (mEntries[static_cast<size_t>(i)].mName == wanted)
        {
            mLastFoundIndex = i;
            return i;
        }
    }
    if (mLastFoundIndex == -1)
        return -1;
    for (int32_t i = 0; i <= mLastFoundIndex; ++i)
    {
        if (mEntries[static_cast<size_t>(i)].mName == wanted)
        {
            mLastFoundIndex = i;
            return i;
        }
    }
    return -1;
}

// An entry of that name but another type gives null, and the search position has still moved to
// it.
const AAX_CChunkDataParser::Entry* AAX_CChunkDataParser::FindEntryOfType(const char* name, int32_t type)
{
    const int32_t index = FindEntry(name);
    if (index < 0 || mEntries[static_cast<size_t>(index)].mType != type)
        return nullptr;
    return &mEntries[static_cast<size_t>(index)];
}

bool AAX_CChunkDataParser::FindDouble(const char* name, double* value)
{
    const Entry* entry = FindEntryOfType(name, eDouble);
    if (entry == nullptr)
        return false;
    std::memcpy(value, &entry->mNumber, sizeof *value);
    return true;
}

bool AAX_CChunkDataParser::FindInt32(const char* name, int32_t* value)
{
    const Entry* entry = FindEntryOfType(name, eInt32);
    if (entry == nullptr)
        return false;
    *value = static_cast<int32_t>(static_cast<uint32_t>(entry->mNumber));
    return true;
}

bool AAX_CChunkDataParser::FindString(const char* name, AAX_CString* value)
{
    const Entry* entry = FindEntryOfType(name, eString);
    if (entry == nullptr)
        return false;
    *value = entry->mString;
    return true;
}
