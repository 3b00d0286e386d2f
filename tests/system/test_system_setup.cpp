/*
 * Drives the system setup windows and their stores: parameters, initialisation, start of use,
 * history, the SQL console and dictionaries. init() gives each test a new database and program
 * folder and logs admin in, since rights depend on the operator logged in last. Most tests build a
 * window, call its handlers directly and then compare messages, widgets and tables. Nothing waits
 * for a user: ScriptedMessages answers the message boxes, and a DialogScript takes over dialogs
 * that a window opens. The console tests also call the splitter and the batch runner without a
 * window, to reach cases the window would not pass on.
 */
#include "forms/base/form_seams.h"
#include "forms/grid/data_grid.h"
#include "forms/grid/grid_services.h"
#include "forms/grid/query_dataset.h"
#include "foundation/operator.h"
#include "foundation/operator_info.h"
#include "foundation/rights_log.h"
#include "foundation/message_box.h"
#include "foundation/statements.h"
#include "foundation/sys_para.h"
#include "system/windows/basic_dict.h"
#include "system/logic/dict_store.h"
#include "system/windows/his_data_clear.h"
#include "system/logic/sql_console_store.h"
#include "system/windows/sql_interface.h"
#include "system/windows/sql_string.h"
#include "system/windows/system_init.h"
#include "system/windows/system_para_set.h"
#include "system/logic/system_setup_store.h"
#include "system/windows/system_start_use.h"
#include "shell/main_form.h"
#include "shell/module_windows.h"
#include "test_support.h"
#include "foundation/transactions.h"
#include "foundation/schema.h"

#include <QAction>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QListWidget>
#include <QPushButton>
#include <QPlainTextEdit>
#include <QStandardItemModel>
#include <QStatusBar>
#include <QTreeWidget>
#include <QAbstractItemDelegate>
#include <QStyleOptionViewItem>

namespace {
// login() uses this password for every operator, so it must first be set for the operator
// concerned.
const QString kPass = QStringLiteral("pw");

// A null or non-numeric result converts to 0.
int count(const QString& sql, const QVariantList& params = {}) { return GetValue(sql, params).toInt(); }
// The dictionary rows a test wrote; the wage sheet keys are planted with every database.
int dictRows() { return count(QStringLiteral("select count(*) from D_BaseDict where DictType not in ('工资主键','档案状态')")); }
// Falls back to an empty string, so a missing row and an empty field look the same to the caller.
QString field(const QString& sql, const QVariantList& params = {}) { return GetFieldValue(sql, params, QString()); }

// The TOperator object is local, yet a successful login outlives it: rights checked afterwards are
// those of this operator. The message is dropped, so callers learn only whether it worked.
bool login(const QString& code)
{
    TOperator op;
    op.FOprCode = code;
    op.FPassword = kPass;
    QString message;
    return op.Login(message);
}

// Routes dialogs to a function for as long as the object lives; the int returned by that function
// stands as the dialog's result. Clearing the runner in the destructor matters because the
// functions capture local variables by reference, and a failed check leaves the test early.
struct DialogScript {
    explicit DialogScript(DialogRunner f) { SetDialogRunner(std::move(f)); }
    ~DialogScript() { SetDialogRunner({}); }
};

// The id doubles as the unit name.
void addUnit(const QString& unitId)
{
    QVERIFY(ExecSQLCmd(QStringLiteral("insert into E_UnitInfo (UnitID,UnitName) values (?,?)"), {unitId, unitId}));
}

// Ticks the rows of the initialisation list whose title is in `titles`.
void tick(TfrmSystemInit& w, const QStringList& titles)
{
    for (int i = 0; i < w.tvArch->topLevelItemCount(); ++i) {
        QTreeWidgetItem* it = w.tvArch->topLevelItem(i);
        // Rows not named are unticked explicitly, so the outcome does not depend on what the
        // window ticks by default. The box is in column 0 and the title in column 1.
        it->setCheckState(0, titles.contains(it->text(1)) ? Qt::Checked : Qt::Unchecked);
    }
}
}  // namespace

class TestSystemSetup : public QObject
{
    Q_OBJECT
private slots:
    // Settings that hold for the whole run: the hash iteration count, the window registry that
    // OpenModule() needs to find a key, and a fixed workstation address, so that nothing depends
    // on the network of the machine running the tests.
    void initTestCase()
    {
        SetPasswordHashIterations(1000);
        RegisterAllModuleWindows();
        SetWorkstationAddressLookup([] { return QStringLiteral("10.0.0.8"); });
    }
    // The order counts: the password is written to the database, and the login checks it there.
    void init()
    {
        m_db = std::make_unique<TestDatabase>();
        m_folder = std::make_unique<TempProgramFolder>();
        QVERIFY(SetOperatorPassword(QStringLiteral("admin"), kPass));
        QVERIFY(login(QStringLiteral("admin")));
    }
    // Undoes init() in reverse, after dropping any dialog runner still set.
    void cleanup()
    {
        SetDialogRunner({});
        m_folder.reset();
        m_db.reset();
    }

    // ---- keys ----

