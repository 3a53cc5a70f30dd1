// Fuzzes the preset reader: file bytes decoded and parsed as the file reader does (UTF-8, or UTF-16 by its
// byte order mark, names outside the product's replaced), loaded into the current channel and compared by the
// "modified" test. Files up to the size bound are what the reader parses.

#include "FuzzProcessor.h"
#include "xml/XmlInput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The file reader does not read a file past the size bound at all (the processor's and the editor's
    // tests show that); everything up to it is parsed here.
    if (size > (size_t)InputLimits::maxPresetFileBytes)
        return 0;
    auto* p = &glidra::fuzz::freshProcessor();
    const auto xml = XmlInput::parseFileBytes(data, size, TonvaleGlidraAudioProcessor::patchVocabulary());
    const int code = p->readPatchXml(xml.get(), true);
    glidra::fuzz::checkReadWhenExpected(xml != nullptr && code == TonvaleGlidraAudioProcessor::presetLoaded);
    if (code != 0 && code != 1 && code != 2 && code != 4)
        glidra::fuzz::fail("preset result code");
    juce::ignoreUnused(p->differsFromPresetXml(xml.get()));
    glidra::fuzz::checkInvariants(*p);
    return 0;
}
