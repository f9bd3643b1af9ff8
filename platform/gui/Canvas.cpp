/*
 * Draws by changing pixels of the bitmap it refers to, which must outlive the canvas. Rectangles
 * are two nested fills; text is first rendered by Qt into a temporary image, whose dark pixels are
 * then copied over.
 */
#include "platform/gui/Canvas.h"

#include <QFontMetrics>
#include <QImage>
#include <QPainter>

#include "platform/gui/Fonts.h"

namespace platform {

namespace {
constexpr Color kBlack = RGB(0, 0, 0);
constexpr Color kWhite = RGB(255, 255, 255);
}  // namespace

void Canvas::Rectangle(int x1, int y1, int x2, int y2) {
    if (x2 <= x1 || y2 <= y1) return;
    target_.FillRect(x1, y1, x2, y2, kBlack);
    // The black fill stays visible as the frame: for (0, 0, 5, 4) white covers columns 1 to 3 and
    // rows 1 to 2.
    target_.FillRect(x1 + 1, y1 + 1, x2 - 1, y2 - 1, kWhite);
}

void Canvas::TextOut(int x, int y, const std::string& text) {
    QFont font = DefaultFont();
    font.setStyleStrategy(QFont::NoAntialias);
    const QString string = QString::fromStdString(text);
    const QFontMetrics metrics(font);
    const int width = metrics.horizontalAdvance(string);
    const int height = metrics.height();
    if (width <= 0 || height <= 0) return;

    // Glyphs are rendered without smoothing and copied pixel by pixel, so the text takes the
    // nearest colours of an indexed target too.
    QImage cell(width, height, QImage::Format_RGB32);
    cell.fill(Qt::white);
    QPainter painter(&cell);
    painter.setFont(font);
    painter.setPen(Qt::black);
    // drawText takes the baseline, so the ascent puts the cell's top at row 0.
    painter.drawText(0, metrics.ascent(), string);
    painter.end();

    target_.FillRect(x, y, x + width, y + height, kWhite);
    // Pixels outside the target are skipped, so text may begin at a negative position or run past
    // an edge.
    for (int row = 0; row < height; ++row)
        for (int column = 0; column < width; ++column)
            if (qGray(cell.pixel(column, row)) < 128 && x + column >= 0 && y + row >= 0 &&
                x + column < target_.Width() && y + row < target_.Height())
                target_.SetPixelColor(x + column, y + row, kBlack);
}

}  // namespace platform
