/*
 * Loads and saves a TImageDocument through LoadImageFile and SaveImageFile, copying alpha, HDR
 * state, resolution and metadata between TFreeExtraData and the document. Every failure is kept in
 * PendingMessage and LastError. The file also lets the user browse a folder. ListImageFiles
 * collects the readable image names, and one cached folder list, built on demand by BrowseTarget,
 * answers both CanBrowse and BrowseTarget. A load from another folder, and every non-quiet save,
 * drop that cache. FileFolders keeps the last open and save folders, and only non-quiet loads and
 * saves change them here.
 */
#include "io/ImageDocument.h"

#include "image/LastError.h"
#include "io/FileFormats.h"
#include "io/FreeHdr.h"
#include "io/MessageBox.h"

#include <algorithm>
#include <cctype>
#include <dirent.h>
#include <optional>

// One process-wide record, built on first use.
TFileFolders &FileFolders()
{
    static TFileFolders folders;
    return folders;
}

namespace {

// Folder is compared as ExtractFileDir returns it, so the same folder spelled another way counts
// as a different one.
struct TFolderList {
    std::string Folder;
    std::vector<std::string> Names;
};

// Empty until BrowseTarget first needs a list; CanBrowse only reads it and never builds it.
std::optional<TFolderList> &FolderList()
{
    static std::optional<TFolderList> list;
    return list;
}

// Replaces the first "%s" in format with name, e.g. "Unable to load image \"%s\"" with "a.png"
// puts a.png inside the quotes.
std::string Quoted(const char *format, const std::string &name)
{
    std::string text = format;
    return text.replace(text.find("%s"), 2, name);
}

} // namespace

void DropFolderList()
{
    FolderList().reset();
}

bool LoadDocument(TImageDocument &document, const std::string &name, bool quiet)
{
    // Message and error are cleared first so that afterwards they describe this call only; an
    // empty name fails with both of them empty.
    PendingMessage().clear();
    ClearLastError();
    if (name.empty())
        return false;
    // QuietMode keeps the value set here after the call returns.
    QuietMode = quiet;
    TFreeExtraData extra;
    // The image is loaded into a local and swapped in only on success, which is how a failed load
    // leaves the document untouched.
    THdrImage image;
    if (!LoadImageFile(&image, name, extra)) {
        Fail(extra.Error);
        PendingMessage() = Quoted("Unable to load image \"%s\"", name);
        if (!quiet)
            ShowMessageBox("Open image", PendingMessage(), mkError);
        return false;
    }
    document.Image.Exchange(&image);
    // The history is reset around the new image before SavedLevel is taken, so a freshly loaded
    // document counts as unmodified.
    ResetHistory(document.UndoList, document.Image);
    document.FileName = name;
    document.HasFile = true;
    document.SavedLevel = document.UndoLevel();
    // Without the library, only formats that FormatSupportsAlpha accepts keep alpha; alpha is also
    // off when the image has no actual transparency.
    const bool formatKeepsAlpha = IsLibraryLoaded() || FormatSupportsAlpha(name);
    document.AlphaEnabled = extra.Alpha && formatKeepsAlpha && document.Image.HasTransparency();
    document.HdrState = extra.HdrState;
    // A file without a resolution (0 or less) gets 96 dots per inch.
    document.Resolution = extra.ResolutionX > 0 ? extra.ResolutionX : 96.0f;
    document.Metadata = std::move(extra.Metadata);
    document.NonFiniteValues = extra.NonFiniteValues;
    // Quiet loads leave the dialog folders and the browse list alone; loading from a folder other
    // than the last open one drops the list.
    if (!quiet) {
        const std::string folder = ExtractFileDir(name);
        if (folder != FileFolders().LastOpen)
            DropFolderList();
        FileFolders().LastOpen = folder;
    }
    return true;
}

bool SaveDocument(TImageDocument *document, const std::string &name, bool quiet, bool replace)
{
    PendingMessage().clear();
    ClearLastError();
    if (!document || name.empty())
        return false;
    QuietMode = quiet;
    TFreeExtraData extra;
    // The output format is chosen from the extension alone.
    extra.Format = FormatFromExtension(name);
    extra.Alpha = document->AlphaEnabled;
    extra.ResolutionX = extra.ResolutionY = document->Resolution;
    extra.HdrState = document->HdrState;
    extra.Metadata = document->Metadata;
    extra.Replace = replace;
    if (extra.Format == fi::FIF_JPEG)
        extra.Flags = IsLibraryLoaded() ? (fi::JPEG_OPTIMIZE | fi::JPEG_QUALITYSUPERB) : 90;
    // Alpha the format cannot store is dropped. Unless quiet, the user confirms first, and
    // refusing cancels with no message set. Only extra.Alpha changes; document->AlphaEnabled stays
    // as it was.
    if (extra.Alpha && !FormatSupportsAlpha(name)) {
        if (!quiet &&
            ShowMessageBox("Save image", "This format does not support the transparency\rDo you want to continue ?",
                           mkYesNo) != mrYes)
            return false;
        extra.Alpha = false;
    }
    if (!SaveImageFile(&document->Image, name, extra)) {
        Fail(extra.Error);
        PendingMessage() = Quoted("Unable to save image \"%s\"", name);
        if (!quiet)
            ShowMessageBox("Save image", PendingMessage(), mkError);
        return false;
    }
    // On success the document takes the new name and counts as unmodified at the current undo
    // level.
    document->FileName = name;
    document->HasFile = true;
    document->SavedLevel = document->UndoLevel();
    // The save brought date, resolution and dimensions of the tags up to date.
    document->Metadata = std::move(extra.Metadata);
    // Any non-quiet save drops the list, since the new file may belong to the listed folder.
    if (!quiet) {
        FileFolders().LastSave = ExtractFileDir(name);
        DropFolderList();
    }
    return true;
}

