#include "dialogs/adjust/FrmGrayscale.h"

#include "dialogs/adjust/AdjustSliders.h"

#include <QRadioButton>

namespace {
struct TGrayButton {
    const char *Caption;
    TGrayMode Mode;
};
// The left column, then the right one, in creation order.
const TGrayButton GrayButtons[7] = {
    {"Luminosity", gmLuminosity}, {"Red", gmRed},         {"Green", gmGreen},    {"Blue", gmBlue},
    {"Average", gmAverage},       {"Minimum", gmMinimum}, {"Maximum", gmMaximum}};
} // namespace

TFrmGrayscale::TFrmGrayscale(QWidget *parent) : TFrmCustomFilter(parent)
{
    for (int i = 0; i < 7; ++i) {
        // The right column starts at half the width, level with the left
        // column's first buttons.
        if (i >= 4)
            PlaceNextAt(ClientWidth() / 2, FButtons[size_t(i - 4)]->y());
        FButtons[size_t(i)] = AddRadioButton(QString::fromLatin1(GrayButtons[i].Caption), i == 0, i == 0 ? 0 : 2);
    }
    SetBold(FButtons[0]);
    FButtons[0]->resize(FButtons[0]->sizeHint());
}

TGrayMode TFrmGrayscale::Mode() const
{
    for (int i = 0; i < 7; ++i)
        if (FButtons[size_t(i)]->isChecked())
            return GrayButtons[i].Mode;
    return gmLuminosity;
}
