// 费用计算 of a normal list (all six kinds; additions, removals, base
// changes and back payments recorded for the list; last month's changes not
// carried out; the deduction carried from the earlier list) through the
// workbench's logic, of 1,000, 5,000 and 16,000 persons, repeated and as a
// list's first calculation (on the rows as the list was made), each beside
// its floor: the very rows the step leaves, copied off the clock, written
// once by one statement per table (the wage rows, the fee rows, the list's
// total) in one transaction, onto the same rows (for a first calculation,
// fresh ones). Also on the wide wage and person tables and the change
// tables without statistics (as after a restore, before autovacuum came
// by), its statistics guard and the calculation shown apart, beside the
// same first calculation on analysed tables; and the newest of 14 lists
// with the statistics as the program leaves them, beside analysed.
// Run: build/bin/bench_fee_calc   (PostgreSQL too when CORVANE_TEST_PG is set)
#include "bench_database.h"
#include "bench_support.h"
#include "foundation/data_module.h"
#include "foundation/schema_text.h"
#include "foundation/statements.h"
#include "wages/logic/fee_calc.h"

#include <QCoreApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {
constexpr int kPersons = 5000;   // the cases of one size
const QString U = QStringLiteral("U001");
const QString L = QStringLiteral("G000001");

bool run(const QString& sql, const SqlParams& p = {})
{
    QSqlQuery q(Connection());
    if (!q.prepare(sql))
        return false;
    for (int i = 0; i < p.size(); ++i)
        q.bindValue(i, p.at(i));
    return q.exec();
}

// A statement run as it is, not prepared (PostgreSQL prepares neither
// CREATE TABLE ... AS nor VACUUM); for the bench's own constant texts.
bool plain(const QString& sql)
{
    QSqlQuery q(Connection());
    return q.exec(sql);
}

QString prs(int i) { return QStringLiteral("P%1").arg(i, 6, 10, QLatin1Char('0')); }

// the tables 费用计算 reads most, analysed at the start (with last month's
// changes it clears: autovacuum would come by them too, at a time of its own)
const QStringList& feeTables()
{
    static const QStringList t{QStringLiteral("B_MonthWage"),      QStringLiteral("E_UnitPerson"),   QStringLiteral("B_MonthUnitFee"),
                               QStringLiteral("B_WageListOrgin"),  QStringLiteral("B_WagePrsChange"), QStringLiteral("B_WageBKChange"),
                               QStringLiteral("B_WageChangeBasic"), QStringLiteral("B_A01PrsChange"), QStringLiteral("B_A01MonthPrs"),
                               QStringLiteral("B_A01MonthBK"),     QStringLiteral("B_A04MonthChangeBasic")};
    return t;
}

