#pragma once
#include <QString>
#include <QStringList>

// One new contribution base for every person insured in a kind.

// The kinds an operator may update: those with "1" at their position of the
// operator's DataLevel ("110000": A01 and A02).
QStringList KindsOfDataLevel(const QString& dataLevel);

enum class BaseUpdateOutcome { Blank, NotNumber, Negative, TooManyDecimals, BadKind, Failed, Done, TooLarge };
inline const QString kBaseUpdateFailed = QStringLiteral("更新失败，本次操作未做任何修改！");

// A base too large for the kind's base column, named as the window's field
// ("新基数的值'…'超出范围（最多 16 位整数）"), also one of more digits than
// an amount holds; empty when it fits or is no number.
QString KindBaseTooLarge(const QString& insureId, const QString& baseText);

// Sets <kind>Basic of every person whose bool<kind> is '1' (whatever the
// client or job state) in one set-based statement. *rows gets the count.
// With checkOnly the input is checked and nothing is written (Done: it would be).
// Failed: nothing written, and the clerk has been told: the statement's
// error, or kBaseUpdateFailed and why the transaction could not start.
BaseUpdateOutcome UpdateKindBase(const QString& insureId, const QString& baseText, int* rows = nullptr,
                                 bool checkOnly = false);
