/*
 * Wraps the image library for loading and saving the float raster: TBmpFree owns one library
 * bitmap, InitImageLibrary binds the library and fills the shared format lists, and the load and
 * save functions drive everything else. A load detects the format, checks the header's size
 * against the raster's limits and the machine's memory, loads the bitmap and converts its
 * bottom-up scan lines into top-first float rows through a TRowTarget. A save pulls rows from a
 * TRowSource into a new 8-bit or float bitmap, adds resolution and metadata, and writes it into a
 * temporary file that WriteFileAtomically renames over the target. Each library call needs
 * IsLibraryLoaded to be true; without the library, the installed toolkit codec is used instead.
 */
#include "io/FreeHdr.h"

#include "io/AtomicFile.h"
#include "io/FileFormats.h"
#include "io/IoWorker.h"
#include "io/TiffIptc.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <unistd.h>

using namespace fi;

// ---------------------------------------------------------------- TBmpFree

TBmpFree::TBmpFree(TYPE type, int width, int height, int bitsPerPixel)
{
    // A failed allocation leaves the object empty, so callers test HasBitmap.
    Allocate(type, width, height, bitsPerPixel);
}

TBmpFree::~TBmpFree()
{
    Unload();
}

void TBmpFree::Unload()
{
    // After DoneImageLibrary has unbound the library, the handle is only forgotten, because there
    // is no library left to free it through.
    if (FHandle && IsLibraryLoaded())
        Api().Unload(FHandle);
    FHandle = nullptr;
}

bool TBmpFree::Allocate(TYPE type, int width, int height, int bitsPerPixel)
{
    if (!IsLibraryLoaded() || width <= 0 || height <= 0)
        return false;
    // A null result from the allocation reaches Attach, which returns false and keeps any bitmap
    // already held.
    return Attach(Api().AllocateT(type, width, height, bitsPerPixel, 0, 0, 0));
}

bool TBmpFree::Attach(FIBITMAP *handle)
{
    if (!handle)
        return false;
    // The old handle is freed before the new one is stored, so ConvertTo24 and ConvertTo32 replace
    // the source bitmap with the converted one without leaking it.
    Unload();
    FHandle = handle;
    return true;
}

bool TBmpFree::IsTransparent() const
{
    return FHandle && Api().IsTransparent(FHandle);
}
TYPE TBmpFree::ImageType() const
{
    return FHandle ? Api().GetImageType(FHandle) : 0;
}
int TBmpFree::Width() const
{
    return FHandle ? int(Api().GetWidth(FHandle)) : 0;
}
int TBmpFree::Height() const
{
    return FHandle ? int(Api().GetHeight(FHandle)) : 0;
}
int TBmpFree::BitsPerPixel() const
{
    return FHandle ? int(Api().GetBPP(FHandle)) : 0;
}

uint8_t *TBmpFree::ScanLine(int y) const
{
    if (!FHandle || y < 0 || y >= Height())
        return nullptr;
    return Api().GetScanLine(FHandle, y);
}

double TBmpFree::ResolutionX() const
{
    // The library keeps dots per metre, and dividing by 100 gives dots per centimetre: 3780
    // becomes 37.8.
    return FHandle ? Api().GetDotsPerMeterX(FHandle) / 100.0 : 0;
}
double TBmpFree::ResolutionY() const
{
    return FHandle ? Api().GetDotsPerMeterY(FHandle) / 100.0 : 0;
}

static unsigned DotsPerMeter(double dotsPerCm)
{
    const double v = std::nearbyint(dotsPerCm * 100.0);
    return v <= 0 || !std::isfinite(v) ? 0u : v > 4e9 ? 4000000000u : unsigned(v);
}

void TBmpFree::SetResolutionX(double dotsPerCm)
{
    if (FHandle)
        Api().SetDotsPerMeterX(FHandle, DotsPerMeter(dotsPerCm));
}

void TBmpFree::SetResolutionY(double dotsPerCm)
{
    if (FHandle)
        Api().SetDotsPerMeterY(FHandle, DotsPerMeter(dotsPerCm));
}

