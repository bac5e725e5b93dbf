/*
 * Checks the undo history of an HDR image document through a host that records every callback it
 * receives. TTestDoc answers the TUndoHost calls from its own image, list and state fields, and
 * counts tool ends, refreshes, relayouts and hints so each test can check them. Operation takes a
 * record before painting, so the record always holds the pixels from before the change. The tests
 * cover capacity, redo truncation, raster exchange, state records, merged kinds, tiled painting
 * records, fading, selection masks, live dialogs, the modified flag, captions, history selection,
 * capacity sizing and sub-record order.
 */
#include "undo/HdrUndo.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A document as the history sees it.
class TTestDoc : public TUndoHost {
public:
    // Every pixel starts at grey 0.1, which the tests use as the value from before any operation.
    explicit TTestDoc(int w = 8, int h = 6) : Image(w, h) { Paint(0.1f); }

    THdrImage &UndoImage() override { return Image; }
    TUndoList &UndoList() override { return List; }
    TUndoDocState UndoState() const override { return State; }
    void SetUndoState(const TUndoDocState &s) override { State = s; }
    // These counters and fields keep only what the history reports: UndoRepaint stores the last
    // rectangle and adds one to Relayouts for each repaint that asks for relayout.
    void UndoEndTool() override { ++ToolEnds; }
    void UndoRefresh() override { ++Refreshes; }
    void UndoRepaint(const TRect &r, bool relayout) override
    {
        Repainted = r;
        Relayouts += relayout;
    }
    void UndoHint(const std::string &text) override { Hints.push_back(text); }

    // All three colour channels get v and alpha gets 1, so reading one channel is enough to check
    // a pixel.
    void Paint(float v, const TRect &r = WholeRect) { Image.FillRect(r, TPixelHdr{v, v, v, 1}); }
    float At(int x, int y) const { return Image.Pixel(x, y).Red; }

    THdrImage Image;
    TUndoList List;
    TUndoDocState State;
    int ToolEnds = 0, Refreshes = 0, Relayouts = 0;
    TRect Repainted = EmptyRect;
    std::vector<std::string> Hints;
};

// Runs one operation of the given kind: record, then paint the area.
void Operation(TTestDoc &doc, TUndoKind kind, float v, const TRect &area = WholeRect, const std::string &caption = "Op")
{
    // ASSERT_TRUE in a void helper returns only from the helper, so a failed record still lets the
    // calling test go on.
    ASSERT_TRUE(SaveUndo(doc, kind, caption, area));
    doc.Paint(v, area);
}

} // namespace

TEST(UndoList, CapacityPushesOutTheOldest)
{
    TTestDoc doc;
    doc.List.SetCapacity(3);
    // Operations paint 0.2, 0.3, 0.4 and 0.5; with room for three records, the first operation's
    // record is pushed out.
    for (int i = 1; i <= 4; ++i)
        Operation(doc, ukArea, 0.1f * (i + 1));
    EXPECT_EQ(doc.List.Count(), 3);
    // Level counts operations still in effect, not records: four operations give level 4 while
    // only three records are kept.
    EXPECT_EQ(doc.List.Level(), 4);
    // Five undos are more than the three records; the extra calls are expected to change nothing.
    for (int i = 0; i < 5; ++i)
        UndoCommand(doc);
    // The record of the first operation is gone: the image stays as after it.
    EXPECT_FLOAT_EQ(doc.At(3, 3), 0.2f);
    // Current is -1 when no record lies before the position, yet Level stays 1 because the first
    // operation cannot be undone.
    EXPECT_EQ(doc.List.Current(), -1);
    EXPECT_EQ(doc.List.Level(), 1);
    for (int i = 0; i < 5; ++i)
        RedoCommand(doc);
    EXPECT_FLOAT_EQ(doc.At(3, 3), 0.5f);
    EXPECT_EQ(doc.List.Level(), 4);
}

TEST(UndoList, NewRecordDropsTheRedoTail)
{
    TTestDoc doc;
    Operation(doc, ukArea, 0.2f, WholeRect, "A");
    Operation(doc, ukArea, 0.3f, WholeRect, "B");
    Operation(doc, ukArea, 0.4f, WholeRect, "C");
    UndoCommand(doc);
    UndoCommand(doc);
    EXPECT_FLOAT_EQ(doc.At(0, 0), 0.2f);
    // Undone records stay in the list, joined by carriage returns in Captions, until a new record
    // is added.
    EXPECT_EQ(doc.List.Captions(), "A\rB\rC");
    // Recording while positioned after A drops the undone B and C, so the list becomes A then D.
    Operation(doc, ukArea, 0.9f, WholeRect, "D");
    EXPECT_EQ(doc.List.Captions(), "A\rD");
    EXPECT_FALSE(CanRedo(doc.List));
    UndoCommand(doc);
    EXPECT_FLOAT_EQ(doc.At(0, 0), 0.2f);
    UndoCommand(doc);
    EXPECT_FLOAT_EQ(doc.At(0, 0), 0.1f);
    UndoCommand(doc); // nothing left
    // Only two records remain, so the third redo does nothing and the image ends as after D.
    RedoCommand(doc);
    RedoCommand(doc);
    RedoCommand(doc);
    EXPECT_FLOAT_EQ(doc.At(0, 0), 0.9f);
}

