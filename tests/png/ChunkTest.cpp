// The stream and its chunks: signature, chunk framing and CRC, the chunk list, the registry, the
// load sequence.
#include <gtest/gtest.h>
#include <zlib.h>

#include <random>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "png/ChunkClasses.h"
#include "png/Crc.h"
#include "png/ImageData.h"
#include "png/PNGImage.h"
#include "tests/png/TestSupport.h"

namespace {

using namespace png;
using namespace pngtest;

// A 2 x 2 8-bit greyscale image: one filter byte (None) and two samples per row.
const Bytes kGreyRows = {0, 10, 20, 0, 30, 40};
// As pixels, indexed x, y, the rows give 10 at 0,0, 20 at 1,0, 30 at 0,1 and 40 at 1,1; the load
// tests below check these numbers. In the stream the signature takes bytes 0 to 7 and the header
// chunk the next 25: Length 4, Type 4, data 13, CRC 4. Tests that cut or change the stream count
// their offsets from this layout.
Bytes GreyImage() { return SimplePng(Ihdr(2, 2, 8, 0), kGreyRows); }

// --- CRC ---------------------------------------------------------------------------------------

TEST(ChunkCrc, TableHoldsTheStandardValues) {
    // Entry 128 is the polynomial itself, in the bit-reversed form that PNG and zlib use: the
    // index 0x80 is one bit that takes seven shifts to reach the bottom and is then replaced by
    // the polynomial. A table for the other bit order would hold 0x04C11DB7 at entry 1 instead.
    EXPECT_EQ(CrcTable()[0], 0u);
    EXPECT_EQ(CrcTable()[1], 0x77073096u);
    EXPECT_EQ(CrcTable()[128], 0xEDB88320u);
    EXPECT_EQ(CrcTable()[255], 0x2D02EF8Du);
}

TEST(ChunkCrc, EndChunkWithoutData) {
    // The CRC covers the Type as well as the data, so a chunk without data still has a fixed one:
    // these are the last four bytes of a PNG stream that ends with its IEND chunk. With length 0
    // the data pointer may be null.
    EXPECT_EQ(ChunkCRC(MakeChunkName("IEND"), nullptr, 0), 0xAE426082u);
}

// Every length and alignment up to 300 bytes (table steps, the 64-byte folding and their
// tails), and a large block, against zlib's CRC-32.
TEST(ChunkCrc, MatchesZlibForEveryLengthAndAlignment) {
    // The fixed seed gives the same bytes in every run, so a mismatch can be repeated.
    std::mt19937 random(7);
    Bytes data(1 << 20);
    for (uint8_t& b : data) b = uint8_t(random());
    const ChunkName type = MakeChunkName("IDAT");
    // zlib's crc32 goes on from an earlier result: first the four letters of the type, then the
    // data. The Length field is not part of a chunk's CRC, so it does not appear here.
    const auto expected = [&type](const uint8_t* bytes, size_t length) {
        const uLong crc = crc32(0, reinterpret_cast<const Bytef*>(type.data()), 4);
        return uint32_t(crc32(crc, bytes, uInt(length)));
    };
    // Four offsets by 301 lengths, 1204 blocks in all. The first mismatch ends the test and prints
    // its offset and length.
    for (size_t offset = 0; offset < 4; ++offset)
        for (size_t length = 0; length <= 300; ++length)
            ASSERT_EQ(ChunkCRC(type, data.data() + offset, length),
                      expected(data.data() + offset, length))
                << offset << ' ' << length;
    // Starts at offset 1, so that the long run of 1048575 bytes does not begin where the buffer
    // does.
    EXPECT_EQ(ChunkCRC(type, data.data() + 1, data.size() - 1),
              expected(data.data() + 1, data.size() - 1));
}

// --- Messages ----------------------------------------------------------------------------------

TEST(RaisePNGError, PutsTheMessageIntoTheFrame) {
    // RaisesPng is given the bare text here, as in the tests below; the whole message with its
    // frame is compared once, in the catch block that follows.
    EXPECT_TRUE(RaisesPng([] { RaisePNGError("text"); }, "text"));
    try {
        RaisePNGError("x");
    } catch (const EPNGImageException& e) {
        EXPECT_EQ(e.Message(), "Portable Graphics Network format handler error\r\n\r\nx");
        EXPECT_STREQ(e.ClassName(), "EPNGImageException");
    }
}

// --- New image and reset -----------------------------------------------------------------------

TEST(TPNGImage, NewImageHoldsHeaderDataAndEnd) {
    // An image that has loaded nothing already has the three chunks a PNG cannot do without, so
    // code that looks up the header finds one. Its preset is bit depth 2 with colour type 3, which
    // is palette colour in PNG, at size 0 x 0 and with no palette yet.
    TPNGImage image;
    EXPECT_EQ(ChunkTypes(image), "IHDR,IDAT,IEND");
    EXPECT_EQ(image.Width(), 0);
    EXPECT_EQ(image.Height(), 0);
    EXPECT_EQ(image.GetPalette(), nullptr);
    EXPECT_EQ(ClassOf(image.Chunks().ChunkAt(0)), typeid(TChunkIHDR));
    EXPECT_EQ(ClassOf(image.Chunks().ChunkAt(1)), typeid(TChunkIDAT));
    EXPECT_EQ(ClassOf(image.Chunks().ChunkAt(2)), typeid(TChunkIEND));
    const auto& header = static_cast<TChunkIHDR&>(image.Chunks().ChunkAt(0));
    EXPECT_EQ(header.Width(), 0u);
    EXPECT_EQ(header.Height(), 0u);
    EXPECT_EQ(header.BitDepth(), 2);
    EXPECT_EQ(header.ColorType(), 3);
    EXPECT_EQ(header.CompressionMethod(), 0);
    EXPECT_EQ(header.FilterMethod(), 0);
    EXPECT_EQ(header.InterlaceMethod(), 0);
}

TEST(TPNGImage, ResetAfterLoadGivesAnEmptyBitmap) {
    TPNGImage image;
    Load(image, GreyImage());
    ASSERT_EQ(image.Width(), 2);
    // The reset drops the picture along with the chunks: the width goes from 2 back to 0, and the
    // list is again that of a new image. ClearChunks, in contrast, leaves the list with nothing in
    // it.
    image.ResetChunks();
    EXPECT_EQ(image.Width(), 0);
    EXPECT_EQ(image.Height(), 0);
    EXPECT_EQ(image.GetPalette(), nullptr);
    EXPECT_EQ(ChunkTypes(image), "IHDR,IDAT,IEND");
}

// --- Registry ----------------------------------------------------------------------------------

TEST(ChunkClassRegistry, HoldsTheSevenClassesInRegistrationOrder) {
    const TChunkClasses& registry = ChunkClassRegistry();
    ASSERT_EQ(registry.EntryCount(), 7);
    // The position in both arrays is the expected registry index, so a class registered in another
    // order, or added in between, fails here. The loop then checks that lookup by index, by class
    // and by name agree for every entry.
    const char* names[] = {"IEND", "IHDR", "gAMA", "IDAT", "PLTE", "tEXt", "tRNS"};
    const TChunkClass classes[] = {TChunkClass::Of<TChunkIEND>(), TChunkClass::Of<TChunkIHDR>(),
                                   TChunkClass::Of<TChunkGAMA>(), TChunkClass::Of<TChunkIDAT>(),
                                   TChunkClass::Of<TChunkPLTE>(), TChunkClass::Of<TChunkTEXT>(),
                                   TChunkClass::Of<TChunkTRNS>()};
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(std::string(registry.EntryAt(i).Name.data(), 4), names[i]);
        EXPECT_TRUE(registry.EntryAt(i).ChunkClass == classes[i]) << i;
        EXPECT_EQ(registry.IndexOfChunkClass(classes[i]), i);
        EXPECT_EQ(registry.IndexOfName(registry.EntryAt(i).Name), i);
    }
    EXPECT_EQ(registry.IndexOfName(MakeChunkName("iDAT")), -1);  // case-sensitive
    EXPECT_EQ(registry.IndexOfName(MakeChunkName("tIME")), -1);
    // The base class has no entry of its own; it is the class that a chunk of an unregistered type
    // gets when it is loaded.
    EXPECT_EQ(registry.IndexOfChunkClass(TChunkClass::Of<TChunk>()), -1);
}

