/*
 * Lists the dictionary types and saves single dictionary entries, where a blank id means insert
 * and any other id means update.
 */
#include "system/logic/dict_store.h"

#include "foundation/statements.h"

#include <QSqlQuery>

QStringList DictTypeList()
{
    QStringList types;
    QSqlQuery q;
    if (OpenQuery(q, QStringLiteral("select DictType from D_BaseDictType order by OrderID")))
        while (q.next())
            types << q.value(0).toString();
    return types;
}

DictSaveResult SaveDictEntry(const QString& id, const QString& dictType, const QString& code, const QString& name)
{
    // Trimming serves the test alone: " A " passes and is stored with its spaces.
    if (code.trimmed().isEmpty())
        return DictSaveResult::MissingCode;
    if (name.trimmed().isEmpty())
        return DictSaveResult::MissingName;
    if (!id.trimmed().isEmpty()) {
        // An id such as "12a" does not convert, and the && then skips the update and gives Failed.
        // An update leaves the entry's type alone, so dictType matters for inserts only.
        bool numeric = false;
        const qlonglong key = id.trimmed().toLongLong(&numeric);
        return numeric && ExecSQLCmd(QStringLiteral("update D_BaseDict set dictcode=?,dictvalue=? where ID=?"),
                                     {code, name, key})
                   ? DictSaveResult::Saved
                   : DictSaveResult::Failed;
    }
    return ExecSQLCmd(QStringLiteral("insert into D_BaseDict (dicttype,dictcode,dictvalue) values (?,?,?)"),
                      {dictType, code, name})
               ? DictSaveResult::Saved
               : DictSaveResult::Failed;
}
