/*
 * Gives form tests a known table, T_FormDemo, a list window that shows its C1 rows, and scripted
 * answers for the dialogs that window opens. A test creates the table first, then seeds it, then
 * lets the window query it. DialogScript steps in through SetDialogRunner for as long as it lives,
 * and the readers at the end fetch names from the window's dataset, so a test compares them with
 * the seeded ones.
 */
#pragma once
// A small client-person table and a list window over it, for the form tests.
#include "forms/base/form_seams.h"
#include "forms/base/list_form.h"
#include "forms/grid/data_grid.h"
#include "forms/grid/query_dataset.h"
#include "foundation/schema.h"
#include "foundation/statements.h"
#include "test_support.h"

#include <QDialog>
#include <deque>

// Checks inside a dialog step (a lambda returning the dialog's result).
#define DLG_CHECK(cond)                                                                                                \
    do {                                                                                                               \
        if (!(cond)) {                                                                                                 \
            QTest::qFail(#cond, __FILE__, __LINE__);                                                                   \
            return int(QDialog::Rejected);                                                                             \
        }                                                                                                              \
    } while (0)
// A failure prints the text of the comparison, not the two values.
#define DLG_CHECK_EQ(a, b) DLG_CHECK((a) == (b))

inline void CreateDemoTable()
{
    schema::Schema s;
    s.table(QStringLiteral("T_FormDemo"))
        .id()
        .varchar(QStringLiteral("ClientCode"), 10)
        .varchar(QStringLiteral("Name"), 20)
        .money(QStringLiteral("Amount"))
        .date(QStringLiteral("BirthDay"));
    // A failed QVERIFY2 returns from this helper alone; the calling test is marked failed but runs
    // on.
    for (const QString& sql : schema::CreateTableSql(*s.find(QStringLiteral("T_FormDemo")), schema::EngineOf(Connection())))
        QVERIFY2(ExecSQLCmd(sql), qPrintable(sql));
}

// An empty birthDay is bound as an invalid QVariant, so the column becomes NULL instead of an
// empty text.
inline void AddDemoRow(const QString& client, const QString& name, const QString& amount, const QString& birthDay = {})
{
    ExecSQLCmd(QStringLiteral("insert into T_FormDemo (ClientCode,Name,Amount,BirthDay) values (?,?,?,?)"),
               {client, name, amount, birthDay.isEmpty() ? QVariant() : QVariant(birthDay)});
}

// Rows of client C1 in ID order: 张三 李四 张伟 赵六 钱七; one row of C2.
inline void SeedDemoRows()
{
    AddDemoRow("C1", "张三", "100.10", "1990-01-02");
    AddDemoRow("C1", "李四", "200.20", "1985-06-30");
    // Stands among the C1 rows: with the client filter the amounts add up to 301.60, without it to
    // 351.60.
    AddDemoRow("C2", "王五", "50.00", "1970-03-04");
    AddDemoRow("C1", "张伟", "0.05", "2001-12-31");
    AddDemoRow("C1", "赵六", "1.15");
    AddDemoRow("C1", "钱七", "0.10", "1999-09-09");
}

class TfrmDemoList : public TfrmListForm
{
public:
    // Counts the FormCreate runs of this one window.
    int creates = 0;

protected:
    void FormCreate() override
    {
        TfrmListForm::FormCreate();
        ++creates;
        Describe({.caption = QStringLiteral("测试人员列表"),
                  .table = QStringLiteral("T_FormDemo"),
                  .sql = QStringLiteral("select ID, ClientCode, Name, Amount, BirthDay from T_FormDemo "
                                        "where ClientCode=? order by ID"),
                  .params = {QStringLiteral("C1")},
                  .columns = {{"ID", "编号", 50},
                              {"Name", "姓名", 90},
                              {"Amount", "金额", 90, TGridColumn::Money},
                              {"BirthDay", "出生日期", 100, TGridColumn::Date},
                              {"", "备注", 60}},
                  .summaries = {{"Amount"}},
                  .show = {"bbCopy", "bbAlldel", "bbFilter"}});
    }
};

// Inherits FormCreate as well, so it describes the same list under a type of its own.
class TfrmDemoListChild : public TfrmDemoList
{
};

// Drives the modal dialogs of the form framework: each step handles the
// next dialog and returns its result.
class DialogScript
{
public:
    using Step = std::function<int(QDialog*)>;
    // The runner captures this, so the destructor has to take it back before the steps are gone.
    DialogScript()
    {
        SetDialogRunner([this](QDialog* d) {
            ++runs;
            // An unexpected dialog is rejected instead of waiting for a user, and still counts in
            // runs.
            if (m_steps.empty())
                return int(QDialog::Rejected);
            // Taken off the queue before it runs, so a dialog opened inside this step gets the
            // following one.
            Step s = m_steps.front();
            m_steps.pop_front();
            return s(d);
        });
    }
    ~DialogScript() { SetDialogRunner({}); }
    void then(Step s) { m_steps.push_back(std::move(s)); }
    int runs = 0;

private:
    std::deque<Step> m_steps;
};

inline QStringList ShownNames(TfrmListForm* w)
{
    QStringList names;
    for (int r = 0; r < w->ADOQuery->rowCount(); ++r)
        names << w->ADOQuery->Value(r, QStringLiteral("Name")).toString();
    return names;
}

// The grid's current row is used directly as the row index in the dataset.
inline QString CurrentName(TfrmListForm* w)
{
    return w->ADOQuery->Value(w->cxGrid->CurrentRow(), QStringLiteral("Name")).toString();
}
