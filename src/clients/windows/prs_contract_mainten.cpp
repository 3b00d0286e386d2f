/*
 * One dialog serves both renewal and termination of a contract held in an E_UnitPerson row, and
 * the text of the hidden edtStop decides which. That text and edtID must be set before
 * LoadContract runs, because it reads both to choose the row, the visible fields and the dates.
 * Saving gathers the fields, checks the required ones and hands them to SavePrsContract. The
 * dialog closes as accepted only when that call succeeds.
 */
#include "clients/windows/prs_contract_mainten.h"

#include "clients/logic/contract_term.h"
#include "forms/base/date_edit.h"
#include "forms/base/named_widgets.h"
#include "clients/logic/client_records.h"
#include "foundation/message_box.h"
#include "foundation/statements.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTabWidget>

using namespace contractterm;
using namespace records;

namespace {
}

TfrmPrsContractMainten::TfrmPrsContractMainten(QWidget* parent) : TfrmMaintenForm(parent)
{
    using K = TEditorKind;
    SetCaption(QStringLiteral("员工派遣合同管理"));
    // PrsID and UnitID are hidden but still described as fields, so LoadContract can fill them by
    // column name and bbSaveClick can take PrsID from the gathered values.
    DescribeFields({.table = "E_UnitPerson",
                    .fields = {{"PrsName", "edtPrsName", K::Line, "人员姓名"},
                               {.column = "UnitName", .control = "edtUnitName", .caption = "派遣单位",
                                .readOnly = true},
                               {"DeptName", "edtDeptName", K::Line, "部门名称"},
                               {"SubUnitName", "edtSubUnitName", K::Line, "二级单位"},
                               {"Duty", "cmbDuty", K::DictCombo, "职务", {}, {"职务"}},
                               {"WorkStation", "cmbWorkStation", K::DictCombo, "工作岗位", {}, {"工作岗位"}},
                               {"Laborform", "cmbLaborform", K::DictCombo, "用工形式", {}, {"用工形式"}},
                               {"SendDate", "edtSendDate", K::Date, "派遣时间"},
                               {"ContractType", "cmbContractType", K::DictCombo, "合同类型", {}, {"派遣合同类型"}},
                               {"ContractBeginDate", "edtContractBeginDate", K::Date, "合同起始"},
                               {"ContractEndDate", "edtContractEndDate", K::Date, "合同结束"},
                               {"ContractStopDate", "edtContractStopDate", K::Date, "终止时间："},
                               {"WorkPhone", "edtWorkPhone", K::Line, "办公电话"},
                               {"UnitPrsID", "edtUnitPrsID", K::Line, "唯一编号"},
                               {"ID", "edtID", K::Key},
                               {.column = "UnitID", .control = "edtUnitID", .hidden = true},
                               {.column = "PrsID", .control = "edtPrsID", .hidden = true}}});
    cxPageControl1->setTabText(0, QStringLiteral("合同信息"));
    edtID = Editor<QLineEdit>(QStringLiteral("edtID"));
    edtPrsID = Editor<QLineEdit>(QStringLiteral("edtPrsID"));
    edtUnitID = Editor<QLineEdit>(QStringLiteral("edtUnitID"));
    // edtStop is not among the described fields; it is a mode switch for the dialog and has no
    // column.
    edtStop = NewNamed<QLineEdit>(QStringLiteral("edtStop"), this);
    edtStop->hide();
}

// Only "1", ignoring surrounding blanks, means termination. Empty or other text, such as "0",
// means renewal.
bool TfrmPrsContractMainten::stopping() const { return edtStop->text().trimmed() == QLatin1String("1"); }

