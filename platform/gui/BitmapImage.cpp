/*
 * Copies a bitmap pixel by pixel into a new QImage: 24-bit ones become 32-bit RGB, all others
 * 8-bit indexed with the palette as colour table.
 */
#include "platform/gui/BitmapImage.h"

namespace platform {

QImage ToQImage(const Bitmap& bitmap) {
    const int width = bitmap.Width();
    const int height = bitmap.Height();
    if (bitmap.GetPixelFormat() == PixelFormat::pf24bit) {
        QImage image(width, height, QImage::Format_RGB32);
        for (int y = 0; y < height; ++y) {
            const uint8_t* from = bitmap.ScanLine(y);
            auto* to = reinterpret_cast<QRgb*>(image.scanLine(y));
            // The source holds blue, green, red in 3 bytes per pixel: pixel 2 has its red in byte
            // 8.
            for (int x = 0; x < width; ++x)
                to[x] = qRgb(from[3 * x + 2], from[3 * x + 1], from[3 * x]);
        }
        return image;
    }

    QImage image(width, height, QImage::Format_Indexed8);
    const Palette& palette = bitmap.EffectivePalette();
    QList<QRgb> colors;
    for (const PaletteEntry& entry : palette.Entries())
        colors.append(qRgb(entry.Red, entry.Green, entry.Blue));
    while (colors.size() < 256) colors.append(qRgb(0, 0, 0));
    // Short palettes were padded with black and longer ones are cut, so each possible byte index
    // has a colour.
    colors.resize(256);
    image.setColorTable(colors);
    for (int y = 0; y < height; ++y) {
        uchar* to = image.scanLine(y);
        for (int x = 0; x < width; ++x) to[x] = bitmap.PixelIndexAt(x, y);
    }
    return image;
}

}  // namespace platform
