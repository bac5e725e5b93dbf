/*
 * Keeps an image's metadata as a flat list of tags, each marked with a model number, and moves it
 * between that list and the image library's bitmap. The list functions assume each model's tags
 * sit in one contiguous run, which ReadMetadata and the Add and Create helpers keep by appending a
 * whole model at a time. Before saving, WriteMetadata calls UpdateMetadata so dates, resolutions
 * and pixel sizes match the image. The raw EXIF block is patched or built in place through a
 * bounds-checked TIFF view. The last section turns the list into property lines for display.
 */
#include "io/Metadata.h"

#include "io/FreeHdr.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>

// ---------------------------------------------------------------- list operations

std::string TagName(uint16_t id)
{
    // Keys used when a tag is added with an empty key; an unlisted id gives an empty key.
    switch (id) {
    case 271: return "Make";
    case 272: return "Model";
    case 274: return "Orientation";
    case 282: return "XResolution";
    case 283: return "YResolution";
    case 296: return "ResolutionUnit";
    case 305: return "Software";
    case 306: return "DateTime";
    case 36864: return "ExifVersion";
    case 40962: return "PixelXDimension";
    case 40963: return "PixelYDimension";
    default: return {};
    }
}

// Returns the new tag's index. ASCII and undefined tags count bytes and all other types count one
// value; the value starts as `length` zero bytes, so callers only copy into it.
int AddTag(TMetadata &list, int32_t model, int32_t tagType, const std::string &key, uint16_t id, uint32_t length)
{
    TFreeTag tag;
    tag.Model = model;
    tag.TagType = tagType;
    tag.ID = id;
    tag.Key = key.empty() ? TagName(id) : key;
    tag.Count = (tagType == ttAscii || tagType == ttUndefined) ? length : 1;
    tag.Value.assign(length, 0);
    list.push_back(std::move(tag));
    return int(list.size()) - 1;
}

int AddAsciiTag(TMetadata &list, int32_t model, const std::string &key, uint16_t id, const std::string &text)
{
    // The extra byte stays zero from AddTag, so text "abc" is stored as four bytes ending in 0,
    // with Count 4.
    const int i = AddTag(list, model, ttAscii, key, id, uint32_t(text.size() + 1));
    std::memcpy(list[size_t(i)].Value.data(), text.data(), text.size());
    return i;
}

int AddShortTag(TMetadata &list, int32_t model, const std::string &key, uint16_t id, uint16_t value)
{
    const int i = AddTag(list, model, ttShort, key, id, 2);
    // Copies in host byte order, as AddLongTag and AddRationalTag do; a rational's numerator sits
    // at byte 0 and its denominator at byte 4.
    std::memcpy(list[size_t(i)].Value.data(), &value, 2);
    return i;
}

int AddLongTag(TMetadata &list, int32_t model, const std::string &key, uint16_t id, uint32_t value)
{
    const int i = AddTag(list, model, ttLong, key, id, 4);
    std::memcpy(list[size_t(i)].Value.data(), &value, 4);
    return i;
}

int AddRationalTag(TMetadata &list, int32_t model, const std::string &key, uint16_t id, float value)
{
    const int i = AddTag(list, model, ttRational, key, id, 8);
    const auto [n, d] = FloatToRational(value);
    std::memcpy(list[size_t(i)].Value.data(), &n, 4);
    std::memcpy(list[size_t(i)].Value.data() + 4, &d, 4);
    return i;
}

int AddUndefinedTag(TMetadata &list, int32_t model, const std::string &key, uint16_t id, const TFreeTagData &bytes)
{
    const int i = AddTag(list, model, ttUndefined, key, id, uint32_t(bytes.size()));
    list[size_t(i)].Value = bytes;
    return i;
}

// First index of the model, or -1 when the list holds no tag of it.
int IndexOfModel(const TMetadata &list, int32_t model)
{
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].Model == model)
            return int(i);
    return -1;
}

bool HasModel(const TMetadata &list, int32_t model)
{
    return IndexOfModel(list, model) >= 0;
}

