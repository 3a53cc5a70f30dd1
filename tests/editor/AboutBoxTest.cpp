// The About box: its size and layout at the editor's scale, what it draws, every way of closing it, the
// logo's link, and its deletion with the editor.
#include "EditorTestSupport.h"

#include "editor/AboutBox.h"
#include "editor/ApplicationInfo.h"
#include "editor/TonvaleGlidraAudioProcessorEditor.h"
#include "support/RecordingXdgOpen.h"
#include "support/PumpMessagesUntil.h"

#include <cmath>
#include <functional>
#include <memory>
#include <optional>

namespace
{
using Editor = TonvaleGlidraAudioProcessorEditor;
using Content = Orvane::Tonvale::About::Content<Editor>;
using Box = Orvane::Tonvale::About::DialogWindow;
using Orvane::Tonvale::About::launchAboutBox;
using Rect = juce::Rectangle<int>;

struct AboutBoxFixture : ::testing::Test
{
    EditorTest::ScopedHome home;
    TonvaleGlidraAudioProcessor processor;
    std::unique_ptr<Editor> editor = std::make_unique<Editor>(processor);

    void TearDown() override
    {
        editor.reset();
        TestSupport::deliverPostedMessages();
        ASSERT_EQ(juce::Component::getNumCurrentlyModalComponents(), 0);
    }

    /** Puts the editor in a window of its own at the given size. */
    void showEditor(int size)
    {
        editor->setSize(size, size);
        editor->setTopLeftPosition(40, 30);
        editor->addToDesktop(0);
        editor->setVisible(true);
    }

    /** The box now in front, if any. */
    static Box* openBox() { return dynamic_cast<Box*>(juce::Component::getCurrentlyModalComponent()); }
    static Content* contentOf(Box* box)
    {
        return box != nullptr ? dynamic_cast<Content*>(box->getContentComponent()) : nullptr;
    }
};

juce::MouseEvent clickOn(juce::Component& c, juce::Point<int> at,
                         juce::ModifierKeys mods = juce::ModifierKeys::leftButtonModifier)
{
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), at.toFloat(), mods, 1.0f, 0.0f,
                            0.0f, 0.0f, 0.0f, &c, &c, now, at.toFloat(), now, 1, false);
}

/** Runs the message loop until `done` holds (a loaded machine delivers late). */
bool pumpUntil(const std::function<bool()>& done)
{
    return TestSupport::pumpMessagesUntil(done);
}

/** Compares the colour of text ink read back from an image: small glyphs may not reach full opacity, so
    alpha above 200 and the colour channels within 2. */
::testing::AssertionResult coloursMatch(juce::Colour actual, juce::uint32 expectedArgb)
{
    const juce::Colour expected(expectedArgb);
    if (actual.getAlpha() > 200 && std::abs(actual.getRed() - expected.getRed()) <= 2 &&
        std::abs(actual.getGreen() - expected.getGreen()) <= 2 &&
        std::abs(actual.getBlue() - expected.getBlue()) <= 2)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "colour " << actual.toDisplayString(true) << " is not " << expected.toDisplayString(true);
}

//==============================================================================
struct LayoutCase
{
    int windowSize;
    int width, height;
    Rect logo, title, version, spare, legal, formats, heading, names;
};

