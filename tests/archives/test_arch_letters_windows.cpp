/*
 * Takes the two letter windows from search to printed page by setting fields, calling click
 * handlers and reading back fields, messages and tables. The current grid row decides what the
 * window's TLetterFrame shows, either that person's stored letter or a proposal; saving writes the
 * frame to the database and shows the number drawn. Printing ends in a preview runner that
 * collects page texts in m_pages, where the tests look for the stored values. An unsaved letter is
 * refused for printing, so each test saves before it checks a page.
 */
#include "archives/windows/prs_arch_out_xin.h"
#include "forms/base/form_seams.h"
#include "forms/grid/data_grid.h"
#include "forms/grid/query_dataset.h"
#include "forms/report/report_print.h"
#include "foundation/message_box.h"
#include "foundation/operator_info.h"
#include "foundation/statements.h"
#include "foundation/sys_para.h"
#include "setup_exec.h"
#include "test_support.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>

// The letter windows headless: the list, the letter shown at each row
// change, the type switch, 保存 with its messages, and the print through
// the shipped layouts.
class TestArchLettersWindows : public QObject
{
    Q_OBJECT
    std::unique_ptr<TestDatabase> db;
    // One string per printed page, filled by the preview runner and emptied before each test, so
    // its size tells whether anything was printed.
    QStringList m_pages;

    static QString text(const QString& sql, const SqlParams& p = {}) { return GetValue(sql, p).toString(); }
    static QString field(TLetterFrame* f, const char* name) { return f->Field(QString::fromLatin1(name))->text(); }
    static void setField(TLetterFrame* f, const char* name, const QString& value)
    {
        f->Field(QString::fromLatin1(name))->setText(value);
    }

private Q_SLOTS:
    void initTestCase()
    {
        InstallReportHooks();
        SetDialogRunner([](QDialog*) { return int(QDialog::Rejected); });
        SetReportPreviewRunner([this](ReportPreviewDialog& d) {
            report::Report& r = d.report();
            // prepare() is the loop's bound, so it has run before the first call of pageTexts().
            for (int p = 0; p < r.prepare(); ++p) {
                QString page;
                // The bar keeps neighbouring texts apart, so a phrase searched for later has to
                // stand within one text of the page.
                for (const report::PageText& t : r.pageTexts(p))
                    page += t.text + QLatin1Char('|');
                m_pages << page;
            }
        });
    }
    void init()
    {
        db = std::make_unique<TestDatabase>();
        m_pages.clear();
        OperatorInfo = TOperatorInfo();
        OperatorInfo.OprCode = QStringLiteral("0007");
        OperatorInfo.OprName = QStringLiteral("张敏");
        OperatorInfo.IfAdmin = QStringLiteral("1");
        QVERIFY(SetSysPara(QStringLiteral("CorpName"), QStringLiteral("测试人力资源公司")));
        QVERIFY(ExecSQLCmd(QStringLiteral("insert into E_UnitInfo (UnitID,UnitName,UnitState,CustomType,VocaType) values "
                                          "('U060','六十公司','正常','劳务派遣','制造业'),"
                                          "('U061','代理公司','正常','人事代理','服务业')")));
        // P1 has no letter and P2 gets one below, so moving between the two rows shows a proposal
        // and a stored letter in turn.
        QVERIFY(SetupExec(QStringLiteral("insert into E_UnitPerson (PrsID,PrsName,Sex,UnitID,UnitName,grgb,ArchNeed,"
                                          "ZCUnitName) values ('P1','王芳','女','U060','六十公司','1','已转出','市人才交流中心'),"
                                          "('P2','李强','男','U061','代理公司','干部','已转出','')")));
        // 0005 is the highest number in the table, which makes 0006 the one drawn for P1.
        QVERIFY(ExecSQLCmd(QStringLiteral("insert into B_JSX (yearid,code,name,name2,remark,prsid,type,title,bydate,bddate) "
                                          "values ('2025','0005','李强','赵六','随档','P2','干部','干 部 介 绍 信',"
                                          "'2025-06-01','2025-06-15')")));
    }
    void cleanup() { db.reset(); }

