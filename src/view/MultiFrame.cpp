#include "view/MultiFrame.h"

#include "view/ViewGeometry.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

#include <algorithm>

namespace {
QColor Qt32(TColor32 c)
{
    return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}
TColor32 Colour32(const QColor &c)
{
    return TColor32(c.red()) | TColor32(c.green()) << 8 | TColor32(c.blue()) << 16;
}
} // namespace

// ---------------------------------------------------------------- TFrameChild

TFrameChild::TFrameChild(QWidget *parent) : QWidget(parent) {}

TFrameControl *TFrameChild::Area() const
{
    return qobject_cast<TFrameControl *>(parentWidget());
}

void TFrameChild::SetTitle(const std::string &title)
{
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
    while (!FFrames.empty()) {
        TFrameChild *frame = FFrames.back();
        FFrames.pop_back();
        delete frame;
    }
}

bool TFrameControl::RequestClose(TFrameChild *frame)
{
    return FCloseHandler ? FCloseHandler(frame) : CloseFrame(frame);
}

TFrameChild *TFrameControl::Frame(int index) const
{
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
    for (size_t i = 0; i < FFrames.size(); ++i)
        if (FFrames[i]->Title() == title)
            return int(i);
    return -1;
}

bool TFrameControl::IsShown(const TFrameChild *frame)
{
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
    return Frame(NextVisibleIndex(IndexOf(frame) + 1));
}

void TFrameControl::SetShown(TFrameChild *frame, bool shown)
{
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
    if (!frame)
        frame = FrameClass ? FrameClass(*this) : new TFrameChild(this);
    if (!frame || IndexOf(frame) >= 0)
        return frame;
    frame->hide();
    if (frame->parentWidget() != this)
        frame->setParent(this);
    FFrames.push_back(frame);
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
    if (OnCloseQuery && !OnCloseQuery(frame))
        return false;
    if (IndexOf(frame) < 0) // closed meanwhile
        return true;
    if (frame == FActive) {
        if (OnDeactivate)
            OnDeactivate(frame);
        FActive = nullptr;
    }
    if (IsShown(frame)) {
        SetShown(frame, false);
        if (VisibleCount() > 0)
            Relayout();
    }
    FFrames.erase(FFrames.begin() + IndexOf(frame));
    delete frame;
    if (!FActive) {
        if (!FFrames.empty()) {
            const int shown = NextVisibleIndex(0);
            SelectFrame(Frame(shown >= 0 ? shown : 0));
        } else if (OnActivate) {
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
        if (i >= FrameCount())
            continue;
        if (!CloseFrame(Frame(i)))
            return false;
    }
    return true;
}

std::string TFrameControl::MakeUniqueTitle(const TFrameChild *frame, const std::string &name) const
{
    std::string base = !name.empty() ? StripNumber(name) : !DefaultTitle.empty() ? DefaultTitle : FrameClassName;
    for (int n = 1;; ++n) {
        const std::string candidate = n == 1 ? base : base + " [" + std::to_string(n) + "]";
        const bool taken = std::any_of(FFrames.begin(), FFrames.end(),
                                       [&](const TFrameChild *f) { return f != frame && f->GetTitle() == candidate; });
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
        const TRect r = IsShown(f) ? CellRect(k++, n) : TRect{0, 0, 10, 10};
        f->setGeometry(r.Left, r.Top, r.Width(), r.Height());
    }
    setUpdatesEnabled(true);
}

void TFrameControl::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    PaintBorders(p);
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
    setFixedHeight(ScaleToScreen(25));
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
    FButtons->setGeometry(a.Left, a.Top, 10, std::max(a.Height(), 1));
}

void TFramePageBar::LayoutChildren()
{
    const TRect a = ClientArea();
    FButtons->setGeometry(a.Left, a.Top, FButtons->width(), std::max(a.Height(), 1));
    const int frames = FButtons->Frames ? FButtons->Frames->FrameCount() : 0;
    const size_t expected = size_t(2 * frames + (FShowAddButton ? 1 : 0));
    if (FButtons->Regions().size() != expected)
        FButtons->RebuildButtons();
    else
        FButtons->PlaceButtons();
    FButtons->resize(std::max(FButtons->Extent(), 10), FButtons->height());
    FButtons->setVisible(!FButtons->Regions().empty());
    FButtons->update();
}

