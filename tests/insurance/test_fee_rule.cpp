/*
 * Checks the fee formula: the base is brought within floor and ceiling, multiplied by the rate as
 * a percentage and rounded to two decimals, halves away from zero. An unset base or rate gives an
 * unset fee, which prints as empty text and so differs from the 0.00 of a zero rate.
 */
#include "insurance/logic/fee_rule.h"
#include "test_support.h"

namespace {
Decimal D(const QString& text)
{
    return Decimal::fromString(text);   // empty text: not set
}
}  // namespace

class TestFeeRule : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void fee_data()
    {
        QTest::addColumn<QString>("base");
        QTest::addColumn<QString>("floor");
        QTest::addColumn<QString>("ceiling");
        QTest::addColumn<QString>("rate");
        QTest::addColumn<QString>("fee");   // empty: no fee
        // 28000 is cut to 21000, and 16 percent of that is 3360.00.
        QTest::newRow("above the ceiling") << "28000" << "" << "21000" << "16" << "3360.00";
        QTest::newRow("below the floor") << "1800" << "2500" << "" << "8" << "200.00";
        // 2345.25 at 2 percent is 46.905, exactly a half, so it becomes 46.91.
        QTest::newRow("no limits, half away from zero") << "2345.25" << "" << "" << "2" << "46.91";
        QTest::newRow("no ceiling counts as 999999") << "1200000" << "" << "" << "1" << "9999.99";
        QTest::newRow("between the limits") << "5000" << "2500" << "21000" << "0.5" << "25.00";
        QTest::newRow("on the ceiling") << "21000" << "2500" << "21000" << "10" << "2100.00";
        QTest::newRow("negative half rounds away") << "-0.5" << "-1" << "" << "1" << "-0.01";
        QTest::newRow("zero rate") << "3000" << "" << "" << "0" << "0.00";
        QTest::newRow("no base") << "" << "" << "" << "8" << "";
        QTest::newRow("no rate") << "3000" << "" << "" << "" << "";
    }
    void fee()
    {
        QFETCH(QString, base);
        QFETCH(QString, floor);
        QFETCH(QString, ceiling);
        QFETCH(QString, rate);
        QFETCH(QString, fee);
        const Decimal got = InsuranceFee(D(base), {D(floor), D(ceiling)}, D(rate));
        QCOMPARE(got.toString(), fee);
    }

    // Both fees start from the same limited base, 21000: 16 percent gives 3360.00 and 8 percent
    // 1680.00.
    void unitAndPersonalFeesUseTheirOwnRates()
    {
        const InsuranceFees f = ComputeInsuranceFees(D("28000"), {D("4200"), D("21000")}, D("16"), D("8"));
        QCOMPARE(f.unitFee.toString(), QStringLiteral("3360.00"));
        QCOMPARE(f.prsFee.toString(), QStringLiteral("1680.00"));
    }
};

CORVANE_TEST_MAIN(TestFeeRule)
#include "test_fee_rule.moc"
