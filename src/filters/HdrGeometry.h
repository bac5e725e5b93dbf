// Exact geometry: flips, quarter and half turns, crop and canvas size.
//
// None of these operations interpolates: pixels move as whole TPixelHdr
// values, alpha included. Operations on (image, rectangle) clip the
// rectangle to the image first and do nothing when it is empty.
//
// Operations that size a destination return false when they refuse: a size
// outside 1..65535 is refused before anything changes; when memory runs out
// the destination may have been cleared already, so the caller restores it
// from its saved copy. The in-place forms work through a temporary image and
// leave the image unchanged on failure. A destination may be the source
// itself; the operation then runs in place.
#pragma once

#include "image/HdrImg.h"

void FlipHorizontal(THdrImage &image, const TRect &rect);
void FlipVertical(THdrImage &image, const TRect &rect);
// Point reflection of the rectangle (the commands pass the whole image).
void Rotate180(THdrImage &image, const TRect &rect);

// The destination becomes the source turned a quarter; an empty source
// leaves it empty.
bool Rotate90Cw(const THdrImage &source, THdrImage &destination);
bool Rotate90Ccw(const THdrImage &source, THdrImage &destination);

// The destination becomes the part of the source inside the rectangle.
bool CropTo(const THdrImage &source, THdrImage &destination, const TRect &rect);
bool CropInPlace(THdrImage &image, const TRect &rect);

// The destination becomes a width x height canvas of the background colour
// with the source placed by the anchor (0..8, AlignRect): growing pads,
// shrinking crops. A NoColor background pads with transparent black. A
// width or height of 0 does nothing.
bool CanvasSize(const THdrImage &source, THdrImage &destination, int width, int height, const TPixelHdr &background,
                int anchor);
bool CanvasSizeInPlace(THdrImage &image, int width, int height, const TPixelHdr &background, int anchor);
