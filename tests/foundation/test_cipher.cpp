/*
 * Checks the text cipher against worked values, by round trips and on malformed input. The
 * encrypted form is hex text: two digits for the start value, then two for each byte. Every output
 * byte enters the calculation of the next one, so decryption needs just the text and the key.
 */
#include "foundation/string_cipher.h"
#include "test_support.h"

class TestCipher : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void knownVectors_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("plain");
        QTest::addColumn<int>("start");
        QTest::addColumn<QString>("cipher");
        // s <- ((s + c) mod 255) xor key byte, written as two upper-case hex digits
        // "a" = 0x61 with key "740263" ('7' = 0x37), start 0: (0+0x61)%255=0x61, ^0x37 = 0x56
        QTest::newRow("one byte") << "740263" << "a" << 0 << "0056";
        // start 0xFF, "ab": (255+97)%255=97 ^ 0x37 = 0x56; (0x56+98)%255=184=0xB8 ^ '4'(0x34) = 0x8C
        QTest::newRow("two bytes") << "740263" << "ab" << 255 << "FF568C";
        // Without text only the start value is left: 10 is written as 0A.
        QTest::newRow("empty text") << "740263" << "" << 10 << "0A";
    }
    void knownVectors()
    {
        QFETCH(QString, key);
        QFETCH(QString, plain);
        QFETCH(int, start);
        QFETCH(QString, cipher);
        TEncrypOp op;
        op.SetKey(key);
        QCOMPARE(op.EncryptStrWithStart(plain, start), cipher);
        QCOMPARE(op.DecryptStr(cipher), plain);
        QCOMPARE(op.DecryptStr(cipher.toLower()), plain);  // lower-case digits are read too
    }

    void roundTripsEveryByteAndStart()
    {
        TEncrypOp six;
        six.SetKey(QStringLiteral("740263"));
        TEncrypOp letters;  // the built-in twelve-letter key
        QByteArray all;
        // 0 and 255 are left out because they give the same sum modulo 255, and decryption could
        // not tell them apart.
        for (int b = 1; b <= 254; ++b)
            all += char(b);
        // Sixteen starts from 0 to 255, both ends included, since 15 * 17 = 255.
        for (int start = 0; start < 256; start += 17) {
            for (TEncrypOp* op : {&six, &letters}) {
                const QByteArray c = op->EncryptBytes(all, start);
                QCOMPARE(c.size(), 2 + 2 * all.size());
                QCOMPARE(c, c.toUpper());
                QCOMPARE(op->DecryptBytes(QString::fromLatin1(c)), all);
            }
        }
    }

    void chineseTextAndRandomStart()
    {
        const TEncrypOp op = SystemCipher();
        const QString pw = QStringLiteral("口令ab'1");
        const QString a = op.EncryptStr(pw);
        // Two Chinese characters make four bytes and ab'1 four more; with the start value that is
        // 18 digits.
        QCOMPARE(a.size(), 2 + 2 * 8);  // GBK: two bytes per Chinese character
        QCOMPARE(op.DecryptStr(a), pw);
        QCOMPARE(op.DecryptStr(QStringLiteral("3F")), QString());
    }

    void oddTrailingDigitIgnoredAndBadDigitsReported()
    {
        const TEncrypOp op = SystemCipher();
        // Read as 00 and 56; the single 0 at the end makes no byte.
        QCOMPARE(op.DecryptStr(QStringLiteral("00560")), QStringLiteral("a"));
        bool ok = true;
        op.DecryptStr(QStringLiteral("ZZ12"), &ok);
        QVERIFY(!ok);
    }

    void keyIsASettingWithTheDesignedDefault()
    {
        // A value inherited from the environment would hide the default.
        qunsetenv("CORVANE_CIPHER_KEY");
        QCOMPARE(CipherKey(), QStringLiteral("740263"));
        // The setting is read at each call, so the change counts at once; it is unset again at the
        // end.
        qputenv("CORVANE_CIPHER_KEY", "abc");
        QCOMPARE(CipherKey(), QStringLiteral("abc"));
        qunsetenv("CORVANE_CIPHER_KEY");
    }
};

CORVANE_TEST_MAIN(TestCipher)
#include "test_cipher.moc"
