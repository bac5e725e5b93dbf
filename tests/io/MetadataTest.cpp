/*
 * Tests the metadata helpers and what saved files carry. The local helpers decode bytes for the
 * checks: BigEndian and BigEndianAt read big-endian numbers, and NumberOf, RationalOf and TextOf
 * read tag values in host order. Tests without files cover rational conversion, memory-size text,
 * list operations, the layout of the block BuildExifRaw generates, and UpdateExifRaw on cut or
 * corrupted blocks. The MetadataFileTest tests save documents and load them back. They check which
 * tag groups each format keeps, how orientation, resolution, date and size are rewritten, and that
 * IPTC datasets survive a TIFF round trip.
 */
#include "io/Metadata.h"
#include "io/FileFormats.h"
#include "io/FreeHdr.h"
#include "io/ImageDocument.h"

#include "TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <tuple>

namespace {

uint32_t BigEndian(const TFreeTagData &b, size_t at, int size)
{
    // Reads size bytes starting at at, most significant first; b.at throws on a bad offset, so a
    // wrong layout fails the test instead of reading past the block.
    uint32_t v = 0;
    for (int i = 0; i < size; ++i)
        v = (v << 8) | b.at(at + size_t(i));
    return v;
}

uint32_t NumberOf(const TFreeTag &t)
{
    uint32_t v = 0;
    // A two-byte value is read as 16 bits and a value of four or more bytes as its first 32 bits;
    // any other size gives 0.
    if (t.Value.size() == 2) {
        uint16_t s;
        std::memcpy(&s, t.Value.data(), 2);
        v = s;
    } else if (t.Value.size() >= 4) {
        std::memcpy(&v, t.Value.data(), 4);
    }
    return v;
}

std::pair<uint32_t, uint32_t> RationalOf(const TFreeTag &t)
{
    // Numerator and denominator are two 32-bit host-order words; a value shorter than 8 bytes
    // gives {0, 0}.
    uint32_t n = 0, d = 0;
    if (t.Value.size() >= 8) {
        std::memcpy(&n, t.Value.data(), 4);
        std::memcpy(&d, t.Value.data() + 4, 4);
    }
    return {n, d};
}

std::string TextOf(const TFreeTag &t)
{
    // The text runs up to the first zero byte, or over the whole value if there is none.
    return std::string(t.Value.begin(), std::find(t.Value.begin(), t.Value.end(), uint8_t(0)));
}

const TFreeTag *Find(const TMetadata &list, int32_t model, uint16_t id)
{
    const int i = FindTag(list, model, id);
    return i < 0 ? nullptr : &list[size_t(i)];
}

// Writes a JPEG straight through the library with the given raw EXIF
// block, so that nothing updates the tags on the way.
void WriteJpegWithRawExif(const std::string &name, int w, int h, const TFreeTagData &raw, double dotsPerInch = 72)
{
    TBmpFree bmp(fi::FIT_BITMAP, w, h, 24);
    // Dots per inch divided by 2.54 gives dots per centimetre.
    bmp.SetResolutionX(dotsPerInch / 2.54);
    bmp.SetResolutionY(dotsPerInch / 2.54);
    // The tag carries the whole block as count bytes of type byte. It is attached to the bitmap
    // under the raw model and deleted once attached.
    FITAG *tag = fi::Api().CreateTag();
    fi::Api().SetTagKey(tag, "ExifRaw");
    fi::Api().SetTagType(tag, ttByte);
    fi::Api().SetTagCount(tag, uint32_t(raw.size()));
    fi::Api().SetTagLength(tag, uint32_t(raw.size()));
    fi::Api().SetTagValue(tag, raw.data());
    fi::Api().SetMetadata(mdExifRaw, bmp.Handle(), "ExifRaw", tag);
    fi::Api().DeleteTag(tag);
    ASSERT_TRUE(bmp.Save(fi::FIF_JPEG, name, 0));
}

struct MetadataFileTest : ::testing::Test {
    static void SetUpTestSuite() { InitImageLibrary(); }
    void SetUp() override
    {
        if (!IsLibraryLoaded())
            GTEST_SKIP() << "the image library is not installed";
        SetSaveFilters(false);
    }
    // A quiet load; a failure is added to the test and nullptr returned, so callers must
    // ASSERT_TRUE the result before using it.
    std::unique_ptr<TImageDocument> Load(const std::string &name)
    {
        auto doc = std::make_unique<TImageDocument>();
        if (!LoadDocument(*doc, name, true)) {
            ADD_FAILURE() << name;
            return nullptr;
        }
        return doc;
    }
    TTempDir Dir;
};

} // namespace

