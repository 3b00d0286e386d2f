/*
 * Holds the windows that compare received insurance data with the firm's own records: person by
 * person against the register, per client against the deducted fees, and against a city's wage
 * rows. They share one pattern: a button takes a code or month from the edits, a recv function
 * supplies the statement or does the writing, and a query dataset feeds the grid. The two windows
 * that save work in steps, first computing or filling the differences, then marking the data as
 * checked. Results reach the clerk through small message helpers.
 */
#include "insurance/windows/a01_recv_data_check.h"

#include "forms/base/named_widgets.h"
#include "forms/grid/data_grid.h"
#include "forms/grid/grid_services.h"
#include "forms/grid/query_dataset.h"
#include "foundation/dialect.h"
#include "foundation/operator_info.h"
#include "foundation/message_box.h"
#include "foundation/statements.h"
#include "insurance/logic/recv_checks.h"

#include <QComboBox>
#include <QDate>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

// Adds a horizontal row to the column layout and returns it for filling. The column layout takes
// ownership, so the caller must not delete it.
QHBoxLayout* row(QVBoxLayout* into)
{
    auto* h = new QHBoxLayout;
    into->addLayout(h);
    return h;
}

void labelled(QHBoxLayout* h, const QString& label, QWidget* w)
{
    h->addWidget(new QLabel(label));
    h->addWidget(w);
}

void info(const QString& text) { MsgBox(text, QStringLiteral("提示"), MB_OK | MB_ICONINFORMATION); }
void failed(const QString& text) { MsgBox(text, QStringLiteral("错误"), MB_OK | MB_ICONSTOP); }

}  // namespace

// ---- base check ----------------------------------------------------------------------

TfrmA01RecvDataCheck::TfrmA01RecvDataCheck(QWidget* parent) : TfrmBaseForm(parent)
{
    SetCaption(QStringLiteral("社保数据核对"));
    auto* bar = NewNamed<QToolBar>(QStringLiteral("dxBarManager1"), this);
    // The button is kept in a member because the housing-fund window hides it.
    bbExport = AddToolItem(bar, QStringLiteral("bbExport"), QStringLiteral("导出"), true, [this] { bbExportClick(); });
    AddToolItem(bar, QStringLiteral("bbClose"), QStringLiteral("关闭"), true, [this] { Close(); });
    FormLayout()->addWidget(bar);
    edtInsureType = NewNamed<QLineEdit>(QStringLiteral("edtInsureType"), QStringLiteral("A01"), this);
    edtInsureType->hide();
    edtArea = NewNamed<QLineEdit>(QStringLiteral("edtArea"), this);
    edtArea->hide();
    auto* h = row(FormLayout());
    edtSendMonth = NewNamed<QLineEdit>(QStringLiteral("edtSendMonth"));
    labelled(h, QStringLiteral("接收保险月份："), edtSendMonth);
    btnLoadWageDataToSend = NewNamed<QPushButton>(QStringLiteral("btnLoadWageDataToSend"), QStringLiteral("自动核对"));
    h->addWidget(btnLoadWageDataToSend);
    h->addStretch();
    cxGrid = NewNamed<TDataGrid>(QStringLiteral("cxGrid"));
    qryCheck = new TQueryDataSet(this);
    cxGrid->SetDataSet(qryCheck);
    FormLayout()->addWidget(cxGrid, 1);
    // True gives the pension columns; the derived constructor sets its own set afterwards.
    SetColumns(true);
    connect(btnLoadWageDataToSend, &QPushButton::clicked, this, [this] { btnLoadWageDataToSendClick(); });
}

