/*
 * Checks the toolkit's LookAndFeel: the colour arithmetic its scheme is built from, the colour
 * table it installs, its fonts, and several drawing overrides painted into images and sampled
 * pixel by pixel. Most tests call a drawing method directly on a Graphics over a cleared ARGB
 * image, so no component has to be shown. Where a component must resolve colours or fonts through
 * the look-and-feel, the test attaches it and detaches it again at the end. The ARGB values
 * checked in the table and the drawings are the colours built in the first test, which links the
 * two.
 */
#include "WidgetsTestSupport.h"

#include "widgets/LookAndFeel.h"
#include "widgets/SharedConstants.h"

namespace
{
TEST(LookAndFeel, BrightenAndAlphaRules)
{
    // brighten: c -> 255 - (255 - c) / (1 + a), truncated; alpha: a x 255 rounded, halves to even.
    struct Case
    {
        const char* what;
        juce::Colour made;
        juce::uint32 argb;
    };
    const auto black = juce::Colours::black;
    // Worked for black +0.1: 255 - 255 / 1.1 = 23.18, truncated to 23, which is 0x17. For grey
    // +1.0 the red 0xa5 (165) gives 255 - 90 / 2 = 210 (0xd2), and the green 0xa4 (164) gives 255
    // - 45.5 = 209.5, truncated to 209 (0xd1).
    const Case cases[] = {
        {"black +0.1", black.brighter(0.1f), 0xff171717},
        {"black +0.2", black.brighter(0.2f), 0xff2a2a2a},
        {"black +0.15 at 0.666", black.brighter(0.15f).withAlpha(0.666f), 0xaa212121},
        {"grey +1.0", Orvane::textGrey.brighter(1.0f), 0xffd2d1d1},
        {"grey +0.5", Orvane::textGrey.brighter(0.5f), 0xffc3c2c2},
        {"grey at 0.1 (25.5 rounds up to even 26)", Orvane::textGrey.withAlpha(0.1f), 0x1aa5a4a4},
        {"grey at 0.15", Orvane::textGrey.withAlpha(0.15f), 0x26a5a4a4},
        {"grey at 0.3 (76.5 rounds down to even 76)", Orvane::textGrey.withAlpha(0.3f), 0x4ca5a4a4},
        {"grey at 0.5", Orvane::textGrey.withAlpha(0.5f), 0x80a5a4a4},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.made.getARGB(), c.argb);
    }
}

TEST(LookAndFeel, ColourSchemeSetsTheTable)
{
    Orvane::LookAndFeel lnf;
    // Every value in this table appears in the test above. For example 0xff2a2a2a is black
    // brightened by 0.2, 0x1aa5a4a4 is grey at 0.1 alpha and 0xaa212121 is black +0.15 at 0.666.
    const std::pair<int, juce::uint32> table[] = {
        {0x1000b00, 0xff2a2a2a}, {0x1000a00, 0xffd2d1d1}, {0x1000700, 0xff171717}, {0x1000600, 0xffa5a4a4},
        {0x1000800, 0xffffffff}, {0x1000900, 0x1aa5a4a4}, {0x1000102, 0xffa5a4a4}, {0x1004012, 0x00000000},
        {0x1000281, 0xffa5a4a4}, {0x1000283, 0x1aa5a4a4}, {0x1000203, 0xffffffff}, {0x1000206, 0x00000000},
        {0x1000202, 0x80a5a4a4}, {0x1001500, 0x00000000}, {0x1001600, 0x80a5a4a4}, {0x1001700, 0x00000000},
        {0x1001400, 0xffa5a4a4}, {0x1001300, 0xffa5a4a4}, {0x1001200, 0x26a5a4a4}, {0x1001310, 0x80a5a4a4},
        {0x1000af0, 0xff000000}, {0x1000af1, 0xff000000}, {0x1001c00, 0xffc3c2c2}, {0x1000204, 0xffffffff},
        {0x1002800, 0xaa212121}, {0x1002810, 0xff000000},
    };
    // Each id is looked up through findColour on the look-and-feel, so a wrong entry in the
    // installed scheme shows up under its id in the trace.
    for (const auto& [id, argb] : table)
    {
        SCOPED_TRACE(juce::String::toHexString(id).toStdString());
        EXPECT_EQ(lnf.findColour(id).getARGB(), argb);
    }
    // An id the table leaves alone keeps the dark base scheme.
    EXPECT_EQ(lnf.findColour(juce::TextButton::textColourOnId),
              juce::LookAndFeel_V4().findColour(juce::TextButton::textColourOnId));
}

