/*
 * Runs the archive registration, query, statistics and material type windows headless and checks
 * their effect through message texts, grid contents and direct SQL. Before each test init() builds
 * a fresh database and program folder and seeds the same companies, material types and persons.
 * Each test then calls the windows' click handlers directly. Answers to message boxes have to be
 * queued before the click that raises them. Previewed pages come back as plain text through a
 * runner installed once in initTestCase(), so printing can be checked without a screen.
 */
#include "archives/logic/arch_register.h"
#include "archives/windows/arch_register_search.h"
#include "archives/windows/arch_register_window.h"
#include "archives/windows/arch_type.h"
#include "forms/base/form_seams.h"
#include "forms/grid/data_grid.h"
#include "forms/grid/query_dataset.h"
#include "forms/report/report_designer.h"
#include "forms/report/report_files.h"
#include "forms/report/report_preview.h"
#include "forms/report/report_print.h"
#include "foundation/dialect.h"
#include "foundation/message_box.h"
#include "foundation/operator_info.h"
#include "foundation/statements.h"
#include "platform/report/report_engine.h"
#include "platform/report/report_layout.h"
#include "shell/module_keys.h"
#include "archives/windows/archives_windows.h"
#include "forms/window_registry.h"
#include "setup_exec.h"
#include "test_support.h"

#include <QAction>
#include <QDir>
#include <QLineEdit>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableView>
#include <QTreeWidget>

namespace archwindowstest {

QString text(const QString& sql, const SqlParams& p = {}) { return VariantToText(GetValue(sql, p)); }
// A null value converts to 0, as QVariant's toInt() does.
int count(const QString& sql, const SqlParams& p = {}) { return GetValue(sql, p).toInt(); }

// Finds a material by its code in column 0. The search has to be recursive, because 0101 hangs
// below 01 and is no top-level item. Returns nullptr when the code is not in the tree, so check it
// once before using the item.
QTreeWidgetItem* node(QTreeWidget* tree, const QString& typeId)
{
    const QList<QTreeWidgetItem*> found = tree->findItems(typeId, Qt::MatchExactly | Qt::MatchRecursive, 0);
    return found.isEmpty() ? nullptr : found.first();
}

// Stores a minimal layout under the given name: the file itself first, then its entry through
// SaveReportFile(). Call it before the print command that needs the layout, since each test starts
// with a new program folder.
void storeLayout(const QString& name)
{
    report::ReportLayout layout;
    report::ReportBand band;
    // The single text object shows the PrsName field, so the names found on a page tell which rows
    // reached the report.
    band.objects.push_back({report::ObjectKind::Text, QRectF(0, 0, 60, 6), QStringLiteral("[PrsName]")});
    layout.bands.push_back(band);
    QDir().mkpath(ReportFolder());
    // QVERIFY returns from this helper only. A failed save marks the test as failed, but the
    // calling test method still runs on.
    QVERIFY(report::SaveLayoutFile(ReportFilePath(name), layout));
    SaveReportFile(name, QStringLiteral(".RLS"));
}

}  // namespace archwindowstest

using namespace archwindowstest;