TEST(UndoList, WholeImageRecordsExchangeRastersWithoutCopying)
{
    TTestDoc doc(8, 6);
    int sizeChanges = 0;
    // Counts size-change notifications from the image, to check that each exchange sends exactly
    // one.
    doc.Image.OnChange = [&](THdrImage *) { ++sizeChanges; };
    ASSERT_TRUE(SaveUndo(doc, ukWholeImage, "Image size"));
    auto *record = dynamic_cast<TUndoHdrItem *>(doc.List.CurrentItem());
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->Mode(), 0);
    // A whole-image record keeps 8 × 6 pixels at 16 bytes each, 768 bytes.
    EXPECT_EQ(doc.List.MemorySize(), 8 * 6 * 16);
    doc.Image.SetSize(5, 9);
    doc.Paint(0.7f);
    // Row pointers are kept so later checks can show that undo and redo swap buffers instead of
    // copying pixels.
    const TPixelHdr *saved = record->Copy()->Row(0);
    const TPixelHdr *after = doc.Image.Row(0);
    // Resets the count so only notifications sent by undo and redo are counted.
    sizeChanges = 0;

    // Undo hands the record's rows to the image and keeps the image's.
    UndoCommand(doc);
    EXPECT_EQ(doc.Image.Width(), 8);
    EXPECT_EQ(doc.Image.Height(), 6);
    EXPECT_EQ(doc.Image.Row(0), saved);
    EXPECT_EQ(record->Copy()->Row(0), after);
    EXPECT_FLOAT_EQ(doc.At(7, 5), 0.1f);
    // A size change during an exchange gives one change notification and one relayout request.
    EXPECT_EQ(sizeChanges, 1);
    EXPECT_EQ(doc.Relayouts, 1);

    RedoCommand(doc);
    EXPECT_EQ(doc.Image.Width(), 5);
    EXPECT_EQ(doc.Image.Height(), 9);
    EXPECT_EQ(doc.Image.Row(0), after);
    EXPECT_EQ(record->Copy()->Row(0), saved);
    EXPECT_FLOAT_EQ(doc.At(4, 8), 0.7f);
    EXPECT_EQ(sizeChanges, 2);
    EXPECT_EQ(doc.Relayouts, 2);

    // Restore brings the saved size back while the record keeps its copy.
    EXPECT_FALSE(record->FitsImage());
    ASSERT_TRUE(record->Restore());
    EXPECT_EQ(doc.Image.Width(), 8);
    EXPECT_FLOAT_EQ(doc.At(7, 5), 0.1f);
    EXPECT_TRUE(record->FitsImage());
    EXPECT_NE(record->Copy(), nullptr);
}

TEST(UndoList, RectangleRecordsSwapTheirPixels)
{
    TTestDoc doc(10, 10);
    const TRect r{2, 3, 6, 7};
    Operation(doc, ukArea, 0.8f, r);
    // Rectangles exclude their right and bottom edges: {2, 3, 6, 7} is 4 × 4 pixels, 256 bytes.
    EXPECT_EQ(doc.List.MemorySize(), 4 * 4 * 16);
    // An area record starts with fade tag 100.
    EXPECT_EQ(doc.List.CurrentItem()->Tags[utFade], 100);
    UndoCommand(doc);
    EXPECT_FLOAT_EQ(doc.At(2, 3), 0.1f);
    EXPECT_FLOAT_EQ(doc.At(5, 6), 0.1f);
    // A same-size exchange asks for a repaint without relayout.
    EXPECT_EQ(doc.Relayouts, 0);
    RedoCommand(doc);
    EXPECT_FLOAT_EQ(doc.At(2, 3), 0.8f);
    // Pixel (6, 7) lies just outside the exclusive edge, so it keeps 0.1.
    EXPECT_FLOAT_EQ(doc.At(6, 7), 0.1f);

    // The image changed size outside the history: the exchange is skipped.
    doc.Image.SetSize(4, 4);
    doc.Paint(0.5f);
    UndoCommand(doc);
    // After an outside resize to 4 × 4, the record no longer fits and the undo leaves the pixels
    // at 0.5.
    EXPECT_FLOAT_EQ(doc.At(3, 3), 0.5f);
}