bool prepare(bool pg, QTemporaryDir& dir, int persons = kPersons)
{
    if (!bench::OpenDatabase(bench::FreshConnectionString(pg, dir.path() + QStringLiteral("/bench.db"))))
        return false;
    for (const char* t : {"E_UnitInfo", "E_UnitPerson", "B_WageListOrgin", "B_MonthWage", "B_MonthUnitFee", "D_GYSDS",
                          "D_InsureSubType", "B_WagePrsChange", "B_WageBKChange", "B_WageChangeBasic", "B_A01PrsChange",
                          "B_A01MonthPrs", "B_A01MonthBK", "B_A04MonthChangeBasic"})
        run(QStringLiteral("delete from ") + QLatin1String(t));
    QSqlDatabase db = Connection();
    db.transaction();
    bool ok = run(QStringLiteral("update A_SysPara set SettingValue='3500' where SettingName='SDSQZ'"));
    const char* brackets[][4] = {{"0", "1500", "3", "0"},          {"1500", "4500", "10", "105"},
                                 {"4500", "9000", "20", "555"},    {"9000", "35000", "25", "1005"},
                                 {"35000", "55000", "30", "2755"}, {"55000", "80000", "35", "5505"},
                                 {"80000", "100000", "45", "13505"}};
    for (const auto& b : brackets)
        ok = ok && run(QStringLiteral("insert into D_GYSDS (xx,sx,sl,kcs) values (?,?,?,?)"),
                       {QString::fromLatin1(b[0]), QString::fromLatin1(b[1]), QString::fromLatin1(b[2]), QString::fromLatin1(b[3])});
    for (const QString& k : InsureKinds())
        ok = ok && run(QStringLiteral("insert into D_InsureSubType (InsureID,InsureSubName,LowBasic,TopBasic) values (?,'市区',2500,15000)"),
                       {k});
    ok = ok && run(QStringLiteral("insert into E_UnitInfo (UnitID,UnitName,CustomType,FixedType,ManageType,ManageFee) values "
                                  "('U001','甲公司','劳务派遣',0,'0',40)"));
    ok = ok && run(QStringLiteral("insert into B_WageListOrgin (WageListID,UnitID,WageMonth,TheMonth,boolBoon) values "
                                  "('G000000','U001','202609','202610','0'),('G000001','U001','202610','202611','0')"));
    QSqlQuery p(db), w(db), prev(db), change(db), bk(db);
    p.prepare(QStringLiteral("insert into E_UnitPerson (PrsID,PrsName,UnitID,BoolA03Pause) values (?,?,'U001',?)"));
    prev.prepare(QStringLiteral("insert into B_MonthWage (WageListID,UnitID,WageMonth,TheMonth,BoolBoon,PrsID,pbk2) values "
                                "('G000000','U001','202609','202610','0',?,?)"));
    change.prepare(QStringLiteral("insert into B_WagePrsChange (WageListID,UnitID,TheMonth,PrsID,InsureType,ChangeType,InsureSubType,"
                                  "InsureBasic,InsureUnitRate,InsurePrsRate) values ('G000001','U001','202611',?,?,?,'市区',4500,16,8)"));
    bk.prepare(QStringLiteral("insert into B_WageBKChange (WageListID,UnitID,TheMonth,PrsID,InsureType,InsureSubType,InsureBasic,"
                              "InsureUnitRate,InsurePrsRate,InsureBKMonth) values ('G000001','U001','202611',?,'A01','市区',?,16,8,?)"));
    QStringList cols{"WageListID", "UnitID", "WageMonth", "TheMonth", "BoolBoon", "PrsID", "PrsName", "SubUnitName", "YFWage", "pbk1"};
    for (const QString& k : InsureKinds())
        cols << QStringLiteral("bool") + k << k + QStringLiteral("SubType") << k + QStringLiteral("Basic")
             << k + QStringLiteral("UnitRate") << k + QStringLiteral("PrsRate") << k + QStringLiteral("Fixed");
    QStringList marks;
    for (int i = 0; i < cols.size(); ++i)
        marks << QStringLiteral("?");
    w.prepare(QStringLiteral("insert into B_MonthWage (%1) values (%2)").arg(cols.join(QLatin1Char(',')), marks.join(QLatin1Char(','))));
    const auto exec = [](QSqlQuery& q, const SqlParams& v) {
        for (int c = 0; c < v.size(); ++c)
            q.bindValue(c, v.at(c));
        return q.exec();
    };
    for (int i = 0; ok && i < persons; ++i) {
        const QString id = prs(i);
        ok = exec(p, {id, QStringLiteral("员工%1").arg(i), i % 10 == 0 ? QStringLiteral("1") : QStringLiteral("0")});
        SqlParams v{L, U, QStringLiteral("202610"), QStringLiteral("202611"), QStringLiteral("0"), id, QStringLiteral("员工%1").arg(i),
                    QStringLiteral("部门%1").arg(i % 20),
                    QStringLiteral("%1.%2").arg(2000 + (i * 37) % 30000).arg(i % 100, 2, 10, QLatin1Char('0')), QVariant()};
        for (int k = 0; k < 6; ++k)
            v << QStringLiteral("1") << QStringLiteral("市区") << QStringLiteral("%1.50").arg(1800 + (i * 13 + k * 101) % 16000)
              << (k == 0 ? 16 : 2) << (k == 0 ? 8 : 1) << (k == 2 ? QVariant(3) : QVariant());
        ok = ok && exec(w, v);
        if (i % 10 == 0)
            ok = ok && exec(prev, {id, QStringLiteral("%1.40").arg(i % 90)});
        if (i % 10 == 1)
            ok = ok && exec(change, {id, QStringLiteral("A01"), QStringLiteral("增加")});
        if (i % 30 == 2)
            ok = ok && exec(change, {id, QStringLiteral("A03"), QStringLiteral("减少")});
        if (i % 50 == 3)
            ok = ok && exec(change, {id, QStringLiteral(""), QStringLiteral("减少")});
        if (i % 10 == 4) {
            ok = ok && exec(bk, {id, QStringLiteral("2860"), 2});
            ok = ok && exec(bk, {id, QStringLiteral("7345.50"), 1});
        }
        if (i % 20 == 5)
            ok = ok && run(QStringLiteral("insert into B_WageChangeBasic (WageListID,UnitID,TheMonth,PrsID,InsureType,InsureBasic) "
                                          "values ('G000001','U001','202611',?,'A04',5200)"),
                           {id});
        if (i % 40 == 6) {
            ok = ok && run(QStringLiteral("insert into B_A01PrsChange (UnitID,TheMonth,PrsID,AddDelType,boolDo) values "
                                          "('U001','202610',?,?,'0')"),
                           {id, i % 80 == 6 ? QStringLiteral("减少") : QStringLiteral("增加")});
            ok = ok && run(QStringLiteral("insert into B_A01MonthPrs (UnitID,TheMonth,PrsID,UnitFee,PrsFee,InsureFixed) values "
                                          "('U001','202610',?,480,240,3)"),
                           {id});
        }
        if (i % 25 == 7)
            ok = ok && run(QStringLiteral("insert into B_A01MonthBK (UnitID,TheMonth,PrsID,UnitFee,PrsFee,boolSubmit) values "
                                          "('U001','202610',?,300,150,'0')"),
                           {id});
        if (i % 25 == 8)
            ok = ok && run(QStringLiteral("insert into B_A04MonthChangeBasic (UnitID,TheMonth,PrsID,InsureBasic,FromBasic,UnitRate,"
                                          "PrsRate,boolSubmit) values ('U001','202610',?,5200,4800,9,2,'0')"),
                           {id});
    }
    // PostgreSQL: analysed, as autovacuum leaves a database in use
    return db.commit() && ok && (!pg || bench::AnalyseTables(feeTables()));
}

