#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "info/Version.h"

namespace info {

struct VersionField {
    std::string_view Key;
    std::string_view Value;
};

// The executable's version record: the fixed part, then the one string table, German (Germany)
// with code page 1252, which is also the only translation. Its product version "1.3.1.1" and the
// fixed product version (the program's version) are independent values, as is the "1.3" the
// window shows.
inline constexpr VersionField VersionRecord[] = {
    {"FixedFileVersion", ProgramVersion},
    {"FixedProductVersion", ProgramVersion},
    {"FileOS", "VOS__WINDOWS32"},
    {"FileType", "VFT_APP"},
    {"Translation", "0x0407 0x04E4"},
    {"FileDescription", "Startet den Rovalt Editor mit Commandozeilenparametern"},
    {"FileVersion", ProgramVersion},
    {"InternalName", "Rovalt Editor Starter"},
    {"OriginalFilename", "EditorStarter.exe"},
    {"ProductName", "Rovalt Editor Starter"},
    {"ProductVersion", "1.3.1.1"},
};

// In the executable the record is one ELF note (`readelf -n` lists it) in its own section: owner
// "Rovalt", type 1, and as description every field as "Key=Value" followed by a NUL.
inline constexpr char VersionNoteSection[] = ".note.rovalt.version";
inline constexpr std::string_view VersionNoteOwner = "Rovalt";
inline constexpr uint32_t VersionNoteType = 1;

namespace note {

constexpr size_t Padded(size_t size) { return (size + 3) / 4 * 4; }

constexpr size_t DescriptionSize() {
    size_t size = 0;
    for (const VersionField& field : VersionRecord)
        size += field.Key.size() + field.Value.size() + 2;
    return size;
}

// The layout of an ELF note; name and description are padded to four bytes.
template <size_t OwnerSize, size_t DescriptionSize>
struct ElfNote {
    uint32_t OwnerLength;
    uint32_t DescriptionLength;
    uint32_t Type;
    char Owner[OwnerSize];
    char Description[DescriptionSize];
};

}  // namespace note

constexpr auto MakeVersionNote() {
    note::ElfNote<note::Padded(VersionNoteOwner.size() + 1), note::Padded(note::DescriptionSize())>
        made{};
    made.OwnerLength = static_cast<uint32_t>(VersionNoteOwner.size() + 1);
    made.DescriptionLength = static_cast<uint32_t>(note::DescriptionSize());
    made.Type = VersionNoteType;
    VersionNoteOwner.copy(made.Owner, VersionNoteOwner.size());
    char* out = made.Description;
    for (const VersionField& field : VersionRecord) {
        out += field.Key.copy(out, field.Key.size());
        *out++ = '=';
        out += field.Value.copy(out, field.Value.size());
        *out++ = '\0';
    }
    return made;
}

}  // namespace info
