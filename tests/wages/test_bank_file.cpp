// The bank disbursement file: the templates, the line builder over a table of
// cases, and saving a list's file in GBK with the rows written marked as
// handed to the bank.
#include "foundation/operator_info.h"
#include "foundation/text_codec.h"
#include "stepping_check.h"
#include "test_support.h"
#include "wage_fixture.h"
#include "wages/logic/bank_file.h"
#include "wages/logic/bank_templates.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace wagefix;
using bankfile::Item;
using bankfile::Layout;
using bankfile::Row;

// Checks how wage rows become a bank's disbursement file, from the layout of a single value to the
// bytes on disk and the marks in B_MonthWage. The builder cases pass hand-made Layout and Row
// values straight to BuildLines and touch no stored template. The database cases first store a
// list and a template, then go through Create and Save, and read the result back from the file and
// from BoolSend. The Built value links the two steps: its lines go into the file and its row ids
// say whom to mark. The metatype declarations let Layout and the row vector travel as test data
// columns.
Q_DECLARE_METATYPE(bankfile::Layout)
Q_DECLARE_METATYPE(std::vector<bankfile::Row>)

namespace {

// Takes the arguments in the order the cases read best; the Item itself has the two texts ahead of
// the width. A width of nullopt is not the same as 0: it takes over the width of the item before.
Item fixed(const QString& field, std::optional<int> width, const QString& side, const QString& pad, const QString& before = {},
           const QString& after = {})
{
    return Item{field, before, after, width, side, pad};
}
// Width 0 with no side and no pad character stands for an item written at the value's own length.
Item actual(const QString& field, const QString& before = {}, const QString& after = {})
{
    return Item{field, before, after, 0, QString(), QString()};
}
// An argument left out is a null string and its column is never set, which is how the cases get a
// row with an empty UnitPrsID or PrsCode.
Row wageRow(const QString& card, const QString& name, const QString& pay, const QString& code = {}, const QString& prsId = {})
{
    Row r;
    r.name = name;
    // The column name is turned into an index into the row's values, so it has to be one of the
    // item columns.
    const auto put = [&r](const char* col, const QString& v) {
        if (!v.isNull())
            r.values[size_t(bankfile::ItemColumnIndex(QString::fromLatin1(col)))] = v;
    };
    put("AccountCode", card);
    put("PrsName", name);
    put("FactWage", pay);
    put("PrsCode", code);
    put("UnitPrsID", prsId);
    put("WageMonth", QStringLiteral("202405"));
    return r;
}

// The client and the list shared by the fixtures and the tests that build from the database.
const QString U = QStringLiteral("U0042");
const QString L = QStringLiteral("G000042");

// The client's list of wage month 202405 with the three rows of the bank's example.
void exampleList()
{
    client(U);
    list(L, U, QStringLiteral("202405"), QStringLiteral("0"), QStringLiteral("202406"));
    row(L, QStringLiteral("P1"), QStringLiteral("李四"),
        {{"AccountCode", QStringLiteral("6222020200112233445")}, {"FactWage", QStringLiteral("7876.60")}, {"SubUnitName", QStringLiteral("A部")}});
    // P2 has no AccountCode on purpose: he must appear neither in the built lines nor among the
    // marked rows, so the three stored rows give two lines.
    row(L, QStringLiteral("P2"), QStringLiteral("王五"), {{"FactWage", QStringLiteral("100.00")}, {"SubUnitName", QStringLiteral("B部")}});
    row(L, QStringLiteral("P3"), QStringLiteral("欧阳明月"),
        {{"AccountCode", QStringLiteral("6222020200199887766")}, {"FactWage", QStringLiteral("-150.00")}, {"SubUnitName", QStringLiteral("B部")}});
}

// 工商银行代发文件模板, 分号: the card (own width), the name (6, spaces after),
// the net pay (12, zeros before), the wage month (own width, "M" before).
void icbcTemplate()
{
    // A failed check in this helper or its lambda returns from that function alone; the calling
    // test is marked failed but runs on.
    QString error;
    QVERIFY2(bankmb::AddTemplate(QString(), QStringLiteral("工商银行"), QStringLiteral("分号"), QString(), &error), qPrintable(error));
    // AddTemplate makes the template's name from the bank's name plus 代发文件模板 and numbers it
    // itself, so the code the items need is read back by that name.
    const QString code = text(QStringLiteral("select modelid from D_ExportModel where modelname='工商银行代发文件模板'"));
    const auto item = [&](const char* title, const char* kind, const char* width, const char* side, const char* pad,
                          const char* before = "") {
        bankmb::NewItem it;
        it.modelId = code;
        it.title = QString::fromUtf8(title);
        it.widthKind = QString::fromUtf8(kind);
        it.width = QString::fromUtf8(width);
        it.padSide = QString::fromUtf8(side);
        it.padChar = QString::fromUtf8(pad);
        it.before = QString::fromUtf8(before);
        QString err;
        QVERIFY2(bankmb::AddItem(it, &err), qPrintable(err));
    };
    // The 12 has no effect at this width kind: it is stored as 0, and the card of 19 digits comes
    // out whole.
    item("银行卡号", "实际宽度", "12", "", "");
    item("职员姓名", "固定宽度", "6", "后", "空格");
    item("实发工资", "固定宽度", "12", "前", "0");
    item("工资月份", "实际宽度", "", "", "", "M");
}

// Gives the marked persons of the whole table as one string, such as "P1,P3". The ordering makes
// it comparable, a null BoolSend counts as not marked, and an empty string means nobody is marked.
QString sentRows()
{
    QStringList out;
    QSqlQuery q(Connection());
    if (OpenQuery(q, QStringLiteral("select PrsID from B_MonthWage where coalesce(BoolSend,'0')='1' order by PrsID")))
        while (q.next())
            out << q.value(0).toString();
    return out.join(QLatin1Char(','));
}

}  // namespace

