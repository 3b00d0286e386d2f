#include "clients/windows/entry_form.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QTabWidget>
#include <QToolBar>

TfrmEntryForm::TfrmEntryForm(QWidget* parent) : TfrmMaintenForm(parent)
{
    chkContinue = new QCheckBox(QStringLiteral("添加后继续"), this);
    chkContinue->setObjectName(QStringLiteral("chkContinue"));
    if (dxBarManager1)
        dxBarManager1->insertWidget(dxBarManager1->actions().value(0), chkContinue);
    bbSave->setText(QStringLiteral("保 存(&S)"));
    bbExit->setText(QStringLiteral("关 闭(&C)"));
    for (QAction* a : {bbSearch, bbDel, bbRefresh, bbPrint, bbFind, bbFilter, bbSaveAs})
        if (a)
            a->setVisible(false);
}

void TfrmEntryForm::DescribeEntry(const QString& table, std::vector<TFieldDesc> fields)
{
    fields.insert(fields.begin(), TFieldDesc{QStringLiteral("ID"), QStringLiteral("edtID"), TEditorKind::Key});
    DescribeFields({table, std::move(fields)});
    edtID = Editor<QLineEdit>(QStringLiteral("edtID"));
}

bool TfrmEntryForm::Editing() const
{
    return edtID && !edtID->text().trimmed().isEmpty();
}

void TfrmEntryForm::LoadRecord()
{
    m_adding = false;
    chkContinue->setVisible(false);
    if (Editing())
        Fields()->LoadRecord(QStringLiteral("ID"), edtID->text().trimmed().toLongLong());
}

void TfrmEntryForm::ClearEntry()
{
    for (const TFieldDesc& f : Fields()->Fields())
        if (!FKeepOnContinue.contains(f.column))
            Fields()->SetValue(f.column, QVariant());
    if (cxPageControl1)
        cxPageControl1->setCurrentIndex(0);
    if (QWidget* w = Fields()->Editor(FFirstField))
        w->setFocus();
}

void TfrmEntryForm::bbSaveClick()
{
    if (!Fields() || Fields()->Validate() || !CheckFields())
        return;
    const QString key = Fields()->KeyText();
    if (!SaveFields(Fields()->Gather(), key))
        return;   // the reason was shown; the window keeps its contents
    if (AfterSave)
        AfterSave();
    if (key.isEmpty() && m_adding && chkContinue->isChecked()) {
        ClearEntry();
        return;
    }
    accept();
}
