/*
 * Checks how preview::Load_PNG shows a track's pattern image in a view, three labels and four size
 * boxes. PreviewTest builds those controls without a main window beside a game folder; a test
 * writes a pattern, refreshes, then compares geometry, texts and pixels. The controls keep their
 * state from one refresh to the next, so the order of refreshes matters: what a transparent or
 * damaged image leaves visible comes from the refresh before it. RememberingPreviewTest also
 * passes a PatternMemory and counts file reads, and its last test compares remembered refreshes
 * with fresh decodes over a generated sequence. Pixel tests of scaling use a second, independent
 * way of painting as their reference.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <random>

#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QScreen>
#include <QWidget>

#include "platform/core/Exception.h"
#include "platform/gui/BitmapImage.h"
#include "png/PNGImage.h"
#include "preview/TrackPreview.h"
#include "tests/support/FileReads.h"
#include "tests/support/GameFolder.h"
#include "tests/support/PngBuilder.h"

using namespace pngtest;

// GoogleTest finds PrintTo by argument-dependent lookup, and QString lives in the global
// namespace, so this must stay outside the unnamed namespace below. Without it a failed comparison
// of texts or of a QStringList would not show readable strings.
void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }
using platform::Color;
using platform::RGB;

namespace {

constexpr Color kBlack = RGB(0, 0, 0);
constexpr Color kWhite = RGB(255, 255, 255);
constexpr Color kRed = RGB(255, 0, 0);

// Raw scanlines of a truecolour image in one colour, filter type None.
Bytes FlatRgbRows(int width, int height, Color color) {
    // A row is one filter byte and three bytes a pixel, so a 2 by 2 image gives 2 * (1 + 6) = 14
    // bytes. A height of 0 gives no bytes at all.
    Bytes raw;
    for (int y = 0; y < height; ++y) {
        raw.push_back(0);
        for (int x = 0; x < width; ++x)
            raw.insert(raw.end(),
                       {platform::RedOf(color), platform::GreenOf(color), platform::BlueOf(color)});
    }
    return raw;
}

Bytes FlatRgbPng(int width, int height, Color color, const Bytes& between = {}) {
    return SimplePng(Ihdr(width, height, 8, 2), FlatRgbRows(width, height, color), between);
}

// The main window's preview controls, free-standing, with the window's starting texts.
class PreviewTest : public ::testing::Test {
protected:
    PreviewTest() {
        // The limits read as least and greatest width, then least and greatest height: the cases
        // below reach a width of 0 but no height under 10. The greatest values equal the geometry
        // on the next line, the area that images are fitted into.
        image_.SetLimits({0, 320, 10, 200});
        image_.setGeometry(8, 40, 320, 200);
        for (QLabel* label : {&name_, &width_, &height_}) label->setText("----");
        location_.setText(QString::fromStdString(folder_.Path()));
        trackName_.setText("Unnamed");
        // The boxes must be editable before the texts are set: setEditText writes to the box's
        // line edit, which a box that is not editable does not have.
        trackWidth_.setEditable(true);
        trackHeight_.setEditable(true);
        screenWidth_.setEditable(true);
        screenHeight_.setEditable(true);
        trackWidth_.setEditText("640");
        trackHeight_.setEditText("400");
        screenWidth_.setEditText("640");
        screenHeight_.setEditText("480");
    }

    // The file name is the track name with "-pat.png" added, the name that Load_PNG looks for. The
    // track may contain a subfolder, as in "tracks/loop", and a second call for the same track
    // replaces its pattern.
    void AddPattern(const std::string& track, const Bytes& png) {
        folder_.AddFile(track + "-pat.png", FileContents(png));
    }
    // The track name reaches Load_PNG through the edit control, as it would when typed. An
    // exception from the load passes on to the caller, with the new name already in the control.
    void Refresh(const std::string& track) {
        trackName_.setText(QString::fromStdString(track));
        preview::Load_PNG(controls_);
    }
    QRect ViewGeometry() const { return image_.geometry(); }
    QStringList Labels() const { return {name_.text(), width_.text(), height_.text()}; }
    // The order is track width, track height, screen width, screen height, so an image of 1000 by
    // 500 is expected as 1000, 500, 1000, 500.
    QStringList SizeBoxes() const {
        return {trackWidth_.currentText(), trackHeight_.currentText(), screenWidth_.currentText(),
                screenHeight_.currentText()};
    }

    GameFolder folder_;
    // Declared before image_, which takes it as parent. Members are destroyed in reverse order, so
    // the view leaves its parent first; the other way round the parent would delete a child that
    // is a member and not on the heap.
    QWidget group_;
    platform::ImageView image_{&group_};
    QLabel name_, width_, height_;
    QLineEdit location_, trackName_;
    QComboBox trackWidth_, trackHeight_, screenWidth_, screenHeight_;
    // Qt widgets cannot be copied, so these entries refer to the members above, and a change made
    // by Load_PNG can be read straight from the fixture.
    preview::PreviewControls controls_{.Image1 = image_,
                                       .Label_Name = name_,
                                       .Label_Width = width_,
                                       .Label_Height = height_,
                                       .Edit_Location = location_,
                                       .Edit_Track_Name = trackName_,
                                       .Combo_Track_Width = trackWidth_,
                                       .Combo_Track_Height = trackHeight_,
                                       .Combo_Screen_Width = screenWidth_,
                                       .Combo_Screen_Height = screenHeight_};
};

TEST_F(PreviewTest, FitsTheViewIntoTheAreaKeepingTheAspectRatio) {
    // The image fills the area in one direction and is centred in the other. For 640 by 480 the
    // height is 200 and the width 200 * 640 / 480 = 266.7, rounded to 267; the left edge is 8 +
    // (320 - 267) / 2 = 34, with the half dropped. For 2000 by 20 the height of 3 is raised to 10,
    // so the top is 40 + 190 / 2 = 135.
    const struct {
        uint32_t width = 0, height = 0;
        QRect view;
    } cases[] = {
        {640, 400, {8, 40, 320, 200}},   {320, 200, {8, 40, 320, 200}},
        {640, 480, {34, 40, 267, 200}},  {1000, 500, {8, 60, 320, 160}},
        {2000, 200, {8, 124, 320, 32}},  {2000, 20, {8, 135, 320, 10}},  // 3 is below the limit
        {200, 2000, {158, 40, 20, 200}}, {1, 2000, {168, 40, 0, 200}},
        {200, 640, {137, 40, 62, 200}},   // 62.5: half to even
        {201, 1072, {149, 40, 38, 200}},  // 37.5: half to even
        {640, 245, {8, 78, 320, 123}},    // 122.5 in real numbers, just above in doubles
        {203, 400, {117, 40, 101, 200}},  // 101.5 in real numbers, just below in doubles
    };
    for (const auto& c : cases) {
        // The size doubles as the track name, so each case has its own file and a failure names
        // the size that caused it.
        const std::string track = std::to_string(c.width) + "x" + std::to_string(c.height);
        AddPattern(track, GreyPng(c.width, c.height));
        Refresh(track);
        EXPECT_EQ(ViewGeometry(), c.view) << track;
        EXPECT_TRUE(image_.Stretch());
        // The bitmap keeps the image's own size; only the view's geometry is scaled.
        EXPECT_EQ(image_.PictureBitmap().Width(), int(c.width));
        EXPECT_EQ(image_.PictureBitmap().Height(), int(c.height));
    }
}

TEST_F(PreviewTest, PlaceholderIsAnOutlinedWhiteBoxWithNoImage) {
    Refresh("Unnamed");
    EXPECT_FALSE(image_.Stretch());
    EXPECT_EQ(ViewGeometry(), QRect(8, 40, 320, 200));
    EXPECT_EQ(Labels(), QStringList({"----", "----", "----"}));

    const platform::ViewBitmap& bitmap = image_.PictureBitmap();
    // The size is asserted, not just expected, because the loops below read pixels up to column
    // 319 and row 199.
    ASSERT_EQ(bitmap.Width(), 320);
    ASSERT_EQ(bitmap.Height(), 200);
    // The outline belongs to a rectangle of 320 by 200 whose right and bottom edges are exclusive,
    // so its last black column is 318 and its last black row 198. Column 319 and row 199 keep the
    // white of the new bitmap.
    for (int x = 0; x <= 318; ++x) {
        EXPECT_EQ(bitmap.PixelColor(x, 0), kBlack) << x;
        EXPECT_EQ(bitmap.PixelColor(x, 198), kBlack) << x;
    }
    for (int y = 0; y <= 198; ++y) {
        EXPECT_EQ(bitmap.PixelColor(0, y), kBlack) << y;
        EXPECT_EQ(bitmap.PixelColor(318, y), kBlack) << y;
        EXPECT_EQ(bitmap.PixelColor(319, y), kWhite) << y;  // the right edge is exclusive
    }
    EXPECT_EQ(bitmap.PixelColor(319, 199), kWhite);

    // "No Image" starts at (128, 96): black pixels lie right of and below that point only.
    int inkLeft = 320, inkTop = 200, ink = 0;
    // The loops stay inside the outline, so the black pixels counted here belong to the text
    // alone, and anything else must be pure white. Smoothed text with grey edges would fail here.
    for (int y = 1; y < 198; ++y)
        for (int x = 1; x < 318; ++x)
            if (bitmap.PixelColor(x, y) == kBlack) {
                inkLeft = std::min(inkLeft, x);
                inkTop = std::min(inkTop, y);
                ++ink;
            } else {
                EXPECT_EQ(bitmap.PixelColor(x, y), kWhite);
            }
    // A minimum of ink shows that text was drawn at all. The first ink may lie a few pixels inside
    // the text's origin, since glyphs have blank margins, hence the 4 columns and 6 rows of
    // tolerance.
    EXPECT_GT(ink, 30);
    EXPECT_GE(inkLeft, 128);
    EXPECT_LT(inkLeft, 128 + 4);
    EXPECT_GE(inkTop, 96);
    EXPECT_LT(inkTop, 96 + 6);
}

// The placeholder covers columns 0 to 318 and rows 0 to 198 of whatever bitmap is there, so red is
// still visible at column 319 and row 199. The white pixel at (100, 100) is inside the box and
// left of the text, which starts at column 128.
TEST_F(PreviewTest, PlaceholderOverABigImageLeavesItsLastColumnAndRow) {
    AddPattern("big", FlatRgbPng(640, 400, kRed));
    Refresh("big");
    Refresh("Unnamed");
    const platform::ViewBitmap& bitmap = image_.PictureBitmap();
    EXPECT_EQ(bitmap.Width(), 640);  // drawn onto the image's bitmap, shown unscaled
    EXPECT_EQ(bitmap.PixelColor(318, 198), kBlack);
    EXPECT_EQ(bitmap.PixelColor(319, 100), kRed);
    EXPECT_EQ(bitmap.PixelColor(100, 199), kRed);
    EXPECT_EQ(bitmap.PixelColor(100, 100), kWhite);
}

TEST_F(PreviewTest, ShowsTheSizeInLabelsAndBoxesAndKeepsTheBoxesWithoutAnImage) {
    AddPattern("tracks/loop", FlatRgbPng(1000, 500, kRed));
    Refresh("tracks/loop");
    // The name label shows the path relative to the game folder, subfolder and ending included.
    EXPECT_EQ(Labels(), QStringList({"tracks/loop-pat.png", "1000", "500"}));
    EXPECT_EQ(SizeBoxes(), QStringList({"1000", "500", "1000", "500"}));
    EXPECT_EQ(image_.PictureBitmap().PixelColor(999, 499), kRed);
    EXPECT_TRUE(image_.PictureBitmap().PaletteModified);

    // No pattern exists for this track, so the placeholder appears: the labels go back to dashes
    // while the four boxes keep the last image's size.
    Refresh("tracks/other");
    EXPECT_EQ(Labels(), QStringList({"----", "----", "----"}));
    EXPECT_EQ(SizeBoxes(), QStringList({"1000", "500", "1000", "500"}));
}

TEST_F(PreviewTest, ANameTypedWithItsEndingFindsNoPattern) {
    AddPattern("loop", GreyPng(640, 400));
    // The ending is not removed: the name looked for is "loop.trk-pat.png", while the file is
    // "loop-pat.png". The result is the placeholder, not an exception.
    Refresh("loop.trk");
    EXPECT_FALSE(image_.Stretch());
    EXPECT_EQ(Labels(), QStringList({"----", "----", "----"}));
}

// Stretching is switched on before the image is decoded, so it stays on after the failure, while
// the rest is as the placeholder left it. The boxes and the bitmap width of 640 still come from
// the good image, because the placeholder changes neither.
TEST_F(PreviewTest, ADamagedImageFailsAndLeavesWhatWasShownNowStretched) {
    AddPattern("good", GreyPng(640, 480));
    Refresh("good");
    AddPattern("damaged", DamagedPng());
    Refresh("Unnamed");
    trackName_.setText("damaged");
    EXPECT_THROW(preview::Load_PNG(controls_), EPNGImageException);
    EXPECT_TRUE(image_.Stretch());
    EXPECT_EQ(ViewGeometry(), QRect(8, 40, 320, 200));
    EXPECT_EQ(Labels(), QStringList({"----", "----", "----"}));
    EXPECT_EQ(SizeBoxes(), QStringList({"640", "480", "640", "480"}));
    EXPECT_EQ(image_.PictureBitmap().Width(), 640);
}

// Without a placeholder in between, the view is not put back to its full area before decoding. It
// stays at the 320 by 160 rectangle of the 1000 by 500 image, with that image's labels, boxes and
// pixels.
TEST_F(PreviewTest, ADamagedImageRightAfterAnImageKeepsTheViewWhereThatImageMovedIt) {
    AddPattern("wide", FlatRgbPng(1000, 500, kRed));
    Refresh("wide");
    ASSERT_EQ(ViewGeometry(), QRect(8, 60, 320, 160));
    AddPattern("damaged", DamagedPng());
    trackName_.setText("damaged");
    EXPECT_THROW(preview::Load_PNG(controls_), EPNGImageException);
    EXPECT_TRUE(image_.Stretch());
    EXPECT_EQ(ViewGeometry(), QRect(8, 60, 320, 160));
    EXPECT_EQ(Labels(), QStringList({"wide-pat.png", "1000", "500"}));
    EXPECT_EQ(SizeBoxes(), QStringList({"1000", "500", "1000", "500"}));
    EXPECT_EQ(image_.PictureBitmap().Width(), 1000);
    EXPECT_EQ(image_.PictureBitmap().PixelColor(999, 499), kRed);
}

TEST_F(PreviewTest, TheTransparentColourLeavesThePreviousPixels) {
    AddPattern("under", FlatRgbPng(2, 2, kRed));
    Refresh("under");
    // Pure blue is transparent: only the right-hand column is drawn.
    const Bytes row = {0, 0, 0, 255, 0, 255, 0, 0, 255, 0};
    // Each row is a filter byte, one blue pixel and two green ones. Column 0 is therefore left
    // undrawn and columns 1 and 2 turn green in all three rows.
    const Bytes raw = Concat({row, row, row});
    // For a truecolour image tRNS holds one colour with two bytes a sample, so the six bytes stand
    // for red 0, green 0, blue 255.
    AddPattern("over", SimplePng(Ihdr(3, 3, 8, 2), raw, Chunk("tRNS", {0, 0, 0, 0, 0, 255})));
    Refresh("over");
    const platform::ViewBitmap& bitmap = image_.PictureBitmap();
    // The earlier image was 2 by 2, so (0, 0) still has its red, while (0, 2) lies in the row
    // added when the bitmap grew to 3 by 3.
    EXPECT_EQ(bitmap.PixelColor(0, 0), kRed);    // the previous image
    EXPECT_EQ(bitmap.PixelColor(0, 2), kWhite);  // where the bitmap grew
    EXPECT_EQ(bitmap.PixelColor(1, 1), RGB(0, 255, 0));
    EXPECT_EQ(bitmap.PixelColor(2, 2), RGB(0, 255, 0));
}

TEST_F(PreviewTest, PaletteImagesGiveTheViewTheirPaletteAtEightBitsOnly) {
    AddPattern("palette8",
               SimplePng(Ihdr(2, 1, 8, 3), {0, 0, 1}, Chunk("PLTE", {10, 20, 30, 200, 100, 50})));
    Refresh("palette8");
    EXPECT_EQ(image_.PictureBitmap().GetPixelFormat(), platform::PixelFormat::pf8bit);
    // The raw row is a filter byte and the indices 0 and 1; index 1 is the second palette entry,
    // and the view shows its exact colour.
    EXPECT_EQ(image_.PictureBitmap().PixelColor(1, 0), RGB(200, 100, 50));

    // At 4 bits the view keeps the standard colours and the image is matched to them.
    AddPattern("palette4",
               SimplePng(Ihdr(2, 1, 4, 3), {0, 0x01}, Chunk("PLTE", {250, 0, 0, 0, 0, 250})));
    Refresh("palette4");
    EXPECT_EQ(image_.PictureBitmap().GetPixelFormat(), platform::PixelFormat::pf4bit);
    // The byte 0x01 holds two pixels, index 0 in the high half and index 1 in the low half. Their
    // colours (250, 0, 0) and (0, 0, 250) come out as the nearest standard ones, with 255 in place
    // of 250.
    EXPECT_EQ(image_.PictureBitmap().PixelColor(0, 0), kRed);
    EXPECT_EQ(image_.PictureBitmap().PixelColor(1, 0), RGB(0, 0, 255));
}

TEST_F(PreviewTest, ZeroSizesFailAsFloatingPointErrorsOrGiveAnEmptyView) {
    AddPattern("noHeight", GreyPng(100, 0));
    trackName_.setText("noHeight");
    // The ratio divides width by height: 100 / 0 is a division by zero and 0 / 0 an invalid
    // operation. The unchanged labels show that the ratio is worked out after the bitmap takes its
    // size and before any text is written.
    EXPECT_THROW(preview::Load_PNG(controls_), platform::EZeroDivide);
    EXPECT_EQ(image_.PictureBitmap().Width(), 100);  // the bitmap took the size already
    EXPECT_EQ(Labels(), QStringList({"----", "----", "----"}));

    AddPattern("nothing", GreyPng(0, 0));
    trackName_.setText("nothing");
    EXPECT_THROW(preview::Load_PNG(controls_), platform::EInvalidOp);

    AddPattern("noWidth", GreyPng(0, 300));
    Refresh("noWidth");
    // 0 / 300 is a valid ratio of 0, so nothing fails: the width is 0, the height 200 and the left
    // edge 8 + 320 / 2 = 168.
    EXPECT_EQ(ViewGeometry(), QRect(168, 40, 0, 200));
    EXPECT_EQ(Labels(), QStringList({"noWidth-pat.png", "0", "300"}));
    EXPECT_EQ(SizeBoxes(), QStringList({"0", "300", "0", "300"}));
}

// Noise, so that a pixel taken from the wrong column or row shows.
uint8_t Noise(int x, int y, int channel) {
    // The multiplication by an unsigned constant wraps around, which is well defined, and the
    // shift keeps the top byte, the best mixed one. The same position and channel give the same
    // value, so the images are repeatable.
    return static_cast<uint8_t>((x * 7919 + y * 104729 + channel * 31) * 2654435761U >> 24);
}

// Raw scanlines, filter type None, of an image with samples bytes a pixel.
Bytes NoisyRows(int width, int height, int samples, int levels = 256) {
    // A levels value below 256 limits the samples to 0 up to levels - 1. With 4 levels a palette
    // of four entries is enough, and a single transparent grey value covers many pixels.
    Bytes raw;
    for (int y = 0; y < height; ++y) {
        raw.push_back(0);
        for (int x = 0; x < width; ++x)
            for (int s = 0; s < samples; ++s) raw.push_back(Noise(x, y, s) % levels);
    }
    return raw;
}

// What the view painted while it kept the whole bitmap: the image drawn over a new white bitmap
// of its format, made a QImage and scaled by Qt's painter without smoothing.
QImage PaintedWhole(const std::string& file, QSize size, double ratio) {
    // Decodes the file by itself, without Load_PNG or the view, so that the expected picture does
    // not depend on the code under test.
    TPNGImage image;
    image.LoadFromFile(file);
    platform::Bitmap whole;
    whole.SetPixelFormat(image.GetPixelFormat());
    whole.SetSize(image.Width(), image.Height());
    // Only an 8-bit bitmap takes the image's palette; at 4 bits the standard colours stay, as the
    // palette test above expects of the view.
    if (image.GetPixelFormat() == platform::PixelFormat::pf8bit)
        whole.SetPalette(image.GetPalette());
    whole.Draw(0, 0, image);

    // The image has size * ratio device pixels, so 320 by 200 becomes 640 by 400 at a ratio of 2.
    // The ratio must be set before the painter is made, so that the target rectangle can be given
    // in logical units.
    QImage painted(size * ratio, QImage::Format_RGB32);
    painted.setDevicePixelRatio(ratio);
    QPainter painter(&painted);
    painter.drawImage(QRect(QPoint(), size), platform::ToQImage(whole));
    return painted;
}

// The format is converted because QImage's comparison treats images of different formats as
// unequal, even when their pixels match.
QImage Painted(QWidget& view) {
    return view.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// The events are processed here so that the window has dealt with the change of screen, and of
// pixel ratio, before the caller goes on.
void MoveTo(QWidget& window, QScreen* screen) {
    window.setScreen(screen);
    window.move(screen->geometry().topLeft());
    QCoreApplication::processEvents();
}

TEST_F(PreviewTest, PaintsThePixelsThatScalingTheWholeBitmapShowsAtEitherScreensRatio) {
    QList<QScreen*> screens = QGuiApplication::screens();
    // The test needs a setup with exactly two screens, of ratios 1 and 2. Sorting makes screens[0]
    // the one of ratio 1, whatever order the platform reports.
    std::ranges::sort(screens, {}, &QScreen::devicePixelRatio);
    ASSERT_EQ(screens.size(), 2);
    ASSERT_EQ(screens[0]->devicePixelRatio(), 1.0);
    ASSERT_EQ(screens[1]->devicePixelRatio(), 2.0);
    Bytes palette;
    for (int i = 0; i < 256; ++i)
        palette.insert(palette.end(), {Noise(i, 0, 0), Noise(i, 1, 1), 0});
    const struct {
        const char* track;
        Bytes png;
    } cases[] = {
        {"shrunk", SimplePng(Ihdr(1003, 517, 8, 2), NoisyRows(1003, 517, 3))},
        {"unshrunk", SimplePng(Ihdr(151, 77, 8, 2), NoisyRows(151, 77, 3))},
        {"palette",
         SimplePng(Ihdr(641, 479, 8, 3), NoisyRows(641, 479, 1), Chunk("PLTE", palette))},
        // Every fourth grey level is the transparent colour: the new bitmap's white shows there.
        {"transparent",
         SimplePng(Ihdr(333, 250, 8, 0), NoisyRows(333, 250, 1, 4), Chunk("tRNS", {0, 2}))},
    };
    group_.show();
    for (const auto& c : cases) {
        AddPattern(c.track, c.png);
        const std::string file = folder_.Path() + "/" + c.track + "-pat.png";
        for (QScreen* screen : screens) {
            SCOPED_TRACE(c.track + (" at " + std::to_string(screen->devicePixelRatio())));
            // The refresh happens at ratio 1 in both rounds. In the second round the window then
            // moves to ratio 2, so pixels chosen for the first ratio would no longer match.
            MoveTo(group_, screens[0]);
            // The reference is drawn over white. Without a new bitmap, the transparent case would
            // show the pixels of the case before it and differ.
            image_.SetPicture(platform::Bitmap());  // each case on a new bitmap
            Refresh(c.track);
            MoveTo(group_, screen);  // moved after the refresh: the view samples again
            const QImage expected = PaintedWhole(file, image_.size(), screen->devicePixelRatio());
            EXPECT_EQ(Painted(image_), expected);
        }
    }
}

// The main window's refreshes: they remember the pattern they showed.
class RememberingPreviewTest : public PreviewTest {
protected:
    // Hides the Refresh of PreviewTest, which passes no memory. The function is not virtual, so
    // the tests of this fixture get this one by name.
    void Refresh(const std::string& track) {
        trackName_.setText(QString::fromStdString(track));
        preview::Load_PNG(controls_, memory_);
    }
    int Reads(const std::string& track) { return reads_.Of(track + "-pat.png"); }
    std::string PatternFile(const std::string& track) const {
        return folder_.Path(track + "-pat.png");
    }

    preview::PatternMemory memory_;
    FileReads reads_{folder_.Path()};
};

// Each way a file changes, with what it shows afterwards.
TEST_F(RememberingPreviewTest, AnUnchangedPatternIsReadOnceAndAChangedOneAgain) {
    namespace fs = std::filesystem;
    // Each entry changes the file in a way that a check of one property alone could miss. The
    // width is what the label must show afterwards, 640 where the contents stay the same.
    const struct {
        const char* change;
        std::function<void(const std::string& file)> make;
        QString width;  // shown after the change
    } changes[] = {
        {"other bytes of another size",
         [](const std::string& file) {
             std::ofstream(file, std::ios::binary) << FileContents(GreyPng(300, 100));
         },
         "300"},
        {"the write time set back, the same size",
         [](const std::string& file) {
             // Both times, of access and of writing, become one second after the epoch. The new
             // write time is older than the remembered one, so a test for "newer" would not notice
             // the change.
             const timespec times[2] = {{.tv_sec = 1, .tv_nsec = 0}, {.tv_sec = 1, .tv_nsec = 0}};
             ASSERT_EQ(utimensat(AT_FDCWD, file.c_str(), times, 0), 0);
         },
         "640"},
        {"only its permissions",
         [](const std::string& file) {
             // Neither the bytes, the size nor the write time change here, yet one more read is
             // expected: a difference in the file's status is enough.
             fs::permissions(file, fs::perms::owner_exec, fs::perm_options::add);
         },
         "640"},
        {"another file renamed over it",
         [](const std::string& file) {
             // The new image is written beside the pattern and then renamed over it, so the path
             // stays the same but leads to a different file.
             std::ofstream(file + ".tmp", std::ios::binary) << FileContents(GreyPng(200, 2000));
             fs::rename(file + ".tmp", file);
         },
         "200"},
    };
    for (const auto& c : changes) {
        SCOPED_TRACE(c.change);
        // A track of its own for each change gives each one a file whose count of reads starts at
        // zero.
        const std::string track = std::string("changed ") + c.change;
        AddPattern(track, GreyPng(640, 400));
        Refresh(track);
        Refresh(track);
        Refresh(track);
        EXPECT_EQ(Reads(track), 1);
        EXPECT_EQ(width_.text(), "640");
        c.make(PatternFile(track));
        Refresh(track);
        EXPECT_EQ(Reads(track), 2);
        EXPECT_EQ(width_.text(), c.width);
        // After the second read the changed file is the remembered one, so a further refresh adds
        // no read.
        Refresh(track);
        EXPECT_EQ(Reads(track), 2);
    }
}

TEST_F(RememberingPreviewTest, APatternIsReadAgainAfterAnotherOrThePlaceholder) {
    AddPattern("one", GreyPng(640, 400));
    AddPattern("two", GreyPng(1000, 500));
    // The memory holds the latest pattern only. "one" is read at first, again after "two" and
    // again after the placeholder, which makes 3 reads; "two" is read once.
    for (const char* track : {"one", "two", "one", "Unnamed", "one"}) Refresh(track);
    EXPECT_EQ(Reads("one"), 3);
    EXPECT_EQ(Reads("two"), 1);
    EXPECT_EQ(width_.text(), "640");
}

// The failure of the same bytes again, by the same exception, without reading them.
TEST_F(RememberingPreviewTest, AFailingPatternFailsTheSameWayEveryTime) {
    const struct {
        const char* track;
        Bytes png;
        std::string failure;
        int reads;  // in three refreshes
    } cases[] = {
        {"damaged", DamagedPng(), "EPNGImageException", 1},
        {"bad zlib data",
         Concat({kSignature, Ihdr(4, 4, 8, 0), Chunk("IDAT", {0x78, 0x9c, 0xff, 0xff}), Iend()}),
         "EZDecompressionError", 1},
        // Decoded, then its ratio fails: read each time, as before.
        {"noHeight", GreyPng(100, 0), "EZeroDivide", 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.track);
        AddPattern(c.track, c.png);
        std::optional<std::pair<std::string, std::string>> first;
        for (int refresh = 0; refresh < 3; ++refresh) {
            // Reset before each refresh, so that the check after the failure proves that this
            // refresh switched stretching on, even when the failure was remembered and the file
            // not read.
            image_.SetStretch(false);
            try {
                Refresh(c.track);
                ADD_FAILURE() << "no failure";
            } catch (const platform::Exception& failure) {
                const std::pair<std::string, std::string> seen{failure.ClassName(),
                                                               failure.Message()};
                // The first failure is the standard for the later two: class name and message must
                // both be equal, whether the failure comes from decoding or from the memory.
                if (!first) first = seen;
                EXPECT_EQ(seen, *first);
                EXPECT_EQ(seen.first, c.failure);
            }
            EXPECT_TRUE(image_.Stretch()) << "the refresh's first step still ran";
        }
        EXPECT_EQ(Reads(c.track), c.reads);
    }
}

// A file that the system failed to read may be read the next time: each refresh tries again,
// with a failure of its own.
TEST_F(RememberingPreviewTest, AFailureOfTheSystemIsTriedAgain) {
    // A regular file to the system's look, whose first bytes cannot be read: the memory at
    // address 0.
    std::filesystem::create_symlink("/proc/self/mem", PatternFile("track"));
    // Returns the exception that was raised, or a null pointer if the refresh succeeded. Other
    // exception classes are not caught and fail the test.
    const auto failure = [&] {
        try {
            Refresh("track");
        } catch (const platform::EReadError&) {
            return std::current_exception();
        }
        return std::exception_ptr();
    };
    const std::exception_ptr first = failure();
    const std::exception_ptr second = failure();
    // Exception pointers are equal when they refer to the same exception object. Both objects are
    // kept alive by these variables, so a new exception cannot reuse the address of the first and
    // look equal to it.
    ASSERT_TRUE(first && second);
    EXPECT_NE(first, second) << "the same failure again, not read again";
}

// What a refresh left in the controls, and how it ended.
struct Shown {
    QImage painted;
    QRect geometry;
    bool stretch = false;
    int bitmapWidth = 0, bitmapHeight = 0;
    platform::PixelFormat format = platform::PixelFormat::pf24bit;
    bool paletteModified = false;
    QStringList texts;
    std::string failure;

    // Compares all the members, painted pixels included, so a member added to Shown joins the
    // comparison without further code.
    bool operator==(const Shown&) const = default;
};

// A remembered refresh shows what decoding again shows, over generated sequences of refreshes
// and changes of the files: patterns of other sizes and formats, transparent ones over others,
// failing ones and the placeholder.
TEST_F(RememberingPreviewTest, ShowsWhatReadingTheFileAgainShows) {
    const Bytes grey = NoisyRows(333, 250, 1, 4);
    const Bytes palette = {10, 20, 30, 200, 100, 50, 0, 255, 0, 9, 9, 9};
    const Bytes patterns[] = {
        FlatRgbPng(640, 400, kRed),
        FlatRgbPng(203, 400, RGB(0, 0, 255)),
        SimplePng(Ihdr(333, 250, 8, 0), grey, Chunk("tRNS", {0, 2})),
        SimplePng(Ihdr(997, 601, 8, 2), NoisyRows(997, 601, 3, 2),
                  Chunk("tRNS", {0, 0, 0, 1, 0, 0})),
        SimplePng(Ihdr(64, 48, 8, 3), NoisyRows(64, 48, 1, 4), Chunk("PLTE", palette)),
        SimplePng(Ihdr(64, 48, 4, 3), NoisyRows(64, 24, 1, 4), Chunk("PLTE", palette)),
        DamagedPng(),
        GreyPng(100, 0),
    };
    const std::string tracks[] = {"a", "b", "c", "Unnamed"};
    // The fixed seed gives the same sequence in each run, so a failing step can be reproduced. The
    // standard defines the generator's output but not that of its distributions, which is a reason
    // to keep the plain remainder below.
    std::mt19937 random(20270102);
    const auto pick = [&](size_t count) { return random() % count; };
    group_.show();
    const auto shown = [&](const std::function<void()>& refresh) {
        // Cleared first, so that the value recorded afterwards tells whether this refresh set it,
        // and not an earlier one.
        image_.PictureBitmap().PaletteModified = false;
        Shown state;
        try {
            refresh();
        } catch (const platform::Exception& failure) {
            state.failure = std::string(failure.ClassName()) + ": " + failure.Message();
        }
        state.painted = Painted(image_);
        state.geometry = ViewGeometry();
        state.stretch = image_.Stretch();
        state.bitmapWidth = image_.PictureBitmap().Width();
        state.bitmapHeight = image_.PictureBitmap().Height();
        state.format = image_.PictureBitmap().GetPixelFormat();
        state.paletteModified = image_.PictureBitmap().PaletteModified;
        state.texts = Labels() + SizeBoxes();
        return state;
    };
    int remembered = 0;
    for (int step = 0; step < 300; ++step) {
        const std::string& track = tracks[pick(std::size(tracks))];
        // About one step in four replaces a pattern instead of refreshing. The placeholder's name
        // gets no file, since a pattern for it would change what that track stands for here.
        if (pick(4) == 0) {
            if (track != "Unnamed") AddPattern(track, patterns[pick(std::size(patterns))]);
            continue;
        }
        SCOPED_TRACE("step " + std::to_string(step) + ", " + track);
        // Taken anew at each step, because the decoding refresh further down reads the file as
        // well and raises the count.
        const int read = Reads(track);
        const Shown remembering = shown([&] { Refresh(track); });
        remembered += Reads(track) == read && track != "Unnamed";
        // Decoding again, right after: the same state again.
        const Shown decoding = shown([&] { preview::Load_PNG(controls_); });
        ASSERT_EQ(remembering, decoding);
    }
    // Guards against a test that passes without testing: if the memory were hardly used, the
    // comparisons would only set one decode against another.
    EXPECT_GT(remembered, 30);
}

}  // namespace