    void theKeysOpenAndTheAdministratorOnesAreRefusedToOthers()
    {
        // The two lists run in parallel: the key at one position must open the class at the same
        // position.
        const QStringList keys{"ParamForm", "frmSystemInit", "SysStartUse", "frmHisDataClear", "FrmSQLInterface",
                               "frmBasicDict"};
        const QStringList classes{"TfrmSystemParaSet", "TfrmSystemInit", "TfrmSystemStartUse", "TfrmHisDataClear",
                                  "TFrmSQLInterface", "TfrmBasicDict"};
        QStringList opened;
        // Notes the class of each dialog and returns at once, so none is run and its contents play
        // no part.
        DialogScript script([&](QDialog* d) {
            opened << QString::fromLatin1(d->metaObject()->className());
            return int(QDialog::Rejected);
        });
        {
            ScriptedMessages msgs;
            // The inner block ends this main window and its message script before the login
            // changes to the clerk.
            Tfrm_main w;
            for (const QString& k : keys)
                w.OpenModule(&w, k);
            QCOMPARE(opened, classes);
            QCOMPARE(msgs.count(), 0);
        }
        // a clerk whose group holds every right
        QVERIFY(ExecSQLCmd(QStringLiteral("insert into a_group (Grp_Code,Grp_Name) values ('001','组')")));
        // The clerk gets '1111' on every module and carries the administrator flag, but belongs to
        // group 001. The refusals below can therefore come only from the administrator rule and
        // not from a missing right.
        QVERIFY(ExecSQLCmd(QStringLiteral("insert into A_UseLevel (Grp_Code,AMCODE,Permission) "
                                          "select '001',AMCODE,'1111' from A_Module")));
        QVERIFY(ExecSQLCmd(QStringLiteral("insert into a_operator (Opr_Code,Opr_Name,Grp_Code,DEPT_ID,if_admin,"
                                          "if_alldept,DataLevel) values ('clerk','文员','001','01','1','1','111111')")));
        QVERIFY(SetOperatorPassword(QStringLiteral("clerk"), kPass));
        QVERIFY(login(QStringLiteral("clerk")));
        opened.clear();
        ScriptedMessages msgs;
        Tfrm_main w;
        for (const QString& k : keys)
            w.OpenModule(&w, k);
        // Of six keys two open and four are refused, each with one message.
        QCOMPARE(opened, QStringList({"TfrmSystemParaSet", "TfrmBasicDict"}));
        QCOMPARE(msgs.count(), 4);
        QCOMPARE(msgs.last().text, QStringLiteral("您没有此项的操作权限！"));
    }

    // ---- parameters ----

    void parameterValuesAreCheckedBeforeAnythingIsWritten_data()
    {
        // Each row gives the type, the AllowEmpty value, the text typed in and the expected
        // message. The refused cases cover a fraction for an integer, text for a number, a date
        // with slashes and one the calendar does not have.
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("allowEmpty");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("message");   // empty: saved
        QTest::newRow("int 4.5") << "int" << "0" << "4.5" << "测试参数参数值必须是有效整数";
        QTest::newRow("int empty") << "int" << "0" << "" << "测试参数参数值必须是有效整数";
        QTest::newRow("int 12") << "int" << "0" << "12" << "";
        QTest::newRow("number abc") << "number" << "0" << "abc" << "测试参数参数值必须是有效数值";
        QTest::newRow("number 2.5") << "number" << "0" << "2.5" << "";
        // With AllowEmpty at "1" an empty value gets the message about being empty, ahead of the
        // number check. With "0", as in the second row, an empty integer fails as not being an
        // integer.
        QTest::newRow("empty first") << "number" << "1" << "" << "测试参数参数值不能为空";
        QTest::newRow("date slashes") << "date" << "0" << "2026/03/01" << "测试参数参数值必须是有效日期";
        // Has the right shape but names no real day, so matching the pattern alone would not be
        // enough.
        QTest::newRow("date 31 Feb") << "date" << "0" << "2026-02-31" << "测试参数参数值必须是有效日期";
        QTest::newRow("date") << "date" << "0" << "2026-03-01" << "";
        QTest::newRow("text with quote") << "" << "0" << "it's" << "";
    }
    // Only 设置值 opens an editor; the title, the old value and the
    // description stay as read.
    void parameterDialogEditsOnlyTheNewValue()
    {
        TfrmSystemParaSet w;
        w.FormShow();
        QVERIFY(w.tvArch->topLevelItemCount() > 0);
        QStyleOptionViewItem option;
        // Asks the item delegate of each column for an editor, as the tree does when editing
        // starts. A null pointer means the column cannot be edited; only column 3 may return a
        // widget.
        for (int c = 0; c < w.tvArch->columnCount(); ++c) {
            const QModelIndex index = w.tvArch->model()->index(0, c);
            QWidget* editor = w.tvArch->itemDelegateForIndex(index)->createEditor(w.tvArch->viewport(), option, index);
            QCOMPARE(editor != nullptr, c == 3);
            // The editor was created by a direct call, so the view does not dispose of it.
            // Deleting a null pointer does nothing.
            delete editor;
        }
    }

