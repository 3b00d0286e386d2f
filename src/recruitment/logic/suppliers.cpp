/*
 * Saves supplier rows of e_arch with their two pictures, and builds the statements that list and
 * search them. A save checks the dialog's values first, then repeats the name test, draws a code
 * and writes row and pictures in one transaction, so a failed picture undoes the row as well. The
 * list, picker and search functions run nothing: they return SQL text with its bound values in
 * matching order. The picture helpers take a table name, so other tables with Photo1 and Photo2
 * can use them.
 */
#include "recruitment/logic/suppliers.h"
#include "recruitment/logic/like_conditions.h"

#include "foundation/like_pattern.h"
#include "foundation/record_writer.h"
#include "foundation/statements.h"
#include "foundation/step_lock.h"
#include "foundation/sys_para.h"

namespace suppliers {

namespace {

const char* const kSupplierListColumns =
    "ID,kind_id,ser_id,unit_name,yyzz,xkzh,short_name,prs_name,sex,post,address,phone,fax,handphone,e_mail,http,"
    "credit,bank,account,tax,remark";

// The values of the insert and update, in the order of their column lists.
SqlParams supplierValues(const TSupplier& s)
{
    // A typed null: shortname1 to shortname3 are set to NULL by an insert and by an update alike.
    const QVariant none(QMetaType(QMetaType::QString));
    // The 21 values match the column lists by position, so a column added to one statement must be
    // added here and in the other. Credit is clamped: 130 is stored as 100, -5 as 0.
    return {s.unitName, s.yyzz, s.xkzh, none, none, none, s.shortName, s.prsName, s.sex, s.post, s.address, s.phone,
            s.fax, s.handphone, s.email, s.http, qBound(0, s.credit, 100), s.bank, s.account, s.tax, s.remark};
}

bool nameTaken(const QString& name, int kind)
{
    // The same name may exist under another kind; the pair of name and kind is what counts.
    return RecordExists(QStringLiteral("select 1 from e_arch where unit_name=? and kind_id=?"), {name, kind});
}

}  // namespace

QString SaveFailedText() { return QStringLiteral("保存失败，本次操作未做任何修改！"); }

TSaveOutcome SaveSupplier(const TSupplier& s, const QString& id)
{
    TSaveOutcome out;
    if (s.unitName.trimmed().isEmpty()) {
        out.message = QStringLiteral("单位名称不能为空！");
        out.field = QStringLiteral("edit_unitname");
        return out;
    }
    bool kindOk = false;
    const int kind = s.kindId.trimmed().toInt(&kindOk);
    // A blank id means a new row; an update skips both name tests.
    const bool adding = id.trimmed().isEmpty();
    const QString taken = QStringLiteral("已经存在此单位名称，请重新录入！");
    if (adding && kindOk && nameTaken(s.unitName, kind)) {
        out.message = taken;
        out.field = QStringLiteral("edit_unitname");
        return out;
    }
    // An update is refused here too, although it doesn't write kind_id.
    if (!kindOk) {
        out.message = SaveFailedText();
        return out;
    }
    // Tells a duplicate name from a database failure, since both leave the transaction by
    // returning false.
    bool refused = false;
    QString error;
    const bool done = RunInTransaction(
        [&](QString* err) {
            if (!adding) {
                SqlParams p = supplierValues(s);
                // The id goes last, for the final mark in "where ID=?". Kind and code aren't in
                // the update, so a row keeps them for good.
                p << id.trimmed().toLongLong();
                return RunStatement(QStringLiteral("update e_arch set unit_name=?,yyzz=?,xkzh=?,shortname1=?,shortname2=?,"
                                                   "shortname3=?,short_name=?,prs_name=?,sex=?,post=?,address=?,phone=?,"
                                                   "fax=?,handphone=?,e_mail=?,http=?,credit=?,bank=?,account=?,tax=?,"
                                                   "remark=? where ID=?"),
                                    p, err)
                       && StoreRowPictures(QStringLiteral("e_arch"), id.trimmed().toLongLong(), s.photo1, s.photo2, err);
            }
            // another clerk may have added the name meanwhile
            if (nameTaken(s.unitName, kind)) {
                refused = true;
                return false;
            }
            // Drawn inside the transaction, after the name test, so a refused name doesn't reach
            // this step.
            out.code = GetMaxCode(QStringLiteral("e_arch"), QStringLiteral("ser_id"), s.firstLetter, 5);
            if (out.code.isEmpty()) {
                *err = QStringLiteral("no code");
                return false;
            }
            // Kind and code come before the 21 shared values, which makes 23 for the 23 marks.
            SqlParams p{kind, out.code};
            p << supplierValues(s);
            if (!RunStatement(QStringLiteral("insert into e_arch (kind_id,ser_id,unit_name,yyzz,xkzh,shortname1,shortname2,"
                                             "shortname3,short_name,prs_name,sex,post,address,phone,fax,handphone,e_mail,"
                                             "http,credit,bank,account,tax,remark) "
                                             "values (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)"),
                              p, err))
                return false;
            // The new ID is needed for the pictures alone, so without any the look-up is skipped.
            if (s.photo1.isEmpty() && s.photo2.isEmpty())
                return true;
            const QVariant newId = GetValue(QStringLiteral("select max(ID) from e_arch where ser_id=?"), {out.code});
            return newId.isValid() && StoreRowPictures(QStringLiteral("e_arch"), newId, s.photo1, s.photo2, err);
        },
        &error, TransactionGuard::AllOrNothing);
    // Tested before the general failure, because a refusal also leaves done false and would
    // otherwise get the wrong message.
    if (refused) {
        out.message = taken;
        out.field = QStringLiteral("edit_unitname");
        out.code.clear();
        return out;
    }
    if (!done) {
        out.message = SaveFailedText();
        out.code.clear();
        return out;
    }
    out.ok = true;
    return out;
}

bool LockBatch(const QString& batch, QString* error)
{
    // Trimmed, so that "A1" and " A1 " wait for the same lock.
    return LockStep(QStringLiteral("recommend-batch:") + batch.trimmed(), error);
}

QString ListColumns() { return QLatin1String(kSupplierListColumns); }

SqlFragment KindListSQL(const QString& kindId)
{
    // Text that isn't a number becomes kind 0 here, whereas SaveSupplier refuses it.
    return {QStringLiteral("select %1 from e_arch where kind_id=?").arg(ListColumns()), {kindId.trimmed().toInt()}};
}

SqlFragment PickerSQL(const QString& kindId, const QString& name)
{
    return {QStringLiteral("select %1 from e_arch where kind_id=? and unit_name like ?%2").arg(ListColumns(), LikeEscapeClause()),
            {kindId.trimmed().toInt(), LikeText(name, LikeMatch::Infix)}};
}

SqlFragment SearchSQL(const TSupplierQuery& q, const SqlFragment& frameCondition)
{
    // "where 1=1" lets each further condition be appended with a leading "and", even when no field
    // is filled.
    SqlFragment f{QStringLiteral("select %1 from e_arch where 1=1").arg(ListColumns()), {}};
    AddLikeConditions(f, {{q.unitName, "unit_name", LikeMatch::Prefix},
                      {q.prsName, "prs_name", LikeMatch::Prefix},
                      {q.yyzz, "yyzz", LikeMatch::Infix},
                      {q.xkzh, "xkzh", LikeMatch::Infix}});
    AddCustomCondition(f, frameCondition);
    return f;
}

QByteArray ReadPicture(const QVariant& id, int which) { return ReadRowPicture(QStringLiteral("e_arch"), id, which); }

bool StoreRowPictures(const QString& table, const QVariant& id, const QByteArray& photo1, const QByteArray& photo2,
                      QString* error)
{
    const std::pair<const char*, const QByteArray*> pictures[] = {{"Photo1", &photo1}, {"Photo2", &photo2}};
    for (const auto& [column, photo] : pictures) {
        // Table and column names can't be bound as parameters, so they go into the text; the table
        // must come from code, not from input.
        const QString sql = QStringLiteral("update %1 set %2=? where ID=?").arg(table, QLatin1String(column));
        // An empty picture is skipped, so this can't clear a stored one. If the second update
        // fails, the first has already run, so the caller needs a transaction to undo it.
        if (!photo->isEmpty() && !RunStatement(sql, {*photo, id}, error))
            return false;
    }
    return true;
}

QByteArray ReadRowPicture(const QString& table, const QVariant& id, int which)
{
    if (!id.isValid() || id.isNull())
        return {};
    const QString column = which == 2 ? QStringLiteral("Photo2") : QStringLiteral("Photo1");
    return GetValue(QStringLiteral("select %1 from %2 where ID=?").arg(column, table), {id}).toByteArray();
}

}  // namespace suppliers
