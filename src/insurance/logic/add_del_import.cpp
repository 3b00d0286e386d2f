/*
 * Takes add and remove lists from sheet rows into the change tables of the insurance kinds in two
 * steps. StageRows checks the cells of all rows first, then looks up each person and fills a
 * StagedPerson with the typed or stored values; it writes nothing to the database. SaveStaged
 * takes that list and inserts one row per marked kind in a single transaction. KindColumn ties
 * sheet columns to kinds, and the same index 0 to 5 selects the entry in InsureKinds and in
 * StagedPerson::kinds.
 */
#include "insurance/logic/add_del_import.h"

#include "foundation/column_checks.h"
#include "foundation/dialect.h"
#include "foundation/operator_info.h"
#include "foundation/schema_text.h"
#include "foundation/statements.h"
#include "foundation/table_statistics.h"
#include "foundation/transactions.h"
#include "foundation/text_helpers.h"

#include <QSqlQuery>
#include <algorithm>

namespace addel {

// Column 0 holds the identity number, hence the + 1. Kind 0 has its flag in column 1 (B), and the
// person's rate of kind 5 is in 4 * 5 + 3 + 1 = 24 (Y).
int KindColumn(int kind, int field) { return 4 * kind + field + 1; }

// Works for 0 to 25 only, since it counts on from the letter A: 24 gives "Y".
QString ColumnLetter(int column) { return QString(QChar(QLatin1Char('A').unicode() + column)); }

namespace {

// A row may hold fewer cells than the sheet has columns; a missing cell counts as blank.
QString cell(const SheetRow& r, int column) { return column < r.cells.size() ? r.cells.at(column).trimmed() : QString(); }

// The person of an identity number: employed first, then left; false when none.
bool findPerson(const QString& number, StagedPerson* p, QString rawValues[6][4])
{
    // The reads by position below depend on this order: six columns of the person, then four per
    // kind.
    QString cols = QStringLiteral("PrsID,PrsName,UnitID,UnitName,PrsCode,Sex");
    for (const QString& k : InsureKinds())
        cols += QStringLiteral(",Prs%1Code,%1Basic,%1UnitRate,%1PrsRate").arg(k);
    const QString n18 = IDCard15To18(number);
    // Made from the 18-digit form, so that either way of typing the number yields both forms for
    // the search.
    const QString n15 = IDCard18To15(n18);
    // One query per state, so a record of an employed person wins over one of a person who left,
    // even if the latter has the lower ID.
    for (const char* state : {"在职", "离职"}) {
        QSqlQuery q(Connection());
        if (!OpenQuery(q,
                       QStringLiteral("select %1 from E_UnitPerson where (PrsCode in (?,?,?) or PrsCode18=?) and PrsState=? "
                                      "order by ID limit 1")
                           .arg(cols),
                       {number, n18, n15, IDCardKey18(number), QString::fromUtf8(state)}))
            return false;
        if (!q.next())
            continue;
        p->prsId = q.value(0).toString();
        p->prsName = q.value(1).toString();
        p->unitId = q.value(2).toString();
        p->unitName = q.value(3).toString();
        p->prsCode = q.value(4).toString();
        p->sex = q.value(5).toString();
        for (int k = 0; k < 6; ++k) {
            // The columns of kind k start at 6 + 4 * k; for k = 2 the code is at 14, the base at
            // 15 and the two rates at 16 and 17. rawValues uses the sheet's field numbers, so its
            // entry 0 stays empty.
            p->kinds[k].code = q.value(6 + 4 * k).toString();
            for (int f = 1; f < 4; ++f)
                rawValues[k][f] = q.value(6 + 4 * k + f).isNull() ? QString() : VariantToText(q.value(6 + 4 * k + f));
        }
        return true;
    }
    return false;
}

}  // namespace

bool StageRows(const QVector<SheetRow>& rows, std::vector<StagedPerson>* staged, QStringList* unmatched, QString* error)
{
    staged->clear();
    unmatched->clear();
    // Every cell first: a bad one stops the import before anything is staged.
    for (const SheetRow& r : rows)
        for (int k = 0; k < 6; ++k) {
            const QString flag = cell(r, KindColumn(k, 0));
            // A blank flag means the same as 0. The cells are checked even in rows without an
            // identity number and in kinds that are not marked. The last arg call fills its places
            // in one go, so a typed text holding "%1" is not expanded.
            if (!flag.isEmpty() && flag != QLatin1String("1") && flag != QLatin1String("0")) {
                *error = QStringLiteral("第%1行%2列的标志“%3”只能是1或0，未导入任何数据！")
                             .arg(r.sheetRow)
                             .arg(ColumnLetter(KindColumn(k, 0)), flag);
                return false;
            }
            for (int f = 1; f < 4; ++f) {
                const QString text = cell(r, KindColumn(k, f));
                if (text.isEmpty())
                    continue;
                QString why;
                const Decimal value = ParseAmount(QString(), text, &why);
                if (!value.isValid()) {
                    *error = QStringLiteral("第%1行%2列的值“%3”不是数字，未导入任何数据！")
                                 .arg(r.sheetRow)
                                 .arg(ColumnLetter(KindColumn(k, f)), text);
                    return false;
                }
                // the base, then the client's and the person's rate
                why = f == 1 ? BaseValueProblem(value) : RateValueProblem(value);
                if (!why.isEmpty()) {
                    *error = QStringLiteral("第%1行%2列的%3“%4”%5，未导入任何数据！")
                                 .arg(r.sheetRow)
                                 .arg(ColumnLetter(KindColumn(k, f)),
                                      f == 1 ? QStringLiteral("基数") : QStringLiteral("比例"), text, why);
                    return false;
                }
            }
        }
    for (const SheetRow& r : rows) {
        // A row without a number is skipped silently, while a number that finds nobody is reported
        // in unmatched and does not stop the others.
        const QString number = cell(r, 0);
        if (number.isEmpty())
            continue;
        StagedPerson p;
        QString own[6][4];
        if (!findPerson(number, &p, own)) {
            unmatched->append(number);
            continue;
        }
        for (int k = 0; k < 6; ++k) {
            KindValues& v = p.kinds[k];
            // The person's code was set by findPerson for each kind; the base and the rates are
            // filled only for marked kinds, the only ones SaveStaged reads.
            v.marked = cell(r, KindColumn(k, 0)) == QLatin1String("1");
            if (!v.marked)
                continue;
            // Indexed by the sheet's field number; entry 0 is the flag and has no amount. A typed
            // text takes precedence over the person's own value.
            Decimal* values[4] = {nullptr, &v.basic, &v.unitRate, &v.prsRate};
            for (int f = 1; f < 4; ++f) {
                const QString text = cell(r, KindColumn(k, f));
                *values[f] = Decimal::fromString(text.isEmpty() ? own[k][f] : text);
            }
        }
        staged->push_back(p);
    }
    return true;
}

bool SaveStaged(const std::vector<StagedPerson>& staged, const QString& month, bool add, int* rows, QString* error)
{
    *rows = 0;
    // The length test narrows the accepted months to six characters, such as 202403.
    if (!IsMonthStr(month.trimmed()) || month.trimmed().size() != 6) {
        *error = QStringLiteral("自然月份格式不正确，应为yyyyMM！");
        return false;
    }
    // Read once, so all rows of one import carry the same time.
    const QString date = GetServerDate();
    const auto zeroIfBlank = [](const Decimal& d) { return d.isValid() ? d.toVariant() : QVariant(QStringLiteral("0")); };
    // Each early return below leaves the guard uncommitted, and its destructor then rolls back the
    // rows inserted so far.
    TransactionGuard tx(TransactionGuard::AllOrNothing);
    if (!tx.started()) {
        *error = LastTransactionError();
        return false;
    }
    int inserted = 0;
    for (const StagedPerson& p : staged)
        for (int k = 0; k < 6; ++k) {
            const KindValues& v = p.kinds[k];
            if (!v.marked)
                continue;
            // An addition for a person with a number in this kind is a resumption (恢复), without
            // one a new entry (新增). A removal does not look at the number.
            const QString changeType = add ? (v.code.trimmed().isEmpty() ? QStringLiteral("新增") : QStringLiteral("恢复"))
                                           : QStringLiteral("中断");
            // Seventeen columns but fifteen bound values: UnitInsureCode and BoolDo are constants
            // in the text, so the list below has no entry for them.
            const QString sql = QStringLiteral("insert into B_%1PrsChange (UnitID,UnitName,PrsID,PrsCode,UnitInsureCode,"
                                               "PrsInsureCode,PrsName,TheMonth,WageBasic,UnitRate,PrsRate,Sex,AddDelType,"
                                               "ChangeType,BoolDo,ByTime,ByOprName) values (?,?,?,?,'',?,?,?,?,?,?,?,?,?,'0',?,?)")
                                    .arg(InsureKinds().at(k));
            if (!ExecSQLCmd(sql, {p.unitId, p.unitName, p.prsId, p.prsCode, v.code, p.prsName, month.trimmed(),
                                  zeroIfBlank(v.basic), zeroIfBlank(v.unitRate), zeroIfBlank(v.prsRate), p.sex,
                                  add ? QStringLiteral("增加") : QStringLiteral("减少"), changeType, date,
                                  OperatorInfo.OprName})) {
                *error = QStringLiteral("人员【%1】的变动未能写入，未导入任何数据！").arg(p.prsName);
                return false;
            }
            ++inserted;
        }
    // The count is handed to the caller only after the commit, so *rows stays 0 on every failure.
    if (!tx.commit()) {
        *error = LastTransactionError();
        return false;
    }
    *rows = inserted;
    // The threshold is compared with the total over all kinds, and only tables that received rows
    // are analysed. It comes after the commit and does not change the result.
    if (inserted >= kAnalyseAfterRows) {
        QStringList filled;
        for (int k = 0; k < 6; ++k)
            if (std::any_of(staged.begin(), staged.end(), [k](const StagedPerson& p) { return p.kinds[k].marked; }))
                filled << QStringLiteral("B_%1PrsChange").arg(InsureKinds().at(k));
        AnalyseFilledTables(filled, inserted);
    }
    return true;
}

}  // namespace addel