TEST(Metadata, RationalsAndSizes)
{
    EXPECT_EQ(FloatToRational(72), (std::pair<uint32_t, uint32_t>{72, 1}));
    // Whole values get denominator 1, others are kept to two decimals over 100 without reducing:
    // 72.5 gives 7250/100, and 96.004 rounds to 96.00 and so gives 96/1.
    EXPECT_EQ(FloatToRational(72.5f), (std::pair<uint32_t, uint32_t>{7250, 100}));
    EXPECT_EQ(FloatToRational(96.004f), (std::pair<uint32_t, uint32_t>{96, 1}));
    EXPECT_EQ(FloatToRational(72.25f), (std::pair<uint32_t, uint32_t>{7225, 100}));
    // Found by fuzzing the raw EXIF update: a resolution that is not a
    // number was converted to an integer (undefined).
    EXPECT_EQ(FloatToRational(std::nanf("")), (std::pair<uint32_t, uint32_t>{0, 1}));
    // Negative infinity maps to 0/1 like NaN, and positive infinity is clamped to the largest
    // 32-bit numerator.
    EXPECT_EQ(FloatToRational(-HUGE_VALF), (std::pair<uint32_t, uint32_t>{0, 1}));
    EXPECT_EQ(FloatToRational(HUGE_VALF), (std::pair<uint32_t, uint32_t>{4294967295u, 1}));
    EXPECT_EQ(RationalToFloat(600, 2), 300.0f);
    // A zero denominator gives 0 instead of dividing.
    EXPECT_EQ(RationalToFloat(1, 0), 0.0f);
    EXPECT_EQ(FormatMemorySize(1, false), "1 byte");
    EXPECT_EQ(FormatMemorySize(1000, false), "1000 bytes");
    // Units are 1024-based: 1536 bytes is 1.5 Kb, shown with two decimals, or rounded to a whole
    // number when the second argument is true. 1000 bytes stays in bytes.
    EXPECT_EQ(FormatMemorySize(1536, false), "1.50 Kb");
    EXPECT_EQ(FormatMemorySize(1536, true), "2 Kb");
    EXPECT_EQ(FormatMemorySize(2560, true), "2 Kb"); // 2.5 rounds to even
    // 384000000 / 1048576 = 366.21 Mb.
    EXPECT_EQ(FormatMemorySize(384000000, false), "366.21 Mb");
    EXPECT_EQ(FormatMemorySize(3LL << 30, false), "3.00 Gb");
}

TEST(Metadata, ListOperations)
{
    TMetadata list;
    EXPECT_EQ(GetComment(list), "");
    // SetComment returns the comment tag's index; Count 6 is "hello" plus its ending zero.
    EXPECT_EQ(SetComment(list, "hello"), 0);
    EXPECT_EQ(list[0].Key, "Comment");
    EXPECT_EQ(list[0].Count, 6u);
    // An empty key is filled in from the ID, so tag 274 gets "Orientation".
    AddShortTag(list, mdExifMain, "", 274, 6);
    AddLongTag(list, mdExifMain, "Custom", 999, 7);
    AddShortTag(list, mdIptc, "", 5, 1);
    AddShortTag(list, mdExifMain, "", 296, 3); // a second run of model 1: never looked at
    EXPECT_EQ(list[1].Key, "Orientation");
    EXPECT_EQ(list[2].Key, "Custom");
    int first, last;
    // ModelRange covers only the first run of the model, indexes 1 to 2, so tag 296 at index 4 is
    // not found below.
    ASSERT_TRUE(ModelRange(list, mdExifMain, first, last));
    EXPECT_EQ(first, 1);
    EXPECT_EQ(last, 2);
    EXPECT_EQ(FindTag(list, mdExifMain, 296), -1);
    EXPECT_EQ(FindTag(list, mdExifMain, 999), 2);
    EXPECT_TRUE(HasExif(list));
    EXPECT_EQ(SetComment(list, "longer comment"), 0);
    EXPECT_EQ(GetComment(list), "longer comment");
    // Each tag costs 40 bytes plus its key length plus its value bytes: Comment 7+15, Orientation
    // 11+2, Custom 6+4, the keyless IPTC short 2, tag 296 14+2.
    EXPECT_EQ(MetadataMemorySize(list), 5 * 40 + (7 + 15) + (11 + 2) + (6 + 4) + 2 + (14 + 2));
}

