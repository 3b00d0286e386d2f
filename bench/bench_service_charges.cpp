// Service charges in bulk, each beside plain SQL: a client's periodic charge
// over 3,000 persons saved and collected (beside the least its steps need:
// the persons read, one number drawn, a bulk insert in one transaction and
// the collection in a second), 100,000 invoice numbers saved (beside COPY on
// PostgreSQL, one prepared insert per row on SQLite), and a remittance list
// of 20,000 rows (beside set-based SQL in one transaction).
// Run: build/bench/bench_service_charges   (PostgreSQL too when CORVANE_TEST_PG is set)
#include "accounts/logic/fee_collect.h"
#include "accounts/logic/fee_register.h"
#include "accounts/logic/fee_remit.h"
#include "accounts/logic/invoices.h"
#include "bench_database.h"
#include "bench_rows.h"
#include "bench_support.h"
#include "foundation/operator_info.h"
#include "foundation/sys_para.h"

#include <QCoreApplication>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {
// Persons of the one client, and so the number of shares a charge must leave behind; both charge
// benchmarks check the collected shares against it.
constexpr int kPersons = 3000;
// Rows seeded for each round of the remittance benchmarks, and the row count MakeList must report.
constexpr int kRemit = 20000;

bool run(const QString& sql)
{
    QSqlQuery q(Connection());
    return q.exec(sql);
}

// Leaves one client with one contracted service and kPersons persons, and no charges, invoice
// numbers or lists. The benchmarks start from this and remove only what their rounds write.
bool prepare(bool pg, QTemporaryDir& dir)
{
    if (!bench::OpenDatabase(bench::ConnectionString(pg, dir.path() + QStringLiteral("/bench.db"))))
        return false;
    OperatorInfo.OprName = QStringLiteral("会计");
    OperatorInfo.IfAdmin = QStringLiteral("1");
    // The counts and the unfiltered select of a charge ID further down assume that these tables
    // hold nothing but this program's rows.
    for (const char* t : {"E_UnitPerson", "E_UnitInfo", "E_UnitService", "D_Service", "B_UnitServiceFee", "B_PrsServiceFee",
                          "B_MonthServiceFee", "B_InvoiceNum", "B_UpFeeList"})
        run(QStringLiteral("delete from ") + QLatin1String(t));
    QSqlDatabase db = Connection();
    db.transaction();
    run(QStringLiteral("insert into D_Service (ServiceID,ServiceName,Standard,BoolCycle,BoolNeedUp,InvoiceType) "
                       "values ('S002','档案',45,'1','1','档案')"));
    run(QStringLiteral("insert into E_UnitInfo (UnitID,UnitName,UnitState) values ('U1','甲公司','正常')"));
    // The last charged month is 202508, which leaves 202509 to 202512 open: the four months the
    // raw benchmark writes.
    run(QStringLiteral("insert into E_UnitService (UnitID,ServiceID,ServiceName,state,Standard,LastEndMonth) "
                       "values ('U1','S002','档案','正常',45,'202508')"));
    QSqlQuery p(db);
    p.prepare(QStringLiteral("insert into E_UnitPerson (PrsID,PrsName,PrsCode,UnitID) values (?,?,?,'U1')"));
    for (int i = 0; i < kPersons; ++i) {
        // Padded to six digits, so i = 42 gives P000042; the identity code is padded to eight
        // after its fixed prefix, which makes it distinct for each person too.
        p.addBindValue(QStringLiteral("P%1").arg(i, 6, 10, QLatin1Char('0')));
        p.addBindValue(QStringLiteral("员工%1").arg(i));
        p.addBindValue(QStringLiteral("1101011990%1").arg(i, 8, 10, QLatin1Char('0')));
        if (!p.exec())
            return false;
    }
    return db.commit();
}

void clearCharges()
{
    // Touches only the tables that rounds fill. The persons, the client and the service stay, so a
    // round needs no new prepare().
    for (const char* t : {"B_UnitServiceFee", "B_PrsServiceFee", "B_MonthServiceFee", "B_InvoiceNum", "B_UpFeeList"})
        run(QStringLiteral("delete from ") + QLatin1String(t));
}

