// A service type deleted at one workstation while a charge of it is saved at
// another (corvane_step_worker, one process each), either clerk held inside
// his transaction while the other comes, or both released together; and a
// registration dialog opened before the deletion. The two are never both
// told they succeeded: the deletion finds the charge, or the charge's save
// finds the type gone.
#include "accounts/logic/fee_register.h"
#include "accounts/logic/service_types.h"
#include "foundation/operator_info.h"
#include "clerk_race.h"
#include "test_support.h"

namespace {

const QString U = QStringLiteral("U0415");
const QString kInUse = QStringLiteral("当前服务类型已经被使用，不能删除!");

int count(const QString& sql, const SqlParams& p = {}) { return GetValue(sql, p).toInt(); }

// A one-off service type of its own; its code.
QString newType(const QString& name)
{
    servicetype::ServiceTypeInput in;
    in.name = name;
    in.standard = QStringLiteral("60");
    in.invoiceType = QStringLiteral("其他");
    in.serviceMode = QStringLiteral("共享使用");
    QString code;
    return servicetype::SaveServiceType(in, &code).ok ? code : QString();
}

}  // namespace

class TestServiceClerks : public QObject
{
    Q_OBJECT
    std::unique_ptr<TestDatabase> db;

private Q_SLOTS:
    void init()
    {
        db = std::make_unique<TestDatabase>();
        OperatorInfo.OprName = QStringLiteral("王会计");
        OperatorInfo.OprCode = QStringLiteral("0001");
        QVERIFY(ExecSQLCmd(QStringLiteral("insert into E_UnitInfo (UnitID,UnitName,UnitState) values (?,'华东机械','正常')"), {U}));
    }
    void cleanup() { db.reset(); }

    void aDeletionAndAChargeAreNeverBothDone()
    {
        const int n = StepPairRounds(db->isPostgres());
        int run = 0;
        for (ClerkOrder order : kClerkOrders) {
            QStringList codes, names, charges;
            for (int i = 0; i < n; ++i) {
                names << QStringLiteral("体检%1-%2").arg(run).arg(i);
                codes << newType(names.last());
                QVERIFY(!codes.last().isEmpty());
                charges << U + QLatin1Char('/') + codes.last();
            }
            const ClerkRun clerks = RunStepClerkPair(db->connectionString(), QStringList{QStringLiteral("service-delete")} + codes,
                                                     QStringList{QStringLiteral("fee-save")} + charges, order);
            QStringList refusals{kInUse};
            for (const QString& name : names)
                refusals << servicetype::ServiceGoneText(name);
            QString why;
            QVERIFY2(RanEveryRound(clerks, n, refusals, &why), qPrintable(why));
            for (int i = 0; i < n; ++i) {
                const bool deleted = clerks[0].lines.value(i).startsWith(QStringLiteral("%1 stored").arg(i));
                const bool charged = clerks[1].lines.value(i).startsWith(QStringLiteral("%1 stored").arg(i));
                const QString what = clerks[0].lines.value(i) + QLatin1Char('|') + clerks[1].lines.value(i);
                QVERIFY2(deleted != charged, qPrintable(what));
                QCOMPARE(count(QStringLiteral("select count(*) from D_Service where ServiceID=?"), {codes[i]}), deleted ? 0 : 1);
                QCOMPARE(count(QStringLiteral("select count(*) from B_UnitServiceFee where ServiceID=?"), {codes[i]}), charged ? 1 : 0);
                // the clerk held first went through
                if (order == ClerkOrder::FirstHeld)
                    QVERIFY2(deleted, qPrintable(what));
                else if (order == ClerkOrder::SecondHeld)
                    QVERIFY2(charged, qPrintable(what));
            }
            ++run;
        }
    }

    // The registration dialog was filled before another clerk deleted the
    // type: its save is refused, naming the service, and writes nothing.
    void aDialogOpenedBeforeTheDeletionIsRefused()
    {
        const QString code = newType(QStringLiteral("体检"));
        feereg::Batch b;
        b.payer.id = U;
        b.payer.name = QStringLiteral("华东机械");
        for (const feereg::ServiceOffer& o : feereg::OtherServices(b.payer))
            if (o.serviceId == code)
                QVERIFY(feereg::AddService(b, o).ok);
        QCOMPARE(b.charges.size(), 1);
        Decimal total;
        QVERIFY(feereg::Recalculate(b, &total).ok);
        QVERIFY(servicetype::DeleteServiceType(GetValue(QStringLiteral("select ID from D_Service where ServiceID=?"), {code})).ok);
        const charges::Outcome out = feereg::Save(b);
        QVERIFY(!out.ok);
        QCOMPARE(out.message, QStringLiteral("服务类型“体检”已经被删除，不能保存收费记录，请移除此项后重试！"));
        QCOMPARE(count(QStringLiteral("select count(*) from B_UnitServiceFee")), 0);
        QVERIFY(!b.charges.first().saved);
    }
};

CORVANE_TEST_MAIN(TestServiceClerks)
#include "test_service_clerks.moc"