// The archive registration, query and material type windows, headless.
class TestArchRegisterWindows : public QObject
{
    Q_OBJECT
    std::unique_ptr<TestDatabase> db;
    std::unique_ptr<TempProgramFolder> folder;
    // Text of each previewed page, in print order, with a '|' after every piece of text. The
    // preview runner appends to it, so a test that prints several times has to clear it in
    // between.
    QStringList m_pages;

private Q_SLOTS:
    void initTestCase()
    {
        // Window registration is process-wide, so the static flag keeps a second run of this class
        // in the same process from registering the windows again.
        static bool registered = false;
        if (!registered)
            RegisterArchivesWindows(ModuleWindows());
        registered = true;
        InstallReportHooks();
        // Dialogs are answered as rejected at once. A real modal loop would wait for a user and
        // hang the headless run.
        SetDialogRunner([](QDialog*) { return int(QDialog::Rejected); });
        // Stands in for showing the preview: it prepares the report and collects the text of its
        // pages. The lambda holds this, so it depends on the test object staying alive.
        SetReportPreviewRunner([this](ReportPreviewDialog& d) {
            report::Report& r = d.report();
            for (int p = 0; p < r.prepare(); ++p) {
                QString page;
                for (const report::PageText& t : r.pageTexts(p))
                    page += t.text + QLatin1Char('|');
                m_pages << page;
            }
        });
    }
    void init()
    {
        db = std::make_unique<TestDatabase>();
        folder = std::make_unique<TempProgramFolder>();
        m_pages.clear();
        // The operator is global state, so it is reset before the fields are set and nothing
        // carries over from an earlier test. Code 0007 is in charge of U031 but not of U045, yet
        // with IfAdmin '1' the transfer-in test expects rows of both companies.
        OperatorInfo = TOperatorInfo();
        OperatorInfo.OprCode = QStringLiteral("0007");
        OperatorInfo.OprName = QStringLiteral("张敏");
        OperatorInfo.IfAdmin = QStringLiteral("1");
        QVERIFY(ExecSQLCmd(QStringLiteral("insert into E_UnitInfo (UnitID,UnitName,UnitState,CustomType,ChargeBy) values "
                                          "('U031','宏达科技','正常','劳务派遣','0007'),('U045','远航物流','正常','人事代理','0008')")));
        // SuperTypeID '0' marks a top-level type, which gives 01 with the child 0101, and 02 on
        // its own. Only 02 has boolSelect '1', and it is the one the tests expect to be ticked
        // beforehand.
        QVERIFY(ExecSQLCmd(QStringLiteral("insert into D_Arch_Type (TypeID,TypeName,SuperTypeID,orderID,boolSelect) values "
                                          "('01','学历证明','0',1,'0'),('0101','毕业证书','01',1,'0'),('02','体检表','0',2,'1')")));
        // Both persons start in the state 需新建, which makes them candidates for a filing. Tests of
        // other registrations change ArchNeed first.
        for (const auto& [id, name] : {std::pair{"P1", "王芳"}, std::pair{"P2", "李强"}})
            QVERIFY(SetupExec(QStringLiteral("insert into E_UnitPerson (PrsID,PrsName,UnitID,UnitName,PrsState,ArchNeed) "
                                              "values (?,?,'U031','宏达科技','在职','需新建')"),
                               {QString::fromLatin1(id), QString::fromUtf8(name)}));
    }
    void cleanup()
    {
        // Torn down in the reverse order of init(): the program folder goes before the database.
        folder.reset();
        db.reset();
    }

    void theKeysOpenTheirWindows()
    {
        // Some keys share a caption: frmPrsWorkConfirm and frmPrsWorkConfirmSearch both expect
        // 招工备案结业名册. The caption alone therefore does not tell which key was opened.
        const struct {
            const char* key;
            const char* caption;
        } keys[] = {{"frmArchType", "材料名称设置"},          {"frmPrsWorkConfirm", "招工备案结业名册"},
                    {"frmPrsWorkConfirmSearch", "招工备案结业名册"}, {"frmPrsWorkConfirmStat", "人员招工备案统计"},
                    {"frmPrsArchLoad", "档案调入"},            {"frmPrsArchLoadSearch", "档案转入"},
                    {"frmPrsArchTemp", "临时档案登记"},        {"frmPrsArchTempSearch", "临时档案登记查询"}};
        for (const auto& k : keys) {
            const modkeys::ModuleKey* m = modkeys::FindModuleKey(QLatin1String(k.key));
            // The null check has to come first, as an unknown key must fail here with its name and
            // not crash on m->windowClass.
            QVERIFY2(m && ModuleWindows().contains(m->windowClass), k.key);
            // Created without a parent, so the unique_ptr is the sole owner and the window is gone
            // before the next key is tried.
            std::unique_ptr<TfrmBaseForm> form(ModuleWindows().find(m->windowClass)->create(nullptr));
            form->Create();
            form->show();
            QCOMPARE(form->windowTitle(), QString::fromUtf8(k.caption));
        }
    }

