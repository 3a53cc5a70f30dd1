/*
 * Implements the toolkit's base look-and-feel and the counted holder that keeps one shared
 * instance installed as the framework's default. The constructor fills the colour table once, and
 * the draw methods read those colours back through findColour at paint time, so a colour set later
 * on a component or on the instance shows on its next repaint. Two static builders supply every
 * font: the standard one for menus, combo boxes, labels and value bubbles, the title one for text
 * buttons. The holder's count and pointer live in this file and are touched without any lock, so
 * holders must be made and destroyed on the message thread.
 */
#include "widgets/LookAndFeel.h"

#include "widgets/SharedConstants.h"

#include <utility>

namespace Orvane
{
LookAndFeel::LookAndFeel()
{
    // Only the corner resizer reads this flag; derived looks can clear it to draw that resizer in
    // black.
    darkBackground = true;
    // Runs at construction so the colour table is complete before any component paints with this
    // look.
    applyColourScheme();
}

LookAndFeel::~LookAndFeel() = default;

void LookAndFeel::applyColourScheme()
{
    const auto black = juce::Colours::black;
    const auto white = juce::Colours::white;
    const auto transparent = juce::Colour(0x00000000);

    setColour(juce::ComboBox::backgroundColourId, black.brighter(0.2f));
    setColour(juce::ComboBox::textColourId, textGrey.brighter(1.0f));
    setColour(juce::PopupMenu::backgroundColourId, menuBackground);
    setColour(juce::PopupMenu::textColourId, textGrey);
    setColour(juce::PopupMenu::highlightedTextColourId, white);
    setColour(juce::PopupMenu::highlightedBackgroundColourId, faintGrey);
    setColour(juce::TextButton::textColourOffId, textGrey);
    setColour(juce::DrawableButton::backgroundOnColourId, transparent);
    setColour(juce::Label::textColourId, textGrey);
    setColour(juce::Label::backgroundWhenEditingColourId, faintGrey);
    setColour(juce::TextEditor::highlightedTextColourId, white);
    setColour(juce::TextEditor::focusedOutlineColourId, transparent);
    setColour(juce::TextEditor::highlightColourId, textGrey.withAlpha(0.5f));
    setColour(juce::Slider::textBoxBackgroundColourId, transparent);
    setColour(juce::Slider::textBoxHighlightColourId, textGrey.withAlpha(0.5f));
    setColour(juce::Slider::textBoxOutlineColourId, transparent);
    setColour(juce::Slider::textBoxTextColourId, textGrey);
    setColour(juce::Slider::thumbColourId, textGrey);
    setColour(juce::Slider::backgroundColourId, textGrey.withAlpha(0.15f));
    setColour(juce::Slider::trackColourId, textGrey.withAlpha(0.5f));
    setColour(juce::BubbleComponent::backgroundColourId, panelBackground);
    setColour(juce::BubbleComponent::outlineColourId, popupBlack);
    setColour(juce::TooltipWindow::textColourId, textGrey.brighter(0.5f));
    setColour(juce::CaretComponent::caretColourId, white);
    setColour(juce::ListBox::backgroundColourId, black.brighter(0.15f).withAlpha(0.666f));
    setColour(juce::ListBox::outlineColourId, black);
}

// Returning no shadower leaves every window that asks this look for a drop shadow without one.
std::unique_ptr<juce::DropShadower> LookAndFeel::createDropShadowerForComponent(juce::Component&)
{
    return nullptr;
}

void LookAndFeel::drawButtonBackground(juce::Graphics&, juce::Button&, const juce::Colour&, bool, bool)
{
    // Text buttons show their state through the text colour alone.
}

juce::Font LookAndFeel::getTextButtonFont(juce::TextButton&, int)
{
    return getTitleFont();
}

void LookAndFeel::drawButtonText(juce::Graphics& g, juce::TextButton& button, bool, bool)
{
    // The font comes from getTextButtonFont, so a derived look that overrides it changes the
    // drawing here too.
    const auto font = getTextButtonFont(button, button.getHeight());
    g.setFont(font);

    // Hover wins over the toggle colour: a hovered button is white even when on or disabled;
    // otherwise a disabled button gets half the alpha of its on or off colour.
    if (button.isMouseOver(false))
        g.setColour(juce::Colours::white);
    else
        g.setColour(button
                        .findColour(button.getToggleState() ? juce::TextButton::textColourOnId
                                                            : juce::TextButton::textColourOffId)
                        .withMultipliedAlpha(button.isEnabled() ? 1.0f : 0.5f));

    // Worked example for a 100 x 30 button with the 17-high title font: yIndent = min(4, 9) = 4,
    // cornerSize = 15, fontHeight = round(10.2) = 10, each unconnected side gets min(10, 2 + 15 /
    // 2) = 9, leaving text 82 wide and 22 high.
    const int yIndent = juce::jmin(4, button.proportionOfHeight(0.3f));
    const int cornerSize = juce::jmin(button.getHeight(), button.getWidth()) / 2;
    const int fontHeight = juce::roundToInt(font.getHeight() * 0.6f);
    // A side joined to a neighbouring button uses a quarter of cornerSize instead of half, so text
    // may run closer to that edge.
    const int leftIndent = juce::jmin(fontHeight, 2 + cornerSize / (button.isConnectedOnLeft() ? 4 : 2));
    const int rightIndent = juce::jmin(fontHeight, 2 + cornerSize / (button.isConnectedOnRight() ? 4 : 2));
    const int textWidth = button.getWidth() - leftIndent - rightIndent;

    // A button narrower than its two indents draws no text rather than a negative-width box.
    if (textWidth > 0)
        g.drawFittedText(button.getButtonText(), leftIndent, yIndent, textWidth,
                         button.getHeight() - yIndent * 2, juce::Justification::centred, 2, 0.0f);
}

void LookAndFeel::drawPopupMenuBackground(juce::Graphics& g, int width, int height)
{
    g.setColour(findColour(juce::PopupMenu::backgroundColourId));
    g.fillRect(0, 0, width, height);
    g.setColour(juce::Colours::black.withAlpha(0.2f));
    g.drawRect(0, 0, width, height, 1);
}

void LookAndFeel::drawPopupMenuItem(juce::Graphics& g, const juce::Rectangle<int>& area, bool isSeparator,
                                    bool isActive, bool isHighlighted, bool isTicked, bool hasSubMenu,
                                    const juce::String& text, const juce::String& shortcutKeyText,
                                    const juce::Drawable* icon, const juce::Colour* textColour)
{
    if (isSeparator)
    {
        auto r = area.reduced(5, 0);
        // Drops the separator line onto the middle pixel row: an 11-high row removes round(5.5 -
        // 0.5) = 5 rows above it, leaving the line on row 5 of 0..10.
        r.removeFromTop(juce::roundToInt(((float)r.getHeight() * 0.5f) - 0.5f));
        g.setColour(findColour(juce::PopupMenu::textColourId).withAlpha(0.3f));
        g.fillRect(r.removeFromTop(1));
        return;
    }

    const auto colour = textColour != nullptr ? *textColour : findColour(juce::PopupMenu::textColourId);
    auto r = area.reduced(1);

    // An inactive item never shows the highlight fill, even when the menu marks it highlighted; it
    // is drawn at half alpha instead.
    if (isHighlighted && isActive)
    {
        g.setColour(findColour(juce::PopupMenu::highlightedBackgroundColourId));
        g.fillRect(r);
        g.setColour(findColour(juce::PopupMenu::highlightedTextColourId));
    }
    else
    {
        g.setColour(colour.withMultipliedAlpha(isActive ? 1.0f : 0.5f));
    }

    // The side inset is 5 at most and a twentieth of the width on narrow menus, so a 60-wide item
    // loses 3 on each side.
    r.reduce(juce::jmin(5, area.getWidth() / 20), 0);

    // The font keeps its size however low the row is.
    const auto font = getPopupMenuFont();
    g.setFont(font);

    // The icon column is always reserved, as wide as the font is high, so item texts line up
    // whether or not an item has an icon or tick.
    const auto iconArea = r.removeFromLeft(juce::roundToInt(font.getHeight()));

    if (icon != nullptr)
    {
        icon->drawWithin(g, iconArea.toFloat(),
                         juce::RectanglePlacement::centred | juce::RectanglePlacement::onlyReduceInSize,
                         1.0f);
        // An icon adds half a font height of space before the text; the tick mark does not.
        r.removeFromLeft(juce::roundToInt(font.getHeight() * 0.5f));
    }
    else if (isTicked)
    {
        // A small filled triangle marks the ticked item.
        juce::Path mark;
        const float rowHeight = (float)r.getHeight();
        mark.addPolygon({(float)iconArea.getWidth() * 0.75f, rowHeight * 0.55f}, 3, rowHeight * 0.2f, -0.5f);
        g.fillPath(mark);
    }

    if (hasSubMenu)
    {
        // The arrow's size follows the menu font's ascent; its width is taken off the right of the
        // text area so long text stops short of it.
        const auto arrowH = 0.6f * getPopupMenuFont().getAscent();
        const auto x = (float)r.removeFromRight((int)arrowH).getX();
        const auto halfH = (float)r.getCentreY();

        juce::Path path;
        path.startNewSubPath(x, halfH - arrowH * 0.5f);
        path.lineTo(x + arrowH * 0.6f, halfH);
        path.lineTo(x, halfH + arrowH * 0.5f);
        g.strokePath(path, juce::PathStrokeType(2.0f));
    }

    // Keeps a 3-pixel gap at the right edge; the shortcut text is drawn into the same area as the
    // item text, aligned right.
    r.removeFromRight(3);
    g.drawFittedText(text, r, juce::Justification::centredLeft, 1);

    if (shortcutKeyText.isNotEmpty())
    {
        auto small = font;
        small.setHeight(small.getHeight() * 0.75f);
        small.setHorizontalScale(0.95f);
        g.setFont(small);
        g.drawText(shortcutKeyText, r, juce::Justification::centredRight, true);
    }
}

juce::Font LookAndFeel::getPopupMenuFont()
{
    return getStandardFont();
}

void LookAndFeel::drawComboBox(juce::Graphics& g, int width, int height, bool, int, int, int, int,
                               juce::ComboBox& box)
{
    g.setColour(box.findColour(juce::ComboBox::backgroundColourId));
    g.fillRect(0, 0, width, height);
}

juce::Font LookAndFeel::getComboBoxFont(juce::ComboBox&)
{
    return getStandardFont();
}

juce::Font LookAndFeel::getLabelFont(juce::Label&)
{
    return getStandardFont();
}

juce::Font LookAndFeel::getSliderPopupFont(juce::Slider&)
{
    return getStandardFont();
}

int LookAndFeel::getSliderPopupPlacement(juce::Slider&)
{
    // Giving both flags lets the bubble go above or below the slider, wherever it fits.
    return juce::BubbleComponent::above | juce::BubbleComponent::below;
}

void LookAndFeel::drawCornerResizer(juce::Graphics& g, int w, int h, bool isMouseOver, bool isMouseDragging)
{
    // A staircase of six rounded squares in the lower-right half of a 3 x 3 grid.
    const float width = (float)w, height = (float)h;
    const float gap = goldenRatio;
    // Three cells and two gaps fill the height exactly, so each square side is a third of what the
    // gaps leave.
    const float cell = (height - 2.0f * gap) / 3.0f;
    constexpr float corner = 1.0f;

    juce::Path squares;

    // Clamping to the width keeps the right column inside a resizer narrower than one cell.
    const float columnWidth = juce::jmin(width, cell);
    {
        float y = 0.0f, remaining = height;
        // Even steps add the three squares of the right column, odd steps move down by the gap;
        // jmin on remaining stops the column at the bottom edge.
        for (int step = 0; step < 5; ++step)
        {
            if (step % 2 == 0)
            {
                const float side = juce::jmin(remaining, cell);
                squares.addRoundedRectangle(width - columnWidth, y, columnWidth, side, corner, corner);
                y += side;
                remaining -= side;
            }
            else
            {
                const float move = juce::jmin(remaining, gap);
                y += move;
                remaining -= move;
            }
        }
    }

    const float rowHeight = juce::jmin(height, cell);
    {
        float x = 0.0f, remaining = width - columnWidth;
        for (int step = 0; step < 5; ++step)
        {
            // Steps 0 and 2 add the two bottom-row squares to the left of the column, the others
            // step over a gap; the corner square is already in the column.
            if (step == 0 || step == 2)
            {
                const float side = juce::jmin(remaining, cell);
                squares.addRoundedRectangle(x, height - rowHeight, side, rowHeight, corner, corner);
                x += side;
                remaining -= side;
            }
            else
            {
                const float move = juce::jmin(remaining, gap);
                x += move;
                remaining -= move;
            }
        }
    }

    // a and b are the right and bottom edges of the middle square: one gap left of the column and
    // one gap above the bottom row.
    const float a = (width - columnWidth) - juce::jmin(width - columnWidth, gap);
    const float b = (height - rowHeight) - juce::jmin(height - rowHeight, gap);
    const float diagonalW = juce::jmin(a, cell), diagonalH = juce::jmin(b, cell);
    squares.addRoundedRectangle(a - diagonalW, b - diagonalH, diagonalW, diagonalH, corner, corner);

    // Scaling about the origin shrinks the staircase toward the top-left, leaving a margin along
    // the right and bottom edges.
    squares.applyTransform(juce::AffineTransform::scale(0.8f));

    // Dragging shows the accent colour, hovering the full base colour, and at rest the base is
    // drawn at 30% alpha.
    const auto base = darkBackground ? textGrey : juce::Colours::black;
    if (isMouseDragging)
        g.setColour(fxOrange);
    else if (isMouseOver)
        g.setColour(base);
    else
        g.setColour(base.withAlpha(0.3f));
    g.fillPath(squares);
}

void LookAndFeel::drawCallOutBoxBackground(juce::CallOutBox& box, juce::Graphics& g, const juce::Path& path,
                                           juce::Image& cachedImage)
{
    // The shadow is rendered once into the image the call-out box keeps and passes back on later
    // paints, so repaints only blit it.
    if (cachedImage.isNull())
    {
        cachedImage = {juce::Image::ARGB, box.getWidth(), box.getHeight(), true};
        juce::Graphics shadowGraphics(cachedImage);
        juce::DropShadow(popupBlack, 8, {0, 2}).drawForPath(shadowGraphics, path);
    }

    // Order matters: shadow first, then the fill covers the shadow inside the path, then the
    // outline goes on top.
    g.drawImageAt(cachedImage, 0, 0);

    g.setColour(box.findColour(juce::PopupMenu::backgroundColourId));
    g.fillPath(path);

    g.setColour(popupBlack);
    g.strokePath(path, juce::PathStrokeType(1.0f));
}

juce::Font LookAndFeel::getStandardFont()
{
    // A new font is built on every call from the embedded typeface, so callers may change the copy
    // they get without affecting others.
    juce::Font font(openSansSemiBold.get());
    font.setHeight(14.0f);
    font.setExtraKerningFactor(0.05f);
    return font;
}

juce::Font LookAndFeel::getTitleFont()
{
    juce::Font font(openSansBold.get());
    font.setHeight(17.0f);
    return font;
}

namespace
{
/** Holders alive and the instance they share (message thread only). */
int sharedDefaultHolders = 0;
LookAndFeel* sharedDefault = nullptr;
} // namespace

SharedDefaultLookAndFeel::SharedDefaultLookAndFeel()
{
    // Only the first holder creates the instance; later holders reuse it.
    if (sharedDefaultHolders++ == 0)
        sharedDefault = new LookAndFeel();
    // Every new holder installs the instance again, so it is back in place even if the default was
    // changed after the first holder was made.
    juce::LookAndFeel::setDefaultLookAndFeel(sharedDefault);
}

SharedDefaultLookAndFeel::~SharedDefaultLookAndFeel()
{
    // Holders that are not the last leave the default and the instance untouched.
    if (--sharedDefaultHolders > 0)
        return;
    // The default's weak reference would lapse with the instance anyway; said here, it reads plainly.
    juce::LookAndFeel::setDefaultLookAndFeel(nullptr);
    // Resetting the pointer to null lets a holder made later create a fresh instance.
    delete std::exchange(sharedDefault, nullptr);
}

// All holders alive at the same time get the same instance, the one the first of them created.
LookAndFeel& SharedDefaultLookAndFeel::get() const noexcept
{
    return *sharedDefault;
}
} // namespace Orvane
