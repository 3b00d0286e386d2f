// Add and remove lists from a spreadsheet, and the change and insured-person
// queries.
#include "change_fixture.h"
#include "foundation/decimal.h"
#include "forms/base/form_seams.h"
#include "forms/sheets/sheet_forms.h"
#include "insurance/logic/add_del_import.h"
#include "insurance/logic/prs_change_query.h"
#include "insurance/windows/insure_add_del_import.h"
#include "test_support.h"
#include "foundation/message_box.h"
#include "foundation/statements.h"

#include <QAction>
#include <QLineEdit>
#include <QTableWidget>

using namespace changefix;

namespace {
// Builds one row as read from a sheet. Cell 0 is the identity number, then come four cells for
// each kind: mark, basic, unit rate, personal rate. The kind counts from zero, so 1 is A02. With
// 25 cells there is room for the number and six kinds.
addel::SheetRow sheetRow(int n, const QString& number, int kind, const QString& base = QString(),
                         const QString& unitRate = QString(), const QString& prsRate = QString())
{
    addel::SheetRow r;
    r.sheetRow = n;
    r.cells = QStringList(25, QString());
    r.cells[0] = number;
    r.cells[addel::KindColumn(kind, 0)] = QStringLiteral("1");
    r.cells[addel::KindColumn(kind, 1)] = base;
    r.cells[addel::KindColumn(kind, 2)] = unitRate;
    r.cells[addel::KindColumn(kind, 3)] = prsRate;
    return r;
}

int count(const QString& table) { return value(QStringLiteral("select count(*) from ") + table).toInt(); }
}  // namespace

class TestChangeImportQuery : public QObject
{
    Q_OBJECT
    std::unique_ptr<TestDatabase> db;

private Q_SLOTS:
    // P1 already has an A02 number, a basic and rates, P2 has none of them. This difference
    // decides between 恢复 and 新增 below.
    void init()
    {
        db = std::make_unique<TestDatabase>();
        operatorIs(QStringLiteral("s1"), true);
        unit(QStringLiteral("U1"));
        person(QStringLiteral("P1"), QStringLiteral("张三"), QStringLiteral("U1"), QStringLiteral("110101199001011237"));
        person(QStringLiteral("P2"), QStringLiteral("李四"), QStringLiteral("U1"), QStringLiteral("220101198001011111"));
        QVERIFY(exec("update E_UnitPerson set PrsA02Code='A2-1',A02Basic=4000,A02UnitRate=7,A02PrsRate=2 where PrsID='P1'"));
    }
    void cleanup() { db.reset(); }

    // The sheet's window: an A02 add for 202405 gives 恢复 to a person with a
    // number and 新增 to one without; saving again adds nothing; a month
    // not in yyyyMM form writes nothing.
    void anAddListBecomesOpenRows()
    {
        ScriptedMessages msgs;
        TfrmInsureAddDelImport w;
        w.Create();
        w.show();
        sheets::Worksheet& ws = w.ssExcel->ActiveSheet();
        const auto put = [&](int row, int col, const QString& text) { w.ssExcel->SetCellText(row, col, text); };
        // The same number as P1's without the century digits 19 and without the final check digit;
        // it still has to find P1.
        put(1, 0, "110101900101123");   // the 15-digit form
        // The trailing space is intended: such a mark must count as 1.
        put(1, addel::KindColumn(1, 0), "1 ");
        put(2, 0, "220101198001011111");
        put(2, addel::KindColumn(1, 0), "1");
        put(2, addel::KindColumn(1, 1), "5000");
        // Nobody has this number. It is named in a message and left out, so two of the three rows
        // are staged.
        put(3, 0, "330000000000000000");
        put(3, addel::KindColumn(1, 0), "1");
        // Rows are counted from the top, so the untouched caption row 0 is included: one plus
        // three.
        QCOMPARE(ws.usedRowCount(), 4);
        w.edtTheMonth->setText("2024-5");
        msgs.answer(IDYES);
        w.bbSearch->trigger();
        QVERIFY(msgs.contains("330000000000000000"));
        // Staging succeeds in spite of the malformed month; only saving refuses it.
        QCOMPARE(w.cxGridStage->rowCount(), 2);
        w.bbSave->trigger();
        QCOMPARE(count("B_A02PrsChange"), 0);
        QVERIFY(msgs.last().text.contains("yyyyMM"));

        w.edtTheMonth->setText("202405");
        // Saves the rows staged earlier; correcting the month needs no new search.
        w.bbSave->trigger();
        QCOMPARE(msgs.last().text, QString("提交完成，请在各保险增减人员中查看！"));
        // The unit code is wrapped in coalesce because joining with a null would make the whole
        // text null.
        QCOMPARE(value("select AddDelType||ChangeType||BoolDo||coalesce(UnitInsureCode,'')||PrsInsureCode from "
                       "B_A02PrsChange where PrsID='P1'"),
                 QString("增加恢复0A2-1"));
        QCOMPARE(value("select ChangeType||TheMonth from B_A02PrsChange where PrsID='P2'"), QString("新增202405"));
        // P1's basic cell was left empty, so the 4000 from the person's own record is used; P2
        // gets the 5000 typed in the sheet.
        QCOMPARE(Decimal::fromVariant(value("select WageBasic from B_A02PrsChange where PrsID='P1'")), Decimal::fromInt(4000));
        QCOMPARE(Decimal::fromVariant(value("select WageBasic from B_A02PrsChange where PrsID='P2'")), Decimal::fromInt(5000));
        w.bbSave->trigger();
        QCOMPARE(count("B_A02PrsChange"), 2);
    }

