/*
 * Keeps a document's undo history: TUndoList holds records oldest first with a current index,
 * TUndoHdrItem records save and exchange image pixels, and TUndoDrawItem records save painting
 * tiles as a stroke touches them. SaveUndo builds a record by kind and tags it with the document
 * state from before the operation. UndoCommand and RedoCommand exchange those tags with the
 * document and move the current index, which makes the record swap its pixels. The fade, cancel,
 * retake and tool-end helpers act on the current record, so they must run while it is still the
 * record their operation made.
 */
#include "undo/HdrUndo.h"

#include "image/LastError.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <new>

namespace {

// Shared by every record of every list; it is incremented before use, so the first Id is 1.
int NextUndoId = 0;

// Null for a null item and for records that are not pixel records, which callers treat like having
// no record.
TUndoHdrItem *AsHdr(TUndoItem *item)
{
    return dynamic_cast<TUndoHdrItem *>(item);
}

} // namespace

// ---------------------------------------------------------------- list

TUndoList::TUndoList(int capacity) : FCapacity(std::max(1, capacity)) {}

TUndoList::~TUndoList() = default;

void TUndoList::SetCapacity(int capacity)
{
    FCapacity = std::max(1, capacity);
}

// Out-of-range indices give null, so CurrentItem at -1 and NextItem past the newest record are
// both null.
TUndoItem *TUndoList::Item(int index) const
{
    return index >= 0 && index < Count() ? FItems[size_t(index)].get() : nullptr;
}

void TUndoList::Add(std::unique_ptr<TUndoItem> item)
{
    if (!item)
        return;
    DeleteRedo();
    // Loops rather than erasing a single record, because a lowered capacity only takes effect
    // here: 5 records with capacity 3 lose the three oldest before the append.
    while (Count() >= FCapacity)
        FItems.erase(FItems.begin());
    FItems.push_back(std::move(item));
    FCurrent = Count() - 1;
    ++FLevel;
}

void TUndoList::Undo()
{
    if (FCurrent < 0)
        return;
    FItems[size_t(FCurrent)]->Undo();
    --FCurrent;
    --FLevel;
}

// The index moves first, so the record redone is the one after the current; nothing happens when
// the current record is the newest.
void TUndoList::Redo()
{
    if (FCurrent >= Count() - 1)
        return;
    ++FCurrent;
    ++FLevel;
    FItems[size_t(FCurrent)]->Redo();
}

// Starts from the newest record whatever the current index, so a sub-list is always undone in
// full, newest first.
void TUndoList::UndoAll()
{
    FCurrent = Count() - 1;
    while (FCurrent >= 0)
        Undo();
}

void TUndoList::RedoAll()
{
    FCurrent = -1;
    while (FCurrent < Count() - 1)
        Redo();
}

void TUndoList::DeleteRedo()
{
    FItems.resize(size_t(FCurrent + 1));
}

// Drops the redo tail first, so the record popped is the current one; the new current is the
// record before it.
void TUndoList::DeleteLast()
{
    if (FCurrent == -1)
        return;
    DeleteRedo();
    FItems.pop_back();
    FCurrent = Count() - 1;
    --FLevel;
}

void TUndoList::Clear()
{
    FItems.clear();
    FCurrent = -1;
}

int64_t TUndoList::MemorySize() const
{
    int64_t n = 0;
    for (const auto &item : FItems)
        n += item->MemorySize();
    return n;
}

std::string TUndoList::Captions() const
{
    std::string out;
    for (size_t i = 0; i < FItems.size(); ++i) {
        if (i)
            out += '\r';
        out += FItems[i]->Caption;
    }
    return out;
}

// ---------------------------------------------------------------- records

TUndoItem::TUndoItem() : FId(++NextUndoId) {}

TUndoItem::~TUndoItem() = default;

void TUndoItem::Undo()
{
    if (SubList)
        SubList->UndoAll();
}

void TUndoItem::Redo()
{
    if (SubList)
        SubList->RedoAll();
}

int64_t TUndoItem::MemorySize() const
{
    return SubList ? SubList->MemorySize() : 0;
}

// Mode 0: the rectangle is the image's bounds at construction and the whole raster is copied.
TUndoHdrItem::TUndoHdrItem(THdrImage &image) : FImage(&image), FRect(image.BoundsRect()), FMode(0)
{
    Store();
}

