// Bytes from hosts and files are read by expat into the framework's tree: text that is not well-formed UTF-8
// XML, deep nesting, too many attributes, names or elements and document type definitions are refused as
// unreadable; everything the framework writes reads back exactly, whatever characters it had to write as
// references, and UTF-16 files read by code point.

#include "processor/ProcessorTestSupport.h"
#include "support/WrittenCharacters.h"
#include "xml/XmlInput.h"

#include <functional>
#include <random>
#include <set>
#include <string>

namespace
{
juce::MemoryBlock hostBlock(const std::string& text)
{
    juce::MemoryBlock block;
    juce::MemoryOutputStream out(block, false);
    out.writeInt(0x21324356);
    out.writeInt((int)text.size() + 1);
    out.write(text.data(), text.size());
    out.writeByte(0);
    return block;
}

std::string nested(int depth)
{
    std::string s;
    for (int i = 0; i < depth; ++i)
        s += "<a x=\"/>\">";
    for (int i = 0; i < depth; ++i)
        s += "</a>";
    return s;
}

std::unique_ptr<juce::XmlElement> parseText(const std::string& text)
{
    const auto block = hostBlock(text);
    return XmlInput::parseHostBlock(block.getData(), (int)block.getSize());
}

std::string withAttributes(int count)
{
    std::string s = "<a";
    for (int i = 0; i < count; ++i)
        s += " n" + std::to_string(i) + "=\"" + std::to_string(i) + "\"";
    return s + "/>";
}
} // namespace

TEST(XmlInput, TextMustBeWellFormedUtf8Xml)
{
    struct Case
    {
        std::string text;
        bool accepted;
        // Text that is not UTF-8: a host block is refused, a file reads as Windows-1252 (each byte one
        // character, as the framework reads such a file), giving this element text (in UTF-8).
        const char* asWindows1252 = nullptr;
    };
    const Case cases[] = {
        {"<a>plain ascii</a>", true},
        {"<a>caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x8e\xb8</a>", true},
        {"<a>\x80</a>", false, "\xe2\x82\xac"},                         // continuation without a lead
        {"<a>ab\xc3</a>", false, "ab\xc3\x83"},                         // truncated two-byte sequence
        {"<a>ab\xf0\x9f\x8e</a>", false, "ab\xc3\xb0\xc5\xb8\xc5\xbd"}, // truncated four-byte sequence
        {"<a>\xe2\x28\xa1</a>", false, "\xc3\xa2(\xc2\xa1"},            // bad continuation
        {"<a>\xf8\x88\x80</a>", false, "\xc3\xb8\xcb\x86\xe2\x82\xac"}, // five-byte lead
        {"<a>\xf4\x90\x80\x80</a>", false, "\xc3\xb4\xc2\x90\xe2\x82\xac\xe2\x82\xac"}, // above U+10FFFF
        {"<a>\xc0\xaf</a>", false, "\xc3\x80\xc2\xaf"},                                 // overlong '/'
        {"<a>\xe0\x80\xaf</a>", false, "\xc3\xa0\xe2\x82\xac\xc2\xaf"}, // overlong '/' in three bytes
        {"<a>\xed\xa0\x80</a>", false, "\xc3\xad\xc2\xa0\xe2\x82\xac"}, // a UTF-16 surrogate
        {"<a>&#0;</a>", false},
        {"<a>&#4194304;</a>", false}, // more than the framework's writer can put out
        {"<a>&#X1;</a>", false},      // XML writes hex references with a small x only
        {"<a>&#1</a>", false},
        {"<a>&undefined;</a>", false},
        {"<a><b></a>", false},
        {"<a/>junk", false},
        {"<a b=\"1\" b=\"2\"/>", false},
        {"<->&<!--<;<?\?>?", false}, // once sent the framework's parser into an endless loop
        {"", false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(juce::String::toHexString(c.text.data(), (int)c.text.size()));
        EXPECT_EQ(parseText(c.text) != nullptr, c.accepted);
        const auto fromFile = XmlInput::parseFileBytes(c.text.data(), c.text.size());
        if (c.asWindows1252 == nullptr)
        {
            EXPECT_EQ(fromFile != nullptr, c.accepted);
            continue;
        }
        ASSERT_NE(fromFile, nullptr);
        EXPECT_EQ(fromFile->getAllSubText(), juce::String::fromUTF8(c.asWindows1252));
    }
}

TEST(XmlInput, NestingAttributesAndDefinitionsAreBounded)
{
    struct Case
    {
        std::string text;
        bool accepted;
    };
    const Case cases[] = {
        {nested(XmlInput::maxNestingDepth), true},
        // Quoted "/>" must not hide an opening tag.
        {nested(XmlInput::maxNestingDepth + 1), false},
        {nested(100000), false},
        {withAttributes(XmlInput::maxAttributesPerElement), true},
        {withAttributes(XmlInput::maxAttributesPerElement + 1), false},
        {"<a><!-- <b><b><b> --><c/></a>", true},
        {"<a><![CDATA[<b><b>]]></a>", true},
        {" <?xml version=\"1.0\"?><a/>", true},
        {"<a/><?pi?>", true},
        {"<a> <?pi x?>text</a>", true},
        {"<a b=\"x\" c<?pi?>d=\"y\">text</a>", false},
        {"<a b=\"<?pi?>\">text</a>", false},
        {"<a b=\"&lt;&amp;\">1 &lt; 2</a>", true},
        // A plain declaration declares nothing; a subset or an external identifier may.
        {"<!DOCTYPE a><a/>", true},
        {"<?xml version=\"1.0\"?>\n<!DOCTYPE a>\n<a>text</a>", true},
        {"<!DOCTYPE a []><a/>", false},
        {"<!DOCTYPE a SYSTEM \"a.dtd\"><a/>", false},
        {"<!DOCTYPE a PUBLIC \"-//x//y//EN\" \"a.dtd\"><a/>", false},
        {"<!DOCTYPE a SYSTEM \"a.dtd\"><a>&e;</a>", false},
        {"<!DOCTYPE a [<!ENTITY e \"<b>\">]><a>&e;</a>", false},
        {"<!DOCTYPE a [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">]><a>&b;</a>",
         false},
        {"<a><b/><b/><b/></a>", true},
        {"<a> <!x y-<?xml v=\"1\"?>'<b>text</b></a>", false},
        {"<a><!x></a>", false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.text.substr(0, 60));
        EXPECT_EQ(parseText(c.text) != nullptr, c.accepted);
    }
}

