#pragma once
#include "foundation/like_pattern.h"
#include "foundation/lookups.h"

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
