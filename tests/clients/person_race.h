#pragma once
#include "foundation/text_helpers.h"

#include <QString>

// The new persons of race round i of the steps that store persons: person k
// (below 1000) of round i (below 336) is born on a day of 1996 of his own
// round, so that every round stores new persons. The number in its
// 18-character form; the person import's sheet holds its 15-digit form.
inline QString PersonRaceNumber15(int round, int k)
{
    return QStringLiteral("32010296%1%2%3")
        .arg(round / 28 + 1, 2, 10, QLatin1Char('0'))
        .arg(round % 28 + 1, 2, 10, QLatin1Char('0'))
        .arg(k, 3, 10, QLatin1Char('0'));
}
inline QString PersonRaceNumber(int round, int k) { return IDCard15To18(PersonRaceNumber15(round, k)); }
inline QString PersonRaceName(int round, int k) { return QStringLiteral("新人%1_%2").arg(round).arg(k); }
// The month of round i (the change imports register their rows in it).
inline QString PersonRaceMonth(int round)
{
    return QStringLiteral("%1%2").arg(2001 + round / 12).arg(round % 12 + 1, 2, 10, QLatin1Char('0'));
}
