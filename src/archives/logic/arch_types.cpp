/*
 * Adds top-level types to D_Arch_Type and writes the typed cells of one type back to its row.
 * AddTopLevelType opens its own transaction, while SaveTypeCells relies on the caller's.
 * SaveTypeCells gathers assignments and parameters side by side and runs a single update after all
 * its checks, so a refused cell leaves the row as it was.
 */
#include "archives/logic/arch_types.h"
#include "foundation/column_checks.h"

#include "foundation/record_writer.h"
#include "foundation/step_failure.h"
#include "foundation/statements.h"

#include <QRegularExpression>
#include <QSqlQuery>

namespace archtypes {

qint64 AddTopLevelType(QString* error)
{
    qint64 id = 0;
    const bool ok = RunInTransaction(
        [&](QString* err) {
            // the ID of this row, not the greatest: another workstation may
            // append at the same time
            QSqlQuery q(Connection());
            const QString sql = QStringLiteral("insert into D_Arch_Type (SuperTypeID) values ('0') returning ID");
            if (!q.exec(sql) || !q.next()) {
                *err = StatementFailed(q);
                return false;
            }
            id = q.value(0).toLongLong();
            return id > 0;
        },
        error);
    // id may already hold the new number when the transaction fails, so the result follows ok; 0
    // tells the caller that no type was added.
    return ok ? id : 0;
}

bool SaveTypeCells(qint64 id, const QHash<QString, QString>& fields, QString* message)
{
    // Field names may come in any case; lowering them makes TypeID and typeid the same key.
    QHash<QString, QString> lower;
    for (auto it = fields.cbegin(); it != fields.cend(); ++it)
        lower.insert(it.key().toLower(), it.value());
    QStringList sets;
    SqlParams params;
    if (lower.contains(QStringLiteral("typeid"))) {
        const QString code = lower.value(QStringLiteral("typeid")).trimmed();
        // "0" is the parent code of the top level: a type of that code would
        // stand below itself
        if (code == QLatin1String("0")) {
            *message = kTypeCodeZero;
            return false;
        }
        // ID<>? leaves the row itself out, so saving its unchanged code is no clash. A blank code
        // skips the check, since several new types may be blank at once.
        if (!code.isEmpty() &&
            RecordExists(QStringLiteral("select 1 from D_Arch_Type where TypeID=? and ID<>?"), {code, id})) {
            *message = kTypeCodeTaken;
            return false;
        }
        if (!CheckTypedText(QStringLiteral("D_Arch_Type"), QStringLiteral("TypeID"), QStringLiteral("类型编号"), code, message))
            return false;
        sets << QStringLiteral("TypeID=?");
        params << (code.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(code));
    }
    if (lower.contains(QStringLiteral("typename"))) {
        if (!CheckTypedText(QStringLiteral("D_Arch_Type"), QStringLiteral("TypeName"), QStringLiteral("类型名称"),
                            lower.value(QStringLiteral("typename")), message))
            return false;
        sets << QStringLiteral("TypeName=?");
        params << lower.value(QStringLiteral("typename"));
    }
    if (lower.contains(QStringLiteral("orderid"))) {
        const QString order = lower.value(QStringLiteral("orderid")).trimmed();
        // At most nine digits are taken, so the greatest value, 999999999, fits an int and toInt
        // cannot overflow.
        static const QRegularExpression whole(QStringLiteral("^[+-]?\\d{1,9}$"));
        if (!order.isEmpty() && !whole.match(order).hasMatch()) {
            *message = kOrderNotWhole;
            return false;
        }
        sets << QStringLiteral("orderID=?");
        params << (order.isEmpty() ? QVariant(QMetaType(QMetaType::Int)) : QVariant(order.toInt()));
    }
    if (sets.isEmpty())
        return true;
    // The id goes last because its placeholder follows those of the set list.
    params << id;
    return RunStatement(QStringLiteral("update D_Arch_Type set ") + sets.join(QLatin1Char(',')) + QStringLiteral(" where ID=?"),
                        params, message);
}

}  // namespace archtypes