TEST(XmlInput, NamesElementsAndAttributesInAllAreBounded)
{
    // Each distinct name enters the framework's global string pool, a sorted array: names that sort first
    // shift it on every insert. Distinct names in descending order are the worst case; at the bound they are
    // read, one past it the document is refused before the name reaches the pool.
    // `count` distinct names: the root's, then elements' in descending order, the last of them carrying
    // `attributesOnLast` attributes of distinct names, which are the last names to come.
    const auto distinctNames = [](int count, int attributesOnLast)
    {
        std::string s = "<r>";
        for (int i = count - 1 - attributesOnLast; i >= 1; --i)
        {
            s += "<n" + std::to_string(100000 + i);
            for (int a = 0; i == 1 && a < attributesOnLast; ++a)
                s += " a" + std::to_string(a) + "=\"\"";
            s += "/>";
        }
        return s + "</r>";
    };
    const auto repeated = [](const std::string& piece, int count)
    {
        std::string s = "<r>";
        for (int i = 0; i < count; ++i)
            s += piece;
        return s + "</r>";
    };
    std::string attributes;
    for (int i = 0; i < XmlInput::maxAttributesPerElement; ++i)
        attributes += " n" + std::to_string(i) + "=\"\"";
    const std::string fullElement = "<e" + attributes + "/>";
    constexpr int fullElements = XmlInput::maxAttributes / XmlInput::maxAttributesPerElement;
    static_assert(fullElements * XmlInput::maxAttributesPerElement == XmlInput::maxAttributes);

    struct Case
    {
        const char* what;
        std::string text;
        bool accepted;
    };
    const Case cases[] = {
        {"distinct element names at the bound", distinctNames(XmlInput::maxDistinctNames, 0), true},
        {"one distinct element name more", distinctNames(XmlInput::maxDistinctNames + 1, 0), false},
        {"attribute names count with element names", distinctNames(XmlInput::maxDistinctNames, 200), true},
        {"one distinct attribute name more", distinctNames(XmlInput::maxDistinctNames + 1, 200), false},
        {"elements at the bound", repeated("<e/>", XmlInput::maxElements - 1), true},
        {"one element more", repeated("<e/>", XmlInput::maxElements), false},
        {"elements and text elements just below the bound", repeated("<e/>x", XmlInput::maxElements / 2 - 1),
         true},
        {"one text element past the bound", repeated("<e/>x", XmlInput::maxElements / 2), false},
        {"CDATA sections are text elements", repeated("<![CDATA[]]>", XmlInput::maxElements), false},
        {"attributes at the bound", repeated(fullElement, fullElements), true},
        {"one attribute more", repeated(fullElement, fullElements).insert(2, " x=\"\""), false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(parseText(c.text) != nullptr, c.accepted);
        EXPECT_EQ(XmlInput::parseFileBytes(c.text.data(), c.text.size()) != nullptr, c.accepted);
    }

    // The bounds stand many times above what the largest document the product writes holds, the whole state
    // with every program's preset path set (the figures they are derived from).
    auto p = glidra::test::makeProcessor(false);
    for (auto& program : p->programs)
        program.presetPath[0] = program.presetPath[1] = "User\\A preset.tgmp";
    const auto state = p->createPatchXml(false);
    std::set<juce::String> names;
    int nodes = 0, numAttributes = 0;
    std::vector<const juce::XmlElement*> pending{state.get()};
    while (!pending.empty())
    {
        const auto* e = pending.back();
        pending.pop_back();
        ++nodes;
        if (e->isTextElement())
            continue;
        names.insert(e->getTagName());
        for (int a = 0; a < e->getNumAttributes(); ++a)
            names.insert(e->getAttributeName(a));
        numAttributes += e->getNumAttributes();
        for (auto* child : e->getChildIterator())
            pending.push_back(child);
    }
    EXPECT_EQ((int)names.size(), 25);
    EXPECT_EQ(nodes, 260 + 217);
    EXPECT_EQ(numAttributes, 521);
    EXPECT_LE((int)names.size() * 32, XmlInput::maxDistinctNames);
    EXPECT_LE(nodes * 32, XmlInput::maxElements);
    EXPECT_LE(numAttributes * 32, XmlInput::maxAttributes);
}

TEST(XmlInput, TreesMatchTheFrameworkReaderOnWellFormedText)
{
    // Our own, harmless texts: the framework's parser reads them in full, and the tree built from expat's
    // events must be the same (text runs, comments inside them, CDATA, entities, whitespace).
    const char* texts[] = {
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<a x=\"1\" y=\"two\" z=\"&quot;&amp;&lt;&gt;&apos;\"/>",
        "<a>\n  <b>text</b>\n  <c/>\n</a>",
        "<a>one<b/>two<!-- gone --> three <c/>   </a>",
        "<a>  <![CDATA[ raw <b> ]]>  <![CDATA[]]></a>",
        "<a>&#233;&#x20AC; &#10;x&#9;</a>",
        "<a t=\"&#10;&#13;&#9;\">\r\nline\rnext\r\n</a>",
        "<a><b><c><d><e f=\"g\">deep</e></d></c></b></a>",
        "<a encoding=\"x\"><b/></a>",
    };
    for (const auto* text : texts)
    {
        SCOPED_TRACE(text);
        const auto ours = parseText(text);
        const auto framework = juce::parseXML(juce::String::fromUTF8(text));
        ASSERT_NE(ours, nullptr);
        ASSERT_NE(framework, nullptr);
        EXPECT_TRUE(ours->isEquivalentTo(framework.get(), false)) << ours->toString().toStdString() << "\n"
                                                                  << framework->toString().toStdString();
    }

    // On an instruction inside text the framework's parser never returns; the instruction ends a text run.
    const auto instruction = parseText("<a>before<?pi?>after</a>");
    ASSERT_NE(instruction, nullptr);
    ASSERT_EQ(instruction->getNumChildElements(), 2);
    EXPECT_EQ(instruction->getChildElement(0)->getText(), "before");
    EXPECT_EQ(instruction->getChildElement(1)->getText(), "after");
}

TEST(XmlInput, ControlCharactersTheFrameworkWritesReadBack)
{
    // The framework's writer puts characters below U+0020 and U+FFFE/U+FFFF out as numeric references that
    // XML refuses; a preset whose name and text hold them must still read back exactly.
    auto p = glidra::test::makeProcessor(false);
    auto xml = p->createPatchXml(true);
    ASSERT_NE(xml, nullptr);
    juce::String odd;
    for (juce::juce_wchar c = 1; c < 0x20; ++c)
        odd << juce::String::charToString(c);
    odd << juce::String::charToString(0xfffe) << juce::String::charToString(0xffff) << " end";
    auto* properties = xml->getChildByName("Properties");
    ASSERT_NE(properties, nullptr);
    properties->setAttribute("activePreset", "name " + odd);
    auto* device = xml->getChildByName("DeviceName");
    ASSERT_NE(device, nullptr);
    device->deleteAllTextElements();
    device->addTextElement("text " + odd);

    const auto utf8 = TonvaleGlidraAudioProcessor::presetXmlToText(*xml).toStdString();
    ASSERT_NE(utf8.find("&#1;"), std::string::npos);
    const auto back = XmlInput::parseFileBytes(utf8.data(), utf8.size());
    ASSERT_NE(back, nullptr);
    // As the framework's own reader reads it: exactly, but for a carriage return in text, which the writer
    // leaves raw and XML reads as a line feed.
    const auto framework = juce::parseXML(juce::String::fromUTF8(utf8.data(), (int)utf8.size()));
    ASSERT_NE(framework, nullptr);
    EXPECT_TRUE(back->isEquivalentTo(framework.get(), false));
    EXPECT_EQ(back->getChildByName("Properties")->getStringAttribute("activePreset"), "name " + odd);
    EXPECT_EQ(back->getChildByName("DeviceName")->getAllSubText(), "text " + odd.replace("\r", "\n"));

    // Inside CDATA a reference is plain text.
    const auto cdata = parseText("<a><![CDATA[&#1;]]>&#2;</a>");
    ASSERT_NE(cdata, nullptr);
    EXPECT_EQ(cdata->getAllSubText(), "&#1;" + juce::String::charToString(2));
}

TEST(XmlInput, EveryTextTheWriterEscapesReadsBackFromStatesAndPresets)
{
    using glidra::test::makeProcessor;
    const auto table = glidra::test::textsTheWriterEscapes();
    const juce::TemporaryFile presetFile("tgmp");
    for (const auto& entry : table)
    {
        SCOPED_TRACE(entry.what);
        // The whole state, as a host stores it: a preset path is free text.
        auto out = makeProcessor(false);
        out->programs[5].presetPath[1] = entry.text;
        juce::MemoryBlock state;
        out->getStateInformation(state);
        auto in = makeProcessor(false);
        in->setStateInformation(state.getData(), (int)state.getSize());
        EXPECT_NE(in->lastStateXml, nullptr);
        EXPECT_EQ(in->programs[5].presetPath[1], entry.text);

        // A preset file in the product's text format, the text in an attribute and in a text element.
        auto preset = out->createPatchXml(true);
        preset->getChildByName("Properties")->setAttribute("note", entry.text);
        auto* device = preset->getChildByName("DeviceName");
        device->deleteAllTextElements();
        device->addTextElement(entry.text);
        ASSERT_TRUE(
            presetFile.getFile().replaceWithText(TonvaleGlidraAudioProcessor::presetXmlToText(*preset)));
        EXPECT_EQ(in->readPresetFile(presetFile.getFile()), TonvaleGlidraAudioProcessor::presetLoaded);
        juce::MemoryBlock bytes;
        ASSERT_TRUE(presetFile.getFile().loadFileAsData(bytes));
        const auto back = XmlInput::parseFileBytes(bytes.getData(), bytes.getSize());
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(back->getChildByName("Properties")->getStringAttribute("note"), entry.text);
        // The writer leaves line ends in text raw, and XML reads them as line feeds (as the framework's own
        // reader always did).
        EXPECT_EQ(back->getChildByName("DeviceName")->getAllSubText(),
                  entry.text.replace("\r\n", "\n").replace("\r", "\n"));
    }
}

TEST(XmlInput, RandomTextsOfAnyCodePointReadBackFromTheState)
{
    // Any code point the framework's strings can hold (its UTF-8 decoder yields up to U+3FFFFF), weighted
    // towards the ones XML refuses and the reader's own escape character.
    std::mt19937 random(20261213);
    const auto anyCharacter = [&]() -> juce::juce_wchar
    {
        switch (random() % 8)
        {
        case 0:
            return (juce::juce_wchar)(1 + random() % 0x7f);
        case 1:
            return (juce::juce_wchar)(1 + random() % 0x1f);
        case 2:
            return (juce::juce_wchar)(0xd800 + random() % 0x800);
        case 3:
            return (juce::juce_wchar)(0xfff0 + random() % 0x10);
        case 4:
            return (juce::juce_wchar)(0x10ff00 + random() % 0x100);
        case 5:
            return (juce::juce_wchar)(0x110000 + random() % (0x400000 - 0x110000));
        case 6:
            return (juce::juce_wchar) "`&<>\"'#;"[random() % 9];
        default:
            return (juce::juce_wchar)(1 + random() % 0x10ffff);
        }
    };
    constexpr int numTexts = 4800;
    constexpr int perState = TonvaleGlidraAudioProcessor::numPrograms * 2;
    for (int first = 0; first < numTexts; first += perState)
    {
        auto out = glidra::test::makeProcessor(false);
        for (int i = 0; i < perState; ++i)
        {
            juce::String text;
            for (int length = (int)(random() % 24); --length >= 0;)
                text += juce::String::charToString(anyCharacter());
            out->programs[(size_t)(i / 2)].presetPath[i % 2] = text;
        }
        juce::MemoryBlock state;
        out->getStateInformation(state);
        auto in = glidra::test::makeProcessor(false);
        in->setStateInformation(state.getData(), (int)state.getSize());
        ASSERT_NE(in->lastStateXml, nullptr) << "state " << first / perState;
        for (int i = 0; i < perState; ++i)
            ASSERT_EQ(in->programs[(size_t)(i / 2)].presetPath[i % 2],
                      out->programs[(size_t)(i / 2)].presetPath[i % 2])
                << "text " << first + i;
    }
}

TEST(XmlInput, TextFromOutsideCannotPassForAnEscape)
{
    using glidra::test::codePoints;
    struct Case
    {
        std::string text;
        juce::String attribute; // of the root's attribute b
        juce::String content;   // all text inside the root
    };
    const Case cases[] = {
        // Grave accents, raw and as references, with what could look like escape digits after them.
        {"<a b=\"`000001\">``0010ff</a>", "`000001", "``0010ff"},
        {"<a b=\"&#96;&#x60;&#0096;\">&#96;00d800</a>", "```", "`00d800"},
        {"<a b=\"`&#1;\">&#1;`</a>", codePoints({'`', 1}), codePoints({1, '`'})},
        // A U+10FFxx character, raw or as a reference, keeps its value beside a control character.
        {"<a b=\"\xf4\x8f\xbc\x81&#1;\">&#x10FF02;&#2;</a>", codePoints({0x10ff01, 1}),
         codePoints({0x10ff02, 2})},
        // CDATA: references are text, grave accents are kept as they are.
        {"<a b=\"\"><![CDATA[`&#1;``&#96;]]>&#55296;</a>", "",
         codePoints({'`', '&', '#', '1', ';', '`', '`', '&', '#', '9', '6', ';', 0xd800})},
        // Comments and instructions are dropped, whatever references they hold.
        {"<a b=\"x\"><!-- &#1; ` --><?pi &#1; `?>&#x3fffff;</a>", "x", codePoints({0x3fffff})},
        // Hex and decimal, leading zeros, the largest value the writer writes.
        {"<a b=\"&#x0000D800;&#56320;&#x10FFFF;&#4194303;\"/>",
         codePoints({0xd800, 0xdc00, 0x10ffff, 0x3fffff}), ""},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.text);
        const auto xml = parseText(c.text);
        ASSERT_NE(xml, nullptr);
        EXPECT_EQ(xml->getStringAttribute("b"), c.attribute);
        EXPECT_EQ(xml->getAllSubText(), c.content);
    }

    // What XML and the writer never hold stays refused: escapes in names, a reference to nothing or past
    // what the writer can put out.
    for (const char* refused : {"<a&#1;/>", "<a `=\"1\"/>", "<a&#96;/>", "<a>&#0;</a>", "<a>&#x400000;</a>",
                                "<a/>&#1;", "&#1;<a/>", "<a b=\"&#X1;\"/>"})
    {
        SCOPED_TRACE(refused);
        EXPECT_EQ(parseText(refused), nullptr);
    }
}