// ---- the rows the step leaves, written once -------------------------------------------

// The columns of a wage row 费用计算 writes: the engine's figures and what
// the preparation of a normal list sets.
QStringList writtenColumns()
{
    QStringList c;
    for (const char* pattern : {"Unit%1Fee", "Prs%1Fee", "%1Fee", "%1Basic", "%1UnitRate", "%1PrsRate", "UBK%1Fee", "PBK%1Fee",
                                "%1Fixed", "%1SubType"})
        for (const QString& k : InsureKinds())
            c << QString::fromLatin1(pattern).arg(k);
    c << QStringLiteral("SDS") << QStringLiteral("pbk3") << QStringLiteral("UBK3") << QStringLiteral("UnitGBTotalFee")
      << QStringLiteral("GBTotalFee") << QStringLiteral("FactWage") << QStringLiteral("ManageFee") << QStringLiteral("pbk1")
      << QStringLiteral("UnitOtherFee10") << QStringLiteral("PrsOtherFee10") << QStringLiteral("boolDone") << QStringLiteral("DoneType")
      << QStringLiteral("pbk2");
    return c;
}

// The list as it was made, and as a calculation leaves it, copied into
// tables of the bench's own.
bool copyFresh()
{
    return plain(QStringLiteral("create table bench_fresh_wage as select * from B_MonthWage where WageListID='G000001'"));
}
bool copyCalculated()
{
    return plain(QStringLiteral("create table bench_done_wage as select * from B_MonthWage where WageListID='G000001'")) &&
           plain(QStringLiteral("create table bench_done_fee as select * from B_MonthUnitFee where WageListID='G000001'")) &&
           plain(QStringLiteral("create table bench_done_list as select * from B_WageListOrgin where WageListID='G000001'"));
}

