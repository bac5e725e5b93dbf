/*
 * Shows an image scaled by a zoom factor inside a margin, with its own scroll bars, an optional
 * grid, a drop shadow and a border. UpdateLayout recomputes the zoom (when automatic), the bar
 * layout in FBars and the scroll position. It runs on resize and setting changes, or lazily once
 * FLayoutPending has been set by an image change. Scrolling by keys, CentreOn or the bars updates
 * FScrollPos and reports the difference through OnScroll. Painting uses a back buffer covering
 * only the visible part of the image: invalidation grows FDirtyRect, and paintEvent re-renders
 * that part before drawing the background, shadow, buffer and border.
 */
#include "view/HdrScrollBox.h"

#include <QKeyEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>

#include <algorithm>

namespace {
// 0xAARRGGBB of the back buffer from a colour value.
uint32_t BufferPixel(TColor32 c)
{
    // The lowest byte and bits 16–23 swap places, the middle byte stays, and alpha is forced
    // opaque; for example, 0x00112233 gives 0xFF332211.
    return 0xFF000000u | ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
}
} // namespace

THdrScrollBox::THdrScrollBox(QWidget *parent) : QWidget(parent)
{
    // paintEvent covers every pixel of the widget, so Qt need not erase it first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::ClickFocus);
    // Move events then arrive without a pressed button, keeping the cursor and the reported
    // position current.
    setMouseTracking(true);
    HorzBar = new QScrollBar(Qt::Horizontal, this);
    VertBar = new QScrollBar(Qt::Vertical, this);
    // The bars stay hidden with an empty range until the first layout.
    for (QScrollBar *bar : {HorzBar, VertBar}) {
        bar->hide();
        bar->setRange(0, 0);
        bar->setSingleStep(16);
        bar->setFocusPolicy(Qt::NoFocus);
        // Every value change, including the user's drags, reaches BarMoved; the code's own changes
        // are wrapped in QSignalBlocker to avoid it.
        connect(bar, &QScrollBar::valueChanged, this, [this] { BarMoved(); });
    }
}

THdrScrollBox::~THdrScrollBox()
{
    // Detaching the callback keeps the image from calling into a destroyed widget.
    HookImage(nullptr);
}

void THdrScrollBox::HookImage(THdrImage *image)
{
    // The old image's callback is cleared only when switching to a different image.
    if (FImage && FImage != image)
        FImage->OnChange = nullptr;
    FImage = image;
    if (FImage)
        FImage->OnChange = [this](THdrImage *) { ImageChanged(); };
}

void THdrScrollBox::SetImage(THdrImage *image)
{
    HookImage(image);
    Layers.Image = image;
    ImageChanged();
}

void THdrScrollBox::ImageChanged()
{
    // Layout is deferred, since the image size may have changed; the next paint, scroll or
    // centring runs it.
    FLayoutPending = true;
    FDirtyRect = WholeRect;
    update();
    if (OnImageResize)
        OnImageResize();
}

void THdrScrollBox::SetAlphaEnabled(bool on)
{
    if (Layers.AlphaEnabled == on)
        return;
    Layers.AlphaEnabled = on;
    RepaintAll();
}

// ---------------------------------------------------------------- settings

void THdrScrollBox::SetCentreImage(bool on)
{
    if (FCentreImage == on)
        return;
    FCentreImage = on;
    UpdateLayout();
}

void THdrScrollBox::SetMargin(int margin)
{
    // Negative margins become 0.
    margin = std::max(margin, 0);
    if (FMargin == margin)
        return;
    FMargin = margin;
    UpdateLayout();
}

void THdrScrollBox::SetBorderColor(TColor32 colour)
{
    FBorderColor = colour;
    update();
}

void THdrScrollBox::SetShadowSize(int size)
{
    FShadowSize = std::max(size, 0);
    update();
}

void THdrScrollBox::SetBackground(TColor32 colour)
{
    // The top byte is dropped, so only the low three bytes take part.
    FBackground = colour & 0xFFFFFF;
    update();
}

void THdrScrollBox::SetResolution(float dpi)
{
    // A non-positive dpi falls back to 96. A repaint is needed only when a shown grid uses a unit
    // that depends on the dpi.
    FResolution = dpi > 0 ? dpi : 96;
    if (FShowGrid && FGridUnit != guPixels)
        RepaintAll();
}