    void parameterValuesAreCheckedBeforeAnythingIsWritten()
    {
        QFETCH(QString, type);
        QFETCH(QString, allowEmpty);
        QFETCH(QString, value);
        QFETCH(QString, message);
        // Starts the parameter at '7', so a refused save can be told from one that stored
        // something.
        QVERIFY(ExecSQLCmd(QStringLiteral("insert into A_SysPara (SettingTitle,SettingName,SettingValue,SettingType,"
                                          "AllowEmpty) values ('测试参数','TestPara','7',?,?)"),
                           {type, allowEmpty}));
        TfrmSystemParaSet w;
        w.FormShow();
        // a valid change before the bad one is not written either
        for (int i = 0; i < w.tvArch->topLevelItemCount(); ++i) {
            QTreeWidgetItem* it = w.tvArch->topLevelItem(i);
            if (it->text(1) == QLatin1String("TestPara"))
                it->setText(3, value);
            // CorpName gets a valid value in every row. In the refused cases it must stay empty,
            // which shows that all values are checked before the first is written.
            if (it->text(1) == QLatin1String("CorpName"))
                it->setText(3, QStringLiteral("新单位"));
        }
        ScriptedMessages msgs;
        msgs.answer(IDOK);
        w.btnInitClick();
        if (message.isEmpty()) {
            QCOMPARE(msgs.last().text, QStringLiteral("参数保存完成！"));
            QCOMPARE(GetSysPara(QStringLiteral("TestPara"), QString()), value.isEmpty() ? QString() : value);
            QCOMPARE(GetSysPara(QStringLiteral("CorpName"), QString()), QStringLiteral("新单位"));
        } else {
            QCOMPARE(msgs.last().text, message);
            QCOMPARE(msgs.last().caption, QStringLiteral("警告"));
            QCOMPARE(GetSysPara(QStringLiteral("TestPara"), QString()), QStringLiteral("7"));
            QCOMPARE(GetSysPara(QStringLiteral("CorpName"), QString()), QString());
        }
        // The button must be usable again after a refusal as well as after a save.
        QVERIFY(w.btnInit->isEnabled());
    }

    // ---- initialisation ----

    void initialisationRefusesAnythingButEmptyingBusinessTables_data()
    {
        // Each row is a group's SQL text that must be refused. Pieces are separated by "/", so
        // "parameters" puts a forbidden piece after a permitted one, while "delete with more"
        // hides a second statement behind a semicolon inside one piece. Other rows try an update,
        // a drop and a table that does not exist.
        QTest::addColumn<QString>("sql");
        QTest::newRow("operators") << "delete from a_operator";
        QTest::newRow("parameters") << "delete from E_UnitPerson/delete from A_SysPara";
        QTest::newRow("update") << "update E_UnitInfo set UnitName='x'";
        QTest::newRow("delete with more") << "delete from E_UnitPerson; delete from a_operator";
        QTest::newRow("unknown table") << "delete from NoSuchTable";
        QTest::newRow("undeclared administration table") << "delete from A_OldSetting";
        QTest::newRow("drop") << "drop table E_UnitPerson";
    }
    void initialisationRefusesAnythingButEmptyingBusinessTables()
    {
        QFETCH(QString, sql);
        addUnit(QStringLiteral("U00001"));
        // The table really exists in the database but is not declared in the schema, so its
        // refusal cannot be put down to a missing table.
        QVERIFY(ExecSQLCmd(QStringLiteral("create table A_OldSetting (Name varchar(20))")));
        QVERIFY(ExecSQLCmd(QStringLiteral("insert into A_SysInit (orderID,TableTitle,SQLStr) values (99,'坏组',?)"), {sql}));
        TfrmSystemInit w;
        w.FormShow();
        // A good group is ticked along with the bad one. The planted unit must survive, so one
        // refused group stops the whole run and not just itself.
        tick(w, {QStringLiteral("客户与员工"), QStringLiteral("坏组")});
        ScriptedMessages msgs;
        msgs.answer(IDOK);
        w.btnInitClick();
        QVERIFY(msgs.last().text.contains(QStringLiteral("坏组")));
        QCOMPARE(msgs.last().caption, QStringLiteral("错误！"));
        QCOMPARE(count(QStringLiteral("select count(*) from E_UnitInfo")), 1);
        QVERIFY(count(QStringLiteral("select count(*) from a_operator")) > 0);
    }

