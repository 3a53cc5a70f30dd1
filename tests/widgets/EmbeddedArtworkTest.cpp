/*
 * Checks that the PNG artwork compiled into GlidraResources decodes and has the sizes and frame
 * counts the editor widgets expect. Each strip stacks its frames vertically, so its height must
 * split evenly into frames, and neighbouring frames must differ in at least one pixel. Two spot
 * checks follow: the pedal face must be opaque and dark, and the foot switch LED must be red only
 * in the on frames.
 */
#include "WidgetsTestSupport.h"

#include "GlidraResources.h"

namespace
{
juce::Image loadEmbedded(const char* data, int size)
{
    // The decoder is chosen from the bytes themselves. Data that cannot be decoded gives an
    // invalid image, so each test asserts validity before it reads any pixels.
    return juce::ImageFileFormat::loadFrom(data, (size_t)size);
}

TEST(EmbeddedArtwork, StripsHaveTheEditorsSizes)
{
    struct Case
    {
        const char* name;
        const char* data;
        int size;
        int width, height, frames;
    };
    using namespace GlidraResources;
    // Each height is the frame count times the frame height. For example, the expression pedal's
    // 34914 rows hold 33 frames of 1058 rows, and the level knob's 8888 rows hold 101 frames of
    // 88.
    const Case cases[] = {
        {"pedal face", pedal_face_png, pedal_face_pngSize, 1300, 1300, 1},
        {"foot switch", foot_switch_png, foot_switch_pngSize, 122, 896, 4},
        {"expression pedal", expression_pedal_png, expression_pedal_pngSize, 452, 34914, 33},
        {"pitch knob", pitch_knob_png, pitch_knob_pngSize, 64, 2900, 50},
        {"start up", step_start_inc_png, step_start_inc_pngSize, 24, 64, 2},
        {"start down", step_start_dec_png, step_start_dec_pngSize, 24, 64, 2},
        {"end up", step_end_inc_png, step_end_inc_pngSize, 24, 64, 2},
        {"end down", step_end_dec_png, step_end_dec_pngSize, 24, 64, 2},
        {"level knob", level_knob_png, level_knob_pngSize, 88, 8888, 101},
        {"about logo", about_logo_png, about_logo_pngSize, 240, 8880, 37},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const auto image = loadEmbedded(c.data, c.size);
        ASSERT_TRUE(image.isValid());
        EXPECT_EQ(image.getWidth(), c.width);
        EXPECT_EQ(image.getHeight(), c.height);
        EXPECT_EQ(image.getHeight() % c.frames, 0);

        // Neighbouring frames differ (every frame shows a new position or state).
        const int frameHeight = c.height / c.frames;
        for (int k = 1; k < c.frames; ++k)
        {
            const auto a = image.getClippedImage({0, (k - 1) * frameHeight, c.width, frameHeight});
            const auto b = image.getClippedImage({0, k * frameHeight, c.width, frameHeight});
            bool differs = false;
            // The scan stops at the first differing pixel, so only a duplicated frame makes it
            // cover the whole frame and fail.
            for (int y = 0; y < frameHeight && !differs; ++y)
                for (int x = 0; x < c.width && !differs; ++x)
                    differs = a.getPixelAt(x, y) != b.getPixelAt(x, y);
            EXPECT_TRUE(differs) << "frame " << k;
        }
    }
}

TEST(EmbeddedArtwork, FaceIsOpaqueAndDark)
{
    const auto face = loadEmbedded(GlidraResources::pedal_face_png, GlidraResources::pedal_face_pngSize);
    ASSERT_TRUE(face.isValid());
    double brightness = 0.0;
    // Every tenth pixel is sampled on both axes, which gives 130 by 130 points; the mean below
    // divides by that count.
    for (int y = 0; y < 1300; y += 10)
        for (int x = 0; x < 1300; x += 10)
        {
            const auto p = face.getPixelAt(x, y);
            ASSERT_EQ(p.getAlpha(), 255);
            brightness += p.getBrightness();
        }
    EXPECT_LT(brightness / (130.0 * 130.0), 0.25);
}

TEST(EmbeddedArtwork, FootSwitchLedLightsOnlyInTheOnFrames)
{
    const auto strip = loadEmbedded(GlidraResources::foot_switch_png, GlidraResources::foot_switch_pngSize);
    ASSERT_TRUE(strip.isValid());
    // The LED spot is read at the strip's horizontal centre (x 61 of 122 pixels), 32 rows into
    // each 224-row frame.
    auto ledRed = [&](int frame) { return strip.getPixelAt(61, frame * 224 + 32).getRed(); };
    EXPECT_LT(ledRed(0), 140);
    EXPECT_LT(ledRed(1), 140);
    EXPECT_GT(ledRed(2), 200);
    EXPECT_GT(ledRed(3), 200);
}
} // namespace