bool HasExif(const TMetadata &list)
{
    // Models 1 to 5 are the ones PropertiesLines lists under the EXIF heading.
    return std::any_of(list.begin(), list.end(), [](const TFreeTag &t) { return t.Model >= 1 && t.Model <= 5; });
}

// Sets first and last to the bounds of the run that starts at the model's first tag; with no such
// tag it returns false with both at -1.
bool ModelRange(const TMetadata &list, int32_t model, int &first, int &last)
{
    first = IndexOfModel(list, model);
    if (first < 0) {
        last = -1;
        return false;
    }
    last = first;
    while (size_t(last + 1) < list.size() && list[size_t(last + 1)].Model == model)
        ++last;
    return true;
}

// Searches only that run, so a tag of the same model that comes after some other model's tags is
// not found.
int FindTag(const TMetadata &list, int32_t model, uint16_t id)
{
    int first, last;
    if (!ModelRange(list, model, first, last))
        return -1;
    for (int i = first; i <= last; ++i)
        if (list[size_t(i)].ID == id)
            return i;
    return -1;
}

// Text of the first comment-model tag up to its first zero byte, or all of it when it has none;
// empty when there is no comment tag.
std::string GetComment(const TMetadata &list)
{
    const int i = IndexOfModel(list, mdComments);
    if (i < 0)
        return {};
    const TFreeTagData &v = list[size_t(i)].Value;
    const auto end = std::find(v.begin(), v.end(), uint8_t(0));
    return std::string(v.begin(), end);
}

// Rewrites the first comment tag in place with a trailing zero and a matching Count, so "hi" gives
// the bytes h, i, 0 and Count 3; without one it appends a tag keyed "Comment" with id 0. Returns
// the tag's index.
int SetComment(TMetadata &list, const std::string &text)
{
    const int i = IndexOfModel(list, mdComments);
    if (i < 0)
        return AddAsciiTag(list, mdComments, "Comment", 0, text);
    TFreeTag &tag = list[size_t(i)];
    tag.Value.assign(text.begin(), text.end());
    tag.Value.push_back(0);
    tag.Count = uint32_t(tag.Value.size());
    return i;
}

// An estimate rather than a measured size: 40 bytes per tag plus its key and value, so a
// 7-character key with a 20-byte value counts 67.
int64_t MetadataMemorySize(const TMetadata &list)
{
    int64_t size = 0;
    for (const TFreeTag &t : list)
        size += 40 + int64_t(t.Key.size()) + int64_t(t.Value.size());
    return size;
}

// Values within 0.01 of a whole number become n/1 and others become hundredths: 72.004 gives 72/1
// and 72.5 gives 7250/100. Negative and NaN inputs give 0/1, and values that are too large are
// capped at the uint32 maximum.
std::pair<uint32_t, uint32_t> FloatToRational(float x)
{
    const double n = std::nearbyint(double(x));
    // Not a number gives 0: converting it would be undefined.
    const auto clampU32 = [](double v) { return !(v > 0) ? 0u : v >= 4294967295.0 ? 4294967295u : uint32_t(v); };
    if (std::fabs(double(x) - n) >= 0.01)
        return {clampU32(std::nearbyint(100.0 * double(x))), 100u};
    return {clampU32(n), 1u};
}

float RationalToFloat(uint32_t numerator, uint32_t denominator)
{
    // A zero denominator yields 0 instead of dividing.
    return denominator == 0 ? 0.0f : float(double(numerator) / double(denominator));
}

bool ModelIsRead(int32_t model, int format)
{
    // Which models ReadMetadata takes from the library for a given file format number; any model
    // not listed here is never read.
    switch (model) {
    case mdComments: return format == 2 || format == 13 || format == 25;
    case mdExifMain:
    case mdExifExif: return format == 2 || format == 18 || format == 34 || format == 35 || format == 36;
    case mdExifGps:
    case mdExifMakerNote:
    case mdExifInterop: return format == 2 || format == 34 || format == 35 || format == 36;
    case mdIptc: return format == 2 || format == 18 || format == 36;
    case mdExifRaw: return format == 2 || format == 34 || format == 35;
    default: return false;
    }
}