TEST(XmlInput, Utf16PresetsWithCharactersBeyondTheBasicPlaneRead)
{
    // As a text editor saves a preset in UTF-16 with a byte-order mark: an emoji in a comment and in an
    // attribute (written raw, as a surrogate pair), and lone surrogate units, which read as the code points
    // a string of the framework takes them as (and a state then writes as "&#55296;").
    auto p = glidra::test::makeProcessor(false);
    p->wetLevel->setValueNotifyingHost(0.25f);
    auto xml = p->createPatchXml(true);
    xml->getChildByName("Properties")->setAttribute("note", "NOTE");
    const auto raw = juce::String::fromUTF8("\xf0\x9f\x8e\xb8\xf0\x9d\x84\x9e") +
                     glidra::test::codePoints({0xd800, 'x', 0xdc00, 0xdbff});
    const auto text =
        TonvaleGlidraAudioProcessor::presetXmlToText(*xml)
            .replace("UTF-8", "UTF-16")
            .replace("?>", juce::String("?>\r\n<!-- ") + juce::String::fromUTF8("\xf0\x9f\x8e\xb8") + " -->")
            .replace("NOTE", raw);
    p->wetLevel->setValueNotifyingHost(0.75f);

    for (const bool bigEndian : {false, true})
    {
        SCOPED_TRACE(bigEndian ? "big-endian" : "little-endian");
        const auto bytes = glidra::test::utf16WithByteOrderMark(text, bigEndian);
        const auto back = XmlInput::parseFileBytes(bytes.getData(), bytes.getSize());
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(back->getChildByName("Properties")->getStringAttribute("note"), raw);

        const juce::TemporaryFile file("tgmp");
        ASSERT_TRUE(file.getFile().replaceWithData(bytes.getData(), bytes.getSize()));
        p->wetLevel->setValueNotifyingHost(0.75f);
        EXPECT_EQ(p->readPresetFile(file.getFile()), TonvaleGlidraAudioProcessor::presetLoaded);
        EXPECT_NEAR(glidra::test::parameterValue(*p, 4), 0.25f, 0.0001f);
    }
}

