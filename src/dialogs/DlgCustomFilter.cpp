#include "dialogs/DlgCustomFilter.h"

#include "image/HdrProgress.h"

#include <QCheckBox>
#include <QPainter>
#include <QPushButton>
#include <QTimer>

#include <algorithm>

namespace {
std::vector<TFrmCustomFilter *> &FilterDialogs()
{
    static std::vector<TFrmCustomFilter *> list;
    return list;
}
} // namespace

TFrmCustomFilter::TFrmCustomFilter(QWidget *parent) : TFrmColorPicker(parent)
{
    FilterDialogs().push_back(this);
    SetRemember(rmValues);
    if (TDialogShell *shell = DialogShell())
        if (TDialogDocument *doc = shell->ActiveDocument())
            setWindowTitle(doc->UndoCaption());
    FPreviewButton = new QPushButton(QStringLiteral("Preview"), this);
    FPreviewButton->setObjectName(QStringLiteral("PreviewButton"));
    FPreviewButton->setAutoDefault(false);
    FPreviewButton->resize(FCancelButton->size());
    FChkRealTime = new QCheckBox(QStringLiteral("Direct preview"), this);
    FChkRealTime->setObjectName(QStringLiteral("ChkRealTime"));
    FChkRealTime->setChecked(true);
    FChkRealTime->resize(FChkRealTime->sizeHint());
    connect(FChkRealTime, &QCheckBox::toggled, this, &TFrmCustomFilter::DirectPreviewToggled);
    connect(FPreviewButton, &QPushButton::clicked, this, [this] {
        if (FDirty)
            Preview();
    });
}

TFrmCustomFilter::~TFrmCustomFilter()
{
    std::erase(FilterDialogs(), this);
}

void TFrmCustomFilter::ForgetDocument(TDialogDocument *document)
{
    for (TFrmCustomFilter *d : FilterDialogs()) {
        if (d->FDocument != document)
            continue;
        d->FDocument = nullptr;
        d->FPreviewShown = false;
        if (d->isVisible())
            d->CloseForm(false);
    }
}

bool TFrmCustomFilter::DirectPreview() const
{
    return FChkRealTime->isChecked();
}

void TFrmCustomFilter::SetDirectPreview(bool on)
{
    FChkRealTime->setChecked(on);
}

QPushButton *TFrmCustomFilter::AddResetButton(int gap)
{
    FResetButton = AddButton(QStringLiteral("Reset"), gap);
    connect(FResetButton, &QPushButton::clicked, this, &TFrmCustomFilter::Reset);
    return FResetButton;
}

bool TFrmCustomFilter::IsRemembered(QObject *control)
{
    if (FResetOnShow || FRememberOnlyDirectPreview)
        return control == FChkRealTime;
    return true;
}

void TFrmCustomFilter::SetTabOrders(QWidget *first)
{
    TFrmColorPicker::SetTabOrders(first);
    setTabOrder(FCancelButton, FPreviewButton);
    setTabOrder(FPreviewButton, FChkRealTime);
}

void TFrmCustomFilter::LayoutDialog()
{
    const int gap = ScaleDpi(4);
    const int checkTop = std::max(FlowBottom(), ControlsTop()) + ButtonsGap();
    FChkRealTime->move(Margin(), checkTop);
    const int buttonsTop = checkTop + FChkRealTime->height() + gap;
    FPreviewButton->move(Margin(), buttonsTop);
    PlaceOkCancel(buttonsTop);
    setFixedSize(ClientWidth(), buttonsTop + FOkButton->height() + Margin());
}

void TFrmCustomFilter::RefreshMain()
{
    if (TDialogShell *shell = DialogShell())
        shell->RefreshMain();
}

TRect TFrmCustomFilter::OperationArea()
{
    return FDocument ? FDocument->WorkRect() : EmptyRect;
}

void TFrmCustomFilter::ApplyToDocument()
{
    if (!FDocument || !FDocument->Image())
        return;
    // The image holds the state before the operation here: the snapshot is
    // taken anew when the area it needs moved.
    if (FRepeatUndoKind == ukTool && !FDocument->SnapshotArea(OperationArea()))
        return;
    ApplyFilter(*FDocument->Image(), FDocument->WorkRect());
}

void TFrmCustomFilter::RemovePreview()
{
    if (!FPreviewShown || !FDocument)
        return;
    TBusyScope busy;
    FDocument->RestoreUndo();
    FPreviewShown = false;
    AfterPreview();
    FDocument->Repaint();
}

