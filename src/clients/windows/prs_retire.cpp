#include "clients/windows/prs_retire.h"

#include "clients/windows/person_add.h"
#include "clients/logic/life_events.h"
#include "forms/base/date_edit.h"
#include "forms/base/form_seams.h"
#include "forms/base/named_widgets.h"
#include "forms/grid/data_grid.h"
#include "forms/grid/grid_services.h"
#include "forms/grid/query_dataset.h"
#include "forms/pickers/pickers.h"
#include "forms/report/report_files.h"
#include "forms/report/report_print.h"
#include "foundation/dialect.h"
#include "foundation/lookups.h"
#include "foundation/sys_para.h"
#include "foundation/message_box.h"
#include "foundation/statements.h"

#include <QAbstractItemView>
#include <QTableView>
#include <QToolBar>
#include <QAction>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

using namespace lifeevents;
using namespace prsstore;

namespace {

const QString kHint = QStringLiteral("提示");
const QString kWarn = QStringLiteral("警告");

void addRow(QFormLayout* form, const QString& caption, std::initializer_list<QWidget*> widgets)
{
    auto* lay = new QHBoxLayout;
    for (QWidget* w : widgets)
        lay->addWidget(w);
    form->addRow(caption, lay);
}

void clearCodeWithName(QObject* owner, QLineEdit* name, QLineEdit* code)
{
    QObject::connect(name, &QLineEdit::textChanged, owner, [code](const QString& t) {
        if (t.isEmpty())
            code->clear();
    });
}

// The materials of the current registration's person (档案信息).
TDataGrid* archGrid(QWidget* parent)
{
    auto* grid = NewNamed<TDataGrid>(QStringLiteral("cxGridArch"), parent);
    grid->SetDataSet(new TQueryDataSet(grid));
    grid->SetColumns({{QStringLiteral("TypeID"), QStringLiteral("档案代码"), 60},
                      {QStringLiteral("TypeName"), QStringLiteral("档案名称"), 120},
                      {QStringLiteral("boolSelect"), QStringLiteral("选择"), 40, TGridColumn::Check},
                      {QStringLiteral("ArchState"), QStringLiteral("档案状态"), 60},
                      {QStringLiteral("Remark"), QStringLiteral("备注"), 100},
                      {QStringLiteral("ByOprName"), QStringLiteral("操作员"), 70},
                      {QStringLiteral("ByDate"), QStringLiteral("操作日期"), 90, TGridColumn::Date},
                      {QStringLiteral("boolRecv"), QStringLiteral("接收"), 40, TGridColumn::Check},
                      {QStringLiteral("RecvByOprName"), QStringLiteral("接收人"), 70},
                      {QStringLiteral("RecvByDate"), QStringLiteral("接收日期"), 90, TGridColumn::Date}});
    grid->setMaximumHeight(160);
    return grid;
}

void showArch(TDataGrid* arch, TQueryDataSet* list, int row)
{
    if (!list->Active() || row < 0) {
        arch->DataSet()->Close();
        return;
    }
    arch->DataSet()->SetSQL(QStringLiteral("select TypeID,TypeName,boolSelect,coalesce(nullif(ArchState,''),'正常') as ArchState,"
                                           "Remark,ByOprName,ByDate,boolRecv,RecvByOprName,RecvByDate from B_PrsArch "
                                           "where PrsID=? and SuperTypeID='0' order by TypeID"),
                            {list->Value(row, QStringLiteral("PrsID"))});
    arch->DataSet()->Open();
}

std::vector<TGridColumn> registerColumns()
{
    return {{QStringLiteral("UnitName"), QStringLiteral("所属单位"), 180},
            {QStringLiteral("PrsName"), QStringLiteral("姓名"), 80},
            {QStringLiteral("Sex"), QStringLiteral("性别"), 40},
            {QStringLiteral("PrsCode"), QStringLiteral("身份证号"), 140},
            {QStringLiteral("Birthday"), QStringLiteral("出生日期"), 90, TGridColumn::Date},
            {QStringLiteral("n1"), QStringLiteral("年龄"), 50, TGridColumn::Number, 0},
            {QStringLiteral("RetireDate"), QStringLiteral("退休时间"), 90, TGridColumn::Date},
            {QStringLiteral("ByOprName"), QStringLiteral("操作员"), 70},
            {QStringLiteral("ByDate"), QStringLiteral("操作日期"), 90, TGridColumn::Date}};
}

}  // namespace

// ---- TfrmPrsRetire ---------------------------------------------------------------------

