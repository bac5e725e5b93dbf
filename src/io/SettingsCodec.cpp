/*
 * Turns the tool settings and the main window's placement into encoded text and back, and parses
 * integers from settings text. WriteToolStream and ReadToolStream walk the fields in one fixed
 * order of 23 bytes, so the two must change together. When the stream runs out, reading gives each
 * field its default, and every field is bounded to its range. Window bounds are stored as left,
 * top, width and height and are fitted to the work area when read.
 */
#include "io/SettingsCodec.h"

#include <algorithm>
#include <charconv>

void WriteToolStream(TArrayStream &s, const TToolSettings &t)
{
    s.WriteBool(t.AutoToneMap);
    // Colours are written as 32-bit integers, and ReadToolStream converts them back.
    s.WriteInt(int32_t(t.FirstColor));
    s.WriteInt(int32_t(t.SecondColor));
    s.WriteByte(t.SelectionShape);
    s.WriteByte(t.ScrollSpeed);
    s.WriteWord(t.LineWidth);
    s.WriteByte(t.LineStyle);
    s.WriteWord(t.BrushSize);
    s.WriteByte(t.BrushRound);
    s.WriteByte(t.BrushPressure);
    s.WriteWord(t.CloneSize);
    s.WriteByte(t.CloneMode);
    s.WriteByte(t.CloneRound);
    s.WriteByte(t.ClonePressure);
}

namespace {
uint8_t ByteMax(TArrayStream &s, uint8_t def, uint8_t max)
{
    // The values are unsigned, so only the top needs a bound: a stored 7 with a maximum of 5 reads
    // as 5.
    return std::min(s.ReadByte(def), max);
}
// Sizes of zero would leave the painting tools without a footprint.
uint16_t SizeMax(TArrayStream &s, uint16_t def, uint16_t max)
{
    // A stored 0 reads as 1, and a stored 500 reads as 400.
    return std::clamp<uint16_t>(s.ReadWord(def), 1, max);
}
} // namespace

TToolSettings ReadToolStream(TArrayStream &s)
{
    // d only supplies the defaults that each read falls back on.
    TToolSettings d;
    TToolSettings t;
    t.AutoToneMap = s.ReadBool(d.AutoToneMap);
    t.FirstColor = TColor32(s.ReadInt(int32_t(d.FirstColor)));
    t.SecondColor = TColor32(s.ReadInt(int32_t(d.SecondColor)));
    t.SelectionShape = ByteMax(s, d.SelectionShape, 5);
    t.ScrollSpeed = ByteMax(s, d.ScrollSpeed, 2);
    t.LineWidth = SizeMax(s, d.LineWidth, 400);
    t.LineStyle = ByteMax(s, d.LineStyle, 5);
    t.BrushSize = SizeMax(s, d.BrushSize, 400);
    t.BrushRound = ByteMax(s, d.BrushRound, 1);
    t.BrushPressure = ByteMax(s, d.BrushPressure, 9);
    t.CloneSize = SizeMax(s, d.CloneSize, 400);
    t.CloneMode = ByteMax(s, d.CloneMode, 2);
    t.CloneRound = ByteMax(s, d.CloneRound, 1);
    t.ClonePressure = ByteMax(s, d.ClonePressure, 9);
    return t;
}

std::string EncodeTools(const TToolSettings &tools)
{
    TArrayStream s;
    WriteToolStream(s, tools);
    return EncodeStream(s);
}

TToolSettings DecodeTools(const std::string &text)
{
    TArrayStream s;
    // A damaged text is emptied so that every read falls back to its default instead of reading
    // part of a bad stream.
    if (!DecodeStream(text, s))
        s.Clear();
    // Reads from the start, whatever position decoding left the stream at.
    s.Seek(0);
    return ReadToolStream(s);
}

std::string EncodeWindowBounds(const TRect &b)
{
    TArrayStream s;
    s.WriteInt(b.Left);
    s.WriteInt(b.Top);
    // Writes width and height, not right and bottom, because FitWindowBounds takes them in that
    // form.
    s.WriteInt(b.Width());
    s.WriteInt(b.Height());
    return EncodeStream(s);
}

TRect FitWindowBounds(int64_t left, int64_t top, int64_t width, int64_t height, const TRect &wa)
{
    // The minimum is applied first and the work area second, so a work area narrower than 600 wins
    // over the minimum.
    width = std::max<int64_t>(width, MinWindowWidth);
    height = std::max<int64_t>(height, MinWindowHeight);
    if (RectIsEmpty(wa)) {
        // No desktop to fit into: keep the size, put it at the origin.
        return {0, 0, int32_t(std::min<int64_t>(width, MaxImageSide)),
                int32_t(std::min<int64_t>(height, MaxImageSide))};
    }
    width = std::min<int64_t>(width, wa.Width());
    height = std::min<int64_t>(height, wa.Height());
    // After the shrink the window fits, so moving it in from one edge cannot push it past the
    // other. For example, in a 1920 x 1080 area, left 1800 with width 800 moves to 1120, and top
    // -50 moves to 0.
    if (left < wa.Left)
        left = wa.Left;
    else if (left + width > wa.Right)
        left = wa.Right - width;
    if (top < wa.Top)
        top = wa.Top;
    else if (top + height > wa.Bottom)
        top = wa.Bottom - height;
    return {int32_t(left), int32_t(top), int32_t(left + width), int32_t(top + height)};
}

bool DecodeWindowBounds(const std::string &text, const TRect &workArea, TRect &bounds)
{
    TArrayStream s;
    // At least 16 bytes guarantee data for all four reads below.
    if (!DecodeStream(text, s) || s.Size() < 16)
        return false;
    s.Seek(0);
    const int32_t left = s.ReadInt();
    const int32_t top = s.ReadInt();
    const int32_t width = s.ReadInt();
    const int32_t height = s.ReadInt();
    // The int32 values widen to 64 bits here, so left + width cannot overflow.
    bounds = FitWindowBounds(left, top, width, height, workArea);
    return true;
}

int32_t StrToIntDef(const std::string &text, int32_t def)
{
    const char *first = text.data();
    const char *last = first + text.size();
    // from_chars accepts '-' but not '+', so a plus is skipped by hand. A digit must follow it,
    // which refuses "+" and "+-5".
    if (first != last && *first == '+') {
        ++first;
        if (first == last || *first < '0' || *first > '9')
            return def;
    }
    int32_t value = 0;
    const auto [end, ec] = std::from_chars(first, last, value);
    // Trailing text such as "12px", an empty string and values outside 32 bits all give def.
    if (ec != std::errc() || end != last)
        return def;
    return value;
}