    // Filing two persons from the window, then undoing one.
    void filingWindowFilesAndUndoes()
    {
        ScriptedMessages msgs;
        std::unique_ptr<TfrmPrsWorkConfirm> w(NewForm<TfrmPrsWorkConfirm>());
        w->show();
        QStringList byTime;   // the filing day, as 登记时间 first and as 登记日期 after 操作员
        for (int c = 0; c < w->cxGrid->ColumnCount(); ++c)
            if (w->cxGrid->ColumnFieldName(c) == QLatin1String("ByTime") || w->cxGrid->ColumnFieldName(c) == QLatin1String("ByOprName"))
                byTime << w->cxGrid->ColumnCaption(c);
        // ByTime is shown in two columns with different captions, one before and one after the
        // operator. Looking up a column by the field name ByTime is therefore ambiguous in this
        // grid.
        QCOMPARE(byTime, (QStringList{QStringLiteral("登记时间"), QStringLiteral("操作员"), QStringLiteral("登记日期")}));
        QCOMPARE(w->cxPageControl1->currentIndex(), 0);
        QVERIFY(!w->bbRefresh->isVisible() && !w->bbPrint->isVisible());
        QCOMPARE(w->edtTheMonth->text(), QDate::currentDate().toString(QStringLiteral("yyyyMM")));
        w->btnFindClick();
        QCOMPARE(w->qryCandidates->RecordCount(), 2);
        // With no candidate selected the click must stop at the message, before anything is filed.
        w->cxGridCandidates->View()->clearSelection();
        w->cxButton1Click();
        QCOMPARE(msgs.last().text, QStringLiteral("请从查询的结果列表中选择要备案的员工！"));

        // a click into the candidates loads the tree; 02 comes ticked every time
        w->cxGridCandidates->SetCurrentRow(0);
        // Guards the unchecked node() results that follow; a missing 02 would otherwise be a null
        // dereference.
        QVERIFY(node(w->tvArch, QStringLiteral("02")));
        QCOMPARE(node(w->tvArch, QStringLiteral("02"))->checkState(2), Qt::Checked);
        node(w->tvArch, QStringLiteral("02"))->setCheckState(2, Qt::Unchecked);
        // Moving to another person loads the tree afresh, so the tick removed for the previous row
        // must be back.
        w->cxGridCandidates->SetCurrentRow(1);
        QCOMPARE(node(w->tvArch, QStringLiteral("02"))->checkState(2), Qt::Checked);

        w->cxGridCandidates->SelectAll();
        // Unticked only after the selection is made, because a row change would reload the tree
        // and tick 02 again. Now persons are chosen but no material is, which must be refused
        // without writing a filing.
        node(w->tvArch, QStringLiteral("02"))->setCheckState(2, Qt::Unchecked);
        msgs.answer(IDOK);
        w->cxButton1Click();
        QCOMPARE(msgs.last().text, QStringLiteral("请选择人员的档案材料！"));
        QCOMPARE(count(QStringLiteral("select count(*) from B_WorkConfirm")), 0);

        node(w->tvArch, QStringLiteral("0101"))->setCheckState(2, Qt::Checked);
        node(w->tvArch, QStringLiteral("02"))->setCheckState(2, Qt::Checked);
        // The apostrophe in the remark would break an SQL statement put together from text, so
        // this checks that the remark is stored unchanged.
        node(w->tvArch, QStringLiteral("02"))->setText(3, QStringLiteral("原件'复印件各一"));
        msgs.answer(IDOK);
        w->cxButton1Click();
        QCOMPARE(msgs.last().text, QStringLiteral("加入完成！"));
        QCOMPARE(count(QStringLiteral("select count(*) from B_WorkConfirm")), 2);
        // One row for each person: the remark was typed on 02 only, so the 0101 rows do not match.
        QCOMPARE(count(QStringLiteral("select count(*) from B_PrsArch where Remark=?"), {QStringLiteral("原件'复印件各一")}), 2);
        QCOMPARE(w->cxPageControl1->currentIndex(), 1);
        QVERIFY(w->bbRefresh->isVisible() && w->bbPrint->isVisible() && w->bbSave->isVisible());
        QCOMPARE(w->ADOQuery->RecordCount(), 2);
        // Filing moves both persons out of the state 需新建, so they drop out of the candidates and
        // the list is read again without them.
        QCOMPARE(w->qryCandidates->RecordCount(), 0);

        // the pop-up lists the top-level material of the current row
        w->cxGrid->SetCurrentRow(0);
        w->cxPopupEdit1Click();
        // The current person holds 0101 and 02. Since 0101 has a parent, 02 is the only top-level
        // entry, hence 1.
        QCOMPARE(w->tvArch1->topLevelItemCount(), 1);
        QCOMPARE(w->tvArch1->topLevelItem(0)->text(3), QStringLiteral("正常"));

        // the roster choice switches the caption and the layout printed
        storeLayout(QStringLiteral("招工备案审批名册"));
        w->rbApproval->setChecked(true);
        QCOMPARE(w->windowTitle(), QStringLiteral("招工备案审批名册"));
        w->pbbPrintViewClick();
        QCOMPARE(m_pages.size(), 1);
        QVERIFY2(m_pages[0].contains(QStringLiteral("王芳")) && m_pages[0].contains(QStringLiteral("李强")),
                 qPrintable(m_pages[0]));

        // a material handed over refuses the undo; then the undo goes through
        QVERIFY(ExecSQLCmd(QStringLiteral("update B_PrsArch set boolRecv='1' where TypeID='02'")));
        w->cxGrid->SetCurrentRow(0);
        msgs.answer(IDOK);
        w->bbRefreshClick();
        QCOMPARE(msgs.last().text, QStringLiteral("该人员的档案材料已经交接，不能撤销！"));
        QCOMPARE(count(QStringLiteral("select count(*) from B_WorkConfirm")), 2);
        QVERIFY(ExecSQLCmd(QStringLiteral("update B_PrsArch set boolRecv=null")));
        msgs.answer(IDOK);
        w->bbRefreshClick();
        QCOMPARE(msgs.last().text, QStringLiteral("撤销完成！"));
        QCOMPARE(count(QStringLiteral("select count(*) from B_WorkConfirm")), 1);
        // Two persons with two materials each made 4 rows. Undoing one person removes that
        // person's 2 along with the filing, and 2 stay. The undone person is a candidate again.
        QCOMPARE(count(QStringLiteral("select count(*) from B_PrsArch")), 2);
        QCOMPARE(w->ADOQuery->RecordCount(), 1);
        QCOMPARE(w->qryCandidates->RecordCount(), 1);
        // the list's month must be a month
        w->edtTheMonth->setText(QStringLiteral("2026"));
        w->btnSearch2Click();
        QCOMPARE(msgs.last().text, QStringLiteral("自然月份格式不正确，应为yyyyMM！"));
    }