    // Every group a database is seeded with runs, one after the other, and
    // empties its own tables and no other group's: 每月保险 names the table
    // of each insurance kind. A database seeded before the groups named them
    // ("B_A0k...") is mended once at connection, the agency's own pieces kept.
    void everySeededGroupEmptiesItsTablesAndNothingElse_data()
    {
        QTest::addColumn<bool>("seededBefore");
        QTest::newRow("a new database") << false;
        QTest::newRow("a database seeded before") << true;
    }
    void everySeededGroupEmptiesItsTablesAndNothingElse()
    {
        QFETCH(bool, seededBefore);
        const QString monthly = QStringLiteral("每月保险");
        if (seededBefore) {
            // Rebuilds the earlier text, in which one piece with "k" stood for all insurance
            // kinds. The pieces B_A02Recv and B_WorkConfirm name a single table and must come
            // through as they are.
            const QString old = QStringLiteral("delete from B_A0kMonthBK/delete from B_A02Recv/delete from b_a0kmonthjsd/"
                                               "delete from B_WorkConfirm");
            QVERIFY(ExecSQLCmd(QStringLiteral("update A_SysInit set TableName='B_A0kMonthBK',SQLStr=? where TableTitle=?"),
                               {old, monthly}));
            // Removes the marks that say the groups were seeded and the schema is up to date;
            // otherwise EnsureSchema() would have no reason to go over the groups again.
            QVERIFY(ExecSQLCmd(QStringLiteral("delete from A_SchemaSeed where SeedName like 'initialisation groups:%'")));
            QVERIFY(ExecSQLCmd(QStringLiteral("delete from A_SchemaState")));
            QSqlDatabase c = Connection();
            QString err;
            QVERIFY2(schema::EnsureSchema(c, &err), qPrintable(err));
            QCOMPARE(field(QStringLiteral("select TableName from A_SysInit where TableTitle=?"), {monthly}),
                     QStringLiteral("B_A01MonthBK"));
            const QStringList pieces = InitGroupPieces(field(QStringLiteral("select SQLStr from A_SysInit where TableTitle=?"), {monthly}));
            // Each of the two "k" pieces becomes six, for kinds 1 to 6, and the two other pieces
            // stay single: 6 + 1 + 6 + 1 = 14. The order is kept, so B_A01MonthBK is first and
            // B_WorkConfirm last.
            QCOMPARE(pieces.size(), 6 + 1 + 6 + 1);
            QCOMPARE(pieces.first(), QStringLiteral("delete from B_A01MonthBK"));
            QVERIFY(pieces.contains(QStringLiteral("delete from B_A06MonthJSD")));
            QCOMPARE(pieces.last(), QStringLiteral("delete from B_WorkConfirm"));
        }
        const std::vector<InitGroup> groups = LoadInitGroups();
        // Adding a seeded group changes this number, and may shift the position 2 used further
        // down.
        QCOMPARE(int(groups.size()), 4);
        // one row in every table of every group
        std::vector<QStringList> tables;
        for (const InitGroup& g : groups) {
            QStringList own;
            for (const QString& piece : InitGroupPieces(g.sql)) {
                const QString t = InitPieceTable(piece);
                // Must come before the schema lookup below, which uses the table it finds without
                // a further check.
                QVERIFY2(!t.isEmpty(), qPrintable(g.title + QStringLiteral(": ") + piece));
                own << t;
                // the columns that take no NULL get a value
                QStringList columns;
                SqlParams values;
                // Only columns that are NOT NULL, have no default and are not numbered by the
                // database need a value: text gets "1", a date or timestamp 2 January 2026,
                // anything else 1. If no column qualifies, the row is inserted with default values
                // alone.
                for (const schema::Column& c : schema::Declared().find(t)->columns)
                    if (c.notNull && c.defaultSql.isEmpty() && c.type != schema::ColType::Identity) {
                        columns << c.name;
                        const bool text = c.type == schema::ColType::Varchar || c.type == schema::ColType::Char ||
                                          c.type == schema::ColType::Text;
                        const bool date = c.type == schema::ColType::Date || c.type == schema::ColType::Timestamp;
                        values << (text ? QVariant(QStringLiteral("1")) : date ? QVariant(QDate(2026, 1, 2)) : QVariant(1));
                    }
                const SetupRows setup;
                const QString sql = columns.isEmpty() ? QStringLiteral("insert into %1 default values").arg(t)
                                                      : QStringLiteral("insert into %1 (%2) values (%3)")
                                                            .arg(t, columns.join(QLatin1Char(',')),
                                                                 QStringList(columns.size(), QStringLiteral("?")).join(QLatin1Char(',')));
                QVERIFY2(ExecSQLCmd(sql, values), qPrintable(t));
            }
            tables.push_back(own);
        }
        // Checked only for a new database, because the earlier text written above does not name
        // this table.
        QVERIFY(seededBefore || tables[2].contains(QStringLiteral("B_A03YearZJPrs")));
        // Runs the groups one at a time and looks at all tables after each. After the second group
        // (i = 1), the tables of the first two must be empty and those of the last two still hold
        // their one row. This works only while no table belongs to two groups, as it would then be
        // emptied early.
        for (size_t i = 0; i < groups.size(); ++i) {
            QString message;
            QCOMPARE(int(RunSystemInit({groups[i]}, &message)), int(InitResult::Done));
            for (size_t j = 0; j < groups.size(); ++j)
                for (const QString& t : tables[j])
                    QVERIFY2(count(QStringLiteral("select count(*) from %1").arg(t)) == (j <= i ? 0 : 1),
                             qPrintable(groups[i].title + QStringLiteral(" ran: ") + t));
        }
    }

