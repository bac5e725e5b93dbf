// A document double, a shell double and two small dialogs over a trivial
// operation, enough to drive the dialog framework as the program does.
#pragma once

#include "StreamHooks.h"

#include "dialogs/DlgCustomFilter.h"
#include "image/HdrOps.h"

#include <QCheckBox>
#include <QPushButton>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

// The image with a history of whole-image copies.
class TTestDocument : public TDialogDocument {
public:
    // Fills a w by h image, 6 by 4 by default, with a ramp: blue grows by 0.1 per column, green by
    // 0.05 per row, red stays 0.2 and alpha 1, so pixel (3, 2) is {0.3, 0.1, 0.2, 1}.
    TTestDocument(int w = 6, int h = 4) : FImage(w, h)
    {
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                FImage.Pixel(x, y) = {0.1f * x, 0.05f * y, 0.2f, 1};
    }
    // One undo step: its kind, the caption UndoCaption reports, and a full copy of the image as it
    // was when the step was saved; RestoreUndo and ApplySelection read only the copy of the last
    // record.
    struct TRecord {
        TUndoKind Kind;
        QString Caption;
        std::unique_ptr<THdrImage> Copy;
    };
    THdrImage *Image() override { return &FImage; }
    TRect WorkRect() override { return Selection; }
    // An empty caption while no step has been saved.
    QString UndoCaption() override { return Undo.empty() ? QString() : Undo.back().Caption; }
    bool SaveUndo(TUndoKind kind, const QString &caption) override
    {
        // With FailSave set nothing is recorded, so a test can make the step before an operation
        // fail to be saved.
        if (FailSave)
            return false;
        auto copy = std::make_unique<THdrImage>(FImage.Width(), FImage.Height());
        copy->Assign(&FImage);
        Undo.push_back({kind, caption, std::move(copy)});
        return true;
    }
    // Copies the last saved image back but keeps its record; only DeleteUndo removes it, so a
    // restore followed by another preview still has the copy to go back to.
    void RestoreUndo() override
    {
        // The counters grow even when the history is empty, so tests see every call the framework
        // makes.
        ++Restores;
        if (!Undo.empty())
            FImage.Assign(Undo.back().Copy.get());
    }
    void DeleteUndo() override
    {
        ++Deletes;
        if (!Undo.empty())
            Undo.pop_back();
    }
    // Pixels outside the selection come back from the saved copy.
    void ApplySelection() override
    {
        ++SelectionApplied;
        // Without a saved copy there is nothing to restore from, and with the whole image selected
        // every pixel keeps the operation's result.
        if (Undo.empty() || Selection == WholeRect)
            return;
        // Each pixel for which PointInRect fails takes its saved value again, so the operation
        // stays only inside Selection.
        for (int y = 0; y < FImage.Height(); ++y)
            for (int x = 0; x < FImage.Width(); ++x)
                if (!PointInRect(Selection, {x, y}))
                    FImage.Pixel(x, y) = Undo.back().Copy->Pixel(x, y);
    }
    void Repaint() override { ++Repaints; }

    THdrImage FImage;
    std::vector<TRecord> Undo;
    TRect Selection = WholeRect;
    bool FailSave = false;
    // How often the framework called each hook; the tests compare these counts.
    int Restores = 0, Deletes = 0, SelectionApplied = 0, Repaints = 0;
};

class TTestShell : public TDialogShell {
public:
    // Null until the test sets Document.
    TDialogDocument *ActiveDocument() override { return Document; }
    void DialogOpened(QWidget *, int) override { ++Opened; }
    void DialogClosed(QWidget *) override { ++Closed; }
    // Only the last caption and repeat call are kept; the QObject argument is ignored.
    void SetRepeat(const QString &caption, QObject *, std::function<void()> repeat) override
    {
        RepeatCaption = caption;
        RepeatCall = std::move(repeat);
    }
    void RefreshMain() override { ++Refreshes; }
    // Pick holds the callback until StopColorPicking clears it, so a test can call Pick to stand
    // in for a click on the image.
    void StartColorPicking(std::function<void(int, int, TColor)> pick) override { Pick = std::move(pick); }
    void StopColorPicking() override { Pick = nullptr; }
    void SetImageOverlay(const TShapeData *shape, const TRectF &rect) override
    {
        // A null shape clears Overlay, any other is copied; the rectangle is stored in both cases.
        Overlay = shape ? std::optional<TShapeData>(*shape) : std::nullopt;
        OverlayRect = rect;
    }
    bool DialogAnchor(QPoint &p) override
    {
        // Without an Anchor, p is left untouched and the shell reports no anchor.
        if (!Anchor)
            return false;
        p = *Anchor;
        return true;
    }

    TDialogDocument *Document = nullptr;
    int Opened = 0, Closed = 0, Refreshes = 0;
    QString RepeatCaption;
    std::function<void()> RepeatCall;
    std::function<void(int, int, TColor)> Pick;
    // Points to a QPoint the test owns, which must stay alive while dialogs may ask for it.
    const QPoint *Anchor = nullptr;
    std::optional<TShapeData> Overlay;
    TRectF OverlayRect;
};

