/*
 * Runs the contract renewal, contract query, termination and retirement windows headless, from
 * filling a search to checking the tables they write. The dialog and preview runners are installed
 * once for the whole class; the preview runner collects the text of each page in m_pages, so
 * prints are checked without a PDF. Each test starts with a new database, two units of different
 * client type and department, and an administrator. Tests with relative dates count from the
 * server's date, and message answers must be queued in the order in which the windows ask.
 */
#include "clients/windows/contract_queries.h"
#include "clients/windows/contract_renewal.h"
#include "clients/windows/prs_dimission.h"
#include "clients/windows/prs_retire.h"
#include "forms/base/date_edit.h"
#include "forms/base/form_seams.h"
#include "forms/base/named_widgets.h"
#include "forms/grid/data_grid.h"
#include "forms/grid/query_dataset.h"
#include "forms/report/report_files.h"
#include "forms/report/report_preview.h"
#include "forms/report/report_print.h"
#include "foundation/dialect.h"
#include "foundation/operator.h"
#include "foundation/operator_info.h"
#include "foundation/message_box.h"
#include "foundation/statements.h"
#include "foundation/transactions.h"
#include "platform/report/report_engine.h"
#include "platform/report/report_layout.h"
#include "shell/main_form.h"
#include "shell/module_windows.h"
#include "shell_login.h"
#include "setup_exec.h"
#include "test_support.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableView>

// The renewal, contract query, termination and retirement windows headless
// on the database.
class TestLifeEventWindows : public QObject
{
    Q_OBJECT
    std::unique_ptr<TestDatabase> db;
    // Made anew for each test, so report files written by one test are not left for the next.
    std::unique_ptr<TempProgramFolder> folder;
    // LoginOperator is a plain pointer to this member. init() sets it and cleanup() clears it, so
    // it never outlives the test object.
    TOperator m_operator;
    QStringList m_pages;   // the texts of every previewed page