TfrmPrsRetire::TfrmPrsRetire(QWidget* parent) : TfrmSearchForm(parent)
{
    SetCaption(QStringLiteral("人员退休登记"));
    bbRefresh->setText(QStringLiteral("撤销"));
    for (QAction* a : {bbSearch, bbPrint, bbSaveAs, bbRefresh})
        a->setVisible(false);
    cxPageControl1->setTabText(0, QStringLiteral("人员退休登记"));
    cxPageControl1->setTabText(1, QStringLiteral("已登记退休人员列表"));

    auto* page = new QVBoxLayout(cxTabSheet2);
    auto* form = new QFormLayout;
    page->addLayout(form);
    bbSex = NewNamed<QComboBox>(QStringLiteral("bbSex"), cxTabSheet2);
    bbSex->addItems({QString(), QStringLiteral("男"), QStringLiteral("女")});
    edtAge = NewNamed<QLineEdit>(QStringLiteral("edtAge"), cxTabSheet2);
    addRow(form, QStringLiteral("性别："), {bbSex, new QLabel(QStringLiteral("年龄："), cxTabSheet2), edtAge});
    edtUnitName = NewNamed<QLineEdit>(QStringLiteral("edtUnitName"), cxTabSheet2);
    edtUnitID = NewNamed<QLineEdit>(QStringLiteral("edtUnitID"), cxTabSheet2);
    edtUnitID->hide();
    btnSelectUnit = NewNamed<QPushButton>(QStringLiteral("btnSelectUnit"), QStringLiteral("..."), cxTabSheet2);
    addRow(form, QStringLiteral("单位名称："), {edtUnitName, btnSelectUnit});
    edtPrsName = NewNamed<QLineEdit>(QStringLiteral("edtPrsName"), cxTabSheet2);
    edtPrsCode = NewNamed<QLineEdit>(QStringLiteral("edtPrsCode"), cxTabSheet2);
    btnFind = NewNamed<QPushButton>(QStringLiteral("btnFind"), QStringLiteral("查询(&F)"), cxTabSheet2);
    addRow(form, QStringLiteral("员工姓名："),
           {edtPrsName, new QLabel(QStringLiteral("身份证号："), cxTabSheet2), edtPrsCode, btnFind});

    auto* body = new QHBoxLayout;
    page->addLayout(body, 1);
    qryCandidates = new TQueryDataSet(this);
    qryCandidates->setObjectName(QStringLiteral("qryCandidates"));
    cxGridCandidates = NewNamed<TDataGrid>(QStringLiteral("cxGridCandidates"), cxTabSheet2);
    cxGridCandidates->SetDataSet(qryCandidates);
    cxGridCandidates->View()->setSelectionMode(QAbstractItemView::ExtendedSelection);
    cxGridCandidates->SetColumns({{QStringLiteral("PrsID"), QStringLiteral("编号"), 70, TGridColumn::Auto, -1, false},
                                  {QStringLiteral("PrsName"), QStringLiteral("姓名"), 80},
                                  {QStringLiteral("PrsCode"), QStringLiteral("身份证号"), 140},
                                  {QStringLiteral("Sex"), QStringLiteral("性别"), 40},
                                  {QStringLiteral("Birthday"), QStringLiteral("出生日期"), 90, TGridColumn::Date},
                                  {QStringLiteral("n1"), QStringLiteral("年龄"), 50, TGridColumn::Number, 0},
                                  {QStringLiteral("UnitName"), QStringLiteral("所属单位"), 180},
                                  {QStringLiteral("ArchNeed"), QStringLiteral("档案状态"), 70}});
    cxGridCandidates->SetSummaries({{QStringLiteral("PrsName"), TGridSummary::Count}});
    body->addWidget(cxGridCandidates, 3);
    tvArch = NewNamed<QTreeWidget>(QStringLiteral("tvArch"), cxTabSheet2);
    tvArch->setHeaderLabels({QStringLiteral("档案代码"), QStringLiteral("档案分类/名称"), QStringLiteral("选择"),
                             QStringLiteral("备注"), QStringLiteral("上级")});
    tvArch->setColumnHidden(0, true);
    tvArch->setColumnHidden(4, true);
    body->addWidget(tvArch, 2);
    auto* foot = new QFormLayout;
    page->addLayout(foot);
    edtRemarkDate = NewDateEdit(QStringLiteral("edtRemarkDate"), cxTabSheet2);
    edtRemark = NewNamed<QLineEdit>(QStringLiteral("edtRemark"), cxTabSheet2);
    cxButton1 = NewNamed<QPushButton>(QStringLiteral("cxButton1"), QStringLiteral("确认(&A)"), cxTabSheet2);
    addRow(foot, QStringLiteral("退休时间："),
           {edtRemarkDate, new QLabel(QStringLiteral("备注："), cxTabSheet2), edtRemark, cxButton1});

    auto* regPage = static_cast<QVBoxLayout*>(cxTabSheet1->layout());
    auto* regForm = new QFormLayout;
    regPage->insertLayout(0, regForm);
    edtUnitName1 = NewNamed<QLineEdit>(QStringLiteral("edtUnitName1"), cxTabSheet1);
    edtUnitID1 = NewNamed<QLineEdit>(QStringLiteral("edtUnitID1"), cxTabSheet1);
    edtUnitID1->hide();
    btnSelectUnit1 = NewNamed<QPushButton>(QStringLiteral("btnSelectUnit1"), QStringLiteral("..."), cxTabSheet1);
    addRow(regForm, QStringLiteral("单位名称："), {edtUnitName1, btnSelectUnit1});
    edtPrsName1 = NewNamed<QLineEdit>(QStringLiteral("edtPrsName1"), cxTabSheet1);
    edtTheMonth = NewNamed<QLineEdit>(QStringLiteral("edtTheMonth"), cxTabSheet1);
    btnSearch2 = NewNamed<QPushButton>(QStringLiteral("btnSearch2"), QStringLiteral("查询"), cxTabSheet1);
    addRow(regForm, QStringLiteral("员工姓名："),
           {edtPrsName1, new QLabel(QStringLiteral("自然月份："), cxTabSheet1), edtTheMonth, btnSearch2});
    cxGrid->SetColumns(registerColumns());
    cxGridArch = archGrid(cxTabSheet1);
    regPage->addWidget(new QLabel(QStringLiteral("档案信息："), cxTabSheet1));
    regPage->addWidget(cxGridArch);

    auto pick = [this] {
        auto* dlg = NewForm<TfrmSelectUnit>(this);
        const bool ok = ExecDialog(dlg) == QDialog::Accepted && dlg->HasCurrentRow();
        for (auto [name, code] : {std::pair{edtUnitName, edtUnitID}, std::pair{edtUnitName1, edtUnitID1}}) {
            name->setText(ok ? dlg->UnitName() : QString());
            code->setText(ok ? dlg->UnitID() : QString());
        }
        delete dlg;
    };
    connect(btnSelectUnit, &QPushButton::clicked, this, pick);
    connect(btnSelectUnit1, &QPushButton::clicked, this, pick);
    clearCodeWithName(this, edtUnitName, edtUnitID);
    clearCodeWithName(this, edtUnitName1, edtUnitID1);
    connect(btnFind, &QPushButton::clicked, this, [this] { btnFindClick(); });
    connect(cxButton1, &QPushButton::clicked, this, [this] { cxButton1Click(); });
    connect(btnSearch2, &QPushButton::clicked, this, [this] { btnSearch2Click(); });
    connect(cxGrid, &TDataGrid::currentRowChanged, this, [this](int row) { showArch(cxGridArch, ADOQuery, row); });
    connect(cxGridCandidates, &TDataGrid::currentRowChanged, this, [this](int row) {
        if (row >= 0)
            LoadArchTypeTree();
    });
    connect(cxPageControl1, &QTabWidget::currentChanged, this, [this](int index) { bbRefresh->setVisible(index == 1); });
}

