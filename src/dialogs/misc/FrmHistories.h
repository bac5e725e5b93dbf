// "Histories": the document's undo steps, one line each after a first line
// for the state before them; "Execute" undoes or redoes up to the chosen
// line. The dialog is modal and works on the history it was opened with.
#pragma once

#include "dialogs/DlgCustom.h"
#include "undo/HdrUndo.h"

#include <memory>

class QListWidget;

class TFrmHistories : public TFrmCustomDlg {
    Q_OBJECT
public:
    explicit TFrmHistories(QWidget *parent = nullptr);
    ~TFrmHistories() override;

    // Shows the history of host until the dialog is closed.
    void Open(TUndoHost &host);

    QListWidget *List() const { return FList; }
    QPushButton *ExecuteButton() const { return FOkButton; }
    QPushButton *CloseButton() const { return FCancelButton; }
    TSimpleText *MemoryLabel() const { return FMemory; }

protected:
    void CloseDialog() override;

private:
    void Fill();
    void RunExecute();

    QListWidget *FList;
    TSimpleText *FMemory;
    TUndoHost *FHost = nullptr;
    std::unique_ptr<THistories> FHistories;
};
