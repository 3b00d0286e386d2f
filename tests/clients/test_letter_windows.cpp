/*
 * Drives the certificate letter and customer demand windows headless, each test on a database of
 * its own, by filling widgets and calling the slots behind the buttons. Modal steps go through
 * seams: a dialog runner plays the user inside a picker or editor, ScriptedMessages records
 * message boxes and supplies queued answers, and PreviewToFile turns a preview into a PDF whose
 * text is read back. Runners and answers must therefore be in place before the click that needs
 * them. Results are checked both in the window's datasets and with direct SQL, so a window that
 * merely shows the right value does not pass.
 */
#include "report_test_util.h"
#include "clients/logic/demands.h"
#include "clients/logic/letters.h"
#include "clients/windows/contract_search.h"
#include "clients/windows/khgk.h"
#include "clients/windows/khgk_search.h"
#include "clients/windows/zmx.h"
#include "clients/windows/zmx_type.h"
#include "forms/base/date_edit.h"
#include "forms/base/field_binding.h"
#include "forms/base/form_seams.h"
#include "forms/base/named_widgets.h"
#include "forms/grid/data_grid.h"
#include "forms/grid/query_dataset.h"
#include "forms/pickers/pickers.h"
#include "forms/report/report_preview.h"
#include "forms/report/report_print.h"
#include "foundation/business_records.h"
#include "foundation/operator_info.h"
#include "foundation/message_box.h"
#include "foundation/statements.h"
#include "foundation/sys_para.h"
#include "platform/report/report_layout.h"
#include "shell/module_keys.h"
#include "shell/module_windows.h"
#include "setup_exec.h"
#include "test_support.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>

using namespace demands;

// The certificate letter and customer demand windows headless on the
// database: messages, what the buttons write and what the prints hold.
class TestLetterWindows : public QObject
{
    Q_OBJECT
    std::unique_ptr<TestDatabase> db;
    // Holds the PDF files of one test. init() replaces it, and a QTemporaryDir removes its folder
    // when it is destroyed, so no file from one test is found by the next.
    std::unique_ptr<QTemporaryDir> out;

    // A null or non-numeric value converts to 0, so this suits count queries, where a missing
    // result and a true zero need no distinction.
    static int count(const QString& sql, const SqlParams& params = {}) { return GetValue(sql, params).toInt(); }
    static QString text(const QString& sql, const SqlParams& params = {})
    {
        return VariantToText(GetValue(sql, params));
    }
    // Collects one column in dataset order, so comparing the result with a list checks the order
    // of the rows as well as their values. An empty dataset gives an empty list.
    static QStringList listed(TQueryDataSet* ds, const char* field)
    {
        QStringList out;
        for (int r = 0; r < ds->RecordCount(); ++r)
            out << VariantToText(ds->Value(r, QLatin1String(field)));
        return out;
    }
    // Every preview of the scope goes to a PDF file.
    struct PreviewToFile {
        // The installed runner captures this object by pointer, so the object has to stay where it
        // is while previews can open. Its destructor installs an empty runner, which keeps a later
        // preview from calling into an object that is gone.
        QString file;
        int shown = 0;
        explicit PreviewToFile(const QString& f) : file(f)
        {
            SetReportPreviewRunner([this](ReportPreviewDialog& d) {
                ++shown;
                // QVERIFY leaves only the lambda here. A failed export is recorded as a test
                // failure, but the calling test runs on to its next statement.
                QVERIFY(d.exportTo(file));
            });
        }
        ~PreviewToFile() { SetReportPreviewRunner({}); }
    };
    // Stores a demand for unit U001 through SaveDemand, with its programme given by the two flags;
    // both may be set. QVERIFY2 returns from this helper alone, so after a failed save the calling
    // test still continues and may report follow-on failures.
    static void demand(const char* number, bool recruit, bool train)
    {
        TDemand d;
        d.customerId = QLatin1String(number);
        d.unitId = QStringLiteral("U001");
        d.unitName = QStringLiteral("甲公司");
        d.recruit = recruit;
        d.train = train;
        QString error;
        QVERIFY2(SaveDemand(d, &error), qPrintable(error));
    }

private Q_SLOTS:
    // Runs before each test. It signs in an administrator and creates the unit and the person that
    // the later tests refer to by U001 and P001; the name 王五 and the identity number reappear in
    // the expected letter text.
    void init()
    {
        db = std::make_unique<TestDatabase>();
        out = std::make_unique<QTemporaryDir>();
        OperatorInfo.OprCode = QStringLiteral("admin");
        OperatorInfo.OprName = QStringLiteral("管理员");
        OperatorInfo.IfAdmin = QStringLiteral("1");
        OperatorInfo.GroupInfo.GrpCode = QStringLiteral("000");
        QVERIFY(ExecSQLCmd(QStringLiteral("insert into E_UnitInfo (UnitID,UnitName,UnitState) values (?,?,?)"),
                           {QStringLiteral("U001"), QStringLiteral("甲公司"), QStringLiteral("正常")}));
        QVERIFY(SetupExec(QStringLiteral("insert into E_UnitPerson (PrsID,PrsName,PrsCode,UnitID,UnitName,PrsState,"
                                          "SendDate) values (?,?,?,?,?,?,?)"),
                           {QStringLiteral("P001"), QStringLiteral("王五"), QStringLiteral("110101199001011234"),
                            QStringLiteral("U001"), QStringLiteral("甲公司"), QStringLiteral("在职"),
                            QDate(2025, 3, 1)}));
    }
    // Runs after each test, also after a failed one, so a dialog runner left by a test cannot
    // answer the dialogs of the next. The runners capture locals of their tests, which no longer
    // exist by now.
    void cleanup()
    {
        SetDialogRunner({});
        db.reset();
    }