// Each function ending in _data fills the table for the test of the same name, and init and
// cleanup run around every row of such a table, so no case sees the database or files of another.
class TestBankFile : public QObject
{
    Q_OBJECT
    std::unique_ptr<TestDatabase> db;
    // Holds the saved files of one test; destroying it removes them, so tests may use the same
    // file names.
    std::unique_ptr<QTemporaryDir> dir;

private Q_SLOTS:
    void init()
    {
        db = std::make_unique<TestDatabase>();
        dir = std::make_unique<QTemporaryDir>();
        OperatorInfo.OprName = QStringLiteral("出纳");
        // The probe outlives a test because it is not part of the database. Clearing it here keeps
        // a case that reported a missing codec from making later saves fail.
        bankfile::SetCodecProbe({});
    }
    void cleanup()
    {
        db.reset();
        dir.reset();
    }

    void builder_data()
    {
        // The column names and types must match the QFETCH calls in builder().
        QTest::addColumn<Layout>("layout");
        QTest::addColumn<std::vector<Row>>("rows");
        QTest::addColumn<QStringList>("lines");

        const Row li = wageRow(QStringLiteral("6222"), QStringLiteral("李四"), QStringLiteral("7876.60"));
        // 7876.60 has seven characters, so three zeros bring it to ten.
        QTest::newRow("comma, card and name own width, pay of ten with zeros before")
            << Layout{QStringLiteral("逗号"), {}, {actual("AccountCode"), actual("PrsName"), fixed("FactWage", 10, "前", "0")}}
            << std::vector<Row>{li} << QStringList{QStringLiteral("6222,李四,0007876.60")};
        // The separator depends on what the line already holds, not on the item's position:
        // nothing has been written when the name comes, so no semicolon precedes it.
        QTest::newRow("an empty first value with no text before it writes no separator")
            << Layout{QStringLiteral("分号"), {}, {actual("UnitPrsID"), actual("PrsName")}} << std::vector<Row>{li}
            << QStringList{QStringLiteral("李四")};
        // Here the "#" is written although its value is empty, so the line is no longer empty and
        // the name gets its semicolon.
        QTest::newRow("text before an empty value starts the line")
            << Layout{QStringLiteral("分号"), {}, {actual("UnitPrsID", "#"), actual("PrsName")}} << std::vector<Row>{li}
            << QStringList{QStringLiteral("#;李四")};
        // A width is a minimum and never cuts: 6222 stays whole at width 2. It counts characters,
        // not GBK bytes, so 李四 at width 3 gets one space.
        QTest::newRow("a value longer than its width is written whole")
            << Layout{QStringLiteral("无"), {}, {fixed("AccountCode", 2, "前", "0"), fixed("PrsName", 3, "后", "空格")}}
            << std::vector<Row>{li} << QStringList{QStringLiteral("6222李四 ")};
        // The width covers the value alone: two spaces bring 李四 to four characters, and "<" and
        // ">" come on top of that. The custom separator is the layout's second member.
        QTest::newRow("texts before and after around the padded value")
            << Layout{QStringLiteral("自定义"), QStringLiteral("||"),
                      {fixed("PrsName", 4, "前", "空格", "<", ">"), actual("FactWage", "", "元")}}
            << std::vector<Row>{li} << QStringList{QStringLiteral("<  李四>||7876.60元")};
        // The card takes over width 5 but keeps its own side and pad character, so 6222 gets one
        // space before it. The other space in the result is the separator.
        QTest::newRow("an empty width keeps the previous item's")
            << Layout{QStringLiteral("空格"), {}, {fixed("PrsName", 5, "后", "0"), fixed("AccountCode", std::nullopt, "前", "空格")}}
            << std::vector<Row>{li} << QStringList{QStringLiteral("李四000  6222")};
        // With an empty pad character the width of 6 is ignored, not filled with some default.
        QTest::newRow("a pad character that is neither writes the bare value")
            << Layout{QStringLiteral("冒号"), {}, {fixed("PrsName", 6, "前", ""), actual("AccountCode")}} << std::vector<Row>{li}
            << QStringList{QStringLiteral("李四:6222")};
        QTest::newRow("the quotes write no separator")
            << Layout{QStringLiteral("单引号"), {}, {actual("PrsName"), actual("AccountCode")}} << std::vector<Row>{li}
            << QStringList{QStringLiteral("李四6222")};
        QTest::newRow("brackets separate as themselves")
            << Layout{QStringLiteral("["), {}, {actual("PrsName"), actual("AccountCode")}} << std::vector<Row>{li}
            << QStringList{QStringLiteral("李四[6222")};
        // The sign counts as a character and stays with the digits: five zeros go before the seven
        // characters of -150.00.
        QTest::newRow("a negative pay is padded like any value")
            << Layout{QStringLiteral("无"), {}, {fixed("FactWage", 12, "前", "0")}}
            << std::vector<Row>{wageRow(QStringLiteral("1"), QStringLiteral("欧阳"), QStringLiteral("-150.00"))}
            << QStringList{QStringLiteral("00000-150.00")};
        // The first row has neither column set and is dropped instead of leaving a blank line. In
        // the second the empty first value writes no comma, so 3701 stands alone.
        QTest::newRow("a row that gives nothing is no line; column names in any case")
            << Layout{QStringLiteral("逗号"), {}, {actual("unitprsid"), actual("PRSCODE")}}
            << std::vector<Row>{li, wageRow(QStringLiteral("9"), QStringLiteral("赵"), QStringLiteral("1.00"), QStringLiteral("3701"))}
            << QStringList{QStringLiteral("3701")};
        QTest::newRow("a template without items gives no lines") << Layout{QStringLiteral("逗号"), {}, {}} << std::vector<Row>{li}
                                                                << QStringList{};
    }
    void builder()
    {
        QFETCH(Layout, layout);
        QFETCH(std::vector<Row>, rows);
        QFETCH(QStringList, lines);
        const bankfile::Built b = bankfile::BuildLines(layout, rows);
        QVERIFY2(b.ok(), qPrintable(b.error));
        QCOMPARE(b.lines, lines);
        // visited counts the rows looked at, including those that gave no line: two rows with one
        // line give visited 2.
        QCOMPARE(b.visited, int(rows.size()));
        // There is one row id per line, not per row visited. Save marks rows by these ids, so a
        // dropped row must not leave its id here.
        QCOMPARE(int(b.rowIds.size()), lines.size());
    }

