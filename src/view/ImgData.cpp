/*
 * Ties an image document to its frame window and to the view that shows it. A frame is filled by
 * one of several paths: a new colour-filled or given image, an opened document, or a duplicate.
 * Each path clears or copies document fields, tells the view through ImageChanged, and then sets
 * grid, tool and undo capacity through InitImageState. Two frames with equal image sizes can be
 * linked as mutual partners. SyncFlags bit 1 marks them synchronized, and bit 2 is held while one
 * frame pushes its zoom or scroll to the other, so the echo from the partner's view is not sent
 * back. The frame also acts as undo host, and free functions create frames inside a TFrameControl.
 */
#include "view/ImgData.h"

#include "io/MessageBox.h"
#include "io/Metadata.h"
#include "view/tools/SelectionTools.h"

#include <QFileInfo>
#include <QMouseEvent>

#include <new>
#include <stdexcept>

// The shape InitImageState hands to each view; ResetDocument and LoadDocumentImage set 0 before
// that.
int TImageFrameChild::ProgramDefaultShape = 0;

// ---------------------------------------------------------------- TFrameImageBox

TFrameImageBox::TFrameImageBox(TImageFrameChild *frame) : THdrImageBox(frame), FFrame(frame)
{
    // The margin is 12 pixels scaled by ScaleDpi, and the shadow is as wide as the margin.
    SetMargin(ScaleDpi(12));
    SetShadowSize(Margin());
    SetCentreImage(true);
}

bool TFrameImageBox::WheelTakesFocus() const
{
    const TFrameControl *area = FFrame->Area();
    // The wheel takes focus only when WheelFocus is set and at most one frame of the area is
    // visible.
    return WheelFocus && !(area && area->VisibleCount() > 1);
}

void TFrameImageBox::ZoomChanged()
{
    // Without an image, a zoom change reaches neither the base class nor the partner. Otherwise
    // FollowZoom copies it to a synchronized partner.
    if (!FFrame->HasImage)
        return;
    THdrImageBox::ZoomChanged();
    FFrame->FollowZoom();
}

void TFrameImageBox::Scrolled(int dx, int dy)
{
    // The same guard applies to scrolling; FollowScroll then aligns a synchronized partner.
    if (!FFrame->HasImage)
        return;
    THdrImageBox::Scrolled(dx, dy);
    FFrame->FollowScroll();
}

void TFrameImageBox::MousePositionChanged(TPoint p)
{
    if (FFrame->HasImage)
        THdrImageBox::MousePositionChanged(p);
}

void TFrameImageBox::mousePressEvent(QMouseEvent *event)
{
    TFrameControl *area = FFrame->Area();
    // A press on a frame that is not active only activates it; tools and objects never see that
    // click.
    if (area && area->ActiveFrame() != FFrame) {
        area->SelectFrame(FFrame);
        event->accept();
        return;
    }
    THdrImageBox::mousePressEvent(event);
}

// ---------------------------------------------------------------- helpers

bool MakeFilledImage(THdrImage &image, int width, int height, TColor32 colour)
{
    // Invalid sizes fail before allocation. The image is built in a temporary and exchanged in
    // only after filling, so on failure image keeps its content.
    if (!IsValidImageSize(width, height))
        return false;
    try {
        THdrImage fresh(width, height);
        fresh.FillRect(WholeRect, PixelFromColor(colour));
        image.Exchange(&fresh);
        return true;
    } catch (const std::bad_alloc &) {
        return false;
    } catch (const std::length_error &) {
        return false;
    }
}

bool CopyImage(const THdrImage &source, THdrImage &copy)
{
    // The copy goes through a temporary, so when memory runs out copy keeps its previous content.
    // Only bad_alloc is caught.
    try {
        THdrImage fresh;
        fresh.Assign(&source);
        copy.Exchange(&fresh);
        return true;
    } catch (const std::bad_alloc &) {
        return false;
    }
}

