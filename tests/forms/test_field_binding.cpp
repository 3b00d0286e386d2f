/*
 * Checks the way of a value between an editor and its column, in both directions, and the record
 * writer on its own. TfrmBindDemo describes one field for each kind of editor over T_BindDemo; the
 * tests fill the editors, take a snapshot with Gather, save, and compare it with the Gather of
 * another window that loaded the same row. Refused input is judged by the message, the focus and
 * the unchanged number of records. The last test leaves the windows out and gives values straight
 * to TRecordWriter.
 */
#include "forms/base/mainten_form.h"
#include "foundation/record_writer.h"
#include "foundation/schema.h"
#include "foundation/statements.h"
#include "test_support.h"

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include "forms/base/date_edit.h"
#include <QImage>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace {
// The columns pair up with the fields of TfrmBindDemo; id() supplies the ID that serves as the key
// when a row is loaded.
void createBindTable()
{
    schema::Schema s;
    s.table("T_BindDemo")
        .id()
        .varchar("Name", 20)
        .varchar("Kind", 20)
        .varchar("Nation", 20)
        .integer("Age")
        .money("Amount")
        .date("Born")
        .flag("boolMarry")
        .varchar("Remark", 500)
        .blob("Photo");
    for (const QString& sql : schema::CreateTableSql(*s.find("T_BindDemo"), schema::EngineOf(Connection())))
        QVERIFY2(ExecSQLCmd(sql), qPrintable(sql));
}

// Encodes a 4x4 picture of one colour in memory, so no image file is needed. The buffer writes
// into bytes, which therefore is declared before it.
QByteArray png(Qt::GlobalColor color)
{
    QImage img(4, 4, QImage::Format_RGB32);
    img.fill(color);
    QByteArray bytes;
    QBuffer buf(&bytes);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "PNG");
    return bytes;
}

// An edit window with one field of every editor kind, two pages.
class TfrmBindDemo : public TfrmMaintenForm
{
public:
    // In the short form the fifth value is the page, and an empty one means the first page. The
    // sixth holds the choices themselves for a Combo, but the name of the dictionary for a
    // DictCombo.
    TfrmBindDemo()
    {
        using K = TEditorKind;
        DescribeFields({.table = "T_BindDemo",
                        .fields = {{.column = "Name", .control = "edtName", .caption = "姓    名：", .required = true,
                                    .message = "姓名不可为空！"},
                                   {"Kind", "cmbKind", K::Combo, "客户类型：", {}, {"劳务派遣", "人事代理"}},
                                   {"Nation", "cmbNation", K::DictCombo, "民    族：", {}, {"民族"}},
                                   {.column = "Age", .control = "edtAge", .kind = K::Number, .caption = "年    龄：", .decimals = 0},
                                   {"Amount", "edtAmount", K::Money, "服务费："},
                                   {"Born", "edtBorn", K::Date, "出生日期："},
                                   {"boolMarry", "chkMarry", K::Check, "已婚"},
                                   {"Remark", "edtRemark", K::Memo, "备    注：", "其他"},
                                   {"Photo", "imgPhoto", K::Picture, "照    片：", "其他"},
                                   {"ID", "edtID", K::Key}},
                        .updateFailed = "更新失败！"});
    }
};
}  // namespace

class TestFieldBinding : public QObject
{
    Q_OBJECT
    std::unique_ptr<TestDatabase> db;

private Q_SLOTS:
    void init()
    {
        db = std::make_unique<TestDatabase>();
        createBindTable();
        // Two nations under the dictionary name that cmbNation uses; its list therefore has two
        // entries.
        for (const char* nation : {"汉族", "回族"})
            QVERIFY(ExecSQLCmd("insert into D_BaseDict (DictType, DictCode, DictValue) values (?,?,?)",
                               {"民族", "", QString::fromUtf8(nation)}));
    }
    void cleanup() { db.reset(); }