    // The undo of a filing or transfer-in is refused once the person's
    // archive state moved on (transferred out since): nothing changes.
    void undoRefusedOnceTheStateMovedOn_data()
    {
        // The kind travels as an int and is cast back in the test, which spares registering the
        // enum as a Qt metatype. The need column is both the state before registering and the
        // state a successful undo must restore.
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("need");
        QTest::addColumn<QString>("message");
        QTest::newRow("filing") << int(archreg::TRegisterKind::WorkConfirm) << QStringLiteral("需新建")
                                << QStringLiteral("该人员的档案状态已不是已新建，不能撤销！");
        QTest::newRow("transfer-in") << int(archreg::TRegisterKind::ArchLoad) << QStringLiteral("需调转")
                                     << QStringLiteral("该人员的档案状态已不是已调转，不能撤销！");
    }
    void undoRefusedOnceTheStateMovedOn()
    {
        QFETCH(int, kind);
        QFETCH(QString, need);
        QFETCH(QString, message);
        const auto k = archreg::TRegisterKind(kind);
        const QString table = archreg::Config(k).table;
        QVERIFY(SetupExec(QStringLiteral("update E_UnitPerson set ArchNeed=?"), {need}));
        // Registers P1 through the logic layer without a window, so that a later change of state
        // can be set up before the window reads the list.
        QVERIFY(archreg::RegisterPersons(k, {QStringLiteral("P1")}, {{QStringLiteral("02"), QStringLiteral("体检表"),
                                                                     QStringLiteral("0"), QString()}})
                    .ok);
        QVERIFY(SetupExec(QStringLiteral("update E_UnitPerson set ArchNeed='已转出' where PrsID='P1'")));
        ScriptedMessages msgs;
        // The two windows are different classes, so one branch is cast to the common base to give
        // the conditional expression a single type. The other branch then converts by itself.
        std::unique_ptr<TfrmArchRegister> w(k == archreg::TRegisterKind::WorkConfirm
                                                ? static_cast<TfrmArchRegister*>(NewForm<TfrmPrsWorkConfirm>())
                                                : NewForm<TfrmPrsArchLoad>());
        w->show();
        QCOMPARE(w->ADOQuery->RecordCount(), 1);
        w->cxGrid->SetCurrentRow(0);
        msgs.answer(IDOK);
        w->bbRefreshClick();
        QCOMPARE(msgs.last().text, message);
        // A table name cannot be bound as a parameter, so it is appended. It comes from the
        // register's own configuration, not from input.
        QCOMPARE(count(QStringLiteral("select count(*) from ") + table), 1);
        QCOMPARE(count(QStringLiteral("select count(*) from B_PrsArch")), 1);
        QCOMPARE(text(QStringLiteral("select ArchNeed from E_UnitPerson where PrsID='P1'")), QStringLiteral("已转出"));
        // the state set by the registration back: the undo goes through
        QVERIFY(SetupExec(QStringLiteral("update E_UnitPerson set ArchNeed=? where PrsID='P1'"),
                           {k == archreg::TRegisterKind::WorkConfirm ? QStringLiteral("已新建") : QStringLiteral("已调转")}));
        msgs.answer(IDOK);
        w->bbRefreshClick();
        QCOMPARE(msgs.last().text, QStringLiteral("撤销完成！"));
        QCOMPARE(text(QStringLiteral("select ArchNeed from E_UnitPerson where PrsID='P1'")), need);
    }