TEST(LookAndFeel, StandardAndTitleFonts)
{
    const auto standard = Orvane::LookAndFeel::getStandardFont();
    // Comparing the typeface pointers needs the very same typeface object, not merely one with the
    // same name.
    EXPECT_EQ(standard.getTypefacePtr(), Orvane::openSansSemiBold.get());
    EXPECT_FLOAT_EQ(standard.getHeight(), 14.0f);
    EXPECT_FLOAT_EQ(standard.getExtraKerningFactor(), 0.05f);

    const auto title = Orvane::LookAndFeel::getTitleFont();
    EXPECT_EQ(title.getTypefacePtr(), Orvane::openSansBold.get());
    EXPECT_FLOAT_EQ(title.getHeight(), 17.0f);
    EXPECT_FLOAT_EQ(title.getExtraKerningFactor(), 0.0f);
}

TEST(LookAndFeel, ComponentFontsIgnoreTheirOwnSettings)
{
    Orvane::LookAndFeel lnf;
    juce::Label label;
    // A 40 px italic label font and a box 80 px high would change the result if the look-and-feel
    // used the component's own settings, so they prove those settings are ignored.
    label.setFont(juce::Font(40.0f, juce::Font::italic));
    juce::ComboBox combo;
    combo.setSize(200, 80);
    juce::Slider slider;
    juce::TextButton button;

    const auto standard = Orvane::LookAndFeel::getStandardFont();
    for (const auto& font : {lnf.getLabelFont(label), lnf.getComboBoxFont(combo), lnf.getPopupMenuFont(),
                             lnf.getSliderPopupFont(slider)})
    {
        EXPECT_EQ(font.getTypefacePtr(), standard.getTypefacePtr());
        EXPECT_FLOAT_EQ(font.getHeight(), 14.0f);
        EXPECT_FLOAT_EQ(font.getExtraKerningFactor(), 0.05f);
    }
    // The button height is passed as 10 and as 60 to show that it never changes the bold 17 px
    // font.
    for (int height : {10, 60})
    {
        const auto font = lnf.getTextButtonFont(button, height);
        EXPECT_EQ(font.getTypefacePtr(), Orvane::openSansBold.get());
        EXPECT_FLOAT_EQ(font.getHeight(), 17.0f);
    }
    EXPECT_EQ(lnf.getSliderPopupPlacement(slider), 3);
    // No drop shadower is created, so components get no framework shadow.
    EXPECT_EQ(lnf.createDropShadowerForComponent(label), nullptr);
}

juce::Image drawResizer(bool dark, bool over, bool dragging)
{
    // The subclass exists only to set the protected `darkBackground` flag before drawing.
    struct Light : Orvane::LookAndFeel
    {
        explicit Light(bool isDark) { darkBackground = isDark; }
    } lnf(dark);
    // `true` clears the image to transparent, so any pixel with alpha is ink from the resizer.
    juce::Image image(juce::Image::ARGB, 20, 20, true);
    juce::Graphics g(image);
    lnf.drawCornerResizer(g, 20, 20, over, dragging);
    return image;
}

TEST(LookAndFeel, CornerResizerStaircaseAndColours)
{
    // 20 high: squares of side (20 - 2 x 1.618034) / 3 = 5.588, then everything scaled by 0.8.
    struct Case
    {
        bool dark, over, dragging;
        juce::uint32 argb;
    };
    // Dragging gives the accent colour whether or not the background is dark or the mouse is over
    // it. Otherwise hovering gives grey on a dark background and black on a light one, and idle
    // gives the same colour at 0x4c alpha, the 0.3 rule from the colour test.
    const Case cases[] = {
        {true, false, true, 0xffed562b},  {true, true, true, 0xffed562b},   {true, true, false, 0xffa5a4a4},
        {true, false, false, 0x4ca5a4a4}, {false, true, false, 0xff000000}, {false, false, false, 0x4c000000},
        {false, false, true, 0xffed562b},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(juce::String::toHexString((int)c.argb).toStdString());
        const auto image = drawResizer(c.dark, c.over, c.dragging);
        // Inside squares: right column top (x 11.5..16, y 0..4.5), diagonal (5.8..10.2), bottom row left.
        for (auto p : {juce::Point<int>(14, 2), juce::Point<int>(8, 8), juce::Point<int>(2, 14),
                       juce::Point<int>(14, 14)})
            EXPECT_TRUE(WidgetsTest::coloursMatch(image.getPixelAt(p.x, p.y), c.argb)) << p.toString();
        // Gaps and the empty upper-left half.
        for (auto p : {juce::Point<int>(2, 2), juce::Point<int>(8, 2), juce::Point<int>(2, 8),
                       juce::Point<int>(18, 18)})
            EXPECT_EQ(image.getPixelAt(p.x, p.y).getAlpha(), 0) << p.toString();
    }
}

