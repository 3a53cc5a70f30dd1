#include "WidgetsTestSupport.h"

#include "support/RecordingXdgOpen.h"
#include "support/PumpMessagesUntil.h"
#include "widgets/Animations.h"

#include <algorithm>
#include <vector>

namespace
{
using Orvane::Animation::ScrambledString;
using Orvane::Animation::ScrollingString;
using Orvane::Animation::Strip;
using WidgetsTest::decodeFrame;
using WidgetsTest::makeCodedStrip;

// Ticks are driven by hand: the timers are stopped so that only the test moves the animations.

/** The frame a strip shows, read from its painted pixels (-1 for nothing or a foreign colour). */
int shownFrame(Strip& strip)
{
    return decodeFrame(
        WidgetsTest::paintToImage(strip).getPixelAt(strip.getWidth() / 2, strip.getHeight() / 2));
}

/** The frames shown at ticks 0 to numTicks (the state before the first tick included). */
std::vector<int> frameSequence(Strip& strip, int numTicks)
{
    std::vector<int> frames{shownFrame(strip)};
    for (int t = 0; t < numTicks; ++t)
    {
        strip.timerCallback();
        frames.push_back(shownFrame(strip));
    }
    return frames;
}

TEST(AnimationStrip, PlaysForwardHoldsAndPlaysBack)
{
    struct Case
    {
        int holdSeconds;
        int heldTicks; // how long the last frame shows
    };
    // 24 ticks a second: the default 9 s hold is 216 ticks; a hold of 0 still shows the last frame once.
    for (const auto& c : {Case{9, 216}, Case{0, 1}, Case{1, 24}})
    {
        SCOPED_TRACE("hold " + juce::String(c.holdSeconds) + " s");
        Strip strip(makeCodedStrip(37, 6, 4), 4);
        strip.stopTimer();
        strip.setBounds(0, 0, 6, 4);
        strip.setHoldSeconds(c.holdSeconds);

        // One cycle: 1 to 36 in 35 ticks, 36 held, 35 down to 1 in 35 ticks; then 2 follows 1.
        std::vector<int> expected;
        for (int f = 1; f < 36; ++f)
            expected.push_back(f);
        expected.insert(expected.end(), (size_t)c.heldTicks, 36);
        for (int f = 35; f >= 1; --f)
            expected.push_back(f);
        const int cycle = (int)expected.size() - 1; // the cycle's last frame 1 is the next one's first
        EXPECT_EQ(cycle, 70 + c.heldTicks - 1);

        const auto twoCycles = expected;
        expected.insert(expected.end(), twoCycles.begin() + 1, twoCycles.end());
        expected.push_back(2);
        EXPECT_EQ(frameSequence(strip, (int)expected.size() - 1), expected);
    }
}

TEST(AnimationStrip, DefaultCycleIs285Ticks)
{
    Strip strip(makeCodedStrip(37, 6, 4), 4);
    strip.stopTimer();
    strip.setBounds(0, 0, 6, 4);
    const auto frames = frameSequence(strip, 285 * 2);
    for (int t = 0; t <= 285; ++t)
        EXPECT_EQ(frames[(size_t)t], frames[(size_t)t + 285]) << "tick " << t;
    EXPECT_EQ(std::count(frames.begin(), frames.begin() + 285, 36), 216);
    EXPECT_EQ(std::count(frames.begin(), frames.end(), 0), 0) << "frame 0 is never shown";
}

TEST(AnimationStrip, UnplayableStripsDrawNothing)
{
    struct Case
    {
        const char* name;
        juce::Image image;
        int frameHeight;
    };
    const Case cases[] = {
        {"no image", juce::Image(), 4},
        {"frame height 0", makeCodedStrip(5, 6, 4), 0},
        {"negative frame height", makeCodedStrip(5, 6, 4), -4},
        {"one frame", makeCodedStrip(1, 6, 4), 4},
        {"frame taller than the image", makeCodedStrip(1, 6, 4), 9},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        Strip strip(c.image, c.frameHeight);
        strip.stopTimer();
        strip.setBounds(0, 0, 6, 4);
        for (int t = 0; t < 60; ++t)
        {
            const auto image = WidgetsTest::paintToImage(strip);
            ASSERT_EQ(image.getPixelAt(3, 2).getAlpha(), 0) << "tick " << t;
            ASSERT_EQ(image.getPixelAt(3, 0).getAlpha(), 0) << "tick " << t;
            strip.timerCallback();
        }
    }

    // Two frames are the least that plays: frame 1 throughout.
    Strip two(makeCodedStrip(2, 6, 4), 4);
    two.stopTimer();
    two.setBounds(0, 0, 6, 4);
    two.setHoldSeconds(0);
    EXPECT_EQ(frameSequence(two, 10), std::vector<int>(11, 1));
}

TEST(AnimationStrip, FrameIsStretchedOverTheBounds)
{
    Strip strip(makeCodedStrip(5, 6, 4), 4);
    strip.stopTimer();
    strip.setBounds(0, 0, 30, 20);
    strip.timerCallback();
    const auto image = WidgetsTest::paintToImage(strip);
    for (auto p : {juce::Point<int>(1, 1), juce::Point<int>(28, 18), juce::Point<int>(15, 10)})
        EXPECT_EQ(decodeFrame(image.getPixelAt(p.x, p.y)), 2) << p.toString();
}

TEST(AnimationStrip, ClickOpensItsPageOnlyWhenSet)
{
#if defined(_WIN32)
    // Windows opens pages through the shell, not through xdg-open: nothing here can record the call.
    GTEST_SKIP() << "the page is opened through xdg-open on Linux only";
#endif
    TestSupport::RecordingXdgOpen xdgOpen;
    Strip strip(makeCodedStrip(5, 6, 4), 4);
    strip.stopTimer();
    strip.setBounds(0, 0, 6, 4);

    auto click = [&](juce::ModifierKeys mods)
    {
        const auto source = juce::Desktop::getInstance().getMainMouseSource();
        strip.mouseDown(juce::MouseEvent(source, {3.0f, 2.0f}, mods, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, &strip,
                                         &strip, juce::Time::getCurrentTime(), {3.0f, 2.0f},
                                         juce::Time::getCurrentTime(), 1, false));
    };

    click(juce::ModifierKeys::leftButtonModifier);
    strip.setURL(juce::String());
    click(juce::ModifierKeys::leftButtonModifier);
    // Whatever the clicks started has ended once no child process is left.
    ASSERT_TRUE(TestSupport::waitForChildProcesses());
    EXPECT_TRUE(xdgOpen.calls().isEmpty()) << "a strip without a page opens nothing";

    strip.setURL("https://example.org/page one");
    click(juce::ModifierKeys::rightButtonModifier); // any button
    ASSERT_TRUE(TestSupport::waitForChildProcesses());
    EXPECT_EQ(xdgOpen.calls(), juce::StringArray{"https://example.org/page one"});

    const char* narrow = "https://example.org/";
    strip.setURL(narrow);
    click(juce::ModifierKeys::leftButtonModifier);
    ASSERT_TRUE(TestSupport::waitForChildProcesses());
    const auto calls = xdgOpen.calls();
    EXPECT_EQ(calls.size(), 2);
    EXPECT_TRUE(calls.contains("https://example.org/"));
}

//==============================================================================
/** The rows of an image that hold any ink (alpha above 0). */
std::vector<int> inkRows(const juce::Image& image)
{
    std::vector<int> rows;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (image.getPixelAt(x, y).getAlpha() > 0)
            {
                rows.push_back(y);
                break;
            }
    return rows;
}

/** True when `later` is `start` moved up by `shift` pixels (down for a negative shift). Rows that come
    from below `start` are not compared (the block goes on there); rows from above it must be empty. */
::testing::AssertionResult movedUp(const juce::Image& start, const juce::Image& later, int shift)
{
    for (int y = 0; y < later.getHeight(); ++y)
    {
        const int from = y + shift;
        if (from >= start.getHeight())
            break;
        for (int x = 0; x < later.getWidth(); ++x)
        {
            const auto expected = from >= 0 ? start.getPixelAt(x, from) : juce::Colour();
            if (later.getPixelAt(x, y) != expected)
                return ::testing::AssertionFailure() << "pixel " << x << "," << y << " differs";
        }
    }
    return ::testing::AssertionSuccess();
}

const juce::StringArray tenLines{"Ann", "Bob", "Cy", "Di", "Ed", "Flo", "Gus", "Hal", "Ivy", "Jo"};

TEST(AnimationScrollingString, ScrollsUpOnePixelPerTickAndReturnsFromTheBottom)
{
    ScrollingString credits(&tenLines);
    credits.stopTimer();
    credits.setBounds(0, 0, 80, 60);
    credits.setFontScale(1.0f);

    const auto start = WidgetsTest::paintToImage(credits);
    const auto rows = inkRows(start);
    ASSERT_FALSE(rows.empty());
    EXPECT_LT(rows.front(), 16) << "the first line starts at the top";

    // The block is 10 x 16 = 160 px high: it moves up one pixel per tick and has left after 160 ticks.
    int ticks = 0;
    auto advance = [&](int n)
    {
        for (int i = 0; i < n; ++i, ++ticks)
            credits.timerCallback();
        return WidgetsTest::paintToImage(credits);
    };
    EXPECT_TRUE(movedUp(start, advance(1), 1));
    EXPECT_TRUE(movedUp(start, advance(9), 10));
    EXPECT_TRUE(inkRows(advance(150)).empty()) << "gone after 160 ticks";

    // The next tick puts the block's top at the bottom edge; from there it scrolls in.
    EXPECT_TRUE(inkRows(advance(1)).empty());
    EXPECT_TRUE(movedUp(start, advance(25), -(60 - 25)));
    EXPECT_EQ(ticks, 186);
}

TEST(AnimationScrollingString, DrawsLinesInTheLightGrey)
{
    const juce::StringArray block{"MMMMMMMMMMMM", "MMMMMMMMMMMM"};
    ScrollingString credits(&block);
    credits.stopTimer();
    credits.setBounds(0, 0, 200, 40);
    credits.setFont(juce::Font(40.0f, juce::Font::bold)); // the scale sets the height
    credits.setFontScale(2.0f);
    const auto image = WidgetsTest::paintToImage(credits);
    int solid = 0;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 200; ++x)
            if (image.getPixelAt(x, y).getAlpha() == 255)
            {
                ++solid;
                EXPECT_TRUE(WidgetsTest::coloursMatch(image.getPixelAt(x, y), 0xffe7e7e7));
            }
    EXPECT_GT(solid, 20);
    // Line 2 starts 32 px down at scale 2: ink in both halves of the 40 px box.
    const auto rows = inkRows(image);
    EXPECT_LT(rows.front(), 16);
    EXPECT_GE(rows.back(), 32);
}

