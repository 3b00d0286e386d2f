/*
 * Three windows over the E_UnitInfo table: one renews a company's agreement, one terminates
 * companies and one lists companies by the state of their agreement. The renewal form is filled
 * from the row id in edtID, proposes the next dates and hands the edited fields to
 * SaveAgreementRenewal as one TAgreementTerm. The other two build a select from their filters,
 * open it in ADOQuery and show it in cxGrid; termination then acts on the grid's current row. Each
 * search text and its parameter list grow side by side, since placeholders are matched by
 * position.
 */
#include "clients/windows/unit_contract.h"

#include "clients/logic/client_company.h"
#include "clients/logic/contract_term.h"
#include "forms/base/date_edit.h"
#include "forms/base/filter_panel.h"
#include "forms/base/named_widgets.h"
#include "forms/grid/data_grid.h"
#include "forms/grid/query_dataset.h"
#include "forms/pickers/picker_queries.h"
#include "forms/search/search_frames.h"
#include "foundation/business_records.h"
#include "foundation/dialect.h"
#include "foundation/lookups.h"
#include "foundation/operator.h"
#include "foundation/message_box.h"
#include "foundation/statements.h"
#include "foundation/like_pattern.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

using namespace clientco;
using namespace contractterm;

// ---- renewal --------------------------------------------------------------------------

TfrmUnitContractMainten::TfrmUnitContractMainten(QWidget* parent) : TfrmMaintenForm(parent)
{
    using namespace fd;
    setWindowTitle(QStringLiteral("单位派遣协议"));
    for (QAction* a : {bbSearch, bbDel, bbRefresh, bbPrint, bbFind, bbFilter, bbSaveAs})
        if (a)
            a->setVisible(false);
    const TFieldDesc chargeBy{.column = "ChargeBy", .control = "cmbChargeBy", .kind = TEditorKind::Combo,
                              .caption = "人力专员", .itemsFrom = [](const TFieldBinding&) { return TOperator::GetOperatorCodes(); }};
    // The choices depend on the company: itemsFrom reads UnitID through the binding and
    // itemsFollow names that same field. UnitID is hidden in the form, yet it must stay in the
    // description for this list to work.
    const TFieldDesc subUnit{.column = "SubUnitName", .control = "cmbSubUnitName", .kind = TEditorKind::EditCombo,
                             .caption = "二级单位",
                             .itemsFrom = [](const TFieldBinding& b) { return GetSubUnitNames(b.Value("UnitID").toString()); },
                             .itemsFollow = "UnitID"};
    // Required fields make Validate stop bbSaveClick: the name, both term dates and the length.
    // 合作始期 and the two text fields may stay empty.
    DescribeFields({.table = "E_UnitInfo",
                    .fields = {{.column = "ID", .control = "edtID", .kind = TEditorKind::Key},
                               Text("UnitID", "edtUnitID").Hidden(),
                               Text("UnitName", "edtUnitName", "单位名称").ReadOnly().Required("单位不能为空"),
                               chargeBy,
                               subUnit,
                               Date("ContractFirstDate", "edtContractFirstDate", "合作始期"),
                               Date("ContractBeginDate", "edtContractBeginDate", "协议起始").Required("协议始期不能为空"),
                               Date("ContractEndDate", "edtContractEndDate", "协议结束").Required("协议结束不能为空"),
                               Text("ContractLength", "edtContractLength", "期限为(年)").Required("协议期限不能为空"),
                               Text("ContractInfo", "edtContractINfo", "协议内容"),
                               Text("ContractOther", "edtContractOther", "特殊要求")}});
    // The members are looked up by control name, so each string must match a control in the
    // description above, down to the capitals of edtContractINfo. The lookups come after
    // DescribeFields because they need its editors.
    edtID = Editor<QLineEdit>("edtID");
    edtUnitID = Editor<QLineEdit>("edtUnitID");
    edtUnitName = Editor<QLineEdit>("edtUnitName");
    cmbChargeBy = Editor<QComboBox>("cmbChargeBy");
    cmbSubUnitName = Editor<QComboBox>("cmbSubUnitName");
    edtContractFirstDate = Editor<TDateEdit>("edtContractFirstDate");
    edtContractBeginDate = Editor<TDateEdit>("edtContractBeginDate");
    edtContractEndDate = Editor<TDateEdit>("edtContractEndDate");
    edtContractLength = Editor<QLineEdit>("edtContractLength");
    edtContractINfo = Editor<QLineEdit>("edtContractINfo");
    edtContractOther = Editor<QLineEdit>("edtContractOther");
    // The end date drives the length; a change of the start date alone does not fire this handler.
    connect(edtContractEndDate, &TDateEdit::dateChanged, this, [this] { recomputeLength(); });
}

