/*
 * Turns SVG documents kept as text into the pictures of six drawable buttons. Each button class
 * has a static set naming the document for each of its six states. Its constructor hands that set
 * to applyImages, which parses every document through drawableFromSvg and gives the results to the
 * framework button. Parsing runs again for every button constructed, so each instance gets its own
 * parsed pictures. The documents come in triples for the normal, over and down states.
 */
#include "widgets/SvgButtons.h"

namespace Orvane::Button
{
namespace
{
// SVG documents of the six buttons (grey is the toolkit's text grey, #a5a4a4).
const char* const rightNormal =
    R"svg(<svg width="12px" height="14px" version="1.1" xmlns="http://www.w3.org/2000/svg" style="fill-rule:evenodd;clip-rule:evenodd;stroke-linejoin:round;stroke-miterlimit:2;"><path d="M11.029,7L0.971,14L0.971,0Z" fill="#a5a4a4"/></svg>)svg";

// Same path as rightNormal, filled white instead of grey, for the mouse-over state.
const char* const rightOver =
    R"svg(<svg width="12px" height="14px" version="1.1" xmlns="http://www.w3.org/2000/svg" style="fill-rule:evenodd;clip-rule:evenodd;stroke-linejoin:round;stroke-miterlimit:2;"><path d="M11.029,7L0.971,14L0.971,0Z" fill="#fff"/></svg>)svg";

const char* const rightDown =
    R"svg(<svg width="12px" height="14px" version="1.1" xmlns="http://www.w3.org/2000/svg" style="fill-rule:evenodd;clip-rule:evenodd;stroke-linejoin:round;stroke-miterlimit:2;"><path d="M10.058,7L0,14L0,0Z" fill="#a5a4a4" fill-opacity="0.4"/></svg>)svg";

// Differs from rightDown only in its declared width, 11px instead of 12px; Next uses it for both
// of its down states in place of rightDown.
const char* const rightDownNarrow =
    R"svg(<svg width="11px" height="14px" version="1.1" xmlns="http://www.w3.org/2000/svg" style="fill-rule:evenodd;clip-rule:evenodd;stroke-linejoin:round;stroke-miterlimit:2;"><path d="M10.058,7L0,14L0,0Z" fill="#a5a4a4" fill-opacity="0.4"/></svg>)svg";

// Mirrors the right arrow across the 12px width: the point sits at x 0.971 and the base at x
// 11.029.
const char* const leftNormal =
    R"svg(<svg width="12px" height="14px" version="1.1" xmlns="http://www.w3.org/2000/svg" style="fill-rule:evenodd;clip-rule:evenodd;stroke-linejoin:round;stroke-miterlimit:2;"><path d="M0.971,7L11.029,14L11.029,0Z" fill="#a5a4a4"/></svg>)svg";

const char* const leftOver =
    R"svg(<svg width="12px" height="14px" version="1.1" xmlns="http://www.w3.org/2000/svg" style="fill-rule:evenodd;clip-rule:evenodd;stroke-linejoin:round;stroke-miterlimit:2;"><path d="M0.971,7L11.029,14L11.029,0Z" fill="#fff"/></svg>)svg";

// Unlike rightDown, this keeps the normal path unchanged; only the fill and its opacity differ.
const char* const leftDown =
    R"svg(<svg width="12px" height="14px" version="1.1" xmlns="http://www.w3.org/2000/svg" style="fill-rule:evenodd;clip-rule:evenodd;stroke-linejoin:round;stroke-miterlimit:2;"><path d="M0.971,7L11.029,14L11.029,0Z" fill="#a5a4a4" fill-opacity="0.4"/></svg>)svg";

const char* const gearNormal =
    R"svg(<svg width="30px" height="30px" version="1.1" xmlns="http://www.w3.org/2000/svg" style="fill-rule:evenodd;clip-rule:evenodd;stroke-linejoin:round;stroke-miterlimit:2;"><rect x="0" y="0" width="30" height="30" style="fill:none;"/><path d="M12.875,7.287L13.749,4.532Q13.9,4.055 14.4,4.055L15.6,4.055Q16.1,4.055 16.251,4.532L17.125,7.287A8,8 0 0,1 18.951,8.044L21.517,6.713Q21.961,6.483 22.315,6.837L23.163,7.685Q23.517,8.039 23.287,8.483L21.956,11.049A8,8 0 0,1 22.713,12.875L25.468,13.749Q25.945,13.9 25.945,14.4L25.945,15.6Q25.945,16.1 25.468,16.251L22.713,17.125A8,8 0 0,1 21.956,18.951L23.287,21.517Q23.517,21.961 23.163,22.315L22.315,23.163Q21.961,23.517 21.517,23.287L18.951,21.956A8,8 0 0,1 17.125,22.713L16.251,25.468Q16.1,25.945 15.6,25.945L14.4,25.945Q13.9,25.945 13.749,25.468L12.875,22.713A8,8 0 0,1 11.049,21.956L8.483,23.287Q8.039,23.517 7.685,23.163L6.837,22.315Q6.483,21.961 6.713,21.517L8.044,18.951A8,8 0 0,1 7.287,17.125L4.532,16.251Q4.055,16.1 4.055,15.6L4.055,14.4Q4.055,13.9 4.532,13.749L7.287,12.875A8,8 0 0,1 8.044,11.049L6.713,8.483Q6.483,8.039 6.837,7.685L7.685,6.837Q8.039,6.483 8.483,6.713L11.049,8.044A8,8 0 0,1 12.875,7.287ZM19,15A4,4 0 1,0 11,15A4,4 0 1,0 19,15Z" fill="#a5a4a4"/></svg>)svg";

// Its outline path differs from the one gearNormal and gearDown share; the same centre circle is
// cut out through the evenodd fill rule, and the fill is white.
const char* const gearOver =
    R"svg(<svg width="30px" height="30px" version="1.1" xmlns="http://www.w3.org/2000/svg" style="fill-rule:evenodd;clip-rule:evenodd;stroke-linejoin:round;stroke-miterlimit:2;"><rect x="0" y="0" width="30" height="30" style="fill:none;"/><path d="M15.988,7.061L17.85,4.85Q18.172,4.467 18.634,4.659L19.743,5.118Q20.205,5.309 20.162,5.807L19.915,8.688A8,8 0 0,1 21.312,10.085L24.193,9.838Q24.691,9.795 24.882,10.257L25.341,11.366Q25.533,11.828 25.15,12.15L22.939,14.012A8,8 0 0,1 22.939,15.988L25.15,17.85Q25.533,18.172 25.341,18.634L24.882,19.743Q24.691,20.205 24.193,20.162L21.312,19.915A8,8 0 0,1 19.915,21.312L20.162,24.193Q20.205,24.691 19.743,24.882L18.634,25.341Q18.172,25.533 17.85,25.15L15.988,22.939A8,8 0 0,1 14.012,22.939L12.15,25.15Q11.828,25.533 11.366,25.341L10.257,24.882Q9.795,24.691 9.838,24.193L10.085,21.312A8,8 0 0,1 8.688,19.915L5.807,20.162Q5.309,20.205 5.118,19.743L4.659,18.634Q4.467,18.172 4.85,17.85L7.061,15.988A8,8 0 0,1 7.061,14.012L4.85,12.15Q4.467,11.828 4.659,11.366L5.118,10.257Q5.309,9.795 5.807,9.838L8.688,10.085A8,8 0 0,1 10.085,8.688L9.838,5.807Q9.795,5.309 10.257,5.118L11.366,4.659Q11.828,4.467 12.15,4.85L14.012,7.061A8,8 0 0,1 15.988,7.061ZM19,15A4,4 0 1,0 11,15A4,4 0 1,0 19,15Z" fill="#fff"/></svg>)svg";

// gearNormal's path again, in grey at 0.4 opacity.
const char* const gearDown =
    R"svg(<svg width="30px" height="30px" version="1.1" xmlns="http://www.w3.org/2000/svg" style="fill-rule:evenodd;clip-rule:evenodd;stroke-linejoin:round;stroke-miterlimit:2;"><rect x="0" y="0" width="30" height="30" style="fill:none;"/><path d="M12.875,7.287L13.749,4.532Q13.9,4.055 14.4,4.055L15.6,4.055Q16.1,4.055 16.251,4.532L17.125,7.287A8,8 0 0,1 18.951,8.044L21.517,6.713Q21.961,6.483 22.315,6.837L23.163,7.685Q23.517,8.039 23.287,8.483L21.956,11.049A8,8 0 0,1 22.713,12.875L25.468,13.749Q25.945,13.9 25.945,14.4L25.945,15.6Q25.945,16.1 25.468,16.251L22.713,17.125A8,8 0 0,1 21.956,18.951L23.287,21.517Q23.517,21.961 23.163,22.315L22.315,23.163Q21.961,23.517 21.517,23.287L18.951,21.956A8,8 0 0,1 17.125,22.713L16.251,25.468Q16.1,25.945 15.6,25.945L14.4,25.945Q13.9,25.945 13.749,25.468L12.875,22.713A8,8 0 0,1 11.049,21.956L8.483,23.287Q8.039,23.517 7.685,23.163L6.837,22.315Q6.483,21.961 6.713,21.517L8.044,18.951A8,8 0 0,1 7.287,17.125L4.532,16.251Q4.055,16.1 4.055,15.6L4.055,14.4Q4.055,13.9 4.532,13.749L7.287,12.875A8,8 0 0,1 8.044,11.049L6.713,8.483Q6.483,8.039 6.837,7.685L7.685,6.837Q8.039,6.483 8.483,6.713L11.049,8.044A8,8 0 0,1 12.875,7.287ZM19,15A4,4 0 1,0 11,15A4,4 0 1,0 19,15Z" fill="#a5a4a4" fill-opacity="0.4"/></svg>)svg";

// Three rounded bars at y 0, 8.276 and 16.552, each 3.448 tall, so they span the whole 20px height
// with equal 4.828 gaps between them.
const char* const barsNormal =
    R"svg(<svg width="20px" height="20px" version="1.1" xmlns="http://www.w3.org/2000/svg" style="fill-rule:evenodd;clip-rule:evenodd;stroke-linejoin:round;stroke-miterlimit:2;"><rect x="0.005" y="0" width="19.99" height="3.448" rx="0.69" ry="0.69" fill="#a5a4a4"/><rect x="0.005" y="8.276" width="19.99" height="3.448" rx="0.69" ry="0.69" fill="#a5a4a4"/><rect x="0.005" y="16.552" width="19.99" height="3.448" rx="0.69" ry="0.69" fill="#a5a4a4"/></svg>)svg";

const char* const barsOver =
    R"svg(<svg width="20px" height="20px" version="1.1" xmlns="http://www.w3.org/2000/svg" style="fill-rule:evenodd;clip-rule:evenodd;stroke-linejoin:round;stroke-miterlimit:2;"><rect x="0.005" y="0" width="19.99" height="3.448" rx="0.69" ry="0.69" fill="#fff"/><rect x="0.005" y="8.276" width="19.99" height="3.448" rx="0.69" ry="0.69" fill="#fff"/><rect x="0.005" y="16.552" width="19.99" height="3.448" rx="0.69" ry="0.69" fill="#fff"/></svg>)svg";

const char* const barsDown =
    R"svg(<svg width="20px" height="20px" version="1.1" xmlns="http://www.w3.org/2000/svg" style="fill-rule:evenodd;clip-rule:evenodd;stroke-linejoin:round;stroke-miterlimit:2;"><rect x="0.005" y="0" width="19.99" height="3.448" rx="0.69" ry="0.69" fill="#a5a4a4" fill-opacity="0.4"/><rect x="0.005" y="8.276" width="19.99" height="3.448" rx="0.69" ry="0.69" fill="#a5a4a4" fill-opacity="0.4"/><rect x="0.005" y="16.552" width="19.99" height="3.448" rx="0.69" ry="0.69" fill="#a5a4a4" fill-opacity="0.4"/></svg>)svg";

// In its normal state the mark is three stroked outlines with no fill, while the over and down
// pictures below fill six shapes each.
const char* const markNormal =
    R"svg(<svg width="30px" height="30px" version="1.1" xmlns="http://www.w3.org/2000/svg" style="fill-rule:evenodd;clip-rule:evenodd;stroke-linejoin:round;stroke-miterlimit:2;"><rect x="0" y="0" width="30" height="30" style="fill:none;"/><g><path d="M5.388,2.31L11.028,2.31L11.028,27.69L5.388,27.69Z" fill="none" stroke="#a5a4a4" stroke-width="1"/><path d="M5.388,2.31L11.028,2.31L24.612,27.69L18.972,27.69Z" fill="none" stroke="#a5a4a4" stroke-width="1"/><path d="M18.972,2.31L24.612,2.31L24.612,27.69L18.972,27.69Z" fill="none" stroke="#a5a4a4" stroke-width="1"/></g></svg>)svg";

// The six shapes take separate rgb fills; the down picture below uses the same layout at slightly
// different coordinates, in greys.
const char* const markOver =
    R"svg(<svg width="30px" height="30px" version="1.1" xmlns="http://www.w3.org/2000/svg" style="fill-rule:evenodd;clip-rule:evenodd;stroke-linejoin:round;stroke-miterlimit:2;"><rect x="0" y="0" width="30" height="30" style="fill:none;"/><g><path d="M4.774,1.5L10.774,12.71L10.774,28.5L4.774,28.5Z" fill="rgb(168,38,35)"/><path d="M4.774,1.5L10.774,1.5L10.774,12.71Z" fill="rgb(175,41,36)"/><path d="M10.774,1.5L15,9.395L15,20.605L10.774,12.71Z" fill="rgb(208,60,40)"/><path d="M15,9.395L19.226,17.29L19.226,28.5L15,20.605Z" fill="rgb(208,60,40)"/><path d="M19.226,17.29L25.226,28.5L19.226,28.5Z" fill="rgb(223,72,42)"/><path d="M19.226,1.5L25.226,1.5L25.226,28.5L19.226,17.29Z" fill="rgb(240,85,43)"/></g></svg>)svg";

const char* const markDown =
    R"svg(<svg width="30px" height="30px" version="1.1" xmlns="http://www.w3.org/2000/svg" style="fill-rule:evenodd;clip-rule:evenodd;stroke-linejoin:round;stroke-miterlimit:2;"><rect x="0" y="0" width="30" height="30" style="fill:none;"/><g><path d="M6,3.119L11.281,12.984L11.281,26.881L6,26.881Z" fill="rgb(102,102,102)"/><path d="M6,3.119L11.281,3.119L11.281,12.984Z" fill="rgb(117,117,117)"/><path d="M11.281,3.119L15,10.067L15,19.933L11.281,12.984Z" fill="rgb(148,148,148)"/><path d="M15,10.067L18.719,17.016L18.719,26.881L15,19.933Z" fill="rgb(161,161,161)"/><path d="M18.719,17.016L24,26.881L18.719,26.881Z" fill="rgb(184,184,184)"/><path d="M18.719,3.119L24,3.119L24,26.881L18.719,17.016Z" fill="rgb(204,204,204)"/></g></svg>)svg";

/** Parses the six documents and hands them to the button, which keeps copies. */
void applyImages(juce::DrawableButton& button, const SvgImageSet& set)
{
    // A document that does not parse yields null here, and that null is passed on to setImages as
    // it is; each parsed drawable is released when this function returns.
    const auto normal = drawableFromSvg(set.normal);
    const auto over = drawableFromSvg(set.over);
    const auto down = drawableFromSvg(set.down);
    const auto normalOn = drawableFromSvg(set.normalOn);
    const auto overOn = drawableFromSvg(set.overOn);
    const auto downOn = drawableFromSvg(set.downOn);
    // The fourth and eighth arguments are the disabled pictures for toggle off and on; none are
    // given for any of the six buttons.
    button.setImages(normal.get(), over.get(), down.get(), nullptr, normalOn.get(), overOn.get(),
                     downOn.get(), nullptr);
}
} // namespace

// The bytes are read as UTF-8 into the framework's string before parsing. A text that is not
// well-formed XML gives null here. A text that parses is handed to createFromSVG, and its result
// is returned as it comes.
std::unique_ptr<juce::Drawable> drawableFromSvg(const char* svgText)
{
    if (const auto xml = juce::XmlDocument::parse(juce::String::fromUTF8(svgText)))
        return juce::Drawable::createFromSVG(*xml);
    return nullptr;
}

// SvgImageSet lists the toggle-off states first, so Copy shows right arrows while its toggle is
// off and left arrows while it is on.
const SvgImageSet Copy::images{rightNormal, rightOver, rightDown, leftNormal, leftOver, leftDown};
// Both halves of the set are identical, so toggling Next never changes its look; only its down
// picture is the narrow variant.
const SvgImageSet Next::images{rightNormal, rightOver, rightDownNarrow,
                               rightNormal, rightOver, rightDownNarrow};
// Prev repeats its left-arrow triple for both toggle states, and it uses leftDown, the unshifted
// pressed picture.
const SvgImageSet Prev::images{leftNormal, leftOver, leftDown, leftNormal, leftOver, leftDown};
// Gear, Hamburger and Logo likewise repeat one triple, so their toggle state is never visible.
const SvgImageSet Gear::images{gearNormal, gearOver, gearDown, gearNormal, gearOver, gearDown};
const SvgImageSet Hamburger::images{barsNormal, barsOver, barsDown, barsNormal, barsOver, barsDown};
const SvgImageSet Logo::images{markNormal, markOver, markDown, markNormal, markOver, markDown};

// An empty name and the ImageFitted style, which scales the current picture to fit inside the
// button; the images are applied only once the base class is fully built.
Copy::Copy() : juce::DrawableButton({}, juce::DrawableButton::ImageFitted)
{
    applyImages(*this, images);
}

Copy::~Copy() = default;

Next::Next() : juce::DrawableButton({}, juce::DrawableButton::ImageFitted)
{
    applyImages(*this, images);
}

Next::~Next() = default;

Prev::Prev() : juce::DrawableButton({}, juce::DrawableButton::ImageFitted)
{
    applyImages(*this, images);
}

Prev::~Prev() = default;

Gear::Gear() : juce::DrawableButton({}, juce::DrawableButton::ImageFitted)
{
    applyImages(*this, images);
}

Gear::~Gear() = default;

Hamburger::Hamburger() : juce::DrawableButton({}, juce::DrawableButton::ImageFitted)
{
    applyImages(*this, images);
}

Hamburger::~Hamburger() = default;

Logo::Logo() : juce::DrawableButton({}, juce::DrawableButton::ImageFitted)
{
    applyImages(*this, images);
}

Logo::~Logo() = default;
} // namespace Orvane::Button