TEST(UndoList, ResolutionRecordAndStateExchange)
{
    TTestDoc doc;
    // The fields are alpha enabled, resolution and HDR state, in that order, as the checks below
    // read them.
    doc.State = {true, 300, 0};
    ASSERT_TRUE(SaveUndo(doc, ukResolution, "Resolution"));
    auto *record = dynamic_cast<TUndoHdrItem *>(doc.List.CurrentItem());
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->Copy(), nullptr);
    EXPECT_EQ(record->MemorySize(), 0);
    // The resolution is stored as an integer tag scaled by 1000: 300 becomes 300000.
    EXPECT_EQ(record->Tags[utResolution], 300000);
    EXPECT_EQ(record->Tags[utAlpha], 1);
    // A state-only record keeps no pixels and has fade tag -1, unlike the 100 of an area record.
    EXPECT_EQ(record->Tags[utFade], -1);
    doc.State = {false, 72, 2};

    UndoCommand(doc);
    EXPECT_FLOAT_EQ(doc.State.Resolution, 300);
    EXPECT_TRUE(doc.State.AlphaEnabled);
    EXPECT_EQ(doc.State.HdrState, 0);
    // The exchange stores the replaced state in the record, which is what lets redo bring back 72.
    EXPECT_EQ(record->Tags[utResolution], 72000); // the record keeps what was in effect
    RedoCommand(doc);
    EXPECT_FLOAT_EQ(doc.State.Resolution, 72);
    EXPECT_FALSE(doc.State.AlphaEnabled);
    EXPECT_EQ(doc.State.HdrState, 2);

    // A record without a resolution restores 96.
    record->Tags[utResolution] = 0;
    UndoCommand(doc);
    // With the resolution tag at 0, the undo sets 96 instead of 0.
    EXPECT_FLOAT_EQ(doc.State.Resolution, 96);
}

TEST(UndoList, ToneMappingUndoHints)
{
    TTestDoc doc;
    doc.State.HdrState = 1;
    ASSERT_TRUE(SaveUndo(doc, ukToneMapping, "Tone mapping"));
    doc.State.HdrState = 0;
    UndoCommand(doc);
    ASSERT_EQ(doc.Hints.size(), 1u);
    // The state saved in the record has HDR state 1 while the document has 0, and this undo is
    // expected to give that hint.
    EXPECT_EQ(doc.Hints[0], "You should apply a \"Tone Mapping\" before continuing");
    RedoCommand(doc);
    EXPECT_EQ(doc.State.HdrState, 0);
    doc.List.CurrentItem()->Tags[utHdrState] = 2;
    UndoCommand(doc);
    // The redo added no hint; HDR state tag 2 gives a second, milder hint.
    ASSERT_EQ(doc.Hints.size(), 2u);
    EXPECT_EQ(doc.Hints[1], "It is better to apply a \"Tone Mapping\" before continuing");
    // By this point UndoEndTool is expected to have been called three times.
    EXPECT_EQ(doc.ToolEnds, 3);
}

TEST(UndoList, MergedKinds)
{
    // For these kinds, a second record of the same kind in a row is expected to merge into the
    // first: the count stays at the area record plus one, and the first caption is kept.
    for (TUndoKind kind : {ukToneMapping, ukBatch, ukFade}) {
        TTestDoc doc;
        Operation(doc, ukArea, 0.3f);
        ASSERT_TRUE(SaveUndo(doc, kind, "first"));
        ASSERT_TRUE(SaveUndo(doc, kind, "second"));
        EXPECT_EQ(doc.List.Count(), 2) << kind;
        EXPECT_EQ(doc.List.CurrentItem()->Caption, "first");
    }
    TTestDoc doc;
    ASSERT_TRUE(SaveUndo(doc, ukArea, "a"));
    ASSERT_TRUE(SaveUndo(doc, ukArea, "b"));
    ASSERT_TRUE(SaveUndo(doc, ukWholeImage, "c"));
    ASSERT_TRUE(SaveUndo(doc, ukWholeImage, "d"));
    // Area and whole-image records do not merge, so four saves make four records.
    EXPECT_EQ(doc.List.Count(), 4);
    // Kind values out of range, above or below, are refused and add no record.
    EXPECT_FALSE(SaveUndo(doc, TUndoKind(8), "bad kind"));
    EXPECT_FALSE(SaveUndo(doc, TUndoKind(-1), "bad kind"));
    EXPECT_EQ(doc.List.Count(), 4);
}

