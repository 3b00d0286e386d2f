/*
 * Builds the person and company queries of the archive maintenance window, writes a single
 * person's deposit mark and archive number, and imports archive data from a sheet. The queries are
 * assembled as text with bound values, and both person queries share one column list and one
 * deposit condition, so the grid can read either result alike. The import runs in one transaction
 * with a further guard around each row it updates: a bad row is logged and passed over, while a
 * cancel or a failed lookup undoes the whole import.
 */
#include "archives/logic/arch_maintenance.h"

#include "clients/logic/person_identity.h"
#include "foundation/business_records.h"
#include "foundation/column_checks.h"
#include "foundation/dialect.h"
#include "foundation/like_pattern.h"
#include "foundation/operator_info.h"
#include "foundation/record_writer.h"
#include "foundation/rights_log.h"
#include "foundation/statements.h"
#include "foundation/sys_para.h"
#include "foundation/transactions.h"

#include <QSqlQuery>

#include <algorithm>
#include <tuple>

namespace archmaint {

namespace {

// The person columns the maintenance grid and its detail panel show (never
// the photo).
const QString kMaintColumns = QStringLiteral(
    "ID,PrsID,PrsName,PrsCode,Sex,Birthday,Native,HKKind,GraduteDate,Nation,PrsStatus,HKAddress,GraduteSchool,boolMarry,"
    "HighestEdu,PolityVisage,SpecName,UnitID,UnitName,SubUnitName,DeptName,Duty,WorkStation,UnitPrsID,SendDate,"
    "ContractStopDate,ContractBeginDate,ContractEndDate,ContractType,Laborform,WorkDate,WorkAge,PrsState,BankName,"
    "BankAccount,boolChild,ArchCode,ArchNeed,ArchType,JYSYZH,LDSCH,ZRDate,ZCDate,XJDate,ArchRemark,boolArch,ArchDate,"
    "ArchBy,ByOprName,ByTime,Remark");

// Adds a "begins with" condition, or nothing for a blank text. It starts with " and ", so the
// statement must already have a where condition. The column goes into the text as it is and must
// be a fixed name; only the value is bound.
void addMaintPrefix(SqlFragment& f, const QString& column, const QString& text)
{
    if (text.trimmed().isEmpty())
        return;
    f.sql += QStringLiteral(" and ") + column + QStringLiteral(" like ?") + LikeEscapeClause();
    f.params << LikeText(text.trimmed(), LikeMatch::Prefix);
}

void addMaintEquals(SqlFragment& f, const QString& column, const QString& value)
{
    if (value.trimmed().isEmpty())
        return;
    f.sql += QStringLiteral(" and ") + column + QStringLiteral("=?");
    f.params << value.trimmed();
}

// The import accepts exactly these texts. Its refusal messages and the headings spell them out
// again, so a new value has to be added there as well.
const QStringList kArchTypes = {ArchTypeTemp, ArchTypeFormal};
const QStringList kArchStates = {QStringLiteral("需新建"), QStringLiteral("需调转"), QStringLiteral("已新建"),
                                 QStringLiteral("已调转"), QStringLiteral("已转出")};

}  // namespace

SqlFragment UnitListSql(const QString& nameText)
{
    SqlFragment f;
    f.sql = QStringLiteral("select ID,UnitID,UnitName,ShortName from E_UnitInfo where UnitState=?");
    f.params << QStringLiteral("正常");
    if (!nameText.trimmed().isEmpty()) {
        f.sql += QStringLiteral(" and UnitName like ?") + LikeEscapeClause();
        f.params << LikeText(nameText.trimmed(), LikeMatch::Infix);
    }
    // An operator without the administrator flag sees only the companies he is in charge of.
    if (!HasAdminFlag()) {
        f.sql += QStringLiteral(" and ChargeBy=?");
        f.params << OperatorInfo.OprCode;
    }
    f.sql += QStringLiteral(" order by UnitName,UnitID");
    return f;
}

namespace {
// A null mark counts as not deposited, so a person falls into exactly one of the two views.
// Without the coalesce a null would satisfy neither comparison and the person would vanish from
// both.
QString depositCondition(TDepositView view)
{
    return view == TDepositView::Deposited ? QStringLiteral(" and coalesce(boolArch,'0')='1'")
                                           : QStringLiteral(" and coalesce(boolArch,'0')<>'1'");
}
}  // namespace

SqlFragment PersonsOfUnitSql(const QString& unitId, TDepositView view)
{
    return {QStringLiteral("select ") + kMaintColumns + QStringLiteral(" from E_UnitPerson where UnitID=? and PrsState=?") +
                depositCondition(view) + QStringLiteral(" order by ID"),
            {unitId, PrsStateOnJob}};
}

// Every condition adds its parameters at the moment its text is added, since they are bound by
// position. Moving a block means moving its text and its values together.
SqlFragment SearchSql(const TMaintSearch& s, TDepositView view)
{
    SqlFragment f;
    f.sql = QStringLiteral("select ") + kMaintColumns + QStringLiteral(" from E_UnitPerson where PrsState=?");
    f.params << PrsStateOnJob;
    if (!HasAdminFlag()) {
        // The subquery brings parameters of its own, which must follow the PrsState value and come
        // before those of the filters below.
        const SqlFragment charge = GetChargeUnitsSQL();
        f.sql += QStringLiteral(" and UnitID in (") + charge.sql + QStringLiteral(")");
        f.params += charge.params;
    }
    addMaintPrefix(f, QStringLiteral("PrsName"), s.prsName);
    addMaintPrefix(f, QStringLiteral("PrsCode"), s.prsCode);
    addMaintEquals(f, QStringLiteral("UnitID"), s.unitId);
    addMaintPrefix(f, QStringLiteral("ArchCode"), s.archCode);
    // The code may stand in any of six columns, PrsA01Code to PrsA06Code, so the same value is
    // bound six times. The parentheses keep the or-chain from loosening the conditions around it.
    if (!s.insureCode.trimmed().isEmpty()) {
        QStringList any;
        for (int k = 1; k <= 6; ++k) {
            any << QStringLiteral("PrsA0%1Code=?").arg(k);
            f.params << s.insureCode.trimmed();
        }
        f.sql += QStringLiteral(" and (") + any.join(QStringLiteral(" or ")) + QStringLiteral(")");
    }
    // the search covers persons on the job only: "离职" finds nobody
    addMaintEquals(f, QStringLiteral("PrsState"), s.prsState);
    addMaintEquals(f, QStringLiteral("ArchNeed"), s.archNeed);
    if (!s.frame.sql.trimmed().isEmpty()) {
        f.sql += QStringLiteral(" and ") + s.frame.sql;
        f.params += s.frame.params;
    }
    // Needs no parameters, so it can close the text after all the bound conditions.
    f.sql += depositCondition(view) + QStringLiteral(" order by ID");
    return f;
}

bool ConfirmDeposit(qint64 id, QString* error)
{
    return RunStatement(QStringLiteral("update E_UnitPerson set boolArch='1',ArchDate=?,ArchBy=? where ID=?"),
                        {GetServerDate(), OperatorInfo.OprName, id}, error);
}

bool ClearDeposit(qint64 id, QString* error)
{
    // Only the mark is reset; ArchDate and ArchBy keep the values of the last confirmation.
    return RunStatement(QStringLiteral("update E_UnitPerson set boolArch='0' where ID=?"), {id}, error);
}

bool SaveArchCode(qint64 id, const QString& archCode, QString* error)
{
    // The check and the update use this same variable, so what is stored is what the check left in
    // it. When the check refuses, the update does not run and *error holds the check's text.
    QVariant code = archCode;
    return CheckColumnValue(QStringLiteral("E_UnitPerson"), QStringLiteral("ArchCode"), code, error,
                            QStringLiteral("档案编号")) &&
           RunStatement(QStringLiteral("update E_UnitPerson set ArchCode=? where ID=?"), {code, id}, error);
}

const QStringList& ImportHeadings()
{
    // The order is the sheet's column order, which ImportArchCodes reads by index from 0 to 6. The
    // name in column 1 is there for the clerk; the import does not read it.
    static const QStringList h = {QStringLiteral("身份证号码"), QStringLiteral("姓名"), QStringLiteral("柜号"),
                                  QStringLiteral("档案号"), QStringLiteral("档案性质（临时/正规）"),
                                  QStringLiteral("档案状态（需新建/需调转/已新建/已调转/已转出）"), QStringLiteral("档案备注")};
    return h;
}

// Rows that cannot be used go into both lists: errors holds only them, while successes gets a line
// for every row with an identity number and becomes the log file. counted grows only when a row
// was really written.
dataimport::Outcome ImportArchCodes(const dataimport::SheetCells& sheet, const dataimport::Progress& progress)
{
    dataimport::Outcome out;
    TransactionGuard tx;
    if (!tx.started()) {
        out.failure = dataimport::ImportFailedText(LastTransactionError());
        return out;
    }
    const int last = sheet.rowCount();
    // Starts at 1 because row 0 holds the headings.
    for (int r = 1; r < last; ++r) {
        // A cancel drops the rows already updated too, since they all belong to the outer
        // transaction.
        if (progress && !progress(r + 1, last)) {
            tx.rollback();
            out.failure = dataimport::kImportCancelled;
            return out;
        }
        const QString identity = sheet.cell(r, 0).trimmed();
        if (identity.isEmpty())
            continue;
        const QString cabinet = sheet.cell(r, 2).trimmed();
        const QString number = sheet.cell(r, 3).trimmed();
        // Needs both parts: cabinet "A3" and number "27" give "A3-00027". With either one missing
        // the code stays empty and the stored number is left as it is.
        const QString code = !cabinet.isEmpty() && !number.isEmpty() ? cabinet + QLatin1Char('-') + ZeroPadStr(number, 5) : QString();
        const QString type = sheet.cell(r, 4).trimmed();
        const QString state = sheet.cell(r, 5).trimmed();
        const QString remark = sheet.cell(r, 6).trimmed();
        const QString line = QStringList{QString::number(r), identity, code, type, state, remark}.join(QLatin1Char('\t'));
        if (const QString refusal = sheet.identityRefusal(r, 0); !refusal.isEmpty()) {
            out.errors << line + QLatin1Char('\t') + refusal;
            out.successes << out.errors.last();
            continue;
        }
        // the number is padded to five digits: a text that is no number is refused
        if (!number.isEmpty() &&
            !std::all_of(number.begin(), number.end(), [](QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); })) {
            out.errors << identity + QStringLiteral("：档案号必须是数字");
            out.successes << line + QStringLiteral("\t") + out.errors.last();
            continue;
        }
        // A blank cell passes here, and for the state below, because blank means that the column
        // is not to be changed.
        if (!type.isEmpty() && !kArchTypes.contains(type)) {
            out.errors << identity + QStringLiteral("：档案性质只能是临时或正规");
            out.successes << line + QStringLiteral("\t") + out.errors.last();
            continue;
        }
        if (!state.isEmpty() && !kArchStates.contains(state)) {
            out.errors << identity + QStringLiteral("：档案状态只能是需新建、需调转、已新建、已调转或已转出");
            out.successes << line + QStringLiteral("\t") + out.errors.last();
            continue;
        }
        // The lookup and the update both use this converted number, so the rows counted are found
        // by the same key as the rows written.
        const QString code18 = prsidentity::PrsCode18(identity);
        bool ok = false;
        const int found = GetValue(QStringLiteral("select count(*) from E_UnitPerson where PrsCode18=?"), {code18}, &ok).toInt();
        // A failed query says nothing about the person, so it ends the import instead of being
        // logged as a person not found.
        if (!ok) {
            tx.rollback();
            out.failure = dataimport::ImportFailedText(QStringLiteral("无法查找人员"));
            return out;
        }
        if (found == 0) {
            out.errors << line + QStringLiteral("\t未找到该人员");
            out.successes << out.errors.last();
            continue;
        }
        QStringList sets, columns, captions;
        SqlParams params;
        // each column as the clerk knows it (the number is made of the
        // sheet's 柜号 and 档案号)
        const std::tuple<const char*, QString, const char*> values[] = {{"ArchCode", code, "档案编号"},
                                                                        {"ArchType", type, "档案性质"},
                                                                        {"ArchNeed", state, "档案状态"},
                                                                        {"ArchRemark", remark, "档案备注"}};
        // Only filled cells become assignments, so the sheet can set a column but never clear one.
        // The four lists grow together, which lets the check below name a refused value by its
        // caption.
        for (const auto& [column, value, heading] : values)
            if (!value.isEmpty()) {
                columns << QLatin1String(column);
                captions << QString::fromUtf8(heading);
                sets << QLatin1String(column) + QStringLiteral("=?");
                params << value;
            }
        // a value longer than its column is refused alike on both engines
        if (QString tooLong; !CheckRowValues(QStringLiteral("E_UnitPerson"), columns, params, &tooLong, captions)) {
            out.errors << line + QLatin1Char('\t') + tooLong;
            out.successes << out.errors.last();
            continue;
        }
        if (sets.isEmpty()) {   // nothing to write: logged, not counted
            out.successes << line + QStringLiteral("\t更新完成");
            continue;
        }
        TransactionGuard row;
        QString error;
        bool rowOk = row.started();
        if (!rowOk)
            error = LastTransactionError();
        // The identity number follows the column values because its question mark comes last. The
        // update runs only if the row's guard started, so an error from the start is not
        // overwritten.
        rowOk = rowOk && RunStatement(QStringLiteral("update E_UnitPerson set ") + sets.join(QLatin1Char(',')) +
                                          QStringLiteral(" where PrsCode18=?"),
                                      params + SqlParams{code18}, &error);
        if (rowOk && !row.commit()) {
            rowOk = false;
            error = LastTransactionError();
        }
        // Only this row is given up: its failure is logged and the loop goes on with the next one.
        if (!rowOk) {
            row.rollback();
            out.errors << line + QStringLiteral("\t更新失败：") + error;
            out.successes << out.errors.last();
            continue;
        }
        out.successes << line + QStringLiteral("\t更新完成");
        ++out.counted;
    }
    // Until this commit nothing is final, so on failure the result carries neither a message nor a
    // log file.
    if (!tx.commit()) {
        out.failure = dataimport::ImportFailedText(LastTransactionError());
        return out;
    }
    QString logError;
    // Written after the commit, so a log that cannot be written does not undo the import; the
    // message just gains a line that says so.
    out.logFile = dataimport::WriteImportLog(QStringLiteral("ImportArchCode.Log"), out.successes, &logError);
    out.message = QStringLiteral("成功处理") + QString::number(out.counted) +
                  QStringLiteral("人，请在档案维护中进行查看，并校验导入的正确性\n,存在问题的清查看系统日志ImportArchCode.Log文件！");
    if (out.logFile.isEmpty())
        out.message += QStringLiteral("\n日志文件ImportArchCode.Log无法写入：") + logError;
    return out;
}

}  // namespace archmaint
