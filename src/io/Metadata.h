// Metadata tags: comment, EXIF directories and IPTC record of a document.
//
// Tags are read through the image library into a plain list, travel with the
// document, and go back to the library at save time after the date,
// resolution and pixel dimensions were brought up to date. A list keeps tags
// in the order read or added; all lookups of a model work on the first run
// of tags with that model. Values are the raw bytes the library hands over,
// numbers in the machine's byte order. Tag values and raw EXIF blocks come
// from files: every length and offset is checked before it is used, and a
// value or directory entry that does not hold what an update needs is left
// alone.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

class TBmpFree;
struct TFreeExtraData;

using TFreeTagData = std::vector<uint8_t>;

struct TFreeTag {
    int32_t Model = 0;
    std::string Key;
    uint16_t ID = 0;
    int32_t TagType = 0;
    uint32_t Count = 0;
    TFreeTagData Value;
};

using TMetadata = std::vector<TFreeTag>;

// Library metadata models.
enum : int32_t {
    mdComments = 0,
    mdExifMain = 1,
    mdExifExif = 2,
    mdExifGps = 3,
    mdExifMakerNote = 4,
    mdExifInterop = 5,
    mdIptc = 6,
    mdExifRaw = 11,
};

// Library tag types.
enum : int32_t { ttByte = 1, ttAscii = 2, ttShort = 3, ttLong = 4, ttRational = 5, ttUndefined = 7 };

inline constexpr const char *CreatedWithComment = "Created with Lumenvistra Mini";

int AddTag(TMetadata &list, int32_t model, int32_t tagType, const std::string &key, uint16_t id, uint32_t length);
int AddAsciiTag(TMetadata &list, int32_t model, const std::string &key, uint16_t id, const std::string &text);
int AddShortTag(TMetadata &list, int32_t model, const std::string &key, uint16_t id, uint16_t value);
int AddLongTag(TMetadata &list, int32_t model, const std::string &key, uint16_t id, uint32_t value);
int AddRationalTag(TMetadata &list, int32_t model, const std::string &key, uint16_t id, float value);
int AddUndefinedTag(TMetadata &list, int32_t model, const std::string &key, uint16_t id, const TFreeTagData &bytes);

int IndexOfModel(const TMetadata &list, int32_t model);
bool HasModel(const TMetadata &list, int32_t model);
bool HasExif(const TMetadata &list);
// First and last index of the model's first run; false when there is none.
bool ModelRange(const TMetadata &list, int32_t model, int &first, int &last);
int FindTag(const TMetadata &list, int32_t model, uint16_t id);
std::string GetComment(const TMetadata &list);
int SetComment(TMetadata &list, const std::string &text);
int64_t MetadataMemorySize(const TMetadata &list);
// Name of a known tag ID ("Make", "XResolution", ...), empty otherwise.
std::string TagName(uint16_t id);

std::pair<uint32_t, uint32_t> FloatToRational(float x);
float RationalToFloat(uint32_t numerator, uint32_t denominator);

// Which models a library format reads and writes.
bool ModelIsRead(int32_t model, int format);
bool ModelIsWritten(int32_t model, int format);

// "yyyy:mm:dd hh:mm:ss" of the local time now.
std::string ExifDateNow();

void ReadMetadata(TBmpFree &bitmap, TFreeExtraData &extra);
void WriteMetadata(TBmpFree &bitmap, TFreeExtraData &extra, int width, int height);
void UpdateMetadata(TMetadata &list, int32_t model, int width, int height, float resolutionX, float resolutionY);
void EnsureExif(TMetadata &list, int width, int height, float resolutionX, float resolutionY);
void CreateExifMain(TMetadata &list, float resolutionX, float resolutionY);
void CreateExifExif(TMetadata &list, int width, int height);
TFreeTagData BuildExifRaw(int width, int height, float resolutionX, float resolutionY);
// Orientation 1, resolution, date and pixel dimensions written into a raw
// EXIF block in place.
void UpdateExifRaw(TFreeTagData &block, int width, int height, float resolutionX, float resolutionY);

std::string FormatMemorySize(int64_t bytes, bool rounded);

// Lines of the "Properties" dialog for a document.
std::vector<std::string> PropertiesLines(int width, int height, int64_t historyBytes, const TMetadata &list);
