/*
 * Chains each byte of the text to the cipher byte before it and mixes in a repeating key, writing
 * the results as hexadecimal pairs. The first pair is the start value, from which deciphering
 * undoes the chain pair by pair. The string methods convert to and from GBK around the byte
 * methods, so both sides must use the same key and encoding.
 */
#include "foundation/string_cipher.h"

#include "foundation/text_codec.h"

#include <QRandomGenerator>

TEncrypOp::TEncrypOp() : m_key("pitrowelksun") {}

void TEncrypOp::SetKey(const QString& key) { m_key = ToGbk(key); }

QByteArray TEncrypOp::EncryptBytes(const QByteArray& plain, int start) const
{
    int s = start & 0xFF;
    QByteArray out = QByteArray::number(s, 16).rightJustified(2, '0').toUpper();
    int j = 0;
    for (const char ch : plain) {
        const int c = static_cast<unsigned char>(ch);
        // j counts key bytes from 1 and wraps to 1 after the last; deciphering steps it the same
        // way.
        j = (j < m_key.size()) ? j + 1 : 1;
        const int k = m_key.isEmpty() ? 0 : static_cast<unsigned char>(m_key.at(j - 1));
        // With s = 10, c = 65 and k = 3: 75 xor 3 = 72, written "48". The result stays within one
        // byte and feeds the next round.
        s = ((s + c) % 255) ^ k;
        out += QByteArray::number(s, 16).rightJustified(2, '0').toUpper();
    }
    return out;
}

QString TEncrypOp::EncryptStrWithStart(const QString& source, int start) const
{
    return QString::fromLatin1(EncryptBytes(ToGbk(source), start));
}

QString TEncrypOp::EncryptStr(const QString& source) const
{
    // A random start gives the same text different cipher texts, so two of them cannot be compared
    // directly.
    return EncryptStrWithStart(source, int(QRandomGenerator::global()->bounded(256)));
}

QByteArray TEncrypOp::DecryptBytes(const QString& cipher, bool* ok) const
{
    if (ok)
        *ok = true;
    QByteArray plain;
    if (cipher.size() < 2)
        return plain;
    bool good = false;
    int p = cipher.left(2).toInt(&good, 16);
    if (!good) {
        if (ok)
            *ok = false;
        return {};
    }
    int j = 0;
    for (int pos = 2; pos + 1 < cipher.size(); pos += 2) {
        const int v = cipher.mid(pos, 2).toInt(&good, 16);
        if (!good) {
            if (ok)
                *ok = false;
            return {};
        }
        j = (j < m_key.size()) ? j + 1 : 1;
        const int k = m_key.isEmpty() ? 0 : static_cast<unsigned char>(m_key.at(j - 1));
        const int c = v ^ k;
        // Undoes the sum modulo 255: p = 10, c = 75 gives 65; p = 200, c = 45 has wrapped and
        // gives 45 - 200 + 255 = 100.
        const int b = (p < c) ? c - p : c - p + 255;
        plain += char(b & 0xFF);
        p = v;
    }
    return plain;
}

QString TEncrypOp::DecryptStr(const QString& cipher, bool* ok) const
{
    return FromGbk(DecryptBytes(cipher, ok));
}

QString CipherKey()
{
    const QByteArray env = qgetenv("CORVANE_CIPHER_KEY");
    // A variable that is set but empty counts as unset.
    return env.isEmpty() ? QStringLiteral("740263") : QString::fromUtf8(env);
}

TEncrypOp SystemCipher()
{
    TEncrypOp op;
    op.SetKey(CipherKey());
    return op;
}