bool ModelIsWritten(int32_t model, int format)
{
    // The save-side table used by WriteMetadata. It is narrower than ModelIsRead: the raw block,
    // for example, is read for format 34 but not written for it.
    switch (model) {
    case mdComments: return format == 2 || format == 13 || format == 25;
    case mdExifMain: return format == 18 || format == 36;
    case mdExifExif:
    case mdExifGps: return format == 36;
    case mdIptc: return format == 2 || format == 18 || format == 36;
    case mdExifRaw: return format == 2 || format == 35;
    default: return false;
    }
}

std::string ExifDateNow()
{
    // Local time as year:month:day hour:minute:second, which is 19 characters for a four-digit
    // year; PutDate and UpdateExifRaw both reserve 20 bytes for it, ending in a zero.
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof(text), "%Y:%m:%d %H:%M:%S", &local);
    return text;
}

// ---------------------------------------------------------------- library side

void ReadMetadata(TBmpFree &bitmap, TFreeExtraData &extra)
{
    // Does nothing without a bitmap or a loaded library, leaving extra untouched.
    if (!bitmap.HasBitmap() || !IsLibraryLoaded())
        return;
    const fi::TApi &api = fi::Api();
    // Models are visited in order and each model's tags are appended together, which keeps the
    // runs that ModelRange relies on.
    for (int32_t m = 0; m <= 11; ++m) {
        if (!ModelIsRead(m, extra.Format))
            continue;
        FITAG *tag = nullptr;
        FIMETADATA *search = api.FindFirstMetadata(m, bitmap.Handle(), &tag);
        if (search) {
            do {
                TFreeTag t;
                t.Model = m;
                const char *key = api.GetTagKey(tag);
                t.Key = key ? key : "";
                t.ID = api.GetTagID(tag);
                t.TagType = api.GetTagType(tag);
                t.Count = api.GetTagCount(tag);
                const auto *value = static_cast<const uint8_t *>(api.GetTagValue(tag));
                const uint32_t length = api.GetTagLength(tag);
                // A tag with no value or zero length keeps an empty Value, and WriteMetadata skips
                // such tags.
                if (value && length)
                    t.Value.assign(value, value + length);
                extra.Metadata.push_back(std::move(t));
            } while (api.FindNextMetadata(search, &tag));
            api.FindCloseMetadata(search);
        }
        // Once the main model is in the list, its resolution tags feed extra's resolution.
        if (m != mdExifMain)
            continue;
        // A missing tag or a value under 8 bytes gives 0; the value holds the numerator and then
        // the denominator, 4 bytes each.
        const auto rational = [&](uint16_t id) {
            const int i = FindTag(extra.Metadata, mdExifMain, id);
            if (i < 0 || extra.Metadata[size_t(i)].Value.size() < 8)
                return 0.0f;
            uint32_t n, d;
            std::memcpy(&n, extra.Metadata[size_t(i)].Value.data(), 4);
            std::memcpy(&d, extra.Metadata[size_t(i)].Value.data() + 4, 4);
            return RationalToFloat(n, d);
        };
        float x = rational(282), y = rational(283);
        const int unit = FindTag(extra.Metadata, mdExifMain, 296);
        // A unit byte of 3 has both resolutions multiplied by 2.54; UpdateMetadata later writes
        // unit 2 next to the stored values.
        if (unit >= 0 && !extra.Metadata[size_t(unit)].Value.empty() && extra.Metadata[size_t(unit)].Value[0] == 3) {
            x *= 2.54f;
            y *= 2.54f;
        }
        // Only raises the resolution already in extra, so a missing tag, read as 0, never lowers
        // it.
        if (x > extra.ResolutionX)
            extra.ResolutionX = x;
        if (y > extra.ResolutionY)
            extra.ResolutionY = y;
    }
}

