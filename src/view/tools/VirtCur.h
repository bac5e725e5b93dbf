// The base of the line, brush and clone tools: the tool's footprint drawn
// under the mouse.
//
// The footprint is the ToolSize square around the mouse's image pixel as it
// shows on screen (round(ToolSize x zoom) pixels, at least 1), outlined as
// a square or as the ellipse inscribed in it in the overlay outline colour.
// Small footprints get a cross on their centre lines so they stay visible.
// While the footprint shows, the system cursor is hidden over the image;
// moving to another image pixel repaints only the old and the new
// footprint.
#pragma once

#include "paint/PaintStroke.h"
#include "view/HdrImgBox.h"

enum TCursorShape { csSquare = 0, csRound = 1 };

class TVirtualCursor : public TVirtualChild {
public:
    explicit TVirtualCursor(THdrVirtualBox &box);

    int CursorShape() const { return FCursorShape; }
    // Values above 4 become csSquare.
    void SetCursorShape(int shape);
    bool ShowCursor() const { return FShowCursor; }
    void SetShowCursor(bool on);
    int ToolSize() const { return FToolSize; }
    // At least 1.
    void SetToolSize(int size);
    // The last mouse position in client pixels; NoPoint while the mouse is
    // not over the image area.
    TPoint MousePos() const { return FMousePos; }

    virtual void HideFootprint();
    virtual void ShowFootprint();
    virtual void UpdateCursorShape();
    // The size or shape changed.
    virtual void ToolChanged();

    void Paint(const TRect &rect) override;
    bool SetCursorAt(int x, int y) override;
    bool MouseLeave() override;
    bool MouseMove(TShiftState shift, int x, int y) override;
    void VisibilityChanged() override;

    // The footprint's square in client pixels around an image pixel, and
    // the client area its drawing (outline, halo and cross) may cover.
    TRect FootprintRect(TPoint imagePixel) const;
    TRect FootprintArea(TPoint imagePixel) const;

protected:
    TPoint ImagePoint(int x, int y) const { return Box->ScreenToImage({x, y}); }
    THdrImageBox &View() const { return static_cast<THdrImageBox &>(*Box); }
    // Whether the footprint is drawn now (a line tool hides it while it
    // shows a segment).
    virtual bool FootprintVisible() const { return FShowCursor && !FFootprintHidden && FMousePos != NoPoint; }
    void InvalidateFootprint();
    // The image pixel under the mouse, NoPoint when none.
    TPoint MousePixel() const { return FMousePixel; }

private:
    int FCursorShape = csSquare;
    bool FShowCursor = true;
    bool FFootprintHidden = false;
    int FToolSize = 1;
    TPoint FMousePos = NoPoint;
    TPoint FMousePixel = NoPoint;
};