// ---------------------------------------------------------------- browsing

static std::string Lower(std::string s)
{
    // Passing the byte as unsigned char keeps std::tolower defined for bytes above 127.
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return s;
}

static std::vector<std::string> ReadMasks()
{
    std::vector<std::string> masks;
    // Produces one mask list per filter entry and discards the descriptions: the library's open
    // list when it is bound, otherwise FourEntries.
    const std::string all = IsLibraryLoaded() ? FormatLists().OpenList : FourEntries();
    for (const auto &[description, list] : SplitFilter(all))
        masks.push_back(list);
    return masks;
}

std::vector<std::string> ListImageFiles(const std::string &folder)
{
    std::vector<std::string> names;
    DIR *dir = opendir(folder.empty() ? "." : folder.c_str());
    if (!dir)
        return names;
    const std::vector<std::string> masks = ReadMasks();
    // Stops at 1001 names. In a larger folder these are the first 1001 that readdir returns, not
    // the alphabetically first.
    while (names.size() < 1001) {
        const dirent *entry = readdir(dir);
        if (!entry)
            break;
        const std::string name = entry->d_name;
        // Only entries reported as DT_DIR are skipped as folders; DT_UNKNOWN entries go on to the
        // extension test.
        if (entry->d_type == DT_DIR || name == "." || name == "..")
            continue;
        const std::string ext = LowerExtension(name);
        if (ext.empty())
            continue;
        if (std::any_of(masks.begin(), masks.end(), [&](const std::string &m) { return MaskListContains(ext, m); }))
            names.push_back(name);
    }
    closedir(dir);
    // Sorts without regard to case and breaks ties by byte order, so "A.png" always comes before
    // "a.png".
    std::sort(names.begin(), names.end(), [](const std::string &a, const std::string &b) {
        const std::string la = Lower(a), lb = Lower(b);
        return la != lb ? la < lb : a < b;
    });
    return names;
}

static const TFolderList &EnsureFolderList(const std::string &folder)
{
    auto &list = FolderList();
    // The list is rebuilt only when none exists or it belongs to another folder. The returned
    // reference stays valid until the next rebuild or DropFolderList.
    if (!list || list->Folder != folder)
        list = TFolderList{folder, ListImageFiles(folder)};
    return *list;
}

bool CanBrowse(const TImageDocument *document, int mode)
{
    if (!document || !document->HasFile)
        return false;
    const auto &list = FolderList();
    // With no list, or a list for another folder, the answer is true without reading the folder;
    // BrowseTarget finds out later.
    if (!list || list->Folder != ExtractFileDir(document->FileName))
        return true;
    if (list->Names.empty())
        return false;
    const std::string current = ExtractFileName(document->FileName);
    // Modes 0 and 1 need the current file not to be first, and modes 2 and 3 need it not to be
    // last. A current file that is absent from the list still gives true.
    return mode <= 1 ? current != list->Names.front() : current != list->Names.back();
}

std::string BrowseTarget(const TImageDocument *document, int mode)
{
    if (!document || !document->HasFile)
        return {};
    const std::string folder = ExtractFileDir(document->FileName);
    const std::vector<std::string> &names = EnsureFolderList(folder).Names;
    const auto it = std::find(names.begin(), names.end(), ExtractFileName(document->FileName));
    // Empty also when the current file is not in the list, e.g. its extension matches no mask or
    // it fell past the 1001 cutoff.
    if (it == names.end())
        return {};
    // With names {a, b, c} and current b (i = 1): mode 0 gives a, 1 gives a, 2 gives c, 3 gives c.
    // With current a, modes 0 and 1 give empty.
    const size_t i = size_t(it - names.begin());
    size_t target;
    switch (mode) {
    case 0:
        if (i == 0)
            return {};
        target = 0;
        break;
    case 1:
        if (i == 0)
            return {};
        target = i - 1;
        break;
    case 2:
        if (i + 1 >= names.size())
            return {};
        target = i + 1;
        break;
    case 3:
        if (i + 1 >= names.size())
            return {};
        target = names.size() - 1;
        break;
    default: return {};
    }
    // A document in the current folder (empty folder) yields the bare name.
    return (folder.empty() ? std::string() : folder + "/") + names[target];
}