TEST(UndoList, PaintingSavesTouchedTilesOnly)
{
    TTestDoc doc(250, 150);
    // A painting record starts with no tiles; it saves a tile only when a stroke touches it.
    ASSERT_TRUE(SaveUndo(doc, ukPainting, "Brush tool", TRect{0, 0, 250, 150}));
    auto *paint = dynamic_cast<TUndoDrawItem *>(doc.List.CurrentItem());
    ASSERT_NE(paint, nullptr);
    EXPECT_EQ(paint->TileCount(), 0);
    EXPECT_EQ(paint->GetRect(), EmptyRect);

    // A stroke inside one tile, up to its exclusive edge: one tile.
    for (int step = 0; step < 5; ++step) {
        // The strokes run from {10, 20, 40, 100} to {50, 20, 88, 100}; the bottom edge 100 is
        // exclusive, so each lies in the tile {0, 0, 100, 100}.
        const TRect r{10 + step * 10, 20, 40 + step * 12, 100};
        ASSERT_TRUE(TouchPainting(doc, r));
        doc.Paint(0.9f, r);
    }
    EXPECT_EQ(paint->TileCount(), 1);
    EXPECT_EQ(paint->GetRect(), (TRect{0, 0, 100, 100}));
    EXPECT_EQ(paint->MemorySize(), 100 * 100 * 16);

    // At the border the tile is cut to the image.
    ASSERT_TRUE(paint->Touch(TRect{210, 120, 260, 160}));
    EXPECT_EQ(paint->TileCount(), 2);
    EXPECT_EQ(paint->GetRect(), (TRect{0, 0, 250, 150}));
    EXPECT_EQ(paint->SubList->Item(1)->MemorySize(), 50 * 50 * 16);
    doc.Paint(0.9f, TRect{210, 120, 250, 150});
    // Ends the stroke, so the undo below restores both saved tiles.
    EndToolAction(doc, TRect{10, 20, 250, 150});

    UndoCommand(doc);
    EXPECT_FLOAT_EQ(doc.At(30, 50), 0.1f);
    EXPECT_FLOAT_EQ(doc.At(240, 140), 0.1f);
    RedoCommand(doc);
    EXPECT_FLOAT_EQ(doc.At(30, 50), 0.9f);
    EXPECT_FLOAT_EQ(doc.At(240, 140), 0.9f);

    // A stroke that touches nothing leaves no record.
    ASSERT_TRUE(SaveUndo(doc, ukPainting, "Brush tool", TRect{0, 0, 100, 100}));
    EXPECT_EQ(doc.List.Count(), 2);
    ASSERT_TRUE(TouchPainting(doc, TRect{150, 120, 160, 130})); // outside its bounds
    EXPECT_EQ(dynamic_cast<TUndoDrawItem *>(doc.List.CurrentItem())->TileCount(), 0);
    EndToolAction(doc, EmptyRect);
    // Ending the action with no tiles saved removes the empty painting record, leaving one record.
    EXPECT_EQ(doc.List.Count(), 1);
    // Without a tool record of its own (it could not be made) the action
    // leaves the records of other operations alone.
    Operation(doc, ukArea, 0.3f, TRect{0, 0, 10, 10});
    EndToolAction(doc, EmptyRect);
    EndToolAction(doc, TRect{0, 0, 5, 5});
    // The last record is an area record, not a tool record, so both EndToolAction calls leave it
    // and its 10 × 10 pixels alone.
    EXPECT_EQ(doc.List.Count(), 2);
    EXPECT_EQ(doc.List.CurrentItem()->MemorySize(), 10 * 10 * 16);
}

TEST(UndoList, PaintingRecordRestoresFadesAndMasksItsTiles)
{
    TTestDoc doc(300, 100);
    ASSERT_TRUE(SaveUndo(doc, ukPainting, "Clone tool", WholeRect));
    auto *paint = dynamic_cast<TUndoDrawItem *>(doc.List.CurrentItem());
    // Columns 50 to 249 span the tiles starting at x 0, 100 and 200, so three tiles are saved.
    ASSERT_TRUE(paint->Touch(TRect{50, 10, 250, 20})); // three tiles
    EXPECT_EQ(paint->TileCount(), 3);
    doc.Paint(1.0f, TRect{50, 10, 250, 20});

    paint->Fade(0.5f);
    // A fade of 0.5 blends the painted 1.0 halfway to the saved 0.1: 1.0 + (0.1 − 1.0) × 0.5 =
    // 0.55.
    EXPECT_FLOAT_EQ(doc.At(150, 15), 0.55f);
    doc.Paint(1.0f, TRect{50, 10, 250, 20});

    // Inverted selection: restore columns from 200 on, keep the rest.
    THdrAlpha inverted(300, 100);
    inverted.FillRect(1, TRect{200, 0, 300, 100});
    // Where the mask is 1 the saved tile pixels come back; column 150 has mask 0 and keeps the
    // painted 1.0.
    EndToolAction(doc, TRect{50, 10, 250, 20}, &inverted, 0, 0);
    EXPECT_FLOAT_EQ(doc.At(150, 15), 1.0f);
    EXPECT_FLOAT_EQ(doc.At(220, 15), 0.1f);
    EXPECT_EQ(doc.Repainted, (TRect{50, 10, 250, 20}));

    ASSERT_TRUE(paint->Restore());
    EXPECT_FLOAT_EQ(doc.At(150, 15), 0.1f);
    // Restore puts back every saved pixel and keeps the three tiles.
    EXPECT_EQ(paint->TileCount(), 3);
}

