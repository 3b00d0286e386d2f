#include "tools/crewshift/logic/sheet_import_parts.h"

#include "accounts/logic/ledger_rows.h"
#include "clients/logic/change_import.h"
#include "tools/crewshift/logic/change_register.h"

// The removals: a client's monthly sheet of the persons who leave, each
// person's kinds marked 是 (or, with none marked, the person and every
// kind) written as the month's removal rows, a savepoint per row.
namespace crewshift::sheet_import {

SheetImportResult RunRemovals(const dataimport::SheetCells& sheet, const SheetImportOptions& o)
{
    SheetImportResult res;
    SheetRun run(sheet, o, res);
    if (!run.checkOptions())
        return res;
    if (o.tell) {
        // the rows naming nobody are told while the sheet is read, before
        // the run waits for the month or writes anything
        PersonsByNumber seen;
        QString why;
        if (!lookupPersons(run.numbers, &seen, &why)) {
            res.outcome.failure = dataimport::ImportFailedText(why);
            return res;
        }
        for (int r = run.first; r < run.last; ++r) {
            const QString b = sheet.cell(r, kNumber);
            if (!b.trimmed().isEmpty() && sheet.identityRefusal(r, kNumber).isEmpty() &&
                !seen.contains(run.numbers.at(r - run.first)))
                o.tell(QString::number(r - 1) + QStringLiteral("身份证号为：") + b + QStringLiteral("人导入失败，系统中不存在此人！"));
        }
    }
    if (!run.lockAndRead({ledger::ClientListsKey(o.unitId), ChangeMonthLock(o.month)}) ||
        !run.clearMonth({QStringLiteral("B_WagePrsChange")},
                        {{QStringLiteral("B_WagePrsChange"), QStringLiteral(" and ChangeType='减少'")}}))
        return res;
    PerRowSteps steps;
    steps.write = [&](int r, const Person& known, QString* why) {
        bool ok = true;
        bool marked = false;
        for (int i = 0; ok && i < 6; ++i)
            if (sheet.cell(r, kindCol(i)).trimmed() == kYes) {
                marked = true;
                ok = AddInsureChange(o.month, {known.prsId}, kChangeRemove, Kinds()[i], why, Insured::Yes);
            }
        if (ok && !marked) {
            ok = AddPersonChange(o.month, {known.prsId}, kChangeRemove, why);
            for (int i = 0; ok && i < 6; ++i)
                ok = AddInsureChange(o.month, {known.prsId}, kChangeRemove, Kinds()[i], why, Insured::Yes);
        }
        return ok;
    };
    steps.done = QStringLiteral("人减少导入成功！");
    steps.twice = QStringLiteral("减少失败，多个身份证号");
    if (RunPerRow(run, steps))
        run.finish();
    return res;
}

}  // namespace crewshift::sheet_import
