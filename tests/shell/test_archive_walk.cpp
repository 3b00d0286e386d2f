// A newcomer's walk on a new database: the administrator enters a client
// company and a person through the menus, sets up an archive material, files
// the person, takes his archive in, terminates his contract, transfers his
// archive out and writes him the introduction letter, each step in its own
// window opened from the main window. Nothing is prepared in the database:
// what the walk needs, the menus give.
#include "archives/windows/arch_register_window.h"
#include "archives/windows/arch_type.h"
#include "archives/windows/prs_arch_out.h"
#include "archives/windows/prs_arch_out_confirm.h"
#include "archives/windows/prs_arch_out_xin.h"
#include "clients/windows/person_add.h"
#include "clients/windows/person_list.h"
#include "clients/windows/prs_dimission.h"
#include "clients/windows/unit_add.h"
#include "clients/windows/unit_list.h"
#include "forms/base/date_edit.h"
#include "forms/base/field_binding.h"
#include "forms/base/form_seams.h"
#include "forms/base/named_widgets.h"
#include "forms/grid/data_grid.h"
#include "forms/grid/query_dataset.h"
#include "forms/pickers/pickers.h"
#include "forms/report/report_preview.h"
#include "foundation/business_records.h"
#include "foundation/message_box.h"
#include "foundation/operator.h"
#include "foundation/operator_info.h"
#include "foundation/program_start.h"
#include "foundation/statements.h"
#include "shell/main_form.h"
#include "shell/module_windows.h"
#include "shell/schema/schema_areas.h"
#include "shell_login.h"
#include "test_support.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTreeWidget>

namespace {

// Reads a single value as text, so flags and ids compare directly with string literals: boolStop
// is checked against "1", not against a number. The walk takes an empty text for a missing row
// when it looks up the ids of the client and the person.
QString text(const QString& sql, const SqlParams& p = {}) { return VariantToText(GetValue(sql, p)); }

// The window a key opened in the main window's area.
template <class W>
W* opened(Tfrm_main& main, const QString& key)
{
    // Earlier windows are closed first, so the search below can only meet what this key opened.
    // The deferred deletes are then delivered by hand, because no event loop runs here to do it. A
    // pointer from an earlier call must therefore not be used after the next one.
    main.mdiArea()->closeAllSubWindows();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    main.OpenModule(&main, key);
    W* found = nullptr;
    for (QMdiSubWindow* s : main.mdiArea()->subWindowList())
        if (auto* w = qobject_cast<W*>(s->widget()))
            found = w;
    // Null when no subwindow holds a W, for instance when the key opened another kind of window.
    // Callers check it with QVERIFY before the first use.
    return found;
}

}  // namespace

// The single walk relies on its steps running in order: each one finds the person only in the
// state the step before left him in. Moving or dropping a step breaks those after it.
class TestArchiveWalk : public QObject
{
    Q_OBJECT
    ShellTestSession session;

private Q_SLOTS:
    // Runs once before the first test, while Open and Close run around each test. Qt Test calls
    // cleanup after a failed check too, so the session is closed even when the walk stops halfway.
    void initTestCase() { ShellTestSession::Prepare(); }
    void init() { session.Open(); }
    void cleanup() { session.Close(); }

