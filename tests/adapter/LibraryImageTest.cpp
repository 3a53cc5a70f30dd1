// The plug-in library as a file: what a host's loader and a sanitized host see of it beyond its entry points.

#include <gtest/gtest.h>

#include <elf.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

namespace
{
/** The program header types of the ELF library at `path`; empty if it cannot be read as a 64-bit ELF file. */
std::vector<uint32_t> programHeaderTypes(const char* path)
{
    std::vector<uint32_t> types;
    std::FILE* file = std::fopen(path, "rb");
    if (file == nullptr)
        return types;
    Elf64_Ehdr header{};
    if (std::fread(&header, sizeof header, 1, file) == 1 &&
        std::memcmp(header.e_ident, ELFMAG, SELFMAG) == 0 && header.e_ident[EI_CLASS] == ELFCLASS64 &&
        header.e_phentsize == sizeof(Elf64_Phdr))
    {
        for (int i = 0; i < header.e_phnum; ++i)
        {
            Elf64_Phdr entry{};
            if (std::fseek(file, static_cast<long>(header.e_phoff + static_cast<Elf64_Off>(i) * sizeof entry),
                           SEEK_SET) != 0 ||
                std::fread(&entry, sizeof entry, 1, file) != 1)
                break;
            types.push_back(entry.p_type);
        }
    }
    std::fclose(file);
    return types;
}
} // namespace

// A host unloads the library while its threads live on. Each thread that touched a dynamic thread-local block
// of the library keeps a stale slot for it, and the leak checker of an address-sanitized host reads that slot
// at exit and crashes (seen as "Tracer caught signal 11" after tests that pass). So the library keeps no
// thread-local storage at all.
TEST(LibraryImage, HoldsNoThreadLocalStorage)
{
    const auto types = programHeaderTypes(GLIDRA_PLUGIN_PATH);
    ASSERT_FALSE(types.empty()) << "cannot read the program headers of " << GLIDRA_PLUGIN_PATH;
    EXPECT_NE(std::find(types.begin(), types.end(), static_cast<uint32_t>(PT_LOAD)), types.end());
    EXPECT_EQ(std::find(types.begin(), types.end(), static_cast<uint32_t>(PT_TLS)), types.end())
        << "the library has a thread-local storage segment";
}
