/*
 * Checks that each SVG button paints the right document for every toggle and hover/press state,
 * and that the documents themselves are distinguishable and well formed. Each case renders the
 * button's SVG document straight into an image and compares it with what the painted button shows.
 * The comparison counts pixels that differ beyond a tolerance. The reference rendering must use
 * the same inset and placement as the button's fitted drawable for the two images to agree.
 */
#include "WidgetsTestSupport.h"

#include "widgets/LookAndFeel.h"
#include "widgets/SvgButtons.h"

#include <memory>

namespace
{
using Orvane::Button::SvgImageSet;

constexpr int width = 70, height = 50; // wider than every picture: drawn at full height, centred

/** What the button should show: the document fitted into the bounds less the default edge indent. */
juce::Image renderDocument(const char* svg)
{
    // Transparent ARGB canvas, so pixels the document leaves empty keep alpha 0 and compare equal
    // to an unpainted button corner.
    juce::Image image(juce::Image::ARGB, width, height, true);
    juce::Graphics g(image);
    // A null result fails the test, but the empty image is still returned, so the caller's
    // comparison reports the difference instead of crashing.
    auto drawable = Orvane::Button::drawableFromSvg(svg);
    EXPECT_NE(drawable, nullptr);
    if (drawable != nullptr)
        drawable->drawWithin(g, juce::Rectangle<int>(width, height).reduced(3).toFloat(),
                             juce::RectanglePlacement::centred, 1.0f);
    return image;
}

/** Fraction of pixels whose channels differ by more than a small tolerance. */
double difference(const juce::Image& a, const juce::Image& b)
{
    // Alpha, red and green are compared with a tolerance of 12 to absorb antialiasing; the result
    // is a share of all 70 × 50 = 3500 pixels, so 0.01 means 35 pixels.
    int differing = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            const auto p = a.getPixelAt(x, y), q = b.getPixelAt(x, y);
            if (std::abs(p.getAlpha() - q.getAlpha()) > 12 || std::abs(p.getRed() - q.getRed()) > 12 ||
                std::abs(p.getGreen() - q.getGreen()) > 12)
                ++differing;
        }
    return differing / (double)(width * height);
}

juce::Image renderButton(juce::DrawableButton& button, bool on, juce::Button::ButtonState state)
{
    // Sets the toggle without notification so no listeners or click handlers run, and forces the
    // visual state directly instead of simulating the mouse.
    button.setToggleState(on, juce::dontSendNotification);
    button.setState(state);
    return WidgetsTest::paintToImage(button);
}

// ButtonType must be a juce::DrawableButton with a static `images` set; each of the six
// toggle/state pairs must paint within 1 % (35 pixels) of its own document.
template <typename ButtonType> void checkAllStates(const char* name)
{
    SCOPED_TRACE(name);
    Orvane::LookAndFeel lnf;
    ButtonType button;
    // The bounds are 70 × 50, the same size `renderDocument` uses, so both images line up pixel
    // for pixel.
    button.setLookAndFeel(&lnf);
    button.setBounds(0, 0, width, height);
    EXPECT_EQ(button.getStyle(), juce::DrawableButton::ImageFitted);
    EXPECT_TRUE(button.getName().isEmpty());

    const SvgImageSet& set = ButtonType::images;
    struct Case
    {
        bool on;
        juce::Button::ButtonState state;
        const char* document;
    };
    const Case cases[] = {
        {false, juce::Button::buttonNormal, set.normal}, {false, juce::Button::buttonOver, set.over},
        {false, juce::Button::buttonDown, set.down},     {true, juce::Button::buttonNormal, set.normalOn},
        {true, juce::Button::buttonOver, set.overOn},    {true, juce::Button::buttonDown, set.downOn},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(juce::String("on ") + (c.on ? "1" : "0") + " state " + juce::String((int)c.state));
        const auto shown = renderButton(button, c.on, c.state);
        // More than 2 % (70 pixels) away from a blank canvas shows the picture is not empty, and a
        // transparent top-left pixel shows no background fill.
        EXPECT_LT(difference(shown, renderDocument(c.document)), 0.01);
        // Something visible was drawn, and no background shows in the corners.
        EXPECT_GT(difference(shown, juce::Image(juce::Image::ARGB, width, height, true)), 0.02);
        EXPECT_EQ(shown.getPixelAt(0, 0).getAlpha(), 0);
    }
    // Detaches the look-and-feel before it goes out of scope, so the button keeps no pointer to
    // it.
    button.setLookAndFeel(nullptr);
}