// Mode 1: the rectangle is cut to the image; without overlap, as with the EmptyRect of
// ukResolution, no copy is kept and the record carries only tags.
TUndoHdrItem::TUndoHdrItem(THdrImage &image, const TRect &rect) : FImage(&image), FMode(1)
{
    IntersectRects(rect, image.BoundsRect(), FRect);
    Store();
}

// Own pixels go before sub-records; a painting record has an empty rectangle, so only its tiles
// act.
void TUndoHdrItem::Undo()
{
    Swap();
    TUndoItem::Undo();
}

void TUndoHdrItem::Redo()
{
    Swap();
    TUndoItem::Redo();
}

int64_t TUndoHdrItem::MemorySize() const
{
    return TUndoItem::MemorySize() + (FCopy ? FCopy->MemorySize() : 0);
}

bool TUndoHdrItem::FitsImage() const
{
    if (FMode == 1)
        return true;
    return FCopy && FCopy->Width() == FImage->Width() && FCopy->Height() == FImage->Height();
}

// Guards writes back after the image shrank outside the history: the rectangle must be non-empty
// and lie inside the current bounds.
bool TUndoHdrItem::InsideImage() const
{
    return !RectIsEmpty(FRect) && RectInRect(FRect, FImage->BoundsRect());
}

void TUndoHdrItem::Store()
{
    if (RectIsEmpty(FRect)) {
        FCopy.reset();
        return;
    }
    if (!FCopy)
        FCopy = std::make_unique<THdrImage>();
    FCopy->SetSize(FRect.Width(), FRect.Height());
    CopyRect(FImage, FRect, FCopy.get(), 0, 0, WholeRect);
}

void TUndoHdrItem::Swap()
{
    if (RectIsEmpty(FRect) || !FCopy)
        return;
    // A rectangle record covering the whole image exchanges rasters instead of swapping pixel by
    // pixel; a whole-image record always exchanges, which is how size changes are undone.
    if (FMode == 1 && FRect != FImage->BoundsRect())
        SwapRect(FImage, FRect, FCopy.get(), 0, 0);
    else
        FImage->Exchange(FCopy.get());
}

// Example: Rect (100,100,300,300) and r (150,120,400,200) give inner (150,120,300,200), copied
// from (50,20,200,100) of the old copy into a 150 x 80 copy.
void TUndoHdrItem::ShrinkTo(const TRect &r)
{
    if (FMode != 1 || !FCopy)
        return;
    TRect inner;
    if (!IntersectRects(r, FRect, inner)) {
        FRect = EmptyRect;
        FCopy.reset();
        return;
    }
    if (inner == FRect)
        return;
    std::unique_ptr<THdrImage> cropped;
    try {
        cropped = std::make_unique<THdrImage>(inner.Width(), inner.Height());
    } catch (const std::bad_alloc &) {
        return; // the record stays larger than needed, which is harmless
    }
    CopyRect(FCopy.get(), OffsetRect(inner, -FRect.Left, -FRect.Top), cropped.get(), 0, 0, WholeRect);
    FCopy = std::move(cropped);
    FRect = inner;
}

bool TUndoHdrItem::Retake(const TRect &r)
{
    if (FMode != 1)
        return false;
    const TRect area = IntersectRects(r, FImage->BoundsRect());
    if (area == FRect)
        return true;
    // The new copy is complete before the old one is released, so an allocation failure leaves the
    // record as it was; an empty area releases the copy.
    std::unique_ptr<THdrImage> copy;
    if (!RectIsEmpty(area)) {
        try {
            copy = std::make_unique<THdrImage>(area.Width(), area.Height());
        } catch (const std::bad_alloc &) {
            return false;
        }
        CopyRect(FImage, area, copy.get(), 0, 0, WholeRect);
    }
    FCopy = std::move(copy);
    FRect = area;
    return true;
}