    // A failed filing says so and writes nothing.
    void failedFilingSaysSo()
    {
        ScriptedMessages msgs;
        // Makes the filing fail partway: the first person's row for 02 fits the index, and the
        // second person's row with the same TypeID violates it. What was written for the first
        // person must then be rolled back too.
        QVERIFY(ExecSQLCmd(QStringLiteral("create unique index ux_injected on B_PrsArch (TypeID)")));
        std::unique_ptr<TfrmPrsWorkConfirm> w(NewForm<TfrmPrsWorkConfirm>());
        w->show();
        w->btnFindClick();
        // Making a row current loads the material tree with 02 ticked. Without that the click
        // would end at the missing materials message and never reach the index.
        w->cxGridCandidates->SetCurrentRow(0);
        w->cxGridCandidates->SelectAll();
        msgs.answer(IDOK);
        w->cxButton1Click();
        QCOMPARE(msgs.last().text, QStringLiteral("备案失败，本次操作未做任何修改！"));
        QCOMPARE(count(QStringLiteral("select count(*) from B_WorkConfirm")), 0);
        // Both persons must still be 需新建, which shows that the change of state is undone together
        // with the filing rows.
        QCOMPARE(count(QStringLiteral("select count(*) from E_UnitPerson where ArchNeed='需新建'")), 2);
    }

