// The yearly catch-up of a person: the base difference over the paid months
// and the fees on it, rounded once; sound input only.
#include "foundation/decimal.h"
#include "insurance/logic/year_catch_up.h"
#include "test_support.h"

#include <QtTest/QtTest>

using namespace catchup;

// Works on plain values and creates no database: the paid months are handed in as a list, so every
// expected amount can be worked out by hand from its data row.
class TestYearCatchUp : public QObject
{
    Q_OBJECT

    static Decimal d(const char* t) { return Decimal::fromString(QString::fromLatin1(t)); }

private Q_SLOTS:
    void personTotals_data()
    {
        QTest::addColumn<QString>("newBase");
        QTest::addColumn<QStringList>("months");   // "base/unit/prs"
        QTest::addColumn<QString>("difference");
        QTest::addColumn<QString>("unitFee");
        QTest::addColumn<QString>("prsFee");
        // Twelve months at 4800 - 4200 = 600 make 7200; 16% of that is 1152 and 8% is 576.
        QStringList twelve;
        for (int i = 0; i < 12; ++i)
            twelve << QStringLiteral("4200/16/8");
        QStringList five;
        for (int i = 0; i < 5; ++i)
            five << QStringLiteral("3900/16/8");
        QTest::newRow("12 months") << "4800" << twelve << "7200.00" << "1152.00" << "576.00";
        QTest::newRow("5 months") << "4800" << five << "4500.00" << "720.00" << "360.00";
        // The differences are 400 + 400 + 300 = 1100. The client fee takes the average rate, 47/3
        // %, on the whole sum: 172.33. Adding month by month would give 64 + 64 + 45 = 173.00, and
        // rounding the rate to 15.67 first would give 172.37.
        QTest::newRow("mixed rates, rounded once") << "4800" << QStringList{"4400/16/8", "4400/16/8", "4500/15/8"}
                                                   << "1100.00" << "172.33" << "88.00";
        // A lowered base keeps its sign: 2 x (4200 - 4600) = -800, and both fees turn negative
        // with it.
        QTest::newRow("lowered base") << "4200" << QStringList{"4600/16/8", "4600/16/8"} << "-800.00" << "-128.00"
                                      << "-64.00";
        // Without paid months there is no rate to average, and the totals must still come out as
        // zero.
        QTest::newRow("no months") << "4800" << QStringList{} << "0.00" << "0.00" << "0.00";
    }
    void personTotals()
    {
        QFETCH(QString, newBase);
        QFETCH(QStringList, months);
        QFETCH(QString, difference);
        QFETCH(QString, unitFee);
        QFETCH(QString, prsFee);
        std::vector<PaidMonth> paid;
        for (const QString& m : months) {
            const QStringList p = m.split(QLatin1Char('/'));
            // The order is base, client rate, person rate, as in the month strings.
            paid.push_back({Decimal::fromString(p[0]), Decimal::fromString(p[1]), Decimal::fromString(p[2])});
        }
        const PersonCatchUp c = ComputePersonCatchUp(Decimal::fromString(newBase), paid);
        QCOMPARE(c.difference.toString(2), difference);
        QCOMPARE(c.unitFee.toString(2), unitFee);
        QCOMPARE(c.prsFee.toString(2), prsFee);
    }

    void clientTotalSumsTheRoundedAmounts()
    {
        // The first three amounts are client fees and the last three person fees from the first
        // three rows of personTotals: 2044.33 + 1024.00 = 3068.33.
        const Decimal total = d("1152.00") + d("720.00") + d("172.33") + d("576.00") + d("360.00") + d("88.00");
        QCOMPARE(total.toString(2), QStringLiteral("3068.33"));
    }

    void badInputIsNamed_data()
    {
        QTest::addColumn<QString>("base");
        QTest::addColumn<QString>("year");
        QTest::addColumn<QString>("begin");
        QTest::addColumn<QString>("end");
        QTest::addColumn<QString>("message");
        // An empty message marks input that must be accepted.
        QTest::newRow("sound") << "4800" << "2024" << "202401" << "202412" << "";
        // The last two characters are letters O, not zeros.
        QTest::newRow("base no number") << "48OO" << "2024" << "202401" << "202412" << "追缴基数必须是数字！";
        QTest::newRow("base of three decimals") << "3000.005" << "2024" << "202401" << "202412"
                                                << "追缴基数最多只能有两位小数！";
        QTest::newRow("year") << "4800" << "24" << "202401" << "202412" << "年度必须是四位数字！";
        // Month 13 also lies after the end month 202412, so the format has to be checked before
        // the order of the months.
        QTest::newRow("month not yyyyMM") << "4800" << "2024" << "202413" << "202412" << "月份格式必须是YYYYMM！";
        QTest::newRow("negative base") << "-1" << "2024" << "202401" << "202412" << "追缴基数不能小于0！";
        QTest::newRow("base of 1e9") << "1e9" << "2024" << "202401" << "202412" << "追缴基数不能大于或等于100000000！";
        QTest::newRow("begin before the year") << "4800" << "2024" << "202312" << "202412"
                                               << "开始月份和结束月份必须在2024年度内！";
        QTest::newRow("end after the year") << "4800" << "2024" << "202401" << "202501"
                                            << "开始月份和结束月份必须在2024年度内！";
        QTest::newRow("begin after end") << "4800" << "2024" << "202406" << "202401" << "开始月份不能大于结束月份！";
    }
    void badInputIsNamed()
    {
        QFETCH(QString, base);
        QFETCH(QString, year);
        QFETCH(QString, begin);
        QFETCH(QString, end);
        QFETCH(QString, message);
        CatchUpInput in;
        // Compares the whole message, so wording and punctuation count.
        QCOMPARE(CheckCatchUpInput(base, year, begin, end, &in), message);
        // The parsed input is looked at only when the check accepted it.
        if (message.isEmpty())
            QCOMPARE(in.newBase.toString(2), QStringLiteral("4800.00"));
    }
};

CORVANE_TEST_MAIN(TestYearCatchUp)
#include "test_year_catch_up.moc"