TEST(ChunkClassRegistry, EntryOutsideTheRangeFails) {
    // The spelling and the double space belong to the message as the registry raises it, so the
    // text has to change in both places together. Index 7 is the first one past the seven entries.
    const std::string_view text = "The chunk class index especified is  out of range.";
    EXPECT_TRUE(RaisesPng([] { ChunkClassRegistry().EntryAt(7); }, text));
    EXPECT_TRUE(RaisesPng([] { ChunkClassRegistry().EntryAt(-1); }, text));
}

TEST(TChunkClasses, StartsWithoutEntriesAndAppends) {
    TChunkClasses classes;
    EXPECT_EQ(classes.EntryCount(), 0);
    EXPECT_EQ(classes.IndexOfName(MakeChunkName("IHDR")), -1);
    EXPECT_EQ(classes.AddEntry(MakeChunkName("abcd"), TChunkClass::Of<TChunkTEXT>()), 0);
    EXPECT_EQ(classes.AddEntry(MakeChunkName("abce"), TChunkClass::Of<TChunkTEXT>()), 1);
    EXPECT_EQ(classes.EntryCount(), 2);
    // Both entries name the same class, and the lookup by class gives the first of them, index 0.
    // Names are therefore the way to tell such entries apart.
    EXPECT_EQ(classes.IndexOfChunkClass(TChunkClass::Of<TChunkTEXT>()), 0);
}