void TFrmCustomFilter::Preview()
{
    if (FPreviewing) {
        // The running preview repeats itself when it ends (Dirty is set).
        return;
    }
    if (!CanApply()) {
        RemovePreview();
        FDirty = false;
        return;
    }
    if (!FDocument) {
        FDirty = false;
        return;
    }
    FPreviewing = true;
    {
        TBusyScope busy;
        do {
            // Changes arriving while the operation runs set Dirty again.
            FDirty = false;
            if (FPreviewShown)
                FDocument->RestoreUndo();
            ApplyToDocument();
            if (FSelectionRestriction)
                FDocument->ApplySelection();
            FPreviewShown = true;
            AfterPreview();
            if (ProgressOpen()) {
                SetProgressPasses(1);
                EndProgress();
            }
            FDocument->Repaint();
            RefreshMain();
        } while (FDirty && DirectPreview() && CanApply() && !FPendingClose && FDocument);
    }
    FPreviewing = false;
    FinishPendingWork();
}

void TFrmCustomFilter::FinishPendingWork()
{
    if (FPendingClose) {
        const bool ok = FPendingClose == 1;
        FPendingClose = 0;
        CloseForm(ok);
    }
}

bool TFrmCustomFilter::ReadyToClose(bool ok)
{
    if (!FPreviewing)
        return true;
    FPendingClose = ok ? 1 : 2;
    return false;
}

void TFrmCustomFilter::DirectPreviewToggled(bool on)
{
    FPreviewButton->setEnabled(!on);
    if (FConstructing || FUpdating || FNotificationsOff || !isVisible())
        return;
    if (on) {
        if (FDirty)
            Preview();
        return;
    }
    RemovePreview();
    FDirty = CanApply();
}

void TFrmCustomFilter::ParamChanged(QObject *)
{
    if (!FUpdating && DirectPreview() && FDirty)
        Preview();
}

void TFrmCustomFilter::Reset()
{
    {
        TUpdatingScope updating(FUpdating);
        ResetParams();
    }
    if (DirectPreview()) {
        FDirty = true;
        Preview();
    } else {
        RemovePreview();
        FDirty = CanApply();
    }
}

void TFrmCustomFilter::InitDialog()
{
    TFrmColorPicker::InitDialog();
    FDocument = DialogShell() ? DialogShell()->ActiveDocument() : nullptr;
    FPreviewShown = false;
    FPendingClose = 0;
    if (FResetOnShow) {
        TUpdatingScope updating(FUpdating);
        ResetParams();
    } else if (FNoDirectPreviewAtShow) {
        TUpdatingScope updating(FUpdating);
        FChkRealTime->setChecked(false);
    }
    FDirty = CanApply();
    FPreviewButton->setEnabled(!DirectPreview());
}

void TFrmCustomFilter::DialogShown()
{
    TFrmColorPicker::DialogShown();
    if (DirectPreview() && FDirty)
        Preview();
}

void TFrmCustomFilter::AcceptDialog()
{
    if (FDirty)
        Preview();
    if (FRepeatable)
        if (TDialogShell *shell = DialogShell())
            shell->SetRepeat(windowTitle(), this, [this] { Repeat(); });
    RefreshMain();
}

void TFrmCustomFilter::CloseDialog()
{
    if (FAccepted) {
        AcceptDialog();
    } else if (FDocument) {
        if (FPreviewShown) {
            TBusyScope busy;
            FDocument->RestoreUndo();
            FPreviewShown = false;
        }
        FDocument->DeleteUndo();
        FDocument->Repaint();
        RefreshMain();
    }
    FDocument = nullptr;
    FPreviewShown = false;
}

void TFrmCustomFilter::Repeat()
{
    TDialogShell *shell = DialogShell();
    TDialogDocument *doc = shell ? shell->ActiveDocument() : nullptr;
    if (!doc || FPreviewing || isVisible())
        return;
    if (!doc->SaveUndo(FRepeatUndoKind, windowTitle()))
        return;
    FDocument = doc;
    FPreviewShown = false;
    FDirty = true;
    Preview();
    RefreshMain();
    FDocument = nullptr;
    FPreviewShown = false;
}

TCurveBox::TCurveBox(QWidget *parent) : QWidget(parent) {}

