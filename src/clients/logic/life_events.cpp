#include "clients/logic/life_events.h"

#include "clients/logic/client_company.h"
#include "foundation/business_records.h"
#include "foundation/dialect.h"
#include "foundation/operator_info.h"
#include "foundation/record_writer.h"
#include "foundation/rights_log.h"
#include "foundation/sql_helpers.h"

#include <QSqlError>
#include <QSqlQuery>

namespace {

QVariant DateValue(const QDate& d)
{
    return d.isValid() ? QVariant(d.toString(QStringLiteral("yyyy-MM-dd"))) : QVariant(QMetaType(QMetaType::QString));
}

// Reads the first column of the first row of a statement inside a
// transaction; false with *error when it fails.
bool ReadValue(const QString& sql, const SqlParams& params, QVariant* value, QString* error)
{
    QSqlQuery q(Connection());
    q.prepare(sql);
    for (const QVariant& p : params)
        q.addBindValue(p);
    if (!q.exec()) {
        *error = q.lastError().text();
        return false;
    }
    *value = q.next() ? q.value(0) : QVariant();
    return true;
}

bool ReadColumn(const QString& sql, const SqlParams& params, QVariantList* values, QString* error)
{
    QSqlQuery q(Connection());
    q.prepare(sql);
    for (const QVariant& p : params)
        q.addBindValue(p);
    if (!q.exec()) {
        *error = q.lastError().text();
        return false;
    }
    while (q.next())
        values->append(q.value(0));
    return true;
}

QString Placeholders(qsizetype n)
{
    QStringList marks;
    for (qsizetype i = 0; i < n; ++i)
        marks << QStringLiteral("?");
    return marks.join(QLatin1Char(','));
}

}  // namespace

// ---- contract renewal -----------------------------------------------------------

SqlFragment RenewalCandidatesSql(const TRenewalFilter& filter, const QDate& today)
{
    SqlFragment f;
    f.sql = QStringLiteral("select p.*,") + SqlYearBoundaries(QStringLiteral("p.SendDate"), SqlTodayFunc()) +
            QStringLiteral(" as SignYear,(select count(c.ID) from E_PrsContract c where c.PrsID=p.PrsID) as SignCount "
                           "from E_UnitPerson p where p.PrsState=?");
    f.params << PrsStateOnJob;
    if (!filter.contractType.isEmpty()) {
        f.sql += QStringLiteral(" and p.ContractType=?");
        f.params << filter.contractType;
    }
    if (!IsAdministrator()) {
        const SqlFragment charge = GetChargeUnitsSQL();
        f.sql += QStringLiteral(" and p.UnitID in (") + charge.sql + QStringLiteral(")");
        f.params += charge.params;
    }
    QStringList units;
    for (const QString& u : filter.unitIds)
        if (!u.trimmed().isEmpty())
            units << u.trimmed();
    if (!units.isEmpty()) {
        f.sql += QStringLiteral(" and p.UnitID in (") + Placeholders(units.size()) + QStringLiteral(")");
        for (const QString& u : units)
            f.params << u;
    }
    const bool range = filter.endFrom.isValid() && filter.endTo.isValid();
    if (range) {
        f.sql += QStringLiteral(" and p.ContractEndDate between ? and ?");
        f.params << DateValue(filter.endFrom) << DateValue(filter.endTo);
    }
    if (!filter.prsName.isEmpty()) {
        f.sql += QStringLiteral(" and p.PrsName like ?") + LikeEscapeClause();
        f.params << LikePrefixPattern(filter.prsName);
    }
    if (filter.kind == TRenewalCandidates::NewPersons) {
        f.sql += QStringLiteral(" and p.ContractEndDate is null");
    } else {
        f.sql += QStringLiteral(" and p.ContractEndDate is not null");
        if (!range) {
            // ends less than the given days from today, or has ended
            f.sql += QStringLiteral(" and p.ContractEndDate<?");
            f.params << DateValue(today.addDays(filter.daysAhead));
        }
    }
    return f;
}

