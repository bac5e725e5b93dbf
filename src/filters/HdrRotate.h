// Free rotation of a whole image by an angle in degrees.
//
// Positive angles turn the picture clockwise on screen. Every destination
// pixel is mapped back into the source around the two images' centres and
// read with THdrManager: ipNearest takes the nearest pixel, the other
// filters the sampler's kernels (clamped to 0..1, alpha included).
// Uncovered areas take the background exactly; with NoColor they keep the
// source pixel at the same position and the size never grows.
//
// A grown canvas larger than 65535 pixels or a non-finite angle is refused
// (false, the reason in LastError) before anything changes; when memory
// runs out the functions fail and RotateTo's destination may have been
// cleared already.
#pragma once

#include "image/HdrImg.h"

// Size of the rotated image: the rotated bounding box when adjustSize is
// set and there is a background, else the source size. The result may
// exceed 65535; false for a non-finite angle.
bool RotatedSize(int width, int height, float angle, bool adjustSize, const TPixelHdr &background, int &newWidth,
                 int &newHeight);

bool RotateTo(const THdrImage &source, THdrImage &destination, float angle, bool adjustSize,
              const TPixelHdr &background, TInterpolation filter);
// Does nothing for angle 0 or an empty image.
bool RotateInPlace(THdrImage &image, float angle, bool adjustSize, const TPixelHdr &background, TInterpolation filter);