bool TUndoHdrItem::Restore()
{
    if (RectIsEmpty(FRect) || !FCopy)
        return true;
    // A whole-image record whose size differs builds a new raster and exchanges it, keeping its
    // own copy for later undos.
    if (FMode == 0) {
        if (FCopy->Width() != FImage->Width() || FCopy->Height() != FImage->Height()) {
            // The image keeps its pixels until the resized copy is complete.
            try {
                THdrImage resized(FCopy->Width(), FCopy->Height());
                CopyRect(FCopy.get(), FCopy->BoundsRect(), &resized, 0, 0, WholeRect);
                FImage->Exchange(&resized);
            } catch (const std::bad_alloc &) {
                return false;
            }
            return true;
        }
        CopyRect(FCopy.get(), FCopy->BoundsRect(), FImage, 0, 0, WholeRect);
        return true;
    }
    // A rectangle that is no longer inside the image is skipped, and success is still reported.
    if (InsideImage())
        CopyRect(FCopy.get(), FCopy->BoundsRect(), FImage, FRect.Left, FRect.Top, WholeRect);
    return true;
}

void TUndoHdrItem::Fade(float amount)
{
    if (FMode != 1 || !FCopy || !InsideImage() || !(amount > 0))
        return;
    if (amount >= 1) {
        Restore();
        return;
    }
    BlendRect(FCopy.get(), FCopy->BoundsRect(), FImage, FRect.Left, FRect.Top, WholeRect, amount);
}

void TUndoHdrItem::ApplyMask(int x, int y, const THdrAlpha &mask)
{
    if (FMode != 1 || !FCopy)
        return;
    MixThroughMask(*FImage, *FCopy, FRect, mask, x, y);
}

// ---------------------------------------------------------------- painting

TUndoDrawItem::TUndoDrawItem(THdrImage &image, const TRect &rect) : TUndoHdrItem(image, EmptyRect)
{
    // The base gets EmptyRect, so the record keeps no copy of its own; without overlap with the
    // image there is no sub-list, and Touch saves nothing.
    if (IntersectRects(rect, image.BoundsRect(), FBounds))
        SubList = std::make_unique<TUndoList>(MaxTiles);
}

template <class F> void TUndoDrawItem::ForEachTile(F &&f) const
{
    if (!SubList)
        return;
    for (int i = 0; i < SubList->Count(); ++i)
        if (TUndoHdrItem *tile = AsHdr(SubList->Item(i)))
            f(*tile);
}

TRect TUndoDrawItem::GetRect() const
{
    TRect r = EmptyRect;
    ForEachTile([&](TUndoHdrItem &tile) { r = UnionRects(r, tile.GetRect()); });
    return r;
}

bool TUndoDrawItem::Restore()
{
    ForEachTile([](TUndoHdrItem &tile) { tile.Restore(); });
    return true;
}

void TUndoDrawItem::Fade(float amount)
{
    ForEachTile([&](TUndoHdrItem &tile) { tile.Fade(amount); });
}

void TUndoDrawItem::ApplyMask(int x, int y, const THdrAlpha &mask)
{
    ForEachTile([&](TUndoHdrItem &tile) { tile.ApplyMask(x, y, mask); });
}

bool TUndoDrawItem::Touch(const TRect &rect)
{
    TRect r;
    if (!SubList || !IntersectRects(rect, FBounds, r))
        return true;
    // Right and Bottom are exclusive: the last touched pixel decides.
    try {
        // Example: r (150,40,260,101) covers rows 0..1 and columns 1..2, which is four tiles; a
        // Right of 200 would stop at column 1.
        for (int row = r.Top / TileSize; row <= (r.Bottom - 1) / TileSize; ++row)
            for (int column = r.Left / TileSize; column <= (r.Right - 1) / TileSize; ++column)
                AddTileAt(column, row);
    } catch (const std::bad_alloc &) {
        return false;
    }
    return true;
}

void TUndoDrawItem::AddTileAt(int column, int row)
{
    if (!SubList)
        return;
    const TRect cell{column * TileSize, row * TileSize, (column + 1) * TileSize, (row + 1) * TileSize};
    TRect tile;
    if (!IntersectRects(cell, FBounds, tile))
        return;
    // A tile already saved, found by its rectangle searching from the newest backwards, is not
    // saved again: its copy keeps the pixels from before the stroke first touched it.
    for (int i = SubList->Count() - 1; i >= 0; --i)
        if (TUndoHdrItem *saved = AsHdr(SubList->Item(i)); saved && saved->GetRect() == tile)
            return;
    SubList->Add(std::make_unique<TUndoHdrItem>(*FImage, tile));
}

