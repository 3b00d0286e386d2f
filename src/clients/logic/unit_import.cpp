/*
 * Brings client companies from a sheet into E_UnitInfo, by a fixed column order or by a stored
 * column map. Both runs open one outer transaction, gather the sheet's distinct names, look up the
 * stored companies for them at once, draw codes for the unknown ones and then walk the rows. Each
 * row writes under its own inner guard, so a bad row is undone and reported while the run goes on;
 * a cancel gives up the whole run. The name map and the drawn codes move on after a row is stored,
 * so later rows see what earlier ones wrote.
 */
#include "clients/logic/unit_import.h"

#include "accounts/logic/ledger_rows.h"
#include "clients/logic/import_map.h"
#include "clients/logic/person_identity.h"
#include "foundation/business_records.h"
#include "foundation/column_checks.h"
#include "foundation/dialect.h"
#include "foundation/lookups.h"
#include "foundation/record_writer.h"
#include "foundation/schema.h"
#include "foundation/statements.h"
#include "foundation/transactions.h"
#include "foundation/sys_para.h"
#include "foundation/table_presence.h"

#include <QHash>
#include <QSet>
#include <algorithm>
#include <optional>
#include <QSqlQuery>

using namespace dataimport;

namespace dataimport {

namespace {
const QString kUnitTable = QStringLiteral("E_UnitInfo");
// The order fixes the sheet columns of the fixed layout: kind k has its flag at index 19 + 2k and
// its company code at 20 + 2k, so A03 (k = 2) reads 23 and 24. The texts also become part of the
// column names, as in BoolA03 and UnitA03Code.
const QStringList kKinds{QStringLiteral("A01"), QStringLiteral("A02"), QStringLiteral("A03"),
                         QStringLiteral("A04"), QStringLiteral("A05"), QStringLiteral("A06")};

// The text columns of the fixed layout by column (A, C, D, F..Q, S).
struct FixedText {
    // Zero-based, and used both for the sheet's cells and for the heading list, so the two must
    // keep the same order.
    int col;
    const char* field;
};
// Columns 1, 4, 11, 17 and those from 19 on are missing here because the run converts or checks
// them itself.
const FixedText kFixedTexts[] = {
    {0, "ChargeBy"},       {2, "ShortName"},     {3, "LegalPrsName"}, {5, "RegFund"},         {6, "CorpSize"},
    {7, "VocaType"},       {8, "Address"},       {9, "LinkPrsName"},  {10, "LinkPrsSex"},     {12, "LinkPrsAnimal"},
    {13, "LinkPrsDuty"},   {14, "LinkPrsPhone"}, {15, "LinkPrsMobile"}, {16, "LinkPrsEmail"}, {18, "CWCode"},
};

// "是" gives "1", "否" "0", anything else no value.
QVariant yesNo(const QString& cell)
{
    const QString t = cell.trimmed();
    if (t == QStringLiteral("是"))
        return QStringLiteral("1");
    if (t == QStringLiteral("否"))
        return QStringLiteral("0");
    // An invalid QVariant tells the caller to leave the column out of the insert, which differs
    // from writing "0".
    return {};
}

// The stored companies of the names (their IDs in the order they were
// stored), read for many names at once.
bool readNames(const QStringList& names, QHash<QString, QList<qlonglong>>* ids)
{
    // The reason is dropped here; the callers report a text of their own when the read fails.
    QString error;
    // A name stored twice gets two IDs in its list, which is how the mapped import notices an
    // ambiguous name. The hash key is the name exactly as stored.
    return ReadRowsOfKeys(QStringLiteral("select UnitName,ID from E_UnitInfo where UnitName in (%1) order by ID"), names,
                          [ids](const QSqlQuery& q) { (*ids)[q.value(0).toString()] << q.value(1).toLongLong(); }, &error);
}

// Client codes drawn at once for the names not stored yet; one drawn on its
// own when they run out.
class UnitCodes
{
public:
    // The names must be distinct, since each one without an entry in ids counts as one code. An
    // empty hash therefore draws a code for every name.
    UnitCodes(const QStringList& names, const QHash<QString, QList<qlonglong>>& ids)
    {
        int unknown = 0;
        for (const QString& n : names)
            unknown += ids.contains(n) ? 0 : 1;
        // Nothing is drawn when all names are stored, so a run that adds no company uses up no
        // code.
        if (unknown > 0)
            m_codes = GetMaxCodes(kUnitTable, QStringLiteral("UnitID"), QStringLiteral("U"), 5, unknown);
    }
    QString next() const
    {
        // Does not consume the code: the same one comes back until taken() confirms it, so a
        // failed row leaves no gap in the drawn batch.
        return m_used < m_codes.size() ? m_codes.at(m_used) : GetMaxCode(kUnitTable, QStringLiteral("UnitID"), QStringLiteral("U"), 5);
    }
    bool drawn() const { return !m_codes.isEmpty(); }
    // the code was stored (a failed row leaves it to the next)
    void taken(const QString& code)
    {
        // A code that came from the single draw does not match the batch, so the position stays
        // where it is.
        if (m_used < m_codes.size() && code == m_codes.at(m_used))
            ++m_used;
    }

private:
    QStringList m_codes;
    // Index of the first drawn code not yet stored; equal to the size of m_codes once the batch is
    // used up.
    qsizetype m_used = 0;
};

// The values of the mapped columns (a column mapped twice takes the later
// row's value).
void setValue(QStringList* names, QList<QVariant>* values, const QString& column, const QVariant& v)
{
    // The comparison ignores case because the column map may spell a column differently from the
    // code; two spellings would otherwise name one column twice in the statement.
    for (int i = 0; i < names->size(); ++i)
        if ((*names)[i].compare(column, Qt::CaseInsensitive) == 0) {
            (*values)[i] = v;
            return;
        }
    names->append(column);
    values->append(v);
}

}  // namespace

// The position of a text is its sheet column: 19 fixed headings (0 to 18), two for each of the six
// kinds (19 to 30) and the fee at 31, 32 in all. The fixed import takes its captions from this
// list by index, so a heading moved here must move there too.
QStringList UnitImportHeader()
{
    QStringList h{QStringLiteral("人力专员"), QStringLiteral("单位名称"), QStringLiteral("单位简称"),
                  QStringLiteral("法人代表"),
                  QStringLiteral("客户类型(") + CustomTypeDispatch + QLatin1Char('/') + CustomTypeAgency +
                      QLatin1Char(')'),
                  QStringLiteral("注册资金"), QStringLiteral("企业规模"), QStringLiteral("所属行业"),
                  QStringLiteral("地址"), QStringLiteral("联系人"), QStringLiteral("性别"), QStringLiteral("出生日期"),
                  QStringLiteral("生肖"), QStringLiteral("职务"), QStringLiteral("办公电话"), QStringLiteral("手机"),
                  QStringLiteral("邮箱"), QStringLiteral("代发工资标志(是/否)"), QStringLiteral("财务编号")};
    for (const QString& k : kKinds) {
        const QString name = GetInsureName(k);
        h << name + QStringLiteral("是否参保(是/否)") << name + QStringLiteral("单位编号");
    }
    h << QStringLiteral("管理费");
    return h;
}

// Reports a failure of the whole run in failure and the rejected rows in errors; the good rows are
// committed together at the end, even when others were rejected.
Outcome RunFixedUnitImport(const SheetCells& sheet, const Progress& progress)
{
    Outcome out;
    TransactionGuard tx;
    if (!tx.started()) {
        out.failure = ImportFailedText(LastTransactionError());
        return out;
    }
    // a value too long for its column is named by the layout's heading
    const QStringList heading = UnitImportHeader();
    // The keys are lower-case column names, as are those added from kFixedTexts and the kinds
    // below.
    QHash<QString, QString> headings{{QStringLiteral("unitname"), heading.at(1)},
                                     {QStringLiteral("linkprsbirth"), heading.at(11)},
                                     {QStringLiteral("managefee"), heading.last()}};
    for (const FixedText& t : kFixedTexts)
        headings.insert(QString::fromLatin1(t.field).toLower(), heading.at(t.col));
    for (int k = 0; k < kKinds.size(); ++k)
        headings.insert(QStringLiteral("unit%1code").arg(kKinds[k].toLower()), heading.at(20 + 2 * k));
    const ColumnCaptionScope captions(headings);
    const int last = sheet.rowCount();
    QStringList names;
    QSet<QString> seen;
    // Index 0 is the heading row, so the data begins at index 1, the sheet's row 2.
    for (int r = 1; r < last; ++r) {
        const QString b = sheet.cell(r, 1);
        if (!b.isEmpty() && !seen.contains(b.trimmed())) {
            seen.insert(b.trimmed());
            names << b.trimmed();
        }
    }
    QHash<QString, QList<qlonglong>> storedIds;
    if (!readNames(names, &storedIds)) {
        tx.rollback();
        out.failure = ImportFailedText(QStringLiteral("无法查找单位"));
        return out;
    }
    UnitCodes codes(names, storedIds);
    for (int r = 1; r < last; ++r) {
        // The callback gets the one-based row number. When it returns false the outer rollback
        // also takes back the rows whose inner guard has already committed.
        if (progress && !progress(r + 1, last)) {
            tx.rollback();
            out.failure = kImportCancelled;
            return out;
        }
        const QString b = sheet.cell(r, 1);
        if (b.isEmpty())
            continue;
        // Covers companies stored before the run and those added by earlier rows, since the map
        // grows at the end of this loop.
        const int stored = int(storedIds.value(b.trimmed()).size());
        if (stored > 0) {
            out.errors << QStringLiteral("单位名：") + b + QStringLiteral("\t重复，不能重复导入！");
            continue;
        }
        TRecordColumns c;
        c.set(QStringLiteral("unitname"), b);
        for (const FixedText& t : kFixedTexts)
            c.set(QLatin1String(t.field), sheet.cell(r, t.col));
        const QString type = sheet.cell(r, 4);
        // The text must match exactly; an empty or unknown type falls back to the dispatch type
        // instead of failing the row.
        c.set(QStringLiteral("CustomType"),
              type == CustomTypeDispatch || type == CustomTypeAgency ? type : CustomTypeDispatch);
        bool fine = true;
        // An empty birth date leaves the column out. A date that is refused fails the row, and its
        // reason is picked up from c.error() below.
        if (!sheet.cell(r, 11).trimmed().isEmpty())
            fine = c.add(QStringLiteral("LinkPrsBirth"), sheet.cell(r, 11).trimmed(), TWriteRule::GivenDate);
        const QVariant wage = yesNo(sheet.cell(r, 17));
        if (wage.isValid())
            c.set(QStringLiteral("boolChargeWage"), wage);
        for (int k = 0; k < kKinds.size(); ++k) {
            const QVariant flag = yesNo(sheet.cell(r, 19 + 2 * k));
            if (flag.isValid())
                c.set(QStringLiteral("Bool") + kKinds[k], flag);
            c.set(QStringLiteral("Unit%1Code").arg(kKinds[k]), sheet.cell(r, 20 + 2 * k));
        }
        // Skipped once the birth date has failed, so the row reports that first reason.
        if (fine && !sheet.cell(r, 31).trimmed().isEmpty())
            fine = c.add(QStringLiteral("ManageFee"), sheet.cell(r, 31).trimmed(), TWriteRule::GivenNumber);
        QString error = c.error();
        // Opened before the code is taken and the insert runs, so that whatever this row writes
        // can be undone without touching the rows before it.
        TransactionGuard row;
        fine = fine && row.started();
        QString unitId;
        if (fine) {
            unitId = codes.next();
            fine = !unitId.isEmpty();
            if (!fine)
                error = QStringLiteral("无法生成单位编号");
        }
        if (fine) {
            c.set(QStringLiteral("UnitID"), unitId);
            c.set(QStringLiteral("Dept_ID"), QStringLiteral("01"));
            c.set(QStringLiteral("WageDate"), 1);
            c.set(QStringLiteral("MainKeyField"), QStringLiteral("0"));
            c.set(QStringLiteral("MainKeyCol"), 0);
            c.set(QStringLiteral("YFWageCol"), 0);
            c.set(QStringLiteral("DataRow"), 0);
            c.set(QStringLiteral("UnitState"), UnitStateNormal);
            c.set(QStringLiteral("UnitIntState"), 2);
            // Checked after the last column is set, so that the defaults are covered as well, and
            // before the insert, so that an unfit value is reported under its heading.
            fine = c.fits(kUnitTable);
            if (!fine)
                error = c.error();
            // The leading test keeps the insert from running after a failed check, and so keeps
            // that check's reason in error.
            fine = fine && RunStatement(c.insertSql(kUnitTable), c.values(), &error);
            if (fine && !row.commit()) {
                fine = false;
                error = LastTransactionError();
            }
        }
        if (!fine) {
            row.rollback();
            out.errors << QStringLiteral("单位名：") + b + QStringLiteral("\t错误原因：") + error;
            continue;
        }
        // Must come after the row's commit: confirmed any earlier, the code of a failed row would
        // be lost instead of going to the next one.
        codes.taken(unitId);
        // This run looks only at the length of the list, so 0 can stand in for the ID. A later row
        // whose trimmed name equals this text is then refused as a duplicate.
        storedIds[b] << 0;   // stored under the name as written
    }
    if (!tx.commit()) {
        out.failure = ImportFailedText(LastTransactionError());
        return out;
    }
    if (out.errors.isEmpty()) {
        out.message = QStringLiteral("导入完成，请在档案管理中进行查看！");
    } else {
        // Put in front after the loop, because an empty list is what marks a run without errors.
        out.errors.prepend(QStringLiteral("以下列出了导入错误的数据，其他已经保存成功。错误列表如下："));
        out.message = kDoneWithErrors;
    }
    return out;
}

// Finds the tables to search from the declared schema instead of a fixed list, so a newly declared
// table with a text UnitID column is covered without a change here. It stops at the first table
// holding a reference, so the name returned is one example, not the full list.
QString ReferencedCompany(bool* ok)
{
    *ok = true;
    QStringList names;
    QHash<QString, QString> columns;   // table -> its client code column
    for (const schema::Table& t : schema::Declared().tables()) {
        // The company table holds every code itself and would make each company look referenced.
        if (t.name.compare(kUnitTable, Qt::CaseInsensitive) == 0)
            continue;
        const schema::Column* c = t.column(QStringLiteral("UnitID"));
        // A UnitID of another type is not compared with the text code.
        if (!c || (c->type != schema::ColType::Varchar && c->type != schema::ColType::Char &&
                   c->type != schema::ColType::Text))
            continue;
        names << t.name;
        columns.insert(t.name, c->name);
    }
    // Declared tables that the database lacks are left out, since a query on one would fail and
    // block the overwrite.
    for (const QString& table : PresentTables(names)) {
        QSqlQuery q;
        if (!OpenQuery(q,
                       QStringLiteral("select u.UnitName from E_UnitInfo u where exists (select 1 from %1 x where "
                                      "x.%2=u.UnitID) order by u.ID limit 1")
                           .arg(table, columns.value(table)),
                       {}, nullptr, true)) {
            *ok = false;
            // An empty name is also the answer for "no reference", so callers must look at *ok
            // first.
            return {};
        }
        if (q.next())
            return q.value(0).toString();
    }
    return {};
}

// Settles the column map and the start row before a transaction is opened, so those refusals have
// nothing to undo. After that each name decides its row: no stored company adds one, exactly one
// is updated, several are reported as an error.
Outcome RunUnitExcelImport(const SheetCells& sheet, const UnitExcelOptions& o, const Progress& progress)
{
    Outcome out;
    const QString table = QStringLiteral("e_unitinfo");
    const QList<ImportMapRow> keyRows = LoadImportMap(QString(), table, ImportMapRows::Key, false, true);
    const ImportMapRow keyRow = keyRows.value(0);
    // Only the first key row of the map counts; -1 sends a missing key row down the same refusal
    // as an unusable column.
    const int keyCol = keyRows.isEmpty() ? -1 : ExcelColumnIndexBZ(keyRow.excelCol);
    if (keyCol < 0) {
        out.refusal = QStringLiteral("主键列对应的Excel列必须指定！");
        return out;
    }
    const QList<ImportMapRow> rows = LoadImportMap(QString(), table, ImportMapRows::Import, false, true);
    if (rows.isEmpty()) {
        out.refusal = QStringLiteral("没有要导入的项目！");
        return out;
    }
    out.refusal = CheckImportMapColumns(rows);
    if (!out.refusal.isEmpty())
        return out;
    const int startRow = ImportStartRow(o.startRow, &out.refusal);
    if (startRow < 1)
        return out;
    const int last = sheet.rowCount();
    QStringList keys;
    QSet<QString> seen;
    // The typed start row is one-based, the sheet index zero-based: a start row of 3 begins at r =
    // 2.
    for (int r = startRow - 1; r < last; ++r) {
        const QString key = sheet.cell(r, keyCol).trimmed();
        if (!key.isEmpty() && !seen.contains(key)) {
            seen.insert(key);
            keys << key;
        }
    }
    TransactionGuard tx;
    if (!tx.started()) {
        out.failure = ImportFailedText(LastTransactionError());
        return out;
    }
    // with 覆盖 every company of the sheet is new: its code is drawn before
    // the delete, above every code stored, so that no code a deleted
    // company had is handed out again (a form filled with it is refused at
    // its save instead of filing a person under another company)
    std::optional<UnitCodes> drawnBefore;
    if (o.overwrite) {
        // decided under the keys of every step that brings persons into a
        // client: a person stored meanwhile is in by now, or his step is
        // waited for
        QString error;
        // Both keys are taken before the reference check; taken after it, a person could be filed
        // under a company between the check and the delete.
        if (!ledger::LockAllClients(&error) || !prsidentity::LockNewPersons(&error)) {
            tx.rollback();
            out.failure = ImportFailedText(error);
            return out;
        }
        bool ok = false;
        const QString referred = ReferencedCompany(&ok);
        // A check that failed is treated like a found reference: without a sure answer nothing is
        // deleted.
        if (!ok || !referred.isEmpty()) {
            tx.rollback();
            out.refusal = !ok ? QStringLiteral("无法检查单位的引用，没有导入任何数据！")
                              : QStringLiteral("单位“") + referred +
                                    QStringLiteral("”已在其它数据中被引用，不能覆盖导入！没有导入任何数据。");
            return out;
        }
        // The empty hash makes every name count as new although its company may still be stored.
        // With three names on the sheet, two of them stored, three codes are drawn, not one.
        drawnBefore.emplace(keys, QHash<QString, QList<qlonglong>>());
        // With no names nothing was asked for, so an empty batch is a failure only when there are
        // keys.
        if (!keys.isEmpty() && !drawnBefore->drawn()) {
            tx.rollback();
            out.failure = ImportFailedText(KeyDrawFailed(QStringLiteral("无法生成单位编号")));
            return out;
        }
        // Runs inside the outer transaction, so a later cancel or failure brings the deleted
        // companies back.
        if (!RunStatement(QStringLiteral("delete from E_UnitInfo"), {}, &error)) {
            tx.rollback();
            out.failure = ImportFailedText(error);
            return out;
        }
    }
    // the stored companies by name, kept up to date with what the run writes
    QHash<QString, QList<qlonglong>> storedIds;
    // Read after the delete, so that an overwrite finds none of the old companies and adds its
    // rows instead of updating IDs that are gone.
    if (!readNames(keys, &storedIds)) {
        tx.rollback();
        out.failure = ImportFailedText(QStringLiteral("无法查找单位"));
        return out;
    }
    UnitCodes codes = drawnBefore ? *drawnBefore : UnitCodes(keys, storedIds);
    for (int r = startRow - 1; r < last; ++r) {
        if (progress && !progress(r + 1, last)) {
            tx.rollback();
            out.failure = kImportCancelled;
            return out;
        }
        const QString keyCell = sheet.cell(r, keyCol);
        const QString key = keyCell.trimmed();
        if (key.isEmpty())
            continue;
        const QString n = QString::number(r - 1);
        const QString named = keyRow.caption + QStringLiteral("为：") + keyCell;
        const QList<qlonglong> ids = storedIds.value(key);
        // With several companies of one name there is no telling which is meant, so the row
        // changes none of them.
        if (ids.size() > 1) {
            out.errors << named + QStringLiteral("\t错误原因：单位名称重复");
            out.successes << n + QLatin1Char('\t') + named + QStringLiteral("\t更新失败，多个单位名称");
            continue;
        }
        QStringList names;
        QList<QVariant> values;
        QHash<QString, QString> captions;   // the map's captions, by lower-case column
        QStringList dateErrors;
        QString error;
        bool fine = true;
        // Fixed before the row is written; the choice of statement, the skipped key column and the
        // wording of the result all follow from it.
        const bool update = ids.size() == 1;
        for (const ImportMapRow& m : rows) {
            // the name found stays as stored: the match is by the trimmed
            // name, and a rename spreads through its own window only
            if (update && m.field.trimmed().compare(keyRow.field.trimmed(), Qt::CaseInsensitive) == 0)
                continue;
            // A map row without a usable Excel column is still applied, with an empty text as its
            // cell.
            const int col = ExcelColumnIndexBZ(m.excelCol);
            QVariant v;
            fine = ApplyImportMapRow(m, col < 0 ? QString() : sheet.cell(r, col), &v, &dateErrors, &error);
            if (!fine)
                break;
            // Goes through setValue so that a column mapped twice appears once in the statement,
            // with the later value.
            setValue(&names, &values, m.field.trimmed(), v);
            captions.insert(m.field.trimmed().toLower(), m.caption);
        }
        TransactionGuard row;
        fine = fine && row.started();
        QString unitId;
        if (fine && !update) {
            unitId = codes.next();
            fine = !unitId.isEmpty();
            if (!fine)
                error = QStringLiteral("无法生成单位编号");
            // Set after the mapped columns, so these four replace whatever the map gave for the
            // same columns of a new company.
            setValue(&names, &values, QStringLiteral("UnitIntState"), 2);
            setValue(&names, &values, QStringLiteral("ByTime"), GetServerQDate());
            setValue(&names, &values, QStringLiteral("ByOprName"), o.oprName);
            setValue(&names, &values, QStringLiteral("UnitID"), unitId);
        }
        if (fine) {
            const ColumnCaptionScope headings(captions);
            fine = CheckRowValues(kUnitTable, names, values, &error);
            TRecordColumns c;
            for (int i = 0; i < names.size(); ++i)
                c.set(names[i], values[i]);
            SqlParams params = c.values();
            // The ID goes last, behind the column values, to match the condition at the end of the
            // update.
            if (update)
                params << ids.first();
            // An update whose map holds nothing but the key column has no column to write; it
            // skips the statement and counts as done. An add has at least the four columns set
            // above.
            fine = fine && (names.isEmpty() ||
                            RunStatement(update ? c.updateSql(kUnitTable, QStringLiteral("ID")) : c.insertSql(kUnitTable),
                                         params, &error));
            if (fine && !row.commit()) {
                fine = false;
                error = LastTransactionError();
            }
        }
        if (!fine) {
            row.rollback();
            out.errors << (update ? named + QStringLiteral("\t导入错误,原因是：") + error
                                  : n + QLatin1Char('\t') + named + QStringLiteral("\t添加失败\t错误原因：") + error);
            continue;
        }
        // the name the company is stored under now, for the rows after
        const bool renamed = update && std::any_of(names.begin(), names.end(), [](const QString& c) {
                                 return c.compare(QLatin1String("UnitName"), Qt::CaseInsensitive) == 0;
                             });
        if (!update || renamed) {
            if (!update)
                codes.taken(unitId);
            // Reads the name back from the table because the mapped value may differ from the key
            // cell. If this fails the whole run ends, since later rows could no longer be matched
            // reliably.
            QSqlQuery q;
            if (!OpenQuery(q, QStringLiteral("select ID,UnitName from E_UnitInfo where ") +
                                  (update ? QStringLiteral("ID=?") : QStringLiteral("UnitID=? order by ID desc")),
                           {update ? QVariant(ids.first()) : QVariant(unitId)}, nullptr, true) ||
                !q.next()) {
                tx.rollback();
                out.failure = ImportFailedText(QStringLiteral("无法查找单位"));
                return out;
            }
            const qlonglong id = q.value(0).toLongLong();
            // The company has left its old name, so a later row with that name must not update it.
            if (update)
                storedIds[key].removeOne(id);
            QList<qlonglong>& under = storedIds[q.value(1).toString()];
            // Keeps the list ascending by ID, as readNames delivers it: 7 put into 4, 9 gives 4,
            // 7, 9.
            under.insert(std::lower_bound(under.begin(), under.end(), id), id);
        }
        // Added once the row is stored, so a row can be saved and still leave lines about its
        // dates; those of a failed row are not reported.
        out.errors << dateErrors;
        out.successes << n + QLatin1Char('\t') + named + (update ? QStringLiteral("\t修改完成") : QStringLiteral("\t添加完成"));
    }
    if (!tx.commit()) {
        out.failure = ImportFailedText(LastTransactionError());
        return out;
    }
    out.counted = int(out.successes.size());
    if (!out.errors.isEmpty()) {
        // Returning here skips the log file, which is written only for a run without error lines.
        out.errors << kErrorListClosing;
        out.message = kDoneWithErrors;
        return out;
    }
    QString logError;
    out.logFile = WriteImportLog(QStringLiteral("ImportUnit.Log"), out.successes, &logError);
    out.message = QStringLiteral("成功处理") + QString::number(out.counted) +
                  QStringLiteral("家单位，请在单位台帐中进行查看，并校验导入的正确性\n,存在问题的清查看系统日志ImportUnit.Log文件！");
    // The companies are committed by now, so a log that cannot be written adds a line to the
    // message and does not turn the run into a failure.
    if (out.logFile.isEmpty())
        out.message += QStringLiteral("\n日志文件ImportUnit.Log无法写入：") + logError;
    return out;
}

}  // namespace dataimport
