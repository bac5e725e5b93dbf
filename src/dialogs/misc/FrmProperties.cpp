/*
 * Modal read-only viewer: Open turns the document's image size, undo memory and metadata into
 * lines through PropertiesLines, joins them with newlines into an unwrapped text box, and shows
 * the dialog.
 */
#include "dialogs/misc/FrmProperties.h"

#include <QPlainTextEdit>
#include <QPushButton>

TFrmProperties::TFrmProperties(QWidget *parent) : TFrmCustomDlg(parent)
{
    setWindowTitle(QStringLiteral("Properties"));
    SetShowMode(smModal);
    SetClientWidth(ScaleDpi(480));
    FLines = new QPlainTextEdit(this);
    FLines->setReadOnly(true);
    FLines->setLineWrapMode(QPlainTextEdit::NoWrap);
    // The box spans the full width between the controls' margins.
    FLines->resize(ControlsRight() - ControlsLeft(), ScaleDpi(320));
    PlaceInFlow(FLines, 0);
    // Nothing to accept: one button closes.
    FOkButton->hide();
    FCancelButton->setText(QStringLiteral("Close"));
}

void TFrmProperties::Open(const TImageDocument &document)
{
    QStringList text;
    for (const std::string &line : PropertiesLines(document.Image.Width(), document.Image.Height(),
                                                   document.UndoList.MemorySize(), document.Metadata))
        text << QString::fromStdString(line);
    FLines->setPlainText(text.join(QLatin1Char('\n')));
    Execute();
}
