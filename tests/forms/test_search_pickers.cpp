/*
 * Checks how search input becomes SQL and how the picker windows list companies, persons,
 * departments and archive materials. The search frames turn a chosen field, operator and value
 * into a fragment of SQL text with separate parameters, and the tests run these fragments against
 * the test database as well as comparing their text. The pickers are opened as forms, driven
 * through their edits and buttons, and read back through their data sets. Results depend on the
 * global OperatorInfo, which decides whose clients are visible, and on the companies and persons
 * that init() inserts before each test.
 */
#include "clients/windows/company_finder.h"
#include "clients/windows/unit_contract.h"
#include "forms/base/date_edit.h"
#include "forms/pickers/arch_tree.h"
#include "forms/pickers/picker_queries.h"
#include "forms/grid/data_grid.h"
#include "forms/grid/query_dataset.h"
#include "forms/pickers/pickers.h"
#include "forms/search/search_frames.h"
#include "foundation/operator_info.h"
#include "foundation/message_box.h"
#include "foundation/statements.h"
#include "forms/platform_hooks.h"
#include "setup_exec.h"
#include "test_support.h"
#include <QApplication>
#include <QTimer>
#include <QAbstractButton>
#include <QMessageBox>

#include <QAction>
#include <QComboBox>
#include <QPushButton>
#include <QLineEdit>
#include <QRadioButton>
#include <QSqlQuery>
#include <QTableView>
#include <QHeaderView>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

// Lets the enum travel through the QVariant columns of QTest::addColumn and QFETCH. Qt wants this
// at global scope and before the first use of the type there.
Q_DECLARE_METATYPE(TConditionResult)

namespace {
// The two last arguments decide who may see the company: an operator counts as in charge when
// named in ChargeBy or, as with U2, in A03ChargeBy alone.
void addUnit(const QString& id, const QString& name, const QString& state, const QString& chargeBy,
             const QString& a03ChargeBy = QString())
{
    QVERIFY(ExecSQLCmd(QStringLiteral("insert into E_UnitInfo (UnitID,UnitName,ShortName,UnitState,ChargeBy,A03ChargeBy) "
                                      "values (?,?,?,?,?,?)"),
                       {id, name, name.left(2), state, chargeBy, a03ChargeBy}));
}

// Every person gets the same base of 2345.25 and the same entry time of 2024-03-15. The number
// search and the date range checks count on these values, so a change here moves their results.
void addPerson(const QString& prsId, const QString& name, const QString& code, const QString& unitId,
               const QString& state = QStringLiteral("在职"), const QString& a02Code = QString())
{
    QVERIFY(SetupExec(QStringLiteral("insert into E_UnitPerson (PrsID,PrsName,PrsCode,UnitID,PrsState,PrsA02Code,"
                                      "A01Basic,ByTime) values (?,?,?,?,?,?,?,?)"),
                       {prsId, name, code, unitId, state, a02Code, QStringLiteral("2345.25"),
                        QStringLiteral("2024-03-15 10:00:00")}));
}

// The caption is what the field list of a search frame shows. The field name and the type behind
// it decide the column and the kind of condition that is built.
void addField(const QString& table, const QString& caption, const QString& field, const QString& type, int order)
{
    QVERIFY(ExecSQLCmd(QStringLiteral("insert into D_SQL_Field (d_table,d_cfield,d_efield,field_type,orderid) "
                                      "values (?,?,?,?,?)"),
                       {table, caption, field, type, order}));
}

QStringList column(const QString& sql, const SqlParams& params)
{
    QStringList out;
    QSqlQuery q(Connection());
    // A statement that fails returns a marker instead of an empty list. Tests that expect no rows
    // would otherwise pass on broken SQL.
    if (!OpenQuery(q, sql, params))
        return {QStringLiteral("<failed>")};
    while (q.next())
        out << q.value(0).toString();
    return out;
}

QStringList listed(TQueryDataSet* ds, const QString& field)
{
    QStringList out;
    // A closed data set gives an empty list just like an open one without rows, so tests that care
    // about the difference check Active() as well.
    if (!ds->Active())
        return out;
    // LoadedCount() covers the rows loaded so far, so everything is fetched before the loop.
    ds->FetchAll();
    for (int r = 0; r < ds->LoadedCount(); ++r)
        out << VariantToText(ds->Value(r, field));
    return out;
}

// persons are listed without an order
QStringList sortedListed(TQueryDataSet* ds, const QString& field)
{
    QStringList out = listed(ds, field);
    out.sort();
    return out;
}

void chooseField(QComboBox* fields, const QString& caption)
{
    // An unknown caption gives index -1, which clears the choice in a combo box. The frame then
    // acts as if no field had been chosen.
    fields->setCurrentIndex(fields->findText(caption));
}

// OperatorInfo is global and keeps its values after a test; init() sets the administrator again
// before the next one.
void setOperator(const QString& code, const QString& ifAdmin)
{
    OperatorInfo.OprCode = code;
    OperatorInfo.IfAdmin = ifAdmin;
}
}  // namespace