    void theKeysOpenTheirWindows()
    {
        RegisterAllModuleWindows();
        for (const char* key : {"frmZMXType", "frmZMX", "frmKHGKZP", "frmKHGKPX", "frmKHGKSearch", "frmContractSearch"}) {
            const modkeys::ModuleKey* m = modkeys::FindModuleKey(QLatin1String(key));
            // The null test comes first because the window class is read through the pointer. The
            // key is the failure text, which tells which pass of the loop failed.
            QVERIFY2(m && ModuleWindows().contains(m->windowClass), key);
        }
    }

    void templateWindowAddsChangesAndDeletes()
    {
        ScriptedMessages msgs;
        std::unique_ptr<TfrmZMXType> w(NewForm<TfrmZMXType>());
        w->show();
        QCOMPARE(w->windowTitle(), QStringLiteral("证明信维护"));
        // Saving an empty form meets the name check first. Once the name is filled the next
        // attempt stops at the content check, and the count of 0 below shows that neither refused
        // attempt wrote a row.
        w->bbSaveClick();
        QCOMPARE(msgs.last().text, QStringLiteral("证明信名称不能空！"));
        QCOMPARE(msgs.last().caption, QStringLiteral("警告"));
        w->edtTypeName->setText(QStringLiteral("在职证明"));
        w->bbSaveClick();
        QCOMPARE(msgs.last().text, QStringLiteral("证明信内容不能空！"));
        QCOMPARE(count(QStringLiteral("select count(*) from d_zmxtype")), 0);

        w->edtTitle->setText(QStringLiteral("证明"));
        w->edtNr2->setPlainText(QStringLiteral("兹证明#姓名#在我司工作。"));
        w->edtDW->setText(QStringLiteral("甲公司"));
        w->bbSaveClick();
        QCOMPARE(msgs.last().text, QStringLiteral("保存完成！"));
        QCOMPARE(text(QStringLiteral("select Nr2 from d_zmxtype where TypeName='在职证明'")),
                 QStringLiteral("兹证明#姓名#在我司工作。"));
        // After a successful save the name and title are empty again, ready for another template,
        // while the company keeps its text.
        QVERIFY(w->edtTypeName->text().isEmpty() && w->edtTitle->text().isEmpty());
        QCOMPARE(w->edtDW->text(), QStringLiteral("甲公司"));   // the other fields stay

        // an existing template is changed in the grid and written by 修改保存
        QCOMPARE(w->ADOQuery->RecordCount(), 1);
        QVERIFY(w->cxGrid->SetCellText(0, w->cxGrid->ColumnByField(QStringLiteral("Title")), QStringLiteral("在职证明书")));
        w->bbEditSaveClick();
        QCOMPARE(text(QStringLiteral("select Title from d_zmxtype")), QStringLiteral("在职证明书"));

        // Remembers how many messages were shown so far. An equal count after the delete proves
        // that no question was asked, which looking at the last message could not show.
        const int shown = msgs.count();
        w->cxGrid->SetCurrentRow(0);
        w->bbDelClick();
        QCOMPARE(msgs.count(), shown);   // without asking
        QCOMPARE(count(QStringLiteral("select count(*) from d_zmxtype")), 0);
    }