// ---------------------------------------------------------------- TImageFrameChild

TImageFrameChild::TImageFrameChild(QWidget *parent, std::unique_ptr<TImageDocument> document)
    : TFrameChild(parent), TDocumentHolder(std::move(document)),
      TUndoFields(Doc->Image, Doc->UndoList, Doc->AlphaEnabled, Doc->Resolution, Doc->HdrState)
{
    ImageBox = new TFrameImageBox(this);
    ImageBox->SetImage(&Doc->Image);
    // View events are forwarded to the frame's handlers only when those are set.
    ImageBox->OnImageResize = [this] { ImageResized(); };
    ImageBox->OnZoomChange = [this] {
        if (OnViewZoom)
            OnViewZoom(this);
    };
    ImageBox->OnScroll = [this](int dx, int dy) {
        if (OnViewScroll)
            OnViewScroll(this, dx, dy);
    };
    ImageBox->OnMousePos = [this](TPoint p) {
        if (OnViewMousePos)
            OnViewMousePos(this, p);
    };
    ImageBox->OnSelectionRect = [this](const TRect &r) {
        if (OnViewSelectionRect)
            OnViewSelectionRect(this, r);
    };
    // The starting size is remembered so that ImageResized reacts only to a later change.
    FLastSize = {Doc->Image.Width(), Doc->Image.Height()};
    SyncView();
}

TImageFrameChild::~TImageFrameChild()
{
    // Unlinking leaves the partner without a pointer to this frame.
    Doc->Metadata.clear();
    Unlink();
    // The view shows the document's image: it goes before the document.
    delete ImageBox;
    ImageBox = nullptr;
}

void TImageFrameChild::resizeEvent(QResizeEvent *)
{
    ImageBox->setGeometry(rect());
}

void TImageFrameChild::SyncView()
{
    ImageBox->SetAlphaEnabled(Doc->AlphaEnabled);
    ImageBox->SetResolution(Doc->Resolution);
}

void TImageFrameChild::SyncFromDocument()
{
    if (Doc->HasFile && Title() != Doc->FileName)
        SetTitle(Doc->FileName);
    SyncView();
    ImageBox->RepaintAll();
}

void TImageFrameChild::ResetDocument()
{
    // Links and undo history go first, then objects and tool suspension, then the image. The
    // image's ImageChanged and automatic fit relayout the view for no image. Fields then return to
    // defaults, and SyncView hands alpha and resolution to the view.
    Doc->Metadata.clear();
    Unlink();
    Doc->UndoList.Clear();
    ImageBox->DropObjects();
    ImageBox->DefaultShape = 0;
    ImageBox->SetToolsEnabled(true);
    HasImage = false;
    Doc->Image.Clear();
    ImageBox->ImageChanged();
    ImageBox->ZoomToFit(true);
    Doc->FileName.clear();
    Doc->HasFile = false;
    Doc->SavedLevel = 0;
    Doc->HdrState = 0;
    Doc->AlphaEnabled = false;
    Doc->Resolution = 96;
    SyncView();
    SetTitle({});
}

void TImageFrameChild::InitImageState()
{
    // The grid spacing is 50 image pixels. The undo capacity depends on the image size, so this
    // runs only once the new image is in the document.
    ImageBox->SetGrid(guPixels, 50);
    ImageBox->DefaultShape = ProgramDefaultShape;
    ImageBox->SetTool(tlSelection);
    ImageBox->RepaintAll();
    Doc->UndoList.SetCapacity(UndoCapacity(Doc->Image.Width(), Doc->Image.Height()));
}

void TImageFrameChild::SetDocumentImage(THdrImage &image)
{
    ResetDocument();
    // After the reset Doc->Image is empty, so the exchange gives the document the caller's pixels
    // and leaves the caller's image empty.
    Doc->Image.Exchange(&image);
    ImageBox->ImageChanged();
    if (TFrameControl *area = Area())
        SetTitle(area->MakeUniqueTitle(this, {}));
    InitImageState();
}