class TestSearchPickers : public QObject
{
    Q_OBJECT
    std::unique_ptr<TestDatabase> db;

private Q_SLOTS:
    void init()
    {
        db = std::make_unique<TestDatabase>();
        // the frames here read the test's own field lists
        QVERIFY(ExecSQLCmd(QStringLiteral("delete from D_SQL_Field")));
        // For operator u1 the visible companies are U1 and U2, the second through its kind
        // specialist. A view of all companies gives U1, U2 and U3, as U4 is ended. The leading
        // letters A to D settle the order by name.
        addUnit("U1", "A甲公司", "正常", "u1");
        addUnit("U2", "B乙公司", "正常", "other", "u1");   // a kind specialist names u1
        addUnit("U3", "C丙公司", "正常", "other");
        addUnit("U4", "D丁公司", "终止", "u1");
        // P1 and P2 work at U1, P3 at U3, and P4 has left U1. P1 alone has an insurance number,
        // and the identity number of P2 ends in X for the check of letter case.
        addPerson("P1", "张三", "110105194901010000", "U1", "在职", "S-77");
        addPerson("P2", "O'Neil", "11010519490101003X", "U1");
        addPerson("P3", "张四", "220105194901010000", "U3");
        addPerson("P4", "张五", "330105194901010000", "U1", "离职");
        addField("e_unitperson", "姓名", "PrsName", "varchar", 1);
        addField("e_unitperson", "录入时间", "ByTime", "date", 2);
        addField("e_unitperson", "养老", "boolA01", "bit", 3);
        addField("e_unitperson", "基数", "A01Basic", "number", 4);
        addField("e_unitperson", "编号", "ID", "int", 5);
        addField("e_unitinfo", "单位名称", "UnitName", "varchar", 1);
        setOperator("admin", "1");
    }
    void cleanup() { db.reset(); }

    // ---- conditions ----