    void letterIsFilledSavedAndPrinted()
    {
        REQUIRE_PDFTOTEXT();
        ScriptedMessages msgs;
        // The company name is a system parameter rather than part of the template, so it has to be
        // stored before the letter is printed.
        QVERIFY(SaveSysPara(QStringLiteral("CorpName"), QStringLiteral("公司名称"), QStringLiteral("星海人力")));
        QVERIFY(ExecSQLCmd(QStringLiteral("insert into d_zmxtype (TypeName,Title,Nr1,Nr2,Nr3,DW) values (?,?,?,?,?,?)"),
                           {QStringLiteral("在职证明"), QStringLiteral("在职证明"), QStringLiteral("致有关单位："),
                            QStringLiteral("兹证明#姓名#（身份证号#身份证号#）由我司派往#单位名称#。"),
                            QStringLiteral("特此证明。"), QStringLiteral("星海人力资源公司")}));
        std::unique_ptr<TfrmZMX> w(NewForm<TfrmZMX>());
        w->show();
        QCOMPARE(w->cmbTypeName->count(), 1);
        // Loading a person without a chosen template is refused with the same message as saving
        // without one. The template has to come first because its text holds the placeholders that
        // the person's data fills.
        w->btnLoadPrs->click();
        QCOMPARE(msgs.last().text, QStringLiteral("证明信名称不能空！"));
        w->bbSaveClick();
        QCOMPARE(msgs.last().text, QStringLiteral("证明信名称不能空！"));

        w->cmbTypeName->setCurrentIndex(0);
        w->bbSaveClick();
        QCOMPARE(msgs.last().text, QStringLiteral("请调入人员信息！"));
        QCOMPARE(msgs.last().caption, QStringLiteral("警告"));
        // Plays the user in the person picker: searches by the surname 王, makes the first hit
        // current and accepts. Any other dialog is rejected, so an unexpected one cannot pass for
        // a successful pick.
        SetDialogRunner([](QDialog* d) {
            auto* picker = qobject_cast<TfrmSelectPerson*>(d);
            if (!picker)
                return int(QDialog::Rejected);
            picker->edtPrsName->setText(QStringLiteral("王"));
            picker->btnSearch->click();
            picker->cxGrid->SetCurrentRow(0);
            return int(QDialog::Accepted);
        });
        w->btnLoadPrs->click();
        // The template text with its three markers replaced: #姓名# by 王五, #身份证号# by
        // 110101199001011234 and #单位名称# by 甲公司. The same string is compared with the screen and
        // later with the stored row.
        const QString body = QStringLiteral("兹证明王五（身份证号110101199001011234）由我司派往甲公司。");
        QCOMPARE(w->edtNr2->toPlainText(), body);
        QCOMPARE(w->edtPrsID->text(), QStringLiteral("P001"));
        QCOMPARE(w->edtNr1->text(), QStringLiteral("致有关单位："));
        // Checks the form of the date and not its value, so the test does not depend on the day it
        // runs. 2026年05月01日 matches, while 2026年5月1日 would fail because month and day need two
        // digits.
        QVERIFY(QRegularExpression(QStringLiteral("^\\d{4}年\\d{2}月\\d{2}日$")).match(w->edtRQ->text()).hasMatch());

        w->bbSaveClick();
        QCOMPARE(msgs.last().text, QStringLiteral("录入完成！"));
        // Selecting by the operator's name as well as by the person shows that the saved letter
        // carries the name of whoever is signed in.
        QCOMPARE(text(QStringLiteral("select Nr2 from b_zmx where PrsID='P001' and ByOprName=?"), {OperatorInfo.OprName}),
                 body);
        QCOMPARE(w->ADOQueryHis->RecordCount(), 1);

        // the seeded letter page prints the fields on screen and the agency's name
        PreviewToFile preview(out->filePath(QStringLiteral("letter.pdf")));
        w->pbbPrintViewClick();
        QCOMPARE(preview.shown, 1);
        // Text taken from a PDF can hold line breaks and spaces where the layout wrapped or
        // positioned it. Removing all white space lets a phrase be found even if it was split over
        // two lines.
        const QString pdf = PdfText(preview.file).remove(QRegularExpression(QStringLiteral("\\s")));
        QVERIFY2(pdf.contains(QStringLiteral("兹证明王五")) && pdf.contains(QStringLiteral("110101199001011234")),
                 qPrintable(pdf));
        QVERIFY2(pdf.contains(QStringLiteral("星海人力")) && pdf.contains(QStringLiteral("特此证明")), qPrintable(pdf));
    }

