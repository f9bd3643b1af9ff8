/*
 * Decodes the two embedded JPEG pictures and checks size, pixel format, colour order and the error
 * raised for bad data. The tests share the kPictures table and call DecodeJpeg afresh each time.
 */
#include <gtest/gtest.h>

#include <set>
#include <span>
#include <string>
#include <vector>

#include "info/Embedded.h"
#include "info/Jpeg.h"

namespace {

using info::DecodeJpeg;
using info::EJPEGError;

struct Picture {
    const char* name;
    // A view of the embedded bytes, not a copy.
    std::span<const unsigned char> jpeg;
    int width, height;
};

const Picture kPictures[] = {
    {"race screenshot", info::embedded::RaceScreenshotJpeg, 320, 240},
    {"author portrait", info::embedded::AuthorPortraitJpeg, 848, 1026},
};

// Reads every pixel; the set keeps each colour once, so a single-coloured bitmap gives 1.
size_t DistinctColours(const platform::Bitmap& bitmap) {
    std::set<platform::Color> colours;
    for (int y = 0; y < bitmap.Height(); ++y)
        for (int x = 0; x < bitmap.Width(); ++x) colours.insert(bitmap.PixelColor(x, y));
    return colours.size();
}

TEST(Pictures, DecodeWithLibjpegToTheirSizesAndShowSomething) {
    for (const Picture& picture : kPictures) {
        SCOPED_TRACE(picture.name);
        const platform::Bitmap bitmap = DecodeJpeg(picture.jpeg);
        EXPECT_EQ(bitmap.Width(), picture.width);
        EXPECT_EQ(bitmap.Height(), picture.height);
        EXPECT_EQ(bitmap.GetPixelFormat(), platform::PixelFormat::pf24bit);
        EXPECT_GT(DistinctColours(bitmap), 1000u) << "a blank or near-blank picture";
    }
}

TEST(Pictures, ComeOutInTheirColoursNotWithRedAndBlueSwapped) {
    // The screenshot's top-left corner is grass: more green than red or blue.
    const platform::Bitmap race = DecodeJpeg(info::embedded::RaceScreenshotJpeg);
    const platform::Color grass = race.PixelColor(2, 120);
    EXPECT_GT(platform::GreenOf(grass), platform::RedOf(grass));
    EXPECT_GT(platform::GreenOf(grass), platform::BlueOf(grass));
    // The portrait's hoodie, at the bottom, is blue rather than red.
    const platform::Bitmap portrait = DecodeJpeg(info::embedded::AuthorPortraitJpeg);
    // The middle column of 848, 26 rows above the bottom edge of 1026.
    const platform::Color hoodie = portrait.PixelColor(424, 1000);
    // The grass checks would still hold with red and blue exchanged, since green is compared with
    // both; this one would not.
    EXPECT_GT(platform::BlueOf(hoodie), platform::RedOf(hoodie));
}

TEST(Pictures, TruncatedOrDamagedDataFailsWithAClearError) {
    for (const Picture& picture : kPictures) {
        const std::span<const unsigned char> whole = picture.jpeg;
        std::vector<unsigned char> damagedHeader(whole.begin(), whole.end());
        // The two-byte start marker is kept, so the damage begins right after it.
        std::fill(damagedHeader.begin() + 2, damagedHeader.begin() + 64, 0xFF);
        const std::vector<unsigned char> notAJpeg = {'G', 'I', 'F', '8', '9', 'a', 0, 0};
        // Starts with a GIF signature, so even the start marker is absent.
        const std::vector<std::span<const unsigned char>> broken = {
            {},                             // nothing at all
            whole.first(2),                 // the start marker alone
            whole.first(300),               // inside the headers
            whole.first(whole.size() / 2),  // half of the image data
            whole.first(whole.size() - 2),  // all but the end marker
            damagedHeader,
            notAJpeg,
        };
        for (const std::span<const unsigned char> data : broken) {
            SCOPED_TRACE(std::string(picture.name) + ", " + std::to_string(data.size()) + " bytes");
            try {
                // Returning normally is a failure, and an exception of another type passes the
                // catch and fails the test too.
                DecodeJpeg(data);
                ADD_FAILURE() << "decoded";
            } catch (const EJPEGError& error) {
                EXPECT_EQ(std::string(error.ClassName()), "EJPEGError");
                EXPECT_TRUE(error.Message().starts_with("The JPEG picture cannot be decoded: "))
                    << error.Message();
                // The fixed opening is 36 characters long, so more than 40 requires at least five
                // characters of reason.
                EXPECT_GT(error.Message().size(), 40u) << "libjpeg's reason follows";
            }
        }
    }
}

}  // namespace