void TImageFrameChild::LoadDocumentImage()
{
    // The document arrives filled, so unlike ResetDocument only links and view state are cleared.
    // AutoPartner runs last, after FLastSize and HasImage are set.
    Unlink();
    ImageBox->DropObjects();
    ImageBox->DefaultShape = 0;
    ImageBox->SetToolsEnabled(true);
    ImageBox->ImageChanged();
    ImageBox->ZoomToFit(true);
    SyncFromDocument();
    InitImageState();
    FLastSize = {Doc->Image.Width(), Doc->Image.Height()};
    HasImage = true;
    AutoPartner();
}

void TImageFrameChild::NewFromImage(THdrImage &image, TColor32 colour, float resolution)
{
    SetDocumentImage(image);
    // A resolution <= 0 falls back to 96. Alpha is enabled when the fill colour's top byte is
    // below 255: 0x80FFFFFF gives 0x80, so alpha is on.
    Doc->Resolution = resolution > 0 ? resolution : 96;
    Doc->AlphaEnabled = (colour >> 24) < 255;
    EnsureExif(Doc->Metadata, Doc->Image.Width(), Doc->Image.Height(), Doc->Resolution, Doc->Resolution);
    SetComment(Doc->Metadata, "Created with Lumenvistra Mini");
    // Resolution and alpha changed after SetDocumentImage synced the view, so they are synced
    // again.
    SyncView();
    HasImage = true;
}

bool TImageFrameChild::NewFromColour(int width, int height, TColor32 colour, float resolution)
{
    THdrImage image;
    if (!MakeFilledImage(image, width, height, colour))
        return false;
    NewFromImage(image, colour, resolution);
    return true;
}

void TImageFrameChild::DuplicateWith(TImageFrameChild &source, THdrImage &copy)
{
    ResetDocument();
    // After the reset, the source's fields, copied pixels and metadata are taken over.
    const TImageDocument &s = source.Document();
    Doc->HdrState = s.HdrState;
    Doc->Resolution = s.Resolution;
    Doc->Image.Exchange(&copy);
    Doc->AlphaEnabled = s.AlphaEnabled;
    Doc->Metadata = s.Metadata;
    ImageBox->ImageChanged();
    SyncView();
    if (TFrameControl *area = Area())
        SetTitle(area->MakeUniqueTitle(this, source.BaseTitle()));
    // An automatically fitted source leaves the fit set by ResetDocument; a manual zoom is copied.
    if (!source.ImageBox->ZoomAuto())
        ImageBox->SetZoom(source.ImageBox->Zoom(), false);
    InitImageState();
    FLastSize = {Doc->Image.Width(), Doc->Image.Height()};
    // The duplicate is linked to its source, which dissolves any earlier links of both.
    SetPartner(&source);
    HasImage = true;
}

bool TImageFrameChild::DuplicateFrom(TImageFrameChild &source)
{
    THdrImage copy;
    // The copy is made first, so on failure this frame is untouched.
    if (!CopyImage(source.Document().Image, copy))
        return false;
    DuplicateWith(source, copy);
    return true;
}

void TImageFrameChild::MarkSaved(const std::string &name)
{
    Doc->HasFile = true;
    Doc->FileName = name;
    // Records the undo level at the moment of saving.
    Doc->SavedLevel = Doc->UndoList.Level();
    SetTitle(name);
}

std::string TImageFrameChild::BaseTitle() const
{
    if (!Doc->HasFile)
        return Title();
    // completeBaseName drops only the last extension: a title of photo.final.hdr gives
    // photo.final.
    return QFileInfo(QString::fromStdString(Title())).completeBaseName().toStdString();
}

namespace {
// The first 20 characters followed by "..." when longer.
QString Cut(const QString &text)
{
    // Counting UCS-4 code points keeps surrogate pairs whole: a 25-code-point title becomes its
    // first 20 plus "...".
    const QList<uint> chars = text.toUcs4();
    if (chars.size() <= 20)
        return text;
    return QString::fromUcs4(reinterpret_cast<const char32_t *>(chars.constData()), 20) + "...";
}
} // namespace