// Times the program's own path from the contracted service to the collected charge: the offer is
// added to a batch, the batch is recalculated and saved, and the saved charge is then collected by
// its ID. Each step runs only if those before it succeeded.
void BM_ChargeSavedAndCollected(benchmark::State& state, bool pg)
{
    QTemporaryDir dir;
    if (!prepare(pg, dir)) {
        state.SkipWithError("no database");
        return;
    }
    for (auto _ : state) {
        feereg::Batch b;
        b.payer.id = QStringLiteral("U1");
        b.payer.name = QStringLiteral("甲公司");
        const QList<feereg::ServiceOffer> offers = feereg::ContractedServices(b.payer);
        // The emptiness test must come first, since first() may not be called on an empty list.
        bool ok = !offers.isEmpty() && feereg::AddService(b, offers.first()).ok;
        if (ok) {
            // The charge is touched only after AddService has succeeded, and the end month is set
            // before Recalculate so that the amounts are worked out for the period that Save then
            // writes.
            b.charges[0].endMonth = QStringLiteral("202512");
            Decimal total;
            ok = feereg::Recalculate(b, &total).ok && feereg::Save(b).ok;
        }
        feecollect::CollectInput in;
        in.payerId = QStringLiteral("U1");
        // No condition is needed because clearCharges() has emptied the table and this round saved
        // a single charge.
        in.chargeIds << GetValue(QStringLiteral("select ID from B_UnitServiceFee"));
        ok = ok && feecollect::Collect(in).ok;
        state.PauseTiming();
        // Counts the shares marked collected, not just the result flags: all 3,000 must be there,
        // or the time would describe work that was not done. The check and the clearing are off
        // the clock.
        if (!ok || GetValue(QStringLiteral("select count(*) from B_PrsServiceFee where BoolRecv='1'")).toInt() != kPersons) {
            state.SkipWithError("the charge was not saved and collected");
            break;
        }
        clearCharges();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kPersons);
    DM->Disconnect();
}

