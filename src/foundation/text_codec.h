#pragma once
#include <QByteArray>
#include <QString>

// The agencies' text files and the byte strings older installations stored are
// in the Chinese national code page (GBK / GB18030). Our own files are UTF-8.
QByteArray ToGbk(const QString& text);
QString FromGbk(const QByteArray& bytes);
// Decodes an agency's file as the agencies' programs write it: by the GBK
// code page (Windows code page 936), where the byte 0x80 is the euro sign
// and the ranges GB18030 gave characters later read as private use
// (FE 9F, which FromGbk reads as 䶮). False when a byte sequence is no
// character of that code page, a four-byte GB18030 sequence (𠮷) among
// them (or when the codec is missing).
bool DecodeGbk(const QByteArray& bytes, QString* text);
// Whether the GBK codecs are present; readers and writers of the agencies'
// files refuse to work without it rather than fall back to UTF-8.
bool GbkCodecAvailable();
// Whether `written`, the bytes ToGbk made of `text`, are what the GBK code
// page (Windows code page 936, the table the banks read with) reads back as
// the same text. False for a character GBK does not define: one GB18030
// writes in four bytes (𠮷), or in two bytes that GBK leaves to private use
// (䶮 at FE 9F); false as well when that code page is not available.
bool GbkReadsBack(const QString& text, const QByteArray& written);
