/*
 * Builds and runs two person searches and edits the custom person items. Both searches work alike:
 * the fields of the condition page go through BuildQuery, which composes SQL text and bound values
 * side by side, then bbSearchClick opens ADOQuery with them and turns to the result page. In the
 * person search the current result row also drives showDetails, which refills the detail tabs. The
 * small helpers add one condition or nothing, so a blank field means no restriction. The item
 * window works differently: its grid holds typed edits until bbSaveClick sends them through the
 * row writer.
 */
#include "clients/windows/person_queries.h"

#include "accounts/logic/statement_layout.h"
#include "clients/logic/person_identity.h"
#include "clients/logic/person_store.h"
#include "clients/windows/person_info_tabs.h"
#include "clients/windows/person_list.h"
#include "forms/base/date_edit.h"
#include "forms/base/form_seams.h"
#include "forms/base/named_widgets.h"
#include "forms/grid/data_grid.h"
#include "forms/grid/query_dataset.h"
#include "forms/pickers/pickers.h"
#include "forms/search/search_frames.h"
#include "foundation/business_records.h"
#include "foundation/dialect.h"
#include "foundation/schema_text.h"
#include "foundation/message_box.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QAbstractItemView>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTabWidget>
#include <QVBoxLayout>

using namespace prsidentity;
using namespace prsstore;

namespace {


// The empty first entry is the initial choice and means no condition, since the steps that read
// these boxes skip blank text.
QComboBox* dictBox(const QString& name, const QStringList& items, QWidget* parent)
{
    auto* box = NewNamed<QComboBox>(name, parent);
    box->addItem(QString());
    box->addItems(items);
    return box;
}

// Appends a condition and its value together, so that question marks and values stay in step. For
// column Sex and the text " 男 " it adds " and Sex=?" and the value "男"; blank text adds nothing.
// The column goes into the SQL as it is, so it must be a name fixed in the code, not something
// typed.
void addEquals(SqlFragment& q, const QString& column, const QString& value)
{
    if (value.trimmed().isEmpty())
        return;
    q.sql += QStringLiteral(" and %1=?").arg(column);
    q.params << value.trimmed();
}

// ChargeBy is read from the company table, so persons are matched through their UnitID. The escape
// sign "!" has to be the one LikePrefix uses when it builds the pattern.
void addChargeBy(SqlFragment& q, const QString& chargeBy)
{
    if (chargeBy.trimmed().isEmpty())
        return;
    q.sql += QStringLiteral(" and UnitID in (select UnitID from E_UnitInfo where coalesce(ChargeBy,'') like ? escape '!')");
    q.params << LikePrefix(chargeBy.trimmed());
}

// The company picker in multiple selection: codes and names joined by "/".
void pickUnits(QWidget* owner, QLineEdit* ids, QLineEdit* names)
{
    auto* dlg = NewForm<TfrmSelectUnit>(owner);
    dlg->bbSelect->setVisible(true);
    dlg->cxGrid->View()->setSelectionMode(QAbstractItemView::ExtendedSelection);
    if (ExecDialog(dlg) == QDialog::Accepted) {
        // Picking 001 and 002 gives "001/002", the form that UnitListCondition splits again.
        // Cancelling leaves both fields as they were.
        ids->setText(dlg->SelectedValues(QStringLiteral("UnitID")).join(QLatin1Char('/')));
        names->setText(dlg->SelectedValues(QStringLiteral("UnitName")).join(QLatin1Char('/')));
    }
    delete dlg;
}

// The statement's person lines in their bands, the kinds captioned with their names.
QString statementLines(TDataGrid* grid)
{
    QStringList names;
    for (const QString& kind : InsureKinds())
        names << GetInsureName(kind);
    std::vector<TGridColumn> columns;
    std::vector<TGridBand> bands;
    QStringList fields;
    // One pass fills the grid's columns, its bands and the select list, so that each field shown
    // is also read. A band refers to its columns by field name.
    for (const TStatementBand& band : StatementPersonBands(names)) {
        TGridBand b{band.caption, {}};
        for (const TStatementColumn& c : band.columns) {
            TGridColumn col{c.field, c.caption, 80};
            if (c.kind == TStatementColumn::Money)
                col.kind = TGridColumn::Money;
            else if (c.kind == TStatementColumn::Rate)
                col = {c.field, c.caption, 60, TGridColumn::Number, 2};
            columns.push_back(col);
            b.fields << c.field;
            fields << c.field;
        }
        bands.push_back(b);
    }
    grid->SetColumns(columns);
    grid->SetBands(bands);
    // Fields A and B, for example, give "select ID,A,B from ...". The latest month comes first,
    // and ID settles the order of lines within one month. The question mark takes the PrsID that
    // showDetails binds.
    return QStringLiteral("select ID,%1 from B_UnitMonthKPI_Detail where PrsID=? order by TheMonth desc,ID")
        .arg(fields.join(QLatin1Char(',')));
}

}  // namespace

