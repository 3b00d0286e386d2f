#pragma once
#include "foundation/decimal.h"

// An amount as a clerk types it into an amount field: digits with at most
// one decimal point between digits ("12", "12.50"), a leading minus only
// when the field takes a negative amount, blanks around it allowed.
// Invalid on anything else ("1e3", "+500", "500.", ".5", "1,000", "-0"):
// the caller refuses with the field's own number message.
Decimal ParseTypedAmount(const QString& text, bool negativeAllowed = false);

// A number a clerk types into a grid's number or money cell, in any plain
// form: an optional sign, digits, at most one decimal point, with or without
// digits on either side of it ("1000.", "+1000", ".5", "-0", "1000.00").
// Its plain text keeps the typed digits and drops what changes nothing: the
// plus sign, a point without decimals, the minus of a zero ("1000.",
// "+1000" -> "1000"; ".5" -> "0.5"; "-0" -> "0"; "1000.00" stays). Empty
// when the text is no plain number ("1e3", "1,000", "abc", blank).
QString PlainNumberText(const QString& text);
// The value of PlainNumberText; invalid when the text is no plain number.
Decimal ParsePlainNumber(const QString& text);
