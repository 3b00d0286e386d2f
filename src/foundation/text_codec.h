#pragma once
#include <QByteArray>
#include <QString>

// The agencies' text files and the byte strings older installations stored are
// in the Chinese national code page (GBK / GB18030). Our own files are UTF-8.
QByteArray ToGbk(const QString& text);
QString FromGbk(const QByteArray& bytes);
// Whether the GBK codec is present; readers and writers of the agencies'
// files refuse to work without it rather than fall back to UTF-8.
bool GbkCodecAvailable();
