// Undo history of a document.
//
// Each document owns one TUndoList: records oldest first, each holding a
// copy of the pixels an operation is about to change, a caption for the
// menus and a few document-state values (Tags). Undo and redo exchange the
// saved pixels with the image, so one copy serves both directions and
// always holds the state that is not in the image: whole-image records swap
// the rasters themselves (no pixel is copied), rectangle records swap the
// pixels of their rectangle. Painting records save 100 x 100 tiles as the
// stroke first touches them.
//
// The same records serve Fade (blend the saved pixels back by an amount),
// the cancel of a previewed operation (restore and drop), the restriction
// of an operation to the selection (mix the saved pixels back through the
// inverted selection mask) and the modified state (Level moves with every
// add, undo and redo and is compared with its value at the last save).
//
// Exchanges that no longer fit the image (its size changed outside the
// history) do nothing; operations on an empty history do nothing.
#pragma once

#include "image/HdrAlpha.h"
#include "image/HdrImg.h"
#include "image/Rects.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class TUndoItem;

class TUndoList {
public:
    explicit TUndoList(int capacity = 12);
    ~TUndoList();
    TUndoList(const TUndoList &) = delete;
    TUndoList &operator=(const TUndoList &) = delete;

    int Capacity() const { return FCapacity; }
    // At least 1; takes effect at the next Add.
    void SetCapacity(int capacity);
    // Index of the newest record in effect; -1 when none.
    int Current() const { return FCurrent; }
    int Level() const { return FLevel; }
    int Count() const { return int(FItems.size()); }
    TUndoItem *Item(int index) const;
    TUndoItem *CurrentItem() const { return Item(FCurrent); }
    TUndoItem *NextItem() const { return Item(FCurrent + 1); }
    TUndoItem *PreviousItem() const { return FCurrent > 0 ? Item(FCurrent - 1) : nullptr; }

    // Drops the redo tail, pushes out the oldest records while the list is
    // full, appends the item and makes it current.
    void Add(std::unique_ptr<TUndoItem> item);
    void Undo();
    void Redo();
    void UndoAll();
    void RedoAll();
    void DeleteRedo();
    void DeleteLast();
    // Level is kept, so a document saved before stays told apart.
    void Clear();
    int64_t MemorySize() const;
    // All captions, oldest first, joined with a carriage return.
    std::string Captions() const;

private:
    std::vector<std::unique_ptr<TUndoItem>> FItems;
    int FCapacity;
    int FCurrent = -1;
    int FLevel = 0;
};

// Kinds of record, by the operation that makes them; the number is what
// tag utKind stores:
//   ukResolution   resolution change only (no pixels)
//   ukToneMapping  tone mapping, automatic tone mapping
//   ukBatch        a batch script run on the open image
//   ukWholeImage   whole image, size changes allowed: geometry
//   ukArea         the selection rectangle: adjustments, filters, fill, erase
//   ukFade         the rectangle of the record being faded
//   ukTool         an area snapshot: line and shape tools, R-Touch, stroke and fill
//   ukPainting     100 x 100 tiles as they are touched: brush and clone
enum TUndoKind : int32_t {
    ukResolution = 0,
    ukToneMapping = 1,
    ukBatch = 2,
    ukWholeImage = 3,
    ukArea = 4,
    ukFade = 5,
    ukTool = 6,
    ukPainting = 7
};

// Indices into TUndoItem::Tags (8 and 9 are unused).
enum TUndoTag {
    utKind = 0,        // record kind (TUndoKind)
    utAlpha = 1,       // 1 when the document's alpha channel is enabled
    utResolution = 2,  // resolution x 1000, rounded
    utHdrState = 3,    // high-dynamic-range state byte 0..2
    utFade = 4,        // -1 not fadable, 100 fadable, 0..99 level of a fade record
    utAutoToneMap = 5, // the curve (TToneMapMode) of the automatic tone mapping after loading, until accepted
    utOperation = 6,   // dialog operation that made the record
    utSliders = 7,     // the "Adjust" panel's sliders, one signed byte each; 0 on other records
};
inline constexpr int UndoTagCount = 10;

class TUndoItem {
public:
    TUndoItem();
    TUndoItem(const TUndoItem &) = delete;
    TUndoItem &operator=(const TUndoItem &) = delete;
    virtual ~TUndoItem();
    // Sub-records: undone newest first, redone oldest first.
    virtual void Undo();
    virtual void Redo();
    virtual int64_t MemorySize() const;

