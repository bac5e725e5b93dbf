/*
 * Keeps the process-wide format lists, builds file-dialog filters from them, and provides path
 * helpers. A filter is a run of "description|masks" pairs whose masks are joined by ';'.
 * FilterFields splits a filter, and MaskListContains, FilterIndexOf and ApplySaveExtension look up
 * an extension in it. When the image library is loaded, SetSaveFilters adds its EXR and HDR
 * entries and FormatFromExtension falls back to the library. Whenever a list is empty, the four
 * built-in entries stand in for it.
 */
#include "io/FileFormats.h"

#include "io/FreeHdr.h"

#include <algorithm>
#include <cctype>

bool CheckFileExtension = true;
bool QuietMode = false;

TFormatLists &FormatLists()
{
    // A function-local static is built on first use, so callers during static initialisation still
    // find it.
    static TFormatLists lists;
    return lists;
}

std::string &PendingMessage()
{
    static std::string message;
    return message;
}

std::string FourEntries()
{
    const TFormatLists &l = FormatLists();
    return l.BitmapEntry + "|" + l.JpegEntry + "|" + l.PngEntry + "|" + l.TiffEntry;
}

std::string OpenFilter()
{
    const std::string &list = FormatLists().OpenList;
    // "All images" is always the first entry of the open filter, ahead of the format list.
    return "All images|*.*|" + (list.empty() ? FourEntries() : list);
}

std::string SaveFilter()
{
    const std::string &list = FormatLists().SaveList;
    return list.empty() ? FourEntries() : list;
}

std::string AlphaList()
{
    const std::string &list = FormatLists().AlphaList;
    return list.empty() ? std::string("*.png") : list;
}

void SetSaveFilters(bool hdrOnly)
{
    if (!IsLibraryLoaded())
        return;
    TFormatLists &l = FormatLists();
    const std::string exr = FilterEntry(fi::FIF_EXR);
    // In HDR-only mode EXR is the sole ordinary entry; in both modes the HDR entry is appended
    // last.
    if (hdrOnly)
        l.SaveList = exr;
    else
        l.SaveList = FourEntries() + "|" + exr;
    l.SaveList += "|" + FilterEntry(fi::FIF_HDR);
    if (hdrOnly)
        l.AlphaList = ExtensionMask(fi::FIF_EXR);
    else
        l.AlphaList = "*.png;" + ExtensionMask(fi::FIF_EXR) + ";" + ExtensionMask(fi::FIF_TIFF);
    l.DefaultExtension = hdrOnly ? ".exr" : ".png";
}

void SetDefaultExtension(const std::string &extension)
{
    FormatLists().DefaultExtension = extension;
}

std::string ExtractFileName(const std::string &name)
{
    const size_t slash = name.rfind('/');
    return slash == std::string::npos ? name : name.substr(slash + 1);
}

std::string ExtractFileDir(const std::string &name)
{
    const size_t slash = name.rfind('/');
    if (slash == std::string::npos)
        return {};
    // A file in the root gives "/" instead of an empty string: "/a" gives "/", "a/b" gives "a",
    // and "b" gives "".
    return slash == 0 ? std::string("/") : name.substr(0, slash);
}

std::string LowerExtension(const std::string &name)
{
    const std::string file = ExtractFileName(name);
    // The dot is searched only in the file part and kept in the result, so "dir.x/Photo.JPG" gives
    // ".jpg" and "dir.x/file" gives "".
    const size_t dot = file.rfind('.');
    if (dot == std::string::npos)
        return {};
    std::string ext = file.substr(dot);
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return ext;
}

std::string ChangeExtension(const std::string &name, const std::string &extension)
{
    const size_t slash = name.rfind('/');
    const size_t dot = name.rfind('.');
    // A dot inside a folder name is no extension: "a.b/c" with ".png" becomes "a.b/c.png", while
    // "c.tif" becomes "c.png".
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return name + extension;
    return name.substr(0, dot) + extension;
}

bool MaskListContains(const std::string &extension, const std::string &maskList)
{
    // Both ".png" and "*.png" are accepted. The comparison is exact and case-sensitive, so callers
    // pass LowerExtension's result.
    const std::string wanted = (!extension.empty() && extension[0] == '*') ? extension : "*" + extension;
    size_t start = 0;
    // Each ';'-separated mask is compared in turn. After the last one, start passes the size and
    // the loop ends; "*.jpg;*.jpeg" checks "*.jpg" and then "*.jpeg".
    while (start <= maskList.size()) {
        size_t end = maskList.find(';', start);
        if (end == std::string::npos)
            end = maskList.size();
        if (maskList.compare(start, end - start, wanted) == 0)
            return true;
        start = end + 1;
    }
    return false;
}

