#pragma once
#include "foundation/like_pattern.h"
#include "foundation/lookups.h"
#include "foundation/text_helpers.h"

#include <initializer_list>

// The typed filters of the recruitment queries: each filled text adds
// "and <column> like ?" with its value bound as an escaped pattern. Columns
// come from the caller's fixed list, never from input.
struct TLikeCondition {
    const QString& text;
    const char* column;
    LikeMatch match;
};

inline void AddLikeConditions(SqlFragment& f, std::initializer_list<TLikeCondition> conditions)
{
    for (const TLikeCondition& c : conditions) {
        if (c.text.isEmpty())
            continue;
        f.sql += QStringLiteral(" and %1 like ?%2").arg(QLatin1String(c.column), LikeEscapeClause());
        f.params << LikeText(c.text, c.match);
    }
}

// The 身份证号 condition of a list over stored numbers (the 18-character
// form, a capital check letter): a full number typed, 15 digits or 17 digits
// and a digit or x, is compared in that form, so that its 15 digits or its
// small x find it; any other text is the start of the number, in capitals.
inline void AddIdentityCondition(SqlFragment& f, const QString& text, const char* column)
{
    if (text.isEmpty())
        return;
    if (const QString typed = text.trimmed(); IsIdentityNumberForm(typed)) {
        f.sql += QStringLiteral(" and %1=?").arg(QLatin1String(column));
        f.params << IDCardKey18(typed);
        return;
    }
    AddLikeConditions(f, {{text.toUpper(), column, LikeMatch::Prefix}});
}

// The window's custom condition (自定义) as its frame gave it: " and <it>"
// with its values; a blank one adds nothing.
inline void AddCustomCondition(SqlFragment& f, const SqlFragment& condition)
{
    if (condition.sql.trimmed().isEmpty())
        return;
    f.sql += QStringLiteral(" and ") + condition.sql;
    f.params << condition.params;
}

// The same in parentheses, where the frame's "1=1" (nothing chosen) adds nothing.
inline void AddBracedCustomCondition(SqlFragment& f, const SqlFragment& condition)
{
    const QString c = condition.sql.trimmed();
    if (c.isEmpty() || c == QLatin1String("1=1"))
        return;
    f.sql += QStringLiteral(" and (") + c + QLatin1Char(')');
    f.params += condition.params;
}
