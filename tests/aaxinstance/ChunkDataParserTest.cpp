/*
 * Exercises the parser that writes and reads chunk data: a four-byte header of ones, then entries,
 * each a one-letter type prefix and underscore before a NUL-terminated name padded to a multiple
 * of four bytes, followed by the value with its most significant byte first. Writing goes through
 * the Add methods, GetChunkDataSize and GetChunkData; reading goes through LoadChunk on a framed
 * record, then the Find methods or the raw entry list. The helpers frame bytes as a record with
 * version 7 or strip the record header from written output, so one byte vector can be compared,
 * loaded back and searched. Malformed, negative-size and oversized records check that reading
 * stops inside the data and drops what does not fit.
 */
#include "aax/AAX_CChunkDataParser.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{
/** A chunk record with room for `dataSize` bytes, its size field set. */
std::vector<uint8_t> record(const std::vector<uint8_t>& data)
{
    // Reserves at least four data bytes even for shorter data, while fSize keeps the true length,
    // so the parser must go by the size field rather than by the buffer; version 7 lets the tests
    // see that LoadChunk reports the record's version.
    std::vector<uint8_t> bytes(kAAX_ChunkHeaderSize + std::max<size_t>(data.size(), 4), 0);
    auto* chunk = reinterpret_cast<AAX_SPlugInChunk*>(bytes.data());
    chunk->fSize = static_cast<int32_t>(data.size());
    chunk->fVersion = 7;
    std::memcpy(AAX_ChunkData(chunk), data.data(), data.size());
    return bytes;
}

std::vector<uint8_t> write(const AAX_CChunkDataParser& parser)
{
    // The 0xEE fill makes any byte GetChunkData leaves unwritten show up in the comparison; the
    // buffer is exactly header plus GetChunkDataSize, and only the data part is returned.
    std::vector<uint8_t> bytes(kAAX_ChunkHeaderSize + static_cast<size_t>(parser.GetChunkDataSize()), 0xEE);
    auto* chunk = reinterpret_cast<AAX_SPlugInChunk*>(bytes.data());
    EXPECT_EQ(parser.GetChunkData(chunk), AAX_SUCCESS);
    EXPECT_EQ(chunk->fSize, parser.GetChunkDataSize());
    return std::vector<uint8_t>(bytes.begin() + kAAX_ChunkHeaderSize, bytes.end());
}

std::vector<uint8_t> bytesOf(const std::string& text)
{
    return std::vector<uint8_t>(text.begin(), text.end());
}

void append(std::vector<uint8_t>& out, std::initializer_list<uint8_t> bytes)
{
    out.insert(out.end(), bytes);
}

TEST(ChunkDataParser, EmptyChunkIsJustTheHeader)
{
    AAX_CChunkDataParser parser;
    // An empty parser still writes the header, so the smallest data size is 4 bytes.
    EXPECT_EQ(parser.GetChunkDataSize(), 4);
    EXPECT_EQ(write(parser), (std::vector<uint8_t>{1, 1, 1, 1}));
}

TEST(ChunkDataParser, DoubleEntryLayout)
{
    AAX_CChunkDataParser parser;
    parser.AddDouble("TGPS_000000", 1.0);
    // Worked size: "d_TGPS_000000" is 13 bytes, 14 with its NUL, padded to 16; the eight-byte
    // double makes the entry 24, after the 4-byte header.
    ASSERT_EQ(parser.GetChunkDataSize(), 4 + 24);
    std::vector<uint8_t> expected{1, 1, 1, 1};
    const auto name = bytesOf("d_TGPS_000000");
    expected.insert(expected.end(), name.begin(), name.end());
    append(expected, {0, 0, 0});                      // NUL and padding to 16 bytes
    append(expected, {0x3F, 0xF0, 0, 0, 0, 0, 0, 0}); // 1.0, most significant byte first
    EXPECT_EQ(write(parser), expected);
}

