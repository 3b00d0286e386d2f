#include "recruitment/logic/pool_query.h"
#include "recruitment/logic/like_conditions.h"
#include "recruitment/logic/talent_pool.h"

#include "foundation/bulk_write.h"
#include "foundation/id_table.h"
#include "foundation/statements.h"
#include "foundation/text_helpers.h"
#include "foundation/transactions.h"

#include <QDate>
#include <QHash>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>

namespace poolquery {

const std::vector<std::pair<QString, QString>>& StatChoices()
{
    static const std::vector<std::pair<QString, QString>> choices = {
        {QStringLiteral("应聘岗位"), QStringLiteral("WorkStation")}, {QStringLiteral("性别"), QStringLiteral("Sex")},
        {QStringLiteral("户口性质"), QStringLiteral("HKKind")},      {QStringLiteral("供应商"), QStringLiteral("ArchName")},
        {QStringLiteral("批次"), QStringLiteral("ImportCode")}};
    return choices;
}

bool JobInfoSearchSQL(const TJobInfoQuery& q, const SqlFragment& frameCondition, int stat, SqlFragment* detail,
                      SqlFragment* statistics)
{
    if (stat < 0 || stat >= int(StatChoices().size()))
        return false;
    // "不限" of 性别 is no condition
    const QString sex = q.sex == QStringLiteral("不限") ? QString() : q.sex;
    SqlFragment c{QString(), {}};
    talentpool::AddPoolConditions(c, q, sex, {{q.hkKind, "HKKind", LikeMatch::Infix}});
    AddCustomCondition(c, frameCondition);
    const SqlFragment empty = talentpool::EmptyListSQL();
    // the list's columns without the photo, which the detail panel reads by ID
    const QString head = empty.sql.left(empty.sql.indexOf(QStringLiteral(" where ")));
    *detail = {head + QStringLiteral(" where 1=1") + c.sql + QStringLiteral(" order by ID"), c.params};
    const QString column = QStringLiteral("coalesce(%1,'')").arg(StatChoices()[size_t(stat)].second);
    *statistics = {QStringLiteral("select row_number() over (order by %1) as RowNo,%1 as StatName,count(ID) as PrsCount "
                                  "from B_PrsAppJob where 1=1%2 group by %1 order by %1")
                       .arg(column, c.sql),
                   c.params};
    return true;
}

const std::vector<std::pair<QString, QString>>& PrsInfoContents()
{
    static const std::vector<std::pair<QString, QString>> contents = {
        {QStringLiteral("应聘岗位"), QStringLiteral("WorkStation")}, {QStringLiteral("性别"), QStringLiteral("Sex")},
        {QStringLiteral("户口性质"), QStringLiteral("HKKind")},      {QStringLiteral("学历"), QStringLiteral("HighestEdu")},
        {QStringLiteral("籍贯"), QStringLiteral("Native")},          {QString(), QString()}};
    return contents;
}

namespace {
// A sheet row of the batch update that names an identity number.
struct PrsInfoRow {
    int row;       // the sheet row, counted from the first row after the heading
    QString code;  // as the sheet gives it (trimmed)
    QString n18;   // the number in its 18-character form, a capital check letter
    QString value;
    QString refusal;   // why the row is not written (the cell is no number as typed)
};
enum class PrsInfoResult { Updated, NotFound, Failed, Refused };

// Scratch table of the set-based pass. Unbounded columns: a value too long for the pool's
// column fails in the update, where the rows fall back one by one. No
// index: the update reads it through and finds the pool rows by theirs.
const QString kPrsInfoScratch = QStringLiteral("pool_prsinfo");

// All rows at once, under a savepoint: the last value each number is given
// (the one the row-by-row updates leave) set on every pool row of it.
// *found: the numbers (18 digits) that have pool rows. False, with nothing
// kept, when any statement fails.
bool updatePrsInfoAtOnce(const QString& column, const std::vector<PrsInfoRow>& rows, QSet<QString>* found)
{
    QHash<QString, QString> lastValue;
    QStringList order;   // the numbers in the order they first appear
    for (const PrsInfoRow& r : rows) {
        if (!lastValue.contains(r.n18))
            order << r.n18;
        lastValue.insert(r.n18, r.value);
    }
    TransactionGuard pass(TransactionGuard::AllOrNothing);
    if (!pass.started())
        return false;
    QString error;
    if (!OpenScratchTable(kPrsInfoScratch, QStringLiteral("PrsCode text, Val text"), &error, &ExecQuiet))
        return false;
    BulkInsert scratch(kPrsInfoScratch, {QStringLiteral("PrsCode"), QStringLiteral("Val")});
    for (const QString& n18 : order)
        scratch.addRow({n18, lastValue.value(n18)});
    if (!scratch.write())
        return false;
    // PostgreSQL plans the joins by the table's statistics, which it has
    // only once the table is analysed
    if (IsPostgres() && !ExecQuiet(QStringLiteral("analyze ") + kPrsInfoScratch, {}, &error))
        return false;
    {
        // the pool rows changed name the numbers found
        QSqlQuery q(Connection());
        if (!OpenQuery(q,
                       QStringLiteral("update B_PrsAppJob set %1=s.Val from %2 s where B_PrsAppJob.PrsCode=s.PrsCode "
                                      "returning B_PrsAppJob.PrsCode")
                           .arg(column, kPrsInfoScratch),
                       {}, &error, true))
            return false;
        while (q.next())
            found->insert(q.value(0).toString());
        if (q.lastError().isValid())
            return false;
    }
    if (!EmptyScratchTable(kPrsInfoScratch, &error, &ExecQuiet))
        return false;
    return pass.commit();
}

// One row on its own, under a savepoint: undone alone when it fails.
PrsInfoResult updatePrsInfoRow(const QString& column, const PrsInfoRow& r)
{
    TransactionGuard row;
    QSqlQuery q(Connection());
    bool ok = row.started() && q.prepare(QStringLiteral("update B_PrsAppJob set %1=? where PrsCode=?").arg(column));
    if (ok) {
        q.addBindValue(r.value);
        q.addBindValue(r.n18);
        ok = q.exec();
    }
    const int changed = ok ? q.numRowsAffected() : 0;
    q.finish();
    if (ok && row.commit())
        return changed > 0 ? PrsInfoResult::Updated : PrsInfoResult::NotFound;
    row.rollback();
    return PrsInfoResult::Failed;
}
}  // namespace

TPrsInfoOutcome UpdatePrsInfo(const dataimport::SheetCells& cells, int content, const dataimport::Progress& progress)
{
    TPrsInfoOutcome out;
    if (content < 0 || content >= int(PrsInfoContents().size()) || PrsInfoContents()[size_t(content)].second.isEmpty()) {
        out.refusal = QStringLiteral("导入内容不能为空！");
        return out;
    }
    const auto& [caption, column] = PrsInfoContents()[size_t(content)];
    TransactionGuard run;
    if (!run.started()) {
        out.failure = dataimport::ImportFailedText(LastTransactionError());
        return out;
    }
    std::vector<PrsInfoRow> rows;
    const int last = cells.rowCount();
    for (int i = 1; i < last; ++i) {
        if (progress && !progress(i + 1, last)) {
            out.failure = dataimport::kImportCancelled;
            return out;
        }
        const QString code = cells.cell(i, 0).trimmed();
        if (!code.isEmpty())
            rows.push_back({i, code, IDCardKey18(code), cells.cell(i, 1).trimmed(), cells.identityRefusal(i, 0)});
    }
    std::vector<PrsInfoRow> written;
    for (const PrsInfoRow& r : rows)
        if (r.refusal.isEmpty())
            written.push_back(r);
    // All rows in one pass; when it fails (a row the database refuses), the
    // pass is undone and the rows are written one by one, each row that
    // fails undone alone.
    std::vector<PrsInfoResult> results;
    results.reserve(rows.size());
    QSet<QString> found;
    const bool atOnce = !written.empty() && updatePrsInfoAtOnce(column, written, &found);
    for (const PrsInfoRow& r : rows) {
        if (!r.refusal.isEmpty())
            results.push_back(PrsInfoResult::Refused);
        else if (atOnce)
            results.push_back(found.contains(r.n18) ? PrsInfoResult::Updated : PrsInfoResult::NotFound);
        else
            results.push_back(updatePrsInfoRow(column, r));
    }
    for (size_t k = 0; k < rows.size(); ++k) {
        const PrsInfoRow& r = rows[k];
        const QString head = QStringLiteral("%1\t%2\t%3:%4").arg(r.row).arg(r.code, caption, r.value);
        switch (results[k]) {
        case PrsInfoResult::Updated:
            ++out.updated;
            out.logLines << head + QStringLiteral("更新完成");
            break;
        case PrsInfoResult::NotFound:
            ++out.notFound;
            out.logLines << head + QStringLiteral("未找到此身份证号");
            break;
        case PrsInfoResult::Failed:
            ++out.failed;
            out.logLines << head + QStringLiteral("更新失败");
            break;
        case PrsInfoResult::Refused:
            ++out.failed;
            out.logLines << head + QStringLiteral("更新失败，") + r.refusal;
            break;
        }
    }
    if (!run.commit()) {
        out.failure = dataimport::ImportFailedText(LastTransactionError());
        out.logLines.clear();
        out.updated = out.notFound = out.failed = 0;
        return out;
    }
    QString error;
    out.logFile = dataimport::WriteImportLog(QStringLiteral("ImportPrsInfo.Log"), out.logLines, &error, QByteArrayLiteral("\r\n"));
    out.message = QStringLiteral("成功更新%1人，未找到%2人，失败%3人，请在人才库中查看，并校验导入的正确性\r\n,存在问题的清查看系统日志ImportPrsInfo.Log文件！")
                      .arg(out.updated)
                      .arg(out.notFound)
                      .arg(out.failed);
    return out;
}

}  // namespace poolquery
