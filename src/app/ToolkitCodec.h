// Qt's own image readers and writers (BMP, JPEG, PNG, TIFF), used when the
// image library is missing. They need no display, so the command-line
// modes use them too.
#pragma once

#include "io/FreeHdr.h"

bool ReadWithToolkit(THdrImage &image, const std::string &name, TFreeExtraData &extra);
bool WriteWithToolkit(const THdrImage &image, const std::string &name, TFreeExtraData &extra);
void InstallToolkitCodec();
