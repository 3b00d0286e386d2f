// Damaged Paradox tables: crafted headers and block chains must be refused
// before the library reads them; sound tables (fresh, full, with spare
// blocks) still open, read and take records. A seeded run of mutated tables
// checks that nothing that opens crashes the reading or the appending; its
// size is taken from CORVANE_PARADOX_FUZZ (a few hundred by default).
#include "test_checks.h"
#include "platform/paradox/paradox_table.h"

#include <QCoreApplication>
#include <QDate>
#include <QTemporaryDir>
#include <QtTest/QtTest>

#include <functional>
#include <random>

namespace {

using F = paradox::Field;

// Header offsets of the table's numbers.
constexpr int kRecordSize = 0x00, kHeaderSize = 0x02, kFileType = 0x04, kBlockKb = 0x05, kNumRecords = 0x06,
              kFileBlocks = 0x0C, kFirstBlock = 0x0E, kLastBlock = 0x10, kNumFields = 0x21, kFieldList = 0x78;

// Low byte first. The quint8 casts matter because char may be signed: a byte such as 0xF0 would
// otherwise widen to a negative int and spoil the result. Nothing checks the range, so at + 1 must
// lie inside the array.
int u16(const QByteArray& b, int at) { return quint8(b[at]) | (quint8(b[at + 1]) << 8); }
void put16(QByteArray& b, int at, int v)
{
    b[at] = char(v & 0xFF);
    b[at + 1] = char((v >> 8) & 0xFF);
}
// Low word first, each half through put16. The value is a qint64 so that 0xFFFFFFFF can be passed
// whole; it is stored as four FF bytes, which are -1 when read as a signed 32-bit number.
void put32(QByteArray& b, int at, qint64 v)
{
    put16(b, at, int(v & 0xFFFF));
    put16(b, at + 2, int((v >> 16) & 0xFFFF));
}
// Blocks count from 1, so block 1 starts where the header ends. With a header of 2048 bytes and
// blocks of 2 KB, block 3 starts at 2048 + 2 * 2048 = 6144. Both sizes are read from the bytes
// given, so damage to them moves the result.
int blockAt(const QByteArray& b, int block) { return u16(b, kHeaderSize) + (block - 1) * quint8(b[kBlockKb]) * 1024; }

// recordOf() returns its values in this order, and the damage cases and mutations count on five
// fields with NAME first and DAY second.
const std::vector<F> kFields = {{"NAME", F::Alpha, 30}, {"DAY", F::Date, 0}, {"PAY", F::Number, 0},
                                {"N", F::Short, 0},     {"OK", F::Logical, 0}};

// The name carries i, so a record read back can be told from its neighbours: recordOf(7) gives 王7,
// 1990-01-08, 10.5, 7 and 1. Numbers are handed over as text.
std::vector<QVariant> recordOf(int i)
{
    return {QStringLiteral("王%1").arg(i), QDate(1990, 1, 1).addDays(i), QString::number(i * 1.5), QString::number(i),
            QStringLiteral("1")};
}

// A table written by the library with `records` records.
QByteArray makeTable(const QString& folder, int records)
{
    const QString file = folder + QStringLiteral("/base%1.DB").arg(records);
    paradox::Table t;
    QString why;
    // qFatal ends the program. QVERIFY can't be used here, since it returns without a value and
    // this function must return the bytes.
    if (!t.Create(file, kFields, &why))
        qFatal("%s", qPrintable(why));
    for (int i = 0; i < records; ++i)
        if (!t.Append(recordOf(i), &why))
            qFatal("%s", qPrintable(why));
    t.Close();
    QFile f(file);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

// Truncation matters because the tests write case after case to the same name, and a short case
// must not keep the tail of a longer one. The QFile closes on return, so the table can open the
// file right away.
bool writeFile(const QString& file, const QByteArray& bytes)
{
    QFile f(file);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

// Opens, reads every record, appends one and reads it back: what a tool does.
// A crash or hang here is the fault.
enum class Run { Refused, Appended, RefusedAfter };
// Appended means only that the file opened a second time: the result of Append is dropped, as a
// damaged table may refuse the record. A caller that needs proof of the append compares *records
// with the count before; it is set on that path alone.
Run exercise(const QString& file, int* records = nullptr)
{
    paradox::Table t;
    QString why;
    if (!t.Open(file, &why))
        return Run::Refused;
    std::vector<QVariant> v;
    // A mutated header may claim a huge count, so the loop stops at 400, which still covers the
    // largest base table. A record that can't be read is no failure here.
    for (int i = 0; i < t.RecordCount() && i < 400; ++i)
        t.ReadRecord(i, &v, &why);
    // One value for each field of the table as opened, which after a mutation need not be five.
    // recordOf() has only five values, hence the second bound; a field past them, or one whose
    // type rejects the value, keeps an invalid QVariant.
    std::vector<QVariant> values(t.Fields().size());
    for (size_t i = 0; i < t.Fields().size() && i < 5; ++i)
        if (t.Check(int(i), recordOf(7)[i]) == paradox::Misfit::None)
            values[i] = recordOf(7)[i];
    t.Append(values, &why);
    t.Close();
    // The second opening judges the file as the append left it, so a table that the append made
    // unreadable comes out as RefusedAfter.
    if (!t.Open(file, &why))
        return Run::RefusedAfter;
    if (records)
        *records = t.RecordCount();
    for (int i = 0; i < t.RecordCount() && i < 400; ++i)
        t.ReadRecord(i, &v, &why);
    return Run::Appended;
}

}  // namespace

class TestParadoxFile : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;
    // Images of sound tables, made once and then only copied. QByteArray detaches on write, so the
    // damage of one case can't reach the next.
    QByteArray m_empty, m_one, m_many;

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_empty = makeTable(m_dir.path(), 0);
        m_one = makeTable(m_dir.path(), 1);
        m_many = makeTable(m_dir.path(), 120);   // records in several blocks
        // The damage cases write into blocks 2 and 3, so the base needs at least three.
        QVERIFY(u16(m_many, kFileBlocks) >= 3);
    }