double THdrScrollBox::GridSpacingPixels() const
{
    return ::GridSpacingPixels(FGridSpacing, FGridUnit, FResolution);
}

bool THdrScrollBox::SetGrid(int unit, double spacing)
{
    // This rejects unknown units and spacings under 2 screen pixels at the current resolution. The
    // negated comparison also rejects NaN.
    if (unit < guPixels || unit > guInches || !(::GridSpacingPixels(spacing, unit, FResolution) >= 2))
        return false;
    FGridUnit = unit;
    FGridSpacing = spacing;
    if (FShowGrid)
        RepaintAll();
    return true;
}

void THdrScrollBox::SetGridColor(TColor32 colour)
{
    FGridColor = colour & 0xFFFFFF;
    if (FShowGrid)
        RepaintAll();
}

void THdrScrollBox::SetShowGrid(bool on)
{
    // Hiding the grid always turns snapping off, even when the grid is already hidden.
    if (!on)
        FSnapToGrid = false;
    if (FShowGrid == on)
        return;
    FShowGrid = on;
    RepaintAll();
}

// ---------------------------------------------------------------- geometry

TPoint THdrScrollBox::ImageSize() const
{
    return FImage ? TPoint{FImage->Width(), FImage->Height()} : TPoint{};
}

TPoint THdrScrollBox::ZoomedSize() const
{
    const TPoint s = ImageSize();
    return ::ZoomedSize(s.X, s.Y, FZoom);
}

TRect THdrScrollBox::ClientArea() const
{
    return {0, 0, FBars.ClientWidth, FBars.ClientHeight};
}

TRect THdrScrollBox::ImageArea() const
{
    const TPoint z = ZoomedSize();
    const int left = ImageAreaStart(FMargin, FScrollPos.X, FBars.ClientWidth, z.X, FCentreImage, FBars.HorzShown);
    const int top = ImageAreaStart(FMargin, FScrollPos.Y, FBars.ClientHeight, z.Y, FCentreImage, FBars.VertShown);
    return {left, top, left + z.X, top + z.Y};
}

TRect THdrScrollBox::VisibleImageArea() const
{
    return IntersectRects(ImageArea(), ClientArea());
}

TViewMapping THdrScrollBox::Mapping() const
{
    const TRect a = ImageArea();
    // The mapping combines the zoom with the top-left corner of the image area on screen.
    return {FZoom, a.Left, a.Top};
}

bool THdrScrollBox::InImageArea(TPoint p, bool visibleOnly) const
{
    return PointInRect(visibleOnly ? VisibleImageArea() : ImageArea(), p);
}

int THdrScrollBox::SnapValue(double v, int direction) const
{
    return SnapToGridValue(v, direction, GridSpacingPixels());
}

TPoint THdrScrollBox::SnapPoint(TPoint q) const
{
    // Snapping applies only while the grid is shown and snapping is on.
    if (!FShowGrid || !FSnapToGrid)
        return q;
    return {SnapValue(q.X, 0), SnapValue(q.Y, 0)};
}

// ---------------------------------------------------------------- layout

void THdrScrollBox::ApplyFit()
{
    const TPoint s = ImageSize();
    // An empty image keeps the previous zoom. The fit uses the full widget size.
    if (s.X > 0 && s.Y > 0)
        FZoom = FitZoom(width(), height(), FMargin, s.X, s.Y, NoEnlarge);
}

void THdrScrollBox::SetBarsQuietly(int h, int v)
{
    // Signals are blocked so BarMoved does not run for these moves.
    const QSignalBlocker bh(HorzBar), bv(VertBar);
    HorzBar->setValue(h);
    VertBar->setValue(v);
}

