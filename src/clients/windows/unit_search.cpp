/*
 * Builds a company search window with a condition page and a result page, and turns the conditions
 * into one parameterised query. The constructor creates the inputs, the result grid and a second
 * grid for agreements; FormShow refills the choice lists; bbSearchClick reads the inputs, loads
 * ADOQuery and switches to the results. Moving to a row in the result grid then reloads
 * ADOQueryContract with that row's UnitID. While the search statement is built, SQL text and
 * parameters must grow in the same order, because each question mark is matched by position.
 */
#include "clients/windows/unit_search.h"

#include "clients/logic/client_company.h"
#include "forms/base/named_widgets.h"
#include "forms/grid/data_grid.h"
#include "forms/grid/query_dataset.h"
#include "forms/pickers/pickers.h"
#include "forms/search/search_frames.h"
#include "foundation/business_records.h"
#include "foundation/lookups.h"
#include "foundation/like_pattern.h"
#include "foundation/statements.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSplitter>
#include <QTabWidget>
#include <QVBoxLayout>

using namespace clientco;

namespace {
// The backslash used as escape here belongs together with LikeEscapeClause(), which bbSearchClick
// appends after each like; changing one means changing the other.
QString containsPattern(const QString& text)
{
    return LikePattern(text, LikeMatch::Infix, QLatin1Char('\\'));
}
}  // namespace

