// One open image with what belongs to it, and the quiet load and save of a
// document.
//
// The record holds no window: the editor's document frames own one each,
// and the batch runner works on one without any display. Undo records
// point at the document's image, so a document stays where it was made.
#pragma once

#include "image/HdrImg.h"
#include "image/LastError.h"
#include "io/Metadata.h"
#include "undo/HdrUndo.h"

#include <memory>
#include <string>
#include <vector>

struct TImageDocument {
    TImageDocument() = default;
    TImageDocument(const TImageDocument &) = delete;
    TImageDocument &operator=(const TImageDocument &) = delete;

    THdrImage Image;
    std::string FileName;      // full name once the document has a file
    bool HasFile = false;      // loaded from or saved to FileName
    uint8_t HdrState = 0;      // 0 ordinary; 1 values outside 0..1; 2 high precision within 0..1
    float Resolution = 96;     // dots per inch, both directions
    bool AlphaEnabled = false; // the image's alpha channel is used and saved
    TMetadata Metadata;
    TUndoList UndoList{12};
    int32_t SavedLevel = 0;      // undo level at the last load or save
    int64_t NonFiniteValues = 0; // NaN and infinities the last load replaced (NonFiniteNote)

    int32_t UndoLevel() const { return UndoList.Level(); }
    // A document without a file always counts as modified; the lenient test
    // (when closing) ignores steps that changed no pixels.
    bool IsModified(bool lenient = false) const { return ::IsModified(UndoList, HasFile, SavedLevel, lenient); }
};

// The history's view of a document without a window (the batch runner,
// tests); the editor's frames add repaints and menus.
class TDocumentUndoHost : public TUndoFields {
public:
    explicit TDocumentUndoHost(TImageDocument &doc)
        : TUndoFields(doc.Image, doc.UndoList, doc.AlphaEnabled, doc.Resolution, doc.HdrState)
    {
    }
};

// Last folders of the open and save dialogs (kept in the settings file).
struct TFileFolders {
    std::string LastOpen;
    std::string LastSave;
};
TFileFolders &FileFolders();

// Loads `name` into `document` (a fresh record for a new document); on
// failure the document is left as it was. Unless quiet, a failure is shown;
// the message is kept in PendingMessage() in every case and the reason in
// LastError() (image/LastError.h).
bool LoadDocument(TImageDocument &document, const std::string &name, bool quiet);
// Without `replace` an existing file fails the save, also one that another
// process creates while this one writes.
bool SaveDocument(TImageDocument *document, const std::string &name, bool quiet, bool replace = true);

// Browsing through the image files of the document's folder: mode 0 first,
// 1 previous, 2 next, 3 last.
bool CanBrowse(const TImageDocument *document, int mode);
std::string BrowseTarget(const TImageDocument *document, int mode);
// Sorted names (without folder) of the readable image files of `folder`,
// at most 1001.
std::vector<std::string> ListImageFiles(const std::string &folder);
// Forgets the folder list (a load or save in another folder).
void DropFolderList();