// A class the registry does not know, derived from a registered one.
class UnregisteredIEND : public TChunkIEND {
public:
    // Hands its own class to the base constructor, so that the chunk counts as UnregisteredIEND
    // and not as TChunkIEND. The registry and the list both compare exact classes, which the next
    // two tests show with this type.
    explicit UnregisteredIEND(TChunkList& owner)
        : TChunkIEND(owner, TChunkClass::Of<UnregisteredIEND>()) {}
};

TEST(TChunk, TakesTheRegisteredNameOfItsOwnClassOnly) {
    TPNGImage image;
    TChunkList& list = image.Chunks();
    EXPECT_EQ(std::string(list.AddNewChunk<TChunkGAMA>().ChunkType().data(), 4), "gAMA");
    // Being derived from a registered class gives no name: the lookup finds no entry, and the type
    // stays four zero bytes until SetChunkType or AssignChunk sets one.
    EXPECT_EQ(list.AddNewChunk<UnregisteredIEND>().ChunkType(), (ChunkName{0, 0, 0, 0}));
    EXPECT_EQ(list.AddNewChunk(TChunkClass::Of<TChunk>()).ChunkType(), (ChunkName{0, 0, 0, 0}));
}

// --- Chunk list --------------------------------------------------------------------------------

TEST(TChunkList, IndexOfClassMatchesTheExactClassOnly) {
    TPNGImage image;  // IHDR, IDAT, IEND
    TChunkList& list = image.Chunks();
    // Appended after IHDR, IDAT and IEND, so it is at index 3. A lookup that also accepted derived
    // classes could not tell it from the chunk at index 2.
    list.AddNewChunk<UnregisteredIEND>();
    EXPECT_EQ(list.IndexOfClass(TChunkClass::Of<TChunkIEND>()), 2);
    EXPECT_EQ(list.IndexOfClass(TChunkClass::Of<UnregisteredIEND>()), 3);
    EXPECT_EQ(list.IndexOfClass(TChunkClass::Of<TChunkGAMA>()), -1);
    EXPECT_EQ(list.IndexOfChunk(&list.ChunkAt(1)), 1);
    EXPECT_EQ(list.IndexOfChunk(nullptr), -1);
}

TEST(TChunkList, IndexOutsideTheListFails) {
    TPNGImage image;
    const std::string_view text = "The chunk index especified is out of the range.";
    EXPECT_TRUE(RaisesPng([&] { image.Chunks().ChunkAt(3); }, text));
    EXPECT_TRUE(RaisesPng([&] { image.Chunks().ChunkAt(-1); }, text));
    EXPECT_TRUE(RaisesPng([&] { image.Chunks().MoveChunk(3, 0); }, text));
    // The two positions fail differently. A wrong source index raises the PNG error above, while a
    // wrong target index raises the platform list's own error with its German text. With three
    // chunks, 3 is the first index outside for both.
    EXPECT_TRUE(Raises<platform::EListError>([&] { image.Chunks().MoveChunk(0, 3); },
                                             "Listenindex überschreitet das Maximum (3)"));
}

TEST(TChunkList, MovesAndRemovesChunks) {
    TPNGImage image;
    // The target is the position after the move: IHDR leaves index 0, the other two move up, and
    // it lands at index 2, the end. The chunk removed next, at index 1, is therefore IEND.
    image.Chunks().MoveChunk(0, 2);
    EXPECT_EQ(ChunkTypes(image), "IDAT,IEND,IHDR");
    image.Chunks().RemoveChunk(image.Chunks().ChunkAt(1));
    EXPECT_EQ(ChunkTypes(image), "IDAT,IHDR");
    image.Chunks().ClearChunks();
    EXPECT_EQ(image.Chunks().ChunkCount(), 0);
}

TEST(TChunkList, RemovingAChunkOfAnotherListFails) {
    TPNGImage image, other;
    EXPECT_TRUE(RaisesPng(
        [&] { image.Chunks().RemoveChunk(other.Chunks().ChunkAt(0)); },
        "The especified chunk is not inside the chunk list containing the method being used. "
        "The funcion could not be completed."));
    // The refused removal must not touch the list that does hold the chunk.
    EXPECT_EQ(other.Chunks().ChunkCount(), 3);
}