    // Serial number from one process-wide counter.
    int Id() const { return FId; }
    // Stored numbers outside the kinds give -1, which no kind equals.
    TUndoKind Kind() const
    {
        return Tags[utKind] >= ukResolution && Tags[utKind] <= ukPainting ? TUndoKind(Tags[utKind]) : TUndoKind(-1);
    }

    std::string Caption;
    std::array<int32_t, UndoTagCount> Tags{};
    std::unique_ptr<TUndoList> SubList;

private:
    int FId;
};

// A saved copy of the whole image (Mode 0, size changes included) or of one
// rectangle (Mode 1). The image is the document's and must outlive the
// record.
class TUndoHdrItem : public TUndoItem {
public:
    explicit TUndoHdrItem(THdrImage &image);
    TUndoHdrItem(THdrImage &image, const TRect &rect);

    void Undo() override;
    void Redo() override;
    int64_t MemorySize() const override;

    virtual TRect GetRect() const { return FRect; }
    // Mode 1 always fits; Mode 0 when the copy has the image's size.
    virtual bool FitsImage() const;
    // Writes the saved pixels back (a Mode 0 record first gives the image
    // the saved size); the record keeps them. False when out of memory, the
    // image then being unchanged.
    virtual bool Restore();
    // Moves each pixel of a rectangle record toward its saved value by
    // amount (0..1) on all four channels; 1 or more restores.
    virtual void Fade(float amount);
    // Mixes the saved pixels back through a mask placed at (x, y): see
    // MixThroughMask.
    virtual void ApplyMask(int x, int y, const THdrAlpha &mask);

    // Copies the image's pixels of Rect (frees the copy for an empty Rect).
    void Store();
    void Swap();
    // Rectangle records: Rect := Rect and r, cropping the copy.
    void ShrinkTo(const TRect &r);
    // Rectangle records: saves the image's pixels of r (cut to the image)
    // instead, the image being in the state the record stands for. False
    // (record unchanged) when out of memory or for a whole-image record.
    bool Retake(const TRect &r);

    THdrImage &Image() const { return *FImage; }
    const THdrImage *Copy() const { return FCopy.get(); }
    TRect Rect() const { return FRect; }
    int Mode() const { return FMode; }

protected:
    bool InsideImage() const;

    THdrImage *FImage;
    std::unique_ptr<THdrImage> FCopy;
    TRect FRect;
    int FMode;
};

// A painting record: no copy of its own, one rectangle record per touched
// tile in SubList (capacity 32767), tiles aligned on a 100 x 100 grid and
// cut to Bounds.
class TUndoDrawItem : public TUndoHdrItem {
public:
    static constexpr int TileSize = 100;
    static constexpr int MaxTiles = 32767;

    TUndoDrawItem(THdrImage &image, const TRect &rect);

    TRect GetRect() const override;
    bool Restore() override;
    void Fade(float amount) override;
    void ApplyMask(int x, int y, const THdrAlpha &mask) override;

    // Saves every tile of rect (within Bounds) not saved yet; called before
    // the pixels change. False when out of memory.
    bool Touch(const TRect &rect);
    void AddTileAt(int column, int row);
    TRect Bounds() const { return FBounds; }
    int TileCount() const { return SubList ? SubList->Count() : 0; }

private:
    template <class F> void ForEachTile(F &&f) const;
    TRect FBounds;
};

// Number of records for a document image: the whole-image copies that fit
// in 1 GiB, 3 to 24.
int UndoCapacity(int width, int height);
// A document received a new image: empty history sized for it.
void ResetHistory(TUndoList &list, const THdrImage &image);

// ---------------------------------------------------------------- document side

// The document state the records carry in tags 1 to 3.
struct TUndoDocState {
    bool AlphaEnabled = false;
    float Resolution = 96;
    uint8_t HdrState = 0;
};

// What the history needs from the document that owns it. The document
// implements this and passes itself to the operations below.
class TUndoHost {
public:
    virtual THdrImage &UndoImage() = 0;
    virtual TUndoList &UndoList() = 0;
    virtual TUndoDocState UndoState() const = 0;
    virtual void SetUndoState(const TUndoDocState &state) = 0;
    // Ends any interaction of the active tool before undo or redo.
    virtual void UndoEndTool() {}
    // Menus and status line (captions, memory used).
    virtual void UndoRefresh() {}
    // Repaint of an image area; relayout after a whole-image change (the
    // size may differ).
    virtual void UndoRepaint(const TRect &rect, bool relayout)
    {
        (void)rect;
        (void)relayout;
    }
    // A hint for the user (an information message box).
    virtual void UndoHint(const std::string &text) { (void)text; }

protected:
    ~TUndoHost() = default;
};

