#include "preview/TrackPreview.h"

#include "platform/core/Files.h"
#include "platform/core/FloatMath.h"
#include "png/PNGImage.h"

namespace preview {

namespace {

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

void DrawPlaceholder(const PreviewControls& c) {
    platform::ImageView& view = c.Image1;
    view.SetStretch(false);
    ResetArea(view);
    platform::Canvas canvas = view.GetCanvas();
    canvas.Rectangle(0, 0, view.Width() - 1, view.Height() - 1);
    const int size = canvas.FontSize();
    canvas.TextOut(view.Width() / 2 - size * 8 / 2, view.Height() / 2 - size / 2, "No Image");
    const QString none = QStringLiteral("----");
    SetLabels(c, none, none, none);
}

// Fits the view into the preview area with the image's aspect ratio, centred.
void FitArea(platform::ImageView& view, double ratio) {
    ResetArea(view);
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

void ShowImage(const PreviewControls& c, TPNGImage& image, const std::string& path) {
    platform::ImageView& view = c.Image1;
    view.SetStretch(true);
    image.LoadFromFile(path);

    platform::ViewBitmap& bitmap = view.PictureBitmap();
    bitmap.SetPixelFormat(image.GetPixelFormat());
    bitmap.SetHeight(image.Height());
    bitmap.SetWidth(image.Width());
    // 1- and 4-bit images are matched to the platform's palette for their depth when drawn.
    if (image.GetPixelFormat() == platform::PixelFormat::pf8bit)
        bitmap.SetPalette(image.GetPalette());

    FitArea(view, platform::FloatDivide(image.Width(), image.Height()));
    view.GetCanvas().Draw(0, 0, image);
    bitmap.PaletteModified = true;

    const QString width = QString::number(image.Width());
    const QString height = QString::number(image.Height());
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

void Load_PNG(const PreviewControls& controls) {
    TPNGImage image;
    const std::string path = PatternPath(controls.Edit_Location.text().toStdString(),
                                         controls.Edit_Track_Name.text().toStdString());
    if (platform::FileExists(path))
        ShowImage(controls, image, path);
    else
        DrawPlaceholder(controls);
}

}  // namespace preview
