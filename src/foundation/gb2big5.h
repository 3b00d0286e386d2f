#pragma once
#include <QByteArray>
#include <QtGlobal>

// Simplified Chinese in GB2312 to traditional Chinese in Big5 by a fixed code
// table (8178 entries, one per code position of GB2312 rows 0xA1..0xF7 and
// columns 0xA1..0xFE; see scripts/gen_gb2big5.py).

// GB2312 bytes in, Big5 bytes out. Bytes that are not part of a GB2312 pair
// are copied; characters without a Big5 form become two blanks.
QByteArray GB2Big5(const QByteArray& text);
// (first byte - 0xA1) * 94 + (second byte - 0xA1), or -1 for fewer than 2 bytes.
int GBCodeIndex(const QByteArray& pair);
// The code as two bytes, high byte first.
QByteArray Big5CodeToStr(quint16 code);
// The first byte is a GB2312 lead byte (0xA1..0xF7), the second a trail byte (0xA1..0xFE).
bool IsGBDoubleByte(const QByteArray& pair);

constexpr int GB2Big5TableSize = 8178;
// The table entry of an index 0..8177 (0x2020 outside).
quint16 GB2Big5TableEntry(int index);
