#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <typeinfo>

#include "png/PNGImage.h"
#include "tests/support/PngBuilder.h"

namespace pngtest {

// The reader's text for a filter type above 4.
inline constexpr std::string_view kUnknownFilter =
    "The image could not be loaded because it uses an unknown set of filter types.";

// The message of a reader failure: the frame, two line breaks, the text.
inline std::string Framed(std::string_view text) {
    return "Portable Graphics Network format handler error\r\n\r\n" + std::string(text);
}

inline void Load(png::TPNGImage& image, const Bytes& bytes) {
    platform::MemoryStream stream;
    Fill(stream, bytes);
    image.LoadFromStream(stream);
}

// Runs action and expects it to raise Error (exactly that class) with message.
template <class Error, class Action>
::testing::AssertionResult Raises(Action action, const std::string& message) {
    try {
        action();
    } catch (const Error& e) {
        if (typeid(e) != typeid(Error))
            return ::testing::AssertionFailure() << "raised " << e.ClassName();
        if (e.Message() != message)
            return ::testing::AssertionFailure()
                   << "message \"" << e.Message() << "\", expected \"" << message << '"';
        return ::testing::AssertionSuccess();
    } catch (const platform::Exception& e) {
        return ::testing::AssertionFailure() << "raised " << e.ClassName() << ": " << e.Message();
    }
    return ::testing::AssertionFailure() << "raised nothing";
}

template <class Action>
::testing::AssertionResult RaisesPng(Action action, std::string_view text) {
    return Raises<png::EPNGImageException>(action, Framed(text));
}

// The dynamic class of a chunk (typeid of a plain reference, so nothing is evaluated twice).
inline const std::type_info& ClassOf(const png::TChunk& chunk) { return typeid(chunk); }

// The chunk types of the image's list, joined with commas.
inline std::string ChunkTypes(const png::TPNGImage& image) {
    std::string out;
    for (int i = 0; i < image.Chunks().ChunkCount(); ++i) {
        if (i != 0) out += ',';
        const png::ChunkName& type = image.Chunks().ChunkAt(i).ChunkType();
        for (char c : type) out += c == 0 ? '0' : c;
    }
    return out;
}

}  // namespace pngtest