void THdrScrollBox::UpdateLayout()
{
    // Calls made while a layout is running are ignored.
    if (FInLayout)
        return;
    FInLayout = true;
    FLayoutPending = false;
    const float oldZoom = FZoom;
    if (FZoomAuto)
        ApplyFit();
    const int barH = HorzBar->sizeHint().height(), barW = VertBar->sizeHint().width();
    FBars = LayoutScrollBars(width(), height(), barW, barH, ZoomedSize(), FMargin);
    {
        // Changing the ranges can clamp the bars' values, so signals stay blocked here.
        const QSignalBlocker bh(HorzBar), bv(VertBar);
        HorzBar->setRange(0, FBars.MaxHorz());
        HorzBar->setPageStep(std::max(FBars.ClientWidth, 1));
        HorzBar->setGeometry(0, height() - barH, FBars.ClientWidth, barH);
        HorzBar->setVisible(FBars.HorzShown);
        VertBar->setRange(0, FBars.MaxVert());
        VertBar->setPageStep(std::max(FBars.ClientHeight, 1));
        VertBar->setGeometry(width() - barW, 0, barW, FBars.ClientHeight);
        VertBar->setVisible(FBars.VertShown);
    }
    // The clamped values become the scroll position. For example, a value of 400 under a new
    // maximum of 300 gives 300 and dx = -100, reported once the guard is cleared.
    const TPoint pos{HorzBar->value(), VertBar->value()};
    const int dx = pos.X - FScrollPos.X, dy = pos.Y - FScrollPos.Y;
    FScrollPos = pos;
    FInLayout = false;
    RepaintAll();
    UpdateCursor();
    // ZoomChanged fires only when the automatic fit moved the zoom.
    if (FZoom != oldZoom)
        ZoomChanged();
    if (dx || dy)
        Scrolled(dx, dy);
}

void THdrScrollBox::resizeEvent(QResizeEvent *)
{
    UpdateLayout();
}

// ---------------------------------------------------------------- zoom and scrolling

void THdrScrollBox::SetZoom(float zoom, bool automatic)
{
    zoom = LimitZoom(zoom);
    // The automatic flag is stored even when the zoom itself is unchanged.
    FZoomAuto = automatic;
    if (zoom == FZoom)
        return;
    FZoom = zoom;
    UpdateLayout();
    // UpdateLayout read the new FZoom as its old zoom, so only this call reports the change.
    ZoomChanged();
}

void THdrScrollBox::ZoomToFit(bool automatic)
{
    const TPoint s = ImageSize();
    // With no image, only the automatic flag changes, so a later layout can still fit.
    if (s.X <= 0 || s.Y <= 0) {
        FZoomAuto = automatic;
        return;
    }
    SetZoom(FitZoom(width(), height(), FMargin, s.X, s.Y, NoEnlarge), automatic);
}

void THdrScrollBox::ScrollBy(int dx, int dy)
{
    // A pending layout runs first, so FBars holds current ranges.
    if (FLayoutPending)
        UpdateLayout();
    // A hidden bar pins its position at 0. Otherwise the position is clamped: 90 + 30 with a
    // maximum of 100 gives 100.
    const int h = FBars.HorzShown ? std::clamp(FScrollPos.X + dx, 0, FBars.MaxHorz()) : 0;
    const int v = FBars.VertShown ? std::clamp(FScrollPos.Y + dy, 0, FBars.MaxVert()) : 0;
    if (h == FScrollPos.X && v == FScrollPos.Y)
        return;
    SetBarsQuietly(h, v);
    const int mx = h - FScrollPos.X, my = v - FScrollPos.Y;
    FScrollPos = {h, v};
    RepaintAll();
    Scrolled(mx, my);
}

void THdrScrollBox::BarMoved()
{
    if (FInLayout)
        return;
    // Hidden bars count as position 0.
    const TPoint pos{FBars.HorzShown ? HorzBar->value() : 0, FBars.VertShown ? VertBar->value() : 0};
    if (pos == FScrollPos)
        return;
    const int dx = pos.X - FScrollPos.X, dy = pos.Y - FScrollPos.Y;
    FScrollPos = pos;
    RepaintAll();
    Scrolled(dx, dy);
}

void THdrScrollBox::CentreOn(TPointF q)
{
    if (FLayoutPending)
        UpdateLayout();
    // The positions centre the image point in the client area; ScrollBy then clamps them.
    const int h = CentrePosition(q.X, FZoom, FMargin, FBars.ClientWidth);
    const int v = CentrePosition(q.Y, FZoom, FMargin, FBars.ClientHeight);
    ScrollBy(h - FScrollPos.X, v - FScrollPos.Y);
}

void THdrScrollBox::ZoomChanged()
{
    if (OnZoomChange)
        OnZoomChange();
}

void THdrScrollBox::Scrolled(int dx, int dy)
{
    if (OnScroll)
        OnScroll(dx, dy);
}

