#pragma once

#include <string>

#include "platform/gui/ImageViewBitmap.h"

namespace platform {

// Drawing into an image view's bitmap: rectangles with a one-pixel black pen and a white brush,
// text in the default font, and other bitmaps.
class Canvas {
public:
    // The default font's size in points.
    static constexpr int kFontSize = 8;

    explicit Canvas(ViewBitmap& target) : target_(target) {}

    int FontSize() const { return kFontSize; }

    // The right and bottom edges are exclusive: the outline covers [x1, x2) x [y1, y2).
    void Rectangle(int x1, int y1, int x2, int y2);
    // Text with its cell's top-left corner at (x, y), black on the white brush.
    void TextOut(int x, int y, const std::string& text);
    void Draw(int x, int y, const Bitmap& graphic) { target_.Draw(x, y, graphic); }

private:
    ViewBitmap& target_;
};

}  // namespace platform
