#pragma once
#include "foundation/text_helpers.h"

#include <QString>

// The identity number of person k (below 1000) of race round i of the change
// register's clerks: born on a day of 1995 of its own per round, so that
// every round imports new persons.
inline QString CrewshiftRaceNumber(int round, int k)
{
    return IDCard15To18(QStringLiteral("11010195%1%2%3")
                            .arg(round / 28 + 1, 2, 10, QLatin1Char('0'))
                            .arg(round % 28 + 1, 2, 10, QLatin1Char('0'))
                            .arg(k, 3, 10, QLatin1Char('0')));
}