bool RegisterRenewals(const QStringList& prsIds, const TRenewalPeriod& period, QString* error)
{
    if (!period.end.isValid()) {
        *error = QStringLiteral("合同终止时间不能为空！");
        return false;
    }
    const QString today = GetServerDate();
    const QString month = GetServerMonth();
    const QString opr = OperatorInfo.OprName;
    return RunInTransaction(
        [&](QString* err) {
            for (const QString& prsId : prsIds) {
                QVariantList closed;
                if (!ReadColumn(QStringLiteral("select ID from E_PrsContract where PrsID=? and coalesce(boolStop,'0')='0' "
                                               "order by ID"),
                                {prsId}, &closed, err))
                    return false;
                QStringList closedIds;
                for (const QVariant& v : closed)
                    closedIds << QString::number(v.toLongLong());
                if (!closedIds.isEmpty() &&
                    !RunStatement(QStringLiteral("update E_PrsContract set boolStop='1',ContractStopDate=? where ID in (") +
                                      Placeholders(closed.size()) + QStringLiteral(")"),
                                  SqlParams{today} + closed, err))
                    return false;
                if (!RunStatement(
                        QStringLiteral(
                            "insert into B_ContractCheck (UnitID,UnitName,PrsID,PrsName,sex,birthday,workdate,ContractType,"
                            "SendDate,FContractBeginDate,FContractEndDate,ContractBeginDate,ContractEndDate,ContractSignDate,"
                            "ContractCheckDate,CheckPrs,ByTime,ByOprName,ClosedIDs) "
                            "select UnitID,UnitName,PrsID,PrsName,Sex,Birthday,WorkDate,?,SendDate,ContractBeginDate,"
                            "ContractEndDate,?,?,?,?,?,?,?,? from E_UnitPerson where PrsID=?"),
                        {QStringLiteral("固定期限"), DateValue(period.begin), DateValue(period.end),
                         period.begin.isValid() ? period.begin.toString(QStringLiteral("yyyy-MM-dd")) : QString(), today,
                         opr, today, opr, closedIds.join(QLatin1Char(',')), prsId},
                        err))
                    return false;
                QVariant checkId;
                if (!ReadValue(QStringLiteral("select max(ID) from B_ContractCheck where PrsID=?"), {prsId}, &checkId, err))
                    return false;
                if (checkId.isNull()) {
                    *err = QStringLiteral("人员%1不存在！").arg(prsId);
                    return false;
                }
                const bool ok =
                    period.begin.isValid()
                        ? RunStatement(QStringLiteral("update E_UnitPerson set ContractBeginDate=?,ContractEndDate=? where PrsID=?"),
                                       {DateValue(period.begin), DateValue(period.end), prsId}, err)
                        : RunStatement(QStringLiteral("update E_UnitPerson set ContractEndDate=? where PrsID=?"),
                                       {DateValue(period.end), prsId}, err);
                if (!ok)
                    return false;
                if (!RunStatement(QStringLiteral("insert into E_PrsContract (UnitID,PrsID,PrsName,UnitName,SubUnitName,DeptName,"
                                                 "WorkStation,SendDate,ContractType,Duty,ContractBeginDate,ContractEndDate,"
                                                 "ByTime,ByOprName) select UnitID,PrsID,PrsName,UnitName,SubUnitName,DeptName,"
                                                 "WorkStation,SendDate,ContractType,Duty,?,?,?,? from E_UnitPerson where PrsID=?"),
                                  {DateValue(period.begin), DateValue(period.end), today, opr, prsId}, err))
                    return false;
                QVariant contractId, archId;
                if (!ReadValue(QStringLiteral("select max(ID) from E_PrsContract where PrsID=?"), {prsId}, &contractId, err))
                    return false;
                if (period.submitMaterial) {
                    if (!RunStatement(QStringLiteral("insert into B_PrsArch (PrsID,TypeID,TypeName,SuperTypeID,boolSelect,boolSubmit,"
                                                     "ByDate,ByOprName,Remark) values (?,'14',?,'0','1','1',?,?,?)"),
                                      {prsId, QStringLiteral("劳动合同"), today, opr, month}, err) ||
                        !ReadValue(QStringLiteral("select max(ID) from B_PrsArch where PrsID=?"), {prsId}, &archId, err))
                        return false;
                }
                if (!RunStatement(QStringLiteral("update B_ContractCheck set NewContractID=?,NewArchID=? where ID=?"),
                                  {contractId.isNull() ? QVariant(QMetaType(QMetaType::LongLong)) : QVariant(contractId.toLongLong()),
                                   archId.isNull() ? QVariant(QMetaType(QMetaType::LongLong)) : QVariant(archId.toLongLong()),
                                   checkId.toLongLong()},
                                  err))
                    return false;
            }
            return true;
        },
        error);
}