bool TBmpFree::ConvertTo24()
{
    // A failed conversion returns false and keeps the unconverted bitmap.
    return FHandle && Attach(Api().ConvertTo24Bits(FHandle));
}
bool TBmpFree::ConvertTo32()
{
    return FHandle && Attach(Api().ConvertTo32Bits(FHandle));
}

bool TBmpFree::Load(FORMAT format, const std::string &name, int flags)
{
    if (!IsLibraryLoaded())
        return false;
    return Attach(Api().Load(format, name.c_str(), flags));
}

bool TBmpFree::Save(FORMAT format, const std::string &name, int flags)
{
    return FHandle && Api().Save(format, FHandle, name.c_str(), flags) != 0;
}

namespace {

// The library's writes through a stream that remembers the first error.
struct TWriteHandle {
    std::FILE *File = nullptr;
    int Error = 0;
    void Failed()
    {
        if (!Error)
            Error = errno ? errno : EIO;
    }
};

unsigned ReadProc(void *buffer, unsigned size, unsigned count, void *handle)
{
    return unsigned(std::fread(buffer, size, count, static_cast<TWriteHandle *>(handle)->File));
}

unsigned WriteProc(void *buffer, unsigned size, unsigned count, void *handle)
{
    auto *h = static_cast<TWriteHandle *>(handle);
    const size_t n = std::fwrite(buffer, size, count, h->File);
    // A short write is recorded here, so Save can fail even when the library ignores the
    // callback's count.
    if (n != count)
        h->Failed();
    return unsigned(n);
}

int SeekProc(void *handle, long offset, int origin)
{
    return std::fseek(static_cast<TWriteHandle *>(handle)->File, offset, origin);
}

long TellProc(void *handle)
{
    return std::ftell(static_cast<TWriteHandle *>(handle)->File);
}

} // namespace

bool TBmpFree::Save(FORMAT format, int fd, int flags, std::string &error)
{
    if (!FHandle)
        return false;
    // Without a handle-based save in the bound library, the open descriptor is saved by its path
    // under /proc/self/fd, and `error` is left unset.
    if (!Api().SaveToHandle)
        return Save(format, "/proc/self/fd/" + std::to_string(fd), flags);
    // The stdio stream works on a duplicate, so fclose below closes only the copy and the caller's
    // descriptor stays open for the atomic rename.
    const int copy = dup(fd);
    TWriteHandle handle;
    handle.File = copy >= 0 ? fdopen(copy, "w+b") : nullptr;
    if (!handle.File) {
        error = std::string("cannot write the file: ") + std::strerror(errno);
        if (copy >= 0)
            close(copy);
        return false;
    }
    TIo io{ReadProc, WriteProc, SeekProc, TellProc};
    // Cleared so that Failed picks up the errno of a failing write rather than an older, unrelated
    // one.
    errno = 0;
    const bool saved = Api().SaveToHandle(format, FHandle, &io, &handle, flags) != 0;
    // Buffered data may reach the disk only at flush or close, so a full disk can first show up
    // here.
    if (std::fflush(handle.File) != 0)
        handle.Failed();
    if (std::fclose(handle.File) != 0)
        handle.Failed();
    // A recorded write error overrides whatever the library returned.
    if (handle.Error) {
        error = std::string("cannot write the file: ") + std::strerror(handle.Error);
        return false;
    }
    return saved;
}

// ---------------------------------------------------------------- formats

void InitImageLibrary()
{
    // Any non-empty value other than "0" disables the library: "1" disables it, while "0" or an
    // empty value lets it load.
    const char *off = std::getenv("LUMINI_NO_IMAGE_LIBRARY");
    if (off && *off && std::strcmp(off, "0") != 0)
        return;
    const std::string local = ProgramFolder() + "/libfreeimage.so.3";
    // A copy in the program's folder is tried first, when it exists, then the system search path;
    // if both fail, the built-in lists stay as they are.
    if (!(access(local.c_str(), F_OK) == 0 && LoadImageLibrary(local)) && !LoadImageLibrary("libfreeimage.so.3"))
        return;
    TFormatLists &l = FormatLists();
    std::string open;
    // One "description|masks" entry per library format, joined with "|" into the open filter.
    for (int f = 0; f < FormatCount; ++f) {
        if (f)
            open += "|";
        open += FilterEntry(f);
    }
    l.OpenList = open;
    l.BitmapEntry = FilterEntry(FIF_BMP);
    l.JpegEntry = FilterEntry(FIF_JPEG);
    l.PngEntry = FilterEntry(FIF_PNG);
    l.TiffEntry = FilterEntry(FIF_TIFF);
    // The masks of the two float formats joined as one mask list, e.g. "*.hdr;*.exr".
    l.HdrMasks = ExtensionMask(FIF_HDR) + ";" + ExtensionMask(FIF_EXR);
}