void TfrmPrsRetire::FormShow()
{
    TfrmSearchForm::FormShow();
    edtTheMonth->setText(QDate::currentDate().toString(QStringLiteral("yyyyMM")));
    btnFindClick();
    cxPageControl1->setCurrentIndex(0);
    bbRefresh->setVisible(false);
    LoadArchTypeTree();
}

void TfrmPrsRetire::LoadArchTypeTree() { FillArchTypeTree(tvArch); }

void TfrmPrsRetire::btnFindClick()
{
    SqlFragment q;
    QString error;
    if (!RetireCandidatesSql({bbSex->currentText(), edtAge->text(), edtUnitID->text().trimmed(), edtPrsCode->text().trimmed(),
                              edtPrsName->text().trimmed()},
                             &q, &error)) {
        MsgBox(error, kHint, MB_OK | MB_ICONINFORMATION);
        return;
    }
    qryCandidates->SetSQL(q.sql, q.params);
    qryCandidates->Open();
}

void TfrmPrsRetire::cxButton1Click()
{
    QList<TRetireRow> rows;
    if (qryCandidates->Active()) {
        QList<int> selected = cxGridCandidates->SelectedRows();
        std::sort(selected.begin(), selected.end());
        for (int r : selected)
            rows.append({VariantToText(qryCandidates->Value(r, QStringLiteral("PrsID"))),
                         VariantToText(qryCandidates->Value(r, QStringLiteral("PrsName")))});
    }
    if (rows.isEmpty()) {
        MsgBox(QStringLiteral("请从列表中选择要退休的人员！"), kHint, MB_OK | MB_ICONINFORMATION);
        return;
    }
    if (!DateOf(edtRemarkDate).isValid()) {
        MsgBox(QStringLiteral("请输入退休时间！"), kHint, MB_OK | MB_ICONINFORMATION);
        return;
    }
    if (MsgBox(QStringLiteral("确定要进行退休登记吗？"), kWarn, MB_OKCANCEL | MB_ICONEXCLAMATION) != IDOK)
        return;
    tvArch->setCurrentItem(nullptr);   // completes a pending remark edit
    std::vector<TArchMaterial> materials;
    std::function<void(QTreeWidgetItem*)> walk = [&](QTreeWidgetItem* item) {
        if (item->checkState(2) == Qt::Checked)
            materials.push_back({item->text(0), item->text(1), item->text(4), item->text(3)});
        for (int i = 0; i < item->childCount(); ++i)
            walk(item->child(i));
    };
    for (int i = 0; i < tvArch->topLevelItemCount(); ++i)
        walk(tvArch->topLevelItem(i));
    QString error;
    const TAsk ask = [](const QString& q) { return MsgBox(q, kWarn, MB_YESNO | MB_ICONEXCLAMATION) == IDYES; };
    if (RegisterRetirements(rows, DateOf(edtRemarkDate), edtRemark->text(), materials, ask, &error) < 0) {
        MsgBox(QStringLiteral("错误原因：") + error, QStringLiteral("错误"), MB_OK | MB_ICONSTOP);
        return;
    }
    LoadArchTypeTree();
    btnFindClick();
    btnSearch2Click();
    MsgBox(QStringLiteral("登记完成！"), kHint, MB_OK | MB_ICONINFORMATION);
    cxPageControl1->setCurrentIndex(1);
}