    void demandWindowListsEveryProgrammeItsTextHolds()
    {
        // The three demands cover recruiting only, both programmes, and training only. K00000002
        // must therefore appear in both modes below, which a comparison with one exact programme
        // text would miss.
        demand("K00000001", true, false);
        demand("K00000002", true, true);
        demand("K00000003", false, true);
        std::unique_ptr<TfrmKHGK> w(NewForm<TfrmKHGK>());
        w->show();
        // The mode is taken from this field when ApplyTypeMode() runs, so the text has to be set
        // before the call. Switching the mode changes the title, the listed demands and the
        // visible columns of both grids together.
        w->edtType->setText(QStringLiteral("招聘"));
        w->ApplyTypeMode();
        QCOMPARE(w->windowTitle(), QStringLiteral("招聘管控表"));
        QCOMPARE(listed(w->ADOQuery1, "customerid"), (QStringList{"K00000001", "K00000002"}));
        QVERIFY(!w->cxGrid->IsColumnVisible(w->cxGrid->ColumnByField(QStringLiteral("pxcontent"))));
        QVERIFY(w->cxGridDetail->IsColumnVisible(w->cxGridDetail->ColumnByField(QStringLiteral("gw"))));
        QVERIFY(!w->cxGridDetail->IsColumnVisible(w->cxGridDetail->ColumnByField(QStringLiteral("teacher"))));

        w->edtType->setText(QStringLiteral("培训"));
        w->ApplyTypeMode();
        QCOMPARE(w->windowTitle(), QStringLiteral("培训管控表"));
        QCOMPARE(listed(w->ADOQuery1, "customerid"), (QStringList{"K00000002", "K00000003"}));
        QVERIFY(w->cxGrid->IsColumnVisible(w->cxGrid->ColumnByField(QStringLiteral("pxcontent"))));
        QVERIFY(!w->cxGridDetail->IsColumnVisible(w->cxGridDetail->ColumnByField(QStringLiteral("gw"))));

        // the search row narrows within the mode
        w->edtCustomerID->setText(QStringLiteral("K00000003"));
        // K00000003 is a training demand, so it is found while the window is in training mode. The
        // number condition is applied in addition to the mode and does not replace it.
        w->btnquery->click();
        QCOMPARE(listed(w->ADOQuery1, "customerid"), QStringList{"K00000003"});
    }

