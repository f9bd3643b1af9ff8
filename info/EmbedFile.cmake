# Writes the file INPUT as C++ source: the byte array info::embedded::SYMBOL (see Embedded.h).
# Run by the build: cmake -DINPUT=... -DOUTPUT=... -DSYMBOL=... -P EmbedFile.cmake
file(READ "${INPUT}" hex HEX)
string(REGEX REPLACE "(..)" "0x\\1," bytes "${hex}")
string(REGEX REPLACE "(0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,)"
       "\\1\n" bytes "${bytes}")
get_filename_component(name "${INPUT}" NAME)
file(WRITE "${OUTPUT}" "// Made by the build from ${name}.\n#include \"info/Embedded.h\"\n\nnamespace {\n"
     "const unsigned char bytes[] = {\n${bytes}\n};\n}  // namespace\n\n"
     "const std::span<const unsigned char> info::embedded::${SYMBOL}{bytes};\n")