void TfrmPrsRetire::btnSearch2Click()
{
    TRetireRegisterFilter f;
    f.unitIds = QStringList{edtUnitID1->text().trimmed()};
    f.month = edtTheMonth->text().trimmed();
    if (!f.month.isEmpty() && !IsMonthStr(f.month)) {
        MsgBox(QStringLiteral("自然月份格式不正确，应为yyyyMM！"), kHint, MB_OK | MB_ICONINFORMATION);
        return;
    }
    f.prsName = edtPrsName1->text().trimmed();
    f.ownOnly = true;
    const SqlFragment q = RetireRegisterSql(f);
    ADOQuery->SetSQL(q.sql, q.params);
    ADOQuery->Open();
    showArch(cxGridArch, ADOQuery, CurrentOrFirst(cxGrid->CurrentRow(), ADOQuery->LoadedCount()));
}

void TfrmPrsRetire::bbRefreshClick()
{
    const int r = cxGrid->CurrentRow();
    if (!ADOQuery->Active() || r < 0)
        return;
    if (MsgBox(QStringLiteral("确定要撤销吗？"), kWarn, MB_OKCANCEL | MB_ICONEXCLAMATION) != IDOK)
        return;
    QString error;
    if (!UndoRetirement(ADOQuery->Value(r, QStringLiteral("Id")).toLongLong(), &error)) {
        MsgBox(QStringLiteral("错误原因：") + error, QStringLiteral("错误"), MB_OK | MB_ICONSTOP);
        return;
    }
    MsgBox(QStringLiteral("撤销完成！"), kHint, MB_OK | MB_ICONINFORMATION);
    btnFindClick();
    btnSearch2Click();
}

// ---- TfrmPrsRetireSearch ---------------------------------------------------------------

