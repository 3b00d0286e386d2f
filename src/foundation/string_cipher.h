#pragma once
#include <QByteArray>
#include <QString>

// The program's own reversible text cipher, used for the database password
// in deploy.ini and for legacy operator passwords. The cipher text is
// upper-case hexadecimal: two digits for a random start value, then two per
// byte of the plain text (GBK bytes).
class TEncrypOp
{
public:
    TEncrypOp();
    void SetKey(const QString& key);
    QString EncryptStr(const QString& source) const;
    // Deciphers; *ok is false when a digit pair is not hexadecimal.
    QString DecryptStr(const QString& cipher, bool* ok = nullptr) const;

    // The same as EncryptStr with a given start value (0..255).
    QString EncryptStrWithStart(const QString& source, int start) const;
    QByteArray EncryptBytes(const QByteArray& plain, int start) const;
    QByteArray DecryptBytes(const QString& cipher, bool* ok = nullptr) const;

private:
    QByteArray m_key;
};

// The key every stored cipher text of the system is made with. It is a
// setting: the environment variable CORVANE_CIPHER_KEY overrides the
// default "740263".
QString CipherKey();
// A cipher object with CipherKey() set.
TEncrypOp SystemCipher();