    void itemsWithoutAColumnStopTheBuild_data()
    {
        QTest::addColumn<QString>("field");
        QTest::newRow("实发工资*100") << QStringLiteral("FactWage*100");
        QTest::newRow("序号 and 自定义内容") << QString();
        QTest::newRow("a column that is no item column") << QStringLiteral("YFWage");
    }
    void itemsWithoutAColumnStopTheBuild()
    {
        QFETCH(QString, field);
        // The bad item comes second, after one that can be written, so the empty result below
        // shows that no half-built line is kept.
        const Layout layout{QStringLiteral("逗号"), {}, {actual("PrsName"), fixed(field, 8, "前", "0")}};
        const bankfile::Built b =
            bankfile::BuildLines(layout, {wageRow(QStringLiteral("1"), QStringLiteral("李四"), QStringLiteral("1.00"))});
        // The message names the stored field, not the item's title; for the empty field two spaces
        // remain where the name would be.
        QCOMPARE(b.error, QStringLiteral("字段名称 %1 设置错误，请更正后重新生成！").arg(field));
        QVERIFY(b.lines.isEmpty());
    }

    void templatesAreKeptWithTheirItems()
    {
        QString error;
        QVERIFY(bankmb::AddTemplate(QString(), QStringLiteral("建设银行"), QStringLiteral("自定义"), QStringLiteral("#"), &error));
        QVERIFY(bankmb::AddTemplate(QString(), QStringLiteral("农业银行"), QStringLiteral("逗号"), QString(), &error));
        // Two templates exist by now, and the ordering by id puts the expected one first.
        QCOMPARE(text(QStringLiteral("select modelid||'/'||modelname||'/'||splitchar||'/'||zdy from D_ExportModel order by id")),
                 QStringLiteral("M00001/建设银行代发文件模板/自定义/#"));
        QCOMPARE(text(QStringLiteral("select modelid from D_ExportModel where modelname like '农业%'")), QStringLiteral("M00002"));
        // Templates are edited and deleted by this numeric id, while their items refer to them by
        // modelid.
        const qlonglong first = text(QStringLiteral("select id from D_ExportModel where modelid='M00001'")).toLongLong();

        // items: numbered over the whole table; an item of its own width stored with width 0
        bankmb::NewItem it;
        it.modelId = QStringLiteral("M00001");
        it.title = QStringLiteral("银行卡号");
        it.widthKind = bankmb::kActualWidth;
        it.width = QStringLiteral("15");
        QVERIFY(bankmb::AddItem(it, &error));
        it.modelId = QStringLiteral("M00002");
        it.title = QStringLiteral("实发工资*100");
        it.widthKind = bankmb::kFixedWidth;
        it.width = QStringLiteral("12");
        QVERIFY(bankmb::AddItem(it, &error));
        it.title = QStringLiteral("序号");
        QVERIFY(bankmb::AddItem(it, &error));
        // The typed 15 is gone: an item of its own width stores 0.
        QCOMPARE(text(QStringLiteral("select orderid||'/'||widthvalue||'/'||FieldName from D_ExportModelDetail where modelid='M00001'")),
                 QStringLiteral("001/0/AccountCode"));
        // This is the first item of M00002 and still gets 002, since M00001 already took 001.
        QCOMPARE(text(QStringLiteral("select orderid||'/'||widthvalue||'/'||FieldName from D_ExportModelDetail where fieldtitle='实发工资*100'")),
                 QStringLiteral("002/12/FactWage*100"));
        // 序号 has no column behind it. It can be stored, but a build that meets an item without a
        // column stops with an error.
        QCOMPARE(text(QStringLiteral("select orderid||'/'||coalesce(FieldName,'') from D_ExportModelDetail where fieldtitle='序号'")),
                 QStringLiteral("003/"));

        // editing changes the separators only
        QVERIFY(bankmb::UpdateTemplate(first, QStringLiteral("分号"), QString(), &error));
        // The name stays, and the "#" of the former custom separator is cleared along with the
        // change to 分号.
        QCOMPARE(text(QStringLiteral("select modelname||'/'||splitchar||'/'||coalesce(zdy,'') from D_ExportModel where id=?"), {first}),
                 QStringLiteral("建设银行代发文件模板/分号/"));

        // deleting a template deletes its items and leaves the others'
        QVERIFY(bankmb::DeleteTemplate(first, &error));
        QCOMPARE(text(QStringLiteral("select count(*) from D_ExportModel")), QStringLiteral("1"));
        QCOMPARE(text(QStringLiteral("select count(*) from D_ExportModelDetail where modelid='M00001'")), QStringLiteral("0"));
        // Of the three items one went with its template; the two of M00002 remain.
        QCOMPARE(text(QStringLiteral("select count(*) from D_ExportModelDetail")), QStringLiteral("2"));
        QVERIFY(bankmb::DeleteItem(text(QStringLiteral("select id from D_ExportModelDetail where fieldtitle='序号'")).toLongLong(), &error));
        QCOMPARE(text(QStringLiteral("select count(*) from D_ExportModelDetail")), QStringLiteral("1"));
    }