TEST(UndoList, FadeOfRectangleRecords)
{
    TTestDoc doc(6, 6);
    const TRect r{1, 1, 5, 5};
    Operation(doc, ukArea, 1.0f, r, "Gaussian blur");
    auto *op = dynamic_cast<TUndoHdrItem *>(doc.List.CurrentItem());
    op->Fade(0.3f);
    // Fade 0.3 blends toward the saved 0.1: 1.0 − 0.9 × 0.3 = 0.73; pixels outside the record's
    // rectangle are untouched.
    EXPECT_FLOAT_EQ(doc.At(2, 2), 1.0f + (0.1f - 1.0f) * 0.3f);
    EXPECT_FLOAT_EQ(doc.At(0, 0), 0.1f);
    op->Fade(0);
    // A fade of 0 leaves the last faded value of 0.73.
    EXPECT_FLOAT_EQ(doc.At(2, 2), 0.73f);
    op->Fade(1.5f);
    // A factor above 1 is expected to act as 1, giving back the saved 0.1.
    EXPECT_FLOAT_EQ(doc.At(2, 2), 0.1f);

    // A whole-image record does not fade.
    TTestDoc whole;
    Operation(whole, ukWholeImage, 1.0f);
    dynamic_cast<TUndoHdrItem *>(whole.List.CurrentItem())->Fade(0.3f);
    EXPECT_FLOAT_EQ(whole.At(2, 2), 1.0f);
    EXPECT_FALSE(CanFade(whole.List));
    EXPECT_EQ(FadeCaption(whole.List), "Fade");
}

TEST(UndoList, FadeCommandFlow)
{
    TTestDoc doc(6, 6);
    const TRect r{1, 1, 5, 5};
    Operation(doc, ukArea, 1.0f, r, "Gaussian blur");
    // The fade caption is built from the caption of the record it would fade.
    EXPECT_EQ(FadeCaption(doc.List), "Fade Gaussian blur...");
    EXPECT_TRUE(CanFade(doc.List));
    ASSERT_TRUE(SaveUndo(doc, ukFade, FadeCaption(doc.List)));
    auto *fade = dynamic_cast<TUndoHdrItem *>(doc.List.CurrentItem());
    // The fade record covers the same rectangle as the record it fades.
    EXPECT_EQ(fade->GetRect(), r);
    // The level is the share of the blur that stays: level 30 blends 70 % back, 1.0 − 0.9 × 0.7 =
    // 0.37.
    ApplyFadeLevel(doc, 30); // 30 % of the blur remains
    EXPECT_FLOAT_EQ(doc.At(2, 2), 1.0f + (0.1f - 1.0f) * 0.7f);
    ApplyFadeLevel(doc, 80);
    // Each level is taken from the blur result, not from the previous fade: level 80 gives 1.0 −
    // 0.9 × 0.2 = 0.82.
    EXPECT_FLOAT_EQ(doc.At(2, 2), 1.0f + (0.1f - 1.0f) * 0.2f);
    EXPECT_EQ(fade->Tags[utFade], 80);
    EXPECT_EQ(FadeCaption(doc.List), "Fade Gaussian blur...");
    EXPECT_EQ(fade->Caption, "Fade Gaussian blur...");
    // A second Fade reuses the fade record.
    ASSERT_TRUE(SaveUndo(doc, ukFade, "Fade again"));
    // The second fade merges into the fade record, so only the blur record and one fade record
    // remain.
    EXPECT_EQ(doc.List.Count(), 2);
    UndoCommand(doc);
    EXPECT_FLOAT_EQ(doc.At(2, 2), 1.0f);
    // The first undo removes the fade, back to the blur's 1.0; the second removes the blur.
    UndoCommand(doc);
    EXPECT_FLOAT_EQ(doc.At(2, 2), 0.1f);
}

