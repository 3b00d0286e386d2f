#pragma once
#include <QString>

// The start ticket of the change register tool. Corvane stores a fresh
// random ticket for the logged-in operator and writes it as the whole of
// OprCode.Txt in the program folder (owner-only); the tool redeems it once,
// within five minutes of its issue by the server's clock, and works as that
// operator. A file holding anything else (an operator's code, a used or old
// ticket) starts nothing.
namespace toolticket {

QString OprCodeFilePath();   // <program folder>OprCode.Txt

// Stores a new ticket (128 random bits as hex) for the operator, after
// deleting used tickets and tickets older than a day, in one transaction.
// False with the reason when it could not.
bool IssueTicket(const QString& oprCode, QString* ticket, QString* error = nullptr);
// Issues a ticket and writes it into OprCode.Txt.
bool WriteStartTicket(const QString& oprCode, QString* error = nullptr);

// Marks the ticket used, in one statement, when it is unused and issued
// within the last five minutes; the operator's code, else empty.
QString RedeemTicket(const QString& ticket);

// The tool's side: reads OprCode.Txt, redeems its ticket and loads that
// operator into OperatorInfo as a login does (no password). False, silently,
// when the file is missing or empty or its ticket does not redeem; the file
// stays in place.
bool TakeStartTicket();

}  // namespace toolticket