    void theBankPicksItsFirstTemplateByPrefix()
    {
        QString error;
        for (const char* bank : {"中国银行", "工商银行", "工商银行2"})
            QVERIFY(bankmb::AddTemplate(QString(), QString::fromUtf8(bank), QStringLiteral("逗号"), QString(), &error));
        // Two stored names begin with 工商, and the one added first is given.
        QCOMPARE(bankfile::FirstTemplateOf(QStringLiteral("工商")), QStringLiteral("工商银行代发文件模板"));
        QCOMPARE(bankfile::FirstTemplateOf(QStringLiteral("工_")), QString());   // wildcards match themselves
        QCOMPARE(bankfile::FirstTemplateOf(QStringLiteral("%")), QString());
        QCOMPARE(bankfile::TemplateNames().size(), 3);
    }

    void theSavedFileHoldsTheWrittenRowsInGbkAndMarksThemOnly()
    {
        exampleList();
        icbcTemplate();
        const bankfile::Built b = bankfile::Create(QStringLiteral("工商银行代发文件模板"), L, {});
        QVERIFY2(b.ok(), qPrintable(b.error));
        // The name is filled to six characters, with four spaces for 李四 and two for 欧阳明月. The pay
        // is filled to twelve, five zeros in both lines.
        QCOMPARE(b.lines, QStringList({QStringLiteral("6222020200112233445;李四    ;000007876.60;M202405"),
                                       QStringLiteral("6222020200199887766;欧阳明月  ;00000-150.00;M202405")}));
        QCOMPARE(b.visited, 2);   // 王五 has no card
        QCOMPARE(sentRows(), QString());   // building marks nothing

        const QString path = dir->filePath(QStringLiteral("工商银行.txt"));
        const bankfile::SaveOutcome out = bankfile::Save(path, L, b);
        QVERIFY2(out.ok, qPrintable(out.message));
        QCOMPARE(out.message, QStringLiteral("保存成功！"));
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        // The first line has 19+1+8+1+12+1+7 bytes and a two-byte line end, 51 in all. The second
        // has 53, as its name of four characters takes four bytes more and needs two spaces fewer.
        QCOMPARE(bytes.size(), 104);
        // The name's GBK bytes are written out here, so that this line does not depend on ToGbk
        // being right; the second line is compared through ToGbk.
        QByteArray expected = "6222020200112233445;\xC0\xEE\xCB\xC4    ;000007876.60;M202405\r\n";
        expected += ToGbk(QStringLiteral("6222020200199887766;欧阳明月  ;00000-150.00;M202405")) + "\r\n";
        QCOMPARE(bytes, expected);
        QCOMPARE(sentRows(), QStringLiteral("P1,P3"));
    }