// The list's rows back as it was made (the same IDs), without fee rows or
// total, vacuumed and analysed: as before its first calculation.
bool restoreFresh(const QStringList& tables)
{
    QSqlDatabase db = Connection();
    db.transaction();
    const bool ok = run(QStringLiteral("delete from B_MonthWage where WageListID=?"), {L}) &&
                    run(QStringLiteral("insert into B_MonthWage select * from bench_fresh_wage")) &&
                    run(QStringLiteral("delete from B_MonthUnitFee where WageListID=?"), {L}) &&
                    run(QStringLiteral("update B_WageListOrgin set TotalFee=null,Remark=null where WageListID=?"), {L});
    if (!db.commit() || !ok)
        return false;
    return !IsPostgres() ? plain(QStringLiteral("analyze"))
                         : plain(QStringLiteral("vacuum B_MonthWage")) && plain(QStringLiteral("vacuum B_MonthUnitFee")) &&
                               bench::AnalyseTables(tables);
}

// The floor: the rows one calculation leaves, from the copies, in one
// transaction: each wage row's written columns by one UPDATE, the fee rows
// by one UPDATE (or, onto a list without them, one INSERT), the total by one
// UPDATE.
bool writeOnce(bool feeRowsThere)
{
    QStringList sets;
    for (const QString& c : writtenColumns())
        sets << QStringLiteral("%1=d.%1").arg(c);
    QStringList feeSets;
    for (const char* c : {"YFWage", "SDS", "PBK1", "UBK3", "PBK3", "ManageFee", "UnitGBTotalFee", "FactWage", "PrsCount", "TieShui",
                          "MonthFee1", "GBTotalFee", "UnitA01Fee", "UnitA02Fee", "UnitA03Fee", "UnitA04Fee", "UnitA05Fee",
                          "UnitA06Fee", "PrsA01Fee", "PrsA02Fee", "PrsA03Fee", "PrsA04Fee", "PrsA05Fee", "PrsA06Fee", "UBKA01Fee",
                          "UBKA02Fee", "UBKA03Fee", "UBKA04Fee", "UBKA05Fee", "UBKA06Fee", "PBKA01Fee", "PBKA02Fee", "PBKA03Fee",
                          "PBKA04Fee", "PBKA05Fee", "PBKA06Fee", "A01Fixed", "A02Fixed", "A03Fixed", "A04Fixed", "A05Fixed",
                          "A06Fixed"})
        feeSets << QStringLiteral("%1=d.%1").arg(QLatin1String(c));
    QSqlDatabase db = Connection();
    db.transaction();
    const bool ok =
        run(QStringLiteral("update B_MonthWage set %1 from bench_done_wage d where d.ID=B_MonthWage.ID").arg(sets.join(QLatin1Char(',')))) &&
        (feeRowsThere ? run(QStringLiteral("update B_MonthUnitFee set %1 from bench_done_fee d where d.ID=B_MonthUnitFee.ID")
                                .arg(feeSets.join(QLatin1Char(','))))
                      : run(QStringLiteral("insert into B_MonthUnitFee select * from bench_done_fee"))) &&
        run(QStringLiteral("update B_WageListOrgin set TotalFee=d.TotalFee,Remark=d.Remark from bench_done_list d where "
                           "d.WageListID=B_WageListOrgin.WageListID"));
    return db.commit() && ok;
}