TEST_F(AboutBoxFixture, SizeAndAreasFollowTheEditorsScale)
{
    const LayoutCase cases[] = {
        {650,
         460,
         350,
         {49, 34, 131, 131},
         {206, 24, 230, 24},
         {206, 64, 230, 41},
         {206, 110, 230, 41},
         {24, 302, 412, 24},
         {24, 249, 412, 48},
         {24, 175, 412, 16},
         {24, 201, 412, 38}},
        // Scale 2: every metric doubles; the left column is int(824 x 0.444) = 365 wide.
        {1300,
         920,
         700,
         {99, 68, 262, 262},
         {413, 48, 459, 48},
         {413, 128, 459, 82},
         {413, 220, 459, 82},
         {48, 604, 824, 48},
         {48, 498, 824, 96},
         {48, 350, 824, 32},
         {48, 402, 824, 76}},
        // The smallest window, scale 460 / 650: sizes and metrics truncate.
        {460,
         325,
         247,
         {34, 23, 93, 93},
         {146, 16, 163, 16},
         {146, 43, 163, 29},
         {146, 75, 163, 29},
         {16, 215, 293, 16},
         {16, 179, 293, 33},
         {16, 123, 293, 11},
         {16, 141, 293, 31}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.windowSize);
        editor->setSize(c.windowSize, c.windowSize);
        Content content(editor.get(), false);
        content.setVisible(true);
        EXPECT_EQ(content.getWidth(), c.width);
        EXPECT_EQ(content.getHeight(), c.height);

        const Rect expected[] = {c.logo, c.title, c.version, c.spare, c.legal, c.formats, c.heading, c.names};
        for (int i = 0; i < 8; ++i)
            EXPECT_EQ(content.getArea(i), expected[i]) << "area " << i;

        // The logo and the scrolling names sit in their areas; a click on the names reaches the box.
        ASSERT_EQ(content.getNumChildComponents(), 2);
        EXPECT_EQ(content.getChildComponent(0)->getBounds(), c.logo);
        EXPECT_EQ(content.getChildComponent(1)->getBounds(), c.names);
        EXPECT_EQ(content.getComponentAt(c.names.getCentre()), &content);
        EXPECT_EQ(content.getComponentAt(c.logo.getCentre()), content.getChildComponent(0));
    }

    Content withoutEditor(nullptr, false);
    EXPECT_EQ(withoutEditor.getBounds(), Rect(0, 0, 460, 350));
}

//==============================================================================
/** The horizontal ink extent (first and last column with any ink) of a region of an image. */
std::optional<juce::Range<int>> inkExtent(const juce::Image& image, Rect region)
{
    int first = -1, last = -1;
    for (int y = region.getY(); y < region.getBottom(); ++y)
        for (int x = region.getX(); x < region.getRight(); ++x)
            if (image.getPixelAt(x, y).getAlpha() > 40)
            {
                first = first < 0 ? x : juce::jmin(first, x);
                last = juce::jmax(last, x);
            }
    if (first < 0)
        return std::nullopt;
    return juce::Range<int>(first, last);
}

/** The ink extent of one line of text drawn centred in `slot`, on its own. */
juce::Range<int> expectedExtent(const juce::String& text, const juce::Font& font, Rect slot, int imageWidth)
{
    juce::Image image(juce::Image::ARGB, imageWidth, slot.getBottom() + 1, true);
    juce::Graphics g(image);
    g.setFont(font);
    g.setColour(juce::Colours::white);
    g.drawText(text, slot.toFloat(), juce::Justification::centred, true);
    return inkExtent(image, slot).value_or(juce::Range<int>());
}

/** The most opaque ink colour in a region (the body of the glyphs). */
juce::Colour solidInk(const juce::Image& image, Rect region)
{
    juce::Colour best;
    for (int y = region.getY(); y < region.getBottom(); ++y)
        for (int x = region.getX(); x < region.getRight(); ++x)
            if (image.getPixelAt(x, y).getAlpha() > best.getAlpha())
                best = image.getPixelAt(x, y);
    return best;
}

