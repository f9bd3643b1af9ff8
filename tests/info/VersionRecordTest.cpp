// Reads the version record back from a built program: info_version_tests PROGRAM
#include <gtest/gtest.h>

#include <elf.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "info/VersionRecord.h"

namespace {

// Set by main from the command line before the tests run, since gtest passes no arguments to a
// test body.
std::string program;

using Fields = std::vector<std::pair<std::string, std::string>>;

template <typename T>
T Read(const std::vector<char>& file, size_t offset) {
    T value;
    // The whole of T has to lie inside the file: a 64-byte header at offset 0 needs at least 64
    // bytes. The copy below puts no alignment demand on the offset.
    if (offset + sizeof(T) > file.size()) throw std::runtime_error("the ELF file ends early");
    std::memcpy(&value, file.data() + offset, sizeof(T));
    return value;
}

// The descriptions of the notes with this owner and type in the file's note sections, as
// `readelf -n` lists them.
std::vector<std::string> Notes(const std::vector<char>& file, std::string_view owner,
                               uint32_t type) {
    std::vector<std::string> found;
    const auto header = Read<Elf64_Ehdr>(file, 0);
    // The section table is walked with the entry size that the header states, so entry i starts at
    // e_shoff + i * e_shentsize.
    for (size_t i = 0; i < header.e_shnum; ++i) {
        const auto section = Read<Elf64_Shdr>(file, header.e_shoff + i * header.e_shentsize);
        if (section.sh_type != SHT_NOTE) continue;
        if (section.sh_addralign != 4 && section.sh_addralign != 8)
            throw std::runtime_error("a note section aligned to " +
                                     std::to_string(section.sh_addralign) +
                                     " bytes, which readelf takes for corrupt");
        // Here `at` is an offset in the file, not in the section. Notes lie back to back, and each
        // one's own lengths give the start of the next.
        for (size_t at = section.sh_offset; at < section.sh_offset + section.sh_size;) {
            const auto note = Read<Elf64_Nhdr>(file, at);
            const size_t name = at + sizeof(Elf64_Nhdr);
            // Name and description are both padded to a multiple of four bytes. A name of 5 bytes
            // takes (5 + 3) / 4 * 4 = 8, so its description starts 8 bytes after the name does.
            const size_t description = name + (note.n_namesz + 3) / 4 * 4;
            if (note.n_type == type && std::string_view(file.data() + name) == owner)
                found.emplace_back(file.data() + description, note.n_descsz);
            at = description + (note.n_descsz + 3) / 4 * 4;
        }
    }
    return found;
}

// "Key=Value" strings, each ending in a NUL.
Fields Parse(const std::string& description) {
    Fields fields;
    for (size_t start = 0; start < description.size();) {
        // For "A=1" NUL "B=2" NUL the first end is 3, the field is "A=1" and the next one starts
        // at 4.
        const size_t end = description.find('\0', start);
        const std::string field = description.substr(start, end - start);
        // The split is at the first '=', so a value may hold further ones.
        fields.emplace_back(field.substr(0, field.find('=')), field.substr(field.find('=') + 1));
        start = end + 1;
    }
    return fields;
}

TEST(VersionRecord, IsInTheBuiltProgramWithItsFixedPartAndStringTable) {
    std::ifstream in(program, std::ios::binary);
    ASSERT_TRUE(in) << "cannot read " << program;
    const std::vector<char> file{std::istreambuf_iterator<char>(in), {}};
    // The checks below read the identification bytes by index, so the file has to be long enough
    // first.
    ASSERT_GT(file.size(), size_t(EI_NIDENT));
    ASSERT_EQ(std::memcmp(file.data(), ELFMAG, SELFMAG), 0);
    // Notes reads the 64-bit structures and would misread a file of the other class.
    ASSERT_EQ(file[EI_CLASS], ELFCLASS64);

    const std::vector<std::string> notes =
        Notes(file, info::VersionNoteOwner, info::VersionNoteType);
    ASSERT_EQ(notes.size(), 1u) << "one version record in " << program;
    // The comparison covers order and number as well as contents. The string ProductVersion is
    // expected to end in 1 while the fixed one ends in 9, so neither can be derived from the
    // other.
    const Fields expected = {
        {"FixedFileVersion", "1.3.1.9"},
        {"FixedProductVersion", "1.3.1.9"},
        {"FileOS", "VOS__WINDOWS32"},
        {"FileType", "VFT_APP"},
        {"Translation", "0x0407 0x04E4"},
        {"FileDescription", "Startet den Rovalt Editor mit Commandozeilenparametern"},
        {"FileVersion", "1.3.1.9"},
        {"InternalName", "Rovalt Editor Starter"},
        {"OriginalFilename", "EditorStarter.exe"},
        {"ProductName", "Rovalt Editor Starter"},
        {"ProductVersion", "1.3.1.1"},
    };
    EXPECT_EQ(Parse(notes.front()), expected);
}

}  // namespace

int main(int argc, char** argv) {
    // This takes gtest's own flags out of argv, so the count below sees just the program's path.
    testing::InitGoogleTest(&argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s PROGRAM\n", argv[0]);
        // RUN_ALL_TESTS gives 0 or 1, which leaves 2 to mark a wrong call.
        return 2;
    }
    program = argv[1];
    return RUN_ALL_TESTS();
}
