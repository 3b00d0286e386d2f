/*
 * Builds and maintains monthly client statistics, one table per insurance kind. Initialize makes a
 * month's rows and carries opening counts over from the latest earlier month, WriteRow and
 * ImportFees fill in fees and counts, ComputeTotals derives the sums, and Lock closes the rows to
 * all but ComputeTotals. The closing count ComputeTotals stores is what a later month's Initialize
 * reads, so totals belong before the next month's rows. StatTable yields an empty name for a wrong
 * kind, which callers test before building SQL. Initialize, Lock and Unlock take turns on one
 * named lock, while WriteRow and ImportFees test the lock mark inside their updates.
 */
#include "insurance_month/logic/month_stat.h"
#include "foundation/typed_amount.h"
#include "foundation/step_failure.h"

#include "foundation/column_checks.h"
#include "foundation/decimal.h"
#include "foundation/dialect.h"
#include "foundation/like_pattern.h"
#include "foundation/lookups.h"
#include "foundation/operator_info.h"
#include "foundation/schema.h"
#include "foundation/statements.h"
#include "foundation/step_lock.h"
#include "foundation/transactions.h"
#include "insurance/logic/add_del_import.h"
#include "insurance_month/logic/month_list.h"

#include <QHash>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

namespace monthstat {

namespace {

bool isAdmin() { return OperatorInfo.IfAdmin == QLatin1String("1"); }

Outcome refused(const QString& message) { return {false, message}; }

Outcome failed() { return refused(QStringLiteral("操作失败，本次操作未做任何修改！")); }
// The transaction could not start: the same, with the reason (the database busy).
Outcome notStarted() { return refused(WithTransactionReason(QStringLiteral("操作失败，本次操作未做任何修改！"))); }

QString likeClause() { return QStringLiteral(" like ?") + LikeEscapeClause(); }

// A function-local static, so that SetStatementHook and exec share one hook that exists from its
// first use on. It starts empty, and exec then runs every statement.
StatementHook& hook()
{
    static StatementHook h;
    return h;
}

// A statement of 初始化 or of the lock, offered to the test hook first. It
// runs inside the step's transaction, which holds the month: a failure is
// logged, not shown, and the step's own message is shown once the
// transaction is over.
bool exec(const QString& sql, const SqlParams& params)
{
    QString error;
    if (hook() && !hook()(sql)) {
        StepFailed(QString(), QStringLiteral("refused"), sql);
        return false;
    }
    return ExecStep(sql, params, &error);
}

// Inside the caller's transaction: holds the kind's month against another
// workstation's 初始化, 锁定 or 解锁 of it until the transaction ends, so
// that what 初始化 reads (rows, the lock) stays as read. Taken before the
// month is read.
bool lockMonth(const QString& table, const QString& month)
{
    // The key joins table and month, for example month-stat:B_A01MonthStat:202403, so work on
    // another kind or another month does not wait.
    return LockStep(QStringLiteral("month-stat:%1:%2").arg(table, month));
}

// 锁定 / 解锁: the lock mark of every row of the month.
Outcome setLocked(const QString& table, const QString& month, const QVariant& mark)
{
    // The month's lock is taken before the update and inside the transaction. A month without rows
    // changes nothing and still succeeds, because the number of changed rows is not asked for.
    TransactionGuard tx(TransactionGuard::AllOrNothing);
    if (!tx.started())
        return notStarted();
    if (!lockMonth(table, month) ||
        !exec(QStringLiteral("update %1 set locked=? where TheMonth=?").arg(table), {mark, month}) || !tx.commit())
        return failed();
    return {};
}

// Table and key names go into the SQL as text, since a placeholder can stand only for a value. A
// plain name such as ID passes; a.ID or an empty name does not.
bool identifier(const QString& name)
{
    static const QRegularExpression re(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    return re.match(name).hasMatch();
}

}  // namespace

void SetStatementHook(StatementHook h) { hook() = std::move(h); }

// The kind becomes part of a table name, so only a kind from the fixed list gets one: A01 gives
// B_A01MonthStat. Every function here that takes a kind relies on the empty result to stop before
// any SQL is built.
QString StatTable(const QString& kind)
{
    return IsInsureKind(kind) ? QStringLiteral("B_%1MonthStat").arg(kind) : QString();
}

// The year rolls over with the month: 202412 gives 202501.
QString InsureMonthOf(const QString& month) { return IsMonthStr(month) ? IncMonthStr(month, 1) : QString(); }

QString LockedInitMessage() { return QStringLiteral("当前月份已经锁定，不能初始化！"); }
QString LockedImportMessage() { return QStringLiteral("当前已经锁定，不能导入！"); }
QString UnlockRightMessage() { return QStringLiteral("只有管理员有权限解除锁定"); }

// Builds the text and the values side by side: each condition appends its placeholders and its
// values in the same step, because binding goes by position. Params are cleared even when the
// result is empty, so nothing from an earlier call stays in them.
QString ListSql(const ListFilter& f, SqlParams* params)
{
    params->clear();
    const QString t = StatTable(f.kind);
    if (t.isEmpty() || !IsMonthStr(f.month))
        return {};
    // The insurance month is bound first because its placeholder stands in the select list, ahead
    // of the one in the where clause.
    QString sql = QStringLiteral("select a.*,cast(? as varchar(6)) as TheInsureMonth from %1 a where a.TheMonth=?").arg(t);
    *params << InsureMonthOf(f.month) << f.month;
    // The filters look at the client's present data in E_UnitInfo, not at the Dept_id, CustomType
    // and ChargeBy copied into the month's row. A client moved to another department since is
    // therefore found under the new one.
    const QString inUnits = QStringLiteral(" and a.UnitID in (select UnitID from E_UnitInfo where %1)");
    if (!f.insureChargeBy.isEmpty()) {
        // The specialist's column is named after the kind: for A01 it is A01ChargeBy, while the
        // general specialist below is plain ChargeBy.
        sql += inUnits.arg(f.kind + QStringLiteral("ChargeBy") + likeClause());
        *params << LikeText(f.insureChargeBy, LikeMatch::Prefix);
    }
    if (!f.deptId.isEmpty()) {
        sql += inUnits.arg(QStringLiteral("Dept_id") + likeClause());
        *params << LikeText(f.deptId, LikeMatch::Prefix);
    }
    // Only an administrator's chargeBy filter counts. For anyone else it is ignored and the
    // operator's own client scope is added instead, so leaving the field empty cannot widen the
    // list.
    if (isAdmin()) {
        if (!f.chargeBy.trimmed().isEmpty()) {
            sql += inUnits.arg(QStringLiteral("ChargeBy") + likeClause());
            *params << LikeText(f.chargeBy.trimmed(), LikeMatch::Prefix);
        }
    } else {
        const SqlFragment scope = GetChargeUnitsSQL();
        sql += QStringLiteral(" and a.UnitID in (") + scope.sql + QLatin1Char(')');
        *params << scope.params;
    }
    if (!f.customType.isEmpty()) {
        sql += inUnits.arg(QStringLiteral("CustomType=?"));
        *params << f.customType;
    }
    return sql;
}

// One locked row makes the whole month count as locked. A NULL mark, which Unlock writes, reads as
// not locked. A wrong kind gives neither flag.
MonthState StateOf(const QString& kind, const QString& month)
{
    MonthState s;
    const QString t = StatTable(kind);
    if (t.isEmpty())
        return s;
    s.exists = RecordExists(QStringLiteral("select 1 from %1 where TheMonth=?").arg(t), {month});
    s.locked = RecordExists(QStringLiteral("select 1 from %1 where TheMonth=? and coalesce(locked,'0')='1'").arg(t), {month});
    return s;
}

// The steps depend on their order: hold the month, test the lock, delete, insert, carry the
// counts, commit. Without overwrite, rows already there stay, but their opening count is still
// replaced in the carry step.
Outcome Initialize(const QString& kind, const QString& month, bool overwrite, QStringList* deletedIds)
{
    if (deletedIds)
        deletedIds->clear();
    const QString t = StatTable(kind);
    if (t.isEmpty())
        return failed();
    if (!IsMonthStr(month))
        return refused(monthlist::BadMonthMessage());
    TransactionGuard tx(TransactionGuard::AllOrNothing);
    if (!tx.started())
        return notStarted();
    if (!lockMonth(t, month))
        return failed();
    // Tested only after lockMonth, so a Lock at another workstation cannot slip in between this
    // test and the writes below.
    if (StateOf(kind, month).locked)
        return refused(LockedInitMessage());
    // the keys of the rows made anew, read under the month's key
    QStringList deleted;
    // The keys must be read before the delete, as nothing could tell them afterwards.
    if (overwrite) {
        QSqlQuery q(Connection());
        if (!OpenQuery(q, QStringLiteral("select ID from %1 where TheMonth=?").arg(t), {month}))
            return failed();
        while (q.next())
            deleted << q.value(0).toString();
        // Ends the read before the delete runs on the same connection.
        q.finish();
        if (!exec(QStringLiteral("delete from %1 where TheMonth=?").arg(t), {month}))
            return failed();
    }
    // For A01 the client needs boolA01 = '1', and its code comes from UnitA01Code. The inner
    // "UnitID is not null" matters: a single NULL in a NOT IN list makes the test true for no
    // client, and nothing would be inserted. The month is bound twice, once as the new row's value
    // and once to find the clients that already have a row.
    const QString insert =
        QStringLiteral("insert into %1 (UnitID,UnitName,ShortName,Dept_id,CustomType,TheMonth,UnitInsureCode,ChargeBy) "
                       "select UnitID,UnitName,ShortName,Dept_id,CustomType,?,Unit%2Code,ChargeBy from E_UnitInfo "
                       "where coalesce(bool%2,'0')='1' and UnitID is not null and UnitID not in "
                       "(select UnitID from %1 where TheMonth=? and UnitID is not null)")
            .arg(t, kind);
    if (!exec(insert, {month, month}))
        return failed();
    // the latest earlier month that has rows, not necessarily the month before
    const QString prev = GetFieldValue(QStringLiteral("select max(TheMonth) from %1 where TheMonth<?").arg(t), {month}, QString()).trimmed();
    // With rows for 202401 and 202403, a new 202405 takes its counts from 202403; yyyyMM text
    // sorts in time order, so max finds it. The very first month has no predecessor and skips the
    // step.
    if (!prev.isEmpty()) {
        // The last condition limits the update to clients with a row in the earlier month; without
        // it the subquery would give NULL for the others and wipe their opening count. max keeps
        // the subquery to one value should a client have several rows there.
        const QString carry =
            QStringLiteral("update %1 set FirstPrsCount=(select max(b.EndPrsCount) from %1 b where b.UnitID=%1.UnitID and "
                           "b.TheMonth=?) where TheMonth=? and UnitID in (select UnitID from %1 where TheMonth=?)")
                .arg(t);
        if (!exec(carry, {prev, month, prev}))
            return failed();
    }
    if (!tx.commit())
        return failed();
    // Handed over only after the commit, so a caller that gets a failure sees an empty list and
    // not keys of rows that still exist.
    if (deletedIds)
        *deletedIds = deleted;
    return {};
}

// A single update does both sums. With a first count of 10, 2 new, 1 renewed and 3 left,
// EndPrsCount becomes 10+2+1-3 = 10. It replaces a closing count typed through WriteRow or
// imported, and likewise an imported FeeTotal. The Wage fields take no part.
Outcome ComputeTotals(const QString& kind, const QString& month)
{
    const QString t = StatTable(kind);
    if (t.isEmpty())
        return failed();
    if (!IsMonthStr(month))
        return refused(monthlist::BadMonthMessage());
    const QString sql =
        QStringLiteral("update %1 set FeeTotal=round(coalesce(UnitPay,0)+coalesce(PrsPay,0)+coalesce(UBKFee,0)+"
                       "coalesce(PBKFee,0)+coalesce(Fixed,0),2),EndPrsCount=coalesce(FirstPrsCount,0)+"
                       "coalesce(NewPrsCount,0)+coalesce(ReNewPrsCount,0)-coalesce(DelPrsCount,0) where TheMonth=?")
            .arg(t);
    if (!ExecSQLCmd(sql, {month}))
        return failed();
    return {};
}

bool MayUnlock()
{
    return OperatorInfo.GroupInfo.GrpCode == QLatin1String("000") && OperatorInfo.IfAdmin == QLatin1String("1");
}

Outcome Lock(const QString& kind, const QString& month)
{
    const QString t = StatTable(kind);
    if (t.isEmpty())
        return failed();
    if (!IsMonthStr(month))
        return refused(monthlist::BadMonthMessage());
    return setLocked(t, month, QStringLiteral("1"));
}

// The right is tested before the month, so an operator without it gets that message even for a
// malformed month. The mark is set to NULL rather than '0'; the lock tests here read both as open.
Outcome Unlock(const QString& kind, const QString& month)
{
    const QString t = StatTable(kind);
    if (t.isEmpty())
        return failed();
    if (!MayUnlock())
        return refused(UnlockRightMessage());
    if (!IsMonthStr(month))
        return refused(monthlist::BadMonthMessage());
    return setLocked(t, month, QVariant());
}

// Also the list of columns WriteRow accepts. FeeTotal is absent, so it cannot be typed in the grid
// and comes from ComputeTotals or the import.
const QStringList& EditableFields()
{
    static const QStringList fields{QStringLiteral("WageUnitFee"), QStringLiteral("WagePrsFee"), QStringLiteral("WageUBKFee"),
                                    QStringLiteral("WagePBKFee"), QStringLiteral("CaiWUPBKFee"), QStringLiteral("WagePrsCount"),
                                    QStringLiteral("WageFeeTotal"), QStringLiteral("UnitPay"), QStringLiteral("PrsPay"),
                                    QStringLiteral("UBKFee"), QStringLiteral("PBKFee"), QStringLiteral("PrsCount"),
                                    QStringLiteral("Fixed"), QStringLiteral("FirstPrsCount"), QStringLiteral("NewPrsCount"),
                                    QStringLiteral("ReNewPrsCount"), QStringLiteral("DelPrsCount"), QStringLiteral("EndPrsCount")};
    return fields;
}

QString LockedEditMessage() { return QStringLiteral("当前已经锁定，不能修改！"); }

// Checks every field before the one update runs, so a bad value in the last field leaves the row
// as it was. The reason pointer is written without a test and must not be null. No fields at all
// counts as stored, without looking at the row.
TRowAnswer WriteRow(const QString& kind, const QString& id, const QHash<QString, QString>& fields, QString* reason)
{
    QString* error = reason;
    // Hides the function of the same name above, which returns an Outcome, so that refusals here
    // give a TRowAnswer.
    const auto refused = [] { return TRowAnswer::Refused; };
    const QString t = StatTable(kind);
    if (t.isEmpty()) {
        *error = QStringLiteral("保存失败，本次操作未做任何修改！");
        return TRowAnswer::Refused;
    }
    if (fields.isEmpty())
        return TRowAnswer::Stored;
    QStringList sets;
    SqlParams params;
    // The column name put into the SQL is the one from EditableFields, never the caller's key,
    // which is matched without regard to case.
    for (auto it = fields.constBegin(); it != fields.constEnd(); ++it) {
        QString column;
        for (const QString& f : EditableFields())
            if (f.compare(it.key(), Qt::CaseInsensitive) == 0)
                column = f;
        if (column.isEmpty()) {
            *error = QStringLiteral("字段“%1”不能修改！").arg(it.key());
            return refused();
        }
        // Stays NULL for empty text, which empties the field; the column check below still sees
        // it.
        QVariant value;
        const QString text = it.value().trimmed();
        if (!text.isEmpty()) {
            // ParseAmount may fail on text that is a number but too long. Only text that
            // PlainNumberText cannot read either is reported as no number; the rest goes on to the
            // range checks.
            const Decimal d = ParseAmount(QString(), text);
            // a number too long to read is refused by its range below
            if (!d.isValid() && PlainNumberText(text).isEmpty()) {
                *error = QStringLiteral("“%1”不是数字！").arg(text);
                return refused();
            }
            // an amount too large for its column is refused by name, never
            // bound as NULL
            if (column.endsWith(QLatin1String("Count")) && !d.isValid())
                value = text;   // the count's check names its range
            else if (column.endsWith(QLatin1String("Count")))
                value = QVariant(d.rounded(0).toString(0).toLongLong());
            else if (!BindTypedNumber(t, column, QString(), text, d, &value, error))
                return refused();
        }
        if (!CheckColumnValue(t, column, value, error))
            return refused();
        sets << column + QStringLiteral("=?");
        params << value;
    }
    // The ID is bound last, as its placeholder follows those of the set list.
    params << id.toLongLong();
    // The lock is tested in the update itself, so no other workstation can lock the row between a
    // test and the write.
    const QString sql = QStringLiteral("update %1 set %2 where ID=? and coalesce(locked,'0')<>'1'").arg(t, sets.join(QLatin1Char(',')));
    int changed = 0;
    if (!ExecStep(sql, params, error, &changed))
        return refused();
    // No row changed has two causes, and the caller needs to know which: the row is locked, or it
    // is gone. The second query tells them apart, with ok separating a failed query from an empty
    // result.
    if (changed < 1) {
        // locked meanwhile, or deleted (初始化 覆盖 makes the month's rows anew)
        bool ok = true;
        const bool exists = GetValue(QStringLiteral("select 1 from %1 where ID=?").arg(t), {id.toLongLong()}, &ok).isValid();
        if (!ok) {
            *error = kStatementFailedText;
            return refused();
        }
        if (!exists)
            return TRowAnswer::RowGone;
        *error = LockedEditMessage();
        return TRowAnswer::RowClosed;
    }
    return TRowAnswer::Stored;
}

// ---- the month fee import ----

namespace {

// The sheet's columns F..M and the fields they fill; the first three are money.
const char* const kImportFields[] = {"UnitPay", "PrsPay", "FeeTotal", "FirstPrsCount",
                                     "NewPrsCount", "ReNewPrsCount", "DelPrsCount", "EndPrsCount"};
// Counted from 0, so A is 0 and F is 5.
constexpr int kFirstColumn = 5;   // F
// Must equal the number of names in kImportFields: the loops below and the placeholders of the
// import statement run to it.
constexpr int kFieldCount = 8;
constexpr int kMoneyFields = 3;

// Rows are stored in sheet order, which ImportFees relies on to walk them with a single index.
struct SheetRow {
    int sheetRow = 0;   // 1-based
    QString unitId;
    QVariant values[kFieldCount];   // null where the cell is empty
};

// Every cell of F..M: money or whole counts; the first bad one is named.
bool readSheet(const QString& table, const dataimport::SheetCells& sheet, std::vector<SheetRow>* rows, QString* error)
{
    // the declared columns, found once
    const schema::Table* declared = schema::Declared().find(table);
    // A table or field the schema does not declare leaves a null entry, and its column check is
    // then skipped.
    const schema::Column* columns[kFieldCount] = {};
    for (int f = 0; f < kFieldCount; ++f)
        columns[f] = declared ? declared->column(QLatin1String(kImportFields[f])) : nullptr;
    rows->reserve(size_t(sheet.rowCount()));
    // r counts from 0 and starts at 1 to pass over the header, so the first data row is reported
    // as row 2.
    for (int r = 1; r < sheet.rowCount(); ++r) {
        SheetRow row;
        row.sheetRow = r + 1;
        row.unitId = sheet.cell(r, 0).trimmed();
        for (int f = 0; f < kFieldCount; ++f) {
            const int column = kFirstColumn + f;
            const QString text = sheet.cell(r, column).trimmed();
            if (text.isEmpty())
                continue;
            // The row number is filled in first, then column letter and cell text together in one
            // pass, so a "%2" typed in the cell is not taken for a place mark.
            const auto bad = [&](const QString& form) {
                *error = form.arg(row.sheetRow).arg(addel::ColumnLetter(column), text);
                return false;
            };
            QVariant bound;
            bool whole = false;
            // Plain whole numbers are read directly, but only for counts; money always goes
            // through ParseAmount and its typed binding.
            const qlonglong count = f >= kMoneyFields ? text.toLongLong(&whole) : 0;
            const Decimal value = whole ? Decimal::fromInt(count) : ParseAmount(QString(), text);
            if (!value.isValid())
                return bad(QStringLiteral("第%1行%2列的值“%3”不是数字，未导入任何数据！"));
            if (whole) {
                bound = count;
            } else if (f < kMoneyFields) {
                QString why;
                if (!BindTypedNumber(table, QLatin1String(kImportFields[f]), QString(), text, value, &bound, &why)) {
                    *error = QStringLiteral("第%1行%2列的值“%3”不能导入（%4），未导入任何数据！")
                                 .arg(row.sheetRow)
                                 .arg(addel::ColumnLetter(column), text, why);
                    return false;
                }
            } else {
                // A count of "12.0" is accepted and stored as 12, while "12.5" refuses the import.
                // WriteRow rounds such a count instead.
                if (value.rounded(0) != value)
                    return bad(QStringLiteral("第%1行%2列的值“%3”不是整数，未导入任何数据！"));
                bound = value.rounded(0).toString(0).toLongLong();
            }
            QString why;
            if (columns[f] && !CheckColumnValue(*columns[f], bound, &why)) {
                *error = QStringLiteral("第%1行%2列的值“%3”不能导入（%4），未导入任何数据！")
                             .arg(row.sheetRow)
                             .arg(addel::ColumnLetter(column), text, why);
                return false;
            }
            row.values[f] = bound;
        }
        // The client is tested after the cells, so a bad figure refuses the import even in a row
        // that names no client.
        if (!row.unitId.isEmpty())
            rows->push_back(std::move(row));
    }
    return true;
}

}  // namespace

// The sheet is checked first, then the clients' keys are read, and only then does the transaction
// start. Bad cells and locked rows come back as refusal; technical errors and a cancelled run as
// failure.
dataimport::Outcome ImportFees(const ImportTarget& target, const dataimport::SheetCells& sheet,
                               const dataimport::Progress& progress)
{
    dataimport::Outcome out;
    if (!identifier(target.table) || !identifier(target.key)) {
        out.failure = dataimport::ImportFailedText(QStringLiteral("导入的目标不正确。"));
        return out;
    }
    std::vector<SheetRow> rows;
    QString error;
    if (!readSheet(target.table, sheet, &rows, &error)) {
        out.refusal = error;
        return out;
    }
    // the caller's rows: the first one of each client
    QHash<QString, QVariant> keys;
    {
        QSqlQuery q(Connection());
        q.setForwardOnly(true);
        // only the client and the key of the caller's rows
        const QString keysSql = QStringLiteral("select q.unitid,q.%1 from (%2) q").arg(target.key, target.sql);
        if (!OpenQuery(q, keysSql, target.params, &error, true)) {
            out.failure = dataimport::ImportFailedText(error);
            return out;
        }
        const int unitField = q.record().indexOf(QStringLiteral("unitid"));
        const int keyField = q.record().indexOf(target.key);
        if (unitField < 0 || keyField < 0) {
            out.failure = dataimport::ImportFailedText(QStringLiteral("列表中没有单位编号或关键字段。"));
            return out;
        }
        // A client listed twice keeps the key of its first row, so the order of the caller's
        // statement decides which row is filled.
        while (q.next()) {
            const QString unit = q.value(unitField).toString();
            if (!keys.contains(unit))
                keys.insert(unit, q.value(keyField));
        }
    }

    // Gives "UnitPay=coalesce(?,UnitPay),PrsPay=coalesce(?,PrsPay)" and so on: an empty cell is
    // bound as NULL and the field keeps its value. An import can therefore not empty a field.
    QString sql = QStringLiteral("update %1 set ").arg(target.table);
    for (int f = 0; f < kFieldCount; ++f)
        sql += QStringLiteral("%1%2=coalesce(?,%2)").arg(f ? QStringLiteral(",") : QString(), QLatin1String(kImportFields[f]));
    sql += QStringLiteral(" where %1=? and coalesce(locked,'0')<>'1'").arg(target.key);

    TransactionGuard tx(TransactionGuard::AllOrNothing);
    if (!tx.started()) {
        out.failure = dataimport::ImportFailedText(LastTransactionError());
        return out;
    }
    QSqlQuery update(Connection());
    if (!update.prepare(sql)) {
        ReportFailedStatement(sql, update.lastError().text());
        out.failure = dataimport::ImportFailedText(kStatementFailedText);
        return out;
    }
    const int lastRow = sheet.rowCount();
    int written = 0;
    size_t next = 0;
    // Runs over sheet rows, not stored ones, so progress also moves on rows without a client. With
    // stored rows 2 and 4, row 3 finds no match and next waits for 4.
    for (int r = 2; r <= lastRow; ++r) {
        if (next < rows.size() && rows[next].sheetRow == r) {
            const SheetRow& row = rows[next++];
            const auto key = keys.constFind(row.unitId);
            // A client on two sheet rows is written twice: the later row's filled cells win, and
            // both rows are counted.
            if (key != keys.constEnd()) {
                for (int f = 0; f < kFieldCount; ++f)
                    update.bindValue(f, row.values[f]);
                // The key takes the placeholder after the eight fields, at position 8 counted from
                // 0.
                update.bindValue(kFieldCount, key.value());
                if (!update.exec()) {
                    ReportFailedStatement(sql, update.lastError().text());
                    out.failure = dataimport::ImportFailedText(kStatementFailedText);
                    return out;
                }
                // One such row gives up the whole import: the return comes before the commit.
                if (update.numRowsAffected() < 1) {
                    // locked (or removed) at another workstation meanwhile
                    out.refusal = LockedImportMessage();
                    return out;
                }
                ++written;
            }
        }
        // Called while the transaction is open, so a slow callback keeps it open longer.
        if (progress && !progress(r, lastRow)) {
            out.failure = dataimport::kImportCancelled;
            return out;
        }
    }
    if (!tx.commit()) {
        out.failure = dataimport::ImportFailedText(LastTransactionError());
        return out;
    }
    out.counted = written;
    out.message = QStringLiteral("导入完成！");
    return out;
}

}  // namespace monthstat
