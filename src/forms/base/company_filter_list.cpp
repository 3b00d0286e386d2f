/*
 * Puts a company filter above a list and turns grid rows into key values for the steps that work
 * on them. A descendant calls DescribeFilterList first, since it builds the bar that AddFilterEdit
 * extends, and supplies btnSearchClick to read the list. Showing the window, the search button and
 * a failed PostEdits all run that search; picking a company just fills the filter fields.
 */
#include "forms/base/company_filter_list.h"

#include "forms/base/form_seams.h"
#include "forms/base/named_widgets.h"
#include "forms/grid/data_grid.h"
#include "forms/grid/query_dataset.h"
#include "forms/pickers/pickers.h"
#include "foundation/message_box.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TCompanyFilterList::TCompanyFilterList(QWidget* parent) : TfrmListForm(parent) {}

void TCompanyFilterList::DescribeFilterList(TListDescription d, const TCompanyFilter& filter)
{
    // Kept because btnUnitNameClick needs the two clear flags each time the picker closes.
    m_filter = filter;
    // FormShow runs the filtered search itself, so the base is told not to open the list.
    d.openOnShow = false;
    d.hide << QStringLiteral("bbSelect") << QStringLiteral("bbSearch") << QStringLiteral("bbAll") << QStringLiteral("bbAdd")
           << QStringLiteral("bbSub") << QStringLiteral("bbEdit") << QStringLiteral("bbSave") << QStringLiteral("bbDel")
           << QStringLiteral("bbRefresh") << QStringLiteral("bbCopy") << QStringLiteral("bbDetaled")
           << QStringLiteral("bbAllSelect") << QStringLiteral("bbAlldel") << QStringLiteral("bbSaveAs");
    Describe(d);

    m_filterBar = new QWidget(Panel1);
    auto* row = new QHBoxLayout(m_filterBar);
    row->setContentsMargins(0, 0, 0, 0);
    edtUnitName = NewNamed<QLineEdit>(QStringLiteral("edtUnitName"), m_filterBar);
    edtUnitName->setReadOnly(true);
    edtUnitID = NewNamed<QLineEdit>(QStringLiteral("edtUnitID"), m_filterBar);
    edtUnitID->hide();
    btnUnitName = NewNamed<QPushButton>(QStringLiteral("btnUnitName"), filter.pickerCaption, m_filterBar);
    btnSearch = NewNamed<QPushButton>(QStringLiteral("btnSearch"), QStringLiteral("查询(&S)"), m_filterBar);
    row->addWidget(new QLabel(filter.label, m_filterBar));
    row->addWidget(edtUnitName, 1);
    row->addWidget(btnUnitName);
    row->addWidget(btnSearch);
    row->addStretch();
    static_cast<QVBoxLayout*>(Panel1->layout())->insertWidget(0, m_filterBar);
    connect(btnUnitName, &QPushButton::clicked, this, [this] { btnUnitNameClick(); });
    connect(btnSearch, &QPushButton::clicked, this, [this] { btnSearchClick(); });
    // Whatever empties the name, the picker's clear included, also empties the hidden ID, so no ID
    // stays behind without a visible company.
    connect(edtUnitName, &QLineEdit::textChanged, this, [this](const QString& t) {
        if (t.isEmpty())
            edtUnitID->clear();
    });
}

QLineEdit* TCompanyFilterList::AddFilterEdit(const QString& label, const QString& name)
{
    auto* row = static_cast<QHBoxLayout*>(m_filterBar->layout());
    // New fields go in at the search button's place. With label, name, picker and search at 0 to
    // 3, the new label lands at 3, its edit at 4 and search moves to 5, so later fields follow
    // earlier ones.
    const int at = row->indexOf(btnSearch);
    auto* edit = NewNamed<QLineEdit>(name, m_filterBar);
    row->insertWidget(at, new QLabel(label, m_filterBar));
    row->insertWidget(at + 1, edit);
    return edit;
}

void TCompanyFilterList::FormShow()
{
    TfrmListForm::FormShow();
    btnSearchClick();
}

void TCompanyFilterList::btnUnitNameClick()
{
    auto* dlg = NewForm<TfrmSelectUnit>(this);
    const bool accepted = ExecDialog(dlg) == QDialog::Accepted;
    // OK without a row follows clearOnEmptyOk and Cancel follows clearOnCancel; by default the
    // first clears the filter and the second keeps it.
    if (accepted && dlg->HasCurrentRow()) {
        edtUnitID->setText(dlg->UnitID());
        edtUnitName->setText(dlg->UnitName());
    } else if (accepted ? m_filter.clearOnEmptyOk : m_filter.clearOnCancel) {
        edtUnitID->clear();
        edtUnitName->clear();
    }
    delete dlg;
}

qint64 TCompanyFilterList::CurrentID() const
{
    if (!ADOQuery->Active())
        return 0;
    const int row = CurrentOrFirst(cxGrid->CurrentRow(), ADOQuery->rowCount());
    return row < 0 ? 0 : ADOQuery->Value(row, FKeyField).toLongLong();
}

QList<qint64> TCompanyFilterList::SelectedIDs() const
{
    QList<qint64> ids;
    if (!ADOQuery->Active())
        return ids;
    for (int row : cxGrid->SelectedRows())
        ids << ADOQuery->Value(row, FKeyField).toLongLong();
    // CurrentID falls back to the first row, so with nothing selected or current, rows 7 and 8
    // give just 7. Its 0 for an empty list is kept out.
    if (ids.isEmpty() && CurrentID() > 0)
        ids << CurrentID();
    return ids;
}

bool TCompanyFilterList::PostEdits()
{
    if (!cxGrid->HasHeldEdits())
        return true;
    if (cxGrid->SaveEdits())
        return true;
    // The list is read again, so a caller that gets false must stop and not use row numbers taken
    // before.
    btnSearchClick();
    return false;
}

void TCompanyFilterList::tbSaveClick()
{
    // PostEdits also answers true when nothing is held; without this check the success message
    // would appear for no change.
    if (!cxGrid->HasHeldEdits())
        return;
    if (PostEdits())
        MsgBox(QStringLiteral("修改成功！"), kHint, MB_OK | MB_ICONINFORMATION);
}