TfrmUnitSearch::TfrmUnitSearch(QWidget* parent) : TfrmSearchForm(parent)
{
    setWindowTitle(QStringLiteral("单位信息查询"));
    auto* layout = new QVBoxLayout(cxTabSheet2);
    auto* form = new QFormLayout;
    // Rows appear on the form in the order of the calls. Captions go through fromUtf8 because they
    // hold Chinese text, while the widget names are plain ASCII.
    auto line = [this, form](const char* name, const char* caption) {
        auto* e = NewNamed<QLineEdit>(QLatin1String(name), cxTabSheet2);
        form->addRow(QString::fromUtf8(caption), e);
        return e;
    };
    auto combo = [this, form](const char* name, const char* caption) {
        auto* c = NewNamed<QComboBox>(QLatin1String(name), cxTabSheet2);
        // Editable, so a condition can be typed as well as picked; bbSearchClick reads
        // currentText, which covers both.
        c->setEditable(true);
        form->addRow(QString::fromUtf8(caption), c);
        return c;
    };
    edtUnitName = line("edtUnitName", "单位名称");
    edtlinkname = line("edtlinkname", "单位联系人");
    edtLegalName = line("edtLegalName", "法人");
    edtCustomType = combo("edtCustomType", "客户类型");
    edtvocatype = combo("edtvocatype", "行业类型");
    edtdeptname = line("edtdeptname", "选择部门");
    // Read-only because the name is only for display: it has to agree with the hidden edtdeptid,
    // which is the value the search uses.
    edtdeptname->setReadOnly(true);
    btnDept = NewNamed<QPushButton>(QStringLiteral("btnDept"), QStringLiteral("选择"), cxTabSheet2);
    form->addRow(QString(), btnDept);
    edtdeptid = NewNamed<QLineEdit>(QStringLiteral("edtdeptid"), cxTabSheet2);
    edtdeptid->hide();
    edtUnitSource = combo("edtUnitSource", "单位所属");
    cmbChargeBy = combo("cmbChargeBy", "人力专员");
    edtcwcode = line("edtcwcode", "财务编号");
    edtnsrcode = line("edtnsrcode", "纳税人号");
    layout->addLayout(form);
    auto* states = new QHBoxLayout;
    rbNormal = NewNamed<QRadioButton>(QStringLiteral("rbNormal"), QStringLiteral("合作客户"), cxTabSheet2);
    rbStopped = NewNamed<QRadioButton>(QStringLiteral("rbStopped"), QStringLiteral("终止客户"), cxTabSheet2);
    rbAll = NewNamed<QRadioButton>(QStringLiteral("rbAll"), QStringLiteral("所有客户"), cxTabSheet2);
    // Radio buttons under one parent exclude each other, so one state is always selected and a
    // search starts out limited to UnitStateNormal.
    rbNormal->setChecked(true);
    for (QRadioButton* r : {rbNormal, rbStopped, rbAll})
        states->addWidget(r);
    states->addStretch(1);
    layout->addLayout(states);
    FrameMoreSearch1 = NewNamed<TFrameMoreSearch>(QStringLiteral("FrameMoreSearch1"), cxTabSheet2);
    layout->addWidget(FrameMoreSearch1);
    layout->addStretch(1);
    // Emptying the visible name also drops the hidden id, so no department filter stays active
    // that the user cannot see.
    connect(edtdeptname, &QLineEdit::textChanged, this, [this](const QString& t) {
        if (t.isEmpty())
            edtdeptid->clear();
    });
    connect(btnDept, &QPushButton::clicked, this, [this] {
        auto* picker = NewForm<TfrmSelectDept>(this);
        // The choice counts only when the dialog was accepted and gave both an id and a name.
        // Otherwise both fields are emptied, so cancelling the picker also removes a department
        // chosen earlier.
        const bool ok = picker->exec() == QDialog::Accepted && !picker->edtDeptID->text().isEmpty() &&
                        !picker->edtDeptName->text().isEmpty();
        edtdeptid->setText(ok ? picker->edtDeptID->text() : QString());
        edtdeptname->setText(ok ? picker->edtDeptName->text() : QString());
        // The picker's texts are read above, so it can be deleted only at this point.
        delete picker;
    });

    std::vector<TGridColumn> columns;
    // Field name and caption for each result column. The names must occur in the select list of
    // bbSearchClick; dept_name is the alias of the subquery there.
    const std::pair<const char*, const char*> list[] = {
        {"UnitID", "编号"},          {"ChargeBy", "人员专员"},      {"UnitName", "单位名称"},   {"cwcode", "财务编号"},
        {"nsrCode", "纳税人号"},     {"CustomType", "客户类型"},    {"UnitSource", "所属分组"}, {"dept_name", "所属部门"},
        {"LegalPrsName", "法人代表"}, {"ShortName", "简称"},         {"RegFund", "开户行"},      {"CorpSize", "企业规模"},
        {"CorpPrsCount", "企业人数"}, {"ComeMarket", "单位账号"},    {"MarketPlace", "市场地位"}, {"ServiceItem", "服务项目"},
        {"VocaType", "行业类别"},    {"DevelopPrs", "开发人员"},    {"DevelopDate", "开发时间"}, {"DevelopDept", "开发部门"},
        {"Address", "单位地址"},     {"LinkPrsName", "联系人"},     {"LinkPrsBirth", "出生日期"}, {"LinkPrsAnimal", "生肖"},
        {"LinkPrsDuty", "职务"},     {"LinkPrsPhone", "办公电话"},  {"LinkPrsMobile", "手机"},   {"LinkPrsEmail", "EMail"},
        {"ManageFee", "管理费/人"},   {"TieShui", "贴税"},           {"ByTime", "录入时间"},     {"ByOprName", "录入操作员"},
        {"Remark", "备注"}};
    for (const auto& [f, caption] : list)
        columns.push_back({QLatin1String(f), QString::fromUtf8(caption), 90});
    // The index counts from zero through the list above: four entries per line put 12 at the start
    // of the fourth line, CorpPrsCount. Inserting or removing an entry before it would hide a
    // different column.
    columns[12].visible = false;
    cxGrid->SetColumns(columns);

    // the clicked company's agreements below the result
    ADOQueryContract = NewNamed<TQueryDataSet>(QStringLiteral("ADOQueryContract"), this);
    cxGridContract = NewNamed<TDataGrid>(QStringLiteral("cxGridContract"), cxTabSheet1);
    cxGridContract->SetDataSet(ADOQueryContract);
    cxGridContract->SetColumns({{QStringLiteral("ContractBeginDate"), QStringLiteral("合作始期"), 90},
                                {QStringLiteral("ContractEndDate"), QStringLiteral("合同期限"), 90},
                                {QStringLiteral("ChargeBy"), QStringLiteral("人力专员"), 80},
                                {QStringLiteral("ContractInfo"), QStringLiteral("合同签订情况"), 120},
                                {QStringLiteral("ContractOther"), QStringLiteral("合同特殊要求"), 120},
                                {QStringLiteral("Remark"), QStringLiteral("备注"), 120}});
    auto* details = NewNamed<QTabWidget>(QStringLiteral("cxPageDetail"), cxTabSheet1);
    details->addTab(cxGridContract, QStringLiteral("派遣协议"));
    cxTabSheet1->layout()->addWidget(details);
    // Runs on each change of the current row. A negative row has no UnitID to read, so nothing is
    // queried then.
    connect(cxGrid, &TDataGrid::currentRowChanged, this, [this](int row) {
        if (row < 0)
            return;
        ADOQueryContract->SetSQL(QStringLiteral("select * from E_UnitContract where UnitID=? order by "
                                                "ContractBeginDate desc"),
                                 {ADOQuery->Value(row, QStringLiteral("UnitID"))});
        ADOQueryContract->Open();
    });
}