// The whole 120 x 30 area must be one colour, even with the button down and its 30-pixel area
// given, so no arrow, outline or pressed shading may be drawn.
TEST(LookAndFeel, ComboBoxIsAFlatFill)
{
    Orvane::LookAndFeel lnf;
    juce::ComboBox combo;
    combo.setLookAndFeel(&lnf);
    combo.setBounds(0, 0, 120, 30);
    juce::Image image(juce::Image::ARGB, 120, 30, true);
    {
        juce::Graphics g(image);
        lnf.drawComboBox(g, 120, 30, true, 90, 0, 30, 30, combo);
    }
    // ASSERT_EQ ends the test at the first wrong pixel instead of reporting up to 3600 failures.
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 120; ++x)
            ASSERT_EQ(image.getPixelAt(x, y).getARGB(), 0xff2a2a2au) << x << "," << y;
    combo.setLookAndFeel(nullptr);
}

TEST(LookAndFeel, PopupMenuItems)
{
    Orvane::LookAndFeel lnf;
    const juce::Rectangle<int> area(0, 0, 160, 12); // lower than 1.3 x 14: the font is still not shrunk

    // Separator: 5 px in from each side, one row after skipping round(12 x 0.5 - 0.5) = 6 (halves to even).
    {
        juce::Image image(juce::Image::ARGB, 160, 12, true);
        juce::Graphics g(image);
        lnf.drawPopupMenuItem(g, area, true, true, false, false, false, {}, {}, nullptr, nullptr);
        // The separator is grey at 0x4c alpha, the 0.3 rule, and the pixels just above and below
        // it are empty, so it is exactly one row thick.
        EXPECT_TRUE(WidgetsTest::coloursMatch(image.getPixelAt(80, 6), 0x4ca5a4a4));
        EXPECT_EQ(image.getPixelAt(80, 5).getAlpha(), 0);
        EXPECT_EQ(image.getPixelAt(80, 7).getAlpha(), 0);
        EXPECT_EQ(image.getPixelAt(3, 6).getAlpha(), 0);
    }

    // Ticked item without an icon: a filled triangle centred at (column width x 0.75, row height x 0.55).
    {
        const juce::Rectangle<int> row(0, 0, 160, 24);
        juce::Image image(juce::Image::ARGB, 160, 24, true);
        juce::Graphics g(image);
        lnf.drawPopupMenuItem(g, row, false, true, false, true, false, {}, {}, nullptr, nullptr);
        // The column width follows the 14 px standard font height, rounded.
        const int column = juce::roundToInt(14.0f);
        // With a 24 px row, 22 is the row less one pixel at top and bottom. The centre (10.5,
        // 12.1) becomes (10, 12) as an integer point.
        const auto centre = juce::Point<float>((float)column * 0.75f, 22.0f * 0.55f).toInt();
        EXPECT_GT(image.getPixelAt(centre.x, centre.y).getAlpha(), 200);
        // Row 1 in the same column must be empty, so the mark is a small shape and not a fill of
        // the whole column.
        EXPECT_EQ(image.getPixelAt(centre.x, 1).getAlpha(), 0);
    }

    // Ticked item with an icon: the icon alone, no mark.
    {
        juce::DrawableRectangle icon;
        icon.setRectangle(juce::Parallelogram<float>(juce::Rectangle<float>(0.0f, 0.0f, 4.0f, 4.0f)));
        icon.setFill(juce::Colours::blue);
        juce::Image image(juce::Image::ARGB, 160, 24, true);
        juce::Graphics g(image);
        lnf.drawPopupMenuItem(g, {0, 0, 160, 24}, false, true, false, true, false, {}, {}, &icon, nullptr);
        // The 4 x 4 icon sits centred in the 14-wide column that starts at x 6: x 11 to 15.
        EXPECT_EQ(image.getPixelAt(13, 12).getBlue(), 255);
        EXPECT_EQ(image.getPixelAt(9, 12).getAlpha(), 0); // inside the mark's triangle, left of the icon
    }

    // Highlighted active item: the faint grey row fill.
    {
        juce::Image image(juce::Image::ARGB, 160, 24, true);
        juce::Graphics g(image);
        lnf.drawPopupMenuItem(g, {0, 0, 160, 24}, false, true, true, false, false, {}, {}, nullptr, nullptr);
        // The fill is grey at 0x1a alpha, the 0.1 rule, checked near the right end to show that it
        // spans the row.
        EXPECT_TRUE(WidgetsTest::coloursMatch(image.getPixelAt(150, 12), 0x1aa5a4a4));
        EXPECT_EQ(image.getPixelAt(0, 0).getAlpha(), 0); // reduced by 1 on every side
    }
}

