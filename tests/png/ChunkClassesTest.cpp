// The chunk classes: header, palette, gamma, transparency, text and end chunks.
#include <gtest/gtest.h>

#include "png/ChunkClasses.h"
#include "png/ImageData.h"
#include "png/PNGImage.h"
#include "tests/png/TestSupport.h"

namespace {

using namespace png;
using namespace pngtest;

Bytes Plte(std::initializer_list<uint8_t> rgb) { return Chunk("PLTE", Bytes(rgb)); }

// A 1 x 1 palette image of the given bit depth with its single pixel index 0.
Bytes PaletteImage(uint8_t bitDepth, const Bytes& palette, const Bytes& between = {}) {
    // Colour type 3 is a palette image. Of the two data bytes the first is the row's filter type
    // and the second holds the pixel. The chunks in between go ahead of the palette, so a test can
    // put gamma or transparency there.
    return SimplePng(Ihdr(1, 1, bitDepth, 3), {0, 0}, Concat({between, palette}));
}

// An image without a palette gives an empty list, so a comparison fails without a null pointer
// being followed.
std::vector<platform::PaletteEntry> EntriesOf(const TPNGImage& image) {
    return image.GetPalette() ? image.GetPalette()->Entries()
                              : std::vector<platform::PaletteEntry>{};
}

// --- Header ------------------------------------------------------------------------------------

TEST(TChunkIHDR, ReadsBackTheFieldsOfAHeader) {
    TPNGImage image;
    // Each of the 200 rows has one filter byte and 320 * 3 = 960 bytes of colour.
    Load(image, SimplePng(Ihdr(320, 200, 8, 2), Bytes(size_t{200} * (1 + 960), 0)));
    const auto& header = static_cast<const TChunkIHDR&>(image.Chunks().ChunkAt(0));
    EXPECT_EQ(header.Width(), 320u);
    EXPECT_EQ(header.Height(), 200u);
    EXPECT_EQ(header.BitDepth(), 8);
    EXPECT_EQ(header.ColorType(), 2);
    EXPECT_EQ(header.CompressionMethod(), 0);
    EXPECT_EQ(header.FilterMethod(), 0);
    EXPECT_EQ(header.InterlaceMethod(), 0);
    // An index outside the byte-sized fields reads as 0 and does not fail.
    EXPECT_EQ(header.ByteValue(5), 0);
    EXPECT_EQ(header.ByteValue(-1), 0);
}

TEST(TChunkIHDR, WritesItsFieldsAndSizesTheBitmap) {
    TPNGImage image;
    // A new image already has its header as chunk 0, before anything is loaded.
    auto& header = static_cast<TChunkIHDR&>(image.Chunks().ChunkAt(0));
    header.SetWidth(7);
    header.SetHeight(3);
    header.SetByteValue(TChunkIHDR::kInterlaceMethod, 1);
    header.SetByteValue(9, 5);  // nothing
    // Setting the header's fields resizes the bitmap at once, without a load.
    EXPECT_EQ(image.Width(), 7);
    EXPECT_EQ(image.Height(), 3);
    EXPECT_EQ(header.InterlaceMethod(), 1);
    EXPECT_EQ(header.Data().Length(), 13u);
}

// A header shorter than 13 bytes keeps the preset zero bytes beyond its data.
TEST(TChunkIHDR, ShortHeaderKeepsThePresetZeroBytes) {
    TPNGImage image;
    Bytes data = IhdrData(1, 1, 8, 0);
    // Width and height take four bytes each, bit depth and colour type one each, which makes the
    // ten that are kept.
    data.resize(10);  // no compression, filter or interlace byte
    Load(image, Concat({kSignature, Chunk("IHDR", data), Idat({0, 77}), Iend()}));
    const auto& header = static_cast<const TChunkIHDR&>(image.Chunks().ChunkAt(0));
    EXPECT_EQ(header.InterlaceMethod(), 0);
    EXPECT_EQ(image.PixelIndexAt(0, 0), 77);
}

// --- Palette -----------------------------------------------------------------------------------

TEST(TChunkPLTE, LengthNotAMultipleOfThreeFails) {
    TPNGImage image;
    // Ten bytes are three entries and one byte over.
    EXPECT_TRUE(RaisesPng([&] { Load(image, PaletteImage(8, Chunk("PLTE", Bytes(10, 1)))); },
                          "The current image being loaded has an invalid palette!"));
}

// Choice taken: more than 256 entries fail with the invalid-palette message.
TEST(TChunkPLTE, MoreThan768BytesFail) {
    TPNGImage image;
    // 771 is 3 * 257, so the length divides by three and only the number of entries can be at
    // fault. 768, the 256 entries loaded next, is the most that is accepted.
    EXPECT_TRUE(RaisesPng([&] { Load(image, PaletteImage(8, Chunk("PLTE", Bytes(771, 1)))); },
                          "The current image being loaded has an invalid palette!"));
    Load(image, PaletteImage(8, Chunk("PLTE", Bytes(768, 1))));
    EXPECT_EQ(EntriesOf(image).size(), 256u);
}

TEST(TChunkPLTE, EmptyPaletteAtBitDepth2GivesSixteenBlackEntries) {
    TPNGImage image;
    Load(image, PaletteImage(2, Chunk("PLTE")));
    // A palette at bit depth 2 is filled up to 16 entries, here with nothing but black.
    EXPECT_EQ(EntriesOf(image), std::vector<platform::PaletteEntry>(16, {0, 0, 0, 0}));
}

// Two bits can name indexes 0 to 3. The two missing entries become black, and this group of four
// is repeated four times to fill the 16.
TEST(TChunkPLTE, TwoEntriesAtBitDepth2RepeatRedBlueBlackBlack) {
    TPNGImage image;
    Load(image, PaletteImage(2, Plte({255, 0, 0, 0, 0, 255})));
    const auto entries = EntriesOf(image);
    ASSERT_EQ(entries.size(), 16u);
    const platform::PaletteEntry red{255, 0, 0, 0}, blue{0, 0, 255, 0}, black{0, 0, 0, 0};
    for (size_t k = 0; k < 16; k += 4) {
        EXPECT_EQ(entries[k], red);
        EXPECT_EQ(entries[k + 1], blue);
        EXPECT_EQ(entries[k + 2], black);
        EXPECT_EQ(entries[k + 3], black);
    }
}

// At bit depth 8 the palette is neither filled up nor repeated.
TEST(TChunkPLTE, ThreeEntriesAtBitDepth8StayThree) {
    TPNGImage image;
    Load(image, PaletteImage(8, Plte({1, 2, 3, 4, 5, 6, 7, 8, 9})));
    const std::vector<platform::PaletteEntry> expected = {{1, 2, 3, 0}, {4, 5, 6, 0}, {7, 8, 9, 0}};
    EXPECT_EQ(EntriesOf(image), expected);
}

TEST(TChunkPLTE, KeepsThePaletteItGaveTheBitmapAndTakesItBackOnDestruction) {
    TPNGImage image;
    Load(image, PaletteImage(8, Plte({1, 2, 3})));
    // The palette directly follows the header here, so it is chunk 1.
    const auto& plte = static_cast<const TChunkPLTE&>(image.Chunks().ChunkAt(1));
    ASSERT_NE(plte.PaletteHandle(), nullptr);
    EXPECT_EQ(image.GetPalette(), plte.PaletteHandle());
    // The image uses the palette of the chunk itself, so removing the chunk must also leave the
    // image without one.
    image.Chunks().RemoveChunk(image.Chunks().ChunkAt(1));
    EXPECT_EQ(image.GetPalette(), nullptr);
}

TEST(TChunkPLTE, GammaCorrectsTheEntries) {
    TPNGImage image;
    Load(image, PaletteImage(8, Plte({128, 0, 255}), Gama(100000)));
    // The gamma chunk stands ahead of the palette and its table is applied to each colour: 128
    // becomes 186, while 0 and 255 stay. With 45455, loaded next, the entries are unchanged.
    EXPECT_EQ(EntriesOf(image).at(0), (platform::PaletteEntry{186, 0, 255, 0}));
    Load(image, PaletteImage(8, Plte({128, 7, 200}), Gama(45455)));
    EXPECT_EQ(EntriesOf(image).at(0), (platform::PaletteEntry{128, 7, 200, 0}));
}

// --- Gamma -------------------------------------------------------------------------------------

TEST(GammaTable, IsTheIdentityFor45455) {
    // The chunk stores gamma times 100000, so 45455 stands for about 1 / 2.2, the value at which
    // no correction is needed.
    const GammaTableType table = ComputeGammaTable(45455);
    for (int i = 0; i < 256; ++i) EXPECT_EQ(table[size_t(i)], i);
}

// The expected values agree with 255 * (i / 255)^(1 / 2.2), rounded: 128 gives 186.4 and so 186,
// and 1 gives 20.5 and so 21.
TEST(GammaTable, BrightensFor100000) {
    const GammaTableType table = ComputeGammaTable(100000);
    const std::pair<int, int> values[] = {{0, 0},     {1, 21},    {16, 72},   {64, 136},
                                          {128, 186}, {192, 224}, {254, 255}, {255, 255}};
    for (auto [in, out] : values) EXPECT_EQ(table[size_t(in)], out) << in;
}

// With so small a gamma the exponent is huge, and every fraction below one drops to 0; only 255,
// which is the fraction one, stays. Zero gives the same table as 1 and does not fail.
TEST(GammaTable, ZeroAndOneMapAllButTheTopToZero) {
    for (uint32_t gamma : {0u, 1u}) {
        const GammaTableType table = ComputeGammaTable(gamma);
        for (int i = 0; i < 255; ++i) EXPECT_EQ(table[size_t(i)], 0) << gamma << ' ' << i;
        EXPECT_EQ(table[255], 255);
    }
}

TEST(TChunkGAMA, PresetIsOneAndTheTableIsZeroUntilAfterLoad) {
    TPNGImage image;
    TChunkGAMA& gamma = image.Chunks().AddNewChunk<TChunkGAMA>();
    EXPECT_EQ(gamma.Gamma(), 1u);
    EXPECT_EQ(gamma.GammaTable(), GammaTableType{});
    gamma.SetGamma(100000);
    // Setting the value alone does not make the table ready; AfterLoad does.
    gamma.AfterLoad();
    EXPECT_EQ(gamma.GammaTable()[1], 21);
}

// The table comes from the value AfterLoad found, however late it is first asked for, and a
// copy of the chunk takes it over.
TEST(TChunkGAMA, TableFollowsTheValueAtAfterLoad) {
    TPNGImage image;
    TChunkGAMA& gamma = image.Chunks().AddNewChunk<TChunkGAMA>();
    gamma.SetGamma(100000);
    gamma.AfterLoad();
    // Changed after AfterLoad, so it must not affect the table. With 45455 entry 1 would be 1, not
    // 21.
    gamma.SetGamma(45455);
    TChunkGAMA& copy = image.Chunks().AddNewChunk<TChunkGAMA>();
    copy.AssignChunk(gamma);
    EXPECT_EQ(gamma.GammaTable()[1], 21);
    EXPECT_EQ(copy.GammaTable()[1], 21);
    // The copy has the current value but the table of the earlier one, just like its source.
    EXPECT_EQ(copy.Gamma(), 45455u);
}

// A gamma chunk after the image data still has an all-zero table when the data is decoded.
TEST(TChunkGAMA, AfterTheImageDataItsTableIsNotReadyForDecoding) {
    TPNGImage image;
    // At 45455 a ready table would leave 10, 20, 30 as they are, so the black pixel shows that the
    // zero table was used.
    Load(image, Concat({kSignature, Ihdr(1, 1, 8, 2), Idat({0, 10, 20, 30}), Gama(45455), Iend()}));
    EXPECT_EQ(image.PixelColor(0, 0), platform::RGB(0, 0, 0));
}

// --- Transparency ------------------------------------------------------------------------------

TEST(TChunkTRNS, TruecolourAtBitDepth8TakesTheLowBytes) {
    TPNGImage image;
    // The chunk holds red, green and blue as two bytes each, the high byte first. At bit depth 8
    // the value is in the second byte, so {0, 255} is red 255.
    Load(image, SimplePng(Ihdr(1, 1, 8, 2), {0, 1, 2, 3}, Chunk("tRNS", {0, 255, 0, 0, 0, 0})));
    EXPECT_TRUE(image.Transparent);
    EXPECT_EQ(image.TransparentColor, platform::RGB(255, 0, 0));
}

TEST(TChunkTRNS, TruecolourAtBitDepth16TakesTheHighBytes) {
    TPNGImage image;
    // The same colour, but now 255 is in the high byte of red, the one that is kept when 16 bits
    // are cut down to 8.
    Load(image,
         SimplePng(Ihdr(1, 1, 16, 2), {0, 1, 2, 3, 4, 5, 6}, Chunk("tRNS", {255, 0, 0, 0, 0, 0})));
    EXPECT_TRUE(image.Transparent);
    EXPECT_EQ(image.TransparentColor, platform::RGB(255, 0, 0));
}

TEST(TChunkTRNS, GammaIsNotAppliedToTheTransparentColour) {
    TPNGImage image;
    Load(image, SimplePng(Ihdr(1, 1, 8, 2), {0, 1, 2, 3},
                          Concat({Gama(100000), Chunk("tRNS", {0, 128, 0, 1, 0, 2})})));
    // With the gamma applied 128 would have become 186.
    EXPECT_EQ(image.TransparentColor, platform::RGB(128, 1, 2));
}

// Choice taken: a truecolour transparency chunk shorter than six bytes sets no colour.
TEST(TChunkTRNS, ShortTruecolourChunkLeavesTheImageWithoutTransparentColour) {
    TPNGImage image;
    Load(image, SimplePng(Ihdr(1, 1, 8, 2), {0, 1, 2, 3}, Chunk("tRNS", {0, 255, 0, 0, 0})));
    EXPECT_FALSE(image.Transparent);
    EXPECT_EQ(image.TransparentColor, 0u);
}

TEST(TChunkTRNS, PaletteOrGreyImageLeavesTheFlagAsItWas) {
    TPNGImage image;
    Load(image, PaletteImage(8, Plte({1, 2, 3}), Chunk("tRNS", {0})));
    EXPECT_FALSE(image.Transparent);
    Load(image, SimplePng(Ihdr(1, 1, 8, 0), {0, 0}, Chunk("tRNS", {0, 0})));
    EXPECT_FALSE(image.Transparent);
    EXPECT_EQ(ChunkTypes(image), "IHDR,tRNS,IDAT,IEND");
    // No load switches the flag off.
    Load(image, SimplePng(Ihdr(1, 1, 8, 2), {0, 1, 2, 3}, Chunk("tRNS", {0, 9, 0, 8, 0, 7})));
    // The same image object is loaded again, this time without a transparency chunk, and it keeps
    // both the flag and the colour 9, 8, 7 of the load before.
    Load(image, PaletteImage(8, Plte({1, 2, 3})));
    EXPECT_TRUE(image.Transparent);
    EXPECT_EQ(image.TransparentColor, platform::RGB(9, 8, 7));
}

TEST(TChunkTRNS, AskingForAColourOfANonTruecolourImageFails) {
    TPNGImage image;
    Load(image, PaletteImage(8, Plte({1, 2, 3}), Chunk("tRNS", {0, 255, 0, 0, 0, 0})));
    // PaletteImage puts the transparency chunk ahead of the palette, so it is chunk 1.
    const auto& trns = static_cast<const TChunkTRNS&>(image.Chunks().ChunkAt(1));
    // The chunk has the six bytes a colour needs, so the failure comes from colour type 3 alone,
    // which the message names.
    EXPECT_TRUE(RaisesPng(
        [&] { trns.TransparentRGB(); },
        "Can not get transparency information because the current image color type is not RGB "
        "(value 3)"));
}

// --- Text and end ------------------------------------------------------------------------------

TEST(TChunkTEXT, PresetsTwoZeroBytesAndItsType) {
    TPNGImage image;
    TChunkTEXT& text = image.Chunks().AddNewChunk<TChunkTEXT>();
    EXPECT_EQ(text.Data().Length(), 2u);
    EXPECT_EQ(std::string(text.ChunkType().data(), 4), "tEXt");
}

TEST(TChunkTEXT, StaysInTheListUnchangedAndChangesNothing) {
    const Bytes text = {'T', 'i', 't', 'l', 'e', 0, 'x'};
    TPNGImage plain, withText;
    Load(plain, SimplePng(Ihdr(1, 1, 8, 0), {0, 99}));
    // The extra chunk goes between header and image data, which makes it chunk 1.
    Load(withText, SimplePng(Ihdr(1, 1, 8, 0), {0, 99}, Chunk("tEXt", text)));
    EXPECT_EQ(ClassOf(withText.Chunks().ChunkAt(1)), typeid(TChunkTEXT));
    const platform::MemoryStream& data = withText.Chunks().ChunkAt(1).Data();
    EXPECT_EQ(Bytes(data.Memory(), data.Memory() + data.Length()), text);
    EXPECT_EQ(withText.PixelIndexAt(0, 0), plain.PixelIndexAt(0, 0));
    // A grey image has a palette too, so both pointers can be followed here.
    EXPECT_EQ(withText.GetPalette()->Entries(), plain.GetPalette()->Entries());
}

TEST(TChunkIEND, EndsTheChunkSequenceAndKeepsItsData) {
    TPNGImage image;
    // An end chunk normally has no data; these two bytes must be kept and must not make the load
    // fail.
    Load(image, Concat({kSignature, Ihdr(1, 1, 8, 0), Idat({0, 5}), Chunk("IEND", {1, 2})}));
    EXPECT_EQ(image.Chunks().ChunkAt(2).Data().Length(), 2u);
}

}  // namespace