// Both variants read the same fields for the amounts and differ in captions: a base for the
// pension, an amount for the housing fund. The pension also gets the client's insurance code,
// which makes 11 columns against 10.
void TfrmA01RecvDataCheck::SetColumns(bool pension)
{
    std::vector<TGridColumn> cols{
        {QStringLiteral("UnitID"), QStringLiteral("单位编号"), 70},
        {QStringLiteral("UnitName"), QStringLiteral("单位名称"), 180},
        {QStringLiteral("PrsID"), QStringLiteral("人员编号"), 70},
        {QStringLiteral("PrsName"), QStringLiteral("姓名"), 70},
        {QStringLiteral("prscode"), QStringLiteral("台帐身份证号"), 140},
        {QStringLiteral("recvprscode"), QStringLiteral("接收身份证号"), 140},
        {QStringLiteral("PrsInsureCode"), QStringLiteral("保险编号"), 90},
    };
    // Pushed at this point so that the column stands between the person's insurance number and the
    // amounts; the order of the pushes is the order on screen.
    if (pension)
        cols.push_back({QStringLiteral("UnitInsureCode"), QStringLiteral("单位保险编号"), 90});
    cols.push_back({QStringLiteral("InsureBasic"), pension ? QStringLiteral("台帐基数") : QStringLiteral("台帐金额"), 90,
                    TGridColumn::Money});
    cols.push_back({QStringLiteral("BasePay"), pension ? QStringLiteral("返回基数") : QStringLiteral("返回金额"), 90,
                    TGridColumn::Money});
    cols.push_back({QStringLiteral("Insurediff"), QStringLiteral("差额"), 90, TGridColumn::Money});
    cxGrid->SetColumns(cols);
    // The footer counts rows on UnitID, so a client with five persons listed adds five, not one.
    cxGrid->SetSummaries({{QStringLiteral("UnitID"), TGridSummary::Count, 0},
                          {QStringLiteral("InsureBasic"), TGridSummary::Sum, 2},
                          {QStringLiteral("BasePay"), TGridSummary::Sum, 2},
                          {QStringLiteral("Insurediff"), TGridSummary::Sum, 2}});
}

// Presets the current month on each show, replacing what was typed before. A day in May 2024 gives
// 202405.
void TfrmA01RecvDataCheck::FormShow()
{
    TfrmBaseForm::FormShow();
    edtSendMonth->setText(QDate::currentDate().toString(QStringLiteral("yyyyMM")));
}

// Runs the comparison for the hidden kind and the typed month. When no statement comes back, the
// grid keeps what it showed before.
void TfrmA01RecvDataCheck::btnLoadWageDataToSendClick()
{
    const SqlFragment q = recv::BaseCheckQuery(edtInsureType->text(), edtSendMonth->text().trimmed());
    if (q.sql.isEmpty())
        return;
    qryCheck->SetSQL(q.sql, q.params);
    qryCheck->Open();
}

void TfrmA01RecvDataCheck::bbExportClick() { ExportGrid(cxGrid); }

// Reuses the base window with another kind. SetColumns(false) must follow the base constructor,
// which has already set the pension columns; the new list replaces them.
TfrmA02RecvDataCheck::TfrmA02RecvDataCheck(QWidget* parent) : TfrmA01RecvDataCheck(parent)
{
    SetCaption(QStringLiteral("公积金数据核对"));
    edtInsureType->setText(QStringLiteral("A02"));
    bbExport->setVisible(false);
    SetColumns(false);
}

// ---- client fee check ----------------------------------------------------------------