    void sound_tables_open_read_and_take_records()
    {
        struct Case {
            const char* name;
            QByteArray bytes;
            int before;
            int spare = 0;   // blocks outside the chain
        };
        // a table with spare blocks: more blocks in the file than in its chain
        QByteArray spare = m_many;
        const int blockSize = quint8(spare[kBlockKb]) * 1024;
        // Two zeroed blocks go to the end and the file's block count rises by two, while the first
        // and last block and the links stay as they were. The new blocks are thus in the file but
        // not in the chain.
        spare.append(QByteArray(2 * blockSize, '\0'));
        put16(spare, kFileBlocks, u16(spare, kFileBlocks) + 2);
        // and bytes past the last block
        QByteArray tail = m_one + QByteArray(100, 'x');
        const Case cases[] = {{"empty", m_empty, 0},          {"one record", m_one, 1}, {"blocks", m_many, 120},
                              {"spare blocks", spare, 120, 2}, {"trailing bytes", tail, 1}};
        for (const Case& c : cases) {
            const QString file = m_dir.filePath(QStringLiteral("sound.DB"));
            QVERIFY(writeFile(file, c.bytes));
            QString why;
            // Starts at -1, so a check that never writes the count fails the comparison even where
            // 0 is expected.
            int spareBlocks = -1;
            QVERIFY2(paradox::Table::CheckFile(file, &why, &spareBlocks), qPrintable(QString::fromLatin1(c.name) + why));
            QCOMPARE(spareBlocks, c.spare);
            int records = -1;
            QVERIFY2(exercise(file, &records) == Run::Appended, c.name);
            QCOMPARE(records, c.before + 1);
            paradox::Table t;
            QVERIFY(t.Open(file, &why));
            std::vector<QVariant> v;
            // Record indexes start at 0, so the old count is the index of the appended record,
            // which exercise() filled from recordOf(7).
            QVERIFY(t.ReadRecord(c.before, &v, &why));
            QCOMPARE(v[0].toString(), QStringLiteral("王7"));
            if (c.before > 0) {
                QVERIFY(t.ReadRecord(c.before - 1, &v, &why));
                // The last of the old records must survive the append: for 120 records that is
                // index 119, 王119.
                QCOMPARE(v[0].toString(), QStringLiteral("王%1").arg(c.before - 1));
            }
        }
    }

