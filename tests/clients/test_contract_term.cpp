#include "clients/logic/contract_term.h"
#include "test_support.h"

using namespace contractterm;

// The proposed next term of an agreement and a term's length in years.
class TestContractTerm : public QObject
{
    Q_OBJECT

private slots:
    void proposal_data()
    {
        QTest::addColumn<QString>("begin");
        QTest::addColumn<QString>("end");
        QTest::addColumn<QString>("nextBegin");
        QTest::addColumn<QString>("nextEnd");
        QTest::addColumn<int>("length");
        // 364 days: 12 months.
        QTest::newRow("one year") << "2023-01-01" << "2023-12-31" << "2024-01-01" << "2024-12-31" << 1;
        // 365 days (leap year): still 12 months.
        QTest::newRow("leap year") << "2024-01-01" << "2024-12-31" << "2025-01-01" << "2025-12-31" << 1;
        // 729 days: 25 months, the new term 760 days long.
        QTest::newRow("two years") << "2021-07-01" << "2023-06-30" << "2023-07-01" << "2025-07-30" << 2;
        // 729 days from 2022-01-01: 25 months after the old end.
        QTest::newRow("two years from january") << "2022-01-01" << "2023-12-31" << "2024-01-01" << "2026-01-31"
                                                << 2;
        // 28 days: no month at all, the proposed end stays the old end.
        QTest::newRow("short") << "2024-02-01" << "2024-02-29" << "2024-03-01" << "2024-02-29" << 0;
        // A month end shifted into a shorter month ends on its last day.
        QTest::newRow("month end") << "2023-08-31" << "2024-01-31" << "2024-02-01" << "2024-06-30" << 0;
    }
    void proposal()
    {
        QFETCH(QString, begin);
        QFETCH(QString, end);
        const auto next = ProposeNextTerm(QDate::fromString(begin, Qt::ISODate), QDate::fromString(end, Qt::ISODate));
        QVERIFY(next.has_value());
        QFETCH(QString, nextBegin);
        QFETCH(QString, nextEnd);
        QFETCH(int, length);
        QCOMPARE(next->begin.toString(Qt::ISODate), nextBegin);
        QCOMPARE(next->end.toString(Qt::ISODate), nextEnd);
        QCOMPARE(next->length, length);
    }

    void length_data()
    {
        QTest::addColumn<int>("days");
        QTest::addColumn<int>("years");
        QTest::newRow("329 days") << 329 << 0;
        QTest::newRow("330 days") << 330 << 1;
        QTest::newRow("659 days") << 659 << 1;
        QTest::newRow("660 days") << 660 << 2;
        QTest::newRow("same day") << 0 << 0;
    }
    void length()
    {
        QFETCH(int, days);
        QFETCH(int, years);
        const QDate begin(2020, 3, 1);
        QCOMPARE(ContractLengthYears(begin, begin.addDays(days)), std::optional<int>(years));
    }

    void invalidDates()
    {
        QVERIFY(!ContractLengthYears(QDate(), QDate(2024, 1, 1)).has_value());
        QVERIFY(!ProposeNextTerm(QDate(2024, 1, 1), QDate()).has_value());
    }
};

CORVANE_TEST_MAIN(TestContractTerm)
#include "test_contract_term.moc"