TfrmRecvDataUnitFeeCheck::TfrmRecvDataUnitFeeCheck(QWidget* parent) : TfrmBaseForm(parent)
{
    SetCaption(QStringLiteral("单位费用核对"));
    auto* bar = NewNamed<QToolBar>(QStringLiteral("dxBarManager1"), this);
    AddToolItem(bar, QStringLiteral("bbSave"), QStringLiteral("核对保存"), true, [this] { bbSaveClick(); });
    AddToolItem(bar, QStringLiteral("bbClose"), QStringLiteral("关闭"), true, [this] { Close(); });
    FormLayout()->addWidget(bar);
    auto* h = row(FormLayout());
    edtUnitInsureCode = NewNamed<QLineEdit>(QStringLiteral("edtUnitInsureCode"));
    labelled(h, QStringLiteral("单位编号："), edtUnitInsureCode);
    edtSendMonth = NewNamed<QLineEdit>(QStringLiteral("edtSendMonth"), QStringLiteral("200705"));
    labelled(h, QStringLiteral("接收月份："), edtSendMonth);
    btnLoadWageDataToSend = NewNamed<QPushButton>(QStringLiteral("btnLoadWageDataToSend"), QStringLiteral("调入"));
    // Not the same as the toolbar's bbSave: this button computes the differences, while bbSave
    // marks the rows as checked.
    btnSave = NewNamed<QPushButton>(QStringLiteral("btnSave"), QStringLiteral("保存计算"));
    h->addWidget(btnLoadWageDataToSend);
    h->addWidget(btnSave);
    h->addStretch();
    cxGrid = NewNamed<TDataGrid>(QStringLiteral("cxGrid"));
    qryFee = new TQueryDataSet(this);
    cxGrid->SetDataSet(qryFee);
    FormLayout()->addWidget(cxGrid, 1);
    std::vector<TGridColumn> cols{
        {QStringLiteral("UnitID"), QStringLiteral("编号"), 70},
        {QStringLiteral("UnitName"), QStringLiteral("单位名称"), 180},
        {QStringLiteral("WageMonth"), QStringLiteral("工资月份"), 70},
        {QStringLiteral("YFWage"), QStringLiteral("应发工资"), 90, TGridColumn::Money},
        {QStringLiteral("UBK2"), QStringLiteral("差额合计"), 90, TGridColumn::Money},
    };
    // The triples are captioned with the kinds' names.
    QSqlQuery names;
    QHash<QString, QString> kindName;
    // A failed query is not fatal here. The map then stays empty and the columns below are
    // captioned with the kind codes.
    if (OpenQuery(names, QStringLiteral("select InsureID, InsureName from D_InsureType"), {}, nullptr, true))
        while (names.next())
            kindName.insert(names.value(0).toString(), names.value(1).toString());
    // The order of this list is the order of the column groups on screen, not that of the codes.
    // Six kinds with three columns each add 18 columns to the five above.
    for (const QString& k : {QStringLiteral("A01"), QStringLiteral("A05"), QStringLiteral("A04"), QStringLiteral("A03"),
                            QStringLiteral("A06"), QStringLiteral("A02")}) {
        // A kind without a name in the map is shown by its code.
        const QString name = kindName.value(k, k);
        // The code is spliced into the field names, so A01 gives UnitA01Fee, chkUnitA01Fee and
        // UBKA01Fee. The query has to deliver fields of exactly these names for the columns to
        // fill.
        cols.push_back({QStringLiteral("Unit%1Fee").arg(k), QStringLiteral("扣除") + name, 90, TGridColumn::Money});
        cols.push_back({QStringLiteral("chkUnit%1Fee").arg(k), QStringLiteral("实际") + name, 90, TGridColumn::Money});
        cols.push_back({QStringLiteral("UBK%1Fee").arg(k), QStringLiteral("差额"), 80, TGridColumn::Money});
    }
    cxGrid->SetColumns(cols);
    connect(btnLoadWageDataToSend, &QPushButton::clicked, this, [this] { btnLoadWageDataToSendClick(); });
    connect(btnSave, &QPushButton::clicked, this, [this] { btnSaveClick(); });
}

// Remembers the code and month it loads with. Both save steps use these members and not the edits,
// so they act on what the grid shows: after loading 202404 and then typing 202405, a save still
// concerns 202404.
void TfrmRecvDataUnitFeeCheck::btnLoadWageDataToSendClick()
{
    m_code = edtUnitInsureCode->text().trimmed();
    m_month = edtSendMonth->text().trimmed();
    const SqlFragment q = recv::UnitFeeQuery(m_code, m_month);
    qryFee->SetSQL(q.sql, q.params);
    qryFee->Open();
}

// Guard for both save steps: the dataset must be open and hold at least one row. It shows the
// message itself, so callers just return on false. IsEmpty is asked only of an open dataset.
bool TfrmRecvDataUnitFeeCheck::loaded()
{
    if (qryFee->Active() && !qryFee->IsEmpty())
        return true;
    info(QStringLiteral("单位编号对应的接收月份没有单位列表或者已审核处理!"));
    return false;
}

// Computes the differences for the loaded client code and month. On an error the grid is left as
// it was.
void TfrmRecvDataUnitFeeCheck::btnSaveClick()
{
    if (!loaded())
        return;
    QString error;
    if (!recv::ComputeUnitFeeDifferences(m_code, m_month, &error)) {
        failed(error);
        return;
    }
    // The computation works on the database and not on the grid, so the rows are read again to
    // show the new differences.
    qryFee->Requery();
}

