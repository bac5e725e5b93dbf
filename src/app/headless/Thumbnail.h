// The file managers' preview of an image:
//
//   lumini -thumbnail SIZE SOURCE DESTINATION
//
// SOURCE is loaded, high-precision data tone-mapped as a batch run does
// when it opens a file ("Jim & Richard", per channel), and the image fitted
// into SIZE x SIZE by the batch's fit rule, so that its longer side is
// SIZE; DESTINATION is written as PNG whatever its extension (thumbnailers
// are handed temporary names), with alpha when the source uses it. Exit
// codes as for -convert. Installed as the thumbnailer of OpenEXR and
// Radiance files.
#pragma once

#include <string>
#include <vector>

inline constexpr const char *ThumbnailUsage = "lumini -thumbnail SIZE SOURCE DESTINATION.png";

// -1 when the first argument does not select the mode, else the exit code.
int RunThumbnailCommandLine(const std::vector<std::string> &args);
// True when the destination was written; otherwise `error` says why.
bool ThumbnailFile(const std::string &source, const std::string &destination, int size, std::string &error);