TEST(Metadata, GeneratedExifBlockLayout)
{
    const TFreeTagData b = BuildExifRaw(800, 600, 96, 72.5f);
    ASSERT_GE(b.size(), size_t(22));
    // Six header bytes, then a big-endian TIFF header ("MM", 42, first directory at 8). Offsets
    // count from byte 6, which is why later lookups add 6.
    EXPECT_EQ(std::string(b.begin(), b.begin() + 6), std::string("Exif\0\0", 6));
    EXPECT_EQ(BigEndian(b, 6, 2), uint32_t('M' << 8 | 'M'));
    EXPECT_EQ(BigEndian(b, 8, 2), 42u);
    EXPECT_EQ(BigEndian(b, 10, 4), 8u);
    // The entry count sits at byte 14; entries are 12 bytes each from byte 16, ID at +0 and value
    // or offset at +8.
    const uint32_t n = BigEndian(b, 14, 2);
    ASSERT_EQ(n, 7u);
    // Entries in list order: date, orientation, unit, x, y, software, EXIF pointer.
    const uint16_t ids[] = {306, 274, 296, 282, 283, 305, 34665};
    for (uint32_t k = 0; k < n; ++k)
        EXPECT_EQ(BigEndian(b, 16 + 12 * k, 2), ids[k]);
    EXPECT_EQ(BigEndian(b, 16 + 12 * 1 + 8, 2), 1u); // orientation 1
    EXPECT_EQ(BigEndian(b, 16 + 12 * 2 + 8, 2), 2u); // inches
    // D is the data area after the first directory: a 20-byte date, two 8-byte rationals and 17
    // bytes of software text.
    const uint32_t D = 20 + 8 + 8 + 17;
    EXPECT_EQ(BigEndian(b, 16 + 12 * n, 4), 0u); // no next directory
    const uint32_t yOffset = BigEndian(b, 16 + 12 * 4 + 8, 4);
    // The y resolution 72.5 is stored as FloatToRational gives it, 7250/100.
    EXPECT_EQ(BigEndian(b, 6 + yOffset, 4), 7250u);
    EXPECT_EQ(BigEndian(b, 6 + yOffset + 4, 4), 100u);
    const uint32_t softwareOffset = BigEndian(b, 16 + 12 * 5 + 8, 4);
    EXPECT_EQ(std::string(reinterpret_cast<const char *>(b.data() + 6 + softwareOffset)), "Lumenvistra Mini");
    const uint32_t exif = BigEndian(b, 16 + 12 * 6 + 8, 4);
    // The EXIF directory follows the data area: 8 header bytes, 2 for the count, 12 per entry, 4
    // for the next offset, then D.
    EXPECT_EQ(exif, 14 + 12 * n + D);
    EXPECT_EQ(BigEndian(b, 6 + exif, 2), 3u);
    // Three entries: 40962 holds the width, 40963 at +14 the height, and the entry at +26 holds
    // four characters inline.
    EXPECT_EQ(BigEndian(b, 6 + exif + 2, 2), 40962u);
    EXPECT_EQ(BigEndian(b, 6 + exif + 2 + 8, 4), 800u);
    EXPECT_EQ(BigEndian(b, 6 + exif + 14 + 8, 4), 600u);
    EXPECT_EQ(std::string(b.begin() + 6 + exif + 26 + 8, b.begin() + 6 + exif + 26 + 12), "0220");
    // 6 + 8 + 2 + 12n + 4 + D, then 2 + 36 + 4 for the EXIF directory; the leading constants add
    // up to 22.
    EXPECT_EQ(b.size(), size_t(22 + 12 * n + D + 12 * 3 + 4));
}

