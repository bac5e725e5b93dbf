/*
 * Checks the text codecs for stored settings. Tool settings and window bounds are written as
 * binary fields into a TArrayStream, turned into text by EncodeStream or the Encode functions, and
 * read back by the Decode functions. Decoding keeps defaults for any field it cannot read in full,
 * clamps each field into its range, and fits window bounds into a given work area. StrToIntDef
 * parses plain decimal integers with a fallback, and a seeded fuzz run feeds random and mutated
 * texts to every decoder.
 */
#include "io/SettingsCodec.h"

#include <gtest/gtest.h>

#include <climits>
#include <random>

// Empty or undecodable text gives exactly the defaults.
TEST(ToolStream, DefaultsWhenMissingOrShort)
{
    const TToolSettings d = DecodeTools("");
    EXPECT_TRUE(d.AutoToneMap);
    EXPECT_EQ(d.FirstColor, 0x000000u);
    EXPECT_EQ(d.SecondColor, 0xFFFFFFu);
    EXPECT_EQ(d.SelectionShape, 0);
    EXPECT_EQ(d.ScrollSpeed, 0);
    EXPECT_EQ(d.LineWidth, 12);
    EXPECT_EQ(d.LineStyle, 0);
    EXPECT_EQ(d.BrushSize, 12);
    EXPECT_EQ(d.BrushRound, 1);
    EXPECT_EQ(d.BrushPressure, 9);
    EXPECT_EQ(d.CloneSize, 12);
    EXPECT_EQ(d.CloneMode, 1);
    EXPECT_EQ(d.CloneRound, 1);
    EXPECT_EQ(d.ClonePressure, 9);
    EXPECT_EQ(d, TToolSettings{});
    EXPECT_EQ(DecodeTools("E!"), TToolSettings{});

    // Only the flag and the first colour: the rest keep their defaults.
    TArrayStream s;
    s.WriteBool(false);
    s.WriteInt(0x123456);
    // Only two of the four bytes of the second colour follow. Decoding stops there: earlier fields
    // keep the written values, and the second colour and all later fields keep their defaults.
    s.WriteWord(0xFFFF); // half of the second colour
    const TToolSettings t = DecodeTools(EncodeStream(s));
    EXPECT_FALSE(t.AutoToneMap);
    EXPECT_EQ(t.FirstColor, 0x123456u);
    EXPECT_EQ(t.SecondColor, 0xFFFFFFu);
    EXPECT_EQ(t.BrushSize, 12);
}

TEST(ToolStream, LayoutAndRoundTrip)
{
    TToolSettings t;
    t.AutoToneMap = false;
    t.FirstColor = 0x0000FF;
    t.SecondColor = 0x00FF00;
    t.SelectionShape = 4;
    t.ScrollSpeed = 2;
    t.LineWidth = 400;
    t.LineStyle = 3;
    t.BrushSize = 1;
    t.BrushRound = 0;
    t.BrushPressure = 2;
    t.CloneSize = 250;
    t.CloneMode = 2;
    t.CloneRound = 0;
    t.ClonePressure = 0;
    TArrayStream s;
    // The stream is 23 bytes: a flag, two 4-byte colours, shape, speed, 2-byte line width, style,
    // 2-byte brush size, round, pressure, 2-byte clone size, mode, round and pressure. Multi-byte
    // values are stored low byte first, so width 400 (0x190) is 0x90 at 11 and 0x01 at 12.
    WriteToolStream(s, t);
    ASSERT_EQ(s.Size(), ToolStreamSize);
    EXPECT_EQ(s.Data()[0], 0);
    EXPECT_EQ(s.Data()[1], 0xFF);        // first colour, low byte first
    EXPECT_EQ(s.Data()[10], 2);          // scroll speed
    EXPECT_EQ(s.Data()[11], 400 & 0xFF); // line width
    EXPECT_EQ(s.Data()[12], 400 >> 8);
    EXPECT_EQ(s.Data()[22], 0); // clone pressure last
    EXPECT_EQ(DecodeTools(EncodeTools(t)), t);
}

