#include "png/ImageData.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <optional>
#include <utility>
#include <vector>

#include "png/ChunkClasses.h"
#include "png/ColorTypes.h"
#include "png/Convert.h"
#include "png/Errors.h"
#include "png/Filters.h"
#include "png/PNGImage.h"
#include "png/PNGZLIB.h"

namespace png {

namespace {

// Two scanline buffers (filter-type byte and row) that swap roles after every scanline, so no
// row is ever copied. Both start zeroed: calloc leaves large buffers untouched until data
// arrives, so a header that promises more than the data holds costs no memory.
class RowBuffers {
public:
    explicit RowBuffers(size_t size)
        : current_(static_cast<uint8_t*>(std::calloc(size, 1))),
          prior_(static_cast<uint8_t*>(std::calloc(size, 1))) {
        if (current_ == nullptr || prior_ == nullptr) {
            std::free(current_);
            std::free(prior_);
            throw std::bad_alloc();
        }
    }
    ~RowBuffers() {
        std::free(current_);
        std::free(prior_);
    }
    RowBuffers(const RowBuffers&) = delete;
    RowBuffers& operator=(const RowBuffers&) = delete;

    uint8_t* Current() const { return current_; }
    uint8_t* Prior() const { return prior_; }
    void Swap() { std::swap(current_, prior_); }

private:
    uint8_t* current_;
    uint8_t* prior_;
};

const GammaTableType* TableOf(const TChunkGAMA* gamma) {
    return gamma ? &gamma->GammaTable() : nullptr;
}

// The colour type's facts; raises the unknown-colour-type failure for one without.
const ColorTypeFacts& FactsFor(const TChunkIHDR& header) {
    const ColorTypeFacts* facts = FactsOf(header.ColorType());
    if (facts == nullptr) RaisePNGError(msg::UnknownColorType);
    return *facts;
}

// The header rules checked before anything is allocated or the bitmap is touched. A header
// whose bitmap or scanlines cannot be held fails instead of exhausting memory or overflowing an
// int; bitmap and both scanline buffers count together, so that a tiny file cannot make the
// decoder take more than that in all.
void CheckHeader(const TChunkIHDR& header, platform::PixelFormat current) {
    const ColorTypeFacts& facts = FactsFor(header);
    const uint64_t width = header.Width();
    const uint64_t height = header.Height();
    const uint64_t rowBytes = facts.ScanlineBytes(header.BitDepth(), width);
    const platform::PixelFormat format = facts.Format(header.BitDepth(), current);
    // Only asked once the sides are known to fit an int.
    const auto bitmapBytes = [&] {
        return uint64_t{platform::Bitmap::StrideFor(static_cast<int>(width), format)} * height;
    };
    constexpr uint64_t kMaxSide = INT32_MAX;
    if (width > kMaxSide) RaisePNGError(msg::ImageTooLarge);
    if (height > kMaxSide) RaisePNGError(msg::ImageTooLarge);
    if (width * height > uint64_t(platform::Bitmap::kMaxPixels)) RaisePNGError(msg::ImageTooLarge);
    if (bitmapBytes() + 2 * (rowBytes + 1) > kMaxBufferBytes) RaisePNGError(msg::ImageTooLarge);
}

platform::PaletteHandle GreyRamp(uint8_t bitDepth, const TChunkGAMA* gamma) {
    const unsigned n = bitDepth == 16 ? 256 : 1u << bitDepth;
    std::vector<platform::PaletteEntry> entries(n);
    for (unsigned i = 0; i < n; ++i) {
        uint8_t grey = static_cast<uint8_t>((i * 255 + (n - 1) / 2) / (n - 1));
        if (gamma) grey = gamma->GammaTable()[grey];
        entries[i] = {grey, grey, grey, platform::PC_NOCOLLAPSE};
    }
    if (bitDepth == 2) entries = WidenedTwoBitPalette(std::move(entries));
    return std::make_shared<const platform::Palette>(std::move(entries));
}

// Rows shorter than this are decoded in batches of up to kBatchBytes of scanlines.
constexpr size_t kBatchedRowBytes = 256;
constexpr size_t kBatchBytes = 65536;

// The row loops of both interlace methods. Rows that get no data (the compressed data ran out)
// stay as they are: the loops stop at the first short scanline, so a header with a huge height
// and no data cannot make them spin.
struct ScanlineDecoder {
    TZDecompressionStream& stream;
    RowBuffers* buffers = nullptr;  // none for an image without rows
    TPNGImage& image;
    const ColorTypeFacts& facts;
    uint8_t bitDepth = 0;
    uint32_t width = 0, height = 0;
    size_t pixelBytes = 0;
    RowConverter converter;
    bool complete = true;
    uint32_t rowsWritten = 0;  // non-interlaced: the rows from the top that got their pixels