TEST(UndoList, MaskRestrictsToTheSelection)
{
    TTestDoc doc(10, 10);
    const TRect r{2, 2, 8, 8};
    Operation(doc, ukArea, 0.9f, r);
    // An elliptic selection's inverted mask over the rectangle: 1 at the
    // corners, 0 inside, soft in between.
    THdrAlpha m(6, 6);
    m.Value(0, 0) = 1;
    m.Value(1, 0) = 0.5f;
    // Placed at (2, 2), mask value 1 restores the saved 0.1 at (2, 2), and 0.5 at (3, 2) gives 0.9
    // + (0.1 − 0.9) × 0.5 = 0.5.
    RestrictToSelection(doc, m, 2, 2);
    EXPECT_FLOAT_EQ(doc.At(2, 2), 0.1f);
    EXPECT_FLOAT_EQ(doc.At(3, 2), 0.5f);
    EXPECT_FLOAT_EQ(doc.At(4, 4), 0.9f);

    // The record's rectangle must lie wholly inside the placed mask.
    doc.Paint(0.9f, r);
    // Placed at (3, 2), the mask starts right of the rectangle's left edge 2, so nothing is
    // restored.
    RestrictToSelection(doc, m, 3, 2);
    EXPECT_FLOAT_EQ(doc.At(3, 2), 0.9f);
    // Whole-image records are not masked.
    Operation(doc, ukWholeImage, 0.6f);
    THdrAlpha all(10, 10);
    all.FillRect(1, WholeRect);
    RestrictToSelection(doc, all, 0, 0);
    // With a full mask the whole-image record still leaves the painted 0.6.
    EXPECT_FLOAT_EQ(doc.At(0, 0), 0.6f);
}

TEST(UndoList, LineToolRecordShrinksToItsArea)
{
    TTestDoc doc(20, 20);
    ASSERT_TRUE(SaveUndo(doc, ukTool, "Line tool", TRect{0, 0, 20, 20}));
    doc.Paint(0.5f, TRect{4, 5, 9, 7});
    // Ending the tool with the drawn rectangle shrinks the record to it: 5 × 2 pixels, 160 bytes.
    EndToolAction(doc, TRect{4, 5, 9, 7});
    auto *line = dynamic_cast<TUndoHdrItem *>(doc.List.CurrentItem());
    EXPECT_EQ(line->Rect(), (TRect{4, 5, 9, 7}));
    EXPECT_EQ(line->Copy()->Width(), 5);
    EXPECT_EQ(line->Copy()->Height(), 2);
    EXPECT_EQ(doc.List.MemorySize(), 5 * 2 * 16);
    UndoCommand(doc);
    EXPECT_FLOAT_EQ(doc.At(4, 5), 0.1f);
    RedoCommand(doc);
    EXPECT_FLOAT_EQ(doc.At(8, 6), 0.5f);

    // A rectangle that misses the record leaves it empty, with no copy.
    line->ShrinkTo(TRect{50, 50, 60, 60});
    EXPECT_EQ(line->Rect(), EmptyRect);
    EXPECT_EQ(line->Copy(), nullptr);
}

TEST(UndoList, LiveDialogsAndCancel)
{
    TTestDoc doc;
    ASSERT_TRUE(SaveUndoOrRestore(doc, ukArea, 7, "Levels"));
    doc.Paint(0.4f);
    // The same operation id 7 is expected to restore the saved pixels instead of adding a second
    // record.
    ASSERT_TRUE(SaveUndoOrRestore(doc, ukArea, 7, "Levels")); // same operation: back to the saved state
    EXPECT_FLOAT_EQ(doc.At(1, 1), 0.1f);
    EXPECT_EQ(doc.List.Count(), 1);
    doc.Paint(0.5f);
    // A new id adds a record tagged with it and keeps the pixels as they are, here 0.5.
    ASSERT_TRUE(SaveUndoOrRestore(doc, ukArea, 8, "Curves")); // another operation: a new record
    EXPECT_EQ(doc.List.Count(), 2);
    EXPECT_EQ(doc.List.CurrentItem()->Tags[utOperation], 8);
    EXPECT_FLOAT_EQ(doc.At(1, 1), 0.5f);

    doc.Paint(0.7f);
    const int level = doc.List.Level();
    // CancelLast is expected to undo the last record and delete it, taking one off the count and
    // one off the level.
    ASSERT_TRUE(CancelLast(doc));
    EXPECT_FLOAT_EQ(doc.At(1, 1), 0.5f);
    EXPECT_EQ(doc.List.Count(), 1);
    EXPECT_EQ(doc.List.Level(), level - 1);

    // Cancel of a size change brings the old size back.
    ASSERT_TRUE(SaveUndo(doc, ukWholeImage, "Crop"));
    doc.Image.SetSize(3, 3);
    // Canceling the crop brings back the 8 × 6 raster with its pixels and asks for relayout.
    ASSERT_TRUE(CancelLast(doc));
    EXPECT_EQ(doc.Image.Width(), 8);
    EXPECT_FLOAT_EQ(doc.At(7, 5), 0.5f);
    EXPECT_GE(doc.Relayouts, 1);
}