std::string TImageFrameChild::ShownTitle(const std::string &title) const
{
    // A generated title keeps its number visible: "long name... [2]".
    const QString t = QString::fromStdString(title);
    // When StripNumber removed nothing, or the removed part does not begin with " [", the whole
    // title is cut. Otherwise only the base is cut and the numbered suffix is appended unchanged.
    const QString base = QString::fromStdString(StripNumber(title));
    if (base.size() == t.size() || t.mid(base.size(), 2) != " [")
        return Cut(t).toStdString();
    return (Cut(base) + t.mid(base.size())).toStdString();
}

std::string TImageFrameChild::GetTitle() const
{
    // Saved documents show their cut base name; unsaved ones keep a generated number visible.
    return Doc->HasFile ? Cut(QString::fromStdString(BaseTitle())).toStdString() : ShownTitle(Title());
}

// ---------------------------------------------------------------- tools

void TImageFrameChild::SuspendTool()
{
    // SavedTool 0 means nothing is suspended; a second suspension keeps the first saved tool.
    if (SavedTool != 0)
        return;
    SavedTool = ImageBox->Tool();
    ImageBox->SetTool(tlNone);
    ImageBox->SetToolsEnabled(false);
}

void TImageFrameChild::RestoreTool()
{
    if (SavedTool == 0)
        return;
    ImageBox->SetTool(SavedTool);
    SavedTool = 0;
}

void TImageFrameChild::ResetSavedTool()
{
    // A pending restore will bring back the selection tool instead of the saved one.
    if (SavedTool != 0)
        SavedTool = tlSelection;
}

// ---------------------------------------------------------------- partners

void TImageFrameChild::Unlink()
{
    if (!Partner)
        return;
    // Both sides are cleared, sync flags included, but only this frame's OnPartnerChange is
    // called.
    Partner->Partner = nullptr;
    Partner->SyncFlags = 0;
    Partner = nullptr;
    SyncFlags = 0;
    if (OnPartnerChange)
        OnPartnerChange(this);
}

void TImageFrameChild::SetPartner(TImageFrameChild *other)
{
    // A null or own pointer just dissolves any link; relinking the current partner does nothing.
    if (!other || other == this) {
        Unlink();
        return;
    }
    if (other == Partner)
        return;
    // Earlier links of either side are dissolved: links stay mutual.
    other->Unlink();
    Unlink();
    Partner = other;
    other->Partner = this;
    SyncFlags = other->SyncFlags = 0;
    if (OnPartnerChange)
        OnPartnerChange(this);
}

bool TImageFrameChild::AutoPartner()
{
    const TFrameControl *area = Area();
    // A link needs exactly two visible frames, both image frames with this one among them, and
    // non-empty images of equal size.
    if (!area || area->VisibleCount() != 2)
        return false;
    auto *q = qobject_cast<TImageFrameChild *>(area->FirstVisible());
    auto *r = q ? qobject_cast<TImageFrameChild *>(area->NextVisible(q)) : nullptr;
    if (!q || !r || (this != q && this != r))
        return false;
    const THdrImage &a = q->Document().Image, &b = r->Document().Image;
    if (a.IsEmpty() || a.Width() != b.Width() || a.Height() != b.Height())
        return false;
    SetPartner(this == q ? r : q);
    return true;
}

bool TImageFrameChild::IsSynchronized() const
{
    // Both sides must have bit 1; bit 2, held during propagation, does not count alone.
    return Partner && (SyncFlags & 1) && (Partner->SyncFlags & 1);
}

void TImageFrameChild::AlignPartnerScroll()
{
    const TPoint mine = ImageBox->ScrollPos(), theirs = Partner->ImageBox->ScrollPos();
    // The partner moves by the difference of positions. ScrollBy stays within the partner's bar
    // ranges, so the partner may stop short.
    Partner->ImageBox->ScrollBy(mine.X - theirs.X, mine.Y - theirs.Y);
}