void WriteMetadata(TBmpFree &bitmap, TFreeExtraData &extra, int width, int height)
{
    if (!bitmap.HasBitmap() || !IsLibraryLoaded())
        return;
    const fi::TApi &api = fi::Api();
    // Uses the same model order as ReadMetadata; each writable model is refreshed by
    // UpdateMetadata before its tags are copied out.
    for (int32_t m = 0; m <= 11; ++m) {
        if (!ModelIsWritten(m, extra.Format))
            continue;
        UpdateMetadata(extra.Metadata, m, width, height, extra.ResolutionX, extra.ResolutionY);
        int first, last;
        if (!ModelRange(extra.Metadata, m, first, last))
            continue;
        // Each list tag becomes a temporary library tag, which is attached to the bitmap under its
        // key and then deleted. If one cannot be created, the rest of this model is skipped and
        // the loop moves on to the next model.
        for (int i = first; i <= last; ++i) {
            const TFreeTag &t = extra.Metadata[size_t(i)];
            FITAG *tag = api.CreateTag();
            if (!tag)
                break;
            api.SetTagKey(tag, t.Key.c_str());
            api.SetTagID(tag, t.ID);
            api.SetTagType(tag, t.TagType);
            api.SetTagCount(tag, t.Count);
            api.SetTagLength(tag, uint32_t(t.Value.size()));
            // Tags with empty values, or values the library rejects, are not attached.
            if (!t.Value.empty() && api.SetTagValue(tag, t.Value.data()))
                api.SetMetadata(m, bitmap.Handle(), t.Key.c_str(), tag);
            api.DeleteTag(tag);
        }
    }
}

// ---------------------------------------------------------------- updates

static void PutDate(TFreeTagData &value)
{
    // A short value grows to 20 bytes and those 20 are zeroed; at most 19 characters are copied,
    // so byte 19 stays 0. Bytes past the first 20 of a longer value are left as they were.
    const std::string date = ExifDateNow();
    if (value.size() < 20)
        value.resize(20);
    std::memset(value.data(), 0, 20);
    std::memcpy(value.data(), date.data(), std::min<size_t>(date.size(), 19));
}

static void PutRational(TFreeTagData &value, float x)
{
    // Values shorter than 8 bytes are left unchanged.
    if (value.size() < 8)
        return;
    const auto [n, d] = FloatToRational(x);
    std::memcpy(value.data(), &n, 4);
    std::memcpy(value.data() + 4, &d, 4);
}

static void PutDimension(TFreeTagData &value, int v)
{
    // Writes in the width the tag already has: a 2-byte value as uint16, so 70000 becomes 4464, or
    // a value of 4 or more bytes as uint32 in its first 4; 1- and 3-byte values are untouched.
    if (value.size() == 2) {
        const uint16_t s = uint16_t(v);
        std::memcpy(value.data(), &s, 2);
    } else if (value.size() >= 4) {
        const uint32_t l = uint32_t(v);
        std::memcpy(value.data(), &l, 4);
    }
}

void UpdateMetadata(TMetadata &list, int32_t model, int width, int height, float resolutionX, float resolutionY)
{
    // Looks the id up within this model's run only and returns null when it is absent, so only
    // tags that already exist are changed.
    const auto tag = [&](uint16_t id) -> TFreeTag * {
        const int i = FindTag(list, model, id);
        return i < 0 ? nullptr : &list[size_t(i)];
    };
    switch (model) {
    case mdExifMain:
        if (TFreeTag *t = tag(306)) {
            PutDate(t->Value);
            // An ASCII date's Count follows the value size, which PutDate makes at least 20.
            if (t->TagType == ttAscii)
                t->Count = uint32_t(t->Value.size());
        }
        // Sets ResolutionUnit's first byte to 2, matching the scaling ReadMetadata applied to the
        // resolutions.
        if (TFreeTag *t = tag(296); t && !t->Value.empty())
            t->Value[0] = 2;
        if (TFreeTag *t = tag(282))
            PutRational(t->Value, resolutionX);
        if (TFreeTag *t = tag(283))
            PutRational(t->Value, resolutionY);
        break;
    case mdExifExif:
        if (TFreeTag *t = tag(40962))
            PutDimension(t->Value, width);
        if (TFreeTag *t = tag(40963))
            PutDimension(t->Value, height);
        break;
    case mdExifRaw:
        // Only the list's first raw block is patched.
        if (const int i = IndexOfModel(list, mdExifRaw); i >= 0) {
            TFreeTag &t = list[size_t(i)];
            UpdateExifRaw(t.Value, width, height, resolutionX, resolutionY);
        }
        break;
    default: break;
    }
}

