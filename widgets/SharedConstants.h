#pragma once

/** The toolkit's shared constants: credits, loader aliases, character sets, identifiers and key strings,
    colours, the embedded Open Sans typefaces, lookup tables, caption lists and the level meter's segment
    paths, defined in this order because later ones are built from earlier ones.

    They are inline variables: every unit that includes this header sees one shared copy, initialised at
    load before any later static of that unit. Many entries are kept for the rest of the maker's product
    family and are not read by this product.
*/

#include <juce_gui_basics/juce_gui_basics.h>

#include "GlidraResources.h"

#include <memory>
#include <mutex>
#include <unordered_map>
#include <utility>
#include <vector>

namespace Orvane
{
//==============================================================================
// Credits

/** Heading of the About box's credits. */
inline const juce::String developedByText { "Developed by :" };

/** The people shown one per line by the About box's scrolling credits, in this order. */
inline const juce::StringArray creditNames { "Mara Ellingsen", "Teodor Vasquez", "Ilse Brandvold", "Kofi Mensah-Hart",
                                             "Rosa Lindqvist", "Anand Ratnam",   "Juno Okafor",    "Petra Salo",
                                             "Wendell Ashby",  "Yuki Tamura",    "Bettina Kraus",  "Lucas Ferreira",
                                             "Nell Whitcombe", "Omar Haddad" };

//==============================================================================
// Loader aliases and a spare owned object (kept for the product family).

inline const auto stringFromUTF8 = static_cast<juce::String (*) (const char*, int)> (&juce::String::fromUTF8);
inline const auto imageFromMemory = static_cast<juce::Image (*) (const void*, int)> (&juce::ImageCache::getFromMemory);
inline const auto typefaceFromMemory =
    static_cast<juce::Typeface::Ptr (*) (const void*, size_t)> (&juce::Typeface::createSystemTypefaceFor);
inline std::unique_ptr<juce::Drawable> sharedDrawable;

//==============================================================================
// Character sets for typed numbers; each is built from the one before.

inline const juce::String numericCharacters { "01234567890" };
inline const juce::String signedNumericCharacters { numericCharacters + "-." };
inline const juce::String unsignedNumericCharacters { signedNumericCharacters.removeCharacters ("-") };

//==============================================================================
// Identifiers of state trees and XML.

inline const juce::Identifier paramTag { "PARAM" };
inline const juce::Identifier valueTag { "value" };
inline const juce::Identifier idTag { "id" };
inline const juce::Identifier uiTag { "UI" };
inline const juce::Identifier versionTag { "VERSION" };
inline const juce::Identifier settingsTag { "SETTINGS" };
inline const juce::Identifier nameTag { "name" };
inline const juce::Identifier headersTag { "HEADERS" };
inline const juce::Identifier columnTag { "COLUMN" };
inline const juce::Identifier itemTag { "ITEM" };
inline const juce::Identifier dataTag { "DATA" };
inline const juce::Identifier choicesTag { "choices" };
inline const juce::Identifier typeTag { "type" };
inline const juce::Identifier labelTag { "label" };
inline const juce::Identifier numericTag { "numeric" };
inline const juce::Identifier parametersTag { "PARAMETERS" };

//==============================================================================
// Key strings.

inline const juce::String oversamplingKey { "OVERSAMPLING" };
inline const juce::String scaleKey { "SCALE" };
inline const juce::String pageKey { "PAGE" };
inline const juce::String bypassKey { "BYPASS" };
inline const juce::String miscellaneousKey { "MISCELLANEOUS" };
inline const juce::String viewKey { "VIEW" };
inline const juce::String topKey { "TOP" };
inline const juce::String cabinetKey { "CABINET" };
inline const juce::String bottomKey { "BOTTOM" };

/** Size steps of the product family's windows. */
inline const std::vector<float> sizeSteps { 0.58f, 0.512f, 0.444f, 0.376f, 0.296f };

//==============================================================================
// Text templates of the maker's code generator Shapeforge, with %%name%% placeholders.

inline const juce::String shapeforgeSvgDocument { "<svg width=\"%%width%%\" height=\"%%height%%\" "
                                                  "xmlns=\"http://www.w3.org/2000/svg\">%%body%%</svg>" };
inline const juce::String shapeforgePathLine { "    %%array%%[%%index%%] = juce::Drawable::parseSVGPath (\"%%data%%\");\n" };
inline const juce::String shapeforgePathArray { "inline const juce::Path %%name%%[%%count%%];\n" };
inline const juce::String shapeforgeImageArray { "inline const juce::Image* %%name%%[%%count%%] = { %%items%% };\n" };
inline const juce::String shapeforgeRawString { "R\"%%delimiter%%(%%text%%)%%delimiter%%\"" };
inline const juce::String shapeforgeSvgDrawable { "juce::Drawable::createFromSVG (*juce::parseXML (%%source%%))" };
inline const juce::String shapeforgeFileHeader { "// Generated by Shapeforge from %%source%%. DO NOT EDIT.\n" };

//==============================================================================
// Colours (0xAARRGGBB).

inline const juce::Colour textGrey { 0xffa5a4a4 };
inline const juce::Colour spareGrey { 0xffa5a4a4 };
inline const juce::Colour meterGreen { 0xff6fbe44 };
inline const juce::Colour meterYellow { 0xfffed402 };
inline const juce::Colour meterRed { 0xffc72026 };
inline const juce::Colour accentPink { 0xffeb364b };
inline const juce::Colour accentBlue { 0xff61d0ff };
inline const juce::Colour accentRed { 0xffcf3d28 };
inline const juce::Colour fxOrange { 0xffed562b };
inline const juce::Colour panelBackground { 0xff000000 }; // black
inline const juce::Colour menuBackground { juce::Colour (0xff000000).brighter (0.1f) };
inline const juce::Colour faintGrey { textGrey.withAlpha (0.1f) };
inline const juce::Colour popupBlack { 0xff000000 }; // black

/** Colour of each level-meter path: entry 0 (all bars) grey, then six green, three yellow, one red bar. */
inline const std::vector<juce::Colour> meterSegmentColours { textGrey,    meterGreen,  meterGreen,  meterGreen,
                                                             meterGreen,  meterGreen,  meterGreen,  meterYellow,
                                                             meterYellow, meterYellow, meterRed };

//==============================================================================
// Typefaces made from the embedded Open Sans font files.

/** A typeface made from embedded font data the first time it is used, then shared by reference.

    The framework's font loader reads statics of the framework's own units, which may not be initialised yet
    while the library's static constructors run (their order across units is not fixed), so the typeface
    is made on first use instead of at load. The reference is dropped when the framework shuts down, with
    the framework's other font caches, so no typeface outlives it; a later use makes it again.
    Converts to `juce::Typeface::Ptr` wherever one is expected.
*/
class EmbeddedTypeface
{
public:
    constexpr EmbeddedTypeface (const char* const& fontData, int fontDataSize) : data (fontData), size (fontDataSize) {}