    void conditionsBindTheirValues_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("op");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("choice");
        QTest::addColumn<TConditionResult>("result");
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QVariant>("value");
        // Condition means that a fragment was built. None means that there is nothing to search
        // for, which is not an error; the cases of a missing or invalid number have results of
        // their own.
        const auto C = TConditionResult::Condition, N = TConditionResult::None;
        QTest::newRow("text =") << "varchar" << "=" << "abc" << "" << C << "e_unitperson.F = ? " << QVariant("abc");
        // A "like" operator puts the wildcards into the bound value, not into the SQL, and both
        // sides are lowered so that letter case does not count. "abc" is bound as "%abc%".
        QTest::newRow("text like %abc%") << "varchar" << "like %abc%" << "abc" << "" << C
                                         << "lower(e_unitperson.F) like lower(?) " << QVariant("%abc%");
        QTest::newRow("char like abc%") << "char" << "like abc%" << "ab" << "" << C
                                        << "lower(e_unitperson.F) like lower(?) " << QVariant("ab%");
        QTest::newRow("text empty") << "varchar" << "=" << "" << "" << N << "" << QVariant();
        QTest::newRow("unknown operator") << "varchar" << "<>" << "x" << "" << N << "" << QVariant();
        QTest::newRow("unknown type") << "money" << "=" << "1" << "" << N << "" << QVariant();
        // A bit field takes its value from the choice, not from the typed text: T is bound as "1"
        // and False as "0". Without a choice there is no condition.
        QTest::newRow("bit T") << "bit" << "<>" << "" << "T" << C << "e_unitperson.F <> ? " << QVariant("1");
        QTest::newRow("bit False") << "bit" << "=" << "" << "False" << C << "e_unitperson.F = ? " << QVariant("0");
        QTest::newRow("bit none") << "bit" << "=" << "" << "" << N << "" << QVariant();
        // The blanks around the number are dropped and the value is bound as a double, not as
        // text.
        QTest::newRow("number") << "number" << ">=" << " 12.5 " << "" << C << "e_unitperson.F >= ? " << QVariant(12.5);
        // The two numeric types differ on empty input: "number" reports a missing value, while
        // "int" in the next row just gives no condition.
        QTest::newRow("number empty") << "number" << "=" << "" << "" << TConditionResult::MissingNumber << ""
                                      << QVariant();
        QTest::newRow("int empty") << "int" << "=" << "" << "" << N << "" << QVariant();
        QTest::newRow("int") << "int" << "<=" << "7" << "" << C << "e_unitperson.F <= ? " << QVariant(qlonglong(7));
        // A fraction in an int field is refused, not cut down to 7.
        QTest::newRow("int with fraction") << "int" << "=" << "7.5" << "" << TConditionResult::InvalidNumber << ""
                                           << QVariant();
        QTest::newRow("number spliced text") << "number" << "=" << "1 or 1=1" << ""
                                             << TConditionResult::InvalidNumber << "" << QVariant();
    }
    void conditionsBindTheirValues()
    {
        QFETCH(QString, type);
        QFETCH(QString, op);
        QFETCH(QString, text);
        QFETCH(QString, choice);
        QFETCH(TConditionResult, result);
        QFETCH(QString, sql);
        QFETCH(QVariant, value);
        SqlFragment out;
        // The date is passed in all cases but matters to the "date" type alone, which has a test
        // of its own.
        TConditionInput in{op, text, QDate(2024, 3, 15), choice};
        QCOMPARE(BuildFieldCondition({"e_unitperson", "F", type}, in, out), result);
        QCOMPARE(out.sql, sql);
        // An invalid QVariant in the table stands for "no parameter expected", so the rows without
        // a condition also check that nothing was bound.
        if (value.isValid()) {
            QCOMPARE(out.params.size(), 1);
            QCOMPARE(out.params[0], value);
        } else {
            QVERIFY(out.params.isEmpty());
        }
    }

    void dateConditionAndBadNames()
    {
        SqlFragment out;
        QCOMPARE(BuildFieldCondition({"e_unitperson", "ByTime", "date"}, {">=", "", QDate(2024, 3, 1), ""}, out),
                 TConditionResult::Condition);
        QCOMPARE(out.sql, QStringLiteral("e_unitperson.ByTime >= ? "));
        // The date is bound as text in the form year-month-day, not as a QDate.
        QCOMPARE(out.params, QVariantList{QStringLiteral("2024-03-01")});
        // names from the table are used only when they are plain identifiers
        QCOMPARE(BuildFieldCondition({"e_unitperson", "PrsName;delete from x", "varchar"}, {"=", "a", {}, ""}, out),
                 TConditionResult::None);
        QCOMPARE(BuildFieldCondition({"e_unitperson x", "PrsName", "varchar"}, {"=", "a", {}, ""}, out),
                 TConditionResult::None);
    }

    void singleFrameQuoteAttackFindsNothing_data()
    {
        QTest::addColumn<QString>("op");
        // With "<=" the result is empty because the typed text starts with an apostrophe, which
        // has to sort before the names of the fixture. With "=" and the "like" forms no name
        // matches the text.
        for (const char* op : {"=", "<=", "like abc%", "like %abc", "like %abc%"})
            QTest::newRow(op) << QString::fromLatin1(op);
    }
    void singleFrameQuoteAttackFindsNothing()
    {
        QFETCH(QString, op);
        ScriptedMessages msgs;
        TFrameSingleSearch frame;
        frame.FTableName = QStringLiteral("e_Unitperson");   // spelled as a host spells it
        frame.LoadQueryFields();
        chooseField(frame.cboField1, QStringLiteral("姓名"));
        frame.cboOperate1->setCurrentText(op);
        frame.edtValue1->setText(QStringLiteral("' or '1'='1"));
        SqlFragment clause;
        QVERIFY(frame.GetConditionClause(clause));
        QVERIFY(!clause.sql.contains(QLatin1String("'1'")));
        // The fragment is run for real. If the typed quotes ended the string, the or-part would be
        // true for all rows and the persons would be listed.
        const QStringList found =
            column(QStringLiteral("select PrsID from e_unitperson where 1=1 and ") + clause.sql, clause.params);
        QCOMPARE(found, QStringList());
        QCOMPARE(msgs.count(), 0);
        QCOMPARE(GetRecordCount(QStringLiteral("select * from e_unitperson")), 4);   // nothing broken
    }

    void singleFrameSearchesAQuoteAsTyped()
    {
        TFrameSingleSearch frame;
        frame.FTableName = QStringLiteral("e_unitperson");
        frame.LoadQueryFields();
        frame.LoadQueryFields();   // a second load does not repeat the captions
        // the fixture's fields and the seeded per-kind fields, once each
        QCOMPARE(frame.cboField1->count(),
                 GetValue(QStringLiteral("select count(*) from D_SQL_Field where lower(d_table)='e_unitperson'")).toInt());
        chooseField(frame.cboField1, QStringLiteral("姓名"));
        QCOMPARE(frame.cboOperate1->count(), 6);
        QCOMPARE(frame.cboOperate1->currentText(), QStringLiteral("="));
        // The frame is not shown in this test, so isVisible() would be false for its children.
        // isVisibleTo() tells whether the edit would appear together with the frame.
        QVERIFY(frame.edtValue1->isVisibleTo(&frame));
        frame.edtValue1->setText(QStringLiteral("O'Neil"));
        SqlFragment clause;
        QVERIFY(frame.GetConditionClause(clause));
        QCOMPARE(column(QStringLiteral("select PrsID from e_unitperson where ") + clause.sql, clause.params),
                 QStringList{QStringLiteral("P2")});
    }

    void singleFrameEmptyAndMissingValues()
    {
        ScriptedMessages msgs;
        TFrameSingleSearch frame;
        frame.FTableName = QStringLiteral("e_unitperson");
        frame.LoadQueryFields();
        // Starts with text and a parameter of the caller's own, so the checks can tell a fragment
        // left alone from one that was replaced. A result of true does not mean that the fragment
        // was written.
        SqlFragment clause{QStringLiteral("caller"), {1}};
        // no field chosen: the caller's text stays
        QVERIFY(frame.GetConditionClause(clause));
        QCOMPARE(clause.sql, QStringLiteral("caller"));
        // an int field without a value: nothing to search for
        chooseField(frame.cboField1, QStringLiteral("编号"));
        QVERIFY(frame.GetConditionClause(clause));
        // "1=1" keeps the statement valid where the caller joins the fragment with "and". The
        // caller's old parameter has to go as well, or the number of values would not fit the
        // placeholders.
        QCOMPARE(clause.sql, QStringLiteral("1=1"));
        QVERIFY(clause.params.isEmpty());
        // a number field without a value: the message, the caller's text stays
        chooseField(frame.cboField1, QStringLiteral("基数"));
        clause = {QStringLiteral("caller"), {}};
        // A false result tells the caller to give up the search. The fragment is left as it was,
        // and the user has already been told why.
        QVERIFY(!frame.GetConditionClause(clause));
        QCOMPARE(clause.sql, QStringLiteral("caller"));
        QCOMPARE(msgs.count(), 1);
        QCOMPARE(msgs.last().text, QStringLiteral("查询值不可以为空！请输入"));
        QCOMPARE(msgs.last().caption, QStringLiteral("提示"));
        QCOMPARE(msgs.last().style, MB_OK | MB_ICONINFORMATION);
        // a value that is no number is never spliced in
        frame.edtValue1->setText(QStringLiteral("0 or 1=1"));
        QVERIFY(!frame.GetConditionClause(clause));
        QCOMPARE(clause.sql, QStringLiteral("caller"));
        QCOMPARE(msgs.count(), 2);
        // a number compares as a number on both engines
        frame.edtValue1->setText(QStringLiteral("2345.25"));
        QVERIFY(frame.GetConditionClause(clause));
        // All four persons have this base, P4 who has left included, since the fragment holds
        // nothing but the frame's condition.
        QCOMPARE(column(QStringLiteral("select PrsID from e_unitperson where ") + clause.sql + " order by PrsID",
                        clause.params),
                 (QStringList{"P1", "P2", "P3", "P4"}));
        // the bit list and the date editor take their turn as the value editor
        chooseField(frame.cboField1, QStringLiteral("养老"));
        QVERIFY(frame.cboValue1->isVisibleTo(&frame));
        QVERIFY(!frame.edtValue1->isVisibleTo(&frame));
        chooseField(frame.cboField1, QStringLiteral("录入时间"));
        QVERIFY(frame.DTP1->isVisibleTo(&frame));
        // After clearing, no field is chosen, so the next call leaves the caller's text alone, as
        // at the start of the test.
        frame.Clear();
        QCOMPARE(frame.cboField1->currentText(), QString());
        clause = {QStringLiteral("caller"), {}};
        QVERIFY(frame.GetConditionClause(clause));
        QCOMPARE(clause.sql, QStringLiteral("caller"));
    }

    void moreFrameKeepsItsOrInsideParentheses()
    {
        ScriptedMessages msgs;
        TFrameMoreSearch frame;
        frame.FTableName = QStringLiteral("e_unitperson");
        frame.LoadQueryFields();
        QCOMPARE(frame.cboLogic1->currentText(), QStringLiteral("并且"));
        SqlFragment clause;
        QVERIFY(frame.GetConditionClause(clause));
        // The fragment opens with a condition that is true, so with no row filled in it can still
        // follow an "and".
        QCOMPARE(clause.sql, QStringLiteral("1 =1 "));

        // only row 3
        chooseField(frame.cboField[2], QStringLiteral("姓名"));
        QCOMPARE(frame.cboOperate[2]->itemText(1), QStringLiteral("like abc%"));
        frame.edtValue[2]->setText(QStringLiteral("张三"));
        // The arrays count from 0, so index 2 is the third row. With a single row in use, no logic
        // word enters the text.
        QVERIFY(frame.GetConditionClause(clause));
        QCOMPARE(clause.sql, QStringLiteral("1 =1  and (e_unitperson.PrsName = ?)"));

        // rows 1 and 3 joined by the first logic list
        chooseField(frame.cboField[0], QStringLiteral("姓名"));
        frame.edtValue[0]->setText(QStringLiteral("' or '1'='1"));
        // Row 2 is empty, yet the first logic list still decides how rows 1 and 3 are joined.
        frame.cboLogic1->setCurrentText(QStringLiteral("或者"));
        QVERIFY(frame.GetConditionClause(clause));
        QCOMPARE(clause.sql,
                 QStringLiteral("1 =1  and (e_unitperson.PrsName = ? or e_unitperson.PrsName = ?)"));
        // the caller's scope condition still holds: only U3's persons
        SqlParams params{QStringLiteral("U3")};
        // The placeholders are filled by position, so the caller's value has to come before those
        // of the fragment, in the order in which they stand in the statement.
        params += clause.params;
        // "and" binds tighter than "or". Without the parentheses the last comparison would stand
        // alone, and P1, who works at U1, would be listed for U3.
        QCOMPARE(column(QStringLiteral("select PrsID from e_unitperson where unitid=? and ") + clause.sql, params),
                 QStringList());
        params = {QStringLiteral("U1")};
        params += clause.params;
        QCOMPARE(column(QStringLiteral("select PrsID from e_unitperson where unitid=? and ") + clause.sql, params),
                 QStringList{QStringLiteral("P1")});
        // an empty number row gives no condition, silently
        chooseField(frame.cboField[1], QStringLiteral("基数"));
        // An empty number is passed over here without a message, whereas the single frame shows
        // one and returns false. The two parameters belong to rows 1 and 3.
        QVERIFY(frame.GetConditionClause(clause));
        QCOMPARE(clause.params.size(), 2);
        QCOMPARE(msgs.count(), 0);
        // The third logic word excludes: it joins the next condition as negated.
        QCOMPARE(LogicJoiner(QStringLiteral("非")), QStringLiteral(" and not "));
    }

    // ---- pickers ----

    void unitPickerOrdersChineseNamesInPinyin()
    {
        // By code point the order would be 上海, 北京, 嘉兴, 杭州. In pinyin it is Beijing, Hangzhou,
        // Jiaxing, Shanghai, so the expected list can only come from a sort by sound.
        const QStringList cities = {"杭州", "嘉兴", "北京", "上海"};
        for (const QString& city : cities)
            addUnit(QStringLiteral("Z") + city, city, "正常", "u1");
        auto* picker = NewForm<TfrmSelectUnit>();
        picker->show();
        picker->btnSearch->click();
        QStringList names;
        // The fixture's own companies are listed too, so the names are filtered down to the four
        // cities, keeping their order.
        for (const QString& n : listed(picker->ADOQuery, "UnitName"))
            if (cities.contains(n))
                names << n;
        QCOMPARE(names, (QStringList{"北京", "杭州", "嘉兴", "上海"}));
        // the grid's header sort orders them the same way
        picker->ADOQuery->SetSort(QStringLiteral("UnitName DESC"));
        names.clear();
        for (const QString& n : listed(picker->ADOQuery, "UnitName"))
            if (cities.contains(n))
                names << n;
        QCOMPARE(names, (QStringList{"上海", "嘉兴", "杭州", "北京"}));
        delete picker;
    }

    void unitPickerShowsOnlyTheOperatorsClients()
    {
        setOperator("u1", "0");
        auto* picker = NewForm<TfrmSelectUnit>();
        picker->show();
        QCOMPARE(picker->windowTitle(), QStringLiteral("选择单位"));
        // The query is already open when the window appears, though it has no rows; the list fills
        // on the first search.
        QVERIFY(picker->ADOQuery->Active());
        QVERIFY(listed(picker->ADOQuery, "UnitID").isEmpty());   // starts empty
        QVERIFY(picker->bbSelect->isVisible());
        QVERIFY(!picker->bbAdd->isVisible());
        picker->btnSearch->click();
        // U2 names another operator in ChargeBy and is listed because of its kind specialist. U3
        // names u1 nowhere and stays out.
        QCOMPARE(listed(picker->ADOQuery, "UnitID"), (QStringList{"U1", "U2"}));   // ordered by name
        picker->edtUnitName->setText(QStringLiteral("乙"));
        QTest::keyClick(picker->edtUnitName, Qt::Key_Return);
        QCOMPARE(listed(picker->ADOQuery, "UnitID"), QStringList{"U2"});
        QVERIFY(picker->HasCurrentRow());
        QCOMPARE(picker->UnitName(), QStringLiteral("B乙公司"));
        picker->edtUnitName->setText(QStringLiteral("' or '1'='1"));
        picker->btnSearch->click();
        QVERIFY(listed(picker->ADOQuery, "UnitID").isEmpty());
        QVERIFY(!picker->HasCurrentRow());

        // a caller that needs every company asks for it; the operator keeps his rights
        picker->SetAllUnits(true);
        picker->edtUnitName->clear();
        picker->btnSearch->click();
        QCOMPARE(listed(picker->ADOQuery, "UnitID"), (QStringList{"U1", "U2", "U3"}));
        QCOMPARE(OperatorInfo.IfAdmin, QStringLiteral("0"));
        picker->bbSelect->trigger();
        QCOMPARE(picker->result(), int(QDialog::Accepted));
        delete picker;

        setOperator("admin", "1");
        auto* admin = NewForm<TfrmSelectUnit>();
        admin->show();
        admin->btnSearch->click();
        QCOMPARE(listed(admin->ADOQuery, "UnitID"), (QStringList{"U1", "U2", "U3"}));   // never 终止
        delete admin;
    }

    // "%" and "_" typed into a "contains" search match only themselves, in
    // the unit picker, the quick company lists, the company finder and the
    // agreement query's 客户类型.
    void containsSearchesTakeWildcardsLiterally_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("found");
        // As a bare wildcard "50%" would also match 500折扣, and "A_B" would match AxB. So W2 and W4
        // must be absent in these rows.
        QTest::newRow("percent") << QStringLiteral("50%") << QStringList{QStringLiteral("W1")};
        QTest::newRow("underscore") << QStringLiteral("A_B") << QStringList{QStringLiteral("W3")};
        // The backslash is tested too, because it is a common escape character in "like" patterns
        // and must then be escaped itself.
        QTest::newRow("backslash") << QStringLiteral("C\\D") << QStringList{QStringLiteral("W5")};
        QTest::newRow("plain") << QStringLiteral("折扣") << QStringList{QStringLiteral("W1"), QStringLiteral("W2")};
    }
    void containsSearchesTakeWildcardsLiterally()
    {
        QFETCH(QString, typed);
        QFETCH(QStringList, found);
        const QStringList names{"50%折扣", "500折扣", "A_B", "AxB", "C\\D"};
        QVERIFY(ExecSQLCmd(QStringLiteral("delete from E_UnitInfo")));
        for (int i = 0; i < names.size(); ++i) {
            addUnit(QStringLiteral("W%1").arg(i + 1), names[i], "正常", "u1");
            // The customer type repeats the name, so the same list of ids is right for the
            // agreement query, which searches by type and not by name.
            QVERIFY(ExecSQLCmd(QStringLiteral("update E_UnitInfo set CustomType=? where UnitID=?"),
                               {names[i], QStringLiteral("W%1").arg(i + 1)}));
        }
        // Runs a statement and returns its ids sorted, since the order is not the point here. A
        // failing statement gives the marker, which equals none of the expected lists.
        const auto ids = [](const SqlFragment& s) {
            QStringList out;
            QSqlQuery q(Connection());
            if (!OpenQuery(q, s.sql, s.params))
                return QStringList{QStringLiteral("<failed>")};
            while (q.next())
                out << q.value(QStringLiteral("UnitID")).toString();
            out.sort();
            return out;
        };
        QCOMPARE(ids(UnitPickerStatement(typed, false)), found);
        QCOMPARE(ids(QuickUnitListStatement(typed, false)), found);

        TCompanyFinder finder;
        finder.edtselectunitname->setText(typed);
        // The finder and the two statements above search names; all of them have to give the same
        // list for the same text.
        finder.RefreshCompanies();
        QStringList viaFinder = listed(finder.ADOQueryUnitList, "unitid");
        viaFinder.sort();
        QCOMPARE(viaFinder, found);

        auto* query = NewForm<TfrmUnitContractSearch>();
        query->show();
        query->rbAll->setChecked(true);
        query->edtCustomType->setEditText(typed);
        query->bbSearchClick();
        QStringList viaQuery = listed(query->ADOQuery, "UnitID");
        viaQuery.sort();
        QCOMPARE(viaQuery, found);
        delete query;
    }

    // "将要到期的协议" takes a whole number of days; other text is refused
    // and nothing is read.
    void agreementDaysMustBeWhole()
    {
        auto* query = NewForm<TfrmUnitContractSearch>();
        query->show();
        query->rbSoon->setChecked(true);
        ScriptedMessages msgs;
        for (const char* typed : {"3.5", "abc", ""}) {
            // Closed before each attempt, so a data set that is still closed afterwards shows that
            // this very search has read nothing.
            query->ADOQuery->Close();
            query->edtDay->setText(QLatin1String(typed));
            query->bbSearchClick();
            QCOMPARE(msgs.last().text, QStringLiteral("天数必须是整数！"));
            QVERIFY(!query->ADOQuery->Active());
        }
        // The count must stay the same over the valid search, which shows that "10" passes without
        // a message.
        const int before = msgs.count();
        query->edtDay->setText(QStringLiteral("10"));
        query->bbSearchClick();
        QCOMPARE(msgs.count(), before);
        QVERIFY(query->ADOQuery->Active());
        delete query;
    }

    void allUnitPickerIgnoresTheScope()
    {
        // This operator is in charge of no company, so whatever is listed cannot come from the
        // scope. The list is filled on opening, without a search, and still leaves out the ended
        // U4.
        setOperator("nobody", "0");
        auto* picker = NewForm<TfrmSelectAllUnit>();
        picker->show();
        QCOMPARE(listed(picker->ADOQuery, "UnitID"), (QStringList{"U1", "U2", "U3"}));
        picker->edtUnitName->setText(QStringLiteral("丙"));   // every keystroke searches
        QCOMPARE(listed(picker->ADOQuery, "UnitID"), QStringList{"U3"});
        delete picker;
    }

    void personPickerSearchesWithinTheScope()
    {
        setOperator("u1", "0");
        ScriptedMessages msgs;
        auto* picker = NewForm<TfrmSelectPerson>();
        picker->show();
        QCOMPARE(picker->windowTitle(), QStringLiteral("人员选择"));
        QCOMPARE(picker->cxPage->currentWidget(), picker->cxTabSheet9);
        // The person list stays closed until a company is clicked or a search is run, while the
        // company list beside it is filled on opening.
        QVERIFY(!picker->ADOQuery->Active());
        // quick locate: only the companies naming u1
        QCOMPARE(listed(picker->ADOQueryUnitList, "unitid"), (QStringList{"U1", "U2"}));
        picker->edtselectunitname->setText(QStringLiteral("甲"));
        QCOMPARE(listed(picker->ADOQueryUnitList, "unitid"), QStringList{"U1"});
        // Loads the persons of the highlighted company. After the filter that is U1: P3 works
        // elsewhere, and P4 is missing because he has left.
        picker->cxGridUnitCellClick();
        QCOMPARE(sortedListed(picker->ADOQuery, "PrsID"), (QStringList{"P1", "P2"}));   // on the job only

        // search: the name prefix; U3's 张四 is outside the scope, 张五 has left
        picker->edtPrsName->setText(QStringLiteral("张"));
        picker->btnSearch->click();
        QCOMPARE(sortedListed(picker->ADOQuery, "PrsID"), QStringList{"P1"});
        // This button turns the search to persons who have left. The name prefix still applies, so
        // P4 is the one match.
        picker->r2->setChecked(true);
        picker->btnSearch->click();
        QCOMPARE(sortedListed(picker->ADOQuery, "PrsID"), QStringList{"P4"});
        picker->r1->setChecked(true);
        picker->edtPrsName->clear();
        // Stored with a capital X and typed with a small one.
        picker->edtPrsCode->setText(QStringLiteral("11010519490101003x"));   // identity prefix, any letter case
        picker->btnSearch->click();
        QCOMPARE(sortedListed(picker->ADOQuery, "PrsID"), QStringList{"P2"});
        picker->edtPrsCode->clear();
        picker->edtInsureCode->setText(QStringLiteral("S-77"));   // any of the six kind numbers
        picker->btnSearch->click();
        QCOMPARE(sortedListed(picker->ADOQuery, "PrsID"), QStringList{"P1"});
        picker->edtInsureCode->setText(QStringLiteral("' or '1'='1"));
        picker->btnSearch->click();
        QCOMPARE(sortedListed(picker->ADOQuery, "PrsID"), QStringList());
        picker->edtInsureCode->clear();
        // the entry-time range applies only when both dates are given
        picker->edtBeginDate->setDate(QDate(2024, 4, 1));
        picker->btnSearch->click();
        QCOMPARE(sortedListed(picker->ADOQuery, "PrsID"), (QStringList{"P1", "P2"}));
        // Now both ends are set. April 1 to May 1 misses March 15, so the list is empty; moving
        // the begin to March 1 brings both persons back.
        picker->edtEndDate->setDate(QDate(2024, 5, 1));
        picker->btnSearch->click();
        QCOMPARE(sortedListed(picker->ADOQuery, "PrsID"), QStringList());
        picker->edtBeginDate->setDate(QDate(2024, 3, 1));
        picker->btnSearch->click();
        QCOMPARE(sortedListed(picker->ADOQuery, "PrsID"), (QStringList{"P1", "P2"}));
        // the frame's condition joins the search
        chooseField(picker->FrameSingleSearch1->cboField1, QStringLiteral("姓名"));
        picker->FrameSingleSearch1->edtValue1->setText(QStringLiteral("O'Neil"));
        picker->btnSearch->click();
        QCOMPARE(sortedListed(picker->ADOQuery, "PrsID"), QStringList{"P2"});
        picker->btnClearClick();
        QCOMPARE(picker->FrameSingleSearch1->cboField1->currentText(), QString());

        // 选择 with no person listed asks for one
        picker->edtPrsName->setText(QStringLiteral("无此人"));
        picker->btnSearch->click();
        QCOMPARE(sortedListed(picker->ADOQuery, "PrsID"), QStringList());
        // With no row to take, the button must ask for a person and leave the dialog open, so its
        // result is not Accepted.
        picker->dxBarLargeButton1->trigger();
        QCOMPARE(msgs.count(), 1);
        QCOMPARE(msgs.last().text, QStringLiteral("请选择人员！"));
        QCOMPARE(msgs.last().caption, QStringLiteral("提示"));
        QVERIFY(picker->result() != int(QDialog::Accepted));
        // the highlighted row counts as chosen, without a click
        picker->edtPrsName->clear();
        picker->edtPrsCode->setText(QStringLiteral("11010519490101003X"));
        picker->btnSearch->click();
        // The first row becomes current through the search itself, and the choice below relies on
        // that.
        QCOMPARE(picker->cxGrid->CurrentRow(), 0);
        picker->dxBarLargeButton1->trigger();
        QCOMPARE(picker->edtLendPrs->text(), QStringLiteral("O'Neil"));
        QCOMPARE(picker->result(), int(QDialog::Accepted));
        // The chosen row can still be read after the dialog has been accepted, which is how a
        // caller gets at fields beyond the name.
        QCOMPARE(picker->CurrentValue("PrsID").toString(), QStringLiteral("P2"));
        QCOMPARE(msgs.count(), 1);
        delete picker;
    }

    void messageBoxesCarryATitle_data()
    {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("title");
        QTest::newRow("its caption") << QStringLiteral("提示") << QStringLiteral("提示");
        QTest::newRow("no caption") << QString() << QApplication::applicationName();
        QTest::newRow("a long caption") << QStringLiteral("养老保险每月保险数据接收核对与补缴计算")
                                        << QStringLiteral("养老保险每月保险数据接收核对与补缴计算");
    }
    // Every box carries a title, and is wide enough to show it beside the
    // title bar's buttons, never a sliver around a short text.
    void messageBoxesCarryATitle()
    {
        QFETCH(QString, caption);
        QFETCH(QString, title);
        // Without an application name the case with no caption would compare two empty strings and
        // prove nothing.
        QVERIFY(!title.isEmpty());
        QString seen;
        int width = 0, titleWidth = 0;
        // The timer has to be set before the call, because WidgetMsgBox does not return until the
        // box is closed. Its event loop runs the lambda, which reads what is needed and then
        // presses OK; after the call the box can no longer be asked.
        QTimer::singleShot(0, [&] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                seen = box->windowTitle();
                width = box->width();
                titleWidth = box->fontMetrics().horizontalAdvance(seen);
                box->button(QMessageBox::Ok)->click();
            }
        });
        QCOMPARE(WidgetMsgBox(QStringLiteral("保存完成！"), caption, MB_OK | MB_ICONINFORMATION), IDOK);
        QCOMPARE(seen, title);
        // Two lower limits apply together, in pixels. A title 60 wide needs 240, as 60 + 120 is
        // less than that; a title 200 wide needs 320.
        QVERIFY2(width >= 240 && width >= titleWidth + 120, qPrintable(QStringLiteral("%1 for %2").arg(width).arg(titleWidth)));
    }

    void personPickerKeepsTheCallersList()
    {
        auto* picker = NewForm<TfrmSelectPerson>();
        // The caller sets and opens its own statement before the window is shown. Showing the
        // window must not replace it with the picker's own query.
        picker->ADOQuery->SetSQL(QStringLiteral("select PrsID,PrsName from e_unitperson where UnitID=?"), {"U3"});
        picker->ADOQuery->Open();
        picker->show();
        QCOMPARE(listed(picker->ADOQuery, "PrsID"), QStringList{"P3"});
        delete picker;
    }

    void deptTreeLoadsEveryLevel()
    {
        // The third argument is the parent's code; "0" marks the top level.
        auto dept = [](const QString& id, const QString& name, const QString& super) {
            QVERIFY(ExecSQLCmd(QStringLiteral("insert into e_dept (Dept_ID,Dept_Name,SUPER_ID) values (?,?,?)"),
                               {id, name, super}));
        };
        dept("01", "总部", "0");
        dept("0101", "O'Brien部", "01");
        dept("010101", "一组", "0101");
        dept("02", "分部", "0");
        dept("09", "环甲", "10");   // a loop that never reaches the top
        dept("10", "环乙", "09");
        auto* picker = NewForm<TfrmSelectDept>();
        picker->show();
        QCOMPARE(picker->windowTitle(), QStringLiteral("选择部门"));
        // Six departments are stored, and two stand at the top. The pair 09 and 10 name each other
        // as parent, so neither hangs from the top level, and loading still has to come to an end.
        QCOMPARE(picker->tvModule->topLevelItemCount(), 2);
        QTreeWidgetItem* leaf = picker->tvModule->topLevelItem(0)->child(0)->child(0);
        QVERIFY(leaf);
        QCOMPARE(leaf->text(1), QStringLiteral("一组"));
        QVERIFY(leaf->parent()->isExpanded());
        // The code is kept in the hidden first column and the name is shown in the second, which
        // is why the leaf's name is read from column 1.
        QVERIFY(picker->tvModule->isColumnHidden(0));
        // 选择 without a focused node: OK with both edits empty
        picker->bbSelect->trigger();
        // Accepted does not mean that a department was chosen. A caller has to look at the code,
        // which stays empty when no node was current.
        QCOMPARE(picker->result(), int(QDialog::Accepted));
        QCOMPARE(picker->edtDeptID->text(), QString());
        picker->tvModule->setCurrentItem(leaf->parent());
        picker->bbSelect->trigger();
        QCOMPARE(picker->edtDeptID->text(), QStringLiteral("0101"));
        QCOMPARE(picker->edtDeptName->text(), QStringLiteral("O'Brien部"));
        delete picker;
    }

    // The material tree: only 备注 takes typing (F2, a double click or an
    // edit asked for on another column opens nothing); a ticked material is
    // stored under the catalogue's name.
    void materialTreeEditsOnlyItsNotes()
    {
        QVERIFY(ExecSQLCmd(QStringLiteral("insert into D_Arch_Type (TypeID,TypeName,SuperTypeID,orderID,boolSelect) values "
                                          "('01','身份证复印件','0',1,'0'),('0101','正面','01',1,'1')")));
        QTreeWidget tree;
        PrepareArchTypeTree(&tree, QStringLiteral("选择"));
        FillArchTypeTree(&tree);
        tree.show();
        QVERIFY(QTest::qWaitForWindowExposed(&tree));
        QTreeWidgetItem* top = tree.topLevelItem(0);
        QVERIFY(top && top->childCount() == 1);
        // An open cell editor is a line edit below the tree, so a visible one means that typing is
        // possible.
        const auto editing = [&tree] { return tree.findChild<QLineEdit*>() != nullptr && tree.findChild<QLineEdit*>()->isVisible(); };
        for (int column : {1, 2}) {
            tree.setCurrentItem(top, column);
            QTest::keyClick(&tree, Qt::Key_F2);
            // Asks for the edit directly, past the key and mouse triggers, so the column itself
            // has to refuse it.
            tree.editItem(top, column);
            QVERIFY2(!editing(), qPrintable(QString::number(column)));
        }
        {
            // The point is built from the header for x and from the row for y, both in viewport
            // coordinates, which is where the double click is sent.
            const QPoint onName(tree.header()->sectionViewportPosition(1) + tree.header()->sectionSize(1) / 2,
                                tree.visualItemRect(top).center().y());
            QTest::mouseDClick(tree.viewport(), Qt::LeftButton, {}, onName);
            QVERIFY(!editing());
        }
        tree.setCurrentItem(top, 3);
        QTest::keyClick(&tree, Qt::Key_F2);
        QVERIFY(editing());
        QLineEdit* note = tree.findChild<QLineEdit*>();
        note->setText(QStringLiteral("复印两份"));
        QTest::keyClick(note, Qt::Key_Return);
        // Qt's item delegate commits on Return through the event loop, so the text may arrive a
        // little later; the macro waits for it.
        QTRY_COMPARE(top->text(3), QStringLiteral("复印两份"));

        top->setCheckState(2, Qt::Checked);
        top->setText(1, QStringLiteral("改过的名称"));   // whatever the node shows
        const std::vector<TArchMaterial> ticked = TickedMaterials(&tree);
        // One material is the node ticked just above, the other is 0101, which comes ticked from
        // its boolSelect of '1'.
        QCOMPARE(ticked.size(), size_t(2));
        QCOMPARE(ticked[0].typeName, QStringLiteral("身份证复印件"));
        QCOMPARE(ticked[0].remark, QStringLiteral("复印两份"));
        QCOMPARE(ticked[1].typeName, QStringLiteral("正面"));
    }

    // An old catalogue with a type coded "0" (the top level's parent code),
    // a type naming itself as its parent and a ring of two still loads each
    // type once, in either order of the lower levels: the top level stays on
    // top, "0" holds nothing below it, and a ticked type is one material.
    void materialTreeStandsEachTypeOnce()
    {
        QVERIFY(ExecSQLCmd(QStringLiteral("insert into D_Arch_Type (TypeID,TypeName,SuperTypeID,orderID,boolSelect) values "
                                          "('0','旧类型','0',1,'1'),('01','身份证复印件','0',2,'0'),"
                                          "('0101','正面','01',1,'1'),('05','自己','05',3,'1'),"
                                          "('07','环甲','08',4,'1'),('08','环乙','07',5,'1')")));
        for (TArchTreeOrder order : {TArchTreeOrder::ByOrder, TArchTreeOrder::ChildrenByTypeID}) {
            QTreeWidget tree;
            PrepareArchTypeTree(&tree, QStringLiteral("存在"));
            LoadArchTypeTree(&tree, order);
            QStringList shown;
            int nodes = 0;
            for (QTreeWidgetItemIterator it(&tree); *it; ++it) {
                ++nodes;
                // A lower node is written as parent/code, so the list checks both the place of a
                // node and the order in which the tree is walked.
                shown << ((*it)->parent() ? (*it)->parent()->text(0) + QLatin1Char('/') : QString()) + (*it)->text(0);
            }
            // Of the six rows three get a node. Type 05 names itself as parent, and 07 and 08 name
            // each other, so none of them is reached from a top-level type.
            QCOMPARE(nodes, 3);
            QCOMPARE(shown, (QStringList{QStringLiteral("0"), QStringLiteral("01"), QStringLiteral("01/0101")}));
            const std::vector<TArchMaterial> ticked = TickedMaterials(&tree);
            // The types 05, 07 and 08 are marked '1' too, but without a node they give no
            // material. The two left are "0" and "0101".
            QCOMPARE(ticked.size(), size_t(2));
            // Joins the code and the parent's code of the first material, both "0", so one
            // comparison checks the two fields.
            QCOMPARE(ticked[0].typeId + ticked[0].superTypeId, QStringLiteral("00"));
            QCOMPARE(ticked[1].typeId, QStringLiteral("0101"));
        }
    }
};

CORVANE_TEST_MAIN(TestSearchPickers)
#include "test_search_pickers.moc"