    // A dictionary drop-down that holds nothing says where to fill it; once
    // the dictionary has a value the hint is gone.
    void anEmptyDictionarySaysWhereToFillIt()
    {
        QVERIFY(ExecSQLCmd("delete from D_BaseDict where DictType='民族'"));
        {
            // This window is gone before the dictionary is filled; the hint is checked on a new
            // one, which reads the dictionary afresh.
            TfrmBindDemo w;
            auto* nation = w.Editor<QComboBox>("cmbNation");
            QCOMPARE(nation->count(), 0);
            QCOMPARE(nation->placeholderText(), QStringLiteral("字典“民族”还没有内容，请在【系统维护 → 字典设置】中添加"));
            QCOMPARE(nation->toolTip(), nation->placeholderText());
            // A fixed list does not depend on the dictionary and gets no hint.
            QVERIFY(w.Editor<QComboBox>("cmbKind")->placeholderText().isEmpty());
        }
        QVERIFY(ExecSQLCmd("insert into D_BaseDict (DictType, DictCode, DictValue) values ('民族','','汉族')"));
        TfrmBindDemo w;
        auto* nation = w.Editor<QComboBox>("cmbNation");
        QCOMPARE(nation->count(), 1);
        QVERIFY(nation->placeholderText().isEmpty());
        QVERIFY(nation->toolTip().isEmpty());
    }

    void everyEditorKindSavesAndReloadsEqual()
    {
        ScriptedMessages msgs;
        TfrmBindDemo w;
        w.show();
        // the design's control names, on their pages
        QVERIFY(w.findChild<QLineEdit*>("edtName"));
        QCOMPARE(w.cxPageControl1->count(), 2);
        QCOMPARE(w.Editor<QComboBox>("cmbNation")->count(), 2);

        // The quote would break a statement put together from text, so this also shows that values
        // are bound.
        w.Editor<QLineEdit>("edtName")->setText("O'Neil 张");
        w.Editor<QComboBox>("cmbKind")->setCurrentIndex(1);
        // The second of the two nations, so a list that fell back to its first entry would be
        // noticed.
        w.Editor<QComboBox>("cmbNation")->setCurrentIndex(1);
        w.Editor<QLineEdit>("edtAge")->setText("41");
        w.Editor<QLineEdit>("edtAmount")->setText("2345.25");
        w.Editor<TDateEdit>("edtBorn")->setDate(QDate(1983, 2, 28));
        w.Editor<QCheckBox>("chkMarry")->setChecked(true);
        w.Editor<QPlainTextEdit>("edtRemark")->setPlainText("第一行\n第二行");
        w.Fields()->SetValue("Photo", png(Qt::red));
        // Taken before saving, as the yardstick for what the stored row must give back.
        const TRecordValues typed = w.Fields()->Gather();
        bool saved = false;
        w.AfterSave = [&] { saved = true; };
        w.bbSave->trigger();
        QVERIFY(saved);
        QCOMPARE(msgs.count(), 0);
        QCOMPARE(GetFieldValue("select Amount from T_BindDemo", ""), QStringLiteral("2345.25"));
        QCOMPARE(GetFieldValue("select boolMarry from T_BindDemo", ""), QStringLiteral("1"));

        // a second window loads the stored row: every field as typed
        const QVariant id = GetValue("select ID from T_BindDemo");
        TfrmBindDemo again;
        // Loads by key, so the save further down updates this row instead of adding one.
        QVERIFY(again.Fields()->LoadRecord("ID", id));
        QCOMPARE(again.Fields()->Gather(), typed);
        QCOMPARE(again.Fields()->KeyText(), id.toString());

        // edited and saved, then reloaded: the update wrote every kind
        again.Editor<QLineEdit>("edtAmount")->setText("0.10");
        // Every change differs from the first save, so an update that skipped a column would show
        // up in the comparison.
        again.Editor<QComboBox>("cmbKind")->setCurrentIndex(0);
        again.Editor<TDateEdit>("edtBorn")->setDate(QDate(2000, 1, 1));
        again.Editor<QCheckBox>("chkMarry")->setChecked(false);
        again.Fields()->SetValue("Photo", png(Qt::blue));
        // Clearing the number must reach the database as NULL, not as 0.
        again.Editor<QLineEdit>("edtAge")->clear();
        const TRecordValues edited = again.Fields()->Gather();
        again.bbSave->trigger();
        // Still one record: the second save was an update.
        QCOMPARE(GetRecordCount("select * from T_BindDemo"), 1);
        TfrmBindDemo third;
        QVERIFY(third.Fields()->LoadRecord("ID", id));
        QCOMPARE(third.Fields()->Gather(), edited);
        QVERIFY(GetValue("select Age from T_BindDemo").isNull());   // an empty number is NULL
        QCOMPARE(msgs.count(), 0);
    }