// Adding no chunk, or one whose Owner is another list, would leave the list holding a chunk
// that reaches into another image when it is destroyed.
TEST(TChunkList, AddingNoChunkOrAChunkOfAnotherListFails) {
    TPNGImage image, other;
    EXPECT_TRUE(RaisesPng([&] { image.Chunks().AddChunk(nullptr); },
                          "There is no chunk to add to the chunk list."));
    EXPECT_TRUE(
        RaisesPng([&] { image.Chunks().AddChunk(std::make_unique<TChunkPLTE>(other.Chunks())); },
                  "The chunk was made for another chunk list and could not be added to this one."));
    // Neither refused call may leave a trace in either list. A chunk made for this list is taken
    // over by it, and AddChunk returns a reference to the chunk now in the list, already carrying
    // its registered type.
    EXPECT_EQ(ChunkTypes(image), "IHDR,IDAT,IEND");
    EXPECT_EQ(ChunkTypes(other), "IHDR,IDAT,IEND");
    EXPECT_EQ(image.Chunks().AddChunk(std::make_unique<TChunkTEXT>(image.Chunks())).ChunkType(),
              MakeChunkName("tEXt"));
}

// Image data is gathered into whichever chunk of class exactly TChunkIDAT is first in the list,
// also after the list was changed by hand between reads.
TEST(TChunkList, ReadChunkGathersIntoTheFirstImageDataChunkAfterChanges) {
    TPNGImage image;  // IHDR, IDAT, IEND
    TChunkList& list = image.Chunks();
    platform::MemoryStream stream;
    // Puts a single chunk into the stream, with no signature before it, and reads it through the
    // list directly, so none of the checks of a whole load take part. The result is compared by
    // address, which shows which chunk received the data.
    const auto read = [&](const Bytes& data) -> TChunk& {
        Fill(stream, Chunk("IDAT", data));
        return list.ReadChunk(stream);
    };
    const TChunk* gathered = &read({1});
    EXPECT_EQ(gathered, &list.ChunkAt(1));
    // The pointer kept from the first read dangles from here until the next read replaces it.
    list.RemoveChunk(list.ChunkAt(1));
    gathered = &read({2});  // none left: appended
    EXPECT_EQ(ChunkTypes(image), "IHDR,IEND,IDAT");
    EXPECT_EQ(gathered, &list.ChunkAt(2));
    // The list is now IHDR, IEND, IDAT and a second IDAT at index 3, which the move brings to the
    // front. The next read must pick this one and not the chunk that took the data before, now at
    // index 3. A target remembered from the last read would be wrong here, and gone altogether
    // after ClearChunks below.
    list.AddNewChunk<TChunkIDAT>();
    list.MoveChunk(3, 0);
    gathered = &read({3});
    EXPECT_EQ(gathered, &list.ChunkAt(0));
    list.ClearChunks();
    gathered = &read({4});
    EXPECT_EQ(gathered, &list.ChunkAt(0));
}

TEST(TChunk, KnowsItsImageHeaderAndGamma) {
    TPNGImage image;
    TChunk& data = image.Chunks().ChunkAt(1);
    EXPECT_EQ(&data.Image(), &image);
    EXPECT_EQ(&data.HeaderChunk(), &image.Chunks().ChunkAt(0));
    EXPECT_EQ(data.GammaChunk(), nullptr);
    // The reference stays valid while the list grows, because the list holds its chunks by
    // pointer. Of two gamma chunks, the first in the list is the one GammaChunk gives.
    TChunkGAMA& gamma = image.Chunks().AddNewChunk<TChunkGAMA>();
    image.Chunks().AddNewChunk<TChunkGAMA>();
    EXPECT_EQ(data.GammaChunk(), &gamma);
}

TEST(TChunk, AssignChunkCopiesDataAndType) {
    TPNGImage image;
    TChunk& source = image.Chunks().AddNewChunk(TChunkClass::Of<TChunk>());
    source.SetChunkType(MakeChunkName("tIME"));
    source.Data().Write("abc", 3);
    TChunk& target = image.Chunks().AddNewChunk<TChunkTEXT>();
    // The type is copied with the data, so the target now calls itself tIME although its object is
    // still a TChunkTEXT. Type and class of a chunk need not match after this call.
    target.AssignChunk(source);
    EXPECT_EQ(
        std::string(reinterpret_cast<const char*>(target.Data().Memory()), target.Data().Length()),
        "abc");
    EXPECT_EQ(std::string(target.ChunkType().data(), 4), "tIME");
}

// --- Load sequence -----------------------------------------------------------------------------

