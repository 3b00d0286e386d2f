/*
 * Takes a client's monthly sheet of persons from the identity numbers in its rows to the stored
 * persons they name, and frames the transaction in which an import writes the month's changes.
 * RunSheetImport picks the import by kind. A run goes through checkOptions, lockAndRead and
 * clearMonth, then the rows, then finish; each step relies on what the earlier ones left in the
 * SheetRun, above all the numbers, the open transaction and the persons found. A failed step or a
 * cancel rolls back the whole run, while RunPerRow gives each row a savepoint, so that a row that
 * cannot be written costs only itself.
 */
#include "tools/crewshift/logic/sheet_import.h"

#include "accounts/logic/ledger_rows.h"
#include "clients/logic/change_import.h"
#include "foundation/app_path.h"
#include "foundation/column_checks.h"
#include "foundation/dialect.h"
#include "foundation/id_table.h"
#include "foundation/statements.h"
#include "foundation/step_lock.h"
#include "foundation/table_statistics.h"
#include "foundation/text_helpers.h"
#include "foundation/typed_amount.h"
#include "tools/crewshift/logic/change_register.h"
#include "tools/crewshift/logic/sheet_import_parts.h"

#include <QDir>
#include <QSet>
#include <QSqlQuery>
#include <algorithm>

// What the three sheet imports share: the persons a sheet names, the frame
// of a run and the row-by-row walk of the removals and base changes; the
// imports themselves stand in files of their own.
namespace crewshift {

namespace sheet_import {

QString named(const QString& b) { return QStringLiteral("身份证号为：") + b + QStringLiteral("\t错误原因："); }

// *value is written on success only; a refused cell leaves it as it was.
bool baseValue(const QString& cell, Decimal* value)
{
    const Decimal d = ParseTypedAmount(cell.trimmed());
    if (!d.isValid() || !IsMoneyAmount(d))
        return false;
    *value = d;
    return true;
}

// *value is already set when BaseValueProblem objects to the number, so a caller has to go by the
// returned text and not by the value.
QString baseProblem(const QString& cell, Decimal* value)
{
    if (!baseValue(cell, value))
        return QStringLiteral("不是有效的数字");
    return BaseValueProblem(*value);
}

// Gives the 18-character form, or empty when the length is neither 15 nor 18, the conversion fails
// or the birth date is no real day. An 18-character number comes back as it was given.
QString number18(const QString& n)
{
    if (n.size() != 15 && n.size() != 18)
        return QString();
    bool ok = true;
    const QString n18 = n.size() == 15 ? IDCard15To18(n, &ok) : n;
    if (!ok)
        return QString();
    return birthDate(n18).isValid() ? n18 : QString();
}

// Reads the eight digits after the first six characters as yyyyMMdd: 19900307 gives 7 March 1990.
// An impossible day such as 19900230 gives an invalid QDate, which callers test with isValid.
QDate birthDate(const QString& n18)
{
    if (n18.size() < 14)
        return QDate();
    int digits[8];
    for (int i = 0; i < 8; ++i) {
        const char16_t c = n18.at(6 + i).unicode();
        // Only the ASCII digits pass; full-width digits would otherwise yield nonsense in the
        // subtraction below.
        if (c < u'0' || c > u'9')
            return QDate();
        digits[i] = c - u'0';
    }
    const int year = digits[0] * 1000 + digits[1] * 100 + digits[2] * 10 + digits[3];
    return QDate(year, digits[4] * 10 + digits[5], digits[6] * 10 + digits[7]);
}

// Takes the row with the lowest ID when several share the PrsID. False covers both a failed query
// and an unknown person, and no reason is handed out. The client's name comes from E_UnitInfo,
// with the person's own copy as the fallback.
bool readPerson(const QString& prsId, Person* p)
{
    QSqlQuery q(Connection());
    if (!OpenQuery(q,
                   QStringLiteral("select p.UnitID,coalesce(u.UnitName,p.UnitName),p.boolA01,p.boolA02,p.boolA03,p.boolA04,"
                                  "p.boolA05,p.boolA06 from E_UnitPerson p left join E_UnitInfo u on u.UnitID=p.UnitID "
                                  "where p.PrsID=? order by p.ID"),
                   {prsId}, nullptr, true) ||
        !q.next())
        return false;
    p->prsId = prsId;
    p->unitId = q.value(0).toString();
    p->unitName = q.value(1).toString();
    for (int i = 0; i < 6; ++i)
        p->flags[i] = q.value(2 + i).toString();
    return true;
}

// The 15-character form of an 18-character number of the 1900s (what an
// older record may hold in PrsCode); empty for any other.
QString form15(const QString& n)
{
    // Drops the two century digits and the final check character: 6 characters before the century
    // and 9 after it make 15.
    return n.size() == 18 && n.mid(6, 2) == QLatin1String("19") ? n.left(6) + n.mid(8, 9) : QString();
}

// The id table of a sheet's numbers (text keys).
const QString kCodeTable = QStringLiteral("cs_sheet_codes");
constexpr int kStoredCodeLength = 50;   // PrsCode's width, and the id tables'

// Adds to *found, under each number as the sheet writes it, the persons that carry it, lowest ID
// first. A number naming nobody gets no entry and is no error; several persons under one number
// are all kept, so that the caller can refuse it as ambiguous. False means that a statement
// failed.
bool lookupPersons(const QStringList& numbers, PersonsByNumber* found, QString* error)
{
    QStringList unique;
    QSet<QString> seen;
    QHash<QString, QStringList> numbersOf;   // 18-character form -> the numbers of the sheet
    for (const QString& n : numbers)
        if (!n.isEmpty() && !seen.contains(n)) {
            seen.insert(n);
            unique << n;
            // A sheet may write one person's number in both its 15- and its 18-character form.
            // Both are filed under the same key here, and both get the person later.
            numbersOf[IDCardKey18(n)] << n;
        }
    struct Stored {
        qint64 id;
        QString code, code18;
        Person person;
    };
    std::vector<Stored> rows;
    QSet<qint64> rowsSeen;
    // the numbers go to the server through an id table, not as bound
    // values: SQLite looks each bound name up among all the others, and a
    // sheet names thousands; the 18-character forms among them are the ones
    // PrsCode18 is compared with
    QStringList codes;
    QSet<QString> asked;
    for (const QString& n : unique) {
        // Each number is asked for as written, in its 18-character form and in its 15-character
        // form, since PrsCode may hold any of them. The asked set keeps a key from entering the id
        // table twice.
        const QString n18 = IDCardKey18(n);
        // (a number longer than the stored ones names no one)
        for (const QString& c : {n, n18, form15(n18)})
            if (!c.isEmpty() && c.size() <= kStoredCodeLength && !asked.contains(c)) {
                asked.insert(c);
                codes << c;
            }
    }
    const QString columns = QStringLiteral(
        "select p.ID,p.PrsCode,p.PrsCode18,p.PrsID,p.UnitID,coalesce((select u.UnitName from E_UnitInfo u where "
        "u.UnitID=p.UnitID order by u.ID limit 1),p.UnitName),p.boolA01,p.boolA02,p.boolA03,p.boolA04,p.boolA05,"
        "p.boolA06 from E_UnitPerson p ");
    QSqlQuery q(Connection());
    // Two selects joined by union all match PrsCode and PrsCode18 separately. A person matched by
    // both comes back twice, and the check on the row's ID below drops the repeat.
    if (!idtable::Write(kCodeTable, codes, error) ||
        !OpenQuery(q,
                   columns + QStringLiteral("where p.PrsCode in (select c.ID from %1 c) union all ").arg(kCodeTable) +
                       columns + QStringLiteral("where p.PrsCode18 in (select c.ID from %1 c where length(c.ID)=18)").arg(kCodeTable),
                   {}, error, true))
        return false;
    while (q.next()) {
        const qint64 id = q.value(0).toLongLong();
        if (rowsSeen.contains(id))
            continue;
        rowsSeen.insert(id);
        Stored st{id, q.value(1).toString().trimmed(), q.value(2).toString().trimmed(), {}};
        st.person.prsId = q.value(3).toString();
        st.person.unitId = q.value(4).toString();
        st.person.unitName = q.value(5).toString();
        for (int i = 0; i < 6; ++i)
            st.person.flags[i] = q.value(6 + i).toString();
        rows.push_back(std::move(st));
    }
    // Releases the finished query first, because SQLite will not drop a table while a statement is
    // still open on it.
    q = QSqlQuery();
    if (!idtable::Drop(kCodeTable, error))
        return false;
    // The union returns rows in no promised order. Sorting by ID makes the first person under a
    // number the same on every run.
    std::sort(rows.begin(), rows.end(), [](const Stored& a, const Stored& b) { return a.id < b.id; });
    for (const Stored& st : rows) {
        // Goes back from the stored codes to the sheet's spellings. The names found through both
        // codes are merged without repeats; otherwise a person whose two codes agree would stand
        // twice under his number and be refused as a duplicate.
        QStringList names = numbersOf.value(IDCardKey18(st.code));
        for (const QString& n : numbersOf.value(st.code18))
            if (!names.contains(n))
                names << n;
        for (const QString& n : names)
            (*found)[n].push_back(st.person);
    }
    return true;
}

QString otherUnitLine(const QString& b, const Person& p)
{
    // a personal-agency client belongs to no client company
    const QString owner = p.unitId.trimmed().isEmpty() ? QStringLiteral("个人代理") : p.unitName;
    return named(b) + QStringLiteral("该人员属于") + owner + QStringLiteral("，不能导入到本单位");
}

bool exec(const QString& sql, const SqlParams& params, QString* error) { return ExecQuiet(sql, params, error); }

// Returns one entry per row from first on, blank or refused rows included, because row r is later
// looked up at index r - first. Additions hold the strict 18-character form, or empty when the
// number is not valid; the other kinds keep the number as typed, so that it can still match an
// older record.
QStringList rowNumbers(const dataimport::SheetCells& sheet, int first, SheetKind kind)
{
    QStringList numbers;
    for (int r = first; r < sheet.rowCount(); ++r) {
        const QString n = sheet.cell(r, kNumber).trimmed();
        if (!sheet.identityRefusal(r, kNumber).isEmpty())
            numbers << QString();   // its digits are not the number: it names no one
        else
            numbers << (kind == SheetKind::Add && !n.isEmpty() ? number18(n) : n);
    }
    return numbers;
}

SheetRun::SheetRun(const dataimport::SheetCells& s, const SheetImportOptions& options, SheetImportResult& result)
    : sheet(s), o(options), res(result), out(result.outcome)
{
}

// Nothing is locked or written here, so each refusal simply returns. On success the row range, the
// numbers and the server's date are set for the steps that follow.
bool SheetRun::checkOptions()
{
    if (o.unitId.isEmpty()) {
        out.refusal = kSelectUnit;
        return false;
    }
    if (!IsMonthStr(o.month)) {
        out.refusal = kBadMonth;
        return false;
    }
    // A missing question handler counts as a no. A decline is flagged in the result and carries no
    // message.
    if (!o.ask || !o.ask(kAskImport)) {
        res.declined = true;
        return false;
    }
    if (sheet.rowCount() == 0) {
        out.refusal = kNoSheet;
        return false;
    }
    today = GetServerQDate();
    // startRow counts from 1 and first from 0, so startRow 3 gives first 2, and a startRow below 1
    // reads from the top. last is exclusive; a start beyond the end leaves no rows to walk.
    first = std::max(o.startRow, 1) - 1;
    last = sheet.rowCount();
    numbers = rowNumbers(sheet, first, o.kind);
    return true;
}

// One run at a time: the additions store persons (one per identity number,
// whatever the client or month, as the person import does) and every import
// writes the month's change rows. Who each row names is read under the
// locks, so that a run sees the persons and rows of the run before it.
// Tables whose statistics are outdated (a new database, a restore moments
// ago, a month's rows added since) are analysed first, outside the run's transaction: on them the
// server takes the persons for a handful of rows and probes a month's
// change rows once for every person of the sheet.
bool SheetRun::lockAndRead(const QStringList& locks, const QString& heldClient)
{
    AnalyseOutdated({QStringLiteral("E_UnitPerson"), QStringLiteral("E_UnitPrsRela"), QStringLiteral("B_WagePrsChange"),
                     QStringLiteral("B_WageBKChange"), QStringLiteral("B_WageChangeBasic")});
    // The transaction opened here stays open after a true return, until finish, fail or a refusal
    // ends it.
    tx.emplace();
    if (!tx->started()) {
        out.failure = dataimport::ImportFailedText(LastTransactionError());
        return false;
    }
    QString why;
    // the client's row first (it comes before every other key): a deletion
    // under way is waited for, and a client gone takes no person
    if (!heldClient.isEmpty()) {
        bool exists = false;
        if (!ledger::ShareClient(heldClient, &exists, &why)) {
            fail(dataimport::ImportFailedText(why));
            return false;
        }
        // A client that is gone is a refusal with its own text, not a failure, hence the direct
        // rollback instead of fail.
        if (!exists) {
            tx->rollback();
            out.refusal = QStringLiteral("单位不存在：") + heldClient.trimmed();
            return false;
        }
    }
    // The locks are taken in the order the caller lists them. Imports that share locks must list
    // them in the same order, or two runs could each wait for the other.
    for (const QString& lock : locks)
        if (!LockStep(lock, &why)) {
            fail(dataimport::ImportFailedText(why));
            return false;
        }
    if (!lookupPersons(numbers, &persons, &why)) {
        fail(dataimport::ImportFailedText(why));
        return false;
    }
    return true;
}

// Needs the transaction and locks of lockAndRead. All guarded tables are checked before the first
// delete, and a single row of the client and month with a WageListID stops the import. The guard
// does not apply the conditions of the deletes: a stamped addition row also stops a removal
// import.
bool SheetRun::clearMonth(const QStringList& guarded, const std::vector<Replaced>& replaced)
{
    for (const QString& table : guarded)
        if (RecordExists(QStringLiteral("select ID from %1 where UnitID=? and TheMonth=? and coalesce(WageListID,'')<>''").arg(table),
                         {o.unitId, o.month})) {
            tx->rollback();
            out.refusal = kStampedOverwrite;
            return false;
        }
    QString why;
    // The replaced tables are remembered for finish, which refreshes their statistics.
    for (const Replaced& d : replaced)
        m_replaced << d.table;
    // Only rows without a stamp go, narrowed by the table's own condition, which is appended as it
    // stands and so has to begin with " and". The removals use it to leave the month's additions
    // in place.
    for (const Replaced& d : replaced)
        if (!exec(QStringLiteral("delete from %1 where UnitID=? and TheMonth=? and coalesce(WageListID,'')=''").arg(d.table) +
                      d.cond,
                  {o.unitId, o.month}, &why)) {
            fail(dataimport::ImportFailedText(why));
            return false;
        }
    return true;
}

// Calls the step for each row with a number, in sheet order. False means the user cancelled; the
// rollback then also undoes the rows already written.
bool SheetRun::eachRow(const std::function<void(const Row& row)>& step)
{
    for (int r = first; r < last; ++r) {
        if (o.progress && !o.progress(r + 1, last)) {
            fail(dataimport::kImportCancelled);
            return false;
        }
        // Rows with a blank number are passed over without a message, though progress counts them.
        // The row number shown in messages is r - 1, so r = 2 is reported as row 1.
        const QString b = sheet.cell(r, kNumber);
        if (!b.trimmed().isEmpty())
            step({r, sheet.cell(r, kName), b, QString::number(r - 1), foundOf(r)});
    }
    return true;
}

// Ends the transaction, so it may only be called once lockAndRead has opened one; the run must
// stop afterwards.
void SheetRun::fail(const QString& failure)
{
    tx->rollback();
    out.failure = failure;
}

// Valid for rows from first up to last. A row that names nobody gets the shared empty list, so the
// returned reference is good either way.
const std::vector<Person>& SheetRun::foundOf(int r) const
{
    const QString& n = numbers.at(r - first);
    const auto it = persons.constFind(n);
    return n.isEmpty() || it == persons.constEnd() ? m_none : *it;
}

void SheetRun::finish(const QStringList& alsoFilled)
{
    if (!tx->commit()) {
        tx->rollback();
        out.failure = dataimport::ImportFailedText(LastTransactionError());
        // The collected lines tell of rows the failed commit has undone, so they are dropped and
        // only the failure is shown.
        out.errors.clear();
        out.successes.clear();
        res.notes.clear();
        return;
    }
    out.counted = int(out.successes.size());
    // Statistics are refreshed after the commit, and only for runs large enough to shift them.
    if (out.counted >= kAnalyseAfterRows)
        AnalyseFilledTables(m_replaced + alsoFilled, out.counted);   // the send windows and the budget read these next
    // With errors the list is shown with its closing line, and no log file is written.
    if (!out.errors.isEmpty()) {
        out.errors << dataimport::kErrorListClosing;
        out.message = dataimport::kDoneWithErrors;
        return;
    }
    QString logError;
    out.logFile = dataimport::WriteImportLog(kImportLogName, out.successes + res.notes, &logError);
    out.message = SheetImportDoneText(out.counted);
    // The import is already committed at this point, so a log that cannot be written only adds a
    // line to the message.
    if (out.logFile.isEmpty())
        out.message += QLatin1Char('\n') + LogNotWrittenText(GetAppPath() + kImportLogName, logError);
}

// Walks the rows with the import's own write step. A row that is refused or fails is reported and
// the walk goes on; false comes back only from a cancelled run. Expects lockAndRead to have read
// the persons, and leaves the commit to the caller through finish.
bool RunPerRow(SheetRun& run, const PerRowSteps& steps)
{
    dataimport::Outcome& out = run.out;
    return run.eachRow([&](const SheetRun::Row& row) {
        const QString& a = row.a;
        const QString& b = row.b;
        // This comes first because a refused cell has an empty number, and would otherwise be
        // reported as a person who does not exist.
        if (const QString refusal = run.sheet.identityRefusal(row.r, kNumber); !refusal.isEmpty()) {
            out.errors << QStringLiteral("身份证号：") + b.trimmed() + QLatin1Char('\t') + refusal;
            return;
        }
        if (row.found.size() > 1) {
            out.errors << named(b) + QStringLiteral("身份证号重复");
            out.successes << row.rowNo + QStringLiteral("身份证号为：") + b + steps.twice;
            return;
        }
        if (row.found.empty()) {
            out.errors << QStringLiteral("身份证号：") + b + QStringLiteral("\t个人姓名：") + a + QStringLiteral("\t在系统中不存在");
            out.successes << row.rowNo + QStringLiteral("身份证号为：") + b + QStringLiteral("人导入失败，系统中不存在此人！");
            return;
        }
        const Person& known = row.found.front();
        // The person exists but under another client; the import changes only persons of the
        // client it runs for.
        if (known.unitId != run.o.unitId) {
            out.errors << otherUnitLine(b, known);
            return;
        }
        // Asked before the savepoint is opened. A false skips the row without a line from here, so
        // any message is up to the ready step.
        if (steps.ready && !steps.ready(row.r))
            return;
        // A savepoint inside the run's transaction. Without it a failed statement on PostgreSQL
        // would make every later one fail until the whole run is rolled back, and a half-written
        // row could stay.
        TransactionGuard savepoint;
        bool ok = savepoint.started();
        QString why = ok ? QString() : LastTransactionError();
        if (ok)
            ok = steps.write(row.r, known, &why);
        // A savepoint that cannot be released counts as a failed row, just like a failed write.
        if (ok && !savepoint.commit()) {
            ok = false;
            why = LastTransactionError();
        }
        if (!ok) {
            savepoint.rollback();
            out.errors << QStringLiteral("身份证号：") + b + QStringLiteral("\t个人姓名：") + a + QStringLiteral("\t错误原因：") + why;
            return;
        }
        out.successes << row.rowNo + QStringLiteral("身份证号为：") + b + steps.done;
    });
}

}  // namespace sheet_import

// The whole path is searched, folder names included, and a later test overrides an earlier one: a
// path with both 增加 and 减少 gives Remove. A path with none of the words keeps the current kind.
SheetKind SheetKindFromPath(const QString& path, SheetKind current)
{
    SheetKind kind = current;
    if (path.contains(QStringLiteral("增加")) || path.contains(QStringLiteral("新增")))
        kind = SheetKind::Add;
    if (path.contains(QStringLiteral("减少")))
        kind = SheetKind::Remove;
    if (path.contains(QStringLiteral("基数变更")))
        kind = SheetKind::Basic;
    return kind;
}

QString ImportButtonCaption(SheetKind kind)
{
    switch (kind) {
    case SheetKind::Add: return QStringLiteral("增加导入");
    case SheetKind::Remove: return QStringLiteral("减少导入");
    case SheetKind::Basic: return QStringLiteral("基数变更导入");
    }
    return QString();
}

QString LogNotWrittenText(const QString& file, const QString& reason)
{
    return QStringLiteral("日志文件") + QDir::toNativeSeparators(file) + QStringLiteral("无法写入：") + reason;
}

QString SheetImportDoneText(int rows)
{
    return QStringLiteral("成功处理") + QString::number(rows) + QStringLiteral("人，请查看变动记录，并可做相应的调整！");
}

// An empty list can mean a blank number, no match or a failed read; only the last one sets *error.
// Several IDs mean that the number is stored for more than one person.
QStringList FindPersonsByIDCard(const QString& number, QString* error)
{
    const QString n = number.trimmed();
    sheet_import::PersonsByNumber found;
    QStringList ids;
    QString why;
    if (n.isEmpty())
        return ids;
    if (!sheet_import::lookupPersons({n}, &found, &why)) {
        if (error)
            *error = why;
        return ids;
    }
    for (const sheet_import::Person& p : found.value(n))
        ids << p.prsId;
    return ids;
}

// Runs the addition checks without the locks or transaction of an import, so the persons may
// change before the import itself. It reads the numbers from the same start row it hands to the
// checks. If the persons cannot be read, that reason is the single line returned.
QStringList CheckAdditionRows(const dataimport::SheetCells& sheet, int startRow, const QString& unitId, const QDate& today)
{
    using namespace sheet_import;
    PersonsByNumber persons;
    QString why;
    if (!lookupPersons(rowNumbers(sheet, std::max(startRow, 1) - 1, SheetKind::Add), &persons, &why))
        return {kPersonsUnread + why};
    return CheckAdditions(sheet, startRow, unitId, today, persons);
}

SheetImportResult RunSheetImport(const dataimport::SheetCells& sheet, const SheetImportOptions& options)
{
    switch (options.kind) {
    case SheetKind::Remove: return sheet_import::RunRemovals(sheet, options);
    case SheetKind::Basic: return sheet_import::RunBaseChanges(sheet, options);
    // Additions are handled after the switch, so that every path returns a result.
    case SheetKind::Add: break;
    }
    return sheet_import::RunAdditions(sheet, options);
}

}  // namespace crewshift