TEST(AnimationScrollingString, NothingDrawnWithoutLinesOrBeforeItsScaleIsSet)
{
    const juce::StringArray none;
    ScrollingString empty(&none), missing(nullptr), unscaled(&tenLines);
    for (auto* c : {&empty, &missing, &unscaled})
    {
        c->stopTimer();
        c->setBounds(0, 0, 80, 60);
    }
    empty.setFontScale(1.0f);
    missing.setFontScale(1.0f);
    // Without a scale the block has no height: ticks wrap harmlessly and nothing is drawn.
    for (int t = 0; t < 200; ++t)
    {
        for (auto* c : {&empty, &missing, &unscaled})
        {
            c->timerCallback();
            ASSERT_TRUE(inkRows(WidgetsTest::paintToImage(*c)).empty()) << "tick " << t;
        }
    }
    // Once scaled it draws.
    unscaled.setFontScale(1.0f);
    bool drawn = false;
    for (int t = 0; t < 200 && !drawn; ++t)
    {
        unscaled.timerCallback();
        drawn = !inkRows(WidgetsTest::paintToImage(unscaled)).empty();
    }
    EXPECT_TRUE(drawn);
}

//==============================================================================
/** Runs a scrambled string tick by tick, recording the shown text and opacity after each tick. */
struct ScrambleRun
{
    explicit ScrambleRun(const juce::StringArray* list) : scrambled(list) { scrambled.stopTimer(); }

