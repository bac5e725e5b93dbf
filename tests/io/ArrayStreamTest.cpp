/*
 * Tests a growable byte stream that writes and reads little-endian values at a movable position,
 * keeps its first error until reset and returns caller defaults for failed reads. Also tests the
 * hex text helpers that print a stream's whole contents and pack runs of zero digits.
 */
#include "io/ArrayStream.h"

#include <gtest/gtest.h>

#include <random>

namespace {

TArrayStream StreamOf(std::initializer_list<uint8_t> bytes)
{
    TArrayStream s;
    for (uint8_t b : bytes)
        s.WriteByte(b);
    return s;
}

} // namespace

TEST(ArrayStream, WritesLittleEndianAtThePosition)
{
    TArrayStream s;
    s.WriteByte(0xAB);
    s.WriteWord(0x1234);
    s.WriteInt(-2);
    s.WriteDouble(1.5);
    // 1 + 2 + 4 + 8 bytes give 15; -2 is FE FF FF FF, and 1.5 sets only the top two bytes of the
    // double.
    const std::vector<uint8_t> expected{0xAB, 0x34, 0x12, 0xFE, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 0, 0, 0xF8, 0x3F};
    EXPECT_EQ(s.Data(), expected);
    EXPECT_EQ(s.Position(), 15);

    // Overwrites in the middle, grows past the end.
    ASSERT_TRUE(s.Seek(1));
    s.WriteWord(0xBEEF);
    EXPECT_EQ(s.Data()[1], 0xEF);
    EXPECT_EQ(s.Data()[2], 0xBE);
    ASSERT_TRUE(s.Seek(14));
    s.WriteInt(7);
    // Bytes 14 to 17 are written, past the old end at 15, so the size grows to 18.
    EXPECT_EQ(s.Size(), 18);

    ASSERT_TRUE(s.Seek(0));
    EXPECT_EQ(s.ReadByte(), 0xAB);
    EXPECT_EQ(s.ReadWord(), 0xBEEF);
    // The overwrite at 1 touched only bytes 1 and 2, so the int at 3 still reads -2.
    EXPECT_EQ(s.ReadInt(), -2);
    EXPECT_EQ(s.Error(), TArrayStream::ErrNone);
}

TEST(ArrayStream, ErrorsLeaveThePositionAndGiveDefaults)
{
    TArrayStream s;
    EXPECT_FALSE(s.Seek(0));
    EXPECT_EQ(s.Error(), TArrayStream::ErrPosition);
    s.ResetError();

    s.WriteWord(5);
    s.Seek(0);
    // The four-byte read on two bytes fails without moving, so the next word read still starts at
    // 0.
    EXPECT_EQ(s.ReadInt(77), 77);
    EXPECT_EQ(s.Error(), TArrayStream::ErrReadPast);
    EXPECT_EQ(s.Position(), 0);
    EXPECT_EQ(s.ReadWord(9), 5);
    EXPECT_EQ(s.ReadDouble(2.5), 2.5);
    EXPECT_EQ(s.ReadBool(true), true);
    EXPECT_EQ(s.ReadByte(), 0);
    // The error stays until reset, so a run of reads is checked once.
    EXPECT_EQ(s.Error(), TArrayStream::ErrReadPast);
    // A seek needs a position below the size, so 2 fails on a two-byte stream, just as 0 did on
    // the empty one.
    EXPECT_FALSE(s.Seek(2));
    EXPECT_FALSE(s.Seek(-1));
    EXPECT_EQ(s.Position(), 2);
}

TEST(ArrayStream, GrowthIsBounded)
{
    TArrayStream s;
    std::vector<uint8_t> big(TArrayStream::MaxSize + 1);
    EXPECT_FALSE(s.WriteBytes(big.data(), big.size()));
    EXPECT_EQ(s.Error(), TArrayStream::ErrGrow);
    EXPECT_EQ(s.Size(), 0);
}

TEST(HexText, DigitsAndPackedZeros)
{
    EXPECT_EQ(HexDigit(10), 'A');
    EXPECT_EQ(HexDigit(9), '9');
    EXPECT_EQ(HexDigitValue('f'), 15);
    EXPECT_EQ(HexDigitValue('F'), 15);
    EXPECT_EQ(HexDigitValue('g'), 0);

    const TArrayStream s = StreamOf({0x00, 0x00, 0x00, 0x00, 0xFF});
    EXPECT_EQ(StreamToHex(s), "00000000FF");
    EXPECT_EQ(EncodeStream(s), "08FF");

    struct {
        const char *hex, *packed;
    } cases[] = {{"FF000000", "FF06"},   {"0000000000000000", "0907"},
                 {"A0B0", "A01B01"},     {"000000000", "09"},
                 {"0000000000", "0901"}, {"", ""},
                 {"12AB", "12AB"},       {"0", "01"}};
    // A zero run packs as 0 and a count from 1 to 9; longer runs split, so sixteen zeros give 09
    // 07 and ten give 09 01.
    for (const auto &c : cases) {
        EXPECT_EQ(PackZeros(c.hex), c.packed) << c.hex;
        std::string back;
        ASSERT_TRUE(UnpackZeros(c.packed, back)) << c.packed;
        EXPECT_EQ(back, c.hex);
    }
}

TEST(HexText, StreamPositionDoesNotLimitTheText)
{
    TArrayStream s = StreamOf({1, 2, 3});
    s.Seek(2);
    EXPECT_EQ(StreamToHex(s), "010203");
}

TEST(HexText, DamagedTextIsRejected)
{
    std::string out = "x";
    // Each is rejected: a 0 with no count, a count of 0 or a letter, or a trailing lone 0; out is
    // emptied every time.
    for (const char *bad : {"0", "A0", "0Z", "00", "0A", "FF0"}) {
        EXPECT_FALSE(UnpackZeros(bad, out)) << bad;
        EXPECT_TRUE(out.empty());
    }
    TArrayStream s;
    EXPECT_FALSE(DecodeStream("ABC", s));
    EXPECT_FALSE(DecodeStream("0Z12", s));
    EXPECT_EQ(s.Size(), 0);

    HexToStream("ABC", s);
    EXPECT_EQ(s.Size(), 0);
    // Non-hex digits read as 0, so zz becomes the byte 00.
    HexToStream("zz1a", s);
    EXPECT_EQ(s.Data(), (std::vector<uint8_t>{0x00, 0x1A}));
}

TEST(HexText, RandomStreamsRoundTrip)
{
    std::mt19937 rng(7);
    for (int n = 0; n < 500; ++n) {
        TArrayStream s;
        const int len = int(rng() % 64);
        for (int i = 0; i < len; ++i)
            s.WriteByte(rng() % 3 == 0 ? 0 : uint8_t(rng()));
        const std::string text = EncodeStream(s);
        TArrayStream back;
        ASSERT_TRUE(DecodeStream(text, back));
        EXPECT_EQ(back.Data(), s.Data()) << text;
    }
}
