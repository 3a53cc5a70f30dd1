// What a host hands the plug-in beyond its ordinary traffic: chunks at and past the size the plug-in reads,
// and value texts whose numbers the framework's own conversion cannot read safely.

#include "tests/adapter/PluginFixture.h"

#include "aax/AAX_CChunkDataParser.h"
#include "outside/InputLimits.h"

#include <cstring>

namespace
{
using Glidra::HostLib::SavedChunk;
using GlidraTest::InstanceFixture;

const AAX_CTypeID kControls = AAX_FourCharCode("elck");
const AAX_CTypeID kProcessor = AAX_FourCharCode("juce");

std::vector<uint8_t> chunkData(const std::vector<SavedChunk>& chunks, AAX_CTypeID id)
{
    for (const auto& chunk : chunks)
        if (chunk.id == id)
            return chunk.data;
    return {};
}

double valueOf(AAX_IACFEffectParameters& effect, const char* id)
{
    double value = -1.0;
    effect.GetParameterNormalizedValue(id, &value);
    return value;
}

/** The processor's state block grown to `size` bytes with whitespace after its XML (which XML allows), the
    block's text length saying so: still the same state, only longer. */
std::vector<uint8_t> paddedStateBlock(const std::vector<uint8_t>& block, size_t size)
{
    uint32_t textLength = 0;
    std::memcpy(&textLength, block.data() + 4, 4);
    std::vector<uint8_t> padded(block.begin(), block.begin() + 8 + textLength);
    while (!padded.empty() && padded.back() == 0)
        padded.pop_back(); // the terminating NUL would end the text before the padding
    padded.resize(size, ' ');
    const auto length = static_cast<uint32_t>(size - 8);
    std::memcpy(padded.data() + 4, &length, 4);
    return padded;
}

TEST_F(InstanceFixture, ChunksAtTheSizeBoundAreReadAndLargerOnesRefusedUnread)
{
    // The saved state holds wetLevel 0.75; the instance then moves on to 0.3. A chunk that is read brings
    // 0.75 back, a refused one leaves 0.3.
    instance->setParameter("TGPS_000400", 0.75);
    std::vector<SavedChunk> saved;
    ASSERT_EQ(instance->saveChunks(saved), 0);
    const auto processor = chunkData(saved, kProcessor);
    const auto controls = chunkData(saved, kControls);
    ASSERT_GT(processor.size(), 8u);
    ASSERT_FALSE(controls.empty());

    const auto stateBound = static_cast<size_t>(InputLimits::maxStateBytes);
    const auto controlsBound = static_cast<size_t>(AAX_CChunkDataParser::kMaxChunkDataSize);
    // The controls chunk padded with zero bytes: read, they are entries of no type, which nothing looks up.
    auto controlsAt = controls;
    controlsAt.resize(controlsBound, 0);
    auto controlsPast = controls;
    controlsPast.resize(controlsBound + 4, 0);

    struct Case
    {
        const char* what;
        AAX_CTypeID id;
        std::vector<uint8_t> data;
        AAX_Result expected;
        double wetLevel;
    };
    const Case cases[] = {
        {"state block at the bound", kProcessor, paddedStateBlock(processor, stateBound), 0, 0.75},
        {"state block a byte past it", kProcessor, paddedStateBlock(processor, stateBound + 1), -20026, 0.3},
        {"controls chunk at the bound", kControls, controlsAt, 0, 0.75},
        {"controls chunk a value past it", kControls, controlsPast, -20026, 0.3},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        instance->setParameter("TGPS_000400", 0.3);
        ASSERT_FLOAT_EQ(static_cast<float>(valueOf(effect(), "TGPS_000400")), 0.3f);
        SavedChunk chunk;
        chunk.id = c.id;
        chunk.data = c.data;
        // As a host restores: the chunk, then the value changes it reports answered.
        EXPECT_EQ(instance->restoreChunks({chunk}), c.expected);
        EXPECT_FLOAT_EQ(static_cast<float>(valueOf(effect(), "TGPS_000400")), static_cast<float>(c.wetLevel));
    }

    // A refused state leaves every program as it was: the state written now is the one written before.
    instance->setParameter("TGPS_000100", 0.5);
    std::vector<SavedChunk> before;
    ASSERT_EQ(instance->saveChunks(before), 0);
    SavedChunk past;
    past.id = kProcessor;
    past.data = paddedStateBlock(processor, stateBound + 1);
    EXPECT_EQ(instance->restoreChunks({past}), -20026);
    std::vector<SavedChunk> after;
    ASSERT_EQ(instance->saveChunks(after), 0);
    EXPECT_EQ(chunkData(after, kProcessor), chunkData(before, kProcessor));

    // Compared, the instance's own controls chunk is its state at the bound and no state past it.
    for (const auto size : {controlsBound, controlsBound + 4})
    {
        auto data = chunkData(after, kControls);
        data.resize(size, 0);
        auto record = Glidra::HostLib::makeChunkRecord(kControls, data);
        AAX_CBoolean equal = 2;
        EXPECT_EQ(effect().CompareActiveChunk(Glidra::HostLib::asChunk(record), &equal), 0);
        EXPECT_EQ(equal, size <= controlsBound ? 1 : 0) << size << " bytes";
    }
}

TEST_F(InstanceFixture, HostTextWithOverlongNumbersReadsAsTheNumberItWrites)
{
    // Exponents of ten digits and more overflow the framework's conversion. Where it wraps, "0.5e4294967296"
    // would read as 0.5 and "5e-4294967297" as 0.5; the number they write is infinite or zero, which a
    // parameter shows as the end of its range. Integers beyond the int range are just as large.
    const std::string longInteger = "1" + std::string(500, '0');
    struct Case
    {
        const char* id;
        std::string text;
        AAX_Result result;
        double value;
    };
    const Case cases[] = {
        {"TGPS_000100", "1e99999999999", 0, 1.0},
        {"TGPS_000100", "0.5e4294967296", 0, 1.0},
        {"TGPS_000100", "-1e99999999999", 0, 0.0},
        {"TGPS_000100", "5e-4294967297", 0, 0.0},
        {"TGPS_000100", "0.5E+0000000000000000", 0, 0.5},
        {"TGPS_000400", "25e-00000000002", 0, 0.25},
        {"TGPS_000400", longInteger + "e-501", 0, 0.1},
        {"TGPS_000400", longInteger + "e-99999999999", 0, 0.0},
        {"TGPS_000800", longInteger, 0, 1.0},
        // Switches: on unless the whole number the text starts with is 0, however large.
        {"TGPS_000000", "4294967296", 0, 1.0},
        {"TGPS_000000", "0.9", 0, 0.0},
        {"TGPS_000000", "1.5", 0, 1.0},
        {"TGPS_000600", "-2147483648", 0, 1.0},
        {"TGPS_000700", "0e99999999999", 0, 0.0},
        // A choice typed as a number names one only when it is that number, not one it wraps to.
        {"TGPS_000300", "4294967308", -20002, 0.0},
        {"TGPS_000300", "-4294967332", -20002, 0.0},
        {"TGPS_000200", "-36", 0, 0.0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.id) + " '" + c.text + "'");
        double value = -1.0;
        EXPECT_EQ(effect().GetParameterValueFromString(c.id, &value, AAX_CString(c.text.c_str())), c.result);
        if (c.result == 0)
            EXPECT_FLOAT_EQ(static_cast<float>(value), static_cast<float>(c.value));
        else
            EXPECT_EQ(value, -1.0);
    }
}

