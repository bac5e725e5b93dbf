// The structured values of the settings file, decoded without any toolkit.
//
// Every value comes from a text file the user may have edited: decoding
// never reads past a stream, and an item the stream does not hold takes its
// default. Numbers that the program limits are lowered to their maximum.
#pragma once

#include "image/HdrImg.h"
#include "image/Rects.h"
#include "io/ArrayStream.h"

#include <cstdint>
#include <string>

// The paint colours and tool settings of the main window: 23 bytes in the
// order of the fields below.
struct TToolSettings {
    bool AutoToneMap = true;
    TColor32 FirstColor = 0x000000;
    TColor32 SecondColor = 0xFFFFFF;
    uint8_t SelectionShape = 0; // max 5
    uint8_t ScrollSpeed = 0;    // max 2
    uint16_t LineWidth = 12;    // 1..400
    uint8_t LineStyle = 0;      // max 5
    uint16_t BrushSize = 12;    // 1..400
    uint8_t BrushRound = 1;     // max 1
    uint8_t BrushPressure = 9;  // max 9
    uint16_t CloneSize = 12;    // 1..400
    uint8_t CloneMode = 1;      // max 2
    uint8_t CloneRound = 1;     // max 1
    uint8_t ClonePressure = 9;  // max 9
    friend bool operator==(const TToolSettings &, const TToolSettings &) = default;
};

inline constexpr int ToolStreamSize = 23;
inline constexpr int32_t DefaultToolWindows = 503;
inline constexpr int MinWindowWidth = 600;
inline constexpr int MinWindowHeight = 400;

void WriteToolStream(TArrayStream &stream, const TToolSettings &tools);
// Reads from the stream's position; items past the end keep their defaults.
TToolSettings ReadToolStream(TArrayStream &stream);
std::string EncodeTools(const TToolSettings &tools);
// A missing or damaged text gives the defaults.
TToolSettings DecodeTools(const std::string &text);

// Left, top, width and height as four 32-bit integers, encoded.
std::string EncodeWindowBounds(const TRect &bounds);
// Decodes a stored window placement and fits it to the work area: at least
// 600 x 400, shrunk to the work area, then moved inside it. False (bounds
// untouched) when the text is damaged or holds fewer than 16 bytes.
bool DecodeWindowBounds(const std::string &text, const TRect &workArea, TRect &bounds);
// The fit rule above on a rectangle given as left, top, width, height; wide
// arithmetic keeps any stored numbers from overflowing.
TRect FitWindowBounds(int64_t left, int64_t top, int64_t width, int64_t height, const TRect &workArea);

// A decimal 32-bit integer with an optional sign; anything else gives def.
int32_t StrToIntDef(const std::string &text, int32_t def);