feecalc::CalcOptions calcOptions()
{
    feecalc::CalcOptions o;
    o.rate = QStringLiteral("5");
    return o;
}

bool calculate(QString* error)
{
    const feecalc::Outcome r = feecalc::CalculateList(U, L, calcOptions());
    *error = r.message;
    return r.ok;
}

// A case's database: the list of state.range(0) persons, its fresh rows and
// (calculated once, off the clock) the rows a calculation leaves copied,
// then the list as it was made again when `fresh`.
bool fixture(benchmark::State& state, bool pg, QTemporaryDir& dir, bool fresh)
{
    QString error;
    if (!prepare(pg, dir, int(state.range(0))) || !copyFresh() || !calculate(&error) || !copyCalculated() ||
        (fresh && !restoreFresh(feeTables()))) {
        state.SkipWithError(qPrintable(QStringLiteral("no database ") + error.left(200)));
        return false;
    }
    return true;
}

// Each iteration on the list as it was made, restored off the clock.
template <class Step>
void timeFirst(benchmark::State& state, const Step& step)
{
    for (auto _ : state) {
        state.PauseTiming();
        const bool restored = restoreFresh(feeTables());
        state.ResumeTiming();
        if (!restored) {
            state.SkipWithError("not restored");
            break;
        }
        QString error;
        if (!step(&error)) {
            state.SkipWithError(qPrintable(error.left(200)));
            break;
        }
    }
}

void finish(benchmark::State& state)
{
    state.SetItemsProcessed(state.iterations() * state.range(0));
    bench::LeaveClean(state);
    DM->Disconnect();
}

// A calculation repeated on a calculated list.
void BM_FeeCalculation(benchmark::State& state, bool pg)
{
    QTemporaryDir dir;
    if (!fixture(state, pg, dir, false))
        return;
    for (auto _ : state) {
        QString error;
        if (!calculate(&error)) {
            state.SkipWithError(qPrintable(error.left(200)));
            break;
        }
    }
    finish(state);
}

void BM_FeeCalculationRowsWritten(benchmark::State& state, bool pg)
{
    QTemporaryDir dir;
    if (!fixture(state, pg, dir, false))
        return;
    for (auto _ : state)
        if (!writeOnce(true)) {
            state.SkipWithError("not written");
            break;
        }
    finish(state);
}

// A list's first calculation: each iteration on the rows as the list was made.
void BM_FeeCalculationFirst(benchmark::State& state, bool pg)
{
    QTemporaryDir dir;
    if (!fixture(state, pg, dir, true))
        return;
    timeFirst(state, calculate);
    finish(state);
}

void BM_FeeCalculationFirstRowsWritten(benchmark::State& state, bool pg)
{
    QTemporaryDir dir;
    if (!fixture(state, pg, dir, true))
        return;
    timeFirst(state, [](QString*) { return writeOnce(false); });
    finish(state);
}

// A first calculation and its floor on the same database, in turns, each on
// the list as it was made: a database's own layout (where the restored
// rows lie, which updates find room on their page) moves both alike, where
// the cases apart each build a database of their own. The case's time is
// the calculation's; floor_ms is the floor's mean and ratio the one over
// the other.
void BM_FeeCalculationFirstPaired(benchmark::State& state, bool pg)
{
    QTemporaryDir dir;
    if (!fixture(state, pg, dir, true))
        return;
    qint64 floorNs = 0, stepNs = 0;
    QElapsedTimer clock;
    // each turn the floor off the case's clock, the list as it was made
    // again, then the calculation
    timeFirst(state, [&](QString* error) {
        state.PauseTiming();
        clock.start();
        const bool written = writeOnce(false);
        floorNs += clock.nsecsElapsed();
        const bool restored = written && restoreFresh(feeTables());
        state.ResumeTiming();
        if (!restored) {
            *error = QStringLiteral("floor not written or not restored");
            return false;
        }
        clock.start();
        const bool calculated = calculate(error);
        stepNs += clock.nsecsElapsed();
        return calculated;
    });
    if (floorNs > 0) {
        state.counters["floor_ms"] = double(floorNs) / 1e6 / double(state.iterations());
        state.counters["ratio"] = double(stepNs) / double(floorNs);
    }
    finish(state);
}