    EmbeddedTypeface (const EmbeddedTypeface&) = delete;
    EmbeddedTypeface& operator= (const EmbeddedTypeface&) = delete;

    /** The typeface (any thread). */
    juce::Typeface::Ptr get() const
    {
        const std::lock_guard<std::mutex> lock (mutex);
        if (holder == nullptr)
            holder = new Holder (*this, juce::Typeface::createSystemTypefaceFor (data, (size_t) size));
        return holder->typeface;
    }

    operator juce::Typeface::Ptr() const { return get(); }
    juce::Typeface* operator->() const { return get().get(); }

    /** Size of the embedded font file in bytes. */
    int getDataSize() const noexcept { return size; }

private:
    /** Holds the reference until the framework's shutdown deletes it. */
    struct Holder : private juce::DeletedAtShutdown
    {
        Holder (const EmbeddedTypeface& o, juce::Typeface::Ptr t) : owner (o), typeface (std::move (t)) {}
        ~Holder() override
        {
            const std::lock_guard<std::mutex> lock (owner.mutex);
            owner.holder = nullptr;
        }

        const EmbeddedTypeface& owner;
        juce::Typeface::Ptr typeface;
    };

    const char* const& data;
    const int size;
    mutable std::mutex mutex;
    mutable Holder* holder = nullptr;
};

inline const EmbeddedTypeface openSansMedium { GlidraResources::OpenSans_500Medium_ttf,
                                               GlidraResources::OpenSans_500Medium_ttfSize };
inline const EmbeddedTypeface openSansRegular { GlidraResources::OpenSans_400Regular_ttf,
                                                GlidraResources::OpenSans_400Regular_ttfSize };
inline const EmbeddedTypeface openSansSemiBold { GlidraResources::OpenSans_600SemiBold_ttf,
                                                 GlidraResources::OpenSans_600SemiBold_ttfSize };
inline const EmbeddedTypeface openSansBold { GlidraResources::OpenSans_700Bold_ttf,
                                             GlidraResources::OpenSans_700Bold_ttfSize };

//==============================================================================
// Level-meter bars: right-leaning parallelograms between y 23 (bottom) and y 7 (top).

/** SVG path data of bars 1 to 10. */
inline const juce::StringArray meterBarPathData {
    "M7.77,23L4,23L7.77,7L11.55,7L7.77,23Z",       "M12.49,23L8.72,23L12.49,7L16.26,7L12.49,23Z",
    "M17.21,23L13.43,23L17.21,7L20.98,7L17.21,23Z", "M21.92,23L18.15,23L21.92,7L25.7,7L21.92,23Z",
    "M26.64,23L22.87,23L26.64,7L30.42,7L26.64,23Z", "M31.36,23L27.58,23L31.36,7L35.13,7L31.36,23Z",
    "M36.08,23L32.3,23L36.08,7L39.85,7L36.08,23Z",  "M40.79,23L37.02,23L40.79,7L44.57,7L40.79,23Z",
    "M45.51,23L41.74,23L45.51,7L49.28,7L45.51,23Z", "M50.23,23L46.45,23L50.23,7L54,7L50.23,23Z"
};

/** Entry 0 all ten bars (their data joined in the order 1, 9, 2, 4, 6, 8, 10, 3, 5, 7), entry k bar k alone. */
inline std::vector<juce::Path> makeMeterSegmentPaths()
{
    juce::String all;
    for (int bar : { 1, 9, 2, 4, 6, 8, 10, 3, 5, 7 })
        all += meterBarPathData[bar - 1];

    std::vector<juce::Path> paths { juce::Drawable::parseSVGPath (all) };
    for (const auto& data : meterBarPathData)
        paths.push_back (juce::Drawable::parseSVGPath (data));
    return paths;
}

/** Layout of the family's wide top bar, and a copy of the meter paths kept with it. */
inline const std::vector<juce::Rectangle<int>> wideTopBarAreas { { 0, 0, 650, 30 }, { 197, 3, 256, 24 } };
inline const std::vector<juce::Path> wideTopBarMeterPaths = makeMeterSegmentPaths();

//==============================================================================
// Lookup tables.

/** Hash for juce::String keys of the tables below. */
struct StringKeyHash
{
    size_t operator() (const juce::String& s) const noexcept { return (size_t) s.hashCode64(); }
};

using StringIndexMap = std::unordered_map<juce::String, int, StringKeyHash>;

inline StringIndexMap indexMapOf (const juce::StringArray& names)
{
    StringIndexMap map;
    for (int i = 0; i < names.size(); ++i)
        map.emplace (names[i], i);
    return map;
}

/** A titled list of choice names with each name's position. */
struct ChoiceTable
{
    ChoiceTable (juce::String tableTitle, juce::StringArray choiceNames)
        : title (std::move (tableTitle)), names (std::move (choiceNames)), positions (indexMapOf (names))
    {
    }