TEST_F(InstanceFixture, HostTextThatIsNotUtf8IsNoValue)
{
    // Text typed in a host that does not use UTF-8 ("à" in Latin-1 is the lone byte E0) is no value: the
    // conversion fails and the value is left alone, short or long, wherever the broken sequence stands. UTF-8
    // text around a number, and the odd characters the framework's strings hold, still read.
    const std::string tail(5000, 'x');
    struct Case
    {
        const char* what;
        std::string text;
        AAX_Result result;
        double value;
    };
    const Case cases[] = {
        {"a lone lead byte", "5 \xe0 dB, typed in a Latin-1 host", -20002, 0.0},
        {"a lone lead byte, long", "0.5 \xe0" + tail, -20002, 0.0},
        {"a lone lead byte at the end", "0.5\xe9", -20002, 0.0},
        {"a lone lead byte alone", "\xe0", -20002, 0.0},
        {"a four-byte lead alone", "0.5 \xf0", -20002, 0.0},
        {"a truncated sequence", "0.5 \xe2\x82", -20002, 0.0},
        {"a truncated sequence, long", "0.5 \xf0\x9f\x8e" + tail, -20002, 0.0},
        {"an overlong NUL", "0.5\xc0\x80" + tail, -20002, 0.0},
        {"an overlong three-byte form", "0.5 \xe0\x80\xaf", -20002, 0.0},
        {"a lone continuation byte", "0.5 \x80", -20002, 0.0},
        {"a lone continuation byte first",
         "\xbf"
         "0.5",
         -20002, 0.0},
        {"UTF-8 after the number", "0.5 \xc3\xa0 \xe2\x82\xac \xf0\x9f\x8e\xb8", 0, 0.5},
        {"UTF-8, long", "0.25 \xc3\xa0" + tail, 0, 0.25},
        {"an encoded surrogate", "0.5 \xed\xa0\x80", 0, 0.5},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        double value = -1.0;
        EXPECT_EQ(effect().GetParameterValueFromString("TGPS_000400", &value, AAX_CString(c.text.c_str())),
                  c.result);
        if (c.result == 0)
            EXPECT_FLOAT_EQ(static_cast<float>(value), static_cast<float>(c.value));
        else
            EXPECT_EQ(value, -1.0);
    }
}
} // namespace
