/*
 * Checks the widgets' shared constants against fixed expectations: the character sets, each named
 * colour as a 32-bit ARGB value, the meter's colour and path tables, the four embedded typefaces,
 * and a spread of lookup tables, keys and label lists. Every test only reads constants, so none
 * depends on another or on call order. The meter geometry checked here is the same geometry the
 * meter drawing tests depend on.
 */
#include "WidgetsTestSupport.h"

#include "widgets/PresetFileExtension.h"
#include "widgets/SharedConstants.h"

namespace
{
TEST(SharedConstants, CharacterSetsAreBuiltInOrder)
{
    EXPECT_EQ(Orvane::numericCharacters, "01234567890");
    EXPECT_EQ(Orvane::signedNumericCharacters, "01234567890-.");
    EXPECT_EQ(Orvane::unsignedNumericCharacters, "01234567890.");
}

TEST(SharedConstants, ColoursHaveTheirValues)
{
    struct Case
    {
        const char* name;
        juce::Colour colour;
        juce::uint32 argb;
    };
    // Comparing full ARGB words means alpha counts too: faintGrey (0x1aa5a4a4) has the same RGB as
    // textGrey and differs only in its alpha byte.
    const Case cases[] = {
        {"textGrey", Orvane::textGrey, 0xffa5a4a4},
        {"spareGrey", Orvane::spareGrey, 0xffa5a4a4},
        {"meterGreen", Orvane::meterGreen, 0xff6fbe44},
        {"meterYellow", Orvane::meterYellow, 0xfffed402},
        {"meterRed", Orvane::meterRed, 0xffc72026},
        {"accentPink", Orvane::accentPink, 0xffeb364b},
        {"accentBlue", Orvane::accentBlue, 0xff61d0ff},
        {"accentRed", Orvane::accentRed, 0xffcf3d28},
        {"fxOrange", Orvane::fxOrange, 0xffed562b},
        {"panelBackground", Orvane::panelBackground, 0xff000000},
        {"menuBackground", Orvane::menuBackground, 0xff171717},
        {"faintGrey", Orvane::faintGrey, 0x1aa5a4a4},
        {"popupBlack", Orvane::popupBlack, 0xff000000},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.colour.getARGB(), c.argb);
    }
}

TEST(SharedConstants, MeterColoursMatchTheElevenPaths)
{
    // These are ASSERTs rather than EXPECTs so that a shorter table stops the test before the loop
    // indexes up to 10.
    ASSERT_EQ(Orvane::meterSegmentColours.size(), 11u);
    ASSERT_EQ(Orvane::meterSegmentPaths.size(), 11u);

    // Index 0 stands for the whole row in both tables: its colour is textGrey and its path holds
    // every bar, while indices 1 to 10 are the single bars.
    EXPECT_EQ(Orvane::meterSegmentColours[0], Orvane::textGrey);
    for (size_t bar = 1; bar <= 10; ++bar)
    {
        SCOPED_TRACE(bar);
        // Bars 1 to 6 are green, 7 to 9 yellow and 10 red; for example, bar 7 fails the first test
        // (7 <= 6) and passes the second, giving meterYellow.
        const auto expected = bar <= 6   ? Orvane::meterGreen
                              : bar <= 9 ? Orvane::meterYellow
                                         : Orvane::meterRed;
        EXPECT_EQ(Orvane::meterSegmentColours[bar], expected);

        // Each bar is a parallelogram between y 7 and y 23, left of the next one.
        const auto bounds = Orvane::meterSegmentPaths[bar].getBounds();
        EXPECT_NEAR(bounds.getY(), 7.0f, 1.0e-4f);
        EXPECT_NEAR(bounds.getBottom(), 23.0f, 1.0e-4f);
        if (bar > 1)
        {
            // Left edges strictly increase, so the bars run left to right in index order.
            EXPECT_GT(bounds.getX(), Orvane::meterSegmentPaths[bar - 1].getBounds().getX());
        }
        // Entry 0 holds every bar.
        EXPECT_TRUE(Orvane::meterSegmentPaths[0].contains(bounds.getCentre()));
    }
    // The row's bounds of 50 x 16 at (4, 7) are the drawn area that a 58 x 30 meter is expected to
    // fill unscaled.
    EXPECT_EQ(Orvane::meterSegmentPaths[0].getBounds(), juce::Rectangle<float>(4.0f, 7.0f, 50.0f, 16.0f));
    // (50, 15) lies inside the row but outside bar 1, which shows that each bar's path holds only
    // that bar and not the bars before it.
    EXPECT_FALSE(Orvane::meterSegmentPaths[1].contains({50.0f, 15.0f}));
}

