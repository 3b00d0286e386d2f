/*
 * Extends the inherited wage posting window for the lists of the fee calculation. The constructor
 * widens grids that the base class has already built and adds a tab of base changes. Choosing a
 * list lets the base load its details and then puts this window's own person query in place, while
 * a kind button reloads only the base changes. Approval is checked first and booked after the user
 * agrees. Each of these steps takes its list from listId(), so the current row of the list grid
 * decides what is shown and approved.
 */
#include "wages/windows/cs_update.h"

#include "forms/base/named_widgets.h"
#include "forms/grid/data_grid.h"
#include "forms/grid/grid_columns.h"
#include "forms/grid/query_dataset.h"
#include "foundation/lookups.h"
#include "foundation/message_box.h"
#include "foundation/schema_text.h"
#include "wages/logic/fee_approval.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

using gridcol::col;
using gridcol::money;
using gridcol::text;

namespace {

// Bound as the list id when listId() is empty, so the detail queries still run and replace the
// rows of the list shown before.
const QString kNoList = QStringLiteral("111");

void openGrid(TQueryDataSet* ds, const QString& sql, const SqlParams& params)
{
    ds->SetSQL(sql, params);
    ds->Open();
}

// a change grid's hidden column of the coupled maternity rate
void addCreateRate(TDataGrid* grid)
{
    std::vector<TGridColumn> c;
    for (int i = 0; i < grid->ColumnCount(); ++i)
        c.push_back(grid->Column(i));
    c.push_back(gridcol::rate(QStringLiteral("CreateUnitRate"), QStringLiteral("生育单位比例"), 80, false));
    grid->SetColumns(c);
}

}  // namespace

