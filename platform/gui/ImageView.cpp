/*
 * Shows a bitmap through a cached QImage, which paintEvent converts anew only when it is stale.
 * Handing out or replacing the bitmap goes through Touch, which marks the cache stale and requests
 * a repaint. Drawing done after that repaint through a kept reference or canvas is not noticed, so
 * fetch it again for each round of drawing.
 */
#include "platform/gui/ImageView.h"

#include <QPainter>

#include "platform/gui/BitmapImage.h"

namespace platform {

ImageView::ImageView(QWidget* parent) : QWidget(parent) {}

void ImageView::SetStretch(bool stretch) {
    stretch_ = stretch;
    update();
}

int ImageView::Limited(int value, int low, int high) const {
    // The lower limit comes last and wins a conflict: 70 with low 80 and high 60 becomes 60, then
    // 80.
    if (high > 0 && value > high) value = high;
    if (low > 0 && value < low) value = low;
    return value;
}

void ImageView::SetLimits(SizeLimits limits) {
    limits_ = limits;
    // Passing the present size through the setters applies the new limits at once.
    SetWidth(width());
    SetHeight(height());
}

void ImageView::SetLeft(int left) { move(left, y()); }

void ImageView::SetTop(int top) { move(x(), top); }

void ImageView::SetWidth(int width) {
    resize(Limited(width, limits_.MinWidth, limits_.MaxWidth), height());
}

void ImageView::SetHeight(int height) {
    resize(width(), Limited(height, limits_.MinHeight, limits_.MaxHeight));
}

void ImageView::Touch() {
    stale_ = true;
    update();
}

Bitmap& ImageView::PictureBitmap() {
    if (!bitmap_) bitmap_ = std::make_unique<Bitmap>();
    Touch();
    return *bitmap_;
}

Canvas ImageView::GetCanvas() {
    if (!bitmap_) {
        bitmap_ = std::make_unique<Bitmap>();
        bitmap_->SetSize(width(), height());
    }
    Touch();
    return Canvas(*bitmap_);
}

void ImageView::SetPicture(const Bitmap& bitmap) {
    bitmap_ = std::make_unique<Bitmap>(bitmap);
    Touch();
}

void ImageView::paintEvent(QPaintEvent*) {
    if (!bitmap_ || bitmap_->Empty()) return;
    if (stale_) {
        shown_ = ToQImage(*bitmap_);
        stale_ = false;
    }
    QPainter painter(this);
    if (stretch_)
        painter.drawImage(rect(), shown_);  // nearest neighbour: no smooth transform is set
    else
        painter.drawImage(0, 0, shown_);
}

}  // namespace platform
