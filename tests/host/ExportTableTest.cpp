// The shipped library exports exactly the seven ACF entry points and nothing else; read straight from
// the file, as the system loader sees it: the ELF dynamic symbol table, or on Windows the PE export
// directory (with its name and the ordinals) and the import directory.

#include <gtest/gtest.h>

#if defined(_WIN32)
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
#else
#include <elf.h>
#endif

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#if !defined(_WIN32)
namespace
{
// Holds what the ELF tests compare. Both fields stay empty when the file cannot be read as 64-bit
// ELF, so a test then fails on a mismatch rather than on a crash.
struct DynamicInfo
{
    std::vector<std::string> definedSymbols; ///< global or weak, defined in the library
    std::string soname;
};

// Loads the whole file and copies out the section header table, then walks every section. Each
// SHT_DYNSYM table adds the names of its defined global or weak symbols, and each SHT_DYNAMIC
// table sets the soname from its DT_SONAME entry. Names are read from the string table that the
// section's sh_link points at.
DynamicInfo readDynamicInfo(const std::string& path)
{
    // Opening at the end makes tellg give the file size, which sizes the buffer. A file that fails
    // to open gives an empty buffer, and the header size check then returns empty info.
    std::ifstream file(path, std::ios::binary | std::ios::ate);
    std::vector<char> bytes(file ? static_cast<size_t>(file.tellg()) : 0);
    file.seekg(0);
    file.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    DynamicInfo info;
    if (bytes.size() < sizeof(Elf64_Ehdr))
        return info;
    Elf64_Ehdr header;
    std::memcpy(&header, bytes.data(), sizeof(header));
    // Only 64-bit ELF is read; any other class returns no symbols and no soname.
    if (std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0 || header.e_ident[EI_CLASS] != ELFCLASS64)
        return info;
    // The whole section header table must lie inside the file before it is copied. For example,
    // e_shoff 10000 with 30 headers of 64 bytes needs at least 11920 bytes.
    if (header.e_shoff + static_cast<size_t>(header.e_shnum) * sizeof(Elf64_Shdr) > bytes.size())
        return info;

    // memcpy gives aligned copies of the headers wherever they sit in the byte buffer; symbols and
    // dynamic entries are copied the same way below.
    std::vector<Elf64_Shdr> sections(header.e_shnum);
    std::memcpy(sections.data(), bytes.data() + header.e_shoff, sections.size() * sizeof(Elf64_Shdr));
    // Reads a NUL-terminated name at offset within a string table section; an offset at or past
    // the end of the file gives an empty string.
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
            // The entry count comes from the byte size. For example, an sh_size of 192 with
            // 24-byte Elf64_Sym entries gives 8 symbols; entry 0 is the null symbol, which is
            // undefined and so skipped.
            const size_t count = section.sh_size / sizeof(Elf64_Sym);
            for (size_t i = 0; i < count; ++i)
            {
                Elf64_Sym symbol;
                std::memcpy(&symbol, bytes.data() + section.sh_offset + i * sizeof(Elf64_Sym),
                            sizeof(symbol));
                const int binding = ELF64_ST_BIND(symbol.st_info);
                // Undefined symbols are ones the library imports, and local bindings are not
                // visible to the loader. Only defined global or weak symbols are counted as
                // exported.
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
                // d_val of DT_SONAME is an offset into the string table linked from the dynamic
                // section, not an address.
                if (entry.d_tag == DT_SONAME)
                    info.soname = text(sections[section.sh_link], entry.d_un.d_val);
            }
        }
    }
    // Sorting makes the result independent of table order, so it can be compared with an
    // alphabetical list.
    std::sort(info.definedSymbols.begin(), info.definedSymbols.end());
    return info;
}

// Compares the whole sorted list, so an extra export, a missing one or a duplicate fails the test.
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
    // When there is no '/', find_last_of returns npos and npos + 1 wraps to 0, so the whole path
    // is compared.
    EXPECT_EQ(path.substr(path.find_last_of('/') + 1), "TonvaleGlidra.aaxdll");
    EXPECT_EQ(readDynamicInfo(path).soname, "TonvaleGlidra.aaxdll");
}
} // namespace
#endif

