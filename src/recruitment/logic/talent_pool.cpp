/*
 * Keeps the job seekers' registrations in B_PrsAppJob and builds the queries over them. A save
 * passes the field and batch rules, turns the texts into typed values, and then repeats the batch
 * rules under a lock before it writes the batch, the row and the photo in one transaction.
 * Identity numbers are brought to one 18-character key before they are stored or compared, so the
 * look-up, the history and the duplicate test agree. The query functions return SQL text and bound
 * values that must stay in the same order.
 */
#include "recruitment/logic/talent_pool.h"
#include "recruitment/logic/like_conditions.h"

#include "foundation/column_checks.h"
#include "foundation/dialect.h"
#include "foundation/like_pattern.h"
#include "foundation/operator_info.h"
#include "foundation/record_writer.h"
#include "foundation/statements.h"
#include "foundation/sys_para.h"
#include "foundation/text_helpers.h"

#include <QSqlRecord>

namespace talentpool {

namespace {

// The save, its length check and ReadRow all work from this list. Photo, PrsID, ByTime and
// ByOprName are left out because the save writes them separately.
const char* const kPoolEntryColumns[] = {
    "WorkStation", "Exper",   "PrsName",  "Sex",      "BoolMarry",     "HKKind",   "ImportCode", "ArchID",
    "ArchName",    "SendDate", "PrsCode", "HighestEdu", "SpecName",    "Native",   "LiveAddress", "HomePhone",
    "Mobile",      "Email",   "WorkHis",  "WorkDirection", "Features", "Remark",   "Port",       "Effect",
    "Birthday",    "Nation"};

// The list reads every column but the photo.
const char* const kPoolListColumns =
    "ID,PrsID,PrsCode,PrsName,Sex,Birthday,Nation,BoolMarry,HKKind,Native,LiveAddress,HomePhone,Mobile,Email,"
    "HighestEdu,SpecName,Exper,WorkStation,WorkHis,WorkDirection,Features,Remark,ArchID,ArchName,ImportCode,SendDate,"
    "Port,Effect,ByTime,ByOprName,PrsStatus,HKAddress,PolityVisage,InsureCode,WorkDate,GraduteSchool,GraduteDate,"
    "StudHis,Laborform,WorkAge,Address,Post,HomeAddress,JobType";

bool isDateColumn(const QString& c)
{
    return c == QLatin1String("SendDate") || c == QLatin1String("Birthday");
}

QVariant bound(const TPoolEntry& e, const QString& column)
{
    const QString v = e.values.value(column);
    if (isDateColumn(column)) {
        // A date that can't be read is bound as a null date. The first ten characters are kept, so
        // "2024-03-05 08:30:00" would become 2024-03-05.
        const QString iso = TRecordColumns::IsoDate(v.trimmed());
        return iso.isEmpty() ? QVariant(QMetaType(QMetaType::QDate)) : QVariant(QDate::fromString(iso.left(10), Qt::ISODate));
    }
    // Stored in the form that numberInBatch, FindByNumber and HistorySQL compare with; storing the
    // typed form would hide 15-digit numbers from them.
    if (column == QLatin1String("PrsCode"))
        return IDCardKey18(v.trimmed());
    return v;
}

// Another registration of the number in the batch (the row itself excluded).
bool numberInBatch(const QString& code18, const QString& batch, const QString& excludedId)
{
    // Without a row to exclude, -1 stands in as an ID that no row is expected to have, so every
    // row of the batch counts.
    return RecordExists(QStringLiteral("select 1 from B_PrsAppJob where PrsCode=? and ImportCode=? and ID<>?"),
                        {code18, batch, excludedId.isEmpty() ? qlonglong(-1) : excludedId.toLongLong()});
}

bool batchOfAnother(const QString& batch, const QString& archId)
{
    // A null supplier counts as empty text. A batch registered without a supplier thus belongs to
    // another when archId is "12", but not when archId is empty; an unregistered batch belongs to
    // nobody.
    return RecordExists(QStringLiteral("select 1 from B_ArchImport where ImportCode=? and coalesce(ArchID,'')<>?"),
                        {batch, archId});
}

}  // namespace

QStringList EntryColumns()
{
    QStringList out;
    for (const char* c : kPoolEntryColumns)
        out << QLatin1String(c);
    return out;
}

TPoolOutcome SavePoolEntry(const TPoolEntry& e)
{
    TPoolOutcome out;
    // Fills the shared outcome and returns a copy, so anything set on it before, such as
    // clearBatch, reaches the caller too.
    auto refuse = [&out](const QString& message, const QString& field, const QString& caption = QStringLiteral("提示")) {
        out.message = message;
        out.field = field;
        out.caption = caption;
        return out;
    };
    const QString code = e.value(QStringLiteral("PrsCode"));
    const QString batch = e.value(QStringLiteral("ImportCode"));
    const QString archName = e.value(QStringLiteral("ArchName"));
    const QString archId = e.value(QStringLiteral("ArchID"));
    // The order decides which message appears first when several fields are blank. Values are read
    // trimmed, so a field of spaces counts as blank.
    const struct {
        const char* column;
        const char* message;
    } required[] = {{"PrsCode", "身份证号不能为空"}, {"WorkStation", "应聘岗位不能为空"}, {"PrsName", "人员姓名不能为空"},
                    {"HKKind", "户口性质不能为空"},  {"Sex", "性别不能为空"},           {"SendDate", "输送日期不能为空"}};
    for (const auto& r : required)
        if (e.value(QLatin1String(r.column)).isEmpty())
            return refuse(QString::fromUtf8(r.message), QLatin1String(r.column));
    // 15 digits, or 17 digits and a digit or X (a card's text too)
    if (!IsIdentityNumberForm(code))
        return refuse(QStringLiteral("身份证号错误，不能保存！"), QStringLiteral("PrsCode"), QStringLiteral("警告"));
    const QString code18 = IDCardKey18(code);
    // A batch needs a supplier, and further down a supplier needs a batch: both are filled or both
    // are empty.
    if (!batch.isEmpty() && archName.isEmpty()) {
        out.clearBatch = true;
        return refuse(QStringLiteral("在没有选择供应商的情况下，不能指定推荐批次"), QStringLiteral("ImportCode"));
    }
    // Row 57, loaded by its number with batch "A1" and saved with "A2", stays as it is and a new
    // row is inserted. Had it been opened in another way, row 57 itself would move to "A2".
    const bool insertNew = e.id.trimmed().isEmpty() || (e.loadedByNumber && batch != e.loadedBatch.trimmed());
    // An update must not find its own row as the duplicate; an insert has no row to leave out.
    const QString excluded = insertNew ? QString() : e.id.trimmed();
    const QString inBatch = QStringLiteral("身份证号为%1的人在当前批次号中已存在，不能保存！").arg(code);
    if (!batch.isEmpty() && numberInBatch(code18, batch, excluded))
        return refuse(inBatch, QStringLiteral("PrsCode"), QStringLiteral("警告"));
    if (!archName.isEmpty() && batch.isEmpty())
        return refuse(QStringLiteral("推荐批次不能为空"), QStringLiteral("ImportCode"));
    const QString taken = QStringLiteral("此批次号已经被其他供应商占用，请更改批次号");
    if (!batch.isEmpty() && batchOfAnother(batch, archId))
        return refuse(taken, QStringLiteral("ImportCode"));

    // every value fits its column, on either engine
    SqlParams entryValues;
    // Names and values are filled in one loop, so position i means the same column in both lists.
    QStringList entryColumns;
    for (const char* c : kPoolEntryColumns) {
        entryColumns << QLatin1String(c);
        entryValues << bound(e, QLatin1String(c));
    }
    QString tooLong;
    // Checked before the transaction opens, so an unfit value gets its own message instead of the
    // general failure text.
    if (!CheckRowValues(QStringLiteral("B_PrsAppJob"), entryColumns, entryValues, &tooLong))
        return refuse(tooLong, QString());

    // Holds the message when a batch rule refuses inside the transaction. If it is still empty
    // while done is false, the database step failed.
    QString refusal;
    QString error;
    const bool done = RunInTransaction(
        [&](QString* err) {
            // the batch rules again: another clerk may have saved meanwhile
            if (!batch.isEmpty() && !suppliers::LockBatch(batch, err))
                return false;
            // These tests must follow the lock: a save that waited then sees the batch and the
            // numbers the other one left. Tested before the lock, two clerks could both find the
            // batch free.
            if (!batch.isEmpty() && batchOfAnother(batch, archId)) {
                refusal = taken;
                return false;
            }
            if (!batch.isEmpty() && numberInBatch(code18, batch, excluded)) {
                refusal = inBatch;
                return false;
            }
            // The first save into a batch registers it for its supplier; later ones find the row
            // and leave it alone. The lock keeps two saves from both registering it.
            if (!batch.isEmpty()
                && !RecordExists(QStringLiteral("select 1 from B_ArchImport where ImportCode=?"), {batch})
                && !RunStatement(QStringLiteral("insert into B_ArchImport (ImportCode,ArchID,ArchName,ByTime,ByOprName) "
                                                "values (?,?,?,?,?)"),
                                 {batch, archId, archName, GetServerDate(), OperatorInfo.OprName}, err))
                return false;
            // Copies, because the branches below append their own columns and values.
            SqlParams values = entryValues;
            QStringList columns = entryColumns;
            if (insertNew) {
                const QString prsId = GetBillCode(QStringLiteral("JobApp"));
                if (prsId.isEmpty()) {
                    *err = QStringLiteral("no number");
                    return false;
                }
                // Set on insert only, so an edit keeps the registration's number, time and
                // operator, and the row stays in the same ByTime range of a search.
                columns << QStringLiteral("PrsID") << QStringLiteral("ByTime") << QStringLiteral("ByOprName");
                values << prsId << GetServerDate() << OperatorInfo.OprName;
                // One mark for each column: 26 entry columns and these three make 29.
                QStringList marks;
                for (int i = 0; i < columns.size(); ++i)
                    marks << QStringLiteral("?");
                if (!RunStatement(QStringLiteral("insert into B_PrsAppJob (%1) values (%2)")
                                      .arg(columns.join(QLatin1Char(',')), marks.join(QLatin1Char(','))),
                                  values, err))
                    return false;
                // Found again by the number just issued; the photo update and the caller need this
                // ID.
                out.newId = GetValue(QStringLiteral("select max(ID) from B_PrsAppJob where PrsID=?"), {prsId});
                if (!out.newId.isValid())
                    return false;
            } else {
                out.newId = e.id.trimmed().toLongLong();
                // Bound last, for the "ID=?" at the end.
                values << out.newId;
                // Joining with "=?," turns A and B into "A=?,B"; the "=?" in the template
                // completes the last column.
                if (!RunStatement(QStringLiteral("update B_PrsAppJob set %1=? where ID=?").arg(columns.join(QStringLiteral("=?,"))),
                                  values, err))
                    return false;
            }
            // Runs after both branches, as newId is known by then. An empty photo skips the update
            // and keeps the stored picture.
            return e.photo.isEmpty()
                   || RunStatement(QStringLiteral("update B_PrsAppJob set Photo=? where ID=?"), {e.photo, out.newId}, err);
        },
        &error, TransactionGuard::AllOrNothing);
    // Must come before the test of done, which is false here as well. Both refusals send the focus
    // to the batch field; a number already in the batch is shown as a warning.
    if (!refusal.isEmpty())
        return refuse(refusal, QStringLiteral("ImportCode"), refusal == inBatch ? QStringLiteral("警告") : QStringLiteral("提示"));
    if (!done) {
        // The row may have been written before a later step failed; its ID no longer stands for a
        // stored row.
        out.newId = QVariant();
        return refuse(suppliers::SaveFailedText(), QString());
    }
    out.ok = true;
    return out;
}

QVariant FindByNumber(const QString& code)
{
    // Converted first, so the 15-digit and the 18-character form of a number find the same row. A
    // malformed number gives an invalid id without a query.
    const QString code18 = IDCardKey18(code.trimmed());
    if (!IsIdentityNumberForm(code18))
        return {};
    return GetValue(QStringLiteral("select max(ID) from B_PrsAppJob where PrsCode=?"), {code18});
}

QHash<QString, QString> ReadRow(const QVariant& id, QByteArray* photo)
{
    QHash<QString, QString> row;
    QSqlQuery q(Connection());
    // When the query fails or the row is gone, the result is empty and *photo keeps what it held.
    if (!OpenQuery(q, QStringLiteral("select ID,%1,Photo from B_PrsAppJob where ID=?").arg(EntryColumns().join(QLatin1Char(','))),
                   {id}, nullptr, true)
        || !q.next())
        return row;
    const QSqlRecord r = q.record();
    // The two dates are cut to their ten-character day; -1 makes left() return the whole text.
    for (const QString& c : EntryColumns())
        row.insert(c, VariantToText(q.value(r.indexOf(c))).left(c == QLatin1String("Birthday") || c == QLatin1String("SendDate") ? 10 : -1));
    row.insert(QStringLiteral("ID"), q.value(0).toString());
    if (photo)
        *photo = q.value(r.indexOf(QStringLiteral("Photo"))).toByteArray();
    return row;
}

SqlFragment EmptyListSQL()
{
    // The condition is false for every row, so the result has the list's columns, age included,
    // and no rows.
    return {QStringLiteral("select %1,%2 as age from B_PrsAppJob where 1=0").arg(QLatin1String(kPoolListColumns), SqlPrsAgeExpr()),
            {}};
}

SqlFragment HistorySQL(const QString& code)
{
    // Ordered by ID, so the latest registration, the one FindByNumber returns, comes last.
    return {QStringLiteral("select %1,%2 as age from B_PrsAppJob where PrsCode=? order by ID")
                .arg(QLatin1String(kPoolListColumns), SqlPrsAgeExpr()),
            {IDCardKey18(code.trimmed())}};
}

void AddPoolConditions(SqlFragment& f, const TPoolConditions& q, const QString& sex,
                       std::initializer_list<TLikeCondition> more)
{
    // Each call appends its text and its values together. Moving a call is harmless, but splitting
    // text from values would bind them to the wrong marks.
    AddLikeConditions(f, {{q.workStation, "WorkStation", LikeMatch::Prefix}, {q.archName, "ArchName", LikeMatch::Infix},
                          {q.importCode, "ImportCode", LikeMatch::Prefix},   {q.edu, "HighestEdu", LikeMatch::Infix},
                          {sex, "Sex", LikeMatch::Infix},                    {q.speciality, "SpecName", LikeMatch::Infix},
                          {q.name, "PrsName", LikeMatch::Infix}});
    AddIdentityCondition(f, q.code, "PrsCode");
    AddLikeConditions(f, {{q.exper, "Exper", LikeMatch::Infix}});
    AddLikeConditions(f, more);
    // One bound alone is ignored, not treated as an open range.
    if (!q.byFrom.isEmpty() && !q.byTo.isEmpty()) {
        f.sql += QStringLiteral(" and (ByTime>=? and ByTime<=?)");
        f.params << QDate::fromString(q.byFrom, Qt::ISODate) << QDate::fromString(q.byTo, Qt::ISODate);
    }
}

bool SearchSQL(const TPoolQuery& q, const SqlFragment& frameCondition, SqlFragment* out)
{
    SqlFragment f{QStringLiteral("select %1,%2 as age from B_PrsAppJob where 1=1").arg(QLatin1String(kPoolListColumns), SqlPrsAgeExpr()),
                  {}};
    AddPoolConditions(f, q, q.sex);
    const struct {
        const QString& text;
        const char* op;
    } ages[] = {{q.ageFrom, ">="}, {q.ageTo, "<="}};
    // From "25" and to "30" append two conditions, age>=25 and age<=30; a blank bound adds none.
    for (const auto& a : ages) {
        if (a.text.trimmed().isEmpty())
            continue;
        bool ok = false;
        const int years = a.text.trimmed().toInt(&ok);
        // Leaves before *out is assigned, so the caller's fragment is unchanged when an age isn't
        // a whole number.
        if (!ok)
            return false;
        // The age expression is repeated because a where clause can't refer to the select list's
        // alias "age".
        f.sql += QStringLiteral(" and %1%2?").arg(SqlPrsAgeExpr(), QLatin1String(a.op));
        f.params << years;
    }
    // Added last, so its values follow those of the conditions above.
    AddCustomCondition(f, frameCondition);
    *out = f;
    return true;
}

}  // namespace talentpool
