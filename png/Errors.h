#pragma once

#include <string_view>

#include "platform/core/Exception.h"

namespace png {

using platform::Exception;

// The PNG reader's own failures; every one is raised through RaisePNGError.
PLATFORM_EXCEPTION(EPNGImageException, Exception);

// Every message of the PNG reader, verbatim (typos and trailing blanks included: callers and
// tests compare them exactly). RaisePNGError puts each into the frame below.
namespace msg {
inline constexpr std::string_view InvalidHeader =
    "Invalid Portable Graphics Network image, it has an invalid file header.";
inline constexpr std::string_view UnknownCriticalChunk =
    "The currently being loaded image contains critical(s) chunk(s) not reconized by the decoder.";
inline constexpr std::string_view CorruptedData =
    "Can't read the PNG image, it has corrupted data. ";
inline constexpr std::string_view MissingIHDR =
    "This PNG image is invalid, the IHDR chunk is either not present or it isn't the first chunk.";
inline constexpr std::string_view NoImageData =
    "The current image being loaded has no data and could not be loaded.";
inline constexpr std::string_view ChunkIndexOutOfRange =
    "The chunk index especified is out of the range.";
inline constexpr std::string_view ChunkClassIndexOutOfRange =
    "The chunk class index especified is  out of range.";
inline constexpr std::string_view ChunkNotInList =
    "The especified chunk is not inside the chunk list containing the method being used. The "
    "funcion could not be completed.";
// AddChunk given no chunk, or one made for another list: the list would hold a chunk whose
// Owner is not the list.
inline constexpr std::string_view NoChunkToAdd = "There is no chunk to add to the chunk list.";
inline constexpr std::string_view ChunkOfAnotherList =
    "The chunk was made for another chunk list and could not be added to this one.";
inline constexpr std::string_view InvalidPalette =
    "The current image being loaded has an invalid palette!";
inline constexpr std::string_view NotTruecolorTransparency =
    "Can not get transparency information because the current image color type is not RGB (value "
    "3)";
inline constexpr std::string_view MissingPalette =
    "The current image requeries a palette but it is not avaliable.";
inline constexpr std::string_view UnknownColorType =
    "Could not read the image because it has an unknown color type.";
inline constexpr std::string_view UnknownFilterType =
    "The image could not be loaded because it uses an unknown set of filter types.";
inline constexpr std::string_view UnknownInterlace = "The image has an unknown interlace method.";
// A header whose bitmap and scanlines cannot be held fails with this one before anything is
// allocated.
inline constexpr std::string_view ImageTooLarge =
    "Could not read the image because it is too large to be held in memory.";
}  // namespace msg

// The frame every message of the reader is put into.
inline constexpr std::string_view kMessageFrame =
    "Portable Graphics Network format handler error\r\n\r\n";

// Raises EPNGImageException with message in the frame above.
[[noreturn]] void RaisePNGError(std::string_view message);

}  // namespace png