// ---------------------------------------------------------------- capacity

int UndoCapacity(int width, int height)
{
    // A zero or negative size gives the maximum of 24.
    if (width <= 0 || height <= 0)
        return 24;
    // Counts copies that fit in 1024 MiB at 16 bytes per pixel: 4000 x 3000 needs about 183 MiB
    // per copy, giving about 5.6, which rounds to 6; 1000 x 1000 gives about 67, capped at 24.
    const double copies = 1024.0 / (double(height) * (double(width) / 1024.0) / 1024.0 * 16.0);
    if (copies >= 24)
        return 24;
    return std::max(3, RoundEven(copies));
}

void ResetHistory(TUndoList &list, const THdrImage &image)
{
    list.Clear();
    list.SetCapacity(UndoCapacity(image.Width(), image.Height()));
}

// ---------------------------------------------------------------- document side

namespace {

int32_t ResolutionTag(float resolution)
{
    // Resolution in thousandths: 72 gives 72000. NaN and values below about -2e9 give 0, and
    // values at or above 2e9 are capped, which keeps the result within int32.
    const double v = double(resolution) * 1000.0;
    if (!(v > -2e9))
        return 0;
    if (v >= 2e9)
        return 2000000000;
    return RoundEven(v);
}

// The record takes the state in effect; the document takes the record's.
void ExchangeState(TUndoHost &doc, TUndoItem &item)
{
    const TUndoDocState now = doc.UndoState();
    TUndoDocState saved;
    // The saved values are read before the tags are overwritten; a stored resolution of 0 or less
    // reads as 96.
    saved.AlphaEnabled = item.Tags[utAlpha] > 0;
    saved.Resolution = item.Tags[utResolution] <= 0 ? 96.0f : float(item.Tags[utResolution] / 1000.0);
    saved.HdrState = uint8_t(item.Tags[utHdrState]);
    item.Tags[utAlpha] = now.AlphaEnabled ? 1 : 0;
    item.Tags[utResolution] = ResolutionTag(now.Resolution);
    item.Tags[utHdrState] = now.HdrState;
    doc.SetUndoState(saved);
}

bool IsWholeImage(const TUndoItem *item)
{
    const TUndoHdrItem *h = dynamic_cast<const TUndoHdrItem *>(item);
    return h && h->Mode() == 0;
}

std::unique_ptr<TUndoHdrItem> MakeRecord(TUndoKind kind, THdrImage &image, const TUndoList &list, const TRect &area)
{
    switch (kind) {
    case ukResolution: return std::make_unique<TUndoHdrItem>(image, EmptyRect);
    case ukToneMapping:
    case ukBatch:
    case ukWholeImage: return std::make_unique<TUndoHdrItem>(image);
    case ukArea:
    case ukTool: return std::make_unique<TUndoHdrItem>(image, area);
    case ukFade: {
        // The record being faded is still current here, because the fade record is added
        // afterwards; a missing or non-pixel record gives an empty fade record.
        const TUndoHdrItem *faded = AsHdr(list.CurrentItem());
        return std::make_unique<TUndoHdrItem>(image, faded ? faded->GetRect() : EmptyRect);
    }
    case ukPainting: return std::make_unique<TUndoDrawItem>(image, area);
    default: return nullptr;
    }
}

} // namespace

bool SaveUndo(TUndoHost &doc, TUndoKind kind, const std::string &caption, const TRect &area)
{
    if (kind < ukResolution || kind > ukPainting)
        return Fail("unknown kind of undo record");
    TUndoList &list = doc.UndoList();
    const TUndoItem *current = list.CurrentItem();
    // Repeated tone mappings, batch runs or fades share one record, so one undo returns to the
    // state before the first of them.
    if ((kind == ukToneMapping || kind == ukBatch || kind == ukFade) && current && current->Kind() == kind)
        return true;
    std::unique_ptr<TUndoHdrItem> item;
    try {
        item = MakeRecord(kind, doc.UndoImage(), list, area);
    } catch (const std::bad_alloc &) {
        return Fail(NotEnoughMemory);
    }
    const TUndoDocState state = doc.UndoState();
    item->Caption = caption;
    item->Tags[utKind] = kind;
    item->Tags[utAlpha] = state.AlphaEnabled ? 1 : 0;
    item->Tags[utResolution] = ResolutionTag(state.Resolution);
    item->Tags[utHdrState] = state.HdrState;
    // ukArea and the kinds after it (fade, tool, painting) are fadable and get 100; the others get
    // -1.
    item->Tags[utFade] = kind >= ukArea ? 100 : -1;
    list.Add(std::move(item));
    doc.UndoRefresh();
    return true;
}

