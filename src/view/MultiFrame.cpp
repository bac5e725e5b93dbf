/*
 * Implements the frame area, its page bar and the strip of page buttons. The area keeps its frames
 * in creation order. A frame counts as shown when its widget is not hidden, and activation always
 * runs SelectFrame, then SetActive, which fires OnDeactivate, shows the frame alone or beside the
 * others, stores it and fires OnActivate. Adding, closing and retitling frames end in
 * UpdatePageBar. It creates the button strip once and then rebuilds or re-places its regions, two
 * per frame plus the add button. Clicks on the strip go back to the area through PageClicked and
 * RequestClose.
 */
#include "view/MultiFrame.h"

#include "dialogs/CtrlColors.h"
#include "view/ViewGeometry.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

// ---------------------------------------------------------------- TFrameChild

TFrameChild::TFrameChild(QWidget *parent) : QWidget(parent) {}

TFrameControl *TFrameChild::Area() const
{
    // qobject_cast gives nullptr when the parent is not a frame area, so SetTitle then skips the
    // page bar.
    return qobject_cast<TFrameControl *>(parentWidget());
}

void TFrameChild::SetTitle(const std::string &title)
{
    // An unchanged title causes no page bar relayout.
    if (title == FTitle)
        return;
    FTitle = title;
    if (TFrameControl *area = Area())
        area->UpdatePageBar();
}

std::string StripNumber(const std::string &title)
{
    const QString t = QString::fromStdString(title);
    if (!t.endsWith(QLatin1Char(']')))
        return title;
    const qsizetype p = t.lastIndexOf(QLatin1Char('[')) + 1; // 1-based; 0 when absent
    // A "[" at index 0 or 1 keeps the title whole: "[2]" gives p = 1. "pic [12]" gives p = 5, and
    // left(3) = "pic" also drops the space before the "[".
    if (p < 3)
        return title;
    return t.left(p - 2).toStdString();
}

// ---------------------------------------------------------------- TFrameControl

TFrameControl::TFrameControl(QWidget *parent) : TCustomMultiPanels(parent)
{
    SetHorizontal(true);
}

TFrameControl::~TFrameControl()
{
    // Frames go first, while the area they may ask about still exists.
    OnActivate = nullptr;
    OnDeactivate = nullptr;
    FActive = nullptr;
    // Each frame leaves the list before it is deleted, so the list never holds a freed pointer
    // while that frame is destroyed.
    while (!FFrames.empty()) {
        TFrameChild *frame = FFrames.back();
        FFrames.pop_back();
        delete frame;
    }
}

bool TFrameControl::RequestClose(TFrameChild *frame)
{
    // With a handler set, CloseFrame is not called here and the handler's answer is returned.
    return FCloseHandler ? FCloseHandler(frame) : CloseFrame(frame);
}

TFrameChild *TFrameControl::Frame(int index) const
{
    // Any index out of range, -1 included, gives nullptr, so results of IndexOf and
    // NextVisibleIndex can be passed straight in.
    return index >= 0 && index < FrameCount() ? FFrames[size_t(index)] : nullptr;
}

int TFrameControl::IndexOf(const TFrameChild *frame) const
{
    if (!frame)
        return -1;
    const auto it = std::find(FFrames.begin(), FFrames.end(), frame);
    return it == FFrames.end() ? -1 : int(it - FFrames.begin());
}

int TFrameControl::FindByTitle(const std::string &title) const
{
    // With repeated titles, the first frame in creation order wins.
    for (size_t i = 0; i < FFrames.size(); ++i)
        if (FFrames[i]->Title() == title)
            return int(i);
    return -1;
}

bool TFrameControl::IsShown(const TFrameChild *frame)
{
    // isHidden reflects only the frame's own hide, so frames keep counting as shown while the area
    // itself is hidden.
    return frame && !frame->isHidden();
}

int TFrameControl::VisibleCount() const
{
    return int(std::count_if(FFrames.begin(), FFrames.end(), IsShown));
}

int TFrameControl::NextVisibleIndex(int from) const
{
    for (int i = std::max(from, 0); i < FrameCount(); ++i)
        if (IsShown(FFrames[size_t(i)]))
            return i;
    return -1;
}