// Turns codes joined by "/" into an in-condition with one bound value per code. For "001/ 002//"
// and the column unitid the result is " and unitid in (?,?)" with the values 001 and 002: the
// split drops empty parts, the check in the loop drops blank ones, and the rest are trimmed. If no
// code is left the fragment stays empty, because "in ()" is not standard SQL, and the caller's
// query is not restricted by company.
SqlFragment UnitListCondition(const QString& joinedCodes, const QString& column)
{
    SqlFragment f;
    QStringList marks;
    for (const QString& code : joinedCodes.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        if (code.trimmed().isEmpty())
            continue;
        marks << QStringLiteral("?");
        f.params << code.trimmed();
    }
    if (!marks.isEmpty())
        f.sql = QStringLiteral(" and %1 in (%2)").arg(column, marks.join(QLatin1Char(',')));
    return f;
}

// ---- TfrmPersonSearch ----------------------------------------------------------------

TfrmPersonSearch::TfrmPersonSearch(QWidget* parent) : TfrmSearchForm(parent)
{
    SetCaption(QStringLiteral("个人信息查询"));
    // the conditions in two columns, so that the page fits the main window
    auto* columns = new QHBoxLayout(cxTabSheet2);
    auto* form = new QFormLayout;
    auto* second = new QFormLayout;
    columns->addLayout(form, 1);
    columns->addLayout(second, 1);
    auto* states = new QHBoxLayout;
    r1 = NewNamed<QRadioButton>(QStringLiteral("r1"), QStringLiteral("在职"), cxTabSheet2);
    r2 = NewNamed<QRadioButton>(QStringLiteral("r2"), QStringLiteral("离职"), cxTabSheet2);
    chkall = NewNamed<QRadioButton>(QStringLiteral("chkall"), QStringLiteral("全部"), cxTabSheet2);
    // BuildQuery adds no state condition for this choice. The three buttons exclude one another
    // because they share the parent cxTabSheet2.
    chkall->setChecked(true);
    states->addWidget(r1);
    states->addWidget(r2);
    states->addWidget(chkall);
    form->addRow(QStringLiteral("人员状态"), states);
    cmbChargeBy = dictBox(QStringLiteral("cmbChargeBy"), GetChargeByList(), cxTabSheet2);
    form->addRow(QStringLiteral("专员"), cmbChargeBy);
    edtUnitName = NewNamed<QLineEdit>(QStringLiteral("edtUnitName"), cxTabSheet2);
    // Holds the picked companies' codes out of sight. BuildQuery filters by this field and does
    // not read the name beside it.
    edtUnitID = NewNamed<QLineEdit>(QStringLiteral("edtUnitID"), cxTabSheet2);
    edtUnitID->hide();
    btnSelectUnit = NewNamed<QPushButton>(QStringLiteral("btnSelectUnit"), QStringLiteral("..."), cxTabSheet2);
    auto* unitRow = new QHBoxLayout;
    unitRow->addWidget(edtUnitName, 1);
    unitRow->addWidget(btnSelectUnit);
    form->addRow(QStringLiteral("单位名称"), unitRow);
    edtUnitSource = dictBox(QStringLiteral("edtUnitSource"), GetDictValues(QStringLiteral("单位所属")), cxTabSheet2);
    form->addRow(QStringLiteral("所属"), edtUnitSource);
    edtprsname = NewNamed<QLineEdit>(QStringLiteral("edtprsname"), cxTabSheet2);
    form->addRow(QStringLiteral("姓名"), edtprsname);
    edtsex = dictBox(QStringLiteral("edtsex"), {QStringLiteral("男"), QStringLiteral("女")}, cxTabSheet2);
    form->addRow(QStringLiteral("性别"), edtsex);
    cmbWorkStation = dictBox(QStringLiteral("cmbWorkStation"), GetDictValues(QStringLiteral("工作岗位")), cxTabSheet2);
    form->addRow(QStringLiteral("工作岗位"), cmbWorkStation);
    cmbPolityVisage = dictBox(QStringLiteral("cmbPolityVisage"), GetDictValues(QStringLiteral("政治面貌")), cxTabSheet2);
    form->addRow(QStringLiteral("政治面貌"), cmbPolityVisage);
    form = second;
    edtNL1 = NewNamed<QLineEdit>(QStringLiteral("edtNL1"), cxTabSheet2);
    edtNL2 = NewNamed<QLineEdit>(QStringLiteral("edtNL2"), cxTabSheet2);
    auto* ages = new QHBoxLayout;
    ages->addWidget(edtNL1);
    ages->addWidget(new QLabel(QStringLiteral("至"), cxTabSheet2));
    ages->addWidget(edtNL2);
    form->addRow(QStringLiteral("年龄"), ages);
    edtPrsCode = NewNamed<QLineEdit>(QStringLiteral("edtPrsCode"), cxTabSheet2);
    form->addRow(QStringLiteral("身份证号"), edtPrsCode);
    edtContractType = dictBox(QStringLiteral("edtContractType"), GetDictValues(QStringLiteral("派遣合同类型")), cxTabSheet2);
    form->addRow(QStringLiteral("合同类型"), edtContractType);
    edtLaborform = dictBox(QStringLiteral("edtLaborform"), GetDictValues(QStringLiteral("用工形式")), cxTabSheet2);
    form->addRow(QStringLiteral("用工形式"), edtLaborform);
    edtInsureCode = NewNamed<QLineEdit>(QStringLiteral("edtInsureCode"), cxTabSheet2);
    form->addRow(QStringLiteral("社保编号"), edtInsureCode);
    cmbArchNeed = dictBox(QStringLiteral("cmbArchNeed"),
                          {QStringLiteral("需新建"), QStringLiteral("需调转"), QStringLiteral("已新建"),
                           QStringLiteral("已调转"), QStringLiteral("已转出")},
                          cxTabSheet2);
    form->addRow(QStringLiteral("档案状态"), cmbArchNeed);
    cmbArchType = dictBox(QStringLiteral("cmbArchType"), {ArchTypeFormal, ArchTypeTemp}, cxTabSheet2);
    form->addRow(QStringLiteral("档案性质"), cmbArchType);
    FrameMoreSearch1 = NewNamed<TFrameMoreSearch>(QStringLiteral("FrameMoreSearch1"), cxTabSheet2);
    FrameMoreSearch1->FTableName = QStringLiteral("e_unitperson");
    FrameMoreSearch1->LoadQueryFields();
    form->addRow(QStringLiteral("其它条件"), FrameMoreSearch1);

    cxGrid->SetColumns(PersonGridColumns(false));
    auto* details = cxPageControl2 = NewNamed<QTabWidget>(QStringLiteral("cxPageControl2"), cxTabSheet1);
    cxTabSheet1->layout()->addWidget(details);
    InfoTabs = new TPersonInfoTabs(details, 0, this);
    ArchPage = new TPersonArchPage(TPersonArchPage::Kind::Nested, details, -1, this);
    cxGridContract = NewNamed<TDataGrid>(QStringLiteral("cxGridContract"), details);
    cxGridContract->SetDataSet(new TQueryDataSet(this));
    details->addTab(cxGridContract, QStringLiteral("劳务合同"));
    cxGridKPI = NewNamed<TDataGrid>(QStringLiteral("cxGridKPI"), details);
    cxGridKPI->SetDataSet(new TQueryDataSet(this));
    // Sets up the grid's columns and bands and returns the matching query, which is kept because
    // showDetails runs it again for each person.
    m_kpiSql = statementLines(cxGridKPI);
    details->addTab(cxGridKPI, QStringLiteral("个人工资保险"));
    AddHiddenTab(details, QStringLiteral("cxTabSheetInsure"), QStringLiteral("保险历史"));
    AddHiddenTab(details, QStringLiteral("cxTabSheetAccount"), QStringLiteral("往来帐"));

    connect(btnSelectUnit, &QPushButton::clicked, this, [this] { btnSelectUnitClick(); });
    // Emptying the name has to drop the hidden codes too; otherwise the search would go on
    // filtering by companies the page no longer shows.
    connect(edtUnitName, &QLineEdit::textChanged, this, [this](const QString& t) {
        if (t.isEmpty())
            edtUnitID->clear();
    });
    connect(cxGrid, &TDataGrid::currentRowChanged, this, [this] { showDetails(); });
    cxPageControl1->setCurrentWidget(cxTabSheet2);
}