// Marks the loaded rows as checked under the current operator's name. It does not compute
// anything, so differences still to be computed need btnSaveClick first.
void TfrmRecvDataUnitFeeCheck::bbSaveClick()
{
    if (!loaded())
        return;
    QString error;
    if (!recv::MarkUnitFeesChecked(m_code, m_month, OperatorInfo.OprName, &error)) {
        failed(error);
        return;
    }
    // Read again before the message, so the grid already reflects the marking when the clerk is
    // told it is done.
    qryFee->Requery();
    info(QStringLiteral("核对保存完成!"));
}

// ---- city wage-list check ------------------------------------------------------------

TfrmA01RecvDataCheck_SJZ::TfrmA01RecvDataCheck_SJZ(QWidget* parent) : TfrmBaseForm(parent)
{
    SetCaption(QStringLiteral("社保数据核对"));
    auto* bar = NewNamed<QToolBar>(QStringLiteral("dxBarManager1"), this);
    AddToolItem(bar, QStringLiteral("bbSave"), QStringLiteral("核对保存"), true, [this] { bbSaveClick(); });
    AddToolItem(bar, QStringLiteral("bbClose"), QStringLiteral("关闭"), true, [this] { Close(); });
    FormLayout()->addWidget(bar);
    edtInsureType = NewNamed<QLineEdit>(QStringLiteral("edtInsureType"), QStringLiteral("A01"), this);
    edtInsureType->hide();
    auto* h = row(FormLayout());
    cmbUnitName = NewNamed<QComboBox>(QStringLiteral("cmbUnitName"));
    cmbUnitName->setMinimumWidth(200);
    labelled(h, QStringLiteral("选择查看："), cmbUnitName);
    // A hidden twin of cmbUnitName that holds the client IDs. The same index in both means the
    // same client, so items must be added to and cleared from both together.
    cmbUnitID = NewNamed<QComboBox>(QStringLiteral("cmbUnitID"), this);
    cmbUnitID->hide();
    edtUnitInsureCode = NewNamed<QLineEdit>(QStringLiteral("edtUnitInsureCode"));
    labelled(h, QStringLiteral("单位编号："), edtUnitInsureCode);
    edtSendMonth = NewNamed<QLineEdit>(QStringLiteral("edtSendMonth"));
    labelled(h, QStringLiteral("接收月份："), edtSendMonth);
    edtTheMonth = NewNamed<QLineEdit>(QStringLiteral("edtTheMonth"));
    labelled(h, QStringLiteral("工资自然月份："), edtTheMonth);
    btnLoadWageDataToSend = NewNamed<QPushButton>(QStringLiteral("btnLoadWageDataToSend"), QStringLiteral("自动核对"));
    h->addWidget(btnLoadWageDataToSend);
    h->addStretch();
    cxGrid = NewNamed<TDataGrid>(QStringLiteral("cxGrid"));
    qryWage = new TQueryDataSet(this);
    cxGrid->SetDataSet(qryWage);
    cxGrid->SetColumns({
        {QStringLiteral("PrsID"), QStringLiteral("编号"), 70},
        {QStringLiteral("PrsName"), QStringLiteral("姓名"), 70},
        {QStringLiteral("insurecode"), QStringLiteral("保险编号"), 90},
        {QStringLiteral("WageMonth"), QStringLiteral("工资月份"), 70},
        {QStringLiteral("A01Basic"), QStringLiteral("缴费基数"), 90, TGridColumn::Money},
        {QStringLiteral("UnitA01Fee"), QStringLiteral("单位扣保"), 80, TGridColumn::Money},
        {QStringLiteral("PrsA01Fee"), QStringLiteral("个人扣保"), 80, TGridColumn::Money},
        {QStringLiteral("chkUnitA01Fee"), QStringLiteral("单位结算"), 80, TGridColumn::Money},
        {QStringLiteral("chkPrsA01Fee"), QStringLiteral("个人结算"), 80, TGridColumn::Money},
        {QStringLiteral("Insurediff"), QStringLiteral("差额"), 80, TGridColumn::Money},
    });
    FormLayout()->addWidget(cxGrid, 1);
    connect(btnLoadWageDataToSend, &QPushButton::clicked, this, [this] { btnLoadWageDataToSendClick(); });
    // This signal also fires when code changes the index, not only when the clerk picks a client.
    // Code that sets the index without wanting a query has to block it, as FormShow and
    // btnLoadWageDataToSendClick do.
    connect(cmbUnitName, &QComboBox::currentIndexChanged, this, [this] { cmbUnitNameChange(); });
}

