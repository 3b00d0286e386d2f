#pragma once
#include "foundation/decimal.h"
#include "foundation/lookups.h"   // SqlFragment
#include "foundation/statements.h"   // SqlParams

#include <QHash>
#include <QString>
#include <QStringList>
#include <initializer_list>
#include <optional>

// The change register: a client's monthly insurance changes of its persons
// (person-level additions and removals, per-kind additions and removals, back
// payments, base changes), written into the wage wing's change tables for the
// budget. A row that carries a WageListID has entered a budget list and is no
// longer the register's to change.
namespace crewshift {

// The four tabs of the register and the table each one shows.
enum class ChangeTab { Person, Insure, BackPay, Basic };
QString TableOf(ChangeTab tab);

// The six insurance kinds, A01..A06: the only kinds a table or column name
// is built from.
const QStringList& Kinds();

inline const QString kChangeAdd = QStringLiteral("增加");
inline const QString kChangeRemove = QStringLiteral("减少");

inline const QString kSelectUnit = QStringLiteral("请选择单位！");
inline const QString kBadMonth = QStringLiteral("自然月份格式不正确，应为yyyyMM！");
inline const QString kBadPeriod = QStringLiteral("补缴区间格式不正确，应为yyyyMM-yyyyMM！");
inline const QString kStampedDelete = QStringLiteral("系统中当月增减人员已经参与预算，不能删除！");
inline const QString kStampedEdit = QStringLiteral("系统中当月增减人员已经参与预算，不能修改！");
inline const QString kCarriedOver = QStringLiteral("上月存在未成功的变动人员，已经加入到本月变动中来，请核查。");
inline const QString kNothingCarried = QStringLiteral("上月不存在未成功的变动人员，请核查。");
inline const QString kAskCarryUnprocessed = QStringLiteral("确认要调入上月未成功的变动数据到本月来继续处理吗？");
inline const QString kAskCarryUnconfirmed = QStringLiteral("确认要调入上月未成功申报的变动数据到本月来继续处理吗？");

// "<action>失败，本次操作未做任何修改！" and the reason on its own line.
QString FailedText(const QString& action, const QString& reason);
// "<name> 没有指定要参保的保险库号或保险类型，请在人员台帐管理中修改后继续！"
QString LacksInsuranceText(const QString& prsName);

// ---- lists ----

// The client list of the register: at start the normal clients
// (UnitState 正常), after a search the approved ones (UnitIntState 2); an
// operator who is no administrator sees only the clients he is in charge of.
SqlFragment UnitListStatement(const QString& nameText, bool searched, const QString& oprCode, bool admin);
// The rows a tab shows for a client and month (kind: the tab's kind; the
// person-level tab has none). Every column of the table, by name.
SqlFragment ChangeRowsStatement(ChangeTab tab, const QString& unitId, const QString& month, const QString& kind);
// The persons of a client the 添加 picker starts with (approved persons).
SqlFragment PickerFirstList(const QString& unitId);

// ---- back-payment period ----

// A period is empty, one yyyyMM month or "yyyyMM-yyyyMM" with real months,
// the start not after the end. Valid: *months gets the months of a
// two-month period (both included), and stays empty otherwise.
bool ParsePeriod(const QString& period, std::optional<int>* months);

// The step lock of a month's change rows. The writers keep one row of a
// person (and kind) per month whatever client the first row carries, so a
// step that writes them serialises per month, not per client: it takes this
// lock as the first statement of its transaction and reads what it decides
// on after it.
QString ChangeMonthLock(const QString& month);

// ---- row writers ----
// Each writes, for every listed person found in E_UnitPerson, one row of the
// month when the person has none yet (person-level: by month and person; per
// kind: by month, person and kind, whatever the unit or change type). The
// person's values come from E_UnitPerson, his own UnitID included. They run
// inside the caller's transaction; false with the reason in *error.

// Which of the listed persons a per-kind writer takes.
enum class Insured { Any, Yes, No, NoButReady };

// The persons a writer takes, each once. A few are bound to the writer's
// statement as they are; more go to the server through an id table, written
// once however many writers take the same list (添加 on a tab, a batch of an
// import) and emptied when the list goes out of scope, inside the caller's
// transaction. A plain list given to a writer makes one for that writer.
class ChangePersons
{
public:
    ChangePersons(const QStringList& prsIds);             // NOLINT(google-explicit-constructor): a list reads as one
    ChangePersons(std::initializer_list<QString> prsIds);  // NOLINT(google-explicit-constructor)
    ~ChangePersons();
    ChangePersons(const ChangePersons&) = delete;
    ChangePersons& operator=(const ChangePersons&) = delete;