// A first calculation on the wide wage and person tables and the change
// tables without statistics: its statistics guard and the calculation shown
// apart.
void BM_FeeCalculationNoStatistics(benchmark::State& state, bool pg)
{
    QTemporaryDir dir;
    if (!fixture(state, pg, dir, true))
        return;
    const QStringList tables{QStringLiteral("B_MonthWage"), QStringLiteral("E_UnitPerson"), QStringLiteral("B_WagePrsChange"),
                             QStringLiteral("B_WageBKChange"), QStringLiteral("B_WageChangeBasic")};
    bench::TimeGuardThenStep(
        state, [&tables] { return restoreFresh(feeTables()) && bench::RemoveStatistics(tables); },
        [] { feecalc::PrepareFeeStatistics(); },
        [](QString* error) {
            const feecalc::Outcome r = feecalc::CalculateList(U, L, calcOptions());
            *error = r.message;
            return r.ok;
        });
    finish(state);
}

// A database holding 14 lists of the client (13 older ones copied from the
// list, analysed as autovacuum leaves a database in use), then the newest
// list made from the one before (as 来自上月 makes it: its persons, changes,
// back payments and base changes copied) and calculated; with `analysed`
// the tables are analysed after the copy, without it the statistics are as
// the program leaves them (the guard finds the tables grown by a fourteenth,
// not outdated).
bool addLists(bool pg, bool analysed)
{
    QStringList wageCols{"UnitID", "BoolBoon", "PrsID", "PrsName", "SubUnitName", "YFWage", "pbk1"};
    for (const QString& k : InsureKinds())
        wageCols << QStringLiteral("bool") + k << k + QStringLiteral("SubType") << k + QStringLiteral("Basic")
                 << k + QStringLiteral("UnitRate") << k + QStringLiteral("PrsRate") << k + QStringLiteral("Fixed");
    const QString copies[][2] = {
        {QStringLiteral("B_MonthWage"), wageCols.join(QLatin1Char(','))},
        {QStringLiteral("B_WagePrsChange"), QStringLiteral("UnitID,PrsID,InsureType,ChangeType,InsureSubType,InsureBasic,"
                                                           "InsureUnitRate,InsurePrsRate")},
        {QStringLiteral("B_WageBKChange"), QStringLiteral("UnitID,PrsID,InsureType,InsureSubType,InsureBasic,InsureUnitRate,"
                                                          "InsurePrsRate,InsureBKMonth")},
        {QStringLiteral("B_WageChangeBasic"), QStringLiteral("UnitID,PrsID,InsureType,InsureBasic")}};
    // each list of a wage month of its own
    const auto copyList = [&](const QString& to, const QDate& wageMonth) {
        const QString wm = wageMonth.toString(QStringLiteral("yyyyMM")), tm = wageMonth.addMonths(1).toString(QStringLiteral("yyyyMM"));
        bool ok = run(QStringLiteral("insert into B_WageListOrgin (WageListID,UnitID,WageMonth,TheMonth,boolBoon) values "
                                     "(?,'U001',?,?,'0')"),
                      {to, wm, tm});
        ok = ok && run(QStringLiteral("insert into B_MonthWage (WageListID,WageMonth,TheMonth,%1) select ?,?,?,%1 from B_MonthWage "
                                      "where WageListID='G000001'")
                           .arg(copies[0][1]),
                       {to, wm, tm});
        for (int c = 1; c < 4; ++c)
            ok = ok && run(QStringLiteral("insert into %1 (WageListID,TheMonth,%2) select ?,?,%2 from %1 where WageListID='G000001'")
                               .arg(copies[c][0], copies[c][1]),
                           {to, tm});
        return ok;
    };
    QSqlDatabase db = Connection();
    db.transaction();
    bool ok = true;
    for (int n = 2; ok && n <= 14; ++n)
        ok = copyList(QStringLiteral("G1%1").arg(n, 5, 10, QLatin1Char('0')), QDate(2025, 1, 1).addMonths(n - 2));
    ok = db.commit() && ok && (!pg || bench::AnalyseTables(feeTables()));
    db.transaction();
    ok = ok && copyList(QStringLiteral("G200000"), QDate(2026, 11, 1));
    ok = db.commit() && ok;
    return ok && (!analysed || bench::AnalyseTables(feeTables()));
}