    void demandEditorSavesKeepsAndRefuses()
    {
        ScriptedMessages msgs;
        std::unique_ptr<TfrmKHGK> w(NewForm<TfrmKHGK>());
        w->show();
        w->edtType->setText(QStringLiteral("培训"));
        w->ApplyTypeMode();

        QString proposed;
        // Stands in for the user in the demand editor. It notes the number the editor proposes,
        // fills in the unit and saves, and returns the dialog's own result so that the window sees
        // what the save button led to.
        SetDialogRunner([&proposed](QDialog* d) {
            auto* dlg = qobject_cast<TfrmGKAdd*>(d);
            if (!dlg)
                return int(QDialog::Rejected);
            proposed = dlg->DemandFields()->Value(QStringLiteral("customerid")).toString();
            // QVERIFY expands to a return without a value, which does not compile in a lambda
            // returning int. The inner lambda returns nothing and is called at once; if the check
            // fails, the failure is recorded and the outer lambda still goes on.
            [&] {
                QVERIFY(dlg->chkPX->isChecked() && !dlg->chkZP->isChecked());
            }();
            dlg->DemandFields()->SetValue(QStringLiteral("unitid"), QStringLiteral("U001"));
            dlg->DemandFields()->SetValue(QStringLiteral("unitname"), QStringLiteral("甲公司"));
            dlg->barsave->click();
            return dlg->result();
        });
        w->bbAddClick();
        // With no demand stored yet, the first proposed number is K00000001. The new demand is
        // listed under it because the runner left the number as proposed.
        QCOMPARE(proposed, QStringLiteral("K00000001"));
        QCOMPARE(listed(w->ADOQuery1, "customerid"), QStringList{"K00000001"});
        // an empty date is stored as null
        QCOMPARE(count(QStringLiteral("select count(*) from B_DemControl where submitdate is null and conprogram='培训'")), 1);

        // the training item typed in the list stays through an edit
        QVERIFY(w->cxGrid->SetCellText(0, w->cxGrid->ColumnByField(QStringLiteral("pxcontent")), QStringLiteral("叉车")));
        // Changes only the clerk in the editor. The training item was typed in the list and is not
        // touched here, so finding 叉车 afterwards shows that saving the editor does not blank a
        // column it was not asked to change.
        SetDialogRunner([](QDialog* d) {
            auto* dlg = qobject_cast<TfrmGKAdd*>(d);
            dlg->DemandFields()->SetValue(QStringLiteral("oprname"), QStringLiteral("赵"));
            dlg->barsave->click();
            return dlg->result();
        });
        w->bbEditClick();
        QCOMPARE(text(QStringLiteral("select pxcontent from B_DemControl")), QStringLiteral("叉车"));
        QCOMPARE(text(QStringLiteral("select oprname from B_DemControl")), QStringLiteral("赵"));

        // a second demand with the same number is refused, nothing written
        SetDialogRunner([](QDialog* d) {
            auto* dlg = qobject_cast<TfrmGKAdd*>(d);
            dlg->DemandFields()->SetValue(QStringLiteral("unitid"), QStringLiteral("U001"));
            dlg->DemandFields()->SetValue(QStringLiteral("customerid"), QStringLiteral("K00000001"));
            dlg->barsave->click();
            return dlg->result();
        });
        // The runner overwrites the proposed number with the one already in use. The save then
        // reports the clash by number, and the row count stays 1, so the first demand is neither
        // doubled nor replaced.
        w->bbAddClick();
        QCOMPARE(msgs.last().text, QStringLiteral("编号“K00000001”已被其它需求使用，请换一个编号！"));
        QCOMPARE(count(QStringLiteral("select count(*) from B_DemControl")), 1);

        // an entry of the current demand, then the demand goes with it
        SetDialogRunner([](QDialog* d) {
            auto* dlg = qobject_cast<TfrmGKAdd*>(d);
            [&] {
                // the training fields of the mode, without the window's tool bar
                QVERIFY(dlg->EntryFields()->Editor(QStringLiteral("teacher"))->isVisibleTo(dlg));
                QVERIFY(dlg->EntryFields()->Editor(QStringLiteral("PXSuccessPre"))->isVisibleTo(dlg));
                QVERIFY(!dlg->EntryFields()->Editor(QStringLiteral("gw"))->isVisibleTo(dlg));
                QVERIFY(!dlg->barsave->isVisibleTo(dlg));
            }();
            // The first click comes with an empty entry and must leave the dialog's result at
            // Rejected. The fields are then filled and the button clicked again in the same
            // dialog, which shows that a refusal leaves the editor usable.
            dlg->btnOK->click();
            [&] { QCOMPARE(dlg->result(), int(QDialog::Rejected)); }();
            dlg->EntryFields()->SetValue(QStringLiteral("demoprname"), QStringLiteral("赵"));
            dlg->EntryFields()->SetValue(QStringLiteral("demremark"), QStringLiteral("安全操作"));
            dlg->btnOK->click();
            return dlg->result();
        });
        w->btnAddDetailClick();
        // This message stems from the first, empty click. It is still the last one, so the second
        // click saved the entry without showing a message.
        QCOMPARE(msgs.last().text, QStringLiteral("请填写管控记录！"));
        QCOMPARE(w->ADOQuery2->RecordCount(), 1);
        QCOMPARE(text(QStringLiteral("select demremark from B_DemDetail where customerid='K00000001'")),
                 QStringLiteral("安全操作"));

        // The answer is queued before the click because the question is asked inside bbDelClick().
        // Deleting the demand has to remove its entries too, or B_DemDetail would keep rows whose
        // customerid no longer has a demand.
        msgs.answer(IDYES);
        w->bbDelClick();
        QCOMPARE(msgs.last().text, QStringLiteral("确定删除吗？"));
        QCOMPARE(count(QStringLiteral("select count(*) from B_DemControl")), 0);
        QCOMPARE(count(QStringLiteral("select count(*) from B_DemDetail")), 0);
    }

