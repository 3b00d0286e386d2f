/*
 * Shows the cases of each alert kind on a tab of its own and keeps the alert settings. One table,
 * tabs(), drives the window: the constructor makes a page, a grid and a dataset for each entry,
 * and FormShow later gives each dataset the SQL for its kind. Grids and Queries therefore run
 * parallel to tabs(), and one index fits all three. The settings are read when the window is shown
 * and written back when it closes, so a changed day count does not affect the lists already open.
 */
#include "shell/alert_form.h"

#include "forms/base/window_size.h"
#include "forms/grid/data_grid.h"
#include "forms/grid/grid_services.h"
#include "forms/grid/query_dataset.h"
#include "foundation/sys_para.h"
#include "shell/alerts.h"

#include <QAction>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// Describes one tab. The kind is both the key for GetAlertSQL and part of the object names, so
// PrsAge gives qryPrsAge and gridPrsAge. The spin text names the day count editor and is null for
// kinds without one.
struct TabDef {
    const char* caption;
    const char* kind;
    const char* spin;   // nullptr: none
    std::vector<std::pair<const char*, const char*>> columns;   // caption, field
};

// Built once on the first call. The order here is the order of the tabs, and so of Grids and
// Queries too; moving an entry moves its index in both.
const std::vector<TabDef>& tabs()
{
    static const std::vector<TabDef> t = {
        {"未满16周岁", "PrsAge", nullptr,
         {{"所在单位", "UnitName"}, {"姓名", "prsname"}, {"编号", "prsID"}, {"员工状态", "PrsState"},
          {"身份证号", "prscode"}, {"性别", "sex"}, {"出生日期", "Birthday"}}},
        {"发放工资", "SendWage", "edtSendWageDayCount",
         {{"人员专员", "ChargeBy"}, {"单位名称", "UnitName"}, {"客户类型", "CustomType"}, {"发放工资日期", "WageDate"},
          {"工资发放方式", "WageType"}, {"联系人", "LinkPrsName"}, {"办公电话", "LinkPrsPhone"},
          {"手机", "LinkPrsMobile"}, {"EMail", "LinkPrsEmail"}}},
        {"联系人生日", "LinkMan", "edtLinkManDayCount",
         {{"人员专员", "ChargeBy"}, {"单位名称", "UnitName"}, {"联系人", "LinkPrsName"}, {"出生日期", "LinkPrsBirth"},
          {"生肖", "LinkPrsAnimal"}, {"职务", "LinkPrsDuty"}, {"办公电话", "LinkPrsPhone"}, {"手机", "LinkPrsMobile"},
          {"EMail", "LinkPrsEmail"}, {"备注", "Remark"}}},
        {"单位重要节日", "Unit", "edtUnitDayCount",
         {{"人员专员", "ChargeBy"}, {"单位名称", "UnitName"}, {"重要节日名称(1)", "DateName1"},
          {"重要节日日期(1)", "Date1"}, {"重要节日名称(2)", "DateName2"}, {"重要节日日期(2)", "Date2"},
          {"联系人", "LinkPrsName"}, {"办公电话", "LinkPrsPhone"}, {"手机", "LinkPrsMobile"},
          {"EMail", "LinkPrsEmail"}}},
        {"单位合同到期", "UnitContract", "edtUnitContractDayCount",
         {{"单位名称", "unitname"}, {"是否过期", "boolStop"}, {"合作始期", "ContractFirstDate"},
          {"协议起始", "ContractBeginDate"}, {"协议结束", "ContractEndDate"}, {"协议期限为(年)", "ContractLength"},
          {"人力专员", "ChargeBy"}, {"协议签订情况", "ContractInfo"}, {"特殊要求", "ContractOther"},
          {"备注", "Remark"}}},
        {"人员合同到期", "PrsContract", "edtPrsContractDayCount",
         {{"是否终止", "boolStop"}, {"合同类型", "ContractType"}, {"个人编号", "prsid"}, {"员工姓名", "prsname"},
          {"派遣单位", "UnitName"}, {"派遣时间", "SendDate"}, {"合同始期", "ContractBeginDate"},
          {"合同期限", "ContractEndDate"}, {"解除合同时间", "ContractStopDate"}, {"服务部门", "DeptName"},
          {"职务", "Duty"}, {"工作岗位", "WorkStation"}}},
        {"单位人数减少", "UnitPrsCount", nullptr,
         {{"月份", "TheMonth"}, {"所属部门", "Dept_Name"}, {"单位编号", "UnitID"}, {"单位名称", "UnitName"},
          {"期初人数", "FirstPrsCount"}, {"期末人数", "EndPrsCount"}}},
        {"内部流转", "PrsFlow", nullptr,
         {{"个人编号", "PrsID"}, {"姓名", "PrsName"}, {"性别", "sex"}, {"原档案号", "ArchCode"},
          {"现档案号", "ToArchCode"}, {"单位名称", "UnitName"}, {"调往单位名称", "TOUnitName"},
          {"登记日期", "ByDate"}, {"操作员", "ByOprName"}}},
    };
    return t;
}