// ---------------------------------------------------------------- TPageButtons

TPageButtons::TPageButtons(TFramePageBar *bar, TFrameControl *frames) : QWidget(bar), Frames(frames), FBar(bar)
{
    setMouseTracking(true);
    setBackgroundRole(QPalette::Button);
    setAutoFillBackground(true);
}

void TPageButtons::RebuildButtons()
{
    FRegions.clear();
    const int n = Frames ? Frames->FrameCount() : 0;
    for (int i = 0; i < n; ++i) {
        FRegions.push_back({{}, prTitle, int16_t(i), {}});
        PlaceRegion(FRegions.size() - 1);
        FRegions.push_back({{}, prClose, int16_t(i), {}});
        PlaceRegion(FRegions.size() - 1);
    }
    if (FBar->ShowAddButton()) {
        FRegions.push_back({{}, prAdd, -1, {}});
        PlaceRegion(FRegions.size() - 1);
    }
    FHotIndex = FPressedIndex = -1;
}

void TPageButtons::PlaceButtons()
{
    for (size_t i = 0; i < FRegions.size(); ++i)
        PlaceRegion(i);
}

void TPageButtons::PlaceRegion(size_t index)
{
    TPageRegion &region = FRegions[index];
    const int h = height();
    // Right edge of the last title button before `index`.
    int left = 0;
    for (size_t i = index; i-- > 0;)
        if (FRegions[i].Kind == prTitle) {
            left = FRegions[i].Rect.Right;
            break;
        }
    switch (region.Kind) {
    case prTitle: {
        const TFrameChild *frame = Frames ? Frames->Frame(region.DocIndex) : nullptr;
        region.Caption = frame ? frame->GetTitle() : std::string();
        QFont bold = font();
        bold.setBold(true);
        const int text = QFontMetrics(bold).horizontalAdvance(QString::fromStdString(region.Caption));
        const int w = std::max(text + ScaleToScreen(8) + h + ScaleToScreen(1), ScaleToScreen(80));
        region.Rect = {left, 0, left + w, h};
        break;
    }
    case prClose: {
        const int s = h - 2 * ButtonMargin;
        const int right = (index > 0 ? FRegions[index - 1].Rect.Right : left) - 4;
        region.Rect = {right - s, ButtonMargin, right, ButtonMargin + s};
        break;
    }
    default: region.Rect = {left, 0, left + h, h}; break;
    }
}

int TPageButtons::Extent() const
{
    int e = 0;
    for (const TPageRegion &r : FRegions)
        e = std::max(e, r.Rect.Right);
    return e;
}

int TPageButtons::RegionAt(TPoint p) const
{
    // Close boxes lie over their title buttons: the last region wins.
    for (int i = int(FRegions.size()) - 1; i >= 0; --i)
        if (PointInRect(FRegions[size_t(i)].Rect, p))
            return i;
    return -1;
}

int TPageButtons::RegionState(int i) const
{
    if (!isEnabled())
        return 1;
    if (FPressedIndex == i)
        return FHotIndex == i ? 3 : 2;
    return FPressedIndex < 0 && FHotIndex == i ? 2 : 0;
}

bool TPageButtons::DocumentShown(int docIndex) const
{
    return Frames && TFrameControl::IsShown(Frames->Frame(docIndex));
}

void TPageButtons::SetHot(int index)
{
    if (index == FHotIndex)
        return;
    FHotIndex = index;
    setToolTip(index >= 0 ? QString::fromStdString(FRegions[size_t(index)].Caption) : QString());
    update();
}

void TPageButtons::mouseMoveEvent(QMouseEvent *event)
{
    const QPoint p = event->position().toPoint();
    SetHot(RegionAt({p.x(), p.y()}));
}

void TPageButtons::leaveEvent(QEvent *)
{
    SetHot(-1);
}

void TPageButtons::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const QPoint p = event->position().toPoint();
    SetHot(RegionAt({p.x(), p.y()}));
    FPressedIndex = FHotIndex;
    update();
}