    const QStringList& ids() const { return m_ids; }
    // More than a few: statements read the persons from the id table.
    bool inTable() const;
    // What "PrsID in (%1)" reads for a list of at least one person: for a few
    // their marks, the persons appended to *params; for more the id table,
    // written at the first call. Empty, with the reason in *error, when the
    // table cannot be written.
    QString in(SqlParams* params, QString* error) const;
    // For the writers on PostgreSQL: the table they find the persons without
    // a row yet into, made at the first call for the list.
    bool freshTable(QString* error) const;

private:
    bool inIdTable(QString* error) const;

    QStringList m_ids;
    mutable bool m_freshMade = false;
};

bool AddPersonChange(const QString& month, const ChangePersons& persons, const QString& changeType, QString* error);
bool AddInsureChange(const QString& month, const ChangePersons& persons, const QString& changeType, const QString& kind,
                     QString* error, Insured which = Insured::Any);
// period: see ParsePeriod; a period without two months counts one month.
bool AddBackPayChange(const QString& month, const ChangePersons& persons, const QString& period, const QString& kind,
                      QString* error);
// newBasic empty: the person's own base (old and new base start equal; 0
// when he has none).
bool AddBasicChange(const QString& month, const ChangePersons& persons, const std::optional<Decimal>& newBasic,
                    const QString& kind, QString* error);

// ---- the tabs' commands ----

struct AddOutcome {
    bool ok = false;
    QString error;          // the message to show when !ok
    QStringList lacking;    // 保险增减变化: persons with no unit code or sub-type, in list order
};
// 添加 on a tab for the picked persons, in one transaction.
AddOutcome AddPicked(ChangeTab tab, const QString& unitId, const QString& month, const QString& kind,
                     const QStringList& prsIds);

// The budget stamp of a row of the client and month ("" when none).
QString StampOf(ChangeTab tab, const QString& unitId, const QString& month, const QString& id);

enum class WriteResult { Done, Stamped, RemovalRow, BadPeriod, Failed };
// 删除: the row when it carries no stamp, in one transaction.
WriteResult DeleteChange(ChangeTab tab, const QString& id, QString* error);
// An edit of a row's fields (by field name) as the grid holds them, inside
// the caller's transaction: only the tab's editable columns; a period sets
// the months (unless they are edited too); a stamped row or, on 保险增减变化,
// a removal row is refused; a base (InsureBasic) is taken as the sheets take
// it, within the program's limit, a rate as typed digits from 0 to 100 and
// the months of a back payment (InsureBKMonth) as a whole number from 0
// within the column's integer range, else refused naming the cell and
// quoting what was typed.
WriteResult WriteChangeRow(ChangeTab tab, const QString& id, const QHash<QString, QString>& fields, QString* error);
// The text of a refused edit.
QString WriteRefusalText(WriteResult result, const QString& reason);

// ---- carry-overs of last month ----

enum class CarryFrom {
    Unprocessed,   // 调入未成功变化: never processed
    Unconfirmed,   // 调入上月未成功变动: sent but not confirmed
};
struct CarryOutcome {
    bool ok = false;
    bool found = false;   // last month held rows to carry
    QString error;
};
// Copies last month's open agency rows of the client into the month, per
// kind, in one transaction.
CarryOutcome CarryOver(CarryFrom from, const QString& unitId, const QString& month);

// ---- the picker ----

// The picker's client list and search, within the operator's charge when
// he is no administrator (read at each use).
bool PickerScoped(const QString& oprCode);
SqlFragment PickerUnitList(const QString& nameText, const QString& oprCode);
SqlFragment PickerUnitPersons(const QString& unitId);
struct PickerSearch {
    QString beginDate, endDate;   // as shown; used only when both are filled
    QString prsName, prsCode, unitName, insureCode, archNeed;
};
SqlFragment PickerSearchStatement(const PickerSearch& search, const QString& oprCode);
// The person columns the picker reads.
QString PickerColumns();

}  // namespace crewshift
