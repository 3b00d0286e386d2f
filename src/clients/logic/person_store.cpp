/*
 * Builds the SQL of the person lists and carries out the changes the person windows make to stored
 * persons. The list functions return a statement together with its bound values; they share one
 * select head whose first placeholder is the entry state, so that value comes first in the
 * parameters. The workflow step, the deletion and the archive update each open their own
 * transaction and report failure through a text pointer. The edit of a custom item opens none and
 * relies on the caller's. Custom item titles are kept in A_PersonItem and copied to D_SQL_Field
 * when an item is edited.
 */
#include "clients/logic/person_store.h"
#include "foundation/column_checks.h"
#include "foundation/step_failure.h"

#include "foundation/dialect.h"
#include "foundation/operator_info.h"
#include "foundation/record_writer.h"
#include "foundation/schema.h"
#include "foundation/like_pattern.h"
#include "foundation/message_box.h"
#include "foundation/statements.h"
#include "foundation/transactions.h"

#include <QSqlError>
#include <QSqlQuery>

using namespace records;

namespace prsstore {

// Blanks around the mode are ignored, so " 1 " gives 1. Any text other than 0 and 1 falls through
// to 2, not just the empty mode.
int PrsModeState(const QString& mode)
{
    const QString m = mode.trimmed();
    if (m == QLatin1String("0"))
        return 0;
    if (m == QLatin1String("1"))
        return 1;
    return 2;
}

QString PersonListColumns()
{
    // The names are collected at the first call and kept for the life of the program, so the
    // tables must be declared before anything asks for a person list.
    static const QString columns = [] {
        QStringList names;
        if (const schema::Table* t = schema::Declared().find(QStringLiteral("E_UnitPerson")))
            for (const schema::Column& c : t->columns)
                if (c.name.compare(QLatin1String("Photo"), Qt::CaseInsensitive) != 0)
                    names << c.name;
        return names.join(QLatin1Char(','));
    }();
    // The age expression is put together on each call, outside the kept list.
    return columns + QStringLiteral(",") + SqlPrsAgeExpr() + QStringLiteral(" as PrsAge");
}

// Ends in an open where clause with one placeholder: callers append further conditions with " and
// " and must bind the state first.
static QString listHead()
{
    return QStringLiteral("select ") + PersonListColumns() + QStringLiteral(" from E_UnitPerson where PrsIntState=?");
}

SqlFragment EmptyPersonListSql(const QString& mode)
{
    // The condition 1=0 lets no row through, yet the result still has the full set of columns for
    // the list to show.
    return {listHead() + QStringLiteral(" and 1=0"), {PrsModeState(mode)}};
}

SqlFragment PersonsOfUnitSql(const QString& mode, const QString& unitId)
{
    return {listHead() + QStringLiteral(" and UnitID=? order by ID"), {PrsModeState(mode), unitId}};
}


// The escape character ! must match the "escape '!'" written in the conditions that use these
// patterns.
QString LikePrefix(const QString& text) { return LikePattern(text, LikeMatch::Prefix, QLatin1Char('!')); }
QString LikeInfix(const QString& text) { return LikePattern(text, LikeMatch::Infix, QLatin1Char('!')); }

// Text and values grow side by side, because the placeholders are bound by position. With mode
// "1", a name and the company U7, the where clause reads PrsIntState=? and PrsName like ? escape
// '!' and UnitID=?, and the parameters are 1, the name pattern and U7. A condition added here must
// append its values at the same point as its text.
SqlFragment PersonSearchSql(const QString& mode, const TPersonFinder& f, bool scoped)
{
    SqlFragment q{listHead(), {PrsModeState(mode)}};
    if (scoped) {
        const SqlFragment scope = GetChargeUnitsSQL();
        q.sql += QStringLiteral(" and UnitID in (") + scope.sql + QLatin1Char(')');
        q.params += scope.params;
    }
    // The typed value decides whether the condition is added, while the bound value may differ
    // from it, as a LIKE pattern does. Text of blanks alone counts as empty.
    auto add = [&](const QString& value, const QString& condition, const QVariant& bound) {
        if (value.trimmed().isEmpty())
            return;
        q.sql += QStringLiteral(" and ") + condition;
        q.params << bound;
    };
    add(f.prsName, QStringLiteral("PrsName like ? escape '!'"), LikePrefix(f.prsName.trimmed()));
    add(f.prsCode, QStringLiteral("PrsCode like ? escape '!'"), LikePrefix(f.prsCode.trimmed()));
    add(f.unitId, QStringLiteral("UnitID=?"), f.unitId.trimmed());
    // One number is compared with six columns, PrsA01Code to PrsA06Code, so it is bound six times.
    // The parentheses keep the "or" chain from loosening the conditions before it.
    if (!f.insureCode.trimmed().isEmpty()) {
        QStringList any;
        for (int k = 1; k <= 6; ++k) {
            any << QStringLiteral("PrsA0%1Code=?").arg(k);
            q.params << f.insureCode.trimmed();
        }
        q.sql += QStringLiteral(" and (") + any.join(QStringLiteral(" or ")) + QLatin1Char(')');
    }
    add(f.prsState, QStringLiteral("PrsState=?"), f.prsState.trimmed());
    add(f.archNeed, QStringLiteral("ArchNeed=?"), f.archNeed.trimmed());
    add(f.customType, QStringLiteral("CustomType=?"), f.customType.trimmed());
    if (!f.custom.sql.trimmed().isEmpty()) {
        // The parentheses are needed because the free condition may itself contain an "or".
        q.sql += QStringLiteral(" and (") + f.custom.sql + QLatin1Char(')');
        q.params += f.custom.params;
    }
    q.sql += QStringLiteral(" order by ID");
    return q;
}

// ---- workflow ----------------------------------------------------------------------

namespace {

// Runs a statement inside the caller's transaction; the rows it changed, or
// -1 with *error.
int changeRows(const QString& sql, const SqlParams& params, QString* error)
{
    QSqlQuery q(Connection());
    if (!q.prepare(sql)) {
        *error = StatementFailed(q);
        return -1;
    }
    for (int i = 0; i < params.size(); ++i)
        q.bindValue(i, params.at(i));
    if (!q.exec()) {
        ReportFailedStatement(sql, q.lastError().text());
        *error = kStatementFailedText;
        return -1;
    }
    return q.numRowsAffected();
}

// Binding grows dearer than linearly with the placeholders of one statement
// (the SQLite driver looks each one up by its position): five hundred keep
// both that and the number of statements small.
constexpr int kIdsPerStatement = 500;

}  // namespace

// The expected state is part of the where clause, so a row that another operator has moved on is
// left alone and not counted. For 1200 ids the loop runs statements of 500, 500 and 200 ids; if 3
// of those rows are no longer in the expected state, the result is 1197. A repeated id counts
// once, since each step takes the row out of the state it looks for.
int ApplyPersonStep(TPrsStep step, const QList<qint64>& ids, QString* error)
{
    QString set;
    SqlParams head;
    int expected = 0;
    switch (step) {
    case TPrsStep::Submit:
        set = QStringLiteral("PrsIntState=?");
        head << 1;
        expected = 0;
        break;
    case TPrsStep::Pass:
        set = QStringLiteral("PrsIntState=?,PrsState=?");
        head << 2 << PrsStateOnJob;
        expected = 1;
        break;
    case TPrsStep::Return:
        set = QStringLiteral("PrsIntState=?");
        head << 0;
        expected = 1;
        break;
    }
    // The expected state follows the values of the set clause because its placeholder comes after
    // theirs. For Pass the head is 2, 在职, 1, and the ids of the block follow.
    head << expected;
    // An empty selection is no error: it returns 0 before a transaction is opened.
    if (ids.isEmpty())
        return 0;
    TransactionGuard tx(TransactionGuard::AllOrNothing);
    if (!tx.started()) {
        *error = LastTransactionError();
        return -1;
    }
    int changed = 0;
    for (qsizetype from = 0; from < ids.size(); from += kIdsPerStatement) {
        const qsizetype n = qMin<qsizetype>(kIdsPerStatement, ids.size() - from);
        SqlParams params = head;
        QString marks;
        marks.reserve(int(n) * 2);
        for (qsizetype i = 0; i < n; ++i) {
            marks += i ? QStringLiteral(",?") : QStringLiteral("?");
            params << ids.at(from + i);
        }
        const int rows = changeRows(QStringLiteral("update E_UnitPerson set %1 where PrsIntState=? and ID in (%2)")
                                        .arg(set, marks),
                                    params, error);
        // The commit is not reached, so the blocks already run are not kept either.
        if (rows < 0)
            return -1;
        changed += rows;
    }
    if (!tx.commit()) {
        *error = LastTransactionError();
        return -1;
    }
    return changed;
}

// The callback can only answer true or false, so the reason for a refusal is carried out of it in
// result, which the lambda sets by reference.
TDeleteResult DeletePerson(const QString& prsId, QString* error)
{
    TDeleteResult result = TDeleteResult::Deleted;
    const bool ok = RunInTransaction(
        [&](QString* e) {
            // The test runs in the same transaction as the deletes and before them, so a person
            // with wage or fee rows loses nothing.
            if (RecordExists(QStringLiteral("select 1 from B_MonthWage where PrsID=?"), {prsId}) ||
                RecordExists(QStringLiteral("select 1 from B_PrsFeeInOut where PrsID=?"), {prsId})) {
                // No error text is set here; the caller learns of the refusal from the return
                // value.
                result = TDeleteResult::Referenced;
                return false;
            }
            for (const char* table : {"E_UnitPerson", "B_PrsArch", "E_UnitPrsRela"})
                if (!RunStatement(QStringLiteral("delete from %1 where PrsID=?").arg(QLatin1String(table)), {prsId}, e))
                    return false;
            return true;
        },
        error);
    if (ok)
        return TDeleteResult::Deleted;
    // Tells a refusal by the reference test from a statement or transaction that failed.
    return result == TDeleteResult::Referenced ? TDeleteResult::Referenced : TDeleteResult::Failed;
}

// ---- archive update ----------------------------------------------------------------

int SaveArchiveUpdate(const TPersonInfo& archive, const QString& id, const QString& prsId,
                      const std::vector<TArchMaterial>& ticked, QString* reason)
{
    // Cleared first because an empty reason with -1 has a meaning of its own: the person writer
    // has already shown the failure.
    reason->clear();
    TransactionGuard tx;
    if (!tx.started()) {
        *reason = LastTransactionError();
        return -1;
    }
    if (!UpdatePersonArchInfo(archive, id))
        return -1;
    QString error;
    // Rolls back before handing over the text collected in error, and returns -1 so that a failing
    // step can leave in one statement.
    auto fail = [&] {
        tx.rollback();
        *reason = error;
        return -1;
    };
    bool idOk = false;
    const qlonglong key = id.trimmed().toLongLong(&idOk);
    // With an invalid record number the statement is not run and error stays empty, which is how
    // the block below picks its text.
    if (!idOk || !RunStatement(QStringLiteral("update E_UnitPerson set archremark=? where ID=?"), {archive.archremark, key},
                               &error)) {
        if (error.isEmpty())
            error = QStringLiteral("人员记录号无效");
        return fail();
    }
    const QString today = GetServerDate();
    int added = 0;
    for (const TArchMaterial& m : ticked) {
        bool ok = false;
        const QVariant found = GetValue(QStringLiteral("select 1 from B_PrsArch where PrsID=? and TypeID=?"), {prsId, m.typeId}, &ok);
        if (!ok) {
            error = QStringLiteral("无法读取已登记的档案材料");
            return fail();
        }
        // A material registered earlier keeps its row, date and remark. With five ticked and two
        // of them registered, three rows are inserted and 3 is returned.
        if (found.isValid())
            continue;
        if (!RunStatement(QStringLiteral("insert into B_PrsArch (PrsID,TypeID,TypeName,SuperTypeID,boolSelect,boolSubmit,"
                                         "ByDate,ByOprName,Remark) values (?,?,?,?,?,?,?,?,?)"),
                          {prsId, m.typeId, m.typeName, m.superTypeId, QStringLiteral("1"), QStringLiteral("1"), today,
                           OperatorInfo.OprName, m.remark},
                          &error))
            return fail();
        ++added;
    }
    if (!tx.commit()) {
        error = LastTransactionError();
        return fail();
    }
    return added;
}

// ---- custom items ------------------------------------------------------------------

std::vector<TPersonItem> LoadPersonItems()
{
    // A query that cannot be opened gives an empty list, just as an empty table does.
    std::vector<TPersonItem> items;
    QSqlQuery q(Connection());
    if (!OpenQuery(q, QStringLiteral("select ID,orderid,itemtitle,remark from A_PersonItem order by orderid,ID")))
        return items;
    while (q.next())
        items.push_back({q.value(0).toLongLong(), q.value(1).toInt(), q.value(2).toString(), q.value(3).toString()});
    return items;
}

// Starts from the stored values and lays the edited fields over them, so a field the caller leaves
// out keeps its content. Field names are matched without regard to case, and other names are
// ignored. The error pointer may be null.
bool SavePersonItemEdit(qint64 id, const QHash<QString, QString>& fields, QString* error)
{
    QSqlQuery q(Connection());
    if (!OpenQuery(q, QStringLiteral("select orderid,itemtitle,remark from A_PersonItem where ID=?"), {id}, error))
        return false;
    if (!q.next()) {
        if (error)
            *error = QStringLiteral("自定义项目已经不存在！");
        return false;
    }
    QString order = q.value(0).toString(), title = q.value(1).toString(), remark = q.value(2).toString();
    q.finish();   // a read left on its row would hold the connection on its state through the write
    for (auto it = fields.begin(); it != fields.end(); ++it) {
        const QString field = it.key().toLower();
        if (field == QLatin1String("orderid"))
            order = it.value().trimmed();
        else if (field == QLatin1String("itemtitle"))
            title = it.value();
        else if (field == QLatin1String("remark"))
            remark = it.value();
    }
    // The number is checked before anything is written: 7 passes, 3.5 and an empty text are
    // refused.
    bool whole = false;
    const int orderId = order.toInt(&whole);
    if (!whole) {
        if (error)
            *error = QStringLiteral("自定义序号必须是整数！");
        return false;
    }
    if (!CheckTypedText(QStringLiteral("A_PersonItem"), QStringLiteral("itemtitle"), QStringLiteral("自定义标题"), title, error) ||
        !CheckTypedText(QStringLiteral("A_PersonItem"), QStringLiteral("remark"), QStringLiteral("字段说明"), remark, error))
        return false;
    // The second update runs only if the first succeeded. It names no d_table, so each field list
    // holding the column takes the new title; for item 7 that column is other7.
    return RunStatement(QStringLiteral("update A_PersonItem set orderid=?,itemtitle=?,remark=? where ID=?"),
                        {orderId, title, remark, id}, error) &&
           RunStatement(QStringLiteral("update D_SQL_Field set d_cfield=? where lower(d_efield)=?"),
                        {title, QStringLiteral("other%1").arg(orderId)}, error);
}

QStringList CustomItemCaptions()
{
    // Twenty-one entries let the item number serve as the index. The range test keeps other
    // numbers out of the list, and if two items share a number the one read last, with the higher
    // ID, gives the title.
    QStringList captions(21);
    for (const TPersonItem& it : LoadPersonItems())
        if (it.orderId >= 1 && it.orderId <= 20)
            captions[it.orderId] = it.title;
    return captions;
}

}  // namespace prsstore