void TfrmPersonSearch::btnSelectUnitClick() { pickUnits(this, edtUnitID, edtUnitName); }

// Fills q from the condition page and returns false when the search must not run; a bad age is
// reported here first. "where 1=1" lets each condition begin with " and " whether or not another
// came before it. The values are bound by position, so each must be added in the order in which
// its question mark appears in the text.
bool TfrmPersonSearch::BuildQuery(SqlFragment& q)
{
    q = {QStringLiteral("select ") + PersonListColumns() + QStringLiteral(" from E_UnitPerson where 1=1"), {}};
    if (r1->isChecked())
        addEquals(q, QStringLiteral("PrsState"), PrsStateOnJob);
    else if (r2->isChecked())
        addEquals(q, QStringLiteral("PrsState"), PrsStateLeave);
    addChargeBy(q, cmbChargeBy->currentText());
    const SqlFragment units = UnitListCondition(edtUnitID->text());
    q.sql += units.sql;
    q.params += units.params;
    if (!edtUnitSource->currentText().trimmed().isEmpty()) {
        q.sql += QStringLiteral(" and UnitID in (select UnitID from E_UnitInfo where coalesce(UnitSource,'')=?)");
        q.params << edtUnitSource->currentText().trimmed();
    }
    if (!edtprsname->text().trimmed().isEmpty()) {
        q.sql += QStringLiteral(" and PrsName like ? escape '!'");
        q.params << LikeInfix(edtprsname->text().trimmed());
    }
    addEquals(q, QStringLiteral("Sex"), edtsex->currentText());
    addEquals(q, QStringLiteral("WorkStation"), cmbWorkStation->currentText());
    addEquals(q, QStringLiteral("PolityVisage"), cmbPolityVisage->currentText());
    const QString a1 = edtNL1->text().trimmed(), a2 = edtNL2->text().trimmed();
    // The age condition needs both ends; with one of them blank it is left out and the other is
    // not checked. Ages 30 and 40 are bound as whole numbers to an inclusive between, so 30 and 40
    // themselves match.
    if (!a1.isEmpty() && !a2.isEmpty()) {
        bool ok1 = false, ok2 = false;
        const int from = a1.toInt(&ok1), to = a2.toInt(&ok2);
        if (!ok1 || !ok2) {
            MsgBox(QStringLiteral("年龄必须是整数！"), kHint, MB_OK | MB_ICONINFORMATION);
            return false;
        }
        q.sql += QStringLiteral(" and ") + SqlPrsAgeExpr() + QStringLiteral(" between ? and ?");
        q.params << from << to;
    }
    // The entry is converted by PrsCode18 before it is compared with the column of that name. The
    // check keeps an empty entry away from the conversion.
    if (!edtPrsCode->text().trimmed().isEmpty())
        addEquals(q, QStringLiteral("PrsCode18"), PrsCode18(edtPrsCode->text().trimmed()));
    addEquals(q, QStringLiteral("ContractType"), edtContractType->currentText());
    addEquals(q, QStringLiteral("Laborform"), edtLaborform->currentText());
    addEquals(q, QStringLiteral("PrsA01Code"), edtInsureCode->text());
    addEquals(q, QStringLiteral("ArchNeed"), cmbArchNeed->currentText());
    addEquals(q, QStringLiteral("ArchType"), cmbArchType->currentText());
    SqlFragment more;
    if (!FrameMoreSearch1->GetConditionClause(more))
        return false;
    if (!more.sql.trimmed().isEmpty()) {
        // The brackets keep an "or" inside the extra conditions from widening the whole search: "a
        // and b or c" would let through rows that meet c alone.
        q.sql += QStringLiteral(" and (") + more.sql + QLatin1Char(')');
        q.params += more.params;
    }
    q.sql += QStringLiteral(" order by ID");
    return true;
}