// Writes the length in years that ContractLengthYears derives from the two dates. When it gives no
// value, the text already in the field stays, so a length typed by hand is not wiped.
void TfrmUnitContractMainten::recomputeLength()
{
    if (const auto years = ContractLengthYears(DateOf(edtContractBeginDate), DateOf(edtContractEndDate)))
        edtContractLength->setText(QString::number(*years));
}

void TfrmUnitContractMainten::LoadAgreement()
{
    // The row to load is named by edtID itself, so the caller must fill it first. If the load
    // reports failure, no term is proposed.
    if (!Fields()->LoadRecord(QStringLiteral("ID"), edtID->text().trimmed().toLongLong()))
        return;
    if (!edtContractLength->text().trimmed().isEmpty())
        edtContractLength->setText(QString::number(edtContractLength->text().toDouble(), 'f', 0));
    // the renewal proposes the term after the stored one
    if (const auto next = ProposeNextTerm(DateOf(edtContractBeginDate), DateOf(edtContractEndDate))) {
        // The start goes in before the end because a change of the end runs recomputeLength, which
        // reads both dates; the other way round it would measure the new end against the old
        // start.
        SetDate(edtContractBeginDate, next->begin);
        SetDate(edtContractEndDate, next->end);
        // Written last, so that the proposal's own length stands over whatever the end date's
        // handler has just put there.
        edtContractLength->setText(QString::number(next->length));
    }
}

// Collects the fields into a TAgreementTerm and leaves the writing to SaveAgreementRenewal. The
// form closes through accept() after a success; a failed check or save keeps it open with the
// typed values.
void TfrmUnitContractMainten::bbSaveClick()
{
    // A true result means that a check failed, so the save stops here.
    if (Fields()->Validate())
        return;
    auto text = [this](const char* column) { return Fields()->Value(QLatin1String(column)).toString(); };
    TAgreementTerm term;
    // companyRow is the numeric ID of the E_UnitInfo row, unlike unitId, which is the company's
    // UnitID text.
    term.companyRow = edtID->text().trimmed().toLongLong();
    term.unitId = text("UnitID");
    term.unitName = text("UnitName");
    term.subUnitName = text("SubUnitName");
    term.chargeBy = text("ChargeBy");
    term.firstDate = text("ContractFirstDate");
    term.beginDate = text("ContractBeginDate");
    term.endDate = text("ContractEndDate");
    term.length = text("ContractLength").trimmed();
    term.info = text("ContractInfo");
    term.other = text("ContractOther");
    QString error;
    if (!SaveAgreementRenewal(term, &error)) {
        MsgBox(QStringLiteral("错误原因：") + error, QStringLiteral("错误"), MB_OK | MB_ICONSTOP);
        return;
    }
    MsgBox(QStringLiteral("保存完成！"), QStringLiteral("提示"), MB_OK | MB_ICONINFORMATION);
    accept();
}

// ---- termination ----------------------------------------------------------------------

