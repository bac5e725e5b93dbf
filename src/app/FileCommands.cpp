/*
 * Implements the file dialogs and the open, save-question, save and Save As commands on a
 * TDocumentHost. OpenImage takes a name (asking with a dialog when it is empty), activates a
 * document already open under that name or loads into the given document or a fresh one handed to
 * the host, then applies automatic tone mapping and shows notes. SaveImage writes in place only
 * when the current name suits the document; otherwise SaveImageAs sets the filters by HDR state,
 * adjusts the extension and asks for a name through SaveDialog. Loads and saves run between
 * PushBusy and PopBusy.
 */
#include "app/FileCommands.h"

#include "app/MessageBox.h"
#include "image/HdrProgress.h"
#include "io/FileFormats.h"
#include "io/FreeHdr.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

namespace {

// "desc|*.a;*.b|..." as Qt name filters "desc (*.a *.b)".
QStringList QtFilters(const std::string &filter)
{
    QStringList list;
    for (const auto &[description, masks] : SplitFilter(filter)) {
        QString m = QString::fromStdString(masks);
        // Only the mask separators change: "PNG|*.png;*.PNG" becomes "PNG (*.png *.PNG)".
        m.replace(QLatin1Char(';'), QLatin1Char(' '));
        list << QString::fromStdString(description) + " (" + m + ")";
    }
    return list;
}

QString StartFolder(const std::string &last, const std::string &fallback)
{
    const QString l = QString::fromStdString(last);
    // The remembered folder is used only while it still is a directory; otherwise the fallback
    // folder is used.
    return !l.isEmpty() && QFileInfo(l).isDir() ? l : QString::fromStdString(fallback);
}

bool FileExists(const std::string &name)
{
    return QFileInfo(QString::fromStdString(name)).isFile();
}

// Runs `save` with the busy state on.
template <class F> bool Busy(F &&save)
{
    PushBusy();
    const bool ok = save();
    PopBusy();
    return ok;
}

} // namespace

std::string OpenDialog(const std::string &startFolder)
{
    QFileDialog dialog(nullptr, "Open image", StartFolder(FileFolders().LastOpen, startFolder));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilters(QtFilters(OpenFilter()));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().first().toStdString();
}

std::string SaveDialog(const std::string &initialName, const std::string &startFolder)
{
    const std::string filter = SaveFilter();
    const QStringList filters = QtFilters(filter);
    // Filter indexes are one-based; 0 means the extension matched no filter, and then the default
    // extension's filter is tried.
    int index = FilterIndexOf(LowerExtension(initialName), filter);
    if (index == 0)
        index = FilterIndexOf(FormatLists().DefaultExtension, filter);

    QFileDialog dialog(nullptr, "Save image", StartFolder(FileFolders().LastSave, startFolder));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setOption(QFileDialog::DontConfirmOverwrite); // the program asks its own question
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilters(filters);
    if (index > 0 && index <= filters.size())
        dialog.selectNameFilter(filters[index - 1]);
    // Only the base name is preselected; ApplySaveExtension adds the extension of the filter that
    // is chosen.
    dialog.selectFile(QFileInfo(QString::fromStdString(initialName)).completeBaseName());
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    // indexOf gives -1 for an unknown filter, so `selected` becomes 0 in that case.
    const int selected = int(filters.indexOf(dialog.selectedNameFilter())) + 1;
    const std::string name = ApplySaveExtension(dialog.selectedFiles().first().toStdString(), filter, selected);
    if (FileExists(name)) {
        std::string question = "%s allready exists.\rDou you want to replace ?";
        // The first "%s" is replaced by the full chosen path.
        question.replace(question.find("%s"), 2, name);
        if (ShowMessageBox("Save image", question, mkYesNo) != mrYes)
            return {};
    }
    return name;
}