void DoneImageLibrary()
{
    if (!IsLibraryLoaded())
        return;
    UnloadImageLibrary();
    // Restores the list defaults that depend on the library; the four entry strings and HdrMasks
    // keep the library's text.
    TFormatLists &l = FormatLists();
    l.OpenList.clear();
    l.SaveList.clear();
    l.AlphaList.clear();
    l.DefaultExtension = ".png";
}

std::string DescribeFormat(int format)
{
    if (!IsLibraryLoaded())
        return {};
    const char *d = Api().GetFIFDescription(format);
    return d ? d : "";
}

std::string ExtensionMask(int format)
{
    std::string mask = "*.";
    if (!IsLibraryLoaded())
        return mask;
    const char *list = Api().GetFIFExtensionList(format);
    // Turns the library's comma-separated list into a mask list: "jpg,jpeg" becomes
    // "*.jpg;*.jpeg". Without the library only "*." is returned.
    for (const char *c = list; c && *c; ++c) {
        if (*c == ',')
            mask += ";*.";
        else
            mask += *c;
    }
    return mask;
}

std::string FilterEntry(int format)
{
    return DescribeFormat(format) + "|" + ExtensionMask(format);
}

int GetFileType(const std::string &name)
{
    if (!IsLibraryLoaded())
        return FIF_UNKNOWN;
    // The file's content is tried first; only when it is not recognised does the name's extension
    // decide.
    int f = Api().GetFileType(name.c_str(), 0);
    if (f == FIF_UNKNOWN)
        f = Api().GetFIFFromFilename(name.c_str());
    return f;
}

int FormatFromName(const std::string &name)
{
    return IsLibraryLoaded() ? Api().GetFIFFromFilename(name.c_str()) : FIF_UNKNOWN;
}

bool CanReadFormat(int format)
{
    return format != FIF_UNKNOWN && IsLibraryLoaded() && Api().FIFSupportsReading(format);
}

// ---------------------------------------------------------------- conversion

float DpcmToDpi(double dotsPerCm)
{
    // Multiplying by 20 before rounding keeps steps of 0.05: 37.8 dpcm is 96.012 dpi, times 20 is
    // 1920.24, which rounds to 1920 and gives 96.0.
    return float(std::nearbyint(dotsPerCm * 2.54 * 20.0) / 20.0);
}

static std::string SizeText(int64_t w, int64_t h)
{
    return std::to_string(w) + " x " + std::to_string(h);
}

namespace {

template <class T> T Read(const uint8_t *p)
{
    T v;
    // memcpy reads values from scan-line bytes that may be unaligned, without casting the pointer
    // to a float or integer type.
    std::memcpy(&v, p, sizeof(T));
    return v;
}

template <class T> void Write(uint8_t *p, T v)
{
    std::memcpy(p, &v, sizeof(T));
}

} // namespace

