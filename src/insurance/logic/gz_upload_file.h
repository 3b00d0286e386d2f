#pragma once
#include "foundation/decimal.h"

#include <QByteArray>
#include <QString>
#include <vector>

// One row of the send list as the upload file needs it.
struct GZUploadRow {
    QString prsName;     // names the row in a refusal
    QString state;       // "减少" rows are passed over
    QString unitCode;    // the client's pension code
    QString sendMonth;   // "yyyyMM"
    QString prsCode;     // personal insurance number; blank rows are passed over and counted
    QString corpCode;
    Decimal basic;       // the base to report; an empty base is written as zero
};

struct GZUploadResult {
    QByteArray bytes;        // the file's content, one CR LF line per person
    int written = 0;         // lines written
    int withoutNumber = 0;   // rows passed over for a blank personal number
    QString error;           // a refusal naming the row; nothing to write then
    bool ok() const { return error.isEmpty(); }
};

// The upload file of the city pension agency: per row the client code (as a
// number when it is at most 999999, else as stored), the month, the personal
// number and the second code each padded with "0" to 8 characters, and the
// base as "000000.00". A client code that is no whole number refuses the file.
GZUploadResult WriteGZUploadFile(const std::vector<GZUploadRow>& rows);
// The message after a file was written.
QString GZUploadMessage(const GZUploadResult& result);
// The default file name for a client code, with characters a file name
// cannot hold replaced.
QString GZUploadFileName(const QString& unitCode);