void CreateExifMain(TMetadata &list, float resolutionX, float resolutionY)
{
    // Appends the main tags in the order BuildExifRaw lays them out; the empty keys take TagName's
    // names.
    AddAsciiTag(list, mdExifMain, "", 306, ExifDateNow());
    AddShortTag(list, mdExifMain, "", 274, 1);
    AddShortTag(list, mdExifMain, "", 296, 2);
    AddRationalTag(list, mdExifMain, "", 282, resolutionX);
    AddRationalTag(list, mdExifMain, "", 283, resolutionY);
    AddAsciiTag(list, mdExifMain, "", 305, "Lumenvistra Mini");
}

void CreateExifExif(TMetadata &list, int width, int height)
{
    // Dimensions are stored as Longs, and ExifVersion as the four undefined bytes '0','2','2','0'.
    AddLongTag(list, mdExifExif, "", 40962, uint32_t(width));
    AddLongTag(list, mdExifExif, "", 40963, uint32_t(height));
    AddUndefinedTag(list, mdExifExif, "", 36864, TFreeTagData{'0', '2', '2', '0'});
}

void EnsureExif(TMetadata &list, int width, int height, float resolutionX, float resolutionY)
{
    // Adds only what is missing, and each creator appends a fresh run at the end of the list.
    if (!HasModel(list, mdExifMain))
        CreateExifMain(list, resolutionX, resolutionY);
    if (!HasModel(list, mdExifExif))
        CreateExifExif(list, width, height);
    if (!HasModel(list, mdExifRaw)) {
        TFreeTagData block = BuildExifRaw(width, height, resolutionX, resolutionY);
        const int i = AddTag(list, mdExifRaw, ttByte, "ExifRaw", 0, uint32_t(block.size()));
        // AddTag counts a byte tag as 1, so Count is set to the block's length here.
        list[size_t(i)].Count = uint32_t(block.size());
        list[size_t(i)].Value = std::move(block);
    }
}

// ---------------------------------------------------------------- raw EXIF block

namespace {

// Bounds-checked access to a TIFF structure inside a raw block; offsets
// count from the TIFF header at block offset 6.
class TTiffBlock {
public:
    // Offsets are relative to the TIFF header, which starts 6 bytes into the block; an 'M' there
    // selects big-endian order, and anything else little-endian.
    explicit TTiffBlock(TFreeTagData &block) : FBlock(block), FBig(block.size() > 6 && block[6] == 'M') {}

    // The sum is computed in 64 bits, so 32-bit offsets read from the block cannot wrap; Get, Put
    // and PutBytes rely on callers checking Has first.
    bool Has(uint64_t offset, uint64_t size) const { return 6 + offset + size <= FBlock.size(); }

    // Builds the value with the most significant byte first: the bytes 00 00 00 08 read as 8 when
    // big-endian and as 134217728 when little-endian.
    uint32_t Get(uint64_t offset, int size) const
    {
        uint32_t v = 0;
        for (int i = 0; i < size; ++i) {
            const uint32_t b = FBlock[size_t(6 + offset + uint64_t(FBig ? i : size - 1 - i))];
            v = (v << 8) | b;
        }
        return v;
    }