#if defined(_WIN32)
namespace
{
// Reads the whole file; the vector is empty when the file cannot be opened.
std::vector<char> readFile(const std::string& path)
{
    std::ifstream file(path, std::ios::binary | std::ios::ate);
    std::vector<char> bytes(file ? static_cast<size_t>(file.tellg()) : 0);
    file.seekg(0);
    file.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return bytes;
}

/** What the PE file says of its exports and imports. */
struct PeInfo
{
    // Set only at the very end of readPeInfo; every early return leaves it false, with the fields
    // filled so far.
    bool valid = false;
    bool isDll = false;
    std::string exportName;
    uint32_t ordinalBase = 0;
    // Each ordinal is Base plus the index read from the name-ordinal table.
    std::vector<std::pair<std::string, uint32_t>> exports; ///< name, ordinal
    // Counts every address-table slot, named or not, so a count above the number of names means
    // some slot is reachable only by ordinal.
    uint32_t addressCount = 0;                             ///< entries of the export address table
    std::vector<std::string> imports;                      ///< DLL names, lower case
};

PeInfo readPeInfo(const std::string& path)
{
    const std::vector<char> bytes = readFile(path);
    PeInfo info;
    // True when the range from offset for size bytes lies inside the file; it is checked before
    // each header copy.
    auto at = [&](size_t offset, size_t size) { return offset + size <= bytes.size(); };
    IMAGE_DOS_HEADER dos;
    if (!at(0, sizeof(dos)))
        return info;
    std::memcpy(&dos, bytes.data(), sizeof(dos));
    IMAGE_NT_HEADERS64 nt;
    // e_lfanew is the file offset of the NT headers, which must fit whole in the file.
    if (dos.e_magic != IMAGE_DOS_SIGNATURE || !at(static_cast<size_t>(dos.e_lfanew), sizeof(nt)))
        return info;
    std::memcpy(&nt, bytes.data() + dos.e_lfanew, sizeof(nt));
    // Only PE32+ (a 64-bit optional header) is read.
    if (nt.Signature != IMAGE_NT_SIGNATURE || nt.OptionalHeader.Magic != IMAGE_NT_OPTIONAL_HDR64_MAGIC)
        return info;
    info.isDll = (nt.FileHeader.Characteristics & IMAGE_FILE_DLL) != 0;

    // The section table starts right after the optional header, whose length is taken from
    // SizeOfOptionalHeader.
    const size_t sectionTable = static_cast<size_t>(dos.e_lfanew) +
                                offsetof(IMAGE_NT_HEADERS64, OptionalHeader) +
                                nt.FileHeader.SizeOfOptionalHeader;
    std::vector<IMAGE_SECTION_HEADER> sections(nt.FileHeader.NumberOfSections);
    if (!at(sectionTable, sections.size() * sizeof(IMAGE_SECTION_HEADER)))
        return info;
    std::memcpy(sections.data(), bytes.data() + sectionTable, sections.size() * sizeof(IMAGE_SECTION_HEADER));
    // Relative virtual address to file offset; SIZE_MAX when no section holds it.
    auto fileOffset = [&](uint32_t rva) -> size_t
    {
        for (const auto& section : sections)
        {
            // A section spans the larger of its virtual and raw sizes. For example, a section at
            // RVA 0x2000 with raw data at 0x600 maps RVA 0x2010 to offset 0x610.
            const uint32_t size = std::max(section.Misc.VirtualSize, section.SizeOfRawData);
            if (rva >= section.VirtualAddress && rva < section.VirtualAddress + size)
                return static_cast<size_t>(rva - section.VirtualAddress) + section.PointerToRawData;
        }
        return SIZE_MAX;
    };
    auto text = [&](uint32_t rva) -> std::string
    {
        const size_t offset = fileOffset(rva);
        if (offset >= bytes.size())
            return {};
        const char* start = bytes.data() + offset;
        // strnlen stops at the end of the buffer, so a name that is not terminated before the file
        // ends is cut short.
        return std::string(start, strnlen(start, bytes.size() - offset));
    };
    // Gives 0 when the four bytes lie outside the file.
    auto read32 = [&](size_t offset) -> uint32_t
    {
        uint32_t value = 0;
        if (at(offset, sizeof(value)))
            std::memcpy(&value, bytes.data() + offset, sizeof(value));
        return value;
    };

    const auto& exportEntry = nt.OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_EXPORT];
    IMAGE_EXPORT_DIRECTORY exports;
    const size_t exportOffset = fileOffset(exportEntry.VirtualAddress);
    // An export RVA of 0 means there is no export directory, and valid stays false.
    if (exportEntry.VirtualAddress == 0 || !at(exportOffset, sizeof(exports)))
        return info;
    std::memcpy(&exports, bytes.data() + exportOffset, sizeof(exports));
    info.exportName = text(exports.Name);
    info.ordinalBase = exports.Base;
    info.addressCount = exports.NumberOfFunctions;
    const size_t names = fileOffset(exports.AddressOfNames);
    const size_t ordinals = fileOffset(exports.AddressOfNameOrdinals);
    // The names array and the name-ordinals array run in parallel: entry i holds a name's RVA and
    // its 16-bit index into the address table. With Base 1, index 0 gives ordinal 1.
    for (uint32_t i = 0; i < exports.NumberOfNames; ++i)
    {
        uint16_t index = 0;
        if (!at(ordinals + 2 * i, sizeof(index)))
            return info;
        std::memcpy(&index, bytes.data() + ordinals + 2 * i, sizeof(index));
        info.exports.emplace_back(text(read32(names + 4 * i)), exports.Base + index);
    }

