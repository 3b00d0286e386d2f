/*
 * Checks fixed-point decimal numbers used for money: reading text, arithmetic, ordering, and
 * conversion from and to database values. Most tests are table driven: a _data function fills
 * rows, and the function of the same name runs once for each row. An empty expected text stands
 * for an invalid value, which is how unreadable input, overflow and division by zero are reported.
 * Doubles are checked against a reference path, their 15-digit text read back as a Decimal, first
 * for chosen values and then for 200000 generated ones.
 */
#include "foundation/typed_amount.h"
#include "foundation/decimal.h"
#include "test_support.h"

#include <QDate>
#include <cstring>

namespace {
// Text that is no number gives an invalid Decimal here, not a failure, so tables can use "abc" as
// an invalid operand.
Decimal D(const QString& text)
{
    return Decimal::fromString(text);
}
}  // namespace

class TestDecimal : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // The text read, and the value's plain text (empty: no number).
    void parse_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("value");
        // The number of decimals is part of the value: -1234.50 keeps its last zero, and 0.00
        // further down does too.
        QTest::newRow("own decimals kept") << "-1234.50" << "-1234.50";
        QTest::newRow("plus sign") << "+3" << "3";
        QTest::newRow("exponent") << "1e3" << "1000";
        QTest::newRow("negative exponent") << "1.25e-1" << "0.125";
        QTest::newRow("blanks and bare point") << " .25 " << "0.25";
        QTest::newRow("trailing point") << "7." << "7";
        // At most 8 decimals are kept, and a half rounds away from zero: 0.123456785 becomes
        // 0.12345679 and -0.000000005 becomes -0.00000001.
        QTest::newRow("beyond 8 decimals rounds") << "0.123456785" << "0.12345679";
        QTest::newRow("beyond 8 decimals negative") << "-0.000000005" << "-0.00000001";
        // With 9 decimals the digits form 12345678901123456789, above the 64-bit limit of
        // 9223372036854775807. Rounded to 8 they form 1234567890112345679, which fits, so the size
        // must be judged after rounding.
        QTest::newRow("long number fits once rounded") << "12345678901.123456789" << "12345678901.12345679";
        QTest::newRow("letters") << "abc" << "";
        QTest::newRow("trailing letters") << "12abc" << "";
        QTest::newRow("two points") << "1.2.3" << "";
        QTest::newRow("empty") << "" << "";
        QTest::newRow("point only") << "." << "";
        QTest::newRow("exponent without digits") << "1e" << "";
        QTest::newRow("thousands separator") << "1,234" << "";
        QTest::newRow("too large") << "99999999999999999999" << "";
        QTest::newRow("zero with decimals") << "0.00" << "0.00";
        // The sign of zero is dropped, so no "-0" reaches the output.
        QTest::newRow("negative zero") << "-0" << "0";
        QTest::newRow("18 digits") << "-1234567890123456.78" << "-1234567890123456.78";
        QTest::newRow("19 digits") << "1234567890123456789" << "1234567890123456789";
        QTest::newRow("9 decimals") << "0.000000005" << "0.00000001";
    }
    // The same from text of bytes (as the engines hand numbers back).
    void parse()
    {
        QFETCH(QString, text);
        QFETCH(QString, value);
        const Decimal d = D(text);
        // The expected text serves twice: empty means invalid, and an invalid value must also
        // print as empty text.
        QCOMPARE(d.isValid(), !value.isEmpty());
        QCOMPARE(d.toString(), value);
        const QByteArray bytes = text.toUtf8();
        QCOMPARE(Decimal::fromChars(bytes.constData(), bytes.size()).toString(), value);
    }

    // a <op> b; an empty result is an invalid value.
    void typedAmounts_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("negativeAllowed");
        QTest::addColumn<QString>("value");   // empty: refused
        QTest::newRow("whole") << " 1200 " << false << "1200";
        QTest::newRow("cents") << "12.50" << false << "12.50";
        QTest::newRow("minus where allowed") << "-3.5" << true << "-3.5";
        QTest::newRow("minus where not") << "-3.5" << false << "";
        // These rows allow a minus, so a refusal is due to the form alone. Typed input is stricter
        // than Decimal::fromString, which reads "1e3", "7." and "-0". The brackets in the row name
        // keep the row for empty text from having an empty name.
        for (const char* t : {"1e3", "12e3", "+500", "500.", ".5", "-0", "-0.00", "1,000", "1.2.3", "-", "", "12 3", "nan", "１２"})
            QTest::newRow(QStringLiteral("[%1]").arg(QString::fromUtf8(t)).toUtf8().constData()) << QString::fromUtf8(t) << true << "";
    }
    void typedAmounts()
    {
        QFETCH(QString, text);
        QFETCH(bool, negativeAllowed);
        QFETCH(QString, value);
        const Decimal d = ParseTypedAmount(text, negativeAllowed);
        // Maps a refused input to empty text, the marker used in the value column.
        QCOMPARE(d.isValid() ? d.toString() : QString(), value);
    }

    void arithmetic_data()
    {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("op");
        QTest::addColumn<QString>("b");
        QTest::addColumn<QString>("result");
        // 2345.25 times 0.02 is exactly 46.905, which rounds up to 46.91. In binary floating point
        // the product could fall just below the half and give 46.90.
        QTest::newRow("2% of 2345.25 as money") << "2345.25" << "money of *" << "0.02" << "46.91";
        // The scales of the factors add up, 2 + 2 = 4 decimals, so a product keeps its trailing
        // zero until it is rounded.
        QTest::newRow("product exact") << "2345.25" << "*" << "0.02" << "46.9050";
        QTest::newRow("money half away from zero") << "-2.345" << "money" << "" << "-2.35";
        QTest::newRow("money up") << "2.345" << "money" << "" << "2.35";
        QTest::newRow("money down") << "2.3449" << "money" << "" << "2.34";
        QTest::newRow("whole half away from zero") << "-2.5" << "whole" << "" << "-3";
        QTest::newRow("0.1 + 0.2") << "0.1" << "+" << "0.2" << "0.3";
        QTest::newRow("difference") << "100" << "-" << "0.01" << "99.99";
        QTest::newRow("average") << "10" << "/" << "3" << "3.33";
        // A quotient keeps the requested two decimals even when it divides evenly: -5 / 2 gives
        // -2.50.
        QTest::newRow("average half away") << "-5" << "/" << "2" << "-2.50";
        QTest::newRow("sum overflows") << "9223372036854775807" << "+" << "1" << "";
        // The product is about 10 to the 22nd and has no decimals to give up, so it is invalid,
        // unlike the next row.
        QTest::newRow("product overflows") << "99999999999" << "*" << "99999999999" << "";
        // The exact product, 123456779999.9987654322, has too many digits for 64 bits. Decimals
        // are given up until it fits: with 8 the mantissa would have 20 digits, with 7 it is
        // 1234567799999987654.
        QTest::newRow("large amount times fine rate") << "999999999999.99" << "*" << "0.12345678"
                                                      << "123456779999.9987654";
        // Rounding to money must still work after the product has lost decimals;
        // 123456779999.9987654 carries over to 123456780000.00.
        QTest::newRow("large amount times fine rate as money") << "-999999999999.99" << "money of *" << "0.12345678"
                                                               << "-123456780000.00";
        // The result would be -9223372036854775809, one below the smallest 64-bit number.
        QTest::newRow("difference overflows") << "-9223372036854775807" << "-" << "2" << "";
        QTest::newRow("invalid stays invalid") << "abc" << "+" << "1" << "";
        QTest::newRow("division by zero") << "1" << "/" << "0" << "";
    }
    void arithmetic()
    {
        QFETCH(QString, a);
        QFETCH(QString, op);
        QFETCH(QString, b);
        QFETCH(QString, result);
        Decimal r;
        // The op text picks the operation; any name not tested here ends in the last branch, the
        // rounded product, so a misspelt row would run as "money of *".
        if (op == QLatin1String("+"))
            r = D(a) + D(b);
        else if (op == QLatin1String("-"))
            r = D(a) - D(b);
        else if (op == QLatin1String("*"))
            r = D(a) * D(b);
        else if (op == QLatin1String("/"))
            r = D(a).dividedBy(b.toLongLong(), 2);
        else if (op == QLatin1String("whole"))
            r = D(a).rounded(0);
        else if (op == QLatin1String("money"))
            r = RoundMoney(D(a));
        else
            r = RoundMoney(D(a) * D(b));
        // Validity is compared first, so a row that should overflow but gives a number is reported
        // as such.
        QCOMPARE(r.isValid(), !result.isEmpty());
        QCOMPARE(r.toString(), result);
    }

    // The order of a and b: -1, 0 or 1.
    void compare_data()
    {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<int>("order");
        QTest::newRow("same value, other scale") << "1.5" << "1.50" << 0;
        QTest::newRow("smaller") << "-1" << "0.5" << -1;
        QTest::newRow("larger by a fen") << "46.91" << "46.90" << 1;
        // Bringing both sides to one scale would multiply the large number by 10 and overflow 64
        // bits, so the comparison has to cope without a wrapped result. The next two rows do the
        // same for a negative value and for swapped sides.
        QTest::newRow("large against fine scale") << "9223372036854775807" << "0.5" << 1;
        QTest::newRow("negative large against fine scale") << "-9223372036854775807" << "0.01" << -1;
        QTest::newRow("fine scale against large") << "0.01" << "9223372036854775807" << -1;
        // Invalid values have a fixed place: below any number, even -1000, and equal to each
        // other. That keeps the ordering total for sorting.
        QTest::newRow("invalid first") << "abc" << "-1000" << -1;
        QTest::newRow("invalid equal") << "abc" << "" << 0;
    }
    void compare()
    {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(int, order);
        const Decimal x = D(a), y = D(b);
        // The six operators are checked against one order value, so they cannot contradict each
        // other. Equality goes by value and not by text: 1.5 equals 1.50 though they print
        // differently.
        QCOMPARE(x == y, order == 0);
        QCOMPARE(x != y, order != 0);
        QCOMPARE(x < y, order < 0);
        QCOMPARE(x <= y, order <= 0);
        QCOMPARE(x > y, order > 0);
        QCOMPARE(x >= y, order >= 0);
    }

    // The most negative mantissa divided by -1 has no 64-bit result: invalid, no trap.
    void extremeQuotient()
    {
        // The range reaches one further below zero than above, so -9223372036854775808 has no
        // positive counterpart. In C++ dividing it by -1 is undefined and traps on common
        // processors.
        const Decimal least = Decimal::fromInt(std::numeric_limits<qint64>::min());
        QVERIFY(least.isValid());
        QVERIFY(!least.dividedBy(-1, 0).isValid());
        QVERIFY(!least.dividedBy(-1, 2).isValid());
        // Other divisors must still work, so refusing this mantissa outright would be wrong.
        QCOMPARE(least.dividedBy(2, 0).toString(), QStringLiteral("-4611686018427387904"));
        QCOMPARE((least * Decimal::fromInt(1)).toString(), QStringLiteral("-9223372036854775808"));
        // Multiplying by -1 meets the same limit as dividing by it, while multiplying by 1 above
        // must keep the value.
        QVERIFY(!(least * Decimal::fromInt(-1)).isValid());
    }

    // A double read from the database gives the Decimal of its 15-digit
    // text: the same value and the same decimals, for amounts, rates, the
    // tiny, the huge and the negative.
    void doublesReadAsTheirText_data()
    {
        QTest::addColumn<double>("x");
        // Besides plain amounts the list holds ties at the ninth decimal (5e-9, 0.000000015), sums
        // with binary noise (0.1 + 0.2), both zeros, numbers with more than 15 digits (1e15 + 2),
        // and values too large for a Decimal, where both paths must be invalid.
        const double values[] = {0.1, 0.2, 0.1 + 0.2, 0.3, 1e-7, -1e-7, 1.5e-7, 1e-8, 5e-9, 4e-9, 1e-9, 1.23456789e-5,
                                 0.125, 2.675, 1.005, -1.005, 46.905, 1.0 / 3, -2.0 / 3, 0.0, -0.0, 1.0, -1.0, 10.0, 100.0,
                                 1234.56, -1234.56, 2345.25 * 0.02, 3000.005, 18000.0, 0.16, 0.0016, 12.5,
                                 99999999999999.99, 999999999999999.0, 1e15, -1e15, 1e15 + 2, 123456789012.3456,
                                 9007199254740993.0, 1e20, -1e20, 1.7976931348623157e308, 4.9e-324, 2.2250738585072014e-308,
                                 123456.78901234, 0.30000000000000004, 5e-8, 0.99999999, 0.999999995, 19.99, -0.01,
                                 4567.89 * 0.16, 7882.5 * 0.13, 1e14 + 0.5, 12345678.9, 0.00000001, 0.000000015};
        // Seventeen significant digits tell any two different doubles apart, so 0.3 and 0.1 + 0.2
        // get different row names.
        for (double x : values)
            QTest::newRow(qPrintable(QString::number(x, 'g', 17))) << x;
    }
    void doublesReadAsTheirText()
    {
        QFETCH(double, x);
        // The reference: fifteen significant digits are what a double can carry for decimal text
        // without showing binary noise.
        const Decimal byText = Decimal::fromString(QString::number(x, 'g', 15));
        const Decimal read = Decimal::fromVariant(QVariant(x));
        QCOMPARE(read.isValid(), byText.isValid());
        QCOMPARE(read.scale(), byText.scale());
        QCOMPARE(read.toString(), byText.toString());
        // A float is expected to be read through its widened double, with the digits that brings,
        // and not through a shorter float text.
        QCOMPARE(Decimal::fromVariant(QVariant(float(x))).toString(),
                 Decimal::fromString(QString::number(double(float(x)), 'g', 15)).toString());
    }
    // The same over many amounts as SQLite hands them back: cents, rates of
    // four decimals, their products and sums.
    void manyDoublesReadAsTheirText()
    {
        // A fixed start value makes the sequence the same on each run, so a reported difference
        // can be reproduced. It must not be zero, since shifting and xoring zero yields only
        // zeros.
        quint64 seed = 88172645463325252ULL;
        const auto next = [&seed] {
            seed ^= seed << 13;
            seed ^= seed >> 7;
            seed ^= seed << 17;
            return seed;
        };
        int differ = 0;
        QString first;
        for (int i = 0; i < 200000; ++i) {
            const quint64 r = next();
            double x = 0;
            // Five kinds of value take turns, 40000 of each: signed cents up to ten billion, rates
            // below 100 with four decimals, amount times rate, sums of two amounts, and raw bit
            // patterns.
            switch (i % 5) {
            case 0: x = double(qint64(r % 2000000000000ULL) - 1000000000000LL) / 100.0; break;
            case 1: x = double(r % 1000000ULL) / 10000.0; break;
            // The rate comes from the upper half of the number, so that it varies separately from
            // the amount taken by the remainder.
            case 2: x = double(r % 10000000ULL) / 100.0 * (double((r >> 32) % 10000ULL) / 10000.0); break;
            case 3: x = double(r % 100000ULL) / 100.0 + double((r >> 20) % 100000ULL) / 100.0; break;
            // Copying the bits reaches magnitudes the other cases never produce. Some patterns are
            // infinities or NaN, which the qIsFinite test below leaves out.
            default: std::memcpy(&x, &r, sizeof x); break;
            }
            const Decimal byText = Decimal::fromString(QString::number(x, 'g', 15));
            const Decimal read = Decimal::fromVariant(QVariant(x));
            if (qIsFinite(x) && (read.toString() != byText.toString() || read.scale() != byText.scale())) {
                // Differences are counted and only the first is kept, so the final message shows
                // how widespread a fault is along with one value to start from.
                if (differ++ == 0)
                    first = QString::number(x, 'g', 17);
            }
        }
        QVERIFY2(differ == 0, qPrintable(QStringLiteral("%1 differ, the first %2").arg(differ).arg(first)));
    }

    void conversions()
    {
        QCOMPARE(Decimal::fromVariant(QVariant(0.1 + 0.2)).toString(), QStringLiteral("0.3"));
        QCOMPARE(Decimal::fromVariant(QVariant(qint64(-42))).toString(), QStringLiteral("-42"));
        QCOMPARE(Decimal::fromVariant(QVariant(QStringLiteral("1234.56"))).toString(), QStringLiteral("1234.56"));
        // The largest unsigned number does not fit a signed 64-bit mantissa; it must be invalid,
        // not wrap round to -1.
        QCOMPARE(Decimal::fromVariant(QVariant(quint64(18446744073709551615ULL))).isValid(), false);
        QVERIFY(!Decimal::fromVariant(QVariant()).isValid());
        QVERIFY(!Decimal::fromVariant(QVariant(QDate(2024, 1, 31))).isValid());
        QVERIFY(!Decimal::fromVariant(QVariant(qQNaN())).isValid());

        // Asking for two decimals pads 1234567.5 to .50, and the second argument turns on grouping
        // by thousands. The next line shows that dropping decimals rounds half away from zero:
        // -1234.5 becomes -1,235.
        QCOMPARE(D("1234567.5").toString(2, true), QStringLiteral("1,234,567.50"));
        QCOMPARE(D("-1234.5").toString(0, true), QStringLiteral("-1,235"));
        bool ok = false;
        QCOMPARE(D("46.905").toCents(&ok), qint64(4691));
        QVERIFY(ok);
        // A failed conversion returns 0, which is also a valid amount, so callers must look at ok.
        // It is still true from the call before, which proves that failure resets it.
        QCOMPARE(D("x").toCents(&ok), qint64(0));
        QVERIFY(!ok);

        // bound as text, so both engines store the exact amount
        const QVariant bound = RoundMoney(D("46.905")).toVariant();
        QCOMPARE(bound.typeId(), int(QMetaType::QString));
        QCOMPARE(bound.toString(), QStringLiteral("46.91"));
        // An invalid amount binds as a null value, not as empty text or zero.
        QVERIFY(D("abc").toVariant().isNull());
    }
};

CORVANE_TEST_MAIN(TestDecimal)
#include "test_decimal.moc"