void TImageFrameChild::SetSynchronized(bool on)
{
    if (!Partner)
        return;
    if (!on) {
        SyncFlags = Partner->SyncFlags = 0;
        return;
    }
    // Bit 2 is held while this view takes the partner's zoom and scroll. The resulting ZoomChanged
    // and Scrolled reach FollowZoom and FollowScroll with SyncFlags 3, so nothing is pushed back.
    SyncFlags = Partner->SyncFlags = 1 | 2;
    const TFrameImageBox &theirs = *Partner->ImageBox;
    // An automatic zoom on the partner becomes an automatic fit here rather than a copy of its
    // factor.
    if (theirs.ZoomAuto())
        ImageBox->ZoomToFit(true);
    else
        ImageBox->SetZoom(theirs.Zoom(), false);
    const TPoint mine = ImageBox->ScrollPos(), target = theirs.ScrollPos();
    ImageBox->ScrollBy(target.X - mine.X, target.Y - mine.Y);
    SyncFlags = Partner->SyncFlags = 1;
}

void TImageFrameChild::FollowZoom()
{
    // This runs only for a synchronized frame that is not already propagating, that is, SyncFlags
    // exactly 1.
    if (!Partner || SyncFlags != 1)
        return;
    SyncFlags = Partner->SyncFlags = 1 | 2;
    if (ImageBox->ZoomAuto())
        Partner->ImageBox->ZoomToFit(true);
    else
        Partner->ImageBox->SetZoom(ImageBox->Zoom(), false);
    // The partner's own zoom change sees SyncFlags 3 and stops there. The scroll is aligned after
    // the zoom, so it uses the partner's new layout.
    AlignPartnerScroll();
    SyncFlags = Partner->SyncFlags = 1;
}

void TImageFrameChild::FollowScroll()
{
    if (!Partner || SyncFlags != 1)
        return;
    SyncFlags = Partner->SyncFlags = 1 | 2;
    AlignPartnerScroll();
    SyncFlags = Partner->SyncFlags = 1;
}

void TImageFrameChild::ShownChanged(bool shown)
{
    // Frames without an image are neither linked nor unlinked when shown or hidden.
    if (!HasImage)
        return;
    if (shown)
        AutoPartner();
    else
        Unlink();
}

void TImageFrameChild::ImageResized()
{
    const TPoint size{Doc->Image.Width(), Doc->Image.Height()};
    // Only a change of size matters; new pixels of the same size keep the link.
    if (size == FLastSize)
        return;
    FLastSize = size;
    // A resized frame is relinked when the sizes now match and unlinked otherwise. Without an
    // image nothing changes.
    if (HasImage && !AutoPartner())
        Unlink();
}

// ---------------------------------------------------------------- undo host

void TImageFrameChild::SetUndoState(const TUndoDocState &state)
{
    TUndoFields::SetUndoState(state);
    // Undo can restore alpha and resolution, so the view is synced afterwards.
    SyncView();
}

void TImageFrameChild::UndoEndTool()
{
    // A busy tool is cancelled before the undo system changes pixels under it.
    if (ImageBox->ToolObject && ImageBox->ToolObject->IsBusy())
        ImageBox->ToolObject->Cancel();
}

void TImageFrameChild::UndoRefresh()
{
    if (OnRefresh)
        OnRefresh(this);
}

void TImageFrameChild::UndoRepaint(const TRect &rect, bool relayout)
{
    // Otherwise only the given image pixels are converted again, without a relayout.
    if (relayout) {
        // The image changed as a whole: the selection no longer applies.
        ImageBox->DeleteSelection();
        ImageBox->ImageChanged();
    } else
        ImageBox->InvalidateImagePixels(rect);
}

