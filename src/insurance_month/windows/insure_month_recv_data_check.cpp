/*
 * Compares the received insurance data with the figures of a natural month and only reads. The
 * constructor adapts the inherited maintenance form: no save button, no visible tabs, a filter row
 * and a grid bound to the inherited dataset. Picking a kind sets the hidden kind field and refills
 * the unit codes. A search checks the code and both months, builds the statement and reopens the
 * dataset under the grid, whose content can then be exported.
 */
#include "insurance_month/windows/insure_month_recv_data_check.h"

#include "forms/base/filter_panel.h"
#include "forms/base/named_widgets.h"
#include "forms/grid/data_grid.h"
#include "forms/grid/grid_columns.h"
#include "forms/grid/grid_services.h"
#include "forms/grid/query_dataset.h"
#include "foundation/lookups.h"
#include "foundation/message_box.h"
#include "insurance/windows/kind_chooser.h"
#include "insurance_month/logic/month_query.h"

#include <QAction>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {
// The static starts as an invalid date, which means no override. It is shared by every window of
// this class, not held per window.
QDate& todayOverride()
{
    static QDate day;
    return day;
}
QDate today() { return todayOverride().isValid() ? todayOverride() : QDate::currentDate(); }
}  // namespace

// Passing an invalid QDate brings back the system clock.
void TfrmInsureMonthRecvDataCheck::SetToday(const QDate& day) { todayOverride() = day; }

TfrmInsureMonthRecvDataCheck::TfrmInsureMonthRecvDataCheck(QWidget* parent) : TfrmMaintenForm(parent)
{
    setWindowTitle(QStringLiteral("社保数据核对"));
    bbSave->setVisible(false);
    bbSearch->setText(QStringLiteral("核对查询"));
    bbSearch->setVisible(true);
    bbSaveAs->setVisible(true);

    edtInsureType = NewNamed<QLineEdit>(QStringLiteral("edtInsureType"), this);
    edtInsureType->setVisible(false);
    pnlInsureTypeSel = NewKindChooser(this, rbType, [this] { rbType1Click(); });
    // The cast is unchecked: Panel1 must have a QVBoxLayout. Index 0 puts the kind chooser above
    // whatever the base form placed there.
    static_cast<QVBoxLayout*>(Panel1->layout())->insertWidget(0, pnlInsureTypeSel);

    // With the tab bar hidden the user cannot change pages by it; everything below is built on
    // cxTabSheet2.
    cxPageControl1->tabBar()->hide();
    auto* box = new QVBoxLayout(cxTabSheet2);
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("单位编号："), cxTabSheet2));
    edtUnitInsureCode = NewNamed<QComboBox>(QStringLiteral("edtUnitInsureCode"), cxTabSheet2);
    edtUnitInsureCode->setEditable(true);
    edtUnitInsureCode->setMinimumWidth(120);
    row->addWidget(edtUnitInsureCode);
    row->addWidget(new QLabel(QStringLiteral("保险接收月份："), cxTabSheet2));
    edtSendMonth = NewNamed<QLineEdit>(QStringLiteral("edtSendMonth"), cxTabSheet2);
    SizeFilterField(edtSendMonth, TQuickFilter::Month);
    row->addWidget(edtSendMonth);
    row->addWidget(new QLabel(QStringLiteral("自然月份："), cxTabSheet2));
    edtTheMonth = NewNamed<QLineEdit>(QStringLiteral("edtTheMonth"), cxTabSheet2);
    SizeFilterField(edtTheMonth, TQuickFilter::Month);
    row->addWidget(edtTheMonth);
    chk_Difffee = NewNamed<QRadioButton>(QStringLiteral("chk_Difffee"), QStringLiteral("显示金额有差异的"), cxTabSheet2);
    chk_Diffname = NewNamed<QRadioButton>(QStringLiteral("chk_Diffname"), QStringLiteral("显示姓名有差异的"), cxTabSheet2);
    // One choice is preset, so the first search already has a mode. The search tests only
    // chk_Diffname and takes the fee comparison in the other case.
    chk_Difffee->setChecked(true);
    row->addWidget(chk_Difffee);
    row->addWidget(chk_Diffname);
    row->addStretch();
    box->addLayout(row);

    using gridcol::col;
    using gridcol::money;
    cxGrid = NewNamed<TDataGrid>(QStringLiteral("cxGrid"), cxTabSheet2);
    // The binding is made once; each search only replaces the statement of this dataset.
    cxGrid->SetDataSet(ADOQuery);
    cxGrid->SetColumns({col(QStringLiteral("PrsID"), QStringLiteral("编号")),
                        col(QStringLiteral("PrsName"), QStringLiteral("姓名")),
                        col(QStringLiteral("PrsNameRecv"), QStringLiteral("接收姓名")),
                        col(QStringLiteral("UnitName"), QStringLiteral("单位名称"), TGridColumn::Text, 160),
                        col(QStringLiteral("PrsCode"), QStringLiteral("身份证号"), TGridColumn::Text, 140),
                        col(QStringLiteral("PrsInsurecode"), QStringLiteral("保险编号")),
                        col(QStringLiteral("TheMonth"), QStringLiteral("自然月份")),
                        col(QStringLiteral("PayMonth"), QStringLiteral("接收月份")),
                        money(QStringLiteral("InsureBasic"), QStringLiteral("缴费基数")),
                        money(QStringLiteral("UnitFee"), QStringLiteral("单位扣保")),
                        money(QStringLiteral("PrsFee"), QStringLiteral("个人扣保")),
                        money(QStringLiteral("BasePay"), QStringLiteral("结算基数")),
                        money(QStringLiteral("UnitPay"), QStringLiteral("单位结算")),
                        money(QStringLiteral("PrsPay"), QStringLiteral("个人结算")),
                        money(QStringLiteral("Insurediff"), QStringLiteral("基数差额"))});
    cxGrid->SetSummaries({{QStringLiteral("PrsID"), TGridSummary::Count, 0}});
    box->addWidget(cxGrid, 1);
}