TFrameChild *TFrameControl::NextVisible(const TFrameChild *frame) const
{
    // IndexOf gives -1 for nullptr or a foreign frame, so the scan then starts at index 0;
    // FirstVisible relies on this.
    return Frame(NextVisibleIndex(IndexOf(frame) + 1));
}

void TFrameControl::SetShown(TFrameChild *frame, bool shown)
{
    // ShownChanged is called only on a real change of state.
    if (IsShown(frame) == shown)
        return;
    frame->setVisible(shown);
    frame->ShownChanged(shown);
}

void TFrameControl::RepaintButtons()
{
    if (FPageBar && FPageBar->Buttons())
        FPageBar->Buttons()->update();
}

TFrameChild *TFrameControl::AddFrame(TFrameChild *frame)
{
    // Without FrameClass a plain TFrameChild is made.
    if (!frame)
        frame = FrameClass ? FrameClass(*this) : new TFrameChild(this);
    // A frame that is already in the area is returned without being activated again.
    if (!frame || IndexOf(frame) >= 0)
        return frame;
    // Hiding first lets SetActive's show step really change the state, so the frame gets
    // ShownChanged(true).
    frame->hide();
    if (frame->parentWidget() != this)
        frame->setParent(this);
    FFrames.push_back(frame);
    // Runs before SelectFrame, so handlers attached here already see the activation.
    if (OnFrameAdded)
        OnFrameAdded(frame);
    SelectFrame(frame);
    UpdatePageBar();
    return frame;
}

bool TFrameControl::SelectFrame(TFrameChild *frame)
{
    if (IndexOf(frame) < 0 || frame == FActive)
        return false;
    SetActive(frame);
    RepaintButtons();
    return true;
}

void TFrameControl::SetActive(TFrameChild *frame)
{
    // The old frame is deactivated before the new one is shown, and FActive is set before
    // OnActivate, so the handler finds ActiveFrame() equal to its argument.
    if (FActive && OnDeactivate)
        OnDeactivate(FActive);
    if (AddToView)
        ShowAlso(frame);
    else
        ShowOnly(frame);
    FActive = frame;
    if (OnActivate)
        OnActivate(frame);
}

void TFrameControl::ShowOnly(TFrameChild *frame)
{
    for (TFrameChild *f : FFrames)
        if (f != frame)
            SetShown(f, false);
    SetShown(frame, true);
    Relayout();
}

void TFrameControl::ShowAlso(TFrameChild *frame)
{
    if (IsShown(frame))
        return;
    SetShown(frame, true);
    Relayout();
}

bool TFrameControl::CollapseToActive()
{
    // False means nothing changed: there is no active frame, or it is already the only one shown.
    if (!FActive || VisibleCount() == 1)
        return false;
    ShowOnly(FActive);
    RepaintButtons();
    return true;
}

bool TFrameControl::CloseFrame(TFrameChild *frame)
{
    if (IndexOf(frame) < 0)
        return false;
    // A refusal leaves the area exactly as it was.
    if (OnCloseQuery && !OnCloseQuery(frame))
        return false;
    if (IndexOf(frame) < 0) // closed meanwhile
        return true;
    // Deactivation happens while the frame still exists.
    if (frame == FActive) {
        if (OnDeactivate)
            OnDeactivate(frame);
        FActive = nullptr;
    }
    if (IsShown(frame)) {
        SetShown(frame, false);
        // With no frame left shown, the relayout is skipped.
        if (VisibleCount() > 0)
            Relayout();
    }
    FFrames.erase(FFrames.begin() + IndexOf(frame));
    delete frame;
    // The new active frame is the first shown one, else index 0. Example: A, B and C with B active
    // and C shown beside it; closing B leaves A and C, and C (index 1) is chosen because A is
    // hidden.
    if (!FActive) {
        if (!FFrames.empty()) {
            const int shown = NextVisibleIndex(0);
            SelectFrame(Frame(shown >= 0 ? shown : 0));
        } else if (OnActivate) {
            // The last frame is gone: the owner learns that nothing is active.
            OnActivate(nullptr);
        }
    }
    UpdatePageBar();
    update();
    return true;
}

