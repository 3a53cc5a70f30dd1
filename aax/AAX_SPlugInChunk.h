#pragma once

/** The host's chunk record: a header the host fills and reads, followed by the chunk's data.

    The host asks for a chunk's size, allocates a record with room for that many data bytes after the
    header, and passes it to GetChunk; SetChunk and CompareActiveChunk receive records the host made
    earlier. Multi-byte header fields are in the machine's own byte order.

    | offset | size | field                                      |
    |--------|------|--------------------------------------------|
    | 0      | 4    | data size in bytes                         |
    | 4      | 4    | version                                    |
    | 8      | 12   | three host fields this layer leaves alone  |
    | 20     | 4    | chunk identifier (four-character code)     |
    | 24     | 32   | chunk name, NUL-terminated, NUL-padded     |
    | 56     | size | data                                       |
*/

#include <cstddef>
#include <cstdint>

/** A four-character code packed with its first character in the most significant byte. */
using AAX_CTypeID = uint32_t;

constexpr AAX_CTypeID AAX_FourCharCode(const char (&code)[5]) noexcept
{
    return (static_cast<AAX_CTypeID>(static_cast<uint8_t>(code[0])) << 24) |
           (static_cast<AAX_CTypeID>(static_cast<uint8_t>(code[1])) << 16) |
           (static_cast<AAX_CTypeID>(static_cast<uint8_t>(code[2])) << 8) |
           static_cast<AAX_CTypeID>(static_cast<uint8_t>(code[3]));
}

struct AAX_SPlugInChunk
{
    int32_t fSize;
    int32_t fVersion;
    int32_t fHostFields[3];
    AAX_CTypeID fChunkID;
    char fName[32];
    /** The first data bytes; the host allocates fSize of them. Reach them through AAX_ChunkData. */
    uint8_t fData[4];
};

/** Bytes before the data. */
inline constexpr size_t kAAX_ChunkHeaderSize = 56;

static_assert(offsetof(AAX_SPlugInChunk, fChunkID) == 20, "chunk identifier at byte 20");
static_assert(offsetof(AAX_SPlugInChunk, fName) == 24, "chunk name at byte 24");
static_assert(offsetof(AAX_SPlugInChunk, fData) == kAAX_ChunkHeaderSize, "chunk data at byte 56");

/** Bytes a record needs for `dataSize` bytes of data. */
constexpr size_t AAX_ChunkRecordSize(size_t dataSize) noexcept
{
    return kAAX_ChunkHeaderSize + dataSize;
}

inline uint8_t* AAX_ChunkData(AAX_SPlugInChunk* chunk) noexcept
{
    return reinterpret_cast<uint8_t*>(chunk) + kAAX_ChunkHeaderSize;
}
inline const uint8_t* AAX_ChunkData(const AAX_SPlugInChunk* chunk) noexcept
{
    return reinterpret_cast<const uint8_t*>(chunk) + kAAX_ChunkHeaderSize;
}
