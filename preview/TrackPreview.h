#pragma once

#include <exception>
#include <optional>
#include <string>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

#include "platform/core/Bitmap.h"
#include "platform/core/Files.h"
#include "platform/gui/ImageView.h"

namespace preview {

// Where the pattern image is shown: a place in the preview group box.
struct Area {
    int Left, Top, Width, Height;
};
inline constexpr Area kPreviewArea{.Left = 8, .Top = 40, .Width = 320, .Height = 200};

// The main window's controls that a preview refresh reads and writes.
struct PreviewControls {
    platform::ImageView& Image1;
    QLabel& Label_Name;
    QLabel& Label_Width;
    QLabel& Label_Height;
    const QLineEdit& Edit_Location;
    const QLineEdit& Edit_Track_Name;
    QComboBox& Combo_Track_Width;
    QComboBox& Combo_Track_Height;
    QComboBox& Combo_Screen_Width;
    QComboBox& Combo_Screen_Height;
};

// A track's pattern image is named after the track with this ending.
inline constexpr char kPatternEnding[] = "-pat.png";

// The pattern image of a track: the location, the delimiter, the track name exactly as typed (no
// ".trk" removed) and "-pat.png".
std::string PatternPath(const std::string& location, const std::string& trackName);

// What the last refresh of one view found in its pattern file, so that a refresh that directly
// follows it, of the same file in the same state, shows the same without reading the file again.
// It keeps the image's size, format and palette, never its pixels: the view holds those already,
// so nothing but these refreshes may draw in the view. A load that failed by the file's content
// is kept as its failure; one that failed by the system (the file could not be opened or read,
// too little memory) is not, so the next refresh tries again.
class PatternMemory {
public:
    struct Image {
        int Width = 0;
        int Height = 0;
        platform::PixelFormat Format = platform::PixelFormat::pf24bit;
        platform::PaletteHandle Palette;
    };

private:
    friend void Load_PNG(const PreviewControls& controls, PatternMemory& memory);
    std::optional<platform::FileStamp> stamp_;
    Image image_;
    std::exception_ptr failure_;
};

// Shows the current track's pattern image fitted into the 320x200 preview area and copies its
// size into the four size boxes, or draws the "No Image" placeholder when there is none.
// Failures to load the image leave the refresh and reach the caller, as often as it is asked.
void Load_PNG(const PreviewControls& controls, PatternMemory& memory);
// A refresh that remembers nothing: it reads the pattern file every time.
void Load_PNG(const PreviewControls& controls);

}  // namespace preview
