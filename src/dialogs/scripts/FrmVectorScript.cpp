/*
 * Script editor dialog. Execute runs the text as a vector script on the host's active document,
 * and Open and Save move the text through ChooseFile and the script file helpers. FRunning locks
 * the text and buttons while a run goes on. A close request during a run calls RequestStop and
 * sets FCloseAfterRun, and SetRunning(false) then closes the dialog. A subclass can override
 * ExecuteScript and RequestStop, as the batch dialog does.
 */
#include "dialogs/scripts/FrmVectorScript.h"

#include "app/MessageBox.h"
#include "script/ScriptParse.h"
#include "script/VectorScript.h"

#include <QFileDialog>
#include <QFontDatabase>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {
// Offers text files first and suggests a default name; Qt returns an empty string when the user
// cancels.
QString ChooseScriptFile(QWidget *parent, bool save)
{
    const QString filter = QStringLiteral("Text files (*.txt);;All files (*)");
    const QString name = QStringLiteral("Text.txt");
    return save ? QFileDialog::getSaveFileName(parent, QStringLiteral("Save"), name, filter)
                : QFileDialog::getOpenFileName(parent, QStringLiteral("Open"), name, filter);
}
} // namespace

TFrmVectorScript::TFrmVectorScript(QWidget *parent) : TFrmCustomDlg(parent), ChooseFile(ChooseScriptFile)
{
    setWindowTitle(QStringLiteral("Vector script"));
    SetClientWidth(ScaleDpi(500));
    FOkButton->setText(QStringLiteral("Execute"));
    FCancelButton->setText(QStringLiteral("Close"));
    // Execute runs the script and leaves the dialog open.
    disconnect(FOkButton, nullptr, this, nullptr);
    connect(FOkButton, &QPushButton::clicked, this, [this] { ExecuteScript(); });

    FText = new QPlainTextEdit(this);
    FText->setLineWrapMode(QPlainTextEdit::NoWrap);
    FText->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    FText->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    FText->resize(ControlsRight() - ControlsLeft(), ScaleDpi(200));
    PlaceInFlow(FText, 0);
    connect(FText, &QPlainTextEdit::textChanged, this, [this] { UpdateButtons(); });

    FOpen = new QPushButton(QStringLiteral("Open"), this);
    FSave = new QPushButton(QStringLiteral("Save"), this);
    // With auto-default off, Enter does not press Open or Save; both match the size of the Close
    // button.
    for (QPushButton *b : {FOpen, FSave}) {
        b->setAutoDefault(false);
        b->resize(FCancelButton->size());
    }
    connect(FOpen, &QPushButton::clicked, this, [this] { OpenScript(); });
    connect(FSave, &QPushButton::clicked, this, [this] { SaveScript(); });
    UpdateButtons();
}

bool TFrmVectorScript::CanApply()
{
    // An empty text box means there is nothing to run or save.
    return !FText->document()->isEmpty();
}

std::vector<std::string> TFrmVectorScript::Lines() const
{
    std::vector<std::string> lines;
    // Returns no lines for empty text, because splitting an empty string would yield one empty
    // line.
    if (FText->document()->isEmpty())
        return lines;
    // For example, "a\nb\n" gives "a", "b" and a final empty line.
    for (const QString &line : FText->toPlainText().split(QLatin1Char('\n')))
        lines.push_back(line.toStdString());
    return lines;
}

void TFrmVectorScript::SetText(const QString &text)
{
    FText->setPlainText(text);
}

void TFrmVectorScript::UpdateButtons()
{
    const bool script = CanApply();
    // Execute stays enabled during a run so that a subclass can use it to stop the run. Save and
    // Open are disabled during a run, and the text becomes read-only.
    FOkButton->setEnabled(script || FRunning);
    FSave->setEnabled(script && !FRunning);
    FOpen->setEnabled(!FRunning);
    FText->setReadOnly(FRunning);
}

void TFrmVectorScript::SetRunning(bool running)
{
    FRunning = running;
    UpdateButtons();
    // A close deferred by ReadyToClose happens here, once the run has ended.
    if (!running && FCloseAfterRun) {
        FCloseAfterRun = false;
        CloseForm(false);
    }
}

bool TFrmVectorScript::ReadyToClose(bool)
{
    // During a run the close is refused for now; it is retried from SetRunning after RequestStop
    // ends the run.
    if (!FRunning)
        return true;
    FCloseAfterRun = true;
    RequestStop();
    return false;
}

void TFrmVectorScript::FocusDefaultControl()
{
    FText->setFocus();
}

void TFrmVectorScript::SetTabOrders(QWidget *)
{
    setTabOrder(FText, FOpen);
    setTabOrder(FOpen, FSave);
    setTabOrder(FSave, FOkButton);
    setTabOrder(FOkButton, FCancelButton);
}

void TFrmVectorScript::LayoutDialog()
{
    // The button row sits below the lower of the flow and the controls, with Open at the left
    // margin, Save to its right, and the dialog sized to fit.
    const int top = std::max(FlowBottom(), ControlsTop()) + ButtonsGap();
    FOpen->move(Margin(), top);
    FSave->move(FOpen->x() + FOpen->width() + ScaleDpi(8), top);
    PlaceOkCancel(top);
    setFixedSize(ClientWidth(), top + FOkButton->height() + Margin());
}

void TFrmVectorScript::ExecuteScript()
{
    // Nothing happens during a run, with empty text, without a host, or without an active
    // document.
    if (FRunning || !CanApply() || !FHost)
        return;
    TImageDocument *document = FHost->ActiveDocument();
    if (!document)
        return;
    // The run is synchronous, and the running state keeps the controls locked while it lasts.
    SetRunning(true);
    RunVectorScript(*FHost, *document, Lines());
    SetRunning(false);
    if (TDialogShell *shell = DialogShell())
        shell->RefreshMain();
}

void TFrmVectorScript::OpenScript()
{
    const QString name = ChooseFile(this, false);
    if (name.isEmpty())
        return;
    std::vector<std::string> lines;
    if (!ReadScriptFile(name.toStdString(), lines)) {
        ShowMessageBox(QString(), QStringLiteral("Unable to read \"%1\"").arg(name), mkError);
        return;
    }
    QStringList text;
    for (const std::string &line : lines)
        text << QString::fromStdString(line).remove(QLatin1Char('\r'));
    FText->setPlainText(text.join(QLatin1Char('\n')));
}

void TFrmVectorScript::SaveScript()
{
    const QString name = ChooseFile(this, true);
    if (name.isEmpty())
        return;
    std::string error;
    if (!WriteScriptFile(name.toStdString(), Lines(), error))
        ShowMessageBox(QString(), QStringLiteral("Unable to write \"%1\"\r%2").arg(name, QString::fromStdString(error)),
                       mkError);
}