void TPageButtons::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const int pressed = FPressedIndex;
    FPressedIndex = -1;
    const QPoint p = event->position().toPoint();
    SetHot(RegionAt({p.x(), p.y()}));
    update();
    if (pressed >= 0 && pressed == FHotIndex)
        Click(pressed, event->modifiers() & Qt::ControlModifier);
}

void TPageButtons::Click(int index, bool ctrl)
{
    const TPageRegion region = FRegions[size_t(index)];
    switch (region.Kind) {
    case prTitle: PageClicked(region.DocIndex, ctrl); break;
    case prClose: PageCloseClicked(region.DocIndex); break;
    default:
        if (FBar->OnAddClick)
            FBar->OnAddClick();
        break;
    }
}

void TPageButtons::PageClicked(int docIndex, bool ctrl)
{
    if (!Frames)
        return;
    Frames->AddToView = ctrl;
    TFrameChild *frame = Frames->Frame(docIndex);
    if (!frame)
        return;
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

void TPageButtons::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const TColor32 c = Colour32(palette().color(QPalette::Button));
    const TColor32 f = Colour32(palette().color(QPalette::ButtonText));
    const TColor32 mark = MixColor(f, c, 0.5);
    const TFrameChild *active = Frames ? Frames->ActiveFrame() : nullptr;
    auto qrect = [](const TRect &r) { return QRect(r.Left, r.Top, r.Width(), r.Height()); };

    for (size_t i = 0; i < FRegions.size(); ++i) {
        const TPageRegion &region = FRegions[i];
        const int state = RegionState(int(i));
        const bool shown = region.Kind != prAdd && DocumentShown(region.DocIndex);
        const TColor32 base = shown ? LightShade(c) : c;
        TRect r = region.Rect;
        if (region.Kind == prTitle)
            r.Right -= 1;
        if (state <= 1 || (region.Kind == prTitle && shown)) {
            p.fillRect(qrect(r), Qt32(base));
        } else {
            TColor32 highlight = region.Kind == prClose ? MixColor(0x0000FF, c, 0.5) : LightShade(base);
            if (state == 3)
                highlight = MixColor(highlight, 0, 0.1);
            p.fillRect(qrect(r), Qt32(MixColor(highlight, c, 0.5)));
            p.setPen(Qt32(highlight));
            p.setBrush(Qt::NoBrush);
            p.drawRect(QRect(r.Left, r.Top, r.Width() - 1, r.Height() - 1));
        }
        switch (region.Kind) {
        case prTitle: {
            QFont font = this->font();
            font.setBold(Frames && Frames->Frame(region.DocIndex) == active);
            p.setFont(font);
            p.setPen(Qt32(f));
            const QFontMetrics m(font);
            const int y = r.Top + (region.Rect.Height() - m.height()) / 2 + m.ascent();
            p.drawText(r.Left + ScaleToScreen(4), y, QString::fromStdString(region.Caption));
            p.fillRect(region.Rect.Right - 1, region.Rect.Top, 1, region.Rect.Height(), Qt32(DarkShade(c)));
            break;
        }
        case prClose: {
            p.setPen(Qt32(mark));
            p.setBrush(Qt::NoBrush);
            p.drawRect(QRect(r.Left, r.Top, r.Width() - 1, r.Height() - 1));
            const int l = r.Left + 4, t = r.Top + 4, rr = r.Right - 1 - 4, b = r.Bottom - 1 - 4;
            const int m = ScaleToScreen(3);
            for (int k = 0; k < m; ++k) {
                const int dx = (1 - m) / 2 + k;
                p.drawLine(l + dx, t, rr + dx, b);
                p.drawLine(rr + dx, t, l + dx, b);
            }
            break;
        }
        default: {
            const int cx = r.Left + r.Width() / 2, cy = r.Top + r.Height() / 2;
            const int arm = r.Width() / 2 - 4;
            if (arm > 0) {
                p.fillRect(cx - arm, cy - 1, 2 * arm, 2, Qt32(mark));
                p.fillRect(cx - 1, cy - arm, 2, 2 * arm, Qt32(mark));
            }
            break;
        }
        }
    }
}
