#include "platform/gui/ImageViewBitmap.h"

#include <algorithm>
#include <cstring>
#include <iterator>

#include "platform/gui/ImageViewRows.h"

namespace platform {

namespace {

// A band unpacks to about this many bytes: few enough that changing a pixel costs little, enough
// that the colour matching of a drawing is worked out once for many rows.
constexpr size_t kBandBytes = size_t{32} * 1024;

// A bitmap of this size with model's format, palette and transparency, its pixels unset.
Bitmap Like(const Bitmap& model, int width, int height) {
    Bitmap made;
    made.SetPixelFormat(model.GetPixelFormat());
    made.SetPalette(model.GetPalette());
    made.Transparent = model.Transparent;
    made.TransparentColor = model.TransparentColor;
    made.SetSizeForOverwrite(width, height);
    return made;
}

// The bytes that hold a row's pixels, without the padding.
size_t RowBytesFor(int width, PixelFormat format) {
    return (static_cast<size_t>(width) * BitsPerPixel(format) + 7) / 8;
}

size_t UnitFor(PixelFormat format) { return format == PixelFormat::pf24bit ? 3 : 1; }

int BandRowsFor(int width, PixelFormat format) {
    return static_cast<int>(
        std::max<size_t>(1, kBandBytes / std::max<size_t>(1, RowBytesFor(width, format))));
}

// Every row of pixels packed, in a vector of just that size: it is kept for long.
std::vector<uint8_t> Packed(const Bitmap& pixels) {
    const size_t unit = UnitFor(pixels.GetPixelFormat());
    const size_t units = RowBytesFor(pixels.Width(), pixels.GetPixelFormat()) / unit;
    std::vector<uint8_t> packed;
    for (int y = 0; y < pixels.Height(); ++y) PackRow(pixels.ScanLine(y), units, unit, packed);
    return {packed.begin(), packed.end()};
}

// Copies the pixels at these columns of a row, pixels of Bytes bytes each.
template <size_t Bytes>
void PickBytes(const uint8_t* from, const std::vector<int>& columns, uint8_t* to) {
    for (const int column : columns) {
        std::memcpy(to, from + static_cast<size_t>(column) * Bytes, Bytes);
        to += Bytes;
    }
}

// The pixels of row fromY of from at these columns, as row toY of to. Pixels of whole bytes are
// copied as bytes, which is what copying them one by one as indexes or colours does, in a tenth
// of the instructions.
void PickRow(const Bitmap& from, int fromY, const std::vector<int>& columns, Bitmap& to, int toY) {
    switch (from.GetPixelFormat()) {
        case PixelFormat::pf24bit:
            PickBytes<3>(from.ScanLine(fromY), columns, to.ScanLine(toY));
            break;
        case PixelFormat::pf8bit:
            PickBytes<1>(from.ScanLine(fromY), columns, to.ScanLine(toY));
            break;
        default:
            for (size_t i = 0; i < columns.size(); ++i)
                to.SetPixelIndex(static_cast<int>(i), toY, from.PixelIndexAt(columns[i], fromY));
    }
}

}  // namespace

ViewBitmap::ViewBitmap(const Bitmap& whole)
    : PaletteModified(whole.PaletteModified), shape_(Like(whole, 0, 0)) {
    Relayout(whole.GetPixelFormat(), whole.Width(), whole.Height(), [&whole](int top, int bottom) {
        Bitmap pixels = Like(whole, whole.Width(), bottom - top);
        for (int y = top; y < bottom; ++y)
            std::memcpy(pixels.ScanLine(y - top), whole.ScanLine(y), whole.RowStride());
        return pixels;
    });
}

size_t ViewBitmap::RowBytes() const { return RowBytesFor(width_, GetPixelFormat()); }

size_t ViewBitmap::Unit() const { return UnitFor(GetPixelFormat()); }

int ViewBitmap::BandBottom(size_t band) const { return std::min(BandTop(band + 1), height_); }

template <typename Remake>
void ViewBitmap::Relayout(PixelFormat format, int width, int height, Remake remake, size_t kept) {
    const int bandRows = BandRowsFor(width, format);
    // Made before anything changes: a failure leaves the bitmap as it was.
    std::vector<std::vector<uint8_t>> made;
    if (RowBytesFor(width, format) != 0)
        for (int top = static_cast<int>(kept) * bandRows; top < height; top += bandRows)
            made.push_back(Packed(remake(top, std::min(top + bandRows, height))));
    bands_.resize(kept);
    bands_.insert(bands_.end(), std::make_move_iterator(made.begin()),
                  std::make_move_iterator(made.end()));
    width_ = width;
    height_ = height;
    bandRows_ = bandRows;
    shape_.SetPixelFormat(format);
}

void ViewBitmap::SetSize(int width, int height) {
    width = std::max(width, 0);
    height = std::max(height, 0);
    if (width == width_ && height == height_) return;
    // A size that a bitmap cannot have fails with the bitmap's own error.
    if (int64_t{width} * height > Bitmap::kMaxPixels) Bitmap().SetSizeForOverwrite(width, height);
    // At the same width, whole bands of rows that stay keep their packing.
    const size_t kept = width == width_ && !bands_.empty()
                            ? static_cast<size_t>(std::min(height, height_) / bandRows_)
                            : 0;
    Relayout(
        GetPixelFormat(), width, height,
        [&](int top, int bottom) {
            Bitmap pixels = Rows(std::min(top, height_), std::min(bottom, height_));
            pixels.SetSize(width, bottom - top);
            return pixels;
        },
        kept);
}

void ViewBitmap::SetPixelFormat(PixelFormat format) {
    if (format == GetPixelFormat()) return;
    Relayout(format, width_, height_, [&](int top, int bottom) {
        Bitmap pixels = Rows(top, bottom);
        pixels.SetPixelFormat(format);
        return pixels;
    });
}

Bitmap ViewBitmap::Rows(int top, int bottom) const {
    Bitmap rows = Like(shape_, width_, bottom - top);
    const size_t unit = Unit();
    const size_t units = RowBytes() / unit;
    if (units == 0) return rows;
    for (int y = top; y < bottom;) {
        const size_t band = static_cast<size_t>(y / bandRows_);
        const uint8_t* packed = bands_[band].data();
        for (int skipped = BandTop(band); skipped < y; ++skipped)
            packed = UnpackRow(packed, nullptr, units, unit);
        for (const int end = std::min(bottom, BandBottom(band)); y < end; ++y)
            packed = UnpackRow(packed, rows.ScanLine(y - top), units, unit);
    }
    return rows;
}

template <typename Change>
void ViewBitmap::ChangeRows(int top, int bottom, Change change, bool overwrites) {
    top = std::max(top, 0);
    bottom = std::min(bottom, height_);
    if (top >= bottom || RowBytes() == 0) return;
    for (auto band = static_cast<size_t>(top / bandRows_); BandTop(band) < bottom; ++band) {
        const int bandTop = BandTop(band);
        const int bandBottom = BandBottom(band);
        // Rows that the change writes whole need not be unpacked first.
        Bitmap pixels = overwrites && bandTop >= top && bandBottom <= bottom
                            ? Like(shape_, width_, bandBottom - bandTop)
                            : Rows(bandTop, bandBottom);
        change(pixels, bandTop);
        bands_[band] = Packed(pixels);
    }
}

void ViewBitmap::SetPixelColor(int x, int y, Color color) {
    if (x < 0 || x >= width_) return;
    ChangeRows(y, y + 1, [&](Bitmap& pixels, int top) { pixels.SetPixelColor(x, y - top, color); });
}

void ViewBitmap::FillRect(int left, int top, int right, int bottom, Color color) {
    if (left >= right) return;
    ChangeRows(
        top, bottom,
        [&](Bitmap& pixels, int bandTop) {
            pixels.FillRect(left, top - bandTop, right, bottom - bandTop, color);
        },
        left <= 0 && right >= width_);
}

void ViewBitmap::Draw(int x, int y, const Bitmap& source) {
    if (source.Empty()) return;
    ChangeRows(
        y, y + source.Height(), [&](Bitmap& pixels, int top) { pixels.Draw(x, y - top, source); },
        !source.Transparent && x <= 0 && int64_t{x} + source.Width() >= width_);
}

Bitmap ViewBitmap::Sample(const std::vector<int>& columns, const std::vector<int>& rows) const {
    Bitmap sample = Like(shape_, static_cast<int>(columns.size()), static_cast<int>(rows.size()));
    // A band is unpacked once for all its rows that are asked for.
    Bitmap band;
    int bandTop = 0;
    for (size_t j = 0; j < rows.size(); ++j) {
        if (band.Empty() || rows[j] < bandTop || rows[j] >= bandTop + band.Height()) {
            const auto index = static_cast<size_t>(rows[j] / bandRows_);
            bandTop = BandTop(index);
            band = Rows(bandTop, BandBottom(index));
        }
        PickRow(band, rows[j] - bandTop, columns, sample, static_cast<int>(j));
    }
    return sample;
}

}  // namespace platform
