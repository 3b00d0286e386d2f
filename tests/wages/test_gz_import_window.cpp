// The import dialogs over the client's sheet files (.xls and .xlsx): the
// questions in order, the overwrite question answered, the problem panel,
// a refused cell that keeps the month's list, the copy of last month and
// the insurance-only ledger build.
#include "forms/base/form_seams.h"
#include "foundation/message_box.h"
#include "foundation/operator_info.h"
#include "platform/spreadsheet/spreadsheet.h"
#include "progress_watch.h"
#include "test_support.h"
#include "wage_fixture.h"
#include "wages/windows/gz_import.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

#include "forms/sheets/sheet_forms.h"

using namespace wagefix;

namespace {
// The client for whom init() stores the staff and the sheet layout, and whose ID open() types into
// the window.
const QString U = QStringLiteral("U001");
QString fixture(const QString& name) { return TestDataPath(QStringLiteral("sheets/")) + name; }
}  // namespace

// Drives the import dialogs with the sheet files of the test data. init() sets up the client's
// column layout and three persons, open() brings a window to the point where an import can start,
// and each test queues its answers before the click that asks for them.
class TestGzImportWindow : public QObject
{
    Q_OBJECT
    std::unique_ptr<TestDatabase> db;

    // Adds a person and the relation to the client. The code goes into PrsCode, the field init()
    // names as MainKeyField, so it is what ties a sheet row to this person.
    void staff(const QString& prsId, const QString& name, const QString& code)
    {
        exec(QStringLiteral("insert into E_UnitPerson (PrsID,PrsName,PrsCode,UnitID,Sex,PrsState,A01Basic,boolA01) values "
                            "(?,?,?,?,'男','在职',2000,'1')"),
             {prsId, name, code, U});
        exec(QStringLiteral("insert into E_UnitPrsRela (UnitID,PrsID) values (?,?)"), {U, prsId});
    }
    // Works for both dialogs, as they share these field names. The caller owns the window returned
    // and puts it into a unique_ptr. Without a file name no sheet is loaded, which is enough for
    // the copy of last month and the ledger build.
    template <class W>
    W* open(const QString& file = QString())
    {
        auto* w = new W;
        w->edtUnitID->setText(U);
        w->edtunitname->setText(QStringLiteral("单位U001"));
        // The window is really shown, because isVisible() on the problem panel is false while its
        // window is hidden. The months are set afterwards and so replace anything filled in on
        // showing.
        w->show();
        w->edtmonth->setText(QStringLiteral("202603"));
        w->edtTheMonth->setText(QStringLiteral("202603"));
        if (!file.isEmpty()) {
            // The name is captured by value, since the prompt stays installed after open()
            // returns, until a test replaces it or cleanup() clears it.
            SetOpenFileNamePrompt([file](QWidget*, const QString&) { return fixture(file); });
            w->edtPathPropertiesButtonClick();
        }
        return w;
    }
    // A failed query gives no number and so 0. The counts expected in these tests are above 0, so
    // such a failure does not pass unnoticed.
    int count(const QString& sql) { return text(sql).toInt(); }

private Q_SLOTS:
    void init()
    {
        db = std::make_unique<TestDatabase>();
        OperatorInfo.OprName = QStringLiteral("张会计");
        client(U);
        // Columns and rows count from 0: key in B, name in C, wage in D, with data from the second
        // row on. The sheets built or edited in the tests follow the same places.
        exec(QStringLiteral("update E_UnitInfo set MainKeyName='身份证号',MainKeyField='PrsCode',MainKeyCol=1,PrsNameCol=2,"
                            "YFWageCol=3,DataRow=1"));
        staff(QStringLiteral("P1"), QStringLiteral("甲"), QStringLiteral("110101A"));
        staff(QStringLiteral("P2"), QStringLiteral("乙"), QStringLiteral("110101B"));
        staff(QStringLiteral("P3"), QStringLiteral("丙"), QStringLiteral("110101C"));
    }
    void cleanup()
    {
        SetOpenFileNamePrompt({});
        db.reset();
    }

