#pragma once

/** The built plug-in, loaded and registered once per test program, and a fixture that makes one
    initialised stereo instance at 48 kHz over it. */

#include "aax/AAX_CString.h"
#include "host/lib/LoadedPlugin.h"

#include <gtest/gtest.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

namespace GlidraTest
{
inline bool pluginWasLoaded = false;

inline Glidra::HostLib::LoadedPlugin& loadedPlugin()
{
    static Glidra::HostLib::LoadedPlugin plugin;
    static const bool opened = plugin.open(GLIDRA_PLUGIN_PATH);
    EXPECT_TRUE(opened) << plugin.error();
    pluginWasLoaded = true;
    return plugin;
}

/** Shuts the plug-in's module down once every test has run, as a host does before it exits (the static
    object's destructor would come after the library's own static objects are gone). */
class PluginShutdown : public ::testing::Environment
{
public:
    void TearDown() override
    {
        if (pluginWasLoaded)
            loadedPlugin().close();
    }
};
inline ::testing::Environment* const pluginShutdown = ::testing::AddGlobalTestEnvironment(new PluginShutdown);

inline constexpr int32_t kMono = 0x00000001;
inline constexpr int32_t kStereo = 0x00010002;

inline std::unique_ptr<Glidra::HostLib::PluginInstance>
makeInstance(int32_t stem = kStereo, float rate = 48000.0f, bool answerImmediately = true)
{
    auto procs = loadedPlugin().procsFor(stem);
    if (!procs)
        return nullptr;
    Glidra::HostLib::InstanceConfig config;
    config.sampleRate = rate;
    config.inputStem = stem;
    config.outputStem = stem;
    config.answerImmediately = answerImmediately;
    auto instance = std::make_unique<Glidra::HostLib::PluginInstance>(*procs, config);
    EXPECT_EQ(instance->create(), 0);
    return instance;
}

struct InstanceFixture : ::testing::Test
{
    void SetUp() override
    {
        instance = makeInstance();
        ASSERT_NE(instance, nullptr);
        ASSERT_NE(instance->effect(), nullptr);
    }

    AAX_IACFEffectParameters& effect() { return *instance->effect(); }
    Glidra::HostLib::InstanceHostObject& host() { return instance->host(); }

    std::unique_ptr<Glidra::HostLib::PluginInstance> instance;
};

/** The processor-state chunk's data, read back as the state XML. */
inline std::unique_ptr<juce::XmlElement> processorState(Glidra::HostLib::PluginInstance& instance)
{
    std::vector<Glidra::HostLib::SavedChunk> chunks;
    EXPECT_EQ(instance.saveChunks(chunks), 0);
    for (const auto& chunk : chunks)
        if (chunk.id == AAX_FourCharCode("juce"))
            return juce::AudioProcessor::getXmlFromBinary(chunk.data.data(),
                                                          static_cast<int>(chunk.data.size()));
    return nullptr;
}

/** The text of the current program's active-channel Value element of a processor parameter. */
inline juce::String currentValueText(const juce::XmlElement& state, int parameterIndex)
{
    const auto* properties = state.getChildByName("Properties");
    if (properties == nullptr)
        return {};
    const int program = properties->getIntAttribute(properties->getAttributeName(3));
    const auto* preset = properties->getChildElement(program);
    if (preset == nullptr)
        return {};
    const int channel = preset->getIntAttribute(preset->getAttributeName(1));
    const auto* channelElement = preset->getChildElement(channel);
    const auto* value = channelElement != nullptr ? channelElement->getChildElement(parameterIndex) : nullptr;
    return value != nullptr ? value->getAllSubText() : juce::String();
}
} // namespace GlidraTest