// The least the clerk's steps need: read the persons, draw the charge's
// number, write the charge, its shares (a plain bulk insert), the months'
// history and the service's last period in one transaction, and mark the
// charge and its shares collected in a second.
void BM_RawChargeSavedAndCollected(benchmark::State& state, bool pg)
{
    QTemporaryDir dir;
    if (!prepare(pg, dir)) {
        state.SkipWithError("no database");
        return;
    }
    // These are set up once outside the loop, so the timed part holds only the reading, the number
    // and the writes.
    const QString unitId = QStringLiteral("U1"), unitName = QStringLiteral("甲公司"), serviceId = QStringLiteral("S002"),
                  serviceName = QStringLiteral("档案"), byDate = QStringLiteral("2025-12-01"), opr = QStringLiteral("会计");
    const QStringList months{QStringLiteral("202509"), QStringLiteral("202510"), QStringLiteral("202511"), QStringLiteral("202512")};
    for (auto _ : state) {
        struct Person {
            QString id, name, code;
        };
        std::vector<Person> persons;
        QSqlQuery read(Connection());
        // The rows are read once from first to last, so the result need not be kept for moving
        // backwards.
        read.setForwardOnly(true);
        bool ok = read.prepare(QStringLiteral("select PrsID,PrsName,PrsCode from E_UnitPerson where UnitID=?"));
        read.addBindValue(unitId);
        ok = ok && read.exec();
        while (ok && read.next())
            persons.push_back({read.value(0).toString(), read.value(1).toString(), read.value(2).toString()});
        // Drawn before the transaction below begins, so the drawing of the number is not part of
        // it. The number links the charge to its shares and is what the collection searches by.
        const QString feeId = GetBillCode(QStringLiteral("UnitFeeID"));
        QSqlDatabase db = Connection();
        // From here on ok carries the outcome through the whole round: once it is false the
        // remaining statements are skipped and the rollback at the end is reached.
        ok = ok && !feeId.isEmpty() && db.transaction();
        {
            QSqlQuery q(db);
            ok = ok && q.prepare(QStringLiteral("insert into B_UnitServiceFee (UnitFeeID,UnitID,UnitName,ServiceID,ServiceName,"
                                                "standard,BoolCycle,BoolNeedUp,StartMonth,EndMonth,Counts,PrsCounts,ShouldRecv,"
                                                "FactRecv,ByDate,ByOprName,InvoiceType) values (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)"));
            const int n = int(persons.size());
            // The seventeen values follow the column list by position. The amount is 45 a month
            // for four months, 180 a person, so 3,000 persons give 540,000.
            for (const QVariant& v : SqlParams{feeId, unitId, unitName, serviceId, serviceName, QStringLiteral("45"),
                                               QStringLiteral("1"), QStringLiteral("1"), months.first(), months.last(), 4, n,
                                               QString::number(n * 180), QString::number(n * 180), byDate, opr, serviceName})
                q.addBindValue(v);
            ok = ok && q.exec();
        }
        {
            // The block ends the bulk insert before other statements use the connection. On
            // PostgreSQL the rows go through COPY, and the connection takes no other command until
            // that has been finished.
            bench::RawRows shares(QStringLiteral("B_PrsServiceFee"),
                                  {QStringLiteral("UnitFeeID"), QStringLiteral("BoolPersonal"), QStringLiteral("PrsID"),
                                   QStringLiteral("PrsName"), QStringLiteral("PrsCode"), QStringLiteral("UnitID"),
                                   QStringLiteral("UnitName"), QStringLiteral("ServiceID"), QStringLiteral("ServiceName"),
                                   QStringLiteral("standard"), QStringLiteral("BoolCycle"), QStringLiteral("BoolNeedUp"),
                                   QStringLiteral("StartMonth"), QStringLiteral("EndMonth"), QStringLiteral("Counts"),
                                   QStringLiteral("ShouldRecv"), QStringLiteral("FactRecv"), QStringLiteral("ByDate"),
                                   QStringLiteral("ByOprName"), QStringLiteral("InvoiceType")});
            for (const Person& p : persons) {
                if (!ok)
                    break;
                // The values must keep the order of the columns named above, since RawRows pairs
                // them by position only. Each share carries 180, the 45 of four months.
                ok = shares.add({feeId, QStringLiteral("0"), p.id, p.name, p.code, unitId, unitName, serviceId, serviceName,
                                 QStringLiteral("45"), QStringLiteral("1"), QStringLiteral("1"), months.first(), months.last(), 4,
                                 QStringLiteral("180"), QStringLiteral("180"), byDate, opr, serviceName});
            }
            // finish() stands on the left so that it runs even when ok is already false; the other
            // way round it would be skipped here. It also reports rows still in the buffer that
            // could not be sent, so its result has to be part of ok.
            ok = shares.finish() && ok;
        }
        {
            QSqlQuery q(db);
            // Prepared once and executed for each of the four months. The year is the first four
            // characters of the month, so 202509 is stored with 2025.
            ok = ok && q.prepare(QStringLiteral("insert into B_MonthServiceFee (ServiceID,ServiceName,UnitPrsID,TheYear,TheMonth,"
                                                "ShouldRecv,FactRecv) values (?,?,?,?,?,45,45)"));
            for (const QString& m : months) {
                if (!ok)
                    break;
                for (const QVariant& v : SqlParams{serviceId, serviceName, unitId, m.left(4), m})
                    q.addBindValue(v);
                ok = q.exec();
            }
            // Preparing again replaces the insert in the same query object, so this must stay
            // after the loop over the months.
            ok = ok && q.prepare(QStringLiteral("update E_UnitService set LastStartMonth=?,LastEndMonth=?,LastRecvDate=? "
                                                "where UnitID=? and ServiceID=?"));
            for (const QVariant& v : SqlParams{months.first(), months.last(), byDate, unitId, serviceId})
                q.addBindValue(v);
            ok = ok && q.exec();
        }
        ok = ok && db.commit();
        ok = ok && db.transaction();
        for (const char* table : {"B_UnitServiceFee", "B_PrsServiceFee"}) {
            QSqlQuery q(db);
            // A table name cannot be a bound value, so it is put into the text, while the date,
            // operator and charge number are bound in the order of the question marks.
            ok = ok && q.prepare(QStringLiteral("update %1 set BoolRecv='1',RecvByDate=?,RecvByOprName=? where UnitFeeID=?")
                                     .arg(QLatin1String(table)));
            q.addBindValue(byDate);
            q.addBindValue(opr);
            q.addBindValue(feeId);
            ok = ok && q.exec();
        }
        ok = ok && db.commit();
        // Undoes only the transaction that is open: if the collection fails, the charge committed
        // before it stays.
        if (!ok)
            db.rollback();
        state.PauseTiming();
        if (!ok || GetValue(QStringLiteral("select count(*) from B_PrsServiceFee where BoolRecv='1'")).toInt() != kPersons) {
            state.SkipWithError("the raw statements failed");
            break;
        }
        clearCharges();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kPersons);
    DM->Disconnect();
}

