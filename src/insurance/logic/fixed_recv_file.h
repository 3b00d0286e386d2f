#pragma once
#include "foundation/decimal.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <functional>
#include <vector>

// One record of the city pension agency's fixed-width contribution file.
struct TRecvData {
    QString unitInsureCode;   // agency account code ("00" put in front in the 94- and 93-byte layouts)
    QString payMonth;         // "yyyyMM"
    QString prsInsureCode;
    QString empCode;
    QString prsName;          // trimmed
    Decimal wageTotal, basePay, unitPay, prsPay, unitJoin;
    int flag = 1;
    int monthCount = 1;
    QString areaCode;
};

// Decides whether the bytes of a whole-number field are acceptable; the
// default accepts digits only.
using WholeNumberRule = std::function<bool(QByteArrayView)>;
bool DigitsOnly(QByteArrayView field);
// Digits after any leading blanks (" 3"); not blanks alone.
bool DigitsAfterBlanks(QByteArrayView field);

struct FixedRecvResult {
    enum class Problem { None, Empty, NoKnownLength, Format, Codec };
    std::vector<TRecvData> records;   // empty when `error` is set
    Problem problem = Problem::None;
    int recordCount = 0;              // every record read, parsed or ignored
    QString error;                    // empty when the file was read
    bool ok() const { return error.isEmpty(); }
};

// The records of an agency's text file: a record runs up to a CR, which is
// not part of it, and the one byte after the CR is skipped whatever it is
// (normally the LF); a line feed without a CR stays in the record. The last
// record needs no terminator. Views into `bytes`, in file order.
std::vector<QByteArrayView> SplitRecvRecords(QByteArrayView bytes);

// Reads the file's bytes: a record runs up to a CR (the byte after it is
// skipped) or the end of the file; its length selects the layout (83, 94 or
// 93 bytes), any other length is ignored. Positions are byte positions; the
// text fields are decoded from GBK (DecodeGbk). A field that is no number,
// or a text field the receipt uses whose bytes are no GBK text or, for the
// pay month, no month (yyyyMM), refuses the file with a message naming the
// record and the field, and nothing is returned. The receipt uses the
// account code and month of the first record and every text field of the
// records between the first and the last; the last record's text fields
// are shown as read.
FixedRecvResult ParseFixedRecvFile(const QByteArray& bytes, const WholeNumberRule& wholeRule = DigitsOnly);
