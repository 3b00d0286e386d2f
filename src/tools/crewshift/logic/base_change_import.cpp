#include "tools/crewshift/logic/sheet_import_parts.h"

#include "clients/logic/change_import.h"
#include "tools/crewshift/logic/change_register.h"

// The base changes: a client's monthly sheet of new insurance bases, one
// column a kind; the bases of the kinds a person is insured in written as
// the month's base change rows, a savepoint per row.
namespace crewshift::sheet_import {

SheetImportResult RunBaseChanges(const dataimport::SheetCells& sheet, const SheetImportOptions& o)
{
    SheetImportResult res;
    SheetRun run(sheet, o, res);
    if (!run.checkOptions() || !run.lockAndRead({ChangeMonthLock(o.month)}) ||
        !run.clearMonth({QStringLiteral("B_WageChangeBasic")}, {{QStringLiteral("B_WageChangeBasic"), QString()}}))
        return res;
    std::vector<std::pair<int, Decimal>> bases;   // the row's filled cells by kind
    PerRowSteps steps;
    // every filled cell a base within the program's limit, else nothing of the row
    steps.ready = [&](int r) {
        bases.clear();
        bool good = true;
        for (int i = 0; i < 6; ++i) {
            const QString c = sheet.cell(r, kindCol(i)).trimmed();
            Decimal d;
            if (c.isEmpty())
                continue;
            if (const QString why = baseProblem(c, &d); !why.isEmpty()) {
                res.outcome.errors << named(sheet.cell(r, kNumber)) + c + QStringLiteral("基数") + why;
                good = false;
            } else {
                bases.emplace_back(i, d);
            }
        }
        return good;
    };
    steps.write = [&](int, const Person& known, QString* why) {
        bool ok = true;
        for (const auto& [i, d] : bases)
            if (ok && known.flags[i] == QLatin1String("1"))
                ok = AddBasicChange(o.month, {known.prsId}, d, Kinds()[size_t(i)], why);
        return ok;
    };
    steps.done = QStringLiteral("基数变更导入成功！");
    steps.twice = QStringLiteral("基数变更失败，多个身份证号");
    if (RunPerRow(run, steps))
        run.finish();
    return res;
}

}  // namespace crewshift::sheet_import