    void aMissingRequiredFieldIsNamedAndFocused()
    {
        ScriptedMessages msgs;
        TfrmBindDemo w;
        w.show();
        // A widget gets the keyboard focus only in the active window, and the focus is checked
        // below.
        QApplication::setActiveWindow(&w);
        // Starts on another editor, so the focus on the name has to come from the refused save.
        w.Editor<QLineEdit>("edtAmount")->setFocus();
        // Blanks alone count as empty for a required field.
        w.Editor<QLineEdit>("edtName")->setText("   ");
        w.bbSave->trigger();
        QCOMPARE(msgs.count(), 1);
        QCOMPARE(msgs.last().text, QStringLiteral("姓名不可为空！"));
        QCOMPARE(msgs.last().caption, QStringLiteral("提示"));
        QCOMPARE(QApplication::focusWidget(), w.Editor<QLineEdit>("edtName"));
        QCOMPARE(GetRecordCount("select * from T_BindDemo"), 0);

        w.Editor<QLineEdit>("edtName")->setText("张三");
        // The name is valid now, so the check gets as far as the amount.
        w.Editor<QLineEdit>("edtAmount")->setText("12x");
        w.bbSave->trigger();
        // The message is made from the caption "服务费：" without its colon.
        QCOMPARE(msgs.last().text, QStringLiteral("服务费必须是数值！"));
        QCOMPARE(GetRecordCount("select * from T_BindDemo"), 0);
    }

    void theWriterBindsByRuleAndDrawsTheKey()
    {
        // The first rule of a column is for inserting, the second for updating: Remark is written
        // with a new record and left alone afterwards.
        TRecordWriter w("E_UnitLinkMan",
                        {{"PrsName", TWriteRule::Always, TWriteRule::Always, true, "姓名"},
                         {"Birthday", TWriteRule::GivenDate, TWriteRule::GivenDate},
                         {"Remark", TWriteRule::Always, TWriteRule::No}});
        // Prefix P and five digits, so the first key drawn is P00001.
        w.draw = {"PrsID", "P", 5};
        QString error, key;
        QVERIFY(!w.Insert({{"PrsName", " "}}, &error));
        QCOMPARE(error, QStringLiteral("姓名不可为空！"));
        // A day-first date with dots is refused instead of being guessed at.
        QVERIFY(!w.Insert({{"PrsName", "甲"}, {"Birthday", "31.02.2001"}}, &error));
        QVERIFY(error.contains("不是有效的日期"));
        // "prsname" has to find the column PrsName, as letter case does not matter here. The date
        // 2001/2/3 is stored as 2001-02-03.
        QVERIFY(RunInTransaction([&](QString* e) { return w.Insert({{"prsname", "甲"}, {"Birthday", "2001/2/3"}}, e, &key); },
                                 &error));
        QCOMPARE(key, QStringLiteral("P00001"));
        QCOMPARE(GetFieldValue("select Birthday from E_UnitLinkMan where PrsID='P00001'", ""), QStringLiteral("2001-02-03"));
        // a failing second step rolls the first back
        QVERIFY(!RunInTransaction(
            [&](QString* e) { return w.Insert({{"PrsName", "乙"}}, e) && RunStatement("update no_such_table set x=1", {}, e); },
            &error));
        // The insert of 乙 succeeded before the second statement failed, so a count of 1 proves
        // that it was rolled back.
        QCOMPARE(GetRecordCount("select * from E_UnitLinkMan"), 1);
        const QVariant id = GetValue("select ID from E_UnitLinkMan");
        // An empty date clears the stored birthday to NULL.
        QVERIFY(w.Update({{"PrsName", "丙"}, {"Birthday", ""}, {"Remark", "not written"}}, id, &error));
        QCOMPARE(GetFieldValue("select PrsName from E_UnitLinkMan", ""), QStringLiteral("丙"));
        QVERIFY(GetValue("select Birthday from E_UnitLinkMan").isNull());
    }
};

CORVANE_TEST_MAIN(TestFieldBinding)
#include "test_field_binding.moc"
