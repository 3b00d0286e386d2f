#include "accounts/logic/settlement.h"

#include "accounts/logic/acct_steps.h"
#include "accounts/logic/fee_balance.h"
#include "foundation/dialect.h"
#include "foundation/operator_info.h"
#include "foundation/transactions.h"

#include <QSqlQuery>

namespace settlement {

using acctsteps::Steps;

namespace {

Outcome refused(const QString& message, const QString& field = {})
{
    Outcome o;
    o.message = message;
    o.field = field;
    return o;
}

bool isReceivable(const QString& inOut) { return inOut.trimmed().toUpper() == QLatin1String("IN"); }

// The row as it stands inside the step's transaction.
struct LedgerRow {
    bool found = false;
    QString unitId, inOut, feeType, feeName, wageListId, payMonth, boolPay, boolDiffDo;
    Decimal totalPay, diffFee;
};

LedgerRow readRow(Steps& steps, const QString& id)
{
    LedgerRow r;
    QSqlQuery q;
    if (!steps.query(q,
                     QStringLiteral("select UnitID,InOut,FeeType,FeeName,WageListID,PayMonth,coalesce(boolPay,'0'),"
                                    "coalesce(BoolDiffDo,'0'),TotalPay,DiffFee from B_ShoutPay where ID=?"),
                     {id.toLongLong()}) ||
        !q.next())
        return r;
    r.found = true;
    r.unitId = q.value(0).toString();
    r.inOut = q.value(1).toString();
    r.feeType = q.value(2).toString();
    r.feeName = q.value(3).toString();
    r.wageListId = q.value(4).toString();
    r.payMonth = q.value(5).toString();
    r.boolPay = q.value(6).toString();
    r.boolDiffDo = q.value(7).toString();
    r.totalPay = MoneyFromVariant(q.value(8));
    if (!r.totalPay.isValid())
        r.totalPay = Decimal::fromInt(0);
    r.diffFee = MoneyFromVariant(q.value(9));
    if (!r.diffFee.isValid())
        r.diffFee = Decimal::fromInt(0);
    q.finish();
    return r;
}

// The marks a settled row leaves on its wage list: a received client fee,
// wages paid out.
void markList(Steps& steps, bool receivable, const QString& feeType, const QString& wageListId, const Decimal& amount,
              const QDate& date)
{
    const QString t = feeType.trimmed().toUpper();
    if (receivable && t == QLatin1String("UNITFEE"))
        steps.exec(QStringLiteral("update B_MonthUnitFee set boolDZ='1',DZFee=?,dzDate=?,dzOprName=? where WageListID=?"),
                   {amount.toVariant(), date, OperatorInfo.OprName, wageListId});
    else if (!receivable && t == QLatin1String("WAGE"))
        steps.exec(QStringLiteral("update B_WageListOrgin set boolSendWage='1',SendDate=?,SendOprName=? where WageListID=?"),
                   {GetServerQDate(), OperatorInfo.OprName, wageListId});
}

// The balance after the movement (moved or not) and the entry that carries it.
void bookMovement(Steps& steps, bool moves, const QString& unitId, const Decimal& signedAmount,
                  feebalance::MovementEntry entry)
{
    if (steps.failed)
        return;
    Decimal balance = moves ? feebalance::MoveBalance(unitId, signedAmount, entry.feeDate, steps.check())
                            : feebalance::CurrentBalance(unitId);
    if (!balance.isValid()) {
        steps.failed = true;
        return;
    }
    if (!feebalance::WriteMovementEntry(entry, balance, steps.check()))
        steps.failed = true;
}

}  // namespace

QString AlreadySettledMessage(bool receivable)
{
    return receivable ? QStringLiteral("当前应收费用已经收费！") : QStringLiteral("当前应付费用已经付费！");
}

QString RolledBackMessage() { return QStringLiteral("提交失败,数据已回滚,请稍候继续！"); }

bool ReadAmount(const QString& text, const QString& label, Decimal* value, QString* message)
{
    const Decimal d = Decimal::fromString(text.trimmed());
    if (!IsMoneyAmount(d)) {
        *message = label + QStringLiteral("必须是数字！");
        return false;
    }
    *value = RoundMoney(d);
    return true;
}

bool ReadDate(const QString& text, const QString& label, QDate* value, QString* message)
{
    const QDate d = QDate::fromString(text.trimmed(), QStringLiteral("yyyy-MM-dd"));
    if (!d.isValid()) {
        *message = label + QStringLiteral("不是有效的日期！");
        return false;
    }
    *value = d;
    return true;
}

QString PlannedSql()
{
    return QStringLiteral(
        "select ID,(select UnitName from E_UnitInfo u where u.UnitID=B_ShoutPay.UnitID) as UnitName,UnitID,InOut,"
        "case when lower(InOut)='in' then '应收' when lower(InOut)='out' then '应付' end as InOutMemo,"
        "WageListID,FeeType,FeeName,PayMonth,PrsNum,PrsPay,UnitPay,TotalPay,"
        "case when lower(InOut)='in' then TotalPay else 0 end as RecvTotalPay,"
        "case when lower(InOut)='out' then TotalPay else 0 end as PayTotalPay,boolPay,PayFee,"
        "case when coalesce(boolPay,'0')<>'1' then TotalPay else DiffFee end as DiffFee,"
        "PayDate,PayOprName,ByTime,ByOprName from B_ShoutPay "
        "where UnitID=? and coalesce(PayFee,0)=0 and PayMonth>=? and lower(InOut)=? and coalesce(FeeType,'')<>'' "
        "order by PayMonth,ID");
}

SqlParams PlannedParams(const QString& unitId, const QString& fromMonth, bool receivable)
{
    return {unitId, fromMonth, receivable ? QStringLiteral("in") : QStringLiteral("out")};
}

Outcome SettleRow(const SettleInput& in, const ledger::StatementCheck& check)
{
    const QString dueLabel = in.receivable ? QStringLiteral("应收金额") : QStringLiteral("应付金额");
    const QString factLabel = in.receivable ? QStringLiteral("实收金额") : QStringLiteral("实付金额");
    if (in.fee.trimmed().isEmpty())
        return refused(QStringLiteral("费用金额不可为空！"), QStringLiteral("edtFee"));
    if (in.factFee.trimmed().isEmpty())
        return refused(QStringLiteral("实际费用金额不可为空！"), QStringLiteral("edtFactFee"));
    QString message;
    Decimal fee, fact;
    if (!ReadAmount(in.fee, dueLabel, &fee, &message))
        return refused(message, QStringLiteral("edtFee"));
    if (!ReadAmount(in.factFee, factLabel, &fact, &message))
        return refused(message, QStringLiteral("edtFactFee"));
    const Decimal diff = fee - fact;
    if (!diff.isZero() && in.diffReason.trimmed().isEmpty())
        return refused(QStringLiteral("差额原因不可为空！"), QStringLiteral("edtDiffReason"));
    QDate date;
    if (!ReadDate(in.feeDate, QStringLiteral("发生日期"), &date, &message))
        return refused(message, QStringLiteral("edtFeeDate"));
    if (in.id.trimmed().isEmpty())
        return refused(QStringLiteral("当前选择的记录无效！"));

    TransactionGuard tx;
    if (!tx.started())
        return refused(RolledBackMessage());
    Steps steps(check);
    const LedgerRow row = readRow(steps, in.id);
    if (steps.failed)
        return refused(RolledBackMessage());
    if (!row.found || row.feeType.trimmed().isEmpty() || row.unitId != in.unitId)
        return refused(QStringLiteral("当前选择的记录无效！"));
    const bool receivable = isReceivable(row.inOut);
    if (row.boolPay == QLatin1String("1"))
        return refused(AlreadySettledMessage(receivable));
    const int n = steps.exec(QStringLiteral("update B_ShoutPay set boolPay='1',PayFee=?,PayDate=?,PayOprName=?,DiffFee=?,"
                                            "DiffReason=? where ID=? and coalesce(boolPay,'0')<>'1'"),
                             {fact.toVariant(), date, OperatorInfo.OprName, diff.toVariant(),
                              diff.isZero() ? QStringLiteral("") : in.diffReason.trimmed(), in.id.toLongLong()});
    if (n == 0)
        return refused(AlreadySettledMessage(receivable));
    markList(steps, receivable, row.feeType, row.wageListId, fact, date);
    feebalance::MovementEntry e;
    e.wageListId = row.wageListId;
    e.unitId = row.unitId;
    e.feeDate = date;
    e.feeMonth = in.feeMonth;
    e.feePrs = in.feePrs;
    (receivable ? e.feeIn : e.feeOut) = fact;
    e.feeType = row.feeType;
    e.feeRemark = in.summary;
    e.remark = in.memo;
    bookMovement(steps, feebalance::SettlementMovesBalance(row.feeType), row.unitId,
                 feebalance::SignedAmount(receivable, fact), e);
    if (steps.failed || !tx.commit())
        return refused(RolledBackMessage());
    Outcome o;
    o.ok = true;
    o.rows = 1;
    o.message = QStringLiteral("费用成功登记！");
    return o;
}

Outcome SettleBatch(const QString& unitId, const QStringList& ids, const ledger::StatementCheck& check)
{
    if (ids.isEmpty())
        return refused(QStringLiteral("请通过Ctrl或Shift键选择一条或多条记录！"));
    TransactionGuard tx;
    if (!tx.started())
        return refused(RolledBackMessage());
    Steps steps(check);
    const QDate today = GetServerQDate();
    int settled = 0;
    for (const QString& id : ids) {
        if (id.trimmed().isEmpty())
            continue;
        const LedgerRow row = readRow(steps, id);
        if (steps.failed)
            break;
        if (!row.found || row.unitId != unitId || row.feeType.trimmed().isEmpty() || row.boolPay == QLatin1String("1"))
            continue;
        const bool receivable = isReceivable(row.inOut);
        const int n = steps.exec(QStringLiteral("update B_ShoutPay set boolPay='1',PayFee=?,PayDate=?,PayOprName=? "
                                                "where ID=? and coalesce(boolPay,'0')<>'1'"),
                                 {row.totalPay.toVariant(), today, OperatorInfo.OprName, id.toLongLong()});
        if (n < 0)
            break;
        if (n == 0)
            continue;
        markList(steps, receivable, row.feeType, row.wageListId, row.totalPay, today);
        feebalance::MovementEntry e;
        e.wageListId = row.wageListId;
        e.unitId = unitId;
        e.feeDate = today;
        e.feeMonth = row.payMonth;
        e.feePrs = OperatorInfo.OprName;
        (receivable ? e.feeIn : e.feeOut) = row.totalPay;
        e.feeType = row.feeType;
        e.feeRemark = row.feeName;
        e.remark = QStringLiteral("批量登记");
        bookMovement(steps, feebalance::SettlementMovesBalance(row.feeType), unitId,
                     feebalance::SignedAmount(receivable, row.totalPay), e);
        if (steps.failed)
            break;
        ++settled;
    }
    if (steps.failed || !tx.commit())
        return refused(RolledBackMessage());
    Outcome o;
    o.ok = true;
    o.rows = settled;
    o.message = QStringLiteral("费用批量登记成功！");
    return o;
}

QString DifferencesSql()
{
    return QStringLiteral(
        "select ID,(select UnitName from E_UnitInfo u where u.UnitID=B_ShoutPay.UnitID) as UnitName,UnitID,InOut,"
        "case when lower(InOut)='in' then '应收' when lower(InOut)='out' then '应付' end as InOutMemo,"
        "WageListID,FeeType,FeeName,PayMonth,PrsNum,PrsPay,UnitPay,TotalPay,"
        "case when lower(InOut)='in' then TotalPay else 0 end as RecvTotalPay,"
        "case when lower(InOut)='out' then TotalPay else 0 end as PayTotalPay,"
        "case when lower(InOut)='in' then PayFee else 0 end as RecvPayFee,"
        "case when lower(InOut)='out' then PayFee else 0 end as PayPayFee,"
        "boolPay,PayFee,PayDate,PayOprName,DiffFee,DiffReason,ByTime,ByOprName from B_ShoutPay "
        "where UnitID=? and coalesce(boolPay,'0')='1' and coalesce(DiffFee,0)<>0 and coalesce(BoolDiffDo,'0')='0' "
        "order by PayMonth,ID");
}

Outcome HandleDifference(const DifferenceInput& in, const ledger::StatementCheck& check)
{
    QString message;
    QDate date;
    if (!ReadDate(in.feeDate, QStringLiteral("发生日期"), &date, &message))
        return refused(message, QStringLiteral("edtFeeDate"));
    if (in.id.trimmed().isEmpty())
        return refused(QStringLiteral("当前选择的记录无效！"));
    TransactionGuard tx;
    if (!tx.started())
        return refused(RolledBackMessage());
    Steps steps(check);
    const LedgerRow row = readRow(steps, in.id);
    if (steps.failed)
        return refused(RolledBackMessage());
    if (!row.found || row.unitId != in.unitId)
        return refused(QStringLiteral("当前选择的记录无效！"));
    const QString handled = QStringLiteral("该差额已经处理，不能重复处理！");
    if (row.boolDiffDo == QLatin1String("1") || row.boolPay != QLatin1String("1") || row.diffFee.isZero())
        return refused(handled);
    const int n = steps.exec(QStringLiteral("update B_ShoutPay set BoolDiffDo='1',DiffDoResult=?,DiffDoDate=?,PayOprName=? "
                                            "where ID=? and coalesce(BoolDiffDo,'0')='0' and coalesce(boolPay,'0')='1'"),
                             {in.handling, date, OperatorInfo.OprName, in.id.toLongLong()});
    if (n == 0)
        return refused(handled);
    const bool receivable = isReceivable(row.inOut);
    feebalance::MovementEntry e;
    e.wageListId = row.wageListId;
    e.unitId = row.unitId;
    e.feeDate = date;
    e.feeMonth = in.feeMonth;
    e.feePrs = in.feePrs;
    (receivable ? e.feeIn : e.feeOut) = row.diffFee;
    e.feeType = row.feeType;
    e.feeRemark = in.summary;
    e.remark = in.handling;
    bookMovement(steps, true, row.unitId, feebalance::SignedAmount(receivable, row.diffFee), e);
    if (steps.failed || !tx.commit())
        return refused(RolledBackMessage());
    Outcome o;
    o.ok = true;
    o.rows = 1;
    o.message = QStringLiteral("费用成功登记！");
    return o;
}

}  // namespace settlement
