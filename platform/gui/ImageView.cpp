#include "platform/gui/ImageView.h"

#include <algorithm>
#include <cmath>
#include <set>

#include <QGuiApplication>
#include <QPainter>
#include <QScreen>

#include "platform/gui/BitmapImage.h"
#include "platform/gui/ImageViewSampling.h"

namespace platform {

ImageView::ImageView(QWidget* parent) : QWidget(parent) {}

void ImageView::SetStretch(bool stretch) {
    stretch_ = stretch;
    update();
}

int ImageView::Limited(int value, int low, int high) const {
    if (high > 0 && value > high) value = high;
    if (low > 0 && value < low) value = low;
    return value;
}

void ImageView::SetLimits(SizeLimits limits) {
    limits_ = limits;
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
    Touch();
    return *bitmap_;
}

std::vector<int> ImageView::ShownPositions(int count, int length, int largest,
                                           Qt::Orientation axis) const {
    // Unscaled, the view shows the top-left part; scaled, what each screen's ratio samples, so
    // that a move to another screen finds its pixels kept.
    std::set<int> positions;
    for (int i = 0; i < std::min(count, std::max(length, largest)); ++i) positions.insert(i);
    std::set<double> ratios{devicePixelRatioF()};
    for (const QScreen* screen : QGuiApplication::screens())
        ratios.insert(screen->devicePixelRatio());
    for (double ratio : ratios)
        for (int position : SampledPositions(count, length, ratio, Indexed(), axis))
            positions.insert(position);
    return {positions.begin(), positions.end()};
}

Canvas ImageView::GetCanvas() {
    if (!bitmap_) {
        bitmap_ = std::make_unique<ViewBitmap>();
        bitmap_->SetSize(width(), height());
    }
    bitmap_->Keep(ShownPositions(bitmap_->Width(), width(), limits_.MaxWidth, Qt::Horizontal),
                  ShownPositions(bitmap_->Height(), height(), limits_.MaxHeight, Qt::Vertical));
    Touch();
    return Canvas(*bitmap_);
}

void ImageView::SetPicture(const Bitmap& bitmap) {
    bitmap_ = std::make_unique<ViewBitmap>(bitmap);
    Touch();
}

QImage ImageView::Shown(double ratio) const {
    if (!stretch_) {
        std::vector<int> columns, rows;
        for (int x = 0; x < std::min(bitmap_->Width(), width()); ++x) columns.push_back(x);
        for (int y = 0; y < std::min(bitmap_->Height(), height()); ++y) rows.push_back(y);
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