namespace {

// The image itself as where a load's rows go and a save's come from.
class TImageTarget final : public TRowTarget {
public:
    explicit TImageTarget(THdrImage &image) : FImage(image) {}
    // SetSize may throw std::bad_alloc, which LoadImageFile catches.
    void Begin(int width, int height) override { FImage.SetSize(width, height); }
    TPixelHdr *Row(int y) override { return FImage.Row(y); }
    void End() override {}

private:
    THdrImage &FImage;
};

class TImageSource final : public TRowSource {
public:
    explicit TImageSource(const THdrImage &image) : FImage(image) {}
    int Width() const override { return FImage.Width(); }
    int Height() const override { return FImage.Height(); }
    const TPixelHdr *Row(int y) override { return FImage.Row(y); }

private:
    const THdrImage &FImage;
};

// The colour test of THdrImage::IsOutOfRange on one row.
bool RowOutOfRange(const TPixelHdr *row, int width)
{
    for (int x = 0; x < width; ++x) {
        const TPixelHdr &p = row[x];
        if (p.Blue < 0 || p.Blue > 1 || p.Green < 0 || p.Green > 1 || p.Red < 0 || p.Red > 1)
            return true;
    }
    return false;
}

// TPixelHdr's brace order is Blue, Green, Red, Alpha, matching 8-bit bitmaps byte for byte. The
// 16-bit and float types store red first, so their offsets are read in reverse. Grey floats fill
// all three colours, and types without alpha get an alpha of 1.
void ConvertRow(TYPE type, int bpp, const uint8_t *s, TPixelHdr *d, int w)
{
    switch (type) {
    case FIT_BITMAP:
        if (bpp == 32) {
            for (int x = 0; x < w; ++x, s += 4)
                d[x] = {ByteToFloat(s[0]), ByteToFloat(s[1]), ByteToFloat(s[2]), ByteToFloat(s[3])};
        } else {
            for (int x = 0; x < w; ++x, s += 3)
                d[x] = {ByteToFloat(s[0]), ByteToFloat(s[1]), ByteToFloat(s[2]), 1};
        }
        break;
    case FIT_FLOAT:
        for (int x = 0; x < w; ++x, s += 4) {
            const float v = Read<float>(s);
            d[x] = {v, v, v, 1};
        }
        break;
    case FIT_RGB16:
        for (int x = 0; x < w; ++x, s += 6)
            d[x] = {WordToFloat(Read<uint16_t>(s + 4)), WordToFloat(Read<uint16_t>(s + 2)),
                    WordToFloat(Read<uint16_t>(s)), 1};
        break;
    case FIT_RGBA16:
        for (int x = 0; x < w; ++x, s += 8)
            d[x] = {WordToFloat(Read<uint16_t>(s + 4)), WordToFloat(Read<uint16_t>(s + 2)),
                    WordToFloat(Read<uint16_t>(s)), WordToFloat(Read<uint16_t>(s + 6))};
        break;
    case FIT_RGBF:
        for (int x = 0; x < w; ++x, s += 12)
            d[x] = {Read<float>(s + 8), Read<float>(s + 4), Read<float>(s), 1};
        break;
    case FIT_RGBAF:
        for (int x = 0; x < w; ++x, s += 16)
            d[x] = {Read<float>(s + 8), Read<float>(s + 4), Read<float>(s), Read<float>(s + 12)};
        break;
    default: break;
    }
}

} // namespace

bool BitmapToRows(TBmpFree &bitmap, TRowTarget &rows, TFreeExtraData &extra)
{
    if (!bitmap.HasBitmap())
        return false;
    const TYPE type = bitmap.ImageType();
    // Palette and low-depth bitmaps are widened first, to 32 bits when transparent so alpha
    // survives, otherwise to 24 bits.
    if (type == FIT_BITMAP && bitmap.BitsPerPixel() < 24) {
        const bool converted = bitmap.IsTransparent() ? bitmap.ConvertTo32() : bitmap.ConvertTo24();
        if (!converted) {
            extra.Error = "the image could not be converted to 24 or 32 bits";
            return false;
        }
    }
    const int w = bitmap.Width(), h = bitmap.Height();
    // Tested after conversion, on the bitmap that will actually be copied.
    if (!IsValidImageSize(w, h)) {
        extra.Error = "the image is " + SizeText(w, h) + " pixels; at most 65535 x 65535 is supported";
        return false;
    }
    const int bpp = bitmap.BitsPerPixel();
    const bool isFloat = type == FIT_FLOAT || type == FIT_RGBF || type == FIT_RGBAF;
    // Only the types ConvertRow handles get through; for any other type no row is started.
    if (!(isFloat || type == FIT_RGB16 || type == FIT_RGBA16 || (type == FIT_BITMAP && (bpp == 24 || bpp == 32)))) {
        extra.Error = "its pixel type is not supported";
        return false;
    }
    rows.Begin(w, h);
    bool outOfRange = false;
    for (int y = 0; y < h; ++y) {
        TPixelHdr *d = rows.Row(y);
        // Library rows run bottom-up, so image row 0 reads scan line h - 1.
        ConvertRow(type, bpp, bitmap.ScanLine(h - 1 - y), d, w);
        // Only float data can exceed 0..1, and the scan stops once one row has been found out of
        // range.
        if (isFloat && !outOfRange)
            outOfRange = RowOutOfRange(d, w);
    }
    rows.End();
    extra.ResolutionX = DpcmToDpi(bitmap.ResolutionX());
    extra.ResolutionY = DpcmToDpi(bitmap.ResolutionY());
    extra.Alpha = bitmap.IsTransparent();
    // 16-bit data always counts as high precision within range (2), float data is 1 or 2 depending
    // on the scan, and 8-bit data is 0.
    if (type == FIT_RGB16 || type == FIT_RGBA16)
        extra.HdrState = 2;
    else if (isFloat)
        extra.HdrState = outOfRange ? 1 : 2;
    else
        extra.HdrState = 0;
    ReadMetadata(bitmap, extra);
    return true;
}