// Setting names in the order of the edits arrays in FormShow and FormClose. The three lists must
// match: PrsContract stands before UnitContract here, unlike on the tabs, and a mismatch would
// store one alert's days under another's name.
const char* const kDayParams[] = {"AlertLinkManDayCount", "AlertUnitDayCount", "AlertPrsContractDayCount",
                                  "AlertUnitContractDayCount", "AlertSendWageDayCount"};

}  // namespace

// Builds the pages and empty grids only; no query gets its SQL before FormShow.
TfrmAlert::TfrmAlert(QWidget* parent) : TfrmMaintenForm(parent)
{
    setObjectName(QStringLiteral("frmAlert"));
    setWindowTitle(QStringLiteral("预警"));
    for (QAction* a : {bbSearch, bbSave, bbDel, bbRefresh, bbPrint, bbFind, bbFilter})
        a->setVisible(false);
    bbSaveAs->setVisible(true);

    auto* top = new QWidget;
    auto* tl = new QHBoxLayout(top);
    chkAutoPopup = new QCheckBox(QStringLiteral("出现预警时，自动弹出此窗口"));
    chkAutoPopup->setObjectName(QStringLiteral("chkAutoPopup"));
    tl->addWidget(chkAutoPopup);
    tl->addStretch(1);
    FormLayout()->insertWidget(1, top);

    // Removes the pages the control already has, so that tab index 0 belongs to the first entry of
    // tabs().
    cxPageControl1->clear();
    for (const TabDef& def : tabs()) {
        auto* page = new QWidget;
        auto* v = new QVBoxLayout(page);
        if (def.spin) {
            auto* row = new QHBoxLayout;
            row->addWidget(new QLabel(QStringLiteral("提前天数：")));
            auto* spin = new QLineEdit;
            spin->setObjectName(QLatin1String(def.spin));
            // Limits typing to 0 to 3650 days. It does not apply to setText, so a stored value
            // outside the range still appears, and the field may be left empty.
            spin->setValidator(new QIntValidator(0, 3650, spin));
            spin->setMaximumWidth(80);
            row->addWidget(spin);
            row->addStretch(1);
            v->addLayout(row);
            // Ties the editor to its member. The last branch takes any name not matched before it,
            // so a further day count needs its own branch or it would replace edtSendWageDayCount.
            // FormShow and FormClose use all five members without a null check.
            const QString n = QLatin1String(def.spin);
            if (n == QLatin1String("edtLinkManDayCount")) edtLinkManDayCount = spin;
            else if (n == QLatin1String("edtUnitDayCount")) edtUnitDayCount = spin;
            else if (n == QLatin1String("edtUnitContractDayCount")) edtUnitContractDayCount = spin;
            else if (n == QLatin1String("edtPrsContractDayCount")) edtPrsContractDayCount = spin;
            else edtSendWageDayCount = spin;
        }
        // Owned by the form, whereas the grid gets its parent from the page layout.
        auto* ds = new TQueryDataSet(this);
        ds->setObjectName(QStringLiteral("qry") + QLatin1String(def.kind));
        auto* grid = new TDataGrid;
        grid->setObjectName(QStringLiteral("grid") + QLatin1String(def.kind));
        grid->SetDataSet(ds);
        std::vector<TGridColumn> cols;
        for (const auto& [caption, field] : def.columns) {
            TGridColumn c;
            c.caption = QString::fromUtf8(caption);
            c.field = QLatin1String(field);
            if (c.field == QLatin1String("boolStop"))
                c.kind = TGridColumn::Check;   // shown as a tick box
            cols.push_back(c);
        }
        grid->SetColumns(cols);
        TGridSummary count;
        count.kind = TGridSummary::Count;
        // The summary counts rows; the first column is used because each tab has one.
        count.field = cols.front().field;
        grid->SetSummaries({count});
        v->addWidget(grid, 1);
        cxPageControl1->addTab(page, QString::fromUtf8(def.caption));
        Grids.push_back(grid);
        Queries.push_back(ds);
    }
    cxPageControl1->setCurrentIndex(0);
    FitWindowToScreen(this, QSize(960, 620));
}