    void introductionLetterWindow()
    {
        TfrmPrsArchOutXin w;
        w.Create();
        w.show();
        QCOMPARE(w.windowTitle(), QStringLiteral("档案转出证明信"));
        TLetterFrame* f = w.Framexin1;
        w.bbSearchClick();
        // the first person has no letter: a proposal, addressed to the agency
        QCOMPARE(w.cxGrid->CurrentRow(), 0);
        QCOMPARE(field(f, "edttitle"), QStringLiteral("企 业 职 工 流 动 介 绍 信"));
        QCOMPARE(field(f, "edtunit"), QStringLiteral("测试人力资源公司"));
        QCOMPARE(field(f, "edttounit"), QStringLiteral("市人才交流中心"));
        QCOMPARE(field(f, "edtcode"), QString());
        ScriptedMessages msgs;
        // A proposal has no stored row to print. The empty m_pages shows that the preview was not
        // started, beyond the message having appeared.
        w.pbbPrintViewClick();
        QCOMPARE(msgs.last().text, QStringLiteral("没有查询结果，不能打印！"));
        QVERIFY(m_pages.isEmpty());

        // the stored letter of the next person, then a cleared proposal again
        QVERIFY(w.cxGrid->SetCurrentRow(1));
        QCOMPARE(field(f, "edtcode"), QStringLiteral("0005"));
        QCOMPARE(field(f, "edtname2"), QStringLiteral("赵六"));
        QCOMPARE(field(f, "edtbdday"), QStringLiteral("15"));
        QCOMPARE(f->findChild<QPlainTextEdit*>(QStringLiteral("edtremark"))->toPlainText(), QStringLiteral("随档"));
        QVERIFY(w.cxGrid->SetCurrentRow(0));
        // 赵六 and 随档 came from P2's letter. Without clearing, they would stay in the frame and be
        // saved into P1's.
        QCOMPARE(field(f, "edtname2"), QString());
        QCOMPARE(f->findChild<QPlainTextEdit*>(QStringLiteral("edtremark"))->toPlainText(), QString());

        // the type switch, then 保存 draws the next number
        Q_EMIT w.edttype->textActivated(QStringLiteral("干部"));
        // The signal is sent by hand because QComboBox emits textActivated for a user's choice,
        // not when code changes the text. Title and type in the frame both follow it.
        QCOMPARE(field(f, "edttitle"), QStringLiteral("干 部 介 绍 信"));
        QCOMPARE(field(f, "edttype"), QStringLiteral("干部"));
        // Month 13 is refused before anything is written, so the one row counted is P2's.
        setField(f, "edtbdmonth", QStringLiteral("13"));
        w.bbSaveClick();
        QCOMPARE(msgs.last().text, QStringLiteral("报到日期不正确，请重新输入！"));
        QCOMPARE(text(QStringLiteral("select count(*) from B_JSX")), QStringLiteral("1"));
        // The proposed day is today's, and December has 31 days, so the date is valid on whichever
        // day the test runs.
        setField(f, "edtbdmonth", QStringLiteral("12"));
        w.bbSaveClick();
        QCOMPARE(msgs.last().text, QStringLiteral("保存成功！"));
        QCOMPARE(field(f, "edtcode"), QStringLiteral("0006"));
        QCOMPARE(text(QStringLiteral("select type||title from B_JSX where prsid='P1'")), QStringLiteral("干部干 部 介 绍 信"));

        // 保存 again asks; No changes nothing
        setField(f, "edtrs", QStringLiteral("贰"));
        // edtrs is the field behind prscount. After No the table still has 壹; after Yes the same
        // letter holds 贰 and keeps 0006.
        msgs.answer(IDNO);
        w.bbSaveClick();
        QCOMPARE(msgs.last().text, QStringLiteral("此人员调动信息已经存在，是否修改了保存！"));
        QCOMPARE(text(QStringLiteral("select prscount from B_JSX where prsid='P1'")), QStringLiteral("壹"));
        msgs.answer(IDYES);
        w.bbSaveClick();
        QCOMPARE(text(QStringLiteral("select prscount||code from B_JSX where prsid='P1'")), QStringLiteral("贰0006"));

        // the print shows the stored letter through its layout
        w.bbPrintClick();
        QCOMPARE(m_pages.size(), 1);
        // 贰 and 0006 show that the page carries the updated letter, while the company name comes
        // from CorpName.
        for (const char* part : {"干 部 介 绍 信", "】字第0006号", "测试人力资源公司", "兹介绍王芳同志等贰名到市人才交流中心贵处"})
            QVERIFY2(m_pages.first().contains(QString::fromUtf8(part)), part);
    }

    void wageLetterWindow()
    {
        TfrmPrsGZMoveXin w;
        w.Create();
        w.show();
        QCOMPARE(w.windowTitle(), QStringLiteral("工资转移介绍信"));
        TLetterFrame* f = w.FrameGZZY1;
        // The editor is called edtUnitName but is given the client's ID. U060 leaves P1 alone in
        // the list.
        w.Filters()->IdEditor(QStringLiteral("edtUnitName"))->setText(QStringLiteral("U060"));
        w.bbSearchClick();
        QCOMPARE(w.ADOQuery->rowCount(), 1);
        QCOMPARE(field(f, "edtoldunit"), QStringLiteral("六十公司"));
        QCOMPARE(field(f, "edtcytype"), QStringLiteral("制造业"));
        QCOMPARE(field(f, "edtbyname"), QStringLiteral("张敏"));
        ScriptedMessages msgs;
        // The wage window refuses an unsaved letter with a message of its own, different from the
        // introduction window's.
        w.bbPrintClick();
        QCOMPARE(msgs.last().text, QStringLiteral("您还没有保存，请先保存！"));
        setField(f, "edtffday", QStringLiteral("x"));
        w.bbSaveClick();
        QCOMPARE(msgs.last().text, QStringLiteral("工资发至日期不正确，请重新输入！"));
        // Day 1 exists in every month, so it fits whatever month was proposed.
        setField(f, "edtffday", QStringLiteral("1"));
        // The amount is kept as text: comma and single decimal go into gradegz and onto the page
        // as typed, 1,234.5 and not 1234.50.
        setField(f, "edtgradegz", QStringLiteral("1,234.5"));
        w.bbSaveClick();
        QCOMPARE(msgs.last().text, QStringLiteral("保存成功！"));
        // B_GZMove had no letter yet, so numbering starts at 0001 although B_JSX already holds
        // 0005.
        QCOMPARE(field(f, "edtcode"), QStringLiteral("0001"));
        QCOMPARE(text(QStringLiteral("select gradegz from B_GZMove")), QStringLiteral("1,234.5"));
        w.pbbPrintViewClick();
        QCOMPARE(m_pages.size(), 1);
        for (const char* part : {"工 资 转 移 介 绍 信", "劳字第0001号", "工资额1,234.5元", "测试人力资源公司"})
            QVERIFY2(m_pages.first().contains(QString::fromUtf8(part)), part);
    }
};

CORVANE_TEST_MAIN(TestArchLettersWindows)
#include "test_arch_letters_windows.moc"
