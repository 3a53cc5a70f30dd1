// The shipped library exports exactly the seven ACF entry points and nothing else; read straight from
// its dynamic symbol table, as the system loader sees it.

#include <gtest/gtest.h>

#include <elf.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace
{
struct DynamicInfo
{
    std::vector<std::string> definedSymbols; ///< global or weak, defined in the library
    std::string soname;
};

DynamicInfo readDynamicInfo(const std::string& path)
{
    std::ifstream file(path, std::ios::binary | std::ios::ate);
    std::vector<char> bytes(file ? static_cast<size_t>(file.tellg()) : 0);
    file.seekg(0);
    file.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    DynamicInfo info;
    if (bytes.size() < sizeof(Elf64_Ehdr))
        return info;
    Elf64_Ehdr header;
    std::memcpy(&header, bytes.data(), sizeof(header));
    if (std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0 || header.e_ident[EI_CLASS] != ELFCLASS64)
        return info;
    if (header.e_shoff + static_cast<size_t>(header.e_shnum) * sizeof(Elf64_Shdr) > bytes.size())
        return info;

    std::vector<Elf64_Shdr> sections(header.e_shnum);
    std::memcpy(sections.data(), bytes.data() + header.e_shoff, sections.size() * sizeof(Elf64_Shdr));
    auto text = [&](const Elf64_Shdr& table, size_t offset) -> std::string
    {
        if (table.sh_offset + offset >= bytes.size())
            return {};
        return std::string(bytes.data() + table.sh_offset + offset);
    };

    for (const auto& section : sections)
    {
        if (section.sh_type == SHT_DYNSYM && section.sh_link < sections.size())
        {
            const auto& strings = sections[section.sh_link];
            const size_t count = section.sh_size / sizeof(Elf64_Sym);
            for (size_t i = 0; i < count; ++i)
            {
                Elf64_Sym symbol;
                std::memcpy(&symbol, bytes.data() + section.sh_offset + i * sizeof(Elf64_Sym),
                            sizeof(symbol));
                const int binding = ELF64_ST_BIND(symbol.st_info);
                if (symbol.st_shndx == SHN_UNDEF || (binding != STB_GLOBAL && binding != STB_WEAK))
                    continue;
                info.definedSymbols.push_back(text(strings, symbol.st_name));
            }
        }
        if (section.sh_type == SHT_DYNAMIC && section.sh_link < sections.size())
        {
            const size_t count = section.sh_size / sizeof(Elf64_Dyn);
            for (size_t i = 0; i < count; ++i)
            {
                Elf64_Dyn entry;
                std::memcpy(&entry, bytes.data() + section.sh_offset + i * sizeof(Elf64_Dyn), sizeof(entry));
                if (entry.d_tag == DT_SONAME)
                    info.soname = text(sections[section.sh_link], entry.d_un.d_val);
            }
        }
    }
    std::sort(info.definedSymbols.begin(), info.definedSymbols.end());
    return info;
}

TEST(ExportTable, ExactlyTheSevenEntryPoints)
{
    const DynamicInfo info = readDynamicInfo(GLIDRA_PLUGIN_LIBRARY);
    // Alphabetical, which is also the order of their ordinals.
    const std::vector<std::string> expected{
        "ACFCanUnloadNow",   "ACFGetClassFactory", "ACFGetSDKVersion", "ACFRegisterComponent",
        "ACFRegisterPlugin", "ACFShutdown",        "ACFStartup"};
    EXPECT_EQ(info.definedSymbols, expected);
}

TEST(ExportTable, FileNameAndSonameAreTheProductName)
{
    const std::string path = GLIDRA_PLUGIN_LIBRARY;
    EXPECT_EQ(path.substr(path.find_last_of('/') + 1), "TonvaleGlidra.aaxdll");
    EXPECT_EQ(readDynamicInfo(path).soname, "TonvaleGlidra.aaxdll");
}
} // namespace
