#include "dialogs/scripts/FrmBatchScript.h"

#include "image/HdrProgress.h"

#include <QPushButton>

TFrmBatchScript::TFrmBatchScript(QWidget *parent) : TFrmVectorScript(parent)
{
    setWindowTitle(QStringLiteral("Batch script"));
}

void TFrmBatchScript::RequestStop()
{
    StopBatch();
}

void TFrmBatchScript::ExecuteScript()
{
    if (Running()) {
        RequestStop();
        return;
    }
    if (!CanApply() || !Host())
        return;
    SetRunning(true);
    FOkButton->setText(QStringLiteral("Break"));
    // One busy state for the whole run keeps the window from closing and
    // the host's file messages on the status line between operations.
    PushBusy();
    FLastResult = RunBatch(*Host(), Lines());
    PopBusy();
    FOkButton->setText(QStringLiteral("Execute"));
    if (TDialogShell *shell = DialogShell())
        shell->RefreshMain();
    SetRunning(false);
}
