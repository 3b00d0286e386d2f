#pragma once
#include "foundation/lookups.h"
#include "insurance/logic/gz_upload_file.h"

#include <QString>
#include <vector>

// The pension send data (社保工资数据上报): the send rows of a reporting
// month per client or agency account, and the rows of the upload file.
namespace send {

// The typed code and the chosen client, both by prefix; empty matches all.
// In the strict form a client or row without a code never matches.
struct CodeConditions {
    QString code;
    QString unitId;
    bool strict = false;
};

// The send rows of the reporting month, by wage month descending.
SqlFragment SendListQuery(const CodeConditions& c, const QString& sendMonth);
// The month's add or remove applications ("增加" / "减少").
SqlFragment ChangeListQuery(const CodeConditions& c, const QString& theMonth, const QString& addDelType);

bool AnyClient(const CodeConditions& c);
bool SendRowsExist(const CodeConditions& c, const QString& sendMonth);

enum class Source { WageRows, Ledger };
struct Load {
    CodeConditions conditions;
    QString sendMonth;
    QString wageMonth;   // natural month of the wage rows
    Source source = Source::WageRows;
    bool overwrite = false;   // replaces the rows the existence test found
};
// One transaction: the overwrite, the inserts and the completion of the rows.
bool LoadSendData(const Load& load, QString* error);

// The send list's rows for the upload file, in the list's order.
std::vector<GZUploadRow> UploadRows(const CodeConditions& c, const QString& sendMonth);

}  // namespace send
