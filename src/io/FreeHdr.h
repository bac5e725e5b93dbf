// Image files through the image library: the bitmap wrapper, conversion of
// every accepted library pixel type to the float raster and back, and the
// quiet load and save used by every caller.
//
// Library bitmaps store rows bottom-up: image row y is scan line
// height - 1 - y. Conversions are single passes over direct scan-line
// pointers; besides the library bitmap no copy of the image is made.
// Failures return false and describe themselves in TFreeExtraData::Error;
// this layer never shows a message.
#pragma once

#include "image/HdrImg.h"
#include "io/FreeImageApi.h"
#include "io/Metadata.h"

#include <string>

struct TFreeExtraData {
    int32_t Format = -1; // library format; -1 = from the file or name
    bool Alpha = false;
    float ResolutionX = 0; // dots per inch
    float ResolutionY = 0;
    uint8_t HdrState = 0; // 0 8-bit data; 1 values outside 0..1; 2 high precision within 0..1
    int32_t Flags = 0;
    float Gamma = 0;
    TMetadata Metadata;
    std::string Error; // why the last load or save failed
};

// One library bitmap; unloads it when destroyed.
class TBmpFree {
public:
    TBmpFree() = default;
    TBmpFree(fi::TYPE type, int width, int height, int bitsPerPixel);
    ~TBmpFree();
    TBmpFree(const TBmpFree &) = delete;
    TBmpFree &operator=(const TBmpFree &) = delete;

    bool HasBitmap() const { return FHandle != nullptr; }
    FIBITMAP *Handle() const { return FHandle; }
    void Unload();
    bool Allocate(fi::TYPE type, int width, int height, int bitsPerPixel);
    // Takes ownership of a new handle (the previous one is unloaded); a null
    // handle returns false and keeps the previous one.
    bool Attach(FIBITMAP *handle);
    bool IsTransparent() const;
    fi::TYPE ImageType() const;
    int Width() const;
    int Height() const;
    int BitsPerPixel() const;
    uint8_t *ScanLine(int y) const; // nullptr for y outside the bitmap
    double ResolutionX() const;     // dots per centimetre
    double ResolutionY() const;
    void SetResolutionX(double dotsPerCm);
    void SetResolutionY(double dotsPerCm);
    bool ConvertTo24();
    bool ConvertTo32();
    bool Load(fi::FORMAT format, const std::string &name, int flags);
    bool Save(fi::FORMAT format, const std::string &name, int flags);

private:
    FIBITMAP *FHandle = nullptr;
};

// Binds the library from the program's folder, then the system path, and
// fills the format lists from it. Without it the built-in codecs are used.
void InitImageLibrary();
void DoneImageLibrary();

std::string DescribeFormat(int format);
std::string ExtensionMask(int format);
std::string FilterEntry(int format);
int GetFileType(const std::string &name);
int FormatFromName(const std::string &name);
bool CanReadFormat(int format);

bool BitmapToHdr(TBmpFree *bitmap, THdrImage *image, TFreeExtraData &extra);
bool HdrToBitmap8(const THdrImage &image, const std::string &name, TFreeExtraData &extra);
bool HdrToBitmapFloat(const THdrImage &image, const std::string &name, TFreeExtraData &extra);

// Dots per inch from dots per centimetre, to the nearest 0.05.
float DpcmToDpi(double dotsPerCm);

// The quiet load and save. A save writes a temporary file in the target's
// folder and renames it over the target only when the codec succeeded, so
// a failed save never leaves a partial file nor damages an existing one.
bool LoadImageFile(THdrImage *image, const std::string &name, TFreeExtraData &extra);
bool SaveImageFile(const THdrImage *image, const std::string &name, TFreeExtraData &extra);

// The toolkit's own readers and writers (BMP, JPEG, PNG, TIFF), used when
// the library is missing. The core has none: the program installs them.
struct TToolkitCodec {
    bool (*Read)(THdrImage &image, const std::string &name, TFreeExtraData &extra) = nullptr;
    bool (*Write)(const THdrImage &image, const std::string &name, TFreeExtraData &extra) = nullptr;
};
void SetToolkitCodec(const TToolkitCodec &codec);
const TToolkitCodec &ToolkitCodec();