TEST_F(AboutBoxFixture, DrawsTheFrameAndTheTextsAtTheEditorsScale)
{
    for (const float scale : {1.0f, 2.0f})
    {
        for (const bool extraCredit : {false, true})
        {
            SCOPED_TRACE(juce::String(scale) + (extraCredit ? " with the extra credit" : ""));
            editor->setSize((int)(650 * scale), (int)(650 * scale));
            Content content(editor.get(), extraCredit);
            juce::Image image(juce::Image::ARGB, content.getWidth(), content.getHeight(), true);
            {
                juce::Graphics g(image);
                content.paint(g); // the box's own drawing, without the animations
            }
            const int w = content.getWidth(), h = content.getHeight();
            const int inset = (int)(10 * scale), thickness = (int)(4 * scale);

            // The accent frame: thickness pixels wide, inset from every edge.
            for (const auto p :
                 {juce::Point<int>(inset, h / 2), juce::Point<int>(inset + thickness - 1, h / 2),
                  juce::Point<int>(w / 2, inset), juce::Point<int>(w - inset - 1, h / 2),
                  juce::Point<int>(w / 2, h - inset - thickness)})
                EXPECT_EQ(image.getPixelAt(p.x, p.y), juce::Colour(0xffed562b)) << p.toString();
            for (const auto p :
                 {juce::Point<int>(inset - 1, h / 2), juce::Point<int>(inset + thickness, h / 2),
                  juce::Point<int>(w / 2, inset - 1), juce::Point<int>(w - inset, h / 2)})
                EXPECT_EQ(image.getPixelAt(p.x, p.y).getAlpha(), 0) << p.toString();

            auto line = [&](Rect area, int index, float height)
            { return area.withY(area.getY() + (int)((float)index * height)).withHeight((int)height); };
            auto checkLine = [&](const juce::String& text, const Orvane::EmbeddedTypeface& typeface,
                                 float height, Rect slot, juce::uint32 colour)
            {
                SCOPED_TRACE(text);
                const auto extent = inkExtent(image, slot);
                ASSERT_TRUE(extent.has_value());
                const auto expected = expectedExtent(text, juce::Font(typeface.get()).withHeight(height),
                                                     slot, image.getWidth());
                EXPECT_NEAR(extent->getStart(), expected.getStart(), 1);
                EXPECT_NEAR(extent->getEnd(), expected.getEnd(), 1);
                EXPECT_TRUE(coloursMatch(solidInk(image, slot), colour));
            };

            const auto title = content.getArea(1);
            checkLine("TONVALE GLIDRA", Orvane::openSansBold, 24 * scale, title, 0xffed562b);

            // The version block: grey heading, then "1.0.4" in white in a faint box one gap lower.
            const auto block = content.getArea(2);
            const float line16 = 16 * scale;
            const Rect valueBox(block.getX(), block.getY() + (int)(21 * scale), block.getWidth(),
                                (int)(20 * scale));
            EXPECT_EQ(inkExtent(image, line(block, 0, line16).withWidth(block.getWidth() / 2))->getStart(),
                      inkExtent(image, line(block, 0, line16))->getStart())
                << "the heading is left-aligned";
            EXPECT_LE(inkExtent(image, line(block, 0, line16))->getStart(), block.getX() + 2);
            EXPECT_TRUE(coloursMatch(solidInk(image, line(block, 0, line16)), 0xffa5a4a4));
            const auto boxFill = image.getPixelAt(valueBox.getX() + 3, valueBox.getY() + 2);
            EXPECT_NEAR(boxFill.getAlpha(), 0.15 * 255, 2);
            EXPECT_TRUE(coloursMatch(solidInk(image, valueBox.reduced(3)), 0xffffffff));
            const auto value =
                expectedExtent("1.0.4", juce::Font(Orvane::openSansSemiBold.get()).withHeight(line16),
                               valueBox, image.getWidth());
            const auto valueInk = inkExtent(image, valueBox.reduced(3, 0).withTrimmedTop(1));
            ASSERT_TRUE(valueInk.has_value());
            EXPECT_NEAR(valueInk->getStart(), value.getStart(), 1);
            EXPECT_NEAR(valueInk->getEnd(), value.getEnd(), 1);

            // Format credits: VST, AU and AAX, and the FFT line only when asked for.
            const float small = 12 * scale;
            const auto formats = content.getArea(5);
            const juce::uint32 brighterGrey = 0xffb4b3b3, darkerGrey = 0xff757575;
            checkLine("VST by Steinberg Media Technologies, GmbH.", Orvane::openSansRegular, small,
                      line(formats, 0, small), brighterGrey);
            checkLine("AU by Apple Computer, Inc.", Orvane::openSansRegular, small, line(formats, 1, small),
                      brighterGrey);
            checkLine("AAX by its format owner.", Orvane::openSansRegular, small, line(formats, 2, small),
                      brighterGrey);
            if (extraCredit)
                checkLine(Orvane::Tonvale::AppInfo::fftCreditLine, Orvane::openSansRegular, small,
                          line(formats, 3, small), brighterGrey);
            else
                EXPECT_FALSE(inkExtent(image, line(formats, 3, small).reduced(0, (int)(3 * scale))));

            // Notice and trademark; the heading of the names.
            const auto legal = content.getArea(4);
            checkLine(Orvane::Tonvale::AppInfo::noticeLine, Orvane::openSansRegular, small,
                      line(legal, 0, small), darkerGrey);
            checkLine(Orvane::Tonvale::AppInfo::trademarkLine, Orvane::openSansRegular, small,
                      line(legal, 1, small), darkerGrey);
            checkLine("Developed by :", Orvane::openSansRegular, line16, content.getArea(6), 0xffa5a4a4);

            // Nothing is drawn in the logo's and the names' areas (the animations draw there).
            EXPECT_FALSE(inkExtent(image, content.getArea(0)));
            EXPECT_FALSE(inkExtent(image, content.getArea(7)));
        }
    }
}

