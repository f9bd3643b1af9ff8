#pragma once

#include <vector>

#include "platform/core/Bitmap.h"

namespace platform {

// An image view's bitmap, kept only at the columns and rows that the view can show: a view shows
// a big picture scaled down, and every other pixel would only take memory. Coordinates are those
// of the whole bitmap. A pixel that is not kept reads as the nearest kept one, or as the white
// that the bitmap was filled with where it grew since.
class ViewBitmap {
public:
    ViewBitmap() = default;
    // Keeps every pixel of whole.
    explicit ViewBitmap(Bitmap whole);

    int Width() const { return width_; }
    int Height() const { return height_; }
    bool Empty() const { return width_ == 0 || height_ == 0; }
    void SetWidth(int width) { SetSize(width, height_); }
    void SetHeight(int height) { SetSize(width_, height); }
    // Keeps the overlapping pixels; the new area is white.
    void SetSize(int width, int height);

    PixelFormat GetPixelFormat() const { return kept_.GetPixelFormat(); }
    void SetPixelFormat(PixelFormat format);
    const PaletteHandle& GetPalette() const { return kept_.GetPalette(); }
    void SetPalette(const PaletteHandle& palette);

    // Set when a new palette should be realized at the next paint.
    bool PaletteModified = false;

    Color PixelColor(int x, int y) const { return Sample({x}, {y}).PixelColor(0, 0); }
    // These change only kept pixels.
    void SetPixelColor(int x, int y, Color color);
    void FillRect(int left, int top, int right, int bottom, Color color);
    // As Bitmap::Draw, at the kept pixels.
    void Draw(int x, int y, const Bitmap& source);

    // Keeps the pixels at these columns and rows (ascending, inside the bitmap) and no others.
    void Keep(std::vector<int> columns, std::vector<int> rows);
    // The pixels at these columns and rows, as a bitmap of their own.
    Bitmap Sample(const std::vector<int>& columns, const std::vector<int>& rows) const;

private:
    int width_ = 0;
    int height_ = 0;
    Bitmap kept_;
    std::vector<int> columns_;
    std::vector<int> rows_;
    // Beyond these, the pixels are the white of the last growth, held in fill_.
    int knownWidth_ = 0;
    int knownHeight_ = 0;
    Bitmap fill_;
};

}  // namespace platform