    // The transfer-in query lists and prints both chosen companies.
    void transferInQueryPrintsTheChosenCompanies()
    {
        // P2 is entered under U045 here, although the seeded person belongs to U031, so that the
        // rows span two companies.
        QVERIFY(ExecSQLCmd(QStringLiteral("insert into B_ArchZR (PrsID,PrsName,UnitID,UnitName,ByTime,ByDate) values "
                                          "('P1','王芳','U031','宏达科技',?,?),('P2','李强','U045','远航物流',?,?)"),
                           {GetServerDate(), GetServerDate(), GetServerDate(), GetServerDate()}));
        storeLayout(QStringLiteral("档案转入"));
        ScriptedMessages msgs;
        std::unique_ptr<TfrmPrsArchLoadSearch> w(NewForm<TfrmPrsArchLoadSearch>());
        w->show();
        // Several companies are given as unit codes separated by a slash. Both rows must be listed
        // and later printed on one page.
        w->edtUnitID1->setText(QStringLiteral("U031/U045"));
        w->bbSearchClick();
        QCOMPARE(w->ADOQuery->RecordCount(), 2);
        w->pbbPrintViewClick();
        QCOMPARE(m_pages.size(), 1);
        QVERIFY2(m_pages[0].contains(QStringLiteral("王芳")) && m_pages[0].contains(QStringLiteral("李强")),
                 qPrintable(m_pages[0]));
    }

    // A filing detail typed in the list is asked about before 查询 reads
    // the list again: 否 drops it, 是 writes it.
    void filingDetailsAreAskedAboutBeforeTheListIsRead()
    {
        QVERIFY(ExecSQLCmd(QStringLiteral("insert into B_WorkConfirm (PrsID,PrsName,UnitID,UnitName,ByTime) values "
                                          "('P2','李强','U031','宏达科技',?)"),
                           {GetServerDate()}));
        ScriptedMessages msgs;
        std::unique_ptr<TfrmPrsWorkConfirm> w(NewForm<TfrmPrsWorkConfirm>());
        w->show();
        w->btnSearch2Click();
        QCOMPARE(w->ADOQuery->RecordCount(), 1);
        const int jzd = w->cxGrid->ColumnByField(QStringLiteral("JZD"));
        // The order matters. 否 runs first and leaves JZD empty in the database; had 是 run first,
        // 城东 would already be stored and the check for an empty value would fail.
        for (const int answer : {IDNO, IDYES}) {
            QVERIFY(w->cxGrid->SetCellText(0, jzd, QStringLiteral("城东")));
            // Emptied before each click, so that the count of 1 proves the question was asked
            // exactly once in this pass.
            msgs.clear();
            msgs.answer(answer);
            w->btnSearch2Click();
            QCOMPARE(msgs.count(), 1);
            QCOMPARE(msgs.last().text, QStringLiteral("当前更改是否保存？"));
            QVERIFY(!w->cxGrid->HasHeldEdits());
            QCOMPARE(GetFieldValue(QStringLiteral("select JZD from B_WorkConfirm"), {}, QString()),
                     answer == IDYES ? QStringLiteral("城东") : QString());
        }
    }