TEST(SharedConstants, TypefacesAreTheFourEmbeddedOpenSansWeights)
{
    struct Case
    {
        const Orvane::EmbeddedTypeface& typeface;
        const char* style;
        int fileSize;
    };
    const Case cases[] = {
        {Orvane::openSansMedium, "Medium", GlidraResources::OpenSans_500Medium_ttfSize},
        {Orvane::openSansRegular, "Regular", GlidraResources::OpenSans_400Regular_ttfSize},
        {Orvane::openSansSemiBold, "SemiBold", GlidraResources::OpenSans_600SemiBold_ttfSize},
        {Orvane::openSansBold, "Bold", GlidraResources::OpenSans_700Bold_ttfSize},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.style);
        ASSERT_NE(c.typeface.get(), nullptr);
        // Two calls returning the same pointer show that the typeface is shared rather than
        // rebuilt on each call.
        EXPECT_EQ(c.typeface.get(), c.typeface.get()); // made once, then shared
        EXPECT_EQ(c.typeface.getDataSize(), c.fileSize);
        EXPECT_EQ(c.typeface->getName(), "Open Sans");
        EXPECT_EQ(c.typeface->getStyle(), c.style);
        // Open Sans 3.x files are about 130 KB each.
        EXPECT_GT(c.fileSize, 120000);
        EXPECT_LT(c.fileSize, 140000);
        // A real outline, not a fallback's empty glyph.
        juce::Array<int> glyphs;
        juce::Array<float> offsets;
        c.typeface->getGlyphPositions("W", glyphs, offsets);
        // Exactly one glyph for the single character "W" must exist before glyphs[0] can be read.
        ASSERT_EQ(glyphs.size(), 1);
        juce::Path glyph;
        c.typeface->getOutlineForGlyph(glyphs[0], glyph);
        EXPECT_FALSE(glyph.isEmpty());
    }
}

TEST(SharedConstants, TablesAndKeys)
{
    EXPECT_EQ(Orvane::interfaceSizeCodes.entries.size(), 5u);
    EXPECT_EQ(Orvane::interfaceSizeCodes.entries[4].second, "XS");
    // The entries table holds pairs whose second item is a code, and positions maps a name to its
    // index in that table.
    EXPECT_EQ(Orvane::interfaceSizeCodes.positions.at("MEDIUM"), 2);
    EXPECT_EQ(Orvane::oversamplingChoices.positions.at("8x"), 3);
    EXPECT_EQ(Orvane::fxQualityChoices.title, "FX QUALITY");
    EXPECT_EQ(Orvane::pageLookup.at("B"), 1);
    EXPECT_EQ(Orvane::idTag.toString(), "id");
    EXPECT_EQ(Orvane::valueTag.toString(), "value");
    EXPECT_EQ(Orvane::miscellaneousKey, "MISCELLANEOUS");
    EXPECT_EQ(Orvane::creditNames.size(), 14);
    EXPECT_EQ(Orvane::panLabels, juce::StringArray({"L", "R", "CENTER"}));
    // The vector slider's layouts use 2, 3 and 5 labels.
    ASSERT_EQ(Orvane::sliderLayoutLabels.size(), 3u);
    EXPECT_EQ(Orvane::sliderLayoutLabels[0].size(), 2);
    EXPECT_EQ(Orvane::sliderLayoutLabels[1].size(), 3);
    EXPECT_EQ(Orvane::sliderLayoutLabels[2].size(), 5);
    EXPECT_EQ(Orvane::presetFileExtension, "tgmp");
    // EXPECT_FLOAT_EQ allows a few units in the last place, so the seven-digit literal matches the
    // stored float.
    EXPECT_FLOAT_EQ(Orvane::goldenRatio, 1.618034f);
}
} // namespace