void TfrmUnitSearch::FormShow()
{
    TfrmSearchForm::FormShow();
    // The table name is set before LoadQueryFields so that it is in place when the fields are
    // loaded.
    FrameMoreSearch1->FTableName = QStringLiteral("e_unitinfo");
    FrameMoreSearch1->LoadQueryFields();
    auto fill = [](QComboBox* box, const QStringList& items) {
        box->clear();
        box->addItems(items);
        // Adding items to an empty combo box selects the first one. Without this reset, that entry
        // would silently become a search condition.
        box->setEditText(QString());
    };
    fill(cmbChargeBy, GetChargeByList());
    fill(edtCustomType, GetDictValues(QStringLiteral("客户类型")));
    // The dictionary key differs from the caption on the form, 行业类型; the two are not
    // interchangeable.
    fill(edtvocatype, GetDictValues(QStringLiteral("行业类别")));
    fill(edtUnitSource, GetDictValues(QStringLiteral("单位所属")));
}

// Appends one condition for each filled input, leaves out the empty ones, and runs the result. The
// leading "where 1=1" lets each condition begin with " and " whether or not another came before
// it.
void TfrmUnitSearch::bbSearchClick()
{
    // The department name comes from a subquery with max, which yields exactly one value: null
    // when no department matches, one name when several do. Companies are therefore neither
    // dropped nor repeated, as a join could do.
    QString sql = QStringLiteral("select ") + ListColumns(QStringLiteral("E_UnitInfo")) +
                  QStringLiteral(",(select max(d.dept_name) from e_dept d where d.dept_id=E_UnitInfo.Dept_ID) as "
                                 "dept_name from E_UnitInfo where 1=1");
    SqlParams params;
    // The column name is a literal from this method and goes into the SQL text; what the user
    // typed is only bound. Trimming serves the empty test alone, so blanks around a real text stay
    // part of the pattern.
    auto contains = [&](const QString& column, const QString& text) {
        if (text.trimmed().isEmpty())
            return;
        sql += QStringLiteral(" and %1 like ?").arg(column) + LikeEscapeClause();
        params << containsPattern(text);
    };
    contains(QStringLiteral("UnitName"), edtUnitName->text());
    // Compared for equality, unlike the neighbouring like conditions: part of a value finds
    // nothing.
    if (!edtUnitSource->currentText().isEmpty()) {
        sql += QStringLiteral(" and coalesce(UnitSource,'')=?");
        params << edtUnitSource->currentText();
    }
    if (!edtdeptid->text().isEmpty()) {
        // the chosen department and those below it
        sql += QStringLiteral(" and Dept_ID like ?") + LikeEscapeClause();
        // With id 01 the prefix pattern finds 01 as well as 0102.
        params << LikePrefixPattern(edtdeptid->text());
    }
    contains(QStringLiteral("VocaType"), edtvocatype->currentText());
    contains(QStringLiteral("CustomType"), edtCustomType->currentText());
    contains(QStringLiteral("LegalPrsName"), edtLegalName->text());
    contains(QStringLiteral("cwcode"), edtcwcode->text());
    contains(QStringLiteral("nsrcode"), edtnsrcode->text());
    contains(QStringLiteral("LinkPrsName"), edtlinkname->text());
    // Matches from the start of the name, so the text is trimmed first; a leading blank would
    // otherwise have to be in the data too.
    if (!cmbChargeBy->currentText().trimmed().isEmpty()) {
        sql += QStringLiteral(" and ChargeBy like ?") + LikeEscapeClause();
        params << LikePrefixPattern(cmbChargeBy->currentText().trimmed());
    }
    SqlFragment more;
    // When the extra conditions give no usable clause the search stops before ADOQuery is touched,
    // so the earlier result and the current page stay.
    if (!FrameMoreSearch1->GetConditionClause(more))
        return;
    if (!more.sql.trimmed().isEmpty()) {
        sql += QStringLiteral(" and ") + more.sql;
        // Added right after its SQL text, so these values follow those of the fixed conditions and
        // precede the state value.
        params += more.params;
    }
    // With rbAll selected neither branch applies, and companies of any state are returned.
    if (rbNormal->isChecked()) {
        sql += QStringLiteral(" and UnitState=?");
        params << UnitStateNormal;
    } else if (rbStopped->isChecked()) {
        sql += QStringLiteral(" and UnitState=?");
        params << UnitStateStop;
    }
    ADOQuery->SetSQL(sql, params);
    ADOQuery->Open();
    // Index 1 is the result page, shown once the query has been opened.
    cxPageControl1->setCurrentIndex(1);
}
