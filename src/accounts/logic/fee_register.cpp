/*
 * Builds fee charges for a payer, either a person or a client, in an in-memory batch and stores
 * them in B_UnitServiceFee and B_PrsServiceFee. AddService appends a charge from an offered
 * service and, for a client's periodic service, one share per person, tied to the charge by
 * unitFeeId. Recalculate then derives counts and amounts from the months, the standard and the
 * number of shares, and Save checks the batch and writes what is not yet saved in one transaction.
 * The batch is the shared state: its saved flags let Save run again without writing a row twice.
 * Save does not recalculate, so it stores the amounts as they stand in the batch.
 */
#include "accounts/logic/fee_register.h"
#include "accounts/logic/service_types.h"
#include "foundation/step_failure.h"

#include "foundation/bulk_write.h"
#include "foundation/dialect.h"
#include "foundation/sys_para.h"
#include "foundation/record_writer.h"
#include "foundation/text_rows.h"
#include "foundation/transactions.h"

#include <QSqlError>
#include <QSqlQuery>
#include <map>
#include <set>

namespace feereg {

namespace {

// AddService and Save both refuse with this text, so an open charge reads the same to the clerk
// whether it is found early or only when saving.
const QString kOpenCharge = QStringLiteral("当前服务存在收费未结现象，请先处理后继续！");

// Gives an amount as text with two decimals, or an empty text when the value is no valid number.
QString moneyText(const QVariant& v)
{
    const Decimal d = MoneyFromVariant(v);
    return d.isValid() ? d.toString(2) : QString();
}

// Reads the columns by position, so the order here must match kOfferColumns exactly. A query that
// cannot be opened gives an empty list, which the caller cannot tell from a payer without offers.
QList<ServiceOffer> readOffers(const QString& sql, const SqlParams& params)
{
    QList<ServiceOffer> out;
    QSqlQuery q(Connection());
    if (!OpenQuery(q, sql, params))
        return out;
    while (q.next()) {
        ServiceOffer o;
        o.serviceId = q.value(0).toString();
        o.serviceName = q.value(1).toString();
        o.standard = moneyText(q.value(2));
        o.lastStartMonth = q.value(3).toString();
        o.lastEndMonth = q.value(4).toString();
        o.lastRecvDate = VariantToText(q.value(5));
        o.unit = q.value(6).toString();
        o.cycle = q.value(7).toString();
        o.needUp = q.value(8).toString();
        o.agent = q.value(9).toString();
        o.must = q.value(10).toString();
        o.invoiceType = q.value(11).toString();
        o.serviceType = q.value(12).toString();
        out << o;
    }
    return out;
}

// The payer's open charge of a service, looked up in the database.
// 1 open, 0 none, -1 the query failed.
int openCharge(const Payer& payer, const QString& serviceId)
{
    // GetValue returns an invalid value both for no row and for a failure; the read flag separates
    // the two, so that a failed lookup is not taken for "no open charge". A null BoolRecv counts
    // as open through the coalesce.
    bool read = false;
    const QVariant hit =
        payer.personal
            ? GetValue(QStringLiteral("select 1 from B_PrsServiceFee where PrsID=? and ServiceID=? and "
                                      "coalesce(BoolRecv,'0')='0' limit 1"),
                       {payer.id, serviceId}, &read)
            : GetValue(QStringLiteral("select 1 from B_UnitServiceFee where UnitID=? and ServiceID=? and "
                                      "coalesce(BoolRecv,'0')='0' limit 1"),
                       {payer.id, serviceId}, &read);
    if (!read)
        return -1;
    return hit.isValid() ? 1 : 0;
}

// Months from one yyyyMM month to another, both included; 0 when unusable.
int monthsOf(const QString& from, const QString& to)
{
    // Both months have the fixed yyyyMM form, so comparing them as text orders them by time. An
    // end before the start gives 0, which the callers treat as "no month range".
    if (!IsMonthStr(from) || !IsMonthStr(to) || to < from)
        return 0;
    // Counts in months since year 0, which carries over the turn of the year: 202311 is 24287 and
    // 202402 is 24290, so the range covers 3 + 1 = 4 months.
    const int a = from.left(4).toInt() * 12 + from.mid(4, 2).toInt();
    const int b = to.left(4).toInt() * 12 + to.mid(4, 2).toInt();
    return b - a + 1;
}

// Text that is no valid number is not blank or zero here; CheckBeforeSave has already put the
// amounts through ParseNumber before it asks.
bool blankOrZero(const QString& s)
{
    const QString t = s.trimmed();
    if (t.isEmpty())
        return true;
    const Decimal d = Decimal::fromString(t);
    return d.isValid() && d.isZero();
}

// Blank text is stored as null, other text without its surrounding spaces.
QVariant textOrNull(const QString& s) { return s.trimmed().isEmpty() ? QVariant() : QVariant(s.trimmed()); }
// Text that is empty or no valid number becomes null, so the typed values have to be checked
// before they get here; Save does that through CheckBeforeSave.
QVariant numberOrNull(const QString& s)
{
    const Decimal d = Decimal::fromString(s.trimmed());
    return s.trimmed().isEmpty() || !d.isValid() ? QVariant() : d.toVariant();
}
// Text that toInt cannot read as a whole number, the empty text included, becomes null.
QVariant intOrNull(const QString& s)
{
    bool ok = false;
    const int n = s.trimmed().toInt(&ok);
    return ok ? QVariant(n) : QVariant();
}

// A conversion of the texts of a column, remembering the last one: the
// shares of a charge mostly carry the same months, standard and amounts.
class LastValue
{
public:
    explicit LastValue(QVariant (*convert)(const QString&)) : m_convert(convert) {}
    // Converts only when the text differs from that of the call before. The reference points into
    // this object and changes with the next different text, so the caller copies the value at
    // once, as Save does into its row.
    const QVariant& operator()(const QString& text)
    {
        if (!m_known || text != m_text) {
            m_value = m_convert(text);
            m_text = text;
            m_known = true;
        }
        return m_value;
    }

private:
    QVariant (*m_convert)(const QString&);
    QString m_text;
    QVariant m_value;
    // Tells "nothing converted yet" from a remembered empty text, since a fresh m_text would
    // already equal an empty first argument.
    bool m_known = false;
};

// A statement prepared once and run per row.
class Prepared
{
public:
    Prepared(const QString& sql, const charges::StatementCheck& check) : m_q(Connection()), m_sql(sql), m_check(check)
    {
        // A failed prepare is only remembered here, as a constructor cannot return it; the first
        // run reports it.
        m_ok = m_q.prepare(sql);
        if (!m_ok)
            m_error = m_q.lastError().text();
    }
    // Binds the values in order, so params must follow the placeholders of the statement. After a
    // failure m_ok stays false, and later runs report the same error again without executing. The
    // caller gets the general failure text, while the database's own message goes to
    // ReportFailedStatement.
    bool run(const SqlParams& params, QString* error)
    {
        // The optional check can make a statement fail before it executes; the failure then takes
        // the same path as one from the database.
        if (m_ok && m_check && !m_check(m_sql)) {
            m_ok = false;
            m_error = QStringLiteral("injected failure");
        }
        if (m_ok) {
            for (const QVariant& v : params)
                m_q.addBindValue(v);
            m_ok = m_q.exec();
            if (!m_ok)
                m_error = m_q.lastError().text();
        }
        if (!m_ok) {
            *error = kStatementFailedText;
            ReportFailedStatement(m_sql, m_error);
        }
        return m_ok;
    }

private:
    QSqlQuery m_q;
    QString m_sql;
    charges::StatementCheck m_check;
    bool m_ok = false;
    QString m_error;
};

// The markers stand for standard, last start month, last end month and last receive date, the four
// columns that come from the payer's contract or, for a service without one, from D_Service and
// empty texts. readOffers depends on this column order.
const char* kOfferColumns = "a.ServiceID,a.ServiceName,%1,%2,%3,%4,a.Unit,a.BoolCycle,a.BoolNeedUp,a.BoolAgent,a.BoolMust,"
                            "a.InvoiceType,a.ServiceType";

}  // namespace

// Returns positions in batch.shares, in list order. They hold only until a share is added or
// removed, so fetch them again after such a change.
QList<int> Batch::SharesOf(const QString& unitFeeId) const
{
    QList<int> out;
    for (int i = 0; i < shares.size(); ++i)
        if (shares[i].unitFeeId == unitFeeId)
            out << i;
    return out;
}

// Offers the services the payer has in the state 正常, with the payer's own standard and the months
// last charged, from which AddService takes the next start month.
QList<ServiceOffer> ContractedServices(const Payer& payer)
{
    const QString cols = QString::fromLatin1(kOfferColumns)
                             .arg(QStringLiteral("b.Standard"), QStringLiteral("b.LastStartMonth"),
                                  QStringLiteral("b.LastEndMonth"), QStringLiteral("b.LastRecvDate"));
    const QString sql = payer.personal
                            ? QStringLiteral("select %1 from D_Service a join E_PrsService b on a.ServiceID=b.ServiceID "
                                             "where b.PrsID=? and b.state=? order by a.ServiceID")
                            : QStringLiteral("select %1 from D_Service a join E_UnitService b on a.ServiceID=b.ServiceID "
                                             "where b.UnitID=? and b.state=? order by a.ServiceID");
    return readOffers(sql.arg(cols), {payer.id, QStringLiteral("正常")});
}

// Offers the non-periodic services the payer has no contract row for. The state of that row is not
// looked at, so a contracted service in a state other than 正常 appears neither here nor in
// ContractedServices. The "is not null" in the subquery is needed because a single null in a NOT
// IN list would make the condition true for no row at all.
QList<ServiceOffer> OtherServices(const Payer& payer)
{
    const QString cols = QString::fromLatin1(kOfferColumns)
                             .arg(QStringLiteral("a.Standard"), QStringLiteral("''"), QStringLiteral("''"), QStringLiteral("''"));
    const QString sql = payer.personal
                            ? QStringLiteral("select %1 from D_Service a where a.ServiceID not in (select ServiceID from "
                                             "E_PrsService where PrsID=? and ServiceID is not null) and a.BoolCycle<>'1' "
                                             "order by a.ServiceID")
                            : QStringLiteral("select %1 from D_Service a where a.ServiceID not in (select ServiceID from "
                                             "E_UnitService where UnitID=? and ServiceID is not null) and a.BoolCycle<>'1' "
                                             "order by a.ServiceID");
    return readOffers(sql.arg(cols), {payer.id});
}

// One statement serves both kinds of payer, because UnitPrsID is compared with the payer's id
// whether it is a person or a client. The newest month comes first.
SqlFragment HistorySql(const Payer& payer, const QString& serviceId)
{
    return {QStringLiteral("select * from B_MonthServiceFee where UnitPrsID=? and ServiceID=? order by TheMonth desc"),
            {payer.id, serviceId}};
}

// Refuses a service that has an open charge in the database or is already in the batch, where a
// saved charge still counts. On every refusal the batch is left as it was. A personal payer gets
// neither a fee number nor shares; a client's non-periodic charge gets a number but no shares.
Outcome AddService(Batch& batch, const ServiceOffer& s)
{
    const int open = openCharge(batch.payer, s.serviceId);
    if (open < 0)
        return Outcome::Refused(QStringLiteral("无法检查未结收费，请稍候重试！"));
    if (open > 0)
        return Outcome::Refused(kOpenCharge);
    for (const Charge& c : batch.charges)
        if (c.serviceId == s.serviceId)
            return Outcome::Refused(QStringLiteral("收费明细中已经存在此服务项目，不能重复添加！"));
    // a client's periodic charge: one share per person, added to the batch
    // as the persons are read and taken back on a refusal
    const bool periodic = s.cycle == QStringLiteral("1");
    const bool withShares = !batch.payer.personal && periodic;
    // Marks where the new shares begin, both for taking them back on a refusal and for completing
    // them once the charge is known.
    const qsizetype sharesBefore = batch.shares.size();
    int persons = 0;
    if (!batch.payer.personal) {
        TextRows q(QStringLiteral("select PrsID,PrsName,PrsCode from E_UnitPerson where UnitID=? order by PrsID"),
                   {batch.payer.id});
        while (q.next()) {
            ++persons;
            if (withShares) {
                Share& sh = batch.shares.emplace_back();
                sh.prsId = q.text(0);
                sh.prsName = q.text(1);
                sh.prsCode = q.text(2);
            }
        }
        // The loop ends in the same way after the last person and after a read error. Without this
        // test a broken read would charge only some of the client's persons.
        if (!q.ok()) {
            batch.shares.resize(sharesBefore);
            return Outcome::Refused(QStringLiteral("无法读取单位人员，请稍候重试！"));
        }
    }
    Charge c;
    if (!batch.payer.personal) {
        // The number is fetched after the persons have been read, so a failed read does not use
        // one up. It links the charge to its shares in the batch and in the database, hence the
        // refusal when it is empty.
        c.unitFeeId = GetBillCode(QStringLiteral("UnitFeeID"));
        if (c.unitFeeId.isEmpty()) {
            batch.shares.resize(sharesBefore);
            return Outcome::Refused(QStringLiteral("无法取得收费单号，请稍候重试！"));
        }
        if (periodic)
            c.prsCounts = QString::number(persons);
    }
    c.serviceId = s.serviceId;
    c.serviceName = s.serviceName;
    c.standard = s.standard;
    c.unit = s.unit;
    c.counts = QStringLiteral("1");
    // The new period begins the month after the last one charged. Without an earlier end month the
    // start stays empty, and the end month is left empty in either case.
    if (!s.lastEndMonth.trimmed().isEmpty())
        c.startMonth = IncMonthStr(s.lastEndMonth.trimmed(), 1);
    c.cycle = s.cycle;
    c.needUp = s.needUp;
    c.agent = s.agent;
    c.must = s.must;
    c.invoiceType = s.invoiceType;
    c.serviceType = s.serviceType;
    c.byDate = GetServerDate();
    batch.charges << c;
    if (withShares) {
        // The shares were added before the charge had its number and start month, so these are
        // filled in now, from sharesBefore on; the shares of earlier charges are not touched.
        for (qsizetype i = sharesBefore; i < batch.shares.size(); ++i) {
            Share& sh = batch.shares[i];
            sh.unitFeeId = c.unitFeeId;
            sh.startMonth = c.startMonth;
            sh.endMonth = c.endMonth;
            sh.standard = c.standard;
        }
    }
    return Outcome::Done();
}

// Takes the charge and its shares out of the batch only; no database row is deleted. An index out
// of range is ignored.
void RemoveCharge(Batch& batch, int index)
{
    if (index < 0 || index >= batch.charges.size())
        return;
    const Charge c = batch.charges.takeAt(index);
    // A personal charge has no fee number and so no shares to look for.
    if (c.unitFeeId.isEmpty())
        return;
    // Runs backwards because removeAt moves the later shares down by one; going forwards would
    // skip the share after each removed one.
    for (int i = batch.shares.size() - 1; i >= 0; --i)
        if (batch.shares[i].unitFeeId == c.unitFeeId)
            batch.shares.removeAt(i);
}

// Removes one person from a charge and corrects its head count, which becomes empty when the last
// share goes. The amounts keep their old values until Recalculate runs.
void RemoveShare(Batch& batch, int shareIndex)
{
    if (shareIndex < 0 || shareIndex >= batch.shares.size())
        return;
    const QString feeId = batch.shares.takeAt(shareIndex).unitFeeId;
    for (Charge& c : batch.charges)
        if (c.unitFeeId == feeId) {
            const int left = int(batch.SharesOf(feeId).size());
            c.prsCounts = left > 0 ? QString::number(left) : QString();
        }
}

// Overwrites shouldRecv and factRecv of every charge, so a received amount entered by hand has to
// be set after this call to reach Save. total may be null when the caller does not need the sum.
Outcome Recalculate(Batch& batch, Decimal* total)
{
    Decimal sum = Decimal::fromInt(0);
    // the typed values first: nothing changes when one is no number or month
    // (a typed 实收金额 is overwritten anyway)
    for (const Charge& c : batch.charges) {
        bool ok = false;
        QString message;
        charges::ParseNumber(c.standard, QStringLiteral("收费标准"), &ok, &message);
        if (ok)
            charges::ParseNumber(c.counts, QStringLiteral("数量"), &ok, &message);
        if (ok && !charges::CheckMonth(c.startMonth, QStringLiteral("起始月份"), &message))
            ok = false;
        if (ok && !charges::CheckMonth(c.endMonth, QStringLiteral("终止月份"), &message))
            ok = false;
        if (!ok)
            return Outcome::Refused(message);
    }
    for (Charge& c : batch.charges) {
        // A blank standard counts as 0 and gives an amount of 0, which CheckBeforeSave later
        // refuses unless a received amount is entered.
        const Decimal standard = Decimal::fromString(c.standard.trimmed().isEmpty() ? QStringLiteral("0") : c.standard);
        const int months = monthsOf(c.startMonth.trimmed(), c.endMonth.trimmed());
        if (batch.payer.personal) {
            // A usable month range replaces a typed count; without one the typed count stands and
            // must not be blank. With 202401 to 202403 and a standard of 50 the count is 3 and the
            // amount 150.00.
            if (months > 0)
                c.counts = QString::number(months);
            if (c.counts.trimmed().isEmpty())
                return Outcome::Refused(QStringLiteral("请填写数量"));
            const QString amount = RoundMoney(Decimal::fromString(c.counts) * standard).toString(2);
            c.shouldRecv = c.factRecv = amount;
        } else {
            const bool periodic = c.cycle == QStringLiteral("1");
            const QList<int> shares = batch.SharesOf(c.unitFeeId);
            if (periodic && !shares.isEmpty()) {
                // the amount of a count, worked out once per count the shares carry
                const QString monthsText = months > 0 ? QString::number(months) : QString();
                QString lastCounts, lastAmount;
                bool known = false;
                for (int i : shares) {
                    Share& s = batch.shares[i];
                    // Months and standard are copied from the charge again, as they may have been
                    // edited since AddService filled the shares.
                    s.startMonth = c.startMonth;
                    s.endMonth = c.endMonth;
                    s.standard = c.standard;
                    if (months > 0)
                        s.counts = monthsText;
                    // The known flag makes the first share compute even when its count is empty
                    // and so equal to the fresh lastCounts.
                    if (!known || s.counts != lastCounts) {
                        lastCounts = s.counts;
                        lastAmount = RoundMoney(Decimal::fromString(s.counts) * standard).toString(2);
                        known = true;
                    }
                    s.shouldRecv = s.factRecv = lastAmount;
                }
            }
            // Only a periodic charge takes its head count from the shares and its count from the
            // months. Any other client charge keeps both as entered, and the count must then be
            // filled in.
            if (periodic && months > 0) {
                c.prsCounts = QString::number(shares.size());
                c.counts = QString::number(months);
            } else if (c.counts.trimmed().isEmpty()) {
                return Outcome::Refused(QStringLiteral("请填写数量"));
            }
            // A head count that is empty, zero or unreadable multiplies by 1, so a charge without
            // persons is charged once. The charge is worked out from the full product, not by
            // adding up its shares: 3 months for 4 persons at 100 give 1200.00, with 300.00 on
            // each share.
            const int p = c.prsCounts.trimmed().toInt() > 0 ? c.prsCounts.trimmed().toInt() : 1;
            c.shouldRecv = c.factRecv =
                RoundMoney(Decimal::fromString(c.counts) * Decimal::fromInt(p) * standard).toString(2);
        }
        if (!c.factRecv.trimmed().isEmpty())
            sum = sum + Decimal::fromString(c.factRecv);
    }
    if (total)
        *total = sum;
    return Outcome::Done();
}

// Adds up the received amounts as they stand, without recalculating, so amounts changed by hand
// are included. Blank ones are left out.
Decimal Total(const Batch& batch)
{
    Decimal sum = Decimal::fromInt(0);
    for (const Charge& c : batch.charges)
        if (!c.factRecv.trimmed().isEmpty())
            sum = sum + Decimal::fromString(c.factRecv);
    return sum;
}

// Returns the first refusal text, or an empty text when the batch may be saved. It looks at all
// charges, the saved ones included.
QString CheckBeforeSave(const Batch& batch)
{
    for (const Charge& c : batch.charges) {
        bool ok = false;
        QString message;
        charges::ParseNumber(c.factRecv, QStringLiteral("实收金额"), &ok, &message);
        if (ok)
            charges::ParseNumber(c.standard, QStringLiteral("收费标准"), &ok, &message);
        if (ok)
            charges::ParseNumber(c.counts, QStringLiteral("数量"), &ok, &message);
        if (ok && !charges::CheckMonth(c.startMonth, QStringLiteral("起始月份"), &message))
            ok = false;
        if (ok && !charges::CheckMonth(c.endMonth, QStringLiteral("终止月份"), &message))
            ok = false;
        if (!ok)
            return message;
    }
    // The total is tested before the single amounts, so a batch with nothing entered gets the
    // general message, while amounts of 0 and 120 pass this test and are refused by the next one.
    const Decimal total = Total(batch);
    if (!total.isValid() || total.isZero())
        return QStringLiteral("请指定实收金额！");
    for (const Charge& c : batch.charges)
        if (blankOrZero(c.factRecv))
            return QStringLiteral("收费记录中存在实收金额为0的记录，请指定实收金额！");
    return QString();
}

// Writes all unsaved charges and shares or none of them. A refusal with an empty text means there
// was nothing to save, either because the batch has no charges or because everything in it is
// already saved. The optional check is asked before each insert and can make it fail.
Outcome Save(Batch& batch, const charges::StatementCheck& check)
{
    if (batch.charges.isEmpty())
        return Outcome::Refused(QString());
    const QString refusal = CheckBeforeSave(batch);
    if (!refusal.isEmpty())
        return Outcome::Refused(refusal);
    bool pending = false;
    for (const Charge& c : batch.charges)
        pending = pending || !c.saved;
    for (const Share& s : batch.shares)
        pending = pending || !s.saved;
    if (!pending)
        return Outcome::Refused(QString());
    const Payer& payer = batch.payer;
    // Two channels lead out of the transaction: refused carries a reason meant for the clerk,
    // error a failed statement. Returning false with either one abandons the whole save.
    QString refused;
    QString error;
    const QString opr = charges::OperatorName();
    const bool done = RunInTransaction(
        [&](QString* e) {
            // the payer's row first: a second clerk saving the same payer waits
            // here (SQLite's write transaction already serialises)
            if (IsPostgres()) {
                // The row lock lasts until the transaction ends, so the open-charge test below and
                // the inserts cannot interleave with another save for the same payer.
                QSqlQuery lock(Connection());
                const QString sql = payer.personal ? QStringLiteral("select PrsID from E_UnitPerson where PrsID=? for update")
                                                   : QStringLiteral("select UnitID from E_UnitInfo where UnitID=? for update");
                if (!OpenQuery(lock, sql, {payer.id}, e))
                    return false;
            }
            // then the service types the charges name, each once and in the
            // order every service step takes them, each read again: a type
            // deleted meanwhile is not charged
            std::vector<servicetype::NamedService> services;
            // Insert reports true only for an id not seen before, so a service named by several
            // charges is held once.
            std::set<QString> named;
            for (const Charge& c : batch.charges)
                if (!c.saved && named.insert(c.serviceId.trimmed()).second)
                    services.push_back({c.serviceId.trimmed(), c.serviceName});
            if (!servicetype::HoldServiceTypes(services, {}, &refused, e))
                return false;
            for (const Charge& c : batch.charges) {
                if (c.saved)
                    continue;
                // AddService tested this when the charge was added, but another clerk may have
                // saved the same service since. The test is repeated under the lock, for all
                // charges before the first insert. Saved charges are skipped, as their own rows
                // could be found as open.
                const int open = openCharge(payer, c.serviceId);
                if (open != 0) {
                    refused = open > 0 ? kOpenCharge : QStringLiteral("无法检查未结收费，请稍候重试！");
                    return false;
                }
            }
            Prepared unitCharge(QStringLiteral("insert into B_UnitServiceFee (UnitFeeID,UnitID,UnitName,ServiceID,ServiceName,"
                                               "standard,BoolCycle,BoolNeedUp,BoolAgent,BoolMust,StartMonth,EndMonth,Unit,Counts,"
                                               "PrsCounts,ShouldRecv,FactRecv,ByDate,ByOprName,InvoiceType,ServiceType) "
                                               "values (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)"),
                                check);
            Prepared prsRow(QStringLiteral("insert into B_PrsServiceFee (UnitFeeID,BoolPersonal,PrsID,PrsName,PrsCode,UnitID,"
                                           "UnitName,ServiceID,ServiceName,standard,BoolCycle,BoolNeedUp,BoolAgent,BoolMust,"
                                           "StartMonth,EndMonth,Unit,Counts,ShouldRecv,FactRecv,ByDate,ByOprName,InvoiceType,"
                                           "ServiceType) values (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)"),
                            check);
            for (const Charge& c : batch.charges) {
                if (c.saved)
                    continue;
                // tail and after are the column runs both inserts have in common, from ServiceID
                // to Counts and from ShouldRecv to ServiceType. The client insert has PrsCounts
                // between them. A column added to one of the statements must be added at the same
                // place in these lists.
                const SqlParams tail{textOrNull(c.serviceId), textOrNull(c.serviceName), numberOrNull(c.standard),
                                     textOrNull(c.cycle),     textOrNull(c.needUp),      textOrNull(c.agent),
                                     textOrNull(c.must),      textOrNull(c.startMonth),  textOrNull(c.endMonth),
                                     textOrNull(c.unit),      intOrNull(c.counts)};
                const SqlParams after{numberOrNull(c.shouldRecv), numberOrNull(c.factRecv), c.byDate, opr,
                                      textOrNull(c.invoiceType),  textOrNull(c.serviceType)};
                if (payer.personal) {
                    // A personal charge is stored with BoolPersonal 1 and without fee number or
                    // client; a client's shares go to the same table with BoolPersonal 0 and both
                    // filled in.
                    SqlParams p{QVariant(), QStringLiteral("1"), payer.id, textOrNull(payer.name), textOrNull(payer.prsCode),
                                QVariant(), QVariant()};
                    p << tail << after;
                    if (!prsRow.run(p, e))
                        return false;
                } else {
                    SqlParams p{c.unitFeeId, payer.id, textOrNull(payer.name)};
                    p << tail << intOrNull(c.prsCounts) << after;
                    if (!unitCharge.run(p, e))
                        return false;
                }
            }
            // the shares at the engine's speed, in the same transaction
            BulkInsert shares(QStringLiteral("B_PrsServiceFee"),
                              {QStringLiteral("UnitFeeID"),  QStringLiteral("BoolPersonal"), QStringLiteral("PrsID"),
                               QStringLiteral("PrsName"),    QStringLiteral("PrsCode"),      QStringLiteral("UnitID"),
                               QStringLiteral("UnitName"),   QStringLiteral("ServiceID"),    QStringLiteral("ServiceName"),
                               QStringLiteral("standard"),   QStringLiteral("BoolCycle"),    QStringLiteral("BoolNeedUp"),
                               QStringLiteral("BoolAgent"),  QStringLiteral("BoolMust"),     QStringLiteral("StartMonth"),
                               QStringLiteral("EndMonth"),   QStringLiteral("Unit"),         QStringLiteral("Counts"),
                               QStringLiteral("ShouldRecv"), QStringLiteral("FactRecv"),     QStringLiteral("ByDate"),
                               QStringLiteral("ByOprName"),  QStringLiteral("InvoiceType"),  QStringLiteral("ServiceType")});
            const QString shareSql = QStringLiteral("insert into B_PrsServiceFee (share)");
            // what a charge gives all its shares, converted once per charge
            const Charge* c = nullptr;
            // The positions follow the column list of the BulkInsert above, from 0 for UnitFeeID
            // to 23 for ServiceType. The four values set here are the same for every share of the
            // batch; the others are set per charge or per share below.
            SqlParams row(24);
            row[1] = QStringLiteral("0");
            row[5] = payer.id;
            row[6] = textOrNull(payer.name);
            row[21] = opr;
            // One converter per column, because each remembers only its last text; sharing one
            // between columns would make it convert again on nearly every call.
            LastValue standard(numberOrNull), start(textOrNull), end(textOrNull), counts(intOrNull), shouldRecv(numberOrNull),
                factRecv(numberOrNull);
            for (const Share& s : batch.shares) {
                if (s.saved)
                    continue;
                // AddService appends the shares of a charge together, so the charge is searched
                // for only when the fee number changes, not for every share.
                if (!c || c->unitFeeId != s.unitFeeId) {
                    // Cleared before the search so that a share without a matching charge is
                    // skipped and does not take the values of the charge before it.
                    c = nullptr;
                    for (const Charge& x : batch.charges)
                        if (x.unitFeeId == s.unitFeeId)
                            c = &x;
                    if (!c)
                        continue;
                    row[0] = s.unitFeeId;
                    row[7] = textOrNull(c->serviceId);
                    row[8] = textOrNull(c->serviceName);
                    row[10] = textOrNull(c->cycle);
                    row[11] = textOrNull(c->needUp);
                    row[12] = textOrNull(c->agent);
                    row[13] = textOrNull(c->must);
                    row[16] = textOrNull(c->unit);
                    row[20] = c->byDate;
                    row[22] = textOrNull(c->invoiceType);
                    row[23] = textOrNull(c->serviceType);
                }
                // Rows for the bulk insert do not pass through Prepared, so the check is asked
                // here, once per share, with a text that stands for the statement.
                if (check && !check(shareSql)) {
                    *e = QStringLiteral("injected failure");
                    ReportFailedStatement(shareSql, *e);
                    return false;
                }
                row[2] = s.prsId;
                row[3] = textOrNull(s.prsName);
                row[4] = textOrNull(s.prsCode);
                row[9] = standard(s.standard);
                row[14] = start(s.startMonth);
                row[15] = end(s.endMonth);
                row[17] = counts(s.counts);
                row[18] = shouldRecv(s.shouldRecv);
                row[19] = factRecv(s.factRecv);
                shares.addRow(row);
            }
            // A personal payer or a batch of non-periodic charges has no shares, and then no bulk
            // write is started.
            if (shares.rowCount() > 0 && !shares.write()) {
                *e = shares.errorText();
                return false;
            }
            return true;
        },
        &error, TransactionGuard::AllOrNothing);
    // A reason meant for the clerk goes before the statement error. The saved flags are still
    // unset at this point, so the same batch can be saved again with its fee numbers.
    if (!done)
        return Outcome::Refused(refused.isEmpty() ? error : refused);
    // The flags are set only after the transaction has succeeded; setting them inside it would
    // mark rows as saved that a rollback had removed.
    for (Charge& c : batch.charges)
        c.saved = true;
    for (Share& s : batch.shares)
        s.saved = true;
    return Outcome::Done(QStringLiteral("保存成功！"));
}

}  // namespace feereg