TEST(XmlInput, OverlongExponentsAreCutBeforeConversion)
{
    // The framework's number conversion sums exponent digits in an int: ten digits or more overflow it (a
    // sanitizer build stops on it). The value class stays as the number says: huge is infinite, tiny is zero.
    struct Case
    {
        const char* text;
        double number;
    };
    const auto inf = std::numeric_limits<double>::infinity();
    const Case cases[] = {
        {"1e99999999999", inf},         {"-2.5E+123456789012345", -inf}, {"  3e-99999999999x", 0.0},
        {"1e0000000000000000005", 1e5}, {"0.5e-300", 0.5e-300},          {"12.5e3", 12500.0},
        {"e99999999999", 0.0},          {"name 1e99999999999", 0.0},     {"", 0.0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.text);
        // The framework's Windows conversion may differ in the last bit.
        EXPECT_DOUBLE_EQ(XmlInput::readDouble(c.text), c.number);
    }

    // A preset whose value carries such an exponent loads it as the largest value the parameter holds.
    const juce::File file(juce::String(GLIDRA_FUZZ_CORPUS_DIR) +
                          "/fuzz_preset/regression-overlong-exponent.tgmp");
    auto p = glidra::test::makeProcessor(true);
    EXPECT_EQ(p->readPresetFile(file), 1);
    EXPECT_EQ(p->getParameters()[1]->getValue(), 1.0f);
}

