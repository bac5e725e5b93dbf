// Display surfaces: the float image converted to the screen's pixels.
//
// A surface is a block of pixel rows described by its pixel format: 16, 24,
// 32, 48 or 64 bits per pixel, rows top-down or bottom-up, and for each
// channel a precision and a shift. 16-bit pixels hold blue, green and red
// bit fields (no alpha); 24 and 32 bits one byte per channel at byte
// shift / 8; 48 and 64 bits one 16-bit word per channel at word shift / 16.
// Any other pixel size is not supported and is never written.
//
// Conversions round to the nearest integer, ties to even, and clamp: values
// above 1 show as full intensity, below 0 as none. The view applies no tone
// mapping. Drawing is limited to a clip rectangle (surface coordinates) and
// never reads or writes outside the surface.
#pragma once

#include "image/HdrImg.h"
#include "image/Rects.h"

#include <cstddef>
#include <cstdint>

struct TChannelFormat {
    uint8_t Precision = 0; // bits; 0: the channel is absent
    uint8_t Shift = 0;     // bit position within the pixel
};

struct TSurfaceFormat {
    int BitsPerPixel = 32;
    bool BottomUp = false;
    TChannelFormat Red{8, 16}, Green{8, 8}, Blue{8, 0}, Alpha{8, 24};
};

// Blue, green, red, alpha bytes in memory: 0xAARRGGBB words, the layout of
// QImage::Format_RGB32 and Format_ARGB32. Without alpha the fourth byte
// belongs to no channel (drawing sets it to 255).
TSurfaceFormat Bgra32Format(bool alpha = true);
bool SurfaceFormatSupported(const TSurfaceFormat &format);
// Bytes of a row of `width` pixels padded to a multiple of `align` (1, 2,
// 4, 8 or 16; any other value gives the packed length).
ptrdiff_t SurfaceRowBytes(int width, int bitsPerPixel, int align);

struct TDisplaySurface {
    uint8_t *Bits = nullptr; // first row in memory
    int Width = 0, Height = 0;
    ptrdiff_t BytesPerRow = 0;
    TSurfaceFormat Format;

    bool Usable() const { return Bits && Width > 0 && Height > 0 && BytesPerRow > 0 && SurfaceFormatSupported(Format); }
    uint8_t *Row(int y) const { return Bits + ptrdiff_t(Format.BottomUp ? Height - 1 - y : y) * BytesPerRow; }
    TRect Bounds() const { return {0, 0, Width, Height}; }
};

inline constexpr TColor32 CheckerGrey = 0xC3C3C3;
inline constexpr TColor32 CheckerWhite = 0xFFFFFF;
inline constexpr int CheckerCellSize = 8;

// Cells of cellSize pixels anchored at (offsetX, offsetY): a cell whose
// column and row indices have the same parity is grey $C3C3C3, the others
// white.
void DrawCheckerboard(const TDisplaySurface &surface, int offsetX, int offsetY, int cellSize, const TRect &clip);

// Draws sourceRect of the image into destRect of the surface, within clip.
// Equal sizes copy pixel for pixel; other sizes sample the nearest source
// pixel (filter 0: the destination's last column and row show the
// source's last ones) or go through THdrManager with the given filter
// (1..9, clamped to the edge). Each pixel is composited by its alpha times
// opacity: at or below 0 the surface pixel stays, from 0.998 the colour is
// written, in between each channel moves from the surface's toward the
// image's.
void DrawImage(const THdrImage &image, const TRect &sourceRect, const TDisplaySurface &surface, const TRect &destRect,
               const TRect &clip, int filter = 0, float opacity = 1);

// Whole-surface conversions of an image of the surface's size: every
// channel by the byte, word or bit-field rule, alpha included where the
// format has one.
void ImageToSurface(const THdrImage &image, const TDisplaySurface &surface);
// Surfaces without alpha give alpha 1. `opaque` forces alpha 1 afterwards
// (a 32-bit surface of 24-bit depth, a 64-bit surface of 48-bit depth).
void ImageFromSurface(const TDisplaySurface &surface, THdrImage &image, bool opaque = false);

// The displayed image of a view and its rendering. The image belongs to the
// document; the view only shows it.
class THdrLayers {
public:
    const THdrImage *Image = nullptr;
    // Transparency is shown over a checkerboard; without it the image is
    // drawn opaque whatever its alpha holds.
    bool AlphaEnabled = false;

    // Renders the image placed at `area` (surface coordinates, zoomed size)
    // within clip.
    void Render(const TDisplaySurface &surface, const TRect &area, const TRect &clip) const;
};
