// The image view's base control: one float image shown scrolled, zoomed
// and centred, with margin, border, drop shadow, transparency checkerboard
// and grid.
//
// Only the visible part of the image is converted, into a back buffer of
// that size; repaints convert only the accumulated dirty rectangle and then
// copy the buffer to the screen. Zoomed display samples the nearest pixel.
// The image belongs to the document: the view shows it and must be told
// when it changes (ImageChanged for a new size, InvalidateImageRect or
// RepaintAll for new pixels). Setting an image also hooks its OnChange.
#pragma once

#include "dialogs/CtrlColors.h"
#include "view/HdrDisplay.h"
#include "view/ViewGeometry.h"

#include <QImage>
#include <QWidget>

#include <functional>

class QScrollBar;

class THdrScrollBox : public QWidget {
    Q_OBJECT
public:
    explicit THdrScrollBox(QWidget *parent = nullptr);
    ~THdrScrollBox() override;

    THdrLayers Layers;
    QScrollBar *HorzBar = nullptr;
    QScrollBar *VertBar = nullptr;

    // The image shown (not owned); nullptr for none.
    void SetImage(THdrImage *image);
    THdrImage *Image() const { return FImage; }
    bool HasImage() const { return FImage && !FImage->IsEmpty(); }
    // The image changed its size or was replaced by another raster: the
    // layout is redone before the next paint.
    void ImageChanged();
    bool AlphaEnabled() const { return Layers.AlphaEnabled; }
    void SetAlphaEnabled(bool on);

    // ------------------------------------------------ settings
    float Zoom() const { return FZoom; }
    bool ZoomAuto() const { return FZoomAuto; }
    bool NoEnlarge = true;
    bool CentreImage() const { return FCentreImage; }
    void SetCentreImage(bool on);
    int Margin() const { return FMargin; }
    void SetMargin(int margin);
    // $20000000: derived from the background; $1FFFFFFF: no border.
    static constexpr TColor32 AutoBorder = 0x20000000u;
    static constexpr TColor32 NoBorder = 0x1FFFFFFFu;
    TColor32 BorderColor() const { return FBorderColor; }
    void SetBorderColor(TColor32 colour);
    int ShadowSize() const { return FShadowSize; }
    void SetShadowSize(int size);
    TColor32 Background() const { return FBackground; }
    void SetBackground(TColor32 colour);
    float Resolution() const { return FResolution; }
    // A value <= 0 is stored as 96.
    void SetResolution(float dpi);

    int GridUnit() const { return FGridUnit; }
    double GridSpacing() const { return FGridSpacing; }
    // Refused (false) when the spacing would be less than 2 image pixels.
    bool SetGrid(int unit, double spacing);
    double GridSpacingPixels() const;
    TColor32 GridColor() const { return FGridColor; }
    void SetGridColor(TColor32 colour);
    bool ShowGrid() const { return FShowGrid; }
    // Turning the grid off also turns snapping off.
    void SetShowGrid(bool on);
    bool SnapToGrid() const { return FSnapToGrid; }
    void SetSnapToGrid(bool on) { FSnapToGrid = on; }
    Qt::CursorShape ImageCursor = Qt::ArrowCursor;
    Qt::CursorShape OutsideCursor = Qt::ArrowCursor;

    // ------------------------------------------------ geometry
    TPoint ImageSize() const;
    TPoint ZoomedSize() const;
    // The client area less the shown scroll bars.
    TRect ClientArea() const;
    TRect ImageArea() const;
    TRect VisibleImageArea() const;
    TViewMapping Mapping() const;
    TPoint ScreenToImage(TPoint p) const { return Mapping().ScreenToImage(p); }
    TPoint ImageToScreen(TPoint q) const { return Mapping().ImageToScreen(q); }
    TRect ImagePixelToScreenRect(TPoint q) const { return Mapping().ImagePixelToScreenRect(q); }
    TRect ImageToScreenRect(const TRect &r) const { return Mapping().ImageToScreenRect(r); }
    TRect ScreenToImageRect(const TRect &r) const { return Mapping().ScreenToImageRect(r); }
    bool InImageArea(TPoint p, bool visibleOnly = false) const;
    int SnapValue(double v, int direction) const;
    // Both coordinates to the nearest grid line while the grid is shown
    // with snapping on; otherwise unchanged.
    TPoint SnapPoint(TPoint q) const;
    TPoint ScrollPos() const { return FScrollPos; }

    // ------------------------------------------------ zoom and scrolling
    // Limited to 0.1..16; a change redoes the layout and tells the owner.
    void SetZoom(float zoom, bool automatic);
    void ZoomToFit(bool automatic);
    // Moves the scroll bars within their ranges; when a position changed
    // everything repaints and the owner is told.
    void ScrollBy(int dx, int dy);
    // Scrolls so that image point q is in the middle of the view.
    void CentreOn(TPointF q);

    // ------------------------------------------------ painting
    // Adds the client rectangle (within the visible image area) to the
    // area to convert again and asks for a repaint there.
    void InvalidateImageRect(const TRect &r);
    void InvalidateImagePixels(const TRect &imageRect);
    void RepaintAll();
    TRect DirtyRect() const { return FDirtyRect; }
    void UpdateLayout();
    // Brings the back buffer up to date: layout, buffer size, conversion
    // of the dirty rectangle, grid and objects.
    void UpdateBackBuffer();
    const QImage &BackBuffer() const { return FBackBuffer; }
    TRect BackBufferRect() const { return FBufferRect; }

    // ------------------------------------------------ owner events
    std::function<void(int dx, int dy)> OnScroll;
    std::function<void()> OnZoomChange;
    // The image changed its size (or was replaced).
    std::function<void()> OnImageResize;

protected:
    QImage &BackBufferImage() { return FBackBuffer; }
    // Draws what lies over the image into the back buffer, within clip.
    virtual void PaintOverImage(const TRect &clip) { (void)clip; }
    virtual void ZoomChanged();
    virtual void Scrolled(int dx, int dy);
    // Sets the view's own cursor for a client point.
    virtual void UpdateCursorAt(TPoint p);
    void UpdateCursor();
    // Arrow keys: 1 pixel, 8 with Shift, to the end with Ctrl. True when the
    // key was an arrow.
    bool ScrollKey(int key, Qt::KeyboardModifiers modifiers);
    // The view's own keys; true when handled.
    virtual bool HandleViewKey(QKeyEvent *event);

    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void HookImage(THdrImage *image);
    void BarMoved();
    void SetBarsQuietly(int h, int v);
    void ApplyFit();
    void DrawGrid(const TDisplaySurface &surface, const TRect &clip) const;
    TColor32 ShadowColor() const;
    TColor32 EffectiveBorder() const;
    bool ShadowDrawn() const;

    THdrImage *FImage = nullptr;
    QImage FBackBuffer;
    TRect FBufferRect; // client rectangle the buffer covers
    TRect FDirtyRect = WholeRect;
    TScrollLayout FBars;
    TPoint FScrollPos;
    bool FLayoutPending = true;
    bool FInLayout = false;
    float FZoom = 1;
    bool FZoomAuto = false;
    bool FCentreImage = true;
    int FMargin = 0;
    TColor32 FBorderColor = AutoBorder;
    int FShadowSize = 0;
    TColor32 FBackground = 0x808080;
    float FResolution = 96;
    int FGridUnit = guPixels;
    double FGridSpacing = 10;
    TColor32 FGridColor = 0xC0C0C0;
    bool FShowGrid = false;
    bool FSnapToGrid = false;
};
