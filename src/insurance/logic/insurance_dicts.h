#pragma once
#include "foundation/record_writer.h"

#include <QString>
#include <QStringList>

// The insurance dictionaries kept per kind (sub-types, change types, client
// insurance codes, rate names, base history): one description per table, and
// one save that checks, writes and carries a renamed sub-type in one
// transaction.

struct InsureDictTable {
    QString table;
    QStringList columns;        // written by the edit dialog, in order
    QStringList amounts;        // of those, amounts (a blank one is written as 0)
    QStringList required;       // refused while blank
    QString uniqueColumn;       // unique within a kind (empty: none)
};

const InsureDictTable& SubTypeDict();       // D_InsureSubType
const InsureDictTable& TypeStateDict();     // D_InsureTypeState
const InsureDictTable& TypeCodeDict();      // D_InsureTypeCode
const InsureDictTable& RateNameDict();      // D_InsureSubTypeName
const InsureDictTable& BaseHistoryDict();   // D_InsureBasic_His

enum class DictSaveOutcome {
    Saved,
    Missing,     // a required value is blank: "各参数不能为空!"
    Duplicate,   // the kind already has the sub-type name or client code
    BadValue,    // a value cannot be stored (error says which)
    Failed,      // a statement failed (already shown); nothing written
};

// Inserts (id empty) or updates the row with that ID. A renamed sub-type
// carries its new name to the kind's rate names, the persons' <kind>SubType
// and the clients' <kind>SubType, all in one transaction.
DictSaveOutcome SaveInsureDictRow(const InsureDictTable& dict, const TRecordValues& values, const QString& id,
                                  QString* error = nullptr);

// The "/"-joined client codes of a rate name, compared exactly.
QStringList SplitUnitCodes(const QString& joined);
QString JoinUnitCodes(const QStringList& codes);
bool RateNameHasCode(const QString& joined, const QString& code);

// Kind names and codes in code order (the dialogs' parallel combos).
struct KindEntry {
    QString id, name;
};
QList<KindEntry> InsureKindEntries();

// The default unit and personal rates of a sub-type or rate name of a kind
// (both 0 when there is no such row).
struct RatePair {
    QString unitRate, prsRate;
};
RatePair SubTypeRates(const QString& insureId, const QString& subName);
RatePair RateNameRates(const QString& insureId, const QString& rateName);