TEST(UndoList, ModifiedState)
{
    TTestDoc doc;
    // The comments give the meaning of each case: the second argument false is the never-saved
    // case.
    EXPECT_TRUE(IsModified(doc.List, false, 0, false)); // never saved
    EXPECT_FALSE(IsModified(doc.List, true, 0, false));
    ASSERT_TRUE(SaveUndo(doc, ukToneMapping, "Tone mapping"));
    // The tag marks this record as the automatic tone mapping after loading; with the last
    // argument true it does not count as a change.
    doc.List.CurrentItem()->Tags[utAutoToneMap] = 3; // the automatic tone mapping after loading
    EXPECT_TRUE(IsModified(doc.List, true, 0, false));
    EXPECT_FALSE(IsModified(doc.List, true, 0, true));
    doc.List.CurrentItem()->Tags[utAutoToneMap] = 0;
    EXPECT_TRUE(IsModified(doc.List, true, 0, true));
    UndoCommand(doc); // back at the saved level
    EXPECT_FALSE(IsModified(doc.List, true, 0, false));
    // Saved after the operation, then undone: strict says modified, lenient
    // does not (no current record).
    EXPECT_TRUE(IsModified(doc.List, true, 1, false));
    EXPECT_FALSE(IsModified(doc.List, true, 1, true));
    // Clear keeps the level.
    RedoCommand(doc);
    // Clearing removes the records but keeps level 1, so a save at level 1 still matches.
    ClearHistory(doc);
    EXPECT_EQ(doc.List.Level(), 1);
    EXPECT_FALSE(IsModified(doc.List, true, 1, false));
}

TEST(UndoList, MenuCaptions)
{
    TTestDoc doc;
    // With no records the captions are the bare command names.
    EXPECT_EQ(UndoCaption(doc.List), "Undo");
    EXPECT_EQ(RedoCaption(doc.List), "Redo");
    EXPECT_EQ(FadeCaption(doc.List), "Fade");
    EXPECT_FALSE(CanUndo(doc.List));
    EXPECT_FALSE(CanFade(doc.List));
    Operation(doc, ukArea, 0.2f, WholeRect, "Gaussian blur");
    EXPECT_EQ(UndoCaption(doc.List), "Undo Gaussian blur");
    EXPECT_TRUE(CanUndo(doc.List));
    UndoCommand(doc);
    EXPECT_EQ(UndoCaption(doc.List), "Undo");
    EXPECT_EQ(RedoCaption(doc.List), "Redo Gaussian blur");
    EXPECT_TRUE(CanRedo(doc.List));
}

TEST(UndoList, Histories)
{
    TTestDoc doc;
    Operation(doc, ukArea, 0.2f, WholeRect, "Blur");
    Operation(doc, ukArea, 0.3f, WholeRect, "Levels");
    Operation(doc, ukArea, 0.4f, WholeRect, "Negative");
    UndoCommand(doc);
    UndoCommand(doc);
    UndoCommand(doc);

    THistories h(doc.List);
    EXPECT_EQ(h.Lines(), (std::vector<std::string>{"<None>", "Blur", "Levels", "Negative"}));
    // Selected is Current + 1, so after three undos it is 0, the same as the current state, and
    // nothing can be run.
    EXPECT_EQ(h.Selected(), 0);
    EXPECT_FALSE(h.CanExecute());
    h.Select(3);
    ASSERT_TRUE(h.CanExecute());
    h.Execute(doc);
    EXPECT_EQ(doc.List.Current(), 2);
    EXPECT_FLOAT_EQ(doc.At(0, 0), 0.4f);
    EXPECT_FALSE(h.CanExecute());
    h.Select(1);
    h.Execute(doc);
    EXPECT_EQ(doc.List.Current(), 0);
    EXPECT_FLOAT_EQ(doc.At(0, 0), 0.2f);

    THistories again(doc.List);
    EXPECT_EQ(again.Selected(), 1);
    again.Select(99);
    // A selection past the end is cut to the last line, 3.
    EXPECT_EQ(again.Selected(), 3);
}

