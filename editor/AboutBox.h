#pragma once

/** The About box: a modal window without a title bar over the editor, with an accent frame, the animated
    logo (a click on it opens the maker's home page), the product name, the version, the plug-in formats'
    credit lines, the scrolling names of the developers, the notice and the trademark line.

    It is laid out in a 460 x 350 design space and sized and drawn at the editor's window scale. It exists
    only while shown: a click on it outside the logo, Escape, the loss of keyboard focus, the close action
    and the editor's resize all dismiss it, and it is then deleted. The editor adopts the window, so that
    its resize ends it and its destructor deletes it at once. Message thread only.
*/

#include "editor/ApplicationInfo.h"
#include "widgets/Animations.h"
#include "widgets/SharedConstants.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <memory>

namespace Orvane::Tonvale::About
{
/** The logo animation: 37 frames of 240 x 240 stacked in one embedded image (shared, decoded once). */
juce::Image logoStripImage();
inline constexpr int logoFrameHeight = 240;

/** Indexes of the box's metrics, with their values at scale 1; 0 and 2 are kept for the family and unused. */
enum class Metric : size_t
{
    pi,              // 3.1415927
    frameThickness,  // 4
    spare,           // 2
    frameInset,      // 10
    margin,          // 24
    logoInset,       // 10
    titleHeight,     // 24
    lineHeight,      // 16
    smallLineHeight, // 12
    gap,             // 5
    valueBoxHeight,  // 20
    valueBoxCorner   // 1.5
};

using Metrics = std::array<float, 12>;
using Areas = std::array<juce::Rectangle<int>, 8>;

/** The window that holds the box: no title bar, always on top, not resizable. */
class DialogWindow : public juce::DialogWindow
{
public:
    DialogWindow(const juce::String& title, juce::Colour background, bool escapeKeyTriggersCloseButton,
                 bool addToDesktop, float desktopScale);
    ~DialogWindow() override;

    /** Losing keyboard focus (to another window, or the browser that the logo opened) ends the box. */
    void focusLost(FocusChangeType) override;
    /** The close action deletes the window at once. */
    void closeButtonPressed() override;
    /** A click on a window that the box blocks (the editor behind it) ends the box, as the focus moving
        there does; the click then goes on to what it was aimed at. */
    void inputAttemptWhenModal() override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(DialogWindow)
};

/** Ends the modal state (result 0) of the window that holds `content`, which then deletes it. */
void dismissBoxOf(juce::Component& content);

/** The eight layout areas for the local bounds and the scaled metrics (integer conversions truncate). */
Areas layoutAreas(juce::Rectangle<int> bounds, const Metrics& metrics);

/** Draws the frame and the texts; `areas` and `metrics` come from `Content::resized`. */
void paintContent(juce::Graphics& g, juce::Rectangle<int> bounds, const Areas& areas, const Metrics& metrics,
                  bool showExtraCredit);

//==============================================================================
/** The box's content, over an editor type that answers `getUiScale()` (window width / 650) and adopts the
    windows it should end (`adoptModalWindow`); an editor type without them (a panel test's stand-in) gives
    scale 1 and adopts nothing.

    Areas: 0 logo, 1 title, 2 version block, 3 spare, 4 notice and trademark, 5 format credits, 6 "Developed
    by :" heading, 7 scrolling names.
*/
template <typename EditorType> class Content : public juce::Component
{
public:
    /** A null editor stands for scale 1. */
    Content(EditorType* ownerEditor, bool shouldShowExtraCredit)
        : editor(ownerEditor), showExtraCredit(shouldShowExtraCredit)
    {
        metrics = baseMetrics;

        logoStrip = std::make_unique<Orvane::Animation::Strip>(logoStripImage(), logoFrameHeight);
        logoStrip->setURL(AppInfo::homePageUrl);
        addAndMakeVisible(*logoStrip);

        credits = std::make_unique<Orvane::Animation::ScrollingString>(&Orvane::creditNames);
        credits->setFont(juce::Font(Orvane::openSansRegular.get()));
        // Clicks on the names reach the box, which closes on any click outside the logo.
        credits->setInterceptsMouseClicks(false, false);
        addAndMakeVisible(*credits);

        const float s = scale();
        setSize((int)(460.0f * s), (int)(350.0f * s));
    }

    ~Content() override
    {
        credits.reset();
        logoStrip.reset();
    }

    /** Any button: ends the box. The logo takes its own clicks. */
    void mouseDown(const juce::MouseEvent&) override { dismissBoxOf(*this); }

    void paint(juce::Graphics& g) override
    {
        paintContent(g, getLocalBounds(), areas, metrics, showExtraCredit);
    }

    void resized() override
    {
        const float s = scale();
        for (size_t i = 0; i < metrics.size(); ++i)
            metrics[i] = baseMetrics[i] * s;

        areas = layoutAreas(getLocalBounds(), metrics);
        logoStrip->setBounds(areas[0]);
        credits->setBounds(areas[7]);
        credits->setFontScale(s);
    }

    /** The layout area `index` (0 to 7) as last laid out. */
    juce::Rectangle<int> getArea(int index) const { return areas[(size_t)juce::jlimit(0, 7, index)]; }

private:
    float scale() const
    {
        if constexpr (requires(const EditorType& e) { e.getUiScale(); })
            return editor != nullptr ? editor->getUiScale() : 1.0f;
        else
            return 1.0f;
    }

    // The editor may go first (a host closing the window); the box then draws at scale 1.
    juce::Component::SafePointer<EditorType> editor;
    Areas areas;
    std::unique_ptr<Orvane::Animation::Strip> logoStrip;
    std::unique_ptr<Orvane::Animation::ScrollingString> credits;
    static constexpr Metrics baseMetrics{3.1415927f, 4.0f,  2.0f,  10.0f, 24.0f, 10.0f,
                                         24.0f,      16.0f, 12.0f, 5.0f,  20.0f, 1.5f};
    Metrics metrics;
    bool showExtraCredit = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(Content)
};

//==============================================================================
/** Creates the box for `editor` and shows it modally, centred on the editor (on the screen without one);
    it takes the keyboard focus and is deleted when dismissed. */
template <typename EditorType> void launchAboutBox(EditorType* editor, bool showExtraCredit)
{
    auto content = std::make_unique<Content<EditorType>>(editor, showExtraCredit);
    const float desktopScale =
        editor != nullptr ? juce::Component::getApproximateScaleFactorForComponent(editor) : 1.0f;

    auto* window = new DialogWindow({}, juce::Colours::black, true, true, desktopScale);
    window->setUsingNativeTitleBar(false);
    window->setAlwaysOnTop(true);
    // Without a title bar before the content arrives, so that the window fits the content exactly.
    window->setTitleBarHeight(0);
    window->setContentOwned(content.release(), true);
    window->centreAroundComponent(editor, window->getWidth(), window->getHeight());
    window->setResizable(false, false);
    if constexpr (requires(EditorType & e) { e.adoptModalWindow(*window); })
    {
        if (editor != nullptr)
            editor->adoptModalWindow(*window);
    }
    window->enterModalState(true, nullptr, true);
}
} // namespace Orvane::Tonvale::About
