/*
 * Builds like patterns from typed text, escaping its special characters.
 */
#include "foundation/like_pattern.h"

QString LikePattern(const QString& text, LikeMatch match, QChar escape)
{
    QString out;
    out.reserve(text.size() + 2);
    if (match == LikeMatch::Infix)
        out += QLatin1Char('%');
    for (const QChar c : text) {
        // The escape character is doubled as well. With a backslash, Infix turns "5%" into
        // "%5\%%".
        if (c == escape || c == QLatin1Char('%') || c == QLatin1Char('_'))
            out += escape;
        out += c;
    }
    return out + QLatin1Char('%');
}

QString LikeText(const QString& text, LikeMatch match) { return LikePattern(text, match, QLatin1Char('\\')); }

QString LikeEscapeClause() { return QStringLiteral(" escape '\\'"); }
