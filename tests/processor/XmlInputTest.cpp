// Bytes from hosts and files are checked before the framework's XML parser sees them: invalid UTF-8, deep
// nesting and document type definitions are refused as unreadable.

#include "processor/ProcessorTestSupport.h"
#include "processor/XmlInput.h"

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
} // namespace

TEST(XmlInput, Utf8Validation)
{
    struct Case
    {
        std::string bytes;
        bool valid;
    };
    const Case cases[] = {
        {"plain ascii <a/>", true},
        {"caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x8e\xb8", true},
        {"\x80", false},                 // continuation without a lead
        {"ab\xc3", false},               // truncated two-byte sequence at the end
        {"ab\xf0\x9f\x8e", false},       // truncated four-byte sequence
        {"\xe2\x28\xa1", false},         // bad continuation
        {"\xf8\x88\x80\x80\x80", false}, // five-byte lead
        {"\xf4\x90\x80\x80", false},     // above U+10FFFF
        {"\xc0\x80", false},             // overlong NUL
    };
    for (const auto& c : cases)
        EXPECT_EQ(XmlInput::isValidUtf8(c.bytes.data(), c.bytes.size()), c.valid)
            << juce::String::toHexString(c.bytes.data(), (int)c.bytes.size());
}

TEST(XmlInput, NestingAndDefinitionsAreBounded)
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
        {"<a><!-- <b><b><b> --><c/></a>", true},
        {"<a><![CDATA[<b><b>]]></a>", true},
        {" <?xml version=\"1.0\"?><a/>", true},
        {"<a/><?pi?>", false},
        {"<a b=\"x\" c<?pi?>d=\"y\">text</a>", false},
        {"<a b=\"<?pi?>\">text</a>", false},
        {"<a b=\"&lt;&amp;\">1 &lt; 2</a>", true},
        {"<!DOCTYPE a [<!ENTITY e \"<b>\">]><a>&e;</a>", false},
        {"<a><b/><b/><b/></a>", true},
        {"<a> <?pi x?>text</a>", false}, // the framework's parser never returns from this one
        {"<a> <!x y-<?xml v=\"1\"?>'<b>text</b></a>", false}, // nor from a "<!" that is no comment
        {"<a><!x></a>", false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.text.substr(0, 60));
        EXPECT_EQ(XmlInput::isSafeToParse(c.text.data(), c.text.size()), c.accepted);
        const auto block = hostBlock(c.text);
        EXPECT_EQ(XmlInput::parseHostBlock(block.getData(), (int)block.getSize()) != nullptr, c.accepted);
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
