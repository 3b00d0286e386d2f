#pragma once
#include "forms/base/named_widgets.h"
#include "recruitment/logic/talent_pool.h"

#include <QComboBox>
#include <QLineEdit>

// The talent-pool conditions of a window that shows them under their usual
// names (edtWorkStation2, edtArchName with edtArchID, edtImportCode, cmbEdu,
// cmbSex, cmbSpec, edtPrsName, edtPrsCode, cmbExper) with the registration
// range `from`..`to`, which is a condition only when both dates are given.
template <class W>
void ReadPoolConditions(const W& w, const TDateEdit* from, const TDateEdit* to, talentpool::TPoolConditions& q)
{
    q.workStation = w.edtWorkStation2->currentText();
    q.archName = w.edtArchName->text();
    q.importCode = w.edtImportCode->text();
    q.edu = w.cmbEdu->currentText();
    q.sex = w.cmbSex->currentText();
    q.speciality = w.cmbSpec->currentText();
    q.name = w.edtPrsName->text();
    q.code = w.edtPrsCode->text();
    q.exper = w.cmbExper->currentText();
    if (DateOf(from).isValid() && DateOf(to).isValid()) {
        q.byFrom = DateOf(from).toString(Qt::ISODate);
        q.byTo = DateOf(to).toString(Qt::ISODate);
    }
}

// 清空 of those conditions and the range (the custom condition is the window's).
template <class W>
void ClearPoolConditions(const W& w, TDateEdit* from, TDateEdit* to)
{
    for (QComboBox* c : {w.edtWorkStation2, w.cmbEdu, w.cmbSex, w.cmbSpec, w.cmbExper})
        c->setCurrentText(QString());
    for (QLineEdit* e : {w.edtArchName, w.edtArchID, w.edtImportCode, w.edtPrsName, w.edtPrsCode})
        e->clear();
    SetDate(from, QDate());
    SetDate(to, QDate());
}
