#pragma once

/**
    Turns XML from outside the running plug-in (a host's state block, a preset file, the settings file) into
   the framework's XmlElement tree. The text is read by expat, a parser built for untrusted input that runs in
   time linear in its size, and the tree is built from its events; the framework's own XML parser never sees
   outside bytes. Everything that reads the tree (the state and preset readers, the settings reader) is
   unaffected.

    Refused, and read as "no tree" (which every reader treats as unreadable): text that is not well-formed XML
    or not valid UTF-8 (or, where the declaration says so, ISO-8859-1; a file without a byte-order mark that
    is not valid UTF-8 is read as Windows-1252 instead, as the framework reads it), document type declarations
    with a subset or an external identifier (whose entities could expand a short text into a huge tree; a plain
    <!DOCTYPE name> declares nothing and is read),
    elements nested deeper than maxNestingDepth, elements with more than maxAttributesPerElement attributes,
    and documents with more distinct names, elements or attributes than the bounds below (each refused as
    soon as it is passed).

    Documents that the framework writes read back exactly, including every character its writer puts out as a
   numeric reference that XML (and expat) otherwise refuses: U+0001..U+001F, U+FFFE/U+FFFF, lone surrogates
   and the values above U+10FFFF its strings can hold. UTF-16 files are read by code point.
*/

#include <juce_core/juce_core.h>

#include <cstddef>
#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace XmlInput
{
/** Deepest element nesting accepted; our files use five levels. */
constexpr int maxNestingDepth = 64;

/** Most attributes accepted on one element; ours carry a few dozen at most. The framework appends an
   attribute after comparing it with each one already there, so this also bounds that cost. */
constexpr int maxAttributesPerElement = 256;

// The bounds for a whole document, from what the largest document the product writes holds: the whole state
// (twelve programs of two channels of nine values, the MIDI mappings, the display settings) has 25 distinct
// names, 260 elements and 217 text elements, and 521 attributes; preset and settings files hold fewer.

/** Most distinct element and attribute names, together, in one document: about forty times the state's 25.
    Each new name enters the framework's global string pool, a sorted array that shifts on every insert. */
constexpr int maxDistinctNames = 1024;

/** Most elements, text elements included (each is a node of the framework's tree), in one document: about
    seventy times the state's 477. */
constexpr int maxElements = 32768;

/** Most attributes in one document: about sixty times the state's 521. */
constexpr int maxAttributes = 32768;

/**
    The names a reader looks at. The framework keeps every element and attribute name of a tree in one string
    pool for the whole process, and a tree that is kept (each plug-in instance keeps its last state) keeps its
    names there: read with a vocabulary, a document's names outside it never enter the pool. An element
    named otherwise is named "_", an attribute named otherwise "_N" with N its position on the element
    (so attributes read by position keep their places, and no two of an element's attributes share a name).
    The vocabulary's own names must not have this form. Made once (its names are pooled then); any thread.
*/
class Vocabulary
{
public:
    Vocabulary(std::initializer_list<const char*> names);

    /** The vocabulary's identifier for a name, nullptr for a name outside it. */
    const juce::Identifier* find(std::string_view name) const;

private:
    std::map<std::string, juce::Identifier, std::less<>> identifiers;
};

/** The framework's host wrapping (tag 0x21324356, text length, UTF-8 text) read back; nullptr when the block
    is not such a block or its text is refused as above. With a vocabulary, names outside it are replaced as
    it says; without one every name is kept. Any thread; no shared state. */
std::unique_ptr<juce::XmlElement> parseHostBlock(const void* data, int sizeInBytes,
                                                 const Vocabulary* vocabulary = nullptr);

/** A file's bytes (UTF-8 with or without a byte-order mark, or UTF-16 with one; a file without a mark that
    declares encoding="ISO-8859-1" as that, and one without a mark that is not valid UTF-8, whatever it
    declares, as Windows-1252: what a text editor on Windows saves as "ANSI") parsed; nullptr as above, names
    as in parseHostBlock. */
std::unique_ptr<juce::XmlElement> parseFileBytes(const void* data, size_t sizeInBytes,
                                                 const Vocabulary* vocabulary = nullptr);

/** The number at the start of outside text: NumberText::readDouble, kept under this name for the XML readers.
 */
double readDouble(const juce::String& text);
} // namespace XmlInput