    // A small file whose two cells lie in A1 and XFD100000 is refused with
    // the too-large message; the window keeps its sheet and stages nothing.
    void aSparseSheetIsRefused()
    {
        ScriptedMessages msgs;
        TfrmInsureAddDelImport w;
        w.Create();
        w.show();
        // The file holds only two cells, but the area they span is 16384 columns by 100000 rows,
        // over 1.6 billion cells. The refusal has to go by that area and not by the size of the
        // file.
        SetOpenFileNamePrompt([](QWidget*, const QString&) { return TestDataPath(QStringLiteral("sheets/sparse.xlsx")); });
        w.edit_pathPropertiesButtonClick();
        SetOpenFileNamePrompt({});
        QVERIFY2(msgs.last().text.contains("文件太大，不能读取！"), qPrintable(msgs.last().text));
        QVERIFY(w.edit_path->text().isEmpty());
        // Shows that the grid was not enlarged to the refused area. The product is taken in 64
        // bits so that a very large sheet could not wrap round to a small number.
        QVERIFY(qint64(w.ssExcel->rowCount()) * w.ssExcel->columnCount() < 100000);
        // The month is valid, so it cannot be the reason why nothing is staged.
        w.edtTheMonth->setText("202405");
        w.bbSearch->trigger();
        QCOMPARE(w.cxGridStage->rowCount(), 0);
        QCOMPARE(count("B_A02PrsChange"), 0);
    }

    // A cell that is no number is named by its sheet row and column, and
    // nothing is staged; a removal gives 中断 in each marked kind.
    void cellsAreCheckedBeforeAnythingIsStaged()
    {
        std::vector<addel::StagedPerson> staged;
        QStringList unmatched;
        QString error;
        QVector<addel::SheetRow> rows{sheetRow(2, "110101199001011237", 0, "3000"), sheetRow(3, "220101198001011111", 2, "abc")};
        QVERIFY(!addel::StageRows(rows, &staged, &unmatched, &error));
        // The message uses the row's own sheet number 3 and not its index 1 in the list. The basic
        // of kind 2 is cell 10 counted from zero, which is column K.
        QVERIFY2(error.contains("第3行") && error.contains("K列"), qPrintable(error));
        // The first row was good, yet it is not staged either: one bad cell stops the whole list.
        QVERIFY(staged.empty());

        rows = {sheetRow(2, "110101199001011237", 0), sheetRow(3, "110101199001011237", 3)};
        // The first row now marks two kinds, A01 and A04, and the second row marks A04 for the
        // same person. That makes one A01 row and two A04 rows.
        rows[0].cells[addel::KindColumn(3, 0)] = "1";
        QVERIFY(addel::StageRows(rows, &staged, &unmatched, &error));
        int inserted = 0;
        QVERIFY(addel::SaveStaged(staged, "202405", false, &inserted, &error));
        QCOMPARE(inserted, 3);   // the person listed twice is added again
        QCOMPARE(value("select count(*) from B_A04PrsChange where ChangeType='中断' and AddDelType='减少'"), QString("2"));
        QCOMPARE(count("B_A01PrsChange"), 1);
    }