    void damaged_headers_are_refused_before_the_library_reads_them()
    {
        // Where the field names start, for five fields: 120 + 10 + 4 + 20 + 261 = 415. The 2 * 5
        // is the field list, a type byte and a width byte for each field. Another number of fields
        // in kFields changes this sum.
        const int names = kFieldList + 2 * 5 + 4 + 4 * 5 + 261;
        const int fileBlocks = u16(m_many, kFileBlocks);
        const int blockSize = quint8(m_many[kBlockKb]) * 1024;
        struct Case {
            const char* name;
            std::function<void(QByteArray&)> damage;
            const char* reason;
        };
        // Each case does one kind of damage and names a part of the message it must cause. A block
        // starts with three 16-bit numbers: the next block at +0, the previous one at +2 and the
        // offset of the last record at +4. Writing 1 as the next of block 3 therefore makes the
        // chain run 1, 2, 3, 1.
        const Case cases[] = {
            {"unknown field type", [](QByteArray& b) { b[kFieldList] = char(0x07); }, "字段的类型或长度"},
            {"a text field made a date", [](QByteArray& b) { b[kFieldList] = char(0x02); }, "字段的类型或长度"},
            {"a date of eight bytes", [](QByteArray& b) { b[kFieldList + 3] = char(8); }, "字段的类型或长度"},
            {"a wider text field", [](QByteArray& b) { b[kFieldList + 1] = char(200); }, "记录长度"},
            {"record size", [](QByteArray& b) { put16(b, kRecordSize, u16(b, kRecordSize) + 1); }, "记录长度"},
            {"record size zero", [](QByteArray& b) { put16(b, kRecordSize, 0); }, "记录长度"},
            {"header past the file", [](QByteArray& b) { put16(b, kHeaderSize, 0xF000); }, "表头长度"},
            {"header too short", [](QByteArray& b) { put16(b, kHeaderSize, 0x40); }, "表头长度"},
            {"primary index file", [](QByteArray& b) { b[kFileType] = char(1); }, "不是数据表"},
            {"an encrypted table", [](QByteArray& b) { b[0x5D] = char(0xA3); }, "加密"},
            {"an encrypted table of the older key", [](QByteArray& b) { b[0x25] = char(0xB2); }, "加密"},
            {"block size zero", [](QByteArray& b) { b[kBlockKb] = char(0); }, "块大小"},
            {"block size five", [](QByteArray& b) { b[kBlockKb] = char(5); }, "块大小"},
            {"no fields", [](QByteArray& b) { put16(b, kNumFields, 0); }, "字段数"},
            {"more fields than the header holds", [](QByteArray& b) { put16(b, kNumFields, 3000); }, "字段表超出表头"},
            {"field names without an end",
             [&](QByteArray& b) {
                 // Overwrites all from the names to the header's end, so no zero byte is left to
                 // end a name.
                 for (int i = names; i < u16(b, kHeaderSize); ++i)
                     b[i] = 'A';
             },
             "字段名"},
            {"file cut inside the blocks", [&](QByteArray& b) { b.chop(blockSize / 2); }, "文件短于其数据块"},
            {"file cut inside the header", [](QByteArray& b) { b.truncate(0x100); }, "表头"},
            {"more blocks than the file", [&](QByteArray& b) { put16(b, kFileBlocks, fileBlocks + 1); }, "文件短于其数据块"},
            {"first block past the file", [&](QByteArray& b) { put16(b, kFirstBlock, fileBlocks + 1); }, "超出文件"},
            {"a block's next past the file", [&](QByteArray& b) { put16(b, blockAt(b, 2), 0x7FFF); }, "超出文件"},
            {"a chain that loops", [&](QByteArray& b) { put16(b, blockAt(b, 3), 1); }, "重复"},
            {"a block's previous block wrong", [&](QByteArray& b) { put16(b, blockAt(b, 2) + 2, 3); }, "前一块"},
            {"the first block with a previous one", [&](QByteArray& b) { put16(b, blockAt(b, 1) + 2, 2); }, "前一块"},
            {"a block pointing at itself", [&](QByteArray& b) { put16(b, blockAt(b, 1), 1); }, "重复"},
            {"records of a block off the grid", [&](QByteArray& b) { put16(b, blockAt(b, 2) + 4, 5); }, "记录数"},
            {"records past the block", [&](QByteArray& b) { put16(b, blockAt(b, 2) + 4, 0x7000); }, "记录数"},
            {"more records than the blocks hold", [](QByteArray& b) { put32(b, kNumRecords, 121); }, "记录数与数据块"},
            {"fewer records than the blocks hold", [](QByteArray& b) { put32(b, kNumRecords, 100); }, "记录数与数据块"},
            {"a negative record count", [](QByteArray& b) { put32(b, kNumRecords, 0xFFFFFFFFLL); }, "记录数与数据块"},
            {"last block past the file", [&](QByteArray& b) { put16(b, kLastBlock, fileBlocks + 1); }, "块链"},
            {"no first block but records", [](QByteArray& b) { put16(b, kFirstBlock, 0); }, "块链"},
        };
        for (const Case& c : cases) {
            QByteArray bytes = m_many;
            c.damage(bytes);
            const QString file = m_dir.filePath(QStringLiteral("damaged.DB"));
            QVERIFY(writeFile(file, bytes));
            QString why;
            QVERIFY2(!paradox::Table::CheckFile(file, &why), c.name);
            // Refusal alone isn't enough: the reason must match, or a case could pass because some
            // other check stopped the table first.
            QVERIFY2(why.contains(QString::fromUtf8(c.reason)), qPrintable(QString::fromLatin1(c.name) + QLatin1Char(' ') + why));
            QVERIFY2(why.contains(QStringLiteral("已损坏")), qPrintable(why));
            paradox::Table t;
            QString openWhy;
            QVERIFY2(!t.Open(file, &openWhy), c.name);
            // Open must give the same words as CheckFile, so a user sees one message for one
            // fault.
            QCOMPARE(openWhy, why);
            QVERIFY(!t.IsOpen());
        }
    }

