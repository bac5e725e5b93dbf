// Every filter, geometry and script dialog lays out its controls inside the
// window without overlaps. With LUMINI_SCREENSHOT_DIR set to a folder, each
// dialog is also saved there as a picture (scripts/dialog-screenshots.sh
// runs this under Xvfb).
#include "DialogFixture.h"

#include "dialogs/filters/FrmBlur.h"
#include "dialogs/filters/FrmDenoise.h"
#include "dialogs/filters/FrmFineDenoise.h"
#include "dialogs/filters/FrmGaussBlur.h"
#include "dialogs/filters/FrmMicroDetails.h"
#include "dialogs/filters/FrmPDesaturate.h"
#include "dialogs/filters/FrmSoften.h"
#include "dialogs/filters/FrmUnsharpMask.h"
#include "dialogs/geometry/FrmCanvasSize.h"
#include "dialogs/geometry/FrmNewImage.h"
#include "dialogs/geometry/FrmResize.h"
#include "dialogs/geometry/FrmRotate.h"
#include "dialogs/scripts/FrmBatchScript.h"

#include <QDir>
#include <QPlainTextEdit>

namespace {

struct TLayoutCase {
    QString Caption;
    int Kind; // undo step of the command; -1 none
    std::function<TFrmCustomDlg *()> Make;
};

template <class T> std::function<TFrmCustomDlg *()> Maker()
{
    return [] { return NewDialog<T>(); };
}

class FilterDialogLayoutTest : public DialogFixture {};

} // namespace

TEST_F(FilterDialogLayoutTest, ControlsLieInsideAndApart)
{
    const std::vector<TLayoutCase> cases{
        {"Soften", 4, Maker<TFrmSoften>()},
        {"Blur", 4, Maker<TFrmBlur>()},
        {"Gaussian blur", 4, Maker<TFrmGaussBlur>()},
        {"Unsharp mask", 4, Maker<TFrmUnsharpMask>()},
        {"Micro details", 4, Maker<TFrmMicroDetails>()},
        {"Denoise", 4, Maker<TFrmDenoise>()},
        {"Fine denoise", 4, Maker<TFrmFineDenoise>()},
        {"Partial desaturate", 4, Maker<TFrmPDesaturate>()},
        {"New", -1, Maker<TFrmNewImage>()},
        {"Canvas size", 3, Maker<TFrmCanvasSize>()},
        {"Image size", 3, Maker<TFrmResize>()},
        {"Rotate free", 3, Maker<TFrmRotate>()},
        {"Vector script", -1, Maker<TFrmVectorScript>()},
        {"Batch script", -1, Maker<TFrmBatchScript>()},
    };
    const QString folder = qEnvironmentVariable("LUMINI_SCREENSHOT_DIR");
    for (const TLayoutCase &c : cases) {
        SCOPED_TRACE(c.Caption.toStdString());
        if (c.Kind >= 0) {
            ASSERT_TRUE(Dialogs.SaveUndo(TUndoKind(c.Kind), c.Caption));
        }
        std::unique_ptr<TFrmCustomDlg> d(c.Make());
        d->Execute();
        if (auto *script = qobject_cast<TFrmVectorScript *>(d.get()))
            script->SetText("define source \"/photos\"\nresize 50 x 50 percent\ngaussianblur 2");
        QApplication::processEvents();
        EXPECT_EQ(d->windowTitle(), c.Caption);
        const QRect client = d->rect();
        std::vector<QWidget *> widgets;
        for (QObject *o : d->children())
            if (auto *w = qobject_cast<QWidget *>(o); w && w->isVisible())
                widgets.push_back(w);
        ASSERT_GE(widgets.size(), 4u);
        for (size_t i = 0; i < widgets.size(); ++i) {
            const QRect r = widgets[i]->geometry();
            EXPECT_TRUE(client.contains(r)) << widgets[i]->objectName().toStdString();
            // Texts are not cut: a label is as large as its text.
            if (auto *t = qobject_cast<TSimpleText *>(widgets[i])) {
                EXPECT_GE(r.width(), t->TextSize().width()) << t->Caption().toStdString();
            }
            for (size_t j = i + 1; j < widgets.size(); ++j)
                EXPECT_FALSE(r.intersects(widgets[j]->geometry()))
                    << widgets[i]->objectName().toStdString() << " / " << widgets[j]->objectName().toStdString();
        }
        if (!folder.isEmpty()) {
            QString name = c.Caption;
            name.replace(' ', '_');
            d->grab().save(QDir(folder).filePath(name + ".png"));
        }
        d->CancelButton()->click();
    }
}