    void aPersonEnteredThroughTheMenusReachesHisLetter()
    {
        TempProgramFolder folder;
        // One recorder serves the whole walk: it supplies the queued answers and keeps every box
        // shown, which the comparison at the end reads back in order. It is declared before the
        // main window and so outlives it.
        ScriptedMessages msgs;
        QVERIFY(LoginThroughWindow(QStringLiteral("admin"), AdminInitialPassword()));
        // An empty runner lets a step that prints go on without a preview waiting for somebody to
        // close it.
        SetReportPreviewRunner([](ReportPreviewDialog&) {});
        Tfrm_main main;
        main.show();

        // 单位初始录入: the client company
        auto* units = opened<TfrmUnit>(main, QStringLiteral("frmUnitInit"));
        QVERIFY(units);
        // The runner stands in for showing a dialog modally: it gets the dialog, works its
        // controls and returns the result code. This one is entered twice, since the department
        // button of the client dialog opens the picker through the same runner. A dialog of
        // another type is rejected.
        SetDialogRunner([](QDialog* d) {
            if (auto* dept = qobject_cast<TfrmSelectDept*>(d)) {   // the seeded department
                dept->show();
                dept->tvModule->setCurrentItem(dept->tvModule->topLevelItem(0));
                dept->bbSelectClick();
                return int(QDialog::Accepted);
            }
            auto* add = qobject_cast<TfrmUnitAdd*>(d);
            if (!add)
                return int(QDialog::Rejected);
            add->Fields()->SetValue(QStringLiteral("UnitName"), QStringLiteral("东岭机电"));
            add->Fields()->SetValue(QStringLiteral("CustomType"), CustomTypeDispatch);
            // The picker opens, selects and closes inside this click, so the department is filled
            // in before the save on the next line.
            add->Fields()->Button(QStringLiteral("DeptName"))->click();
            add->bbSaveClick();
            return int(QDialog::Accepted);
        });
        units->bbAdd->trigger();
        const QString unitId = text(QStringLiteral("select UnitID from E_UnitInfo where UnitName='东岭机电'"));
        // An empty id means the save stored nothing; the last box is then printed as the reason.
        // The count is tested first because there may have been no box at all.
        QVERIFY2(!unitId.isEmpty(), qPrintable(msgs.count() ? msgs.last().text : QString()));

        // 人员初始录入: the person, whose archive is to be built
        auto* persons = opened<TfrmPerson>(main, QStringLiteral("frmPersonInit"));
        QVERIFY(persons);
        // The row is set in code and the click handler called after it, so the new person is
        // entered under this client. Row 0 is enough, as the walk enters one client.
        persons->cxGridUnit->SetCurrentRow(0);
        persons->cxGridUnitClick();
        SetDialogRunner([](QDialog* d) {
            auto* add = qobject_cast<TfrmPersonAdd*>(d);
            if (!add)
                return int(QDialog::Rejected);
            add->Line(QStringLiteral("edtPrsName"))->setText(QStringLiteral("周明"));
            add->Line(QStringLiteral("edtPrsCode"))->setText(QStringLiteral("320102198001011234"));
            // Setting the text from code moves no focus, so the handler for leaving the field is
            // called by hand, before the save.
            add->edtPrsCodeExit();
            // This state decides the next steps: the filing window lists him as a candidate
            // because his archive is still to be built.
            add->Combo(QStringLiteral("cmbArchState"))->setCurrentText(QStringLiteral("需新建"));
            add->tbSaveClick();
            return int(QDialog::Accepted);
        });
        persons->bbAdd->trigger();
        const QString prsId = text(QStringLiteral("select PrsID from E_UnitPerson where PrsName='周明'"));
        QVERIFY2(!prsId.isEmpty(), qPrintable(msgs.count() ? msgs.last().text : QString()));
        // No where clause is needed as long as the walk enters one person. A second one would make
        // this and the later ArchNeed checks ambiguous.
        QCOMPARE(text(QStringLiteral("select ArchNeed from E_UnitPerson")), QStringLiteral("需新建"));

        // 档案材料设置: one material
        SetDialogRunner([](QDialog* d) {
            // The material window arrives as a dialog through the runner and not as a subwindow,
            // which is why the module is opened directly below and not through opened().
            auto* types = qobject_cast<TfrmArchType*>(d);
            if (!types)
                return int(QDialog::Rejected);
            types->show();
            types->bbAppendClick();
            // Read after the append, so the three cells are written into the new row.
            const int row = types->cxGrid->CurrentRow();
            types->cxGrid->SetCellText(row, types->cxGrid->ColumnByField(QStringLiteral("TypeID")), QStringLiteral("01"));
            types->cxGrid->SetCellText(row, types->cxGrid->ColumnByField(QStringLiteral("TypeName")), QStringLiteral("体检表"));
            types->cxGrid->SetCellText(row, types->cxGrid->ColumnByField(QStringLiteral("orderID")), QStringLiteral("1"));
            types->bbSaveClick();
            return int(QDialog::Accepted);
        });
        main.OpenModule(&main, QStringLiteral("frmArchType"));
        QCOMPARE(text(QStringLiteral("select TypeName from D_Arch_Type where TypeID='01'")), QStringLiteral("体检表"));
        // The runner stays installed until it is replaced. From here an unexpected dialog is
        // rejected and not handled by the material step's code.
        SetDialogRunner([](QDialog*) { return int(QDialog::Rejected); });

        // 招工备案: filed
        auto* filing = opened<TfrmPrsWorkConfirm>(main, QStringLiteral("frmPrsWorkConfirm"));
        QVERIFY(filing);
        filing->btnFindClick();
        QCOMPARE(filing->qryCandidates->RecordCount(), 1);
        filing->cxGridCandidates->SetCurrentRow(0);
        filing->cxGridCandidates->SelectAll();
        // Ticks the third column, index 2, of the first material, the one entered above.
        filing->tvArch->topLevelItem(0)->setCheckState(2, Qt::Checked);
        // The answer is queued before the click, because the question is asked and answered inside
        // it.
        msgs.answer(IDOK);
        filing->cxButton1Click();
        QCOMPARE(msgs.last().text, QStringLiteral("加入完成！"));
        QCOMPARE(text(QStringLiteral("select ArchNeed from E_UnitPerson")), QStringLiteral("已新建"));

        // the person entry: his archive is to be taken in from elsewhere after all
        auto setArchState = [&](const QString& state) {
            auto* list = opened<TfrmPerson>(main, QStringLiteral("frmPerson"));
            QVERIFY(list);
            list->cxGridUnit->SetCurrentRow(0);
            list->cxGridUnitClick();
            QVERIFY(list->cxGrid->SetCurrentRow(0));
            SetDialogRunner([state](QDialog* d) {
                auto* add = qobject_cast<TfrmPersonAdd*>(d);
                if (!add)
                    return int(QDialog::Rejected);
                QComboBox* archState = add->Combo(QStringLiteral("cmbArchState"));
                // The state is looked up before it is set. One the combo does not offer rejects
                // the dialog, nothing is saved, and the comparison at the end of the lambda shows
                // the old state.
                const int at = archState->findText(state);
                if (at < 0)
                    return int(QDialog::Rejected);
                archState->setCurrentIndex(at);
                add->tbSaveClick();
                return int(QDialog::Accepted);
            });
            list->bbEdit->trigger();
            SetDialogRunner([](QDialog*) { return int(QDialog::Rejected); });
            QCOMPARE(text(QStringLiteral("select ArchNeed from E_UnitPerson")), state);
        };
        // Filing left him at 已新建. The load window is expected to list him once his state says the
        // archive is to be moved in.
        setArchState(QStringLiteral("需调转"));

        // 档案调入: taken in
        auto* load = opened<TfrmPrsArchLoad>(main, QStringLiteral("frmPrsArchLoad"));
        QVERIFY(load);
        load->btnFindClick();
        QCOMPARE(load->qryCandidates->RecordCount(), 1);
        load->cxGridCandidates->SetCurrentRow(0);
        load->cxGridCandidates->SelectAll();
        load->tvArch->topLevelItem(0)->setCheckState(2, Qt::Checked);
        msgs.answer(IDOK);
        load->cxButton1Click();
        QCOMPARE(text(QStringLiteral("select ArchNeed from E_UnitPerson")), QStringLiteral("已调转"));

        // 员工合同终止: the contract ends
        auto* stop = opened<TfrmPrsDimission>(main, QStringLiteral("frmPrsDimission"));
        QVERIFY(stop);
        // The picker searches by name and leaves the found row current; accepting it hands that
        // person to the contract window, which must then hold one record.
        SetDialogRunner([](QDialog* d) {
            auto* picker = qobject_cast<TfrmSelectPerson*>(d);
            if (!picker)
                return int(QDialog::Rejected);
            picker->edtPrsName->setText(QStringLiteral("周明"));
            picker->btnSearch->click();
            picker->cxGrid->SetCurrentRow(0);
            return int(QDialog::Accepted);
        });
        stop->bbSearch->trigger();
        SetDialogRunner([](QDialog*) { return int(QDialog::Rejected); });
        QCOMPARE(stop->ADOQuery->RecordCount(), 1);
        stop->bbSelectAllClick();
        stop->cmbReason->setEditText(QStringLiteral("合同到期"));
        SetDate(stop->edtStopDate, QDate::currentDate());
        // Two answers, because saving asks twice: whether to end the employment, and whether the
        // printing succeeded.
        msgs.answer(IDOK);
        msgs.answer(IDOK);
        stop->bbSaveClick();
        QCOMPARE(text(QStringLiteral("select boolStop from B_ContractStop")), QStringLiteral("1"));

        // 人员档案转出: registered ...
        auto* out = opened<TfrmPrsArchOut>(main, QStringLiteral("frmPrsArchOut"));
        QVERIFY(out);
        out->btnFindClick();
        // He is listed here after the contract end saved above, so one row also proves that step
        // carried over.
        QCOMPARE(out->dsStop->rowCount(), 1);
        QVERIFY(out->cxGridStop->SetTicked(0, true));
        out->cmbZCReason->setEditText(QStringLiteral("调出"));
        out->edtZCUnitName->setText(QStringLiteral("市人才交流中心"));
        out->tvArch->topLevelItem(0)->setCheckState(2, Qt::Checked);
        msgs.answer(IDOK);
        out->tbOutRecordClick();
        QCOMPARE(msgs.last().text, QStringLiteral("转出登记完成！"));

        // ... and confirmed
        auto* confirm = opened<TfrmPrsArchOutConfirm>(main, QStringLiteral("frmPrsArchOutConfirm"));
        QVERIFY(confirm);
        // No search is needed here: the window already lists the registered transfer when it
        // opens.
        QCOMPARE(confirm->ADOQuery->rowCount(), 1);
        confirm->cxGrid->SetCurrentRow(0);
        msgs.answer(IDOK);
        confirm->tbOKClick();
        QCOMPARE(msgs.last().text, QStringLiteral("提交成功！"));
        QCOMPARE(text(QStringLiteral("select boolEffect from B_PrsArchOut")), QStringLiteral("1"));

        // the archive has left: the person entry says so
        setArchState(QStringLiteral("已转出"));

        // 档案转出证明信: his letter
        auto* letter = opened<TfrmPrsArchOutXin>(main, QStringLiteral("frmPrsArchOutXin"));
        QVERIFY(letter);
        letter->bbSearchClick();
        QCOMPARE(letter->ADOQuery->rowCount(), 1);
        letter->bbSaveClick();
        QCOMPARE(msgs.last().text, QStringLiteral("保存成功！"));
        // Looks the letter up by the id read at the start, which ties it to the person entered
        // through the menus.
        QCOMPARE(text(QStringLiteral("select name from B_JSX where prsid=?"), {prsId}), QStringLiteral("周明"));
        // and the clerk was told nothing but the steps' own questions and answers
        QStringList told;
        for (const auto& m : msgs.shown())
            told << m.text;
        // Twelve boxes in order: two each for filing, taking in, transfer and confirmation, three
        // for the contract end, one for the letter. Entering the client, the person and the
        // material and changing the archive state must show none, so an extra box anywhere fails
        // the walk.
        const QStringList expected = {QStringLiteral("确定要进行备案登记吗？"),
                                      QStringLiteral("加入完成！"),
                                      QStringLiteral("确定要进行档案登记吗？"),
                                      QStringLiteral("登记完成！"),
                                      QStringLiteral("确定要进行解除劳动关系吗？"),
                                      QStringLiteral("打印成功之后，系统将作正式合同终止处理，确定打印成功了吗？"),
                                      QStringLiteral("操作完成！"),
                                      QStringLiteral("确定要将选中的所有人员进行档案转出吗？"),
                                      QStringLiteral("转出登记完成！"),
                                      QStringLiteral("确定要将姓名为：周明 身份证号为：320102198001011234 的人员转出吗？"),
                                      QStringLiteral("提交成功！"),
                                      QStringLiteral("保存成功！")};
        QCOMPARE(told, expected);
    }
};

// The class with Q_OBJECT is declared in this .cpp, so its generated moc code has to be included
// after it.
CORVANE_TEST_MAIN(TestArchiveWalk)
#include "test_archive_walk.moc"