    juce::String title;
    juce::StringArray names;
    StringIndexMap positions;
};

/** Long and short names of interface sizes, with each long name's position. */
struct SizeCodeTable
{
    explicit SizeCodeTable (std::vector<std::pair<juce::String, juce::String>> codes) : entries (std::move (codes))
    {
        for (size_t i = 0; i < entries.size(); ++i)
            positions.emplace (entries[i].first, (int) i);
    }

    std::vector<std::pair<juce::String, juce::String>> entries;
    StringIndexMap positions;
};

inline const StringIndexMap pageLookup { { "A", 0 }, { "B", 1 } };
inline const ChoiceTable oversamplingChoices { "OVERSAMPLING", { "OFF", "2x", "4x", "8x" } };
inline const ChoiceTable fxQualityChoices { "FX QUALITY", { "1x", "2x", "4x", "8x" } };
inline const SizeCodeTable interfaceSizeCodes {
    { { "ENORMOUS", "XL" }, { "LARGE", "L" }, { "MEDIUM", "M" }, { "SMALL", "S" }, { "MINI", "XS" } }
};

//==============================================================================
// Caption lists and key strings.

inline const juce::StringArray outClipLabels { "OUT", "CLIP" };
inline const juce::String oversamplingShortKey { "OS" };
inline const juce::String syncKey { "SYNC" };
inline const juce::String stereoKey { "STEREO" };
inline const juce::String linkKey { "LINK" };
inline const juce::String pingPongKey { "PINGPONG" };
inline const juce::StringArray oversamplingLabels { "OFF", "2x", "4x", "8x" };
/** Per-layout captions of the vector slider; nothing fills it in this product. */
inline const std::vector<juce::StringArray> sliderLayoutLabels;
/** Captions of a pan slider. */
inline const juce::StringArray panLabels { "L", "R", "CENTER" };

//==============================================================================
// The narrow top bar's layout, then the level meter's paths.

inline const std::vector<juce::Rectangle<int>> narrowTopBarAreas { { 0, 0, 650, 30 }, { 130, 3, 390, 24 } };
inline const std::vector<juce::Path> meterSegmentPaths = makeMeterSegmentPaths();

//==============================================================================
/** Gap between the squares of the corner resizer; also read by the text animation and the vector slider. */
inline constexpr float goldenRatio = 1.618034f;
} // namespace Orvane
