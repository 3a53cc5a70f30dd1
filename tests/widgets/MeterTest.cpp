#include "WidgetsTestSupport.h"

#include "widgets/Meter.h"
#include "widgets/SharedConstants.h"

#include <cmath>
#include <limits>

namespace
{
/** A point well inside bar k (1 to 10) of a 58 x 30 meter, where the bars stand at their path size. */
juce::Point<int> barCentre(int k)
{
    return {juce::roundToInt(7.77f + 4.7156f * (float)(k - 1)), 15};
}

TEST(Meter, LevelLightsThatManyBarsInTheirColours)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case
    {
        float value;
        int level; // -1: nothing drawn at all
    };
    const Case cases[] = {{-0.1f, -1}, {-1e9f, -1}, {-0.099f, 0}, {0.0f, 0},  {0.09f, 0},
                          {0.1f, 1},   {0.7f, 7},   {0.9f, 9},    {0.99f, 9}, {1.0f, 10},
                          {5.0f, 10},  {1e6f, 10},  {inf, 10},    {nan, 0}};

    for (const auto& c : cases)
    {
        SCOPED_TRACE("value " + juce::String(c.value));
        Orvane::Meter meter;
        meter.setBounds(0, 0, 58, 30);
        meter.setLevel(c.value);
        EXPECT_EQ(meter.getLevel(), c.level);

        const auto image = WidgetsTest::paintToImage(meter);
        for (int k = 1; k <= 10; ++k)
        {
            SCOPED_TRACE("bar " + juce::String(k));
            const auto p = barCentre(k);
            const auto pixel = image.getPixelAt(p.x, p.y);
            if (k <= c.level)
                EXPECT_TRUE(
                    WidgetsTest::coloursMatch(pixel, Orvane::meterSegmentColours[(size_t)k].getARGB()));
            else if (c.level >= 0)
                EXPECT_NEAR(pixel.getAlpha(), 20, 1) << "the faint row (alpha 0.08) behind the unlit bars";
            else
                EXPECT_EQ(pixel.getAlpha(), 0);
        }
    }
}

TEST(Meter, BarsStayInPlaceAndKeepTheirMargins)
{
    // The faint row is always part of the drawing, so the fitted scale does not change with the level:
    // in 58 x 30 the row fills its own 50 x 16 from (4, 7), and nothing lies in the margins.
    for (float value : {0.0f, 0.5f, 1.0f})
    {
        SCOPED_TRACE(value);
        Orvane::Meter meter;
        meter.setBounds(0, 0, 58, 30);
        meter.setLevel(value);
        const auto image = WidgetsTest::paintToImage(meter);

        juce::Rectangle<int> drawn;
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                if (image.getPixelAt(x, y).getAlpha() > 0)
                    drawn = drawn.isEmpty() ? juce::Rectangle<int>(x, y, 1, 1) : drawn.getUnion({x, y, 1, 1});
        EXPECT_EQ(drawn, juce::Rectangle<int>(4, 7, 50, 16));
    }
}

TEST(Meter, ScalesIntoLargerAreasCentred)
{
    // 116 x 60: target 108 x 46 at (4, 7); the 50 x 16 row is scaled by 2.16 to 108 x 34.56 and centred
    // vertically (top 12.72), so bar centres (7.77, 15) and (50.23, 15) land at (12, 30) and (104, 30).
    Orvane::Meter meter;
    meter.setBounds(0, 0, 116, 60);
    meter.setLevel(1.0f);
    const auto image = WidgetsTest::paintToImage(meter);
    EXPECT_TRUE(WidgetsTest::coloursMatch(image.getPixelAt(12, 30), Orvane::meterGreen.getARGB()));
    EXPECT_TRUE(WidgetsTest::coloursMatch(image.getPixelAt(104, 30), Orvane::meterRed.getARGB()));
    EXPECT_EQ(image.getPixelAt(58, 8).getAlpha(), 0) << "above the centred row";
}
} // namespace
