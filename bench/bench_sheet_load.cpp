// Loading a person sheet into the person import's window (人员导入), as the
// clerk does it: 选择, the file read, shown in the window's sheet and the
// sheet painted; beside reading the same file alone (the floor). Person
// sheets of 10,000, 40,000 and 150,000 rows as .xlsx (our writer) and of
// 10,000 and 65,535 rows as .xls (the format's last row holds the last
// person), ten cells a row in columns B to K. A load should cost the same
// per row at any size (us_per_row), and the memory it adds at its peak
// (peak_MB, from a load of its own into a new window, outside the timing)
// should stay near what reading the file alone adds (reader_peak_MB). Times
// and us_per_row are wall-clock: the load lets the window paint meanwhile.
// Run: build-rel/bin/bench_sheet_load   (SQLite only: the window reads its map)
#include "bench_register.h"
#include "bench_sheets.h"
#include "bench_support.h"
#include "bench_xls.h"
#include "clients/logic/import_map.h"
#include "clients/windows/person_import_window.h"
#include "forms/base/form_seams.h"
#include "forms/sheets/sheet_forms.h"
#include "foundation/data_module.h"
#include "foundation/message_box.h"
#include "foundation/operator_info.h"
#include "foundation/schema.h"
#include "foundation/statements.h"
#include "shell/schema_registry.h"

#include <QApplication>
#include <QFile>
#include <QHeaderView>
#include <QLineEdit>
#include <QMap>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <malloc.h>
#include <memory>

namespace {

// Column B .. K of row r (row 0 the heading): 手机, 参加工作时间, 性别, 民族,
// 学历, 部门, 岗位, 合同类型, 姓名, 身份证号.
QString personCell(int r, int c)
{
    static const char* heads[] = {"", "手机", "参加工作时间", "性别", "民族", "学历", "部门", "岗位", "合同类型", "姓名", "身份证号"};
    if (c == 0)
        return QString();
    if (r == 0)
        return QString::fromUtf8(heads[c]);
    switch (c) {
    case 1: return QStringLiteral("139%1").arg(r, 8, 10, QLatin1Char('0'));
    case 2: return QStringLiteral("2001.%1").arg(1 + r % 12);
    case 3: return r % 2 ? QStringLiteral("男") : QStringLiteral("女");
    case 4: return QStringLiteral("汉族");
    case 5: return r % 3 ? QStringLiteral("本科") : QStringLiteral("大专");
    case 6: return QStringLiteral("部门%1").arg(r % 40);
    case 7: return QStringLiteral("岗位%1").arg(r % 25);
    case 8: return QStringLiteral("劳动合同");
    case 9: return QStringLiteral("人员%1").arg(r);
    default:
        return QStringLiteral("110101") + QDate(1970, 1, 1).addDays(r % 12000).toString(QStringLiteral("yyyyMMdd")) +
               QStringLiteral("%1").arg(r % 10000, 4, 10, QLatin1Char('0'));
    }
}
constexpr int kCols = 11;

struct Sheets {
    QTemporaryDir dir;
    QMap<QPair<int, int>, QString> files;   // (xls, rows) -> file
    QString file(bool xls, int rows)
    {
        const auto key = qMakePair(int(xls), rows);
        if (!files.contains(key)) {
            const QString name = dir.filePath(QStringLiteral("persons%1.%2").arg(rows).arg(xls ? "xls" : "xlsx"));
            bool ok = false;
            if (xls) {
                ok = bench::biff::WriteTextXls(name, rows + 1, kCols, personCell);
            } else {
                sheets::Workbook book;
                book.reset();
                sheets::Worksheet& ws = book.activeSheet();
                for (int r = 0; r <= rows; ++r)
                    for (int c = 1; c < kCols; ++c)
                        ws.setCell(r, c, {sheets::CellKind::Text, personCell(r, c), 0});
                ok = book.saveAs(name);
            }
            if (!ok)
                qFatal("cannot write %s", qPrintable(name));
            files.insert(key, name);
        }
        return files.value(key);
    }
};
Sheets& sheetFiles()
{
    static Sheets s;
    return s;
}

bool connectOnce()
{
    static const bool connected = [] {
        static QTemporaryDir dir;
        if (!DM)
            DM = new TDM();
        QString err;
        if (!DM->Connect(bench::FreshConnectionString(false, dir.filePath(QStringLiteral("bench.db"))), 10, &err))
            return false;
        QSqlDatabase db = Connection();
        if (!schema::EnsureSchema(db, &err))
            return false;
        OperatorInfo.OprCode = QStringLiteral("bench");
        OperatorInfo.OprName = QStringLiteral("测试");
        return dataimport::CopyImportTemplate(QStringLiteral("bench"));
    }();
    return connected;
}

qint64 statusKb(const char* key)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith(key))
            return line.mid(int(strlen(key))).trimmed().split(' ').value(0).toLongLong();
    return 0;
}
// The memory `work` adds to the process at its peak, in MB.
double peakAddedMB(const std::function<void()>& work)
{
    malloc_trim(0);
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    if (f.open(QIODevice::WriteOnly))
        f.write("5");   // the peak starts again from the present size
    f.close();
    const qint64 before = statusKb("VmRSS:");
    work();
    return double(statusKb("VmHWM:") - before) / 1024.0;
}