// Resets the months and reloads the client list on each show, so clients added meanwhile appear
// and an earlier choice is dropped.
void TfrmA01RecvDataCheck_SJZ::FormShow()
{
    TfrmBaseForm::FormShow();
    edtSendMonth->setText(QDate::currentDate().toString(QStringLiteral("yyyyMM")));
    edtTheMonth->setText(QDate::currentDate().addDays(-30).toString(QStringLiteral("yyyyMM")));
    // Without the block, clearing and refilling would fire cmbUnitNameChange and run a query while
    // the two lists are still out of step. It lasts until the method ends and so covers the
    // selection below as well.
    const QSignalBlocker block(cmbUnitName);
    cmbUnitName->clear();
    cmbUnitID->clear();
    QSqlQuery q;
    if (OpenQuery(q, QStringLiteral("select UnitID, UnitName from E_UnitInfo order by ID")))
        while (q.next()) {
            // Both items come from the same record, which keeps the two lists parallel.
            cmbUnitID->addItem(q.value(0).toString());
            cmbUnitName->addItem(q.value(1).toString());
        }
    // A single client is selected at once; with none or several, nothing is: 1 gives index 0, 5
    // gives -1. Because signals are blocked, this runs no query, and the grid waits for a choice
    // or for the check button.
    cmbUnitName->setCurrentIndex(cmbUnitName->count() == 1 ? 0 : -1);
    cmbUnitID->setCurrentIndex(cmbUnitName->currentIndex());
}

// Shows the wage rows of the client selected in cmbUnitName for the typed wage month. The flag is
// handed on to the query and is the one thing that differs between its two callers.
void TfrmA01RecvDataCheck_SJZ::showClient(bool withInsureCode)
{
    // Must come before the query is built, since the ID is read from the hidden list. Without a
    // selection the index is -1 and the ID text is empty.
    cmbUnitID->setCurrentIndex(cmbUnitName->currentIndex());
    const SqlFragment q = recv::CityWageRowsQuery(cmbUnitID->currentText(), edtTheMonth->text().trimmed(), withInsureCode);
    qryWage->SetSQL(q.sql, q.params);
    qryWage->Open();
}

void TfrmA01RecvDataCheck_SJZ::cmbUnitNameChange() { showClient(false); }

// Fills the settled fees from the received month into the wage month, then shows the first client.
// No client is passed to the fill, so the one selected beforehand does not narrow it.
void TfrmA01RecvDataCheck_SJZ::btnLoadWageDataToSendClick()
{
    if (cmbUnitName->count() == 0) {
        info(QStringLiteral("单位编号对应的接收月份没有单位列表或者已处理!"));
        return;
    }
    QString error;
    if (!recv::FillSettledFees(edtSendMonth->text().trimmed(), edtTheMonth->text().trimmed(), &error)) {
        failed(error);
        return;
    }
    {
        // Going to the first client would otherwise fire cmbUnitNameChange and run
        // showClient(false) just before the wanted showClient(true). The inner scope ends the
        // block here, so later picks by the clerk work again.
        const QSignalBlocker block(cmbUnitName);
        cmbUnitName->setCurrentIndex(0);
    }
    showClient(true);
}

// Closes the check for the wage month. Only the month is passed on, so the selected client plays
// no part in the result.
void TfrmA01RecvDataCheck_SJZ::bbSaveClick()
{
    if (cmbUnitName->count() == 0) {
        info(QStringLiteral("单位编号对应的接收月份没有单位列表或者已处理!"));
        return;
    }
    QString error;
    // The three outcomes are kept apart because open differences are not a technical error: they
    // get a notice to look into the data and receive it again, while a failure shows its own error
    // text.
    switch (recv::MarkCityChecked(edtTheMonth->text().trimmed(), &error)) {
    case recv::CityCheck::Differences:
        info(QStringLiteral("存在差额不为0的数据，不能审核通过，\r\n请查证后重新接收数据，并再次进行核对!"));
        return;
    case recv::CityCheck::Failed:
        failed(error);
        return;
    case recv::CityCheck::Marked:
        info(QStringLiteral("核对保存完成!"));
        return;
    }
}