void BM_InvoiceNumbersSaved(benchmark::State& state, bool pg)
{
    QTemporaryDir dir;
    if (!prepare(pg, dir)) {
        state.SkipWithError("no database");
        return;
    }
    // The list is built once, before the timing starts, so only the saving is measured. The same
    // range is used in the raw benchmark, which keeps the two comparable.
    const QStringList numbers = invoice::Numbers(QStringLiteral("000001"), QStringLiteral("100000"));
    for (auto _ : state) {
        const bool ok = invoice::SaveNumbers(QStringLiteral("档案"), numbers).ok;
        state.PauseTiming();
        if (!ok) {
            state.SkipWithError("the numbers were not saved");
            break;
        }
        // The round's numbers are removed off the clock, so the next round saves the same list
        // into an empty table again.
        clearCharges();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * numbers.size());
    DM->Disconnect();
}

void BM_RawInvoiceNumbersSaved(benchmark::State& state, bool pg)
{
    QTemporaryDir dir;
    if (!prepare(pg, dir)) {
        state.SkipWithError("no database");
        return;
    }
    const QStringList numbers = invoice::Numbers(QStringLiteral("000001"), QStringLiteral("100000"));
    for (auto _ : state) {
        QSqlDatabase db = Connection();
        bool ok = db.transaction();
        {
            // Lives in its own block so that the bulk insert is over before the commit below.
            bench::RawRows rows(QStringLiteral("B_InvoiceNum"), {QStringLiteral("InvoiceType"), QStringLiteral("InvoiceNum"),
                                                                 QStringLiteral("State"), QStringLiteral("ByDate"),
                                                                 QStringLiteral("ByOprName")});
            const QString type = QStringLiteral("档案"), unused = QStringLiteral("未用"), byDate = QStringLiteral("2025-12-01"),
                          opr = QStringLiteral("会计");
            for (const QString& n : numbers) {
                if (!ok)
                    break;
                ok = rows.add({type, n, unused, byDate, opr});
            }
            // Called before ok is looked at, so the insert is ended after a failed row too. On
            // PostgreSQL the last rows are only sent here, so success is not known earlier.
            ok = rows.finish() && ok;
        }
        // Timed together with the inserts, because the rows are not stored for good until it
        // succeeds.
        ok = ok && db.commit();
        state.PauseTiming();
        if (!ok) {
            state.SkipWithError("the raw inserts failed");
            break;
        }
        clearCharges();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * numbers.size());
    DM->Disconnect();
}

// Fills B_PrsServiceFee with rows that are collected and have to be remitted, while BoolUp stays
// unset, which the raw statement reads as not yet remitted. The 20,000 rows of 212.50 add up to
// 4,250,000.
bool seedRemittable()
{
    QSqlDatabase db = Connection();
    db.transaction();
    QSqlQuery q(db);
    q.prepare(QStringLiteral("insert into B_PrsServiceFee (PrsID,ServiceID,ServiceName,BoolNeedUp,BoolRecv,FactRecv) "
                             "values (?,'S002','档案','1','1',212.50)"));
    for (int i = 0; i < kRemit; ++i) {
        // The statement has a single question mark, so setting position 0 again for each row is
        // enough; everything else is fixed in its text.
        q.bindValue(0, QStringLiteral("P%1").arg(i));
        if (!q.exec())
            return false;
    }
    return db.commit();
}