TEST(LoadFromStream, ReadsEveryChunkInStreamOrder) {
    TPNGImage image;
    Load(image, Concat({kSignature, Ihdr(2, 2, 8, 0), Chunk("tIME", {1, 2, 3, 4, 5, 6, 7}),
                        Idat(kGreyRows), Chunk("tEXt", {'a', 0, 'b'}), Iend()}));
    EXPECT_EQ(ChunkTypes(image), "IHDR,tIME,IDAT,tEXt,IEND");
    EXPECT_EQ(ClassOf(image.Chunks().ChunkAt(1)),
              typeid(TChunk));  // unregistered ancillary: plain chunk
    EXPECT_EQ(image.Width(), 2);
    EXPECT_EQ(image.PixelIndexAt(1, 1), 40);
}

TEST(LoadFromStream, StartsAtTheStreamsPosition) {
    platform::MemoryStream stream;
    Fill(stream, Concat({Bytes{1, 2, 3}, GreyImage()}));
    // The signature is expected at the current position. A reader that went back to the start
    // would meet the bytes 1, 2, 3 and refuse the stream.
    stream.SetPosition(3);
    TPNGImage image;
    image.LoadFromStream(stream);
    EXPECT_EQ(image.Height(), 2);
}

struct SignatureCase {
    // Becomes the last part of the test's name, where GoogleTest allows letters, digits and
    // underscores.
    const char* name;
    Bytes bytes;
};

class InvalidSignature : public ::testing::TestWithParam<SignatureCase> {};