    // Byte i of v, counted from the least significant, goes to position i when little-endian and
    // to the mirrored position when big-endian.
    void Put(uint64_t offset, int size, uint32_t v)
    {
        for (int i = 0; i < size; ++i) {
            const uint64_t at = 6 + offset + uint64_t(FBig ? size - 1 - i : i);
            FBlock[size_t(at)] = uint8_t(v >> (8 * i));
        }
    }

    void PutBytes(uint64_t offset, const void *bytes, size_t n) { std::memcpy(FBlock.data() + 6 + offset, bytes, n); }

private:
    TFreeTagData &FBlock;
    bool FBig;
};

} // namespace

// Patches an existing block in place and never resizes it. It reads the first directory's offset
// at TIFF offset 4, then walks its 12-byte entries, each with the id at 0, the type at 2 and the
// value or offset at 8.
void UpdateExifRaw(TFreeTagData &block, int width, int height, float resolutionX, float resolutionY)
{
    TTiffBlock tiff(block);
    if (!tiff.Has(4, 4))
        return;
    const uint32_t dir0 = tiff.Get(4, 4);
    if (!tiff.Has(dir0, 2))
        return;
    const uint32_t count = tiff.Get(dir0, 2);
    uint64_t exifDir = 0;
    bool haveExif = false;
    const std::string date = ExifDateNow();
    // Zero-padded to 20 bytes, so the written date always ends in a zero byte.
    char dateBytes[20] = {};
    std::memcpy(dateBytes, date.data(), std::min<size_t>(date.size(), 19));
    for (uint32_t k = 0; k < count; ++k) {
        const uint64_t entry = uint64_t(dir0) + 2 + 12 * uint64_t(k);
        // The walk stops at the first entry that would run past the block.
        if (!tiff.Has(entry, 12))
            break;
        const uint32_t id = tiff.Get(entry, 2), field = entry + 8;
        const uint32_t offset = tiff.Get(field, 4);
        // Orientation and ResolutionUnit are rewritten in their inline value field, and
        // resolutions and DateTime only when the area they point to fits. A 34665 entry's value is
        // kept as the sub-directory offset, the last such entry winning.
        switch (id) {
        case 274:
        case 296: tiff.Put(field, 2, id == 274 ? 1 : 2); break;
        case 282:
        case 283:
            if (tiff.Has(offset, 8)) {
                const auto [n, d] = FloatToRational(id == 282 ? resolutionX : resolutionY);
                tiff.Put(offset, 4, n);
                tiff.Put(uint64_t(offset) + 4, 4, d);
            }
            break;
        case 306:
            if (tiff.Has(offset, 20))
                tiff.PutBytes(offset, dateBytes, 20);
            break;
        case 34665:
            exifDir = offset;
            haveExif = true;
            break;
        default: break;
        }
    }
    // Without a 34665 entry, or one pointing outside the block, the pixel dimensions are left
    // alone.
    if (!haveExif || !tiff.Has(exifDir, 2))
        return;
    const uint32_t exifCount = tiff.Get(exifDir, 2);
    for (uint32_t k = 0; k < exifCount; ++k) {
        const uint64_t entry = exifDir + 2 + 12 * uint64_t(k);
        if (!tiff.Has(entry, 12))
            break;
        // Dimensions are written in place only when stored as Short or Long; other types are
        // skipped.
        const uint32_t id = tiff.Get(entry, 2), type = tiff.Get(entry + 2, 2);
        if (id != 40962 && id != 40963)
            continue;
        const uint32_t v = uint32_t(id == 40962 ? width : height);
        if (type == ttShort)
            tiff.Put(entry + 8, 2, v);
        else if (type == ttLong)
            tiff.Put(entry + 8, 4, v);
    }
}

