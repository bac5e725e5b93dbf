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
    bool Replace = true;         // a save may replace an existing file
    std::string Error;           // why the last load or save failed
    int64_t NonFiniteValues = 0; // NaN and infinities the last load replaced
};

// The note for a load that replaced values that were not finite numbers
// (ReplaceNonFiniteValues); empty for none.
std::string NonFiniteNote(int64_t count);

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
    // Writes into the open file fd (from its current offset). A failed
    // write of the file itself (a full disk) fails the save and sets
    // `error`, which the library's own save by name would not notice.
    bool Save(fi::FORMAT format, int fd, int flags, std::string &error);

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

// Where the rows of a conversion go (a load) or come from (a save), top row
// first and each exactly once. Usually the image itself; the library's
// worker process passes them to and from the program in strips instead, and
// never holds the whole float image.
class TRowTarget {
public:
    virtual ~TRowTarget() = default;
    // Once, when the file's format and header are known to be readable
    // and the library starts on its pixels.
    virtual void HeaderRead() {}
    // Once, before the first row; may throw std::bad_alloc.
    virtual void Begin(int width, int height) = 0;
    // Row y to fill, for y = 0, 1, ...; the rows before it are complete.
    virtual TPixelHdr *Row(int y) = 0;
    // Every row is complete.
    virtual void End() = 0;
};

class TRowSource {
public:
    virtual ~TRowSource() = default;
    virtual int Width() const = 0;
    virtual int Height() const = 0;
    // Row y, for y = 0, 1, ...
    virtual const TPixelHdr *Row(int y) = 0;
};

bool BitmapToHdr(TBmpFree *bitmap, THdrImage *image, TFreeExtraData &extra);
// BitmapToHdr for any row target; the bitmap may be converted to 24 or 32
// bits on the way.
bool BitmapToRows(TBmpFree &bitmap, TRowTarget &rows, TFreeExtraData &extra);
bool HdrToBitmap8(const THdrImage &image, const std::string &name, TFreeExtraData &extra);
bool HdrToBitmapFloat(const THdrImage &image, const std::string &name, TFreeExtraData &extra);

// Dots per inch from dots per centimetre, to the nearest 0.05.
float DpcmToDpi(double dotsPerCm);

// Refuses sizes beyond the raster's limits or the machine's memory for the
// float image and a library bitmap of that depth; extra.Error says which.
bool CheckImageSize(int64_t width, int64_t height, int bitsPerPixel, TFreeExtraData &extra);

// The quiet load and save. A load replaces values that are not finite
// numbers (ReplaceNonFiniteValues) and counts them in NonFiniteValues. A
// save writes a temporary file in the target's folder and renames it over
// the target only when the codec succeeded, so a failed save never leaves a
// partial file nor damages an existing one.
//
// Every library call that opens the file runs in a worker process when one
// is set (io/IoWorker.h), so that a crash inside the library fails the load
// or save instead of ending the program; the size checks, the extension
// check and the atomic replacement work the same either way.
bool LoadImageFile(THdrImage *image, const std::string &name, TFreeExtraData &extra);
bool SaveImageFile(const THdrImage *image, const std::string &name, TFreeExtraData &extra);

// The library's part of LoadImageFile and SaveImageFile, in this process:
// format detection, header size checks, the library's load or save and the
// conversion. The save writes into the open, empty file `target`, taking
// the format from `name`. Both may throw std::bad_alloc.
bool LoadWithLibrary(TRowTarget &rows, const std::string &name, TFreeExtraData &extra);
bool SaveWithLibrary(TRowSource &rows, const std::string &name, int target, TFreeExtraData &extra);

// The toolkit's own readers and writers (BMP, JPEG, PNG, TIFF), used when
// the library is missing. The core has none: the program installs them.
struct TToolkitCodec {
    bool (*Read)(THdrImage &image, const std::string &name, TFreeExtraData &extra) = nullptr;
    bool (*Write)(const THdrImage &image, const std::string &name, TFreeExtraData &extra) = nullptr;
};
void SetToolkitCodec(const TToolkitCodec &codec);
const TToolkitCodec &ToolkitCodec();