TEST(LookAndFeel, PopupMenuTextKeepsTheStandardFontInALowRow)
{
    // A row 8 high: the framework would shrink the font to (8 - 2) / 1.3 = 4.6 px, capitals about 2.5 px
    // high. The toolkit keeps the 14 px font, capitals about 7 px high, spilling over the row (the image is
    // taller than the row, so nothing clips them).
    Orvane::LookAndFeel lnf;
    juce::Image image(juce::Image::ARGB, 160, 48, true);
    {
        juce::Graphics g(image);
        lnf.drawPopupMenuItem(g, {0, 20, 160, 8}, false, true, false, false, false, "HHH", {}, nullptr,
                              nullptr);
    }
    // A row counts as inked once any pixel in it is more than 100 opaque, so faint anti-aliasing
    // rows are left out.
    int inkedRows = 0;
    for (int y = 0; y < image.getHeight(); ++y)
    {
        bool inked = false;
        for (int x = 0; x < image.getWidth() && !inked; ++x)
            inked = image.getPixelAt(x, y).getAlpha() > 100;
        inkedRows += inked ? 1 : 0;
    }
    // Between 6 and 9 inked rows brackets capitals about 7 px high, far above the 2.5 px a shrunk
    // font would give.
    EXPECT_GE(inkedRows, 6);
    EXPECT_LE(inkedRows, 9);
}

TEST(LookAndFeel, CallOutBoxDrawsItsOwnShadowOnce)
{
    Orvane::LookAndFeel lnf;
    juce::Component parent, content;
    parent.setSize(300, 300);
    content.setSize(100, 60);
    // The box points at an area inside `parent`, which must outlive it.
    juce::CallOutBox box(content, {100, 200, 40, 20}, &parent);
    box.setLookAndFeel(&lnf);

    juce::Path outline;
    outline.addRectangle(20.0f, 20.0f, 80.0f, 40.0f);
    // The cache starts empty, and the first draw has to fill it at the box's own size.
    juce::Image cache;
    juce::Image target(juce::Image::ARGB, box.getWidth(), box.getHeight(), true);
    {
        juce::Graphics g(target);
        lnf.drawCallOutBoxBackground(box, g, outline, cache);
    }
    ASSERT_TRUE(cache.isValid());
    EXPECT_EQ(cache.getWidth(), box.getWidth());
    EXPECT_EQ(cache.getHeight(), box.getHeight());
    // Shadow below the outline, menu background inside, black stroke on the edge.
    EXPECT_GT(cache.getPixelAt(60, 62).getAlpha(), 0);
    EXPECT_EQ(cache.getPixelAt(60, 62).getRed(), 0);
    // The inside is black brightened by 0.1, the colour the table maps several ids to.
    EXPECT_TRUE(WidgetsTest::coloursMatch(target.getPixelAt(60, 40), 0xff171717));

    // A later paint reuses the cached shadow.
    const auto cachedData = cache.getPixelData();
    {
        juce::Graphics g(target);
        lnf.drawCallOutBoxBackground(box, g, outline, cache);
    }
    EXPECT_EQ(cache.getPixelData(), cachedData);
    box.setLookAndFeel(nullptr);
}

TEST(LookAndFeel, TextButtonColourFollowsToggleAndEnabledState)
{
    Orvane::LookAndFeel lnf;
    juce::TextButton button("W");
    button.setButtonText("WWW");
    button.setLookAndFeel(&lnf);
    button.setBounds(0, 0, 120, 40);
    button.setColour(juce::TextButton::textColourOffId, juce::Colour(0xff00ff00));
    button.setColour(juce::TextButton::textColourOnId, juce::Colour(0xffff0000));

    // Returns the first pixel found with the highest alpha, which for text is a pixel inside a
    // glyph drawn in the text colour at full strength.
    auto strongest = [](const juce::Image& image)
    {
        juce::Colour best(0x00000000);
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                if (image.getPixelAt(x, y).getAlpha() > best.getAlpha())
                    best = image.getPixelAt(x, y);
        return best;
    };

    const auto off = strongest(WidgetsTest::paintToImage(button));
    EXPECT_EQ(off.getAlpha(), 255);
    EXPECT_EQ(off.getGreen(), 255);
    EXPECT_EQ(off.getRed(), 0);

    button.setToggleState(true, juce::dontSendNotification);
    const auto on = strongest(WidgetsTest::paintToImage(button));
    EXPECT_EQ(on.getRed(), 255);
    EXPECT_EQ(on.getGreen(), 0);

    // A disabled button draws its text at about half alpha, 128 of 255, while keeping the colour
    // of its toggle state.
    button.setEnabled(false);
    const auto disabled = strongest(WidgetsTest::paintToImage(button));
    EXPECT_NEAR(disabled.getAlpha(), 128, 2);

    button.setLookAndFeel(nullptr);
}
} // namespace
