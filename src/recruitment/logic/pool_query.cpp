#include "recruitment/logic/pool_query.h"
#include "recruitment/logic/like_conditions.h"
#include "recruitment/logic/talent_pool.h"

#include "foundation/statements.h"
#include "foundation/text_helpers.h"
#include "foundation/transactions.h"

#include <QDate>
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

TPrsInfoOutcome UpdatePrsInfo(const dataimport::SheetCells& cells, int content, const dataimport::Progress& progress)
{
    TPrsInfoOutcome out;
    if (content < 0 || content >= int(PrsInfoContents().size()) || PrsInfoContents()[size_t(content)].second.isEmpty()) {
        out.refusal = QStringLiteral("导入内容不能为空！");
        return out;
    }
    const auto& [caption, column] = PrsInfoContents()[size_t(content)];
    const QString sql = QStringLiteral("update B_PrsAppJob set %1=? where PrsCode=?").arg(column);
    TransactionGuard run;
    if (!run.started()) {
        out.failure = dataimport::ImportFailedText(LastTransactionError());
        return out;
    }
    const int last = cells.rowCount();
    for (int i = 1; i < last; ++i) {
        if (progress && !progress(i + 1, last)) {
            out.failure = dataimport::kImportCancelled;
            return out;
        }
        const QString code = cells.cell(i, 0).trimmed();
        if (code.isEmpty())
            continue;
        const QString value = cells.cell(i, 1).trimmed();
        const QString head = QStringLiteral("%1\t%2\t%3:%4").arg(i).arg(code, caption, value);
        TransactionGuard row;
        QSqlQuery q(Connection());
        bool ok = row.started() && q.prepare(sql);
        if (ok) {
            q.addBindValue(value);
            q.addBindValue(IDCard15To18(code));
            ok = q.exec();
        }
        const int changed = ok ? q.numRowsAffected() : 0;
        q.finish();
        if (ok && row.commit()) {
            if (changed > 0) {
                ++out.updated;
                out.logLines << head + QStringLiteral("更新完成");
            } else {
                ++out.notFound;
                out.logLines << head + QStringLiteral("未找到此身份证号");
            }
        } else {
            row.rollback();
            ++out.failed;
            out.logLines << head + QStringLiteral("更新失败");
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