bool BitmapToHdr(TBmpFree *bitmap, THdrImage *image, TFreeExtraData &extra)
{
    if (!bitmap || !image || !bitmap->HasBitmap())
        return false;
    image->Clear();
    TImageTarget rows(*image);
    return BitmapToRows(*bitmap, rows, extra);
}

namespace {

// Where a save goes: an open file, or without one a file name.
struct TSaveDestination {
    int Fd = -1;
    std::string Name;
};

// Resolution, metadata and the library's save call shared by both writers.
bool FinishSave(TBmpFree &bitmap, int width, int height, const TSaveDestination &to, TFreeExtraData &extra)
{
    // The save data holds dots per inch, and the bitmap wants dots per centimetre: 96 dpi is
    // 37.795, stored as 3780 per metre.
    bitmap.SetResolutionX(extra.ResolutionX / 2.54);
    bitmap.SetResolutionY(extra.ResolutionY / 2.54);
    WriteMetadata(bitmap, extra, width, height);
    const bool saved = to.Fd >= 0 ? bitmap.Save(extra.Format, to.Fd, extra.Flags, extra.Error)
                                  : bitmap.Save(extra.Format, to.Name, extra.Flags);
    // The fd save may already have set a specific write error; the generic message only fills an
    // empty one.
    if (!saved && extra.Error.empty())
        extra.Error = "the image library could not write the file";
    return saved;
}

bool RowsToBitmap8(TRowSource &rows, const TSaveDestination &to, TFreeExtraData &extra)
{
    // JPEG gets a 24-bit bitmap even when the image has alpha.
    const bool alpha = extra.Format != FIF_JPEG && extra.Alpha;
    const int w = rows.Width(), h = rows.Height();
    TBmpFree bitmap;
    if (!bitmap.Allocate(FIT_BITMAP, w, h, alpha ? 32 : 24)) {
        extra.Error = "not enough memory for the file's bitmap";
        return false;
    }
    for (int y = 0; y < h; ++y) {
        // Rows are written bottom-up to mirror the load's flip.
        uint8_t *d = bitmap.ScanLine(h - 1 - y);
        const TPixelHdr *s = rows.Row(y);
        if (alpha) {
            for (int x = 0; x < w; ++x, d += 4) {
                d[0] = FloatToByte(s[x].Blue);
                d[1] = FloatToByte(s[x].Green);
                d[2] = FloatToByte(s[x].Red);
                d[3] = FloatToByte(s[x].Alpha);
            }
        } else {
            for (int x = 0; x < w; ++x, d += 3) {
                d[0] = FloatToByte(s[x].Blue);
                d[1] = FloatToByte(s[x].Green);
                d[2] = FloatToByte(s[x].Red);
            }
        }
    }
    return FinishSave(bitmap, w, h, to, extra);
}

bool RowsToBitmapFloat(TRowSource &rows, const TSaveDestination &to, TFreeExtraData &extra)
{
    // The HDR format is always written without alpha.
    const bool alpha = extra.Format != FIF_HDR && extra.Alpha;
    const int w = rows.Width(), h = rows.Height();
    TBmpFree bitmap;
    if (!bitmap.Allocate(alpha ? FIT_RGBAF : FIT_RGBF, w, h, alpha ? 128 : 96)) {
        extra.Error = "not enough memory for the file's bitmap";
        return false;
    }
    // Gamma applies to the colour channels only; alpha is stored as it is. Red is written first,
    // the order ConvertRow reads back.
    const float gamma = extra.Gamma;
    const int step = alpha ? 16 : 12;
    for (int y = 0; y < h; ++y) {
        uint8_t *d = bitmap.ScanLine(h - 1 - y);
        const TPixelHdr *s = rows.Row(y);
        for (int x = 0; x < w; ++x, d += step) {
            Write<float>(d, PowerPositive(s[x].Red, gamma));
            Write<float>(d + 4, PowerPositive(s[x].Green, gamma));
            Write<float>(d + 8, PowerPositive(s[x].Blue, gamma));
            if (alpha)
                Write<float>(d + 12, s[x].Alpha);
        }
    }
    return FinishSave(bitmap, w, h, to, extra);
}

} // namespace

