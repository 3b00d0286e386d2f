#pragma once
#include <QByteArray>
#include <QString>

// The agencies' text files and the byte strings older installations stored are
// in the Chinese national code page (GBK / GB18030). Our own files are UTF-8.
QByteArray ToGbk(const QString& text);
QString FromGbk(const QByteArray& bytes);
// Decodes as FromGbk does (GB18030, so that characters such as 䶮 pass);
// false when a byte sequence is no character of that code page (or the
// codec is missing), where FromGbk puts a replacement character.
bool DecodeGbk(const QByteArray& bytes, QString* text);
// Whether the GBK codec is present; readers and writers of the agencies'
// files refuse to work without it rather than fall back to UTF-8.
bool GbkCodecAvailable();
// Whether `written`, the bytes ToGbk made of `text`, are what the GBK code
// page (Windows code page 936, the table the banks read with) reads back as
// the same text. False for a character GBK does not define: one GB18030
// writes in four bytes (𠮷), or in two bytes that GBK leaves to private use
// (䶮 at FE 9F); false as well when that code page is not available.
bool GbkReadsBack(const QString& text, const QByteArray& written);