    void run(int numTicks)
    {
        for (int t = 0; t < numTicks; ++t)
        {
            scrambled.timerCallback();
            texts.add(scrambled.getShownText());
            alphas.push_back(scrambled.getTextAlpha());
        }
    }

    ScrambledString scrambled;
    juce::StringArray texts; // texts[t]: after tick t
    std::vector<float> alphas;
};

bool isCapital(juce::juce_wchar c)
{
    return c >= 'A' && c <= 'Z';
}

TEST(AnimationScrambledString, TurnsTheLastStringIntoTheFirstThroughScrambledLetters)
{
    const juce::StringArray list{"ONE", "TWO"};
    ScrambleRun r(&list);
    r.run(2 * 144 + 6);

    // Ticks 0 and 1 replace bytes 2 and 1 of TWO; ticks 3, 4, 5 reveal bytes 0, 1, 2 of ONE.
    EXPECT_EQ(r.texts[0].substring(0, 2), "TW");
    EXPECT_TRUE(isCapital(r.texts[0][2]));
    EXPECT_EQ(r.texts[1][0], 'T');
    EXPECT_TRUE(isCapital(r.texts[1][1]));
    EXPECT_EQ(r.texts[1][2], r.texts[0][2]);
    EXPECT_EQ(r.texts[2], r.texts[1]);
    EXPECT_EQ(r.texts[3].substring(0, 1), "O");
    EXPECT_EQ(r.texts[3].substring(1), r.texts[1].substring(1));
    EXPECT_EQ(r.texts[4].substring(0, 2), "ON");
    EXPECT_EQ(r.texts[5], "ONE");
    EXPECT_EQ(r.texts[143], "ONE");

    // The fade: full at tick 0, 1 - 0.556 x 0.5^1.618034 at tick 1, full again from tick 2.
    EXPECT_FLOAT_EQ(r.alphas[0], 1.0f);
    EXPECT_NEAR(r.alphas[1], 0.81891f, 1e-4);
    EXPECT_FLOAT_EQ(r.alphas[2], 1.0f);

    // The second period turns ONE into TWO, with the same letters at the same ticks.
    EXPECT_EQ(r.texts[144], "ON" + r.texts[0].substring(2));
    EXPECT_EQ(r.texts[145], "O" + r.texts[1].substring(1));
    EXPECT_EQ(r.texts[149], "TWO");
    EXPECT_EQ(r.texts[288], r.texts[0]) << "the third period repeats the first";
}