bool HdrToBitmap8(const THdrImage &image, const std::string &name, TFreeExtraData &extra)
{
    TImageSource rows(image);
    // The by-name variants save with no open file (Fd -1), so the library writes the path
    // directly.
    return RowsToBitmap8(rows, {-1, name}, extra);
}

bool HdrToBitmapFloat(const THdrImage &image, const std::string &name, TFreeExtraData &extra)
{
    TImageSource rows(image);
    return RowsToBitmapFloat(rows, {-1, name}, extra);
}

// ---------------------------------------------------------------- load and save

namespace {

TToolkitCodec &Codec()
{
    // One codec shared by SetToolkitCodec, ToolkitCodec and both fallbacks in LoadImageFile and
    // SaveImageFile.
    static TToolkitCodec codec;
    return codec;
}

int64_t PhysicalMemory()
{
    const long pages = sysconf(_SC_PHYS_PAGES), size = sysconf(_SC_PAGESIZE);
    // When sysconf gives no answer, 2^40 bytes are assumed, so the memory check does not refuse
    // every image.
    return pages > 0 && size > 0 ? int64_t(pages) * size : int64_t(1) << 40;
}

// The data window of an OpenEXR file from its header. The library's
// OpenEXR reader allocates tables for the claimed size even when asked for
// the header only, so a damaged size must be caught before it is called.
bool PeekExrSize(const std::string &name, int64_t &width, int64_t &height)
{
    FILE *f = std::fopen(name.c_str(), "rb");
    if (!f)
        return false;
    // Only the first 64 KiB are searched; a dataWindow beyond them is not found and the function
    // returns false.
    uint8_t buf[65536];
    const size_t n = std::fread(buf, 1, sizeof(buf), f);
    std::fclose(f);
    // The first four bytes must match the format's signature; the next four are skipped without
    // being checked.
    if (n < 8 || buf[0] != 0x76 || buf[1] != 0x2f || buf[2] != 0x31 || buf[3] != 0x01)
        return false;
    size_t at = 8;
    // Reads one NUL-terminated string at `at` and moves past its NUL; fails when no NUL is left in
    // the buffer.
    const auto text = [&](std::string &out) {
        const void *end = std::memchr(buf + at, 0, n - at);
        if (!end)
            return false;
        out.assign(reinterpret_cast<const char *>(buf + at));
        at = size_t(static_cast<const uint8_t *>(end) - buf) + 1;
        return true;
    };
    while (at < n) {
        std::string attribute, type;
        // An empty attribute name ends the header, so reaching it without a dataWindow returns
        // false.
        if (!text(attribute) || attribute.empty() || !text(type) || at + 4 > n)
            return false;
        const uint32_t size = Read<uint32_t>(buf + at);
        at += 4;
        // The attribute must fit in the bytes read before it is parsed or skipped.
        if (size > n - at)
            return false;
        if (attribute == "dataWindow" && type == "box2i" && size == 16) {
            const int64_t x0 = Read<int32_t>(buf + at), y0 = Read<int32_t>(buf + at + 4);
            const int64_t x1 = Read<int32_t>(buf + at + 8), y1 = Read<int32_t>(buf + at + 12);
            // The box is inclusive: x0 = 0 and x1 = 1919 give 1920. The 64-bit arithmetic keeps
            // extreme 32-bit corners from overflowing.
            width = x1 - x0 + 1;
            height = y1 - y0 + 1;
            return true;
        }
        at += size;
    }
    return false;
}

} // namespace

