#pragma once

/** AAX_CChunkDataParser: a list of named, typed entries and its byte layout in a chunk record.

    The effect-parameters object fills it from its parameters and writes it as the controls-state chunk
    'elck' (GetChunkData), and reads a host record back into entries (LoadChunk) to restore or compare.
    Layout of the data: the four bytes 01 01 01 01, then the entries, each starting at a multiple of 4:
    a two-character type prefix ("f_", "l_", "d_", "s_", "r_"), the name and its NUL, zero bytes up to
    a multiple of 4, then the value big-endian (4 bytes float/int32, 8 bytes double, 2 bytes int16 plus
    2 zero bytes, or a string with its NUL padded to a multiple of 4).

    Reading never goes past the record's stated data size: an entry whose value would run past the end
    is dropped and reading stops there; names are read up to 255 bytes.
*/

#include "aax/AAX_CString.h"
#include "aax/AAX_Errors.h"
#include "aax/AAX_SPlugInChunk.h"

#include <cstdint>
#include <vector>

class AAX_CChunkDataParser
{
public:
    enum EType : int32_t
    {
        eUnknown = 0,
        eFloat = 1,
        eInt32 = 2,
        eDouble = 3,
        eInt16 = 4,
        eString = 5,
    };

    struct Entry
    {
        int32_t mType = eUnknown;
        AAX_CString mName;
        /** The double's bits, or the float, int32 or int16 in the low bits. */
        uint64_t mNumber = 0;
        AAX_CString mString;
    };

    /** The largest data the reader takes, 64 KiB; a larger record is read as no entries at all, so a record
        never makes more than 16,383 entries (one per 4 bytes after the header, at most). A chunk of
        this layout holds 24 bytes per parameter with names of the usual length (the product's nine take
        220 bytes) and at most 268 with the longest name: the bound holds hundreds of parameters. */
    static constexpr int32_t kMaxChunkDataSize = 64 * 1024;

    /** Longest name the reader takes, in bytes. */
    static constexpr uint32_t kMaxNameLength = 255;

    AAX_CChunkDataParser() { Clear(); }
    virtual ~AAX_CChunkDataParser() = default;

    void Clear();
    void AddDouble(const char* name, double value);
    void AddInt32(const char* name, int32_t value);
    void AddString(const char* name, AAX_CString value);

    /** Data size of the entries in the layout above. */
    int32_t GetChunkDataSize() const;
    /** Writes the data and the record's size field; -333 when the data does not fit (size untouched). */
    AAX_Result GetChunkData(AAX_SPlugInChunk* chunk) const;
    /** Replaces the entries with those read from the record (none unless it starts with the header). */
    void LoadChunk(const AAX_SPlugInChunk* chunk);

    bool FindDouble(const char* name, double* value);
    bool FindInt32(const char* name, int32_t* value);
    bool FindString(const char* name, AAX_CString* value);
    /** Index of the entry with exactly this name, or -1; the search resumes after the last hit. */
    int32_t FindEntry(const char* name);

    int32_t GetChunkVersion() const noexcept { return mChunkVersion; }
    const std::vector<Entry>& GetEntries() const noexcept { return mEntries; }

    /** The four bytes that open every chunk's data. */
    static constexpr uint8_t kHeader[4] = {1, 1, 1, 1};

private:
    /** The entry of that name when it has that type, else null; moves the search on like FindEntry. */
    const Entry* FindEntryOfType(const char* name, int32_t type);

    int32_t mLastFoundIndex = -1;
    int32_t mChunkVersion = -1;
    std::vector<Entry> mEntries;
};