    // Mutated tables: each one is refused or opens, reads and appends without
    // fault (the sanitizer build catches what a silent overrun would hide).
    void mutated_tables_never_crash()
    {
        // A variable that is set but holds no number gives 0, and then no table is tried and the
        // test passes.
        const int runs = qEnvironmentVariableIsSet("CORVANE_PARADOX_FUZZ") ? qEnvironmentVariableIntValue("CORVANE_PARADOX_FUZZ") : 300;
        // The fixed seed repeats the same cases on the same build. Another compiler or standard
        // library may give others, as the distribution and the order of two picks in one call are
        // left to them.
        std::mt19937 rng(20251216);
        // Gives 0 to n - 1, and 0 for an empty range. That case occurs: an earlier change may have
        // cut the file to nothing, and set8 then drops the write.
        const auto pick = [&](int n) { return n <= 0 ? 0 : std::uniform_int_distribution<int>(0, n - 1)(rng); };
        const QByteArray bases[] = {m_empty, m_one, m_many};
        int opened = 0, refusedAfter = 0;
        for (int run = 0; run < runs; ++run) {
            QByteArray b = bases[pick(3)];
            // Read before any change, so later changes still aim at the layout of the base even
            // when an earlier one has altered these numbers.
            const int headerSize = u16(b, kHeaderSize);
            const int blockSize = quint8(b[kBlockKb]) * 1024;
            const int blocks = u16(b, kFileBlocks);
            // writes that fall outside the (perhaps already cut) file are dropped
            const auto set8 = [&](qint64 at, int v) {
                if (at >= 0 && at < b.size())
                    b[at] = char(v);
            };
            const auto set16 = [&](qint64 at, int v) {
                set8(at, v & 0xFF);
                set8(at + 1, (v >> 8) & 0xFF);
            };
            const int changes = 1 + pick(4);
            for (int i = 0; i < changes; ++i) {
                switch (pick(8)) {
                case 0:   // one byte of the fixed header
                    set8(pick(kFieldList), pick(256));
                    break;
                case 1:   // the field list: a type or a width
                    set8(kFieldList + pick(10), pick(3) == 0 ? pick(256) : pick(0x19));
                    break;
                case 2:   // a number of the header as a small or large value
                    set16(std::vector<int>{kRecordSize, kHeaderSize, kFileBlocks, kFirstBlock, kLastBlock, kNumFields,
                                           0x0A, 0x23}[size_t(pick(8))],
                          pick(2) ? pick(8) : pick(0x10000));
                    break;
                case 3:   // a block's next block, previous block or last offset
                    // The offset 2 * pick(3) is 0, 2 or 4 within the block. Half the values lie
                    // between 0 and blocks + 1, so they hit real blocks, no block and one just
                    // past the end; the rest are any 16-bit number.
                    if (blocks > 0)
                        set16(qint64(headerSize) + qint64(pick(blocks)) * blockSize + 2 * pick(3),
                              pick(2) ? pick(blocks + 2) : pick(0x10000));
                    break;
                case 4: {   // the record count
                    // Either a count below 200, near the true ones, or a value in the high word
                    // alone. From 0x8000 up that word sets the top bit, which makes the count
                    // negative as a signed number.
                    const qint64 n = pick(2) ? pick(200) : qint64(pick(0x10000)) << 16;
                    set16(kNumRecords, int(n & 0xFFFF));
                    set16(kNumRecords + 2, int((n >> 16) & 0xFFFF));
                    break;
                }
                case 5:   // cut or lengthen the file
                    if (pick(2))
                        b.truncate(pick(int(b.size())));
                    else
                        b.append(QByteArray(pick(3 * blockSize), char(pick(256))));
                    break;
                case 6:   // a byte of the names part of the header
                    set8(kFieldList + pick(headerSize - kFieldList), pick(2) ? 0 : pick(256));
                    break;
                default:   // any byte of the file
                    set8(pick(int(b.size())), pick(256));
                    break;
                }
            }
            const QString file = m_dir.filePath(QStringLiteral("fuzz.DB"));
            QVERIFY(writeFile(file, b));
            // Written before the case runs, under two names in turn, so after a hang the current
            // case and the one before it are on disk. The folder goes when the test ends normally,
            // so they are found only after the process was killed.
            if (qEnvironmentVariableIsSet("CORVANE_PARADOX_FUZZ_KEEP"))   // the case at hand, when one hangs
                writeFile(m_dir.filePath(QStringLiteral("fuzz%1.DB").arg(run % 2)), b);
            const Run r = exercise(file);
            // Adds 0 or 1. The opened tables include those refused after the append; neither
            // number is asserted, only reported.
            opened += r != Run::Refused;
            refusedAfter += r == Run::RefusedAfter;
        }
        qInfo("%d mutated tables, %d opened, %d of them refused after a record was appended", runs, opened, refusedAfter);
    }
};

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    TestParadoxFile t;
    return RunTestUnderChecks(argc, argv, &t, QStringLiteral("TestParadoxFile"));
}

#include "test_paradox_file.moc"