    void initialisationEmptiesTheTickedGroupsAndStartsTheirKeysAgain()
    {
        // Shows how the next key is drawn before the run: "U" with five digits, U00001 in an empty
        // table and U00002 once that one is used. After the run it must be U00001 again.
        QCOMPARE(GetMaxCode(QStringLiteral("E_UnitInfo"), QStringLiteral("UnitID"), QStringLiteral("U"), 5),
                 QStringLiteral("U00001"));
        addUnit(QStringLiteral("U00001"));
        QCOMPARE(GetMaxCode(QStringLiteral("E_UnitInfo"), QStringLiteral("UnitID"), QStringLiteral("U"), 5),
                 QStringLiteral("U00002"));
        addUnit(QStringLiteral("U00002"));
        // Fills the tables named by the extra group 两段, so that emptying them can be seen. Its SQL
        // writes b_workconfirm in lower case, which must reach the same table.
        QVERIFY(ExecSQLCmd(QStringLiteral("insert into E_PrsContract (UnitID) values (?)"), {QStringLiteral("U1")}));
        // a business table of a ticked group
        QVERIFY(ExecSQLCmd(QStringLiteral("insert into B_WorkConfirm (PrsID) values ('P1')")));
        // a blank piece between separators is skipped; an empty group is not listed
        QVERIFY(ExecSQLCmd(QStringLiteral("insert into A_SysInit (orderID,TableTitle,SQLStr) values "
                                          "(98,'两段',?),(97,'空组','')"),
                           {QStringLiteral("delete from E_UnitLinkMan/ /delete from E_PrsContract/delete from b_workconfirm")}));
        TfrmSystemInit w;
        w.FormShow();
        QStringList titles;
        // Column 1 holds the title. The list is read before anything runs, to see which groups are
        // offered at all.
        for (int i = 0; i < w.tvArch->topLevelItemCount(); ++i)
            titles << w.tvArch->topLevelItem(i)->text(1);
        QVERIFY(titles.contains(QStringLiteral("两段")));
        QVERIFY(!titles.contains(QStringLiteral("空组")));
        QVERIFY(titles.contains(QStringLiteral("每月保险")));
        tick(w, {QStringLiteral("客户与员工"), QStringLiteral("两段")});
        ScriptedMessages msgs;
        msgs.answer(IDOK);
        w.btnInitClick();
        QCOMPARE(msgs.last().text, QStringLiteral("初始化完成！"));
        QCOMPARE(count(QStringLiteral("select count(*) from E_UnitInfo")), 0);
        QCOMPARE(count(QStringLiteral("select count(*) from E_PrsContract")), 0);
        QCOMPARE(count(QStringLiteral("select count(*) from B_WorkConfirm")), 0);
        QCOMPARE(GetMaxCode(QStringLiteral("E_UnitInfo"), QStringLiteral("UnitID"), QStringLiteral("U"), 5),
                 QStringLiteral("U00001"));
        // Operators are not part of any ticked group and must still be there.
        QVERIFY(count(QStringLiteral("select count(*) from a_operator")) > 0);

        // cancelled: nothing runs
        addUnit(QStringLiteral("U00001"));
        // A new unit is planted first, so that a run going ahead in spite of the cancel would
        // remove something.
        msgs.answer(IDCANCEL);
        w.btnInitClick();
        QCOMPARE(count(QStringLiteral("select count(*) from E_UnitInfo")), 1);
    }

    // ---- start of use, history ----

    void startOfUseRunsOnce()
    {
        TfrmSystemStartUse w;
        w.FormShow();
        // The month is filled in by the window itself from the current date, as 202603 for March
        // 2026.
        QCOMPARE(w.edtTheMonth->text(), QDate::currentDate().toString(QStringLiteral("yyyyMM")));
        ScriptedMessages msgs;
        msgs.answer(IDOK);
        w.btnInitClick();
        QCOMPARE(msgs.last().text, QStringLiteral("系统启用完成！"));
        // The first run removes the BoolInit parameter and hides the menu entries for
        // initialisation and start of use. Names are compared in lower case, so the spelling of
        // the stored rows does not matter.
        QCOMPARE(count(QStringLiteral("select count(*) from A_SysPara where lower(SettingName)='boolinit'")), 0);
        QCOMPARE(count(QStringLiteral("select count(*) from a_module where lower(amfile) in ('frmsysteminit','sysstartuse') "
                                      "and coalesce(if_visible,'1')<>'0'")),
                 0);
        // The window is still open, so hiding the menu entry does not prevent a second click; the
        // action itself has to refuse.
        w.btnInitClick();
        QCOMPARE(msgs.last().text, QStringLiteral("系统已经启用，不能重复启用！"));
        QCOMPARE(msgs.last().caption, QStringLiteral("错误！"));
    }

    void historyClearingChangesNothing()
    {
        addUnit(QStringLiteral("U00001"));
        TfrmHisDataClear w;
        ScriptedMessages msgs;
        msgs.answer(IDOK);
        w.btnClearClick();
        QCOMPARE(msgs.last().text, QStringLiteral("清理完毕！"));
        QCOMPARE(count(QStringLiteral("select count(*) from E_UnitInfo")), 1);
    }