// A host over plain fields, for an owner without a view (a document record,
// the batch runner); a document frame derives from it to add the
// notifications.
class TUndoFields : public TUndoHost {
public:
    TUndoFields(THdrImage &image, TUndoList &list, bool &alphaEnabled, float &resolution, uint8_t &hdrState)
        : FImage(image), FList(list), FAlpha(alphaEnabled), FResolution(resolution), FHdrState(hdrState)
    {
    }
    virtual ~TUndoFields() = default;
    THdrImage &UndoImage() override { return FImage; }
    TUndoList &UndoList() override { return FList; }
    TUndoDocState UndoState() const override { return {FAlpha, FResolution, FHdrState}; }
    void SetUndoState(const TUndoDocState &state) override
    {
        FAlpha = state.AlphaEnabled;
        FResolution = state.Resolution;
        FHdrState = state.HdrState;
    }

private:
    THdrImage &FImage;
    TUndoList &FList;
    bool &FAlpha;
    float &FResolution;
    uint8_t &FHdrState;
};

// Records the state before an operation of the given kind. `area` is the
// selection rectangle for ukArea and ukPainting (WholeRect without a
// selection or with an inverted one) and the tool rectangle for ukTool.
// ukToneMapping, ukBatch and ukFade add nothing when the current record has
// the same kind: the operation then works from the state that record
// saved. False when the record could not be made (a value that is not a
// kind, out of memory: the reason is in LastError); the history is then
// unchanged.
bool SaveUndo(TUndoHost &doc, TUndoKind kind, const std::string &caption, const TRect &area = WholeRect);
// For live dialogs: restores the current record when it has this kind and
// operation, else SaveUndo and marks the record with the operation.
bool SaveUndoOrRestore(TUndoHost &doc, TUndoKind kind, int operationId, const std::string &caption,
                       const TRect &area = WholeRect);
// Area snapshots (ukTool) of live dialogs whose area follows their
// parameters: the current ukTool record saves `area` from now on. Call it
// while the image holds the state the record saved. False when there is no
// such record or memory runs out (the record is then unchanged).
bool RetakeArea(TUndoHost &doc, const TRect &area);
// Restores the current record and deletes it (a cancelled dialog); call it
// only after a successful SaveUndo. Nothing is deleted when the restore
// fails.
bool CancelLast(TUndoHost &doc);

// End of a line or painting action (the current record is ukTool or
// ukPainting; any other record is left alone): an empty rect drops the
// record; else a line record shrinks to rect, the inverted selection mask
// placed at (maskX, maskY) is applied when given, and rect is repainted.
void EndToolAction(TUndoHost &doc, const TRect &rect, const THdrAlpha *mask = nullptr, int maskX = 0, int maskY = 0);
// After an operation on a rectangle: mixes the unselected pixels back from
// the current record through the inverted selection mask placed at (x, y).
void RestrictToSelection(TUndoHost &doc, const THdrAlpha &mask, int x, int y);
// The touched tiles of the current painting record; false when out of
// memory (the stroke should then stop).
bool TouchPainting(TUndoHost &doc, const TRect &rect);
// The hint shown for a document's high-dynamic-range state: state 1 asks
// for a tone mapping, state 2 advises one; empty for state 0.
std::string ToneMappingHint(uint8_t hdrState);
void UndoCommand(TUndoHost &doc);
void RedoCommand(TUndoHost &doc);
// "Clear undo histories".
void ClearHistory(TUndoHost &doc);
// One preview of the Fade dialog at level p (0..99): the image returns to
// the faded operation's result and keeps p percent of its effect.
void ApplyFadeLevel(TUndoHost &doc, int level);

// Strict: the Level differs from the one saved. Lenient (closing): only
// when there is a current record whose tag 5 is 0. A document that was
// never saved or loaded is always modified.
bool IsModified(const TUndoList &list, bool hasFile, int savedLevel, bool lenient);

// Edit menu.
std::string UndoCaption(const TUndoList &list);
std::string RedoCaption(const TUndoList &list);
std::string FadeCaption(const TUndoList &list);
bool CanUndo(const TUndoList &list);
bool CanRedo(const TUndoList &list);
bool CanFade(const TUndoList &list);

// The "Histories" dialog: line 0 is the state before the first record,
// line i the state after record i - 1.
class THistories {
public:
    explicit THistories(const TUndoList &list);
    const std::vector<std::string> &Lines() const { return FLines; }
    int Selected() const { return FSelected; }
    void Select(int line);
    bool CanExecute() const { return FSelected != FRemembered; }
    // Undoes or redoes up to the selected line.
    void Execute(TUndoHost &doc);

private:
    std::vector<std::string> FLines;
    int FSelected;
    int FRemembered;
};