// When BuildQuery refuses, the earlier result and the current page stay as they are. showDetails
// is called outright after opening, so that the detail tabs also follow a result without rows,
// whether or not the grid reports a row change.
void TfrmPersonSearch::bbSearchClick()
{
    SqlFragment q;
    if (!BuildQuery(q))
        return;
    ADOQuery->SetSQL(q.sql, q.params);
    ADOQuery->Open();
    cxPageControl1->setCurrentWidget(cxTabSheet1);
    showDetails();
}

// Brings the detail tabs in line with the current result row. A negative row stands for nobody:
// prsId is then null, the contract and pay grids are closed so that no lines of the former person
// remain, InfoTabs receives the negative row and ArchPage an empty string.
void TfrmPersonSearch::showDetails()
{
    const int row = ADOQuery->Active() ? CurrentOrFirst(cxGrid->CurrentRow(), ADOQuery->rowCount()) : -1;
    const QVariant prsId = row >= 0 ? ADOQuery->Value(row, QStringLiteral("PrsID")) : QVariant();
    auto reopen = [&](TDataGrid* g, const QString& sql) {
        if (row < 0)
            return g->DataSet()->Close();
        g->DataSet()->SetSQL(sql, {prsId});
        g->DataSet()->Open();
    };
    reopen(cxGridContract, QStringLiteral("select * from E_PrsContract where PrsID=? order by ContractBeginDate desc"));
    reopen(cxGridKPI, m_kpiSql);
    InfoTabs->ShowRow(ADOQuery, row);
    ArchPage->SetPerson(prsId.toString());
}