bool CheckImageSize(int64_t w, int64_t h, int bitsPerPixel, TFreeExtraData &extra)
{
    if (!IsValidImageSize(w, h)) {
        extra.Error = "the image is " + SizeText(w, h) + " pixels; at most 65535 x 65535 is supported";
        return false;
    }
    // One float pixel plus the library bitmap's bytes per pixel, counted as at least 1 byte so
    // that 1 bpp still counts. The product cannot overflow, since both sides are at most 65535
    // after the first check.
    const int64_t need = w * h * (int64_t(sizeof(TPixelHdr)) + std::max(1, bitsPerPixel / 8));
    if (need > PhysicalMemory()) {
        extra.Error = "not enough memory for a " + SizeText(w, h) + " image";
        return false;
    }
    return true;
}

namespace {

// Reads only the header, where possible, so that a file claiming a huge
// size is refused before anything is allocated for it, and so that a
// header the library struggles with is met within the header's time limit
// of the worker (io/IoWorker.h).
bool CheckHeaderSize(FORMAT format, const std::string &name, int flags, TFreeExtraData &extra)
{
    int64_t w, h;
    // 128 bits stand for a float RGBA bitmap. A file whose header cannot be peeked falls through
    // to the checks below.
    if (format == FIF_EXR && PeekExrSize(name, w, h) && !CheckImageSize(w, h, 128, extra))
        return false;
    const TApi &api = Api();
    // Formats without a header-only load pass unchecked, and the full load goes ahead.
    if (!api.FIFSupportsNoPixels || !api.FIFSupportsNoPixels(format))
        return true;
    TBmpFree header;
    // The returned header bitmap has no pixels; only its size and depth are read.
    if (!header.Load(format, name, flags | LOAD_NOPIXELS))
        return true; // the full load reports the failure
    return CheckImageSize(header.Width(), header.Height(), header.BitsPerPixel(), extra);
}

void CheckExtension(const std::string &name, int real)
{
    const int implied = FormatFromExtension(name);
    // Only an extension that names a different known format sets the note, which the interactive
    // caller shows later.
    if (implied != FIF_UNKNOWN && implied != real)
        PendingMessage() =
            "File format does not check with file extention.\rCorrect image format is \"" + DescribeFormat(real) + "\"";
}

} // namespace

bool LoadWithLibrary(TRowTarget &rows, const std::string &name, TFreeExtraData &extra)
{
    extra.Format = GetFileType(name);
    if (extra.Format == FIF_UNKNOWN) {
        extra.Error = "the file is not an image the program knows";
        return false;
    }
    // JPEG loads are rotated by their stored orientation; other formats use the library's
    // defaults.
    extra.Flags = extra.Format == FIF_JPEG ? JPEG_EXIFROTATE : 0;
    if (!CheckHeaderSize(extra.Format, name, extra.Flags, extra))
        return false;
    // Called only after the format and size checks have passed, just before the pixel load.
    rows.HeaderRead();
    TBmpFree bitmap;
    if (!bitmap.Load(extra.Format, name, extra.Flags)) {
        // A file that cannot be opened for reading is told apart from one the library fails to
        // decode.
        extra.Error = access(name.c_str(), R_OK) != 0 ? std::string("the file cannot be read")
                                                      : std::string("the image library could not read it");
        return false;
    }
    return BitmapToRows(bitmap, rows, extra);
}

void SetToolkitCodec(const TToolkitCodec &codec)
{
    Codec() = codec;
}
const TToolkitCodec &ToolkitCodec()
{
    return Codec();
}