    // The demand lists are written on leaving the row: an entry's figure is
    // written before another demand's entries are shown or the lists are
    // read again; refused, the entries, their edit and the demand they
    // belong to stay.
    void typedEntryFiguresStayWithTheirDemand()
    {
        // Each demand gets one entry with a position of its own, 焊工 or 电工, so the position shown
        // in the lower list tells which demand is current.
        demand("K00000001", true, false);
        demand("K00000002", true, false);
        QVERIFY(ExecSQLCmd(QStringLiteral("insert into B_DemDetail (customerid,gw,zprenshu) values ('K00000001','焊工',3),"
                                          "('K00000002','电工',4)")));
        ScriptedMessages msgs;
        std::unique_ptr<TfrmKHGK> w(NewForm<TfrmKHGK>());
        w->show();
        w->edtType->setText(QStringLiteral("招聘"));
        w->ApplyTypeMode();
        QCOMPARE(listed(w->ADOQuery2, "gw"), QStringList{"焊工"});
        const int figure = w->cxGridDetail->ColumnByField(QStringLiteral("zprenshu"));
        // The figure exceeds 2147483647, the largest 32-bit integer. The grid accepts the text,
        // and the refusal comes only when the row is written, which is the situation the following
        // steps need.
        QVERIFY(w->cxGridDetail->SetCellText(0, figure, QStringLiteral("99999999999")));
        msgs.clear();
        // The click itself is delivered, but leaving the row first tries to write the held figure.
        // That fails with one message, and the current row goes back to 0, so the upper and lower
        // lists still belong together.
        QVERIFY(w->cxGrid->ClickRow(1));
        QCOMPARE(msgs.count(), 1);
        QCOMPARE(w->cxGrid->CurrentRow(), 0);
        QCOMPARE(listed(w->ADOQuery2, "gw"), QStringList{"焊工"});
        QVERIFY(w->cxGridDetail->HasHeldEdits());
        // Searching would read the lists again and drop the typed figure, so it has to attempt the
        // same write. The second message and the edit still held show that the search stopped
        // there.
        w->btnquery->click();
        QCOMPARE(msgs.count(), 2);
        QVERIFY(w->cxGridDetail->HasHeldEdits());

        // With a figure that can be stored, the same click now moves on. Entry 焊工 becomes 5 while
        // 电工 keeps 4, so the figure went to the demand it was typed under and not to the one just
        // opened.
        QVERIFY(w->cxGridDetail->SetCellText(0, figure, QStringLiteral("5")));
        QVERIFY(w->cxGrid->ClickRow(1));
        QCOMPARE(listed(w->ADOQuery2, "gw"), QStringList{"电工"});
        QCOMPARE(text(QStringLiteral("select zprenshu from B_DemDetail where gw='焊工'")), QStringLiteral("5"));
        QCOMPARE(text(QStringLiteral("select zprenshu from B_DemDetail where gw='电工'")), QStringLiteral("4"));
    }