//==============================================================================
TEST_F(AboutBoxFixture, OpensModallyCentredOnTheEditorWithoutATitleBar)
{
    SKIP_WITHOUT_DISPLAY();
    for (const int size : {650, 1300})
    {
        SCOPED_TRACE(size);
        showEditor(size);
        launchAboutBox(editor.get(), false);
        juce::Component::SafePointer<Box> box(openBox());
        ASSERT_NE(box, nullptr);
        auto* content = contentOf(box);
        ASSERT_NE(content, nullptr);

        const float scale = (float)size / 650.0f;
        EXPECT_EQ(content->getWidth(), (int)(460 * scale));
        EXPECT_EQ(content->getHeight(), (int)(350 * scale));
        EXPECT_EQ(box->getTitleBarHeight(), 0);
        EXPECT_FALSE(box->isResizable());
        EXPECT_TRUE(box->isAlwaysOnTop());
        EXPECT_TRUE(box->isOnDesktop());
        EXPECT_FALSE(box->isUsingNativeTitleBar());
        // The window fits the content (a one-pixel border at most) and is centred on the editor.
        EXPECT_LE(box->getWidth() - content->getWidth(), 2);
        EXPECT_LE(box->getHeight() - content->getHeight(), 2);
        // The larger box is kept inside the virtual screen, so it may not be centred there.
        if (size == 650)
        {
            EXPECT_LE(
                box->getScreenBounds().getCentre().getDistanceFrom(editor->getScreenBounds().getCentre()), 1);
        }

        box->exitModalState(0);
        EXPECT_TRUE(pumpUntil([&] { return box == nullptr; })) << "deleted once dismissed";
        editor->removeFromDesktop();
    }

    // Without an editor: scale 1, centred on the screen.
    launchAboutBox<Editor>(nullptr, false);
    juce::Component::SafePointer<Box> box(openBox());
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(contentOf(box)->getBounds().getWidth(), 460);
    box->exitModalState(0);
    EXPECT_TRUE(pumpUntil([&] { return box == nullptr; }));
}

TEST_F(AboutBoxFixture, EachWayOfClosingEndsAndDeletesTheBox)
{
    SKIP_WITHOUT_DISPLAY();
    struct Case
    {
        const char* what;
        std::function<void(Box&, Content&, Editor&)> close;
    };
    const Case cases[] = {
        {"a click on the box outside the logo",
         [](Box&, Content& c, Editor&) {
             c.mouseDown(clickOn(c, {300, 300}));
         }},
        {"a right click near the frame",
         [](Box&, Content& c, Editor&) {
             c.mouseDown(clickOn(c, {20, 20}, juce::ModifierKeys::rightButtonModifier));
         }},
        {"Escape",
         [](Box& b, Content&, Editor&) {
             EXPECT_TRUE(
                 static_cast<juce::Component&>(b).keyPressed(juce::KeyPress(juce::KeyPress::escapeKey)));
         }},
        {"losing the keyboard focus",
         [](Box& b, Content&, Editor&) { b.focusLost(juce::Component::focusChangedByMouseClick); }},
        {"the close action", [](Box& b, Content&, Editor&) { b.closeButtonPressed(); }},
        {"the editor's resize", [](Box&, Content&, Editor& e) { e.setSize(919, 919); }},
        {"a click on the editor behind it",
         [](Box&, Content&, Editor& e)
         {
             // Through the editor's window, as the system delivers a click (the box blocks the editor).
             auto* peer = e.getPeer();
             ASSERT_NE(peer, nullptr);
             const auto now = juce::Time::currentTimeMillis();
             peer->handleMouseEvent(juce::MouseInputSource::InputSourceType::mouse, {20.0f, 400.0f},
                                    juce::ModifierKeys::leftButtonModifier,
                                    juce::MouseInputSource::defaultPressure,
                                    juce::MouseInputSource::defaultOrientation, now);
             peer->handleMouseEvent(juce::MouseInputSource::InputSourceType::mouse, {20.0f, 400.0f}, {},
                                    juce::MouseInputSource::defaultPressure,
                                    juce::MouseInputSource::defaultOrientation, now + 50);
         }},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        showEditor(650);
        launchAboutBox(editor.get(), false);
        juce::Component::SafePointer<Box> box(openBox());
        ASSERT_NE(box, nullptr);
        ASSERT_TRUE(box->isCurrentlyModal(false));

        // Checked before any message is delivered, so that only the action can have ended it (another test
        // program's window may take the focus from it later).
        c.close(*box, *contentOf(box), *editor);
        EXPECT_TRUE(box == nullptr || !box->isCurrentlyModal(false));
        EXPECT_TRUE(pumpUntil([&] { return box == nullptr; })) << "deleted once dismissed";
        EXPECT_EQ(juce::Component::getNumCurrentlyModalComponents(), 0);
        editor->removeFromDesktop();
    }
}

