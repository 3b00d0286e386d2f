#pragma once
// The spreadsheets the import benchmarks give the program (.xlsx made by our
// writer) and the person import run as its window runs it.
#include "clients/logic/person_import.h"
#include "clients/windows/import_sheet.h"
#include "forms/sheets/import_book.h"
#include "platform/spreadsheet/spreadsheet.h"

#include <QString>
#include <functional>

namespace bench {

// A client's wage sheet as its map reads it: 序号 in A, the key in B, the
// name in C, the gross in D, the A01 base in E, the tax in F; rows 1..rows
// under the heading.
inline QString WriteWageSheet(const QString& folder, int rows, const std::function<QString(int)>& key)
{
    sheets::Workbook book;
    book.reset();
    sheets::Worksheet& ws = book.activeSheet();
    const char* heads[] = {"序号", "身份证号", "姓名", "应发工资", "养老基数", "个税"};
    for (int c = 0; c < 6; ++c)
        ws.setText(0, c, QString::fromUtf8(heads[c]));
    for (int r = 1; r <= rows; ++r) {
        ws.setText(r, 0, QString::number(r));
        ws.setText(r, 1, key(r));
        ws.setText(r, 2, QStringLiteral("人员%1").arg(r));
        ws.setText(r, 3, QStringLiteral("%1.50").arg(3000 + r % 5000));
        ws.setText(r, 4, QStringLiteral("3000"));
        ws.setText(r, 5, QStringLiteral("%1").arg(r % 300));
    }
    const QString file = folder + QStringLiteral("/wages.xlsx");
    book.saveAs(file);
    return file;
}

// A person sheet for the import's column map: 手机 in B, 参加工作时间 in C,
// the name in J, the identity number in K.
inline QString WritePersonSheet(const QString& folder, int rows, const std::function<QString(int)>& key)
{
    sheets::Workbook book;
    book.reset();
    sheets::Worksheet& ws = book.activeSheet();
    ws.setText(0, 1, QStringLiteral("手机"));
    ws.setText(0, 2, QStringLiteral("参加工作时间"));
    ws.setText(0, 9, QStringLiteral("姓名"));
    ws.setText(0, 10, QStringLiteral("身份证号"));
    for (int r = 1; r <= rows; ++r) {
        ws.setText(r, 1, QStringLiteral("139%1").arg(r, 8, 10, QLatin1Char('0')));
        ws.setText(r, 2, QStringLiteral("2001.%1").arg(1 + r % 12));
        ws.setText(r, 9, QStringLiteral("人员%1").arg(r));
        ws.setText(r, 10, key(r));
    }
    const QString file = folder + QStringLiteral("/persons.xlsx");
    book.saveAs(file);
    return file;
}

// The person import of a sheet into client `unitId` (甲公司) by operator
// "bench"'s map, new persons added, the log in `logFolder`. The outcome
// Failed with the reason when the file does not load.
inline prsimport::PersonImportResult ImportPersonSheet(const QString& file, const QString& unitId, const QString& logFolder)
{
    sheets::Workbook book;
    QString error;
    if (!LoadImportBook(file, book, &error)) {
        prsimport::PersonImportResult failed;
        failed.outcome = prsimport::PersonImportResult::Failed;
        failed.message = error;
        return failed;
    }
    prsimport::PersonImportOptions o;
    o.unitId = unitId;
    o.unitName = QStringLiteral("甲公司");
    o.mode = QStringLiteral("0");
    o.startRow = QStringLiteral("2");
    o.oprCode = QStringLiteral("bench");
    o.oprName = QStringLiteral("测试");
    o.logFolder = logFolder;
    return prsimport::RunPersonImport(ImportSheetOf(book.activeSheet()), o);
}

}  // namespace bench