TEST(Metadata, RawBlockUpdateStaysInsideTheBlock)
{
    TFreeTagData b = BuildExifRaw(10, 20, 72, 72);
    // The width lands in the EXIF directory and the resolutions in the x and y rationals, 150.5
    // becoming 15050/100.
    UpdateExifRaw(b, 1234, 567, 300, 150.5f);
    const uint32_t exif = BigEndian(b, 16 + 12 * 6 + 8, 4);
    EXPECT_EQ(BigEndian(b, 6 + exif + 2 + 8, 4), 1234u);
    EXPECT_EQ(BigEndian(b, 6 + BigEndian(b, 16 + 12 * 3 + 8, 4), 4), 300u);
    EXPECT_EQ(BigEndian(b, 6 + BigEndian(b, 16 + 12 * 4 + 8, 4), 4), 15050u);

    // Every truncation and every corrupted byte of a block must be handled
    // without reading or writing outside it (the sanitizers watch).
    const TFreeTagData good = BuildExifRaw(10, 20, 72, 72);
    // Every prefix, from empty to whole, is updated, and its size must stay the same.
    for (size_t len = 0; len <= good.size(); ++len) {
        TFreeTagData cut(good.begin(), good.begin() + long(len));
        UpdateExifRaw(cut, 1, 2, 3, 4);
        EXPECT_EQ(cut.size(), len);
    }
    // Each byte of the TIFF part, from 6 on, is replaced in turn by three different values.
    for (size_t at = 6; at < good.size(); ++at) {
        for (uint8_t v : {uint8_t(0xFF), uint8_t(0x7F), uint8_t(0x00)}) {
            TFreeTagData bad = good;
            bad[at] = v;
            UpdateExifRaw(bad, 1, 2, 3, 4);
        }
    }
    TFreeTagData little = good;
    // "II" switches the block to little-endian, so every offset reads differently; the update must
    // still stay inside.
    little[6] = 'I';
    little[7] = 'I';
    UpdateExifRaw(little, 1, 2, 3, 4);
}

TEST(Metadata, UpdatesCheckValueLengths)
{
    TMetadata list;
    AddTag(list, mdExifMain, ttAscii, "", 306, 3);    // too short for a date: grows
    AddTag(list, mdExifMain, ttRational, "", 282, 4); // too short for a rational: left alone
    AddTag(list, mdExifExif, ttShort, "", 40962, 2);  // 16-bit dimension
    AddTag(list, mdExifExif, ttLong, "", 40963, 4);   // 32-bit dimension
    AddTag(list, mdExifRaw, ttByte, "ExifRaw", 0, 3); // a useless raw block
    // Each call touches only its own model. The date grows to 20 bytes holding 19 characters, and
    // the 4-byte rational stays zero. 70000 wraps to 4464 in the 16-bit tag but fits the 32-bit
    // one.
    UpdateMetadata(list, mdExifMain, 70000, 80000, 300, 300);
    UpdateMetadata(list, mdExifExif, 70000, 80000, 300, 300);
    UpdateMetadata(list, mdExifRaw, 70000, 80000, 300, 300);
    EXPECT_EQ(list[0].Value.size(), 20u);
    EXPECT_EQ(TextOf(list[0]).size(), 19u);
    EXPECT_EQ(list[1].Value, TFreeTagData(4, 0));
    EXPECT_EQ(NumberOf(list[2]), uint32_t(uint16_t(70000)));
    EXPECT_EQ(NumberOf(list[3]), 80000u);
}