void TImageFrameChild::ApplySelectionMask()
{
    if (!ImageBox->HasSelection())
        return;
    try {
        // The mask covers the selection rectangle, and an empty mask leaves the change
        // unrestricted.
        const TPlacedMask m = ImageBox->SelectionMask(true, ImageBox->SelectionRect());
        if (!m.IsEmpty())
            RestrictToSelection(*this, m.Mask, m.Origin.X, m.Origin.Y);
    } catch (const std::bad_alloc &) {
        // When the mask cannot be allocated, the current undo item is asked to Restore if it is an
        // HDR item.
        if (auto *item = dynamic_cast<TUndoHdrItem *>(UndoList().CurrentItem()))
            item->Restore();
    }
}

// ---------------------------------------------------------------- dialog document

TFrameDialogDocument::TFrameDialogDocument(TImageFrameChild &frame) : TUndoDialogDocument(frame), FFrame(frame) {}

TRect TFrameDialogDocument::WorkRect()
{
    return FFrame.ImageBox->SelectionRect();
}

void TFrameDialogDocument::ApplySelection()
{
    FFrame.ApplySelectionMask();
}

TSelectionOutline TFrameDialogDocument::SelectionOutline()
{
    TSelectionOutline outline;
    // Without a visible selection, the outline is returned default-constructed.
    if (!FFrame.ImageBox->SelectionVisible())
        return outline;
    const TSelection &selection = FFrame.ImageBox->Selection()->Selection();
    outline.Shown = true;
    outline.Shape = selection.Shape;
    outline.Box = selection.BoxRect();
    outline.Inverted = selection.Inverted;
    return outline;
}

void TImageFrameChild::UndoHint(const std::string &text)
{
    ShowMessageBox("", text, mkInformation);
}

// ---------------------------------------------------------------- area operations

TImageFrameChild *ActiveDocument(const TFrameControl &area)
{
    return qobject_cast<TImageFrameChild *>(area.ActiveFrame());
}

TImageFrameChild *DocumentFrame(const TFrameControl &area, int index)
{
    return qobject_cast<TImageFrameChild *>(area.Frame(index));
}

TImageFrameChild *FrameOfDocument(const TFrameControl &area, const TImageDocument *document)
{
    for (int i = 0; i < area.FrameCount(); ++i)
        if (TImageFrameChild *frame = DocumentFrame(area, i); frame && &frame->Document() == document)
            return frame;
    return nullptr;
}

TImageFrameChild *OpenDocumentImage(TFrameControl &area, std::unique_ptr<TImageDocument> document)
{
    auto *frame = new TImageFrameChild(&area, std::move(document));
    // The frame joins the area before loading, so AutoPartner can find it there.
    area.AddFrame(frame);
    frame->LoadDocumentImage();
    return frame;
}

TImageFrameChild *NewDocument(TFrameControl &area, int width, int height, TColor32 colour, float resolution)
{
    THdrImage image;
    // A failed fill returns nullptr before any frame is created.
    if (!MakeFilledImage(image, width, height, colour))
        return nullptr;
    return NewDocument(area, image, colour, resolution);
}

TImageFrameChild *NewDocument(TFrameControl &area, THdrImage &image, TColor32 colour, float resolution)
{
    // The frame joins the area before NewFromImage, so SetDocumentImage finds the area for its
    // unique title.
    auto *frame = qobject_cast<TImageFrameChild *>(area.AddFrame(new TImageFrameChild(&area)));
    frame->NewFromImage(image, colour, resolution);
    return frame;
}

TImageFrameChild *DuplicateDocument(TFrameControl &area, TImageFrameChild &source)
{
    THdrImage copy;
    // The copy is made first, so a failure creates no frame.
    if (!CopyImage(source.Document().Image, copy))
        return nullptr;
    auto *frame = qobject_cast<TImageFrameChild *>(area.AddFrame(new TImageFrameChild(&area)));
    frame->DuplicateWith(source, copy);
    return frame;
}
