/*
 * Drives one registration pass of a loaded plug-in against a fresh host session and renders the
 * outcome. runDescribe calls the library's entry points in a fixed order and copies the
 * description out of the collection the plug-in filled. It then gathers leaks, traces, assertions
 * and the call log from the session into one DescribeResult. Printing needs only that result plus
 * the library, which turns procedure addresses into readable locations. printDescribeText and
 * printDescribeJson walk the same result and share the small formatting helpers in the anonymous
 * namespace.
 */
#include "host/lib/DescribeRun.h"

#include "aax/AAX_Exception.h"
#include "aax/AAX_Properties.h"
#include "host/lib/DescriptionObjects.h"
#include "host/lib/HostSession.h"
#include "host/lib/PluginLibrary.h"

#include <juce_core/juce_core.h>

#include <cstdio>
#include <ostream>

namespace Glidra::HostLib
{
// The session exists only for this call, so everything the printers need is copied into the result
// before it ends.
DescribeResult runDescribe(PluginLibrary& library, const HostOptions& options)
{
    DescribeResult result;
    result.library = library.path();
    HostSession session(options);
    IACFUnknown* host = session.hostObject();

    // Each entry point's result is stored even when it fails, and the sequence carries on
    // regardless, so a failed startup still shows what registration and shutdown did.
    result.startupResult = library.startup(host);
    result.sdkVersionResult = library.getSDKVersion(&result.sdkVersion);

    IACFUnknown* definition = nullptr;
    result.registerResult = library.registerPlugin(host, &definition);
    // from() yields null both for a null definition and for an object that isn't this host's
    // plug-in definition, so a foreign object is handled like no definition at all.
    if (auto* plugin = PluginDefinitionObject::from(definition))
    {
        result.gotPluginDefinition = true;
        result.description = plugin->collection().snapshot();
    }
    else if (!session.collections().empty())
    {
        // No definition came back: still show what reached the host.
        result.description = session.collections().back()->snapshot();
    }
    // The returned definition is released whatever its type, and only after its collection's
    // description has been copied into the result.
    if (definition != nullptr)
        definition->Release();

    // Shutdown and the unload query run after the definition's release, matching the order the
    // header describes for a scan.
    result.shutdownResult = library.shutdown(host);
    result.canUnloadNowResult = library.canUnloadNow(host);

    // Leaks are read only after the session has dropped its own references, at the very end of the
    // sequence.
    session.releaseHostReferences();
    result.leaks = session.leaks();
    // The recorder copies come last so they include the shutdown and unload calls.
    result.traces = session.recorder().traces();
    result.assertions = session.recorder().assertions();
    result.calls = session.recorder().calls();
    return result;
}

// Only the three common layouts get names; any other value prints as hex followed by the channel
// count that ChannelCount derives from it.
std::string stemFormatName(int32_t format)
{
    // 48 bytes covers the longest form: ten characters of hex, up to ten digits of count and the
    // fixed text, about 26 characters in all.
    char buffer[48];
    if (format == AAX::StemFormat::kNone)
        return "none";
    if (format == AAX::StemFormat::kMono)
        return "mono";
    if (format == AAX::StemFormat::kStereo)
        return "stereo";
    std::snprintf(buffer, sizeof(buffer), "0x%08X (%u ch)", static_cast<uint32_t>(format),
                  AAX::StemFormat::ChannelCount(format));
    return buffer;
}

// Bytes are taken from the most significant down, so 0x41424344 reads 'ABCD'. A single byte
// outside printable ASCII makes the whole value fall back to hex.
std::string fourCharText(int32_t value)
{
    const auto bits = static_cast<uint32_t>(value);
    std::string text;
    for (int shift = 24; shift >= 0; shift -= 8)
    {
        const char c = static_cast<char>((bits >> shift) & 0xFFu);
        // Bytes of 0x80 and above fail this test whether char is signed (they turn negative) or
        // unsigned (they exceed 0x7E).
        if (c < 0x20 || c > 0x7E)
            return Arg::hex(bits);
        text += c;
    }
    std::string quoted(1, '\'');
    quoted.append(text).push_back('\'');
    return quoted;
}

namespace
{
// Success prints as a bare 0; any other code is followed by ResultToString's text for it.
std::string resultText(int32_t code)
{
    std::string text = std::to_string(code);
    if (code != 0)
        text.append(" ").append(ResultToString(code));
    return text;
}

// An empty string means the property has no label here; printMap then leaves out the parenthesis.
std::string propertyName(int32_t number)
{
    switch (number)
    {
    case AAX_eProperty_ManufacturerID:
        return "manufacturer code";
    case AAX_eProperty_ProductID:
        return "product code";
    case AAX_eProperty_PlugInID_Native:
        return "native plug-in id";
    case AAX_eProperty_PlugInID_AudioSuite:
        return "AudioSuite plug-in id";
    case AAX_eProperty_PlugInID_TI:
        return "TI plug-in id";
    case AAX_eProperty_InputStemFormat:
        return "input stem format";
    case AAX_eProperty_OutputStemFormat:
        return "output stem format";
    case AAX_eProperty_NativeAudioBufferLength:
        return "native audio buffer length";
    default:
        return "";
    }
}

// Identifier properties show both as a four-character code and as hex, stem formats as a name and
// hex, and anything else as plain decimal.
std::string propertyValueText(int32_t number, int32_t value)
{
    switch (number)
    {
    case AAX_eProperty_ManufacturerID:
    case AAX_eProperty_ProductID:
    case AAX_eProperty_PlugInID_Native:
    case AAX_eProperty_PlugInID_AudioSuite:
    case AAX_eProperty_PlugInID_TI:
        return fourCharText(value) + " " + Arg::hex(static_cast<uint32_t>(value));
    case AAX_eProperty_InputStemFormat:
    case AAX_eProperty_OutputStemFormat:
        return stemFormatName(value) + " " + Arg::hex(static_cast<uint32_t>(value));
    default:
        return std::to_string(value);
    }
}

std::string procKindName(int32_t kind)
{
    switch (kind)
    {
    case AAX_eProcPtrID_Create_EffectParameters:
        return "effect-parameters creation";
    case AAX_eProcPtrID_Create_EffectGUI:
        return "GUI creation";
    default:
        return "kind " + std::to_string(kind);
    }
}

// Starts from the kind's name and appends the a, b and text payload only for kinds whose meaning
// is spelled out here; for the other kinds a and b don't appear in the text.
std::string fieldText(const FieldSnapshot& field)
{
    using Kind = FieldSnapshot::Kind;
    std::string text = FieldSnapshot::kindName(field.kind);
    switch (field.kind)
    {
    case Kind::dataInPort:
        text += ", packet size " + std::to_string(field.a) + " bytes, buffer kind " + std::to_string(field.b);
        break;
    case Kind::auxOutputStem:
        text += ", " + stemFormatName(static_cast<int32_t>(field.a)) + ", \"" + field.text + "\"";
        break;
    case Kind::privateData:
        text += ", " + std::to_string(field.a) + " bytes, options " + std::to_string(field.b);
        break;
    case Kind::midiNode:
        text += ", kind " + std::to_string(field.a) + ", \"" + field.text + "\", channel mask " +
                Arg::hex(static_cast<uint32_t>(field.b));
        break;
    case Kind::meters:
        text += ", " + std::to_string(field.a) + " meters";
        break;
    case Kind::temporaryData:
        text += ", " + std::to_string(field.a) + " bytes per sample";
        break;
    default:
        break;
    }
    return text;
}

// Plain values come first, then pointer properties; pointers print as raw addresses, not as
// offsets into the library.
void printMap(std::ostream& out, const PropertyMapSnapshot& map, const std::string& indent)
{
    for (const auto& property : map.values)
    {
        const std::string name = propertyName(property.number);
        out << indent << property.number << (name.empty() ? "" : " (" + name + ")") << " = "
            << propertyValueText(property.number, property.value) << "\n";
    }
    for (const auto& pointer : map.pointers)
        out << indent << pointer.number << " = pointer " << Arg::pointer(pointer.pointer) << "\n";
}

// Returns a JSON array of the plain values only; pointer properties are not part of it. A
// DynamicObject wrapped in juce::var is reference counted, so the raw new needs no matching
// delete.
juce::var mapJson(const PropertyMapSnapshot& map)
{
    juce::Array<juce::var> values;
    for (const auto& property : map.values)
    {
        auto* item = new juce::DynamicObject();
        item->setProperty("number", property.number);
        item->setProperty("value", property.value);
        item->setProperty("hex", juce::String(Arg::hex(static_cast<uint32_t>(property.value))));
        const std::string name = propertyName(property.number);
        if (!name.empty())
            item->setProperty("name", juce::String(name));
        values.add(juce::var(item));
    }
    return values;
}
} // namespace

void printDescribeText(std::ostream& out, const DescribeResult& result, const PluginLibrary& library,
                       bool withCalls)
{
    out << "Library: " << result.library << "\n";
    out << "ACFStartup: " << resultText(result.startupResult) << "\n";
    out << "ACFGetSDKVersion: " << resultText(result.sdkVersionResult);
    // The version is shown only when the query succeeded; the JSON form writes it unconditionally.
    if (result.sdkVersionResult == 0)
    {
        char version[32];
        std::snprintf(version, sizeof(version), "0x%016llX",
                      static_cast<unsigned long long>(result.sdkVersion));
        out << ", version " << version;
    }
    out << "\n";
    out << "ACFRegisterPlugin: " << resultText(result.registerResult)
        << (result.gotPluginDefinition ? ", plug-in definition returned" : ", no plug-in definition") << "\n";

    const auto& d = result.description;
    out << "Manufacturer: " << (d.manufacturer ? "\"" + *d.manufacturer + "\"" : "(none)") << "\n";
    out << "Packages:";
    for (const auto& name : d.packageNames)
        out << " \"" << name << "\"";
    out << (d.packageNames.empty() ? " (none)" : "") << "\n";
    if (d.packageVersion)
    {
        // The version is split as major in the upper 16 bits, minor in bits 8 to 15 and patch in
        // the low byte, so 0x00010203 prints as 1.2.3.
        const uint32_t v = *d.packageVersion;
        out << "Package version: " << Arg::hex(v) << " (" << (v >> 16) << "." << ((v >> 8) & 0xFFu) << "."
            << (v & 0xFFu) << ")\n";
    }
    else
    {
        out << "Package version: (none)\n";
    }
    if (d.properties)
    {
        out << "Collection properties:\n";
        printMap(out, *d.properties, "  ");
    }

    for (const auto& effect : d.effects)
    {
        out << "Effect \"" << effect.id << "\"\n";
        out << "  Names:";
        for (const auto& name : effect.names)
            out << " \"" << name << "\"";
        out << "\n  Category:";
        for (const auto category : effect.categories)
            out << " " << Arg::hex(category) << (category == 4 ? " (pitch shift)" : "");
        out << "\n  Procedure pointers:\n";
        for (const auto& proc : effect.procPtrs)
            out << "    " << procKindName(proc.kind) << " (kind " << proc.kind
                << "): " << library.describeAddress(proc.pointer) << "\n";
        if (effect.properties)
        {
            out << "  Effect properties:\n";
            printMap(out, *effect.properties, "    ");
        }
        for (const auto& meter : effect.meters)
            out << "  Meter " << Arg::hex(meter.id) << " \"" << meter.name << "\"\n";
        out << "  Components: " << effect.components.size() << "\n";
        // Components are numbered from 1 in the text output.
        int index = 0;
        for (const auto& component : effect.components)
        {
            ++index;
            std::string stems;
            // The stem summary comes from the first process procedure whose map defines both an
            // input and an output format; a component without one gets no summary.
            for (const auto& proc : component.processProcs)
            {
                const auto in = proc.properties.value(AAX_eProperty_InputStemFormat);
                const auto outFormat = proc.properties.value(AAX_eProperty_OutputStemFormat);
                if (in && outFormat)
                {
                    stems = stemFormatName(*in) + " -> " + stemFormatName(*outFormat);
                    break;
                }
            }
            out << "  Component " << index << (stems.empty() ? "" : ": " + stems) << "\n";
            out << "    Fields:\n";
            for (const auto& field : component.fields)
                out << "      " << field.index << ": " << fieldText(field) << "\n";
            for (const auto& proc : component.processProcs)
            {
                out << "    Process procedure (" << proc.kind << ", id " << proc.id << "): ";
                // TI procedures are identified by file and symbol names rather than addresses; the
                // others print addresses through the library, with a null init or background
                // procedure shown as none.
                if (proc.kind == "TI")
                    out << proc.libraryFileName << " / " << proc.processSymbol;
                else
                    out << library.describeAddress(proc.process) << ", init "
                        << (proc.instanceInit ? library.describeAddress(proc.instanceInit) : "none")
                        << ", background "
                        << (proc.background ? library.describeAddress(proc.background) : "none");
                out << "\n";
                if (proc.hasProperties)
                {
                    out << "    Properties:\n";
                    printMap(out, proc.properties, "      ");
                }
            }
        }
    }
    if (d.effects.empty())
        out << "Effects: (none)\n";

    // Each section header ends in (none) when its list is empty; otherwise the entries follow, one
    // per line. A trace's stack-trace flag is not printed.
    out << "Traces: " << (result.traces.empty() ? "(none)" : "") << "\n";
    for (const auto& trace : result.traces)
        out << "  [" << Arg::hex(static_cast<uint32_t>(trace.priority)) << "] " << trace.message << "\n";
    out << "Assertions: " << (result.assertions.empty() ? "(none)" : "") << "\n";
    for (const auto& assertion : result.assertions)
        out << "  " << assertion.file << ":" << assertion.line << ": " << assertion.note << " (flags "
            << assertion.flags << ")\n";
    out << "ACFShutdown: " << resultText(result.shutdownResult) << "\n";
    out << "ACFCanUnloadNow: " << result.canUnloadNowResult << "\n";
    out << "Leaks: " << (result.leaks.empty() ? "(none)" : "") << "\n";
    for (const auto& leak : result.leaks)
        out << "  " << leak << "\n";
    if (withCalls)
    {
        out << "Calls into the host: " << result.calls.size() << "\n";
        for (const auto& call : result.calls)
            out << "  " << call.toString() << "\n";
    }
}

void printDescribeJson(std::ostream& out, const DescribeResult& result, const PluginLibrary& library,
                       bool withCalls)
{
    // The document is built from DynamicObjects nested inside arrays and properties; wrapping the
    // root in juce::var at the end gives it an owner, and each nested object is owned by the var
    // it was stored in.
    auto* root = new juce::DynamicObject();
    root->setProperty("library", juce::String(result.library));
    root->setProperty("startupResult", result.startupResult);
    root->setProperty("sdkVersionResult", result.sdkVersionResult);
    char version[32];
    // Unlike the text form, the version string is written even when the query failed.
    std::snprintf(version, sizeof(version), "0x%016llX", static_cast<unsigned long long>(result.sdkVersion));
    root->setProperty("sdkVersion", juce::String(version));
    root->setProperty("registerResult", result.registerResult);
    root->setProperty("pluginDefinition", result.gotPluginDefinition);

    const auto& d = result.description;
    // Absent optional values become JSON null through an empty var.
    root->setProperty("manufacturer",
                      d.manufacturer ? juce::var(juce::String(*d.manufacturer)) : juce::var());
    juce::Array<juce::var> packages;
    for (const auto& name : d.packageNames)
        packages.add(juce::String(name));
    root->setProperty("packageNames", packages);
    root->setProperty("packageVersion", d.packageVersion
                                            ? juce::var(static_cast<juce::int64>(*d.packageVersion))
                                            : juce::var());

    juce::Array<juce::var> effects;
    for (const auto& effect : d.effects)
    {
        auto* e = new juce::DynamicObject();
        e->setProperty("id", juce::String(effect.id));
        juce::Array<juce::var> names;
        for (const auto& name : effect.names)
            names.add(juce::String(name));
        e->setProperty("names", names);
        juce::Array<juce::var> categories;
        for (const auto category : effect.categories)
            categories.add(static_cast<juce::int64>(category));
        e->setProperty("categories", categories);
        juce::Array<juce::var> procs;
        for (const auto& proc : effect.procPtrs)
        {
            auto* p = new juce::DynamicObject();
            p->setProperty("kind", proc.kind);
            p->setProperty("address", juce::String(library.describeAddress(proc.pointer)));
            // inLibrary says whether the address falls inside the loaded library, which the text
            // form conveys only through describeAddress.
            p->setProperty("inLibrary", library.contains(proc.pointer));
            procs.add(juce::var(p));
        }
        e->setProperty("procedurePointers", procs);
        if (effect.properties)
            e->setProperty("properties", mapJson(*effect.properties));
        juce::Array<juce::var> components;
        for (const auto& component : effect.components)
        {
            auto* c = new juce::DynamicObject();
            juce::Array<juce::var> fields;
            for (const auto& field : component.fields)
            {
                auto* f = new juce::DynamicObject();
                f->setProperty("index", static_cast<int>(field.index));
                f->setProperty("kind", juce::String(FieldSnapshot::kindName(field.kind)));
                f->setProperty("a", static_cast<juce::int64>(field.a));
                f->setProperty("b", static_cast<juce::int64>(field.b));
                if (!field.text.empty())
                    f->setProperty("text", juce::String(field.text));
                fields.add(juce::var(f));
            }
            c->setProperty("fields", fields);
            juce::Array<juce::var> processProcs;
            for (const auto& proc : component.processProcs)
            {
                auto* p = new juce::DynamicObject();
                p->setProperty("kind", juce::String(proc.kind));
                p->setProperty("id", static_cast<juce::int64>(proc.id));
                p->setProperty("process", juce::String(library.describeAddress(proc.process)));
                p->setProperty("inLibrary", library.contains(proc.process));
                // Init and background procedures are reported only as present or absent, not as
                // addresses.
                p->setProperty("instanceInit", proc.instanceInit != nullptr);
                p->setProperty("background", proc.background != nullptr);
                if (proc.hasProperties)
                    p->setProperty("properties", mapJson(proc.properties));
                processProcs.add(juce::var(p));
            }
            c->setProperty("processProcs", processProcs);
            components.add(juce::var(c));
        }
        e->setProperty("components", components);
        effects.add(juce::var(e));
    }
    root->setProperty("effects", effects);

    juce::Array<juce::var> traces;
    for (const auto& trace : result.traces)
    {
        auto* t = new juce::DynamicObject();
        t->setProperty("priority", trace.priority);
        t->setProperty("message", juce::String(trace.message));
        traces.add(juce::var(t));
    }
    root->setProperty("traces", traces);
    juce::Array<juce::var> assertions;
    for (const auto& assertion : result.assertions)
    {
        auto* a = new juce::DynamicObject();
        a->setProperty("file", juce::String(assertion.file));
        a->setProperty("line", assertion.line);
        a->setProperty("note", juce::String(assertion.note));
        a->setProperty("flags", assertion.flags);
        assertions.add(juce::var(a));
    }
    root->setProperty("assertions", assertions);
    root->setProperty("shutdownResult", result.shutdownResult);
    root->setProperty("canUnloadNow", result.canUnloadNowResult);
    juce::Array<juce::var> leaks;
    for (const auto& leak : result.leaks)
        leaks.add(juce::String(leak));
    root->setProperty("leaks", leaks);
    // Calls appear only on request, each as its one-line toString form.
    if (withCalls)
    {
        juce::Array<juce::var> calls;
        for (const auto& call : result.calls)
            calls.add(juce::String(call.toString()));
        root->setProperty("calls", calls);
    }
    out << juce::JSON::toString(juce::var(root)).toStdString() << "\n";
}
} // namespace Glidra::HostLib