    // Reads and reconstructs one scanline of rowBytes into the current buffer; false when
    // nothing came. A scanline that came in part is decoded from what the buffer holds.
    bool Next(size_t rowBytes) {
        const size_t got = stream.Read(buffers->Current(), rowBytes + 1);
        complete = got == rowBytes + 1;
        if (got == 0) return false;
        ReconstructRow(buffers->Current()[0], buffers->Current() + 1, rowBytes, pixelBytes,
                       buffers->Prior() + 1);
        return true;
    }

    // Scanlines without row bytes write no pixel: only their filter bytes are checked, taken
    // from the stream in blocks but one after another as the rows would take them, so a tall
    // image without pixels costs inflating its data and no more.
    void FilterBytesOnly(uint64_t scanlines) {
        std::vector<uint8_t> filters(static_cast<size_t>(std::min<uint64_t>(scanlines, 65536)));
        while (scanlines != 0) {
            const size_t got = stream.ReadPieces(
                filters.data(), 1,
                static_cast<size_t>(std::min<uint64_t>(scanlines, filters.size())));
            if (got == 0) {
                complete = false;
                return;
            }
            if (HasUnknownFilterType(filters.data(), got)) RaisePNGError(msg::UnknownFilterType);
            scanlines -= got;
        }
    }

    // Reconstructs count scanlines lying one after another, each over the one before it, and
    // writes them into the bitmap rows from rowsWritten on. An unknown filter type raises once
    // the rows above it are written, as row by row.
    void DecodeScanlines(uint8_t* scanlines, size_t rowBytes, size_t count) {
        const size_t scanlineBytes = rowBytes + 1;
        size_t known = 0;
        for (; known < count; ++known) {
            uint8_t* const scanline = scanlines + known * scanlineBytes;
            if (!IsKnownFilterType(scanline[0])) break;
            if (scanline[0] != 0)
                ReconstructRow(scanline[0], scanline + 1, rowBytes, pixelBytes,
                               scanline + 1 - scanlineBytes);
        }
        converter.Rows(image.ScanLine(static_cast<int>(rowsWritten)), image.RowStep(), scanlines,
                       rowBytes, known);
        rowsWritten += static_cast<uint32_t>(known);
        if (known != count) RaisePNGError(msg::UnknownFilterType);
    }

    // Short scanlines are read and decoded many at a time: a read and two calls per row would
    // cost more than the row. The batch follows the two scanlines above it, so every scanline
    // has its prior row before it, and one that comes in part finds, after its part, what row
    // by row would leave there: the scanline two rows up.
    void NonInterlacedInBatches(size_t rowBytes) {
        const size_t scanlineBytes = rowBytes + 1;
        const size_t capacity = kBatchBytes / scanlineBytes;
        std::vector<uint8_t> slots((capacity + 2) * scanlineBytes);  // zero above the first row
        const auto slot = [&](size_t k) { return slots.data() + k * scanlineBytes; };
        uint8_t* const batch = slot(2);
        while (rowsWritten < height && complete) {
            const size_t got = stream.ReadPieces(batch, scanlineBytes,
                                                 std::min<size_t>(capacity, height - rowsWritten));
            size_t count = got / scanlineBytes;
            const size_t part = got % scanlineBytes;
            complete = got != 0 && part == 0;
            if (got == 0) break;
            if (count != 0) DecodeScanlines(batch, rowBytes, count);
            if (part != 0) {
                // Taken from the scanline two rows up once that one is reconstructed.
                std::memcpy(slot(count + 2) + part, slot(count) + part, scanlineBytes - part);
                DecodeScanlines(slot(count + 2), rowBytes, 1);
                ++count;
            }
            std::memmove(slot(0), slot(count), 2 * scanlineBytes);
        }
    }

    void NonInterlaced(size_t rowBytes) {
        if (rowBytes == 0) return FilterBytesOnly(height);
        if (rowBytes < kBatchedRowBytes) return NonInterlacedInBatches(rowBytes);
        for (uint32_t y = 0; y < height && complete; ++y) {
            if (!Next(rowBytes)) break;
            converter.Row(image.ScanLine(static_cast<int>(y)), buffers->Current() + 1, rowBytes);
            rowsWritten = y + 1;
            buffers->Swap();
        }
    }