    void importsEitherFormat_data()
    {
        QTest::addColumn<QString>("file");
        QTest::newRow("xls") << QStringLiteral("wages.xls");
        QTest::newRow("xlsx") << QStringLiteral("wages.xlsx");
    }
    void importsEitherFormat()
    {
        QFETCH(QString, file);
        list(QStringLiteral("G000001"), U, QStringLiteral("202603"));
        // The old list has a row for P1 only. After the overwrite there must still be one list,
        // now with the sheet's three rows and their sum.
        row(QStringLiteral("G000001"), QStringLiteral("P1"), QStringLiteral("甲"), {});
        ScriptedMessages msgs;
        std::unique_ptr<TfrmGZImport> w(open<TfrmGZImport>(file));
        QCOMPARE(w->edtPath->text(), fixture(file));
        msgs.answer(IDYES);   // import?
        msgs.answer(IDYES);   // replace the month's list?
        w->bbSaveClick();
        QCOMPARE(msgs.shown().at(0).text, QStringLiteral("确认要导入工资数据吗"));
        QCOMPARE(msgs.shown().at(1).text, QStringLiteral("该月份单位工资已经导入，是否覆盖？"));
        QCOMPARE(msgs.last().text, QStringLiteral("导入完成，请在浏览工资中查看！"));
        QCOMPARE(w->result(), int(QDialog::Accepted));
        QCOMPARE(count(QStringLiteral("select count(*) from B_WageListOrgin")), 1);
        QCOMPARE(money(QStringLiteral("select sum(YFWage) from B_MonthWage")), QStringLiteral("5500.50"));
        QCOMPARE(count(QStringLiteral("select count(*) from B_MonthWage where PrsID is not null")), 3);
    }

    // A long sheet loads under a progress dialog that advances while the
    // file is read; 取消 ends the load part-way and loses nothing: the sheet
    // loaded before is still the one 导入Excel imports.
    void aCancelledLoadKeepsTheSheetLoadedBefore()
    {
        QTemporaryDir dir;
        const QString longFile = dir.filePath(QStringLiteral("long.xlsx"));
        {
            sheets::Workbook book;
            sheets::Worksheet& ws = book.activeSheet();
            // Starts at 1 and leaves row 0 for a heading. For r = 1 the code is 110101 followed by
            // 000000000001 and the wage is 3001.50. None of these codes belongs to the staff, so
            // importing this sheet by mistake could not give 5500.50.
            for (int r = 1; r <= 30000; ++r) {
                ws.setText(r, 0, QString::number(r));
                ws.setText(r, 1, QStringLiteral("110101%1").arg(r, 12, 10, QLatin1Char('0')));
                ws.setText(r, 2, QStringLiteral("人员%1").arg(r));
                ws.setText(r, 3, QStringLiteral("%1.50").arg(3000 + r % 500));
            }
            QVERIFY(book.saveAs(longFile));
        }
        ScriptedMessages msgs;
        std::unique_ptr<TfrmGZImport> w(open<TfrmGZImport>(QStringLiteral("wages.xlsx")));
        const int shownRows = w->ssExcel->rowCount();
        SetOpenFileNamePrompt([longFile](QWidget*, const QString&) { return longFile; });
        {
            // Has to exist before the click, because the whole load, with its progress dialog and
            // the cancelling, runs inside that call.
            ProgressWatch watch(w.get(), QStringLiteral("LoadProgress"), 2);
            w->edtPathPropertiesButtonClick();
            QVERIFY(watch.cancelled);
            QVERIFY2(watch.advancedAndStoppedEarly(), qPrintable(QString::number(watch.values.size())));
        }
        QCOMPARE(msgs.count(), 0);
        QCOMPARE(w->edtPath->text(), fixture(QStringLiteral("wages.xlsx")));
        QCOMPARE(w->ssExcel->rowCount(), shownRows);
        // One answer is enough: the month has no list yet, so nothing is asked about overwriting.
        msgs.answer(IDYES);
        w->bbSaveClick();
        QCOMPARE(msgs.last().text, QStringLiteral("导入完成，请在浏览工资中查看！"));
        QCOMPARE(money(QStringLiteral("select sum(YFWage) from B_MonthWage")), QStringLiteral("5500.50"));
    }