// Fields of a filter split at "|", a "|" inside double quotes not splitting.
static std::vector<std::string> FilterFields(const std::string &filter)
{
    std::vector<std::string> fields(1);
    bool quoted = false;
    for (char c : filter) {
        // The quote character itself stays in the field; it only switches whether '|' splits.
        if (c == '"')
            quoted = !quoted;
        if (c == '|' && !quoted)
            fields.emplace_back();
        else
            fields.back() += c;
    }
    return fields;
}

std::vector<std::pair<std::string, std::string>> SplitFilter(const std::string &filter)
{
    const std::vector<std::string> fields = FilterFields(filter);
    std::vector<std::pair<std::string, std::string>> entries;
    // Fields are paired as description and masks; a trailing unpaired field is dropped.
    for (size_t i = 0; i + 1 < fields.size(); i += 2)
        entries.emplace_back(fields[i], fields[i + 1]);
    return entries;
}

int FilterIndexOf(const std::string &extension, const std::string &filter)
{
    const std::vector<std::string> fields = FilterFields(filter);
    int index = 0;
    // Masks sit at odd field positions and the index is 1-based, with 0 for no match: ".png" in
    // "A|*.bmp|B|*.png" gives 2.
    for (size_t i = 1; i < fields.size(); i += 2) {
        ++index;
        if (MaskListContains(extension, fields[i]))
            return index;
    }
    return 0;
}

// The mask list of a "description|masks" entry.
static std::string EntryMasks(const std::string &entry)
{
    const size_t bar = entry.find('|');
    return bar == std::string::npos ? std::string() : entry.substr(bar + 1);
}

int FormatFromExtension(const std::string &name)
{
    const std::string ext = LowerExtension(name);
    const TFormatLists &l = FormatLists();
    // The built-in entries are checked first, in this order, so an extension listed in two of them
    // maps to the first.
    if (MaskListContains(ext, EntryMasks(l.BitmapEntry)))
        return fi::FIF_BMP;
    if (MaskListContains(ext, EntryMasks(l.PngEntry)))
        return fi::FIF_PNG;
    if (MaskListContains(ext, EntryMasks(l.JpegEntry)))
        return fi::FIF_JPEG;
    if (MaskListContains(ext, EntryMasks(l.TiffEntry)))
        return fi::FIF_TIFF;
    if (IsLibraryLoaded()) {
        if (MaskListContains(ext, ExtensionMask(fi::FIF_HDR)))
            return fi::FIF_HDR;
        if (MaskListContains(ext, ExtensionMask(fi::FIF_EXR)))
            return fi::FIF_EXR;
        return FormatFromName(name);
    }
    return fi::FIF_UNKNOWN;
}

bool FormatSupportsAlpha(const std::string &name)
{
    return MaskListContains(LowerExtension(name), AlphaList());
}

bool IsHdrName(const std::string &name)
{
    return IsLibraryLoaded() && MaskListContains(LowerExtension(name), FormatLists().HdrMasks);
}

bool IsReadableImage(const std::string &name)
{
    // With the library loaded, the answer comes from the library for the file's detected type
    // rather than from its extension.
    if (IsLibraryLoaded())
        return CanReadFormat(GetFileType(name));
    const std::string list = FormatLists().OpenList.empty() ? FourEntries() : FormatLists().OpenList;
    return FilterIndexOf(LowerExtension(name), list) > 0;
}

bool IsWritableImageName(const std::string &name)
{
    return FilterIndexOf(LowerExtension(name), SaveFilter()) > 0;
}

std::string ApplySaveExtension(const std::string &chosen, const std::string &filter, int selectedIndex)
{
    const std::string ext = LowerExtension(chosen);
    // A name whose extension already appears in any entry of the filter is kept as it is.
    if (!ext.empty() && FilterIndexOf(ext, filter) > 0)
        return chosen;
    const auto entries = SplitFilter(filter);
    // selectedIndex is 1-based, as FilterIndexOf counts; out of range keeps the chosen name.
    if (selectedIndex < 1 || size_t(selectedIndex) > entries.size())
        return chosen;
    const std::string &masks = entries[size_t(selectedIndex) - 1].second;
    const size_t star = masks.find('*');
    if (star == std::string::npos)
        return chosen;
    // The extension is taken from the first mask of the selected entry, after its star and up to
    // the next ';' or the end: "*.tif;*.tiff" gives ".tif".
    const std::string first = masks.substr(star + 1, masks.find(';', star) - star - 1);
    // A "*.*" entry yields ".*", which names no extension, so the chosen name is kept.
    return first.empty() || first == ".*" ? chosen : ChangeExtension(chosen, first);
}
