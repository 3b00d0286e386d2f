#pragma once
#include <QByteArray>
#include <QString>

// The agencies' text files and the original program's stored byte strings are
// in the Chinese national code page (GBK / GB18030). Our own files are UTF-8.
QByteArray ToGbk(const QString& text);
QString FromGbk(const QByteArray& bytes);