TEST_P(InvalidSignature, FailsWithTheHeaderMessage) {
    TPNGImage image;
    EXPECT_TRUE(
        RaisesPng([&] { Load(image, GetParam().bytes); },
                  "Invalid Portable Graphics Network image, it has an invalid file header."));
    // A new image holds three chunks, so a count of 0 shows that the list is emptied before the
    // signature is checked. A failed load does not bring the earlier chunks back.
    EXPECT_EQ(image.Chunks().ChunkCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Signatures, InvalidSignature,
    ::testing::Values(
        SignatureCase{"Empty", {}}, SignatureCase{"SevenBytes", {137, 80, 78, 71, 13, 10, 26}},
        SignatureCase{"LastByteWrong", Concat({Bytes{137, 80, 78, 71, 13, 10, 26, 11}, Iend()})},
        SignatureCase{"FirstByteWrong", Concat({Bytes{138, 80, 78, 71, 13, 10, 26, 10}, Iend()})},
        SignatureCase{"LowerCase", Concat({Bytes{137, 'p', 'n', 'g', 13, 10, 26, 10}, Iend()})}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(LoadFromStream, SignatureAndEndOnlyFailsWithTheHeaderChunkMessage) {
    TPNGImage image;
    EXPECT_TRUE(RaisesPng(
        [&] {
            Load(image, Concat({kSignature, Iend()}));
        },
        "This PNG image is invalid, the IHDR chunk is either not present or it isn't the first "
        "chunk."));
    // The end chunk is read and filed before the check for the header, so it is still in the list
    // after the failure.
    EXPECT_EQ(ChunkTypes(image), "IEND");
}

TEST(LoadFromStream, HeaderAfterATextChunkIsNoticedAfterReading) {
    TPNGImage image;
    EXPECT_TRUE(RaisesPng(
        [&] {
            Load(image, Concat({kSignature, Chunk("tEXt", {'k', 0}), Ihdr(2, 2, 8, 0),
                                Idat(kGreyRows), Iend()}));
        },
        "This PNG image is invalid, the IHDR chunk is either not present or it isn't the first "
        "chunk."));
    EXPECT_EQ(ChunkTypes(image), "tEXt,IHDR,IDAT,IEND");  // everything was read first
}

TEST(LoadFromStream, WithoutImageDataFails) {
    TPNGImage image;
    const std::string_view text =
        "The current image being loaded has no data and could not be loaded.";
    EXPECT_TRUE(RaisesPng(
        [&] {
            Load(image, Concat({kSignature, Ihdr(2, 2, 8, 0), Iend()}));
        },
        text));
    // The image-data type with a lower-case first letter is an unregistered ancillary chunk.
    EXPECT_TRUE(RaisesPng(
        [&] {
            Load(image, Concat({kSignature, Ihdr(2, 2, 8, 0), Chunk("iDAT", Compress(kGreyRows)),
                                Iend()}));
        },
        text));
    EXPECT_EQ(ChunkTypes(image), "IHDR,iDAT,IEND");
    EXPECT_EQ(ClassOf(image.Chunks().ChunkAt(1)), typeid(TChunk));
}

TEST(LoadFromStream, UnknownCriticalChunkFailsBeforeItsCrcIsRead) {
    TPNGImage image;
    platform::MemoryStream stream;
    // The capital first letter marks ABCD as critical, and its CRC field is simply 0. Getting the
    // message about critical chunks, not the one about corrupted data, shows that the type is
    // judged first.
    Fill(stream, Concat({kSignature, Ihdr(2, 2, 8, 0), ChunkWithCrc("ABCD", {1, 2, 3}, 0),
                         Idat(kGreyRows), Iend()}));
    EXPECT_TRUE(RaisesPng(
        [&] { image.LoadFromStream(stream); },
        "The currently being loaded image contains critical(s) chunk(s) not reconized by the "
        "decoder."));
    // Signature 8, header chunk 25, then Length 4 and Type 4: position 41, with the three data
    // bytes still unread.
    EXPECT_EQ(stream.Position(), 8 + 25 + 8);  // just after the type
    EXPECT_EQ(ChunkTypes(image), "IHDR");
}

TEST(LoadFromStream, StreamWithoutEndChunkIsReadToItsEnd) {
    TPNGImage image;
    Load(image, Concat({kSignature, Ihdr(2, 2, 8, 0), Idat(kGreyRows), Chunk("tEXt", {'a', 0})}));
    EXPECT_EQ(ChunkTypes(image), "IHDR,IDAT,tEXt");
    EXPECT_EQ(image.PixelIndexAt(0, 1), 30);
}

TEST(LoadFromStream, BytesAfterTheEndChunkAreNotRead) {
    const Bytes png = GreyImage();
    platform::MemoryStream stream;
    // If the reader went on, the next Length would be 0xDEAD0000, made of the two stray bytes and
    // the first two of the following chunk. That is above 2^31 and would fail the load.
    Fill(stream, Concat({png, Bytes{0xDE, 0xAD}, Chunk("IHDR", {1})}));
    TPNGImage image;
    image.LoadFromStream(stream);
    EXPECT_EQ(stream.Position(), int64_t(png.size()));
    EXPECT_EQ(ChunkTypes(image), "IHDR,IDAT,IEND");
}

TEST(LoadFromStream, GathersAllImageDataIntoTheFirstImageDataChunk) {
    // The compressed stream is cut after 3 and 7 bytes, without regard to its inner structure, and
    // a text chunk stands between the first two parts. The parts make sense only when joined in
    // stream order, so the gathered data must equal the whole, byte for byte.
    const Bytes compressed = Compress(kGreyRows);
    const Bytes a(compressed.begin(), compressed.begin() + 3);
    const Bytes b(compressed.begin() + 3, compressed.begin() + 7);
    const Bytes c(compressed.begin() + 7, compressed.end());
    TPNGImage image;
    Load(image, Concat({kSignature, Ihdr(2, 2, 8, 0), Chunk("IDAT", a), Chunk("tEXt", {'k', 0}),
                        Chunk("IDAT", b), Chunk("IDAT", c), Iend()}));
    EXPECT_EQ(ChunkTypes(image), "IHDR,IDAT,tEXt,IEND");
    const platform::MemoryStream& data = image.Chunks().ChunkAt(1).Data();
    EXPECT_EQ(Bytes(data.Memory(), data.Memory() + data.Length()), compressed);
    EXPECT_EQ(image.PixelIndexAt(1, 0), 20);
}

// A later image-data chunk that fails leaves the data gathered before it as it was.
TEST(LoadFromStream, FailedLaterImageDataChunkLeavesTheGatheredDataAsItWas) {
    const Bytes compressed = Compress(kGreyRows);
    const Bytes first(compressed.begin(), compressed.begin() + 5);
    const Bytes rest(compressed.begin() + 5, compressed.end());
    const Bytes start = Concat({kSignature, Ihdr(2, 2, 8, 0), Chunk("IDAT", first)});
    // The two streams fail at different moments: this one after the second chunk's data was read
    // in full, the cut one in the middle of reading it. Their errors differ in class too, so the
    // test expects the common base, platform::Exception.
    const Bytes badCrc = Concat({start, ChunkWithCrc("IDAT", rest, 0), Iend()});
    Bytes cut = Concat({start, Chunk("IDAT", rest)});
    // The six bytes are the CRC's four and the last two of the data.
    cut.resize(cut.size() - 6);  // inside the second chunk's data
    for (const Bytes& png : {badCrc, cut}) {
        TPNGImage image;
        EXPECT_THROW(Load(image, png), platform::Exception);
        ASSERT_EQ(ChunkTypes(image), "IHDR,IDAT");
        const platform::MemoryStream& data = image.Chunks().ChunkAt(1).Data();
        EXPECT_EQ(Bytes(data.Memory(), data.Memory() + data.Length()), first);
    }
}

// Every data byte and every CRC byte of the header chunk, changed, fails the CRC test.
TEST(LoadFromStream, ChangedDataOrCrcByteFailsWithTheCorruptedDataMessage) {
    const Bytes png = GreyImage();
    // Offsets 16 to 32: the 13 data bytes and the 4 of the CRC. Length and Type, at 8 to 15, are
    // left out because a change there alters which chunk is read and how much of it.
    for (size_t offset = 8 + 8; offset < 8 + 25; ++offset) {
        Bytes broken = png;
        broken[offset] ^= 0x01;
        TPNGImage image;
        EXPECT_TRUE(RaisesPng([&] { Load(image, broken); },
                              "Can't read the PNG image, it has corrupted data. "))
            << offset;
        EXPECT_EQ(image.Chunks().ChunkCount(), 0) << offset;  // the chunk being read is not filed
    }
}

// Choice taken: a stream that ends inside Length, Type or CRC (also right after the signature)
// fails with the corrupted-data message.
TEST(LoadFromStream, StreamEndingInsideAFrameFieldFailsWithTheCorruptedDataMessage) {
    const Bytes png = GreyImage();
    // In order: right after the signature, twice inside Length, right after Length, inside Type,
    // right after the header's data, and one byte short of the end of its CRC.
    const size_t cuts[] = {8, 9, 11, 12, 15, 8 + 8 + 13, 8 + 8 + 13 + 3};
    for (size_t cut : cuts) {
        TPNGImage image;
        EXPECT_TRUE(RaisesPng([&] { Load(image, Bytes(png.begin(), png.begin() + cut)); },
                              "Can't read the PNG image, it has corrupted data. "))
            << cut;
    }
}

// A data field cut short is the platform stream's failure, not the reader's.
TEST(LoadFromStream, StreamEndingInsideTheDataRaisesTheStreamsReadError) {
    const Bytes png = GreyImage();
    TPNGImage image;
    // The cut at byte 21 leaves 5 of the header's 13 data bytes. The error comes through with its
    // own class and text, so callers of a load have to expect more than EPNGImageException.
    EXPECT_TRUE(Raises<platform::EReadError>(
        [&] { Load(image, Bytes(png.begin(), png.begin() + 8 + 8 + 5)); },
        "Fehler beim Lesen aus dem Stream"));
}

// Choice taken: a Length of 2^31 or more fails before any data is read, even on a stream that
// holds nothing more.
TEST(LoadFromStream, LengthOf2To31OrMoreFailsBeforeReadingData) {
    for (uint32_t length : {0x80000000u, 0xFFFFFFFFu}) {
        Bytes png = kSignature;
        AppendU32(png, length);
        png.insert(png.end(), {'t', 'E', 'X', 't', 1, 2, 3});
        platform::MemoryStream stream;
        Fill(stream, png);
        TPNGImage image;
        EXPECT_TRUE(RaisesPng([&] { image.LoadFromStream(stream); },
                              "Can't read the PNG image, it has corrupted data. "));
        // Signature 8, Length 4, Type 4: the type is still read before the length is refused, and
        // the three bytes after it are not touched.
        EXPECT_EQ(stream.Position(), 16);
    }
}

// A huge but legal Length on a short stream fails with the stream's read error, without first
// reserving the whole length.
TEST(LoadFromStream, HugeLengthOnAShortStreamRaisesTheReadError) {
    Bytes png = kSignature;
    // 2147483647 is the largest Length that passes the check of the test above, and only three
    // data bytes follow it.
    AppendU32(png, 0x7FFFFFFFu);
    png.insert(png.end(), {'I', 'D', 'A', 'T', 1, 2, 3});
    TPNGImage image;
    EXPECT_THROW(Load(image, png), platform::EReadError);
}

TEST(LoadFromStream, GammaChunkOfLengthZeroKeepsItsPreset) {
    TPNGImage image;
    Load(image, SimplePng(Ihdr(2, 2, 8, 0), kGreyRows, Chunk("gAMA")));
    const auto& gamma = static_cast<TChunkGAMA&>(image.Chunks().ChunkAt(1));
    // A gAMA chunk stores gamma times 100000, so the preset 1 means 0.00001. The curve is then so
    // steep that 254 already falls to 0 while 255 keeps its value.
    EXPECT_EQ(gamma.Gamma(), 1u);
    EXPECT_EQ(gamma.GammaTable()[254], 0);
    EXPECT_EQ(gamma.GammaTable()[255], 255);
}

TEST(LoadFromStream, LoadingTwiceKeepsOnlyTheSecondStreamsChunks) {
    TPNGImage image;
    Load(image, SimplePng(Ihdr(2, 2, 8, 0), kGreyRows, Concat({Chunk("tIME", {1}), Gama(45455)})));
    // One row of one pixel: filter byte 0, then the samples 1, 2, 3, as colour type 2 stores red,
    // green and blue. The pixel format must follow the new header as well, since the first image
    // was greyscale.
    Load(image, SimplePng(Ihdr(1, 1, 8, 2), {0, 1, 2, 3}));
    EXPECT_EQ(ChunkTypes(image), "IHDR,IDAT,IEND");
    EXPECT_EQ(image.GetPixelFormat(), platform::PixelFormat::pf24bit);
    EXPECT_EQ(image.PixelColor(0, 0), platform::RGB(1, 2, 3));
}

TEST(LoadFromStream, FailedLoadKeepsTheChunksFiledBeforeTheFailure) {
    const Bytes png = Concat(
        {kSignature, Ihdr(2, 2, 8, 0), Chunk("tIME", {1}), ChunkWithCrc("tEXt", {'a', 0}, 1)});
    TPNGImage image;
    // A good image is loaded first, so that the width of 0 after the failure shows that the old
    // picture is gone and not merely that none was ever there.
    Load(image, GreyImage());
    EXPECT_THROW(Load(image, png), EPNGImageException);
    EXPECT_EQ(ChunkTypes(image), "IHDR,tIME");
    EXPECT_EQ(image.Width(), 0);  // the reset of step 1
    Load(image, GreyImage());     // and it loads again
    EXPECT_EQ(image.PixelIndexAt(0, 0), 10);
}

TEST(LoadFromFile, MissingFileRaisesTheOpenError) {
    TPNGImage image;
    EXPECT_THROW(image.LoadFromFile("/nonexistent/folder/none.png"), platform::EFOpenError);
}

// A FIFO cannot be read at an offset, as the file stream reads: it fails with the stream's own
// error, not as a file cut short after its first bytes ("invalid file header").
TEST(LoadFromFile, AFifoHoldingAnImageRaisesTheStreamsReadError) {
    // An array and not a pointer to a literal, because mkdtemp writes the folder's real name over
    // the six X.
    char folder[] = "/tmp/rovalt-fifo-XXXXXX";
    ASSERT_NE(::mkdtemp(folder), nullptr);
    const std::string fifo = std::string(folder) + "/pattern.png";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // Opening for both directions does not wait for a partner on Linux. Holding this end open also
    // means that a reader would not see the end of the data.
    const int writer = ::open(fifo.c_str(), O_RDWR);  // opening to read then returns at once
    ASSERT_GE(writer, 0);
    const Bytes png = GreyImage();
    // The image is far smaller than a pipe's buffer, so the write finishes although nobody has
    // read yet.
    ASSERT_EQ(::write(writer, png.data(), png.size()), ssize_t(png.size()));
    TPNGImage image;
    EXPECT_THROW(image.LoadFromFile(fifo), platform::EReadError);
    ::close(writer);
    ::unlink(fifo.c_str());
    ::rmdir(folder);
}

// --- Copying -----------------------------------------------------------------------------------

TEST(Assign, CopiesChunksThroughTheRegistryAndThePicture) {
    TPNGImage source;
    Load(source,
         SimplePng(Ihdr(2, 2, 8, 0), kGreyRows, Concat({Gama(100000), Chunk("tIME", {9})})));
    TPNGImage copy;
    copy.Assign(source);
    EXPECT_EQ(ChunkTypes(copy), "IHDR,gAMA,tIME,IDAT,IEND");
    EXPECT_EQ(ClassOf(copy.Chunks().ChunkAt(1)), typeid(TChunkGAMA));
    EXPECT_EQ(ClassOf(copy.Chunks().ChunkAt(2)), typeid(TChunk));
    EXPECT_EQ(ClassOf(copy.Chunks().ChunkAt(3)), typeid(TChunkIDAT));
    // The table is derived from the chunk's value and has to be right in the copy too. At 100000,
    // a gamma of 1.0, entry 128 is 255 * (128 / 255)^(1 / 2.2), about 186.4, hence 186.
    EXPECT_EQ(static_cast<TChunkGAMA&>(copy.Chunks().ChunkAt(1)).GammaTable()[128], 186);
    EXPECT_EQ(copy.Width(), 2);
    EXPECT_EQ(copy.PixelColor(1, 1), source.PixelColor(1, 1));
}

TEST(Assign, FromAPlainBitmapCopiesOnlyThePicture) {
    platform::Bitmap bitmap;
    bitmap.SetSize(3, 1);
    TPNGImage image;
    // A plain bitmap has no chunks to hand over, so the image keeps its own three and takes just
    // the size and the pixels.
    image.Assign(bitmap);
    EXPECT_EQ(image.Width(), 3);
    EXPECT_EQ(ChunkTypes(image), "IHDR,IDAT,IEND");
}

}  // namespace