bool TFrameControl::CloseAll()
{
    for (int i = FrameCount() - 1; i >= 0; --i) {
        // A close handler may have removed several frames, so indices past the current end are
        // skipped.
        if (i >= FrameCount())
            continue;
        if (!CloseFrame(Frame(i)))
            return false;
    }
    return true;
}

std::string TFrameControl::MakeUniqueTitle(const TFrameChild *frame, const std::string &name) const
{
    // A name is stripped of its number, so "pic [3]" starts again from "pic". If another frame
    // already shows "pic", the next tries are "pic [2]", "pic [3]" and so on. The frame itself is
    // excluded, so it can keep its own title.
    std::string base = !name.empty() ? StripNumber(name) : !DefaultTitle.empty() ? DefaultTitle : FrameClassName;
    for (int n = 1;; ++n) {
        const std::string candidate = n == 1 ? base : base + " [" + std::to_string(n) + "]";
        // Compared as it would be shown: a long name cut short must not
        // look like another document's.
        const std::string shown = frame ? frame->ShownTitle(candidate) : candidate;
        const bool taken = std::any_of(FFrames.begin(), FFrames.end(),
                                       [&](const TFrameChild *f) { return f != frame && f->GetTitle() == shown; });
        if (!taken)
            return candidate;
    }
}

void TFrameControl::SetPageBar(TFramePageBar *bar)
{
    if (FPageBar == bar)
        return;
    FPageBar = bar;
    UpdatePageBar();
}

void TFrameControl::UpdatePageBar()
{
    if (!FPageBar)
        return;
    FPageBar->EnsureButtons(this);
    FPageBar->Relayout();
}

void TFrameControl::LayoutChildren()
{
    const int n = VisibleCount();
    setUpdatesEnabled(false);
    int k = 0;
    for (TFrameChild *f : FFrames) {
        // k counts only shown frames, which fill cells in list order. Hidden frames are parked at
        // a 10x10 rectangle, and updates are disabled so that no repaint happens for each move.
        const TRect r = IsShown(f) ? CellRect(k++, n) : TRect{0, 0, 10, 10};
        f->setGeometry(r.Left, r.Top, r.Width(), r.Height());
    }
    setUpdatesEnabled(true);
}

void TFrameControl::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    PaintBorders(p);
    // Each shown frame except the first gets a separator in the gap just before it.
    if (VisibleCount() < 2)
        return;
    const TFrameChild *first = FirstVisible();
    for (const TFrameChild *f : FFrames) {
        if (!IsShown(f) || f == first)
            continue;
        if (Horizontal())
            PaintSeparator(p, true, f->x() - SeparatorWidth());
        else
            PaintSeparator(p, false, f->y() - SeparatorWidth());
    }
}

// ---------------------------------------------------------------- TFramePageBar

TFramePageBar::TFramePageBar(QWidget *parent) : TCustomMultiPanels(parent)
{
    setFixedHeight(ScaleDpi(25));
    SetInnerMargin(0);
    SetBorders(bdBottom);
}

void TFramePageBar::SetShowAddButton(bool on)
{
    if (FShowAddButton == on)
        return;
    FShowAddButton = on;
    Relayout();
}

void TFramePageBar::EnsureButtons(TFrameControl *frames)
{
    if (FButtons)
        return;
    FButtons = new TPageButtons(this, frames);
    const TRect a = ClientArea();
    // Starts 10 wide and at least 1 high; LayoutChildren sizes it afterwards.
    FButtons->setGeometry(a.Left, a.Top, 10, std::max(a.Height(), 1));
}

void TFramePageBar::LayoutChildren()
{
    const TRect a = ClientArea();
    FButtons->setGeometry(a.Left, a.Top, FButtons->width(), std::max(a.Height(), 1));
    const int frames = FButtons->Frames ? FButtons->Frames->FrameCount() : 0;
    // With 3 frames and the add button, 7 regions are expected. A different count rebuilds all
    // regions; an equal count only re-places them, which still refreshes captions and widths.
    const int expected = 2 * frames + (FShowAddButton ? 1 : 0);
    if (FButtons->RegionCount() != expected)
        FButtons->RebuildButtons();
    else
        FButtons->PlaceButtons();
    // The strip keeps a width of at least 10 and is hidden when it has no regions.
    FButtons->resize(std::max(FButtons->Extent(), 10), FButtons->height());
    FButtons->setVisible(FButtons->RegionCount() > 0);
}