TEST(SvgButtons, EachStateShowsItsDocument)
{
    checkAllStates<Orvane::Button::Copy>("Copy");
    checkAllStates<Orvane::Button::Next>("Next");
    checkAllStates<Orvane::Button::Prev>("Prev");
    checkAllStates<Orvane::Button::Gear>("Gear");
    checkAllStates<Orvane::Button::Hamburger>("Hamburger");
    checkAllStates<Orvane::Button::Logo>("Logo");
}

TEST(SvgButtons, PicturesDifferWhereTheyShould)
{
    // The comparison above can tell these apart: on and off for Copy, the three states of each icon.
    const auto& copy = Orvane::Button::Copy::images;
    // 0.05 means over 175 of the 3500 pixels must change between off and on.
    EXPECT_GT(difference(renderDocument(copy.normal), renderDocument(copy.normalOn)), 0.05);
    EXPECT_GT(difference(renderDocument(copy.over), renderDocument(copy.overOn)), 0.05);
    // 0.02 per pair, so more than 70 pixels separate every two states, well above the 1 %
    // tolerance that `checkAllStates` allows.
    for (const auto* set : {&Orvane::Button::Gear::images, &Orvane::Button::Logo::images,
                            &Orvane::Button::Hamburger::images, &Orvane::Button::Prev::images})
    {
        EXPECT_GT(difference(renderDocument(set->normal), renderDocument(set->over)), 0.02);
        EXPECT_GT(difference(renderDocument(set->normal), renderDocument(set->down)), 0.02);
        EXPECT_GT(difference(renderDocument(set->over), renderDocument(set->down)), 0.02);
    }
}

TEST(SvgButtons, DocumentsHaveTheirCanvasAndColours)
{
    struct Case
    {
        const char* document;
        float w, h;
    };
    const auto& next = Orvane::Button::Next::images;
    const auto& copy = Orvane::Button::Copy::images;
    const Case cases[] = {
        {copy.normal, 12, 14},
        {copy.down, 12, 14},
        {next.down, 11, 14},
        {copy.normalOn, 12, 14},
        {Orvane::Button::Gear::images.over, 30, 30},
        {Orvane::Button::Hamburger::images.normal, 20, 20},
        {Orvane::Button::Logo::images.down, 30, 30},
    };
    for (const auto& c : cases)
    {
        const auto xml = juce::parseXML(c.document);
        ASSERT_NE(xml, nullptr);
        EXPECT_TRUE(xml->hasTagName("svg"));
        // With no viewBox, the width and height attributes alone set the canvas that `drawWithin`
        // scales; for example, 12 × 14 fitted into 64 × 44 scales by 44/14.
        EXPECT_FALSE(xml->hasAttribute("viewBox"));
        EXPECT_EQ(xml->getStringAttribute("width").getFloatValue(), c.w);
        EXPECT_EQ(xml->getStringAttribute("height").getFloatValue(), c.h);
        EXPECT_EQ(xml->getStringAttribute("style"),
                  "fill-rule:evenodd;clip-rule:evenodd;stroke-linejoin:round;stroke-miterlimit:2;");
    }

    // Normal arrow in text grey, hovered in white, pressed at 40 % opacity.
    auto centreOf = [](const char* svg) { return renderDocument(svg).getPixelAt(width / 2 - 4, height / 2); };
    EXPECT_EQ(centreOf(copy.normal).getARGB(), 0xffa5a4a4u);
    EXPECT_EQ(centreOf(copy.over).getARGB(), 0xffffffffu);
    // 40 % of 255 is 102; ±2 allows for rounding in the rasteriser.
    EXPECT_NEAR(centreOf(copy.down).getAlpha(), 102, 2);

    // The gear's hole stays open; hovered, its teeth stand where the resting gear has gaps.
    const auto gear = renderDocument(Orvane::Button::Gear::images.normal);
    const auto gearOver = renderDocument(Orvane::Button::Gear::images.over);
    EXPECT_EQ(gear.getPixelAt(width / 2, height / 2).getAlpha(), 0);
    // The 30-unit gear is scaled to 44 pixels, so 5 units from the top is 44 × 5 / 30 ≈ 7.33,
    // truncated to 7; adding the 3-pixel inset gives y = 10.
    const int toothY = 3 + (int)(44.0f * 5.0f / 30.0f); // radius 10 above the centre, in a 44-high picture
    EXPECT_GT(gear.getPixelAt(width / 2, toothY).getAlpha(), 200);
    EXPECT_EQ(gearOver.getPixelAt(width / 2, toothY).getAlpha(), 0);
}
} // namespace