TfrmCSupdate::TfrmCSupdate(QWidget* parent) : TfrmGZupdate(parent)
{
    setWindowTitle(QStringLiteral("费用后台管理"));
    dxBarButton1->setText(QStringLiteral("审核通过(&J)"));
    dxBarButton1->setToolTip(QStringLiteral("审核通过(&J)"));

    // the list grid: the pre-collection range and total
    {
        std::vector<TGridColumn> c;
        for (int i = 0; i < cxGridDBTableView3->ColumnCount(); ++i)
            c.push_back(cxGridDBTableView3->Column(i));
        c.push_back(text(QStringLiteral("Remark"), QStringLiteral("预收月份(YYYYMM-YYYYMM)"), 150));
        c.push_back(money(QStringLiteral("TotalFee"), QStringLiteral("预收合计")));
        cxGridDBTableView3->SetColumns(c);
    }
    // the person grid: client and person contributions per kind
    {
        std::vector<TGridColumn> c;
        for (int i = 0; i < cxTableView->ColumnCount(); ++i)
            c.push_back(cxTableView->Column(i));
        std::vector<TGridBand> bands = cxTableView->Bands();
        // For kind A01 this pass captions PrsA01Fee, shows A01Fixed only when IsInsureOther says
        // so, and appends UnitA01Fee. The append waits until the inner loop is over, since growing
        // the vector inside it would invalidate the reference x.
        for (const QString& k : InsureKinds()) {
            const QString name = GetInsureName(k);
            for (TGridColumn& x : c) {
                if (x.field.compare(QStringLiteral("Prs%1Fee").arg(k), Qt::CaseInsensitive) == 0)
                    x.caption = QStringLiteral("个人") + name;
                if (x.field.compare(k + QStringLiteral("Fixed"), Qt::CaseInsensitive) == 0)
                    x.visible = IsInsureOther(k);
            }
            c.push_back(money(QStringLiteral("Unit%1Fee").arg(k), QStringLiteral("单位") + name));
            // The band is found by its caption, which must equal GetInsureName of the kind;
            // without a match the new column is still added but belongs to no band.
            for (TGridBand& b : bands)
                if (b.caption == name)
                    b.fields << QStringLiteral("Unit%1Fee").arg(k);
        }
        cxTableView->SetColumns(c);
        cxTableView->SetBands(bands);
    }
    // the fee rows: back payments of the client under the kind's name
    for (const QString& k : InsureKinds()) {
        // A fee grid without this kind's back payment column gives a negative index and the kind
        // is skipped. The test must stay ahead of the cast to size_t, which would turn -1 into a
        // huge index.
        const int i = grdUnit->ColumnByField(QStringLiteral("UBK%1Fee").arg(k));
        if (i < 0)
            continue;
        std::vector<TGridColumn> c;
        for (int j = 0; j < grdUnit->ColumnCount(); ++j)
            c.push_back(grdUnit->Column(j));
        c[size_t(i)].caption = GetInsureName(k) + QStringLiteral("补缴");
        grdUnit->SetColumns(c);
    }
    // Index 3 relies on the tab order built by the base class; the page added further down goes to
    // the end and does not shift it.
    cxPageControl1->setTabText(3, QStringLiteral("保险补缴"));
    addCreateRate(grdChange);
    addCreateRate(grdChangeBK);

    // 基数变更
    auto* page = new QWidget(cxPageControl1);
    auto* box = new QVBoxLayout(page);
    auto* row = new QHBoxLayout;
    // Button k stands for kind k: radChangeBasicClick reads the kind back from the button's index,
    // so both must keep the same order and at least six kinds must exist.
    for (int k = 0; k < 6; ++k) {
        const QString kind = InsureKinds().at(k);
        rad_ChangeBasic[k] = NewNamed<QRadioButton>(QStringLiteral("rad_%1ChangeBasic").arg(kind), page);
        rad_ChangeBasic[k]->setText(GetInsureName(kind));
        row->addWidget(rad_ChangeBasic[k]);
        // QRadioButton emits clicked for the user's action but not for setChecked, so
        // LoadWageListDetail can preselect the first kind without starting this slot and opens its
        // rows itself.
        connect(rad_ChangeBasic[k], &QRadioButton::clicked, this, &TfrmCSupdate::radChangeBasicClick);
    }
    row->addStretch();
    box->addLayout(row);
    grdChangeBasic = NewNamed<TDataGrid>(QStringLiteral("grdChangeBasic"), page);
    ADOQueryliuChangeBasic = new TQueryDataSet(grdChangeBasic);
    grdChangeBasic->SetDataSet(ADOQueryliuChangeBasic);
    grdChangeBasic->SetColumns({text(QStringLiteral("UnitID"), QStringLiteral("单位编号")),
                                text(QStringLiteral("PrsID"), QStringLiteral("人员编号")),
                                text(QStringLiteral("PrsName"), QStringLiteral("姓名")),
                                text(QStringLiteral("Sex"), QStringLiteral("性别"), 40),
                                text(QStringLiteral("PrsCode"), QStringLiteral("身份证号"), 140),
                                text(QStringLiteral("InsureSubType"), QStringLiteral("保险子类型")),
                                money(QStringLiteral("fromBasic"), QStringLiteral("原基数")),
                                money(QStringLiteral("InsureBasic"), QStringLiteral("调整后基数")),
                                gridcol::rate(QStringLiteral("InsureUnitRate"), QStringLiteral("单位比例")),
                                gridcol::rate(QStringLiteral("InsurePrsRate"), QStringLiteral("个人比例")),
                                gridcol::rate(QStringLiteral("CreateUnitRate"), QStringLiteral("单位生育比例"), 80,
                                    false)});
    box->addWidget(grdChangeBasic, 1);
    cxPageControl1->addTab(page, QStringLiteral("基数变更"));

    // the kind buttons hide the coupled rate first
    for (QRadioButton* b : rad_Prs)
        connect(b, &QRadioButton::clicked, this, &TfrmCSupdate::hideCreateRate);
    for (QRadioButton* b : rad_BK)
        if (b)
            connect(b, &QRadioButton::clicked, this, &TfrmCSupdate::hideCreateRate);
}

