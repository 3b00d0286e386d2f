/*
 * Turns GB2312 text into Big5 in one pass: a valid pair becomes a table index, and the code found
 * there becomes two bytes, while a byte that starts no pair is copied alone and the scan moves on
 * by one.
 */
#include "foundation/gb2big5.h"

namespace {
const quint16 kTable[] = {
#include "foundation/gb2big5_table.inc"
};
static_assert(sizeof(kTable) / sizeof(kTable[0]) == GB2Big5TableSize, "one entry per GB2312 code position");
}  // namespace

quint16 GB2Big5TableEntry(int index)
{
    return index >= 0 && index < GB2Big5TableSize ? kTable[index] : quint16(0x2020);
}

int GBCodeIndex(const QByteArray& pair)
{
    if (pair.size() < 2)
        return -1;
    // The bytes B0 A1 give 15 * 94 + 0 = 1410. The range is not checked here, so lower bytes can
    // give a negative index.
    return (int(quint8(pair.at(0))) - 0xA1) * 94 + (int(quint8(pair.at(1))) - 0xA1);
}

QByteArray Big5CodeToStr(quint16 code)
{
    QByteArray b(2, Qt::Uninitialized);
    b[0] = char(code >> 8);
    b[1] = char(code & 0xFF);
    return b;
}

bool IsGBDoubleByte(const QByteArray& pair)
{
    if (pair.size() < 2)
        return false;
    const quint8 lead = quint8(pair.at(0)), trail = quint8(pair.at(1));
    return lead >= 0xA1 && lead <= 0xF7 && trail >= 0xA1 && trail <= 0xFE;
}

QByteArray GB2Big5(const QByteArray& text)
{
    QByteArray out;
    out.reserve(text.size());
    int i = 0;
    while (i < text.size()) {
        QByteArray pair(2, '\0');
        pair[0] = text.at(i);
        // A last single byte stays paired with zero, which is no trail byte, so it is copied.
        if (i + 1 < text.size())
            pair[1] = text.at(i + 1);
        const int index = IsGBDoubleByte(pair) ? GBCodeIndex(pair) : -1;
        if (index >= 0 && index < GB2Big5TableSize) {
            out += Big5CodeToStr(kTable[index]);
            i += 2;
        } else {
            out += text.at(i);
            ++i;
        }
    }
    return out;
}
