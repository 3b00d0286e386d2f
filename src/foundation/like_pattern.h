#pragma once
#include <QChar>
#include <QString>

// A pattern for "like ? escape '<escape>'" in which the text's own "%", "_"
// and escape characters match themselves: the text at the start (Prefix) or
// anywhere (Infix).
enum class LikeMatch { Prefix, Infix };
QString LikePattern(const QString& text, LikeMatch match, QChar escape);
// The program's own escape: every search over typed text reads
//   column + " like ?" + LikeEscapeClause()   bound to   LikeText(text, match)
// so that "%" and "_" typed by the user match themselves.
QString LikeText(const QString& text, LikeMatch match);
// " escape '\'" (the same text on both engines).
QString LikeEscapeClause();
