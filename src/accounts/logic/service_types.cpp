#include "accounts/logic/service_types.h"

#include "foundation/row_owners.h"
#include "foundation/record_writer.h"
#include "foundation/step_lock.h"
#include "foundation/sys_para.h"

namespace servicetype {

QStringList InvoiceTypes()
{
    return {QStringLiteral("档案"), QStringLiteral("养老"), QStringLiteral("培训"), QStringLiteral("其他")};
}

QStringList ServiceModes()
{
    return {QStringLiteral("共享使用"), QStringLiteral("个人专用"), QStringLiteral("单位专用")};
}

namespace {
QString flag(bool b) { return b ? QStringLiteral("1") : QStringLiteral("0"); }
}  // namespace

Outcome SaveServiceType(const ServiceTypeInput& in, QString* serviceId)
{
    if (in.name.trimmed().isEmpty())
        return Outcome::Refused(QStringLiteral("服务类型不能为空!"));
    if (in.standard.trimmed().isEmpty())
        return Outcome::Refused(QStringLiteral("收费标准不能为空!"));
    bool ok = false;
    QString message;
    const Decimal standard = charges::ParseNumber(in.standard, QStringLiteral("收费标准"), &ok, &message);
    if (!ok || !IsMoneyAmount(standard))
        return Outcome::Refused(message.isEmpty() ? QStringLiteral("收费标准必须是数字！") : message);
    const SqlParams values{in.name.trimmed(), standard.toVariant(), in.unit.trimmed(), flag(in.cycle), flag(in.must),
                           flag(in.agent),    flag(in.needUp),      in.invoiceType,    in.serviceMode, in.serviceType.trimmed()};
    QString error;
    const bool done = RunInTransaction(
        [&](QString* e) {
            if (!in.id.trimmed().isEmpty()) {
                SqlParams p = values;
                p << in.id.trimmed().toLongLong();
                return charges::ChangeRows(QStringLiteral("update D_Service set ServiceName=?,Standard=?,Unit=?,boolCycle=?,"
                                                          "boolMust=?,boolAgent=?,boolNeedUp=?,InvoiceType=?,ServiceMode=?,"
                                                          "ServiceType=? where ID=?"),
                                           p, e) >= 0;
            }
            const QString code = GetMaxCode(QStringLiteral("D_Service"), QStringLiteral("ServiceID"), QStringLiteral("S"), 3);
            if (code.isEmpty()) {
                *e = QStringLiteral("无法取得服务类型编号");
                return false;
            }
            if (serviceId)
                *serviceId = code;
            SqlParams p{code};
            p << values;
            return charges::ChangeRows(QStringLiteral("insert into D_Service (ServiceID,ServiceName,Standard,Unit,boolCycle,"
                                                      "boolMust,boolAgent,boolNeedUp,InvoiceType,ServiceMode,ServiceType) "
                                                      "values (?,?,?,?,?,?,?,?,?,?,?)"),
                                       p, e) >= 0;
        },
        &error, TransactionGuard::AllOrNothing);
    return done ? Outcome::Done() : Outcome::Refused(error);
}

bool LockServiceType(const QString& serviceId, QString* error)
{
    return LockStep(QStringLiteral("service:") + serviceId.trimmed(), error);
}

QString ServiceGoneText(const QString& serviceName)
{
    return QStringLiteral("服务类型“%1”已经被删除，不能保存收费记录，请移除此项后重试！").arg(serviceName.trimmed());
}

Outcome DeleteServiceType(const QVariant& id, const charges::StatementCheck& check)
{
    Outcome out;
    QString error;
    const bool done = RunInTransaction(
        [&](QString* e) {
            // a type's code never changes: its key is known before it is held
            const QString serviceId =
                GetValue(QStringLiteral("select ServiceID from D_Service where ID=?"), {id}).toString();
            if (!LockServiceType(serviceId, e))
                return false;
            for (const char* t : {"E_PrsService", "E_UnitService", "B_PrsServiceFee", "B_UnitServiceFee"}) {
                bool read = false;
                const QVariant hit = GetValue(QStringLiteral("select 1 from %1 where ServiceID=? limit 1").arg(QLatin1String(t)),
                                              {serviceId}, &read);
                if (!read) {
                    *e = QStringLiteral("无法检查服务类型是否被使用");
                    return false;
                }
                if (hit.isValid()) {
                    out.message = QStringLiteral("当前服务类型已经被使用，不能删除!");
                    return false;
                }
            }
            return charges::ChangeRows(QStringLiteral("delete from D_Service where ID=?"), {id}, e, check) >= 0;
        },
        &error, TransactionGuard::AllOrNothing);
    if (done)
        return Outcome::Done();
    return Outcome::Refused(out.message.isEmpty() ? error : out.message);
}

QString ServiceTable(Holder holder)
{
    return holder == Holder::Unit ? QStringLiteral("E_UnitService") : QStringLiteral("E_PrsService");
}

Outcome SaveStandard(Holder holder, const QVariant& id, const QString& standard)
{
    bool ok = false;
    QString message;
    const Decimal d = charges::ParseNumber(standard, QStringLiteral("收费标准"), &ok, &message);
    if (!ok)
        return Outcome::Refused(message);
    QString error;
    if (charges::ChangeRows(QStringLiteral("update %1 set Standard=? where ID=?").arg(ServiceTable(holder)),
                            {d.isValid() ? d.toVariant() : QVariant(), id}, &error) < 0)
        return Outcome::Refused(error);
    return Outcome::Done(QStringLiteral("保存成功！"));
}

Outcome StopService(Holder holder, const QVariant& id)
{
    // one of the writers that may write without the rows' key (rowowners::ExemptWriters)
    const rowowners::WriterScope exempt(rowowners::WriterScope::Kind::Exempt, "StopService");
    QString error;
    const int n = charges::ChangeRows(QStringLiteral("update %1 set state=? where ID=? and coalesce(state,'')<>?")
                                          .arg(ServiceTable(holder)),
                                      {QStringLiteral("终止"), id, QStringLiteral("终止")}, &error);
    if (n < 0)
        return Outcome::Refused(error);
    if (n == 0)
        return Outcome::Refused(charges::ServiceStoppedText());
    return Outcome::Done();
}

}  // namespace servicetype