TEST(UndoList, Capacity)
{
    const struct {
        int W, H, N;
    } cases[] = {{1920, 1080, 24}, {4000, 3000, 6},  {8000, 6000, 3}, {100, 100, 24},
                 {6000, 4000, 3},  {3000, 2000, 11}, {0, 0, 24},      {65535, 65535, 3}};
    for (auto c : cases)
        EXPECT_EQ(UndoCapacity(c.W, c.H), c.N) << c.W << " x " << c.H;
    // A list made without a size gets capacity 12.
    TUndoList fresh;
    EXPECT_EQ(fresh.Capacity(), 12);
    const THdrImage big(4000, 3000); // never touched: no pixel is written
    TTestDoc doc;
    Operation(doc, ukArea, 0.5f);
    // The reset empties the list and sizes capacity for a 4000 × 3000 image, 6 as in the table,
    // keeping the level.
    ResetHistory(doc.List, big);
    EXPECT_EQ(doc.List.Count(), 0);
    EXPECT_EQ(doc.List.Capacity(), 6);
    EXPECT_EQ(doc.List.Level(), 1);
}

TEST(UndoList, RecordIdsAndSubListTraversal)
{
    THdrImage img(4, 4);
    TUndoItem a, b;
    // Each new record gets the next id.
    EXPECT_EQ(b.Id(), a.Id() + 1);

    // Sub-records are undone newest first and redone oldest first.
    struct TOrder : TUndoItem {
        // Logs -N when undone and N when redone, to show the order of sub-records.
        std::vector<int> *Log;
        int N;
        TOrder(std::vector<int> *log, int n) : Log(log), N(n) {}
        void Undo() override { Log->push_back(-N); }
        void Redo() override { Log->push_back(N); }
    };
    std::vector<int> log;
    TUndoItem parent;
    // Each TOrder added below appends its n to the shared log, so the log shows the order of the
    // three sub-records.
    parent.SubList = std::make_unique<TUndoList>(10);
    for (int n = 1; n <= 3; ++n)
        parent.SubList->Add(std::make_unique<TOrder>(&log, n));
    parent.Undo();
    parent.Redo();
    EXPECT_EQ(log, (std::vector<int>{-3, -2, -1, 1, 2, 3}));
    // After the redo the sub-list stands at its last record, index 2.
    EXPECT_EQ(parent.SubList->Current(), 2);

    TUndoList list(2);
    // Deleting, undoing and redoing on an empty list is expected to do nothing.
    list.DeleteLast(); // empty: nothing
    list.Undo();
    list.Redo();
    EXPECT_EQ(list.Level(), 0);
    list.Add(std::make_unique<TUndoHdrItem>(img, TRect{0, 0, 2, 2}));
    // With only one record there is no previous record.
    EXPECT_EQ(list.PreviousItem(), nullptr);
    list.Add(std::make_unique<TUndoHdrItem>(img, TRect{0, 0, 2, 2}));
    EXPECT_EQ(list.PreviousItem(), list.Item(0));
    list.DeleteLast();
    EXPECT_EQ(list.Count(), 1);
    // Deleting the last record also lowers the level, here to 1.
    EXPECT_EQ(list.Level(), 1);
}

TEST(UndoList, HostOverPlainFields)
{
    // A document record without a view: image, history and state fields.
    struct {
        THdrImage Image{4, 4};
        TUndoList Undo;
        bool AlphaEnabled = false;
        float Resolution = 150;
        uint8_t HdrState = 1;
    } doc;
    // TUndoFields gives the history the document's own fields to read and write.
    TUndoFields host(doc.Image, doc.Undo, doc.AlphaEnabled, doc.Resolution, doc.HdrState);
    ASSERT_TRUE(SaveUndo(host, ukToneMapping, "Tone mapping"));
    doc.Image.FillRect(WholeRect, WhitePixel);
    doc.HdrState = 0;
    doc.AlphaEnabled = true;
    UndoCommand(host);
    EXPECT_EQ(doc.HdrState, 1);
    EXPECT_FALSE(doc.AlphaEnabled);
    EXPECT_FLOAT_EQ(doc.Resolution, 150);
    // The saved pixels come from a freshly made 4 × 4 image, whose alpha is 0, unlike WhitePixel's
    // 1.
    EXPECT_EQ(doc.Image.Pixel(0, 0).Alpha, 0);
    RedoCommand(host);
    EXPECT_EQ(doc.HdrState, 0);
    EXPECT_TRUE(doc.AlphaEnabled);
    EXPECT_EQ(doc.Image.Pixel(0, 0).Alpha, 1);
}