// Empty when the list query is closed or has no rows. If there are rows but the current row is
// negative, it is raised to 0 and the first list is taken.
QString TfrmCSupdate::listId() const
{
    if (!ADOQueryGZ->Active() || ADOQueryGZ->IsEmpty())
        return QString();
    return ADOQueryGZ->Value(std::max(0, cxGridDBTableView3->CurrentRow()), QStringLiteral("WageListID")).toString();
}

void TfrmCSupdate::hideCreateRate()
{
    for (TDataGrid* g : {grdChange, grdChangeBK, grdChangeBasic}) {
        const int c = g ? g->ColumnByField(QStringLiteral("CreateUnitRate")) : -1;
        if (c >= 0)
            g->SetColumnVisible(c, false);
    }
}

void TfrmCSupdate::LoadWageListDetail()
{
    TfrmGZupdate::LoadWageListDetail();
    // The list id is bound twice, for the wage rows and for the subquery of leavers. That subquery
    // leaves out null PrsID values, because a single null inside NOT IN would keep the condition
    // from ever being true and empty the grid. coalesce counts a missing contribution as 0: 100
    // and null add up to 100, not null.
    QString w = listId();
    if (w.isEmpty())
        w = kNoList;
    // every person of the list but those leaving, whatever the wage's sign
    openGrid(ADOQueryliu,
         QStringLiteral("select *,coalesce(UnitA01Fee,0)+coalesce(UnitA02Fee,0)+coalesce(UnitA03Fee,0)+coalesce(UnitA04Fee,0)+"
                        "coalesce(UnitA05Fee,0)+coalesce(UnitA06Fee,0) as UnitInsureFee,coalesce(PrsA01Fee,0)+"
                        "coalesce(PrsA02Fee,0)+coalesce(PrsA03Fee,0)+coalesce(PrsA04Fee,0)+coalesce(PrsA05Fee,0)+"
                        "coalesce(PrsA06Fee,0) as PrsInsureFee from B_MonthWage where WageListID=? and PrsID not in "
                        "(select PrsID from B_WagePrsChange where WageListID=? and coalesce(InsureType,'')='' and "
                        "ChangeType='减少' and PrsID is not null) order by ID"),
         {w, w});
    rad_ChangeBasic[0]->setChecked(true);
    openGrid(ADOQueryliuChangeBasic,
         QStringLiteral("select * from B_WageChangeBasic where WageListID=? and coalesce(InsureType,'')=? order by ID"),
         {w, InsureKinds().at(0)});
}

void TfrmCSupdate::radChangeBasicClick()
{
    hideCreateRate();
    const QString w = listId();
    if (w.isEmpty())
        return;
    // The buttons share one parent and are therefore exclusive, so at most one query is opened.
    for (int k = 0; k < 6; ++k)
        if (rad_ChangeBasic[k]->isChecked())
            openGrid(ADOQueryliuChangeBasic,
                 QStringLiteral("select * from B_WageChangeBasic where WageListID=? and coalesce(InsureType,'')=? order by ID"),
                 {w, InsureKinds().at(k)});
}

void TfrmCSupdate::dxBarButton1Click()
{
    feeapprove::ApproveInput in;
    in.unitId = edtUnitID->text();
    in.unitName = edtunitname->text();
    in.wageListId = listId();
    const feeapprove::Refusal refusal = feeapprove::CheckApproval(in);
    if (!refusal.message.isEmpty()) {
        MsgBox(refusal.message, refusal.title, MB_OK | (refusal.warning ? MB_ICONEXCLAMATION : MB_ICONINFORMATION));
        return;
    }
    if (MsgBox(QStringLiteral("数据将提交给保险专员，并形成应收单位费用列表。确定要审核吗？"), QStringLiteral("提示"),
               MB_YESNO | MB_ICONQUESTION) == IDYES) {
        const feeapprove::Outcome out = feeapprove::ApproveList(in);
        MsgBox(out.message, out.title, MB_OK | MB_ICONINFORMATION);
        if (out.ok)
            RefreshUnitList();
    }
    // Runs after a No and after a failed approval too, so the list grid is read again in those
    // cases as well.
    if (ADOQueryGZ->Active())
        ADOQueryGZ->Requery();
}