    const auto& importEntry = nt.OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    // Import descriptors form an array that ends in a zeroed entry. The loop stops at a zero Name
    // or at the end of the buffer.
    for (size_t offset = fileOffset(importEntry.VirtualAddress); at(offset, sizeof(IMAGE_IMPORT_DESCRIPTOR));
         offset += sizeof(IMAGE_IMPORT_DESCRIPTOR))
    {
        IMAGE_IMPORT_DESCRIPTOR descriptor;
        std::memcpy(&descriptor, bytes.data() + offset, sizeof(descriptor));
        if (descriptor.Name == 0)
            break;
        std::string name = text(descriptor.Name);
        // Lowering the case lets the comparison with the lower-case system list ignore how each
        // DLL name is spelled in the file.
        std::transform(name.begin(), name.end(), name.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        info.imports.push_back(name);
    }
    info.valid = true;
    return info;
}

TEST(ExportTable, ExactlyTheSevenEntryPointsAtTheirOrdinals)
{
    const PeInfo info = readPeInfo(GLIDRA_PLUGIN_LIBRARY);
    // Stops the test when parsing failed, so the empty fields are not compared.
    ASSERT_TRUE(info.valid);
    EXPECT_TRUE(info.isDll);
    const std::vector<std::pair<std::string, uint32_t>> expected{
        {"ACFCanUnloadNow", 1},   {"ACFGetClassFactory", 2},
        {"ACFGetSDKVersion", 3},  {"ACFRegisterComponent", 4},
        {"ACFRegisterPlugin", 5}, {"ACFShutdown", 6},
        {"ACFStartup", 7}};
    EXPECT_EQ(info.exports, expected);
    // No export by ordinal alone either.
    EXPECT_EQ(info.ordinalBase, 1u);
    // With seven names at ordinals 1 to 7 from base 1, seven address slots means every slot has a
    // name.
    EXPECT_EQ(info.addressCount, 7u);
}

TEST(ExportTable, ExportDirectoryAndFileCarryTheProductName)
{
    const std::string path = GLIDRA_PLUGIN_LIBRARY;
    // Both separators are searched for, since a Windows path may use either.
    EXPECT_EQ(path.substr(path.find_last_of("/\\") + 1), "TonvaleGlidra.aaxdll");
    // The Name field of the export directory holds the DLL name recorded at link time, which can
    // differ from the file name on disk.
    EXPECT_EQ(readPeInfo(path).exportName, "TonvaleGlidra.aaxdll");
}

TEST(ExportTable, ImportsOnlySystemLibraries)
{
    // A host has no mingw run-time beside it: libstdc++, libgcc, winpthread and the codecs are inside.
    const std::vector<std::string> system{"advapi32.dll", "comdlg32.dll", "dxgi.dll",    "gdi32.dll",
                                          "imm32.dll",    "kernel32.dll", "msvcrt.dll",  "ole32.dll",
                                          "oleaut32.dll", "shell32.dll",  "shlwapi.dll", "user32.dll",
                                          "version.dll",  "wininet.dll",  "winmm.dll",   "ws2_32.dll",
                                          "wsock32.dll",  "rpcrt4.dll",   "comctl32.dll"};
    const PeInfo info = readPeInfo(GLIDRA_PLUGIN_LIBRARY);
    ASSERT_TRUE(info.valid);
    // An empty import list would pass the loop below without checking anything, so it is tested on
    // its own.
    EXPECT_FALSE(info.imports.empty());
    for (const auto& name : info.imports)
        EXPECT_NE(std::find(system.begin(), system.end(), name), system.end())
            << name << " is not a system DLL";
}
} // namespace
#endif