    void Adam7() {
        for (int p = 0; p < 7 && complete; ++p) {
            const Adam7Pass& pass = kAdam7Passes[p];
            const uint32_t passWidth = PassWidth(pass, width);
            // No columns or no rows: no scanlines, and nothing to prepare for them.
            if (passWidth == 0 || pass.FirstRow >= height) continue;
            const size_t passRowBytes = facts.ScanlineBytes(bitDepth, passWidth);
            if (passRowBytes == 0) {
                FilterBytesOnly((height - pass.FirstRow + pass.RowStep - 1) / pass.RowStep);
                continue;
            }
            std::memset(buffers->Prior(), 0, passRowBytes + 1);  // each pass starts from a zero row
            for (uint64_t y = pass.FirstRow; y < height && complete; y += pass.RowStep) {
                if (!Next(passRowBytes)) break;
                converter.PassRow(image.ScanLine(static_cast<int>(y)), buffers->Current() + 1, p,
                                  passRowBytes, pass.ColumnStep, pass.FirstColumn);
                buffers->Swap();
            }
        }
    }
};

// Makes the rows below the written ones white when it goes, however the decoding ends.
class WhiteRowsBelow {
public:
    WhiteRowsBelow(TPNGImage& image, const uint32_t& rowsWritten, bool active)
        : image_(image), rowsWritten_(rowsWritten), active_(active) {}
    ~WhiteRowsBelow() {
        if (active_)
            image_.FillRect(0, static_cast<int>(rowsWritten_), image_.Width(), image_.Height(),
                            platform::RGB(255, 255, 255));
    }
    WhiteRowsBelow(const WhiteRowsBelow&) = delete;
    WhiteRowsBelow& operator=(const WhiteRowsBelow&) = delete;

private:
    TPNGImage& image_;
    const uint32_t& rowsWritten_;
    bool active_;
};

}  // namespace

uint64_t TChunkIDAT::RowBytes() const {
    const TChunkIHDR& header = HeaderChunk();
    return FactsFor(header).ScanlineBytes(header.BitDepth(), header.Width());
}

size_t TChunkIDAT::PixelBytes() const {
    const TChunkIHDR& header = HeaderChunk();
    const ColorTypeFacts* facts = FactsOf(header.ColorType());
    return facts != nullptr ? facts->FilterDistance(header.BitDepth()) : 0;
}

void TChunkIDAT::PrepareBitmap() {
    const TChunkIHDR& header = HeaderChunk();
    const ColorTypeFacts* facts = FactsOf(header.ColorType());
    if (facts == nullptr) return;
    const uint8_t bitDepth = header.BitDepth();
    TPNGImage& image = Image();
    image.SetPixelFormat(facts->Format(bitDepth, image.GetPixelFormat()));
    // No ramp for bit depths outside the standard's: such images get no pixels either.
    if (facts->palette == PaletteSource::GreyRamp && facts->AtDepth(bitDepth) != nullptr)
        image.SetPalette(GreyRamp(bitDepth, GammaChunk()));
    if (facts->palette == PaletteSource::PaletteChunk) {
        const int index = Owner().IndexOfClass(TChunkClass::Of<TChunkPLTE>());
        if (index < 0) RaisePNGError(msg::MissingPalette);
        // The palette chunk keeps its palette; the bitmap shares it.
        image.SetPalette(static_cast<TChunkPLTE&>(Owner().ChunkAt(index)).BuildPalette());
    }
}

void TChunkIDAT::AfterLoad() {
    const TChunkGAMA* gamma = GammaChunk();
    TZDecompressionStream stream(Data());
    stream.SetPosition(0);  // inflate from the first byte, wherever Data's position stands

    const TChunkIHDR& header = HeaderChunk();
    TPNGImage& image = Image();
    CheckHeader(header, image.GetPixelFormat());
    const ColorTypeFacts& facts = FactsFor(header);
    const size_t pixelBytes = facts.FilterDistance(header.BitDepth());
    const uint64_t rowBytes = facts.ScanlineBytes(header.BitDepth(), header.Width());

    // An image without rows needs no row buffers: a huge width then costs no memory.
    std::optional<RowBuffers> buffers;
    if (header.Height() != 0) buffers.emplace(static_cast<size_t>(rowBytes) + 1);
    PrepareBitmap();
    const uint32_t width = header.Width();
    const uint32_t height = header.Height();
    RowConverter converter(facts, header.BitDepth(), width, TableOf(gamma));
    // A new bitmap is white. When the rows are written whole from the top, it is sized without
    // setting its pixels instead, and only the rows that the data does not reach are made white
    // after the decoding, even one that fails; interlaced rows are written in parts, so they
    // start white.
    const bool whiteAfter =
        image.Empty() && header.InterlaceMethod() == 0 && converter.WritesPixels();
    if (whiteAfter) {
        image.SetSizeForOverwrite(static_cast<int>(width), static_cast<int>(height));
    } else {
        image.SetWidth(static_cast<int>(width));
        image.SetHeight(static_cast<int>(height));
    }

    ScanlineDecoder decoder{.stream = stream,
                            .buffers = buffers ? &*buffers : nullptr,
                            .image = image,
                            .facts = facts,
                            .bitDepth = header.BitDepth(),
                            .width = width,
                            .height = height,
                            .pixelBytes = pixelBytes,
                            .converter = converter};
    const WhiteRowsBelow whiteRows{image, decoder.rowsWritten, whiteAfter};
    switch (header.InterlaceMethod()) {
        case 0: decoder.NonInterlaced(rowBytes); break;
        case 1: decoder.Adam7(); break;
        default: RaisePNGError(msg::UnknownInterlace);
    }
}

}  // namespace png
