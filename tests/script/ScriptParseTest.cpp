// The tokenizer and the number and colour parsers shared by both scripts.
#include "script/ScriptParse.h"

#include "TempDir.h"

#include <gtest/gtest.h>

// With true, case folds outside quotes, text from '#' is cut, spaces shrink to one and vanish
// around ',' and '=', and '%' and other punctuation drop. So "contrast 10 , 0 , - 10" becomes
// "contrast 10,0,-10", and "-12 .5" joins into "-12.5", yet ".JPG" after a folder keeps its space.
TEST(NormalizeLine, ReducesALineToItsWords)
{
    const struct {
        const char *In, *Out;
    } cases[] = {
        {"Resize  800 X 600, Lanczos # big", "resize 800 x 600,lanczos"},
        {"  GREY  ", "grey"},
        {"# a comment line", ""},
        {"", ""},
        {"contrast 10 , 0 , - 10", "contrast 10,0,-10"},
        {"prefix = Trip", "prefix=trip"},
        {"rotate -12 .5", "rotate -12.5"},
        {"resize 50% 50%", "resize 50 50"},
        {"setresolution\t300 ppcm", "setresolution 300 ppcm"},
        // Stray punctuation goes, and so does anything outside ASCII.
        {"flip; horizontal!", "flip horizontal"},
        {"hue \xc2\xb0 90", "hue 90"},
        // An extension after a folder stays a word of its own.
        {"define destination \"Out Dir\" .JPG index", "define destination \"Out Dir\" .jpg index"},
        {"define destination out .png", "define destination out .png"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(NormalizeLine(c.In, true), c.Out) << c.In;
    // The second argument switches lowercasing: with false the capitals stay.
    EXPECT_EQ(NormalizeLine("Resize 800 X 600", false), "Resize 800 X 600");
}

TEST(NormalizeLine, QuotedPartsAreCopiedAsTheyStand)
{
    // Inside quotes, doubled spaces, '#', backslashes and capitals all stay, while the comment
    // after the closing quote is still cut.
    EXPECT_EQ(NormalizeLine("Open \"C:\\Photos\\My  Pic#1.JPG\" # comment", true),
              "open \"C:\\Photos\\My  Pic#1.JPG\"");
    EXPECT_EQ(NormalizeLine("message \"Done\" \"Next step\"", true), "message \"Done\" \"Next step\"");
    // Unterminated: the rest of the line, comment character included.
    EXPECT_EQ(NormalizeLine("save \"a b # c", true), "save \"a b # c");
    // Paths must be quoted: the colon and the backslash are dropped.
    EXPECT_EQ(NormalizeLine("define source C:\\photos", true), "define source cphotos");
}

TEST(NormalizeStatement, DropsAllWhitespaceOutsideQuotes)
{
    // Every space outside quotes goes, not just repeated ones, so "255 0 0" fuses into the one
    // number 25500.
    EXPECT_EQ(NormalizeStatement("  Pen.Width = 3  # thick"), "pen.width=3");
    EXPECT_EQ(NormalizeStatement("rectangle = 10, 20, 110, 80"), "rectangle=10,20,110,80");
    EXPECT_EQ(NormalizeStatement("lmv = \"My Path#2.lmv\" # x"), "lmv=\"My Path#2.lmv\"");
    EXPECT_EQ(NormalizeStatement("pen.color = 255 0 0"), "pen.color=25500");
}

TEST(Token, SplitsAtSpacesOutsideQuotes)
{
    const std::string line = "define destination \"My Folder\" .jpg \"prefix=Trip\"";
    // Token counts from 0 and strips the quotes; an index out of range, negative included, gives
    // an empty string.
    EXPECT_EQ(Token(0, line), "define");
    EXPECT_EQ(Token(2, line), "My Folder");
    EXPECT_EQ(Token(3, line), ".jpg");
    EXPECT_EQ(Token(4, line), "prefix=Trip");
    EXPECT_EQ(Token(5, line), "");
    EXPECT_EQ(Token(-1, line), "");
    EXPECT_EQ(ScriptFieldCount(line, ' '), 5);
    EXPECT_EQ(ScriptFieldCount("", ' '), 0);
    // ScriptField keeps the quotes, and an '=' inside them does not split the field.
    EXPECT_EQ(ScriptField("a=\"b=c\"=d", 1, '='), "\"b=c\"");
}

TEST(ParseInt, ReadsSignedDecimalsOnly)
{
    // Field picks the comma-separated field. The int32 limits are exact, so 2147483647 passes and
    // 2147483648 fails; spaces, points, letters and quotes fail too.
    const struct {
        const char *Text;
        int Field;
        bool Ok;
        int32_t Value;
    } cases[] = {
        {"42", 0, true, 42},
        {"+7", 0, true, 7},
        {"-15", 0, true, -15},
        {"10,-20,30", 1, true, -20},
        {"10,-20,30", 3, false, 0},
        {"", 0, false, 0},
        {"-", 0, false, 0},
        {"1.5", 0, false, 0},
        {"12a", 0, false, 0},
        {" 12", 0, false, 0},
        {"2147483647", 0, true, 2147483647},
        {"2147483648", 0, false, 0},
        {"-2147483648", 0, true, INT32_MIN},
        {"99999999999999999999", 0, false, 0},
        {"\"5\"", 0, false, 0},
    };
    for (const auto &c : cases) {
        int32_t v = 0;
        EXPECT_EQ(ParseInt(v, c.Field, c.Text, ','), c.Ok) << c.Text;
        EXPECT_EQ(v, c.Value) << c.Text; // unchanged (0) on failure
    }
}

TEST(ParseFloat, ReadsFourDecimalsAndAppliesTheSignToTheWhole)
{
    // Decimals past the fourth are cut, not rounded: 1.23456 gives 1.2345 and 0.00009 gives 0.
    // Digits are needed on both sides of a point, and the sign covers the whole, so -0.5 stays
    // negative.
    const struct {
        const char *Text;
        bool Ok;
        float Value;
    } cases[] = {
        {"12.5", true, 12.5f},      {"-12.5", true, -12.5f}, {"-0.5", true, -0.5f}, {"+3", true, 3.0f},
        {"1.23456", true, 1.2345f}, {"0.00009", true, 0.0f}, {".5", false, 0},      {"5.", false, 0},
        {"1.2.3", false, 0},        {"1e3", false, 0},       {"", false, 0},        {"--1", false, 0},
    };
    for (const auto &c : cases) {
        float v = 0;
        EXPECT_EQ(ParseFloat(v, 0, c.Text, ' '), c.Ok) << c.Text;
        EXPECT_FLOAT_EQ(v, c.Value) << c.Text;
    }
    // Starting at 7 shows the value is overwritten; field 2 picks "-12.5" out of the statement.
    float v = 7;
    EXPECT_TRUE(ParseFloat(v, 2, "rotate 3 -12.5", ' '));
    EXPECT_FLOAT_EQ(v, -12.5f);
    // A number too large for a single is not a number.
    EXPECT_FALSE(ParseFloat(v, 0, std::string(60, '9'), ' '));
}

TEST(ParseColor, ReadsTheThreeForms)
{
    // Six hex digits gain an opaque FF alpha, and eight carry their own. In the integer form red
    // is the low byte and each value keeps only its low byte: "256,-1,0" gives red 0 and green
    // 0xFF, so 0xFF00FF00.
    const struct {
        const char *Text;
        bool Ok;
        TColor32 Colour;
    } cases[] = {
        {"0", true, 0},
        {"none", true, 0},
        // Hexadecimal: the colour value itself, digits alpha, blue, green, red.
        {"0000ff", true, 0xFF0000FFu},
        {"FF8000", true, 0xFFFF8000u},
        {"80ff0000", true, 0x80FF0000u},
        {"000000", true, 0xFF000000u},
        // Integers red, green, blue [, alpha], each its low byte.
        {"255,0,0", true, 0xFF0000FFu},
        {"1,2,3,4", true, 0x04030201u},
        {"256,-1,0", true, 0xFF00FF00u},
        {"255,0", false, 0x12345678u},
        {"1,2,3,4,5", false, 0x12345678u},
        {"1,x,3", false, 0x12345678u},
        {"fffff", false, 0x12345678u},
        {"red", false, 0x12345678u},
        {"", false, 0x12345678u},
    };
    for (const auto &c : cases) {
        // The odd starting colour shows that a failure leaves the colour as it was.
        TColor32 colour = 0x12345678u;
        EXPECT_EQ(ParseColor(colour, c.Text), c.Ok) << c.Text;
        EXPECT_EQ(colour, c.Colour) << c.Text;
    }
}

TEST(IsTrueWord, OnlyOneAndTrue)
{
    // Matching is exact and case-sensitive.
    EXPECT_TRUE(IsTrueWord("1"));
    EXPECT_TRUE(IsTrueWord("true"));
    EXPECT_FALSE(IsTrueWord("yes"));
    EXPECT_FALSE(IsTrueWord("TRUE"));
    EXPECT_FALSE(IsTrueWord(""));
}

TEST(ScriptFile, LinesSurviveASaveAndALoad)
{
    TTempDir dir;
    // An empty line, a comment and UTF-8 bytes come back unchanged, so neither reading nor writing
    // normalises.
    const std::vector<std::string> lines{"define source \"a b\"", "", "grey # x", "message \"\xc3\xa9\""};
    std::string error;
    ASSERT_TRUE(WriteScriptFile(dir.File("Text.txt"), lines, error)) << error;
    std::vector<std::string> read;
    ASSERT_TRUE(ReadScriptFile(dir.File("Text.txt"), read));
    EXPECT_EQ(read, lines);
    // Windows line ends leave a carriage return that normalising drops.
    WriteBytes(dir.File("crlf.txt"), "grey\r\nnegative\r\n");
    ASSERT_TRUE(ReadScriptFile(dir.File("crlf.txt"), read));
    ASSERT_EQ(read.size(), 2u);
    EXPECT_EQ(NormalizeLine(read[0], true), "grey");
    // A missing file, a folder and a missing target folder all fail; only the writer fills in an
    // error text.
    EXPECT_FALSE(ReadScriptFile(dir.File("none.txt"), read));
    EXPECT_FALSE(ReadScriptFile(dir.Path(), read));
    EXPECT_FALSE(WriteScriptFile(dir.File("no/such/folder.txt"), lines, error));
    EXPECT_FALSE(error.empty());
}
