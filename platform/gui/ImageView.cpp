/*
 * Holds a picture as a packed bitmap and paints it from a cached QImage. Handing out or replacing
 * the bitmap goes through Touch, which marks the cache stale and asks for a repaint. paintEvent
 * then has Shown sample the bitmap again, as it also does when the size or pixel ratio has
 * changed.
 */
#include "platform/gui/ImageView.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <vector>

#include <QPainter>

#include "platform/gui/BitmapImage.h"
#include "platform/gui/ImageViewSampling.h"

namespace platform {

ImageView::ImageView(QWidget* parent) : QWidget(parent) {}

void ImageView::SetStretch(bool stretch) {
    stretch_ = stretch;
    update();
}

int ImageView::Limited(int value, int low, int high) const {
    // The lower limit is applied last and so wins a conflict: with low 50 and high 30, a value of
    // 40 becomes 30, then 50.
    if (high > 0 && value > high) value = high;
    if (low > 0 && value < low) value = low;
    return value;
}

void ImageView::SetLimits(SizeLimits limits) {
    limits_ = limits;
    // Setting the present size again puts it through the new limits at once.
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

ViewBitmap& ImageView::PictureBitmap() {
    if (!bitmap_) bitmap_ = std::make_unique<ViewBitmap>();
    // update() only schedules the paint, so what the caller draws before returning to the event
    // loop is still sampled.
    Touch();
    return *bitmap_;
}

Canvas ImageView::GetCanvas() {
    if (!bitmap_) {
        bitmap_ = std::make_unique<ViewBitmap>();
        bitmap_->SetSize(width(), height());
    }
    Touch();
    return Canvas(*bitmap_);
}

void ImageView::SetPicture(const Bitmap& bitmap) {
    bitmap_ = std::make_unique<ViewBitmap>(bitmap);
    Touch();
}

QImage ImageView::Shown(double ratio) const {
    if (!stretch_) {
        // Identity positions, cut to the view: a bitmap 500 wide in a view 300 wide gives columns
        // 0 to 299.
        std::vector<int> columns(static_cast<size_t>(std::min(bitmap_->Width(), width())));
        std::vector<int> rows(static_cast<size_t>(std::min(bitmap_->Height(), height())));
        std::iota(columns.begin(), columns.end(), 0);
        std::iota(rows.begin(), rows.end(), 0);
        return ToQImage(bitmap_->Sample(columns, rows));
    }
    QImage shown = ToQImage(bitmap_->Sample(
        SampledPositions(bitmap_->Width(), width(), ratio, Indexed(), Qt::Horizontal),
        SampledPositions(bitmap_->Height(), height(), ratio, Indexed(), Qt::Vertical)));
    shown.setDevicePixelRatio(ratio);
    return shown;
}

void ImageView::paintEvent(QPaintEvent*) {
    if (!bitmap_ || bitmap_->Empty()) return;
    // Painted one to one at the screen's pixels, or unscaled: Qt would only repeat pixels.
    const double ratio = devicePixelRatioF();
    // Has to equal the size Shown produces, or every paint would sample again. A stretched view
    // 101 wide at ratio 1.5 needs lround(151.5) = 152 pixels, rounded as in SampledPositions.
    const QSize size =
        stretch_
            ? QSize(int(std::lround(width() * ratio)), int(std::lround(height() * ratio)))
            : QSize(std::min(bitmap_->Width(), width()), std::min(bitmap_->Height(), height()));
    if (stale_ || shown_.size() != size || shown_.devicePixelRatio() != (stretch_ ? ratio : 1)) {
        shown_ = Shown(ratio);
        stale_ = false;
    }
    if (shown_.isNull()) return;
    QPainter painter(this);
    if (stretch_)
        painter.drawImage(rect(), shown_);
    else
        painter.drawImage(0, 0, shown_);
}

}  // namespace platform
