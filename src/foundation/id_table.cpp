#include "foundation/id_table.h"
#include "foundation/step_failure.h"
#include "foundation/bulk_write.h"
#include "foundation/statements.h"

QString BoundMarks(qsizetype n)
{
    QString marks = QStringLiteral("?,").repeated(n);
    marks.chop(1);
    return marks;
}

bool OpenScratchTable(const QString& table, const QString& columns, QString* error, ScratchExec exec)
{
    return exec(QStringLiteral("create temporary table if not exists %1 (%2)").arg(table, columns), {}, error)
           && EmptyScratchTable(table, error, exec);
}

bool EmptyScratchTable(const QString& table, QString* error, ScratchExec exec)
{
    // (a table made or emptied earlier in the same transaction is emptied
    // in place, without a new file)
    return exec((IsPostgres() ? QStringLiteral("truncate ") : QStringLiteral("delete from ")) + table, {}, error);
}

namespace idtable {
namespace {
template <typename Ids>
bool write(const QString& table, const Ids& ids, QString* error, const QString& column = QStringLiteral("ID bigint"))
{
    if (!OpenScratchTable(table, column, error, &ExecStep)
        || !ExecStep(QStringLiteral("create index if not exists ") + table + QStringLiteral("_id on ") + table
                          + QStringLiteral(" (ID)"),
                      {}, error))
        return false;
    BulkInsert rows(table, {QStringLiteral("ID")});
    for (const auto& id : ids)
        rows.addRow({QVariant(id)});
    if (!rows.write()) {
        *error = rows.errorText();
        return false;
    }
    // PostgreSQL plans the join by the table's statistics, which it has only
    // once the table is analysed (without them it probed the other table's
    // key once per id)
    return !IsPostgres() || ExecStep(QStringLiteral("analyze ") + table, {}, error);
}
}  // namespace

bool Write(const QString& table, const QList<QVariant>& ids, QString* error) { return write(table, ids, error); }
bool Write(const QString& table, const std::vector<qlonglong>& ids, QString* error) { return write(table, ids, error); }
bool Write(const QString& table, const QStringList& ids, QString* error)
{
    return write(table, ids, error, QStringLiteral("ID varchar(50)"));
}
bool Drop(const QString& table, QString* error) { return EmptyScratchTable(table, error, &ExecStep); }
}  // namespace idtable