    // Adds an employed person of U00001. The extra columns are given as text starting with a
    // comma, and each value in more adds one question mark, so names and values must agree in
    // number and order. The code is derived from the id: P1 gets IDP1.
    static void addPerson(const QString& prsId, const QString& name, const QString& columns = {}, const SqlParams& more = {})
    {
        QString sql = QStringLiteral("insert into E_UnitPerson (PrsID,PrsName,PrsCode,UnitID,UnitName,PrsState,Sex") + columns +
                      QStringLiteral(") values (?,?,?,'U00001','宏达科技','在职','男'");
        for (qsizetype i = 0; i < more.size(); ++i)
            sql += QStringLiteral(",?");
        QVERIFY(SetupExec(sql + QStringLiteral(")"), SqlParams{prsId, name, QStringLiteral("ID") + prsId} + more));
    }
    static int count(const QString& sql, const SqlParams& p = {}) { return GetValue(sql, p).toInt(); }
    static QString text(const QString& sql, const SqlParams& p = {}) { return GetValue(sql, p).toString(); }
    static QString iso(const QDate& d) { return d.toString(Qt::ISODate); }
    // Returns -1 for a dataset that is not open, so a search that never ran cannot be taken for
    // one that found nothing.
    static int rows(TQueryDataSet* ds) { return ds->Active() ? ds->RecordCount() : -1; }

private Q_SLOTS:
    void initTestCase()
    {
        SetPasswordHashIterations(1000);
        RegisterAllModuleWindows();
        InstallReportHooks();
        // Rejects each dialog at once, because nobody is there to close it in a headless run and
        // an open one would block the test.
        SetDialogRunner([](QDialog*) { return int(QDialog::Rejected); });
        // Captures the test object, so the pages land in the member list. One entry is one page,
        // its texts joined by a bar that keeps neighbouring texts from running together into a
        // false match.
        SetReportPreviewRunner([this](ReportPreviewDialog& d) {
            report::Report& r = d.report();
            // prepare() supplies the page count here, and the texts are read by page index after
            // it.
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
        LoginOperator = &m_operator;
        // Starts from a default record before setting the administrator, so rights or group data
        // from the previous test do not remain in the global.
        OperatorInfo = TOperatorInfo();
        OperatorInfo.OprCode = QStringLiteral("admin");
        OperatorInfo.OprName = QStringLiteral("管理员");
        OperatorInfo.GroupInfo.GrpCode = QStringLiteral("000");
        OperatorInfo.IfAdmin = QStringLiteral("1");
        ExecSQLCmd(QStringLiteral("update A_SysPara set SettingValue='0' where SettingName='AlertAutoPopup'"));
        // The units differ in each attribute the query tests filter on: client type, clerk in
        // charge and department. A filter that is ignored would therefore return rows of both.
        QVERIFY(ExecSQLCmd(QStringLiteral("insert into E_UnitInfo (UnitID,UnitName,UnitState,CustomType,ChargeBy,Dept_ID) "
                                          "values ('U00001','宏达科技','正常','劳务派遣','王专员','0101'),"
                                          "('U00002','远航物流','正常','人事代理','李专员','02')")));
    }
    void cleanup()
    {
        // The pointer is cleared first, while the database and folder still exist, and is valid
        // again only after the next init().
        LoginOperator = nullptr;
        folder.reset();
        db.reset();
    }

    void keysOpenTheirWindows()
    {
        ScriptedMessages msgs;
        const QStringList keys = {"frmPrsContractCheck",       "frmPrsContractSearch",    "frmContractStopSearch",
                                  "frmPrsContractCheckSearch", "frmPrsContractCheckStat", "frmPrsContractStopStat",
                                  "frmPrsDimission",           "frmPrsRetire",            "frmPrsRetireSearch"};
        QVERIFY(LoginClerkWithKeys(keys));
        Tfrm_main w;
        w.show();
        // The result names what could not be opened and is empty if everything was, so it serves
        // as the failure text as well.
        const QString refused = OpenKeys(w, keys, msgs);
        QVERIFY2(refused.isEmpty(), qPrintable(refused));
        QStringList classes;
        for (QMdiSubWindow* s : w.mdiArea()->subWindowList())
            classes << QLatin1String(s->widget()->metaObject()->className());
        // The window class of a key is the key with a T in front: frmPrsRetire opens
        // TfrmPrsRetire. Both lists are sorted because the order of the subwindows is not what is
        // tested.
        QStringList expected;
        for (const QString& key : keys)
            expected << QLatin1Char('T') + key;
        classes.sort();
        expected.sort();
        QCOMPARE(classes, expected);
    }

    // "合同到期人员" 10 days ahead lists the contracts ending in 9 days or ended
    // yesterday; registering and undoing go through the register tab, whose
    // unit condition takes a several-unit pick.
    void renewalListsRegistersAndUndoes()
    {
        // The dates below are offsets from the database server's day, so the test does not depend
        // on the calendar or on the local clock.
        const QDate today = GetServerQDate();
        const struct {
            const char* id;
            int days;
        } people[] = {{"P1", 9}, {"P2", -1}, {"P3", 11}};
        // The contract dates go into both the person's row and E_PrsContract, so the two records
        // agree before the renewal changes them.
        for (const auto& p : people) {
            addPerson(QLatin1String(p.id), QLatin1String(p.id), QStringLiteral(",ContractBeginDate,ContractEndDate"),
                      {QStringLiteral("2020-01-01"), iso(today.addDays(p.days))});
            QVERIFY(ExecSQLCmd(QStringLiteral("insert into E_PrsContract (PrsID,ContractBeginDate,ContractEndDate) values (?,?,?)"),
                               {QLatin1String(p.id), QStringLiteral("2020-01-01"), iso(today.addDays(p.days))}));
        }
        ScriptedMessages msgs;
        auto* w = NewForm<TfrmPrsContractCheck>();
        w->show();
        w->rb_limit->setChecked(true);
        QVERIFY(w->chkAutoSubmit->isChecked());
        w->edtPrsContractDayCount->setValue(10);
        w->btnFindClick();
        QCOMPARE(rows(w->qryCandidates), 2);

        // The missing end date is reported before the selection is looked at. Once a date is set,
        // the cleared selection leads to the second message, so the two checks are seen one by
        // one.
        w->btnAddClick();
        QCOMPARE(msgs.last().text, QStringLiteral("合同终止时间不能为空！"));
        SetDate(w->edtEndDate, QDate(2030, 12, 31));
        w->cxGridCandidates->View()->clearSelection();
        w->btnAddClick();
        QCOMPARE(msgs.last().text, QStringLiteral("请从查询的结果列表中选择要进行合同鉴证的员工！"));
        w->cxGridCandidates->SelectAll();
        msgs.answer(IDOK);
        w->btnAddClick();
        QCOMPARE(msgs.last().text, QStringLiteral("登记成功！"));
        QCOMPARE(count(QStringLiteral("select count(*) from B_ContractCheck")), 2);
        QCOMPARE(count(QStringLiteral("select count(*) from B_PrsArch where TypeName='劳动合同'")), 2);
        // Both people left the candidates: their contracts now end on 2030-12-31 and no longer
        // within the days searched.
        QCOMPARE(rows(w->qryCandidates), 0);

        // Several units are given with a slash between them. Both registered people belong to
        // U00001, so the second code must be recognised for the two rows to appear.
        w->edtUnitID1->setText(QStringLiteral("U00002/U00001"));
        w->btnSearch2Click();
        QCOMPARE(rows(w->ADOQuery), 2);
        w->cxGrid->SetCurrentRow(0);
        // The test does not assume which person is in the first row. It notes the id before the
        // undo and then expects that person's own former end date, 9 days ahead for P1 or
        // yesterday for P2.
        const QString undone = VariantToText(w->ADOQuery->Value(0, QStringLiteral("PrsID")));
        msgs.answer(IDOK);
        w->bbCancelClick();
        QCOMPARE(rows(w->ADOQuery), 1);
        QCOMPARE(text(QStringLiteral("select ") + SqlDateText(QStringLiteral("ContractEndDate")) +
                          QStringLiteral(" from E_UnitPerson where PrsID=?"),
                      {undone}),
                 iso(today.addDays(undone == QLatin1String("P1") ? 9 : -1)));
        delete w;
    }

    // The queries: one case per member and condition that matters.
    void queriesSelectTheirRows_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("setup");
        QTest::addColumn<int>("expected");
        // The contracts end today, in 30 days and yesterday. Both ends of the range count, so P1
        // and P2 are found and P3, already ended, is not.
        QTest::newRow("contracts ending within 30 days") << "TfrmPrsContractSearch" << "rbSoon" << 2;
        QTest::newRow("all contracts") << "TfrmPrsContractSearch" << "" << 3;
        // U00009 does not exist and adds nothing, so the two terminations of U00001 remain.
        QTest::newRow("terminations, several units") << "TfrmContractStopSearch" << "units" << 2;
        // Department 02 belongs to U00002, which has two rows in B_ContractStop. One has boolStop
        // 0 and is not counted, which leaves 1.
        QTest::newRow("terminations by the company's department") << "TfrmContractStopSearch" << "dept" << 1;
        QTest::newRow("terminations per company") << "TfrmPrsContractStopStat" << "" << 2;
        // The agency type matches 人事代理, the client type of U00002, so one of the two companies
        // remains.
        QTest::newRow("certifications per company of agency clients") << "TfrmPrsContractCheckStat" << "agency" << 1;
        // The test types only 张, and the row of 张三 is found, so part of the clerk's name is
        // enough.
        QTest::newRow("certifications by clerk") << "TfrmPrsContractCheckSearch" << "clerk" << 1;
    }
    void queriesSelectTheirRows()
    {
        QFETCH(QString, window);
        QFETCH(QString, setup);
        QFETCH(int, expected);
        const QDate today = GetServerQDate();
        for (const auto& [id, days] : {std::pair{"P1", 0}, std::pair{"P2", 30}, std::pair{"P3", -1}})
            addPerson(QLatin1String(id), QLatin1String(id), QStringLiteral(",ContractEndDate"), {iso(today.addDays(days))});
        // The last row repeats P3 with boolStop 0. It must stay out of the lists and also out of
        // the sums checked at the end.
        QVERIFY(ExecSQLCmd(QStringLiteral("insert into B_ContractStop (UnitID,UnitName,PrsID,PrsName,boolStop) values "
                                          "('U00001','宏达科技','P1','P1','1'),('U00001','宏达科技','P2','P2','1'),"
                                          "('U00002','远航物流','P3','P3','1'),('U00002','远航物流','P3','P3','0')")));
        QVERIFY(ExecSQLCmd(QStringLiteral("insert into B_ContractCheck (UnitID,UnitName,PrsID,CheckPrs) values "
                                          "('U00001','宏达科技','P1','张三'),('U00002','远航物流','P3','李四')")));
        // The window is created by its class name, so one test body serves all the query windows.
        // The conversion below works because they share the base TfrmContractQuery, through which
        // their fields are reached by name.
        std::unique_ptr<TfrmBaseForm> form(ModuleWindows().find(window)->create(nullptr));
        form->Create();
        form->show();
        auto* w = qobject_cast<TfrmContractQuery*>(form.get());
        QVERIFY(w);
        // For this case the setup text is itself the name of the radio button. The other setups
        // are short labels translated here, and an empty one searches without a condition.
        if (setup == QLatin1String("rbSoon"))
            w->Editor<QRadioButton>(setup)->setChecked(true);
        else if (setup == QLatin1String("units"))
            w->Editor<QLineEdit>(QStringLiteral("edtUnitID"))->setText(QStringLiteral("U00001/U00009"));
        else if (setup == QLatin1String("dept"))
            w->Editor<QLineEdit>(QStringLiteral("edtDeptID"))->setText(QStringLiteral("02"));
        else if (setup == QLatin1String("agency"))
            w->Editor<QRadioButton>(QStringLiteral("rbTypeAgency"))->setChecked(true);
        else if (setup == QLatin1String("clerk"))
            w->Editor<QLineEdit>(QStringLiteral("edtCheckPrs"))->setText(QStringLiteral("张"));
        w->bbSearchClick();
        QCOMPARE(rows(w->ADOQuery), expected);
        if (window == QLatin1String("TfrmPrsContractStopStat")) {
            // The first summary counts the companies, 2. The second adds their terminations: 2 for
            // U00001 and 1 for U00002 make 3, as the row with boolStop 0 does not count.
            QCOMPARE(w->cxGrid->SummaryText(0), QStringLiteral("2"));
            QCOMPARE(w->cxGrid->SummaryText(1), QStringLiteral("3"));
        }
    }

    // The termination: regulation by reason, the lent-archive check in list
    // order, a failure at the last person, and one letter per person.
    void terminationChecksWritesAndPrints()
    {
        addPerson(QStringLiteral("P1"), QStringLiteral("王一"));
        addPerson(QStringLiteral("P2"), QStringLiteral("李二"));
        for (const char* p : {"P1", "P2"})
            QVERIFY(ExecSQLCmd(QStringLiteral("insert into E_UnitPrsRela (UnitID,PrsID,PrsState) values ('U00001',?,'在职')"),
                               {QLatin1String(p)}));
        // 李二 is entered first although her id sorts after that of 王一. Finding her first in the
        // check and in the printed pages therefore shows list order and not id order.
        QVERIFY(ExecSQLCmd(QStringLiteral("insert into B_ContractStop (UnitID,PrsID,PrsCode,PrsName,ByDate) values "
                                          "('U00001','P2','IDP2','李二','2026-01-02'),('U00001','P1','IDP1','王一','2026-01-01')")));
        // An archive item lent out in effect and not returned. It blocks the whole save, although
        // only one of the two ticked people has it.
        QVERIFY(ExecSQLCmd(QStringLiteral("insert into B_PrsArchLend (PrsID,boolEffect,boolReturn) values ('P2','1','0')")));
        ScriptedMessages msgs;
        auto* w = NewForm<TfrmPrsDimission>();
        w->show();
        QCOMPARE(rows(w->ADOQuery), 2);
        // Typing a reason selects the matching regulation. The last pass leaves 合同到期 with 第二十三条 in
        // the fields, and these are the values the printed letter must show further down.
        for (const auto& [reason, rule] : {std::pair{"辞职", "《劳动法》第二十四条"}, std::pair{"合同到期", "《劳动法》第二十三条"}}) {
            w->cmbReason->setEditText(QString::fromUtf8(reason));
            QCOMPARE(w->cmbFG->currentText(), QString::fromUtf8(rule));
        }
        w->bbSelectAllClick();
        QCOMPARE(w->cxGrid->TickedKeys().size(), 2);
        w->bbSaveClick();
        QCOMPARE(msgs.last().text, QStringLiteral("李二有未还回的档案材料，不能继续！"));
        QCOMPARE(count(QStringLiteral("select count(*) from E_UnitPerson where PrsState='在职'")), 2);

        QVERIFY(ExecSQLCmd(QStringLiteral("delete from B_PrsArchLend")));
        // Prepares a failure at the second person. P1 gets a second relation row with state x, and
        // the unique index forbids two rows of one person with the same state, so giving both rows
        // the state of a leaver collides.
        QVERIFY(ExecSQLCmd(QStringLiteral("insert into E_UnitPrsRela (UnitID,PrsID,PrsState) values ('U00001','P1','x')")));
        QVERIFY(ExecSQLCmd(QStringLiteral("create unique index ux_rela_state on E_UnitPrsRela (PrsID,PrsState)")));
        msgs.answer(IDOK);
        msgs.answer(IDOK);
        w->bbSaveClick();
        QVERIFY(msgs.last().text.startsWith(QStringLiteral("错误原因")));
        // P2 comes first in the list and was handled before the collision at P1. Both being
        // employed still, and no row marked as stopped, shows that the work already done for P2
        // was taken back.
        QCOMPARE(count(QStringLiteral("select count(*) from E_UnitPerson where PrsState='在职'")), 2);
        QCOMPARE(count(QStringLiteral("select count(*) from B_ContractStop where boolStop='1'")), 0);

        // Without the extra row the index no longer stands in the way, so the same save can run
        // through on the selection made earlier.
        QVERIFY(ExecSQLCmd(QStringLiteral("delete from E_UnitPrsRela where PrsState='x'")));
        ExecSQLCmd(QStringLiteral("update A_SysPara set SettingValue='远景人力' where SettingName='CorpName'"));
        w->edtRemark->setPlainText(QStringLiteral("自愿"));
        // Empties the list so that the two pages counted below come from this save alone.
        m_pages.clear();
        msgs.answer(IDOK);
        msgs.answer(IDOK);
        w->bbSaveClick();
        // The first page has to be 李二 with the reason, the regulation and the remark taken from
        // the window, and the second 王一. Both people are then leavers and gone from the list of
        // open terminations.
        QCOMPARE(msgs.last().text, QStringLiteral("操作完成！"));
        QCOMPARE(m_pages.size(), 2);
        QVERIFY2(m_pages[0].contains(QStringLiteral("李二")) && m_pages[0].contains(QStringLiteral("合同到期")) &&
                     m_pages[0].contains(QStringLiteral("《劳动法》第二十三条")) && m_pages[0].contains(QStringLiteral("自愿")),
                 qPrintable(m_pages[0]));
        QVERIFY(m_pages[1].contains(QStringLiteral("王一")));
        QCOMPARE(count(QStringLiteral("select count(*) from E_UnitPerson where PrsState='离职'")), 2);
        QCOMPARE(rows(w->ADOQuery), 0);
        delete w;
    }

    // Fewer than 15 insured years warns; the persons before a No are
    // registered; undo gives back the former state.
    void retirementWarnsRegistersAndUndoes()
    {
        addPerson(QStringLiteral("P1"), QStringLiteral("王一"), QStringLiteral(",Birthday"), {QStringLiteral("1950-05-01")});
        addPerson(QStringLiteral("P2"), QStringLiteral("李二"), QStringLiteral(",Birthday"), {QStringLiteral("1950-06-01")});
        // P1 has already left, unlike P2, so the undo at the end can show whether the former state
        // is restored or simply set to employed.
        QVERIFY(SetupExec(QStringLiteral("update E_UnitPerson set PrsState='离职' where PrsID='P1'")));
        // Puts the 29 inserts of the loop, 15 for P1 and 14 for P2, into one transaction.
        QVERIFY(BeginTrans());
        // Writes one month for each year, 200001 to 201401 for P1 and up to 201301 for P2. P1 just
        // reaches the 15 years and is not asked about, while P2 has 14 and triggers the warning.
        for (int y = 0; y < 15; ++y) {
            QVERIFY(ExecSQLCmd(QStringLiteral("insert into B_A01MonthPrs (PrsID,TheMonth) values ('P1',?)"),
                               {QString::number(2000 + y) + QStringLiteral("01")}));
            if (y < 14)
                QVERIFY(ExecSQLCmd(QStringLiteral("insert into B_A01MonthPrs (PrsID,TheMonth) values ('P2',?)"),
                                   {QString::number(2000 + y) + QStringLiteral("01")}));
        }
        QVERIFY(CommitTrans());
        ScriptedMessages msgs;
        auto* w = NewForm<TfrmPrsRetire>();
        w->show();
        QCOMPARE(rows(w->qryCandidates), 2);
        // The age must be a whole number. The Chinese word for sixty is refused before any search,
        // and the field is cleared so that it does not get in the way of the registration.
        w->edtAge->setText(QStringLiteral("六十"));
        w->btnFindClick();
        QCOMPARE(msgs.last().text, QStringLiteral("年龄必须是整数！"));
        w->edtAge->clear();
        w->cxGridCandidates->SelectAll();
        SetDate(w->edtRemarkDate, QDate(2026, 1, 1));
        // The first answer confirms the registration as a whole, the second refuses P2 when the
        // warning about the insured years comes up.
        msgs.answer(IDOK);
        msgs.answer(IDNO);
        w->cxButton1Click();
        // The warning is the message before the last, because the closing message still follows
        // the No. P1, handled earlier, stays registered and P2 remains employed.
        QCOMPARE(msgs.shown()[msgs.count() - 2].text,
                 QStringLiteral("姓名为李二的人系统中保险缴费记录没有达到15年，确定要进行退休处理吗？"));
        QCOMPARE(msgs.last().text, QStringLiteral("登记完成！"));
        QCOMPARE(text(QStringLiteral("select PrsState from E_UnitPerson where PrsID='P1'")), QStringLiteral("退休"));
        QCOMPARE(text(QStringLiteral("select PrsState from E_UnitPerson where PrsID='P2'")), QStringLiteral("在职"));
        QCOMPARE(w->cxPageControl1->currentIndex(), 1);
        // Empties the month condition so that the search does not leave out the retirement just
        // registered.
        w->edtTheMonth->clear();
        w->btnSearch2Click();
        QCOMPARE(rows(w->ADOQuery), 1);
        w->cxGrid->SetCurrentRow(0);
        msgs.answer(IDOK);
        w->bbRefreshClick();
        QCOMPARE(msgs.last().text, QStringLiteral("撤销完成！"));
        // P1 goes back to 离职 and not to 在职, so the undo uses the state held before the retirement.
        QCOMPARE(text(QStringLiteral("select PrsState from E_UnitPerson where PrsID='P1'")), QStringLiteral("离职"));
        delete w;
    }

    // The retirement query prints the rows it shows.
    void retirementQueryPrintsTheShownRows()
    {
        // Only P1 meets both conditions: P2 has BoolRetire 0 and P3 belongs to another unit. Each
        // of the two would show up on the page if its condition were ignored.
        QVERIFY(ExecSQLCmd(QStringLiteral("insert into B_PrsRetire (PrsID,PrsName,UnitID,RetireDate,ByDate,ByOprName,BoolRetire) "
                                          "values ('P1','王一','U00001','2026-01-01','2026-01-01','a','1'),"
                                          "('P2','李二','U00001','2026-01-01','2026-01-01','a','0'),"
                                          "('P3','赵三','U00002','2026-01-01','2026-01-01','a','1')")));
        report::ReportLayout layout;
        report::ReportBand band;
        band.objects.push_back({report::ObjectKind::Text, QRectF(0, 0, 60, 6), QStringLiteral("[PrsName]")});
        layout.bands.push_back(band);
        // The folder may not exist yet, and a file cannot be saved into a missing one. mkpath also
        // creates parent folders and succeeds if the path is already there.
        QDir().mkpath(ReportFolder());
        QVERIFY(report::SaveLayoutFile(ReportFilePath(QStringLiteral("人员退休查询")), layout));
        SaveReportFile(QStringLiteral("人员退休查询"), QStringLiteral(".RLS"));
        ScriptedMessages msgs;
        auto* w = NewForm<TfrmPrsRetireSearch>();
        w->show();
        // U00003 has no retirements, so the list of two units gives just the row of U00001.
        w->edtUnitID1->setText(QStringLiteral("U00001/U00003"));
        w->bbSearchClick();
        QCOMPARE(rows(w->ADOQuery), 1);
        w->pbbPrintViewClick();
        QCOMPARE(m_pages.size(), 1);
        QVERIFY2(m_pages[0].contains(QStringLiteral("王一")) && !m_pages[0].contains(QStringLiteral("李二")) &&
                     !m_pages[0].contains(QStringLiteral("赵三")),
                 qPrintable(m_pages[0]));
        delete w;
    }
};

CORVANE_TEST_MAIN(TestLifeEventWindows)
#include "test_life_event_windows.moc"
