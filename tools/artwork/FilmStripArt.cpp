/*
 * Draws the editor's film-strip artwork in code. Each StripSpec gives a file name, a frame size
 * and a frame count, and renderStrip chooses a drawing routine by that name. Every routine goes
 * through makeStrip, which stacks the frames top to bottom in one ARGB image and gives each frame
 * its own origin and clip, so a frame draws in local coordinates. Animated strips turn the frame
 * index into a proportion from 0 to 1 that sets a knob's angle, a treadle's tilt or the logo's
 * progress; the foot switch and the step keys read the index as a state. allStrips holds the fixed
 * list that the artwork tool walks.
 */
#include "tools/artwork/FilmStripArt.h"

#include <cmath>
#include <functional>

namespace GlidraArtwork
{
namespace
{
using juce::Colour;
using juce::ColourGradient;
using juce::Graphics;
using juce::Path;
using juce::PathStrokeType;
using juce::Point;
using juce::Rectangle;

// Kept as float so that all angle arithmetic below stays in float.
constexpr float pi = juce::MathConstants<float>::pi;

// Knob pointers sweep 270 degrees, from 7:30 to 4:30 on a clock face, as on most pedals.
constexpr float knobStartAngle = -0.75f * pi;
// With polar's angle convention (0 points up, positive turns clockwise), a proportion of 0.5 gives
// angle 0, a pointer straight up.
constexpr float knobEndAngle = 0.75f * pi;

const Colour accent(0xffed562b); // the toolkit's orange, for the level knobs' pointers
const Colour pointerWhite(0xffeeeeee);

float frameProportion(int frame, int numFrames)
{
    // Maps frames linearly so that the first frame is exactly 0 and the last exactly 1. Example:
    // 50 frames, frame 10 gives 10/49 ≈ 0.204. A single-frame strip gets 0 instead of dividing by
    // zero.
    return numFrames > 1 ? (float)frame / (float)(numFrames - 1) : 0.0f;
}

Point<float> polar(Point<float> centre, float radius, float angle)
{
    // JUCE measures this angle clockwise from 12 o'clock, so x grows with sin(angle) and y falls
    // with cos(angle).
    return centre.getPointOnCircumference(radius, angle);
}

/** Draws each frame of a strip with its own clip and origin, frame 0 at the top. */
juce::Image makeStrip(const StripSpec& spec, const std::function<void(Graphics&, int)>& drawFrame)
{
    // One column of frames. Example: the level knob's 88 by 88 frames times 101 give an 88 by 8888
    // image. The last argument clears it to transparent, so unpainted pixels stay clear.
    juce::Image image(juce::Image::ARGB, spec.frameWidth, spec.frameHeight * spec.numFrames, true);
    Graphics g(image);
    g.setImageResamplingQuality(Graphics::highResamplingQuality);

    for (int frame = 0; frame < spec.numFrames; ++frame)
    {
        // setOrigin moves relative to the current origin. Restoring the state after each frame
        // keeps frame k at k * frameHeight instead of at the sum of all earlier offsets.
        juce::Graphics::ScopedSaveState state(g);
        g.setOrigin(0, frame * spec.frameHeight);
        // Shadows and glows often reach past a frame's edge; the clip keeps them out of the
        // neighbouring frames.
        g.reduceClipRegion(0, 0, spec.frameWidth, spec.frameHeight);
        drawFrame(g, frame);
    }
    return image;
}

void fillCircle(Graphics& g, Point<float> c, float r)
{
    // JUCE fills an ellipse from its bounding box, so the box is the centre minus r on each axis,
    // with sides 2r.
    g.fillEllipse(c.x - r, c.y - r, 2.0f * r, 2.0f * r);
}

/** A soft shadow: concentric discs of falling alpha, offset downwards. */
void softShadow(Graphics& g, Point<float> c, float r, float spread, float alpha)
{
    constexpr int rings = 6;
    // Discs go from the widest to the narrowest, so the centre gathers all six layers. Example:
    // alpha 0.7 gives the outer disc (t = 1) 0.056 and the inner one (t = 1/6) about 0.348. The
    // object drawn on top covers the core.
    for (int i = rings; i > 0; --i)
    {
        const float t = (float)i / (float)rings;
        g.setColour(juce::Colours::black.withAlpha(alpha * (1.0f - t) * 0.5f + alpha * 0.08f));
        fillCircle(g, c, r + spread * t);
    }
}

// ---------------------------------------------------------------------------------------------------------
// Knobs

/** A black pedal knob seen from above: scale dots, knurled skirt, domed cap and a pointer at the angle. */
void drawKnob(Graphics& g, Point<float> c, float radius, float angle, Colour pointer, bool scaleDots)
{
    if (scaleDots)
    {
        // Eleven dots divide the 270 degree sweep into ten steps of 27 degrees. The major dots, i
        // = 0, 5 and 10, mark the start, the middle and the end.
        constexpr int dots = 11;
        for (int i = 0; i < dots; ++i)
        {
            const float a = knobStartAngle + (knobEndAngle - knobStartAngle) * (float)i / (float)(dots - 1);
            const bool major = i == 0 || i == dots / 2 || i == dots - 1;
            g.setColour(Colour(0xff8a8988).withAlpha(major ? 0.95f : 0.6f));
            // The dots sit outside the skirt. Example: an 88 pixel knob has radius 31.68; a major
            // dot's centre lies 37.4 pixels out with radius about 2.3, so it ends near 39.7,
            // inside the half-frame of 44.
            fillCircle(g, polar(c, radius * 1.18f, a),
                       major ? radius * 0.055f + 0.6f : radius * 0.04f + 0.4f);
        }
    }

    // The shadow is shifted down by 8% of the radius, so the knob seems lit from above.
    softShadow(g, c.translated(0.0f, radius * 0.08f), radius, radius * 0.12f, 0.7f);

    // Skirt with knurling.
    g.setGradientFill(
        ColourGradient(Colour(0xff3c3c3e), c.x, c.y - radius, Colour(0xff0d0d0e), c.x, c.y + radius, false));
    fillCircle(g, c, radius);

    // There is one ridge every 10 degrees. Adding the pointer angle turns the pattern with the
    // knob from frame to frame.
    constexpr int ridges = 36;
    for (int i = 0; i < ridges; ++i)
    {
        // The ridges turn with the knob, so the skirt moves too.
        const float a = angle + 2.0f * pi * (float)i / (float)ridges;
        // The light comes from a fixed direction: a ridge is brightest where a equals -0.6 rad,
        // whatever the knob's angle. Blending stops at 0.8, so no ridge reaches the full light
        // grey.
        const float light = 0.5f + 0.5f * std::cos(a + 0.6f);
        g.setColour(Colour(0xff000000).interpolatedWith(Colour(0xff5a5a5c), light * 0.8f));
        // The minimum width keeps small knobs' ridges visible. Example: the pitch knob's radius is
        // 58 * 0.36 = 20.88, and 20.88 * 0.035 ≈ 0.73 is raised to 0.8.
        g.drawLine({polar(c, radius * 0.80f, a), polar(c, radius * 0.98f, a)},
                   juce::jmax(0.8f, radius * 0.035f));
    }

    // A dark rim drawn over the ridge ends separates the skirt from the panel.
    g.setColour(Colour(0xff000000).withAlpha(0.8f));
    g.drawEllipse(c.x - radius, c.y - radius, 2.0f * radius, 2.0f * radius, juce::jmax(0.8f, radius * 0.03f));

    // Domed cap, lit from above.
    const float capR = radius * 0.78f;
    // The last argument makes the gradient radial. Its centre sits up and left of the cap's
    // centre, so the cap is lightest there, with a mid grey added at half way.
    ColourGradient cap(Colour(0xff58585b), c.x - capR * 0.3f, c.y - capR * 0.9f, Colour(0xff141415),
                       c.x + capR * 0.2f, c.y + capR, true);
    cap.addColour(0.5, Colour(0xff2a2a2c));
    g.setGradientFill(cap);
    fillCircle(g, c, capR);

    // A faint light ring marks the cap's edge against the darker skirt.
    g.setColour(Colour(0x40ffffff));
    g.drawEllipse(c.x - capR, c.y - capR, 2.0f * capR, 2.0f * capR, juce::jmax(0.6f, radius * 0.02f));

    // Pointer line with a dark groove under it.
    const auto inner = polar(c, capR * 0.25f, angle);
    const auto outer = polar(c, capR * 0.95f, angle);
    // Both widths have a floor, so the pointer stays legible on the smallest knob.
    const float width = juce::jmax(1.6f, radius * 0.09f);
    // The groove is drawn first and is at least 1 pixel wider, so a dark border remains on each
    // side of the coloured pointer. The pointer runs from 25% to 95% of the cap radius.
    g.setColour(juce::Colours::black.withAlpha(0.7f));
    g.drawLine({inner, outer}, width + juce::jmax(1.0f, radius * 0.04f));
    g.setColour(pointer);
    Path line;
    line.startNewSubPath(inner);
    line.lineTo(outer);
    g.strokePath(line, PathStrokeType(width, PathStrokeType::curved, PathStrokeType::rounded));
}

// The radius is a fraction of the frame's shorter side, so the knob grows with the frame. Example:
// the level knob has 101 frames, so frame 50 gives proportion 0.5 and an upright pointer. The
// pitch knob's 50 frames have no exact middle frame.
juce::Image renderKnob(const StripSpec& spec, float radiusFraction, Colour pointer)
{
    return makeStrip(spec,
                     [&](Graphics& g, int frame)
                     {
                         const float w = (float)spec.frameWidth, h = (float)spec.frameHeight;
                         const Point<float> c(w * 0.5f, h * 0.5f);
                         const float radius = juce::jmin(w, h) * radiusFraction;
                         const float angle = knobStartAngle + (knobEndAngle - knobStartAngle) *
                                                                  frameProportion(frame, spec.numFrames);
                         drawKnob(g, c, radius, angle, pointer, true);
                     });
}

// ---------------------------------------------------------------------------------------------------------
// Foot switch: LED at the top, a chrome stomp switch below. Frames: off, off pressed, on, on pressed.

void drawLed(Graphics& g, Point<float> c, bool lit)
{
    // Chrome bezel.
    g.setGradientFill(
        ColourGradient(Colour(0xffdcdcdc), c.x, c.y - 12.0f, Colour(0xff4a4a4a), c.x, c.y + 12.0f, false));
    // A chrome ring of radius 11 around a dark socket of radius 8; the lens of radius 6.5 sits in
    // the socket.
    fillCircle(g, c, 11.0f);
    g.setColour(Colour(0xff101010));
    fillCircle(g, c, 8.0f);

    if (lit)
    {
        // There are eight glow rings of radius 7 + 1.6 i, from 19.8 down to 8.6, with alpha 0.05 *
        // (9 - i), from 0.05 to 0.4. The stronger inner rings land on top, and the outer ones
        // spread over the bezel.
        for (int i = 8; i > 0; --i)
        {
            g.setColour(Colour(0xffff3020).withAlpha(0.05f * (float)(9 - i)));
            fillCircle(g, c, 7.0f + (float)i * 1.6f);
        }
        g.setGradientFill(ColourGradient(Colour(0xffffd0c0), c.x - 1.5f, c.y - 2.0f, Colour(0xffe01a10),
                                         c.x + 5.0f, c.y + 6.0f, true));
    }
    else
    {
        g.setGradientFill(ColourGradient(Colour(0xff6a2420), c.x - 1.5f, c.y - 2.0f, Colour(0xff240807),
                                         c.x + 5.0f, c.y + 6.0f, true));
    }
    // The lens uses whichever gradient was chosen above, lit or dark.
    fillCircle(g, c, 6.5f);
    g.setColour(Colour(0x70ffffff));
    // A small light dot up and left reads as a reflection on the lens.
    fillCircle(g, c.translated(-2.0f, -2.5f), 1.6f);
}

Path hexagon(Point<float> c, float radius)
{
    Path p;
    // The first corner is turned 30 degrees clockwise from the top, which gives the hexagon flat
    // top and bottom edges.
    p.addPolygon(c, 6, radius, pi / 6.0f);
    return p;
}

void drawStompSwitch(Graphics& g, Point<float> c, bool pressed)
{
    // The shadow reaches 44 + 8 = 52 pixels, a little beyond the nut's radius of 48.
    softShadow(g, c.translated(0.0f, 4.0f), 44.0f, 8.0f, 0.8f);

    // Hex mounting nut.
    const auto nut = hexagon(c, 48.0f);
    g.setGradientFill(ColourGradient(Colour(0xffb8b8ba), c.x - 30.0f, c.y - 40.0f, Colour(0xff38383a),
                                     c.x + 30.0f, c.y + 44.0f, false));
    g.fillPath(nut);
    g.setColour(Colour(0xff1a1a1a));
    // A thin dark outline separates the nut's edges from the shadow.
    g.strokePath(nut, PathStrokeType(1.5f));

    // Threaded collar: rings of alternating light.
    for (int i = 0; i < 7; ++i)
    {
        // The radii run from 38 down to 28.4 in steps of 1.6. Each smaller disc leaves a 1.6 pixel
        // band of the previous colour, so the bands alternate light and dark.
        const float r = 38.0f - (float)i * 1.6f;
        g.setColour(i % 2 == 0 ? Colour(0xff8c8c8e) : Colour(0xff4c4c4e));
        fillCircle(g, c, r);
    }

    // Plunger cap: smaller, darker and a little lower while pressed.
    const float capR = pressed ? 24.0f : 27.0f;
    const auto capC = c.translated(0.0f, pressed ? 2.0f : 0.0f);
    g.setColour(juce::Colours::black.withAlpha(0.6f));
    // A dark disc 1 pixel larger and 2 pixels lower gives the cap its cast shadow.
    fillCircle(g, capC.translated(0.0f, 2.0f), capR + 1.0f);
    ColourGradient chrome(Colour(pressed ? 0xffbdbdbf : 0xfff4f4f4), capC.x - capR * 0.4f, capC.y - capR,
                          Colour(pressed ? 0xff3c3c3e : 0xff5a5a5c), capC.x + capR * 0.3f, capC.y + capR,
                          false);
    // The middle colour gives the chrome a bright band part way down. All three stops are darker
    // when pressed.
    chrome.addColour(0.45, Colour(pressed ? 0xff7c7c7e : 0xffa8a8aa));
    g.setGradientFill(chrome);
    fillCircle(g, capC, capR);
    g.setColour(Colour(pressed ? 0x30ffffff : 0x70ffffff));
    // A ring at 62% of the cap radius shows as a reflection, fainter when pressed.
    g.drawEllipse(capC.x - capR * 0.62f, capC.y - capR * 0.62f, capR * 1.24f, capR * 1.24f, 1.2f);
    g.setColour(Colour(0xff202020));
    g.drawEllipse(capC.x - capR, capC.y - capR, capR * 2.0f, capR * 2.0f, 1.0f);
}

// Positions and sizes here are fixed pixels, so they only fit the 122 by 224 frame. For example,
// the switch's shadow reaches 142 + 4 + 52 = 198 pixels down, and the nut spans 61 ± 48 across.
juce::Image renderFootSwitch(const StripSpec& spec)
{
    return makeStrip(spec,
                     [&](Graphics& g, int frame)
                     {
                         const float cx = (float)spec.frameWidth * 0.5f;
                         // Frames 2 and 3 are the on frames; the odd frames, 1 and 3, are the
                         // pressed ones.
                         const bool on = frame >= 2;
                         const bool pressed = frame == 1 || frame == 3;
                         drawLed(g, {cx, 32.0f}, on);
                         drawStompSwitch(g, {cx, 142.0f}, pressed);
                     });
}

// ---------------------------------------------------------------------------------------------------------
// Expression pedal: a rubber-topped treadle hinged at the heel. Frame 0 has the toe raised, the last frame
// has it down; the treadle's visible length, its shading and its shadow follow the angle.

juce::Image renderExpressionPedal(const StripSpec& spec)
{
    return makeStrip(
        spec,
        [&](Graphics& g, int frame)
        {
            const float w = (float)spec.frameWidth, h = (float)spec.frameHeight;
            // The tilt falls from 24 degrees at frame 0 to 0 at the last frame. Example: 33
            // frames, frame 16 gives tilt 12 degrees and elevation sin 12° / sin 24° ≈ 0.511.
            const float position = frameProportion(frame, spec.numFrames);
            const float maxTilt = juce::degreesToRadians(24.0f);
            const float tilt = maxTilt * (1.0f - position);
            const float elevation = std::sin(tilt) / std::sin(maxTilt); // 1 with the toe up, 0 with it down

            // Housing under the treadle.
            const Rectangle<float> housing(14.0f, 16.0f, w - 28.0f, h - 32.0f);
            g.setGradientFill(ColourGradient(Colour(0xff1c1c1e), housing.getX(), 0.0f, Colour(0xff0e0e0f),
                                             housing.getRight(), 0.0f, false));
            g.fillRoundedRectangle(housing, 18.0f);
            g.setColour(Colour(0xff050505));
            g.drawRoundedRectangle(housing, 18.0f, 3.0f);

            // The treadle is fixed in pixels. Example: with h = 1058 the heel is at 1000 and the
            // length is 940, so the flat toe lies at y = 60. Raised 24 degrees, the toe lies at
            // 1000 - 940 * cos 24° ≈ 141, so the projected treadle shortens as it rises.
            const float heelY = h - 58.0f;
            const float length = h - 118.0f;
            const float heelHalf = 196.0f;
            // The toe's half-width grows from 196 to 212. On the 452 pixel frame the toe then
            // spans 14 to 438, out to the housing's sides.
            const float toeHalf = heelHalf + 16.0f * elevation; // the raised toe is nearer the eye
            const float toeY = heelY - length * std::cos(tilt);

            // A trapezoid from the heel line to the toe, centred on the frame, with its corners
            // rounded by 22 pixels. Called three times: for the shadow, the chrome frame and the
            // rubber top.
            auto treadle = [&](float toeTop, float toeHalfWidth, float heelHalfWidth)
            {
                Path p;
                p.startNewSubPath(w * 0.5f - heelHalfWidth, heelY);
                p.lineTo(w * 0.5f - toeHalfWidth, toeTop);
                p.lineTo(w * 0.5f + toeHalfWidth, toeTop);
                p.lineTo(w * 0.5f + heelHalfWidth, heelY);
                p.closeSubPath();
                return p.createPathWithRoundedCorners(22.0f);
            };

            // Shadow on the housing floor: where the flat treadle would lie, offset as the toe rises.
            g.setColour(juce::Colours::black.withAlpha(0.25f + 0.35f * elevation));
            // The shadow always has the flat treadle's outline, toe at y = 60. It rises up to 6
            // pixels and darkens from 0.25 to 0.6 alpha as the toe goes up.
            g.fillPath(treadle(heelY - length, heelHalf, heelHalf),
                       juce::AffineTransform::translation(0.0f, -6.0f * elevation));

            // Toe edge: the treadle's thickness shows in front of the toe while it is raised.
            const float thickness = 10.0f + 26.0f * elevation;
            g.setGradientFill(ColourGradient(Colour(0xff6e6e70), 0.0f, toeY, Colour(0xff2a2a2c), 0.0f,
                                             toeY + thickness, false));
            g.fillRoundedRectangle(w * 0.5f - toeHalf + 4.0f, toeY - 2.0f, toeHalf * 2.0f - 8.0f,
                                   thickness + 24.0f, 14.0f);

            // Chrome frame of the treadle.
            const auto plate = treadle(toeY, toeHalf, heelHalf);
            // The chrome gradient runs from the toe down to the heel, so it follows the treadle as
            // it shortens.
            g.setGradientFill(
                ColourGradient(Colour(0xffd0d0d2), 0.0f, toeY, Colour(0xff58585a), 0.0f, heelY, false));
            g.fillPath(plate);

            // Rubber top, lit more while the toe faces the light.
            const auto rubber = treadle(toeY + 14.0f, toeHalf - 14.0f, heelHalf - 14.0f);
            // The rubber's colours are brightened by up to 0.12 at full elevation and not at all
            // when flat.
            const float lit = 0.12f * elevation;
            g.setGradientFill(ColourGradient(Colour(0xff2e2e30).brighter(lit), 0.0f, toeY, Colour(0xff1a1a1b),
                                             0.0f, heelY, false));
            g.fillPath(rubber);

            // Grip ridges across the rubber, spaced along the tilted length.
            constexpr int ridges = 26;
            const float projected = heelY - 14.0f - (toeY + 14.0f);
            for (int i = 1; i < ridges; ++i)
            {
                const float f = (float)i / (float)ridges;
                const float y = heelY - 14.0f - projected * f;
                // The half-width is blended from heel to toe along the same fraction, less an 18
                // pixel margin, so the ridges follow the taper.
                const float half = (heelHalf - 14.0f) + (toeHalf - heelHalf) * f - 18.0f;
                // The ridge thins with the tilt: 7 pixels flat, about 6.2 at 24 degrees. A dark
                // band above y and a lighter band below it make a groove with a lit lip.
                const float ridge = 9.0f * std::cos(tilt) - 2.0f;
                g.setColour(Colour(0xff0a0a0a));
                g.fillRoundedRectangle(w * 0.5f - half, y - ridge * 0.5f, 2.0f * half, ridge * 0.5f, 2.0f);
                g.setColour(Colour(0xff434345).brighter(lit));
                g.fillRoundedRectangle(w * 0.5f - half, y, 2.0f * half, ridge * 0.35f, 2.0f);
            }

            // Hinge at the heel.
            g.setGradientFill(ColourGradient(Colour(0xffa0a0a2), 0.0f, heelY - 6.0f, Colour(0xff2c2c2e), 0.0f,
                                             heelY + 22.0f, false));
            // A 24 pixel bar across the heel, 10 pixels inside the treadle on each side, is the
            // hinge.
            g.fillRoundedRectangle(w * 0.5f - heelHalf + 10.0f, heelY - 4.0f, 2.0f * heelHalf - 20.0f, 24.0f,
                                   8.0f);
            // Two bolts stand 40 pixels in from the heel's outer corners. Each is a dark ring with
            // a light core moved up and left.
            for (float x : {w * 0.5f - heelHalf + 40.0f, w * 0.5f + heelHalf - 40.0f})
            {
                g.setColour(Colour(0xff111111));
                fillCircle(g, {x, heelY + 8.0f}, 6.0f);
                g.setColour(Colour(0xff8a8a8c));
                fillCircle(g, {x - 1.0f, heelY + 7.0f}, 3.0f);
            }
        });
}

// ---------------------------------------------------------------------------------------------------------
// Step buttons: small rubber keys with an arrow up (raise the interval) or down (lower it).

juce::Image renderStepButton(const StripSpec& spec, bool up)
{
    // There are two frames: 0 released, 1 pressed. The key is inset 2 pixels from the frame, and a
    // dark copy 1 pixel lower shows as its edge.
    return makeStrip(spec,
                     [&](Graphics& g, int frame)
                     {
                         const bool pressed = frame == 1;
                         const Rectangle<float> key(2.0f, 2.0f, (float)spec.frameWidth - 4.0f,
                                                    (float)spec.frameHeight - 4.0f);

                         g.setColour(juce::Colours::black.withAlpha(0.8f));
                         g.fillRoundedRectangle(key.translated(0.0f, 1.0f), 4.0f);
                         // Pressed, the face shrinks by half a pixel and drops 1 pixel, uncovering
                         // more of the dark copy below.
                         const auto face = pressed ? key.reduced(0.5f).translated(0.0f, 1.0f) : key;
                         g.setGradientFill(ColourGradient(
                             Colour(pressed ? 0xff202022 : 0xff3e3e40), 0.0f, face.getY(),
                             Colour(pressed ? 0xff161617 : 0xff1e1e20), 0.0f, face.getBottom(), false));
                         g.fillRoundedRectangle(face, 4.0f);
                         g.setColour(Colour(0xff080808));
                         g.drawRoundedRectangle(face, 4.0f, 1.0f);

                         const auto c = face.getCentre();
                         Path arrow;
                         const float half = 6.0f, rise = 4.5f;
                         // Example: on a 24 by 32 frame the face centre is (12, 16). The up
                         // arrow's base is at y = 18.7 and its tip at y ≈ 11.05; the down arrow
                         // mirrors this about the centre.
                         if (up)
                             arrow.addTriangle(c.x - half, c.y + rise * 0.6f, c.x + half, c.y + rise * 0.6f,
                                               c.x, c.y - rise * 1.1f);
                         else
                             arrow.addTriangle(c.x - half, c.y - rise * 0.6f, c.x + half, c.y - rise * 0.6f,
                                               c.x, c.y + rise * 1.1f);
                         // The arrow turns to the accent colour only while pressed.
                         g.setColour(pressed ? accent : Colour(0xffd8d7d7));
                         g.fillPath(arrow);
                     });
}

// ---------------------------------------------------------------------------------------------------------
// Pedal face: a dark enclosure with a well for the treadle, a control panel with seats for the knobs and
// step keys, a plate for the foot switch and four corner screws. Positions follow the editor's layout.

void drawScrew(Graphics& g, Point<float> c, float angle)
{
    // The head has radius 14 over a dark disc 2 pixels lower. Two 20 pixel slots at right angles
    // form a cross, turned by the given angle.
    g.setColour(juce::Colours::black.withAlpha(0.6f));
    fillCircle(g, c.translated(0.0f, 2.0f), 15.0f);
    g.setGradientFill(ColourGradient(Colour(0xffc8c8ca), c.x - 8.0f, c.y - 12.0f, Colour(0xff4a4a4c),
                                     c.x + 8.0f, c.y + 12.0f, false));
    fillCircle(g, c, 14.0f);
    g.setColour(Colour(0xff1a1a1a));
    const auto a = polar(c, 10.0f, angle), b = polar(c, 10.0f, angle + pi);
    g.drawLine({a, b}, 3.5f);
    const auto d = polar(c, 10.0f, angle + pi * 0.5f), e = polar(c, 10.0f, angle + pi * 1.5f);
    g.drawLine({d, e}, 3.5f);
}

void recess(Graphics& g, Rectangle<float> r, float corner, Colour fill)
{
    // The outlines below each use 12% black. Each one's bottom edge lands at r.getBottom() - 6,
    // whatever i is, while its top and sides step 1 pixel inward per ring, so the darkness stacks
    // up as a graded band.
    g.setColour(fill);
    g.fillRoundedRectangle(r, corner);
    // Inner shadow along the top and left, light along the bottom edge.
    for (int i = 0; i < 6; ++i)
    {
        g.setColour(juce::Colours::black.withAlpha(0.12f));
        g.drawRoundedRectangle(r.reduced((float)i).withTrimmedBottom((float)(6 - i)), corner, 2.0f);
    }
    g.setColour(Colour(0x18ffffff));
    // The light line sits 1 pixel below the recess and stops at the corner radius on each side.
    g.drawLine(r.getX() + corner, r.getBottom() + 1.0f, r.getRight() - corner, r.getBottom() + 1.0f, 2.0f);
}

// A single frame of 1300 by 1300, drawn in fixed pixel positions. The frame index is ignored.
juce::Image renderPedalFace(const StripSpec& spec)
{
    return makeStrip(
        spec,
        [&](Graphics& g, int)
        {
            // The frame starts transparent. Filling it black first gives an opaque backdrop
            // outside the enclosure's rounded corners.
            g.fillAll(juce::Colours::black);

            const Rectangle<float> body(18.0f, 70.0f, 1264.0f, 1212.0f);

            // Enclosure: powder-coated dark grey with a bevelled edge.
            g.setColour(Colour(0xff000000));
            // A black copy 8 pixels lower shows under the body as its drop shadow.
            g.fillRoundedRectangle(body.translated(0.0f, 8.0f), 56.0f);
            g.setGradientFill(ColourGradient(Colour(0xff2b2b2e), 0.0f, body.getY(), Colour(0xff141415), 0.0f,
                                             body.getBottom(), false));
            g.fillRoundedRectangle(body, 56.0f);
            // The highlight fades from 25% white to clear over the top 140 pixels, so only the
            // upper part of the bevel line shows.
            g.setGradientFill(ColourGradient(Colour(0x40ffffff), 0.0f, body.getY(), Colour(0x00ffffff), 0.0f,
                                             body.getY() + 140.0f, false));
            g.drawRoundedRectangle(body.reduced(3.0f), 53.0f, 5.0f);
            g.setColour(Colour(0xff050505));
            g.drawRoundedRectangle(body, 56.0f, 3.0f);

            // Treadle well.
            recess(g, {243.0f, 104.0f, 492.0f, 1098.0f}, 30.0f, Colour(0xff0b0b0c));

            // Control panel on the right.
            const Rectangle<float> panel(742.0f, 214.0f, 284.0f, 300.0f);
            recess(g, panel, 18.0f, Colour(0xff1a1a1c));
            g.setColour(accent.withAlpha(0.85f));
            // Two accent strips run along the panel's top and bottom, 18 pixels in from its sides.
            g.fillRoundedRectangle(panel.getX() + 18.0f, panel.getY() + 14.0f, panel.getWidth() - 36.0f, 3.0f,
                                   1.5f);
            g.fillRoundedRectangle(panel.getX() + 18.0f, panel.getBottom() - 17.0f, panel.getWidth() - 36.0f,
                                   3.0f, 1.5f);
            g.setColour(Colour(0xff2c2c2e));
            // The divider's y is given on the frame, not relative to the panel. Moving the panel
            // would leave it behind.
            g.fillRect(panel.getX() + 18.0f, 356.0f, panel.getWidth() - 36.0f, 2.0f);

            // Seats for the knobs and the step keys (the widgets draw the parts themselves).
            for (auto c : {Point<float>(796.0f, 275.0f), Point<float>(929.0f, 275.0f)})
            {
                g.setColour(Colour(0xff0d0d0e));
                fillCircle(g, c, 27.0f);
            }
            for (auto c : {Point<float>(800.0f, 438.0f), Point<float>(931.0f, 438.0f)})
            {
                g.setColour(Colour(0xff0d0d0e));
                fillCircle(g, c, 36.0f);
            }
            for (float x : {840.0f, 973.0f})
            {
                g.setColour(Colour(0xff0b0b0c));
                g.fillRoundedRectangle(x, 245.0f, 28.0f, 68.0f, 5.0f);
            }

            // Foot-switch plate.
            const Rectangle<float> plate(872.0f, 988.0f, 164.0f, 256.0f);
            g.setColour(juce::Colours::black.withAlpha(0.7f));
            g.fillRoundedRectangle(plate.translated(0.0f, 4.0f), 20.0f);
            g.setGradientFill(ColourGradient(Colour(0xff4a4a4d), plate.getX(), plate.getY(),
                                             Colour(0xff1e1e20), plate.getRight(), plate.getBottom(), false));
            g.fillRoundedRectangle(plate, 20.0f);
            g.setColour(Colour(0x30ffffff));
            g.drawRoundedRectangle(plate.reduced(1.5f), 19.0f, 1.5f);

            // Vents along the left edge, a quiet detail on an otherwise plain side.
            for (int i = 0; i < 8; ++i)
            {
                // Eight slots from y = 560 to 798, 34 pixels apart, each a small recess.
                const float y = 560.0f + (float)i * 34.0f;
                recess(g, {92.0f, y, 110.0f, 12.0f}, 6.0f, Colour(0xff080808));
            }

            // Each screw sits 54 pixels inside the body's corners. The differing angles keep the
            // slots from lining up.
            drawScrew(g, {72.0f, 124.0f}, 0.3f);
            drawScrew(g, {1228.0f, 124.0f}, 1.1f);
            drawScrew(g, {72.0f, 1228.0f}, 0.7f);
            drawScrew(g, {1228.0f, 1228.0f}, 0.2f);
        });
}
// ---------------------------------------------------------------------------------------------------------
// About-box logo: a dark badge with a chrome rim. Over the frames an accent ring sweeps round it and a
// gliding wave (its pitch rising from left to right, as the pedal bends it) is traced across the face; the
// last frame is the finished logo, which the animation holds. Frame 0 is the bare badge.

Path glideWave(Rectangle<float> area, float amount)
{
    // A chirp: the phase grows faster along x, so the cycles shorten towards the right.
    Path wave;
    // The wave is sampled at 160 points across the full width. Drawing stops at round(160 *
    // amount) and at least 1 segment, so the wave grows from the left. Example: amount 0.5 stops
    // at u = 0.5.
    constexpr int steps = 160;
    const int last = juce::jmax(1, juce::roundToInt((float)steps * amount));
    for (int i = 0; i <= last; ++i)
    {
        const float u = (float)i / (float)steps;
        // The phase rises by 1.2 + 3.6 u cycles per unit width: 1.2 at the left edge and 4.8 at
        // the right, 3 cycles over the full width.
        const float phase = 2.0f * pi * (1.2f * u + 1.8f * u * u);
        // The amplitude is 1 at the middle and about 0.645 at both ends, as the sine's argument
        // only runs from 0.15 to 0.85.
        const float envelope = 0.35f + 0.65f * std::sin(pi * juce::jlimit(0.0f, 1.0f, 0.15f + 0.7f * u));
        const Point<float> p(area.getX() + area.getWidth() * u,
                             area.getCentreY() - area.getHeight() * 0.5f * envelope * std::sin(phase));
        if (i == 0)
            wave.startNewSubPath(p);
        else
            wave.lineTo(p);
    }
    return wave;
}

juce::Image renderAboutLogo(const StripSpec& spec)
{
    return makeStrip(
        spec,
        [&](Graphics& g, int frame)
        {
            // Sizes follow the shorter side. Example: a 240 pixel frame gives a rim radius of
            // 105.6, a face radius of 97.2, and a ring radius of 82.8 with width 8.4.
            const float size = (float)juce::jmin(spec.frameWidth, spec.frameHeight);
            const Point<float> c((float)spec.frameWidth * 0.5f, (float)spec.frameHeight * 0.5f);
            // Example: 37 frames, frame 9 has progress 0.25 and eased 0.156; frame 18 has 0.5 and
            // eased 0.5; the last frame has 1.
            const float progress = frameProportion(frame, spec.numFrames);
            // Ease in and out, so the drawing slows as the logo completes.
            const float eased = progress * progress * (3.0f - 2.0f * progress);

            const float rimR = size * 0.44f;
            softShadow(g, c.translated(0.0f, size * 0.02f), rimR, size * 0.04f, 0.8f);

            // Chrome rim and dark face.
            g.setGradientFill(ColourGradient(Colour(0xffd8d8da), c.x - rimR * 0.5f, c.y - rimR,
                                             Colour(0xff3a3a3c), c.x + rimR * 0.5f, c.y + rimR, false));
            fillCircle(g, c, rimR);
            const float faceR = rimR - size * 0.035f;
            g.setGradientFill(ColourGradient(Colour(0xff2b2b2e), c.x, c.y - faceR, Colour(0xff0d0d0e), c.x,
                                             c.y + faceR, false));
            fillCircle(g, c, faceR);
            g.setColour(Colour(0xff050505));
            g.drawEllipse(c.x - faceR, c.y - faceR, 2.0f * faceR, 2.0f * faceR, 1.5f);

            // The ring's track, then the accent sweeping clockwise from the top.
            const float ringR = faceR - size * 0.06f;
            const float ringWidth = size * 0.035f;
            g.setColour(Colour(0xff3a3a3c));
            g.drawEllipse(c.x - ringR, c.y - ringR, 2.0f * ringR, 2.0f * ringR, ringWidth);
            // Skipped only when eased is exactly 0, which is frame 0: the bare badge.
            if (eased > 0.0f)
            {
                Path arc;
                // The arc starts at the top and runs clockwise through 2π * eased radians.
                arc.addCentredArc(c.x, c.y, ringR, ringR, 0.0f, 0.0f, 2.0f * pi * eased, true);
                g.setColour(accent);
                g.strokePath(arc, PathStrokeType(ringWidth, PathStrokeType::curved, PathStrokeType::rounded));
            }

            // Scale ticks inside the ring, lit as the sweep passes them.
            constexpr int ticks = 24;
            for (int i = 0; i < ticks; ++i)
            {
                const float a = 2.0f * pi * (float)i / (float)ticks;
                // Tick 0 lights as soon as eased is above 0, and the last tick, 23/24, only when
                // eased goes past it, so the last frame has all 24 ticks lit. Every sixth tick is
                // drawn thicker.
                const bool lit = (float)i / (float)ticks < eased;
                g.setColour(lit ? Colour(0xffd8d7d7) : Colour(0xff4a4a4c));
                g.drawLine({polar(c, ringR - size * 0.05f, a), polar(c, ringR - size * 0.075f, a)},
                           i % 6 == 0 ? 2.0f : 1.0f);
            }

            // The gliding wave across the face, traced left to right.
            const Rectangle<float> waveArea(c.x - faceR * 0.56f, c.y - faceR * 0.28f, faceR * 1.12f,
                                            faceR * 0.56f);
            // This check matters: glideWave draws at least one segment even for amount 0, so
            // without it frame 0 would show a stub of the wave.
            if (eased > 0.0f)
            {
                const auto wave = glideWave(waveArea, eased);
                // A wide translucent stroke gives the glow. The thin stroke over it shades from
                // the accent on the left to light grey on the right.
                g.setColour(accent.withAlpha(0.25f));
                g.strokePath(wave,
                             PathStrokeType(size * 0.05f, PathStrokeType::curved, PathStrokeType::rounded));
                g.setGradientFill(ColourGradient(accent, waveArea.getX(), 0.0f, Colour(0xfff4f4f4),
                                                 waveArea.getRight(), 0.0f, false));
                g.strokePath(wave,
                             PathStrokeType(size * 0.02f, PathStrokeType::curved, PathStrokeType::rounded));
                // The pen at the wave's end.
                const auto tip = wave.getCurrentPosition();
                g.setColour(Colour(0xfff4f4f4));
                fillCircle(g, tip, size * 0.018f);
            }

            // The finished logo gets a glow on the face.
            if (frame == spec.numFrames - 1)
            {
                g.setGradientFill(ColourGradient(accent.withAlpha(0.22f), c.x, c.y, accent.withAlpha(0.0f),
                                                 c.x + faceR, c.y, true));
                fillCircle(g, c, faceR);
            }
        });
}
} // namespace

const std::vector<StripSpec>& allStrips()
{
    // Built on the first call and kept for the program's life. This order is the order in which
    // the tool writes the files. The level knob's odd count of 101 gives it an exact centre frame,
    // number 50.
    static const std::vector<StripSpec> strips{
        {"pedal_face.png", 1300, 1300, 1},       {"foot_switch.png", 122, 224, 4},
        {"expression_pedal.png", 452, 1058, 33}, {"pitch_knob.png", 64, 58, 50},
        {"step_start_inc.png", 24, 32, 2},       {"step_start_dec.png", 24, 32, 2},
        {"step_end_inc.png", 24, 32, 2},         {"step_end_dec.png", 24, 32, 2},
        {"level_knob.png", 88, 88, 101},         {"about_logo.png", 240, 240, 37},
    };
    return strips;
}

juce::Image renderStrip(const StripSpec& spec)
{
    // Dispatch goes by file name, so a new spec needs a matching branch here.
    const juce::String name(spec.fileName);
    if (name == "pedal_face.png")
        return renderPedalFace(spec);
    if (name == "foot_switch.png")
        return renderFootSwitch(spec);
    if (name == "expression_pedal.png")
        return renderExpressionPedal(spec);
    if (name == "pitch_knob.png")
        return renderKnob(spec, 0.36f, pointerWhite);
    if (name == "level_knob.png")
        return renderKnob(spec, 0.36f, accent);
    // Any name starting with "step_" is a step key. Only names ending "_inc.png" get the up arrow;
    // every other one points down.
    if (name.startsWith("step_"))
        return renderStepButton(spec, name.endsWith("_inc.png"));
    if (name == "about_logo.png")
        return renderAboutLogo(spec);
    // An unknown name stops a debug build here. Otherwise the caller receives a
    // default-constructed, empty image.
    jassertfalse;
    return {};
}
} // namespace GlidraArtwork