void TfrmInsureMonthRecvDataCheck::FormShow()
{
    TfrmMaintenForm::FormShow();
    // Both months are proposed again at each show and replace what was typed. On 5 March 2024 the
    // natural month becomes 202403; the receive month follows the rule in monthquery.
    edtSendMonth->setText(monthquery::ProposedReceiveMonth(today()));
    edtTheMonth->setText(today().toString(QStringLiteral("yyyyMM")));
}

void TfrmInsureMonthRecvDataCheck::FormClose(TCloseAction& action)
{
    TfrmMaintenForm::FormClose(action);
    // Set after the base call, so this choice stands whatever the base left in action: the form is
    // freed on closing.
    action = TCloseAction::caFree;
}

// Every code of the kind, locked or not, for every operator.
void TfrmInsureMonthRecvDataCheck::InitInsureType()
{
    // Cleared before the kind is tested, so an unknown kind leaves an empty list and not the codes
    // of the kind before.
    edtUnitInsureCode->clear();
    const QString kind = edtInsureType->text();
    if (IsInsureKind(kind))
        edtUnitInsureCode->addItems(GetUnitInsureCodes(kind, QString()));
    // The box is editable, so -1 also empties its text and the operator has to pick or type a
    // code.
    edtUnitInsureCode->setCurrentIndex(-1);
}

void TfrmInsureMonthRecvDataCheck::rbType1Click()
{
    // Button k gives kind A0(k+1), for example k = 5 gives A06. The field must be set before the
    // caption and the code list are derived from it.
    for (int k = 0; k < 6; ++k)
        if (rbType[k]->isChecked())
            edtInsureType->setText(QStringLiteral("A0%1").arg(k + 1));
    setWindowTitle(GetInsureName(edtInsureType->text()) + QStringLiteral("每月保险数据接收核对"));
    InitInsureType();
}

void TfrmInsureMonthRecvDataCheck::bbSearchClick()
{
    // The text is read and not the index, so a typed code that is not in the list also counts.
    const QString code = edtUnitInsureCode->currentText().trimmed();
    const QString payMonth = edtSendMonth->text().trimmed();
    const QString month = edtTheMonth->text().trimmed();
    // An empty answer means the input is accepted. After a refusal the dataset is not touched, so
    // an earlier result stays in the grid.
    const QString refusal = monthquery::CheckRecvInput(code, payMonth, month);
    if (!refusal.isEmpty()) {
        MsgBox(refusal, QStringLiteral("提示"), MB_OK | MB_ICONINFORMATION);
        return;
    }
    SqlParams params;
    // The call also fills params to match the statement, so both must go to SetSQL together.
    const QString sql = monthquery::RecvCheckSql(edtInsureType->text(), code, payMonth, month,
                                                 chk_Diffname->isChecked() ? monthquery::RecvDiff::Name : monthquery::RecvDiff::Fee,
                                                 &params);
    ADOQuery->SetSQL(sql, params);
    // a kind without its received-data table: the error, and the grid stays empty
    ADOQuery->Open();
}

void TfrmInsureMonthRecvDataCheck::bbSaveAsClick() { ExportGrid(cxGrid); }