bool THdrScrollBox::ScrollKey(int key, Qt::KeyboardModifiers modifiers)
{
    const TPoint z = ZoomedSize();
    auto step = [&](int extent) {
        // Ctrl steps by the whole zoomed extent, which the clamp turns into a jump to the end.
        // Shift steps 8 pixels, and no modifier steps 1.
        return modifiers & Qt::ControlModifier ? extent : modifiers & Qt::ShiftModifier ? 8 : 1;
    };
    switch (key) {
    case Qt::Key_Left: ScrollBy(-step(z.X), 0); return true;
    case Qt::Key_Right: ScrollBy(step(z.X), 0); return true;
    case Qt::Key_Up: ScrollBy(0, -step(z.Y)); return true;
    case Qt::Key_Down: ScrollBy(0, step(z.Y)); return true;
    default: return false;
    }
}

bool THdrScrollBox::HandleViewKey(QKeyEvent *event)
{
    return ScrollKey(event->key(), event->modifiers());
}

void THdrScrollBox::keyPressEvent(QKeyEvent *event)
{
    if (HandleViewKey(event))
        event->accept();
    else
        event->ignore();
}

// ---------------------------------------------------------------- cursor

void THdrScrollBox::UpdateCursorAt(TPoint p)
{
    setCursor(InImageArea(p) ? ImageCursor : OutsideCursor);
}

void THdrScrollBox::UpdateCursor()
{
    // The cursor is updated only when it is over the widget.
    const QPoint p = mapFromGlobal(QCursor::pos());
    if (rect().contains(p))
        UpdateCursorAt({p.x(), p.y()});
}

// ---------------------------------------------------------------- painting

void THdrScrollBox::InvalidateImageRect(const TRect &r)
{
    TRect v;
    // Only the part inside the visible image area is marked dirty and updated.
    if (!IntersectRects(r, VisibleImageArea(), v))
        return;
    // An empty dirty rectangle is replaced; otherwise the two are merged.
    if (RectIsEmpty(FDirtyRect))
        FDirtyRect = v;
    else
        UnionRects(FDirtyRect, v, FDirtyRect);
    update(QRect(v.Left, v.Top, v.Width(), v.Height()));
}

void THdrScrollBox::InvalidateImagePixels(const TRect &imageRect)
{
    TRect r;
    // The rectangle is clipped to the image bounds first.
    if (!FImage || !IntersectRects(imageRect, FImage->BoundsRect(), r))
        return;
    const TViewMapping m = Mapping();
    const TPoint a = m.ImageToScreen({r.Left, r.Top}), b = m.ImageToScreen({r.Right, r.Bottom});
    // A pixel shown at a zoom below 1 may land one column further.
    InvalidateImageRect({a.X - 1, a.Y - 1, b.X + 1, b.Y + 1});
}

void THdrScrollBox::RepaintAll()
{
    FDirtyRect = WholeRect;
    update();
}

void THdrScrollBox::DrawGrid(const TDisplaySurface &surface, const TRect &clip) const
{
    const double s = GridSpacingPixels();
    const TRect area = ImageArea();
    const TPoint size = ImageSize();
    // Only grid lines falling within the clip are listed, in screen coordinates.
    const std::vector<int> xs = GridLinePositions(s, FZoom, area.Left, size.X, clip.Left, clip.Right);
    const std::vector<int> ys = GridLinePositions(s, FZoom, area.Top, size.Y, clip.Top, clip.Bottom);
    const uint32_t colour = BufferPixel(FGridColor);
    // Screen coordinates are shifted into the back buffer by its top-left corner.
    const int ox = FBufferRect.Left, oy = FBufferRect.Top;
    // Vertical lines are drawn by setting their column in every clipped row.
    for (int y = clip.Top; y < clip.Bottom; ++y) {
        auto *row = reinterpret_cast<uint32_t *>(surface.Row(y - oy));
        for (int x : xs)
            row[x - ox] = colour;
    }
    for (int y : ys) {
        auto *row = reinterpret_cast<uint32_t *>(surface.Row(y - oy));
        // Horizontal lines fill their row across the clip.
        std::fill(row + (clip.Left - ox), row + (clip.Right - ox), colour);
    }
}