TRenewalUndo UndoRenewal(qint64 checkId, QString* error)
{
    QSqlQuery q(Connection());
    if (!OpenQuery(q,
                   QStringLiteral("select PrsID,FContractBeginDate,FContractEndDate,ClosedIDs,NewContractID,NewArchID "
                                  "from B_ContractCheck where ID=?"),
                   {checkId}, error, true) ||
        !q.next()) {
        if (error->isEmpty())
            *error = QStringLiteral("没有找到这条续签记录！");
        return TRenewalUndo::Failed;
    }
    const QString prsId = q.value(0).toString();
    const QVariant formerBegin = q.value(1), formerEnd = q.value(2);
    const QString closedText = q.value(3).toString();
    const QVariant newContract = q.value(4), newArch = q.value(5);
    if (formerBegin.isNull() || formerEnd.isNull() || formerBegin.toString().isEmpty() || formerEnd.toString().isEmpty())
        return TRenewalUndo::NoFormerDates;
    if (newContract.isNull())
        return TRenewalUndo::NotRecorded;
    SqlParams closed;
    for (const QString& part : closedText.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        bool ok = false;
        const qint64 id = part.trimmed().toLongLong(&ok);
        if (!ok)
            return TRenewalUndo::NotRecorded;
        closed << id;
    }
    const bool done = RunInTransaction(
        [&](QString* err) {
            if (!closed.isEmpty() &&
                !RunStatement(QStringLiteral("update E_PrsContract set boolStop='0',ContractStopDate=null where PrsID=? and ID in (") +
                                  Placeholders(closed.size()) + QStringLiteral(")"),
                              SqlParams{prsId} + closed, err))
                return false;
            if (!RunStatement(QStringLiteral("delete from E_PrsContract where ID=? and PrsID=?"),
                              {newContract.toLongLong(), prsId}, err))
                return false;
            if (!newArch.isNull() &&
                !RunStatement(QStringLiteral("delete from B_PrsArch where ID=? and PrsID=?"), {newArch.toLongLong(), prsId}, err))
                return false;
            if (!RunStatement(QStringLiteral("update E_UnitPerson set ContractBeginDate=?,ContractEndDate=? where PrsID=?"),
                              {formerBegin, formerEnd, prsId}, err))
                return false;
            return RunStatement(QStringLiteral("delete from B_ContractCheck where ID=?"), {checkId}, err);
        },
        error);
    return done ? TRenewalUndo::Undone : TRenewalUndo::Failed;
}

QString RenewalUndoMessage(TRenewalUndo result)
{
    switch (result) {
    case TRenewalUndo::NoFormerDates:
        return QStringLiteral("此人员操作时没有记录下原始时间，不能撤销！");
    case TRenewalUndo::NotRecorded:
        return QStringLiteral("此续签登记没有记录下所关闭和新增的合同，不能撤销！");
    default:
        return {};
    }
}

// ---- termination ----------------------------------------------------------------

QString RegulationForReason(const QString& reason)
{
    return reason.contains(QStringLiteral("职")) ? QStringLiteral("《劳动法》第二十四条") : QStringLiteral("《劳动法》第二十三条");
}

