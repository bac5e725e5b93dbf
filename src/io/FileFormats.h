// File formats, dialog filters and the load/save messages' shared state.
//
// A filter is a "|"-separated list of (description, mask list) pairs, mask
// lists being ";"-separated patterns such as "*.jpg;*.jpeg". Masks are lower
// case and compared case-sensitively against lower-cased extensions. The
// built-in bitmap, JPEG, PNG and TIFF entries are always offered; when the
// image library is bound its own descriptions and extensions replace them
// and the open, save and alpha lists grow with the library's formats.
#pragma once

#include <string>
#include <vector>

struct TFormatLists {
    std::string BitmapEntry = "Bitmap|*.bmp";
    std::string JpegEntry = "JPEG|*.jpg;*.jpeg;*.jpe";
    std::string PngEntry = "PNG|*.png";
    std::string TiffEntry = "TIFF|*.tif;*.tiff";
    std::string OpenList;  // empty: the four entries
    std::string SaveList;  // empty: the four entries
    std::string AlphaList; // empty: "*.png"
    std::string HdrMasks;
    std::string DefaultExtension = ".png";
};

TFormatLists &FormatLists();

// Global switches of loading and saving.
extern bool CheckFileExtension; // compare a loaded file's real format with its extension
extern bool QuietMode;          // no message boxes (batch script, copies for other programs)

// The last load or save message, shown by the interactive caller.
std::string &PendingMessage();

std::string FourEntries();
std::string OpenFilter();
std::string SaveFilter();
std::string AlphaList();
void SetSaveFilters(bool hdrOnly);
void SetDefaultExtension(const std::string &extension);

// Lower-cased extension with its dot (".png"), empty when there is none.
std::string LowerExtension(const std::string &name);
std::string ChangeExtension(const std::string &name, const std::string &extension);
std::string ExtractFileName(const std::string &name);
std::string ExtractFileDir(const std::string &name);

bool MaskListContains(const std::string &extension, const std::string &maskList);
// 1-based index of the filter entry whose masks contain the extension, 0 when none.
int FilterIndexOf(const std::string &extension, const std::string &filter);
// The entries of a filter as (description, masks) pairs.
std::vector<std::pair<std::string, std::string>> SplitFilter(const std::string &filter);

int FormatFromExtension(const std::string &name);
// Saving: the extension is in the alpha list. (At load time every format
// with the library can carry alpha.)
bool FormatSupportsAlpha(const std::string &name);
bool IsHdrName(const std::string &name);
bool IsReadableImage(const std::string &name);
bool IsWritableImageName(const std::string &name);

// The name a save dialog returns: kept when its extension is one of the
// filter's, else given the first extension of the selected (1-based) entry.
std::string ApplySaveExtension(const std::string &chosen, const std::string &filter, int selectedIndex);
