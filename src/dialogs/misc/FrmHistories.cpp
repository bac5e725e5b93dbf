/*
 * Modal dialog that lists a THistories built from the host's undo list. Choosing a row selects it
 * in that object and enables Execute only when the row can be executed. Execute applies the row to
 * the host and rebuilds the list on the same row. FHost and FHistories are set by Open and Fill
 * and cleared by CloseDialog.
 */
#include "dialogs/misc/FrmHistories.h"

#include "io/Metadata.h"

#include <QListWidget>
#include <QPushButton>

TFrmHistories::TFrmHistories(QWidget *parent) : TFrmCustomDlg(parent)
{
    setWindowTitle(QStringLiteral("Histories"));
    SetShowMode(smModal);
    FList = new QListWidget(this);
    FList->setSelectionMode(QAbstractItemView::SingleSelection);
    SetClientWidth(ScaleDpi(200) + 2 * Margin());
    FList->resize(ScaleDpi(200), ScaleDpi(240));
    PlaceInFlow(FList, 0);
    FMemory = AddLabel(QString(), 6);
    FOkButton->setText(QStringLiteral("Execute"));
    FCancelButton->setText(QStringLiteral("Close"));
    // "Execute" leaves the dialog open.
    disconnect(FOkButton, &QPushButton::clicked, this, nullptr);
    connect(FOkButton, &QPushButton::clicked, this, &TFrmHistories::RunExecute);
    connect(FList, &QListWidget::currentRowChanged, this, [this](int row) {
        // A row of -1 arrives while the list is being cleared.
        if (!FHistories || row < 0)
            return;
        FHistories->Select(row);
        FOkButton->setEnabled(FHistories->CanExecute());
    });
    connect(FList, &QListWidget::itemActivated, this, [this] { RunExecute(); });
}

TFrmHistories::~TFrmHistories() = default;

void TFrmHistories::Fill()
{
    FHistories = std::make_unique<THistories>(FHost->UndoList());
    FList->clear();
    for (const std::string &line : FHistories->Lines())
        FList->addItem(QString::fromStdString(line));
    FList->setCurrentRow(FHistories->Selected());
    // This runs after the signal from setCurrentRow, so the button starts disabled whatever that
    // signal set.
    FOkButton->setEnabled(false);
    FMemory->SetCaption(LabelText(QStringLiteral("Memory used"), lkColon) + QLatin1Char(' ') +
                        QString::fromStdString(FormatMemorySize(FHost->UndoList().MemorySize(), false)));
}

void TFrmHistories::Open(TUndoHost &host)
{
    FHost = &host;
    Fill();
    Execute();
}

void TFrmHistories::RunExecute()
{
    if (!FHistories || !FHistories->CanExecute())
        return;
    FHistories->Execute(*FHost);
    // The row is saved first because Fill builds a new THistories and selects that object's own
    // row.
    const int row = FHistories->Selected();
    Fill();
    FList->setCurrentRow(row);
}

void TFrmHistories::CloseDialog()
{
    TFrmCustomDlg::CloseDialog();
    // The snapshot and the host pointer are dropped once the dialog closes, so neither is held
    // afterwards.
    FHistories.reset();
    FHost = nullptr;
}
