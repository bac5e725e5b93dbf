// "Vector script": a text box holding a script, "Open" and "Save" for
// script files, and "Execute", which runs the script on the active
// document through the same runner as `lumini -vector`. The dialog stays
// open after a run; "Close" hides it and keeps the text.
#pragma once

#include "dialogs/DlgCustom.h"

#include <functional>
#include <string>
#include <vector>

class QPlainTextEdit;
class TScriptHost;

class TFrmVectorScript : public TFrmCustomDlg {
    Q_OBJECT
public:
    explicit TFrmVectorScript(QWidget *parent = nullptr);

    // What runs the scripts (documents, messages, file dialogs); not owned.
    void SetHost(TScriptHost *host) { FHost = host; }
    TScriptHost *Host() const { return FHost; }

    bool CanApply() override;
    // The script's lines.
    std::vector<std::string> Lines() const;
    void SetText(const QString &text);
    QPlainTextEdit *TextBox() const { return FText; }
    QPushButton *OpenButton() const { return FOpen; }
    QPushButton *SaveButton() const { return FSave; }
    // Runs the script (the "Execute" button).
    virtual void ExecuteScript();

    // Chooses the file to open (save false) or to save; empty when
    // cancelled. Replaceable (tests).
    std::function<QString(QWidget *parent, bool save)> ChooseFile;

protected:
    void FocusDefaultControl() override;
    // A close request during a run stops it and closes once it has ended.
    bool ReadyToClose(bool ok) override;
    // Asks a running script to stop (the batch script's "Break").
    virtual void RequestStop() {}
    void SetTabOrders(QWidget *first) override;
    void LayoutDialog() override;
    // Text box, "Open" and "Save" follow whether a script can run.
    void UpdateButtons();
    bool Running() const { return FRunning; }
    void SetRunning(bool running);

private:
    void OpenScript();
    void SaveScript();

    QPlainTextEdit *FText;
    QPushButton *FOpen;
    QPushButton *FSave;
    TScriptHost *FHost = nullptr;
    bool FRunning = false;
    bool FCloseAfterRun = false;
};