TEST(XmlInput, FifteenBytesThatHungTheFrameworkParserFallBack)
{
    // "<->&<!--<;<??>?" sent the framework's parser into an endless loop. Each form answers at once with the
    // fallback for unreadable input, and leaves the program and its values alone.
    enum class Form
    {
        presetFile,
        wholeState,
        currentProgramState
    };
    struct Case
    {
        const char* corpusFile;
        Form form;
    };
    const Case cases[] = {
        {"fuzz_preset/regression-fifteen-byte-hang.tgmp", Form::presetFile},
        {"fuzz_state/regression-fifteen-byte-hang.bin", Form::wholeState},
        {"fuzz_program_state/regression-fifteen-byte-hang.bin", Form::currentProgramState},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.corpusFile);
        const juce::File file(juce::String(GLIDRA_FUZZ_CORPUS_DIR) + "/" + c.corpusFile);
        juce::MemoryBlock bytes;
        ASSERT_TRUE(file.loadFileAsData(bytes));
        auto p = glidra::test::makeProcessor(true);
        p->setCurrentProgram(3);
        p->getParameters()[1]->setValueNotifyingHost(0.25f);
        switch (c.form)
        {
        case Form::presetFile:
            EXPECT_EQ(p->readPresetFile(file), TonvaleGlidraAudioProcessor::notAPreset);
            break;
        case Form::wholeState:
            p->setStateInformation(bytes.getData(), (int)bytes.getSize());
            EXPECT_EQ(p->lastStateXml, nullptr);
            break;
        case Form::currentProgramState:
            p->setCurrentProgramStateInformation(bytes.getData(), (int)bytes.getSize());
            EXPECT_EQ(p->lastStateXml, nullptr);
            break;
        }
        EXPECT_EQ(p->getCurrentProgram(), 3);
        EXPECT_EQ(p->getParameters()[1]->getValue(), 0.25f);
    }
}

