#include "preview/TrackPreview.h"

#include "platform/core/Files.h"
#include "platform/core/FloatMath.h"
#include "png/PNGImage.h"
#include "png/PNGZLIB.h"

namespace preview {

namespace {

// 320 / 200 gives 1.6; the conversion to double keeps the division from being cut to 1.
constexpr double kAreaRatio = double{kPreviewArea.Width} / kPreviewArea.Height;

void ResetArea(platform::ImageView& view) {
    view.SetWidth(kPreviewArea.Width);
    view.SetHeight(kPreviewArea.Height);
    view.SetLeft(kPreviewArea.Left);
    view.SetTop(kPreviewArea.Top);
}

void SetLabels(const PreviewControls& c, const QString& width, const QString& height,
               const QString& name) {
    c.Label_Width.setText(width);
    c.Label_Height.setText(height);
    c.Label_Name.setText(name);
}

// Only the labels change to dashes; the four size boxes keep their last values.
void DrawPlaceholder(const PreviewControls& c) {
    platform::ImageView& view = c.Image1;
    view.SetStretch(false);
    ResetArea(view);
    platform::Canvas canvas = view.GetCanvas();
    canvas.Rectangle(0, 0, view.Width() - 1, view.Height() - 1);
    const int size = canvas.FontSize();
    // Centres the eight letters by counting each as one font size wide: at size 10 the text starts
    // at 160 - 40 = 120.
    canvas.TextOut(view.Width() / 2 - size * 8 / 2, view.Height() / 2 - size / 2, "No Image");
    const QString none = QStringLiteral("----");
    SetLabels(c, none, none, none);
}

// Fits the view into the preview area with the image's aspect ratio, centred.
void FitArea(platform::ImageView& view, double ratio) {
    ResetArea(view);
    // A ratio of 3.2 gives height 100 and top 50 + 40 = 90; a ratio of 1 gives width 200 and left
    // 60 + 8 = 68. An equal ratio keeps the full area from ResetArea.
    if (ratio > kAreaRatio) {
        view.SetWidth(kPreviewArea.Width);
        view.SetHeight(platform::Round(kPreviewArea.Width / ratio));
        view.SetTop((kPreviewArea.Height - view.Height()) / 2 + kPreviewArea.Top);
    } else if (ratio < kAreaRatio) {
        view.SetWidth(platform::Round(kPreviewArea.Height * ratio));
        view.SetHeight(kPreviewArea.Height);
        view.SetLeft((kPreviewArea.Width - view.Width()) / 2 + kPreviewArea.Left);
    }
}

// Whether loading the same bytes again fails the same way: a failure of the content does, one of
// the system may not.
bool FailsAgain(const std::exception_ptr& failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const EPNGImageException&) {
        return true;
    } catch (const png::EZDecompressionError& zlib) {
        return zlib.Message() != zError(Z_MEM_ERROR);
    } catch (...) {
        return false;
    }
}

// Shows a loaded image. The decoded pixels are drawn when given; without them the view shows
// this image's pixels already.
void ShowImage(const PreviewControls& c, const PatternMemory::Image& image,
               const TPNGImage* decoded) {
    platform::ImageView& view = c.Image1;
    platform::ViewBitmap& bitmap = view.PictureBitmap();
    bitmap.SetPixelFormat(image.Format);
    bitmap.SetHeight(image.Height);
    bitmap.SetWidth(image.Width);
    // 1- and 4-bit images are matched to the platform's palette for their depth when drawn.
    if (image.Format == platform::PixelFormat::pf8bit) bitmap.SetPalette(image.Palette);

    FitArea(view, platform::FloatDivide(image.Width, image.Height));
    if (decoded != nullptr) view.GetCanvas().Draw(0, 0, *decoded);
    bitmap.PaletteModified = true;

    const QString width = QString::number(image.Width);
    const QString height = QString::number(image.Height);
    SetLabels(c, width, height, c.Edit_Track_Name.text() + QLatin1String(kPatternEnding));
    // Program-set texts: the size check does not run for them.
    c.Combo_Track_Width.setEditText(width);
    c.Combo_Track_Height.setEditText(height);
    c.Combo_Screen_Width.setEditText(width);
    c.Combo_Screen_Height.setEditText(height);
}

}  // namespace

std::string PatternPath(const std::string& location, const std::string& trackName) {
    return location + platform::PathDelim + trackName + kPatternEnding;
}

void Load_PNG(const PreviewControls& controls, PatternMemory& memory) {
    const std::string path = PatternPath(controls.Edit_Location.text().toStdString(),
                                         controls.Edit_Track_Name.text().toStdString());
    const platform::FileStamp stamp = platform::StampOf(path);
    if (!stamp.Exists) {
        memory = {};
        DrawPlaceholder(controls);
        return;
    }
    controls.Image1.SetStretch(true);
    if (memory.stamp_ == stamp) {
        if (memory.failure_) std::rethrow_exception(memory.failure_);
        ShowImage(controls, memory.image_, nullptr);
        return;
    }
    memory = {};
    TPNGImage image;
    try {
        image.LoadFromFile(path);
    } catch (...) {
        if (FailsAgain(std::current_exception())) {
            memory.stamp_ = stamp;
            memory.failure_ = std::current_exception();
        }
        throw;
    }
    const PatternMemory::Image loaded{.Width = image.Width(),
                                      .Height = image.Height(),
                                      .Format = image.GetPixelFormat(),
                                      .Palette = image.GetPalette()};
    ShowImage(controls, loaded, &image);
    // Only what was shown in full: the view then holds the image's pixels.
    memory.stamp_ = stamp;
    memory.image_ = loaded;
}

void Load_PNG(const PreviewControls& controls) {
    PatternMemory none;
    Load_PNG(controls, none);
}

}  // namespace preview