    // Without a stored layout every print command says that the layout is
    // missing and goes on with the plain table of its rows; 自定义打印 opens
    // the designer on that table.
    void aPrintWithoutALayoutSaysSoAndPrintsThePlainTable()
    {
        QVERIFY(ExecSQLCmd(QStringLiteral("insert into B_ArchZR (PrsID,PrsName,UnitID,UnitName,ByTime,ByDate) values "
                                          "('P1','王芳','U031','宏达科技',?,?)"),
                           {GetServerDate(), GetServerDate()}));
        QVERIFY(ExecSQLCmd(QStringLiteral("insert into B_WorkConfirm (PrsID,PrsName,UnitID,UnitName,ByTime) values "
                                          "('P2','李强','U031','宏达科技',?)"),
                           {GetServerDate()}));
        ScriptedMessages msgs;
        int designs = 0;
        SetReportDesignerRunner([&designs](ReportDesignerDialog&) { ++designs; });
        // True when exactly one message was shown and it names the full path of the missing layout
        // file. The exact count also catches a command that warns twice.
        const auto missing = [&msgs](const char* layout) {
            return msgs.count() == 1 &&
                   msgs.last().text == QStringLiteral("报表文件【%1】不存在，请根据类似文件复制一个新文件作为模版，然后打印或设计！")
                                           .arg(ReportFilePath(QString::fromUtf8(layout)));
        };

        // The two windows list different persons, P2 here and P1 in the query. The name on a
        // printed page thus shows that the rows came from the right window.
        std::unique_ptr<TfrmPrsWorkConfirm> reg(NewForm<TfrmPrsWorkConfirm>());
        reg->show();
        reg->cxPageControl1->setCurrentIndex(1);
        reg->btnSearch2Click();
        QCOMPARE(reg->ADOQuery->RecordCount(), 1);
        std::unique_ptr<TfrmPrsArchLoadSearch> query(NewForm<TfrmPrsArchLoadSearch>());
        query->show();
        query->bbSearchClick();
        QCOMPARE(query->ADOQuery->RecordCount(), 1);

        // The click lambdas refer to the local windows, so the table must not outlive them. Both
        // 打印 and 打印预览 are expected to arrive at the preview runner.
        const struct {
            const char* name;
            std::function<void()> click;
            const char* layout;
            const char* person;   // a plain table is shown; empty for the designer
        } cases[] = {
            {"registration 打印", [&] { reg->bbPrintClick(); }, "招工备案结业名册", "李强"},
            {"registration 打印预览", [&] { reg->pbbPrintViewClick(); }, "招工备案结业名册", "李强"},
            {"registration 自定义打印", [&] { reg->pbbPrintCustomClick(); }, "招工备案结业名册", ""},
            {"query 打印", [&] { query->bbPrintClick(); }, "档案转入", "王芳"},
            {"query 打印预览", [&] { query->pbbPrintViewClick(); }, "档案转入", "王芳"},
            {"query 自定义打印", [&] { query->pbbPrintCustomClick(); }, "档案转入", ""},
        };
        for (const auto& c : cases) {
            msgs.clear();
            m_pages.clear();
            designs = 0;
            c.click();
            QVERIFY2(missing(c.layout), c.name);
            // An empty person string marks the designer cases, where no page may be previewed and
            // the designer must open once.
            if (*c.person) {
                // the grid's visible columns under their captions, one page:
                // no column of the database by its name
                QVERIFY2(m_pages.size() == 1, c.name);
                // Cut back into single texts so that contains() compares whole entries. On the
                // joined page a short name such as ID would also match inside a longer text.
                const QStringList texts = m_pages.first().split(QLatin1Char('|'));
                QVERIFY2(texts.contains(QString::fromUtf8(c.person)), c.name);
                for (const char* caption : {"派遣单位", "姓名", "操作员"})
                    QVERIFY2(texts.contains(QString::fromUtf8(caption)), qPrintable(QString::fromUtf8(c.name) + m_pages.first()));
                for (const char* field : {"ID", "PrsID", "UnitID", "PrsName", "UnitName", "boolSelect", "批号"})
                    QVERIFY2(!texts.contains(QString::fromUtf8(field)), qPrintable(QString::fromUtf8(c.name) + m_pages.first()));
            } else {
                QVERIFY2(m_pages.isEmpty() && designs == 1, c.name);
            }
        }
        // Takes the runner out again, since its lambda refers to the local counter and must not be
        // called after this method has ended.
        SetReportDesignerRunner({});
    }

    // The statistics count the filings per company, the footer their sum.
    void statisticsCountPerCompany()
    {
        // Three filings for U031 and one for U045. P1 is used for all four, so the statistics have
        // to count filings and not distinct persons.
        for (const char* u : {"U031", "U031", "U031", "U045"})
            QVERIFY(ExecSQLCmd(QStringLiteral("insert into B_WorkConfirm (PrsID,UnitID,UnitName,ByTime) values "
                                              "('P1',?,?,?)"),
                               {QString::fromLatin1(u),
                                QLatin1String(u) == QLatin1String("U031") ? QStringLiteral("宏达科技") : QStringLiteral("远航物流"),
                                GetServerDate()}));
        std::unique_ptr<TfrmPrsWorkConfirmStat> w(NewForm<TfrmPrsWorkConfirmStat>());
        w->show();
        w->bbSearchClick();
        QCOMPARE(w->ADOQuery->RecordCount(), 2);
        QCOMPARE(w->cxGrid->DisplayText(0, 2), QStringLiteral("3"));
        QCOMPARE(w->cxGrid->DisplayText(1, 2), QStringLiteral("1"));
        // The footer adds the company counts, 3 + 1 = 4.
        QCOMPARE(w->cxGrid->SummaryText(1), QStringLiteral("4"));
    }

