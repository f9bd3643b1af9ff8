#include <gtest/gtest.h>

#include <vector>

#include "platform/gui/ImageViewBitmap.h"

using platform::Bitmap;
using platform::Color;
using platform::PixelFormat;
using platform::ViewBitmap;

namespace {

// A bitmap whose every pixel differs from its neighbours, as far as the format holds colours.
Bitmap Pattern(PixelFormat format, int width, int height) {
    Bitmap bitmap;
    bitmap.SetPixelFormat(format);
    bitmap.SetSize(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            bitmap.SetPixelColor(
                x, y, platform::RGB(uint8_t(x * 40 + y), uint8_t(y * 60), uint8_t(x * y * 7)));
    return bitmap;
}

}  // namespace

// Pixels of whole bytes are sampled as bytes, the others one by one: either way a sample reads
// what the bitmap holds at the positions, and the white of a growth where it grew.
TEST(ViewBitmap, SamplesReadThePixelsAtThePositions) {
    for (const PixelFormat format :
         {PixelFormat::pf1bit, PixelFormat::pf4bit, PixelFormat::pf8bit, PixelFormat::pf24bit}) {
        const Bitmap whole = Pattern(format, 7, 5);
        ViewBitmap view{Bitmap(whole)};
        view.Keep({0, 2, 3, 6}, {1, 2, 4});
        view.SetSize(9, 6);  // grows: the new columns and the new row are white
        const std::vector<int> columns = {0, 1, 3, 6, 7, 8};
        const std::vector<int> rows = {0, 2, 4, 5};
        const Bitmap sample = view.Sample(columns, rows);
        ASSERT_EQ(sample.Width(), 6);
        ASSERT_EQ(sample.Height(), 4);
        // The nearest kept position of each: columns 0 -> 0, 1 -> 2 (of two as near, the later),
        // 3 -> 3, 6 -> 6; rows 0 -> 1, 2 -> 2, 4 -> 4.
        const std::vector<int> keptColumn = {0, 2, 3, 6, -1, -1};
        const std::vector<int> keptRow = {1, 2, 4, -1};
        for (size_t j = 0; j < rows.size(); ++j)
            for (size_t i = 0; i < columns.size(); ++i) {
                const bool white = keptColumn[i] < 0 || keptRow[j] < 0;
                const Color expected = white ? platform::RGB(255, 255, 255)
                                             : whole.PixelColor(keptColumn[i], keptRow[j]);
                EXPECT_EQ(sample.PixelColor(int(i), int(j)), expected)
                    << platform::BitsPerPixel(format) << " bits, column " << columns[i] << ", row "
                    << rows[j];
            }
    }
}