TEST(XmlInput, HostBlocksAndFilesDecodeAsTheFrameworkWritesThem)
{
    auto p = glidra::test::makeProcessor(false);
    juce::MemoryBlock state;
    p->getStateInformation(state);
    const auto fromBlock = XmlInput::parseHostBlock(state.getData(), (int)state.getSize());
    ASSERT_NE(fromBlock, nullptr);
    EXPECT_TRUE(fromBlock->isEquivalentTo(p->createPatchXml(false).get(), false));

    const auto text = TonvaleGlidraAudioProcessor::presetXmlToText(*p->createPatchXml(true));
    const auto utf8 = text.toStdString();
    EXPECT_NE(XmlInput::parseFileBytes(utf8.data(), utf8.size()), nullptr);
    const auto withBom = "\xef\xbb\xbf" + utf8;
    EXPECT_NE(XmlInput::parseFileBytes(withBom.data(), withBom.size()), nullptr);

    juce::MemoryOutputStream utf16;
    utf16.writeByte((char)0xff);
    utf16.writeByte((char)0xfe);
    for (auto c : text)
        utf16.writeShort((short)c);
    const auto fromUtf16 = XmlInput::parseFileBytes(utf16.getData(), utf16.getDataSize());
    ASSERT_NE(fromUtf16, nullptr);
    EXPECT_EQ(fromUtf16->getTagName(), "orvanePatch");

    for (int size : {0, 4, 8})
        EXPECT_EQ(XmlInput::parseHostBlock(state.getData(), size), nullptr);
    EXPECT_EQ(XmlInput::parseHostBlock(nullptr, 100), nullptr);
    EXPECT_EQ(XmlInput::parseFileBytes(nullptr, 0), nullptr);
}

TEST(XmlInput, InputsThatOnceBrokeTheParserAreRefusedWithoutHarm)
{
    const juce::File corpus(GLIDRA_FUZZ_CORPUS_DIR);
    const juce::File files[] = {corpus.getChildFile("fuzz_state/regression-invalid-utf8-overread.bin"),
                                corpus.getChildFile("fuzz_program_state/regression-invalid-utf8-hang.bin")};
    for (const auto& file : files)
    {
        SCOPED_TRACE(file.getFileName());
        juce::MemoryBlock bytes;
        ASSERT_TRUE(file.loadFileAsData(bytes));
        auto p = glidra::test::makeProcessor(true);
        p->setCurrentProgram(4);
        p->setStateInformation(bytes.getData(), (int)bytes.getSize());
        EXPECT_EQ(p->lastStateXml, nullptr);
        p->setCurrentProgramStateInformation(bytes.getData(), (int)bytes.getSize());
        EXPECT_EQ(p->lastStateXml, nullptr);
        EXPECT_EQ(p->getCurrentProgram(), 4);
    }
}

