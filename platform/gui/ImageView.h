#pragma once

#include <memory>

#include <QImage>
#include <QWidget>

#include "platform/gui/Canvas.h"
#include "platform/gui/ImageViewBitmap.h"

namespace platform {

// An image view: shows one bitmap, scaled to the view (Stretch) or unscaled from its top-left
// corner. Its size limits apply on every change of its size. The bitmap is made on demand.
class ImageView : public QWidget {
    Q_OBJECT

public:
    // A limit of 0 means none.
    struct SizeLimits {
        int MinWidth = 0;
        int MaxWidth = 0;
        int MinHeight = 0;
        int MaxHeight = 0;
    };

    explicit ImageView(QWidget* parent = nullptr);

    bool Stretch() const { return stretch_; }
    void SetStretch(bool stretch);

    void SetLimits(SizeLimits limits);
    int Left() const { return x(); }
    int Top() const { return y(); }
    int Width() const { return width(); }
    int Height() const { return height(); }
    void SetLeft(int left);
    void SetTop(int top);
    void SetWidth(int width);
    void SetHeight(int height);

    bool HasPicture() const { return bitmap_ != nullptr; }
    // The picture's bitmap; an empty one is made when the view holds none.
    ViewBitmap& PictureBitmap();
    // A canvas on the picture's bitmap; a white one of the view's size is made when the view
    // holds none.
    Canvas GetCanvas();
    void SetPicture(const Bitmap& bitmap);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int Limited(int value, int low, int high) const;
    // Anyone handed the bitmap may change it: the next paint samples it again.
    void Touch();
    bool Indexed() const { return bitmap_->GetPixelFormat() != PixelFormat::pf24bit; }
    // The picture as painted now: at device pixels when stretched, else its visible part.
    QImage Shown(double ratio) const;

    bool stretch_ = false;
    SizeLimits limits_;
    std::unique_ptr<ViewBitmap> bitmap_;
    QImage shown_;
    bool stale_ = true;
};

}  // namespace platform
