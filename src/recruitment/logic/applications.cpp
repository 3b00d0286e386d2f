/*
 * Builds the queries over B_AppJob, writes stage results to its rows, and adds, edits or deletes
 * the applications themselves. The stage side runs off kStageModes: a stage code picks the column
 * to edit, the later column that locks it and the earlier one its list is drawn by.
 * StageImportRows picks loaded rows from a sheet, judging by the values loaded earlier, while
 * SaveStageChanges hands changes one at a time to WriteStageChange, which tests lock and list
 * again in the database. SaveApplication checks the entry first, then repeats the batch check
 * inside its transaction.
 */
#include "recruitment/logic/applications.h"
#include "foundation/step_failure.h"
#include "recruitment/logic/like_conditions.h"

#include "foundation/column_checks.h"
#include "foundation/dialect.h"
#include "foundation/id_table.h"
#include "foundation/operator_info.h"
#include "foundation/record_writer.h"
#include "foundation/statements.h"
#include "foundation/sys_para.h"
#include "foundation/text_helpers.h"

#include <QSet>
#include <QSqlError>
#include <QSqlQuery>

namespace applications {

namespace {

// The chain runs "1", "2", "3", "9": a row's lock is the column of the next row in it, and its
// listed column is that of the row before. Stage "2" edits Pass2, is closed by Pass3 and lists by
// Pass1. Stage "4" stands outside the chain, with no lock and no listed column. Registration must
// stay first, because StageMode falls back to index 0.
const TStageMode kStageModes[] = {
    {"", "求职登记", "", "", "", {"Pass1", "Pass2", "Pass3", "Succeed"}},
    {"1", "招聘面试", "Pass1", "Pass2", "", {"Pass1"}},
    {"2", "招聘体检", "Pass2", "Pass3", "Pass1", {"Pass1", "Pass2"}},
    {"3", "招聘培训", "Pass3", "Succeed", "Pass2", {"Pass1", "Pass2", "Pass3"}},
    {"4", "招聘其他", "Pass4", "", "", {"Pass1", "Pass2", "Pass3", "Pass4"}},
    {"9", "招聘录用", "Succeed", "", "Pass3", {"Pass1", "Pass2", "Pass3", "Succeed"}},
};


// SaveApplication takes both the column names and the bound values from this array, so a name
// added here enters the insert, the update and the length check together. A column that isn't
// plain text also needs its own case in boundAppValue.
const char* const kAppEntryColumns[] = {"JobID",    "UnitID",     "UnitName", "WorkStation", "JobType",     "PrsName",
                                        "Sex",      "ArchID",     "ArchName", "ImportCode",  "SendDate",    "PrsCode",
                                        "HighestEdu", "SpecName", "Native",   "LiveAddress", "HomePhone",   "Mobile",
                                        "Email",    "WorkHis",    "WorkDirection", "Features", "Remark"};

// Appends to a statement that already has its where clause. Stage "2" adds " and
// coalesce(Pass1,'')='1'", so a NULL counts as not passed; a stage with no listed column adds
// nothing. The column name comes from kStageModes, since a name can't be bound as a parameter.
void addStageRestriction(SqlFragment& f, const QString& stage)
{
    const TStageMode& m = StageMode(stage);
    if (*m.listed)
        f.sql += QStringLiteral(" and coalesce(%1,'')='1'").arg(QLatin1String(m.listed));
}

// True when the batch number is registered under a different supplier. A batch row whose ArchID is
// NULL reads as '' and so counts as another's for a given archId.
bool appBatchOfAnother(const QString& batch, const QString& archId)
{
    return RecordExists(QStringLiteral("select 1 from B_ArchImport where ImportCode=? and coalesce(ArchID,'')<>?"),
                        {batch, archId});
}

QVariant boundAppValue(const TAppEntry& e, const QString& column)
{
    // A date is bound as a QDate, cut to its first 10 characters; text that gives no date becomes
    // a NULL that still has the date type.
    if (column == QLatin1String("SendDate")) {
        const QString iso = TRecordColumns::IsoDate(e.value(column));
        return iso.isEmpty() ? QVariant(QMetaType(QMetaType::QDate)) : QVariant(QDate::fromString(iso.left(10), Qt::ISODate));
    }
    // the number in its stored 18-character form, a capital check letter
    if (column == QLatin1String("PrsCode"))
        return IDCardKey18(e.value(column));
    return e.values.value(column);
}

}  // namespace

const TStageMode& StageMode(const QString& code)
{
    // The codes are compared exactly, without trimming, so " 1" would get the registration mode.
    for (const TStageMode& m : kStageModes)
        if (code == QLatin1String(m.code))
            return m;
    return kStageModes[0];
}

QStringList StageColumns()
{
    return {QStringLiteral("Pass1"), QStringLiteral("Pass2"), QStringLiteral("Pass3"), QStringLiteral("Pass4"),
            QStringLiteral("Succeed")};
}

SqlFragment ApplicationsOfJobSQL(const QString& jobId, const QString& stage)
{
    SqlFragment f{QStringLiteral("select * from B_AppJob where JobID=?"), {jobId}};
    addStageRestriction(f, stage);
    return f;
}

SqlFragment EmptyApplicationsSQL() { return {QStringLiteral("select * from B_AppJob where 1=2"), {}}; }

// Builds one select whose conditions are joined by "and". The stage's restriction stays in force
// beside the user's choices: stage "2" with "未通过" chosen for Pass1 asks for Pass1 to be both '0'
// and '1' and finds nothing.
SqlFragment AppSearchSQL(const TAppQuery& q, const SqlFragment& frameCondition, const QString& stage)
{
    // The 1=1 lets each later condition begin with " and ", whether or not another came before it.
    SqlFragment f{QStringLiteral("select * from B_AppJob where 1=1"), {}};
    // "不限" asks for no condition on the sex
    const QString sex = q.sex.trimmed() == QStringLiteral("不限") ? QString() : q.sex;
    AddLikeConditions(f, {{q.workStation, "WorkStation", LikeMatch::Prefix}, {q.jobType, "JobType", LikeMatch::Prefix},
                          {q.unitName, "UnitName", LikeMatch::Infix},       {q.archName, "ArchName", LikeMatch::Infix},
                          {q.edu, "HighestEdu", LikeMatch::Infix},          {sex, "Sex", LikeMatch::Infix},
                          {q.name, "PrsName", LikeMatch::Infix}});
    AddIdentityCondition(f, q.code, "PrsCode");
    const struct {
        const QString& choice;
        const char* column;
    } passes[] = {{q.pass1, "Pass1"}, {q.pass2, "Pass2"}, {q.pass3, "Pass3"}, {q.succeed, "Succeed"}};
    // A NULL stage column counts as '0', so "未通过" also finds applications whose stage was never
    // written. Other texts, the empty one included, set no condition.
    for (const auto& p : passes) {
        if (p.choice == QStringLiteral("通过"))
            f.sql += QStringLiteral(" and coalesce(%1,'0')='1'").arg(QLatin1String(p.column));
        else if (p.choice == QStringLiteral("未通过"))
            f.sql += QStringLiteral(" and coalesce(%1,'0')='0'").arg(QLatin1String(p.column));
    }
    AddCustomCondition(f, frameCondition);
    addStageRestriction(f, stage);
    return f;
}

// Runs the changes through WriteStageChange in one transaction, where the first answer other than
// Stored ends the work. The message then comes either from the refusal, with the applicant's name,
// or from the failed statement.
TStageSaveOutcome SaveStageChanges(const QString& stage, const std::vector<TStageChange>& changes)
{
    TStageSaveOutcome out;
    const TStageMode& m = StageMode(stage);
    // Registration has no column to write, so the save succeeds there just when there is nothing
    // to save.
    if (!*m.column) {
        out.ok = changes.empty();
        return out;
    }
    QString refusedName;
    TStageAnswer refusal = TStageAnswer::Stored;
    QString error;
    const bool done = RunInTransaction(
        [&](QString* err) {
            // Cleared at the start, so the name read after the transaction belongs to this run of
            // the lambda.
            refusedName.clear();
            // the stages passed first, then those cleared
            for (const bool passed : {true, false})
                for (const TStageChange& c : changes) {
                    // The comparison yields one of the two passes for a change, so it is handled
                    // once; a value other than "1" waits for the second pass.
                    if ((c.value == QLatin1String("1")) != passed)
                        continue;
                    const TStageAnswer a = WriteStageChange(stage, c.id, c.value, err);
                    if (a == TStageAnswer::Stored)
                        continue;
                    // A failed statement leaves refusedName empty, which sends the code below to
                    // the text in error instead of a refusal.
                    if (a != TStageAnswer::Failed) {
                        refusedName = c.name;
                        refusal = a;
                    }
                    return false;
                }
            return true;
        },
        &error, TransactionGuard::AllOrNothing);
    // Tested before done, because a refusal also makes the transaction return false and would
    // otherwise be reported as a general failure.
    if (!refusedName.isEmpty()) {
        out.message = StageSaveRefusal(refusal, refusedName);
        return out;
    }
    if (!done) {
        out.message = suppliers::SaveFailedText() + (error.isEmpty() ? QString() : QStringLiteral("\n") + error);
        return out;
    }
    out.ok = true;
    return out;
}

// Puts the conditions into the update itself, so testing and writing are one statement and no
// other change can slip in between. When no row was written, further reads find out which
// condition closed it. Passing stage "2" runs "update B_AppJob set Pass2=? where ID=? and
// coalesce(Pass3,'0')<>'1' and coalesce(Pass1,'0')='1'".
TStageAnswer WriteStageChange(const QString& stage, const QVariant& id, const QString& value, QString* error, QString* name)
{
    const TStageMode& m = StageMode(stage);
    if (!*m.column) {
        *error = suppliers::SaveFailedText();
        return TStageAnswer::Failed;
    }
    const QString column = QLatin1String(m.column);
    // Applies to passing and clearing alike: once Pass3 is '1', Pass2 can be neither set nor taken
    // back. For a mode without a lock the text is empty.
    const QString unlocked = *m.lock ? QStringLiteral(" and coalesce(%1,'0')<>'1'").arg(QLatin1String(m.lock)) : QString();
    // a stage is passed only while the stage its list was drawn by still is
    const bool on = value.trimmed() == QLatin1String("1");
    // Left out when clearing, so a result can still be withdrawn after the earlier stage was
    // cleared.
    const QString listed = on && *m.listed ? QStringLiteral(" and coalesce(%1,'0')='1'").arg(QLatin1String(m.listed)) : QString();
    QSqlQuery q(Connection());
    if (!q.prepare(QStringLiteral("update B_AppJob set %1=? where ID=?%2%3").arg(column, unlocked, listed)))
        return (*error = StatementFailed(q), TStageAnswer::Failed);
    q.addBindValue(on ? QStringLiteral("1") : QStringLiteral("0"));
    q.addBindValue(id);
    if (!q.exec())
        return (*error = StatementFailed(q), TStageAnswer::Failed);
    if (q.numRowsAffected() == 1)
        return TStageAnswer::Stored;
    // The flag tells a failed read from a missing row, since both can leave the value invalid. The
    // coalesce keeps an existing row with a NULL name from looking deleted.
    bool read = false;
    const QVariant there = GetValue(QStringLiteral("select coalesce(PrsName,'') from B_AppJob where ID=?"), {id}, &read);
    if (!read)
        return (*error = kStatementFailedText, TStageAnswer::Failed);
    if (!there.isValid())
        return TStageAnswer::RowGone;
    if (name)
        *name = there.toString();
    // Asks again with the lock condition alone. If the row is found, the lock was open and the
    // listed condition must have stopped the update; if not, the later stage is passed. When
    // clearing, listed is empty and the answer is LaterPassed without this read.
    if (!listed.isEmpty() && RecordExists(QStringLiteral("select 1 from B_AppJob where ID=?") + unlocked, {id}))
        return TStageAnswer::EarlierCleared;
    return TStageAnswer::LaterPassed;
}

QString StageSaveRefusal(TStageAnswer answer, const QString& name)
{
    return answer == TStageAnswer::EarlierCleared ? QStringLiteral("%1的上一环节已经取消通过，本次保存未做任何修改！").arg(name)
                                                  : QStringLiteral("%1的后续环节已经通过，本次保存未做任何修改！").arg(name);
}

QString StageClosedText(TStageAnswer answer, const QString& name)
{
    return answer == TStageAnswer::EarlierCleared ? QStringLiteral("%1的上一环节已经取消通过！").arg(name)
                                                  : QStringLiteral("%1的后续环节已经通过！").arg(name);
}

// Indexes the loaded rows by identity number, then walks the sheet and looks its numbers up. The
// result follows the sheet's order, not that of rows. Nothing is written here.
std::vector<int> StageImportRows(const QString& stage, const std::vector<TLoadedApplication>& rows,
                                 const dataimport::SheetCells& cells, const dataimport::Progress& progress)
{
    std::vector<int> out;
    const TStageMode& m = StageMode(stage);
    if (!*m.column || stage == QLatin1String("4"))
        return out;
    QHash<QString, int> firstRow;
    firstRow.reserve(int(rows.size()));
    // numbers are compared in their stored form: 18 characters, a capital check letter
    for (int i = 0; i < int(rows.size()); ++i) {
        const QString key = IDCardKey18(rows[size_t(i)].prsCode.trimmed());
        // Keeps the first index of a repeated number: with the same key at 0 and 3, the second
        // insert finds 0 and stores 0 again.
        firstRow.insert(key, firstRow.value(key, i));
    }
    QSet<int> taken;
    // Row 0 is the heading. Progress gets the sheet's own numbering, so r=1 is reported as row 2.
    for (int r = 1; r < cells.rowCount(); ++r) {
        if (progress)
            progress(r + 1, cells.rowCount());
        // A code that comes out empty is dropped before the lookup, so it can't match a loaded row
        // that has no number.
        const QString code = IDCardKey18(cells.cell(r, 0).trimmed());
        // a cell holding the number as a long number is no number as typed
        if (code.isEmpty() || !cells.identityRefusal(r, 0).isEmpty())
            continue;
        const auto it = firstRow.constFind(code);
        if (it == firstRow.constEnd() || taken.contains(*it))
            continue;
        // Uses the lock value loaded with the row, which may be out of date by the time of saving;
        // WriteStageChange tests the database again.
        if (*m.lock && rows[size_t(*it)].lockValue.trimmed() == QLatin1String("1"))
            continue;
        taken.insert(*it);
        out.push_back(*it);
    }
    return out;
}

QStringList EntryColumns()
{
    QStringList out;
    for (const char* c : kAppEntryColumns)
        out << QLatin1String(c);
    return out;
}

// An empty id means a new application. The checks run from plain field tests to database lookups
// and stop at the first problem, naming the field it belongs to. The write then either takes
// effect as a whole or leaves nothing behind.
TAppOutcome SaveApplication(const TAppEntry& e)
{
    TAppOutcome out;
    auto refuse = [&out](const QString& message, const QString& field) {
        out.message = message;
        out.field = field;
        return out;
    };
    // The order decides which gap is reported: with both UnitName and PrsName empty, the message
    // is the one for UnitName.
    const struct {
        const char* column;
        const char* message;
    } required[] = {{"UnitName", "单位名称不能为空"},
                    {"WorkStation", "招聘岗位不能为空"},
                    {"JobType", "求职性质不能为空"},
                    {"SendDate", "输送日期不能为空"},
                    {"PrsName", "人员姓名不能为空"}};
    for (const auto& r : required)
        if (e.value(QLatin1String(r.column)).isEmpty())
            return refuse(QString::fromUtf8(r.message), QLatin1String(r.column));
    // The date is present by now but may be unreadable; refusing it here keeps boundAppValue from
    // binding a NULL date.
    if (TRecordColumns::IsoDate(e.value(QStringLiteral("SendDate"))).isEmpty())
        return refuse(QStringLiteral("登记日期格式不正确！"), QStringLiteral("SendDate"));
    const QString batch = e.value(QStringLiteral("ImportCode"));
    const QString archName = e.value(QStringLiteral("ArchName"));
    const QString archId = e.value(QStringLiteral("ArchID"));
    // Supplier and batch go together: both given or both empty. A batch alone also sets clearBatch
    // for the caller.
    if (!batch.isEmpty() && archName.isEmpty()) {
        out.clearBatch = true;
        return refuse(QStringLiteral("在没有选择供应商的情况下，不能指定推荐批次"), QStringLiteral("ImportCode"));
    }
    if (!archName.isEmpty() && batch.isEmpty())
        return refuse(QStringLiteral("推荐批次不能为空"), QStringLiteral("ImportCode"));
    const QString taken = QStringLiteral("此批次号已经被其他供应商占用，请更改批次号");
    // An early answer before the transaction; the same question is put again inside it, as the
    // batch may be taken in between.
    if (!archName.isEmpty() && appBatchOfAnother(batch, archId))
        return refuse(taken, QStringLiteral("ImportCode"));

    // every value fits its column, on either engine
    QStringList entryColumns;
    SqlParams entryValues;
    for (const char* c : kAppEntryColumns) {
        entryColumns << QLatin1String(c);
        entryValues << boundAppValue(e, QLatin1String(c));
    }
    QString tooLong;
    if (!CheckRowValues(QStringLiteral("B_AppJob"), entryColumns, entryValues, &tooLong))
        return refuse(tooLong, QString());

    // Tells a batch taken by another supplier from a failed statement, since the lambda returns
    // false for both.
    bool refused = false;
    QString error;
    const bool adding = e.id.trimmed().isEmpty();
    const bool done = RunInTransaction(
        [&](QString* err) {
            // another clerk may have registered the batch for his supplier meanwhile
            if (!archName.isEmpty() && !suppliers::LockBatch(batch, err))
                return false;
            if (!archName.isEmpty() && appBatchOfAnother(batch, archId)) {
                refused = true;
                return false;
            }
            // Copies, because the insert appends three more columns and the lists outside must
            // keep just the entry's own.
            QStringList columns = entryColumns;
            SqlParams values = entryValues;
            // Joining with "=?," leaves the last name bare and the pattern adds its mark: A and B
            // give "set A=?,B=? where ID=?". The id is therefore the last value. An edit ends here
            // and registers no batch.
            if (!adding) {
                out.newId = e.id.trimmed().toLongLong();
                values << out.newId;
                return RunStatement(QStringLiteral("update B_AppJob set %1=? where ID=?").arg(columns.join(QStringLiteral("=?,"))),
                                    values, err);
            }
            const QString prsId = GetBillCode(QStringLiteral("JobApp"));
            if (prsId.isEmpty()) {
                *err = QStringLiteral("无法取得人员编号");
                return false;
            }
            const QDate today = GetServerQDate();
            // Names and values must be appended in the same order, as the marks are bound by
            // position.
            columns << QStringLiteral("PrsID") << QStringLiteral("ByTime") << QStringLiteral("ByOprName");
            values << prsId << today << OperatorInfo.OprName;
            if (!RunStatement(QStringLiteral("insert into B_AppJob (%1) values (%2)")
                                  .arg(columns.join(QLatin1Char(',')), BoundMarks(columns.size())),
                              values, err))
                return false;
            // The new row's ID is found through the PrsID just given to it. Without a valid ID the
            // lambda returns false and the insert is undone.
            out.newId = GetValue(QStringLiteral("select max(ID) from B_AppJob where PrsID=?"), {prsId});
            if (!out.newId.isValid())
                return false;
            // Nothing more to write without a supplier, or when the batch already has its row;
            // this keeps a batch's second application from adding another.
            if (archName.isEmpty() || RecordExists(QStringLiteral("select 1 from B_ArchImport where ImportCode=?"), {batch}))
                return true;
            return RunStatement(QStringLiteral("insert into B_ArchImport (ImportCode,JobID,UnitID,UnitName,JobType,WorkStation,"
                                               "ArchID,ArchName,ByTime,ByOprName) values (?,?,?,?,?,?,?,?,?,?)"),
                                {batch, e.values.value(QStringLiteral("JobID")), e.values.value(QStringLiteral("UnitID")),
                                 e.values.value(QStringLiteral("UnitName")), e.values.value(QStringLiteral("JobType")),
                                 e.values.value(QStringLiteral("WorkStation")), archId, archName, today,
                                 OperatorInfo.OprName},
                                err);
        },
        &error, TransactionGuard::AllOrNothing);
    if (refused)
        return refuse(taken, QStringLiteral("ImportCode"));
    // The lambda may have set newId before a later step failed, so it is emptied: no row with that
    // ID was kept.
    if (!done) {
        out.newId = QVariant();
        return refuse(suppliers::SaveFailedText(), QString());
    }
    out.ok = true;
    return out;
}

// An application with a fee row for the same JobID and PrsID is kept. Test and delete are one
// statement, so the fee check is made as the row is removed.
bool DeleteApplication(const QVariant& id)
{
    return ExecSQLCmd(QStringLiteral("delete from B_AppJob where ID=? and not exists (select 1 from B_AppJobFee f "
                                      "where f.JobID=B_AppJob.JobID and f.PrsID=B_AppJob.PrsID)"), {id});
}

}  // namespace applications