    // ---- SQL console ----

    void batchesAreSplitOutsideQuotes_data()
    {
        // A semicolon separates statements only outside quotes, and pieces that are blank are
        // dropped: "delete from t;; ;" followed by a line break gives one statement. Other pieces
        // keep their leading blanks, as the dollar quote row shows.
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("statements");
        QTest::newRow("quoted ;") << "insert into t values ('a;b')" << QStringList{"insert into t values ('a;b')"};
        QTest::newRow("doubled quote") << "update t set a='it''s;x';delete from t"
                                       << QStringList{"update t set a='it''s;x'", "delete from t"};
        QTest::newRow("blank pieces") << "delete from t;; ;\n" << QStringList{"delete from t"};
        QTest::newRow("double quotes") << "select \"a;b\" from t;x" << QStringList{"select \"a;b\" from t", "x"};
        // $q$'$q$ is a complete text holding one apostrophe. If the dollar quote were not
        // recognised, that apostrophe would open a string and swallow the commit and the insert,
        // and they would not be seen as statements of their own.
        QTest::newRow("dollar quote") << "select $q$'$q$; commit; insert into t values (1)"
                                      << QStringList{"select $q$'$q$", " commit", " insert into t values (1)"};
        QTest::newRow("empty dollar tag") << "select $$a;'b$$;x" << QStringList{"select $$a;'b$$", "x"};
        // A dollar tag cannot begin with a digit. Were $1 taken for the start of a quote, the
        // semicolon after it would no longer separate.
        QTest::newRow("numbered $1 is no quote") << "select $1;x" << QStringList{"select $1", "x"};
        // In an E string the backslash escapes the quote, so the string runs on to the quote after
        // x and the semicolon inside it does not count.
        QTest::newRow("E string escapes") << "update t set a=E'it\\'s;x';delete from t"
                                          << QStringList{"update t set a=E'it\\'s;x'", "delete from t"};
        // The opposite case: in a plain string the backslash is an ordinary character, so the
        // quote right after it ends the string and the next semicolon separates.
        QTest::newRow("backslash in a plain string") << "update t set a='c:\\';delete from t"
                                                     << QStringList{"update t set a='c:\\'", "delete from t"};
    }
    void batchesAreSplitOutsideQuotes()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, statements);
        QCOMPARE(SplitConsoleStatements(text), statements);
    }

    void aQueryRunsReadOnly()
    {
        // Plants the one row that the query finds and that the disguised delete further down must
        // not remove.
        QVERIFY(SaveDictEntry(QString(), QStringLiteral("学历"), QStringLiteral("1"), QStringLiteral("本科"))
                == DictSaveResult::Saved);
        TFrmSQLInterface w;
        ScriptedMessages msgs;
        // The line break and blanks in front must not keep the text from being recognised as a
        // query.
        w.Memo1->setPlainText(QStringLiteral("\n  select DictCode,DictValue from D_BaseDict where DictType='学历'"));
        w.btnExecClick();
        QCOMPARE(msgs.last().text, QStringLiteral("语句执行完毕"));
        QCOMPARE(w.StatusBar1->currentMessage(), QStringLiteral("查询记录数：1"));
        QCOMPARE(w.Results->columnCount(), 2);
        QCOMPARE(w.Results->item(0, 1)->text(), QStringLiteral("本科"));
        // the result grid's context menu exports what it shows
        QCOMPARE(w.N1->text(), QStringLiteral("导出...(&E)"));
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("out.txt"));
        // The text export puts tabs between columns and ends lines with CRLF, with the headings
        // first. The comparison is made in lower case because engines differ in the case they
        // report for column names, and only the first two lines are looked at.
        QVERIFY(ExportModelToFile(w.Results, TExportFormat::Txt, file, w.windowTitle()));
        QFile out(file);
        QVERIFY(out.open(QIODevice::ReadOnly));
        QCOMPARE(QString::fromUtf8(out.readAll()).toLower().split(QStringLiteral("\r\n")).mid(0, 2),
                 (QStringList{QStringLiteral("dictcode\tdictvalue"), QStringLiteral("1\t本科")}));
        // Begins like a query but carries a delete. The row count of 1 afterwards shows that the
        // delete had no effect.
        w.Memo1->setPlainText(QStringLiteral("select 1; delete from D_BaseDict"));
        w.btnExecClick();
        QCOMPARE(dictRows(), 1);
        // the connection writes again afterwards
        QVERIFY(ExecSQLCmd(QStringLiteral("delete from D_BaseDict")));
        w.Memo1->setPlainText(QStringLiteral("select * from NoSuchTable"));
        w.btnExecClick();
        QVERIFY(msgs.last().text.startsWith(QStringLiteral("语句执行错误：")));
    }

    void aBatchRunsWhollyOrNotAtAll()
    {
        TFrmSQLInterface w;
        ScriptedMessages msgs;
        // cancelled at the question: nothing runs
        w.Memo1->setPlainText(QStringLiteral("insert into D_BaseDict (DictType,DictCode) values ('x','a;b')"));
        msgs.answer(IDCANCEL);
        w.btnExecClick();
        QVERIFY(msgs.last().text.contains(QStringLiteral(" 1 条语句")));
        QCOMPARE(dictRows(), 0);
        msgs.answer(IDOK);
        w.btnExecClick();
        QCOMPARE(msgs.last().text, QStringLiteral("语句执行完毕"));
        QCOMPARE(field(QStringLiteral("select DictCode from D_BaseDict where DictType='x'")), QStringLiteral("a;b"));
        // One successful batch leaves one entry in the operation log. The same count at the end of
        // the test shows that the two failed batches added none.
        QCOMPARE(count(QStringLiteral("select count(*) from a_oprlog where oprremark='数据库接口'")), 1);

        // the second statement fails: the first is undone
        w.Memo1->setPlainText(QStringLiteral("delete from D_BaseDict;\ninsert into NoSuchTable values (1)"));
        msgs.answer(IDOK);
        w.btnExecClick();
        QVERIFY(msgs.last().text.startsWith(QStringLiteral("语句执行错误：")));
        // The message closes with the statement that failed, so the user can tell which one of the
        // batch it was.
        QVERIFY(msgs.last().text.endsWith(QStringLiteral("insert into NoSuchTable values (1)")));
        QCOMPARE(dictRows(), 1);

        // a statement that would end the transaction is refused before any runs
        w.Memo1->setPlainText(QStringLiteral("delete from D_BaseDict; commit; delete from a_operator"));
        // If the commit were run, the delete before it would be final and could no longer be
        // undone. The row is still there afterwards.
        msgs.answer(IDOK);
        w.btnExecClick();
        QVERIFY(msgs.last().text.startsWith(QStringLiteral("语句执行错误：")));
        QCOMPARE(dictRows(), 1);
        QCOMPARE(count(QStringLiteral("select count(*) from a_oprlog where oprremark='数据库接口'")), 1);
    }

    void transactionControlBehindACommentIsRefused_data()
    {
        // Each row is a transaction command, most of them behind comments, which have to be
        // skipped before the first word is judged. In the nested case the comment ends only at the
        // second closing mark; stopping at the first would leave "c" as the first word and hide
        // the commit. The apostrophe and semicolon inside a comment must neither open a string nor
        // split the batch.
        QTest::addColumn<QString>("statement");
        QTest::newRow("bare commit") << "commit";
        QTest::newRow("block comment, commit") << "/* */ commit";
        QTest::newRow("line comment, commit") << "-- done\ncommit";
        QTest::newRow("two comments, begin") << "/* a */\n/* b */ begin";
        QTest::newRow("comment, rollback") << "/*x*/rollback";
        QTest::newRow("comment, savepoint") << "-- keep\n  /* here */ savepoint s1";
        QTest::newRow("nested comment, commit") << "/* a /* b */ c */ commit";
        QTest::newRow(";' inside a comment") << "/* it's; */ commit";
        QTest::newRow("upper case") << "/**/COMMIT";
    }
    void transactionControlBehindACommentIsRefused()
    {
        QFETCH(QString, statement);
        QVERIFY(SaveDictEntry(QString(), QStringLiteral("学历"), QStringLiteral("1"), QStringLiteral("本科"))
                == DictSaveResult::Saved);
        // The command is placed between a delete and an insert that must fail. Exactly three
        // pieces shows that no comment was cut apart, and puts the command at index 1.
        const QStringList batch = SplitConsoleStatements(QStringLiteral("delete from D_BaseDict;\n") + statement
                                                         + QStringLiteral(";\ninsert into NoSuchTable values (1)"));
        QCOMPARE(batch.size(), 3);
        QVERIFY(IsTransactionControl(batch.at(1)));
        const ConsoleOutcome out = RunConsoleBatch(batch);
        QVERIFY(!out.ok);
        QCOMPARE(out.failedStatement, batch.at(1));
        // Had the command been carried out, the delete before it could have been kept. The
        // remaining row shows that it was not.
        QCOMPARE(dictRows(), 1);
        // A refused batch must not leave a transaction open, or later statements on the same
        // connection would fall into it.
        QVERIFY(!InTransaction());
    }
    // A piece that holds several statements runs none of them, on both
    // engines; the batch is undone and the transaction not ended.
    void aPieceOfSeveralStatementsRunsNone()
    {
        QVERIFY(SaveDictEntry(QString(), QStringLiteral("学历"), QStringLiteral("1"), QStringLiteral("本科"))
                == DictSaveResult::Saved);
        const int operators = count(QStringLiteral("select count(*) from a_operator"));
        // Hands the pieces over directly instead of through the splitter, which would have cut the
        // second one at its semicolons. The runner must therefore hold on its own.
        const ConsoleOutcome out = RunConsoleBatch(
            {QStringLiteral("delete from D_BaseDict"), QStringLiteral("select 1; commit; delete from a_operator")});
        QVERIFY(!out.ok);
        QVERIFY(!out.error.isEmpty());
        QCOMPARE(out.failedStatement, QStringLiteral("select 1; commit; delete from a_operator"));
        QCOMPARE(dictRows(), 1);
        QCOMPARE(count(QStringLiteral("select count(*) from a_operator")), operators);
        QVERIFY(!InTransaction());
        // the batch the console makes of a dollar-quoted text is refused before any runs
        const ConsoleOutcome quoted = RunConsoleBatch(SplitConsoleStatements(
            QStringLiteral("delete from D_BaseDict; select $q$'$q$; commit; delete from a_operator")));
        QVERIFY(!quoted.ok);
        QCOMPARE(dictRows(), 1);
        QCOMPARE(count(QStringLiteral("select count(*) from a_operator")), operators);
    }

    void aCommentIsNoStatement()
    {
        // The reverse of the test above: a command word inside a comment must not cause an
        // ordinary statement to be refused.
        QVERIFY(!IsTransactionControl(QStringLiteral("/* commit */ delete from t")));
        QVERIFY(!IsTransactionControl(QStringLiteral("-- begin\nupdate t set a=1")));
        // Semicolons in either kind of comment do not separate, and a comment in front of a
        // statement stays part of that statement's piece.
        QCOMPARE(SplitConsoleStatements(QStringLiteral("delete from t /* ; */;-- a;b\ndelete from u")),
                 (QStringList{QStringLiteral("delete from t /* ; */"), QStringLiteral("-- a;b\ndelete from u")}));
    }

    void storedStatementsKeepTheirQuotesAndLoadIntoTheConsole()
    {
        const QString sql = QStringLiteral("select * from D_BaseDict where DictType='学历'");
        TFrmSQLStringMainten dlg;
        ScriptedMessages msgs;
        // The apostrophe in the name must be stored as typed, as must the quotes in the SQL text.
        dlg.edtName->setText(QStringLiteral("O'Brien的语句"));
        dlg.btn_addClick();
        // A name without a statement is refused, and the name typed in stays for the second
        // attempt.
        QCOMPARE(msgs.last().text, QStringLiteral("语句不可为空！"));
        dlg.edtSQL->setPlainText(sql);
        dlg.btn_addClick();
        QCOMPARE(dlg.edtName->text(), QString());   // adding stays open for the next
        QCOMPARE(field(QStringLiteral("select SQLName from D_SQLInterface")), QStringLiteral("O'Brien的语句"));

        TFrmSQLInterface w;
        // The list dialog is never shown, so the runner calls FormShow() itself to fill it and
        // then chooses the entry. It returns the dialog's own result, which bbSelectClick() may
        // have set, so the console sees what a user's choice would give.
        DialogScript script([&](QDialog* d) {
            if (auto* list = qobject_cast<TFrmSQLString*>(d)) {
                list->FormShow();
                list->bbSelectClick();
            }
            return int(d->result());
        });
        w.btnLoadClick();
        QCOMPARE(w.Memo1->toPlainText(), sql);
    }

    // ---- dictionaries ----

    void dictionaryEntriesAreStoredAsTyped()
    {
        // Both steps are called by hand because the window is not shown; the type list is searched
        // right after them.
        TfrmBasicDict w;
        w.Create();
        w.FormShow();
        const QList<QListWidgetItem*> found = w.lbDictType->findItems(QStringLiteral("学历"), Qt::MatchExactly);
        QCOMPARE(found.size(), 1);
        // The chosen type decides under which DictType the new entries are stored.
        w.lbDictType->setCurrentItem(found.first());
        ScriptedMessages msgs;
        // Plays one session in the entry dialog: a code without a name is refused, the same entry
        // is added once the name is filled in, and a second entry follows without reopening the
        // dialog.
        auto drive = [&](TFrmBasicDictMainten* dlg) {
                dlg->edtCode->setText(QStringLiteral("01"));
                dlg->btn_addClick();
                dlg->edtName->setText(QStringLiteral("O'Neil 大学"));
                dlg->btn_addClick();
                QCOMPARE(dlg->edtCode->text(), QString());   // stays open for the next entry
                dlg->edtCode->setText(QStringLiteral("02"));
                dlg->edtName->setText(QStringLiteral("中专"));
                dlg->btn_addClick();
        };
        DialogScript script([&](QDialog* d) {
            if (auto* dlg = qobject_cast<TFrmBasicDictMainten*>(d))
                drive(dlg);
            return int(d->result());
        });
        w.bbAddClick();
        // The first message shown is the refusal. The two rows counted next show that the refused
        // attempt stored nothing.
        QCOMPARE(msgs.shown().front().text, QStringLiteral("名称不可为空！"));
        QCOMPARE(count(QStringLiteral("select count(*) from D_BaseDict where DictType='学历'")), 2);
        QCOMPARE(field(QStringLiteral("select DictValue from D_BaseDict where DictType='学历' and DictCode='01'")), QStringLiteral("O'Neil 大学"));
        // The window's own list must be read again after the dialog closes, without a further
        // action.
        QCOMPARE(w.ADOQuery->RecordCount(), 2);
    }

private:
    // Created by init() for each test and released by cleanup(), the folder before the database.
    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<TempProgramFolder> m_folder;
};

CORVANE_TEST_MAIN(TestSystemSetup)
#include "test_system_setup.moc"