bool SaveUndoOrRestore(TUndoHost &doc, TUndoKind kind, int operationId, const std::string &caption, const TRect &area)
{
    TUndoList &list = doc.UndoList();
    // A second run of the same operation puts the image back to the saved state instead of
    // stacking another record; a record made by SaveUndo has operation tag 0 until it is set
    // below.
    if (TUndoHdrItem *current = AsHdr(list.CurrentItem());
        current && current->Kind() == kind && current->Tags[utOperation] == operationId)
        return current->Restore();
    if (!SaveUndo(doc, kind, caption, area))
        return false;
    list.CurrentItem()->Tags[utOperation] = operationId;
    return true;
}

bool RetakeArea(TUndoHost &doc, const TRect &area)
{
    TUndoHdrItem *current = AsHdr(doc.UndoList().CurrentItem());
    if (!current || current->Kind() != ukTool)
        return false;
    const TRect before = current->GetRect();
    if (!current->Retake(area))
        return false;
    if (current->GetRect() != before)
        doc.UndoRefresh(); // the memory held changed
    return true;
}

bool CancelLast(TUndoHost &doc)
{
    TUndoList &list = doc.UndoList();
    TUndoHdrItem *current = AsHdr(list.CurrentItem());
    if (!current)
        return false;
    // Mode and rectangle are read before the record is deleted; a whole-image record repaints
    // everything with relayout, because the restored size may differ.
    const bool whole = current->Mode() == 0;
    const TRect area = current->GetRect();
    if (!current->Restore())
        return false;
    list.DeleteLast();
    doc.UndoRepaint(whole ? WholeRect : area, whole);
    doc.UndoRefresh();
    return true;
}

void EndToolAction(TUndoHost &doc, const TRect &rect, const THdrAlpha *mask, int maskX, int maskY)
{
    TUndoList &list = doc.UndoList();
    // Only a tool's own record is dropped or changed: when it could not be
    // made, the record before it belongs to another operation.
    TUndoHdrItem *current = AsHdr(list.CurrentItem());
    if (current && current->Kind() != ukTool && current->Kind() != ukPainting)
        current = nullptr;
    if (RectIsEmpty(rect)) {
        if (current) {
            list.DeleteLast();
            doc.UndoRefresh();
        }
        return;
    }
    if (current) {
        // Painting records are not shrunk, because their tiles already cover only what the stroke
        // touched.
        if (!dynamic_cast<TUndoDrawItem *>(current))
            current->ShrinkTo(rect);
        if (mask)
            current->ApplyMask(maskX, maskY, *mask);
    }
    doc.UndoRepaint(rect, false);
    doc.UndoRefresh();
}

void RestrictToSelection(TUndoHost &doc, const THdrAlpha &mask, int x, int y)
{
    if (TUndoHdrItem *current = AsHdr(doc.UndoList().CurrentItem()))
        current->ApplyMask(x, y, mask);
}

bool TouchPainting(TUndoHost &doc, const TRect &rect)
{
    if (auto *painting = dynamic_cast<TUndoDrawItem *>(doc.UndoList().CurrentItem()))
        return painting->Touch(rect);
    return true;
}

std::string ToneMappingHint(uint8_t hdrState)
{
    switch (hdrState) {
    case 1: return "You should apply a \"Tone Mapping\" before continuing";
    case 2: return "It is better to apply a \"Tone Mapping\" before continuing";
    default: return std::string();
    }
}

