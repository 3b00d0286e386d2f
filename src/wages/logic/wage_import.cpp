#include "wages/logic/wage_import.h"

#include "foundation/bulk_write.h"
#include "foundation/step_failure.h"
#include "foundation/decimal.h"
#include "foundation/dialect.h"
#include "foundation/schema_text.h"
#include "foundation/statements.h"
#include "foundation/table_statistics.h"
#include "foundation/step_lock.h"
#include "foundation/sys_para.h"
#include "foundation/text_helpers.h"
#include "foundation/transactions.h"
#include "wages/logic/unit_wage_params.h"
#include "wages/logic/wage_calc.h"
#include "wages/logic/wage_changes.h"
#include "wages/logic/wage_rows.h"

#include <QHash>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>

#include <algorithm>
#include <bit>
#include <deque>

using wagerows::Exec;

namespace wageimport {

namespace {

const QString kOrdinary = QStringLiteral("0");
const QString kOnJob = QStringLiteral("在职");
const QString kLeft = QStringLiteral("离职");

bool wageKind(const Target& t) { return t.kind == Kind::Wage; }
bool calcKind(const Target& t) { return t.kind == Kind::Calc; }
// Wage and calculation lists take persons ever tied to the client and find
// the month's list by wage or natural month.
bool relaKind(const Target& t) { return t.kind != Kind::Insurance; }

Result refused(const QString& text)
{
    Result r;
    r.refusal = text;
    return r;
}

Result failed(const QString& why)
{
    Result r;
    r.failure = why;
    return r;
}

QString doneText(const Target& t)
{
    if (calcKind(t))
        return QStringLiteral("导入完成，请在浏览数据中查看！");
    return wageKind(t) ? QStringLiteral("导入完成，请在浏览工资中查看！") : QStringLiteral("导入完成，请在浏览保险中查看！");
}

// Blanks removed, as keys are compared on both sides.
QString keyOf(const QString& text) { return text.trimmed().remove(QLatin1Char(' ')); }

// The map setting as a column index; -1 when empty or no number.
int mapIndex(const QHash<QString, QVariant>& map, const QString& column)
{
    const QVariant value = map.value(column);
    if (value.isNull())
        return -1;
    bool ok = false;
    const int v = value.toString().trimmed().toInt(&ok);
    return ok ? v : -1;
}

QString mapError(const QString& label) { return label + QStringLiteral("设置有误，请在单位初始参数设置中更正！"); }

// The client's lock: taken inside the run's transaction, given up with it.
// Another workstation holding it refuses the run at once.
bool lockClient(const QString& unitId, QString* error)
{
    // SQLite: the immediate transaction holds the one write lock already
    switch (TryLockStep(QStringLiteral("wagelist:") + unitId)) {
    case StepKeyTry::Held: return true;
    case StepKeyTry::Busy: *error = kLockedByOther; return false;
    case StepKeyTry::Failed: break;
    }
    *error = QStringLiteral("无法锁定单位");
    return false;
}

// Opens the run's transaction and takes the client's lock.
bool begin(TransactionGuard& guard, const QString& unitId, Result* r)
{
    if (!guard.started()) {
        const QString why = LastTransactionError();
        // SQLite: another workstation's write transaction held the database
        // for the whole wait
        if (!IsPostgres() && LastTransactionBusy())
            r->refusal = kLockedByOther;
        else
            r->failure = why;
        return false;
    }
    QString error;
    if (!lockClient(unitId, &error)) {
        if (error == kLockedByOther)
            r->refusal = error;
        else
            r->failure = error;
        return false;
    }
    return true;
}

// The month's ordinary lists: by wage or natural month for wage lists, by
// natural month for insurance-only lists. The same condition finds, refuses
// and deletes them.
QString monthCondition(const Target& t, SqlParams* p, bool naturalOnly)
{
    *p << t.unitId;
    if (relaKind(t) && !naturalOnly) {
        *p << t.wageMonth << t.theMonth;
        return QStringLiteral("UnitID=? and (WageMonth=? or TheMonth=?) and coalesce(boolBoon,'0')='0'");
    }
    *p << t.theMonth;
    return QStringLiteral("UnitID=? and TheMonth=? and coalesce(boolBoon,'0')='0'");
}

struct MonthLists
{
    QStringList ids;   // highest first
    bool submitted = false;        // by the wage workbenches ("1")
    bool submittedAny = false;     // by any workbench ("1", "2", ...)
    QStringList open;              // not submitted, not booked: a sub-unit's sheet may join them
    // every list of the month open: none submitted by any workbench, none posted
    bool allOpen() const { return open.size() == ids.size(); }
};

bool monthLists(const Target& t, bool naturalOnly, MonthLists* out, QString* error)
{
    SqlParams p;
    const QString where = monthCondition(t, &p, naturalOnly);
    QSqlQuery q(Connection());
    if (!OpenQuery(q, QStringLiteral("select WageListID,coalesce(boolSubmit,''),coalesce(boolJZ,'0') from B_WageListOrgin where ") +
                          where + QStringLiteral(" order by WageListID desc"),
                   p, error, true))
        return false;
    while (q.next()) {
        out->ids << q.value(0).toString();
        const QString submitted = q.value(1).toString().trimmed();
        if (submitted == QLatin1String("1"))
            out->submitted = true;
        if (submitted >= QLatin1String("1"))
            out->submittedAny = true;
        else if (q.value(2).toString().trimmed() != QLatin1String("1"))
            out->open << q.value(0).toString();
    }
    return true;
}

QString submittedText(const Target& t)
{
    if (calcKind(t))
        return QStringLiteral("该月份数据已经提交，不能覆盖！");
    return wageKind(t) ? QStringLiteral("该月份工资已经提交，不能覆盖！") : QStringLiteral("该月份保险已经提交，不能覆盖！");
}

// The change rows of a calculation list stay in their registers when the
// list goes, without a list.
bool detachChanges(const QString& listId, QString* error)
{
    for (const char* table : {"B_WagePrsChange", "B_WageBKChange", "B_WageChangeBasic"})
        if (!Exec(QStringLiteral("update %1 set WageListID=null where WageListID=?").arg(QLatin1String(table)), {listId}, error))
            return false;
    return true;
}

bool deleteLists(const Target& t, const QStringList& ids, QString* error)
{
    for (const QString& o : ids) {
        if (calcKind(t)) {
            for (const char* table : {"B_MonthWage", "B_WageListOrgin", "B_MonthUnitFee"})
                if (!Exec(QStringLiteral("delete from %1 where WageListID=?").arg(QLatin1String(table)), {o}, error))
                    return false;
            if (!detachChanges(o, error))
                return false;
            continue;
        }
        for (const char* table : {"B_MonthWage", "B_WageListOrgin", "B_MonthUnitFee", "B_WagePrsChange"})
            if (!Exec(QStringLiteral("delete from %1 where WageListID=?").arg(QLatin1String(table)), {o}, error))
                return false;
    }
    return true;
}

// A calculation list takes the client's change rows of its natural month.
bool linkChanges(const Target& t, const QString& listId, QString* error)
{
    for (const char* table : {"B_WagePrsChange", "B_WageBKChange", "B_WageChangeBasic"})
        if (!Exec(QStringLiteral("update %1 set WageListID=? where UnitID=? and TheMonth=?").arg(QLatin1String(table)),
                  {listId, t.unitId, t.theMonth}, error))
            return false;
    return true;
}

// What the month's lists mean for the run: the list to append to, or the
// old ones deleted (after the clerk agreed), or a stop.
enum class Step { Go, Stop };
Step settleMonth(const Target& t, bool appendAllowed, QString* appendTo, Result* r, bool naturalOnly = false)
{
    if (t.boolBoon != kOrdinary)
        return Step::Go;   // other types always make a new list
    MonthLists lists;
    QString error;
    if (!monthLists(t, naturalOnly, &lists, &error)) {
        r->failure = error;
        return Step::Stop;
    }
    if (lists.ids.isEmpty())
        return Step::Go;
    if (appendAllowed && calcKind(t)) {
        // only the month's open, unbooked list takes a sub-unit's sheet
        if (lists.submitted) {
            r->refusal = submittedText(t);
            return Step::Stop;
        }
        if (!lists.open.isEmpty())
            *appendTo = lists.open.contains(t.selectedListId) ? t.selectedListId : lists.open.first();
        return Step::Go;
    }
    // the workbenches' lists: a month with a list submitted by either
    // workbench or posted is neither appended to nor replaced
    if (appendAllowed) {
        if (!lists.allOpen()) {
            r->refusal = submittedText(t);
            return Step::Stop;
        }
        // the selected list when it is one of them, else the month's
        // latest (every one of them open)
        *appendTo = lists.open.contains(t.selectedListId) ? t.selectedListId : lists.open.first();
        return Step::Go;
    }
    if (!t.overwrite) {
        r->askOverwrite = true;
        return Step::Stop;
    }
    if (calcKind(t) ? lists.submittedAny : !lists.allOpen()) {
        r->refusal = submittedText(t);
        return Step::Stop;
    }
    if (!deleteLists(t, lists.ids, &error)) {
        r->failure = error;
        return Step::Stop;
    }
    return Step::Go;
}

// A new list's number, drawn before the month's old list is deleted so that
// a replaced list's number is never given again (rows of other registers
// may still carry it).
QString drawListId(QString* error)
{
    const QString id = GetMaxCode(QStringLiteral("b_wagelistorgin"), QStringLiteral("wagelistid"), QStringLiteral("G"), 6);
    if (id.isEmpty())
        *error = QStringLiteral("无法取得工资列表编号");
    return id;
}

bool insertHeader(const Target& t, const QString& listId, QString* error)
{
    return Exec(QStringLiteral("insert into B_WageListOrgin (WageListID,UnitID,UnitName,WageMonth,TheMonth,ByTime,ByOprName,"
                               "boolBoon) values (?,?,?,?,?,?,?,?)"),
                {listId, t.unitId, t.unitName, t.wageMonth, t.theMonth, GetServerDate(), t.operatorName, t.boolBoon},
                error);
}

QString prevListOf(const Target& t)
{
    return relaKind(t) ? wagecalc::GetPrevWageListID(t.unitId, t.wageMonth)
                       : wagecalc::GetPrevWageListIDByTheMonth(t.unitId, t.theMonth);
}

QString clientManageFee(const QString& unitId)
{
    return GetFieldValue(QStringLiteral("select ManageFee from E_UnitInfo where UnitID=?"), {unitId}, QStringLiteral("0"));
}

// ---------------------------------------------------------------------------
// The sheet import

// The mapped value columns: map column -> B_MonthWage column, and whether a
// map value of -1 leaves the column empty (else "0").
struct ValueColumn
{
    QString map, column;
    bool emptyWhenUnmapped;
};

std::vector<ValueColumn> valueColumns(Kind kind)
{
    std::vector<ValueColumn> v{{QStringLiteral("FactWageCol"), QStringLiteral("FactWage"), true},
                               {QStringLiteral("SDSCol"), QStringLiteral("SDS"), true}};
    for (const QString& k : InsureKinds())
        v.push_back({k + QStringLiteral("BasicCol"), k + QStringLiteral("Basic"), true});
    for (const QString& k : InsureKinds())
        v.push_back({k + QStringLiteral("ABSCol"), k + QStringLiteral("ABS"), false});
    for (const QString& k : InsureKinds()) {
        v.push_back({QStringLiteral("UBK%1FeeCol").arg(k), QStringLiteral("UBK%1Fee").arg(k), false});
        v.push_back({QStringLiteral("PBK%1FeeCol").arg(k), QStringLiteral("PBK%1Fee").arg(k), false});
    }
    const char* rest[][2] = {{"UnitGBCol", "UnitGBFee"}, {"UnitZGCol", "UnitZGFee"}, {"UnitContractCol", "UnitContractFee"},
                             {"AgedGBCol", "GBAgedFee"}, {"MediGBCol", "GBMediFee"},   {"ZGGBCol", "ZGFee"},
                             {"GHGBCol", "GHFee"},       {"ContractGBCol", "ContractFee"}};
    for (const auto& c : rest) {
        if (kind == Kind::Insurance && qstrcmp(c[0], "GHGBCol") == 0)
            continue;   // insurance-only lists carry no union fee
        v.push_back({QString::fromLatin1(c[0]), QString::fromLatin1(c[1]), false});
    }
    return v;
}

// A person as the rows take him over.
struct Person
{
    QString prsId, sex, prsName, prsCode, bankName, subUnit, deptName, accountName, account, email, unitPrsId;
    // The values read after the texts: the management fee, then per kind
    // the base, flag, sub-type, fixed amount, unit and person rate. Only
    // those that are not NULL are kept (most of a person's are), in order;
    // `present` marks which.
    quint64 present = 0;
    std::vector<QVariant> kept;
    bool takesBases = true;   // a calculation list takes no bases from persons who left

