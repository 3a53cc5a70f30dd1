#pragma once

/** Plain copies of what a plug-in registered with the stand-in host's description objects, taken
    while those objects are alive and readable after they are gone. */

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Glidra::HostLib
{
struct PropertySnapshot
{
    int32_t number = 0;
    int32_t value = 0;
};

struct PointerPropertySnapshot
{
    int32_t number = 0;
    const void* pointer = nullptr;
};

struct PropertyMapSnapshot
{
    std::vector<PropertySnapshot> values;          ///< in the order first added
    std::vector<PointerPropertySnapshot> pointers; ///< in the order first added

    std::optional<int32_t> value(int32_t number) const;
};

/** One field of a component's processing context. */
struct FieldSnapshot
{
    enum class Kind
    {
        audioIn,
        audioOut,
        audioBufferLength,
        sampleRate,
        clock,
        sideChainIn,
        dataInPort,    ///< a = packet size, b = buffer kind
        auxOutputStem, ///< a = stem format, text = name
        privateData,   ///< a = size, b = options
        temporaryData, ///< a = bytes per sample
        dmaInstance,   ///< a = mode
        meters,        ///< a = meter count
        midiNode,      ///< a = node kind, b = channel mask, text = name
        reserved,      ///< a = field kind
    };
    uint32_t index = 0;
    Kind kind = Kind::audioIn;
    int64_t a = 0;
    int64_t b = 0;
    std::string text;

    static const char* kindName(Kind kind);
};

struct ProcessProcSnapshot
{
    std::string kind; ///< "native", "TI" or "map" (AddProcessProc)
    const void* process = nullptr;
    const void* instanceInit = nullptr;
    const void* background = nullptr;
    std::string libraryFileName; ///< TI only
    std::string processSymbol;   ///< TI only
    bool hasProperties = false;
    PropertyMapSnapshot properties;
    uint32_t id = 0;
};

struct ComponentSnapshot
{
    std::vector<FieldSnapshot> fields;
    std::vector<ProcessProcSnapshot> processProcs;
};

struct ProcPtrSnapshot
{
    const void* pointer = nullptr;
    int32_t kind = 0;
};

struct MeterSnapshot
{
    uint32_t id = 0;
    std::string name;
    PropertyMapSnapshot properties;
};

struct EffectSnapshot
{
    std::string id;
    std::vector<std::string> names;
    std::vector<uint32_t> categories;
    std::vector<ProcPtrSnapshot> procPtrs;
    std::vector<ComponentSnapshot> components;
    std::optional<PropertyMapSnapshot> properties;
    std::vector<MeterSnapshot> meters;
};

struct DescriptionSnapshot
{
    std::optional<std::string> manufacturer;
    std::vector<std::string> packageNames;
    std::optional<uint32_t> packageVersion;
    std::vector<EffectSnapshot> effects;
    std::optional<PropertyMapSnapshot> properties;
};
} // namespace Glidra::HostLib
