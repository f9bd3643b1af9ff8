#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QWidget>

#include "platform/gui/BitmapImage.h"
#include "platform/gui/Canvas.h"
#include "platform/gui/ImageView.h"
#include "tests/platform/gui/ImageViewPatterns.h"

using platform::Bitmap;
using platform::PixelFormat;
using platform::ViewBitmap;
using namespace viewtest;

namespace {

// An image view in the preview's place with the preview's limits, in a window on one of two
// screens (the second at twice the pixels), and beside it the plain bitmap that the view stands
// for: it gets every change that the view's bitmap gets.
class ImageViewTest : public testing::Test {
protected:
    ImageViewTest() {
        view_.SetLimits({0, 320, 10, 200});
        view_.setGeometry(8, 40, 320, 200);
        unpainted_.move(8, 250);
        window_.resize(400, 300);
        window_.show();
    }

    // As the preview shows a pattern: the bitmap takes the picture's format, height, width and,
    // at 8 bits, its palette; the view fits the picture's shape; the picture is drawn over.
    void ShowPicture(const Bitmap& picture) {
        view_.SetStretch(true);
        const auto take = [&picture](auto& bitmap) {
            bitmap.SetPixelFormat(picture.GetPixelFormat());
            bitmap.SetHeight(picture.Height());
            bitmap.SetWidth(picture.Width());
            if (picture.GetPixelFormat() == PixelFormat::pf8bit)
                bitmap.SetPalette(picture.GetPalette());
        };
        take(view_.PictureBitmap());
        take(whole_);
        const double ratio = double(picture.Width()) / picture.Height();
        view_.SetWidth(ratio > 1.6 ? 320 : int(std::lround(200 * ratio)));
        view_.SetHeight(ratio > 1.6 ? int(std::lround(320 / ratio)) : 200);
        view_.GetCanvas().Draw(0, 0, picture);
        whole_.Draw(0, 0, picture);
    }

    // As the preview draws "No Image": unscaled, onto whatever bitmap the view holds.
    void ShowPlaceholder() {
        view_.SetStretch(false);
        view_.SetWidth(320);
        view_.SetHeight(200);
        if (!view_.HasPicture()) whole_.SetSize(320, 200);
        const auto draw = [](platform::Canvas canvas) {
            canvas.Rectangle(0, 0, 319, 199);
            canvas.TextOut(128, 96, "No Image");
        };
        draw(view_.GetCanvas());
        // A canvas draws into a view's bitmap only: one given every pixel of the plain bitmap.
        ViewBitmap drawn(whole_);
        draw(platform::Canvas(drawn));
        std::vector<int> columns(static_cast<size_t>(whole_.Width()));
        std::vector<int> rows(static_cast<size_t>(whole_.Height()));
        std::iota(columns.begin(), columns.end(), 0);
        std::iota(rows.begin(), rows.end(), 0);
        whole_ = drawn.Sample(columns, rows);
    }

    // What Qt's painter paints of the whole plain bitmap, scaled into the view without smoothing
    // or unscaled from the top-left, at either screen's ratio, is what the view paints, pixel
    // for pixel, unpainted ones included.
    void ExpectPaintedAsTheWholeBitmap(const std::string& what) {
        QList<QScreen*> screens = QGuiApplication::screens();
        std::ranges::sort(screens, {}, &QScreen::devicePixelRatio);
        ASSERT_EQ(screens.size(), 2);
        for (QScreen* screen : screens) {
            window_.setScreen(screen);
            window_.move(screen->geometry().topLeft());
            QCoreApplication::processEvents();
            const double ratio = screen->devicePixelRatio();
            // What is left where the view paints nothing: a view of that size without a picture.
            unpainted_.resize(view_.size());
            QImage expected =
                unpainted_.grab().toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
            ASSERT_EQ(expected.devicePixelRatio(), ratio);
            QPainter painter(&expected);
            if (view_.Stretch())
                painter.drawImage(QRect(QPoint(), view_.size()), platform::ToQImage(whole_));
            else
                painter.drawImage(0, 0, platform::ToQImage(whole_));
            painter.end();
            const QImage painted =
                view_.grab().toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
            ASSERT_EQ(painted.size(), expected.size()) << what << " at " << ratio;
            int differing = 0;
            QPoint first;
            for (int y = 0; y < painted.height(); ++y)
                for (int x = 0; x < painted.width(); ++x)
                    if (painted.pixel(x, y) != expected.pixel(x, y) && differing++ == 0)
                        first = {x, y};
            EXPECT_EQ(differing, 0)
                << what << " at " << ratio << ", first at " << first.x() << ", " << first.y();
        }
    }

