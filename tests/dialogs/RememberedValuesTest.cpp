// The values the adjustment dialogs remember survive the end of the
// program: each dialog's stream is written to the settings file under its
// name when the dialog is destroyed, and read back when it is built again.
#include "AdjustFixture.h"

#include "TempDir.h"
#include "app/Settings.h"
#include "dialogs/adjust/FrmColoredLayer.h"
#include "dialogs/adjust/FrmGrayscale.h"
#include "dialogs/adjust/FrmLuminosity.h"
#include "dialogs/adjust/FrmToneMap.h"
#include "io/IniFile.h"

#include <QCheckBox>
#include <QRadioButton>
#include <QSpinBox>

namespace {

class RememberedValuesTest : public AdjustDialogTest {
protected:
    void TearDown() override
    {
        ClearSettingsFile();
        AdjustDialogTest::TearDown();
    }
};

} // namespace

TEST_F(RememberedValuesTest, SettingsFileCarriesEachDialogsStreamToTheNextStart)
{
    TTempDir dir;
    SetSettingsFile(QString(), QString::fromStdString(dir.Path()));

    TFrmGrayscale *gray = Open<TFrmGrayscale>("Grayscale");
    Click(gray->Button(1)); // "Red"
    Ok(gray);
    Doc.AlphaEnabled = true;
    TFrmColoredLayer *layer = Open<TFrmColoredLayer>("Colored layer");
    MoveCursorTo(layer->Opacity(), 0, 30);
    layer->ModeBox()->setFocus();
    QTest::keyClick(layer->ModeBox(), Qt::Key_End);
    Click(layer->DrawOnAlpha());
    Ok(layer);
    TFrmToneMap *tone = Open<TFrmToneMap>("Tone mapping", ukToneMapping);
    tone->Exposure()->setFocus();
    for (int i = 0; i < 3; ++i)
        QTest::keyClick(tone->Exposure(), Qt::Key_Down);
    Click(tone->Bilateral());
    MoveCursorTo(tone->Radius(), 0, 7);
    Ok(tone);
    TFrmLuminosity *lum = Open<TFrmLuminosity>("Brightness / Color balance");
    Click(lum->DirectPreviewBox());
    MoveCursorTo(lum->Slider(0), 0, 10);
    Ok(lum);

    // The program ends.
    DestroyDialogs();
    ClearSettingsFile();
    TIniFile ini;
    ASSERT_TRUE(ini.Load(dir.Path() + "/lumini.ini"));
    // "Direct preview" on, then the seven radio buttons with "Red" on:
    // 01 00 01 00 00 00 00 00, its zero runs packed.
    EXPECT_EQ(ini.ReadString("Dialogs", "Grayscale", ""), "0110310901");
    // Only "Direct preview" (off: one zero byte, "00" packed) for the curve
    // dialog.
    EXPECT_EQ(ini.ReadString("Dialogs", "Luminosity", ""), "02");
    EXPECT_NE(ini.ReadString("Dialogs", "ColoredLayer", ""), "");
    EXPECT_NE(ini.ReadString("Dialogs", "ToneMap", ""), "");

    // The next start.
    SetSettingsFile(QString(), QString::fromStdString(dir.Path()));
    gray = Open<TFrmGrayscale>("Grayscale");
    EXPECT_TRUE(gray->Button(1)->isChecked());
    Cancel(gray);
    layer = Open<TFrmColoredLayer>("Colored layer");
    EXPECT_EQ(layer->Opacity()->Position(0), 30);
    EXPECT_EQ(layer->ModeBox()->currentText(), "Color");
    EXPECT_FALSE(layer->DrawOnAlpha()->isChecked());
    Cancel(layer);
    tone = Open<TFrmToneMap>("Tone mapping", ukToneMapping);
    EXPECT_EQ(tone->Exposure()->value(), -3);
    EXPECT_TRUE(tone->Bilateral()->isChecked());
    EXPECT_TRUE(tone->Radius()->isEnabled());
    EXPECT_EQ(tone->Radius()->Position(0), 7);
    Cancel(tone);
    lum = Open<TFrmLuminosity>("Brightness / Color balance");
    EXPECT_FALSE(lum->DirectPreview());
    EXPECT_EQ(lum->Slider(0)->Position(0), 0);
    Cancel(lum);
}