// A person import window as the clerk has it before choosing a file: shown,
// on its sheet page, the sheet empty.
std::unique_ptr<TfrmImportPersonExcel> newWindow()
{
    std::unique_ptr<TfrmImportPersonExcel> w(NewForm<TfrmImportPersonExcel>());
    w->resize(1024, 700);
    w->show();
    QCoreApplication::processEvents();
    return w;
}

// 选择 with `file` chosen; true when the window shows it.
bool loadInto(TfrmImportPersonExcel& w, const QString& file, int rows)
{
    SetOpenFileNamePrompt([file](QWidget*, const QString&) { return file; });
    w.edit_pathPropertiesButtonClick();
    SetOpenFileNamePrompt({});
    w.ssExcel->viewport()->repaint();
    return w.edit_path->text() == file && w.ssExcel->ActiveSheet().usedRowCount() == rows + 1;
}

void reportPerRow(benchmark::State& state, int rows)
{
    state.SetItemsProcessed(state.iterations() * rows);
    state.counters["us_per_row"] =
        benchmark::Counter(double(rows) * 1e-6, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// argument xls: 0 .xlsx, 1 .xls
void BM_LoadIntoPersonImport(benchmark::State& state)
{
    const bool xls = state.range(0) != 0;
    const int rows = int(state.range(1));
    if (!connectOnce()) {
        state.SkipWithError("no database");
        return;
    }
    const QString file = sheetFiles().file(xls, rows);
    SetMsgBoxHandler([](const QString&, const QString&, int) { return int(IDOK); });
    double peak = 0, readerPeak = 0;
    {
        bool ok = false;
        readerPeak = peakAddedMB([&] {
            sheets::Workbook book;
            QString err;
            ok = LoadImportBook(file, book, &err);
        });
        auto w = newWindow();
        peak = peakAddedMB([&] { ok = ok && loadInto(*w, file, rows); });
        if (!ok) {
            state.SkipWithError("not loaded");
            SetMsgBoxHandler({});
            return;
        }
    }
    auto w = newWindow();
    for (auto _ : state) {
        if (!loadInto(*w, file, rows)) {
            state.SkipWithError("not loaded");
            break;
        }
    }
    w.reset();
    SetMsgBoxHandler({});
    reportPerRow(state, rows);
    state.counters["peak_MB"] = peak;
    state.counters["reader_peak_MB"] = readerPeak;
    state.counters["peak_ratio"] = readerPeak > 0 ? peak / readerPeak : 0;
}

// The floor: the same file read alone into a workbook.
void BM_ReadPersonSheet(benchmark::State& state)
{
    const bool xls = state.range(0) != 0;
    const int rows = int(state.range(1));
    const QString file = sheetFiles().file(xls, rows);
    for (auto _ : state) {
        sheets::Workbook book;
        QString err;
        if (!LoadImportBook(file, book, &err) || book.activeSheet().usedRowCount() != rows + 1) {
            state.SkipWithError("not read");
            break;
        }
    }
    reportPerRow(state, rows);
}

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    RegisterAllSchemas();
    struct Case {
        int xls, rows, iterations;
    };
    const Case cases[] = {{0, 10000, 5}, {0, 40000, 2}, {0, 150000, 1}, {1, 10000, 30}, {1, 65535, 5}};
    using Bench = void (*)(benchmark::State&);
    const std::pair<const char*, Bench> benches[] = {{"BM_ReadPersonSheet", BM_ReadPersonSheet},
                                                     {"BM_LoadIntoPersonImport", BM_LoadIntoPersonImport}};
    for (const auto& [name, fn] : benches)
        bench::Register([name = name, fn = fn, cases] {
            for (const Case& c : cases)
                benchmark::RegisterBenchmark(name, fn)
                    ->ArgNames({"xls", "rows"})
                    ->Args({c.xls, c.rows})
                    ->Iterations(c.iterations)
                    ->UseRealTime()
                    ->Unit(benchmark::kMillisecond);
        });
    bench::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
