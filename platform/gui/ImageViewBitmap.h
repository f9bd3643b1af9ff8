#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/core/Bitmap.h"

namespace platform {

// An image view's bitmap: every pixel of it, as a plain bitmap would hold them, but kept with its
// rows run-length packed (ImageViewRows), a band of rows each. A view shows a big picture scaled
// down, and a later picture with a transparent colour shows this one through it, so no pixel may
// be lost; packed, a drawn pattern takes a small part of its memory. Each change unpacks the bands
// it touches, makes it with Bitmap's own rules and packs them again.
class ViewBitmap {
public:
    ViewBitmap() = default;
    explicit ViewBitmap(const Bitmap& whole);

    int Width() const { return width_; }
    int Height() const { return height_; }
    bool Empty() const { return width_ == 0 || height_ == 0; }
    void SetWidth(int width) { SetSize(width, height_); }
    void SetHeight(int height) { SetSize(width_, height); }
    // Keeps the overlapping pixels; the new area is white. Raises EOutOfResources as Bitmap does.
    void SetSize(int width, int height);

    PixelFormat GetPixelFormat() const { return shape_.GetPixelFormat(); }
    void SetPixelFormat(PixelFormat format);
    const PaletteHandle& GetPalette() const { return shape_.GetPalette(); }
    void SetPalette(const PaletteHandle& palette) { shape_.SetPalette(palette); }

    // Set when a new palette should be realized at the next paint.
    bool PaletteModified = false;

    Color PixelColor(int x, int y) const { return Rows(y, y + 1).PixelColor(x, 0); }
    void SetPixelColor(int x, int y, Color color);
    void FillRect(int left, int top, int right, int bottom, Color color);
    void Draw(int x, int y, const Bitmap& source);

    // The pixels at these columns and rows (each inside the bitmap), as a bitmap of their own.
    // Rows are best asked for in order.
    Bitmap Sample(const std::vector<int>& columns, const std::vector<int>& rows) const;

private:
    // The rows [top, bottom) as a bitmap of their own.
    Bitmap Rows(int top, int bottom) const;
    size_t RowBytes() const;
    size_t Unit() const;
    int BandTop(size_t band) const { return static_cast<int>(band) * bandRows_; }
    int BandBottom(size_t band) const;
    // Lays the bands out anew for this format and size: the first kept bands stay as they are,
    // each other is packed from what remake makes of the rows [top, bottom) of its place.
    template <typename Remake>
    void Relayout(PixelFormat format, int width, int height, Remake remake, size_t kept = 0);
    // Changes the bands that hold rows of [top, bottom): change gets each band's rows and the
    // row where they start. overwrites tells that change writes every pixel of those rows.
    template <typename Change>
    void ChangeRows(int top, int bottom, Change change, bool overwrites = false);

    // Format, palette and transparency marks, without pixels.
    Bitmap shape_;
    int width_ = 0;
    int height_ = 0;
    int bandRows_ = 1;
    std::vector<std::vector<uint8_t>> bands_;
};

}  // namespace platform
