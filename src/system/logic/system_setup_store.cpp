/*
 * Loads and saves the stored parameters, empties business tables for a fresh start, and switches
 * the system into use. Each operation that writes tests its input or state first, then runs its
 * statements under one TransactionGuard; success is reported only after commit(), and a return
 * before it leaves nothing written. For the initialisation, groups read from A_SysInit are cut
 * into pieces, and every piece must resolve to a business table before the first delete. The seeds
 * and the kind expansion give such groups concrete table names.
 */
#include "system/logic/system_setup_store.h"
#include "foundation/step_lock.h"
#include "foundation/row_owners.h"

#include "foundation/dialect.h"
#include "foundation/schema.h"
#include "foundation/schema_text.h"
#include "foundation/statements.h"
#include "foundation/step_failure.h"
#include "foundation/table_presence.h"
#include "foundation/transactions.h"
#include "foundation/sys_para.h"
#include "foundation/text_helpers.h"

#include <QDate>
#include <QHash>
#include <QRegularExpression>
#include <QSqlQuery>

// ---- system parameters ------------------------------------------------------------------

std::vector<SysParaRow> LoadSysParaRows()
{
    // A failed query and an empty table both end as an empty vector; the result does not tell them
    // apart.
    std::vector<SysParaRow> rows;
    QSqlQuery q;
    if (!OpenQuery(q, QStringLiteral("select SettingTitle,SettingName,SettingValue,SettingRemark,SettingType,AllowEmpty "
                                     "from A_SysPara")))
        return rows;
    while (q.next()) {
        SysParaRow r;
        r.title = q.value(0).toString();
        r.name = q.value(1).toString();
        r.value = q.value(2).toString();
        // Starting equal to the stored value keeps changed() false until the row is edited, and
        // the check and the save both skip unchanged rows.
        r.newValue = r.value;
        r.remark = q.value(3).toString();
        r.type = q.value(4).toString();
        r.allowEmpty = q.value(5).toString();
        rows.push_back(r);
    }
    return rows;
}

QString CheckSysParaRows(const std::vector<SysParaRow>& rows)
{
    for (const SysParaRow& r : rows) {
        if (!r.changed())
            continue;
        const QString v = r.newValue;
        // A "1" in allowEmpty is what makes an empty text fail here. This comes before the type
        // tests, so an empty number row with "1" gets this message and not the one about numbers.
        if (r.allowEmpty == QLatin1String("1") && v.isEmpty())
            return r.title + QStringLiteral("参数值不能为空");
        if (r.type == QLatin1String("number") && !IsFloatStr(v))
            return r.title + QStringLiteral("参数值必须是有效数值");
        // An empty text is no valid date either, so a changed date row cannot be cleared, whatever
        // allowEmpty holds. "2024-02-30" fails too, because the day must exist.
        if (r.type == QLatin1String("date") && !QDate::fromString(v.trimmed(), QStringLiteral("yyyy-MM-dd")).isValid())
            return r.title + QStringLiteral("参数值必须是有效日期");
        if (r.type == QLatin1String("int") && !IsIntStr(v))
            return r.title + QStringLiteral("参数值必须是有效整数");
    }
    return QString();
}

SysParaSaveResult SaveSysParaRows(const std::vector<SysParaRow>& rows, QString* message)
{
    const QString invalid = CheckSysParaRows(rows);
    if (!invalid.isEmpty()) {
        if (message)
            *message = invalid;
        return SysParaSaveResult::Invalid;
    }
    TransactionGuard guard(TransactionGuard::AllOrNothing);
    if (!guard.started()) {
        if (message)
            *message = WithTransactionReason(kSysParaSaveFailed);
        return SysParaSaveResult::Failed;
    }
    // Returning from the loop leaves the guard uncommitted, so the updates of earlier rows are
    // undone with it.
    for (const SysParaRow& r : rows)
        if (r.changed()
            && !ExecSQLCmd(QStringLiteral("update a_syspara set SettingValue=? where SettingName=?"), {r.newValue, r.name}))
            return SysParaSaveResult::Failed;
    return guard.commit() ? SysParaSaveResult::Saved : SysParaSaveResult::Failed;
}

// ---- initialisation -----------------------------------------------------------------------

std::vector<InitGroup> LoadInitGroups()
{
    std::vector<InitGroup> groups;
    QSqlQuery q;
    if (!OpenQuery(q, QStringLiteral("select orderID,TableTitle,TableName,DateField,SQLStr from A_SysInit where ")
                          + SqlIsNullExpr(QStringLiteral("SQLStr")) + QStringLiteral("<>'' order by orderID")))
        return groups;
    // The values follow the member order of InitGroup, so the select list and the struct must
    // change together.
    while (q.next())
        groups.push_back({q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString(),
                          q.value(4).toString()});
    return groups;
}

// Keeps the blanks around a piece: "delete from B_Balance/ /delete from B_InvoiceNum" gives two
// pieces, the blank one in the middle being dropped.
QStringList InitGroupPieces(const QString& sqlStr)
{
    QStringList pieces;
    for (const QString& p : sqlStr.split(QLatin1Char('/')))
        if (!p.trimmed().isEmpty())
            pieces << p;
    return pieces;
}

