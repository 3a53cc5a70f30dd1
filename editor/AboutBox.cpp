#include "editor/AboutBox.h"

#include "processor/TonvaleGlidraAudioProcessor.h"

#include "GlidraResources.h"

namespace Orvane::Tonvale::About
{
juce::Image logoStripImage()
{
    // The framework's image cache decodes the picture once and shares it while any box shows it.
    return juce::ImageCache::getFromMemory(GlidraResources::about_logo_png,
                                           GlidraResources::about_logo_pngSize);
}

//==============================================================================
DialogWindow::DialogWindow(const juce::String& title, juce::Colour background,
                           bool escapeKeyTriggersCloseButton, bool addToDesktop, float desktopScale)
    : juce::DialogWindow(title, background, escapeKeyTriggersCloseButton, addToDesktop, desktopScale)
{
}

DialogWindow::~DialogWindow() = default;

void DialogWindow::focusLost(FocusChangeType)
{
    // Only this window's own modal state: another plug-in window's modal component is not the box's to end.
    if (isCurrentlyModal(false))
        exitModalState(0);
}

void DialogWindow::closeButtonPressed()
{
    delete this;
}

void DialogWindow::inputAttemptWhenModal()
{
    // Whether the window manager moves the focus before or after it hands on the click differs between
    // systems (and with the machine's load), so the click itself ends the box as well.
    if (isCurrentlyModal(false))
        exitModalState(0);
}

void dismissBoxOf(juce::Component& content)
{
    auto* window = content.getTopLevelComponent();
    if (window != nullptr && window->isCurrentlyModal(false))
        window->exitModalState(0);
}

//==============================================================================
namespace
{
float metric(const Metrics& metrics, Metric m)
{
    return metrics[(size_t)m];
}

int intMetric(const Metrics& metrics, Metric m)
{
    return (int)metrics[(size_t)m];
}

juce::Font fontOf(const Orvane::EmbeddedTypeface& typeface, float height)
{
    return juce::Font(typeface.get()).withHeight(height);
}
} // namespace

Areas layoutAreas(juce::Rectangle<int> bounds, const Metrics& m)
{
    Areas areas;

    const int margin = intMetric(m, Metric::margin);
    const int innerWidth = juce::jmax(bounds.getWidth() - 2 * margin, 0);
    const int innerHeight = juce::jmax(bounds.getHeight() - 2 * margin, 0);
    const int topHeight = innerHeight / 2;
    const int bottomHeight = innerHeight - topHeight;
    // The left column holds the logo; 0.444 of the width leaves the right column for the title.
    const int leftWidth = juce::jmin((int)((float)innerWidth * 0.444f), innerWidth);
    const int x0 = bounds.getX() + margin;
    const int xr = x0 + leftWidth;
    const int rightWidth = innerWidth - leftWidth;
    const int y0 = bounds.getY() + margin;
    const int yb = y0 + topHeight;

    const int side = juce::jmax(topHeight - 2 * intMetric(m, Metric::logoInset), 0);
    areas[0] = {x0 + (leftWidth - side) / 2, y0 + (topHeight - side) / 2, side, side};

    // Right column: title, one line's space, version block, then a spare block one gap below.
    int rem = topHeight;
    int y = y0;
    const int h1 = juce::jmin(rem, intMetric(m, Metric::titleHeight));
    areas[1] = {xr, y, rightWidth, h1};
    const int skip = h1 + juce::jmin(rem - h1, intMetric(m, Metric::lineHeight));
    y += skip;
    rem -= skip;
    const int blockHeight =
        (int)(metric(m, Metric::gap) + metric(m, Metric::lineHeight) + metric(m, Metric::valueBoxHeight));
    const int h2 = juce::jmin(rem, blockHeight);
    areas[2] = {xr, y, rightWidth, h2};
    rem -= h2;
    y += h2;
    const int gap = intMetric(m, Metric::gap);
    const int gapAbove = juce::jmin(rem, gap);
    areas[3] = {xr, y + gapAbove, rightWidth, juce::jmin(rem - gapAbove, blockHeight)};

    // Bottom half, from the bottom up: legal lines, a gap, format credits; the heading and the names on top.
    rem = bottomHeight;
    const int h4 = juce::jmin(rem, (int)(2.0f * metric(m, Metric::smallLineHeight)));
    areas[4] = {x0, yb + rem - h4, innerWidth, h4};
    rem -= h4;
    rem -= juce::jmin(rem, gap);
    const int h5 = juce::jmin(rem, (int)(4.0f * metric(m, Metric::smallLineHeight)));
    areas[5] = {x0, yb + rem - h5, innerWidth, h5};
    rem -= h5;
    const int h6 = juce::jmin(rem, intMetric(m, Metric::lineHeight));
    areas[6] = {x0, yb, innerWidth, h6};
    const int clearance = (int)(2.0f * metric(m, Metric::gap));
    areas[7] = {x0, yb + h6 + clearance, innerWidth, juce::jmax(rem - h6 - 2 * clearance, 0)};

    return areas;
}

void paintContent(juce::Graphics& g, juce::Rectangle<int> bounds, const Areas& areas, const Metrics& m,
                  bool showExtraCredit)
{
    const auto accent = Orvane::fxOrange;
    const auto grey = Orvane::textGrey;
    const float line = metric(m, Metric::lineHeight);
    const float smallLine = metric(m, Metric::smallLineHeight);

    // Frame.
    g.setColour(accent);
    g.drawRect(bounds.toFloat().reduced(metric(m, Metric::frameInset)), metric(m, Metric::frameThickness));

    // Title: one line, never squeezed.
    g.setFont(fontOf(Orvane::openSansBold, metric(m, Metric::titleHeight)));
    g.drawFittedText(juce::String(TonvaleGlidraAudioProcessor::productName).toUpperCase(), areas[1],
                     juce::Justification::centred, 1, 1.0f);

    // Version: a grey heading, then the value in a faint box one gap below it.
    const auto block = areas[2].toFloat();
    g.setFont(fontOf(Orvane::openSansRegular, line));
    g.setColour(grey);
    g.drawText(AppInfo::versionLabel, block.withHeight(line), juce::Justification::centredLeft, true);
    const auto valueBox = block.withY(block.getY() + line + metric(m, Metric::gap))
                              .withHeight(metric(m, Metric::valueBoxHeight));
    g.setColour(grey.withAlpha(0.15f));
    g.fillRoundedRectangle(valueBox, metric(m, Metric::valueBoxCorner));
    g.setFont(fontOf(Orvane::openSansSemiBold, line));
    g.setColour(juce::Colours::white);
    g.drawText(AppInfo::versionText, valueBox, juce::Justification::centred, true);

    // Format credits: VST, AU and AAX (wrapper types 1, 3 and 6).
    juce::StringArray creditLines{AppInfo::formatCreditLines[1], AppInfo::formatCreditLines[3],
                                  AppInfo::formatCreditLines[6]};
    if (showExtraCredit)
        creditLines.add(AppInfo::fftCreditLine);
    g.setFont(fontOf(Orvane::openSansRegular, smallLine));
    g.setColour(grey.brighter(0.2f));
    auto lineArea = areas[5].toFloat().withHeight(smallLine);
    for (const auto& text : creditLines)
    {
        g.drawText(text, lineArea, juce::Justification::centred, true);
        lineArea.translate(0.0f, smallLine);
    }

    // Notice and trademark.
    g.setColour(grey.darker(0.4f));
    lineArea = areas[4].toFloat().withHeight(smallLine);
    for (const auto& text : {AppInfo::noticeLine, AppInfo::trademarkLine})
    {
        g.drawText(text, lineArea, juce::Justification::centred, true);
        lineArea.translate(0.0f, smallLine);
    }

    // Heading of the scrolling names.
    g.setFont(fontOf(Orvane::openSansRegular, line));
    g.setColour(grey);
    g.drawText(Orvane::developedByText, areas[6].toFloat(), juce::Justification::centred, true);
}
} // namespace Orvane::Tonvale::About