    // A window's grid keeps its statement open until its last row is read:
    // saving runs beside it, twice (the table of ids is used again).
    void savingWhileAStatementOfTheConnectionIsOpen()
    {
        exampleList();
        icbcTemplate();
        const QString gridRows = QStringLiteral("select PrsID from B_MonthWage order by PrsID");
        const TestReadHeldOpen held(gridRows);
        QSqlQuery grid(Connection());
        QVERIFY(OpenQuery(grid, gridRows));
        // Reading one of three rows leaves the statement unfinished, which is the state the saves
        // have to cope with.
        QVERIFY(grid.next());
        const bankfile::Built b = bankfile::Create(QStringLiteral("工商银行代发文件模板"), L, {});
        // Both saves use the same Built, so the second one meets rows already marked and must
        // still succeed.
        for (const char* name : {"1.txt", "2.txt"}) {
            const bankfile::SaveOutcome out = bankfile::Save(dir->filePath(QLatin1String(name)), L, b);
            QVERIFY2(out.ok, qPrintable(out.message));
        }
        QVERIFY(grid.next());   // the open statement reads on
        QCOMPARE(grid.value(0).toString(), QStringLiteral("P2"));
        QCOMPARE(sentRows(), QStringLiteral("P1,P3"));
    }

    void theRowsOfTheChosenSubUnitOnly()
    {
        exampleList();
        icbcTemplate();
        bankfile::RowFilter filter;
        filter.bySubUnit = true;
        filter.subUnit = QStringLiteral("A部");
        // The later choice replaces the earlier one; the two do not add up.
        filter.subUnit = QStringLiteral("B部");   // A, then B
        const bankfile::Built b = bankfile::Create(QStringLiteral("工商银行代发文件模板"), L, filter);
        // B部 has two rows, but 王五 has no card, so one line is left.
        QCOMPARE(b.lines.size(), 1);
        QVERIFY(b.lines.first().startsWith(QLatin1String("6222020200199887766")));
        QVERIFY(bankfile::Save(dir->filePath(QStringLiteral("b.txt")), L, b).ok);
        // P1 is in the same list but outside the filter, and stays unmarked: the marks follow the
        // built lines, not the list.
        QCOMPARE(sentRows(), QStringLiteral("P3"));
        // a value typed into the filter is a value, not a condition
        filter.subUnit = QStringLiteral("B部' or '1'='1");
        // If the text were pasted into the SQL, its quote would end the value and the condition
        // '1'='1' would let rows in. As a plain value it equals no sub-unit, so no row is visited.
        QCOMPARE(bankfile::Create(QStringLiteral("工商银行代发文件模板"), L, filter).visited, 0);
    }