TEST_F(AboutBoxFixture, TheLogoOpensTheHomePageAndKeepsTheBox)
{
    SKIP_WITHOUT_DISPLAY();
#if defined(_WIN32)
    GTEST_SKIP()
        << "Windows opens the page through the shell, where no recording xdg-open sees it: checked on Linux";
#endif
    // A person may click the logo the moment the box shows: the click through the box's own window,
    // before any message (its window mapped or focused) has been delivered, opens the page as well.
    struct Case
    {
        const char* what;
        std::function<void(Box&, juce::Component& logo)> click;
    };
    const Case cases[] = {
        {"the logo's own press",
         [](Box&, juce::Component& logo) {
             logo.mouseDown(clickOn(logo, {60, 60}));
         }},
        {"a click through the box's window at once",
         [](Box& b, juce::Component& logo)
         {
             auto* peer = b.getPeer();
             ASSERT_NE(peer, nullptr);
             const auto at = b.getLocalPoint(&logo, logo.getLocalBounds().getCentre()).toFloat();
             const auto now = juce::Time::currentTimeMillis();
             peer->handleMouseEvent(
                 juce::MouseInputSource::InputSourceType::mouse, at, juce::ModifierKeys::leftButtonModifier,
                 juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation, now);
             peer->handleMouseEvent(juce::MouseInputSource::InputSourceType::mouse, at, {},
                                    juce::MouseInputSource::defaultPressure,
                                    juce::MouseInputSource::defaultOrientation, now + 50);
         }},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        TestSupport::RecordingXdgOpen xdgOpen;
        showEditor(650);
        launchAboutBox(editor.get(), false);
        juce::Component::SafePointer<Box> box(openBox());
        ASSERT_NE(box, nullptr);
        auto* logo = contentOf(box)->getChildComponent(0);
        ASSERT_NE(logo, nullptr);

        c.click(*box, *logo);
        ASSERT_NE(box, nullptr);
        EXPECT_TRUE(box->isCurrentlyModal(false)) << "only the browser taking the focus closes it";
        ASSERT_TRUE(TestSupport::waitForChildProcesses()); // the shell that the framework started has ended
        EXPECT_EQ(xdgOpen.calls(), juce::StringArray{Orvane::Tonvale::AppInfo::homePageUrl});
        box->exitModalState(0);
        EXPECT_TRUE(pumpUntil([&] { return box == nullptr; }));
        editor->removeFromDesktop();
    }
}

TEST_F(AboutBoxFixture, ClosingTheEditorDeletesItsBoxAtOnce)
{
    SKIP_WITHOUT_DISPLAY();
    // Open, and dismissed by a resize but not yet deleted: either way the box goes with the editor, before
    // any message is delivered (the library may be unloaded right after).
    for (const bool dismissedFirst : {false, true})
    {
        SCOPED_TRACE(dismissedFirst ? "dismissed" : "open");
        if (editor == nullptr)
            editor = std::make_unique<Editor>(processor);
        showEditor(650);
        launchAboutBox(editor.get(), false);
        juce::Component::SafePointer<Box> box(openBox());
        ASSERT_NE(box, nullptr);

        // A box of another editor stays.
        TonvaleGlidraAudioProcessor otherProcessor;
        Editor other(otherProcessor);
        launchAboutBox(&other, false);
        juce::Component::SafePointer<Box> othersBox(openBox());
        ASSERT_NE(othersBox, box);

        if (dismissedFirst)
        {
            editor->setSize(700, 700);
            ASSERT_FALSE(box->isCurrentlyModal(false));
            ASSERT_NE(box, nullptr);
        }
        editor.reset();
        EXPECT_EQ(box, nullptr);
        EXPECT_NE(othersBox, nullptr);
        delete othersBox.getComponent();
    }
}
} // namespace