bool OpenImage(TDocumentHost &host, TImageDocument *document, const std::string &fileName)
{
    std::string name = fileName;
    if (name.empty())
        name = OpenDialog(ProgramFolder());
    if (name.empty() || !FileExists(name))
        return false;
    // Only when no target document is given does an already open document with that name get
    // activated; false is returned because nothing was loaded.
    if (!document) {
        if (TImageDocument *open = host.FindDocument(name)) {
            host.ActivateDocument(open);
            return false;
        }
    }
    if (!IsReadableImage(name)) {
        ShowMessageBox("Open image", "Image format not supported", mkWarning);
        return false;
    }
    PushBusy();
    std::unique_ptr<TImageDocument> fresh;
    TImageDocument *target = document;
    if (!target) {
        fresh = std::make_unique<TImageDocument>();
        target = fresh.get();
    }
    // `fresh` owns a new document until the load succeeds; after a failure it is destroyed on
    // return, so the host never receives it.
    bool ok = LoadDocument(*target, name, false);
    if (ok && fresh)
        target = host.AddDocument(std::move(fresh));
    else if (ok)
        host.DocumentReloaded(target);
    // Tone mapping applies only to a successful load whose HdrState is nonzero, and only when the
    // host has it switched on.
    if (ok && host.AutomaticToneMapping() && target->HdrState != 0)
        host.ApplyAutomaticToneMapping(target);
    // The busy state ends before any note or message box below is shown.
    PopBusy();
    if (!ok)
        return false;
    host.RefreshDocument(target);
    if (target->NonFiniteValues > 0)
        host.ShowNote(NonFiniteNote(target->NonFiniteValues));
    if (!PendingMessage().empty())
        ShowMessageBox("Open image", PendingMessage(), mkInformation);
    if (const std::string hint = ToneMappingHint(target->HdrState); !hint.empty())
        ShowMessageBox("", hint, mkInformation);
    return true;
}

bool ConfirmSave(TDocumentHost &host, TImageDocument *document)
{
    if (!document || !document->IsModified())
        return true;
    host.ActivateDocument(document);
    switch (ShowMessageBox("Save image", "Save changes before continuing ?", mkYesNoCancel)) {
    // Yes returns the save's own result, so a failed or cancelled save also stops the caller;
    // Cancel or any other answer returns false.
    case mrYes: return SaveImage(host, document);
    case mrNo: return true;
    default: return false;
    }
}

bool SaveImage(TDocumentHost &host, TImageDocument *document)
{
    if (!document)
        return false;
    const std::string &name = document->FileName;
    const bool hdrName = IsHdrName(name);
    const bool stateMatches = hdrName ? document->HdrState != 0 : document->HdrState == 0;
    // Because `hdrName` must be false here, `stateMatches` requires HdrState 0: any HDR document,
    // such as one named "a.exr", always goes to SaveImageAs.
    if (document->HasFile && stateMatches && (!document->AlphaEnabled || FormatSupportsAlpha(name)) && !hdrName &&
        IsWritableImageName(name)) {
        const bool ok = Busy([&] { return SaveDocument(document, name, false); });
        host.RefreshDocument(document);
        return ok;
    }
    return SaveImageAs(host, document);
}

bool SaveImageAs(TDocumentHost &host, TImageDocument *document)
{
    if (!document)
        return false;
    SetSaveFilters(document->HdrState == 1);
    std::string initial = document->FileName;
    const bool hdrName = IsHdrName(initial);
    // For example, "a.exr" with HdrState 0 is offered as "a.png", and an HDR document named
    // "a.jpg" is offered as "a.exr".
    if (hdrName && document->HdrState == 0)
        initial = ChangeExtension(initial, ".png");
    else if (document->HdrState != 0 && !hdrName)
        initial = ChangeExtension(initial, ".exr");
    const std::string name = SaveDialog(initial, ProgramFolder());
    if (name.empty())
        return false;
    if (!IsWritableImageName(name)) {
        ShowMessageBox("Save image", "Image format not supported", mkWarning);
        return false;
    }
    const bool ok = Busy([&] { return SaveDocument(document, name, false); });
    // The document is refreshed whether or not the save succeeded.
    host.RefreshDocument(document);
    return ok;
}