TEST(XmlInput, EightBitDocumentsReadAsTheyDeclareOrAsWindows1252)
{
    // A preset re-saved by a text editor on Windows ("ANSI"): "é" is the byte E9, "µ" B5, "€" 80, and the
    // declaration is whatever the editor kept. One that says ISO-8859-1 is read so; any other file that is
    // not UTF-8 is read as Windows-1252, as the framework reads it. A file that is UTF-8 reads as UTF-8
    // whatever it declares, and a byte-order mark says UTF-8 whatever the declaration says.
    struct Case
    {
        std::string what;
        std::string bytes;
        const char* value; // in UTF-8; nullptr: refused
    };
    const std::string body = "<a v=\"Caf\xe9 \xb5s\">Caf\xe9 \xa9</a>";
    const std::string utf8Body = "<a v=\"Caf\xc3\xa9 \xc2\xb5s\">x</a>";
    const auto declared = [](const char* encoding)
    { return std::string("<?xml version=\"1.0\" encoding=\"") + encoding + "\"?>\r\n"; };
    const char* const cafe = "Caf\xc3\xa9 \xc2\xb5s";
    const Case cases[] = {
        {"ISO-8859-1", declared("ISO-8859-1") + body, cafe},
        {"in lower case, single quotes", "<?xml version='1.0' encoding = 'iso-8859-1'?>\r\n" + body, cafe},
        {"ASCII only", declared("ISO-8859-1") + "<a v=\"Cafe\">x</a>", "Cafe"},
        {"after a UTF-8 mark", "\xef\xbb\xbf" + declared("ISO-8859-1") + utf8Body, cafe},
        {"UTF-8 declared", declared("UTF-8") + body, cafe},
        {"no declaration", body, cafe},
        {"windows-1252", declared("windows-1252") + body, cafe},
        {"latin1", declared("latin1") + body, cafe},
        {"ISO-8859-15", declared("ISO-8859-15") + body, cafe},
        {"UTF-8 declared windows-1252", declared("windows-1252") + utf8Body, cafe},
        {"the bytes Windows-1252 adds to Latin-1", declared("UTF-8") + "<a v=\"\x80 \x93q\x94 \x85\"/>",
         "\xe2\x82\xac \xe2\x80\x9cq\xe2\x80\x9d \xe2\x80\xa6"},
        // The five bytes Windows-1252 leaves unassigned stand for the control characters of their value.
        {"unassigned bytes", declared("UTF-8") + "<a v=\"\x81\x8d\x8f\x90\x9d\"/>",
         "\xc2\x81\xc2\x8d\xc2\x8f\xc2\x90\xc2\x9d"},
        // What is refused in any text is refused in these as well.
        {"a definition", declared("UTF-8") + "<!DOCTYPE a [<!ENTITY e \"Caf\xe9\">]><a v=\"&e;\"/>", nullptr},
        {"a control character", declared("UTF-8") + "<a v=\"Caf\xe9\x01\"/>", nullptr},
        {"a reference to nothing", declared("UTF-8") + "<a v=\"Caf\xe9&#0;\"/>", nullptr},
        {"not well-formed", declared("UTF-8") + "<a v=\"Caf\xe9\">", nullptr},
        {"nested too deep", declared("UTF-8") + "<a v=\"\xe9\">" + nested(XmlInput::maxNestingDepth) + "</a>",
         nullptr},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        const auto xml = XmlInput::parseFileBytes(c.bytes.data(), c.bytes.size());
        if (c.value == nullptr)
        {
            EXPECT_EQ(xml, nullptr);
            continue;
        }
        ASSERT_NE(xml, nullptr);
        EXPECT_EQ(xml->getStringAttribute("v"), juce::String::fromUTF8(c.value));
    }
    const auto fromLatin1 = XmlInput::parseFileBytes(cases[0].bytes.data(), cases[0].bytes.size());
    ASSERT_NE(fromLatin1, nullptr);
    EXPECT_EQ(fromLatin1->getAllSubText(), juce::String::fromUTF8("Caf\xc3\xa9 \xc2\xa9"));

    // A host block holds the framework's own UTF-8: one that declares ISO-8859-1 reads so, any other that
    // is not UTF-8 stays refused.
    const auto latin1Block = hostBlock(declared("ISO-8859-1") + body);
    const auto fromBlock = XmlInput::parseHostBlock(latin1Block.getData(), (int)latin1Block.getSize());
    ASSERT_NE(fromBlock, nullptr);
    EXPECT_EQ(fromBlock->getAllSubText(), juce::String::fromUTF8("Caf\xc3\xa9 \xc2\xa9"));
    for (const char* encoding : {"UTF-8", "windows-1252", "latin1"})
    {
        const auto block = hostBlock(declared(encoding) + body);
        EXPECT_EQ(XmlInput::parseHostBlock(block.getData(), (int)block.getSize()), nullptr) << encoding;
    }

    // A preset so saved, with a note of the user's in it, loads into the channel with its values.
    auto writer = glidra::test::makeProcessor(false);
    *writer->wetLevel = 0.75f;
    const auto written =
        TonvaleGlidraAudioProcessor::presetXmlToText(*writer->createPatchXml(true)).toStdString();
    const auto rootEnd = written.rfind("</orvanePatch>");
    ASSERT_NE(rootEnd, std::string::npos);
    for (const char* encoding : {"UTF-8", "windows-1252", "latin1", "ISO-8859-1"})
    {
        SCOPED_TRACE(encoding);
        auto preset = written;
        preset.insert(rootEnd, "<!-- R\xe9gl\xe9 -->\r\n  <Note>R\xe9glage 5 \xb5s \x80</Note>\r\n");
        const auto at = preset.find("encoding=\"UTF-8\"");
        ASSERT_NE(at, std::string::npos);
        preset.replace(at, 16, std::string("encoding=\"") + encoding + "\"");
        const auto note = XmlInput::parseFileBytes(preset.data(), preset.size());
        ASSERT_NE(note, nullptr);
        ASSERT_NE(note->getChildByName("Note"), nullptr);
        // ISO-8859-1 has no euro sign: its byte 80 is the control character U+0080.
        EXPECT_EQ(note->getChildByName("Note")->getAllSubText(),
                  juce::String::fromUTF8(std::string(encoding) == "ISO-8859-1"
                                             ? "R\xc3\xa9glage 5 \xc2\xb5s \xc2\x80"
                                             : "R\xc3\xa9glage 5 \xc2\xb5s \xe2\x82\xac"));
        const juce::TemporaryFile temp(".tgmp");
        ASSERT_TRUE(temp.getFile().replaceWithData(preset.data(), preset.size()));
        auto reader = glidra::test::makeProcessor(false);
        EXPECT_EQ(reader->readPresetFile(temp.getFile()), TonvaleGlidraAudioProcessor::presetLoaded);
        EXPECT_FLOAT_EQ(reader->wetLevel->get(), 0.75f);
    }
}