// "Demo filter": brightness added to blue, green and red, and a gain on red.
// Test classes carry no Q_OBJECT (the tests run no moc): they name
// themselves.
class TFrmDemoFilter : public TFrmCustomFilter {
public:
    explicit TFrmDemoFilter(QWidget *parent = nullptr) : TFrmCustomFilter(parent)
    {
        SetDialogName(QStringLiteral("DemoFilter"));
        // Both sliders run from -100 to 100 and start at 0.
        const QString amount = LabelText(QStringLiteral("Brightness"), lkPercent);
        auto *label1 = AddLabel(amount, 0);
        Amount = AddSlider(-100, 100, 0, 2, true);
        Amount->SetTrackStyle(TSlider::TrackGradient);
        Amount->SetTrackColors(0x000000, 0xFFFFFF);
        BindLabel(label1, Amount, amount);
        AddSeparator(8, 2);
        const QString red = LabelText(QStringLiteral("Red"), lkTwoDecimals);
        auto *label2 = AddLabel(red, 6);
        Red = AddSlider(-100, 100, 0, 2, false);
        Red->SetTrackStyle(TSlider::TrackFilled);
        Red->SetTrackColors(Mix(ControlColor(this), 0x000000, 0.1), 0x0000FF);
        // The Red label shows the gain, not the position: position 50 shows 1.5, and -100 shows 0.
        BindLabel(label2, Red, red, [](int p) { return 1 + p / 100.0; });
        AddResetButton(12);
    }
    // While both sliders sit at 0 Apply would change nothing, so there is nothing to apply.
    bool CanApply() override { return Amount->Position(0) != 0 || Red->Position(0) != 0; }
    static void Apply(THdrImage &image, const TRect &rect, int amount, int red)
    {
        // With amount 20 and red 50, add is 0.2 and gain 1.5: a pixel with red 0.2 gets red (0.2 +
        // 0.2) * 1.5 = 0.6, while blue and green just gain 0.2; alpha is not touched, and red -100
        // makes the red channel 0.
        const float add = amount / 100.0f, gain = 1 + red / 100.0f;
        ForEachPixel(image, rect, [&](TPixelHdr &p) {
            p.Blue += add;
            p.Green += add;
            p.Red = (p.Red + add) * gain;
        });
    }

    TSlider *Amount;
    TSlider *Red;
    int Applied = 0;
    // Depth counts the ApplyFilter calls running at once; a MaxDepth above 1 shows that the filter
    // was entered again while it ran.
    int Depth = 0, MaxDepth = 0;
    // Runs inside the operation, as events processed at a progress report.
    std::function<void()> DuringApply;

protected:
    void ResetParams() override
    {
        Amount->SetPosition(0, 0);
        Red->SetPosition(0, 0);
    }
    void ApplyFilter(THdrImage &image, const TRect &rect) override
    {
        ++Applied;
        MaxDepth = std::max(MaxDepth, ++Depth);
        Apply(image, rect, Amount->Position(0), Red->Position(0));
        if (DuringApply) {
            // DuringApply is moved out before it is called, so it runs once per setting and an
            // ApplyFilter nested inside it does not run it again.
            auto f = std::move(DuringApply);
            f();
        }
        --Depth;
    }
};

// A curve dialog with one slider: a gamma-like lift of all channels.
class TFrmDemoCurves : public TFrmCustomCurves {
public:
    explicit TFrmDemoCurves(QWidget *parent = nullptr) : TFrmCustomCurves(parent)
    {
        SetDialogName(QStringLiteral("DemoCurves"));
        const QString lift = LabelText(QStringLiteral("Lift"), lkPercent);
        auto *label = AddLabel(lift, 0);
        Lift = AddSlider(0, 100, 0, 2, true);
        BindLabel(label, Lift, lift);
        AddResetButton(12);
    }
    bool CanApply() override { return Lift->Position(0) != 0; }
    TSlider *Lift;
    int RampApplications = 0;

protected:
    void ResetParams() override { Lift->SetPosition(0, 0); }
    // Every control change redraws the curve.
    void ControlChanged(QObject *) override { DrawCurve(); }
    void ApplyFilter(THdrImage &image, const TRect &rect) override
    {
        // Counts only the calls made while DrawingCurve() is true, so tests can tell these calls
        // from the ones on the image.
        if (DrawingCurve())
            ++RampApplications;
        // Each channel moves toward 1 by the lift's share of its distance: at Lift 50 a channel of
        // 0.2 becomes 0.2 + 0.8 * 0.5 = 0.6, 1 stays 1, and values above 1 are pulled down toward
        // 1.
        const float lift = Lift->Position(0) / 100.0f;
        ForEachPixel(image, rect, [&](TPixelHdr &p) {
            p.Blue += (1 - p.Blue) * lift;
            p.Green += (1 - p.Green) * lift;
            p.Red += (1 - p.Red) * lift;
        });
    }
};