TfrmUnitDimission::TfrmUnitDimission(QWidget* parent) : TfrmMaintenForm(parent)
{
    setWindowTitle(QStringLiteral("单位终止"));
    for (QAction* a : {bbDel, bbRefresh, bbPrint, bbFind, bbFilter, bbSaveAs})
        if (a)
            a->setVisible(false);
    bbSearch->setVisible(true);
    bbSearch->setText(QStringLiteral("查询"));
    // The inherited save action serves as the terminate button, so pressing it runs the
    // bbSaveClick override below.
    bbSave->setText(QStringLiteral("终止"));
    auto* layout = new QVBoxLayout(cxTabSheet2);
    FrameSingleSearch1 = NewNamed<TFrameSingleSearch>(QStringLiteral("FrameSingleSearch1"), cxTabSheet2);
    layout->addWidget(FrameSingleSearch1);
    // 1=2 matches no row: the grid gets its dataset, but no companies until bbSearchClick replaces
    // this text.
    ADOQuery->SetSQL(QStringLiteral("select * from E_UnitInfo where 1=2"));
    cxGrid = NewNamed<TDataGrid>(QStringLiteral("cxGrid"), cxTabSheet2);
    cxGrid->SetDataSet(ADOQuery);
    cxGrid->SetColumns({{QStringLiteral("UnitID"), QStringLiteral("编号"), 70},
                        {QStringLiteral("UnitName"), QStringLiteral("单位名称"), 200},
                        {QStringLiteral("CustomType"), QStringLiteral("客户类型"), 90},
                        {QStringLiteral("ChargeBy"), QStringLiteral("人员专员"), 80},
                        {QStringLiteral("ContractEndDate"), QStringLiteral("协议结束"), 90}});
    layout->addWidget(cxGrid, 1);
    // edtZCUnitName takes the reason for the termination, whatever its name suggests; bbSaveClick
    // passes it on together with the date.
    auto* stop = new TFilterPanel(
        QStringLiteral("pnlStop"),
        {{.name = QStringLiteral("edtZCDate"), .caption = QStringLiteral("终止时间"), .kind = TQuickFilter::Date},
         {.name = QStringLiteral("edtZCUnitName"), .caption = QStringLiteral("终止原因"), .width = 300}},
        cxTabSheet2);
    layout->addWidget(stop);
    edtZCDate = stop->Editor<TDateEdit>(QStringLiteral("edtZCDate"));
    edtZCUnitName = stop->Editor<QLineEdit>(QStringLiteral("edtZCUnitName"));
}

// The search frame is told its table before LoadQueryFields, which takes no argument of its own.
// The termination date starts at the current day of this machine's clock and can be changed.
void TfrmUnitDimission::FormShow()
{
    TfrmMaintenForm::FormShow();
    FrameSingleSearch1->FTableName = QStringLiteral("e_unitinfo");
    FrameSingleSearch1->LoadQueryFields();
    SetDate(edtZCDate, QDate::currentDate());
}

// Lists the companies in the normal state that match the frame's condition. As the state is part
// of the query, a fresh list does not offer a company that is already terminated.
void TfrmUnitDimission::bbSearchClick()
{
    // Starting from 1=1 keeps the clause valid if the frame adds nothing to it. When the frame
    // returns false, the search ends and the previous result stays in the grid.
    SqlFragment frame;
    frame.sql = QStringLiteral("1=1");
    if (!FrameSingleSearch1->GetConditionClause(frame))
        return;
    QString sql = QStringLiteral("select ") + ListColumns(QStringLiteral("E_UnitInfo")) +
                  QStringLiteral(" from E_UnitInfo where UnitState=?");
    // UnitState=? stands first in the text, so its value must be first in the list; the frame's
    // values follow along with its clause.
    SqlParams params{UnitStateNormal};
    if (!frame.sql.trimmed().isEmpty()) {
        sql += QStringLiteral(" and ") + frame.sql;
        params += frame.params;
    }
    ADOQuery->SetSQL(sql + QStringLiteral(" order by UnitID"), params);
    ADOQuery->Open();
}

