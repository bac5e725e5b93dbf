// "Batch script": the vector-script dialog's text box and buttons, running
// a batch script through the same runner as `lumini -batch`. While a run
// goes on, "Execute" reads "Break" and stops the run: files already
// written stay as they are, and the file being worked on is not saved.
#pragma once

#include "dialogs/scripts/FrmVectorScript.h"
#include "script/Batch.h"

class TFrmBatchScript : public TFrmVectorScript {
    Q_OBJECT
public:
    explicit TFrmBatchScript(QWidget *parent = nullptr);

    // Runs the script, or stops the run going on.
    void ExecuteScript() override;
    // How the last run ended.
    TBatchResult LastResult() const { return FLastResult; }

protected:
    void RequestStop() override;

private:
    TBatchResult FLastResult = TBatchResult::Completed;
};