TEST_F(MetadataFileTest, JpegExifIsUpdatedOnSave)
{
    // A camera-like block: orientation 6, an old date, dimensions that no
    // longer match the pixels.
    TFreeTagData block = BuildExifRaw(4000, 3000, 72, 72);
    // Writes 6 as the big-endian value of the second entry, at 6 + 16 + 12 + 8.
    block[6 + 10 + 12 + 8] = 0, block[6 + 10 + 12 + 9] = 6;
    // The first entry's value is the date's offset; an old date is written there.
    const uint32_t dateOffset = BigEndian(block, 16 + 8, 4);
    std::memcpy(block.data() + 6 + dateOffset, "2001:02:03 04:05:06", 19);
    const std::string camera = Dir.File("camera.jpg");
    // The pixels are 64×48 while the block claims 4000×3000.
    WriteJpegWithRawExif(camera, 64, 48, block);

    auto doc = Load(camera);
    ASSERT_TRUE(doc);
    ASSERT_NE(Find(doc->Metadata, mdExifMain, 274), nullptr);
    EXPECT_EQ(NumberOf(*Find(doc->Metadata, mdExifMain, 274)), 6u);
    EXPECT_EQ(NumberOf(*Find(doc->Metadata, mdExifExif, 40962)), 4000u);
    doc->Resolution = 150;
    const std::string name = Dir.File("out.jpg");
    ASSERT_TRUE(SaveDocument(doc.get(), name, true));
    auto back = Load(name);
    ASSERT_TRUE(back);
    // The raw block went out with orientation 1, the new resolution, date and size.
    EXPECT_EQ(NumberOf(*Find(back->Metadata, mdExifMain, 274)), 1u);
    EXPECT_EQ(RationalOf(*Find(back->Metadata, mdExifMain, 282)), (std::pair<uint32_t, uint32_t>{150, 1}));
    EXPECT_EQ(back->Resolution, 150.0f);
    EXPECT_EQ(NumberOf(*Find(back->Metadata, mdExifExif, 40962)), uint32_t(doc->Image.Width()));
    EXPECT_EQ(NumberOf(*Find(back->Metadata, mdExifExif, 40963)), uint32_t(doc->Image.Height()));
    EXPECT_EQ(TextOf(*Find(back->Metadata, mdExifMain, 306)).substr(0, 4), ExifDateNow().substr(0, 4));
    // The document's own list followed the save.
    EXPECT_EQ(NumberOf(*Find(doc->Metadata, mdExifExif, 40962)), 4000u); // JPEG carries only the raw block
    // The document's raw block itself was rewritten with the saved width.
    const TFreeTagData &raw = doc->Metadata[size_t(IndexOfModel(doc->Metadata, mdExifRaw))].Value;
    EXPECT_EQ(BigEndian(raw, 6 + BigEndian(raw, 16 + 12 * 6 + 8, 4) + 2 + 8, 4), uint32_t(doc->Image.Width()));

    // A real file with orientation 6 comes back upright and is marked so.
    auto turned = Load(TestData("recurser_Landscape_6_orientation6.jpg"));
    ASSERT_TRUE(turned);
    ASSERT_TRUE(SaveDocument(turned.get(), Dir.File("turned.jpg"), true));
    auto upright = Load(Dir.File("turned.jpg"));
    ASSERT_TRUE(upright);
    EXPECT_EQ(NumberOf(*Find(upright->Metadata, mdExifMain, 274)), 1u);
    EXPECT_EQ(upright->Image.Width(), 1800);
}

TEST_F(MetadataFileTest, GroupsKeptByDestinationFormat)
{
    auto doc = Load(TestData("recurser_Landscape_1_orientation1.jpg"));
    ASSERT_TRUE(doc);
    SetComment(doc->Metadata, "a comment");
    AddAsciiTag(doc->Metadata, mdIptc, "Keywords", 25, "test");

    // The PNG keeps only the comment group.
    ASSERT_TRUE(SaveDocument(doc.get(), Dir.File("c.png"), true));
    auto png = Load(Dir.File("c.png"));
    ASSERT_TRUE(png);
    EXPECT_EQ(GetComment(png->Metadata), "a comment");
    for (const TFreeTag &t : png->Metadata)
        EXPECT_EQ(t.Model, mdComments);

    // The TIFF keeps the main EXIF and IPTC groups but neither comments nor the raw block.
    ASSERT_TRUE(SaveDocument(doc.get(), Dir.File("c.tif"), true));
    auto tif = Load(Dir.File("c.tif"));
    ASSERT_TRUE(tif);
    EXPECT_TRUE(HasModel(tif->Metadata, mdExifMain));
    EXPECT_TRUE(HasModel(tif->Metadata, mdIptc));
    EXPECT_FALSE(HasModel(tif->Metadata, mdComments));
    EXPECT_FALSE(HasModel(tif->Metadata, mdExifRaw));
}