void UndoCommand(TUndoHost &doc)
{
    TUndoList &list = doc.UndoList();
    TUndoItem *item = list.CurrentItem();
    if (!item)
        return;
    const bool whole = IsWholeImage(item);
    doc.UndoEndTool();
    // The state exchange comes before the pixels: the document gets the state saved by SaveUndo,
    // and the record keeps the current one, which RedoCommand gives back.
    ExchangeState(doc, *item);
    list.Undo();
    doc.UndoRepaint(WholeRect, whole);
    doc.UndoRefresh();
    if (item->Kind() == ukToneMapping)
        if (const std::string hint = ToneMappingHint(doc.UndoState().HdrState); !hint.empty())
            doc.UndoHint(hint);
}

void RedoCommand(TUndoHost &doc)
{
    TUndoList &list = doc.UndoList();
    const TUndoItem *next = list.NextItem();
    if (!next)
        return;
    const bool whole = IsWholeImage(next);
    doc.UndoEndTool();
    // Redo first, then the exchange with the record that is now current, mirroring UndoCommand.
    list.Redo();
    ExchangeState(doc, *list.CurrentItem());
    doc.UndoRepaint(WholeRect, whole);
    doc.UndoRefresh();
}

void ClearHistory(TUndoHost &doc)
{
    doc.UndoList().Clear();
    doc.UndoRefresh();
}

void ApplyFadeLevel(TUndoHost &doc, int level)
{
    TUndoList &list = doc.UndoList();
    TUndoHdrItem *fade = AsHdr(list.CurrentItem());
    TUndoHdrItem *faded = AsHdr(list.PreviousItem());
    if (!fade || !faded)
        return;
    level = std::clamp(level, 0, 99);
    // The fade record holds the faded operation's result, so each preview starts from it. Level 30
    // gives amount 0.7, moving the faded rectangle 70% back to its saved pixels and keeping 30% of
    // the effect; level 0 undoes it fully.
    fade->Restore();
    faded->Fade(1 - float(level) / 100);
    fade->Tags[utFade] = level;
    doc.UndoRepaint(fade->GetRect(), false);
}

bool IsModified(const TUndoList &list, bool hasFile, int savedLevel, bool lenient)
{
    if (!hasFile)
        return true;
    const bool changed = list.Level() != savedLevel;
    if (!changed || !lenient)
        return changed;
    const TUndoItem *current = list.CurrentItem();
    return current && current->Tags[utAutoToneMap] == 0;
}

// ---------------------------------------------------------------- captions

std::string UndoCaption(const TUndoList &list)
{
    const TUndoItem *item = list.CurrentItem();
    return item ? "Undo " + item->Caption : "Undo";
}

std::string RedoCaption(const TUndoList &list)
{
    const TUndoItem *item = list.NextItem();
    return item ? "Redo " + item->Caption : "Redo";
}

std::string FadeCaption(const TUndoList &list)
{
    const TUndoItem *item = list.CurrentItem();
    // Negative tags mean not fadable; above 99 means fadable and not yet faded; 0..99 marks a fade
    // record, which is shown by its own caption.
    if (!item || item->Tags[utFade] < 0)
        return "Fade";
    if (item->Tags[utFade] > 99)
        return "Fade " + item->Caption + "...";
    return item->Caption;
}

bool CanUndo(const TUndoList &list)
{
    return list.CurrentItem() != nullptr;
}
bool CanRedo(const TUndoList &list)
{
    return list.NextItem() != nullptr;
}

bool CanFade(const TUndoList &list)
{
    const TUndoItem *item = list.CurrentItem();
    return item && item->Tags[utFade] >= 0;
}

// ---------------------------------------------------------------- histories

THistories::THistories(const TUndoList &list) : FSelected(list.Current() + 1), FRemembered(list.Current() + 1)
{
    FLines.push_back("<None>");
    for (int i = 0; i < list.Count(); ++i)
        FLines.push_back(list.Item(i)->Caption);
}

void THistories::Select(int line)
{
    FSelected = std::clamp(line, 0, int(FLines.size()) - 1);
}

void THistories::Execute(TUndoHost &doc)
{
    if (!CanExecute())
        return;
    if (FSelected > FRemembered)
        for (int i = FRemembered; i < FSelected; ++i)
            RedoCommand(doc);
    else
        for (int i = FSelected; i < FRemembered; ++i)
            UndoCommand(doc);
    FRemembered = FSelected;
}
