#pragma once
#include "insurance/logic/recv_search.h"

#include <QByteArray>
#include <QString>
#include <vector>

struct SqlFragment;

// The insurance books (pension book, medical book) and the medical card kept
// on the person's row (E_UnitPerson): their hand-out and their register.

enum class TBookItem { PensionBook, MedicalBook, MedicalCard };

// The persons a hand-out window lists: for the pension book those whose
// pension book is written; for the medical book and card also those whose
// medical book is written after the pension book left.
SqlFragment BookHandOutListSQL(TBookItem item);

// Hands the item of one person (E_UnitPerson.ID) to a receiver on a date
// (yyyy-MM-dd) under the operator's name. A book changes only while it is
// still written ("已写本"), so a list read before another hand-out cannot
// hand it out twice. False with the message in *message: "请填写领取人！",
// "请填写领取日期！", a date that cannot be read, or the book not written.
bool HandOutBook(TBookItem item, qlonglong personId, const QString& receiver, const QString& date, QString* message);

// ---- the book register of a kind ----

// The search of the register ("目标查找"); each condition applies only when
// filled.
struct TBookSearch {
    QString kind;
    QString prsName, prsCode;          // contained
    QString unitId;                    // the picked company
    QString unitInsureCode;            // the client insurance code of the person's company
    QString prsInsureCode;             // equal
    bool onlyInsured = true;           // bool<kind> '1'
    QString prsState;                  // "在职" / "离职" or empty
    QString bookCode, bookState;       // equal
    QString breakMonth;                // a confirmed change row of that month
    QString year;                      // the print year (yyyy)
};

// The person columns with the kind's columns under their fixed aliases and
// the book columns. Empty for a kind outside A01..A06.
QString BookListSelect(const QString& kind);
// The register's persons of the search. Empty sql for a kind outside
// A01..A06 or outside the operator's kinds.
SqlFragment BookSearchSQL(const TBookSearch& search);
// The persons of one company, only the insured ones when asked.
SqlFragment BookUnitPersonsSQL(const QString& kind, const QString& unitId, bool onlyInsured);
// The client companies insured in the kind whose name holds the text.
SqlFragment BookUnitListSQL(const QString& kind, const QString& nameText);

// The yearly print: for every insurance number of the persons the search
// selects that has received rows (of the year, when given), one line per
// calendar month of the month grid, holding that month's received rows or
// one empty line. Built in memory; the month grid is only read.
std::vector<recv::SearchLine> BookYearPrintLines(const TBookSearch& search, QString* error = nullptr);
// The one statement that reads the received rows of the print (its rows in
// print order), for callers that measure or inspect it.
SqlFragment BookYearReceivedSQL(const TBookSearch& search);

namespace schema { class Schema; }
// The layout "社保接收数据查询" of the yearly print (and of the received
// data query, which prints the same lines), planted once.
void DeclareBookPrintLayout(schema::Schema& s);
// The seeded layout's bytes.
QByteArray BookPrintLayoutContent();