TEST_F(MetadataFileTest, ExifResolutionRaisesTheBitmapResolution)
{
    // The bitmap says 72 dpi, the EXIF block 300.
    const std::string name = Dir.File("res.jpg");
    // The bitmap says 72 dpi and the block 300; loading takes the higher value.
    WriteJpegWithRawExif(name, 4, 4, BuildExifRaw(4, 4, 300, 300), 72);
    auto doc = Load(name);
    ASSERT_TRUE(doc);
    EXPECT_EQ(doc->Resolution, 300.0f);
}

TEST_F(MetadataFileTest, NewImageGetsGeneratedExifAndComment)
{
    TImageDocument doc;
    doc.Image.SetSizeFill(800, 600, WhitePixel);
    EnsureExif(doc.Metadata, 800, 600, doc.Resolution, doc.Resolution);
    SetComment(doc.Metadata, CreatedWithComment);
    ASSERT_TRUE(SaveDocument(&doc, Dir.File("new.jpg"), true));
    auto back = Load(Dir.File("new.jpg"));
    ASSERT_TRUE(back);
    EXPECT_EQ(GetComment(back->Metadata), "Created with Lumenvistra Mini");
    ASSERT_NE(Find(back->Metadata, mdExifMain, 305), nullptr);
    EXPECT_EQ(TextOf(*Find(back->Metadata, mdExifMain, 305)), "Lumenvistra Mini");
    EXPECT_EQ(NumberOf(*Find(back->Metadata, mdExifExif, 40962)), 800u);
    EXPECT_EQ(NumberOf(*Find(back->Metadata, mdExifExif, 40963)), 600u);
    EXPECT_EQ(RationalOf(*Find(back->Metadata, mdExifMain, 282)), (std::pair<uint32_t, uint32_t>{96, 1}));
    const auto lines = PropertiesLines(800, 600, 0, back->Metadata);
    EXPECT_EQ(lines[0], "--- Image ---");
    // Four 4-byte floats a pixel: 800 × 600 × 16 = 7680000 bytes, 7.32 Mb.
    EXPECT_EQ(lines[1], "Size in pixels [Memory]=800 x 600 [7.32 Mb]");
    EXPECT_EQ(lines[2], "Histories=0 byte");
    EXPECT_NE(std::find(lines.begin(), lines.end(), "Software=Lumenvistra Mini"), lines.end());
    EXPECT_NE(std::find(lines.begin(), lines.end(), "--- Comment ---"), lines.end());
}

TEST_F(MetadataFileTest, DamagedRawBlocksAreSavedWithoutHarm)
{
    TImageDocument doc;
    doc.Image.SetSizeFill(8, 8, WhitePixel);
    const TFreeTagData good = BuildExifRaw(8, 8, 96, 96);
    TFreeTagData outside = good;
    // Byte 13 is the low byte of the big-endian first-directory offset at 10..13; 0xF0 points well
    // beyond the block's end.
    outside[10 + 3] = 0xF0; // directory offset beyond the block
    // A 30-byte prefix and a block whose directory lies outside it must both save without failing.
    for (const TFreeTagData &block : {TFreeTagData(good.begin(), good.begin() + 30), outside}) {
        doc.Metadata.clear();
        const int i = AddTag(doc.Metadata, mdExifRaw, ttByte, "ExifRaw", 0, uint32_t(block.size()));
        doc.Metadata[size_t(i)].Value = block;
        EXPECT_TRUE(SaveDocument(&doc, Dir.File("damaged.jpg"), true));
    }
}

// ---------------------------------------------------------------- IPTC in TIFF