void TCurveBox::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const int w = width(), h = height();
    p.fillRect(rect(), Qt::white);
    p.setPen(QColor(0xD3, 0xD3, 0xD3));
    for (int k = 1; k <= 3; ++k) {
        p.drawLine(w * k / 4, 0, w * k / 4, h - 1);
        p.drawLine(0, h * k / 4, w - 1, h * k / 4);
    }
    static const QColor colours[5] = {QColor(0, 0, 255), QColor(0, 128, 0), QColor(255, 0, 0), QColor(0x77, 0x77, 0x77),
                                      QColor(0, 0, 0)};
    p.setClipRect(rect());
    for (int c = 0; c < 5; ++c) {
        if (!Shown[size_t(c)] || Values[size_t(c)].empty())
            continue;
        const auto &v = Values[size_t(c)];
        QPolygonF line;
        for (size_t i = 0; i < v.size(); ++i)
            line << QPointF(double(i), RowOf(std::clamp(v[i], -10.0f, 10.0f), h));
        p.setPen(colours[c]);
        p.drawPolyline(line);
    }
}

int TFrmCustomCurves::BoxSide(int scaled)
{
    int s = std::max(3, scaled);
    while (s % 2 == 0 || (s / 2) % 2 == 0)
        ++s;
    return s;
}

TFrmCustomCurves::TFrmCustomCurves(QWidget *parent) : TFrmCustomFilter(parent)
{
    SetClientWidth(ScaleDpi(450));
    FResetOnShow = true;
    const int side = BoxSide(ScaleDpi(150));
    FCurveBox = new TCurveBox(this);
    FCurveBox->setObjectName(QStringLiteral("CurveBox"));
    FCurveBox->setGeometry(Margin(), Margin(), side, side);
}

bool TFrmCustomCurves::BoxBeside() const
{
    return ClientWidth() >= 2 * FCurveBox->width();
}

int TFrmCustomCurves::ControlsLeft()
{
    return BoxBeside() ? FCurveBox->x() + FCurveBox->width() + Margin() : Margin();
}

int TFrmCustomCurves::ControlsTop()
{
    return BoxBeside() ? Margin() : FCurveBox->y() + FCurveBox->height() + Margin();
}

void TFrmCustomCurves::LayoutDialog()
{
    TFrmCustomFilter::LayoutDialog();
    // The box may reach lower than the controls beside it.
    const int boxBottom = FCurveBox->y() + FCurveBox->height();
    const int shift = boxBottom + ButtonsGap() - DirectPreviewBox()->y();
    if (shift > 0) {
        for (QWidget *w : {static_cast<QWidget *>(DirectPreviewBox()), static_cast<QWidget *>(PreviewButton()),
                           static_cast<QWidget *>(FOkButton), static_cast<QWidget *>(FCancelButton)})
            w->move(w->x(), w->y() + shift);
        setFixedSize(ClientWidth(), height() + shift);
    }
}

void TFrmCustomCurves::InitDialog()
{
    FRamp = std::make_unique<THdrImage>(FCurveBox->width(), 1);
    TFrmCustomFilter::InitDialog();
}

void TFrmCustomCurves::DialogShown()
{
    TFrmCustomFilter::DialogShown();
    DrawCurve();
}

void TFrmCustomCurves::DialogHidden()
{
    TFrmCustomFilter::DialogHidden();
    FRamp.reset();
    for (auto &v : FCurveBox->Values)
        v.clear();
}

void TFrmCustomCurves::Reset()
{
    TFrmCustomFilter::Reset();
    DrawCurve(true);
}

void TFrmCustomCurves::DrawCurve(bool forced)
{
    if (FDrawingCurve || (forced && FUpdating) || !FRamp)
        return;
    FDrawingCurve = true;
    const int w = FRamp->Width();
    TRawHdr row = FRamp->Row(0);
    for (int i = 0; i < w; ++i) {
        const float v = w > 1 ? float(double(i) / (w - 1)) : 0.0f;
        row[i] = {v, v, v, 1};
    }
    ApplyFilter(*FRamp, FRamp->BoundsRect());
    auto &values = FCurveBox->Values;
    for (auto &v : values)
        v.resize(size_t(w));
    for (int i = 0; i < w; ++i) {
        const TPixelHdr &p = row[i];
        values[TCurveBox::CurveBlue][size_t(i)] = p.Blue;
        values[TCurveBox::CurveGreen][size_t(i)] = p.Green;
        values[TCurveBox::CurveRed][size_t(i)] = p.Red;
        values[TCurveBox::CurveAlpha][size_t(i)] = p.Alpha;
        values[TCurveBox::CurveLuminosity][size_t(i)] = float(p.Red * 0.3 + (p.Green * 0.59 + p.Blue * 0.11));
    }
    FDrawingCurve = false;
    FCurveBox->update();
}
