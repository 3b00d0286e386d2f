#pragma once
#include <QString>
#include <QStringList>

// System parameters (A_SysPara) and numbering (a_autocode, business keys).

// The value of a named parameter, or the default when the row is missing or
// its value empty.
QString GetSysPara(const QString& name, const QString& def);
// Updates an existing parameter's value; true when the statement ran.
bool SetSysPara(const QString& name, const QString& value);
// Replaces a parameter's row with its name, title and value (one transaction).
bool SaveSysPara(const QString& name, const QString& title, const QString& value);

// The next key of a table: prefix + (highest number + 1) zero-padded to width.
// The highest number is taken numerically (U99999 is followed by U100000),
// and the draw is atomic, so two workstations never get the same key. Empty
// on error. Table and field names come from code only.
QString GetMaxCode(const QString& table, const QString& field, const QString& prefix, int width,
                   const QString& extra = QString());
// `count` consecutive keys drawn at once (for a bulk insert); empty on error.
QStringList GetMaxCodes(const QString& table, const QString& field, const QString& prefix, int width, int count);
// The text of a step whose key draw above came back empty: the step's own
// message, then why, when the draw's transaction could not start (another
// workstation held the database for the whole wait).
QString KeyDrawFailed(const QString& message);
// The next bill number of a counter: the server date in the period's pattern
// followed by the number within the period, padded to BillCodeCreateLen.
QString GetBillCode(const QString& counterName, int width = 0);
// `count` consecutive bill numbers of a counter drawn at once (for a bulk
// insert), all of the same period; empty on error (the box was shown).
QStringList GetBillCodes(const QString& counterName, int count);
// The next archive number of a client company (first item "-" number+1), or empty.
QString GetNextArchCode(const QString& unitId);
// GetNextArchCode's rule in its parts: the cabinet of the company's greatest
// number and the next sequence in it; an empty cabinet when the rule gives
// no number. False, with *error, when a statement failed.
bool NextArchCodeParts(const QString& unitId, QString* cabinet, qint64* sequence, QString* error);
// The sequence of an archive number of the cabinet (its second "-" item as a
// whole number), or -1 when the number is of another cabinet or has none.
qint64 ArchCodeSequence(const QString& code, const QString& cabinet);
// cabinet + "-" + the sequence padded to 5 digits (a longer one is not cut).
QString ArchCodeText(const QString& cabinet, qint64 sequence);

QString IntToZeroStr(qint64 number, int width);
QString ZeroPadStr(const QString& text, int width);