void TfrmAlert::FormShow()
{
    TfrmMaintenForm::FormShow();
    // A setting that was never stored reads as null, which is not "1", so the box starts unticked.
    chkAutoPopup->setChecked(GetSysPara(QStringLiteral("AlertAutoPopup"), QString()) == QLatin1String("1"));
    QLineEdit* edits[] = {edtLinkManDayCount, edtUnitDayCount, edtPrsContractDayCount, edtUnitContractDayCount,
                          edtSendWageDayCount};
    // Shows the stored text as it is. A setting never stored leaves the field empty, although the
    // alert queries then use a default of 5, 7 or 30 days.
    for (int i = 0; i < 5; ++i)
        edits[i]->setText(GetSysPara(QLatin1String(kDayParams[i]), QString()));
    // Every dataset gets its statement before the first one opens, so a failure below leaves the
    // others closed but ready. The SQL is built from the stored settings, not from the edit
    // fields.
    for (size_t i = 0; i < tabs().size(); ++i) {
        const AlertQuery q = GetAlertSQL(QLatin1String(tabs()[i].kind));
        Queries[i]->SetSQL(q.sql, q.params);
    }
    // opened in this order; after a failure the rest stay closed
    for (const char* kind : {"LinkMan", "Unit", "PrsContract", "UnitPrsCount", "UnitContract", "SendWage", "PrsAge", "PrsFlow"})
        for (size_t i = 0; i < tabs().size(); ++i)
            if (qstrcmp(tabs()[i].kind, kind) == 0 && !Queries[i]->Open())
                return;
}

// Stores the settings on each close, with no separate save. An emptied day count is stored as
// empty text, which AlertDayCount takes as the default.
void TfrmAlert::FormClose(TCloseAction& action)
{
    TfrmMaintenForm::FormClose(action);
    SetSysPara(QStringLiteral("AlertAutoPopup"), chkAutoPopup->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
    QLineEdit* edits[] = {edtLinkManDayCount, edtUnitDayCount, edtPrsContractDayCount, edtUnitContractDayCount,
                          edtSendWageDayCount};
    for (int i = 0; i < 5; ++i)
        SetSysPara(QLatin1String(kDayParams[i]), edits[i]->text());
}

void TfrmAlert::bbSaveAsClick()
{
    // The index is -1 when there is no page; otherwise it also picks the grid, since the tabs were
    // added in step with Grids.
    const int i = cxPageControl1->currentIndex();
    if (i >= 0 && i < int(Grids.size()))
        ExportGrid(Grids[size_t(i)]);
}