void TfrmPrsContractMainten::LoadContract()
{
    // This runs before the ID is checked, so the stop date row matches the mode even when no
    // person row gets loaded.
    QWidget* stopEdit = Fields()->Editor(QStringLiteral("edtContractStopDate"));
    if (auto* form = qobject_cast<QFormLayout*>(stopEdit->parentWidget()->layout()))
        form->setRowVisible(stopEdit, stopping());
    bool ok = false;
    // Empty or non-numeric text clears ok, and the fields are then left as they are.
    const qlonglong id = edtID->text().trimmed().toLongLong(&ok);
    if (!ok)
        return;
    QSqlQuery q(Connection());
    if (!OpenQuery(q,
                   QStringLiteral("select PrsID,PrsName,UnitID,UnitName,DeptName,SubUnitName,Duty,WorkStation,Laborform,"
                                  "SendDate,ContractType,WorkPhone,UnitPrsID,ContractBeginDate,ContractEndDate "
                                  "from E_UnitPerson where ID=?"),
                   {id}) ||
        !q.next())
        return;
    const QSqlRecord r = q.record();
    // The select list order matters: columns 0 to 12 are copied by name, while 13 and 14 are the
    // contract dates, handled separately below. A new column must go before ContractBeginDate,
    // with this bound and both date indexes raised by one.
    for (int i = 0; i < 13; ++i)
        Fields()->SetValue(r.fieldName(i), q.value(i));
    // The first ten characters drop a time part, so "2024-03-01 00:00:00" is read as 2024-03-01.
    // Text that is no ISO date gives an invalid QDate.
    const QDate begin = QDate::fromString(VariantToText(q.value(13)).left(10), Qt::ISODate);
    const QDate end = QDate::fromString(VariantToText(q.value(14)).left(10), Qt::ISODate);
    auto* beginEdit = Editor<TDateEdit>(QStringLiteral("edtContractBeginDate"));
    auto* endEdit = Editor<TDateEdit>(QStringLiteral("edtContractEndDate"));
    // Both dates are cleared first, so they stay blank on a renewal for which ProposeNextTerm
    // returns no period.
    SetDate(beginEdit, QDate());
    SetDate(endEdit, QDate());
    // A termination shows the stored period, a renewal the proposed one.
    if (stopping()) {
        SetDate(beginEdit, begin);
        SetDate(endEdit, end);
    } else if (const std::optional<TContractTerm> next = ProposeNextTerm(begin, end)) {
        SetDate(beginEdit, next->begin);
        SetDate(endEdit, next->end);
    }
}

void TfrmPrsContractMainten::bbSaveClick()
{
    const TRecordValues v = Fields()->Gather();
    auto text = [&](const char* column) { return v.value(QLatin1String(column)).toString().trimmed(); };
    if (text("PrsName").isEmpty())
        return void(MsgBox(QStringLiteral("人员姓名不能为空"), kHint, MB_OK | MB_ICONINFORMATION));
    if (text("UnitName").isEmpty())
        return void(MsgBox(QStringLiteral("所属单位不能为空"), kHint, MB_OK | MB_ICONINFORMATION));
    // The stop date is required only for a termination, since its row is hidden on a renewal.
    if (stopping() && text("ContractStopDate").isEmpty())
        return void(MsgBox(QStringLiteral("请填写合同终止时间!"), kHint, MB_OK | MB_ICONINFORMATION));
    TRecordValues trimmed;
    // Values are turned into trimmed text before they go into the person record, so stray blanks
    // are not passed on.
    for (auto it = v.constBegin(); it != v.constEnd(); ++it)
        trimmed.insert(it.key(), it.value().toString().trimmed());
    TPersonInfo p;
    ReadValues(p, trimmed);
    // The last argument is true for a renewal and false for a termination.
    if (!SavePrsContract(p, text("PrsID"), !stopping()))
        return;   // nothing kept; the dialog stays open
    MsgBox(stopping() ? QStringLiteral("合同已经终止，员工状态已经更改为[辞职]!") : QStringLiteral("合同续签成功!"), kHint,
           MB_OK | MB_ICONINFORMATION);
    accept();
}
