// One open document as a frame of the frame area: its view, its document
// record (image, undo history, file name, state, resolution, metadata) and
// its partner, the other shown document of the same size, with which zoom
// and scrolling can be synchronised.
//
// The frame is the undo history's host for its document: undo and redo
// repaint its view, refresh the main window and show their hints through
// it.
#pragma once

#include "dialogs/DlgDocument.h"
#include "io/ImageDocument.h"
#include "view/HdrImgBox.h"
#include "view/MultiFrame.h"

#include <memory>

class TImageFrameChild;

// The view inside a document frame.
class TFrameImageBox : public THdrImageBox {
    Q_OBJECT
public:
    explicit TFrameImageBox(TImageFrameChild *frame);
    TImageFrameChild *Frame() const { return FFrame; }

protected:
    // With more than one document shown the wheel leaves the focus alone.
    bool WheelTakesFocus() const override;
    void ZoomChanged() override;
    void Scrolled(int dx, int dy) override;
    void MousePositionChanged(TPoint p) override;
    // A press in an inactive document only activates it.
    void mousePressEvent(QMouseEvent *event) override;

private:
    TImageFrameChild *FFrame;
};

// The dialogs' view of a document: the work rectangle and the mask come
// from the selection of the document's view.
class TFrameDialogDocument : public TUndoDialogDocument {
public:
    explicit TFrameDialogDocument(TImageFrameChild &frame);
    TRect WorkRect() override;
    void ApplySelection() override;
    TSelectionOutline SelectionOutline() override;

private:
    TImageFrameChild &FFrame;
};

namespace img_data_detail {
// Holds the document so that it exists before the undo fields bind to it.
struct TDocumentHolder {
    explicit TDocumentHolder(std::unique_ptr<TImageDocument> document)
        : Doc(document ? std::move(document) : std::make_unique<TImageDocument>())
    {
    }
    std::unique_ptr<TImageDocument> Doc;
};
} // namespace img_data_detail

class TImageFrameChild : public TFrameChild, private img_data_detail::TDocumentHolder, public TUndoFields {
    Q_OBJECT
public:
    // Takes `document` (a fresh empty one when null).
    explicit TImageFrameChild(QWidget *parent = nullptr, std::unique_ptr<TImageDocument> document = nullptr);
    ~TImageFrameChild() override;

    TImageDocument &Document() const { return *Doc; }
    TFrameImageBox *ImageBox = nullptr;
    // What the parameter dialogs work on.
    TFrameDialogDocument DialogDocument{*this};

    // The selection's coverage over its rectangle, which the painting tool
    // of the view is limited to (empty when the selection needs no mask).
    TPlacedMask PaintMask;
    // Rectangle saved by the line tool's undo record.
    TRect ToolRect = EmptyRect;
    // The view's tool put aside while the document is inactive; 0 none.
    int SavedTool = 0;
    TImageFrameChild *Partner = nullptr;
    // Bit 0 synchronised with the partner; bit 1 a synchronising update runs.
    uint32_t SyncFlags = 0;
    // Until the document holds an image its view reports nothing.
    bool HasImage = false;
    // The selection shape the next document starts with.
    static int ProgramDefaultShape;

    std::function<void(TImageFrameChild *frame)> OnPartnerChange;
    // Menus and status fields follow an undo step.
    std::function<void(TImageFrameChild *frame)> OnRefresh;
    std::function<void(TImageFrameChild *frame, int dx, int dy)> OnViewScroll;
    std::function<void(TImageFrameChild *frame)> OnViewZoom;
    std::function<void(TImageFrameChild *frame, TPoint imagePos)> OnViewMousePos;
    // The view's "selection rectangle changed" (empty: none shown).
    std::function<void(TImageFrameChild *frame, const TRect &rect)> OnViewSelectionRect;

    // ------------------------------------------------ document operations
    void ResetDocument();
    // The document takes the raster, with a generated title.
    void SetDocumentImage(THdrImage &image);
    // The record was just loaded from its file (LoadDocument): the view
    // shows it from scratch, the title is the file name, partners are looked
    // for.
    void LoadDocumentImage();
    // False when the image cannot be made (size, memory); nothing changes.
    bool NewFromColour(int width, int height, TColor32 colour, float resolution);
    bool DuplicateFrom(TImageFrameChild &source);
    void MarkSaved(const std::string &name);
    bool IsModified(bool lenient) const { return Doc->IsModified(lenient); }
    std::string BaseTitle() const;
    // The base title cut to 20 characters and "..."; a generated title keeps
    // its bracketed number after the cut.
    std::string GetTitle() const override;
    std::string ShownTitle(const std::string &title) const override;
    // After a load, save or command on the record: title, alpha flag and
    // resolution of the view follow the document, which repaints.
    void SyncFromDocument();

    // After an operation on the view's SelectionRect with an undo record of
    // it: the pixels outside a selection that is not a plain rectangle go
    // back toward their saved values through the inverted mask. When the
    // mask cannot be made, the record is restored whole.
    void ApplySelectionMask();

    void SuspendTool();
    void RestoreTool();
    void ResetSavedTool();

    bool AutoPartner();
    void SetPartner(TImageFrameChild *other);
    void Unlink();
    bool IsSynchronized() const;
    void SetSynchronized(bool on);
    // The partner follows a zoom or scroll of this document's view.
    void FollowZoom();
    void FollowScroll();

    // ------------------------------------------------ undo host
    void SetUndoState(const TUndoDocState &state) override;
    void UndoEndTool() override;
    void UndoRefresh() override;
    void UndoRepaint(const TRect &rect, bool relayout) override;
    void UndoHint(const std::string &text) override;

    // Parts of NewFromColour and DuplicateFrom that cannot fail, for
    // callers that make the image before the frame.
    void NewFromImage(THdrImage &image, TColor32 colour, float resolution);
    void DuplicateWith(TImageFrameChild &source, THdrImage &copy);

protected:
    void ShownChanged(bool shown) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void InitImageState();
    void ImageResized();
    void SyncView();
    // Scroll bars of the partner's view moved to this view's positions.
    void AlignPartnerScroll();
    TPoint FLastSize;
};

// Fills `image` with a new raster of the colour; false (image unchanged)
// for an invalid size or when memory runs out.
bool MakeFilledImage(THdrImage &image, int width, int height, TColor32 colour);
// A copy of the raster; false when memory runs out.
bool CopyImage(const THdrImage &source, THdrImage &copy);

// The frame area's documents.
TImageFrameChild *ActiveDocument(const TFrameControl &area);
TImageFrameChild *DocumentFrame(const TFrameControl &area, int index);
// The document of a record shown in the area, or nullptr.
TImageFrameChild *FrameOfDocument(const TFrameControl &area, const TImageDocument *document);
// A new document for a loaded record, added to the area.
TImageFrameChild *OpenDocumentImage(TFrameControl &area, std::unique_ptr<TImageDocument> document);
// nullptr when the image cannot be made.
TImageFrameChild *NewDocument(TFrameControl &area, int width, int height, TColor32 colour, float resolution);
// A new document that takes the raster; colour says whether it has alpha.
TImageFrameChild *NewDocument(TFrameControl &area, THdrImage &image, TColor32 colour, float resolution);
TImageFrameChild *DuplicateDocument(TFrameControl &area, TImageFrameChild &source);
