/*
 * Updates persons who are already stored, taking the new values from a sheet one row at a time.
 * The chosen fields are first matched against the offered template columns, because their names
 * later become part of the SQL text. The rows then run inside one outer transaction, each under an
 * inner guard, so a failing row is undone alone while a cancel or a failed look-up undoes them
 * all. The outcome carries a refusal when nothing was begun and a failure when the transaction was
 * given up; the log is written only after the commit.
 */
#include "clients/logic/partial_import.h"

#include "clients/logic/import_map.h"
#include "foundation/column_checks.h"
#include "foundation/lookups.h"
#include "foundation/record_writer.h"
#include "foundation/statements.h"
#include "foundation/transactions.h"
#include "foundation/text_helpers.h"

#include <QHash>
#include <QSet>
#include <QSqlQuery>

#include <algorithm>

using namespace dataimport;

namespace dataimport {

namespace {
const QString kPersonTable = QStringLiteral("E_UnitPerson");

QString refusedColumn(const QString& caption)
{
    return QStringLiteral("导入参数中“") + caption + QStringLiteral("”对应的字段不能导入，请检查导入参数！");
}

// The sub-type and rates of the kind from the rate table, for the persons of
// a number whose rate name (<kind>SubTypeName) names one of the kind's rows.
bool refreshSubType(const QString& kind, const QString& code18, QString* error)
{
    // Each sub-select takes the matching row with the lowest ID, so the sub-type and both rates
    // come from the same rate row even when a name occurs twice.
    const QString pick = QStringLiteral("(select d.%1 from D_InsureSubTypeName d where d.InsureID=? and "
                                        "d.InsureBILIName=E_UnitPerson.%2SubTypeName order by d.ID limit 1)");
    // For the kind A01 this sets A01SubType, A01UnitRate and A01PrsRate from the row named in
    // A01SubTypeName. Without the exists condition a name that matches no rate row would set all
    // three to null; with it they keep their values.
    const QString sql = QStringLiteral("update E_UnitPerson set %1SubType=%2,%1UnitRate=%3,%1PrsRate=%4 "
                                       "where PrsCode18=? and exists (select 1 from D_InsureSubTypeName d where "
                                       "d.InsureID=? and d.InsureBILIName=E_UnitPerson.%1SubTypeName)")
                            .arg(kind, pick.arg(QStringLiteral("InsureSubName"), kind),
                                 pick.arg(QStringLiteral("UnitRate"), kind), pick.arg(QStringLiteral("PrsRate"), kind));
    // The parameters bind by position: one kind for each of the three sub-selects, then the
    // number, then the kind of the exists condition.
    return RunStatement(sql, {kind, kind, kind, code18, kind}, error);
}
}  // namespace

// A failed query gives an empty list too, and RunPartialImport then refuses whatever field was
// chosen as not offered.
QList<PartialColumn> PartialImportColumns()
{
    QList<PartialColumn> out;
    QSqlQuery q;
    if (!OpenQuery(q, QStringLiteral("select d_cfield,d_efield,field_type from A_SysImportPara where Opr_Code is null "
                                     "and lower(d_table)='e_unitperson' and lower(coalesce(d_efield,''))<>'prscode' "
                                     "order by d_cfield collate pinyin,ID")))
        return out;
    while (q.next())
        out.append({q.value(0).toString(), q.value(1).toString(), q.value(2).toString()});
    return out;
}

Outcome RunPartialImport(const SheetCells& sheet, const QStringList& fields, const Progress& progress)
{
    Outcome out;
    // Only the first list must have a choice; the other four may be blank or absent from the list.
    if (fields.value(0).trimmed().isEmpty()) {
        out.refusal = kPartialChooseFirst;
        return out;
    }
    // The chosen columns, each one a column the template offers.
    const QList<PartialColumn> offered = PartialImportColumns();
    // The position in this list decides the sheet column, so gaps must stay: with only the first
    // and third lists used, the third still reads column D. The column check gets the list without
    // gaps.
    QList<ImportMapRow> chosen;   // one per list; an empty field for a list without a choice
    QList<ImportMapRow> named;
    for (int k = 0; k < 5; ++k) {
        const QString field = fields.value(k).trimmed();
        ImportMapRow row;
        if (!field.isEmpty()) {
            auto it = std::find_if(offered.begin(), offered.end(), [&](const PartialColumn& c) {
                return c.field.trimmed().compare(field, Qt::CaseInsensitive) == 0;
            });
            if (it == offered.end()) {
                out.refusal = refusedColumn(field);
                return out;
            }
            // The field name is taken from the template row, not from the caller's text, since it
            // is put into the update statement unbound.
            row = {QStringLiteral("e_unitperson"), it->caption, it->field.trimmed(), it->type, {}, {}, false};
            // The first three characters are later passed to refreshSubType and become part of
            // column names there, so they must be a known kind.
            if (row.field.contains(QLatin1String("SubTypeName")) && !IsInsureKind(row.field.left(3))) {
                out.refusal = refusedColumn(row.caption);
                return out;
            }
            named << row;
        }
        chosen << row;
    }
    out.refusal = CheckImportMapColumns(named);
    if (!out.refusal.isEmpty())
        return out;

    TransactionGuard tx;
    if (!tx.started()) {
        out.failure = ImportFailedText(LastTransactionError());
        return out;
    }
    const int last = sheet.rowCount();
    // How many persons each number of the sheet has, read for many rows at
    // once: the import writes no number (unless a list names the column).
    const bool writesNumber = std::any_of(chosen.begin(), chosen.end(), [](const ImportMapRow& m) {
        return m.field.compare(QLatin1String("PrsCode18"), Qt::CaseInsensitive) == 0;
    });
    // Counts read once hold only while no row changes a number. When PrsCode18 itself is written,
    // an earlier row can alter what a later row finds, so the loop then counts afresh for each
    // row.
    QHash<QString, int> stored;
    if (!writesNumber) {
        QStringList keys;
        QSet<QString> seen;
        for (int r = 1; r < last; ++r) {
            const QString key = sheet.cell(r, 0).trimmed();
            if (key.isEmpty())
                continue;
            const QString code18 = IDCardKey18(key);
            if (!seen.contains(code18)) {
                seen.insert(code18);
                keys << code18;
            }
        }
        QString error;
        // One result row comes back per person, so two persons sharing a number count 2; a number
        // without persons gets no entry and reads as 0.
        if (!ReadRowsOfKeys(QStringLiteral("select PrsCode18 from E_UnitPerson where PrsCode18 in (%1)"), keys,
                            [&](const QSqlQuery& q) { ++stored[q.value(0).toString()]; }, &error)) {
            tx.rollback();
            out.failure = ImportFailedText(QStringLiteral("无法查找人员"));
            return out;
        }
    }
    for (int r = 1; r < last; ++r) {
        // Progress reports the sheet's own row number: with ten rows the first call is (2, 10). A
        // false answer also takes back the rows already updated.
        if (progress && !progress(r + 1, last)) {
            tx.rollback();
            out.failure = kImportCancelled;
            return out;
        }
        const QString key = sheet.cell(r, 0).trimmed();
        if (key.isEmpty())
            continue;
        const QString code18 = IDCardKey18(key);
        const QString head = QString::number(r) + QLatin1Char('\t') + key;
        // Refused rows go into both lists because the log is written from the successes list; a
        // line kept in errors alone would not reach the file.
        if (const QString refusal = sheet.identityRefusal(r, 0); !refusal.isEmpty()) {
            const QString line = head + QLatin1Char('\t') + refusal;
            out.errors << line;
            out.successes << line;
            continue;
        }
        bool ok = true;
        const int found = writesNumber ? GetValue(QStringLiteral("select count(*) from E_UnitPerson where PrsCode18=?"),
                                                  {code18}, &ok)
                                             .toInt()
                                       : stored.value(code18);
        // A failed count also reads as 0, so it has to be told apart here before 0 is taken to
        // mean that no person has the number.
        if (!ok) {
            tx.rollback();
            out.failure = ImportFailedText(QStringLiteral("无法查找人员"));
            return out;
        }
        if (found == 0) {
            const QString line = head + QStringLiteral("\t没有此身份证号的人员，未更新");
            out.errors << line;
            out.successes << line;
            continue;
        }
        // Guards the updates of this row only, so that a column failing late also takes back the
        // row's earlier columns.
        TransactionGuard row;
        QString error;
        bool rowOk = row.started();
        if (!rowOk)
            error = LastTransactionError();
        for (int k = 0; rowOk && k < chosen.size(); ++k) {
            const ImportMapRow& m = chosen[k];
            // Column 0 holds the key, hence k + 1. A blank cell leaves the stored value alone, so
            // this import cannot clear a column.
            const QString cell = sheet.cell(r, k + 1);
            if (m.field.isEmpty() || cell.trimmed().isEmpty())
                continue;
            // The cell is written as typed: the yes/no, number and money
            // rules of the person import do not apply here. Dates alone are
            // brought to the stored form.
            QVariant value = cell.trimmed();
            if (m.field.compare(QLatin1String("PrsCode18"), Qt::CaseInsensitive) == 0) {
                // a number is stored in its 18-character form, with a capital check letter
                error = sheet.identityRefusal(r, k + 1);
                rowOk = error.isEmpty();
                value = IDCardKey18(cell.trimmed());
            }
            if (m.type == QStringLiteral("日期型")) {
                QStringList dateErrors;
                // An unusable date may be reported in dateErrors although the call succeeds; it
                // fails the whole row here.
                rowOk = ApplyImportMapRow(m, cell.trimmed(), &value, &dateErrors, &error);
                if (rowOk && !dateErrors.isEmpty()) {
                    error = dateErrors.first();
                    rowOk = false;
                }
            }
            rowOk = rowOk && CheckColumnValue(kPersonTable, m.field, value, &error, m.caption);
            rowOk = rowOk && RunStatement(QStringLiteral("update E_UnitPerson set %1=? where PrsCode18=?").arg(m.field),
                                          {value, code18}, &error);
            // Must follow the update, because refreshSubType reads the rate name from the stored
            // person.
            if (rowOk && m.field.contains(QLatin1String("SubTypeName")))
                rowOk = refreshSubType(m.field.left(3), code18, &error);
        }
        if (rowOk && !row.commit()) {
            rowOk = false;
            error = LastTransactionError();
        }
        if (!rowOk) {
            row.rollback();
            const QString line = head + QStringLiteral("\t更新失败，原因：") + error;
            out.errors << line;
            out.successes << line;
            continue;
        }
        out.successes << head + QStringLiteral("更新完成");
        // Counts sheet rows, not persons: a row that updates two persons adds one.
        ++out.counted;
    }
    if (!tx.commit()) {
        out.failure = ImportFailedText(LastTransactionError());
        return out;
    }
    QString logError;
    // The updates are already committed, so a log that cannot be written only adds a line to the
    // message.
    out.logFile = WriteImportLog(QStringLiteral("ImportLDSC.Log"), out.successes, &logError);
    out.message = QStringLiteral("成功处理") + QString::number(out.counted) +
                  QStringLiteral("人，请在人员台帐中进行查看，并校验导入的正确性\n,存在问题的清查看系统日志ImportLDSC.Log文件！");
    if (out.logFile.isEmpty())
        out.message += QStringLiteral("\n日志文件ImportLDSC.Log无法写入：") + logError;
    return out;
}

}  // namespace dataimport