    // P2 is the only person with this number and has left, so the lookup must not stop at employed
    // persons.
    void aPersonWhoLeftIsFoundWhenNoneIsEmployed()
    {
        QVERIFY(exec("update E_UnitPerson set PrsState='离职' where PrsID='P2'"));
        std::vector<addel::StagedPerson> staged;
        QStringList unmatched;
        QString error;
        QVERIFY(addel::StageRows({sheetRow(2, "220101198001011111", 0)}, &staged, &unmatched, &error));
        QCOMPARE(int(staged.size()), 1);
        QCOMPARE(staged[0].prsId, QString("P2"));
    }

    // The change query: only the operator's kinds; after a multiple pick
    // only the client keys filter; a person who moved is not listed; one
    // month alone filters nothing.
    void theChangeQueryKeepsToItsConditions()
    {
        unit("U2");
        person("P3", "王五", "U2");
        // Three A01 changes result: P1 in 202403, and P3 in 202403 and 202405.
        Row r;
        r.month = "202403";
        r.prsId = "P1";
        change("A01", r);
        r.prsId = "P3";
        r.unitId = "U2";
        change("A01", r);
        r.month = "202405";
        change("A01", r);
        prsquery::ChangeSearch s;
        s.kind = "A01";
        s.unitIds = QStringList{"U1", "U2"};
        // No client bears this joined name. If it were used as a filter beside the keys, nothing
        // would be found.
        s.unitName = "U1公司/U2公司";
        SqlFragment f = prsquery::ChangeSearchSql(s);
        QCOMPARE(GetRecordCount(f.sql, f.params), 3);
        // With only the first month given the count stays at 3. Once the range is closed as 202404
        // to 202406, only P3's change of 202405 remains.
        s.monthFrom = "202404";
        f = prsquery::ChangeSearchSql(s);
        QCOMPARE(GetRecordCount(f.sql, f.params), 3);
        s.monthTo = "202406";
        f = prsquery::ChangeSearchSql(s);
        QCOMPARE(GetRecordCount(f.sql, f.params), 1);

        // P3 now belongs to U1 while both of its changes still carry U2, so only P1's row is
        // listed.
        QVERIFY(exec("update E_UnitPerson set UnitID='U1' where PrsID='P3'"));
        s = {};
        s.kind = "A01";
        f = prsquery::ChangeSearchSql(s);
        QCOMPARE(GetRecordCount(f.sql, f.params), 1);

        // The operator now lacks A01 but has A02. A kind that is not allowed gives an empty
        // statement and not one that finds no rows, so callers have to test for it.
        operatorIs("s1", false, "011111");
        QVERIFY(prsquery::ChangeSearchSql(s).sql.isEmpty());
        s.kind = "A02";
        QVERIFY(!prsquery::ChangeSearchSql(s).sql.isEmpty());
        QVERIFY(!prsquery::PersonDetailSql("P1").sql.contains("*"));
    }

    void theBrowserListsEmployedPersonsOfTheKind()
    {
        person("P4", "赵六", "U1");
        QVERIFY(exec("update E_UnitPerson set boolA02='1' where PrsID in ('P1','P4')"));
        // P4 has the A02 flag like P1. Having left is the only thing that keeps this person out of
        // the first count.
        QVERIFY(exec("update E_UnitPerson set PrsState='离职' where PrsID='P4'"));
        prsquery::PersonSearch s;
        s.kind = "A02";
        s.unitId = "U1";
        SqlFragment f = prsquery::InsuredPersonSql(s);
        // The statement is used as a subquery, so it must stand on its own as a table and offer
        // PrsInsureCode as a column.
        QCOMPARE(value("select PrsInsureCode from (" + f.sql + ") q", f.params), QString("A2-1"));
        QCOMPARE(GetRecordCount(f.sql, f.params), 1);
        // Without the restriction two of U1's three persons are found, so one is still left out.
        s.onlyInsured = false;
        f = prsquery::InsuredPersonSql(s);
        QCOMPARE(GetRecordCount(f.sql, f.params), 2);
    }
};

CORVANE_TEST_MAIN(TestChangeImportQuery)
#include "test_change_import_query.moc"