    QWidget window_;
    platform::ImageView view_{&window_};
    platform::ImageView unpainted_{&window_};
    Bitmap whole_;
};

}  // namespace

// A picture with a transparent colour after one of another size shows the earlier one's pixels
// through, where the earlier one had them, and white where the bitmap grew.
TEST_F(ImageViewTest, ATransparentPictureAfterOneOfAnotherSizeShowsItsPixels) {
    std::mt19937 random(24);
    ShowPicture(RandomPicture(random, PixelFormat::pf24bit, 1003, 517));
    ExpectPaintedAsTheWholeBitmap("1003 x 517");
    ShowPicture(RandomPicture(random, PixelFormat::pf24bit, 997, 601, 0.3));
    ExpectPaintedAsTheWholeBitmap("997 x 601, 30 % transparent");
    ShowPlaceholder();
    ExpectPaintedAsTheWholeBitmap("No Image over it");
}

// "No Image" on a new bitmap, and over pictures bigger and smaller than the view in either
// direction: drawn unscaled from the top-left and cut where the bitmap ends.
TEST_F(ImageViewTest, ThePlaceholderIsPaintedUnscaledFromTheTopLeft) {
    std::mt19937 random(1);
    ShowPlaceholder();
    ExpectPaintedAsTheWholeBitmap("No Image");
    const struct {
        int width, height;
    } sizes[] = {{640, 400}, {100, 50}, {500, 120}, {150, 300}, {320, 200}, {321, 201}};
    for (const auto& size : sizes) {
        const std::string what = std::to_string(size.width) + " x " + std::to_string(size.height);
        ShowPicture(RandomPicture(random, PixelFormat::pf24bit, size.width, size.height));
        ShowPlaceholder();
        ExpectPaintedAsTheWholeBitmap("No Image over " + what);
    }
}

// Generated sequences of pictures of any size, format and palette, with and without a
// transparent colour, and placeholders between them.
TEST_F(ImageViewTest, PaintsTheWholeBitmapAfterAnySequenceOfPictures) {
    std::mt19937 random(2);
    for (int sequence = 0; sequence < 10; ++sequence) {
        std::string done = "sequence " + std::to_string(sequence) + ":";
        for (int step = 0; step < 8; ++step) {
            if (random() % 5 == 0) {
                ShowPlaceholder();
                done += " No Image";
            } else {
                const bool small = random() % 3 == 0;
                const int width = small ? 2 + int(random() % 11) : 50 + int(random() % 1000);
                const int height = small ? 2 + int(random() % 11) : 50 + int(random() % 700);
                const PixelFormat format = kFormats[random() % 4];
                const double transparent = random() % 2 == 0 ? 0.3 : 0.0;
                ShowPicture(RandomPicture(random, format, width, height, transparent));
                // Appended one by one: GCC 12 warns wrongly of a chain of std::string +.
                for (const std::string& part :
                     {std::string(" "), std::to_string(width), std::string("x"),
                      std::to_string(height), std::string(" at "),
                      std::to_string(platform::BitsPerPixel(format)),
                      std::string(transparent > 0 ? " bits, transparent" : " bits")})
                    done += part;
            }
            ExpectPaintedAsTheWholeBitmap(done);
        }
    }
}