    // 证明信维护 holds the list's edits until 修改保存: adding a template
    // reads the list again, so they are asked about first.
    void templateListEditsAreAskedAboutBeforeAnAdd()
    {
        ScriptedMessages msgs;
        letters::TLetterTemplate t{QStringLiteral("在职证明"), QStringLiteral("证明"), QString(), QStringLiteral("兹证明"), QString(), QString()};
        QString error;
        QVERIFY2(letters::AddLetterTemplate(t, &error), qPrintable(error));
        std::unique_ptr<TfrmZMXType> w(NewForm<TfrmZMXType>());
        w->show();
        // Leaves an unsaved title in the list before a new template is typed into the fields above
        // it. Both changes are then pending when the save button is pressed.
        QVERIFY(w->cxGrid->SetCellText(0, w->cxGrid->ColumnByField(QStringLiteral("Title")), QStringLiteral("在职证明书")));
        w->edtTypeName->setText(QStringLiteral("收入证明"));
        w->edtNr2->setPlainText(QStringLiteral("兹证明#姓名#月收入"));
        msgs.answer(IDYES);
        w->bbSaveClick();
        // The question has to be the first message and the completion the last. Asked after the
        // list had been read again, a Yes could no longer save the changed title.
        QCOMPARE(msgs.shown().at(0).text, QStringLiteral("当前更改是否保存？"));
        QCOMPARE(msgs.last().text, QStringLiteral("保存完成！"));
        QCOMPARE(text(QStringLiteral("select Title from d_zmxtype where TypeName='在职证明'")), QStringLiteral("在职证明书"));
        QCOMPARE(w->ADOQuery->RecordCount(), 2);
    }

    void statisticsShowAndPrintTheProgramme()
    {
        REQUIRE_PDFTOTEXT();
        ScriptedMessages msgs;
        // One demand for each programme: recruiting, training and other. The helper sets no flag
        // for the last kind, so that demand is filled in by hand below.
        demand("K00000001", true, false);
        demand("K00000002", false, true);
        TDemand other;
        other.customerId = QStringLiteral("K00000003");
        other.unitId = QStringLiteral("U001");
        other.unitName = QStringLiteral("甲公司");
        other.other = true;
        QString error;
        QVERIFY(SaveDemand(other, &error));
        // The search for 其它 lists entries joined to their demands, and the layout prints the
        // remark of the entry. Without this row there would be nothing to show or print.
        TDemEntry e;
        e.customerId = QStringLiteral("K00000003");
        e.demDate = QStringLiteral("2026-05-01");
        e.demRemark = QStringLiteral("消防演练");
        QVERIFY2(SaveDemEntry(e, &error), qPrintable(error));

        // a layout "其它" over the joined rows
        report::ReportLayout layout;
        layout.variables.push_back({QStringLiteral("CorpName"), QStringLiteral("''")});
        // Bands and objects are filled through back() just after being added. A reference kept
        // over a later push_back could dangle, since the container may move its elements when it
        // grows.
        layout.bands.push_back({report::BandType::Title, 10, QString(), {}});
        layout.bands.back().objects.push_back({});
        layout.bands.back().objects.back().rect = QRectF(0, 0, 120, 8);
        layout.bands.back().objects.back().text = QStringLiteral("[CorpName]");
        layout.bands.push_back({report::BandType::MasterData, 8, QString(), {}});
        layout.bands.back().objects.push_back({});
        layout.bands.back().objects.back().rect = QRectF(0, 0, 120, 8);
        layout.bands.back().objects.back().text = QStringLiteral("[demremark]");
        // The layout is stored under the programme's name, which is how the print for 其它 finds it.
        // It is written as text by WriteLayout, in the column the report is read from.
        QVERIFY(ExecSQLCmd(QStringLiteral("insert into a_sysreport (ReportName,ExtName,Content) values (?,?,?)"),
                           {QStringLiteral("其它"), QStringLiteral(".rls"), report::WriteLayout(layout)}));
        QVERIFY(SaveSysPara(QStringLiteral("CorpName"), QStringLiteral("公司名称"), QStringLiteral("星海人力")));

        std::unique_ptr<TfrmContractSearch> w(NewForm<TfrmContractSearch>());
        w->show();
        // No programme is chosen at this point, so the search stops with a message.
        w->bbSearchClick();
        QCOMPARE(msgs.last().text, QStringLiteral("请择需求项目！"));
        w->cmbProgram->setCurrentText(QStringLiteral("培训"));
        w->bbSearchClick();
        // Training shows the second grid although its demand is checked in ADOQuery, whereas 其它
        // below is checked in ADOQueryJoin. A test of the visible grid alone would not tell the
        // two programmes apart.
        QVERIFY(w->cxGrid->isHidden() && !w->cxGridJoin->isHidden());
        QCOMPARE(listed(w->ADOQuery, "customerid"), QStringList{"K00000002"});
        w->cmbProgram->setCurrentText(QStringLiteral("其它"));
        w->bbSearchClick();
        QVERIFY(w->cxGrid->isHidden() && !w->cxGridJoin->isHidden());   // the grid shown stays
        QCOMPARE(listed(w->ADOQueryJoin, "demremark"), QStringList{"消防演练"});

        PreviewToFile preview(out->filePath(QStringLiteral("other.pdf")));
        // Prints after the search for 其它. The remark in the PDF proves that the joined rows
        // reached the master band, and the company name that the title band was filled.
        w->pbbPrintViewClick();
        QCOMPARE(preview.shown, 1);
        const QString pdf = PdfText(preview.file);
        QVERIFY2(pdf.contains(QStringLiteral("消防演练")) && pdf.contains(QStringLiteral("星海人力")), qPrintable(pdf));

        // Going back to recruiting has to show the first grid and hide the second again, so the
        // switch is checked in both directions.
        w->cmbProgram->setCurrentText(QStringLiteral("招聘"));
        w->bbSearchClick();
        QVERIFY(!w->cxGrid->isHidden() && w->cxGridJoin->isHidden());
        QCOMPARE(listed(w->ADOQuery, "customerid"), QStringList{"K00000001"});
    }

