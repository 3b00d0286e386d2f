/*
 * Two dialogs for choosing one row, a supplier or a recruiting unit. Each runs its query when
 * shown and again on a search, and closes as accepted when a row is activated. The chosen row is
 * read from the dialog after it has closed, through HasCurrentRow and CurrentValue, so the form
 * must still exist then. PickSupplier wraps this sequence for the supplier and writes the result
 * into two edits.
 */
#include "recruitment/windows/recruit_pickers.h"

#include "forms/base/form_seams.h"
#include "forms/base/named_widgets.h"
#include "forms/grid/data_grid.h"
#include "forms/grid/query_dataset.h"
#include "foundation/operator_info.h"
#include "recruitment/logic/suppliers.h"
#include "recruitment/logic/zp_units.h"

#include <QAction>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <memory>

TfrmSelectClient::TfrmSelectClient(QWidget* parent) : TfrmMaintenForm(parent)
{
    setWindowTitle(QStringLiteral("选择供应商"));
    resize(760, 480);
    bbSave->setText(QStringLiteral("选择"));
    bbSearch->setText(QStringLiteral("查询"));
    bbSearch->setVisible(true);
    // All controls sit on cxTabSheet2, so there is no other page to offer.
    cxPageControl1->tabBar()->hide();
    auto* page = new QVBoxLayout(cxTabSheet2);
    auto* form = new QFormLayout;
    edtName = NewNamed<QLineEdit>(QStringLiteral("edtName"), cxTabSheet2);
    form->addRow(QStringLiteral("单位名称"), edtName);
    page->addLayout(form);
    // Hidden input of the query: bbSearchClick passes its text to PickerSQL, so a caller can set
    // another kind before the dialog is shown.
    edit_kindid = NewNamed<QLineEdit>(QStringLiteral("edit_kindid"), cxTabSheet2);
    edit_kindid->setText(QStringLiteral("1"));
    edit_kindid->hide();
    cxGrid = NewNamed<TDataGrid>(QStringLiteral("cxGrid"), cxTabSheet2);
    cxGrid->SetDataSet(ADOQuery);
    cxGrid->SetColumns({{"ser_id", "编号", 70},     {"unit_name", "单位名称", 160}, {"short_name", "字母简写", 70},
                        {"prs_name", "姓名", 70},   {"sex", "性别", 40},           {"post", "邮政编码", 60},
                        {"address", "通讯地址", 160}, {"phone", "电话", 90},       {"fax", "传真", 90},
                        {"handphone", "手机", 90},  {"e_mail", "EMail", 120},     {"http", "网址", 120},
                        {"credit", "信用度", 50, TGridColumn::Number, 0},          {"bank", "开户行", 120},
                        {"account", "账号", 120},   {"tax", "税号", 100}});
    cxGrid->SetSummaries({{QStringLiteral("unit_name"), TGridSummary::Count}});
    page->addWidget(cxGrid, 1);
    // Activating a row does the same as the 选择 button.
    connect(cxGrid, &TDataGrid::rowActivated, this, [this] { accept(); });
    connect(edtName, &QLineEdit::returnPressed, this, [this] { bbSearchClick(); });
}

// Searches at once, so the list is filled before the user types a name.
void TfrmSelectClient::FormShow()
{
    TfrmMaintenForm::FormShow();
    bbSearchClick();
}

void TfrmSelectClient::bbSearchClick()
{
    const SqlFragment f = suppliers::PickerSQL(edit_kindid->text(), edtName->text());
    ADOQuery->SetSQL(f.sql, f.params);
    ADOQuery->Open();
}

// Nothing is stored here. The dialog accepts even when the list is empty, so a caller has to check
// HasCurrentRow as well as the dialog's result.
void TfrmSelectClient::bbSaveClick() { accept(); }

bool TfrmSelectClient::HasCurrentRow() const
{
    return ADOQuery->Active() && ADOQuery->LoadedCount() > 0;
}

QString TfrmSelectClient::CurrentValue(const QString& field) const
{
    if (!HasCurrentRow())
        return QString();
    // Without a current row the grid may report -1; qMax turns that into 0, the first row.
    // HasCurrentRow has already made sure that a first row exists.
    return ADOQuery->Value(qMax(0, cxGrid->CurrentRow()), field).toString();
}