    // The material types: 追加 writes a blank top-level row; a code taken
    // or an order that is no number keeps the edit.
    void materialTypesEditedInPlace()
    {
        ScriptedMessages msgs;
        std::unique_ptr<TfrmArchType> w(NewForm<TfrmArchType>());
        w->show();
        QCOMPARE(w->ADOQuery->RecordCount(), 3);
        w->bbAppendClick();
        QCOMPARE(w->ADOQuery->RecordCount(), 4);
        // The new row is already in the table before any save, with a null TypeID until a code is
        // typed.
        QCOMPARE(count(QStringLiteral("select count(*) from D_Arch_Type where SuperTypeID='0' and TypeID is null")), 1);
        const int row = w->cxGrid->CurrentRow();
        QVERIFY(row >= 0);
        // 02 belongs to a seeded type, so saving must be refused as a duplicate code.
        QVERIFY(w->cxGrid->SetCellText(row, w->cxGrid->ColumnByField(QStringLiteral("TypeID")), QStringLiteral("02")));
        // the refusal is shown once the grid's write is over: another
        // workstation can write while the box is up
        bool othersWrite = false;
        // The hook runs while the box is on screen. If the grid still held its write open then,
        // the other workstation's write would fail and the flag would stay false.
        msgs.onShown([&othersWrite](const ScriptedMessages::Shown&) { othersWrite = OtherWorkstationCanWrite(); });
        w->bbSaveClick();
        QCOMPARE(msgs.last().text, QStringLiteral("类型编号已经存在！"));
        QCOMPARE(msgs.last().caption, QStringLiteral("提示"));
        QVERIFY(othersWrite);
        // Removed so that the later messages do not run the write check again.
        msgs.onShown({});
        // A refused save keeps the typed values in the grid, so the steps below correct the same
        // row instead of typing it anew.
        QVERIFY(w->cxGrid->HasHeldEdits());
        QVERIFY(w->cxGrid->SetCellText(row, w->cxGrid->ColumnByField(QStringLiteral("TypeID")), QStringLiteral("03")));
        // The code 03 is free, so this save gets past the duplicate check and is stopped by the
        // order number alone.
        QVERIFY(w->cxGrid->SetCellText(row, w->cxGrid->ColumnByField(QStringLiteral("orderID")), QStringLiteral("x")));
        w->bbSaveClick();
        QCOMPARE(msgs.last().text, QStringLiteral("排序编号必须是整数！"));
        // With a free code and a whole number as the order, the save goes through and no edits
        // stay held. The row is then read back from the database, not from the grid.
        QVERIFY(w->cxGrid->SetCellText(row, w->cxGrid->ColumnByField(QStringLiteral("orderID")), QStringLiteral("3")));
        QVERIFY(w->cxGrid->SetCellText(row, w->cxGrid->ColumnByField(QStringLiteral("TypeName")), QStringLiteral("照片")));
        w->bbSaveClick();
        QVERIFY(!w->cxGrid->HasHeldEdits());
        QCOMPARE(text(QStringLiteral("select TypeName from D_Arch_Type where TypeID='03'")), QStringLiteral("照片"));
        QCOMPARE(text(QStringLiteral("select orderID from D_Arch_Type where TypeID='03'")), QStringLiteral("3"));
    }
};

// The moc output is included after the class because a Q_OBJECT class defined in a .cpp file needs
// its generated code in the same translation unit.
CORVANE_TEST_MAIN(TestArchRegisterWindows)
#include "test_arch_register_windows.moc"
