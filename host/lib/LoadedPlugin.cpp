/*
 * Loads a plug-in library, runs its describe pass, and from the first described effect keeps the
 * effect-parameters and GUI creation callbacks and every native processing callback with its stem
 * pair. It then starts the library for the instances' lifetime. open() must succeed before
 * procsFor() finds anything. close() and start() pair shutdown and startup on the session's host
 * object, and started_ records whether startup answered 0. The free functions read parameter
 * identifiers through the effect interface, and count or select programs by turning the instance's
 * processor state chunk into XML and back.
 */
#include "host/lib/LoadedPlugin.h"

#include "aax/AAX_CString.h"
#include "aax/AAX_Properties.h"
#include "xml/XmlInput.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace Glidra::HostLib
{
namespace
{
/** Component property numbers of the main input and output stem formats. */
constexpr int32_t kInputStemProperty = 51;
constexpr int32_t kOutputStemProperty = 52;
/** Procedure kinds of the two creation callbacks. */
constexpr int32_t kEffectParametersProc = 0;
constexpr int32_t kGUIProc = 1;
// Identifier of the saved chunk that holds the processor's XML state; readProcessorState picks it
// out of the instance's chunks.
constexpr AAX_CTypeID kProcessorChunkID = AAX_FourCharCode("juce");
} // namespace

LoadedPlugin::~LoadedPlugin()
{
    close();
}

void LoadedPlugin::close()
{
    // Shutdown is sent only after a startup that answered 0, so an unopened plug-in or a refused
    // start gets none. Clearing started_ makes the destructor's close() after an explicit close()
    // do nothing.
    if (started_ && library_.isLoaded() && session_ != nullptr)
        library_.shutdown(session_->hostObject());
    started_ = false;
}

bool LoadedPlugin::start()
{
    if (!started_ && library_.isLoaded() && session_ != nullptr)
        started_ = library_.startup(session_->hostObject()) == 0;
    return started_;
}

bool LoadedPlugin::open(const std::string& path)
{
    if (!library_.load(path))
    {
        error_ = library_.error();
        return false;
    }
    // A failed describe leaves the library loaded and no session made, so close() and
    // liveObjects() then do nothing.
    described_ = runDescribe(library_, HostOptions{});
    if (!described_.ok())
    {
        error_ = "registration failed (result " + std::to_string(described_.registerResult) + ", " +
                 std::to_string(described_.leaks.size()) + " leaked host objects)";
        return false;
    }
    if (described_.description.effects.empty())
    {
        error_ = "the plug-in described no effect";
        return false;
    }
    // Only the first effect is used; any further effects are ignored.
    const EffectSnapshot& effect = described_.description.effects.front();
    for (const auto& procPtr : effect.procPtrs)
    {
        // If several entries share a kind, the last one seen is kept.
        if (procPtr.kind == kEffectParametersProc)
            createEffect_ = reinterpret_cast<Host::CreateProc>(const_cast<void*>(procPtr.pointer));
        else if (procPtr.kind == kGUIProc)
            createGUI_ = reinterpret_cast<Host::CreateProc>(const_cast<void*>(procPtr.pointer));
    }
    for (const auto& component : effect.components)
    {
        for (const auto& proc : component.processProcs)
        {
            // Components that are not native, or that have no process pointer, give no entry.
            if (proc.kind != "native" || proc.process == nullptr)
                continue;
            ComponentProcs procs;
            // A missing stem property reads as 0, so such a component is found only by
            // procsFor(0).
            procs.inputStem = proc.properties.value(kInputStemProperty).value_or(0);
            procs.outputStem = proc.properties.value(kOutputStemProperty).value_or(0);
            procs.process = reinterpret_cast<AAX_CProcessProc>(const_cast<void*>(proc.process));
            components_.push_back(procs);
        }
    }
    if (createEffect_ == nullptr || components_.empty())
    {
        error_ = "the description registered no effect-parameters callback or no native processing";
        return false;
    }

    // The session exists only after the description was accepted. open() returns true even when
    // startup answers non-zero; started_ then stays false and start() can try again.
    session_ = std::make_unique<HostSession>();
    started_ = library_.startup(session_->hostObject()) == 0;
    return true;
}

std::optional<InstanceProcs> LoadedPlugin::procsFor(int32_t stemFormat) const
{
    for (const auto& component : components_)
        if (component.inputStem == stemFormat && component.outputStem == stemFormat)
            return InstanceProcs{createEffect_, createGUI_, component.process};
    return std::nullopt;
}

int32_t LoadedPlugin::liveObjects()
{
    // Gives 0 when nothing is loaded or there is no session, the same value as a plug-in that
    // reports no live objects.
    return library_.isLoaded() && session_ != nullptr ? library_.canUnloadNow(session_->hostObject()) : 0;
}

std::vector<std::string> parameterIds(AAX_IACFEffectParameters& effect)
{
    std::vector<std::string> ids;
    int32_t count = 0;
    // If this call fails, count stays 0 and the list comes back empty.
    effect.GetNumberOfParameters(&count);
    for (int32_t index = 0; index < count; ++index)
    {
        AAX_CString id;
        // Indices whose lookup fails are skipped, so a position in the list need not equal the
        // parameter's index.
        if (effect.GetParameterIDFromIndex(index, &id) == 0)
            ids.emplace_back(id.Get());
    }
    return ids;
}

std::string findParameterId(AAX_IACFEffectParameters& effect, const std::string& nameOrId)
{
    for (const auto& id : parameterIds(effect))
    {
        AAX_CString name;
        effect.GetParameterName(id.c_str(), &name);
        // Parameters are checked in index order, and the first one whose identifier or name equals
        // the text wins.
        if (id == nameOrId || name.StdString() == nameOrId)
            return id;
    }
    return {};
}

namespace
{
/** The instance's processor state chunk, and the state it holds as XML (null when there is none or it
    cannot be read). */
std::unique_ptr<juce::XmlElement> readProcessorState(PluginInstance& instance, SavedChunk& chunk)
{
    std::vector<SavedChunk> chunks;
    // Any non-zero save result counts as no state, and `chunk` is left untouched.
    if (instance.saveChunks(chunks) != 0)
        return nullptr;
    for (auto& saved : chunks)
        if (saved.id == kProcessorChunkID)
        {
            // The chunk is moved out whole, so selectProgram can send it back with the same
            // identifier and only new data.
            chunk = std::move(saved);
            return XmlInput::parseHostBlock(chunk.data.data(), static_cast<int>(chunk.data.size()));
        }
    return nullptr;
}

/** The whole state's Properties element, which names the current program in its fourth attribute and holds
    one child per program. */
juce::XmlElement* programTable(juce::XmlElement* state)
{
    auto* properties = state != nullptr ? state->getChildByName("Properties") : nullptr;
    // A Properties element with fewer than four attributes is treated as no table, because the
    // current program sits in the fourth.
    return properties != nullptr && properties->getNumAttributes() >= 4 ? properties : nullptr;
}
} // namespace

int countPrograms(PluginInstance& instance)
{
    SavedChunk chunk;
    const auto state = readProcessorState(instance, chunk);
    const auto* table = programTable(state.get());
    // -1 keeps an unreadable state apart from a table that holds zero programs.
    return table != nullptr ? table->getNumChildElements() : -1;
}

bool selectProgram(PluginInstance& instance, int program)
{
    SavedChunk chunk;
    auto state = readProcessorState(instance, chunk);
    auto* table = programTable(state.get());
    if (table == nullptr || program < 0 || program >= table->getNumChildElements())
        return false;
    // The fourth attribute is rewritten under its own name; for example, a program index of 2 sets
    // that attribute to 2.
    table->setAttribute(table->getAttributeName(3), program);
    juce::MemoryBlock block;
    // The edited XML is encoded back into the processor's binary form. Only this one chunk is
    // restored, so other chunks keep their current state.
    juce::AudioProcessor::copyXmlToBinary(*state, block);
    chunk.data.assign(static_cast<const uint8_t*>(block.getData()),
                      static_cast<const uint8_t*>(block.getData()) + block.getSize());
    return instance.restoreChunks({chunk}) == 0;
}
} // namespace Glidra::HostLib