bool CheckTermination(const QList<TStopRow>& rows)
{
    const QString warn = QStringLiteral("警告");
    for (const TStopRow& row : rows) {
        QSqlQuery q(Connection());
        if (!OpenQuery(q,
                       QStringLiteral("select PrsName,UnitName,StoryDate,WoundPart,CompoResult,boolCompo from B_UserCompoFee "
                                      "where PrsID=? order by ID"),
                       {row.prsId}))
            return false;
        if (q.next()) {
            const QString crlf = QStringLiteral("\r\n");
            QString text = row.prsName + QStringLiteral("发生过工伤事件，描述如下：") + crlf + crlf;
            const char* labels[] = {"姓名：", "派遣单位：", "发生时间：", "伤害部位：", "工伤认定：", "是否参保："};
            for (int i = 0; i < 6; ++i)
                text += QString::fromUtf8(labels[i]) + VariantToText(q.value(i)) + crlf;
            text += QStringLiteral("，是否继续终止合同？");
            if (MsgBox(text, warn, MB_YESNO | MB_ICONEXCLAMATION) != IDYES)
                return false;
        }
        struct TBlock {
            const char* sql;
            const char* message;
        };
        const TBlock blocks[] = {
            {"select 1 from B_PrsArchLend where PrsID=? and coalesce(boolEffect,'0')='1' and coalesce(boolReturn,'0')='0' "
             "and coalesce(boolCancel,'0')='0'",
             "有未还回的档案材料，不能继续！"},
            {"select 1 from B_PrsFeeInOut where PrsID=? and coalesce(boolSubmit,'0')='1' and coalesce(boolEffect,'0')='0' "
             "and coalesce(boolCancel,'0')='0'",
             "有欠费，不能继续！"},
            {"select 1 from E_UnitPerson where PrsID=? and ('1' in (coalesce(boolA01,'0'),coalesce(boolA02,'0'),"
             "coalesce(boolA03,'0'),coalesce(boolA04,'0'),coalesce(boolA05,'0'),coalesce(boolA06,'0')))",
             "还正常缴纳保险，请处理后继续！"},
            {"select 1 from E_UnitPerson where PrsID=? and HKAddress like ?", "户口属于集体户口，请处理后继续！"},
        };
        for (const TBlock& b : blocks) {
            SqlParams params{row.prsId};
            if (QByteArray(b.sql).contains("like ?"))
                params << QStringLiteral("%集体%");
            if (RecordExists(QString::fromUtf8(b.sql), params)) {
                MsgBox(row.prsName + QString::fromUtf8(b.message), warn, MB_OK | MB_ICONEXCLAMATION);
                return false;
            }
        }
    }
    return true;
}

bool CompleteTermination(const QList<TStopRow>& rows, const TStopInput& input, QString* error)
{
    if (input.reason.trimmed().isEmpty()) {
        *error = QStringLiteral("解除原因不能为空！");
        return false;
    }
    if (!input.stopDate.isValid()) {
        *error = QStringLiteral("终止时间不能为空！");
        return false;
    }
    if (rows.isEmpty()) {
        *error = QStringLiteral("没有选择人员，请选择！");
        return false;
    }
    const QString today = GetServerDate();
    const QVariant stopDate = DateValue(input.stopDate), byDate = DateValue(input.byDate);
    return RunInTransaction(
        [&](QString* err) {
            for (const TStopRow& row : rows) {
                // only the pending rows: an earlier termination keeps its reason and dates
                if (!RunStatement(QStringLiteral("update B_ContractStop set Reason=?,fagui=?,yijian=?,Remark=?,boolStop='1',"
                                                 "ContractStopDate=?,stopdate=?,stopoprname=? "
                                                 "where PrsID=? and coalesce(boolStop,'0')='0'"),
                                  {input.reason, input.fagui, input.yijian, input.remark, stopDate, byDate,
                                   OperatorInfo.OprName, row.prsId},
                                  err) ||
                    !RunStatement(QStringLiteral("update E_UnitPerson set PrsState=?,unWorkReason=?,unWorkDate=?,ContractStopDate=? "
                                                 "where PrsID=? and PrsState=?"),
                                  {PrsStateLeave, input.reason, today, stopDate, row.prsId, PrsStateOnJob}, err) ||
                    !RunStatement(QStringLiteral("update E_UnitPrsRela set PrsState=?,unWorkDate=? where UnitID=? and PrsID=?"),
                                  {PrsStateLeave, stopDate, row.unitId, row.prsId}, err))
                    return false;
            }
            return true;
        },
        error);
}

bool AddPendingStops(const QStringList& prsIds, QString* error)
{
    const QString today = GetServerDate(), month = GetServerMonth();
    return RunInTransaction(
        [&](QString* err) {
            for (const QString& prsId : prsIds)
                if (!RunStatement(QStringLiteral("insert into B_ContractStop (UnitID,UnitName,PrsID,PrsCode,PrsName,Sex,TheMonth,"
                                                 "ContractType,ByDate,ByOprName) select UnitID,UnitName,PrsID,PrsCode,PrsName,Sex,"
                                                 "?,ContractType,?,? from E_UnitPerson where PrsID=?"),
                                  {month, today, OperatorInfo.OprName, prsId}, err))
                    return false;
            return true;
        },
        error);
}

// ---- retirement -----------------------------------------------------------------