TEST(ToolStream, ValuesAreLoweredToTheirMaxima)
{
    TToolSettings big;
    TArrayStream s;
    s.WriteBool(true);
    s.WriteInt(0);
    s.WriteInt(0);
    s.WriteByte(7);     // selection shape
    s.WriteByte(200);   // scroll speed
    s.WriteWord(60000); // line width
    s.WriteByte(9);     // line style
    s.WriteWord(1000);  // brush size
    s.WriteByte(5);     // brush round
    s.WriteByte(10);    // brush pressure
    s.WriteWord(0);     // clone size
    s.WriteByte(3);     // clone mode
    s.WriteByte(2);     // clone round
    s.WriteByte(255);   // clone pressure
    // Each out-of-range value is replaced by its limit: 200 becomes 2, 60000 and 1000 become 400,
    // and 255 becomes 9. The zero clone size is raised to its lower limit of 1.
    const TToolSettings t = DecodeTools(EncodeStream(s));
    EXPECT_EQ(t.SelectionShape, 5);
    EXPECT_EQ(t.ScrollSpeed, 2);
    EXPECT_EQ(t.LineWidth, 400);
    EXPECT_EQ(t.LineStyle, 5);
    EXPECT_EQ(t.BrushSize, 400);
    EXPECT_EQ(t.BrushRound, 1);
    EXPECT_EQ(t.BrushPressure, 9);
    EXPECT_EQ(t.CloneSize, 1); // a zero size would leave the tool without a footprint
    EXPECT_EQ(t.CloneMode, 2);
    EXPECT_EQ(t.CloneRound, 1);
    EXPECT_EQ(t.ClonePressure, 9);
}

TEST(ToolWindows, IntegerTextWithDefault)
{
    struct {
        const char *text;
        int32_t value;
    } cases[] = {{"abc", 503},        {"", 503},    {"E!", 503},  {"31", 31},
                 {"-4", -4},          {"+7", 7},    {"12x", 503}, {"2147483647", INT_MAX},
                 {"2147483648", 503}, {"+-1", 503}, {" 5", 503},  {"0x10", 503}};
    // Accepts only an optional sign followed by decimal digits that fit in 32 bits. A leading
    // space, trailing text, a hex prefix, two signs or 2147483648 all give the default, here 503.
    for (const auto &c : cases)
        EXPECT_EQ(StrToIntDef(c.text, DefaultToolWindows), c.value) << c.text;
}

TEST(WindowBounds, FittedToTheWorkArea)
{
    // TRect holds left, top, right and bottom, and the work area is 1920 x 1040.
    const TRect wa{0, 0, 1920, 1040};
    struct {
        int l, t, w, h;
        TRect expected;
    } cases[] = {
        {1800, 50, 800, 600, {1120, 50, 1920, 650}},  // moved left inside
        {100, 100, 200, 100, {100, 100, 700, 500}},   // grown to 600 x 400
        {-50, -20, 2500, 2000, {0, 0, 1920, 1040}},   // shrunk, then moved
        {300, 900, 800, 600, {300, 440, 1100, 1040}}, // moved up
        {INT_MAX, INT_MIN, INT_MAX, INT_MAX, {0, 0, 1920, 1040}},
        {INT_MIN, INT_MAX, -5, INT_MIN, {0, 640, 600, 1040}},
    };
    // The size is first brought between 600 x 400 and the work area's size, then the window moves
    // just far enough to lie inside. For example 900 + 600 = 1500 passes 1040, so top becomes 440.
    // In the last case width -5 becomes 600, height INT_MIN becomes 400, and top INT_MAX is pulled
    // to 1040 - 400 = 640.
    for (const auto &c : cases) {
        TRect r{};
        TArrayStream s;
        s.WriteInt(c.l);
        s.WriteInt(c.t);
        s.WriteInt(c.w);
        s.WriteInt(c.h);
        ASSERT_TRUE(DecodeWindowBounds(EncodeStream(s), wa, r));
        EXPECT_EQ(r, c.expected) << c.l << "," << c.t << " " << c.w << "x" << c.h;
    }
    // A work area that does not start at the origin.
    const TRect wa2{1920, 30, 3840, 1080};
    // The 800 x 600 window at 0, 0 is moved to the area's top-left corner, 1920, 30.
    TRect r{};
    ASSERT_TRUE(DecodeWindowBounds(EncodeWindowBounds({0, 0, 800, 600}), wa2, r));
    EXPECT_EQ(r, (TRect{1920, 30, 2720, 630}));
}

