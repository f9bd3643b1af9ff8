/*
 * Paints a strip one pixel thick with Qt and reads back which source pixel landed on each device
 * pixel. Positions beyond what the strip's format can hold wrap around, and the last loop restores
 * them from the place where each device pixel should fall.
 */
#include "platform/gui/ImageViewSampling.h"

#include <algorithm>
#include <cmath>

#include <QImage>
#include <QPainter>

namespace platform {

std::vector<int> SampledPositions(int count, int length, double ratio, bool indexed,
                                  Qt::Orientation axis) {
    const int device = static_cast<int>(std::lround(length * ratio));
    if (count <= 0 || device <= 0) return {};
    const bool across = axis == Qt::Horizontal;

    // A probe pixel holds its position modulo what its format can tell apart.
    const int modulus = indexed ? 256 : 1 << 24;
    QImage probe(across ? QSize(count, 1) : QSize(1, count),
                 indexed ? QImage::Format_Indexed8 : QImage::Format_RGB32);
    if (indexed) {
        QList<QRgb> colours;
        // Index i shows as blue i, so both formats are read back from the low bits of the painted
        // colour.
        for (int i = 0; i < 256; ++i) colours.append(qRgb(0, 0, i));
        probe.setColorTable(colours);
    }
    for (int i = 0; i < count; ++i) {
        const auto held = static_cast<uint>(i % modulus);
        probe.setPixel(across ? i : 0, across ? 0 : i, indexed ? held : qRgb(0, 0, 0) | held);
    }

    QImage painted(across ? QSize(device, 1) : QSize(1, device), QImage::Format_RGB32);
    painted.setDevicePixelRatio(ratio);
    painted.fill(0);
    QPainter painter(&painted);
    painter.drawImage(across ? QRect(0, 0, length, 1) : QRect(0, 0, 1, length), probe);
    painter.end();

    // Qt's choice lies within a pixel of the exact centre; that settles the modulus.
    std::vector<int> positions;
    for (int i = 0; i < device; ++i) {
        const int held = static_cast<int>(painted.pixel(across ? i : 0, across ? 0 : i) & 0xFFFFFF);
        const double centre = (i + 0.5) * count / device;
        // Indexed, 1000 pixels onto 500: device pixel 300 has its centre at 601. If it holds 88,
        // (601 - 88) / 256 rounds to 2 turns, which gives 88 + 512 = 600.
        const double turns = std::round((centre - held) / modulus);
        positions.push_back(std::clamp(held + static_cast<int>(turns) * modulus, 0, count - 1));
    }
    return positions;
}

}  // namespace platform