QMap<QString, int> InsuredYears(const QStringList& prsIds)
{
    QMap<QString, int> years;
    for (const QString& p : prsIds)
        years.insert(p, 0);
    if (prsIds.isEmpty())
        return years;
    SqlParams params;
    for (const QString& p : prsIds)
        params << p;
    QSqlQuery q(Connection());
    if (!OpenQuery(q,
                   QStringLiteral("select PrsID,count(distinct substr(TheMonth,1,4)) from B_A01MonthPrs where PrsID in (") +
                       Placeholders(prsIds.size()) + QStringLiteral(") group by PrsID"),
                   params))
        return years;
    while (q.next())
        years[q.value(0).toString()] = q.value(1).toInt();
    return years;
}

int RegisterRetirements(const QList<TRetireRow>& rows, const QDate& retireDate, const QString& remark,
                        const std::vector<TArchMaterial>& materials, QString* error)
{
    if (rows.isEmpty()) {
        *error = QStringLiteral("请从列表中选择要退休的人员！");
        return -1;
    }
    if (!retireDate.isValid()) {
        *error = QStringLiteral("请输入退休时间！");
        return -1;
    }
    QStringList ids;
    for (const TRetireRow& r : rows)
        ids << r.prsId;
    const QMap<QString, int> years = InsuredYears(ids);
    // every warning is asked before anything is written
    QList<TRetireRow> chosen;
    for (const TRetireRow& r : rows) {
        if (years.value(r.prsId) < 15 &&
            MsgBox(QStringLiteral("姓名为") + r.prsName + QStringLiteral("的人系统中保险缴费记录没有达到15年，确定要进行退休处理吗？"),
                   QStringLiteral("警告"), MB_YESNO | MB_ICONEXCLAMATION) != IDYES)
            break;
        chosen << r;
    }
    const QString today = GetServerDate();
    const QVariant date = DateValue(retireDate);
    const bool ok = RunInTransaction(
        [&](QString* err) {
            for (const TRetireRow& r : chosen) {
                if (!RunStatement(QStringLiteral("insert into B_PrsRetire (UnitID,UnitName,PrsID,PrsCode,PrsName,Sex,Birthday,"
                                                 "RetireDate,ByDate,ByOprName,BoolRetire,Remark,FormerState) "
                                                 "select UnitID,UnitName,PrsID,PrsCode,PrsName,Sex,Birthday,?,?,?,'1',?,PrsState "
                                                 "from E_UnitPerson where PrsID=?"),
                                  {date, today, OperatorInfo.OprName, remark, r.prsId}, err) ||
                    !RunStatement(QStringLiteral("update E_UnitPerson set boolRetire='1',RetireDate=?,PrsState=? where PrsID=?"),
                                  {date, QStringLiteral("退休"), r.prsId}, err))
                    return false;
                for (const TArchMaterial& m : materials)
                    if (!RunStatement(QStringLiteral("insert into B_PrsArch (PrsID,TypeID,TypeName,SuperTypeID,boolSelect,boolSubmit,"
                                                     "ByDate,ByOprName,Remark) values (?,?,?,?,'1','1',?,?,?)"),
                                      {r.prsId, m.typeId, m.typeName, m.superTypeId, today, OperatorInfo.OprName, m.remark}, err))
                        return false;
            }
            return true;
        },
        error);
    return ok ? int(chosen.size()) : -1;
}

bool UndoRetirement(qint64 retireId, QString* error)
{
    QSqlQuery q(Connection());
    if (!OpenQuery(q, QStringLiteral("select PrsID,FormerState from B_PrsRetire where Id=? and BoolRetire='1'"), {retireId}, error,
                   true) ||
        !q.next()) {
        if (error->isEmpty())
            *error = QStringLiteral("这条退休登记已经撤销！");
        return false;
    }
    const QString prsId = q.value(0).toString();
    QString former = q.value(1).toString();
    if (former.isEmpty() || former == QStringLiteral("退休"))
        former = PrsStateOnJob;   // registrations from before the former state was kept
    return RunInTransaction(
        [&](QString* err) {
            return RunStatement(QStringLiteral("update B_PrsRetire set BoolRetire='0' where Id=? and BoolRetire='1'"), {retireId},
                                err) &&
                   RunStatement(QStringLiteral("update E_UnitPerson set boolRetire='0',PrsState=? where PrsID=?"), {former, prsId},
                                err);
        },
        error);
}