// ---- TfrmPrsWorkYearStat ---------------------------------------------------------------

TfrmPrsWorkYearStat::TfrmPrsWorkYearStat(QWidget* parent) : TfrmSearchForm(parent)
{
    SetCaption(QStringLiteral("人员工作年限统计"));
    auto* form = new QFormLayout(cxTabSheet2);
    edtUnitName1 = NewNamed<QLineEdit>(QStringLiteral("edtUnitName1"), cxTabSheet2);
    edtUnitID1 = NewNamed<QLineEdit>(QStringLiteral("edtUnitID1"), cxTabSheet2);
    edtUnitID1->hide();
    btnSelectUnit = NewNamed<QPushButton>(QStringLiteral("btnSelectUnit"), QStringLiteral("..."), cxTabSheet2);
    auto* unitRow = new QHBoxLayout;
    unitRow->addWidget(edtUnitName1, 1);
    unitRow->addWidget(btnSelectUnit);
    form->addRow(QStringLiteral("单位名称"), unitRow);
    rad_All = NewNamed<QRadioButton>(QStringLiteral("rad_All"), QStringLiteral("全部"), cxTabSheet2);
    rad_1 = NewNamed<QRadioButton>(QStringLiteral("rad_1"), CustomTypeDispatch, cxTabSheet2);
    rad_2 = NewNamed<QRadioButton>(QStringLiteral("rad_2"), QStringLiteral("人力资源外包"), cxTabSheet2);
    rad_All->setChecked(true);
    auto* types = new QHBoxLayout;
    types->addWidget(rad_All);
    types->addWidget(rad_1);
    types->addWidget(rad_2);
    form->addRow(QStringLiteral("客户类型"), types);
    edtdeptname = NewNamed<QLineEdit>(QStringLiteral("edtdeptname"), cxTabSheet2);
    edtdeptid = NewNamed<QLineEdit>(QStringLiteral("edtdeptid"), cxTabSheet2);
    edtdeptid->hide();
    btnSelectDept = NewNamed<QPushButton>(QStringLiteral("btnSelectDept"), QStringLiteral("..."), cxTabSheet2);
    auto* deptRow = new QHBoxLayout;
    deptRow->addWidget(edtdeptname, 1);
    deptRow->addWidget(btnSelectDept);
    form->addRow(QStringLiteral("选择部门"), deptRow);
    edtYearCount = NewNamed<QLineEdit>(QStringLiteral("edtYearCount"), cxTabSheet2);
    form->addRow(QStringLiteral("年限大于"), edtYearCount);
    edtjzdate1 = NewDateEdit(QStringLiteral("edtjzdate1"), cxTabSheet2);
    edtjzdate2 = NewDateEdit(QStringLiteral("edtjzdate2"), cxTabSheet2);
    auto* dates = new QHBoxLayout;
    dates->addWidget(edtjzdate1);
    dates->addWidget(new QLabel(QStringLiteral("至"), cxTabSheet2));
    dates->addWidget(edtjzdate2);
    form->addRow(QStringLiteral("派遣时间"), dates);
    cmbChargeBy = dictBox(QStringLiteral("cmbChargeBy"), GetChargeByList(), cxTabSheet2);
    form->addRow(QStringLiteral("专员"), cmbChargeBy);

    // yearcount is not a plain column of the table but an alias made in BuildQuery, so a new name
    // must be given in both places. The 备注 column names no field, so no value of the query is tied
    // to it.
    cxGrid->SetColumns({{QStringLiteral("UnitID"), QStringLiteral("单位编号"), 80},
                        {QStringLiteral("UnitName"), QStringLiteral("所属单位"), 180},
                        {QStringLiteral("prsid"), QStringLiteral("人员编号"), 80},
                        {QStringLiteral("prsname"), QStringLiteral("人员姓名"), 80},
                        {QStringLiteral("senddate"), QStringLiteral("派遣时间"), 90, TGridColumn::Date},
                        {QStringLiteral("yearcount"), QStringLiteral("工作年限"), 70, TGridColumn::Number, 0},
                        {QString(), QStringLiteral("备注"), 100}});
    cxGrid->SetSummaries({{QStringLiteral("UnitID"), TGridSummary::Count}, {QStringLiteral("yearcount"), TGridSummary::Sum, 0}});

    connect(btnSelectUnit, &QPushButton::clicked, this, [this] { pickUnits(this, edtUnitID1, edtUnitName1); });
    connect(edtUnitName1, &QLineEdit::textChanged, this, [this](const QString& t) {
        if (t.isEmpty())
            edtUnitID1->clear();
    });
    connect(btnSelectDept, &QPushButton::clicked, this, [this] {
        auto* dlg = NewForm<TfrmSelectDept>(this);
        // Code and name are taken over together or not at all: accepting the dialog with either of
        // them empty keeps the earlier choice.
        if (ExecDialog(dlg) == QDialog::Accepted && !dlg->edtDeptID->text().isEmpty() && !dlg->edtDeptName->text().isEmpty()) {
            edtdeptid->setText(dlg->edtDeptID->text());
            edtdeptname->setText(dlg->edtDeptName->text());
        }
        delete dlg;
    });
    connect(edtdeptname, &QLineEdit::textChanged, this, [this](const QString& t) {
        if (t.isEmpty())
            edtdeptid->clear();
    });
    cxPageControl1->setCurrentWidget(cxTabSheet2);
}

