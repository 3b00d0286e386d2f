#pragma once
#include <QChar>
#include <QString>

// A pattern for "like ? escape '<escape>'" in which the text's own "%", "_"
// and escape characters match themselves: the text at the start (Prefix) or
// anywhere (Infix).
enum class LikeMatch { Prefix, Infix };
QString LikePattern(const QString& text, LikeMatch match, QChar escape);