    void refusalsKeepTheMonthsList()
    {
        list(QStringLiteral("G000001"), U, QStringLiteral("202603"));
        row(QStringLiteral("G000001"), QStringLiteral("P1"), QStringLiteral("甲"), {});
        ScriptedMessages msgs;
        std::unique_ptr<TfrmGZImport> w(open<TfrmGZImport>(QStringLiteral("wages.xlsx")));
        // Row 2 and column 3 count from 0 and appear in the message as 第3行D列. Both questions are
        // answered Yes, and the month's list must still survive the bad cell.
        w->ssExcel->SetCellText(2, 3, QStringLiteral("abc"));
        msgs.answer(IDYES);
        msgs.answer(IDYES);
        w->bbSaveClick();
        QCOMPARE(msgs.last().text, QStringLiteral("第3行D列的值“abc”不是数字，未导入任何数据！"));
        // an unknown key: the problem panel
        w->ssExcel->SetCellText(2, 3, QStringLiteral("1"));
        // The wage cell is made a number first, so that only the unknown key can stop this import.
        // A single answer is queued, for the import question.
        w->ssExcel->SetCellText(2, 1, QStringLiteral("无此人"));
        msgs.answer(IDYES);
        w->bbSaveClick();
        QCOMPARE(msgs.last().text, QStringLiteral("导入的人员存在问题，请修改后继续导入！"));
        QVERIFY(w->Panel6->isVisible());
        QCOMPARE(w->Memo2->toPlainText(), QStringLiteral("身份证号为无此人的人不存在"));
        w->Button1Click();
        QVERIFY(!w->Panel6->isVisible());
        // Checked after both refusals: the list still has its one row, although overwriting was
        // agreed to in the first attempt.
        QCOMPARE(count(QStringLiteral("select count(*) from B_MonthWage where WageListID='G000001'")), 1);
        QVERIFY(w->result() != int(QDialog::Accepted));
        // the checks before the question
        w->edtTheMonth->clear();
        w->bbSaveClick();
        QCOMPARE(msgs.last().text, QStringLiteral("请填写自然月份！"));
        w->rad_1->setChecked(true);
        // The month is filled in again, so the kind of wage chosen with rad_1 is what stops the
        // copy.
        w->edtTheMonth->setText(QStringLiteral("202603"));
        w->bbFromLastMonthClick();
        QCOMPARE(msgs.last().text, QStringLiteral("只有普通工资可以来自上月工资！"));
    }

    void copiesAndBuildsFromTheLedger()
    {
        ScriptedMessages msgs;
        {
            std::unique_ptr<TfrmGZImport> w(open<TfrmGZImport>());
            msgs.answer(IDYES);
            w->bbFromLastMonthClick();
            QCOMPARE(msgs.last().text, QStringLiteral("上月工资数据不存在，不能导入！"));
        }
        exec(QStringLiteral("update E_UnitInfo set boolChargeWage='0'"));
        std::unique_ptr<TfrmGZImport_BX> w(open<TfrmGZImport_BX>());
        // isVisibleTo() asks whether the field itself is hidden in this dialog, apart from whether
        // the window is on the screen.
        QVERIFY(!w->edtmonth->isVisibleTo(w.get()));
        QVERIFY(!w->cmbSubUnitName->isVisibleTo(w.get()));
        msgs.answer(IDYES);
        w->bbFromPersonInfoClick();
        QCOMPARE(msgs.last().text, QStringLiteral("导入完成，请在浏览保险中查看！"));
        // The refused copy above stored nothing, so the three rows come from the ledger, one for
        // each person added in init().
        QCOMPARE(count(QStringLiteral("select count(*) from B_MonthWage")), 3);
    }
};

CORVANE_TEST_MAIN(TestGzImportWindow)
#include "test_gz_import_window.moc"