TEST(ChunkDataParser, StringAndIntegerEntriesFollowEachOther)
{
    AAX_CChunkDataParser parser;
    parser.AddString("x", AAX_CString("ab"));
    parser.AddInt32("n", -2);
    // Traced layout: "r_x" with its NUL fills four bytes, the text "ab" with NUL and padding four
    // more, "l_n" with NUL four, and -2 as a 32-bit value is FF FF FF FE; 4 + 16 = 20 bytes in
    // all.
    std::vector<uint8_t> expected{1, 1, 1,   1,   'r', '_', 'x',  0,    'a',  'b',
                                  0, 0, 'l', '_', 'n', 0,   0xFF, 0xFF, 0xFF, 0xFE};
    EXPECT_EQ(write(parser), expected);

    AAX_CChunkDataParser reader;
    auto bytes = record(expected);
    reader.LoadChunk(reinterpret_cast<AAX_SPlugInChunk*>(bytes.data()));
    EXPECT_EQ(reader.GetChunkVersion(), 7);
    AAX_CString text;
    int32_t number = 0;
    EXPECT_TRUE(reader.FindString("x", &text));
    EXPECT_STREQ(text.Get(), "ab");
    EXPECT_TRUE(reader.FindInt32("n", &number));
    EXPECT_EQ(number, -2);
    // Asking for a name with the wrong type fails and leaves the output as it was.
    double wrongType = 3.0;
    EXPECT_FALSE(reader.FindDouble("n", &wrongType));
    EXPECT_DOUBLE_EQ(wrongType, 3.0);
}

TEST(ChunkDataParser, SixteenBitAndFloatEntriesAreRead)
{
    std::vector<uint8_t> data{1, 1, 1,   1,   's', '_', 'a',  0,    0x12, 0x34,
                              0, 0, 'f', '_', 'b', 0,   0x3F, 0x80, 0,    0};
    auto bytes = record(data);
    AAX_CChunkDataParser reader;
    reader.LoadChunk(reinterpret_cast<AAX_SPlugInChunk*>(bytes.data()));
    const auto& entries = reader.GetEntries();
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].mType, AAX_CChunkDataParser::eInt16);
    // Sixteen-bit and float values are kept as raw bit patterns in mNumber, assembled most
    // significant byte first, with no conversion.
    EXPECT_EQ(entries[0].mNumber, 0x1234u);
    EXPECT_EQ(entries[1].mType, AAX_CChunkDataParser::eFloat);
    EXPECT_EQ(entries[1].mNumber, 0x3F800000u);
}

TEST(ChunkDataParser, RoundTripAndSearchOrder)
{
    AAX_CChunkDataParser parser;
    for (int i = 0; i < 9; ++i)
        parser.AddDouble(("TGPS_00" + std::to_string(i) + "00").c_str(), i / 8.0);
    // Each name here is ten characters, so prefix, name and NUL take 13 bytes, padded to 16, and
    // every double entry is again 24 bytes.
    EXPECT_EQ(parser.GetChunkDataSize(), 4 + 9 * 24);
    auto bytes = record(write(parser));

    AAX_CChunkDataParser reader;
    reader.LoadChunk(reinterpret_cast<AAX_SPlugInChunk*>(bytes.data()));
    for (int i = 0; i < 9; ++i)
    {
        double value = -1.0;
        // FindEntry returns the entry's position, which here equals the order of adding.
        EXPECT_EQ(reader.FindEntry(("TGPS_00" + std::to_string(i) + "00").c_str()), i);
        EXPECT_TRUE(reader.FindDouble(("TGPS_00" + std::to_string(i) + "00").c_str(), &value));
        EXPECT_DOUBLE_EQ(value, i / 8.0);
    }
    // Coming right after the loop's last lookup, of entry 8, this checks that an earlier entry is
    // still found.
    EXPECT_EQ(reader.FindEntry("TGPS_00300"), 3) << "the search wraps around to earlier entries";
    EXPECT_EQ(reader.FindEntry("absent"), -1);
    // A null name finds nothing rather than failing in some other way.
    EXPECT_EQ(reader.FindEntry(nullptr), -1);
}