TEST(AnimationScrambledString, EdgeCases)
{
    struct Case
    {
        const char* name;
        juce::StringArray list;
        std::vector<std::pair<int, juce::String>> expected; // (tick, shown text after it)
    };
    const juce::String eighty = juce::String::repeatedString("abcdefghij", 8);
    const juce::String twoHundred = juce::String::repeatedString("0123456789", 20);
    const Case cases[] = {
        // AB -> WXYZ: three scramble ticks over two bytes wrap from the first byte to the last.
        {"longer next string", {"WXYZ", "AB"}, {{3, "??"}, {4, "W?"}, {5, "WX"}, {7, "WXYZ"}}},
        // A one-byte next string is sized at once and revealed at tick 1, never read past its end.
        {"one-byte next string", {"X", "HELLO"}, {{0, "H"}, {1, "X"}, {143, "X"}, {144 + 9, "HELLO"}}},
        {"one-byte strings", {"X", "Y"}, {{1, "X"}, {145, "Y"}, {289, "X"}}},
        // An empty string shows nothing for its period; the cycle goes on.
        {"empty string", {"", "AB"}, {{0, ""}, {143, ""}, {144 + 3, "AB"}, {288, ""}}},
        // More than 72 bytes: not fully revealed when the period ends.
        {"80 bytes", {eighty, "Q"}, {{143, eighty.substring(0, 64)}, {144 + 1, "Q"}}},
        // Longer than a period: cut there, so the cycle reaches its step and moves on to the next string.
        {"200 bytes", {twoHundred, "Q"}, {{144 + 1, "Q"}, {288 + 143, "?"}, {432 + 1, "Q"}}},
        {"empty list", {}, {{0, ""}, {300, ""}}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        ScrambleRun r(&c.list);
        r.run(c.expected.back().first + 1);
        for (const auto& [tick, text] : c.expected)
        {
            const auto shown = r.texts[tick];
            ASSERT_EQ(shown.length(), text.length()) << "tick " << tick << ": " << shown;
            for (int i = 0; i < text.length(); ++i)
                if (text[i] == '?')
                    EXPECT_TRUE(isCapital(shown[i])) << "tick " << tick << ": " << shown;
                else
                    EXPECT_EQ(shown[i], text[i]) << "tick " << tick << ": " << shown;
        }
        for (auto a : r.alphas)
            ASSERT_TRUE(a >= 0.444f && a <= 1.0f) << a;
    }

    ScrambleRun missing(nullptr);
    missing.run(300);
    EXPECT_TRUE(missing.texts.joinIntoString("").isEmpty());
}

TEST(AnimationScrambledString, StepsThroughTheListInOrder)
{
    const juce::StringArray list{"RED", "GREEN", "BLUE"};
    ScrambleRun r(&list);
    r.run(4 * 144);
    EXPECT_EQ(r.texts[143], "RED");
    EXPECT_EQ(r.texts[2 * 144 - 1], "GREEN");
    EXPECT_EQ(r.texts[3 * 144 - 1], "BLUE");
    EXPECT_EQ(r.texts[4 * 144 - 1], "RED");
}

TEST(AnimationScrambledString, DrawsInItsColourAtTheCurrentOpacity)
{
    const juce::StringArray list{"MMMMMMMMMM", "MMM"};
    ScrambledString s(&list);
    s.stopTimer();
    s.setBounds(0, 0, 200, 40);
    s.setFont(juce::Font(30.0f, juce::Font::bold));
    s.timerCallback(); // tick 0: full opacity

    // The colour's own alpha is replaced: a transparent colour still draws, black until one is set.
    auto solidColour = [&]
    {
        const auto image = WidgetsTest::paintToImage(s);
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 200; ++x)
                if (image.getPixelAt(x, y).getAlpha() == 255)
                    return image.getPixelAt(x, y);
        return juce::Colour();
    };
    EXPECT_TRUE(WidgetsTest::coloursMatch(solidColour(), 0xff000000));
    s.setTextColour(juce::Colour(0x0000ff00));
    EXPECT_TRUE(WidgetsTest::coloursMatch(solidColour(), 0xff00ff00));

    // Half-way through the scramble the text is drawn at the reduced opacity.
    for (int t = 1; t < 5; ++t)
        s.timerCallback();
    const float alpha = s.getTextAlpha();
    ASSERT_LT(alpha, 0.9f);
    const auto image = WidgetsTest::paintToImage(s);
    int maxAlpha = 0;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 200; ++x)
            maxAlpha = juce::jmax(maxAlpha, (int)image.getPixelAt(x, y).getAlpha());
    EXPECT_NEAR(maxAlpha, alpha * 255.0f, 2.0f);
}
} // namespace
