#pragma once

#include <memory>
#include <string>

#include "platform/core/Bitmap.h"
#include "platform/core/Stream.h"
#include "png/Chunks.h"
#include "png/Errors.h"

namespace png {

// The system's PNG image: a platform bitmap that fills itself from a PNG byte stream. It owns
// its chunk list, which owns its chunks.
class TPNGImage : public platform::Bitmap {
public:
    // A new image holds a header, an empty image-data chunk and an end chunk, and is a 0 x 0
    // bitmap without palette.
    TPNGImage();
    ~TPNGImage() override;
    TPNGImage(const TPNGImage&) = delete;
    TPNGImage& operator=(const TPNGImage&) = delete;

    TChunkList& Chunks() { return *chunks_; }
    const TChunkList& Chunks() const { return *chunks_; }

    void ResetChunks();
    void ClearChunks() { chunks_->ClearChunks(); }

    // Reads a PNG image from the stream's current position. Failures leave as exceptions:
    // EPNGImageException for the reader's own, the platform's and zlib's classes otherwise.
    void LoadFromStream(platform::Stream& stream);
    // The platform graphic's load from a named file: opens it (EFOpenError), loads, closes.
    void LoadFromFile(const std::string& fileName);
    // Copies another graphic: a TPNGImage's chunks through the registry, then the picture.
    void Assign(const platform::Bitmap& source);

private:
    std::unique_ptr<TChunkList> chunks_;
};

}  // namespace png

// The program refers to the reader's image and exception by these names.
using png::EPNGImageException;
using png::TPNGImage;