TEST(ChunkDataParser, MalformedDataNeverReadsPastTheEnd)
{
    struct Case
    {
        const char* what;
        std::vector<uint8_t> data;
        int entries; ///< -1: only the first entry is checked (below)
    };
    // 400 name bytes and no NUL: the name runs to the very end of the data.
    std::vector<uint8_t> longName{1, 1, 1, 1, 'd', '_'};
    longName.insert(longName.end(), 400, 'n'); // no NUL anywhere
    // 300 name bytes, then zeros: a NUL does exist, but far past 255 bytes.
    std::vector<uint8_t> longNameWithValue{1, 1, 1, 1, 'l', '_'};
    longNameWithValue.insert(longNameWithValue.end(), 300, 'n');
    append(longNameWithValue, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0});

    // Each row is framed by record, so fSize is the row's length; the expected counts show that a
    // wrong or missing header yields no entries, that an entry whose name or value would pass the
    // end is dropped, and that an unknown prefix with a complete name still counts as one entry.
    const Case cases[] = {
        {"wrong header", {1, 1, 1, 2, 'd', '_', 'a', 0, 0, 0, 0, 0, 0, 0, 0, 0}, 0},
        {"header only", {1, 1, 1, 1}, 0},
        {"shorter than the header", {1, 1}, 0},
        {"double cut short", {1, 1, 1, 1, 'd', '_', 'a', 0, 0x3F, 0xF0, 0, 0}, 0},
        {"string without its NUL", {1, 1, 1, 1, 'r', '_', 'a', 0, 'x', 'y', 'z', 'w'}, 0},
        {"name running to the end", {1, 1, 1, 1, 'l', '_', 'a', 'b', 'c'}, 0},
        {"unknown prefix", {1, 1, 1, 1, 'q', '_', 'a', 0}, 1},
        {"huge name", longName, -1},
        {"name longer than 255 bytes", longNameWithValue, -1},
    };
    for (const auto& c : cases)
    {
        auto bytes = record(c.data);
        AAX_CChunkDataParser reader;
        reader.LoadChunk(reinterpret_cast<AAX_SPlugInChunk*>(bytes.data()));
        if (c.entries >= 0)
            EXPECT_EQ(reader.GetEntries().size(), static_cast<size_t>(c.entries)) << c.what;
        else
        {
            // The name is read up to 255 bytes (two of them the type prefix); the rest of the long name
            // is read as further entries of unknown type, never beyond the data.
            ASSERT_FALSE(reader.GetEntries().empty()) << c.what;
            // 255 bytes read, less the two-byte type prefix, leaves 253 name characters.
            EXPECT_EQ(reader.GetEntries()[0].mName.Length(), 253u) << c.what;
            for (size_t i = 1; i < reader.GetEntries().size(); ++i)
                EXPECT_EQ(reader.GetEntries()[i].mType, AAX_CChunkDataParser::eUnknown) << c.what;
        }
        double value = 0.0;
        // No row may yield a double named "a", including the wrong-header row whose entry would
        // otherwise be complete.
        EXPECT_FALSE(reader.FindDouble("a", &value)) << c.what;
    }
}

TEST(ChunkDataParser, NegativeSizeReadsNothing)
{
    auto bytes = record({1, 1, 1, 1, 'l', '_', 'a', 0, 0, 0, 0, 1});
    // The size is overwritten after framing, so the bytes are present but the size field is
    // negative; then a null record is loaded, and both leave the entry list empty.
    reinterpret_cast<AAX_SPlugInChunk*>(bytes.data())->fSize = -5;
    AAX_CChunkDataParser reader;
    reader.LoadChunk(reinterpret_cast<AAX_SPlugInChunk*>(bytes.data()));
    EXPECT_TRUE(reader.GetEntries().empty());
    reader.LoadChunk(nullptr);
    EXPECT_TRUE(reader.GetEntries().empty());
}
} // namespace

TEST(ChunkDataParser, RecordsPastTheSizeBoundAreNotRead)
{
    // A double entry, then zero bytes: each 4 of them reads as an entry of no type, the most a record can
    // make. At the bound that is 16,383 entries in all; past it the record is not read at all.
    AAX_CChunkDataParser writer;
    writer.AddDouble("TGPS_000100", 0.25);
    const auto entry = write(writer);
    // kMaxChunkDataSize is the largest data size still read; four bytes past it the whole record
    // is refused even though its first entry is valid.
    const auto bound = static_cast<size_t>(AAX_CChunkDataParser::kMaxChunkDataSize);
    for (const size_t size : {bound, bound + 4})
    {
        SCOPED_TRACE(size);
        auto data = entry;
        data.resize(size, 0);
        const auto bytes = record(data);
        AAX_CChunkDataParser parser;
        parser.LoadChunk(reinterpret_cast<const AAX_SPlugInChunk*>(bytes.data()));
        double value = 0.0;
        if (size <= bound)
        {
            // Worked count: the first 24 bytes are the double entry and each further four zero
            // bytes is one entry, so the total is 1 + (bound - 24) / 4.
            EXPECT_EQ(parser.GetEntries().size(), 1u + (bound - entry.size()) / 4);
            EXPECT_LE(parser.GetEntries().size(), 16383u);
            EXPECT_TRUE(parser.FindDouble("TGPS_000100", &value));
            EXPECT_EQ(value, 0.25);
        }
        else
        {
            EXPECT_TRUE(parser.GetEntries().empty());
            EXPECT_FALSE(parser.FindDouble("TGPS_000100", &value));
        }
        // The version is taken from the record even when its data is refused.
        EXPECT_EQ(parser.GetChunkVersion(), 7);
    }
}