void BM_FeeCalculationNewList(benchmark::State& state, bool pg, bool analysed)
{
    QTemporaryDir dir;
    if (!prepare(pg, dir) || !addLists(pg, analysed)) {
        state.SkipWithError("no database");
        return;
    }
    const feecalc::CalcOptions o = calcOptions();
    for (auto _ : state) {
        const feecalc::Outcome r = feecalc::CalculateList(U, QStringLiteral("G200000"), o);
        if (!r.ok)
            state.SkipWithError(qPrintable(r.message.left(200)));
    }
    state.SetItemsProcessed(state.iterations() * kPersons);
    bench::LeaveClean(state);
    DM->Disconnect();
}

void BM_FeeCalculationNewListAsLeft(benchmark::State& state, bool pg) { BM_FeeCalculationNewList(state, pg, false); }
void BM_FeeCalculationNewListAnalysed(benchmark::State& state, bool pg) { BM_FeeCalculationNewList(state, pg, true); }

// One case per engine the run reaches, of `persons` persons
// ("name/<engine>/persons:N").
void registerSized(const char* name, void (*fn)(benchmark::State&, bool), int persons, int iterations)
{
    for (bool pg : {false, true}) {
        if (pg && qEnvironmentVariable("CORVANE_TEST_PG").isEmpty())
            continue;
        const std::string full = std::string(name) + (pg ? "/postgres" : "/sqlite");
        bench::Register([full, fn, pg, persons, iterations] {
            benchmark::RegisterBenchmark(full.c_str(), fn, pg)
                ->ArgName("persons")
                ->Arg(persons)
                ->Unit(benchmark::kMillisecond)
                ->Iterations(iterations);
        });
    }
}
}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // the step beside its floor, size by size, first calculation beside first
    for (const int persons : {1000, kPersons, 16000})
        for (const auto& [name, fn] : std::initializer_list<std::pair<const char*, void (*)(benchmark::State&, bool)>>{
                 {"BM_FeeCalculation", BM_FeeCalculation},
                 {"BM_FeeCalculationRowsWritten", BM_FeeCalculationRowsWritten},
                 {"BM_FeeCalculationFirst", BM_FeeCalculationFirst},
                 {"BM_FeeCalculationFirstRowsWritten", BM_FeeCalculationFirstRowsWritten}})
            registerSized(name, fn, persons, 3);
    for (const int persons : {1000, kPersons, 16000})
        registerSized("BM_FeeCalculationFirstPaired", BM_FeeCalculationFirstPaired, persons, 4);
    registerSized("BM_FeeCalculationNoStatistics", BM_FeeCalculationNoStatistics, kPersons, 3);
    bench::RegisterPerEngine("BM_FeeCalculationNewListAnalysed", BM_FeeCalculationNewListAnalysed, 1);
    bench::RegisterPerEngine("BM_FeeCalculationNewListAsLeft", BM_FeeCalculationNewListAsLeft, 1);
    bench::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    delete DM;
    return 0;
}