// Writes the chosen supplier's code and name into the two edits. Cancelling, or accepting an empty
// list, empties both and returns false, so an earlier choice does not survive.
bool PickSupplier(QWidget* parent, QLineEdit* codeEdit, QLineEdit* nameEdit)
{
    // Keeps the dialog alive past ExecDialog, so its row can still be read, and deletes it on
    // return instead of leaving it to the parent.
    std::unique_ptr<TfrmSelectClient> picker(NewForm<TfrmSelectClient>(parent));
    picker->edit_kindid->setText(QStringLiteral("1"));
    picker->SetCaption(QStringLiteral("选择供应商"));
    const bool chosen = ExecDialog(picker.get()) == QDialog::Accepted && picker->HasCurrentRow();
    codeEdit->setText(chosen ? picker->CurrentValue(QStringLiteral("Ser_id")) : QString());
    nameEdit->setText(chosen ? picker->CurrentValue(QStringLiteral("Unit_Name")) : QString());
    return chosen;
}

TfrmSelectZPUnit::TfrmSelectZPUnit(QWidget* parent) : TfrmListForm(parent)
{
    auto* bar = new QHBoxLayout;
    bar->addWidget(new QLabel(QStringLiteral("快速查询"), Panel1));
    edtUnitName = NewNamed<QLineEdit>(QStringLiteral("edtUnitName"), Panel1);
    btnSearch = NewButton(QStringLiteral("btnSearch"), QStringLiteral("查询(&S)"), Panel1);
    btnAll = NewButton(QStringLiteral("btnAll"), QStringLiteral("全部(&A)"), Panel1);
    btnAll->hide();
    bar->addWidget(edtUnitName, 1);
    bar->addWidget(btnSearch);
    bar->addWidget(btnAll);
    // Puts the search bar above the rest of the panel. The cast is unchecked, so Panel1's layout
    // has to be a QVBoxLayout.
    static_cast<QVBoxLayout*>(Panel1->layout())->insertLayout(0, bar);
    connect(btnSearch, &QPushButton::clicked, this, [this] { btnSearchClick(); });
    connect(btnAll, &QPushButton::clicked, this, [this] { btnAllClick(); });
    // Queries on each change of the text: typing three letters one by one runs three queries.
    connect(edtUnitName, &QLineEdit::textChanged, this, [this] { btnSearchClick(); });
    connect(cxGrid, &TDataGrid::rowActivated, this, [this] {
        // Activating a row picks it only while the select action is offered; otherwise the window
        // stays open.
        if (bbSelect->isVisible())
            accept();
    });
}

// openOnShow is off because FormShow runs its own filtered query. freeOnClose is off, as
// CurrentValue needs the form's grid and dataset after closing.
void TfrmSelectZPUnit::FormCreate()
{
    TfrmListForm::FormCreate();
    Describe({.caption = QStringLiteral("选择招聘单位"),
              .table = QStringLiteral("E_ZPUnit"),
              .columns = {{"UnitID", "编码", 80}, {"UnitName", "单位名称", 200}, {"ShortName", "单位简称", 120}},
              .hide = {QStringLiteral("bbAdd"), QStringLiteral("bbEdit"), QStringLiteral("bbDel"), QStringLiteral("bbPrint"),
                       QStringLiteral("bbSetCol"), QStringLiteral("bbRefresh")},
              .openOnShow = false,
              .keepLayout = false,
              .freeOnClose = false});
    resize(560, 480);
}

void TfrmSelectZPUnit::FormShow()
{
    TfrmListForm::FormShow();
    btnSearchClick();
}

void TfrmSelectZPUnit::btnSearchClick()
{
    // Only the exact text "1" counts as administrator; an empty or different value is passed as
    // false.
    const SqlFragment f = zpunits::PickerSQL(edtUnitName->text(), OperatorInfo.IfAdmin == QLatin1String("1"));
    ADOQuery->SetSQL(f.sql, f.params);
    ADOQuery->Open();
}

bool TfrmSelectZPUnit::HasCurrentRow() const { return ADOQuery->Active() && ADOQuery->LoadedCount() > 0; }

// Falls back to the first row as the supplier dialog does, and gives an empty string when the list
// has no rows.
QString TfrmSelectZPUnit::CurrentValue(const QString& field) const
{
    if (!HasCurrentRow())
        return QString();
    return ADOQuery->Value(qMax(0, cxGrid->CurrentRow()), field).toString();
}