// ---------------------------------------------------------------- TPageButtons

TPageButtons::TPageButtons(TFramePageBar *bar, TFrameControl *frames) : TVirtualRegions(bar), Frames(frames), FBar(bar)
{
    // Hit testing runs from the last region back, so a close box added after its title button
    // wins.
    ReverseSearch = true;
}

void TPageButtons::AddPage(uint16_t kind, int docIndex)
{
    // FPages and the regions are appended together, so a page's index equals its region's index.
    FPages.push_back({kind, int16_t(docIndex), {}});
    const int index = AddRegion(QRect());
    Region(index).OnClick = [this](TVirtualRegions *, int i) {
        // For title clicks, FCtrl was set by mouseReleaseEvent before the base handler ran.
        const TPageInfo page = FPages[size_t(i)];
        switch (page.Kind) {
        case prTitle: PageClicked(page.DocIndex, FCtrl); break;
        case prClose: PageCloseClicked(page.DocIndex); break;
        default:
            if (FBar->OnAddClick)
                FBar->OnAddClick();
            break;
        }
    };
    // Placement depends on the regions added before this one.
    PlaceRegion(index);
}

void TPageButtons::RebuildButtons()
{
    ClearRegions();
    FPages.clear();
    const int n = Frames ? Frames->FrameCount() : 0;
    for (int i = 0; i < n; ++i) {
        AddPage(prTitle, i);
        AddPage(prClose, i);
    }
    if (FBar->ShowAddButton())
        AddPage(prAdd, -1);
}

void TPageButtons::PlaceButtons()
{
    for (int i = 0; i < RegionCount(); ++i)
        PlaceRegion(i);
    update();
}

void TPageButtons::PlaceRegion(int index)
{
    TPageInfo &page = FPages[size_t(index)];
    const int h = height();
    // Right edge of the last title button before `index`.
    int left = 0;
    // Searches backwards for the nearest title button before this region.
    for (int i = index; i-- > 0;)
        if (FPages[size_t(i)].Kind == prTitle) {
            left = Region(i).Rect.right() + 1;
            break;
        }
    QRect r;
    switch (page.Kind) {
    case prTitle: {
        const TFrameChild *frame = Frames ? Frames->Frame(page.DocIndex) : nullptr;
        page.Caption = frame ? frame->GetTitle() : std::string();
        QFont bold = font();
        bold.setBold(true);
        const int text = QFontMetrics(bold).horizontalAdvance(QString::fromStdString(page.Caption));
        // Room for the text, 8 scaled pixels of padding and a square of height h for the close
        // box, with at least 80 scaled pixels.
        r = QRect(left, 0, std::max(text + ScaleDpi(8) + h + ScaleDpi(1), ScaleDpi(80)), h);
        break;
    }
    case prClose: {
        const int s = h - 2 * ButtonMargin;
        // The box sits at the right end of the preceding title, 4 px in. With h = 25 and the
        // title's right edge at 99: s = 19, right = 96, and the box spans x 77 to 95 at y 3.
        const int right = (index > 0 ? Region(index - 1).Rect.right() + 1 : left) - 4;
        r = QRect(right - s, ButtonMargin, s, s);
        break;
    }
    // The add button is a square of height h after the last title.
    default: r = QRect(left, 0, h, h); break;
    }
    SetRegionRect(index, r);
}

int TPageButtons::Extent() const
{
    return RegionCount() ? RegionsBounds().right() + 1 : 0;
}

bool TPageButtons::DocumentShown(int docIndex) const
{
    return Frames && TFrameControl::IsShown(Frames->Frame(docIndex));
}

void TPageButtons::mouseMoveEvent(QMouseEvent *event)
{
    TVirtualRegions::mouseMoveEvent(event);
    const int hot = HotRegion();
    // The tooltip gives the caption, which may be cut short on the button.
    setToolTip(hot >= 0 ? QString::fromStdString(FPages[size_t(hot)].Caption) : QString());
}