TfrmPrsRetireSearch::TfrmPrsRetireSearch(QWidget* parent) : TfrmSearchForm(parent)
{
    SetCaption(QStringLiteral("人员退休查询"));
    auto* form = new QFormLayout(cxTabSheet2);
    edtUnitName1 = NewNamed<QLineEdit>(QStringLiteral("edtUnitName1"), cxTabSheet2);
    edtUnitID1 = NewNamed<QLineEdit>(QStringLiteral("edtUnitID1"), cxTabSheet2);
    edtUnitID1->hide();
    btnSelectUnit = NewNamed<QPushButton>(QStringLiteral("btnSelectUnit"), QStringLiteral("..."), cxTabSheet2);
    addRow(form, QStringLiteral("单位名称："), {edtUnitName1, btnSelectUnit});
    cmbChargeBy = NewNamed<QComboBox>(QStringLiteral("cmbChargeBy"), cxTabSheet2);
    cmbChargeBy->setEditable(true);
    cmbChargeBy->addItems(GetChargeByList());
    cmbChargeBy->setEditText(QString());
    form->addRow(QStringLiteral("操作员："), cmbChargeBy);
    edtByDate1 = NewDateEdit(QStringLiteral("edtByDate1"), cxTabSheet2);
    edtByDate2 = NewDateEdit(QStringLiteral("edtByDate2"), cxTabSheet2);
    addRow(form, QStringLiteral("退休登记时间："), {edtByDate1, new QLabel(QStringLiteral("至"), cxTabSheet2), edtByDate2});
    edtPrsName1 = NewNamed<QLineEdit>(QStringLiteral("edtPrsName1"), cxTabSheet2);
    form->addRow(QStringLiteral("员工姓名："), edtPrsName1);
    edtPrsCode = NewNamed<QLineEdit>(QStringLiteral("edtPrsCode"), cxTabSheet2);
    form->addRow(QStringLiteral("身份证号："), edtPrsCode);
    std::vector<TGridColumn> cols = registerColumns();
    cols.erase(cols.begin() + 4);   // no birth date in the query
    cxGrid->SetColumns(cols);
    cxGridArch = archGrid(cxTabSheet1);
    cxTabSheet1->layout()->addWidget(new QLabel(QStringLiteral("档案信息："), cxTabSheet1));
    cxTabSheet1->layout()->addWidget(cxGridArch);
    connect(btnSelectUnit, &QPushButton::clicked, this, [this] {
        auto* dlg = NewForm<TfrmSelectUnit>(this);
        dlg->SetAllUnits(true);
        dlg->bbSelect->setVisible(true);
        dlg->cxGrid->View()->setSelectionMode(QAbstractItemView::ExtendedSelection);
        if (ExecDialog(dlg) == QDialog::Accepted) {
            edtUnitID1->setText(dlg->SelectedValues(QStringLiteral("UnitID")).join(QLatin1Char('/')));
            edtUnitName1->setText(dlg->SelectedValues(QStringLiteral("UnitName")).join(QLatin1Char('/')));
        }
        delete dlg;
    });
    clearCodeWithName(this, edtUnitName1, edtUnitID1);
    connect(cxGrid, &TDataGrid::currentRowChanged, this, [this](int row) { showArch(cxGridArch, ADOQuery, row); });
}

void TfrmPrsRetireSearch::bbSearchClick()
{
    TRetireRegisterFilter f;
    f.unitIds = edtUnitID1->text().split(QLatin1Char('/'), Qt::SkipEmptyParts);
    f.chargeBy = cmbChargeBy->currentText();
    f.byFrom = DateOf(edtByDate1);
    f.byTo = DateOf(edtByDate2);
    f.prsName = edtPrsName1->text().trimmed();
    f.prsCode = edtPrsCode->text().trimmed();
    const SqlFragment q = RetireRegisterSql(f);
    ADOQuery->SetSQL(q.sql, q.params);
    ADOQuery->Open();
    cxPageControl1->setCurrentWidget(cxTabSheet1);
}

void TfrmPrsRetireSearch::bbSaveAsClick() { ExportGrid(cxGrid); }

void TfrmPrsRetireSearch::print(bool design)
{
    if (!ADOQuery->Active())
        return;
    ADOQuery->Requery();
    TGridReport& g = GridReport();
    if (!g.Load(Caption()))
        return;
    g.SetDataSet(ADOQuery);
    if (design) {
        g.DesignReport(this);
        SaveReportFile(Caption(), QStringLiteral(".RLS"));
        return;
    }
    if (g.HasVariable(QStringLiteral("CorpName")))
        g.SetTextVariable(QStringLiteral("CorpName"), GetSysPara(QStringLiteral("CorpName"), QString()));
    g.ShowReport(this);
}

void TfrmPrsRetireSearch::bbPrintClick() { print(false); }
void TfrmPrsRetireSearch::pbbPrintViewClick() { print(false); }
void TfrmPrsRetireSearch::pbbPrintCustomClick() { print(true); }
