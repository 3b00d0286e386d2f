/*
 * Builds and runs the SQL behind a client's wage set-up: listing clients, loading their
 * parameters, creating the wage items and saving edits. Column names are put together from
 * insurance kinds and fixed suffixes by MapColumns and DefaultColumns, and loading, saving and
 * label lookup all rely on those names. Values travel as bound parameters, while column names are
 * joined into the statement text. Typed numbers are checked before a saving transaction opens, and
 * the writers commit only after their last statement has succeeded.
 */
#include "wages/logic/unit_wage_params.h"

#include "foundation/decimal.h"
#include "foundation/like_pattern.h"
#include "foundation/operator_info.h"
#include "foundation/schema_text.h"
#include "foundation/statements.h"
#include "foundation/step_lock.h"
#include "foundation/transactions.h"
#include "wages/logic/wage_rows.h"

#include <QSqlQuery>
#include <QSqlRecord>

using wagerows::Exec;

namespace wageparams {

namespace {

// Returns false whatever happens, so a caller can report and leave in one `return fail(...)`; a
// null `error` just drops the text.
bool fail(QString* error, const QString& text)
{
    if (error)
        *error = text;
    return false;
}

// Sets the order of the per-kind entries in MapColumns: the six BasicCol names first, then the six
// ABSCol names.
const QStringList& kindOrder()
{
    static const QStringList k{QStringLiteral("A01"), QStringLiteral("A04"), QStringLiteral("A03"),
                               QStringLiteral("A05"), QStringLiteral("A06"), QStringLiteral("A02")};
    return k;
}

// Among the default columns the sub-type alone is text; whatever does not end in "SubType" is
// validated and stored as a number.
bool isNumberDefault(const QString& column) { return !column.endsWith(QLatin1String("SubType"), Qt::CaseInsensitive); }

}  // namespace

QString ColumnLetter(int index)
{
    if (index < 0)
        return QString();
    QString s;
    int n = index + 1;
    // Base 26 without a zero digit, hence the n - 1 in both steps. Index 27 gives n = 28:
    // remainder 1 puts down B, n becomes 1, remainder 0 puts A in front, and the result is "AB".
    while (n > 0) {
        const int r = (n - 1) % 26;
        s.prepend(QChar(u'A' + r));
        n = (n - 1) / 26;
    }
    return s;
}

QStringList ColumnLetters()
{
    QStringList out;
    for (int i = 0; i < 52; ++i)
        out << ColumnLetter(i);
    return out;
}

const QStringList& MapColumns()
{
    // Built once on first use and shared afterwards. The entries are used as column names of
    // E_UnitInfo in both the select and the update, so each must exist there under this spelling.
    static const QStringList c = [] {
        QStringList l{QStringLiteral("MainKeyCol"), QStringLiteral("YFWageCol")};
        for (const QString& k : kindOrder())
            l << k + QStringLiteral("BasicCol");
        for (const QString& k : kindOrder())
            l << k + QStringLiteral("ABSCol");
        l << QStringLiteral("UBKA01FeeCol") << QStringLiteral("UBKA05FeeCol") << QStringLiteral("UBKA04FeeCol")
          << QStringLiteral("UBKA03FeeCol") << QStringLiteral("UBKA06FeeCol") << QStringLiteral("PBKA05FeeCol")
          << QStringLiteral("UBKA02FeeCol") << QStringLiteral("PBKA01FeeCol") << QStringLiteral("PBKA04FeeCol")
          << QStringLiteral("PBKA03FeeCol") << QStringLiteral("PBKA06FeeCol") << QStringLiteral("PBKA02FeeCol")
          << QStringLiteral("UnitGBCol") << QStringLiteral("UnitZGCol") << QStringLiteral("UnitContractCol")
          << QStringLiteral("AgedGBCol") << QStringLiteral("MediGBCol") << QStringLiteral("ZGGBCol")
          << QStringLiteral("GHGBCol") << QStringLiteral("ContractGBCol") << QStringLiteral("FactWageCol")
          << QStringLiteral("SDSCol") << QStringLiteral("PrsNameCol");
        return l;
    }();
    return c;
}

QStringList DefaultColumns(const QString& kind)
{
    QStringList out;
    for (const char* s : {"Basic", "SX", "XX", "UnitRate", "PrsRate", "SubType", "Fixed"})
        out << kind + QString::fromLatin1(s);
    return out;
}

QString DefaultLabel(const QString& column)
{
    static const QList<QPair<QString, QString>> labels{
        {QStringLiteral("Basic"), QStringLiteral("基数")},        {QStringLiteral("SX"), QStringLiteral("上限")},
        {QStringLiteral("XX"), QStringLiteral("下限")},           {QStringLiteral("UnitRate"), QStringLiteral("单位缴纳")},
        {QStringLiteral("PrsRate"), QStringLiteral("个人缴纳")},   {QStringLiteral("SubType"), QStringLiteral("保险类型")},
        {QStringLiteral("Fixed"), QStringLiteral("附加费")}};
    // Skips the three characters of the kind and compares the rest: "A01UnitRate" leaves
    // "UnitRate" and yields "单位缴纳". A column without a matching suffix comes back unchanged.
    for (const auto& l : labels)
        if (column.mid(3).compare(l.first, Qt::CaseInsensitive) == 0)
            return l.second;
    return column;
}

SqlFragment UnitListSql(const QString& nameFilter, bool insuranceOnly)
{
    // A NULL flag counts as '0', so such a client is listed with insuranceOnly. Each condition
    // added below appends its placeholder and its parameter together, which keeps the two in step.
    SqlFragment f{QStringLiteral("select UnitID,UnitName from E_UnitInfo where coalesce(boolChargeWage,'0')=?"),
                  {insuranceOnly ? QStringLiteral("0") : QStringLiteral("1")}};
    if (OperatorInfo.IfAdmin.trimmed() != QLatin1String("1")) {
        f.sql += QStringLiteral(" and ChargeBy=?");
        f.params << OperatorInfo.OprCode;
    }
    if (!nameFilter.isEmpty()) {
        f.sql += QStringLiteral(" and UnitName like ?") + LikeEscapeClause();
        f.params << LikeText(nameFilter, LikeMatch::Infix);
    }
    f.sql += QStringLiteral(" order by UnitName");
    return f;
}

QHash<QString, QVariant> LoadUnitParams(const QString& unitId)
{
    // Position i in this list is also the position of the value in the result row, so the select
    // and the copying loop must use the same list. The hash is empty both when the query fails and
    // when the client does not exist.
    QStringList cols{QStringLiteral("MainKeyName"), QStringLiteral("MainKeyField"), QStringLiteral("DataRow")};
    cols << MapColumns();
    for (const QString& k : InsureKinds())
        cols << DefaultColumns(k);
    QHash<QString, QVariant> out;
    QSqlQuery q(Connection());
    if (OpenQuery(q, QStringLiteral("select %1 from E_UnitInfo where UnitID=?").arg(cols.join(QLatin1Char(','))), {unitId},
                  nullptr, true) &&
        q.next())
        for (int i = 0; i < cols.size(); ++i)
            out.insert(cols.at(i), q.value(i));
    return out;
}

InitResult InitWageItems(const QString& unitId, QString* error)
{
    TransactionGuard guard(TransactionGuard::AllOrNothing);
    if (!guard.started()) {
        fail(error, LastTransactionError());
        return InitResult::Failed;
    }
    // the client's items are asked for after another workstation's 初始化
    // of them is in
    if (!LockStep(QStringLiteral("wage-items:") + unitId, error))
        return InitResult::Failed;
    // Checked only once the lock is held, so that two runs for one client cannot both find no
    // items. HasItems leaves `error` untouched; the caller has to look at the result.
    if (RecordExists(QStringLiteral("select ID from D_WageItem where unitid=?"), {unitId}))
        return InitResult::HasItems;
    std::vector<SqlParams> rows;
    // Order numbers and XM fields count from 1 but ColumnLetter from 0: n = 28 gives "项目AB" with
    // field XM28. The values must follow the column list passed to InsertRows.
    for (int n = 1; n <= 50; ++n)
        rows.push_back({unitId, n, QStringLiteral("项目") + ColumnLetter(n - 1), QStringLiteral("0"),
                        QStringLiteral("XM") + QString::number(n), QStringLiteral("0")});
    // Only these eight map columns are set to -1; the remaining ones keep their stored values.
    QStringList reset;
    for (const QString& c : {QStringLiteral("MainKeyCol"), QStringLiteral("YFWageCol"), QStringLiteral("A01BasicCol"),
                             QStringLiteral("A05BasicCol"), QStringLiteral("A04BasicCol"), QStringLiteral("A03BasicCol"),
                             QStringLiteral("A06BasicCol"), QStringLiteral("A02BasicCol")})
        reset << c + QStringLiteral("=-1");
    if (!wagerows::InsertRows(QStringLiteral("D_WageItem"),
                              {QStringLiteral("unitid"), QStringLiteral("orderid"), QStringLiteral("itemname"),
                               QStringLiteral("ifuse"), QStringLiteral("fieldname"), QStringLiteral("ifyfwage")},
                              rows, error) ||
        !Exec(QStringLiteral("update E_UnitInfo set %1,DataRow=1 where UnitID=?").arg(reset.join(QLatin1Char(','))), {unitId},
              error))
        return InitResult::Failed;
    if (!guard.commit()) {
        fail(error, LastTransactionError());
        return InitResult::Failed;
    }
    return InitResult::Done;
}

QString CheckSaveInput(const SaveInput& in)
{
    bool isInt = false;
    // The comma expression runs toInt just for its flag. " 4 " passes, "3.5" or a number too large
    // for an int does not, and an empty field is skipped.
    if (!in.dataRow.trimmed().isEmpty() && (in.dataRow.trimmed().toInt(&isInt), !isInt))
        return QStringLiteral("数据行号必须是数字！");
    for (const QString& k : InsureKinds())
        for (const QString& c : DefaultColumns(k)) {
            // A column absent from the hash reads as empty and passes. The first bad number ends
            // the check, so one message is returned at a time.
            const QString v = in.defaults.value(c).trimmed();
            if (isNumberDefault(c) && !v.isEmpty() && !Decimal::fromString(v).isValid())
                return DefaultLabel(c) + QStringLiteral("必须是数字！");
        }
    return QString();
}

namespace {
// Expects number text that has already been checked. Blank text becomes an invalid QVariant, which
// is stored as NULL.
QVariant defaultValue(const QString& column, const QString& typed)
{
    const QString v = typed.trimmed();
    if (v.isEmpty())
        return QVariant();
    return isNumberDefault(column) ? Decimal::fromString(v).toVariant() : QVariant(v);
}
}  // namespace

bool SaveUnitParams(const QString& unitId, const SaveInput& in, QString* error)
{
    const QString bad = CheckSaveInput(in);
    if (!bad.isEmpty())
        return fail(error, bad);
    TransactionGuard guard(TransactionGuard::AllOrNothing);
    if (!guard.started())
        return fail(error, LastTransactionError());
    // Matching on unitid as well as ID keeps an item id of another client from changing that
    // client's row. Any ifUse other than "1" is stored as "0".
    for (const WageItem& item : in.items)
        if (!Exec(QStringLiteral("update D_WageItem set itemname=?,ifuse=? where ID=? and unitid=?"),
                  {item.itemName, item.ifUse == QLatin1String("1") ? QStringLiteral("1") : QStringLiteral("0"), item.id, unitId},
                  error))
            return false;
    // `sets` and `values` grow in parallel because the placeholders are positional; the client's
    // ID for the where clause has to come last.
    QStringList sets{QStringLiteral("MainKeyName=?"), QStringLiteral("MainKeyField=?"), QStringLiteral("DataRow=?")};
    SqlParams values{in.mainKeyName, GetDictCode(QStringLiteral("工资主键"), in.mainKeyName),
                     in.dataRow.trimmed().isEmpty() ? 1 : in.dataRow.trimmed().toInt()};
    for (const QString& c : MapColumns()) {
        if (in.mapOnly && c == QLatin1String("GHGBCol"))
            continue;   // kept as it is
        sets << c + QStringLiteral("=?");
        // A map column missing from the input is written as -1, not left alone, so the caller must
        // supply the whole map to keep its entries.
        const int index = in.columns.value(c, -1);
        values << (index < 0 ? -1 : index);
    }
    for (const QString& k : InsureKinds())
        for (const QString& c : DefaultColumns(k)) {
            // Leaves the inner loop only; the next kind stops here again, so with mapOnly no
            // default column reaches the update.
            if (in.mapOnly)
                break;
            sets << c + QStringLiteral("=?");
            values << defaultValue(c, in.defaults.value(c));
        }
    values << unitId;
    if (!Exec(QStringLiteral("update E_UnitInfo set %1 where UnitID=?").arg(sets.join(QLatin1Char(','))), values, error))
        return false;
    return guard.commit() || fail(error, LastTransactionError());
}

bool UpdatePersonsFromUnit(const QString& unitId, const QString& kind, const QHash<QString, QString>& defaults, QString* error)
{
    // The kind becomes part of the column names in the statement text, so an unknown one is
    // refused before any SQL is built.
    if (!InsureKinds().contains(kind))
        return fail(error, QStringLiteral("保险类型“%1”不存在！").arg(kind));
    QStringList sets;
    SqlParams values;
    // The limits SX and XX are not passed on to the persons. For A01 the update sets A01Basic,
    // A01UnitRate, A01PrsRate, A01SubType and A01Fixed, with the client's ID as sixth parameter.
    for (const char* s : {"Basic", "UnitRate", "PrsRate", "SubType", "Fixed"}) {
        const QString c = kind + QString::fromLatin1(s);
        const QString v = defaults.value(c).trimmed();
        if (isNumberDefault(c) && !v.isEmpty() && !Decimal::fromString(v).isValid())
            return fail(error, DefaultLabel(c) + QStringLiteral("必须是数字！"));
        sets << c + QStringLiteral("=?");
        values << defaultValue(c, v);
    }
    values << unitId;
    TransactionGuard guard(TransactionGuard::AllOrNothing);
    if (!guard.started())
        return fail(error, LastTransactionError());
    if (!Exec(QStringLiteral("update E_UnitPerson set %1 where UnitID=?").arg(sets.join(QLatin1Char(','))), values, error))
        return false;
    return guard.commit() || fail(error, LastTransactionError());
}

}  // namespace wageparams