// Unlike the benchmarks above, each round begins with the clock stopped: a list uses up its rows,
// so they are cleared and seeded anew before the timed call.
void BM_RemittanceList(benchmark::State& state, bool pg)
{
    QTemporaryDir dir;
    if (!prepare(pg, dir)) {
        state.SkipWithError("no database");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        clearCharges();
        if (!seedRemittable()) {
            state.SkipWithError("no rows");
            break;
        }
        // The new rows have new IDs after every seeding, so they are read again each round, off
        // the clock. The raw benchmark needs no such list because it selects by the flags.
        QList<QVariant> ids;
        QSqlQuery q(Connection());
        q.exec(QStringLiteral("select ID from B_PrsServiceFee"));
        while (q.next())
            ids << q.value(0);
        state.ResumeTiming();
        feeremit::ListMade made;
        const bool ok = feeremit::MakeList(QStringLiteral("S002"), QStringLiteral("档案"), ids, &made).ok;
        // Checks the reported row count as well as the result, so a list that left some rows out
        // does not pass as a fast one.
        if (!ok || made.rows != kRemit)
            state.SkipWithError("the list was not made");
    }
    state.SetItemsProcessed(state.iterations() * kRemit);
    DM->Disconnect();
}

void BM_RawRemittanceList(benchmark::State& state, bool pg)
{
    QTemporaryDir dir;
    if (!prepare(pg, dir)) {
        state.SkipWithError("no database");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        clearCharges();
        if (!seedRemittable()) {
            state.SkipWithError("no rows");
            break;
        }
        state.ResumeTiming();
        QSqlDatabase db = Connection();
        db.transaction();
        // The coalesce makes an unset BoolUp count as '0'; a plain comparison with null would
        // match none of the seeded rows.
        bool ok = run(QStringLiteral("update B_PrsServiceFee set BoolUp='1',UpCode='L1',UpByOprName='会计',UpByDate='2025-12-01' "
                                     "where ServiceID='S002' and BoolNeedUp='1' and BoolRecv='1' and coalesce(BoolUp,'0')='0'"));
        // Must follow the update, because it finds its rows by the list code just written. It
        // stores a count of 20,000 and a total of 4,250,000. The fixed code L1 can be used in
        // every round since both tables are emptied in between.
        ok = ok && run(QStringLiteral("insert into B_UpFeeList (UpCode,PrsCounts,TotalFee) select 'L1',count(*),sum(FactRecv) "
                                      "from B_PrsServiceFee where UpCode='L1'"));
        ok = ok && db.commit();
        if (!ok)
            state.SkipWithError("the raw statements failed");
    }
    state.SetItemsProcessed(state.iterations() * kRemit);
    DM->Disconnect();
}
}  // namespace

int main(int argc, char** argv)
{
    // Must exist before a database is opened, as Qt's SQL drivers depend on it.
    QCoreApplication app(argc, argv);
    // Each raw version is queued just before the program's own, so the two run next to each other;
    // --reverse_order swaps them.
    bench::RegisterPerEngine("BM_RawChargeSavedAndCollected", BM_RawChargeSavedAndCollected, 20);
    bench::RegisterPerEngine("BM_ChargeSavedAndCollected", BM_ChargeSavedAndCollected, 20);
    bench::RegisterPerEngine("BM_RawInvoiceNumbersSaved", BM_RawInvoiceNumbersSaved, 2);
    bench::RegisterPerEngine("BM_InvoiceNumbersSaved", BM_InvoiceNumbersSaved, 2);
    bench::RegisterPerEngine("BM_RawRemittanceList", BM_RawRemittanceList, 3);
    bench::RegisterPerEngine("BM_RemittanceList", BM_RemittanceList, 3);
    // Registers what was queued above and takes the program's own option out of the arguments, so
    // it has to come after the last RegisterPerEngine call.
    bench::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Done only after the last benchmark, as each of them uses DM to disconnect, and while the
    // application object still exists.
    delete DM;
    return 0;
}