void TPageButtons::mouseReleaseEvent(QMouseEvent *event)
{
    FCtrl = event->modifiers() & Qt::ControlModifier;
    TVirtualRegions::mouseReleaseEvent(event);
}

void TPageButtons::PageClicked(int docIndex, bool ctrl)
{
    if (!Frames)
        return;
    // The Ctrl state stays in AddToView, so later activations, such as CloseFrame's reselection,
    // also follow it.
    Frames->AddToView = ctrl;
    TFrameChild *frame = Frames->Frame(docIndex);
    if (!frame)
        return;
    // A click on the active title collapses the view to it unless Ctrl is held; with Ctrl it does
    // nothing.
    if (frame != Frames->ActiveFrame())
        Frames->SelectFrame(frame);
    else if (!ctrl)
        Frames->CollapseToActive();
}

void TPageButtons::PageCloseClicked(int docIndex)
{
    if (Frames)
        if (TFrameChild *frame = Frames->Frame(docIndex))
            Frames->RequestClose(frame);
}

void TPageButtons::DrawRegion(QPainter &p, int index, int state)
{
    const TPageInfo &page = FPages[size_t(index)];
    const QRect full = Region(index).Rect;
    const TColor c = ControlColor(this), f = FontColor(this);
    const TColor mark = Mix(f, c, 0.5);
    const bool shown = page.Kind != prAdd && DocumentShown(page.DocIndex);
    const TColor base = shown ? LightenColor(c) : c;
    const QRect r = page.Kind == prTitle ? full.adjusted(0, 0, -1, 0) : full;
    // Title buttons of shown documents stay plain even when hot.
    const bool plain = state == rdNormal || state == rdDisabled || (page.Kind == prTitle && shown);
    if (plain) {
        p.fillRect(r, ToQColor(base));
    } else {
        TColor highlight = page.Kind == prClose ? Mix(0x0000FF, c, 0.5) : LightenColor(base);
        // A pressed button darkens its highlight by a tenth toward black.
        if (state == rdPressedHot)
            highlight = Mix(highlight, 0, 0.1);
        p.fillRect(r, ToQColor(Mix(highlight, c, 0.5)));
        DrawFrame(p, r, highlight);
    }
    switch (page.Kind) {
    case prTitle: {
        QFont font = this->font();
        // Bold marks the active document; PlaceRegion always measures in bold, so the width fits
        // either font.
        font.setBold(Frames && Frames->Frame(page.DocIndex) == Frames->ActiveFrame());
        p.setFont(font);
        p.setPen(ToQColor(f));
        const QFontMetrics m(font);
        const int y = full.top() + (full.height() - m.height()) / 2 + m.ascent();
        p.drawText(full.left() + ScaleDpi(4), y, QString::fromStdString(page.Caption));
        // A one-pixel divider on the right edge, the column that r left out.
        p.fillRect(full.right(), full.top(), 1, full.height(), ToQColor(DarkenColor(c)));
        break;
    }
    case prClose: {
        DrawFrame(p, r, mark);
        p.setPen(ToQColor(mark));
        const int l = r.left() + 4, t = r.top() + 4, rr = r.right() - 4, b = r.bottom() - 4;
        const int m = ScaleDpi(3);
        for (int k = 0; k < m; ++k) {
            // The lines are offset around zero: with m = 3, dx is -1, 0 and 1, which thickens the
            // cross.
            const int dx = (1 - m) / 2 + k;
            p.drawLine(l + dx, t, rr + dx, b);
            p.drawLine(rr + dx, t, l + dx, b);
        }
        break;
    }
    default: {
        const int cx = r.left() + r.width() / 2, cy = r.top() + r.height() / 2;
        const int arm = r.width() / 2 - 4;
        // Buttons too small for a visible arm get no plus sign.
        if (arm > 0) {
            p.fillRect(cx - arm, cy - 1, 2 * arm, 2, ToQColor(mark));
            p.fillRect(cx - 1, cy - arm, 2, 2 * arm, ToQColor(mark));
        }
        break;
    }
    }
}
