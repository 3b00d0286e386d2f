// 人员变化导入 in add mode of 3,000 and 30,000 new persons (each insured in
// two kinds, so two change rows each) into a client that holds 45,000
// persons, beside its floor: the very rows one run stores (the new persons,
// completed, and their change rows), read back once after a run and written
// again into the same client by the engine's plainest bulk write in one
// transaction. Each case starts on a database of its own.
// Run: build/bin/bench_change_import   (PostgreSQL too when CORVANE_TEST_PG is set)
#include "bench_database.h"
#include "bench_rows.h"
#include "bench_support.h"
#include "clients/logic/change_import.h"
#include "foundation/data_module.h"
#include "foundation/operator_info.h"
#include "foundation/record_writer.h"
#include "foundation/schema.h"
#include "foundation/statements.h"
#include "foundation/text_helpers.h"
#include "shell/schema_registry.h"

#include <QCoreApplication>
#include <QDate>
#include <QSqlQuery>
#include <QTemporaryDir>

using namespace dataimport;

namespace {
constexpr int kStored = 45000;
const QString kUnit = QStringLiteral("U00001");

QString key(int i)
{
    return IDCardKey18(QStringLiteral("110101") + QDate(1960, 1, 1).addDays(i % 10000).toString(QStringLiteral("yyMMdd")) +
                       QStringLiteral("%1").arg(i / 10000 * 100 + i % 97, 3, 10, QLatin1Char('0')));
}

bool run(const QString& sql, const SqlParams& p = {})
{
    QString error;
    if (!RunStatement(sql, p, &error)) {
        qWarning("%s: %s", qPrintable(sql.left(120)), qPrintable(error));
        return false;
    }
    return true;
}

// A database of its own: the client with its bases, the kinds' sub-types,
// the operator's change map (client A, name B, number C, sex D, A01 flag
// and sub-type E/F, A04 flag and sub-type G/H) and the client's 45,000
// stored persons, analysed on PostgreSQL as autovacuum leaves a database in
// use.
bool prepare(bool pg, QTemporaryDir& dir, const QString& file)
{
    if (!bench::OpenDatabase(bench::FreshConnectionString(pg, dir.path() + QLatin1Char('/') + file)))
        return false;
    OperatorInfo.OprCode = QStringLiteral("admin");
    OperatorInfo.OprName = QStringLiteral("测试");
    bool ok = run(QStringLiteral("insert into E_UnitInfo (UnitID,UnitName,A01Basic,A04Basic,UnitA01Code,ManageFee) values "
                                 "(?,'甲公司',3000,2800,'S01',20)"),
                  {kUnit}) &&
              // (the kinds are among the seeded rows)
              run(QStringLiteral("update D_InsureType set PrsOtherPay=case when InsureID='A01' then 5 when InsureID='A04' then 0 end")) &&
              run(QStringLiteral("insert into D_InsureSubType (InsureID,InsureSubName,UnitRate,PrsRate) values "
                                 "('A01','市区',16,8),('A04','医保',9,2),('A05','医保',0.8,0)"));
    const char* const map[][4] = {{"社保", "boolA01", "是否型", "E"},
                                  {"社保子类型", "A01SubType", "字符型", "F"},
                                  {"医保", "boolA04", "是否型", "G"},
                                  {"医保子类型", "A04SubType", "字符型", "H"}};
    int order = 100;
    for (const auto& m : map)
        ok = ok && run(QStringLiteral("insert into A_ChangeImportPara (Opr_Code,d_Table,d_cfield,d_efield,field_type,orderid,"
                                      "ExcelCol,if_Mainkey,if_need,if_import) values ('admin','e_unitperson',?,?,?,?,?,'0','','1')"),
                       {QString::fromUtf8(m[0]), QString::fromUtf8(m[1]), QString::fromUtf8(m[2]), ++order,
                        QString::fromUtf8(m[3])});
    if (!ok)
        return false;
    Connection().transaction();
    {
        bench::RawRows persons(QStringLiteral("E_UnitPerson"),
                               {QStringLiteral("PrsID"), QStringLiteral("PrsName"), QStringLiteral("PrsCode"),
                                QStringLiteral("PrsCode18"), QStringLiteral("UnitID"), QStringLiteral("UnitName"),
                                QStringLiteral("Sex"), QStringLiteral("PrsState"), QStringLiteral("A01Basic")});
        for (int i = 0; ok && i < kStored; ++i)
            ok = persons.add({QStringLiteral("P%1").arg(i + 1, 6, 10, QLatin1Char('0')), QStringLiteral("员工%1").arg(i), key(i),
                              key(i), kUnit, QStringLiteral("甲公司"), QStringLiteral("男"), QStringLiteral("在职"),
                              QStringLiteral("3000")});
        ok = persons.finish() && ok;
    }
    if (!ok || !Connection().commit())
        return false;
    return !pg || bench::AnalyseTables({QStringLiteral("E_UnitPerson"), QStringLiteral("B_WagePrsChangeOrgin")});
}

SheetCells sheet(int rows)
{
    SheetCells s;
    s.rows << QStringList{QStringLiteral("单位编号"), QStringLiteral("姓名"), QStringLiteral("身份证号"), QStringLiteral("性别"),
                          QStringLiteral("社保"), QStringLiteral("社保子类型"), QStringLiteral("医保"), QStringLiteral("医保子类型")};
    for (int i = 0; i < rows; ++i)
        s.rows << QStringList{kUnit, QStringLiteral("新人%1").arg(i), key(kStored + i), i % 2 ? QStringLiteral("男") : QStringLiteral("女"),
                              QStringLiteral("是"), QStringLiteral("市区"), QStringLiteral("是"), QStringLiteral("医保")};
    return s;
}

bool imported(const SheetCells& cells, int rows, benchmark::State& state)
{
    const Outcome out = RunChangeImport(cells, {QStringLiteral("202611"), true, QStringLiteral("2"), QStringLiteral("admin"),
                                                QStringLiteral("测试")});
    if (!out.stored() || !out.errors.isEmpty() || out.successes.size() != rows) {
        qWarning("%s %s %s", qPrintable(out.refusal), qPrintable(out.failure), qPrintable(out.errors.value(0)));
        state.SkipWithError("not imported");
        return false;
    }
    return true;
}

void BM_ChangeImport(benchmark::State& state, bool pg)
{
    const int rows = int(state.range(0));
    QTemporaryDir dir;
    if (!prepare(pg, dir, QStringLiteral("bench.db"))) {
        state.SkipWithError("no database");
        return;
    }
    const SheetCells cells = sheet(rows);
    for (auto _ : state)
        if (!imported(cells, rows, state))
            break;
    state.SetItemsProcessed(state.iterations() * rows);
    bench::LeaveClean(state);
    DM->Disconnect();
}

// The floor: the rows one run stores, read back after it, written again by
// the engine's bulk write into a database prepared anew.
void BM_ChangeRowsWritten(benchmark::State& state, bool pg)
{
    const int rows = int(state.range(0));
    QTemporaryDir dir;
    if (!prepare(pg, dir, QStringLiteral("run.db"))) {
        state.SkipWithError("no database");
        return;
    }
    std::vector<bench::WrittenRows> written(2);
    if (!imported(sheet(rows), rows, state) ||
        !bench::ReadWritten(QStringLiteral("E_UnitPerson"), QStringLiteral(" where ID>%1").arg(kStored), &written[0]) ||
        !bench::ReadWritten(QStringLiteral("B_WagePrsChangeOrgin"), QString(), &written[1]) ||
        written[0].rows.size() != size_t(rows) || written[1].rows.size() != size_t(2 * rows)) {
        state.SkipWithError("no run to copy");
        return;
    }
    if (!prepare(pg, dir, QStringLiteral("floor.db"))) {
        state.SkipWithError("no database");
        return;
    }
    for (auto _ : state) {
        Connection().transaction();
        if (!bench::WriteRaw(written) || !Connection().commit()) {
            state.SkipWithError("not written");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * rows);
    bench::LeaveClean(state);
    DM->Disconnect();
}
}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    RegisterAllSchemas();
    // floor and step side by side for each size and engine; 30,000 rows
    // should cost about ten times what 3,000 cost
    for (bool pg : {false, true}) {
        if (pg && qEnvironmentVariable("CORVANE_TEST_PG").isEmpty())
            continue;
        const std::string engine = pg ? "/postgres" : "/sqlite";
        for (int rows : {3000, 30000}) {
            using Bench = void (*)(benchmark::State&, bool);
            const std::pair<const char*, Bench> benches[] = {{"BM_ChangeRowsWritten", BM_ChangeRowsWritten},
                                                             {"BM_ChangeImport", BM_ChangeImport}};
            for (const auto& [name, fn] : benches)
                bench::Register([full = std::string(name) + engine, fn = fn, pg, rows] {
                    benchmark::RegisterBenchmark(full.c_str(), fn, pg)
                        ->ArgName("persons")
                        ->Arg(rows)
                        ->Unit(benchmark::kMillisecond)
                        ->Iterations(1);
                });
        }
    }
    bench::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    delete DM;
    return 0;
}