// Builds a new block: "Exif" with two zero bytes, a big-endian TIFF header whose first directory
// is at 8, the main directory with its value area, then the sub-directory. With a 19-character
// date the 7 main tags hold 20+8+8+17 = 53 value bytes, so the sub-directory starts at 14 + 84 +
// 53 = 151 and the block is 199 bytes long.
TFreeTagData BuildExifRaw(int width, int height, float resolutionX, float resolutionY)
{
    TMetadata main, exif;
    CreateExifMain(main, resolutionX, resolutionY);
    AddLongTag(main, mdExifMain, "", 34665, 0);
    CreateExifExif(exif, width, height);

    // Only ASCII and rational values go to the value area; writeDirectory writes shorts, longs and
    // undefined bytes inline.
    const auto inValueArea = [](const TFreeTag &t) { return t.TagType == ttAscii || t.TagType == ttRational; };
    uint32_t valueArea = 0;
    for (const TFreeTag &t : main)
        if (inValueArea(t))
            valueArea += uint32_t(t.Value.size());
    const uint32_t n = uint32_t(main.size()), m = uint32_t(exif.size());
    // 8 header bytes, then the 2-byte count, 12 bytes per entry and the 4-byte next link, then the
    // value area.
    const uint32_t exifOffset = 14 + 12 * n + valueArea;
    // The 34665 link tag is last in main, so its placeholder value is replaced once the offset is
    // known.
    main.back().Value = {uint8_t(exifOffset), uint8_t(exifOffset >> 8), uint8_t(exifOffset >> 16),
                         uint8_t(exifOffset >> 24)};

    // 6 bytes before the header, plus exifOffset, plus the sub-directory's 2 + 12m + 4; the
    // sub-directory needs no value area because all its values fit inline.
    TFreeTagData block(22 + 12 * n + valueArea + 12 * m + 4, 0);
    std::memcpy(block.data(), "Exif\0\0MM\0\x2a", 10);
    TTiffBlock tiff(block);
    // The block is zero-filled, so every next-directory link stays 0.
    tiff.Put(4, 4, 8);

    // Writes one directory at `dir` (from the header) with its value area
    // right after the next-directory link.
    const auto writeDirectory = [&](const TMetadata &tags, uint32_t dir) {
        tiff.Put(dir, 2, uint32_t(tags.size()));
        uint32_t values = dir + 2 + 12 * uint32_t(tags.size()) + 4;
        for (size_t k = 0; k < tags.size(); ++k) {
            const TFreeTag &t = tags[k];
            const uint32_t entry = dir + 2 + 12 * uint32_t(k);
            tiff.Put(entry, 2, t.ID);
            tiff.Put(entry + 2, 2, uint32_t(t.TagType));
            tiff.Put(entry + 4, 4, t.Count);
            uint32_t number = 0;
            // Long values are read from the list in host order, then written in block order by
            // Put.
            if (t.Value.size() >= 4)
                std::memcpy(&number, t.Value.data(), 4);
            switch (t.TagType) {
            case ttAscii:
                tiff.Put(entry + 8, 4, values);
                tiff.PutBytes(values, t.Value.data(), t.Value.size());
                values += uint32_t(t.Value.size());
                break;
            case ttShort: {
                uint16_t s = 0;
                std::memcpy(&s, t.Value.data(), 2);
                tiff.Put(entry + 8, 2, s);
                break;
            }
            case ttLong: tiff.Put(entry + 8, 4, number); break;
            case ttRational: {
                uint32_t num, den;
                std::memcpy(&num, t.Value.data(), 4);
                std::memcpy(&den, t.Value.data() + 4, 4);
                tiff.Put(entry + 8, 4, values);
                tiff.Put(values, 4, num);
                tiff.Put(values + 4, 4, den);
                values += 8;
                break;
            }
            // Undefined bytes are copied as they are, at most 4 of them.
            case ttUndefined: tiff.PutBytes(entry + 8, t.Value.data(), std::min<size_t>(4, t.Value.size())); break;
            default: break;
            }
        }
    };
    writeDirectory(main, 8);
    writeDirectory(exif, exifOffset);
    return block;
}

// ---------------------------------------------------------------- texts

