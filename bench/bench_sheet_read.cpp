// Reading a 100,000-row x 10-column sheet from .xls and from .xlsx, beside a
// bare scan of the same file: its bytes read and its records (the compound
// file's workbook stream) or its XML walked without building cells. The
// counters give the peak memory the read added (peak_MB) beside the memory
// the read cells occupy (cells_MB), both from a read outside the timing.
// Each is run twice: on the heap earlier runs left (fresh:0) and with that
// memory given back first (fresh:1), the same for the reader and the scan.
// Run: build-rel/bin/bench_sheet_read
#include "bench_register.h"
#include "bench_xls.h"
#include "platform/spreadsheet/ole2_file.h"
#include "platform/spreadsheet/spreadsheet.h"

#include <QCoreApplication>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <benchmark/benchmark.h>
#include <quazip/quazip.h>
#include <quazip/quazipfile.h>

#include <algorithm>
#include <cstring>
#include <malloc.h>
#include <fstream>
#include <string>
#include <tuple>
#include <vector>

namespace {
constexpr int kRows = 100000, kCols = 10;

// ---- a BIFF8 workbook stream and a compound file around it ------------------------

using namespace bench::biff;

// The cells: a code and a name (shared strings), amounts, whole numbers (RK),
// a date, and texts again.
QString textAt(int r, int c)
{
    return c == 0 ? QStringLiteral("P%1").arg(r, 6, 10, QLatin1Char('0'))
                  : QStringLiteral("姓名%1").arg((r * 7 + c) % 1000);
}
bool isText(int c)
{
    return c == 0 || c == 1 || c == 8 || c == 9;
}

std::string biffStream(QStringList& sst)
{
    QHash<QString, int> index;
    auto bof = [](unsigned dt) {
        std::string d;
        put16(d, 0x0600);
        put16(d, dt);
        put16(d, 0x0DBB);
        put16(d, 0x07CC);
        put32(d, 0x000100C1);
        put32(d, 0x00000406);
        return d;
    };
    // a BIFF8 sheet holds at most 65,536 rows: the rows go on as many sheets as they need
    constexpr int kSheetRows = 65536;
    std::vector<std::string> sheets;
    for (int first = 0; first < kRows; first += kSheetRows) {
        std::string sheet;
        record(sheet, 0x0809, bof(0x0010));
        for (int r = first; r < std::min(kRows, first + kSheetRows); ++r)
            for (int c = 0; c < kCols; ++c) {
                std::string d = cellHead(r - first, c, c == 4 ? 16 : 15);
                if (isText(c)) {
                    const QString t = textAt(r, c);
                    auto it = index.find(t);
                    if (it == index.end()) {
                        it = index.insert(t, int(sst.size()));
                        sst << t;
                    }
                    put32(d, quint32(*it));
                    record(sheet, 0x00FD, d);
                } else if (c == 3) {
                    put32(d, quint32((r << 2) | 2));
                    record(sheet, 0x027E, d);
                } else {
                    double v = c == 4 ? 39668.0 + r % 3000 : r * 1.25 + c;
                    char b[8];
                    std::memcpy(b, &v, 8);
                    d.append(b, 8);
                    record(sheet, 0x0203, d);
                }
            }
        record(sheet, 0x000A, {});
        sheets.push_back(std::move(sheet));
    }

    std::string glob;
    record(glob, 0x0809, bof(0x0005));
    std::string xf;
    for (int i = 0; i < 17; ++i) {
        std::string d;
        put16(d, 0);
        put16(d, i == 16 ? 14 : 0);
        d.append(16, '\0');
        record(glob, 0x00E0, d);
    }
    // SST with CONTINUE records every 8,000 bytes (strings are not split here)
    std::string sstRec, part;
    put32(part, quint32(sst.size()));
    put32(part, quint32(sst.size()));
    bool first = true;
    for (const QString& t : sst) {
        const std::string u = unicode(t, false);
        if (part.size() + u.size() > 8000) {
            record(sstRec, first ? 0x00FC : 0x003C, part);
            first = false;
            part.clear();
        }
        part += u;
    }
    record(sstRec, first ? 0x00FC : 0x003C, part);
    std::string bound;
    std::vector<size_t> offsetAt;
    for (size_t i = 0; i < sheets.size(); ++i) {
        std::string d;
        put32(d, 0);
        d += char(0);
        d += char(0);
        d += unicode(QStringLiteral("Sheet%1").arg(i + 1), true);
        offsetAt.push_back(bound.size() + 4);
        record(bound, 0x0085, d);
    }
    std::string eof;
    record(eof, 0x000A, {});
    quint32 offset = quint32(glob.size() + bound.size() + sstRec.size() + eof.size());
    std::string body;
    for (size_t i = 0; i < sheets.size(); ++i) {
        for (int b = 0; b < 4; ++b)
            bound[offsetAt[i] + size_t(b)] = char((offset >> (8 * b)) & 0xFF);
        offset += quint32(sheets[i].size());
        body += sheets[i];
    }
    return glob + bound + sstRec + eof + body;
}


struct Files {
    QTemporaryDir dir;
    QString xls, xlsx;
    Files()
    {
        xls = dir.filePath(QStringLiteral("bench.xls"));
        xlsx = dir.filePath(QStringLiteral("bench.xlsx"));
        QStringList sst;
        const std::string file = compoundFile(biffStream(sst));
        std::ofstream(xls.toStdString(), std::ios::binary).write(file.data(), std::streamsize(file.size()));
        // the same cells as .xlsx, through the program's own writer
        sheets::Workbook book;
        QString err;
        if (!book.load(xls, &err))
            qFatal("%s", qPrintable(err));
        if (!sheets::WriteNewXlsx(book, xlsx, &err))
            qFatal("%s", qPrintable(err));
    }
};
Files& files()
{
    static Files f;
    return f;
}

// ---- memory ---------------------------------------------------------------------------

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
void resetPeak()
{
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    if (f.open(QIODevice::WriteOnly))
        f.write("5");
}
// What the cells of a workbook occupy: the stored cells, the numbers kept
// beside texts and the pool of their texts (shared by the sheets, counted once).
double cellBytes(const sheets::Workbook& book)
{
    double bytes = 0;
    QSet<const void*> seen;
    for (const sheets::Worksheet& ws : book.sheets) {
        bytes += double(ws.cells().capacity() * sizeof(sheets::Worksheet::Slot) + ws.numbersBytes());
        if (ws.texts() && !seen.contains(ws.texts())) {
            seen.insert(ws.texts());
            bytes += double(ws.texts()->bytes());
        }
    }
    return bytes;
}

// Memory freed by earlier runs goes back before each run (outside the
// timing), so every run, of the reader and of the bare scan alike, starts
// from the same state: with `fresh` the pages it writes are new to the
// process, else the heap keeps the earlier run's pages.
void settle(benchmark::State& state, bool fresh)
{
    if (!fresh)
        return;
    state.PauseTiming();
    malloc_trim(0);
    state.ResumeTiming();
}

void readBook(benchmark::State& state, const QString& file)
{
    // the memory counters from a read of its own, outside the timing
    double peak = 0, cells = 0;
    {
        malloc_trim(0);
        resetPeak();
        const qint64 before = statusKb("VmRSS:");
        sheets::Workbook book;
        QString err;
        if (!book.load(file, &err))
            state.SkipWithError(qPrintable(err));
        peak = double(statusKb("VmHWM:") - before) / 1024.0;
        cells = cellBytes(book) / (1024.0 * 1024.0);
    }
    for (auto _ : state) {
        settle(state, state.range(0) != 0);
        sheets::Workbook book;
        QString err;
        if (!book.load(file, &err))
            state.SkipWithError(qPrintable(err));
        benchmark::DoNotOptimize(book.sheets[0].cells().size());
    }
    state.counters["peak_MB"] = peak;
    state.counters["cells_MB"] = cells;
    state.counters["file_MB"] = double(QFile(file).size()) / (1024.0 * 1024.0);
}

void BM_ReadXls(benchmark::State& state)
{
    readBook(state, files().xls);
}

void BM_ScanXls(benchmark::State& state)
{
    for (auto _ : state) {
        settle(state, state.range(0) != 0);
        // the bytes reached as the reader reaches them: the file mapped, the stream copied out
        QFile f(files().xls);
        f.open(QIODevice::ReadOnly);
        const char* bytes = reinterpret_cast<const char*>(f.map(0, f.size()));
        sheets::detail::Bytes stream;
        sheets::detail::ReadOle2Stream(bytes, size_t(f.size()), {"Workbook"}, qint64(1) << 30, stream);
        f.unmap(reinterpret_cast<uchar*>(const_cast<char*>(bytes)));
        size_t pos = 0, records = 0;
        while (pos + 4 <= stream.size()) {
            pos += 4 + size_t(stream[pos + 2] | (stream[pos + 3] << 8));
            ++records;
        }
        benchmark::DoNotOptimize(records);
    }
}

void BM_ReadXlsx(benchmark::State& state)
{
    readBook(state, files().xlsx);
}

void BM_ScanXlsx(benchmark::State& state)
{
    for (auto _ : state) {
        settle(state, state.range(0) != 0);
        QuaZip zip(files().xlsx);
        zip.open(QuaZip::mdUnzip);
        size_t elements = 0;
        // every XML part of the workbook: the sheets, their shared strings and styles
        const QStringList parts = zip.getFileNameList();
        for (const QString& part : parts) {
            if (!part.startsWith(QLatin1String("xl/")) || !part.endsWith(QLatin1String(".xml")))
                continue;
            zip.setCurrentFile(part);
            QuaZipFile f(&zip);
            f.open(QIODevice::ReadOnly);
            const QByteArray xml = f.readAll();
            QXmlStreamReader x(xml);
            while (!x.atEnd())
                if (x.readNext() == QXmlStreamReader::StartElement)
                    ++elements;
        }
        benchmark::DoNotOptimize(elements);
    }
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    files();
    // argument "fresh": 0 the heap keeps earlier runs' pages, 1 every run starts on new pages
    using Bench = void (*)(benchmark::State&);
    const std::tuple<const char*, Bench, int> benches[] = {
        {"BM_ScanXls", BM_ScanXls, 5}, {"BM_ReadXls", BM_ReadXls, 5}, {"BM_ScanXlsx", BM_ScanXlsx, 3}, {"BM_ReadXlsx", BM_ReadXlsx, 3}};
    for (const auto& [name, fn, iterations] : benches)
        bench::Register([name = name, fn = fn, iterations = iterations] {
            benchmark::RegisterBenchmark(name, fn)->ArgName("fresh")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(iterations);
        });
    bench::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
