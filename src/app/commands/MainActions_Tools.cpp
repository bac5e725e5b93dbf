// The Tools, Tool palette, Settings and About menus.
#include "app/commands/MainActions.h"

#include "app/EditorScriptHost.h"
#include "app/Main.h"
#include "image/HdrProgress.h"
#include "io/FileFormats.h"
#include "io/FreeImageApi.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>

#include <algorithm>
#include <array>

namespace {
bool FileExists(const std::string &name)
{
    return QFileInfo::exists(QString::fromStdString(name));
}

// Formats the sibling editor opens as they are.
bool SiblingReadsDirectly(const std::string &name)
{
    static const std::array<const char *, 8> extensions{".bmp", ".jpg", ".jpeg", ".jpe",
                                                        ".png", ".tif", ".tiff", ".gif"};
    // The comparison is made on LowerExtension's result, with each listed extension including its
    // dot.
    const std::string ext = LowerExtension(name);
    return std::any_of(extensions.begin(), extensions.end(), [&](const char *e) { return ext == e; });
}
} // namespace

void TMainActions::Browse(int mode)
{
    TImageFrameChild *frame = ActiveFrame();
    // Nothing happens without an active frame or while busy; the window is refreshed only after a
    // browse was tried.
    if (!frame || IsBusy())
        return;
    // The folder is read on the first use: with no file to go to, the
    // buttons and entries learn it now.
    const std::string target = BrowseTarget(&frame->Document(), mode);
    // The document is replaced only when a target exists and ConfirmSave allows leaving the
    // current one.
    if (!target.empty() && ConfirmSave(FWindow, &frame->Document()))
        OpenImage(FWindow, &frame->Document(), target);
    UpdateMainWindow(umAll);
}

std::string TMainActions::SiblingCopyName(const std::string &fileName)
{
    const QFileInfo info(QString::fromStdString(fileName));
    // completeBaseName drops only the last extension: "/pics/a.b.tif" gives "/pics/a.b_lm.png",
    // then "/pics/a.b_lm(2).png", "(3)" and so on while each name exists.
    const std::string base = (info.dir().path() + "/" + info.completeBaseName()).toStdString();
    std::string name = base + "_lm.png";
    for (int n = 2; FileExists(name); ++n)
        name = base + "_lm(" + std::to_string(n) + ").png";
    return name;
}

bool TMainActions::OpenWithSibling(TImageFrameChild *frame)
{
    if (!frame || FSibling.isEmpty())
        return false;
    TImageDocument &document = frame->Document();
    std::string name = document.FileName;
    // A copy is needed for a document without a file, with unsaved changes, or in a format the
    // sibling editor does not read directly.
    if (!document.HasFile || document.IsModified(false) || !SiblingReadsDirectly(name)) {
        if (ShowMessageBox("", "This function needs to create a copy of the image.\rDo you want to continue ?",
                           mkYesCancel) != mrYes)
            return false;
        // A document without a file has no folder of its own.
        const std::string source =
            document.HasFile ? name
                             : (QDir::tempPath() + "/" + QString::fromStdString(frame->BaseTitle())).toStdString();
        const std::string copy = SiblingCopyName(source);
        PushBusy();
        // The busy state brackets the save; the document is refreshed whether or not it succeeded.
        const bool saved = SaveDocument(&document, copy, true);
        PopBusy();
        FWindow.RefreshDocument(&document);
        if (!saved) {
            ShowMessageBox("", PendingMessage(), mkError);
            return false;
        }
        // The sibling then opens the saved PNG copy instead of the original file.
        name = copy;
    }
    // Returns whether the process could be started; the program runs detached from this one.
    return QProcess::startDetached(FSibling, {QString::fromStdString(name)});
}

void TMainActions::OpenWithSibling()
{
    // The result is dropped; the window is refreshed either way.
    OpenWithSibling(ActiveFrame());
    UpdateMainWindow(umAll);
}

TEditorScriptHost &TMainActions::ScriptHost()
{
    // Created on first use and kept, so every later call returns the same host.
    if (!FScriptHost)
        FScriptHost = std::make_unique<TEditorScriptHost>(FWindow);
    return *FScriptHost;
}

void TMainActions::SetTool(int tool)
{
    TImageFrameChild *frame = ActiveFrame();
    if (!frame)
        return;
    const TVirtualChild *current = frame->ImageBox->ToolObject;
    // The tool is not switched while the current tool reports itself busy.
    if (current && current->IsBusy())
        return;
    frame->ImageBox->SetTool(tool);
    UpdateMainWindow(umTools | umImage);
}

void TMainActions::ToggleAutoToneMap()
{
    FWindow.AutoToneMap = !FWindow.AutoToneMap;
    UpdateMainWindow(umAutoToneMap);
}

void TMainActions::AboutProgram()
{
    ShowMessageBox("",
                   "Lumenvistra Mini, version 1.0 (2024)\r\r"
                   "A photo editor that keeps every image in 32-bit floating point per channel.\r"
                   "Open an image with \"O\", reach every command with the Alt key or the \"-\" button.",
                   mkInformation);
}

void TMainActions::AboutLibrary()
{
    // Silent when the library is not loaded, matching the LibraryLoaded rule.
    if (!IsLibraryLoaded())
        return;
    ShowMessageBox("",
                   "This program reads and writes images with the FreeImage library, version " + LibraryVersion() + ".",
                   mkInformation);
}