bool LoadImageFile(THdrImage *image, const std::string &name, TFreeExtraData &extra)
{
    if (!image)
        return false;
    // Resetting first means each failure below leaves an empty image and a fresh error.
    image->Clear();
    extra.Error.clear();
    extra.NonFiniteValues = 0;
    bool ok = false;
    try {
        if (IsLibraryLoaded()) {
            TImageTarget rows(*image);
            ok = UsesIoWorker() ? LoadInWorker(*image, name, extra) : LoadWithLibrary(rows, name, extra);
        } else if (Codec().Read) {
            ok = Codec().Read(*image, name, extra);
        } else {
            extra.Error = "no image reader is available";
        }
    } catch (const std::bad_alloc &) {
        extra.Error = "not enough memory to load the image";
        ok = false;
    }
    if (!ok) {
        image->Clear();
        if (extra.Error.empty())
            extra.Error = "the file could not be read";
        return false;
    }
    // Only after a successful load. HdrState is recomputed because the replaced values may change
    // whether the image is still out of range; 8-bit data stays 0.
    extra.NonFiniteValues = ReplaceNonFiniteValues(*image);
    if (extra.NonFiniteValues > 0 && extra.HdrState != 0)
        extra.HdrState = image->IsOutOfRange() ? 1 : 2;
    // Needs the library, because extra.Format holds a library format only when the library did the
    // load.
    if (IsLibraryLoaded() && CheckFileExtension)
        CheckExtension(name, extra.Format);
    return true;
}

std::string NonFiniteNote(int64_t count)
{
    if (count <= 0)
        return {};
    return count == 1 ? std::string("1 value that was not a finite number was replaced")
                      : std::to_string(count) + " values that were not finite numbers were replaced";
}

bool SaveWithLibrary(TRowSource &rows, const std::string &name, int target, TFreeExtraData &extra)
{
    if (extra.Format == FIF_UNKNOWN)
        extra.Format = FormatFromName(name);
    // A name without a known extension leaves the format negative, and nothing is written.
    if (extra.Format < 0) {
        extra.Error = "the file name gives no image format";
        return false;
    }
    if (extra.Format == FIF_HDR || extra.Format == FIF_EXR)
        extra.Gamma = extra.HdrState != 0 ? 1.0f : 2.2f;
    // The library's default for OpenEXR is half floats, which would drop 13
    // bits of every value; PIZ compresses floats without loss.
    if (extra.Format == FIF_EXR && extra.Flags == 0)
        extra.Flags = EXR_FLOAT | EXR_PIZ;
    switch (extra.Format) {
    // The IPTC data in the written TIFF is mended only after the library's write has succeeded.
    case FIF_TIFF: return RowsToBitmap8(rows, {target, {}}, extra) && MendTiffIptc(target, extra.Metadata, extra.Error);
    case FIF_BMP:
    case FIF_JPEG:
    case FIF_PNG: return RowsToBitmap8(rows, {target, {}}, extra);
    case FIF_HDR:
    case FIF_EXR: return RowsToBitmapFloat(rows, {target, {}}, extra);
    default: extra.Error = "this image format cannot be written"; return false;
    }
}

bool SaveImageFile(const THdrImage *image, const std::string &name, TFreeExtraData &extra)
{
    extra.Error.clear();
    if (!image || image->IsEmpty()) {
        extra.Error = "there is no image to save";
        return false;
    }
    // Refused before WriteFileAtomically, so no temporary file is made.
    if (!IsLibraryLoaded() && !Codec().Write) {
        extra.Error = "no image writer is available";
        return false;
    }
    // The lambda's result decides whether the temporary file replaces `name`; extra.Replace says
    // whether an existing file may be replaced.
    return WriteFileAtomically(
        name, extra.Error,
        [&](const TTemporaryFile &target) {
            try {
                if (IsLibraryLoaded()) {
                    TImageSource rows(*image);
                    return UsesIoWorker() ? SaveInWorker(*image, name, target.Fd, extra)
                                          : SaveWithLibrary(rows, name, target.Fd, extra);
                }
                // The toolkit codec gets a format from the extension and writes by the temporary
                // file's name, not its descriptor.
                if (extra.Format == fi::FIF_UNKNOWN)
                    extra.Format = FormatFromExtension(name);
                return Codec().Write(*image, target.Name, extra);
            } catch (const std::bad_alloc &) {
                extra.Error = "not enough memory to save the image";
                return false;
            }
        },
        extra.Replace);
}