    void savingIsRefusedWithNothingWritten_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("codec");
        QTest::addColumn<QString>("message");
        QTest::newRow("a name GBK cannot show") << QStringLiteral("李𠮷") << true
                                                << QStringLiteral("李𠮷的数据含有GBK无法表示的字符，不能保存！");
        // GB18030 writes it in two bytes (FE 9F) that GBK leaves to private use
        QTest::newRow("a name GBK leaves undefined") << QStringLiteral("刘䶮") << true
                                                     << QStringLiteral("刘䶮的数据含有GBK无法表示的字符，不能保存！");
        // The name itself can be written in GBK, so the missing codec is the one reason left for
        // the refusal.
        QTest::newRow("no GBK codec") << QStringLiteral("李四") << false << QStringLiteral("系统缺少GBK字符集，无法形成银行代发文件");
    }
    void savingIsRefusedWithNothingWritten()
    {
        QFETCH(QString, name);
        QFETCH(bool, codec);
        QFETCH(QString, message);
        exampleList();
        icbcTemplate();
        // P3 gives the second line, so in the two name cases the refusal comes after a line that
        // could be written, and still no file and no mark may remain.
        exec(QStringLiteral("update B_MonthWage set PrsName=? where PrsID='P3'"), {name});
        bankfile::SetCodecProbe([codec] { return codec; });
        const bankfile::Built b = bankfile::Create(QStringLiteral("工商银行代发文件模板"), L, {});
        // Building does not look at the character set: both lines are there even without a codec,
        // and the refusal comes from Save.
        QCOMPARE(b.lines.size(), 2);
        const QString path = dir->filePath(QStringLiteral("x.txt"));
        const bankfile::SaveOutcome out = bankfile::Save(path, L, b);
        QVERIFY(!out.ok);
        QCOMPARE(out.message, message);
        QVERIFY(!QFile::exists(path));
        QCOMPARE(sentRows(), QString());
    }

    // A fixed width is a whole number from 1 to 200; an item of its own
    // width stores 0 whatever was typed.
    void itemWidthsNoClerkMeansAreRefused_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("width");
        QTest::addColumn<QString>("stored");   // empty: refused
        // Beside values out of range, these are forms a lenient number parser might accept, such
        // as "1e2" and "+5".
        for (const char* bad : {"-5", "abc", "2.5", "", "100000", "0", "201", "1e2", "+5"})
            QTest::addRow("fixed \"%s\"", bad) << bankmb::kFixedWidth << QString::fromLatin1(bad) << QString();
        QTest::newRow("fixed 1") << bankmb::kFixedWidth << QStringLiteral("1") << QStringLiteral("1");
        // Blanks around the number are dropped before it is checked and stored.
        QTest::newRow("fixed 200") << bankmb::kFixedWidth << QStringLiteral(" 200 ") << QStringLiteral("200");
        QTest::newRow("own width") << bankmb::kActualWidth << QStringLiteral("abc") << QStringLiteral("0");
    }
    void itemWidthsNoClerkMeansAreRefused()
    {
        QFETCH(QString, kind);
        QFETCH(QString, width);
        QFETCH(QString, stored);
        QString error;
        QVERIFY(bankmb::AddTemplate(QString(), QStringLiteral("建设银行"), QStringLiteral("逗号"), QString(), &error));
        bankmb::NewItem it;
        it.modelId = QStringLiteral("M00001");
        it.title = QStringLiteral("实发工资");
        it.widthKind = kind;
        it.width = width;
        // An empty expected value stands for a refusal, so one comparison serves both kinds of
        // case.
        QCOMPARE(bankmb::AddItem(it, &error), !stored.isEmpty());
        if (stored.isEmpty()) {
            QCOMPARE(error, bankmb::kWidthMessage);
            QCOMPARE(text(QStringLiteral("select count(*) from D_ExportModelDetail")), QStringLiteral("0"));
            return;
        }
        QCOMPARE(text(QStringLiteral("select widthvalue from D_ExportModelDetail")), stored);
        // the grid's edits of the item are checked alike
        const qlonglong id = text(QStringLiteral("select id from D_ExportModelDetail")).toLongLong();
        // The item stored as own width is covered too: changing it to a fixed width of 2.5 is
        // refused and its 0 stays.
        QVERIFY(!bankmb::UpdateItem(id, {{QStringLiteral("widthkind"), bankmb::kFixedWidth}, {QStringLiteral("widthvalue"), QStringLiteral("2.5")}},
                                    &error));
        QCOMPARE(error, bankmb::kWidthMessage);
        QCOMPARE(text(QStringLiteral("select widthvalue from D_ExportModelDetail")), stored);
        // The edit gives the kind alone, and the stored width must follow it: a fixed 200 becomes
        // 0.
        QVERIFY(bankmb::UpdateItem(id, {{QStringLiteral("widthkind"), bankmb::kActualWidth}}, &error));
        QCOMPARE(text(QStringLiteral("select widthkind||widthvalue from D_ExportModelDetail")), QStringLiteral("实际宽度0"));
    }

    // The marks are committed before the new file takes the old one's name:
    // a commit the database refuses keeps the old file and marks nothing.
    void aFailedCommitKeepsTheOldFile()
    {
        exampleList();
        icbcTemplate();
        const bankfile::Built b = bankfile::Create(QStringLiteral("工商银行代发文件模板"), L, {});
        QCOMPARE(b.lines.size(), 2);
        const QString path = dir->filePath(QStringLiteral("工商银行.txt"));
        {
            QFile old(path);
            QVERIFY(old.open(QIODevice::WriteOnly));
            old.write("old file\r\n");
        }
        // a row the commit finds against a deferred key: the commit fails
        exec(QStringLiteral("create table bf_parent (id integer primary key)"));
        // A deferred key is checked at commit, not at the insert. The triggers below insert 9
        // while bf_parent is empty, so Save's update succeeds and its commit then fails.
        exec(QStringLiteral("create table bf_child (pid integer references bf_parent(id) deferrable initially deferred)"));
        if (db->isPostgres()) {
            // PostgreSQL needs a function for the trigger to call, while SQLite takes the
            // statements in the trigger itself.
            exec(QStringLiteral("create function bf_mark() returns trigger as $$ begin insert into bf_child values (9); "
                                "return new; end $$ language plpgsql"));
            exec(QStringLiteral("create trigger bf_mark after update on B_MonthWage for each statement execute function bf_mark()"));
        } else {
            exec(QStringLiteral("pragma foreign_keys=on"));
            exec(QStringLiteral("create trigger bf_mark after update on B_MonthWage begin insert into bf_child values (9); end"));
        }
        ScriptedMessages msgs;
        const bankfile::SaveOutcome out = bankfile::Save(path, L, b);
        if (!db->isPostgres())
            exec(QStringLiteral("pragma foreign_keys=off"));
        QVERIFY(!out.ok);
        // The start of the message alone is compared, since the rest may differ between the
        // databases.
        QVERIFY2(out.message.startsWith(QStringLiteral("保存失败")), qPrintable(out.message));
        QFile kept(path);
        QVERIFY(kept.open(QIODevice::ReadOnly));
        QCOMPARE(kept.readAll(), QByteArray("old file\r\n"));
        QCOMPARE(sentRows(), QString());
        // The old file must be the single entry: a new file left behind under a temporary name
        // would show up here.
        QCOMPARE(QDir(dir->path()).entryList(QDir::Files), QStringList{QStringLiteral("工商银行.txt")});
    }

    void theFileBytesAreTheLinesInGbkOrTheFirstLineRefused_data()
    {
        QTest::addColumn<QStringList>("lines");
        // The index of the first line that GBK cannot show, counted from 0, or -1 when all can be
        // written.
        QTest::addColumn<int>("refused");
        // The empty line in the middle still gets its line end.
        QTest::newRow("all lines shown") << QStringList{QStringLiteral("李四;1.00"), QString(), QStringLiteral("欧阳明月;-2.50")} << -1;
        QTest::newRow("the first line") << QStringList{QStringLiteral("李𠮷;1.00"), QStringLiteral("王五;2.00")} << 0;
        // Two lines are bad, at 2 and 3, and the first is reported. The lines before it hold
        // characters of two bytes, so a byte position mistaken for a line or character position
        // would show.
        QTest::newRow("after lines of two-byte characters")
            << QStringList{QStringLiteral("李四"), QStringLiteral("王五"), QStringLiteral("赵六;𠮷"), QStringLiteral("𠮷")} << 2;
        QTest::newRow("a character GBK does not define")
            << QStringList{QStringLiteral("李四;1.00"), QStringLiteral("刘䶮;2.00"), QStringLiteral("𠮷")} << 1;
    }
    void theFileBytesAreTheLinesInGbkOrTheFirstLineRefused()
    {
        QFETCH(QStringList, lines);
        QFETCH(int, refused);
        // Starts at a value no case expects, so FileBytes has to set it on success as well.
        int row = 99;
        const QByteArray bytes = bankfile::FileBytes(lines, &row);
        QCOMPARE(row, refused);
        // Stays empty for a refused case: the lines before the bad one are not handed back either.
        QByteArray expected;
        if (refused < 0)
            for (const QString& line : lines)
                expected += ToGbk(line) + "\r\n";
        QCOMPARE(bytes, expected);
    }

    void nothingBuiltOrABadItemSavesNothing()
    {
        exampleList();
        icbcTemplate();
        // A default Built has no lines, and Save refuses it instead of writing an empty file.
        QCOMPARE(bankfile::Save(dir->filePath(QStringLiteral("e.txt")), L, bankfile::Built()).message,
                 QStringLiteral("没有该单位工资，不能保存！"));
        bankmb::NewItem it;
        it.modelId = text(QStringLiteral("select modelid from D_ExportModel"));
        it.title = QStringLiteral("实发工资*100");
        it.widthKind = bankmb::kFixedWidth;
        it.width = QStringLiteral("12");
        QString error;
        QVERIFY(bankmb::AddItem(it, &error));
        // The template now has four good items and a fifth without a column, and that one spoils
        // the whole build.
        const bankfile::Built b = bankfile::Create(QStringLiteral("工商银行代发文件模板"), L, {});
        QCOMPARE(b.error, QStringLiteral("字段名称 FactWage*100 设置错误，请更正后重新生成！"));
        // A failed build carries no lines, so Save answers as it does for an empty one and does
        // not repeat the build's own error.
        QCOMPARE(bankfile::Save(dir->filePath(QStringLiteral("e.txt")), L, b).message, QStringLiteral("没有该单位工资，不能保存！"));
        QCOMPARE(sentRows(), QString());
    }
};

CORVANE_TEST_MAIN(TestBankFile)
#include "test_bank_file.moc"