    void queryNarrowsByClientTypeAndDates()
    {
        demand("K00000001", true, false);
        // The client type belongs to the unit and not to the demand. The statement has no
        // condition and sets the type on every unit, U001 with it, so the entry below counts as
        // one of an agency client.
        QVERIFY(ExecSQLCmd(QStringLiteral("update E_UnitInfo set CustomType=?"), {CustomTypeAgency}));   // 人力资源外包
        TDemEntry e;
        e.customerId = QStringLiteral("K00000001");
        e.demDate = QStringLiteral("2026-05-01");
        e.gw = QStringLiteral("焊工");
        QString error;
        QVERIFY2(SaveDemEntry(e, &error), qPrintable(error));
        std::unique_ptr<TfrmKHGKSearch> w(NewForm<TfrmKHGKSearch>());
        w->show();
        QVERIFY(w->rbAll->isChecked());
        w->bbSearchClick();
        QCOMPARE(listed(w->ADOQuery, "gw"), QStringList{"焊工"});
        QCOMPARE(w->cxPageControl1->currentWidget(), w->cxTabSheet1);
        // The entry belongs to an agency client, so the dispatch filter has to drop it. The full
        // list just before shows that the filter, and not missing data, empties the result.
        w->rbDispatch->setChecked(true);
        w->bbSearchClick();
        QCOMPARE(listed(w->ADOQuery, "gw"), QStringList());
        w->rbAgency->setChecked(true);
        // The entry is dated 1 May 2026. A range starting on 2 May leaves it out, and moving the
        // start to 1 May brings it back, so the first day of the range is included.
        SetDate(w->edtBeginDate, QDate(2026, 5, 2));
        SetDate(w->edtEndDate, QDate(2026, 6, 1));
        w->bbSearchClick();
        QCOMPARE(listed(w->ADOQuery, "gw"), QStringList());
        SetDate(w->edtBeginDate, QDate(2026, 5, 1));
        w->bbSearchClick();
        QCOMPARE(listed(w->ADOQuery, "gw"), QStringList{"焊工"});
    }
};

// The class carries Q_OBJECT inside a .cpp file, so the output of moc has to be included here,
// after the class definition; without it the meta-object code would not be linked.
CORVANE_TEST_MAIN(TestLetterWindows)
#include "test_letter_windows.moc"