TEST(XmlInput, NamesOutsideAVocabularyAreReplacedAndKeepTheirPlaces)
{
    const XmlInput::Vocabulary vocabulary{"root", "a", "b"};
    const std::string text =
        "<root a=\"1\" zz=\"2\" b=\"3\" _1=\"4\"><other q=\"5\" a=\"6\">t</other><a/></root>";
    const auto block = hostBlock(text);
    const auto xml = XmlInput::parseHostBlock(block.getData(), (int)block.getSize(), &vocabulary);
    ASSERT_NE(xml, nullptr);
    EXPECT_EQ(xml->getTagName(), "root");
    ASSERT_EQ(xml->getNumAttributes(), 4);
    const char* names[] = {"a", "_1", "b", "_3"};
    const char* values[] = {"1", "2", "3", "4"};
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ(xml->getAttributeName(i), names[i]) << i;
        EXPECT_EQ(xml->getAttributeValue(i), values[i]) << i;
    }
    const auto* other = xml->getChildElement(0);
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(other->getTagName(), "_");
    EXPECT_EQ(other->getAttributeName(0), "_0");
    EXPECT_EQ(other->getAttributeName(1), "a");
    EXPECT_EQ(other->getAllSubText(), "t");
    EXPECT_EQ(xml->getChildElement(1)->getTagName(), "a");

    // Without a vocabulary every name is kept.
    const auto kept = XmlInput::parseHostBlock(block.getData(), (int)block.getSize());
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(kept->getAttributeName(1), "zz");
    EXPECT_EQ(kept->getChildElement(0)->getTagName(), "other");
    // The name bound still counts the document's own names.
    std::string many = "<root>";
    for (int i = 0; i < XmlInput::maxDistinctNames; ++i)
        many += "<n" + std::to_string(i) + "/>";
    many += "</root>";
    const auto manyBlock = hostBlock(many);
    EXPECT_EQ(XmlInput::parseHostBlock(manyBlock.getData(), (int)manyBlock.getSize(), &vocabulary), nullptr);
}

TEST(XmlInput, AStateKeptHoldsOnlyTheProductsNamesAndReadsAsBefore)
{
    // The product's state with names it never writes: new elements everywhere, and the channels' attributes
    // under other names, as older versions wrote them (read by position).
    auto source = glidra::test::makeProcessor(false);
    source->programs[2].presetPath[1] = "Lead/Glide.tgmp";
    source->programs[2].values[1][3] = 1.0f;
    const auto text = source->createPatchXml(false)->toString();
    auto crafted = text.replace("<Channel channel=", "<Channel chan=")
                       .replace("<DeviceName>", "<Extra0 x=\"1\"/><DeviceName>")
                       .replace(" presetPath=", " path=")
                       .replace("<Value ", "<Extra1 a=\"1\"/><Value prop=");
    crafted = crafted.replace("prop=property=", "prop=");
    ASSERT_NE(crafted, text);
    juce::MemoryBlock block;
    juce::AudioProcessor::copyXmlToBinary(*juce::parseXML(crafted), block);

    auto reader = glidra::test::makeProcessor(false);
    reader->setStateInformation(block.getData(), (int)block.getSize());
    ASSERT_NE(reader->lastStateXml, nullptr);
    EXPECT_EQ(reader->programs[2].presetPath[1], "Lead/Glide.tgmp");
    EXPECT_EQ(reader->programs[2].values[1][3].load(), 1.0f);

    std::set<juce::String> names;
    std::function<void(const juce::XmlElement&)> collect = [&](const juce::XmlElement& e)
    {
        if (e.isTextElement())
            return;
        names.insert(e.getTagName());
        for (int a = 0; a < e.getNumAttributes(); ++a)
            names.insert(e.getAttributeName(a));
        for (auto* child : e.getChildIterator())
            collect(*child);
    };
    collect(*reader->lastStateXml);
    for (const auto& name : names)
        EXPECT_TRUE(TonvaleGlidraAudioProcessor::patchVocabulary()->find(name.toStdString()) != nullptr ||
                    name.startsWithChar('_'))
            << name;
    EXPECT_EQ(names.count("Extra0"), 0u);
    EXPECT_EQ(names.count("chan"), 0u);
    EXPECT_EQ(names.count("_"), 1u);
}