// Terminates the company of the grid's current row. Persons still active in it block the step
// before the clerk is even asked; after the question TerminateUnit does the writing. A failure
// shows its error and leaves the list as it was.
void TfrmUnitDimission::bbSaveClick()
{
    const int row = cxGrid->CurrentRow();
    if (!ADOQuery->Active() || row < 0)
        return;
    const QString unitId = VariantToText(ADOQuery->Value(row, QStringLiteral("UnitID")));
    if (UnitHasActivePersons(unitId)) {
        MsgBox(QStringLiteral("当前单位里存在在职人员，不能终止！"), QStringLiteral("警告"), MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    if (MsgBox(QStringLiteral("确定要进行单位终止操作吗？"), QStringLiteral("警告"), MB_OKCANCEL | MB_ICONEXCLAMATION) !=
        IDOK)
        return;
    QString error;
    // The date travels as ISO text, 2024-03-01 for the first of March 2024.
    if (!TerminateUnit(unitId, DateOf(edtZCDate).toString(Qt::ISODate), edtZCUnitName->text(), &error)) {
        MsgBox(QStringLiteral("错误原因：") + error, QStringLiteral("错误"), MB_OK | MB_ICONSTOP);
        return;
    }
    // The list is read again under its UnitState condition, so a company that has left the normal
    // state drops out of it.
    ADOQuery->Requery();
    MsgBox(QStringLiteral("操作成功！"), QStringLiteral("提示"), MB_OK | MB_ICONINFORMATION);
}

// ---- agreement query --------------------------------------------------------------------

TfrmUnitContractSearch::TfrmUnitContractSearch(QWidget* parent) : TfrmSearchForm(parent)
{
    setWindowTitle(QStringLiteral("单位协议查询"));
    auto* layout = new QVBoxLayout(cxTabSheet2);
    using F = TQuickFilter;
    // The radio group is one panel entry with four choices. items gives the captions and names the
    // object names by which the buttons are found below, so the two lists must keep the same
    // order.
    auto* panel = new TFilterPanel(
        QStringLiteral("pnlFilters"),
        {{.name = QStringLiteral("edtCustomType"), .caption = QStringLiteral("客户类型"), .kind = F::List, .editable = true},
         {.name = QStringLiteral("cmbChargeBy"), .caption = QStringLiteral("专员"), .kind = F::List, .editable = true,
          .newRow = true},
         {.name = QStringLiteral("rbSoon"), .kind = F::Radios,
          .items = {QStringLiteral("将要到期的协议"), QStringLiteral("到期未签的"), QStringLiteral("终止的"), QStringLiteral("所有")},
          .names = {QStringLiteral("rbSoon"), QStringLiteral("rbOverdue"), QStringLiteral("rbStopped"), QStringLiteral("rbAll")},
          .newRow = true}},
        cxTabSheet2);
    layout->addWidget(panel);
    layout->addStretch(1);
    edtCustomType = panel->Editor<QComboBox>(QStringLiteral("edtCustomType"));
    cmbChargeBy = panel->Editor<QComboBox>(QStringLiteral("cmbChargeBy"));
    // The span of days starts at 30; bbSearchClick uses it for the first radio choice alone.
    edtDay = NewNamed<QLineEdit>(QStringLiteral("edtDay"), QStringLiteral("30"));
    panel->AddBeside(QStringLiteral("rbSoon"), {edtDay, new QLabel(QStringLiteral("天"))});
    rbSoon = panel->Editor<QRadioButton>(QStringLiteral("rbSoon"));
    rbOverdue = panel->findChild<QRadioButton*>(QStringLiteral("rbOverdue"));
    rbStopped = panel->findChild<QRadioButton*>(QStringLiteral("rbStopped"));
    rbAll = panel->findChild<QRadioButton*>(QStringLiteral("rbAll"));
    // Under 所有 bbSearchClick adds no condition on date or state, so the first search is not
    // narrowed by the radios.
    rbAll->setChecked(true);
    cxGrid->SetColumns({{QStringLiteral("UnitName"), QStringLiteral("单位名称"), 200},
                        {QStringLiteral("boolStop"), QStringLiteral("是否终止"), 60},
                        {QStringLiteral("ContractFirstDate"), QStringLiteral("合作始期"), 90},
                        {QStringLiteral("ContractBeginDate"), QStringLiteral("协议起始"), 90},
                        {QStringLiteral("ContractEndDate"), QStringLiteral("协议结束"), 90},
                        {QStringLiteral("ContractLength"), QStringLiteral("协议期限为(年)"), 80},
                        {QStringLiteral("ChargeBy"), QStringLiteral("人力专员"), 80},
                        {QStringLiteral("ContractInfo"), QStringLiteral("协议签订情况"), 120},
                        {QStringLiteral("ContractOther"), QStringLiteral("特殊要求"), 120},
                        {QStringLiteral("Remark"), QStringLiteral("备注"), 120}});
}

// Refills both filter lists whenever the form is shown, then searches at once, so that the form
// opens with a result.
void TfrmUnitContractSearch::FormShow()
{
    TfrmSearchForm::FormShow();
    edtCustomType->clear();
    edtCustomType->addItems(GetDictValues(QStringLiteral("客户类型")));
    // Adding items to an empty combo box selects the first of them, which would then act as a
    // filter. Emptying the edit text here, and for cmbChargeBy below, lets the first search run
    // without one.
    edtCustomType->setEditText(QString());
    cmbChargeBy->clear();
    cmbChargeBy->addItems(GetChargeByList());
    cmbChargeBy->setEditText(QString());
    bbSearchClick();
}

// Joins one condition for each filter in use to a select that starts with 1=1; an empty filter
// adds nothing. Values are appended in the order of their placeholders: customer type, then the
// radio's dates or state, then ChargeBy.
void TfrmUnitContractSearch::bbSearchClick()
{
    // Blank or fractional text leaves wholeDays false. That stops the search under rbSoon, while
    // the other choices do not use the number.
    bool wholeDays = false;
    const int days = edtDay->text().trimmed().toInt(&wholeDays);
    if (rbSoon->isChecked() && !wholeDays) {
        MsgBox(QStringLiteral("天数必须是整数！"), QStringLiteral("提示"), MB_OK | MB_ICONINFORMATION);
        edtDay->setFocus();
        return;
    }
    QString sql = QStringLiteral("select ") + ListColumns(QStringLiteral("E_UnitInfo")) +
                  QStringLiteral(" from E_UnitInfo where 1=1");
    SqlParams params;
    const QString customType = edtCustomType->currentText().trimmed();
    if (!customType.isEmpty()) {
        // The customer type may match anywhere in the column, while ChargeBy below is matched from
        // its start. The escape clause belongs to the prepared pattern, so the two must be kept
        // together.
        sql += QStringLiteral(" and CustomType like ?") + LikeEscapeClause();
        params << LikeText(customType, LikeMatch::Infix);
    }
    const QDate today = GetServerQDate();
    if (rbSoon->isChecked()) {
        // The upper bound is the day after the last one wanted. With today 2024-03-01 and 30 days
        // it is 2024-04-01, so agreements ending from 1 to 31 March are found, even if the column
        // carries a time of day.
        sql += QStringLiteral(" and ContractEndDate>=? and ContractEndDate<?");
        params << today.toString(Qt::ISODate) << today.addDays(days + 1).toString(Qt::ISODate);
    } else if (rbOverdue->isChecked()) {
        // Overdue means ended before today with the company still in the normal state. An
        // agreement that ends today is found under the first choice instead.
        sql += QStringLiteral(" and UnitState=? and ContractEndDate<?");
        params << UnitStateNormal << today.toString(Qt::ISODate);
    } else if (rbStopped->isChecked()) {
        sql += QStringLiteral(" and UnitState=?");
        params << UnitStateStop;
    }
    const QString chargeBy = cmbChargeBy->currentText().trimmed();
    if (!chargeBy.isEmpty()) {
        sql += QStringLiteral(" and ChargeBy like ?") + LikeEscapeClause();
        params << LikePrefixPattern(chargeBy);
    }
    ADOQuery->SetSQL(sql, params);
    ADOQuery->Open();
    cxPageControl1->setCurrentIndex(1);
}
