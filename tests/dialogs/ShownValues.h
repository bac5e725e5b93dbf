// What a dialog's value controls show, read from the widgets as a user sees
// them (not through the dialog's own stream), in creation order: every
// cursor of a slider, check boxes and radio buttons, the item of a list, a
// colour, a number field and the anchor of a position grid.
#pragma once

#include "dialogs/DlgColor.h"
#include "dialogs/PosCtrl.h"
#include "dialogs/Slider.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QSpinBox>

#include <vector>

inline std::vector<double> ShownValues(const QWidget *dialog)
{
    std::vector<double> values;
    for (QObject *o : dialog->children()) {
        if (auto *s = qobject_cast<TSlider *>(o)) {
            for (int i = 0; i < s->CursorCount(); ++i)
                values.push_back(s->Position(i));
        } else if (auto *b = qobject_cast<QAbstractButton *>(o); b && b->isCheckable()) {
            values.push_back(b->isChecked());
        } else if (auto *c = qobject_cast<QComboBox *>(o)) {
            values.push_back(c->currentIndex());
        } else if (auto *k = qobject_cast<TColorDropDown *>(o)) {
            values.push_back(k->Color());
        } else if (auto *n = qobject_cast<QSpinBox *>(o)) {
            values.push_back(n->value());
        } else if (auto *f = qobject_cast<QDoubleSpinBox *>(o)) {
            values.push_back(f->value());
        } else if (auto *p = qobject_cast<TPositionControl *>(o)) {
            values.push_back(p->Position());
        }
    }
    return values;
}
