// One framework start-up for the whole test program, shut down properly at the end so that the
// framework's own singletons are freed.
#include "WidgetsTestSupport.h"
#include "XDisplayAtoms.h"
#include "support/PumpMessagesUntil.h"

#include "widgets/LookAndFeel.h"

#include <memory>

namespace
{
// Registered once for the whole program: SetUp runs before the first test and TearDown after the
// last.
class JuceEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        prepareXAtoms();
        juce = std::make_unique<juce::ScopedJuceInitialiser_GUI>();
    }

    void TearDown() override
    {
        // Open menus and pending posted messages are dealt with while the framework still runs,
        // then it shuts down and the X atoms are released, mirroring SetUp in reverse.
        juce::PopupMenu::dismissAllActiveMenus();
        TestSupport::deliverPostedMessages(3);
        juce.reset();
        releaseXAtoms();
    }

private:
    std::unique_ptr<juce::ScopedJuceInitialiser_GUI> juce;
};

// Google Test takes ownership of the environment.
[[maybe_unused]] auto* const environment = ::testing::AddGlobalTestEnvironment(new JuceEnvironment);
} // namespace

namespace WidgetsTest
{
bool hasDisplay()
{
    return juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() != nullptr;
}

::testing::AssertionResult coloursMatch(juce::Colour actual, juce::uint32 expectedArgb)
{
    const juce::Colour expected(expectedArgb);
    // Alpha must match exactly; red, green and blue may each differ by 2.
    if (actual.getAlpha() == expected.getAlpha() && std::abs(actual.getRed() - expected.getRed()) <= 2 &&
        std::abs(actual.getGreen() - expected.getGreen()) <= 2 &&
        std::abs(actual.getBlue() - expected.getBlue()) <= 2)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "colour " << actual.toDisplayString(true) << " is not " << expected.toDisplayString(true);
}

juce::Image paintToImage(juce::Component& c)
{
    // At least 1 × 1, so a component with no size still produces an image.
    juce::Image image(juce::Image::ARGB, juce::jmax(1, c.getWidth()), juce::jmax(1, c.getHeight()), true);
    juce::Graphics g(image);
    // Nearest-pixel scaling, so that a stretched frame keeps its exact colours up to the edges.
    g.setImageResamplingQuality(juce::Graphics::lowResamplingQuality);
    c.paintEntireComponent(g, false);
    return image;
}

juce::Image makeCodedStrip(int numFrames, int frameWidth, int frameHeight, int extraRows)
{
    juce::Image strip(juce::Image::ARGB, frameWidth, numFrames * frameHeight + extraRows, true);
    juce::Graphics g(strip);
    for (int k = 0; k < numFrames; ++k)
    {
        // Frame k is coloured (2k, 200 − k, 7); for example, frame 3 is (6, 197, 7). This
        // round-trips through `decodeFrame` for k up to 127.
        g.setColour(juce::Colour((juce::uint8)(k * 2), (juce::uint8)(200 - k), (juce::uint8)7));
        g.fillRect(0, k * frameHeight, frameWidth, frameHeight);
    }
    // Magenta has a blue of 255, not 7, so the extra rows decode to −1.
    g.setColour(juce::Colours::magenta);
    g.fillRect(0, numFrames * frameHeight, frameWidth, extraRows);
    return strip;
}

int decodeFrame(juce::Colour pixel)
{
    // Transparent pixels and any blue other than 7 are rejected; after that, red must be even and
    // green must equal 200 − red/2.
    if (pixel.getAlpha() == 0 || pixel.getBlue() != 7)
        return -1;
    const int k = pixel.getRed() / 2;
    return (pixel.getRed() % 2 == 0 && pixel.getGreen() == 200 - k) ? k : -1;
}

} // namespace WidgetsTest