void THdrScrollBox::UpdateBackBuffer()
{
    if (FLayoutPending)
        UpdateLayout();
    const TRect vis = VisibleImageArea();
    // With no visible image, the buffer is dropped and nothing stays dirty.
    if (RectIsEmpty(vis)) {
        FBackBuffer = QImage();
        FBufferRect = EmptyRect;
        FDirtyRect = EmptyRect;
        return;
    }
    // A new size or position invalidates the whole buffer, because its contents no longer line up.
    if (FBackBuffer.width() != vis.Width() || FBackBuffer.height() != vis.Height()) {
        FBackBuffer = QImage(vis.Width(), vis.Height(), QImage::Format_RGB32);
        FDirtyRect = WholeRect;
    }
    if (FBufferRect != vis) {
        FBufferRect = vis;
        FDirtyRect = WholeRect;
    }
    TRect r;
    const bool dirty = IntersectRects(FDirtyRect, vis, r);
    // The dirty area is cleared before rendering, so invalidations made during rendering survive.
    FDirtyRect = EmptyRect;
    if (!dirty || FBackBuffer.isNull())
        return;
    TDisplaySurface surface{FBackBuffer.bits(), FBackBuffer.width(), FBackBuffer.height(), FBackBuffer.bytesPerLine(),
                            Bgra32Format(false)};
    const TRect area = ImageArea();
    // Both the image area and the dirty part are shifted into buffer coordinates.
    Layers.Render(surface, OffsetRect(area, -vis.Left, -vis.Top), OffsetRect(r, -vis.Left, -vis.Top));
    if (FShowGrid)
        DrawGrid(surface, r);
    PaintOverImage(r);
}

TColor32 THdrScrollBox::ShadowColor() const
{
    return ScaleColor(FBackground, 0.3);
}

bool THdrScrollBox::ShadowDrawn() const
{
    const TPoint z = ZoomedSize();
    // For example, a shadow of 4 needs a margin of at least 8 and a zoomed image of at least 8 in
    // each dimension.
    return FShadowSize > 0 && FMargin >= 2 * FShadowSize && z.X >= 2 * FShadowSize && z.Y >= 2 * FShadowSize;
}

TColor32 THdrScrollBox::EffectiveBorder() const
{
    if (FBorderColor != AutoBorder)
        return FBorderColor;
    return ShadowDrawn() ? ScaleColor(ShadowColor(), 0.8) : DarkenColor(FBackground);
}

void THdrScrollBox::paintEvent(QPaintEvent *)
{
    UpdateBackBuffer();
    QPainter p(this);
    const TRect client = ClientArea();
    const QRect clientRect(0, 0, client.Width(), client.Height());
    const TRect area = ImageArea();
    const TRect &vis = FBufferRect;
    const bool image = !FBackBuffer.isNull() && !RectIsEmpty(vis);

    p.save();
    p.setClipRect(clientRect);
    QRegion background(clientRect);
    // The buffer's area is excluded so the background does not paint under it.
    if (image)
        background -= QRegion(vis.Left, vis.Top, vis.Width(), vis.Height());
    for (const QRect &r : background)
        p.fillRect(r, ToQColor(FBackground));
    if (HasImage() && ShadowDrawn()) {
        const int s = FShadowSize;
        const QColor shadow = ToQColor(ShadowColor());
        // Two strips, offset by the shadow size, run below and to the right of the image.
        p.fillRect(QRect(QPoint(area.Left + s, area.Bottom), QPoint(area.Right + s - 1, area.Bottom + s - 1)), shadow);
        p.fillRect(QRect(QPoint(area.Right, area.Top + s), QPoint(area.Right + s - 1, area.Bottom - 1)), shadow);
    }
    if (image)
        p.drawImage(QPoint(vis.Left, vis.Top), FBackBuffer);
    if (HasImage() && FBorderColor != NoBorder && FMargin > 0) {
        p.setPen(ToQColor(EffectiveBorder()));
        p.setBrush(Qt::NoBrush);
        // The border sits one pixel outside the image area.
        p.drawRect(QRect(area.Left - 1, area.Top - 1, area.Width() + 1, area.Height() + 1));
    }
    p.restore();
    // The corner between the two bars lies outside the client area, so it gets the window colour
    // after the clip is restored.
    if (FBars.HorzShown && FBars.VertShown)
        p.fillRect(QRect(client.Right, client.Bottom, width() - client.Right, height() - client.Bottom),
                   palette().color(QPalette::Window));
}