TEST(WindowBounds, ShortOrDamagedValuesAreIgnored)
{
    TRect r{1, 2, 3, 4};
    TArrayStream s;
    for (int i = 0; i < 3; ++i)
        s.WriteInt(500);
    // Fewer than four integers, text that is not a stream and empty text are all refused, and r
    // keeps its earlier value.
    EXPECT_FALSE(DecodeWindowBounds(EncodeStream(s), {0, 0, 1920, 1040}, r));
    EXPECT_FALSE(DecodeWindowBounds("0Z", {0, 0, 1920, 1040}, r));
    EXPECT_FALSE(DecodeWindowBounds("", {0, 0, 1920, 1040}, r));
    EXPECT_EQ(r, (TRect{1, 2, 3, 4}));
    // Fixes the exact text produced for a known rectangle.
    EXPECT_EQ(EncodeWindowBounds({10, 20, 810, 620}), "01A0614062023045801204");
}

// Random and mutated texts for every structured key: nothing may crash,
// read past a stream, or come back outside its limits.
TEST(SettingsFuzz, RandomAndMutatedValues)
{
    // The fixed seed makes each run feed the same 6000 texts, so a failure repeats.
    std::mt19937 rng(12345);
    const std::string alphabet = "0123456789ABCDEFabcdefXYZ!-+ E";
    const std::string seeds[] = {
        EncodeTools(TToolSettings{}), EncodeWindowBounds({10, 20, 810, 620}), "08FF", "503", "0907", ""};
    const TRect wa{0, 0, 1920, 1040};
    for (int n = 0; n < 6000; ++n) {
        std::string text;
        // Even rounds build 0 to 79 random alphabet characters. Odd rounds apply one to four edits
        // to a seed text.
        if (n % 2 == 0) {
            const int len = int(rng() % 80);
            for (int i = 0; i < len; ++i)
                text += alphabet[rng() % alphabet.size()];
        } else {
            text = seeds[rng() % std::size(seeds)];
            const int edits = 1 + int(rng() % 4);
            for (int e = 0; e < edits; ++e) {
                // at may equal the size, one past the end, which insert accepts but erase and
                // replace must skip.
                const size_t at = text.empty() ? 0 : rng() % (text.size() + 1);
                switch (rng() % 4) {
                case 0: text.insert(at, 1, alphabet[rng() % alphabet.size()]); break;
                case 1:
                    if (at < text.size())
                        text.erase(at, 1);
                    break;
                case 2:
                    // Puts any byte at all into the text, not only alphabet characters.
                    if (at < text.size())
                        text[at] = char(rng());
                    break;
                // Appends a prefix of the text, up to all of it, giving longer inputs with
                // repeated content.
                default: text += text.substr(0, rng() % (text.size() + 1)); break;
                }
            }
        }
        // Whatever the text, the decoded tool values must stay inside the codec's limits.
        const TToolSettings t = DecodeTools(text);
        ASSERT_LE(t.SelectionShape, 5);
        ASSERT_LE(t.ScrollSpeed, 2);
        ASSERT_GE(t.LineWidth, 1);
        ASSERT_LE(t.LineWidth, 400);
        ASSERT_LE(t.LineStyle, 5);
        ASSERT_LE(t.BrushSize, 400);
        ASSERT_LE(t.CloneSize, 400);
        ASSERT_LE(t.BrushPressure, 9);
        ASSERT_LE(t.ClonePressure, 9);
        ASSERT_LE(t.CloneMode, 2);
        TRect r{};
        // Any bounds that are accepted must lie in the work area with at least the minimum size.
        if (DecodeWindowBounds(text, wa, r)) {
            ASSERT_TRUE(RectInRect(r, wa));
            ASSERT_GE(r.Width(), 600);
            ASSERT_GE(r.Height(), 400);
        }
        // The result is ignored; the call only has to return without crashing.
        StrToIntDef(text, DefaultToolWindows);
        TArrayStream s;
        if (DecodeStream(text, s)) {
            // Reading doubles from the start until the stream reports an error checks that reads
            // past the end end up in the error state.
            s.Seek(0);
            while (s.Error() == TArrayStream::ErrNone)
                s.ReadDouble();
        }
    }
}
