/*
 * Reads and writes images through Qt's image I/O, converting between Qt's 8- or 16-bit pixels and
 * THdrImage's float rows. Reading checks the size in the header before decoding and again
 * afterwards, converts to RGBA64 or ARGB32 depending on depth, and fills TFreeExtraData with the
 * format, the alpha flag and a fixed 96 dpi. Writing maps the format number to a Qt writer name,
 * quantizes to ARGB32 or RGB32, and flushes the file itself so that disk errors are reported.
 * InstallToolkitCodec registers both functions.
 */
#include "app/ToolkitCodec.h"

#include "io/FileFormats.h"

#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>

bool ReadWithToolkit(THdrImage &image, const std::string &name, TFreeExtraData &extra)
{
    QImageReader reader(QString::fromStdString(name));
    const QSize size = reader.size();
    // size() is invalid when the header gives no size; in that case only the check after decoding
    // applies.
    if (size.isValid() && !IsValidImageSize(size.width(), size.height())) {
        extra.Error = "the image is " + std::to_string(size.width()) + " x " + std::to_string(size.height()) +
                      " pixels; at most 65535 x 65535 is supported";
        return false;
    }
    // Sizes were checked above; the reader's own limit would refuse large
    // photos that fit in memory.
    reader.setAllocationLimit(0);
    QImage read = reader.read();
    if (read.isNull()) {
        extra.Error = reader.errorString().toStdString();
        return false;
    }
    // This catches files whose header gave no size or a wrong one.
    if (!IsValidImageSize(read.width(), read.height())) {
        extra.Error = "the image is too large";
        return false;
    }
    // More than 32 bits per pixel means 16-bit channels, which are kept through RGBA64; everything
    // else goes through ARGB32.
    const bool deep = read.depth() > 32;
    const bool alpha = read.hasAlphaChannel();
    const QImage pixels = read.convertToFormat(deep ? QImage::Format_RGBA64 : QImage::Format_ARGB32);
    // Releases this handle's reference before the float rows are allocated.
    read = QImage();
    image.SetSize(pixels.width(), pixels.height());
    for (int y = 0; y < pixels.height(); ++y) {
        TPixelHdr *d = image.Row(y);
        if (deep) {
            const auto *s = reinterpret_cast<const QRgba64 *>(pixels.constScanLine(y));
            for (int x = 0; x < pixels.width(); ++x)
                d[x] = {WordToFloat(s[x].blue()), WordToFloat(s[x].green()), WordToFloat(s[x].red()),
                        alpha ? WordToFloat(s[x].alpha()) : 1.0f};
        } else {
            const auto *s = reinterpret_cast<const QRgb *>(pixels.constScanLine(y));
            for (int x = 0; x < pixels.width(); ++x)
                d[x] = {ByteToFloat(uint8_t(qBlue(s[x]))), ByteToFloat(uint8_t(qGreen(s[x]))),
                        ByteToFloat(uint8_t(qRed(s[x]))), alpha ? ByteToFloat(uint8_t(qAlpha(s[x]))) : 1.0f};
        }
    }
    extra.Format = FormatFromExtension(name);
    extra.Alpha = alpha;
    extra.ResolutionX = extra.ResolutionY = 96;
    extra.HdrState = 0;
    return true;
}

bool WriteWithToolkit(const THdrImage &image, const std::string &name, TFreeExtraData &extra)
{
    const char *format = nullptr;
    switch (extra.Format) {
    case 0: format = "bmp"; break;
    case 2: format = "jpeg"; break;
    case 13: format = "png"; break;
    case 18: format = "tiff"; break;
    // Only format numbers 0, 2, 13 and 18 are written; any other number fails with this message.
    default: extra.Error = "the built-in writers handle only bitmap, JPEG, PNG and TIFF files"; return false;
    }
    const bool alpha = extra.Alpha;
    // Without alpha the pixels are RGB32 and alpha is written as 255, so every pixel is opaque.
    QImage pixels(image.Width(), image.Height(), alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    if (pixels.isNull()) {
        extra.Error = "not enough memory for the file's bitmap";
        return false;
    }
    for (int y = 0; y < image.Height(); ++y) {
        const TPixelHdr *s = image.Row(y);
        auto *d = reinterpret_cast<QRgb *>(pixels.scanLine(y));
        for (int x = 0; x < image.Width(); ++x)
            d[x] = qRgba(FloatToByte(s[x].Red), FloatToByte(s[x].Green), FloatToByte(s[x].Blue),
                         alpha ? FloatToByte(s[x].Alpha) : 255);
    }
    // The file is flushed here, where a failure (a full disk) can still be
    // seen; the writer would drop it when closing the file itself.
    QFile file(QString::fromStdString(name));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        extra.Error = file.errorString().toStdString();
        return false;
    }
    QImageWriter writer(&file, format);
    // For JPEG, extra.Flags is passed on as the quality.
    if (extra.Format == 2)
        writer.setQuality(extra.Flags);
    if (!writer.write(pixels)) {
        extra.Error = writer.errorString().toStdString();
        return false;
    }
    if (!file.flush()) {
        extra.Error = "cannot write the file: " + file.errorString().toStdString();
        return false;
    }
    return true;
}

void InstallToolkitCodec()
{
    TToolkitCodec codec;
    codec.Read = ReadWithToolkit;
    codec.Write = WriteWithToolkit;
    SetToolkitCodec(codec);
}