std::string FormatMemorySize(int64_t bytes, bool rounded)
{
    // Sizes under 2, including 0 and negatives, use "byte", sizes below 1024 use "bytes", and
    // larger sizes step up by 1024 per unit. 1536 gives "1.50 Kb", or "2 Kb" when rounded.
    char text[64];
    if (bytes < 2) {
        std::snprintf(text, sizeof(text), "%d %s", int(bytes), "byte");
        return text;
    }
    if (bytes < 1024) {
        std::snprintf(text, sizeof(text), "%d %s", int(bytes), "bytes");
        return text;
    }
    double q;
    const char *unit;
    if (bytes < 1048576) {
        q = double(bytes) / 1024.0;
        unit = "Kb";
    } else if (bytes < 1073741824) {
        q = double(bytes) / 1048576.0;
        unit = "Mb";
    } else {
        q = double(bytes) / 1073741824.0;
        unit = "Gb";
    }
    if (rounded)
        std::snprintf(text, sizeof(text), "%lld %s", static_cast<long long>(std::nearbyint(q)), unit);
    else
        std::snprintf(text, sizeof(text), "%.2f %s", q, unit);
    return text;
}

// Text form of a tag as the library shows it, without leading and trailing
// control characters and blanks.
static std::string TagText(int32_t model, const TFreeTag &t)
{
    // Returns empty when the library is missing, the tag cannot be created, or the value is empty
    // or rejected.
    if (!IsLibraryLoaded())
        return {};
    const fi::TApi &api = fi::Api();
    FITAG *tag = api.CreateTag();
    if (!tag)
        return {};
    std::string text;
    api.SetTagKey(tag, t.Key.c_str());
    api.SetTagID(tag, t.ID);
    api.SetTagType(tag, t.TagType);
    api.SetTagCount(tag, t.Count);
    api.SetTagLength(tag, uint32_t(t.Value.size()));
    if (!t.Value.empty() && api.SetTagValue(tag, t.Value.data())) {
        const char *s = api.TagToString(model, tag, nullptr);
        text = s ? s : "";
    }
    api.DeleteTag(tag);
    // Trims bytes up to 32, blanks and control characters, from both ends.
    size_t b = 0, e = text.size();
    while (b < e && static_cast<unsigned char>(text[b]) < 33)
        ++b;
    while (e > b && static_cast<unsigned char>(text[e - 1]) < 33)
        --e;
    return text.substr(b, e - b);
}

std::vector<std::string> PropertiesLines(int width, int height, int64_t historyBytes, const TMetadata &list)
{
    std::vector<std::string> lines;
    const auto heading = [](const char *title) { return std::string("--- ") + title + " ---"; };
    lines.push_back(heading("Image"));
    // Memory is estimated at 16 bytes per pixel, so 64 x 64 shows "64.00 Kb".
    lines.push_back("Size in pixels [Memory]=" + std::to_string(width) + " x " + std::to_string(height) + " [" +
                    FormatMemorySize(16 * int64_t(width) * height, false) + "]");
    lines.push_back("Histories=" + FormatMemorySize(historyBytes, false));
    // Without the library, only the image section is returned.
    if (!IsLibraryLoaded())
        return lines;
    lines.push_back("Metadata=" + FormatMemorySize(MetadataMemorySize(list), false));
    if (HasModel(list, mdComments)) {
        lines.emplace_back();
        lines.push_back(heading("Comment"));
        lines.push_back(GetComment(list));
    }
    // Keys come from the list, and lines whose text is empty are dropped.
    const auto tagLines = [&](int32_t model) {
        int first, last;
        if (!ModelRange(list, model, first, last))
            return;
        for (int i = first; i <= last; ++i) {
            const std::string text = TagText(model, list[size_t(i)]);
            if (!text.empty())
                lines.push_back(list[size_t(i)].Key + "=" + text);
        }
    };
    if (HasExif(list)) {
        lines.emplace_back();
        lines.push_back(heading("EXIF"));
        // Walks models 1 to 5 in order, the same range HasExif tests.
        for (int32_t m = 1; m <= 5; ++m)
            tagLines(m);
    }
    if (HasModel(list, mdIptc)) {
        lines.emplace_back();
        lines.push_back(heading("IPTC"));
        tagLines(mdIptc);
    }
    return lines;
}