namespace {

using TDataset = std::tuple<int, int, std::string>; // record, dataset, value

std::vector<TDataset> Datasets(const std::string &record)
{
    std::vector<TDataset> out;
    size_t i = 0;
    // A dataset is the byte 0x1C, its record, its dataset number, a two-byte big-endian length and
    // the value; parsing stops at a head that is incomplete or lacks the marker.
    while (i + 5 <= record.size() && uint8_t(record[i]) == 0x1C) {
        const size_t n = size_t(uint8_t(record[i + 3])) << 8 | uint8_t(record[i + 4]);
        out.emplace_back(uint8_t(record[i + 1]), uint8_t(record[i + 2]), record.substr(i + 5, n));
        i += 5 + n;
    }
    // Sorting makes the comparison independent of the order each format writes datasets in.
    std::sort(out.begin(), out.end());
    return out;
}

uint32_t BigEndianAt(const std::string &b, size_t at, int size)
{
    uint32_t v = 0;
    for (int i = 0; i < size; ++i)
        v = (v << 8) | uint8_t(b.at(at + size_t(i)));
    return v;
}

// The IPTC resource (0x0404) of a JPEG's Photoshop segment.
std::string JpegIptc(const std::string &jpeg)
{
    // Walks the JPEG segments after the start marker, each with a two-byte length that counts
    // itself, until the start-of-scan marker 0xDA.
    for (size_t i = 2; i + 4 <= jpeg.size() && uint8_t(jpeg[i + 1]) != 0xDA;) {
        const size_t length = BigEndianAt(jpeg, i + 2, 2);
        const std::string segment = jpeg.substr(i + 4, length - 2);
        const size_t r = segment.find(std::string("8BIM\x04\x04", 6));
        if (uint8_t(jpeg[i + 1]) == 0xED && r != std::string::npos) {
            size_t at = r + 6;
            // The resource name is a length byte plus that many characters, padded to an even
            // size; a four-byte size and the data follow.
            at += (1 + uint8_t(segment[at]) + 1) & ~size_t(1); // padded Pascal name
            return segment.substr(at + 4, BigEndianAt(segment, at, 4));
        }
        i += 2 + length;
    }
    return {};
}

// The bytes of tag 33723 in the first directory of a little-endian TIFF.
std::string TiffIptc(const std::string &tiff)
{
    const auto le = [&](size_t at, int size) {
        uint32_t v = 0;
        for (int i = size - 1; i >= 0; --i)
            v = (v << 8) | uint8_t(tiff.at(at + size_t(i)));
        return v;
    };
    EXPECT_EQ(tiff.substr(0, 4), std::string("II*\0", 4));
    const size_t ifd = le(4, 4);
    for (uint32_t k = 0; k < le(ifd, 2); ++k) {
        const size_t e = ifd + 2 + 12 * k;
        if (le(e, 2) == 33723) {
            // The byte count is count × 4 for type 4, otherwise count; up to four bytes sit inside
            // the entry, larger values at the stored offset.
            const size_t bytes = le(e + 4, 4) * (le(e + 2, 2) == 4 ? 4 : 1);
            return tiff.substr(bytes <= 4 ? e + 8 : le(e + 8, 4), bytes);
        }
    }
    return {};
}

} // namespace

TEST_F(MetadataFileTest, EveryIptcDatasetSurvivesATiffSaveAndLoad)
{
    const std::string source = TestData("exiftool_GPS_exif_gps_iptc.jpg");
    const std::vector<TDataset> original = Datasets(JpegIptc(ReadBytes(source)));
    ASSERT_EQ(original.size(), 18u);
    auto doc = Load(source);
    ASSERT_TRUE(doc);
    const std::string tif = Dir.File("iptc.tif");
    ASSERT_TRUE(SaveDocument(doc.get(), tif, true));
    EXPECT_EQ(Datasets(TiffIptc(ReadBytes(tif))), original);

    auto back = Load(tif);
    ASSERT_TRUE(back);
    const auto iptc = [](const TMetadata &list) {
        std::vector<std::tuple<std::string, uint16_t, int32_t, uint32_t, TFreeTagData>> tags;
        for (const TFreeTag &t : list)
            if (t.Model == mdIptc)
                tags.emplace_back(t.Key, t.ID, t.TagType, t.Count, t.Value);
        return tags;
    };
    // Loading the TIFF gives the same IPTC tags as loading the JPEG did.
    EXPECT_EQ(iptc(back->Metadata), iptc(doc->Metadata));
    EXPECT_EQ(iptc(back->Metadata).size(), 18u);

    // Keywords joined on loading go out one dataset each, and a saved TIFF
    // saves again unchanged.
    AddAsciiTag(back->Metadata, mdIptc, "Keywords", 0x219, "one;two;three");
    ASSERT_TRUE(SaveDocument(back.get(), Dir.File("again.tif"), true));
    std::vector<TDataset> expected = original;
    expected.insert(expected.end(), {{2, 25, "one"}, {2, 25, "two"}, {2, 25, "three"}});
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(Datasets(TiffIptc(ReadBytes(Dir.File("again.tif")))), expected);
}