    QVariant value(int i) const
    {
        const quint64 bit = quint64(1) << i;
        return (present & bit) ? kept[size_t(std::popcount(present & (bit - 1)))] : QVariant();
    }
    QVariant manageFee() const { return value(0); }
    QVariant basic(int k) const { return value(1 + 6 * k); }
    QVariant flag(int k) const { return value(2 + 6 * k); }
    QVariant subType(int k) const { return value(3 + 6 * k); }
    QVariant fixed(int k) const { return value(4 + 6 * k); }
    QVariant unitRate(int k) const { return value(5 + 6 * k); }
    QVariant prsRate(int k) const { return value(6 + 6 * k); }
};

const QString kPersonCols = QStringLiteral(
    "PrsID,Sex,PrsName,PrsCode,BankName,SubUnitName,DeptName,AccountName,BankAccount,Email,UnitPrsID,ManageFee");

QString personSelect(const QString& keyField, const QString& alias)
{
    QStringList cols;
    for (const QString& c : kPersonCols.split(QLatin1Char(',')))
        cols << alias + c;
    for (const QString& k : InsureKinds())
        for (const char* s : {"Basic", "bool", "SubType", "Fixed", "UnitRate", "PrsRate"})
            cols << (qstrcmp(s, "bool") == 0 ? alias + QStringLiteral("bool") + k : alias + k + QLatin1String(s));
    cols << alias + keyField;
    return cols.join(QLatin1Char(','));
}

void readPerson(const QSqlQuery& q, Person& p)
{
    QString* texts[] = {&p.prsId, &p.sex, &p.prsName, &p.prsCode, &p.bankName, &p.subUnit, &p.deptName,
                        &p.accountName, &p.account, &p.email, &p.unitPrsId};
    int i = 0;
    for (QString* t : texts)
        *t = q.value(i++).toString();
    p.present = 0;
    p.kept.clear();
    for (int v = 0; v < 1 + 6 * 6; ++v) {
        QVariant value = q.value(i++);
        if (!value.isValid() || value.isNull())
            continue;   // written as NULL either way
        p.present |= quint64(1) << v;
        p.kept.push_back(std::move(value));
    }
}

// The persons a key may name, read once, by key without blanks; the first
// tier that knows a key wins (within a tier the lowest person number).
// A tier whose result the engine holds whole (PostgreSQL) is kept and a
// person read from it when his row is made; a tier read row by row
// (SQLite) keeps each person's values.
class PersonIndex
{
public:
    // lowestId: the statement reads the tier by person row; of several
    // persons with one key the first read wins. Otherwise the lowest
    // person number.
    bool addTier(const QString& sql, const SqlParams& params, int keyColumn, QString* error, bool lowestId = false,
                 bool takesBases = true)
    {
        QSqlQuery& q = m_results.emplace_back(Connection());
        q.setForwardOnly(true);
        if (!OpenQuery(q, sql, params, error, true))
            return false;
        const bool held = !q.isForwardOnly();
        const int result = held ? int(m_results.size()) - 1 : -1;
        // the tier's persons go straight to their place: a person is read
        // once and never copied, however large the client
        QHash<QString, Place> tier;
        while (q.next()) {
            const QString key = keyOf(q.value(keyColumn).toString());
            if (key.isEmpty() || m_at.contains(key))
                continue;
            auto it = tier.find(key);
            if (it == tier.end()) {
                Place place{result, held ? qsizetype(q.at()) : qsizetype(m_persons.size()), q.value(0).toString(), takesBases};
                if (!held)
                    readPerson(q, m_persons.emplace_back());
                tier.insert(key, place);
            } else if (!lowestId) {
                const QString prsId = q.value(0).toString();
                if (prsId < it->prsId) {
                    it->prsId = prsId;
                    if (held)
                        it->at = q.at();
                    else
                        readPerson(q, m_persons[size_t(it->at)]);
                }
            }
        }
        if (!held)
            m_results.pop_back();
        m_at.insert(tier);
        return true;
    }
    // The person of a key, or null; a person of a held result is read into
    // *scratch.
    const Person* find(const QString& key, Person* scratch)
    {
        auto it = m_at.constFind(key);
        if (it == m_at.constEnd())
            return nullptr;
        Person* p = scratch;
        if (it->result < 0) {
            p = &m_persons[size_t(it->at)];
        } else {
            QSqlQuery& q = m_results[size_t(it->result)];
            if (!q.seek(int(it->at))) {
                m_lost = true;
                return nullptr;
            }
            readPerson(q, *p);
        }
        p->takesBases = it->takesBases;
        return p;
    }
    // A held result could not give a person back.
    bool lost() const { return m_lost; }

private:
    struct Place
    {
        int result;     // the held result, or -1: the person is in m_persons
        qsizetype at;   // the row of the result, or the place in m_persons
        QString prsId;
        bool takesBases;
    };
    QHash<QString, Place> m_at;   // key -> where the person is
    std::deque<QSqlQuery> m_results;
    bool m_lost = false;
    // a person is large and a client may have many: they are read into
    // place and never moved as the store grows
    std::deque<Person> m_persons;
};

// The keys the check accepts: persons tied to the client (wage lists), or
// the client's own persons (insurance-only lists).
bool knownKeys(const Target& t, const QString& keyField, QSet<QString>* keys, QString* error)
{
    QSqlQuery q(Connection());
    q.setForwardOnly(true);
    const QString sql =
        // a join, not "in (select …)": planned soundly also before the tables
        // freshly filled are analysed (a person twice tied gives his key twice)
        relaKind(t) ? QStringLiteral("select a.%1 from E_UnitPrsRela r join E_UnitPerson a on a.PrsID=r.PrsID where r.UnitID=?")
                    : QStringLiteral("select a.%1 from E_UnitPerson a where a.UnitID=?");
    if (!OpenQuery(q, sql.arg(keyField), {t.unitId}, error, true))
        return false;
    while (q.next())
        keys->insert(keyOf(q.value(0).toString()));
    return true;
}

bool isPrsCode(const QString& field) { return field.compare(QLatin1String("PrsCode"), Qt::CaseInsensitive) == 0; }

// The 18-digit form of a 15-digit identity number as the list stores it:
// numbers whose characters 13 to 15 read 996 .. 999 keep their 15 digits.
QString storedKey(const QString& key)
{
    if (key.size() != 15)
        return key;
    const QString tail = key.mid(12, 3);
    if (tail == QLatin1String("996") || tail == QLatin1String("997") || tail == QLatin1String("998") ||
        tail == QLatin1String("999"))
        return key;
    return IDCard15To18(key);
}

// Why an amount of the sheet cannot be stored: no number, below 0, too
// large for the amount columns, or finer than the fen. Empty when sound.
QString amountProblem(const Decimal& v)
{
    if (!v.isValid())
        return QStringLiteral("不是数字");
    if (v.isNegative())
        return QStringLiteral("不能小于0");
    if (v >= Decimal::fromInt(100000000))
        return QStringLiteral("不能大于或等于100000000");
    if (v.rounded(2) != v)
        return QStringLiteral("最多只能有两位小数");
    return {};
}

const QString kNoData = QStringLiteral("没有可导入的数据！");

QString columnName(int index)
{
    return wageparams::ColumnLetter(index);
}

}  // namespace

QString OverwriteQuestion(Kind kind)
{
    if (kind == Kind::Calc)
        return QStringLiteral("该月份单位数据已经导入，是否覆盖？");
    return kind == Kind::Wage ? QStringLiteral("该月份单位工资已经导入，是否覆盖？")
                              : QStringLiteral("该月份单位保险已经导入，是否覆盖？");
}

const QStringList& KeyFields()
{
    static const QStringList f = [] {
        QStringList l{QStringLiteral("PrsCode"), QStringLiteral("PrsID"), QStringLiteral("UnitPrsID"),
                      QStringLiteral("PrsName"), QStringLiteral("BankAccount"), QStringLiteral("PrsCode18")};
        for (const QString& k : InsureKinds())
            l << QStringLiteral("Prs%1Code").arg(k);
        return l;
    }();
    return f;
}

Result ImportSheet(const Target& t, const dataimport::SheetCells& cells, const dataimport::Progress& progress)
{
    // the column map
    const QHash<QString, QVariant> map = wageparams::LoadUnitParams(t.unitId);
    const int keyCol = mapIndex(map, QStringLiteral("MainKeyCol"));
    const int nameCol = mapIndex(map, QStringLiteral("PrsNameCol"));
    // a calculation load needs both the key column and the person field it is matched with
    if (calcKind(t)) {
        const QString field = map.value(QStringLiteral("MainKeyField")).toString().trimmed();
        if (keyCol < 0 || field.isEmpty() || field == QLatin1String("-1"))
            return refused(QStringLiteral("当前单位未设置正确的导入格式，请设置后继续！"));
    }
    if (keyCol < 0 || keyCol >= 50)
        return refused(mapError(QStringLiteral("主键列")));
    if (nameCol >= 50)
        return refused(mapError(QStringLiteral("姓名列")));
    QString keyField = map.value(QStringLiteral("MainKeyField")).toString().trimmed();
    if (!keyField.isEmpty()) {
        int found = -1;
        for (int i = 0; i < KeyFields().size(); ++i)
            if (KeyFields().at(i).compare(keyField, Qt::CaseInsensitive) == 0)
                found = i;
        if (found < 0)
            return refused(mapError(QStringLiteral("工资主键")));
        keyField = KeyFields().at(found);
    }
    const QString keyName = map.value(QStringLiteral("MainKeyName")).toString();
    int dataRow = mapIndex(map, QStringLiteral("DataRow"));
    if (dataRow < 0)
        dataRow = 0;
    const int yfCol = mapIndex(map, QStringLiteral("YFWageCol"));
    const std::vector<ValueColumn> values = valueColumns(t.kind);
    std::vector<int> valueIndex;
    for (const ValueColumn& v : values)
        valueIndex.push_back(mapIndex(map, v.map));
    const bool prsCodeKey = !wageKind(t) && isPrsCode(keyField);
    // a calculation list compares identity numbers with their 18-digit form
    const QString matchField = calcKind(t) && prsCodeKey ? QStringLiteral("PrsCode18") : keyField;

    // every number cell of the rows to import
    const int last = cells.rowCount();
    bool hasDataRow = false;
    for (int r = dataRow; r < last; ++r) {
        if (cells.cell(r, keyCol).trimmed().isEmpty())
            continue;
        hasDataRow = true;
        std::vector<int> cols{yfCol};
        cols.insert(cols.end(), valueIndex.begin(), valueIndex.end());
        for (int c : cols) {
            if (c < 0)
                continue;
            const QString v = cells.cell(r, c).trimmed();
            if (v.isEmpty())
                continue;
            const QString why = amountProblem(Decimal::fromString(v));
            if (!why.isEmpty())
                return refused(QStringLiteral("第%1行%2列的值“%3”%4，未导入任何数据！")
                                   .arg(r + 1)
                                   .arg(columnName(c), cells.cell(r, c), why));
        }
    }
    // a sheet without a data row would replace the month's list by an empty one
    if (!hasDataRow)
        return refused(kNoData);

    // a client's persons loaded moments before: the reads are planned by
    // their size, not as if the tables were empty. Before the transaction:
    // inside it the analysis would hold each table against every other
    // workstation's analysis until the import ends.
    if (!keyField.isEmpty())
        AnalyseOutdated(relaKind(t) ? QStringList{QStringLiteral("E_UnitPrsRela"), QStringLiteral("E_UnitPerson")}
                                    : QStringList{QStringLiteral("E_UnitPerson")});
    Result res;
    TransactionGuard guard(TransactionGuard::AllOrNothing);
    if (!begin(guard, t.unitId, &res))
        return res;
    QString error;

    // every key must name a person of the client
    {
        QSet<QString> keys;
        if (!keyField.isEmpty() && !knownKeys(t, matchField, &keys, &error))
            return failed(error);
        for (int r = dataRow; r < last; ++r) {
            if (progress && !progress(r + 1, last))
                return failed(dataimport::kImportCancelled);
            const QString raw = cells.cell(r, keyCol);
            QString k = raw.trimmed();
            if (k.isEmpty())
                continue;
            if (prsCodeKey)
                k = IDCard15To18(k);
            if (keyField.isEmpty() || !keys.contains(keyOf(k)))
                res.problems << keyName + QStringLiteral("为") + raw + QStringLiteral("的人不存在");
        }
        if (!res.problems.isEmpty()) {
            res.message = kProblemsFound;
            return res;
        }
    }

    // the month's list: appended to, replaced or new
    QString listId;
    const bool append = relaKind(t) && !t.subUnit.isEmpty();
    const QString fresh = drawListId(&error);
    if (fresh.isEmpty())
        return failed(error);
    if (settleMonth(t, append, &listId, &res) == Step::Stop)
        return res;
    if (listId.isEmpty()) {
        listId = fresh;
        if (!insertHeader(t, listId, &error))
            return failed(error);
    }
    res.wageListId = listId;

    // the persons, read once
    PersonIndex persons;
    if (!keyField.isEmpty()) {
        const QString sel = personSelect(matchField, QStringLiteral("b."));
        const int keyAt = kPersonCols.count(QLatin1Char(',')) + 1 + 36;
        const bool byId = calcKind(t);
        const QString order = byId ? QStringLiteral(" order by b.ID") : QString();
        const QString own = QStringLiteral("select %1 from E_UnitPerson b where b.UnitID=? and b.PrsState=?").arg(sel) + order;
        if (!persons.addTier(own, {t.unitId, kOnJob}, keyAt, &error, byId) ||
            !persons.addTier(own, {t.unitId, kLeft}, keyAt, &error, byId, !byId))
            return failed(error);
        if (relaKind(t) &&
            // persons tied to the client; its own persons on the job or gone
            // were found by the tiers before
            !persons.addTier(QStringLiteral("select %1 from E_UnitPerson b where b.PrsID in (select PrsID from E_UnitPrsRela "
                                            "where UnitID=?) and not (coalesce(b.UnitID,'')=? and coalesce(b.PrsState,'') in (?,?))")
                                     .arg(sel) +
                                 order,
                             {t.unitId, t.unitId, kOnJob, kLeft}, keyAt, &error, byId))
            return failed(error);
    }
    const bool ordinary = t.boolBoon == kOrdinary;
    const QString unitFee = relaKind(t) ? QString() : clientManageFee(t.unitId);

    // what the previous list leaves to deduct
    QHash<QString, QVariant> carried;
    const QString prev = prevListOf(t);
    if (!prev.isEmpty() && prev != QLatin1String("0")) {
        QSqlQuery q(Connection());
        if (!OpenQuery(q, QStringLiteral("select PrsID,coalesce(pbk2,0) from B_MonthWage where WageListID=? and PrsID is not null"),
                       {prev}, &error, true))
            return failed(error);
        while (q.next())
            carried.insert(q.value(0).toString(), q.value(1));
    }

    // the rows
    QStringList columns{QStringLiteral("WageListID"), QStringLiteral("BoolBoon"), QStringLiteral("UnitID"),
                        QStringLiteral("TheMonth"),   QStringLiteral("WageMonth"), QStringLiteral("YFWage")};
    for (int i = 1; i <= 50; ++i)
        columns << QStringLiteral("XM%1").arg(i);
    for (const ValueColumn& v : values)
        columns << v.column;
    const int personAt = int(columns.size());
    columns << QStringLiteral("PrsID") << QStringLiteral("Sex") << QStringLiteral("PrsName") << QStringLiteral("PrsCode")
            << QStringLiteral("BankName") << QStringLiteral("SubUnitName") << QStringLiteral("DeptName")
            << QStringLiteral("AccountName") << QStringLiteral("AccountCode") << QStringLiteral("Email")
            << QStringLiteral("UnitPrsID") << QStringLiteral("ManageFee");
    const int insureAt = int(columns.size());
    for (const QString& k : InsureKinds())
        columns << QStringLiteral("bool") + k << k + QStringLiteral("SubType") << k + QStringLiteral("Fixed")
                << k + QStringLiteral("UnitRate") << k + QStringLiteral("PrsRate");
    const int carryAt = int(columns.size());
    columns << QStringLiteral("pbklast") << QStringLiteral("pbk1");

    // Columns no row can fill are left to be NULL, not written as NULL:
    // items right of the sheet's widest row, values that are not mapped and
    // stay empty then, the fields a bonus list does not take from persons.
    int width = 0;
    for (int r = dataRow; r < last; ++r)
        if (!cells.cell(r, keyCol).trimmed().isEmpty())
            width = std::max(width, int(cells.rows[r].size()));
    width = std::min(width, 50);
    std::vector<bool> written(size_t(columns.size()), true);
    for (int i = width; i < 50; ++i)
        written[size_t(6 + i)] = false;
    for (size_t i = 0; i < values.size(); ++i) {
        // an unmapped base of an ordinary list may come from the person
        const bool personBase = ordinary && i >= 2 && i < 8;
        if (valueIndex[i] < 0 && values[i].emptyWhenUnmapped && !personBase)
            written[56 + i] = false;
    }
    if (!ordinary) {
        if (relaKind(t))
            written[size_t(personAt + 11)] = false;
        for (int k = 0; k < 6; ++k)
            for (int j = 0; j < 3; ++j)
                written[size_t(insureAt + k * 5 + j)] = false;
    }
    std::vector<int> writtenAt;
    QStringList writtenColumns;
    for (int j = 0; j < int(columns.size()); ++j)
        if (written[size_t(j)]) {
            writtenAt.push_back(j);
            writtenColumns << columns.at(j);
        }
    const bool allWritten = writtenColumns.size() == columns.size();

    const auto number = [](const QString& text) { return Decimal::fromString(text).toVariant(); };
    // the values every row shares are made once
    const QVariant zero = number(QStringLiteral("0"));
    const QVariant unitFeeValue = relaKind(t) ? QVariant() : number(unitFee);
    BulkInsert bulk(QStringLiteral("B_MonthWage"), writtenColumns);
    Person scratch;
    for (int r = dataRow; r < last; ++r) {
        const QString keyText = cells.cell(r, keyCol).trimmed();
        if (keyText.isEmpty())
            continue;
        if (progress && !progress(r + 1, last))
            return failed(dataimport::kImportCancelled);
        SqlParams row(columns.size());
        row[0] = listId;
        row[1] = t.boolBoon;
        row[2] = t.unitId;
        row[3] = t.theMonth;
        row[4] = t.wageMonth;
        if (!cells.cell(r, yfCol).trimmed().isEmpty())
            row[5] = number(cells.cell(r, yfCol));
        QString key;
        for (int i = 0; i < width; ++i) {
            const QString v = cells.cell(r, i).trimmed();
            if (!v.isEmpty())
                row[6 + i] = v;
        }
        key = keyOf(keyText);
        if (prsCodeKey) {
            row[6 + keyCol] = storedKey(key);
            // the person is found by the conversion the person store makes
            // (a number ending 996 .. 999 too), as the check above found him
            key = IDCard15To18(key);
        }
        for (size_t i = 0; i < values.size(); ++i) {
            const int c = valueIndex[i];
            if (c < 0) {
                if (!values[i].emptyWhenUnmapped)
                    row[56 + int(i)] = zero;
                continue;
            }
            const QString v = cells.cell(r, c).trimmed();
            row[56 + int(i)] = v.isEmpty() ? zero : number(v);
        }
        const Person* p = keyField.isEmpty() ? nullptr : persons.find(key, &scratch);
        if (p) {
            const QVariant person[] = {p->prsId, p->sex, p->prsName, p->prsCode, p->bankName, p->subUnit, p->deptName,
                                       p->accountName, p->account, p->email, p->unitPrsId};
            for (int i = 0; i < 11; ++i)
                row[personAt + i] = person[i];
            // sub-unit and department are never NULL on a matched row
            row[personAt + 5] = p->subUnit.isNull() ? QString::fromLatin1("") : p->subUnit;
            row[personAt + 6] = p->deptName.isNull() ? QString::fromLatin1("") : p->deptName;
            if (!relaKind(t))
                row[personAt + 11] = unitFeeValue;
            else if (ordinary)
                row[personAt + 11] = p->manageFee();
            for (int k = 0; k < 6; ++k) {
                const int at = insureAt + k * 5;
                if (ordinary) {
                    row[at] = p->flag(k);
                    row[at + 1] = p->subType(k);
                    row[at + 2] = p->fixed(k);
                    // an imported base wins; a missing one is the person's
                    const int basicAt = 56 + 2 + k;
                    if (!row[basicAt].isValid() && p->takesBases)
                        row[basicAt] = p->basic(k);
                }
                row[at + 3] = p->unitRate(k);
                row[at + 4] = p->prsRate(k);
            }
            auto c = carried.constFind(p->prsId);
            if (c != carried.constEnd()) {
                row[carryAt] = *c;
                row[carryAt + 1] = *c;
            }
        }
        if (allWritten) {
            bulk.addRow(row);
            continue;
        }
        SqlParams out;
        out.reserve(qsizetype(writtenAt.size()));
        for (int j : writtenAt)
            out << row[j];
        bulk.addRow(out);
    }
    if (persons.lost())
        return failed(QStringLiteral("无法读取人员资料"));
    if (!bulk.write())
        return failed(bulk.errorText());
    // PostgreSQL plans the checks and the change rebuild below by the
    // statistics it holds, which know nothing of the rows just written: the
    // client's persons left off the list would be sought row by row through
    // the whole new list. The columns they join and filter on are analysed
    // (the transaction's own rows count).
    if (IsPostgres()) {
        QSqlQuery q(Connection());
        if (!q.exec(QStringLiteral("analyze B_MonthWage (WageListID,PrsID)")))
            return failed(q.lastError().text());
    }

    // keys twice on the list, and names that differ from the ledger
    const QString keyItem = QStringLiteral("XM%1").arg(keyCol + 1);
    {
        QSqlQuery q(Connection());
        if (!OpenQuery(q, QStringLiteral("select %1 from B_MonthWage where WageListID=? and %1 is not null group by %1 "
                                         "having count(ID)>1 order by %1")
                              .arg(keyItem),
                       {listId}, &error, true))
            return failed(error);
        while (q.next())
            res.problems << keyName + QStringLiteral("为") + q.value(0).toString() + QStringLiteral("的人在Excel表中重复");
    }
    if (res.problems.isEmpty() && nameCol >= 0) {
        const QString nameItem = QStringLiteral("XM%1").arg(nameCol + 1);
        QSqlQuery q(Connection());
        if (!OpenQuery(q, QStringLiteral("select %1,PrsName,%2 from B_MonthWage where WageListID=? and ltrim(PrsName)<>ltrim(%2) "
                                         "order by ID")
                              .arg(keyItem, nameItem),
                       {listId}, &error, true))
            return failed(error);
        while (q.next())
            res.problems << keyName + QStringLiteral("为") + q.value(0).toString() + QStringLiteral("的人台帐中姓名：") +
                                q.value(1).toString() + QStringLiteral("\t工资表中姓名：") + q.value(2).toString() +
                                QStringLiteral("\t不匹配");
    }
    if (res.problems.isEmpty() && ordinary) {
        const bool linked = calcKind(t) ? linkChanges(t, listId, &error)
                                        : wagechanges::RebuildWagePrsChange(t.unitId, listId, wageKind(t) ? t.subUnit : QString(),
                                                                            &error);
        if (!linked)
            return failed(error);
    }
    if (!guard.commit())
        return failed(LastTransactionError());
    res.message = res.problems.isEmpty() ? doneText(t) : kProblemsFound;
    return res;
}

namespace {

// The columns a copy of the previous list takes over unchanged.
QString copiedColumns()
{
    QStringList c{QStringLiteral("PrsID"),    QStringLiteral("Sex"),        QStringLiteral("PrsName"),
                  QStringLiteral("PrsCode"),  QStringLiteral("SubUnitName"), QStringLiteral("DeptName"),
                  QStringLiteral("BankName"), QStringLiteral("AccountName"), QStringLiteral("AccountCode"),
                  QStringLiteral("Email"),    QStringLiteral("UnitPrsID"),   QStringLiteral("BoolSend"),
                  QStringLiteral("AcceptBy"), QStringLiteral("SendBy"),      QStringLiteral("SendDate")};
    for (int i = 1; i <= 50; ++i)
        c << QStringLiteral("XM%1").arg(i);
    c << QStringLiteral("YFWage") << QStringLiteral("ManageFee") << QStringLiteral("SDS");
    for (const QString& k : InsureKinds())
        for (const char* s : {"%1SubType", "%1Basic", "%1ABS", "%1Fixed", "%1UnitRate", "%1PrsRate", "Unit%1Fee",
                              "Prs%1Fee", "%1Fee", "chkUnit%1Fee", "chkPrs%1Fee", "UBK%1Fee", "PBK%1Fee"})
            c << QString::fromLatin1(s).arg(k);
    for (const char* s : {"FactWage", "Tieshui", "UnitGBFee", "UnitZGFee", "UnitContractFee", "UnitGBTotalFee",
                          "GBAgedFee", "GBMediFee", "GBTotalFee", "Other1Fee", "Other2Fee", "ZGFee", "ContractFee"})
        c << QString::fromLatin1(s);
    for (const QString& k : InsureKinds())
        c << QStringLiteral("GB%1Fee").arg(k);
    return c.join(QLatin1Char(','));
}

QString ledgerColumns()
{
    QStringList c;
    // persons keep no absolute amounts: the rows' stay empty
    for (const char* s : {"%1SubType", "%1Basic", "%1Fixed", "%1UnitRate", "%1PrsRate"})
        for (const QString& k : InsureKinds())
            c << QString::fromLatin1(s).arg(k);
    return c.join(QLatin1Char(','));
}

}  // namespace

Result CopyLastMonth(const Target& input)
{
    Target t = input;
    t.boolBoon = kOrdinary;
    Result res;
    TransactionGuard guard(TransactionGuard::AllOrNothing);
    if (!begin(guard, t.unitId, &res))
        return res;
    QString error;
    const QString listId = drawListId(&error);
    if (listId.isEmpty())
        return failed(error);
    QString none;
    if (settleMonth(t, false, &none, &res) == Step::Stop)
        return res;
    const QString prev = prevListOf(t);
    if (prev.isEmpty() || prev == QLatin1String("0"))
        return refused(calcKind(t)   ? QStringLiteral("上月数据不存在，不能导入！")
                       : wageKind(t) ? QStringLiteral("上月工资数据不存在，不能导入！")
                                     : QStringLiteral("上月保险数据不存在，不能导入！"));
    if (!insertHeader(t, listId, &error))
        return failed(error);
    const QString cols = copiedColumns();
    if (!Exec(QStringLiteral("insert into B_MonthWage (WageListID,BoolBoon,UnitID,TheMonth,WageMonth,%1) select ?,BoolBoon,UnitID,"
                             "?,?,%1 from B_MonthWage where WageListID=? order by ID")
                  .arg(cols),
              {listId, t.theMonth, t.wageMonth, prev}, &error))
        return failed(error);
    if (!guard.commit())
        return failed(LastTransactionError());
    res.wageListId = listId;
    res.message = doneText(t);
    return res;
}

Result FromPersonLedger(const Target& input)
{
    Target t = input;
    t.boolBoon = kOrdinary;
    Result res;
    TransactionGuard guard(TransactionGuard::AllOrNothing);
    if (!begin(guard, t.unitId, &res))
        return res;
    QString error;
    const QString listId = drawListId(&error);
    if (listId.isEmpty())
        return failed(error);
    QString none;
    if (settleMonth(t, false, &none, &res, calcKind(t)) == Step::Stop)
        return res;
    if (!insertHeader(t, listId, &error))
        return failed(error);
    const QString cols = ledgerColumns();
    if (calcKind(t)) {
        // every person on the job, with his own management fee and insurance
        QStringList flags;
        for (const QString& k : InsureKinds())
            flags << QStringLiteral("bool") + k;
        const QString more = cols + QLatin1Char(',') + flags.join(QLatin1Char(','));
        if (!Exec(QStringLiteral("insert into B_MonthWage (WageListID,BoolBoon,UnitID,TheMonth,WageMonth,PrsID,Sex,PrsName,PrsCode,"
                                 "SubUnitName,DeptName,BankName,AccountName,AccountCode,Email,UnitPrsID,ManageFee,%1) "
                                 "select ?,'0',UnitID,?,?,PrsID,Sex,PrsName,PrsCode,SubUnitName,DeptName,BankName,AccountName,"
                                 "BankAccount,Email,UnitPrsID,ManageFee,%1 from E_UnitPerson where UnitID=? and PrsState=? "
                                 "order by ID")
                      .arg(more),
                  {listId, t.theMonth, t.wageMonth, t.unitId, kOnJob}, &error) ||
            !linkChanges(t, listId, &error))
            return failed(error);
        if (!guard.commit())
            return failed(LastTransactionError());
        res.wageListId = listId;
        res.message = doneText(t);
        return res;
    }
    if (!Exec(QStringLiteral("insert into B_MonthWage (WageListID,BoolBoon,UnitID,TheMonth,WageMonth,PrsID,Sex,PrsName,PrsCode,"
                             "SubUnitName,DeptName,BankName,AccountName,AccountCode,Email,UnitPrsID,SendDate,ManageFee,%1) "
                             "select ?,'0',UnitID,?,?,PrsID,Sex,PrsName,PrsCode,SubUnitName,DeptName,BankName,AccountName,"
                             "BankAccount,Email,UnitPrsID,SendDate,?,%1 from E_UnitPerson where UnitID=? and (boolA01='1' or "
                             "boolA02='1' or boolA03='1' or boolA04='1' or boolA05='1' or boolA06='1') order by PrsID")
                  .arg(cols),
              {listId, t.theMonth, t.wageMonth, Decimal::fromString(clientManageFee(t.unitId)).toVariant(), t.unitId},
              &error))
        return failed(error);
    if (!guard.commit())
        return failed(LastTransactionError());
    res.wageListId = listId;
    res.message = doneText(t);
    return res;
}

}  // namespace wageimport
