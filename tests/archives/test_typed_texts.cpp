/*
 * Runs one data-driven check over save functions from the archive and person modules. The data
 * function wraps each save in a common callable taking a row ID, a text and an error pointer, and
 * pairs it with its table, column, width and expected caption. The test function then plants a
 * row, calls the save with an overlong text and compares the message and the table's contents. A
 * new save joins by adding a row, provided its wrapper returns false only for a refusal.
 */
#include "archives/logic/arch_lend.h"
#include "archives/logic/arch_out.h"
#include "archives/logic/arch_temp_normal.h"
#include "archives/logic/arch_types.h"
#include "clients/logic/person_store.h"
#include "foundation/statements.h"
#include "test_support.h"

#include <functional>

// Lets the callable travel through the test table as a QVariant. The signature must stay identical
// to both Save aliases below, or adding and fetching the column no longer compile.
Q_DECLARE_METATYPE(std::function<bool(qint64, const QString&, QString*)>)

// The saves of typed grid cells that bind the text themselves refuse a text
// one character longer than its column before writing, alike on both
// engines, naming the field as the list shows it; nothing is written.
class TestTypedTexts : public QObject
{
    Q_OBJECT
    std::unique_ptr<TestDatabase> db;

private Q_SLOTS:
    // Qt Test calls this before every data row, so each save starts on its own database and no row
    // planted for another save is left over.
    void init() { db = std::make_unique<TestDatabase>(); }
    void cleanup() { db.reset(); }

    void aTextLongerThanItsColumnIsRefused_data()
    {
        using Save = std::function<bool(qint64 id, const QString& text, QString* error)>;
        // Values streamed into newRow must follow this column order and these types; QFETCH finds
        // them by the same names.
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("column");
        QTest::addColumn<int>("width");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<Save>("save");
        // Adapts saves that take a hash of field to text. The captures are copies because the
        // callable outlives this function; field can stay a bare pointer since the callers pass
        // string literals.
        const auto cells = [](auto saveCells, const char* field) {
            return Save([saveCells, field](qint64 id, const QString& text, QString* error) {
                return saveCells(id, QHash<QString, QString>{{QString::fromLatin1(field), text}}, error);
            });
        };
        const auto loan = [](const char* field) {
            return Save([field](qint64 id, const QString& text, QString* error) {
                return archlend::SaveLoanFields(id, archlend::TLendState::Registered,
                                                {{QString::fromLatin1(field), text}}, error);
            });
        };
        QTest::newRow("loan remark") << "B_PrsArchLend" << "Remark" << 500 << "备注" << loan("Remark");
        QTest::newRow("loan contact") << "B_PrsArchLend" << "LendPrsInfo" << 100 << "借阅人联系方式" << loan("LendPrsInfo");
        QTest::newRow("loan use") << "B_PrsArchLend" << "LendUseInfo" << 200 << "借阅用途" << loan("LendUseInfo");
        QTest::newRow("loan archive") << "B_PrsArchLend" << "TypeName" << 100 << "档案名称" << loan("TypeName");
        QTest::newRow("to-normal reason") << "B_PrsArchTempToNormal" << "ChangeReason" << 200 << "转变原因"
                                          << cells(archtonormal::SaveApplicationCells, "ChangeReason");
        QTest::newRow("to-normal remark") << "B_PrsArchTempToNormal" << "Remark" << 500 << "备注"
                                          << cells(archtonormal::SaveApplicationCells, "Remark");
        // FileApplication takes a person, not a row ID, so the ID is ignored. The overlong text
        // goes into either the reason or the remark, the other being short or empty, so only one
        // field can exceed its width.
        const auto filed = [](bool reason) {
            return Save([reason](qint64, const QString& text, QString* error) {
                const archtonormal::TStepResult r = archtonormal::FileApplication(
                    QStringLiteral("P1"), reason ? text : QStringLiteral("学历补齐"), reason ? QString() : text);
                *error = r.error;
                // False only when the step is not done and a refusal is flagged. Any other failure
                // yields true and so fails the test, instead of passing for a length refusal.
                return r.status == archtonormal::TStepStatus::Done || !r.refused;
            });
        };
        QTest::newRow("filed reason") << "B_PrsArchTempToNormal" << "ChangeReason" << 200 << "变更原因" << filed(true);
        QTest::newRow("filed remark") << "B_PrsArchTempToNormal" << "Remark" << 500 << "备注" << filed(false);
        QTest::newRow("type code") << "D_Arch_Type" << "TypeID" << 20 << "类型编号" << cells(archtypes::SaveTypeCells, "TypeID");
        QTest::newRow("type name") << "D_Arch_Type" << "TypeName" << 100 << "类型名称"
                                   << cells(archtypes::SaveTypeCells, "TypeName");
        QTest::newRow("transfer-out remark") << "B_PrsArchOut" << "Remark" << 500 << "备注" << Save(archout::SaveOutRemark);
        QTest::newRow("custom item title") << "A_PersonItem" << "itemtitle" << 50 << "自定义标题"
                                           << cells(prsstore::SavePersonItemEdit, "itemtitle");
        QTest::newRow("custom item note") << "A_PersonItem" << "remark" << 500 << "字段说明"
                                          << cells(prsstore::SavePersonItemEdit, "remark");
    }
    void aTextLongerThanItsColumnIsRefused()
    {
        using Save = std::function<bool(qint64 id, const QString& text, QString* error)>;
        QFETCH(QString, table);
        QFETCH(QString, column);
        QFETCH(int, width);
        QFETCH(QString, caption);
        QFETCH(Save, save);
        // a row the save may change, its text 'old'
        const QString extra = table == QLatin1String("A_PersonItem") ? QStringLiteral(",orderid") : QString();
        QVERIFY(ExecSQLCmd(QStringLiteral("insert into %1 (%2%3) values ('old'%4)")
                               .arg(table, column, extra, extra.isEmpty() ? QString() : QStringLiteral(",99"))));
        // The planted row has the highest ID, which the count at the end relies on.
        const qint64 id = GetValue(QStringLiteral("select max(ID) from %1").arg(table)).toLongLong();
        QString error;
        // For a width of 20 this builds 21 characters, each a single QChar.
        QVERIFY(!save(id, QString(width + 1, QChar(0x6863)), &error));
        QCOMPARE(error, QStringLiteral("%1的内容超过 %2 个字符").arg(caption).arg(width));
        QCOMPARE(GetValue(QStringLiteral("select %1 from %2 where ID=?").arg(column, table), {id}).toString(),
                 QStringLiteral("old"));
        // A row added by the save would get a higher ID and raise only the first count. This is
        // what catches a filed application, which would leave the planted row untouched.
        QCOMPARE(GetValue(QStringLiteral("select count(*) from %1").arg(table)).toInt(),
                 GetValue(QStringLiteral("select count(*) from %1 where ID<=?").arg(table), {id}).toInt());
    }
};

CORVANE_TEST_MAIN(TestTypedTexts)
#include "test_typed_texts.moc"