namespace {

// A declared table without an area counts as administration, so InitPieceTable() refuses it.
bool isAdministrationArea(const QString& area)
{
    return area.isEmpty() || area == QLatin1String("foundation") || area == QLatin1String("system");
}

}  // namespace

// A declared table is judged by its area alone; only an undeclared name goes on to the prefix test
// and the lookup in the database.
QString InitPieceTable(const QString& piece)
{
    // The anchors make the pattern cover the whole piece: "delete from B_Balance;" matches, while
    // a where clause, a second statement or a quoted name does not. RunSystemInit() joins the name
    // into its SQL unbound, so this pattern is what keeps other text out of it.
    static const QRegularExpression form(QStringLiteral("^\\s*delete\\s+from\\s+([A-Za-z_][A-Za-z0-9_]*)\\s*;?\\s*$"),
                                         QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = form.match(piece);
    if (!m.hasMatch())
        return QString();
    const QString name = m.captured(1);
    if (const schema::Table* t = schema::Declared().find(name))
        return isAdministrationArea(t->area) ? QString() : t->name;
    // a table the database holds beyond the declarations (an older version's
    // business table); the administration's own tables begin with "A_"
    if (name.startsWith(QLatin1String("a_"), Qt::CaseInsensitive) || !TableExists(name))
        return QString();
    return name;
}

// The pieces themselves are not executed: they are resolved to table names, and the deletes are
// built anew from those names. The keys of guarded rows are locked inside the transaction and
// before the first delete.
InitResult RunSystemInit(const std::vector<InitGroup>& ticked, QString* message)
{
    // every piece of every ticked group is checked before any runs
    QStringList tables;
    for (const InitGroup& g : ticked)
        for (const QString& piece : InitGroupPieces(g.sql)) {
            const QString table = InitPieceTable(piece);
            if (table.isEmpty()) {
                if (message)
                    *message = QStringLiteral("初始化项目“%1”中的语句“%2”不是清空业务数据表的语句，没有清空任何数据！")
                                   .arg(g.title, piece.trimmed());
                return InitResult::Refused;
            }
            if (!tables.contains(table))
                tables << table;
        }
    TransactionGuard guard(TransactionGuard::AllOrNothing);
    if (!guard.started()) {
        if (message)
            *message = WithTransactionReason(kSystemInitFailed);
        return InitResult::Failed;
    }
    // the rows of guarded tables go under their owners' keys: each family of
    // keys at once, the families in the order of foundation/step_lock.h (the
    // order of the owners' list)
    QStringList families;   // key prefixes, in the owners' order
    // QHash keeps no order of its own, so the list above carries the order in which the families
    // are locked.
    QHash<QString, QStringList> keys;
    for (const rowowners::Owner& o : rowowners::Owners()) {
        // Emptying a table inserts nothing, and without a column there is no key to read, so such
        // owners are skipped.
        if (o.events == rowowners::Events::Insert || o.column.isEmpty())
            continue;
        for (const QString& table : tables) {
            if (table.compare(o.table, Qt::CaseInsensitive) != 0)
                continue;
            QSqlQuery q(Connection());
            if (!OpenQuery(q, QStringLiteral("select distinct %1 from %2").arg(o.column, o.table)))
                return InitResult::Failed;
            // Owners that share a prefix are gathered under one entry, so their keys go into a
            // single LockSteps() call.
            if (!families.contains(o.keyPrefix))
                families << o.keyPrefix;
            while (q.next())
                keys[o.keyPrefix] << o.keyPrefix + q.value(0).toString().trimmed();
        }
    }
    for (const QString& family : families) {
        QString error;
        if (!LockSteps(keys.value(family), &error)) {
            if (message)
                *message = error;
            return InitResult::Failed;
        }
    }
    for (const QString& table : tables) {
        // the table name is the declared one or a plain name the catalogue holds
        if (!ExecSQLCmd(QStringLiteral("delete from ") + table))
            return InitResult::Failed;
        // the key counters of the emptied table start again
        const QString counter = QStringLiteral("key:%1.").arg(table.toLower());
        // For B_Balance the counter is "key:b_balance.", 14 characters, and the rows whose first
        // 14 characters equal it are removed. The final dot spares a table whose longer name
        // begins the same way. Unlike LIKE, substr takes the "_" literally.
        if (!ExecSQLCmd(QStringLiteral("delete from a_autocode where substr(lower(name),1,?)=?"),
                        {int(counter.size()), counter}))
            return InitResult::Failed;
    }
    return guard.commit() ? InitResult::Done : InitResult::Failed;
}

// The mark is replaced by each kind in turn, and a result counts only if the schema declares it,
// so the list is empty when no kind has such a table. A name without the mark is returned without
// a lookup.
QStringList InitKindTables(const QString& table)
{
    static const QLatin1String kindMark("A0k");
    if (!table.contains(kindMark, Qt::CaseInsensitive))
        return {table};
    QStringList tables;
    for (const QString& k : InsureKinds()) {
        const QString name = QString(table).replace(kindMark, k, Qt::CaseInsensitive);
        if (const schema::Table* t = schema::Declared().find(name))
            tables << t->name;
    }
    return tables;
}

// Cuts and joins the text itself instead of using InitGroupPieces(), so blank pieces survive. An
// expanded piece is rebuilt as one plain delete for each table, without its semicolon, and
// disappears when InitKindTables() finds no table.
QString InitKindPieces(const QString& sqlStr)
{
    static const QRegularExpression form(QStringLiteral("^\\s*delete\\s+from\\s+([A-Za-z_][A-Za-z0-9_]*)\\s*;?\\s*$"),
                                         QRegularExpression::CaseInsensitiveOption);
    QStringList pieces;
    bool changed = false;
    for (const QString& piece : sqlStr.split(QLatin1Char('/'))) {
        const QRegularExpressionMatch m = form.match(piece);
        const QString table = m.hasMatch() ? m.captured(1) : QString();
        if (table.isEmpty() || !table.contains(QLatin1String("A0k"), Qt::CaseInsensitive)) {
            pieces << piece;
            continue;
        }
        changed = true;
        for (const QString& t : InitKindTables(table))
            pieces << QStringLiteral("delete from ") + t;
    }
    return changed ? pieces.join(QLatin1Char('/')) : sqlStr;
}

const std::vector<InitGroupSeed>& InitGroupSeeds()
{
    // "A0k" names the table of each insurance kind
    const auto kinds = [](std::initializer_list<const char*> names) {
        // B_A02Recv has no mark and passes through as itself; the other names spread out to the
        // tables of the kinds.
        QStringList tables;
        for (const char* n : names)
            tables << InitKindTables(QString::fromLatin1(n));
        return tables;
    };
    static const std::vector<InitGroupSeed> seeds = {
        {1, QStringLiteral("客户与员工"),
         {QStringLiteral("E_UnitInfo"), QStringLiteral("E_UnitPerson"), QStringLiteral("E_UnitLinkMan"),
          QStringLiteral("E_PrsContract"), QStringLiteral("E_UnitPrsRela"), QStringLiteral("B_UserIdea"),
          QStringLiteral("B_PrsRetire")}},
        {2, QStringLiteral("保险设置与人员变动"),
         {QStringLiteral("D_InsureBasic_His"), QStringLiteral("B_MediSYJT"), QStringLiteral("B_MediZYBX")}},
        {3, QStringLiteral("每月保险"),
         kinds({"B_A0kMonthBK", "B_A02Recv", "B_A0kMonthTotalDetail", "B_A0kMonthChangeBasic", "B_A0kYearZJList",
                "B_A0kYearZJPrs", "B_A0kYearZJTotal", "B_A0kMonthPause", "B_A0kMonthJSD"})},
        {4, QStringLiteral("费用帐务与统计"),
         {QStringLiteral("B_Balance"), QStringLiteral("B_InvoiceNum"), QStringLiteral("B_MonthServiceFee"),
          QStringLiteral("B_UpFeeList"), QStringLiteral("E_PrsService"), QStringLiteral("E_UnitService"),
          QStringLiteral("B_PrsServiceFee"), QStringLiteral("B_UnitServiceFee"), QStringLiteral("b_UnitYSFee"),
          QStringLiteral("B_UnitMonthKPI_Detail"), QStringLiteral("B_UnitMonthKPI_SubUnit")}},
    };
    return seeds;
}

// ---- start of use -------------------------------------------------------------------------

bool SystemStarted() { return GetSysPara(QStringLiteral("boolInit"), QStringLiteral("0")) == QLatin1String("0"); }

// Once the row is deleted, SystemStarted() falls back on its default "0", so a later call returns
// AlreadyStarted and writes nothing.
StartUseResult StartSystemUse(QString* message)
{
    if (SystemStarted())
        return StartUseResult::AlreadyStarted;
    TransactionGuard guard(TransactionGuard::AllOrNothing);
    if (!guard.started()) {
        if (message)
            *message = WithTransactionReason(kStartUseFailed);
        return StartUseResult::Failed;
    }
    // the parameter's name is compared without case: the row is "boolInit"
    const bool ok =
        ExecSQLCmd(QStringLiteral("update a_syspara set SettingValue='0' where lower(SettingName)='boolinit'"))
        && ExecSQLCmd(QStringLiteral("delete from a_syspara where lower(SettingName)='boolinit'"))
        && ExecSQLCmd(QStringLiteral("update a_module set if_visible='0' where lower(amfile)='frmsysteminit'"))
        && ExecSQLCmd(QStringLiteral("update a_module set if_visible='0' where lower(amfile)='sysstartuse'"));
    // The && chain stops at the first statement that fails, and leaving without commit() undoes
    // those before it.
    if (!ok)
        return StartUseResult::Failed;
    return guard.commit() ? StartUseResult::Started : StartUseResult::Failed;
}