bool TfrmPrsWorkYearStat::BuildQuery(SqlFragment& q)
{
    // The expression is used twice, as the column yearcount and in the where part, because
    // standard SQL does not let a where clause refer to a select alias. The order by at the end
    // may use the alias.
    const QString years = SqlYearBoundaries(QStringLiteral("senddate"), SqlTodayFunc());
    q = {QStringLiteral("select prsid,prsname,unitid,unitname,senddate,%1 as yearcount from E_UnitPerson where 1=1").arg(years),
         {}};
    const SqlFragment units = UnitListCondition(edtUnitID1->text(), QStringLiteral("unitid"));
    q.sql += units.sql;
    q.params += units.params;
    // With 全部 and rad_1 ruled out, rad_2 is what remains, so one test picks the type.
    if (!rad_All->isChecked()) {
        q.sql += QStringLiteral(" and unitid in (select UnitID from E_UnitInfo where CustomType=?)");
        q.params << (rad_1->isChecked() ? CustomTypeDispatch : CustomTypeAgency);
    }
    if (!edtdeptid->text().trimmed().isEmpty()) {
        q.sql += QStringLiteral(" and unitid in (select UnitID from E_UnitInfo where Dept_ID like ? escape '!')");
        q.params << LikePrefix(edtdeptid->text().trimmed());
    }
    // Blank means no limit, while text that is not a whole number stops the search with a message.
    if (!edtYearCount->text().trimmed().isEmpty()) {
        bool ok = false;
        const int n = edtYearCount->text().trimmed().toInt(&ok);
        if (!ok) {
            MsgBox(QStringLiteral("年限必须是整数！"), kHint, MB_OK | MB_ICONINFORMATION);
            return false;
        }
        q.sql += QStringLiteral(" and %1>=?").arg(years);
        q.params << n;
    }
    // The range is left out unless both dates are valid, and it includes both bounds.
    if (DateOf(edtjzdate1).isValid() && DateOf(edtjzdate2).isValid()) {
        q.sql += QStringLiteral(" and SendDate>=? and SendDate<=?");
        q.params << DateOf(edtjzdate1) << DateOf(edtjzdate2);
    }
    addChargeBy(q, cmbChargeBy->currentText());
    q.sql += QStringLiteral(" order by yearcount desc");
    return true;
}

