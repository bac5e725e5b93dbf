// Run-time binding of the FreeImage library.
//
// The library is opened with dlopen, first from the program's folder and
// then from the system library path, and every entry point the program
// uses is resolved by name: one missing entry fails the whole binding, and
// the built-in codecs take over. Nothing of the library's headers is
// needed: the few types and constants the program uses are declared here.
#pragma once

#include <cstdint>
#include <string>

struct FIBITMAP;
struct FITAG;
struct FIMETADATA;

namespace fi {

using BOOL = int32_t;
using FORMAT = int32_t; // FREE_IMAGE_FORMAT, -1 = unknown
using TYPE = int32_t;   // FREE_IMAGE_TYPE
using MDMODEL = int32_t;
using MDTYPE = int32_t;

// Image types.
inline constexpr TYPE FIT_BITMAP = 1, FIT_UINT16 = 2, FIT_FLOAT = 6, FIT_RGB16 = 9, FIT_RGBA16 = 10, FIT_RGBF = 11,
                      FIT_RGBAF = 12;
// Formats.
inline constexpr FORMAT FIF_UNKNOWN = -1, FIF_BMP = 0, FIF_JPEG = 2, FIF_PNG = 13, FIF_TIFF = 18, FIF_GIF = 25,
                        FIF_HDR = 26, FIF_EXR = 29, FIF_RAW = 34, FIF_WEBP = 35, FIF_JXR = 36;
inline constexpr int FormatCount = 37; // format numbers 0..36
// Load flags.
inline constexpr int JPEG_EXIFROTATE = 8;
inline constexpr int LOAD_NOPIXELS = 0x8000;
// Save flags.
inline constexpr int JPEG_QUALITYSUPERB = 0x80, JPEG_OPTIMIZE = 0x20000;
inline constexpr int EXR_FLOAT = 0x0001, EXR_PIZ = 0x0008;

// The library's own reading and writing through caller-supplied calls
// (FreeImageIO); the handle is passed back to each.
struct TIo {
    unsigned (*Read)(void *buffer, unsigned size, unsigned count, void *handle);
    unsigned (*Write)(void *buffer, unsigned size, unsigned count, void *handle);
    int (*Seek)(void *handle, long offset, int origin);
    long (*Tell)(void *handle);
};

struct TApi {
    FORMAT (*GetFileType)(const char *name, int size);
    FORMAT (*GetFIFFromFilename)(const char *name);
    FIBITMAP *(*Load)(FORMAT fif, const char *name, int flags);
    BOOL (*Save)(FORMAT fif, FIBITMAP *dib, const char *name, int flags);
    const char *(*GetVersion)();
    const char *(*GetFIFDescription)(FORMAT fif);
    const char *(*GetFIFExtensionList)(FORMAT fif);
    BOOL (*FIFSupportsReading)(FORMAT fif);
    BOOL (*FIFSupportsWriting)(FORMAT fif);
    BOOL (*FIFSupportsExportType)(FORMAT fif, TYPE type);
    void (*Unload)(FIBITMAP *dib);
    FIBITMAP *(*AllocateT)(TYPE type, int width, int height, int bpp, unsigned red, unsigned green, unsigned blue);
    BOOL (*IsTransparent)(FIBITMAP *dib);
    TYPE (*GetImageType)(FIBITMAP *dib);
    unsigned (*GetBPP)(FIBITMAP *dib);
    unsigned (*GetWidth)(FIBITMAP *dib);
    unsigned (*GetHeight)(FIBITMAP *dib);
    uint8_t *(*GetScanLine)(FIBITMAP *dib, int scanline);
    FIBITMAP *(*ConvertTo24Bits)(FIBITMAP *dib);
    FIBITMAP *(*ConvertTo32Bits)(FIBITMAP *dib);
    unsigned (*GetDotsPerMeterX)(FIBITMAP *dib);
    unsigned (*GetDotsPerMeterY)(FIBITMAP *dib);
    void (*SetDotsPerMeterX)(FIBITMAP *dib, unsigned res);
    void (*SetDotsPerMeterY)(FIBITMAP *dib, unsigned res);
    unsigned (*GetMetadataCount)(MDMODEL model, FIBITMAP *dib);
    FIMETADATA *(*FindFirstMetadata)(MDMODEL model, FIBITMAP *dib, FITAG **tag);
    BOOL (*FindNextMetadata)(FIMETADATA *md, FITAG **tag);
    void (*FindCloseMetadata)(FIMETADATA *md);
    uint16_t (*GetTagID)(FITAG *tag);
    const char *(*GetTagKey)(FITAG *tag);
    MDTYPE (*GetTagType)(FITAG *tag);
    uint32_t (*GetTagCount)(FITAG *tag);
    uint32_t (*GetTagLength)(FITAG *tag);
    const void *(*GetTagValue)(FITAG *tag);
    const char *(*GetTagDescription)(FITAG *tag);
    const char *(*TagToString)(MDMODEL model, FITAG *tag, char *make);
    FITAG *(*CreateTag)();
    void (*DeleteTag)(FITAG *tag);
    BOOL (*SetTagID)(FITAG *tag, uint16_t id);
    BOOL (*SetTagKey)(FITAG *tag, const char *key);
    BOOL (*SetTagType)(FITAG *tag, MDTYPE type);
    BOOL (*SetTagCount)(FITAG *tag, uint32_t count);
    BOOL (*SetTagLength)(FITAG *tag, uint32_t length);
    BOOL (*SetTagValue)(FITAG *tag, const void *value);
    BOOL (*SetTagDescription)(FITAG *tag, const char *description);
    BOOL (*GetMetadata)(MDMODEL model, FIBITMAP *dib, const char *key, FITAG **tag);
    BOOL (*SetMetadata)(MDMODEL model, FIBITMAP *dib, const char *key, FITAG *tag);
    // Optional: resolved when present, never required.
    BOOL (*FIFSupportsNoPixels)(FORMAT fif);
    BOOL (*SaveToHandle)(FORMAT fif, FIBITMAP *dib, TIo *io, void *handle, int flags);
};

// The bound entry points; only valid while IsLibraryLoaded().
const TApi &Api();

} // namespace fi

// Opens the library at `path` and resolves every entry point; false (and
// nothing bound) when the file or any entry is missing.
bool LoadImageLibrary(const std::string &path);
void UnloadImageLibrary();
bool IsLibraryLoaded();
std::string LibraryPath();
std::string LibraryVersion();
// The folder of the running program (no trailing slash).
std::string ProgramFolder();
