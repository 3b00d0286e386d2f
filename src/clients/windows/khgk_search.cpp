#include "clients/windows/khgk_search.h"

#include "clients/logic/demands.h"
#include "forms/base/date_edit.h"
#include "forms/base/form_seams.h"
#include "forms/base/named_widgets.h"
#include "forms/grid/data_grid.h"
#include "forms/grid/grid_services.h"
#include "forms/grid/query_dataset.h"
#include "forms/pickers/pickers.h"
#include "foundation/business_records.h"

#include <QAbstractItemView>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableView>
#include <memory>

using namespace demands;

TfrmKHGKSearch::TfrmKHGKSearch(QWidget* parent) : TfrmSearchForm(parent)
{
    SetCaption(QStringLiteral("招聘查询"));
    auto* form = new QFormLayout(cxTabSheet2);
    edtUnitName = NewNamed<QLineEdit>(QStringLiteral("edtUnitName"), cxTabSheet2);
    edtUnitName->setReadOnly(true);
    edtUnitID = NewNamed<QLineEdit>(QStringLiteral("edtUnitID"), cxTabSheet2);
    edtUnitID->hide();
    btnUnit = NewNamed<QPushButton>(QStringLiteral("btnUnit"), QStringLiteral("..."), cxTabSheet2);
    auto* unitRow = new QHBoxLayout;
    unitRow->addWidget(edtUnitName, 1);
    unitRow->addWidget(btnUnit);
    form->addRow(QStringLiteral("单位名称："), unitRow);
    edtDeptName = NewNamed<QLineEdit>(QStringLiteral("edtDeptName"), cxTabSheet2);
    edtDeptName->setReadOnly(true);
    edtDeptID = NewNamed<QLineEdit>(QStringLiteral("edtDeptID"), cxTabSheet2);
    edtDeptID->hide();
    btnDept = NewNamed<QPushButton>(QStringLiteral("btnDept"), QStringLiteral("..."), cxTabSheet2);
    auto* deptRow = new QHBoxLayout;
    deptRow->addWidget(edtDeptName, 1);
    deptRow->addWidget(btnDept);
    form->addRow(QStringLiteral("所属部门："), deptRow);
    rbAll = NewNamed<QRadioButton>(QStringLiteral("rbAll"), QStringLiteral("全部"), cxTabSheet2);
    rbDispatch = NewNamed<QRadioButton>(QStringLiteral("rbDispatch"), CustomTypeDispatch, cxTabSheet2);
    rbAgency = NewNamed<QRadioButton>(QStringLiteral("rbAgency"), QStringLiteral("人力资源外包"), cxTabSheet2);
    rbAll->setChecked(true);
    auto* types = new QHBoxLayout;
    types->addWidget(rbAll);
    types->addWidget(rbDispatch);
    types->addWidget(rbAgency);
    types->addStretch(1);
    form->addRow(QStringLiteral("客户类型："), types);
    edtBeginDate = NewDateEdit(QStringLiteral("edtBeginDate"), cxTabSheet2);
    edtEndDate = NewDateEdit(QStringLiteral("edtEndDate"), cxTabSheet2);
    auto* dates = new QHBoxLayout;
    dates->addWidget(edtBeginDate);
    dates->addWidget(new QLabel(QStringLiteral("至"), cxTabSheet2));
    dates->addWidget(edtEndDate);
    dates->addStretch(1);
    form->addRow(QStringLiteral("招聘时间："), dates);

    cxGrid->SetColumns({{QStringLiteral("unitid"), QStringLiteral("单位编号"), 80},
                        {QStringLiteral("unitname"), QStringLiteral("单位名称"), 180},
                        {QStringLiteral("gw"), QStringLiteral("岗位名称"), 100},
                        {QStringLiteral("demdate"), QStringLiteral("招聘时间"), 90, TGridColumn::Date},
                        {QStringLiteral("tjrenshu"), QStringLiteral("推荐人数"), 70, TGridColumn::Number, 0},
                        {QStringLiteral("zprenshu"), QStringLiteral("招聘人数"), 70, TGridColumn::Number, 0},
                        {QStringLiteral("lyrenshu"), QStringLiteral("录用人数"), 70, TGridColumn::Number, 0}});
    cxGrid->SetSummaries({{QStringLiteral("unitid"), TGridSummary::Count},
                          {QStringLiteral("tjrenshu"), TGridSummary::Sum, 0},
                          {QStringLiteral("zprenshu"), TGridSummary::Sum, 0},
                          {QStringLiteral("lyrenshu"), TGridSummary::Sum, 0}});

    connect(btnUnit, &QPushButton::clicked, this, [this] {
        std::unique_ptr<TfrmSelectUnit> picker(NewForm<TfrmSelectUnit>(this));
        picker->bbSelect->setVisible(true);
        picker->cxGrid->View()->setSelectionMode(QAbstractItemView::ExtendedSelection);
        if (ExecDialog(picker.get()) == QDialog::Accepted) {
            edtUnitID->setText(picker->SelectedValues(QStringLiteral("UnitID")).join(QLatin1Char('/')));
            edtUnitName->setText(picker->SelectedValues(QStringLiteral("UnitName")).join(QLatin1Char('/')));
        }
    });
    connect(btnDept, &QPushButton::clicked, this, [this] {
        std::unique_ptr<TfrmSelectDept> picker(NewForm<TfrmSelectDept>(this));
        const bool ok = ExecDialog(picker.get()) == QDialog::Accepted;
        edtDeptID->setText(ok ? picker->edtDeptID->text() : QString());
        edtDeptName->setText(ok ? picker->edtDeptName->text() : QString());
    });
}

void TfrmKHGKSearch::bbSearchClick()
{
    TDemandQuery q;
    q.unitIds = edtUnitID->text();
    q.customType = rbDispatch->isChecked() ? CustomTypeDispatch : rbAgency->isChecked() ? CustomTypeAgency : QString();
    q.from = DateOf(edtBeginDate);
    q.to = DateOf(edtEndDate);
    q.deptId = edtDeptID->text();
    const SqlFragment f = DemandEntryQuerySQL(q);
    ADOQuery->SetSQL(f.sql, f.params);
    ADOQuery->Open();
    cxPageControl1->setCurrentWidget(cxTabSheet1);
}

void TfrmKHGKSearch::bbSaveAsClick() { ExportGrid(cxGrid); }