void TfrmPrsWorkYearStat::bbSearchClick()
{
    SqlFragment q;
    if (!BuildQuery(q))
        return;
    ADOQuery->SetSQL(q.sql, q.params);
    ADOQuery->Open();
    cxPageControl1->setCurrentWidget(cxTabSheet1);
}

// ---- TfrmPersonItemSet -----------------------------------------------------------------

TfrmPersonItemSet::TfrmPersonItemSet(QWidget* parent) : TfrmMaintenForm(parent)
{
    using C = TGridColumn;
    SetCaption(QStringLiteral("人员自定义项目设置"));
    cxPageControl1->setTabText(0, QStringLiteral("自定义项目"));
    cxGrid = NewNamed<TDataGrid>(QStringLiteral("cxGrid"), cxTabSheet2);
    cxGrid->SetDataSet(ADOQuery);
    cxGrid->SetColumns({{QStringLiteral("orderid"), QStringLiteral("自定义序号"), 80, C::Number, 0, true, C::Typed},
                        {QStringLiteral("itemtitle"), QStringLiteral("自定义标题"), 160, C::Text, -1, true, C::Typed},
                        {QStringLiteral("remark"), QStringLiteral("字段说明"), 260, C::Text, -1, true, C::Typed}});
    // 保存 writes the held edits, each title into the field lists too
    cxGrid->SetEditTarget(QStringLiteral("A_PersonItem"), QStringLiteral("ID"), TEditWrite::OnSave);
    // Writes one edited row, found by its ID in key. The message of SavePersonItemEdit is kept in
    // m_saveError because the grid gets back only true or false, while bbSaveClick needs the text.
    cxGrid->SetRowWriter([this](const QString& key, const QHash<QString, QString>& fields) {
        QString error;
        if (SavePersonItemEdit(key.toLongLong(), fields, &error))
            return true;
        m_saveError = error;
        return false;
    });
    (new QVBoxLayout(cxTabSheet2))->addWidget(cxGrid);
    LoadItems();
}

// ID is read although no column shows it, since SetEditTarget names it as the key of the edited
// rows. It also settles the order of items that share an orderid.
void TfrmPersonItemSet::LoadItems()
{
    ADOQuery->SetSQL(QStringLiteral("select ID,orderid,itemtitle,remark from A_PersonItem order by orderid,ID"));
    ADOQuery->Open();
}

void TfrmPersonItemSet::bbSaveClick()
{
    // Cleared first, so that a failure now is not reported with the text of an earlier one.
    m_saveError.clear();
    // Without held edits SaveEdits is skipped and the completion message still appears.
    if (cxGrid->HasHeldEdits() && !cxGrid->SaveEdits()) {
        // The comparison is by the exact message text, so a change of wording in
        // SavePersonItemEdit has to be made here as well; otherwise a mistyped order number would
        // show up as an error with a stop sign instead of a hint.
        if (m_saveError == QStringLiteral("自定义序号必须是整数！"))
            MsgBox(m_saveError, kHint, MB_OK | MB_ICONINFORMATION);
        else
            MsgBox(QStringLiteral("错误原因：") + m_saveError, QStringLiteral("错误"), MB_OK | MB_ICONSTOP);
        return;
    }
    MsgBox(QStringLiteral("保存完成！"), kHint, MB_OK | MB_ICONINFORMATION);
}
